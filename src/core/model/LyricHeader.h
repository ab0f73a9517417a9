#pragma once
// The first two lines of the syllable table are the title and the performer
// line; the lyric starts after them.
#include <algorithm>
#include <cstdint>

#include "model/Song.h"

namespace lv {

// The index after the given number of line breaks (count when there are fewer).
inline std::int32_t EntriesThroughLines(const AHyphens& table, std::int32_t count, int lines) {
    count = std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(table.size()));
    int breaks = 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (table[static_cast<std::size_t>(i)].Text == "\r" && ++breaks == lines) return i + 1;
    return count;
}

// Entries of the title line with its line break.
inline std::int32_t TitleEntryCount(const AHyphens& table, std::int32_t count) {
    return EntriesThroughLines(table, count, 1);
}

// Entries of both lines with their line breaks: the index after the second
// line break (count when there are fewer).
inline std::int32_t HeaderEntryCount(const AHyphens& table, std::int32_t count) {
    return EntriesThroughLines(table, count, 2);
}

// Neither title nor performer: the table starts with two line breaks.
inline bool HasEmptyHeader(const AHyphens& table, std::int32_t count) {
    return count >= 2 && table.size() >= 2 && table[0].Text == "\r" && table[1].Text == "\r";
}

} // namespace lv
