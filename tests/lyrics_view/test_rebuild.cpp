#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SongFixture.h"
#include "lyrics/TextView.h"
#include "model/Extract.h"
#include "model/TimeMap.h"

using lvtest::MakeSong;
using Rows = std::vector<std::pair<std::int32_t, std::string>>;

namespace {

// Title and performer lines sit at ticks 108 to 120, and each is closed by a "\r" entry. Two sung
// lines follow from tick 480. The ticks rise, so the rebuilt events must come back in exactly this
// order.
const Rows kTable = {{108, "Title"}, {112, "\r"},    {116, "Singer"}, {120, "\r"},   {480, "Hel"},
                     {600, "lo "},   {720, "world"}, {900, "\r"},     {960, "and "}, {1080, "on"}};

Rows LyricRows(const lv::TSong& song) {
    return lvtest::MetaRows(song, song.LyricsTrackIndex(), 5);
}

// Every event of the lyrics track as (meta type, tick, data, flag).
struct TRow {
    int Type;
    std::int32_t Tick;
    std::string Data;
    int Flag;
    bool operator==(const TRow&) const = default;
};
// Lists every event, not only lyrics, so comparisons also pin down the port, name and end-of-track
// events around the lyrics.
std::vector<TRow> LyricsTrackRows(lv::TSong& song) {
    std::vector<TRow> rows;
    for (const auto& e : song.LyricsTrack().Events)
        rows.push_back({e.MetaType, e.Tick, e.Data, e.Flag});
    return rows;
}

} // namespace

TEST(RebuildLyrics, OneLyricEventPerEntry) {
    auto song = MakeSong({.SongEndTick = 7680});
    lv::TSongContext ctx;
    // Puts three stale lyric events at ticks 10, 60 and 110. None of these is in kTable, so the
    // exact match below shows they were removed.
    for (int i = 0; i < 3; ++i)
        lvtest::AddLyric(song, 50 * i + 10, "old");
    lvtest::SetSyllables(song, kTable);
    lv::RebuildLyricEvents(song, ctx);
    EXPECT_EQ(LyricRows(song), kTable);
    EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
    // New events are timed at once: 480 ticks at 120 BPM are 500 ms.
    const auto it = std::find_if(song.LyricsTrack().Events.begin(), song.LyricsTrack().Events.end(),
                                 [](const lv::TMidiEvent& e) { return e.Data == "Hel"; });
    EXPECT_EQ(it->TimeMs, 500);
    // Running it again changes nothing.
    lv::RebuildLyricEvents(song, ctx);
    EXPECT_EQ(LyricRows(song), kTable);
    EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
}

TEST(RebuildLyrics, CopyrightLineComesFirstAtTickZero) {
    auto song = MakeSong({.SongEndTick = 7680});
    lv::TSongContext ctx;
    song.Config.CopyrightString = "(c) Us";
    lvtest::SetSyllables(song, {{108, "T"}, {112, "\r"}, {480, "a"}, {600, "b"}, {720, "c"}});
    lv::RebuildLyricEvents(song, ctx);
    EXPECT_EQ(LyricsTrackRows(song), (std::vector<TRow>{{33, 0, std::string(1, '\0'), 0},
                                                        {3, 0, "Lyrics", 0},
                                                        {5, 0, "(c) Us", 1},
                                                        {5, 0, "\r", 1},
                                                        {5, 108, "T", 0},
                                                        {5, 112, "\r", 0},
                                                        {5, 480, "a", 0},
                                                        {5, 600, "b", 0},
                                                        {5, 720, "c", 0},
                                                        {47, 7680, "", 0}}));
    EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
}

// No syllable is left out of the file: one at the song's end goes before the
// end of track, one after it moves the end of every track there.
TEST(RebuildLyrics, SyllablesAtOrAfterTheSongEndMoveTheEnd) {
    auto song = MakeSong({.SongEndTick = 1000});
    lv::TSongContext ctx;
    lvtest::SetSyllables(
        song,
        {{108, "T"}, {112, "\r"}, {480, "a"}, {999, "b"}, {1000, "c"}, {900, "d"}, {2000, "e"}});
    lv::RebuildLyricEvents(song, ctx);
    // The table holds 900 after 1000, yet "d" is written at 1000, so no event goes before the one
    // ahead of it. "e" at 2000 lies past the end of 1000 and pulls SongEndTick up to 2000.
    EXPECT_EQ(LyricRows(song), (Rows{{108, "T"},
                                     {112, "\r"},
                                     {480, "a"},
                                     {999, "b"},
                                     {1000, "c"},
                                     {1000, "d"},
                                     {2000, "e"}}));
    EXPECT_EQ(song.SongEndTick, 2000);
    EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");

    // A syllable right at the end leaves the end where it is.
    auto atEnd = MakeSong({.SongEndTick = 1000});
    lvtest::SetSyllables(atEnd, {{108, "T"}, {112, "\r"}, {480, "a"}, {1000, "b"}});
    lv::RebuildLyricEvents(atEnd, ctx);
    EXPECT_EQ(LyricRows(atEnd), (Rows{{108, "T"}, {112, "\r"}, {480, "a"}, {1000, "b"}}));
    EXPECT_EQ(atEnd.SongEndTick, 1000);
    EXPECT_EQ(lvtest::CheckTrackInvariants(atEnd), "");
}

