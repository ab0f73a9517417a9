// The batch runner over a temporary folder tree: collection order, the four
// modes, the per-file error count, cancelling and the playback speed hold.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "BatchSongs.h"
#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "batch/BatchRunner.h"
#include "session/OpenSong.h"
#include "writer/SafeSave.h"

using namespace lvtest;
namespace fs = std::filesystem;

namespace {

// Paths in one tree built by MakeTree; Broken and ReadOnly name the two files in sub2 that the run
// tests single out.
struct TTree {
    std::string Root;
    std::vector<std::string> Valid; // in collection order
    std::string Broken, ReadOnly;
};

// Builds seven files: six whose names end in .mid in mixed case (both song formats, with and
// without lyrics, one unreadable song, one with mode 0444), plus notes.txt, which no run may
// collect.
TTree MakeTree() {
    TTree t;
    t.Root = MakeTempDir("lv-batch");
    fs::create_directories(t.Root + "/sub1/deeper");
    fs::create_directories(t.Root + "/sub2");
    WriteFileBytes(t.Root + "/a.mid", LyricSong(1));
    WriteFileBytes(t.Root + "/B.MID", LyricSong(0));
    WriteFileBytes(t.Root + "/notes.txt", {'x'});
    WriteFileBytes(t.Root + "/sub1/c.Mid", PlainSong(0));
    WriteFileBytes(t.Root + "/sub1/deeper/d.mid", PlainSong(1));
    // The failing song: every run counts exactly this file as its one error and must leave its
    // bytes as they were.
    WriteFileBytes(t.Root + "/sub2/broken.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 7, 1, 2, 3});
    // Only the mode bits are cleared; the folder stays writable, and the ConvertToF0 and
    // ConvertToF1 cases expect this file's format to change all the same.
    WriteFileBytes(t.Root + "/sub2/readonly.mid", PlainSong(1));
    ::chmod((t.Root + "/sub2/readonly.mid").c_str(), 0444);
    t.Broken = t.Root + "/sub2/broken.mid";
    t.ReadOnly = t.Root + "/sub2/readonly.mid";
    return t;
}

// In a Standard MIDI File header, bytes 8 and 9 hold the format and bytes 10 and 11 the track
// count; both readers take the low byte only, and at() throws on a file shorter than that.
int FormatOf(const std::string& path) {
    return ReadFileBytes(path).at(9);
}
int ChunksOf(const std::string& path) {
    return ReadFileBytes(path).at(11);
}

} // namespace

// Order by depth, then name by byte value: "B.MID" (0x42) comes before "a.mid" (0x61), the sub1
// and sub2 files follow, and sub1/deeper comes last; notes.txt is left out.
TEST(BatchCollect, BreadthFirstAndAnyCaseOfTheExtension) {
    const TTree t = MakeTree();
    const auto files = lv::TBatchRunner::CollectFiles(t.Root);
    const std::vector<std::string> want = {
        t.Root + "/B.MID",           t.Root + "/a.mid", t.Root + "/sub1/c.Mid",
        t.Root + "/sub2/broken.mid", t.ReadOnly,        t.Root + "/sub1/deeper/d.mid"};
    EXPECT_EQ(files, want);
    fs::remove_all(t.Root);
}

// Update and Search keep each file's format; the convert modes force every collected song to one
// format, the read-only one included.
TEST(BatchRun, ModesKeepOrConvertFormatsAndCountFailures) {
    struct Case {
        lv::TBatchMode Mode;
        std::vector<int> Formats; // B, a, c, readonly, d after the run
    } cases[] = {
        {lv::TBatchMode::Update, {0, 1, 0, 1, 1}},
        {lv::TBatchMode::ConvertToF0, {0, 0, 0, 0, 0}},
        {lv::TBatchMode::ConvertToF1, {1, 1, 1, 1, 1}},
        {lv::TBatchMode::Search, {0, 1, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        const TTree t = MakeTree();
        // Taken before the run, so the test can show the failed file was not written.
        const lv::AByte broken = ReadFileBytes(t.Broken);
        TFakeDialogs dialogs;
        lv::TSong song;
        lv::TSongContext ctx;
        ctx.Dialogs = &dialogs;
        lv::TBatchRunner runner(song, ctx);
        const lv::TBatchResult r = runner.Run(c.Mode, t.Root);
        const std::string tag = "mode " + std::to_string(static_cast<int>(c.Mode));
        EXPECT_TRUE(r.Ran);
        // Found counts the unreadable song as well; Errors and Failed hold only that one.
        EXPECT_EQ(r.Found, 6) << tag;
        EXPECT_EQ(r.Errors, 1) << tag;
        EXPECT_EQ(r.Failed, std::vector<std::string>{t.Broken}) << tag;
        EXPECT_EQ(r.Report, "Task terminated!\r\n1 midi files out of 6 were NOT processed!") << tag;
        // The report is also shown to the user, as the last dialog, with the program's name as
        // caption.
        ASSERT_FALSE(dialogs.Log.empty());
        EXPECT_EQ(dialogs.Log.back().Text, r.Report);
        EXPECT_EQ(dialogs.Log.back().Caption, "Lyrivox");
        EXPECT_EQ(ReadFileBytes(t.Broken), broken) << tag;
        // Processing files does not leave a song loaded in the song object passed in.
        EXPECT_FALSE(song.SongLoaded);
        const std::string paths[] = {t.Root + "/B.MID", t.Root + "/a.mid", t.Root + "/sub1/c.Mid",
                                     t.ReadOnly, t.Root + "/sub1/deeper/d.mid"};
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(FormatOf(paths[i]), c.Formats[i]) << tag << paths[i];
        if (c.Mode == lv::TBatchMode::ConvertToF0) {
            for (const auto& p : paths)
                EXPECT_EQ(ChunksOf(p), 1) << p;
            // the single track is named after its file
            const lv::AByte img = ReadFileBytes(t.Root + "/sub1/deeper/d.mid");
            // Looks for a track-name meta event (FF 03) of length one; for d.mid the expected text
            // is "D".
            EXPECT_NE(std::string(img.begin(), img.end())
                          .find("\xFF\x03\x01"
                                "D"),
                      std::string::npos);
        }
        if (c.Mode == lv::TBatchMode::ConvertToF1) {
            // c.Mid (format 0, one drum channel) splits into conductor and channel 10
            EXPECT_EQ(ChunksOf(t.Root + "/sub1/c.Mid"), 2);
        }
        // The census list sits in the chosen folder: per song its name without extension, a tab, y
        // or n for lyrics, CRLF, in collection order; the broken song gets no line.
        if (c.Mode == lv::TBatchMode::Search) {
            const lv::AByte txt = ReadFileBytes(t.Root + "/Lyrics.txt");
            EXPECT_EQ(std::string(txt.begin(), txt.end()),
                      "B\ty\r\na\ty\r\nc\tn\r\nreadonly\tn\r\nd\tn\r\n");
        } else {
            EXPECT_FALSE(fs::exists(t.Root + "/Lyrics.txt"));
        }
        fs::remove_all(t.Root);
    }
}

// With the language set to "Deutsch", both the empty-folder report and the success report are in
// German.
TEST(BatchRun, GermanReportsAndEmptyFolder) {
    const std::string dir = MakeTempDir("lv-batch");
    TFakeDialogs dialogs;
    lv::TSong song;
    lv::TSongContext ctx;
    ctx.Dialogs = &dialogs;
    song.Language = "Deutsch";
    lv::TBatchRunner runner(song, ctx);
    EXPECT_EQ(runner.Run(lv::TBatchMode::Update, dir).Report, "Keine MIDI-Dateien gefunden!");
    WriteFileBytes(dir + "/x.mid", PlainSong(0));
    WriteFileBytes(dir + "/y.mid", PlainSong(1));
    EXPECT_EQ(runner.Run(lv::TBatchMode::Update, dir).Report,
              "Vorgang erfolgreich abgeschloßen!\r\n2 Dateien wurden bearbeitet!");
    // no folder: nothing happens at all
    const auto before = dialogs.Log.size();
    // An empty folder path returns Ran false before any dialog, so the log length is unchanged.
    EXPECT_FALSE(runner.Run(lv::TBatchMode::Update, "").Ran);
    EXPECT_EQ(dialogs.Log.size(), before);
    fs::remove_all(dir);
}

TEST(BatchRun, FileThatCannotBeStoredCountsAsNotProcessed) {
    const std::string dir = MakeTempDir("lv-batch");
    WriteFileBytes(dir + "/x.mid", PlainSong(0));
    WriteFileBytes(dir + "/y.mid", PlainSong(1));
    const lv::AByte before = ReadFileBytes(dir + "/y.mid");
    lv::TSaveHooks hooks;
    // Only saves whose target path contains "y.mid" fail with EIO; any other save renames through
    // the real call.
    hooks.Rename = [](const std::string& from, const std::string& to) {
        if (to.find("y.mid") != std::string::npos) {
            errno = EIO;
            return -1;
        }
        return std::rename(from.c_str(), to.c_str());
    };
    lv::TSaveHooks old = lv::SetSaveHooks(hooks);
    TFakeDialogs dialogs;
    lv::TSong song;
    lv::TSongContext ctx;
    ctx.Dialogs = &dialogs;
    lv::TBatchRunner runner(song, ctx);
    const lv::TBatchResult r = runner.Run(lv::TBatchMode::Update, dir);
    // The real hooks go back before the checks, so a failing check cannot leave the broken rename
    // in place for later tests.
    lv::SetSaveHooks(old);
    EXPECT_EQ(r.Errors, 1);
    EXPECT_EQ(r.Report, "Task terminated!\r\n1 midi files out of 2 were NOT processed!");
    EXPECT_EQ(ReadFileBytes(dir + "/y.mid"), before);
    // The failed save raises its own warning dialog first; the run then ends with its usual
    // report.
    ASSERT_EQ(dialogs.Log.size(), 2u); // the writer's message, then the report
    EXPECT_EQ(dialogs.Log[0].Caption, "Warning");
    fs::remove_all(dir);
}

TEST(BatchRun, CancelLetsTheCurrentFileFinish) {
    const TTree t = MakeTree();
    const lv::AByte dBefore = ReadFileBytes(t.Root + "/sub1/deeper/d.mid");
    TFakeDialogs dialogs;
    lv::TSong song;
    lv::TSongContext ctx;
    ctx.Dialogs = &dialogs;
    lv::TBatchRunner runner(song, ctx);
    lv::TBatchCallbacks cb;
    int done = 0;
    // Cancel is called from inside the second file's FileDone; in collection order that file is
    // a.mid, and every file after it stays untouched.
    cb.FileDone = [&](int, const std::string&, bool, const std::string&) {
        if (++done == 2) runner.Cancel();
    };
    const lv::TBatchResult r = runner.Run(lv::TBatchMode::ConvertToF0, t.Root, cb);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(r.Report, "Task canceled!");
    EXPECT_EQ(FormatOf(t.Root + "/a.mid"), 0); // second file: converted
    EXPECT_EQ(ReadFileBytes(t.Root + "/sub1/deeper/d.mid"), dBefore);
    // After a cancelled run the runner is no longer busy.
    EXPECT_FALSE(runner.Busy());
    fs::remove_all(t.Root);
}

TEST(BatchRun, PlaybackSpeedIsHeldAtFullWhileWritingAndRestored) {
    const std::string dir = MakeTempDir("lv-batch");
    WriteFileBytes(dir + "/s.mid", LyricSong(1));
    TFakeDialogs dialogs;
    lv::TSong song;
    lv::TSongContext ctx;
    ctx.Dialogs = &dialogs;
    // The speed setting is reduced during the write and must come back to 3 when the run ends.
    song.Config.PlaybackSpeed = 3; // 70 %
    lv::TBatchRunner runner(song, ctx);
    lv::TBatchCallbacks cb;
    int speedDuringRun = -1;
    // Samples the setting as each file starts, when the runner holds it at 0.
    cb.FileStarted = [&](int, const std::string&) { speedDuringRun = song.Config.PlaybackSpeed; };
    runner.Run(lv::TBatchMode::Update, dir, cb);
    EXPECT_EQ(speedDuringRun, 0);
    EXPECT_EQ(song.Config.PlaybackSpeed, 3);
    // the tempo event still says 600000 microseconds per quarter
    const lv::AByte img = ReadFileBytes(dir + "/s.mid");
    const std::string s(img.begin(), img.end());
    // The tempo meta event FF 51 03 with bytes 09 27 C0, that is 9·65536 + 0x27C0 = 600000, so the
    // reduced speed was not written into the song.
    EXPECT_NE(s.find(std::string("\xFF\x51\x03\x09\x27\xC0", 6)), std::string::npos);
    fs::remove_all(dir);
}

TEST(BatchRun, Controller32QuestionCanStopTheRun) {
    const std::string dir = MakeTempDir("lv-batch");
    WriteFileBytes(dir + "/x.mid", PlainSong(0));
    const lv::AByte before = ReadFileBytes(dir + "/x.mid");
    // Two passes: answering yes stops the run and leaves the file alone; answering no lets it run.
    for (const bool stop : {true, false}) {
        // Tying the language to the answer covers both the German and the English question in just
        // two passes.
        const bool german = stop;
        TFakeDialogs dialogs;
        dialogs.Answers = {stop};
        lv::TSong song;
        lv::TSongContext ctx;
        ctx.Dialogs = &dialogs;
        song.Language = german ? "Deutsch" : "Englisch";
        song.Config.InsertController32 = true;
        lv::TBatchRunner runner(song, ctx);
        const lv::TBatchResult r = runner.Run(lv::TBatchMode::Update, dir);
        ASSERT_FALSE(dialogs.Log.empty());
        EXPECT_TRUE(dialogs.Log[0].IsQuestion);
        EXPECT_EQ(dialogs.Log[0].Text,
                  german ? "\"Controller 32 einfügen\" ist eingeschaltet\rSoll der Vorgang "
                           "abgebrochen werden?"
                         : "\"Insert ctrl 32\" is switched on\rShall the task be cancelled?");
        EXPECT_EQ(r.Ran, !stop);
        if (stop) {
            EXPECT_EQ(ReadFileBytes(dir + "/x.mid"), before);
        }
    }
    fs::remove_all(dir);
}

// Karaoke libraries are mostly ".kar" files: they are collected in any case of
// the extension beside ".mid", processed and written back under their own names.
TEST(BatchRun, KarFilesAreSongsToo) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Files; // written in this order
    };
    const TCase cases[] = {
        {"mixed", {"a.kar", "B.KAR", "c.mid", "sub/d.Kar", "sub/e.MID"}},
        {"only kar", {"x.kar", "Y.KAR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = MakeTempDir("lv-batch-kar");
        fs::create_directories(dir + "/sub");
        // Even indices get a format 1 song and odd ones a format 0 song, so each case holds both
        // formats before the conversion.
        for (std::size_t i = 0; i < c.Files.size(); ++i)
            WriteFileBytes(dir + "/" + c.Files[i], i % 2 ? LyricSong(0) : LyricSong(1));
        WriteFileBytes(dir + "/readme.txt", {'x'});
        const auto found = lv::TBatchRunner::CollectFiles(dir);
        EXPECT_EQ(found.size(), c.Files.size());
        // ConvertToF0 runs first, and Search then reads the converted songs; every song here has
        // lyrics, so each census line ends in y.
        for (const auto mode : {lv::TBatchMode::ConvertToF0, lv::TBatchMode::Search}) {
            TFakeDialogs dialogs;
            lv::TSong song;
            lv::TSongContext ctx;
            ctx.Dialogs = &dialogs;
            lv::TBatchRunner runner(song, ctx);
            const lv::TBatchResult r = runner.Run(mode, dir);
            EXPECT_EQ(r.Found, static_cast<int>(c.Files.size()));
            EXPECT_EQ(r.Errors, 0);
            EXPECT_EQ(r.Report, "Task successfully terminated!\r\n" +
                                    std::to_string(c.Files.size()) + " files were processed!");
        }
        // Written over themselves: same names, format 0 now, nothing else appeared.
        for (const auto& f : c.Files)
            EXPECT_EQ(FormatOf(dir + "/" + f), 0) << f;
        // Counts every regular file left below the folder, to show no copy or leftover from the
        // saves remains.
        std::size_t entries = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            entries += e.is_regular_file() ? 1 : 0;
        EXPECT_EQ(entries, c.Files.size() + 2); // the songs, readme.txt, Lyrics.txt
        const lv::AByte census = ReadFileBytes(dir + "/Lyrics.txt");
        const std::string text(census.begin(), census.end());
        for (const auto& f : c.Files) // the name without its extension
            EXPECT_NE(text.find(fs::path(f).stem().string() + "\ty\r\n"), std::string::npos)
                << text;
        fs::remove_all(dir);
    }
}

// A folder without songs is reported as such, and the census writes no empty list.
TEST(BatchRun, NoSongsNoCensusFile) {
    const std::string dir = MakeTempDir("lv-batch-empty");
    WriteFileBytes(dir + "/song.mp3", {'I', 'D', '3'});
    // The name "kar" with no dot is not an extension, so even a valid song under that name is not
    // collected.
    WriteFileBytes(dir + "/kar", PlainSong(0)); // a name, not an extension
    for (const char* language : {"Englisch", "Deutsch"}) {
        TFakeDialogs dialogs;
        lv::TSong song;
        lv::TSongContext ctx;
        ctx.Dialogs = &dialogs;
        song.Language = language;
        lv::TBatchRunner runner(song, ctx);
        const lv::TBatchResult r = runner.Run(lv::TBatchMode::Search, dir);
        EXPECT_EQ(r.Found, 0);
        EXPECT_EQ(r.Report, std::string(language) == "Deutsch" ? "Keine MIDI-Dateien gefunden!"
                                                               : "No midi files found!");
        // Search with no songs leaves no Lyrics.txt behind, whatever the language.
        EXPECT_FALSE(fs::exists(dir + "/Lyrics.txt"));
    }
    fs::remove_all(dir);
}

// A list counts as the census's own when every line is a name, a tab and y or n: LF or CRLF
// endings, a missing last newline, an empty file, an empty name or a tab inside the name all pass,
// but a blank line, "yes" or a space instead of the tab do not.
TEST(BatchCensus, ItsOwnListIsRecognised) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"a\ty\r\nb\tn\r\n", true},
        {"a\ty\nb\tn", true},
        {"name with\ttab\ty\r\n", true},
        {"\ty\r\n", true},
        {"My own lyrics\r\nLine two\r\n", false},
        {"a\ty\r\n\r\nb\tn\r\n", false},
        {"a\tyes\r\n", false},
        {"a y\r\n", false},
    };
    for (const auto& [bytes, own] : cases)
        EXPECT_EQ(lv::TBatchRunner::IsCensusList(bytes), own) << bytes;
}

