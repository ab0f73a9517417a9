// Stamping syllable times by taps of the space bar.
#include <gtest/gtest.h>

#include "SongFixture.h"
#include "lyrics/LiveRecording.h"
#include "model/Lyrics.h"

using namespace lv;
using namespace lvtest;

namespace {

// Title, break, performer, break, then the rows given (untimed).
TSong SongWithTable(const std::vector<std::string>& lyrics) {
    TSong song = MakeSong(); // 480 ticks per quarter, 4/4, 120 BPM
    std::vector<std::pair<std::int32_t, std::string>> rows{
        {108, "Title"}, {112, "\r"}, {-1, "Singer"}, {-1, "\r"}};
    for (const auto& text : lyrics)
        rows.emplace_back(-1, text);
    SetSyllables(song, rows);
    return song;
}

std::vector<std::int32_t> Ticks(const TSong& song) {
    std::vector<std::int32_t> ticks;
    for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i)
        ticks.push_back(song.Lyrics.Entries()[static_cast<std::size_t>(i)].Tick);
    return ticks;
}

TEST(LiveRecording, FirstTapTimesTheHeaderAndTheFirstSyllable) {
    TSong song = SongWithTable({"Hel", "lo ", "world", "\r", "again"});
    song.Lyrics.Entries()[2].Tick = 500; // the performer line's old time goes
    std::int32_t next = RecordingStartIndex(-1);
    ASSERT_EQ(next, 0);
    const TStampResult r =
        StampSyllable(song, song.Lyrics.Entries(), song.Lyrics.Count(), next, 1000);
    EXPECT_TRUE(r.Accepted);
    EXPECT_EQ(r.Highlight, 4);
    EXPECT_FALSE(r.Finished);
    EXPECT_EQ(next, 5);
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, -1, -1, 1000, -1, -1, -1, -1}));
    EXPECT_EQ(song.Lyrics.Entries()[0].PosText, "001.01.108");
    EXPECT_EQ(song.Lyrics.Entries()[4].PosText, "001.03.040");
}

TEST(LiveRecording, LineBreaksAreStampedAlongWithTheirSyllables) {
    // Last syllable of a line: the break after it follows 8 ticks later.
    // Two breaks before a syllable: T, T + 4, and the syllable at T + 8.
    TSong song = SongWithTable({"a ", "b", "\r", "\r", "c ", "d"});
    std::int32_t next = 4;
    StampSyllable(song, song.Lyrics.Entries(), song.Lyrics.Count(), next, 1000); // a
    EXPECT_EQ(next, 5);
    TStampResult r =
        StampSyllable(song, song.Lyrics.Entries(), song.Lyrics.Count(), next, 1500); // b
    EXPECT_EQ(r.Highlight, 5);
    EXPECT_EQ(song.Lyrics.Entries()[5].Tick, 1500);
    EXPECT_EQ(song.Lyrics.Entries()[6].Tick, 1508);
    EXPECT_EQ(next, 7);
    r = StampSyllable(song, song.Lyrics.Entries(), song.Lyrics.Count(), next,
                      2000); // c after a break
    EXPECT_EQ(song.Lyrics.Entries()[7].Tick, 2000);
    EXPECT_EQ(song.Lyrics.Entries()[8].Tick, 2004);
    EXPECT_EQ(r.Highlight, 8);
    EXPECT_EQ(next, 9);
    EXPECT_FALSE(r.Finished);
    r = StampSyllable(song, song.Lyrics.Entries(), song.Lyrics.Count(), next, 2500); // d, the last
    EXPECT_TRUE(r.Finished);
    EXPECT_EQ(r.Highlight, 9);
    EXPECT_EQ(song.Lyrics.Entries()[9].Tick, 2500);
}

TEST(LiveRecording, TapsBeforeTheHeaderTimeAreIgnored) {
    TSong song = SongWithTable({"x ", "y"});
    const auto before = Ticks(song);
    std::int32_t next = 0;
    TStampResult r = StampSyllable(song, song.Lyrics.Entries(), song.Lyrics.Count(), next, 107);
    EXPECT_FALSE(r.Accepted);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(Ticks(song), before);
    r = StampSyllable(song, song.Lyrics.Entries(), song.Lyrics.Count(), next, 108);
    EXPECT_TRUE(r.Accepted);
    EXPECT_EQ(song.Lyrics.Entries()[4].Tick, 108);
}

TEST(LiveRecording, TablesThatEndEarlyNeverStampPastTheirEnd) {
    // A table of the header alone, and one that ends with a line break: every
    // tap stays inside the table and recording ends.
    TSong header = SongWithTable({});
    std::int32_t next = 0;
    TStampResult r =
        StampSyllable(header, header.Lyrics.Entries(), header.Lyrics.Count(), next, 500);
    EXPECT_TRUE(r.Finished);
    EXPECT_FALSE(r.Accepted);

    TSong trailing = SongWithTable({"x", "\r"});
    next = 4;
    r = StampSyllable(trailing, trailing.Lyrics.Entries(), trailing.Lyrics.Count(), next, 900);
    EXPECT_TRUE(r.Finished);
    EXPECT_EQ(trailing.Lyrics.Entries()[4].Tick, 900);
    EXPECT_EQ(trailing.Lyrics.Entries()[5].Tick, 908);
    EXPECT_EQ(next, 6);
    r = StampSyllable(trailing, trailing.Lyrics.Entries(), trailing.Lyrics.Count(), next, 1000);
    EXPECT_TRUE(r.Finished);
    EXPECT_FALSE(r.Accepted);
    // A count larger than the table is held to the table.
    next = 4;
    r = StampSyllable(trailing, trailing.Lyrics.Entries(), 50, next, 1000);
    EXPECT_TRUE(r.Finished);
}

TEST(LiveRecording, RecordingContinuesAfterTheHighlightedEntry) {
    EXPECT_EQ(RecordingStartIndex(12), 13);
    EXPECT_EQ(RecordingStartIndex(0), 0);
    EXPECT_EQ(RecordingStartIndex(-1), 0);
}

TEST(LiveRecording, SyllableAtTick) {
    AHyphens table(4);
    const std::int32_t ticks[] = {108, 112, 960, 1440};
    for (int i = 0; i < 4; ++i)
        table[static_cast<std::size_t>(i)].Tick = ticks[i];
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases{
        {100, -1}, {108, 0}, {111, 0}, {112, 1}, {959, 1}, {960, 2}, {1440, 3}, {99999, 3}};
    for (const auto& [tick, index] : cases)
        EXPECT_EQ(SyllableAtTick(table, 4, tick), index) << tick;
    EXPECT_EQ(SyllableAtTick(table, 0, 500), -1);
}

} // namespace
