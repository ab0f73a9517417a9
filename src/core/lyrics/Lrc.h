#pragma once
// Lyric timing as LRC text, the form many players and phone apps read:
// "[mm:ss.xx]" before every line, and in the enhanced form "<mm:ss.xx>"
// before every syllable. Times come from the song's tempo map; reading an LRC
// file back times the syllable table line by line and syllable by syllable.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/Song.h"
#include "model/SongContext.h"

namespace lv {

// The lines of the lyrics as LRC sees them: the sung entries of every line
// after the title and performer lines (line breaks and bar markers left out,
// lines without a sung entry skipped). Indexes into song.Lyrics.Entries().
std::vector<std::vector<std::int32_t>> LrcLinesOfSong(const TSong& song);

// The song's lyrics as LRC text ("\n" line ends): "[ti:...]" and "[ar:...]"
// from the title and performer lines, then one line per lyric line.
std::string BuildLrc(const TSong& song, bool enhanced);

// "mm:ss.xx" of a time in ms, rounded to hundredths; minutes go past 99.
std::string LrcTime(std::int32_t ms);

struct TLrcSyllable {
    std::int32_t Ms = 0;
    std::string Text;
};
struct TLrcLine {
    std::int32_t Ms = 0;
    std::string Text;                    // the line as shown, tags taken out
    std::vector<TLrcSyllable> Syllables; // empty for a line without "<..>" tags
};
struct TLrcFile {
    std::string Title;
    std::string Artist;
    std::int32_t OffsetMs = 0;   // "[offset:...]", already applied to every time
    std::vector<TLrcLine> Lines; // in time order; lines without text left out
    bool Enhanced = false;       // some line carried syllable tags
};

// Reads LRC text of any origin; never fails: what it cannot read it skips.
TLrcFile ParseLrc(std::string_view text);

struct TLrcImportResult {
    bool Applied = false;
    std::string Message; // why nothing was changed (in the song's language)
};

// Times the syllable table from the LRC: lines and syllables matched in
// order. A standard LRC moves each line as a whole to its time; an enhanced
// one times every syllable. A time that equals the entry's own time to the
// LRC's hundredths keeps the entry's tick, so an unchanged file changes
// nothing. When the number of lines or of syllables in a line differ, nothing
// is changed and Message tells where. Rebuilds the lyric events when applied.
TLrcImportResult ApplyLrc(TSong& song, TSongContext& ctx, const TLrcFile& lrc);

} // namespace lv