TEST(BatchCensus, AForeignLyricsTxtIsKeptUnlessTheUserSaysOtherwise) {
    const std::string dir = MakeTempDir("lv-census");
    WriteFileBytes(dir + "/x.mid", LyricSong(1));
    const std::string census = dir + "/Lyrics.txt";
    const lv::AByte mine = {'m', 'y', ' ', 'w', 'o', 'r', 'd', 's', '\r', '\n'};
    const lv::AByte list = {'x', '\t', 'y', '\r', '\n'};
    struct TCase {
        const char* Name;
        lv::TForeignCensusFile Policy;
        bool Answer; // to the question, when asked
        bool Asked;
        bool Replaced;
    };
    // Ask puts the question and follows the answer; Refuse keeps the file without asking;
    // Overwrite replaces it without asking; in every case a kept file means the census does not
    // run at all.
    const std::vector<TCase> cases = {
        {"window, No", lv::TForeignCensusFile::Ask, false, true, false},
        {"window, Yes", lv::TForeignCensusFile::Ask, true, true, true},
        {"command line", lv::TForeignCensusFile::Refuse, true, false, false},
        {"command line with --overwrite", lv::TForeignCensusFile::Overwrite, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFileBytes(census, mine);
        TFakeDialogs dialogs;
        dialogs.Answers = {c.Answer};
        lv::TSong song;
        lv::TSongContext ctx;
        ctx.Dialogs = &dialogs;
        lv::TBatchRunner runner(song, ctx);
        runner.ForeignCensusFile = c.Policy;
        const lv::TBatchResult r = runner.Run(lv::TBatchMode::Search, dir);
        EXPECT_EQ(r.Ran, c.Replaced);
        EXPECT_EQ(ReadFileBytes(census), c.Replaced ? list : mine);
        ASSERT_FALSE(dialogs.Log.empty());
        EXPECT_EQ(dialogs.Log[0].IsQuestion, c.Asked);
        if (c.Asked) {
            EXPECT_EQ(dialogs.Log[0].Text, "The file \"" + census +
                                               "\" was not written by the lyrics census.\r"
                                               "Overwrite it?");
        }
        // When the file is kept, the run ends on a message naming the file and saying why.
        if (!c.Replaced) {
            EXPECT_EQ(dialogs.Log.back().Text,
                      "The file \"" + census +
                          "\" was not written by the lyrics census and is kept - the census "
                          "does not run.");
        }
    }
    // A list the census wrote before is replaced without asking.
    WriteFileBytes(census, {'o', 'l', 'd', '\t', 'n', '\r', '\n'});
    TFakeDialogs dialogs;
    lv::TSong song;
    lv::TSongContext ctx;
    ctx.Dialogs = &dialogs;
    lv::TBatchRunner runner(song, ctx);
    runner.ForeignCensusFile = lv::TForeignCensusFile::Refuse;
    EXPECT_TRUE(runner.Run(lv::TBatchMode::Search, dir).Ran);
    EXPECT_EQ(ReadFileBytes(census), list);
    for (const auto& entry : dialogs.Log)
        EXPECT_FALSE(entry.IsQuestion);
    fs::remove_all(dir);
}
