#pragma once
// The undo history of the lyrics: every command that changes the syllable
// table or its timing leaves a snapshot of what it changes. Restoring one is
// followed by the lyric rebuild, so the events follow the table again.
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Song.h"
#include "text/Messages.h"

namespace lv {

// What one lyric command can change: the table, and which melody notes are hidden.
struct TLyricSnapshot {
    AHyphens Entries;                    // the lyric entries
    std::vector<std::uint8_t> NoteFlags; // Flag of every melody note in list order
    bool HasLastHiddenNote = false;
    std::int32_t LastHiddenNoteIndex = -1;
};

TLyricSnapshot TakeLyricSnapshot(const TSong& song);
// Puts the snapshot back (the caller rebuilds the lyric events).
void RestoreLyricSnapshot(TSong& song, const TLyricSnapshot& snapshot);

struct TUndoStep {
    TMessage Name; // "Link", shown as "Undo Link"
    TLyricSnapshot Before;
    TLyricSnapshot After;
    // Which state of the lyrics each side is (set by Push): lets the session
    // tell whether undo and redo have come back to what was saved.
    std::uint64_t BeforeId = 0;
    std::uint64_t AfterId = 0;
};

class TUndoHistory {
  public:
    // Steps beyond this many are forgotten, oldest first.
    static constexpr std::size_t kDepth = 100;

    void Push(TUndoStep step);
    void Clear();
    bool CanUndo() const { return Done > 0; }
    bool CanRedo() const { return Done < Steps.size(); }
    const TUndoStep* NextUndo() const { return CanUndo() ? &Steps[Done - 1] : nullptr; }
    const TUndoStep* NextRedo() const { return CanRedo() ? &Steps[Done] : nullptr; }
    // Moves the cursor; returns the step to apply (its Before for undo, After for redo).
    const TUndoStep* StepBack();
    const TUndoStep* StepForward();
    // The state the lyrics are in now; every pushed step makes a new one.
    std::uint64_t CurrentId() const;

  private:
    std::vector<TUndoStep> Steps;
    std::size_t Done = 0;     // steps in force
    std::uint64_t BaseId = 0; // the state before the first step (or after Clear)
    std::uint64_t NextId = 1;
};

} // namespace lv
