/*
 * Takes and restores what one lyric command can change: the table, every melody note's Flag, and
 * which note is the last hidden one. TUndoHistory keeps such steps in a list whose cursor Done
 * marks how many are in force. Push discards the undone steps and caps the list at kDepth. It also
 * gives each step fresh ids, so CurrentId names the current lyric state.
 */
#include "session/UndoHistory.h"

#include <iterator>

namespace lv {

TLyricSnapshot TakeLyricSnapshot(const TSong& song) {
    TLyricSnapshot s;
    s.Entries = song.Lyrics.Entries();
    s.NoteFlags.reserve(song.MelodyNotes.size());
    std::int32_t index = 0;
    for (auto it = song.MelodyNotes.begin(); it != song.MelodyNotes.end(); ++it, ++index) {
        s.NoteFlags.push_back(it->Flag);
        // The list iterator is kept as an index so it can be found again on restore.
        if (song.HasLastHiddenNote && it == song.LastHiddenNote) s.LastHiddenNoteIndex = index;
    }
    s.HasLastHiddenNote = song.HasLastHiddenNote && s.LastHiddenNoteIndex >= 0;
    return s;
}

void RestoreLyricSnapshot(TSong& song, const TLyricSnapshot& snapshot) {
    song.Lyrics.Assign(snapshot.Entries);
    std::size_t k = 0;
    song.HasLastHiddenNote = false;
    // Stops at the shorter of note list and saved flags; extra notes keep their flags.
    for (auto it = song.MelodyNotes.begin();
         it != song.MelodyNotes.end() && k < snapshot.NoteFlags.size(); ++it, ++k) {
        it->Flag = snapshot.NoteFlags[k];
        if (snapshot.HasLastHiddenNote &&
            static_cast<std::int32_t>(k) == snapshot.LastHiddenNoteIndex) {
            song.LastHiddenNote = it;
            song.HasLastHiddenNote = true;
        }
    }
}

void TUndoHistory::Push(TUndoStep step) {
    step.BeforeId = CurrentId();
    step.AfterId = NextId++;
    // A new step discards every undone step, so redo is lost.
    Steps.erase(Steps.begin() + static_cast<std::ptrdiff_t>(Done), Steps.end());
    Steps.push_back(std::move(step));
    if (Steps.size() > kDepth) Steps.erase(Steps.begin());
    Done = Steps.size();
}

void TUndoHistory::Clear() {
    Steps.clear();
    Done = 0;
    BaseId = NextId++;
}

std::uint64_t TUndoHistory::CurrentId() const {
    if (Done > 0) return Steps[Done - 1].AfterId;
    // Once the oldest step has been dropped, a fully undone history reports that step's BeforeId
    // instead of BaseId.
    return Steps.empty() ? BaseId : Steps.front().BeforeId;
}

const TUndoStep* TUndoHistory::StepBack() {
    if (!CanUndo()) return nullptr;
    return &Steps[--Done];
}

const TUndoStep* TUndoHistory::StepForward() {
    if (!CanRedo()) return nullptr;
    return &Steps[Done++];
}

} // namespace lv
