// lyrivox-cli lyrics lrc-export, lrc-import and check as a script uses them.
#include <gtest/gtest.h>

#include <string>

#include "CliRun.h"
#include "SmfBuilder.h"

using namespace lvtest;

namespace {

TRun Lyrics(const std::string& args) {
    return RunShell(std::string(LV_CLI_PATH) + " lyrics " + args + " 2>&1");
}

// Four notes on channel 1 at 480, 960, 1440, 1920 and two timed lines on them.
lv::AByte Song(bool extraSyllable) {
    TSmfBuilder b(1, 480);
    auto& t = b.AddTrack();
    t.Tempo(0, 500000).TimeSig(0, 4, 2);
    for (int i = 0; i < 4; ++i)
        t.NoteOn(i == 0 ? 480 : 380, 0, 60 + i, 100).NoteOff(100, 0, 60 + i);
    t.Control(1900, 0, 7, 100).EndOfTrack();
    auto& l = b.AddTrack();
    l.Lyric(108, "Song").Lyric(4, "\r").Lyric(4, "Band").Lyric(4, "\r");
    l.Lyric(360, "Hal").Lyric(480, "lo").Lyric(4, "\r").Lyric(476, "du ");
    if (extraSyllable) l.Lyric(200, "oh ");
    l.Lyric(extraSyllable ? 280 : 480, "da");
    l.EndOfTrack();
    return b.Build();
}

TEST(CliProducer, LrcExportAndImport) {
    const std::string dir = MakeTempDir("lv-cli-lrc");
    const std::string mid = dir + "/song.mid";
    WriteFileBytes(mid, Song(false));

    TRun r = Lyrics("lrc-export " + mid);
    ASSERT_EQ(r.Exit, 0) << r.Out;
    EXPECT_EQ(r.Out, "[ti:Song]\n[ar:Band]\n[00:00.50]Hallo\n[00:01.50]du da\n");
    r = Lyrics("lrc-export --enhanced " + mid + " -o " + dir + "/e.lrc");
    ASSERT_EQ(r.Exit, 0) << r.Out;
    EXPECT_EQ(ReadText(dir + "/e.lrc"), "[ti:Song]\n[ar:Band]\n"
                                        "[00:00.50]<00:00.50>Hal<00:01.00>lo\n"
                                        "[00:01.50]<00:01.50>du <00:02.00>da\n");

    // The second line half a second later, written to another file.
    WriteText(dir + "/late.lrc", "[00:00.50]Hallo\n[00:02.00]du da\n");
    r = Lyrics("lrc-import " + mid + " " + dir + "/late.lrc -o " + dir + "/late.mid");
    ASSERT_EQ(r.Exit, 0) << r.Out;
    r = Lyrics("lrc-export --enhanced " + dir + "/late.mid");
    EXPECT_NE(r.Out.find("[00:02.00]<00:02.00>du <00:02.50>da\n"), std::string::npos) << r.Out;

    // A line too many: exit 1, a message, the song untouched.
    const lv::AByte before = ReadFileBytes(mid);
    WriteText(dir + "/bad.lrc", "[00:00.50]Hallo\n[00:02.00]du da\n[00:03.00]la\n");
    r = Lyrics("lrc-import " + mid + " " + dir + "/bad.lrc");
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Out.find("The LRC file has 3 lyric lines, the song has 2."), std::string::npos)
        << r.Out;
    EXPECT_EQ(ReadFileBytes(mid), before);
    r = Lyrics("lrc-import " + mid + " " + dir + "/missing.lrc");
    EXPECT_EQ(r.Exit, 1) << r.Out;
}

TEST(CliProducer, CheckPrintsTheReport) {
    const std::string dir = MakeTempDir("lv-cli-check");
    WriteFileBytes(dir + "/ok.mid", Song(false));
    WriteFileBytes(dir + "/extra.mid", Song(true));
    TRun r = Lyrics("check " + dir + "/ok.mid");
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Out, "Syllables and melody notes match: 4 syllables, 4 notes.\n");
    r = Lyrics("check --lang de " + dir + "/extra.mid");
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Out, "Zeile 2 (\"du oh da\"): 3 Silben, aber 2 Melodienoten bis zur nächsten "
                     "Zeile.\n");
}

} // namespace
