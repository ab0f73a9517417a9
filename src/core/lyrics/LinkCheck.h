#pragma once
// Before the lyric is linked to the melody: do the syllables and the melody
// notes agree line by line? Linking gives the n-th sung syllable the n-th
// melody note and says nothing when the melody runs out or notes are left,
// so this check finds the first line where the two part.
#include <cstdint>
#include <string>

#include "model/Song.h"

namespace lv {

enum class TLinkCheckStatus {
    Match,       // every line has as many notes as syllables
    LineParts,   // a timed line has more or fewer notes than syllables
    TooFewNotes, // the melody ends before the syllables do
    NotesLeft,   // notes are left after the last syllable
    OffPhrase,   // an untimed line would start on a note without a rest before it
    NoLyrics,    // nothing to compare
};

struct TLinkCheck {
    TLinkCheckStatus Status = TLinkCheckStatus::NoLyrics;
    std::int32_t Line = 0;        // lyric line where they part, from 1 (0: none)
    std::int32_t FirstEntry = -1; // that line's entries in the syllable table
    std::int32_t EndEntry = -1;   // (one past its last entry)
    std::int32_t LineSyllables = 0;
    std::int32_t LineNotes = 0;
    std::int32_t Syllables = 0;   // sung syllables of the whole lyric
    std::int32_t Notes = 0;       // melody notes linking can use
    std::int32_t NotesBefore = 0; // of them before the first syllable (timed lyrics)
    std::int32_t NoteTick = -1;   // the note an untimed line would start on (OffPhrase)
    std::string Report;           // the finding in the song's language
    bool Ok() const { return Status == TLinkCheckStatus::Match && NotesBefore == 0; }
};

// Timed lyrics are compared line by line with the notes from the line's first
// syllable to the next line's; untimed ones are walked note by note as linking
// does, up to the first line that would start inside a phrase of the melody.
TLinkCheck CheckSyllablesAgainstNotes(const TSong& song);

// Whether the syllables' ticks say when they are sung: every line has a tick,
// later than the line before, and most syllables lie within the melody.
// Freshly typed or loaded syllables wait at the song's end and are not timed.
bool LyricTicksMeaningful(const TSong& song);

} // namespace lv
