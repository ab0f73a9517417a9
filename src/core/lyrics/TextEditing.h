#pragma once
// Plain editing of the lyrics: the syllable table turned into editable text
// with visible syllable marks, and that text parsed back into a new table
// whose unchanged syllables keep their ticks.
//
// Lyric text format (also what a text file holds):
//   line 1 song name, line 2 artist, the lyric from line 3 on;
//   "-" between two syllables of a word, "_" a blank inside a syllable,
//   "=" a literal hyphen; a line starting with "----" starts with dash
//   placeholders; a syllable starting with a hyphen is attached to the one
//   before it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lyrics/EditorText.h"
#include "model/Song.h"
#include "model/SongContext.h"

namespace lv {

// The lyric text of the table: one string per editor line (no line ends).
std::vector<std::string> LyricTextLines(const TSong& song);

// Where the caret goes after StartEditing: first to ScrollCaret (so the view
// scrolls the current line and up to four following lines into sight), then to
// Caret (right after the current syllable and its separator). Positions count
// "\r\n" as two characters.
struct TEditCaret {
    std::int32_t ScrollCaret = 0;
    std::int32_t Caret = 0;
};

// Table -> editor text. Sets EditMode; the editor becomes writable with the
// caret after the selected syllable. The table and the lyric events stay.
TEditCaret StartEditing(TSong& song, TSongContext& ctx, TEditorText& editor);

// Editor text -> table. Returns false when nothing changed and editing goes on
// (2 lines or fewer). On success the new table is in force, the editor holds
// the view text (read-only, the selected syllable highlighted), EditMode is
// cleared and the lyric events are rebuilt. Whether the user accepted the text
// rules (ctx.RulesQuestionPending) is the caller's question: FinishEditing in
// the session asks it first.
bool ApplyEditedText(TSong& song, TSongContext& ctx, TEditorText& editor);

// The pieces of ApplyEditedText, for the text import and the tests.
//
// Deletes blank lines (empty or blanks only) at the start, every blank line
// from the third line on that follows a blank line, and blank lines at the end.
// Up to keptLeadingBlanks blank lines at the start stay: the empty title and
// artist lines of a song without them.
void CleanUpLines(std::vector<std::string>& lines, std::size_t keptLeadingBlanks = 0);
// 2 for a song whose table has neither title nor artist (its text starts with
// two blank lines), 1 for one with an artist but no title, else 0.
std::size_t LeadingBlankLinesToKeep(const TSong& song);
// Tabs become blanks up to and including the next column (from 1) that is a
// multiple of tabColumns; typographic apostrophes become "'" (whole characters
// of the song's encoding only). Returns whether the line changed.
bool NormaliseLine(std::string& line, int tabColumns,
                   TTextEncoding encoding = TTextEncoding::SingleByte);
// Lines in the lyric text format -> new table entries (Text only).
AHyphens TokeniseLyricText(const std::vector<std::string>& lines,
                           TTextEncoding encoding = TTextEncoding::SingleByte);
// A title or artist line of several entries (a file may carry one as several
// events) comes back from the text as one entry. A header line of the new
// entries that reads exactly as the song's own text of that line keeps the
// song's entries.
void KeepHeaderLines(const TSong& song, AHyphens& fresh);
// The text holds at most one blank line in a row and none at the end, so a
// longer run of empty lines and the line breaks after the last syllable
// cannot come back from it. Where the new entries have a line end and one
// blank line in the place of a longer run of line breaks of the old table,
// between entries that stayed as they were, the old run stays, with its ticks.
void KeepEmptyLineRuns(const AHyphens& oldEntries, std::int32_t oldCount, AHyphens& fresh);
// The line breaks after the old table's last syllable follow the new entries'
// last syllable (once they are timed): at their own ticks, or 4 ticks after
// it when the lyric now ends later.
void KeepTrailingLineBreaks(const AHyphens& oldEntries, std::int32_t oldCount, AHyphens& fresh);
// Gives the new entries the ticks of the old table. The entries of a longest
// common subsequence of old and new texts (line breaks included) keep their
// ticks; every run of other entries is timed on its own: as many as it
// replaced keep those ticks (retyped), a single one goes halfway between its
// neighbours, several are spread evenly between them, and a run without a
// neighbour after it stays near songEndTick. Then the header ticks and the
// tick order.
void CarryOverTicks(const AHyphens& oldEntries, std::int32_t oldCount, AHyphens& fresh,
                    std::int32_t songEndTick);

} // namespace lv
