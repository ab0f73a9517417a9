// What lyrivox-cli exports reads back as the same song: the lyric text
// (lyrics export, then lyrics import of the unchanged file), the enhanced LRC
// and the MTC text give lyric events that python3-mido reads with the same
// texts and ticks as the song's own. The songs are the shapes that used to
// lose syllables: lines sung from tick 108 with no title lines, a title
// followed by a line of several syllables, runs of empty lines (placed just
// before the next line, as opening places them) and empty lines at the end, a
// last word with blanks after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "SmfBuilder.h"

using namespace lvtest;
namespace fs = std::filesystem;

namespace {

TRun Cli(const std::string& args) {
    return RunCli(LV_CLI_PATH, args);
}

struct TEvent {
    std::uint32_t Tick;
    const char* Text;
};

lv::AByte LyricSong(const std::vector<TEvent>& events) {
    TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack(0);
    auto& t = smf.AddTrack();
    std::uint32_t now = 0;
    for (const auto& e : events) {
        t.Lyric(e.Tick - now, e.Text);
        now = e.Tick;
    }
    t.NoteOn(0, 0, 60, 100).NoteOff(240, 0, 60).EndOfTrack(480 * 4 * 8 - now - 240);
    return smf.Build();
}

struct TShape {
    const char* Name;
    std::vector<TEvent> Events;
};

const std::vector<TShape>& Shapes() {
    static const std::vector<TShape> shapes = {
        {"lines sung from tick 108",
         {{108, "Hel"},  {228, "lo "},  {348, "my "},    {468, "dar"},   {588, "ling"},
          {708, "\r"},   {1188, "we "}, {1308, "are "},  {1428, "sing"}, {1548, "ing "},
          {1668, "e"},   {1788, "ver"}, {1908, "more "}, {2028, "to"},   {2148, "mor"},
          {2268, "row"}, {2388, "\r"},  {2868, "la "},   {2988, "la"},   {3108, "\r"}}},
        {"sung from tick 0",
         {{0, "He"},
          {320, "llo"},
          {640, "\r"},
          {1120, "Ka"},
          {1280, "ra"},
          {1440, "o"},
          {1600, "ke"},
          {1760, "\r"}}},
        {"title, then a sung line",
         {{108, "Evermore"},
          {112, "\r"},
          {960, "we "},
          {1080, "are "},
          {1200, "sing"},
          {1320, "ing "},
          {1440, "e"},
          {1560, "ver"},
          {1680, "more "},
          {1800, "to"},
          {1920, "mor"},
          {2040, "row"},
          {2160, "\r"}}},
        {"empty lines inside and at the end",
         {{108, "Song"},
          {112, "\r"},
          {1912, "Band"},
          {1916, "\r"},
          {1920, "one "},
          {2040, "two"},
          {2160, "\r"},
          {3112, "\r"},
          {3116, "\r"},
          {3120, "three "},
          {3240, "four"},
          {3360, "\r"},
          {3840, "\r"},
          {3844, "\r"}}},
        {"blanks after the last word",
         {{108, "Song"},
          {112, "\r"},
          {1912, "Band"},
          {1916, "\r"},
          {1920, "one "},
          {2040, "two"},
          {2160, "\r"},
          {2640, "three "},
          {2760, "four  "}}},
    };
    return shapes;
}

class CliExportIdentity : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "Debian's python3 is missing";
        dir = MakeTempDir("lv-cli-export-identity");
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    std::string dir;
};

TEST_F(CliExportIdentity, LyricTextReadsBackAsTheSameSong) {
    for (const TShape& shape : Shapes()) {
        SCOPED_TRACE(shape.Name);
        const std::string song = dir + "/song.mid", out = dir + "/out.mid",
                          text = dir + "/lyric.txt";
        WriteFileBytes(song, LyricSong(shape.Events));
        const std::vector<std::string> rows = MidoLyricRows(song);
        ASSERT_EQ(rows.size(), shape.Events.size());

        ASSERT_EQ(Cli("lyrics export " + song + " " + text).Exit, 0);
        ASSERT_EQ(Cli("lyrics import " + song + " " + text + " -o " + out).Exit, 0);
        EXPECT_EQ(MidoLyricRows(out), rows) << ReadText(text);
        const TRun again = Cli("lyrics export " + out);
        ASSERT_EQ(again.Exit, 0);
        EXPECT_EQ(again.Out, ReadText(text));
    }
}

// LRC times are hundredths of a second; a time that matches the syllable's
// own to the hundredth keeps its tick, so the ticks come back exactly.
TEST_F(CliExportIdentity, EnhancedLrcReadsBackAsTheSameSong) {
    for (const TShape& shape : Shapes()) {
        SCOPED_TRACE(shape.Name);
        const std::string song = dir + "/song.mid", out = dir + "/out.mid", lrc = dir + "/song.lrc";
        WriteFileBytes(song, LyricSong(shape.Events));
        ASSERT_EQ(Cli("lyrics lrc-export --enhanced " + song + " -o " + lrc).Exit, 0);
        ASSERT_EQ(Cli("lyrics lrc-import " + song + " " + lrc + " -o " + out).Exit, 0);
        EXPECT_EQ(MidoLyricRows(out), MidoLyricRows(song)) << ReadText(lrc);
    }
}

// The MTC text names every entry's position to the tick at the song's
// division: the ticks come back exactly.
TEST_F(CliExportIdentity, MtcTextReadsBackAsTheSameSong) {
    for (const TShape& shape : Shapes()) {
        SCOPED_TRACE(shape.Name);
        const std::string song = dir + "/song.mid", out = dir + "/out.mid", text = dir + "/mtc.txt";
        WriteFileBytes(song, LyricSong(shape.Events));
        ASSERT_EQ(Cli("lyrics mtc-export " + song + " " + text).Exit, 0);
        ASSERT_EQ(Cli("lyrics mtc-import " + song + " " + text + " -o " + out).Exit, 0);
        EXPECT_EQ(MidoLyricRows(out), MidoLyricRows(song)) << ReadText(text);
    }
}

} // namespace
