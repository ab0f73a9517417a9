/*
 * Checks a song's tracks against their rules and gives a song context its dialogs. IsCountedKind
 * decides which events a track's EventCount must include. CheckInvariants walks each track's list
 * with it, checking the head, the end event, the count and the play cursor, and returns the first
 * breach as text. UserDialogs falls back to one shared silent object when a context has no
 * Dialogs.
 */
#include "model/Song.h"

#include "model/MidiConstants.h"
#include "model/SongContext.h"

#include <string>

namespace lv {

bool IsCountedKind(const TMidiEvent& e) {
    if (e.Kind == TEventKind::Short) return true;
    if (e.Status == midi::kSysEx || e.Status == midi::kSysExEscape) return true;
    switch (e.MetaType) {
    case midi::kMetaLyric:
    case midi::kMetaPort:
    case midi::kMetaEndOfTrack:
    case midi::kMetaTempo:
    case midi::kMetaSmpteOffset:
    case midi::kMetaTimeSignature:
    case midi::kMetaKeySignature:
        return true;
    default:
        return false;
    }
}

std::string CheckInvariants(const TSong& song) {
    for (std::size_t i = 0; i < song.Tracks.size(); ++i) {
        const TTrack& track = song.Tracks[i];
        const std::string name = "track " + std::to_string(i);
        const auto& list = track.Events;
        // Only an unloaded song may skip an empty track, and then only with a zero count; a loaded
        // song's empty list fails the size check below.
        if (!song.SongLoaded && list.empty()) {
            if (track.EventCount != 0) return name + " is empty but counts events";
            continue;
        }
        if (list.size() < 2) return name + " lacks head or end";
        if (!list.front().IsMeta(33) || list.front().Tick != 0)
            return name + " head is not a port event at tick 0";
        const auto& last = list.back();
        if (!last.IsMeta(47) || last.Tick != song.SongEndTick || last.Length() != 0)
            return name + " does not end at SongEndTick";
        std::int32_t counted = 0;
        std::int32_t ends = 0;
        // A cursor at end() stands for no event, so it passes without being met in the walk.
        bool cursorFound = track.PlayCursor == list.end();
        for (auto it = list.begin(); it != list.end(); ++it) {
            // An event may stop being of a counted kind later (a stray prompter
            // command turned into an empty text keeps its count); a counted
            // kind that was never counted is a breach.
            if (!it->Counted() && IsCountedKind(*it))
                return name + " does not count the event at tick " + std::to_string(it->Tick);
            if (it->Counted()) ++counted;
            if (it->IsMeta(47)) ++ends;
            if (it == track.PlayCursor) cursorFound = true;
        }
        // The end check above already proved one end-of-track, so any count other than one means
        // extra ones earlier in the list.
        if (ends != 1) return name + " has several end-of-track events";
        if (counted != track.EventCount)
            return name + " EventCount " + std::to_string(track.EventCount) + ", counted " +
                   std::to_string(counted);
        if (!cursorFound) return name + " play cursor is not in the list";
    }
    return {};
}

TUserDialogs& TSongContext::UserDialogs() const {
    // One function-local object serves every context whose Dialogs is null.
    static TSilentDialogs silent;
    return Dialogs ? *Dialogs : silent;
}

} // namespace lv
