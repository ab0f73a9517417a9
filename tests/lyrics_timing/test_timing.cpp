/*
 * Tests the timing commands on lyric entries: quantizing ticks to a grid and undoing it, moving
 * the whole lyric by milliseconds through the tempo map, and parsing the millisecond field. Songs
 * are built with a chosen division and tempo list. A move that would put syllables past the song
 * end, or the first sung syllable before the header lines, is refused. The refusal leaves entries
 * and events untouched and shows one message through TFakeDialogs, worded in the song's language.
 */
#include <gtest/gtest.h>

#include "FakeDialogs.h"
#include "TimingFixture.h"
#include "lyrics/TextView.h"
#include "lyrics/Timing.h"
#include "model/TimeMap.h"
#include "text/MessagesWriter.h"

using namespace lvtest;

namespace {

// Sets the entries but does not rebuild lyric events; a test that needs events in step with the
// entries beforehand calls RebuildLyricEvents itself.
lv::TSong MakeTimedSong(const TRows& rows, const std::vector<TTempoAt>& tempos = {},
                        std::uint16_t division = 480) {
    TSongSetup setup;
    setup.Division = division;
    setup.Tempos = tempos;
    lv::TSong song = MakeSong(setup);
    SetSyllables(song, rows);
    return song;
}

// Title at 108 with its break at 112, artist at 116 with its break at 120: the header entries that
// MoveLyrics keeps in place.
const TRows kHeader = {{108, "Song"}, {112, "\r"}, {116, "Artist"}, {120, "\r"}};

TRows WithHeader(const TRows& body) {
    TRows all = kHeader;
    all.insert(all.end(), body.begin(), body.end());
    return all;
}

} // namespace

// The grid is Division divided by Factor + 1 for factors 0 to 3: 480 gives 480, 240, 160 and 120,
// and 96 with factor 3 gives 24. Factor 9 gives 240, the same as factor 1. Divisions 3 and 1 yield
// a grid of 0.
TEST(Quantize, GridFollowsTheFactor) {
    struct TCase {
        std::uint16_t Division;
        std::uint8_t Factor;
        std::int32_t Grid;
    };
    const std::vector<TCase> cases = {{480, 0, 480}, {480, 1, 240}, {480, 2, 160}, {480, 3, 120},
                                      {96, 3, 24},   {480, 9, 240}, {3, 3, 0},     {1, 1, 0}};
    for (const auto& c : cases) {
        lv::TSong song = MakeTimedSong({}, {}, c.Division);
        song.Config.QuantizeFactor = c.Factor;
        EXPECT_EQ(lv::QuantizeGrid(song), c.Grid) << c.Division << "/" << int(c.Factor);
    }
}

// The default grid here is 240. 119 rounds to 0, 121 to 240, and 360, halfway, to the even point
// 480. 120 also rounds to 0 and 600 to 480, but those ticks are taken, so each entry is pushed 4
// past its predecessor, giving 4 and 484.
TEST(Quantize, MovesToTheNearestGridPointHalvesToEven) {
    lv::TSong song = MakeTimedSong({{119, "a"}, {120, "b"}, {121, "c"}, {360, "d"}, {600, "e"}});
    lv::TSongContext ctx;
    lv::QuantizeLyrics(song, ctx);
    // 120 and 600 lie halfway: they go to the even grid points 0 and 480.
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{0, 4, 240, 480, 484}));
    // SavedTick keeps the tick from before quantizing, which undo restores. PosText shows 480 as
    // bar 1, beat 2.
    EXPECT_EQ(song.Lyrics.Entries()[3].SavedTick, 360);
    EXPECT_EQ(song.Lyrics.Entries()[3].PosText, "001.02.000");
    EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), SyllableRows(song));

    lv::UndoQuantizeLyrics(song, ctx);
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{119, 120, 121, 360, 600}));
    EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), SyllableRows(song));
}

// Undo restores the saved ticks in table order. A saved tick below its predecessor's (90 after
// 100) becomes that tick plus 4, so 104, and the ticks never run backwards.
TEST(Quantize, UndoKeepsTheOrder) {
    lv::TSong song = MakeTimedSong({{100, "a"}, {200, "b"}, {300, "c"}});
    lv::TSongContext ctx;
    song.Lyrics.Entries()[1].SavedTick = 90; // restored before its predecessor
    song.Lyrics.Entries()[2].SavedTick = 300;
    song.Lyrics.Entries()[0].SavedTick = 100;
    lv::UndoQuantizeLyrics(song, ctx);
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{100, 104, 300}));
}

