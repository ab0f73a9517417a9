#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SongFixture.h"
#include "model/LyricEvents.h"

using lvtest::MakeSong;
using Rows = std::vector<std::pair<std::int32_t, std::string>>;

namespace {

Rows LyricRows(const lv::TSong& song) {
    return lvtest::MetaRows(song, song.LyricsTrackIndex(), 5);
}

} // namespace

// The model writes the lyric events on its own, with no player and no
// prompter around; the answer tells the caller whether anything was written.
TEST(LyricEvents, WritesTheTableWithoutAnyContext) {
    const Rows table = {{108, "Title"}, {112, "\r"},  {116, "Singer"}, {120, "\r"},
                        {480, "Hel"},   {600, "lo "}, {720, "world"}};
    auto song = MakeSong({.SongEndTick = 7680});
    lvtest::AddLyric(song, 30, "old");
    lvtest::SetSyllables(song, table);
    EXPECT_TRUE(lv::RewriteLyricEvents(song));
    EXPECT_EQ(LyricRows(song), table);
    EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
}

TEST(LyricEvents, AnEmptyTableClearsTheOldEventsAndSaysNothingWasWritten) {
    auto song = MakeSong({.SongEndTick = 7680});
    lvtest::AddLyric(song, 30, "old");
    lvtest::SetSyllables(song, {});
    EXPECT_FALSE(lv::RewriteLyricEvents(song));
    EXPECT_TRUE(LyricRows(song).empty());
    EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
}
