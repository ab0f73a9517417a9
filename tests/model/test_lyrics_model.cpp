// The questions asked of a song's lyric entries: which are in use and which
// is a line break (the blank text is tested with the extraction that reads it).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/LyricHeader.h"
#include "model/Lyrics.h"
#include "model/Song.h"

namespace {

lv::AHyphens Table(const std::vector<std::string>& texts) {
    lv::AHyphens table;
    std::int32_t tick = 0;
    for (const std::string& t : texts) {
        lv::THyphens h;
        h.Text = t;
        h.Tick = tick += 4;
        table.push_back(h);
    }
    return table;
}

TEST(LyricsModel, OnlyALoneCarriageReturnIsALineBreak) {
    struct TCase {
        const char* Text;
        bool LineBreak;
    };
    const TCase cases[] = {
        {"\r", true},  {"", false},     {"a\r", false}, {"\r\n", false},
        {"\n", false}, {"\r\r", false}, {" ", false},   {"la ", false},
    };
    for (const TCase& c : cases) {
        lv::THyphens h;
        h.Text = c.Text;
        EXPECT_EQ(lv::IsLineBreak(h), c.LineBreak) << "case " << (&c - cases);
        EXPECT_EQ(lv::IsLineBreak(std::string(c.Text)), c.LineBreak);
    }
}

// A count that says more than the table holds (or less than nothing) never
// lets a reader past either end.
TEST(LyricsModel, EntriesInUseStayInsideTheTable) {
    struct TCase {
        std::size_t Entries;
        std::int32_t Count;
        std::int32_t InUse;
    };
    const TCase cases[] = {
        {5, 5, 5}, {5, 3, 3}, {5, 0, 0}, {5, 9, 5}, {5, -2, 0}, {0, 4, 0}, {0, 0, 0},
    };
    for (const TCase& c : cases) {
        lv::TSong song;
        song.Lyrics.Assign(lv::AHyphens(c.Entries));
        song.Lyrics.KeepFirst(c.Count);
        EXPECT_EQ(song.Lyrics.Count(), c.InUse) << c.Entries << " entries, count " << c.Count;
        EXPECT_EQ(lv::EntriesInUse(lv::AHyphens(c.Entries), c.Count), c.InUse);
    }
}

// The header questions go by the same range: a count past the end of a
// table of title, artist and one sung line reads only what is there.
TEST(LyricsModel, HeaderQuestionsUseTheEntriesInUse) {
    const lv::AHyphens table = Table({"Title", "\r", "Artist", "\r", "la ", "la"});
    EXPECT_EQ(lv::TitleEntryCount(table, 100), 2);
    EXPECT_EQ(lv::HeaderEntryCount(table, 100), 4);
    EXPECT_EQ(lv::HeaderEntryCount(table, 3), 3);
    EXPECT_EQ(lv::HeaderEntryCount(table, -1), 0);

    const lv::AHyphens empty = Table({"\r", "\r", "la"});
    EXPECT_TRUE(lv::HasEmptyHeader(empty, 3));
    EXPECT_TRUE(lv::HasEmptyHeader(empty, 50));
    EXPECT_FALSE(lv::HasEmptyHeader(empty, 1));
    EXPECT_FALSE(lv::HasEmptyHeader(Table({"\r"}), 2));
}

// Navigation over a table of title, performer, two sung lines and an empty
// line between them: syllables skip the line breaks, a line break ends its
// own line, and indexes that name no entry get -1.
TEST(LyricsModel, NavigationBySyllableAndLine) {
    //                   0        1     2         3     4      5       6     7     8      9
    const lv::TLyrics lyrics(
        Table({"Title", "\r", "Artist", "\r", "la ", "di", "\r", "\r", "da ", "dum"}));
    struct TCase {
        std::int32_t Entry;
        std::int32_t Next, Previous, LineStart, Line;
    };
    const TCase cases[] = {
        {-5, 0, -1, -1, -1}, {0, 2, -1, 0, 0}, {1, 2, 0, 0, 0},  {2, 4, 0, 2, 1},
        {3, 4, 2, 2, 1},     {4, 5, 2, 4, 2},  {5, 8, 4, 4, 2},  {6, 8, 5, 4, 2},
        {7, 8, 5, 7, 3},     {8, 9, 5, 8, 4},  {9, -1, 8, 8, 4}, {10, -1, 9, -1, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.Entry));
        EXPECT_EQ(lyrics.NextSyllable(c.Entry), c.Next);
        EXPECT_EQ(lyrics.PreviousSyllable(c.Entry), c.Previous);
        EXPECT_EQ(lyrics.LineStart(c.Entry), c.LineStart);
        EXPECT_EQ(lyrics.LineOf(c.Entry), c.Line);
        // Every entry's line starts where StartOfLine says.
        if (c.Line >= 0) EXPECT_EQ(lyrics.StartOfLine(c.Line), c.LineStart);
    }
    EXPECT_EQ(lyrics.StartOfLine(5), -1);
    EXPECT_EQ(lyrics.StartOfLine(-1), -1);
    // A table that ends with a line break has no line after it.
    EXPECT_EQ(lv::TLyrics(Table({"la", "\r"})).StartOfLine(1), -1);
    EXPECT_EQ(lv::TLyrics().StartOfLine(0), -1);
    EXPECT_EQ(lv::TLyrics().NextSyllable(-1), -1);
}

// The per-entry questions answer false for an index outside the table rather
// than reading past it.
TEST(LyricsModel, EntryQuestionsStayInsideTheTable) {
    const lv::TLyrics lyrics(Table({"  ", "\r", "la"}));
    EXPECT_TRUE(lyrics.IsBlank(0));
    EXPECT_FALSE(lyrics.IsBlank(2));
    EXPECT_TRUE(lyrics.IsLineBreak(1));
    EXPECT_FALSE(lyrics.IsLineBreak(0));
    for (const std::int32_t outside : {-1, 3, 1000}) {
        EXPECT_FALSE(lyrics.IsLineBreak(outside)) << outside;
        EXPECT_FALSE(lyrics.IsBlank(outside)) << outside;
        EXPECT_FALSE(lyrics.Has(outside)) << outside;
    }
}

// The entry at a tick: ticks 4, 8 and 12 (Table spaces them 4 apart).
TEST(LyricsModel, EntryAtATick) {
    const lv::TLyrics lyrics(Table({"a", "\r", "b"}));
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, -1}, {3, -1}, {4, 0},     {7, 0},
                                                           {8, 1},  {12, 2}, {100000, 2}};
    for (const auto& [tick, entry] : cases)
        EXPECT_EQ(lyrics.AtTick(tick), entry) << tick;
    EXPECT_EQ(lv::TLyrics().AtTick(10), -1);
}

// Keeping the first entries never grows the table nor goes below empty.
TEST(LyricsModel, KeepFirstOnlyShortens) {
    lv::TLyrics lyrics(Table({"a", "b", "c"}));
    lyrics.KeepFirst(10);
    EXPECT_EQ(lyrics.Count(), 3);
    lyrics.KeepFirst(2);
    EXPECT_EQ(lyrics.Count(), 2);
    EXPECT_EQ(lyrics[1].Text, "b");
    lyrics.KeepFirst(-3);
    EXPECT_TRUE(lyrics.Empty());
}

} // namespace
