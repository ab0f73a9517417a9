// The questions asked of a song's lyric entries: which are in use and which
// is a line break (the blank text is tested with the extraction that reads it).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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
        song.Syllables.resize(c.Entries);
        song.SyllableCount = c.Count;
        EXPECT_EQ(lv::EntriesInUse(song), c.InUse) << c.Entries << " entries, count " << c.Count;
        EXPECT_EQ(lv::EntriesInUse(song.Syllables, c.Count), c.InUse);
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

} // namespace
