#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/LyricHeader.h"
#include "model/Lyrics.h"
#include "model/Song.h"

namespace lv {

// What the extraction saw of the first lines before it placed the first entry
// at tick 108: enough for the open to tell a title line from a sung one.
struct TExtractedHeader {
    std::int32_t FirstTick = -1;          // tick of the first entry in the file
    bool FirstFromTitleText = false;      // the first entry came from an "@T" text
    bool SecondLineFromTitleText = false; // so did the first entry after the first line break
    bool FirstLineTimed = false;          // the entries of the first line are not all at one tick
    bool SecondLineTimed = false;         // nor are those of the second line
    // A sung first line from tick 112 or earlier: the ticks of its first
    // entries, spaced 4 apart from the first one's own tick, as far as they
    // differ from the table's.
    std::vector<std::int32_t> SungLineTicks;
};

// Builds the syllable table from the lyric or text events of a freshly read song.
TExtractedHeader ExtractLyrics(TSong& song);

// After the extraction: a song whose first line is sung (no "@T" title, and
// its first entry lies after tick 112 or the line holds several entries at
// times of their own) gets an empty title and performer line in front, and the
// first sung entry its tick back; a song whose second line is sung (after an
// "@T" title without an "@T" performer, or a line of several entries at times
// of their own after a title) gets an empty performer line. Every other song
// keeps its table.
void CompleteHeader(TSong& song, const TExtractedHeader& header);

} // namespace lv
