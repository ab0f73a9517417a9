// The one step after a change to the lyric entries: the position texts, the
// lyric events and the prompter track all follow the entries, and the player
// goes on from where it stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "SongFixture.h"
#include "lyrics/LyricsCommit.h"
#include "lyrics/TextView.h"
#include "model/TimeMap.h"

using Rows = std::vector<std::pair<std::int32_t, std::string>>;

namespace {

const Rows kTable = {{108, "Title"}, {112, "\r"},    {116, "Singer"}, {120, "\r"},   {480, "Hel"},
                     {600, "lo "},   {720, "world"}, {900, "\r"},     {960, "and "}, {1080, "on"}};

Rows LyricRows(const lv::TSong& song) {
    return lvtest::MetaRows(song, song.LyricsTrackIndex(), 5);
}

// The prompter track as (tick, status, data 1, data 2) rows.
std::vector<std::vector<std::int32_t>> PrompterRows(lv::TSong& song) {
    std::vector<std::vector<std::int32_t>> rows;
    for (const auto& e : song.PrompterTrack().Events)
        rows.push_back({e.Tick, e.Status, e.Data1, e.Data2});
    return rows;
}

// A loaded song with the prompter on, its events made from kTable; then the
// entries change behind the events' back: a syllable moves a bar later and
// gets a new text, and every position text is stale.
lv::TSong ChangedSong() {
    auto song = lvtest::MakeSong({.SongEndTick = 7680});
    song.SongLoaded = true;
    song.Config.PrompterEnabled = true;
    lvtest::SetSyllables(song, kTable);
    lv::TSongContext quiet;
    lv::RebuildLyricEvents(song, quiet);
    song.Lyrics[5].Tick = 1920;
    song.Lyrics[5].Text = "la ";
    for (lv::THyphens& h : song.Lyrics)
        h.PosText = "stale";
    return song;
}

Rows ChangedTable() {
    Rows rows = kTable;
    rows[5] = {1920, "la "};
    // Written in tick order: an entry earlier than the one before it goes at
    // that one's tick.
    for (std::size_t i = 6; i < rows.size(); ++i)
        rows[i].first = std::max(rows[i].first, 1920);
    return rows;
}

} // namespace

TEST(CommitLyrics, PositionsEventsAndPrompterFollowTheEntries) {
    auto song = ChangedSong();
    const auto prompterBefore = PrompterRows(song);
    lvtest::TFakePlayer player;
    player.Position = 1500;
    lv::TSongContext ctx;
    ctx.Player = &player;
    ctx.LyricsRecorded = true;

    lv::CommitLyrics(song, ctx);

    for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i)
        EXPECT_EQ(song.Lyrics[i].PosText, lv::TickToPosText(song, song.Lyrics[i].Tick)) << i;
    EXPECT_EQ(song.Lyrics[5].PosText, "002.01.000");
    EXPECT_EQ(LyricRows(song), ChangedTable());
    EXPECT_NE(PrompterRows(song), prompterBefore);
    EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
    // The lyrics are no longer the recorded ones, and the player goes on
    // from where it stood.
    EXPECT_FALSE(ctx.LyricsRecorded);
    EXPECT_EQ(player.Locates, std::vector<std::int32_t>{1500});

    // A second commit of the same entries changes nothing.
    const auto prompterAfter = PrompterRows(song);
    lv::CommitLyrics(song, ctx);
    EXPECT_EQ(LyricRows(song), ChangedTable());
    EXPECT_EQ(PrompterRows(song), prompterAfter);
}

// A batch shows no positions: it leaves the texts alone and rebuilds the events.
TEST(CommitLyrics, BatchRebuildsEventsWithoutPositions) {
    auto song = ChangedSong();
    lv::TSongContext ctx;
    ctx.BatchMode = true;
    lv::CommitLyrics(song, ctx);
    for (const lv::THyphens& h : song.Lyrics)
        EXPECT_EQ(h.PosText, "stale");
    EXPECT_EQ(LyricRows(song), ChangedTable());
}