// Division 2 with factor 3 gives a grid of 0, and both quantize and undo leave the ticks as they
// were.
TEST(Quantize, AGridOfZeroTicksLeavesTheTicks) {
    lv::TSong song = MakeTimedSong({{5, "a"}, {7, "b"}, {8, "c"}}, {}, 2);
    lv::TSongContext ctx;
    song.Config.QuantizeFactor = 3;
    lv::QuantizeLyrics(song, ctx);
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{5, 7, 8}));
    lv::UndoQuantizeLyrics(song, ctx);
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{5, 7, 8}));
}

// In the forward tempo-change case, 1440 to 1920 is 480 ticks, or 500 ms, at 120 per minute; the
// other 500 ms at 60 per minute are 240 ticks, giving 2160. Going back, 2160 to 1920 is 240 ticks,
// or 500 ms, at 60 per minute; the rest, at 120 per minute, is 480 ticks, giving 1440.
TEST(MoveLyrics, ShiftsByTheTempoOfTheZone) {
    struct TCase {
        const char* Name;
        std::vector<TTempoAt> Tempos;
        TRows Body;
        std::int32_t Ms;
        std::vector<std::int32_t> Expected;
    };
    const std::vector<TCase> cases = {
        // 120 per minute: 500 ms are 480 ticks.
        {"forwards", {}, {{960, "a"}, {1440, "b"}}, 500, {1440, 1920}},
        {"backwards", {}, {{1000, "a"}, {1440, "b"}, {2000, "c"}}, -500, {520, 960, 1520}},
        {"zero", {}, {{960, "a"}}, 0, {960}},
        // 60 per minute from 1920: the part of the shift beyond the change
        // counts at the slower rate, in both directions.
        {"across a tempo change",
         {{0, 500000}, {1920, 1000000}},
         {{1440, "a"}, {2400, "b"}},
         1000,
         {2160, 2880}},
        {"back across a tempo change",
         {{0, 500000}, {1920, 1000000}},
         {{1800, "a"}, {2160, "b"}},
         -1000,
         {840, 1440}},
    };
    // Every case also checks that position texts were recomputed from the new ticks and that the
    // events were rewritten to match.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        lv::TSong song = MakeTimedSong(WithHeader(c.Body), c.Tempos);
        lv::TSongContext ctx;
        lv::MoveLyrics(song, ctx, c.Ms);
        std::vector<std::int32_t> expected = {108, 112, 116, 120};
        expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
        EXPECT_EQ(Ticks(song), expected);
        for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i)
            EXPECT_EQ(song.Lyrics.Entries()[i].PosText,
                      lv::TickToPosText(song, song.Lyrics.Entries()[i].Tick));
        EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), SyllableRows(song));
    }
}

TEST(MoveLyrics, TheTitleAndArtistLinesStayAndTheWholeLyricMoves) {
    // However the title and artist lines look, the first sung syllable moves.
    const std::vector<std::pair<TRows, std::vector<std::int32_t>>> cases = {
        {{{112, "\r"}, {116, "Artist"}, {120, "\r"}, {960, "a"}, {1440, "b"}},
         {112, 116, 120, 1440, 1920}},
        {{{108, "Song"}, {112, "\r"}, {956, "\r"}, {960, "a"}, {1440, "b"}},
         {108, 112, 956, 1440, 1920}},
        {{{108, "\r"}, {112, "\r"}, {960, "a"}, {1440, "b"}, {1444, "\r"}},
         {108, 112, 1440, 1920, 1924}},
        // A lyric that starts right on the title lines may still move later.
        {{{108, "Song"}, {112, "\r"}, {108, "Artist"}, {112, "\r"}, {116, "a"}, {1440, "b"}},
         {108, 112, 116, 120, 596, 1920}},
    };
    // In the last case the duplicate header ticks are spread 4 apart to 116 and 120. The syllable
    // "a" then moves from 116 by 480, to 596.
    for (const auto& [rows, ticks] : cases) {
        lv::TSong song = MakeTimedSong(rows);
        lv::TSongContext ctx;
        EXPECT_TRUE(lv::MoveLyrics(song, ctx, 500));
        EXPECT_EQ(Ticks(song), ticks) << rows[0].second << rows[1].second << rows[2].second;
    }

    // Fewer than five entries: only the song name is kept at 108 or later.
    lv::TSong small = MakeTimedSong({{50, "Song"}, {112, "\r"}, {116, "Artist"}});
    lv::TSongContext ctx;
    lv::MoveLyrics(small, ctx, 500);
    EXPECT_EQ(Ticks(small), (std::vector<std::int32_t>{108, 112, 116}));
}

// Two syllables on one tick both move by 480 and stay on one tick, rather than being spread 4
// apart.
TEST(MoveLyrics, EqualTicksStayEqual) {
    lv::TSong song = MakeTimedSong(WithHeader({{960, "a"}, {960, "b"}}));
    lv::TSongContext ctx;
    lv::MoveLyrics(song, ctx, 500);
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 116, 120, 1440, 1440}));
}