TEST(RebuildLyrics, UntimedPerformerLineIsPlaced) {
    struct {
        std::uint16_t Division;
        std::int32_t FirstSung;
        std::vector<lvtest::TSignAt> Signs;
        std::int32_t Tick2, Tick3;
        const char* Pos2;
    } cases[] = {
        {480, 1000, {}, 116, 120, "001.01.116"},
        {480, 3000, {}, 1920, 1924, "002.01.000"},
        {480, 2000, {{0, 3, 4}}, 1440, 1444, "002.01.000"},
        {96, 200, {}, 116, 120, "01.02.020"},
        {96, 400, {}, 384, 388, "02.01.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Division) + " / " + std::to_string(c.FirstSung));
        auto song = MakeSong({.Division = c.Division, .SongEndTick = 20000, .TimeSigns = c.Signs});
        lv::TSongContext ctx;
        lvtest::SetSyllables(song, {{108, "Title"},
                                    {112, "\r"},
                                    {-1, "Singer"},
                                    {-1, "\r"},
                                    {c.FirstSung, "la "},
                                    {c.FirstSung + 100, "la"}});
        lv::RebuildLyricEvents(song, ctx);
        EXPECT_EQ(song.Lyrics.Entries()[2].Tick, c.Tick2);
        EXPECT_EQ(song.Lyrics.Entries()[3].Tick, c.Tick3);
        // PosText is bar.beat.tick, with wider fields at 480 than at 96. At division 96, tick 116
        // is beat 2 (tick 96) plus 20, which gives "01.02.020".
        EXPECT_EQ(song.Lyrics.Entries()[2].PosText, c.Pos2);
        // All six entries are still written, including the two that were just placed.
        EXPECT_EQ(LyricRows(song).size(), 6u);
    }
}

TEST(RebuildLyrics, EntriesOutOfOrderKeepTheListInTickOrder) {
    // Five entries: too few for the performer placement, so two stay untimed;
    // they are written with the entry before them.
    auto song = MakeSong({.SongEndTick = 7680});
    lv::TSongContext ctx;
    lvtest::SetSyllables(song, {{108, "T"}, {112, "\r"}, {-1, "S"}, {-1, "\r"}, {480, "a"}});
    lv::RebuildLyricEvents(song, ctx);
    EXPECT_EQ(LyricRows(song),
              (Rows{{108, "T"}, {112, "\r"}, {112, "S"}, {112, "\r"}, {480, "a"}}));
    // The written event sits at 112, but the table entry itself stays untimed at -1.
    EXPECT_EQ(song.Lyrics.Entries()[2].Tick, -1);
    // Untimed from the start: at tick 0, behind the track name.
    lvtest::SetSyllables(song, {{-1, "x"}, {-1, "y"}, {200, "z"}});
    lv::RebuildLyricEvents(song, ctx);
    EXPECT_EQ(LyricRows(song), (Rows{{0, "x"}, {0, "y"}, {200, "z"}}));
    // Row 0 is the type 33 port event, so row 1 is the track name.
    EXPECT_EQ(LyricsTrackRows(song)[1].Type, 3);
    EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
}

TEST(RebuildLyrics, EmptyTableRemovesAllLyricEvents) {
    auto song = MakeSong({.SongEndTick = 7680});
    lv::TSongContext ctx;
    for (int i = 0; i < 5; ++i)
        lvtest::AddLyric(song, 100 * i + 100, "x");
    lvtest::SetSyllables(song, {});
    lv::RebuildLyricEvents(song, ctx);
    EXPECT_TRUE(LyricRows(song).empty());
    // The five old lyric events are gone and EventCount falls to 2.
    EXPECT_EQ(song.LyricsTrack().EventCount, 2);
    EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
}

TEST(RebuildLyrics, EmptyEntriesAreNotWritten) {
    auto song = MakeSong({.SongEndTick = 7680});
    lv::TSongContext ctx;
    // The empty texts at 108, 116 and 600 give no event, and "T" keeps its own tick, 112.
    lvtest::SetSyllables(song, {{108, ""}, {112, "T"}, {116, ""}, {480, "a"}, {600, ""}});
    lv::RebuildLyricEvents(song, ctx);
    EXPECT_EQ(LyricRows(song), (Rows{{112, "T"}, {480, "a"}}));
}

TEST(RebuildLyrics, TextSourceEventsMakeWayForLyricEvents) {
    auto song = MakeSong({.SongEndTick = 7680});
    lv::TSongContext ctx;
    // These are type 1 text events on track 0 with "@T" header lines and "\" and "/" markers.
    // ExtractLyrics turns them into the table and marks the source type as 1.
    for (const auto& [tick, text] : Rows{{0, "@TTitle"},
                                         {10, "@TSinger"},
                                         {480, "\\one "},
                                         {600, "two "},
                                         {720, "three"},
                                         {840, "/four"}})
        lvtest::AddText(song, 0, tick, text);
    lvtest::AddNote(song, 0, 480, 100, 0, 60);
    const auto track0Count = song.Tracks[0].EventCount;
    lv::ExtractLyrics(song);
    ASSERT_EQ(song.LyricSourceType, 1);
    lv::RebuildLyricEvents(song, ctx);
    // No type 1 events are left on track 0 once the lyric events replace them.
    EXPECT_TRUE(lvtest::MetaRows(song, 0, 1).empty());
    EXPECT_EQ(LyricRows(song), lvtest::SyllableRows(song));
    // Text events were never counted: the note and the rest keep their count.
    EXPECT_EQ(song.Tracks[0].EventCount, track0Count);
    EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
}

TEST(RebuildLyrics, ExtractionOfRebuiltEventsGivesTheSameTable) {
    auto song = MakeSong({.SongEndTick = 7680});
    lv::TSongContext ctx;
    lvtest::SetSyllables(song, kTable);
    lv::RebuildLyricEvents(song, ctx);
    // Extracting the freshly written events must reproduce the table that produced them, entry for
    // entry.
    lv::ExtractLyrics(song);
    EXPECT_EQ(lvtest::SyllableRows(song), kTable);
}

TEST(RebuildLyrics, PlayerIsLocatedBackAndCursorsStayValid) {
    auto song = MakeSong({.SongEndTick = 7680});
    lv::TSongContext ctx;
    for (int i = 0; i < 5; ++i)
        lvtest::AddLyric(song, 100 * i + 100, "x");
    // The lyrics track's play cursor stands on a lyric event that goes away.
    auto& lyrics = song.LyricsTrack();
    // The fourth event is one of the five old lyrics at ticks 100 to 500, and the rebuild removes
    // it.
    lyrics.PlayCursor = std::next(lyrics.Events.begin(), 3);
    lvtest::TFakePlayer player;
    player.Position = 1234;
    ctx.Player = &player;
    ctx.LyricsRecorded = true;
    lvtest::SetSyllables(song, kTable);
    lv::RebuildLyricEvents(song, ctx);
    // The player is located back exactly once, to the position it reported, and the recorded flag
    // is cleared.
    EXPECT_EQ(player.Locates, std::vector<std::int32_t>{1234});
    EXPECT_FALSE(ctx.LyricsRecorded);
    bool found = false;
    // Walks the new list to confirm that PlayCursor equals one of its iterators, which means it no
    // longer refers to the removed event.
    for (auto it = lyrics.Events.begin(); it != lyrics.Events.end(); ++it)
        if (it == lyrics.PlayCursor) found = true;
    EXPECT_TRUE(found);
}

TEST(RebuildLyrics, PrompterTrackIsBuiltWhenSwitchedOn) {
    auto song = MakeSong({.SongEndTick = 7680});
    lv::TSongContext ctx;
    // Both SongLoaded and PrompterEnabled are set. The test checks only that the prompter track
    // grows and that the lyrics stay as in kTable.
    song.SongLoaded = true;
    song.Config.PrompterEnabled = true;
    lvtest::SetSyllables(song, kTable);
    const auto before = song.PrompterTrack().Events.size();
    lv::RebuildLyricEvents(song, ctx);
    EXPECT_GT(song.PrompterTrack().Events.size(), before);
    EXPECT_EQ(LyricRows(song), kTable);
}
