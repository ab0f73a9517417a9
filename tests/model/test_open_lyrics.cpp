// What an open does with the lyric lines: songs whose first line is sung get
// an empty title and artist line and keep every tick; lyric events of several
// tracks are gathered in tick order. Each case is a small file that shows it,
// opened, written and opened again.
#include <gtest/gtest.h>

#include "ReaderTestUtil.h"
#include "SongFixture.h"
#include "lyrics/TextView.h"
#include "session/OpenSong.h"
#include "writer/Writer.h"

using namespace lvtest;
using lv::TSong;
using Rows = std::vector<std::pair<std::int32_t, std::string>>;

namespace {

struct TEvent {
    std::uint32_t Tick;
    std::string Text;
    int Type = 5; // lyric event; 1 for a text event
};

// One tempo track and one track with the events, format 1, 480 per quarter;
// a note runs to tick `end`.
AByte Song(const std::vector<TEvent>& events, std::uint32_t end = 20000) {
    TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).EndOfTrack(0);
    auto& t = smf.AddTrack();
    std::uint32_t now = 0;
    for (const auto& e : events) {
        t.Meta(e.Tick - now, e.Type, e.Text);
        now = e.Tick;
    }
    t.NoteOn(end - now, 0, 60, 100).NoteOff(10, 0, 60).EndOfTrack(0);
    return smf.Build();
}

Rows Opened(TSong& song, const AByte& image) {
    lv::OpenSongFromImage(song, image, "song.mid");
    return SyllableRows(song);
}

// Written as format 1 and opened again.
Rows Reopened(TSong& song) {
    TSong again;
    return Opened(again, lv::BuildFormat1Image(song));
}

} // namespace

