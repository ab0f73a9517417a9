/*
 * Rescales the tempos, or puts back the loaded ones, while the player is held still, then rebuilds
 * the time zones and event times so that times in ms follow the new tempos.
 */
#include "playback/PlaybackSpeedRecompute.h"

#include "model/TimeMap.h"
#include "playback/EditPause.h"
#include "playback/PlaybackSpeed.h"
#include "playback/TempoEvents.h"

namespace lv {

namespace {

// Both entry points end here once their tempos are in place.
void Recompute(TSong& song) {
    BuildTimeZones(song);
    ComputeEventTimes(song);
    song.SyllableCursor = 0;
}

} // namespace

void ApplyPlaybackSpeedAndRecompute(TSong& song, TMidiPlayer* player) {
    // Without a loaded song nothing changes and the player is not touched.
    if (!song.SongLoaded) return;
    // The pause lasts to the end of the function, so every change below happens while the player
    // is held still.
    TEditPause pause(player);
    pause.KeepStopped();
    ApplyPlaybackSpeed(song);
    Recompute(song);
}

void RestoreFileTempo(TSong& song, TMidiPlayer* player) {
    if (!song.SongLoaded) return;
    TEditPause pause(player);
    pause.KeepStopped();
    ForEachTempoEvent(song, [](TMidiEvent& e, TTempo* entry) {
        // A tempo event with no map entry, or an entry without a positive loaded tempo, keeps its
        // current tempo.
        if (!entry || entry->OrigTempo <= 0) return;
        SetTempoOfEvent(e, static_cast<std::uint32_t>(entry->OrigTempo));
        entry->Tempo = entry->OrigTempo;
        entry->BPM = BpmField(BpmOfTempo(static_cast<std::uint32_t>(entry->OrigTempo)));
    });
    Recompute(song);
}

} // namespace lv
