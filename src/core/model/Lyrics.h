#pragma once
// A song's lyric entries and the questions everyone asks of them, answered in
// one place: which entries are in use, which entry is a line break, which
// text is blank, where a line starts, which entry is sung at a tick.
//
// TLyrics owns the entries; every entry it holds is in use, so there is no
// count to keep in step with the table. After a change the lyrics upkeep
// (CommitLyrics, a layer above) refreshes the position texts and rebuilds the
// lyric and prompter events, so that callers do neither by hand.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lv {

// One syllable or line break of the lyrics. The text "\r" is a line break;
// a trailing blank marks the end of a word.
struct THyphens {
    std::string PosText;
    std::int32_t Tick = -1; // -1: not yet timed
    std::string Text;
    std::int32_t SavedTick = 0; // Tick before the last quantize
};
using AHyphens = std::vector<THyphens>;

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
// be in use: the count, never below 0 and never past the table's end. For
// tables that are not a song's lyrics (a copy with a count of its own).
inline std::int32_t EntriesInUse(const AHyphens& table, std::int32_t count) {
    return std::clamp(count, 0, static_cast<std::int32_t>(table.size()));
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

// The lyric entries of a song, in order: syllables and line breaks.
class TLyrics {
  public:
    TLyrics() = default;
    explicit TLyrics(AHyphens entries) : Table(std::move(entries)) {}

    // --- The entries ---------------------------------------------------------
    // How many entries there are (all of them are in use).
    std::int32_t Count() const { return static_cast<std::int32_t>(Table.size()); }
    bool Empty() const { return Table.empty(); }
    // Whether i names an entry.
    bool Has(std::int32_t i) const { return i >= 0 && i < Count(); }
    // The table itself, for the algorithms that read or rebuild it whole.
    const AHyphens& Entries() const { return Table; }
    AHyphens& Entries() { return Table; }
    const THyphens& operator[](std::int32_t i) const { return Table[static_cast<std::size_t>(i)]; }
    THyphens& operator[](std::int32_t i) { return Table[static_cast<std::size_t>(i)]; }
    AHyphens::const_iterator begin() const { return Table.begin(); }
    AHyphens::const_iterator end() const { return Table.end(); }
    AHyphens::iterator begin() { return Table.begin(); }
    AHyphens::iterator end() { return Table.end(); }

    void Assign(AHyphens entries) { Table = std::move(entries); }
    void Append(THyphens entry) { Table.push_back(std::move(entry)); }
    void Clear() { Table.clear(); }
    // Keeps the first `count` entries (all of them when there are fewer; none
    // for a count below 1).
    void KeepFirst(std::int32_t count) {
        Table.resize(static_cast<std::size_t>(EntriesInUse(Table, count)));
    }

    // --- Questions per entry (false for an index that names no entry) ------------
    bool IsLineBreak(std::int32_t i) const { return Has(i) && lv::IsLineBreak((*this)[i]); }
    bool IsBlank(std::int32_t i) const { return Has(i) && lv::IsBlank((*this)[i].Text); }

    // --- Navigation ------------------------------------------------------------------
    // The first entry after i that is no line break; -1 when there is none.
    std::int32_t NextSyllable(std::int32_t i) const;
    // The last entry before i that is no line break; -1 when there is none.
    std::int32_t PreviousSyllable(std::int32_t i) const;
    // The first entry of the line entry i stands on: the entry after the line
    // break before i (a line break ends its own line). -1 when i names no entry.
    std::int32_t LineStart(std::int32_t i) const;
    // The line entry i stands on, counted from 0 (the line breaks before it).
    // -1 when i names no entry.
    std::int32_t LineOf(std::int32_t i) const;
    // The first entry of line `line` (counted from 0); -1 when there is no such line.
    std::int32_t StartOfLine(std::int32_t line) const;
    // The entry sung at a tick (see SyllableAtTick).
    std::int32_t AtTick(std::int32_t tick) const { return SyllableAtTick(Table, Count(), tick); }

  private:
    AHyphens Table;
};

} // namespace lv
