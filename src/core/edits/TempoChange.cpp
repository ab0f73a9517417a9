/*
 * Shifts every tempo event of a song by a BPM difference chosen in a dialog, then rebuilds the
 * time zones and event times while the player is held stopped at the start. ApplyTempoDifference
 * applies only the change since the last applied value, so repeated calls do not add up.
 */
#include "edits/TempoChange.h"

#include <algorithm>
#include <cmath>

#include "model/TimeMap.h"
#include "playback/EditPause.h"
#include "playback/TempoEvents.h"

namespace lv {

void ShiftTempos(TSong& song, int delta) {
    ForEachTempoEvent(song, [delta](TMidiEvent& e, TTempo* entry) {
        const std::uint32_t current = TempoOfEvent(e);
        if (current == 0) return; // a broken tempo event is left as it is
        const std::int64_t bpm = BpmOfTempo(current);
        const std::int64_t shifted =
            std::clamp<std::int64_t>(bpm + delta, kMinShiftedBpm, 60000000);
        // Tempo is microseconds per beat: 120 BPM plus a delta of 10 gives 130, and 60000000 / 130
        // rounds to 461538.
        const auto tempo =
            static_cast<std::uint32_t>(std::nearbyint(60000000.0 / static_cast<double>(shifted)));
        SetTempoOfEvent(e, tempo);
        if (entry) {
            entry->BPM = BpmField(shifted);
            entry->Tempo = static_cast<std::int32_t>(tempo);
        }
    });
}

bool ApplyTempoDifference(TSong& song, TTempoDialogState& state, TMidiPlayer* player) {
    state.Displayed = static_cast<std::int16_t>(
        std::clamp<int>(state.Displayed, -kTempoDifferenceLimit, kTempoDifferenceLimit));
    if (state.Displayed == state.Applied || !song.SongLoaded) return false;
    // Tempos already carry the earlier shift: Applied 5 and Displayed 8 shift by only 3.
    const int delta = state.Displayed - state.Applied;
    state.Applied = state.Displayed;
    {
        // Tempo events and times are rewritten: the player must not be reading
        // them. Afterwards it waits at the start.
        TEditPause pause(player);
        pause.RelocateTo(0);
        pause.KeepStopped();
        ShiftTempos(song, delta);
        // Runs after ShiftTempos so that the zones and times use the new tempos.
        BuildTimeZones(song);
        ComputeEventTimes(song);
    }
    return true;
}

std::int64_t LoadedTempoBpm(const TSong& song) {
    if (song.Tempos.empty() || song.Tempos.front().OrigTempo <= 0) return 0;
    return BpmOfTempo(static_cast<std::uint32_t>(song.Tempos.front().OrigTempo));
}

std::string SignedText(int value) {
    // Zero also gets a plus sign: 0 gives "+0" and -3 gives "-3".
    return (value >= 0 ? "+" : "") + std::to_string(value);
}

} // namespace lv
