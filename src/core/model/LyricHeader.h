#pragma once
// The first two lines of the syllable table are the title and the performer
// line; the lyric starts after them.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "model/Lyrics.h"
#include "model/Song.h"

namespace lv {

// The title entry stands at kTitleTick, its line break at kTitleBreakTick.
inline constexpr std::int32_t kTitleTick = 108;
inline constexpr std::int32_t kTitleBreakTick = 112;

// The index after the given number of line breaks (count when there are fewer).
inline std::int32_t EntriesThroughLines(const AHyphens& table, std::int32_t count, int lines) {
    count = EntriesInUse(table, count);
    int breaks = 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (IsLineBreak(table[static_cast<std::size_t>(i)]) && ++breaks == lines) return i + 1;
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

// A syllable as shown: "_" stands for a blank inside it (where it is a whole
// character of the lyric's encoding).
inline std::string ShownSyllable(std::string text,
                                 TTextEncoding encoding = TTextEncoding::SingleByte) {
    ReplaceSingleByteChars(encoding, text, '_', ' ');
    return text;
}

// The shown text of the entries from..to-1, line breaks left out.
inline std::string ShownText(const AHyphens& table, std::int32_t from, std::int32_t to,
                             TTextEncoding encoding = TTextEncoding::SingleByte) {
    std::string out;
    for (std::int32_t i = from; i < to; ++i) {
        const std::string& t = table[static_cast<std::size_t>(i)].Text;
        if (!IsLineBreak(t)) out += ShownSyllable(t, encoding);
    }
    return out;
}

// Neither title nor performer: the table starts with two line breaks.
inline bool HasEmptyHeader(const AHyphens& table, std::int32_t count) {
    return EntriesInUse(table, count) >= 2 && IsLineBreak(table[0]) && IsLineBreak(table[1]);
}

// A one-entry title, an empty performer line and a lyric whose first line
// holds several entries at times of their own. Opening a file takes such a
// second line for a sung one and puts the empty performer line in front of
// it, so that line break need not be written.
inline bool EmptyPerformerLineImplied(const AHyphens& table, std::int32_t count) {
    const std::int32_t n = EntriesInUse(table, count);
    if (n < 5 || table[0].Text.empty() || IsLineBreak(table[0]) || !IsLineBreak(table[1]) ||
        !IsLineBreak(table[2]) || IsLineBreak(table[3]) || IsLineBreak(table[4]))
        return false;
    for (std::int32_t i = 4; i < n && !IsLineBreak(table[static_cast<std::size_t>(i)]); ++i)
        if (table[static_cast<std::size_t>(i)].Tick != table[3].Tick) return true;
    return false;
}

// Neither title nor performer: the two line breaks in front are never written.
// They stand at kTitleTick and kTitleBreakTick, or just before the first sung
// entry when the lyric starts earlier (not before tick 0), so the sung entry
// keeps its tick.
inline void PlaceEmptyHeader(AHyphens& table, std::int32_t count) {
    const std::int32_t n = EntriesInUse(table, count);
    if (!HasEmptyHeader(table, n)) return;
    const std::int64_t first = n > 2 ? table[2].Tick : std::int64_t{kTitleBreakTick} + 4;
    table[0].Tick = static_cast<std::int32_t>(std::clamp<std::int64_t>(first - 8, 0, kTitleTick));
    table[1].Tick =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(first - 4, 0, kTitleBreakTick));
}

// Puts the title line at kTitleTick and kTitleBreakTick and the performer line
// (up to three entries with its line break) just before the first sung entry.
// Without title and performer the entry after the two line breaks is sung and
// keeps its tick (see PlaceEmptyHeader). Only the first count entries are
// looked at.
inline void PlaceTitleAndPerformer(AHyphens& table, std::int32_t count) {
    const std::int32_t n = EntriesInUse(table, count);
    auto at = [&](std::int32_t i) -> THyphens& { return table[static_cast<std::size_t>(i)]; };
    auto isBreak = [&](std::int32_t i) { return IsLineBreak(at(i)); };
    auto before = [&](std::int32_t i, std::int32_t ticks) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            static_cast<std::int64_t>(at(i).Tick) - ticks, std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max()));
    };
    if (n <= 0) return;
    if (HasEmptyHeader(table, n)) {
        PlaceEmptyHeader(table, n);
        return;
    }
    at(0).Tick = kTitleTick;
    if (n <= 1 || !isBreak(1)) return;
    at(1).Tick = kTitleBreakTick;
    if (n > 3 && isBreak(2)) {
        at(2).Tick = before(3, 4);
    } else if (n > 4 && isBreak(3)) {
        at(2).Tick = before(4, 8);
        at(3).Tick = before(4, 4);
    } else if (n > 5 && isBreak(4)) {
        at(2).Tick = before(5, 12);
        at(3).Tick = before(5, 8);
        at(4).Tick = before(5, 4);
    }
}

// The same questions of a song's lyrics, all of whose entries are in use.
inline std::int32_t TitleEntryCount(const TLyrics& lyrics) {
    return TitleEntryCount(lyrics.Entries(), lyrics.Count());
}
inline std::int32_t HeaderEntryCount(const TLyrics& lyrics) {
    return HeaderEntryCount(lyrics.Entries(), lyrics.Count());
}
inline bool HasEmptyHeader(const TLyrics& lyrics) {
    return HasEmptyHeader(lyrics.Entries(), lyrics.Count());
}
inline bool EmptyPerformerLineImplied(const TLyrics& lyrics) {
    return EmptyPerformerLineImplied(lyrics.Entries(), lyrics.Count());
}
inline void PlaceTitleAndPerformer(TLyrics& lyrics) {
    PlaceTitleAndPerformer(lyrics.Entries(), lyrics.Count());
}

} // namespace lv
