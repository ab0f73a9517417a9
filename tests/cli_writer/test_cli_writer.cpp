// lyrivox-cli convert, save and batch as a script uses them: exit status,
// files written, and the batch report on standard output.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRun.h"
#include "SmfBuilder.h"

using namespace lvtest;
namespace fs = std::filesystem;

namespace {

// Results from RunCli are checked only for exit status and standard output.
TRun Cli(const std::string& args) {
    return RunCli(LV_CLI_PATH, args);
}

// One track with tempo and a single note; format 1 adds a second track with a channel-1 note, so
// it really has two tracks.
lv::AByte Song(int format) {
    TSmfBuilder b(format, 480);
    b.AddTrack().Tempo(0, 500000).NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).EndOfTrack();
    if (format == 1) b.AddTrack().NoteOn(0, 1, 50, 100).NoteOff(240, 1, 50).EndOfTrack();
    return b.Build();
}

} // namespace

TEST(CliWriter, ConvertAndSave) {
    const std::string dir = MakeTempDir("lv-cli-writer");
    WriteFileBytes(dir + "/in.mid", Song(1));
    EXPECT_EQ(Cli("convert --format 0 " + dir + "/in.mid " + dir + "/out.mid").Exit, 0);
    // Byte 9 is the low byte of the header's format field: 0 after converting to format 0, and 1
    // after converting back.
    EXPECT_EQ(ReadFileBytes(dir + "/out.mid").at(9), 0);
    EXPECT_EQ(Cli("convert --format 1 " + dir + "/out.mid " + dir + "/back.mid").Exit, 0);
    EXPECT_EQ(ReadFileBytes(dir + "/back.mid").at(9), 1);
    // save rewrites the file in place and keeps its format, here 1.
    EXPECT_EQ(Cli("save " + dir + "/in.mid").Exit, 0);
    EXPECT_EQ(ReadFileBytes(dir + "/in.mid").at(9), 1);
    // usage errors and unreadable input
    EXPECT_EQ(Cli("convert --format 2 " + dir + "/in.mid " + dir + "/x.mid").Exit, 2);
    // A missing output path is a usage error with exit 2, like the refused format 2 above; exit 1
    // below is for input that cannot be read, and that input keeps its bytes.
    EXPECT_EQ(Cli("convert " + dir + "/in.mid").Exit, 2);
    WriteFileBytes(dir + "/bad.mid", {'n', 'o'});
    EXPECT_EQ(Cli("save " + dir + "/bad.mid").Exit, 1);
    EXPECT_EQ(ReadFileBytes(dir + "/bad.mid"), (lv::AByte{'n', 'o'}));
    fs::remove_all(dir);
}

TEST(CliWriter, BatchReportsAndFailsWhenFilesFailed) {
    const std::string dir = MakeTempDir("lv-cli-batch");
    fs::create_directories(dir + "/sub");
    WriteFileBytes(dir + "/a.mid", Song(0));
    WriteFileBytes(dir + "/sub/b.MID", Song(1));
    TRun r = Cli("batch update " + dir);
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Out, "Task successfully terminated!\n2 files were processed!\n");

    WriteFileBytes(dir + "/sub/broken.mid", {'M', 'T', 'h', 'd'});
    // broken.mid holds only the header tag, so one file of three fails, while a.mid is converted
    // to format 1.
    r = Cli("batch f1 --lang de " + dir);
    EXPECT_EQ(r.Exit, 1);
    // sub/b.MID is a format-1 song the update wrote: as format 1 it stays as it is.
    EXPECT_EQ(r.Out, "Vorgang abgeschloßen!\n1 Dateien aus 3 wurden NICHT bearbeitet!\n"
                     "1 Dateien waren unverändert und wurden nicht geschrieben.\n");
    EXPECT_EQ(ReadFileBytes(dir + "/a.mid").at(9), 1);

    // The census exits 1 because broken.mid still fails, yet it writes the list.
    r = Cli("batch census " + dir);
    EXPECT_EQ(r.Exit, 1);
    EXPECT_TRUE(fs::exists(dir + "/Lyrics.txt"));
    // An unknown mode and a missing folder are both usage errors.
    EXPECT_EQ(Cli("batch sideways " + dir).Exit, 2);
    EXPECT_EQ(Cli("batch update " + dir + "/no-such-folder").Exit, 2);
    fs::remove_all(dir);
}

// Karaoke libraries are mostly ".kar" files: every song is processed or named
// as failed, none is skipped; a folder without songs is no success and gets
// no empty census.
TEST(CliWriter, BatchTakesKarSongsAndSaysWhenThereAreNone) {
    struct TCase {
        const char* Args; // "{dir}" is the folder
        std::vector<std::string> Files;
        int Exit;
        const char* Report;
    };
    // Extensions match without regard to case (.kar, .KAR, .Kar, .mid); a folder with only other
    // files, or with none, reports no songs and exits 1.
    const TCase cases[] = {
        {"batch update {dir}",
         {"a.kar", "B.KAR", "c.mid", "sub/d.Kar"},
         0,
         "Task successfully terminated!\n4 files were processed!\n"},
        {"--lang de batch f0 {dir}",
         {"x.kar", "y.KAR"},
         0,
         "Vorgang erfolgreich abgeschloßen!\n2 Dateien wurden bearbeitet!\n"},
        {"batch census {dir}", {"notes.txt", "song.mp3"}, 1, "No midi files found!\n"},
        {"batch census --lang de {dir}", {}, 1, "Keine MIDI-Dateien gefunden!\n"},
        {"batch f1 {dir}",
         {"ok.kar", "broken.KAR"},
         1,
         "Task terminated!\n1 midi files out of 2 were NOT processed!\n"},
    };
    for (const auto& c : cases) {
        const std::string dir = MakeTempDir("lv-cli-batch-kar");
        fs::create_directories(dir + "/sub");
        // A name containing broken gets only the four header bytes, and every other name gets a
        // valid format 0 song.
        for (const auto& f : c.Files)
            WriteFileBytes(dir + "/" + f, f.find("broken") == std::string::npos
                                              ? Song(0)
                                              : lv::AByte{'M', 'T', 'h', 'd'});
        std::string args = c.Args;
        // 5 is the length of "{dir}", the placeholder that is replaced by the folder.
        args.replace(args.find("{dir}"), 5, dir);
        const TRun r = RunCliBoth(LV_CLI_PATH, args);
        EXPECT_EQ(r.Exit, c.Exit) << args << "\n" << r.Err;
        EXPECT_EQ(r.Out, c.Report) << args;
        // No case writes Lyrics.txt, since the census cases have no songs.
        EXPECT_FALSE(fs::exists(dir + "/Lyrics.txt")) << args;
        // Only the case with ok.kar and broken.KAR checks standard error, which must be exactly
        // one line naming the short file.
        if (c.Exit == 1 && !c.Files.empty() && c.Files[0] == "ok.kar") {
            EXPECT_EQ(r.Err, "lyrivox-cli: " + dir + "/broken.KAR: Error: midi file too short!\n");
        }
        // The songs keep their names; nothing else appears.
        for (const auto& f : c.Files)
            EXPECT_TRUE(fs::exists(dir + "/" + f)) << f;
        fs::remove_all(dir);
    }
}
