#pragma once
// The questions everyone asks of a song's lyric entries, answered in one
// place: which entries are in use, which entry is a line break, which text is
// blank.
//
// These are free functions over the song's syllable table for now. They are
// the ground a lyrics type owning the entries grows from: that type answers
// the same questions as members (built on these functions), and its commit
// step keeps the position texts and the lyric and prompter events in step
// with the entries, so that callers stop doing either by hand.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "model/Song.h"

namespace lv {

// The text of an entry that breaks the line.
inline constexpr std::string_view kLineBreakText = "\r";

// The text is exactly a line break ("\r"); a syllable that merely ends in
// "\r" is no line break.
inline bool IsLineBreak(std::string_view text) {
    return text == kLineBreakText;
}

inline bool IsLineBreak(const THyphens& entry) {
    return IsLineBreak(entry.Text);
}

// Empty or nothing but spaces (a tab or a line break is not blank).
inline bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// How many entries of `table` may be read when `count` of them are said to
// be in use: the count, never below 0 and never past the table's end.
inline std::int32_t EntriesInUse(const AHyphens& table, std::int32_t count) {
    return std::clamp(count, 0, static_cast<std::int32_t>(table.size()));
}

// The song's lyric entries that may be read: 0 .. EntriesInUse(song) - 1.
inline std::int32_t EntriesInUse(const TSong& song) {
    return EntriesInUse(song.Syllables, song.SyllableCount);
}

// The entry sung at a tick: the first i with table[i].Tick <= tick <
// table[i + 1].Tick, else the last entry. -1 for an empty table or a tick
// before the first entry.
inline std::int32_t SyllableAtTick(const AHyphens& table, std::int32_t count, std::int32_t tick) {
    count = EntriesInUse(table, count);
    if (count <= 0 || tick < table[0].Tick) return -1;
    for (std::int32_t i = 0; i + 1 < count; ++i)
        if (table[static_cast<std::size_t>(i)].Tick <= tick &&
            tick < table[static_cast<std::size_t>(i) + 1].Tick)
            return i;
    return count - 1;
}

} // namespace lv
