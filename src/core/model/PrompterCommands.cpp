/*
 * Removes an earlier prompter stream from the prompter track. First it drops one start note-on on
 * the prompter key (velocity below 6) and its matching note end, each looked for only near the
 * song's start. Then it drops every controller event with the prompter controller number on the
 * prompter channel. All removal goes through TTrack::Erase, so EventCount and the play cursor stay
 * consistent.
 */
#include "model/PrompterCommands.h"

#include <cstdint>
#include <iterator>

#include "model/MidiConstants.h"

namespace lv {

void RemovePrompterCommands(TSong& song) {
    const int index = song.PrompterTrackIndex;
    if (index < 0 || index > song.TrackCount + 1) return;
    if (static_cast<std::size_t>(index) >= song.Tracks.size()) return;
    TTrack& t = song.Tracks[static_cast<std::size_t>(index)];
    if (!t.HasHead()) return;
    const std::uint8_t ch = song.PrompterChannel & midi::kChannelMask;
    const std::uint8_t noteOn = static_cast<std::uint8_t>(midi::kNoteOn | ch);
    const std::uint8_t noteOff = static_cast<std::uint8_t>(midi::kNoteOff | ch);

    // The start note of the old prompter stream and its end, both near the start.
    auto findNear = [&](TEventIt from, auto matches) {
        // The event past tick 100 is still tested before the search stops: with ticks 0, 50 and
        // 120, all three are checked and nothing after them.
        for (auto it = from; it != t.Events.end(); ++it) {
            if (matches(*it)) return it;
            if (it->Tick > 100) break;
        }
        return t.Events.end();
    };
    auto start = findNear(std::next(t.Head()), [&](const TMidiEvent& e) {
        return e.Kind == TEventKind::Short && e.Status == noteOn &&
               e.Data1 == midi::kPrompterStartKey && e.Data2 < 6;
    });
    if (start != t.Events.end()) {
        // The neighbour is kept because Erase invalidates start; the search for the end resumes
        // just after it.
        const TEventIt before = std::prev(start);
        t.Erase(start);
        auto end = findNear(std::next(before), [&](const TMidiEvent& e) {
            return e.Kind == TEventKind::Short && e.Data1 == midi::kPrompterStartKey &&
                   (e.Status == noteOff || (e.Status == noteOn && e.Data2 == 0));
        });
        if (end != t.Events.end()) t.Erase(end);
    }

    const std::uint8_t control = static_cast<std::uint8_t>(midi::kController | ch);
    for (auto it = std::next(t.Head()); it != t.Events.end();) {
        // Taken before Erase, which invalidates it.
        auto next = std::next(it);
        if (it->Kind == TEventKind::Short && it->Status == control &&
            it->Data1 == song.PrompterController)
            t.Erase(it);
        it = next;
    }
}

} // namespace lv
