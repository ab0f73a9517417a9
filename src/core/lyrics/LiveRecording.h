#pragma once
// Live recording: the song plays and every tap of the space bar stamps the
// song position onto the next entry of the syllable table. Line breaks
// between syllables are stamped along with them, a few ticks apart, so they
// never need a tap of their own.
#include <cstdint>

#include "model/Song.h"

namespace lv {

// The first tap that counts; earlier taps fall on the song's header.
inline constexpr std::int32_t kFirstRecordedTick = 108;

// The entry a new recording pass stamps first: the one after the
// highlighted entry, or the very first when nothing is highlighted.
std::int32_t RecordingStartIndex(std::int32_t selectedSyllable);

struct TStampResult {
    bool Accepted = false;       // false: the tap came too early (or nothing is left)
    std::int32_t Highlight = -1; // the entry to highlight now
    bool Finished = false;       // the last entry has been stamped: recording ends
};

// One tap at the tick: stamps table[next] (and the line breaks around it)
// and moves next on to the entry the following tap stamps. The table's
// first count entries are in use; song gives the time zones and division
// for the position texts.
TStampResult StampSyllable(const TSong& song, AHyphens& table, std::int32_t count,
                           std::int32_t& next, std::int32_t tick);

} // namespace lv
