#pragma once
// Times the whole lyric from the melody: the n-th sung syllable gets the start
// of the n-th visible melody note.
#include <string>

#include "model/Song.h"
#include "model/SongContext.h"

namespace lv {

enum class TSyllableClass { BarMarker, LineBreak, Attached, Sung };
// Bar marker: contains "_takt" in any letter case; line break: exactly "\r";
// attached: begins with "-"; everything else is sung.
TSyllableClass ClassifySyllable(const std::string& text);

// Header ticks 108, 112, 120, 124 ..., body entries on the melody notes
// (strictly later than the previous linked note, hidden notes skipped),
// attached syllables and line breaks 4 ticks after their predecessor, bar
// markers packed just before the next entry, surplus syllables at the song
// end, 4 ticks apart and before it, so every entry is written; then positions
// and the lyric rebuild. Safe on any table, also one shorter than the header.
// Returns how many sung syllables had no note of their own.
std::int32_t LinkSyllables(TSong& song, TSongContext& ctx);

// The steps every way of linking shares. LinkHeader times the title and
// performer lines and returns the first entry of the body; FinishLink, once
// the body's sung syllables, attached syllables and line breaks have their
// ticks, packs the bar markers and empty lines before the next entry, keeps
// the table in tick order and inside the song, sets the positions and
// rebuilds the lyric events.
std::int32_t LinkHeader(AHyphens& table, std::int32_t count);
void FinishLink(TSong& song, TSongContext& ctx, std::int32_t body, std::int32_t count);

} // namespace lv
