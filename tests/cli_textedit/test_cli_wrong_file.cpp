// Commands that would write over the wrong file, or lose the timing, are
// refused with a message and a failing exit status, and change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliRun.h"
#include "SmfBuilder.h"

using namespace lvtest;
namespace fs = std::filesystem;

namespace {

// A timed song: title, artist and two lines, 8000 ms long.
lv::AByte TimedSong() {
    // Format 1 at 480 ticks per quarter note, with the tempo at 500000 µs per quarter, so 480
    // ticks last 500 ms.
    TSmfBuilder b(1, 480);
    b.AddTrack().Tempo(0, 500000).EndOfTrack(0);
    auto& t = b.AddTrack();
    // Each "\r" lyric ends a line, so the title and the artist each take a line of their own; the
    // first lyric sits at tick 108, about 112 ms in.
    t.Lyric(108, "Title").Lyric(4, "\r").Lyric(836, "Artist").Lyric(4, "\r");
    const char* words[] = {"Hel", "lo ", "world", "\r", "one ", "two"};
    for (const char* w : words)
        t.Lyric(480, w);
    // The note is held for 4000 ticks after the last syllable at tick 3832, so the song ends at
    // tick 7832, a little over 8.1 s.
    t.NoteOn(0, 0, 60, 100).NoteOff(4000, 0, 60).EndOfTrack(0);
    return b.Build();
}

struct TWrongFile : ::testing::Test {
    void SetUp() override {
        dir = MakeTempDir("lv-cli-wrong-file");
        song = dir + "/song.mid";
        WriteFileBytes(song, TimedSong());
        // The bytes as written are kept so that each test can show the song was left as it was.
        original = ReadFileBytes(song);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs the CLI with its error output kept.
    TRun Cli(const std::string& args) {
        // Standard error is joined to standard output, so Out holds the refusal messages the tests
        // look for.
        return RunShell(std::string(LV_CLI_PATH) + " " + args + " 2>&1");
    }
    std::string dir, song;
    lv::AByte original;
};

} // namespace

TEST_F(TWrongFile, TextExportsNeverGoOverTheSong) {
    // A symbolic link gives the song file a third name.
    fs::create_symlink(song, dir + "/link.mid");
    for (const std::string sub : {"export", "mtc-export"}) {
        // All three spellings lead to the song file: the plain path, the path with "/./" in it,
        // and the link. Each must be refused in the same way.
        for (const std::string& target : {song, dir + "/./song.mid", dir + "/link.mid"}) {
            SCOPED_TRACE(sub + " " + target);
            const TRun r = Cli("lyrics " + sub + " " + song + " " + target);
            EXPECT_EQ(r.Exit, 1);
            EXPECT_NE(r.Out.find("is the song itself"), std::string::npos) << r.Out;
            EXPECT_EQ(ReadFileBytes(song), original);
        }
        // A target that is not the song is accepted, so the refusals above come from the target
        // and not from the command.
        EXPECT_EQ(Cli("lyrics " + sub + " " + song + " " + dir + "/text.txt").Exit, 0);
    }
}

TEST_F(TWrongFile, ImportNeverWritesTheSongOverItsText) {
    const std::string text = dir + "/words.txt";
    // The text is exported first, so that there is a real file of words to import.
    ASSERT_EQ(Cli("lyrics export " + song + " " + text).Exit, 0);
    const lv::AByte words = ReadFileBytes(text);
    // -o reaches the text file through "/./", so the song would be written over the words being
    // read.
    const TRun r = Cli("lyrics import " + song + " " + text + " -o " + dir + "/./words.txt");
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Out.find("is the text being imported"), std::string::npos) << r.Out;
    EXPECT_EQ(ReadFileBytes(text), words);
    EXPECT_EQ(ReadFileBytes(song), original);
}

TEST_F(TWrongFile, MovesThatWouldLoseSyllablesAreRefused) {
    // The positive shifts push every syllable past the end of the song, which is near 8.2 s. The
    // negative ones put the first lyric, at about 112 ms, before the start.
    for (const std::string ms : {"10000", "1000000", "-100000", "-1500"}) {
        SCOPED_TRACE(ms);
        const TRun r = Cli("lyrics move " + song + " " + ms);
        EXPECT_EQ(r.Exit, 1) << r.Out;
        EXPECT_NE(r.Out.find("The lyrics were not moved by " + ms + " ms"), std::string::npos)
            << r.Out;
        EXPECT_EQ(ReadFileBytes(song), original);
    }
    // A 500 ms shift keeps every syllable inside the song, so it is done and the file changes.
    EXPECT_EQ(Cli("lyrics move " + song + " 500").Exit, 0);
    EXPECT_NE(ReadFileBytes(song), original);
}

TEST_F(TWrongFile, CensusKeepsALyricsTxtOfTheUsersOwnUnlessToldToOverwrite) {
    const std::string census = dir + "/Lyrics.txt";
    // A Lyrics.txt that the census did not write, placed in the folder the census works on.
    WriteText(census, "my own notes\r\n");
    TRun r = Cli("batch census " + dir);
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Out.find("was not written by the lyrics census and is kept"), std::string::npos)
        << r.Out;
    EXPECT_EQ(ReadText(census), "my own notes\r\n");
    // --yes answers questions, it does not overwrite the user's file.
    EXPECT_EQ(Cli("batch census --yes " + dir).Exit, 1);
    EXPECT_EQ(ReadText(census), "my own notes\r\n");

    // Only --overwrite replaces the user's file; the new list holds the one song of the folder.
    r = Cli("batch census --overwrite " + dir);
    EXPECT_EQ(r.Exit, 0) << r.Out;
    EXPECT_EQ(ReadText(census), "song\ty\r\n");
    // Its own list it replaces without being told.
    EXPECT_EQ(Cli("batch census " + dir).Exit, 0);
    EXPECT_EQ(ReadText(census), "song\ty\r\n");
}
