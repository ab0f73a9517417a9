#include "lyrics/MelodyPhrases.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace lv {

namespace {

// Note-on onsets and their ends, in the order of the melody note list, from
// the first track with a note-on of the melody channel; empty when the track's
// notes no longer line up with the list.
std::vector<std::int32_t> NoteEnds(const TSong& song, std::size_t listNotes) {
    std::vector<std::int32_t> ends;
    const std::uint8_t channel = song.Config.MelodyTrack & midi::kChannelMask;
    for (std::size_t k = 0; k < song.TrackCount && k < song.Tracks.size(); ++k) {
        // Open notes per key, oldest first; a note-off ends the oldest.
        std::map<int, std::vector<std::size_t>> open;
        bool any = false;
        for (const TMidiEvent& e : song.Tracks[k].Events) {
            if (e.Kind != TEventKind::Short || e.Channel() != channel) continue;
            const bool on = e.Command() == midi::kNoteOn && e.Data2 > 0;
            const bool off =
                e.Command() == midi::kNoteOff || (e.Command() == midi::kNoteOn && e.Data2 == 0);
            if (on) {
                any = true;
                open[e.Data1].push_back(ends.size());
                ends.push_back(-1);
            } else if (off) {
                auto it = open.find(e.Data1);
                if (it == open.end() || it->second.empty()) continue;
                ends[it->second.front()] = e.Tick;
                it->second.erase(it->second.begin());
            }
        }
        if (any) break;
    }
    if (ends.size() != listNotes) ends.clear();
    return ends;
}

} // namespace

std::vector<TMelodyNote> LinkableMelody(const TSong& song) {
    std::vector<TMelodyNote> notes;
    const TEventList& list = song.MelodyNotes;
    if (list.size() < 2) return notes;
    const std::vector<std::int32_t> ends = NoteEnds(song, list.size() - 2);
    std::int32_t last = 0;
    std::int32_t sounding = 0; // latest end of every note so far
    bool openEnded = false;    // a note so far whose end was not found
    std::size_t index = 0;
    for (auto it = std::next(list.begin()); it != std::prev(list.end()); ++it, ++index) {
        const std::int32_t end = index < ends.size() && ends[index] >= it->Tick ? ends[index] : -1;
        const bool usable = it->Flag == 0 && (it->Status & midi::kCommandMask) == midi::kNoteOn &&
                            it->Data2 != 0 && it->Tick > last;
        if (usable) {
            TMelodyNote n;
            n.Tick = it->Tick;
            n.End = end;
            if (notes.empty())
                n.Rest = std::max(n.Tick, 1);
            else
                n.Rest = openEnded ? 0 : std::max(0, n.Tick - sounding);
            notes.push_back(n);
            openEnded = false;
            last = it->Tick;
        }
        // Every note that sounds (a hidden one or a chord member too) fills the silence.
        if (end < 0)
            openEnded = true;
        else
            sounding = std::max(sounding, end);
    }
    const std::int32_t sixteenth = std::max<std::int32_t>(song.Division / 4, 1);
    std::size_t rests = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        TMelodyNote& n = notes[i];
        if (n.End < 0) n.End = i + 1 < notes.size() ? notes[i + 1].Tick : song.SongEndTick;
        n.Short = n.End - n.Tick <= sixteenth;
        if (i > 0 && n.Rest >= sixteenth) ++rests;
    }
    // A melody played legato (fewer than one note in sixteen after a rest)
    // breathes after its long notes.
    if (notes.size() >= 8 && rests * 16 < notes.size()) {
        std::vector<std::int32_t> steps;
        for (std::size_t i = 1; i < notes.size(); ++i)
            steps.push_back(notes[i].Tick - notes[i - 1].Tick);
        std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2),
                         steps.end());
        const std::int32_t usual = steps[steps.size() / 2];
        for (std::size_t i = 1; i < notes.size(); ++i)
            notes[i].AfterLongNote = notes[i].Tick - notes[i - 1].Tick >= 2 * usual;
    }
    return notes;
}

bool StartsPhrase(const std::vector<TMelodyNote>& notes, std::size_t i, std::int32_t division) {
    return i == 0 || notes[i].Rest >= std::max<std::int32_t>(division / 4, 1) ||
           notes[i].AfterLongNote;
}

} // namespace lv