TEST(OpenLyrics, SongsWithoutTitleAndArtistKeepEveryTick) {
    struct TCase {
        const char* Name;
        std::vector<TEvent> Events;
        Rows Expected;
    };
    const std::vector<TCase> cases = {
        {"lyric events, the first one sung at bar 3",
         {{4320, "Hel"},
          {4560, "lo "},
          {4800, "world"},
          {4800, "\r"},
          {5280, "one "},
          {5760, "two"}},
         {{108, "\r"},
          {112, "\r"},
          {4320, "Hel"},
          {4560, "lo "},
          {4800, "world"},
          {4804, "\r"},
          {5280, "one "},
          {5760, "two"}}},
        {"text events without header lines",
         {{960, "\\Hel", 1},
          {1200, "lo ", 1},
          {1440, "world", 1},
          {1920, "/one ", 1},
          {2400, "two", 1}},
         {{108, "\r"},
          {112, "\r"},
          {960, "Hel"},
          {1200, "lo "},
          {1440, "world"},
          {1916, "\r"},
          {1920, "one "},
          {2400, "two"}}},
        {"several entries at the first tick",
         {{2000, "a"}, {2000, "b"}, {2000, "c"}, {2400, "d"}, {2800, "e"}},
         {{108, "\r"},
          {112, "\r"},
          {2000, "a"},
          {2004, "b"},
          {2008, "c"},
          {2400, "d"},
          {2800, "e"}}},
        {"an \"@T\" title without an \"@T\" artist: the second line is sung",
         {{0, "@TThe Title", 1},
          {960, "\\Hel", 1},
          {1200, "lo ", 1},
          {1440, "world", 1},
          {1920, "/one ", 1},
          {2400, "two", 1}},
         {{108, "The Title"},
          {112, "\r"},
          {956, "\r"},
          {960, "Hel"},
          {1200, "lo "},
          {1440, "world"},
          {1916, "\r"},
          {1920, "one "},
          {2400, "two"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSong song;
        const Rows rows = Opened(song, Song(c.Events));
        EXPECT_EQ(rows, c.Expected);
        // Two empty first lines for the user to fill in.
        if (c.Expected[0].second == "\r") {
            EXPECT_EQ(lv::BuildViewText(song).rfind("\r\n\r\n" + c.Expected[2].second, 0), 0u);
            // Nothing is written for the empty lines; the lyric starts at once.
            const Rows events = MetaRows(song, song.LyricsTrackIndex(), 5);
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.front(), c.Expected[2]);
        }
        EXPECT_EQ(Reopened(song), c.Expected);
    }
}

TEST(OpenLyrics, SongsWithTitleAndArtistOpenAsBefore) {
    struct TCase {
        const char* Name;
        std::vector<TEvent> Events;
        Rows Expected;
    };
    const std::vector<TCase> cases = {
        {"title and artist at the start",
         {{0, "Title"}, {0, "\r"}, {0, "Artist"}, {0, "\r"}, {960, "Hel"}, {1200, "lo"}},
         {{108, "Title"}, {112, "\r"}, {952, "Artist"}, {956, "\r"}, {960, "Hel"}, {1200, "lo"}}},
        {"as written here: the title at 108",
         {{108, "Title"}, {112, "\r"}, {952, "Artist"}, {956, "\r"}, {960, "Hel"}, {1200, "lo"}},
         {{108, "Title"}, {112, "\r"}, {952, "Artist"}, {956, "\r"}, {960, "Hel"}, {1200, "lo"}}},
        {"title and artist as \"@T\" texts",
         {{0, "@TTitle", 1},
          {0, "@TArtist", 1},
          {960, "\\Hel", 1},
          {1200, "lo", 1},
          {1440, "x", 1}},
         {{108, "Title"},
          {112, "\r"},
          {952, "Artist"},
          {956, "\r"},
          {960, "Hel"},
          {1200, "lo"},
          {1440, "x"}}},
        {"an \"@T\" title late in the song is still the title",
         {{500, "@TTitle", 1},
          {600, "@TArtist", 1},
          {960, "\\Hel", 1},
          {1200, "lo", 1},
          {1440, "x", 1}},
         {{108, "Title"},
          {112, "\r"},
          {952, "Artist"},
          {956, "\r"},
          {960, "Hel"},
          {1200, "lo"},
          {1440, "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSong song;
        EXPECT_EQ(Opened(song, Song(c.Events)), c.Expected);
        EXPECT_EQ(Reopened(song), c.Expected);
    }
}

TEST(OpenLyrics, LyricEventsOfSeveralTracksAreGatheredInTickOrder) {
    // A second voice on its own track, partly at the same ticks as the first.
    TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).EndOfTrack(0);
    smf.AddTrack()
        .Lyric(108, "Title")
        .Lyric(4, "\r")
        .Lyric(840, "Artist")
        .Lyric(4, "\r")
        .Lyric(4, "one ")
        .Lyric(960, "three ")
        .Lyric(960, "five")
        .NoteOn(0, 0, 60, 100)
        .NoteOff(480, 0, 60)
        .EndOfTrack(0);
    smf.AddTrack().Lyric(1440, "two ").Lyric(480, "four ").Lyric(960, "six").EndOfTrack(3000);
    TSong song;
    lv::OpenSongFromImage(song, smf.Build(), "voices.mid");
    // At equal ticks the lower track comes first, then the 4-tick spacing.
    const Rows expected = {{108, "Title"}, {112, "\r"},    {952, "Artist"},  {956, "\r"},
                           {960, "one "},  {1440, "two "}, {1920, "three "}, {1924, "four "},
                           {2880, "five"}, {2884, "six"}};
    EXPECT_EQ(SyllableRows(song), expected);
    EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), expected);
    EXPECT_EQ(Reopened(song), expected);
}

TEST(OpenLyrics, TheReaderSortsTheLyricsTrackStably) {
    TSmfBuilder smf(1, 96);
    smf.AddTrack().Lyric(50, "a").Lyric(50, "c").EndOfTrack(0);
    smf.AddTrack().Lyric(0, "x").Lyric(50, "b").Lyric(50, "d").EndOfTrack(0);
    TSong song;
    ReadImage(song, smf.Build());
    EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5),
              (Rows{{0, "x"}, {50, "a"}, {50, "b"}, {100, "c"}, {100, "d"}}));
    EXPECT_EQ(song.LyricsTrack().Events.front().MetaType, 33);
    EXPECT_EQ(std::next(song.LyricsTrack().Events.begin())->Data, "Lyrics");
}
