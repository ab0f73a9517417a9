/*
 * Adds or removes fine bank-select controller events, channel by channel, over the song's file
 * tracks. Both passes look at the first TrackCount tracks, bounded by Tracks.size(), and skip
 * tracks of two events or fewer. They search only past each track's head, through FindAfterHead.
 * The insert pass either rewrites an existing fine event's value or puts a coarse and a fine bank
 * select ahead of the channel's first program change; the remove pass takes out the first fine
 * event of each channel.
 */
#include "model/Controller32.h"

#include <algorithm>
#include <iterator>

namespace lv {

namespace {

// Matches only short controller events on the given channel whose first data byte is that
// controller number; the value byte is not looked at.
bool IsControl(const TMidiEvent& e, int channel, int controller) {
    return e.Kind == TEventKind::Short && e.Status == (midi::kController | channel) &&
           e.Data1 == controller;
}

// The first event after the head that matches, or the list's end.
template <class Pred> TEventIt FindAfterHead(TTrack& t, Pred pred) {
    // A track without a head yields end, which every caller reads as not found.
    if (!t.HasHead()) return t.Events.end();
    return std::find_if(std::next(t.Head()), t.Events.end(), pred);
}

} // namespace

void RemoveController32Events(TSong& song) {
    const std::size_t tracks = std::min<std::size_t>(song.TrackCount, song.Tracks.size());
    for (std::size_t k = 0; k < tracks; ++k) {
        TTrack& t = song.Tracks[k];
        if (t.EventCount <= 2) continue;
        for (int c = 0; c < 16; ++c) {
            auto fine = FindAfterHead(
                t, [c](const TMidiEvent& e) { return IsControl(e, c, midi::kCtrlBankSelectFine); });
            if (fine == t.Events.end()) continue;
            // Only the first fine event of each channel goes; a later one on the same channel
            // stays.
            t.Erase(fine);
            // The drum channel's coarse bank select goes with it.
            auto coarse = FindAfterHead(t, [](const TMidiEvent& e) {
                return IsControl(e, midi::kDrumChannel, midi::kCtrlBankSelect);
            });
            if (coarse != t.Events.end()) t.Erase(coarse);
        }
    }
}

void InsertController32Events(TSong& song) {
    // Values above 127 are cut to 127, the largest a MIDI data byte holds.
    const std::uint8_t value = std::min<std::uint8_t>(song.Config.Controller32Value, 127);
    const std::size_t tracks = std::min<std::size_t>(song.TrackCount, song.Tracks.size());
    for (std::size_t k = 0; k < tracks; ++k) {
        TTrack& t = song.Tracks[k];
        if (t.EventCount <= 2) continue;
        for (int c = 0; c < 16; ++c) {
            auto fine = FindAfterHead(
                t, [c](const TMidiEvent& e) { return IsControl(e, c, midi::kCtrlBankSelectFine); });
            if (fine != t.Events.end()) {
                if (!song.Config.DoNotChangeController32) fine->Data2 = value;
                continue;
            }
            auto program = FindAfterHead(t, [c](const TMidiEvent& e) {
                return e.Kind == TEventKind::Short && e.Status == (midi::kProgramChange | c);
            });
            if (program == t.Events.end()) continue;
            // Example: a program change at tick 480 gets its coarse bank select at 478 and its
            // fine one at 479.
            const std::int32_t tick = program->Tick;
            const bool hasCoarse = FindAfterHead(t, [c](const TMidiEvent& e) {
                                       return IsControl(e, c, midi::kCtrlBankSelect);
                                   }) != t.Events.end();
            const auto status = static_cast<std::uint8_t>(midi::kController | c);
            // A program change at tick 0 or 1 gets its bank select at tick 0, not before
            // the start of the song.
            if (!hasCoarse) {
                t.Insert(program,
                         MakeShortEvent(status, midi::kCtrlBankSelect, 0, std::max(tick - 2, 0)),
                         true);
            }
            t.Insert(
                program,
                MakeShortEvent(status, midi::kCtrlBankSelectFine, value, std::max(tick - 1, 0)),
                true);
        }
    }
}

} // namespace lv