// The artist line at 952 and its break at 956 sit right before the first syllable at 960. All of
// them move back 480 ticks together, to 472, 476 and 480.
TEST(MoveLyrics, TheArtistLineGoesAlongWhenTheLyricMovesOntoIt) {
    lv::TSongContext ctx;
    // As opened: the artist line just before the first sung syllable.
    lv::TSong song = MakeTimedSong(
        {{108, "Song"}, {112, "\r"}, {952, "Artist"}, {956, "\r"}, {960, "a"}, {1200, "b"}});
    ASSERT_TRUE(lv::MoveLyrics(song, ctx, -500));
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 472, 476, 480, 720}));
    EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), SyllableRows(song));
}

// Refused moves include landing exactly on the song's last tick: 7200 plus 480 is 7680. Going back
// 900 ms is 864 ticks, which would put the syllable at 960 on tick 96, before the header. Going
// back 600 ms puts the syllable at 600 on tick 24.
TEST(MoveLyrics, MovesThatWouldLoseTheTimingAreRefused) {
    // The song ends at tick 7680 (8000 ms at 120 per minute).
    struct TCase {
        const char* Name;
        TRows Rows;
        std::int32_t Ms;
        const char* English;
    };
    const TRows opened = {{108, "Song"}, {112, "\r"}, {952, "Artist"}, {956, "\r"},
                          {960, "a"},    {1200, "b"}, {7000, "c"}};
    const char* kPastEnd = "The lyrics were not moved by {ms} ms: syllables would come after "
                           "the end of the song and be lost.";
    const char* kBeforeHeader = "The lyrics were not moved by {ms} ms: the first sung syllable "
                                "would come before the title and artist lines.";
    const std::vector<TCase> cases = {
        {"last syllable past the end", opened, 1000, kPastEnd},
        {"everything past the end", opened, 1000000, kPastEnd},
        {"onto the end-of-track",
         {{108, "S"}, {112, "\r"}, {116, "\r"}, {7200, "a"}},
         500,
         kPastEnd},
        {"already on the song's last tick, moved later",
         {{108, "S"}, {112, "\r"}, {116, "\r"}, {7680, "a"}},
         100,
         kPastEnd},
        {"first syllable into the title", opened, -900, kBeforeHeader},
        {"far before the start", opened, -100000, kBeforeHeader},
        {"without title and artist",
         {{108, "\r"}, {112, "\r"}, {600, "a"}, {900, "b"}, {1000, "c"}},
         -600,
         kBeforeHeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        lv::TSong song = MakeTimedSong(c.Rows);
        lv::TSongContext ctx;
        lv::RebuildLyricEvents(song, ctx);
        TFakeDialogs dialogs;
        ctx.Dialogs = &dialogs;
        const TRows before = SyllableRows(song);
        const auto events = MetaRows(song, song.LyricsTrackIndex(), 5);
        // A refused move returns false and leaves both entries and events unchanged, with exactly
        // one message whose {ms} placeholder holds the requested milliseconds.
        EXPECT_FALSE(lv::MoveLyrics(song, ctx, c.Ms));
        EXPECT_EQ(SyllableRows(song), before);
        EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), events);
        ASSERT_EQ(dialogs.Log.size(), 1u);
        EXPECT_EQ(dialogs.Log[0].Text, lv::msg::Fill(c.English, "ms", std::to_string(c.Ms)));
    }
    lv::TSong song = MakeTimedSong(opened);
    lv::TSongContext ctx;
    // With the song language set to Deutsch, the same refusal is worded in German.
    song.Language = "Deutsch";
    TFakeDialogs dialogs;
    ctx.Dialogs = &dialogs;
    EXPECT_FALSE(lv::MoveLyrics(song, ctx, 1000));
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0].Text, "Die Lyrics wurden nicht um 1000 ms verschoben: Silben kämen "
                                   "hinter das Ende des Liedes und gingen verloren.");
}

// ParseMoveMs accepts an optional sign and surrounding blanks. An empty field, letters, trailing
// junk, a decimal point, a lone sign or a value too large for 32 bits all give 0.
TEST(MoveLyrics, ParsesTheFieldLikeTheDialog) {
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"500", 500}, {"-500", -500}, {"+20", 20}, {" 7 ", 7},         {"", 0},
        {"abc", 0},   {"12x", 0},     {"1.5", 0},  {"99999999999", 0}, {"-", 0}};
    for (const auto& [text, ms] : cases)
        EXPECT_EQ(lv::ParseMoveMs(text), ms) << text;
}
