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

} // namespace lv
