// The batch over a library as users keep one: a second update of an unchanged
// folder writes nothing, a dry run writes nothing and says what it would
// write, FIFOs, links and second names of a file are left alone, a folder
// that cannot be read fails the run, and the census list reads back even when
// a song's name holds a line break.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>

#include "BatchSongs.h"
#include "Corpus.h"
#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "batch/BatchRunner.h"

using namespace lvtest;
namespace fs = std::filesystem;

namespace {

// What tells a rewritten file from an untouched one: a save replaces the file
// by a new one (a new inode) with a new modification time.
struct TStamp {
    ino_t Inode = 0;
    std::int64_t ModifiedNs = 0;
    lv::AByte Bytes;
    bool operator==(const TStamp&) const = default;
};

TStamp StampOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, ReadFileBytes(path)};
}

std::map<std::string, TStamp> StampsBelow(const std::string& dir) {
    std::map<std::string, TStamp> stamps;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) stamps[e.path().string()] = StampOf(e.path().string());
    return stamps;
}

// A runner on its own song, recording every entry's outcome.
struct TBatch {
    explicit TBatch(const std::string& language = "Englisch") {
        Ctx.Dialogs = &Dialogs;
        Song.Language = language;
        Callbacks.FileResult = [this](const lv::TBatchFileReport& r) { Reports.push_back(r); };
    }
    lv::TBatchResult Run(lv::TBatchMode mode, const std::string& dir) {
        Reports.clear();
        return Runner.Run(mode, dir, Callbacks, false);
    }
    std::map<std::string, lv::TBatchFileResult> Results() const {
        std::map<std::string, lv::TBatchFileResult> m;
        for (const auto& r : Reports) {
            EXPECT_EQ(m.count(r.Path), 0u) << "reported twice: " << r.Path;
            m[r.Path] = r.Result;
        }
        return m;
    }
    TFakeDialogs Dialogs;
    lv::TSong Song;
    lv::TSongContext Ctx;
    lv::TBatchRunner Runner{Song, Ctx};
    lv::TBatchCallbacks Callbacks;
    std::vector<lv::TBatchFileReport> Reports;
};

// Songs in a tree: both formats, with and without lyrics, .kar and .MID.
std::vector<std::string> MakeLibrary(const std::string& dir) {
    fs::create_directories(dir + "/sub");
    const std::vector<std::pair<std::string, lv::AByte>> songs = {
        {dir + "/a.kar", LyricSong(1)},
        {dir + "/b.MID", LyricSong(0)},
        {dir + "/sub/c.mid", PlainSong(0)},
        {dir + "/sub/d.kar", PlainSong(1)},
    };
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : songs) {
        WriteFileBytes(path, bytes);
        paths.push_back(path);
    }
    return paths;
}

} // namespace

TEST(BatchUnchanged, ASecondRunOfAnUnchangedFolderWritesNoFile) {
    struct TCase {
        lv::TBatchMode Mode;
        const char* Language;
        const char* SecondReport;
    };
    const TCase cases[] = {
        {lv::TBatchMode::Update, "Englisch",
         "Task successfully terminated!\r\n4 files were processed!\r\n"
         "4 files were unchanged and not written."},
        {lv::TBatchMode::Update, "Deutsch",
         "Vorgang erfolgreich abgeschloßen!\r\n4 Dateien wurden bearbeitet!\r\n"
         "4 Dateien waren unverändert und wurden nicht geschrieben."},
        {lv::TBatchMode::ConvertToF0, "Englisch",
         "Task successfully terminated!\r\n4 files were processed!\r\n"
         "4 files were unchanged and not written."},
        {lv::TBatchMode::ConvertToF1, "Englisch",
         "Task successfully terminated!\r\n4 files were processed!\r\n"
         "4 files were unchanged and not written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Mode)) + " " + c.Language);
        const std::string dir = MakeTempDir("lv-batch-unchanged");
        const std::vector<std::string> songs = MakeLibrary(dir);
        TBatch batch(c.Language);
        const lv::TBatchResult first = batch.Run(c.Mode, dir);
        ASSERT_EQ(first.Errors, 0);
        EXPECT_EQ(first.Unchanged, 0); // the songs of another program are all rewritten
        for (const auto& s : songs)
            EXPECT_EQ(batch.Results()[s], lv::TBatchFileResult::Written) << s;

        const auto before = StampsBelow(dir);
        const lv::TBatchResult second = batch.Run(c.Mode, dir);
        EXPECT_EQ(second.Errors, 0);
        EXPECT_EQ(second.Unchanged, 4);
        EXPECT_EQ(second.Report, c.SecondReport);
        for (const auto& s : songs)
            EXPECT_EQ(batch.Results()[s], lv::TBatchFileResult::Unchanged) << s;
        // Not a byte, not an inode, not a time stamp moved; no file came or went.
        EXPECT_EQ(StampsBelow(dir), before);

        // One song changed on disk meanwhile: only that one is written.
        WriteFileBytes(songs[2], PlainSong(1));
        const lv::TBatchResult third = batch.Run(c.Mode, dir);
        EXPECT_EQ(third.Unchanged, 3);
        EXPECT_EQ(batch.Results()[songs[2]], lv::TBatchFileResult::Written);
        for (const std::size_t k : {0u, 1u, 3u})
            EXPECT_EQ(StampOf(songs[k]), before.at(songs[k])) << songs[k];
        fs::remove_all(dir);
    }
}

// Real songs: a second update writes none of them; whatever it reports
// unchanged is untouched on disk, and whatever it reports written really had
// other bytes.
TEST(BatchUnchanged, RealSongsAreTouchedOnlyWhenTheirBytesChange) {
    LV_NEED_CORPUS();
    const std::string dir = MakeTempDir("lv-batch-unchanged-corpus");
    int count = 0;
    for (const auto& f : CorpusFiles({".mid", ".kar"}))
        fs::copy_file(f,
                      dir + "/" + std::to_string(++count) + "-" + fs::path(f).filename().string());
    TBatch batch;
    const lv::TBatchResult first = batch.Run(lv::TBatchMode::Update, dir);
    const auto afterFirst = StampsBelow(dir);
    const lv::TBatchResult second = batch.Run(lv::TBatchMode::Update, dir);
    EXPECT_EQ(second.Found, first.Found);
    int rewritten = 0;
    for (const auto& [path, result] : batch.Results()) {
        const TStamp now = StampOf(path);
        if (result == lv::TBatchFileResult::Unchanged) {
            EXPECT_EQ(now, afterFirst.at(path)) << path;
        } else if (result == lv::TBatchFileResult::Written) {
            ++rewritten;
            EXPECT_NE(now.Bytes, afterFirst.at(path).Bytes) << path;
        }
    }
    EXPECT_EQ(second.Unchanged + rewritten + second.Errors, second.Found);
    // What this program wrote it reads and writes again to the same bytes.
    EXPECT_EQ(rewritten, 0);
    fs::remove_all(dir);
}

TEST(BatchDryRun, WritesNothingAndTellsWhatItWouldWrite) {
    const std::string dir = MakeTempDir("lv-batch-dry");
    const std::vector<std::string> songs = MakeLibrary(dir);
    WriteFileBytes(dir + "/sub/broken.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 7, 1, 2, 3});
    const auto before = StampsBelow(dir);
    for (const auto mode : {lv::TBatchMode::Update, lv::TBatchMode::ConvertToF0,
                            lv::TBatchMode::ConvertToF1, lv::TBatchMode::Search}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TBatch batch;
        batch.Runner.DryRun = true;
        const lv::TBatchResult r = batch.Run(mode, dir);
        EXPECT_TRUE(r.DryRun);
        EXPECT_EQ(r.Errors, 1); // the broken song fails to open as in a real run
        EXPECT_EQ(StampsBelow(dir), before);
        EXPECT_FALSE(fs::exists(dir + "/Lyrics.txt"));
        const auto results = batch.Results();
        EXPECT_EQ(results.at(dir + "/sub/broken.mid"), lv::TBatchFileResult::Failed);
        if (mode == lv::TBatchMode::Search) {
            EXPECT_EQ(results.at(dir + "/Lyrics.txt"), lv::TBatchFileResult::WouldWrite);
            EXPECT_EQ(results.at(songs[0]), lv::TBatchFileResult::HasLyrics);
            EXPECT_EQ(results.at(songs[2]), lv::TBatchFileResult::NoLyrics);
            EXPECT_EQ(r.WouldWrite, 1);
        } else {
            for (const auto& s : songs)
                EXPECT_EQ(results.at(s), lv::TBatchFileResult::WouldWrite) << s;
            EXPECT_EQ(r.WouldWrite, 4);
            EXPECT_EQ(r.Report, "Task terminated!\r\n1 midi files out of 5 were NOT processed!\r\n"
                                "Dry run: nothing was written, 4 files would be written.");
        }
    }
    // After a real update the dry run finds nothing left to write.
    fs::remove(dir + "/sub/broken.mid");
    TBatch batch("Deutsch");
    ASSERT_EQ(batch.Run(lv::TBatchMode::Update, dir).Errors, 0);
    batch.Runner.DryRun = true;
    const lv::TBatchResult r = batch.Run(lv::TBatchMode::Update, dir);
    EXPECT_EQ(r.WouldWrite, 0);
    EXPECT_EQ(r.Report, "Vorgang erfolgreich abgeschloßen!\r\n4 Dateien wurden bearbeitet!\r\n"
                        "4 Dateien waren unverändert und wurden nicht geschrieben.\r\n"
                        "Probelauf: nichts wurde geschrieben, 0 Dateien würden geschrieben.");
    fs::remove_all(dir);
}

// A FIFO named like a song used to hold the run for ever; links could lead
// out of the folder; a hard link made the same song be written twice.
TEST(BatchOddEntries, FifosLinksAndSecondNamesAreLeftAlone) {
    const std::string base = MakeTempDir("lv-batch-odd");
    const std::string dir = base + "/library";
    const std::string outside = base + "/elsewhere";
    fs::create_directories(dir + "/sub");
    fs::create_directories(outside);
    WriteFileBytes(outside + "/x.mid", PlainSong(0));
    WriteFileBytes(outside + "/y.kar", PlainSong(1));
    ASSERT_EQ(::mkfifo((dir + "/pipe.mid").c_str(), 0644), 0);
    fs::create_symlink(outside + "/x.mid", dir + "/out.mid");
    fs::create_directory_symlink(outside, dir + "/outdir");
    fs::create_symlink(dir + "/a.mid", dir + "/sub/inside.kar");
    fs::create_symlink(outside + "/x.mid", dir + "/readme"); // no song name: not mentioned
    const auto outsideBefore = StampsBelow(outside);

    for (const char* language : {"Englisch", "Deutsch"}) {
        SCOPED_TRACE(language);
        // A save puts a new file in the song's place: the second name is made anew.
        fs::remove(dir + "/sub/second.kar");
        WriteFileBytes(dir + "/a.mid", LyricSong(0));
        fs::create_hard_link(dir + "/a.mid", dir + "/sub/second.kar");
        TBatch batch(language);
        // Should the FIFO be opened after all, a writer set free by the watchdog
        // ends the wait, and the test fails instead of hanging.
        auto run = std::async(std::launch::async,
                              [&] { return batch.Run(lv::TBatchMode::ConvertToF1, dir); });
        if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            const int fd = ::open((dir + "/pipe.mid").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            ADD_FAILURE() << "the run waited on the FIFO";
        }
        const lv::TBatchResult r = run.get();
        const bool german = std::string(language) == "Deutsch";
        EXPECT_EQ(r.Found, 1);
        EXPECT_EQ(r.Errors, 0);
        EXPECT_EQ(r.Skipped, 5);
        EXPECT_EQ(r.Report, german ? "Vorgang erfolgreich abgeschloßen!\r\n1 Dateien wurden "
                                     "bearbeitet!\r\n5 Einträge wurden übersprungen."
                                   : "Task successfully terminated!\r\n1 files were "
                                     "processed!\r\n5 entries were skipped.");
        std::map<std::string, std::string> said;
        for (const auto& rep : batch.Reports)
            if (rep.Result == lv::TBatchFileResult::Skipped) said[rep.Path] = rep.Message;
        const std::map<std::string, std::string> want =
            german
                ? std::map<std::string, std::string>{{dir + "/pipe.mid",
                                                      "keine gewöhnliche Datei, übersprungen"},
                                                     {dir + "/out.mid",
                                                      "symbolische Verknüpfung, nicht verfolgt"},
                                                     {dir + "/outdir",
                                                      "symbolische Verknüpfung, nicht verfolgt"},
                                                     {dir + "/sub/inside.kar",
                                                      "symbolische Verknüpfung, nicht verfolgt"},
                                                     {dir + "/sub/second.kar",
                                                      "dieselbe Datei wie \"" + dir +
                                                          "/a.mid\", übersprungen"}}
                : std::map<std::string, std::string>{
                      {dir + "/pipe.mid", "not a regular file, skipped"},
                      {dir + "/out.mid", "symbolic link, not followed"},
                      {dir + "/outdir", "symbolic link, not followed"},
                      {dir + "/sub/inside.kar", "symbolic link, not followed"},
                      {dir + "/sub/second.kar", "the same file as \"" + dir + "/a.mid\", skipped"}};
        EXPECT_EQ(said, want);
        EXPECT_EQ(StampsBelow(outside), outsideBefore);
        EXPECT_EQ(ReadFileBytes(dir + "/a.mid").at(9), 1);
        EXPECT_TRUE(fs::is_symlink(dir + "/out.mid"));
        EXPECT_TRUE(fs::is_fifo(dir + "/pipe.mid"));
    }
    fs::remove_all(base);
}

namespace {

constexpr uid_t kNobody = 65534;

// Permissions do not stop root: for root the tree is given to "nobody" and f
// runs in a child process as that user. Returns what f returned.
std::string WherePermissionsHold(const std::string& tree, const std::function<void()>& lockUp,
                                 const std::function<std::string()>& f) {
    if (::geteuid() != 0) {
        lockUp();
        return f();
    }
    for (const auto& e : fs::recursive_directory_iterator(tree))
        EXPECT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0) << e.path();
    EXPECT_EQ(::lchown(tree.c_str(), kNobody, kNobody), 0);
    lockUp();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
        const std::string out = f();
        std::size_t at = 0;
        while (at < out.size()) {
            const ssize_t n = ::write(pipeFds[1], out.data() + at, out.size() - at);
            if (n <= 0) ::_exit(4);
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return out;
}

} // namespace

// A subfolder that cannot be read used to pass unnoticed: "1 files were
// processed", and success.
TEST(BatchOddEntries, AFolderThatCannotBeReadFailsTheRun) {
    const std::string dir = MakeTempDir("lv-batch-locked");
    fs::create_directories(dir + "/locked");
    fs::create_directories(dir + "/open");
    WriteFileBytes(dir + "/a.mid", PlainSong(0));
    WriteFileBytes(dir + "/locked/b.mid", PlainSong(0));
    WriteFileBytes(dir + "/open/c.kar", PlainSong(1));
    const std::string out = WherePermissionsHold(
        dir, [&] { ASSERT_EQ(::chmod((dir + "/locked").c_str(), 0), 0); },
        [&] {
            std::string text;
            for (const char* language : {"Englisch", "Deutsch"}) {
                TBatch batch(language);
                const lv::TBatchResult r = batch.Run(lv::TBatchMode::Update, dir);
                text += r.Report + "|" + std::to_string(r.UnreadableFolders) + "|";
                for (const auto& f : r.Failed)
                    text += f + "|";
                for (const auto& rep : batch.Reports)
                    if (rep.Result == lv::TBatchFileResult::Failed) text += rep.Message + "|";
                // The chosen folder itself.
                text += batch.Run(lv::TBatchMode::Search, dir + "/locked").Report + "\n";
            }
            return text;
        });
    ::chmod((dir + "/locked").c_str(), 0755);
    EXPECT_EQ(out,
              "Task terminated!\r\n2 files were processed!\r\n1 folders could NOT be read!|1|" +
                  dir +
                  "/locked|the folder cannot be read: Permission denied|"
                  "No midi files found!\r\n1 folders could NOT be read!\n"
                  "Vorgang abgeschloßen!\r\n2 Dateien wurden bearbeitet!\r\n"
                  // the second run: the songs are as the first one left them
                  "2 Dateien waren unverändert und wurden nicht geschrieben.\r\n"
                  "1 Ordner konnten NICHT gelesen werden!|1|" +
                  dir +
                  "/locked|Ordner kann nicht gelesen werden: Permission denied|"
                  "Keine MIDI-Dateien gefunden!\r\n1 Ordner konnten NICHT gelesen werden!\n");
    fs::remove_all(dir);
}

TEST(BatchCensus, NamesWithLineBreaksAndBackslashesReadBack) {
    const std::vector<std::string> names = {
        "plain",      "two\nlines",  "dos\r\nbreak", "back\\slash",     "back\\nslash",
        "ends in \\", "tab\tinside", "\n",           "Caf\xE9 Latin-1", "\\\\\\"};
    std::string list;
    for (std::size_t k = 0; k < names.size(); ++k)
        list += lv::TBatchRunner::CensusName(names[k]) + (k % 2 ? "\tn\r\n" : "\ty\r\n");
    const auto read = lv::TBatchRunner::ReadCensusList(list);
    ASSERT_TRUE(read.has_value()) << list;
    ASSERT_EQ(read->size(), names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        EXPECT_EQ((*read)[k].first, names[k]);
        EXPECT_EQ((*read)[k].second, k % 2 == 0);
    }
    // A list written before names were escaped keeps a lone backslash as it is.
    const auto old = lv::TBatchRunner::ReadCensusList("C:\\songs\\x\ty\r\n");
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->at(0).first, "C:\\songs\\x");
}

TEST(BatchCensus, ASecondCensusTakesItsOwnListWithOddNamesForItsOwn) {
    const std::string dir = MakeTempDir("lv-census-names");
    const std::vector<std::string> files = {"two\nlines.kar", "back\\slash.mid", "plain.mid",
                                            "cr\rname.mid"};
    for (const auto& f : files)
        WriteFileBytes(dir + "/" + f, f == "plain.mid" ? PlainSong(0) : LyricSong(1));
    TBatch batch;
    batch.Runner.ForeignCensusFile = lv::TForeignCensusFile::Refuse;
    const lv::TBatchResult first = batch.Run(lv::TBatchMode::Search, dir);
    ASSERT_EQ(first.Errors, 0);
    const lv::AByte bytes = ReadFileBytes(dir + "/Lyrics.txt");
    const auto read = lv::TBatchRunner::ReadCensusList(std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(read.has_value());
    std::map<std::string, bool> listed(read->begin(), read->end());
    const std::map<std::string, bool> want = {
        {"two\nlines", true}, {"back\\slash", true}, {"plain", false}, {"cr\rname", true}};
    EXPECT_EQ(listed, want);

    // Another run (a new window, or the command line) without --overwrite.
    TBatch again;
    again.Runner.ForeignCensusFile = lv::TForeignCensusFile::Refuse;
    const lv::TBatchResult second = again.Run(lv::TBatchMode::Search, dir);
    EXPECT_TRUE(second.Ran);
    for (const auto& e : again.Dialogs.Log)
        EXPECT_EQ(e.Text.find("was not written by the lyrics census"), std::string::npos);
    EXPECT_EQ(again.Results().at(dir + "/Lyrics.txt"), lv::TBatchFileResult::Unchanged);
    fs::remove_all(dir);
}

// A song that becomes a FIFO after the folder was read is skipped when its
// turn comes, not opened.
TEST(BatchOddEntries, ASongReplacedByAFifoDuringTheRunIsSkipped) {
    const std::string dir = MakeTempDir("lv-batch-late-fifo");
    for (const char* name : {"/a.mid", "/b.mid", "/c.mid"})
        WriteFileBytes(dir + name, PlainSong(0));
    TBatch batch;
    batch.Callbacks.FileStarted = [&](int i, const std::string&) {
        if (i != 0) return;
        fs::remove(dir + "/b.mid");
        ASSERT_EQ(::mkfifo((dir + "/b.mid").c_str(), 0644), 0);
    };
    auto run =
        std::async(std::launch::async, [&] { return batch.Run(lv::TBatchMode::Update, dir); });
    if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        const int fd = ::open((dir + "/b.mid").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        ADD_FAILURE() << "the run waited on the FIFO";
    }
    const lv::TBatchResult r = run.get();
    EXPECT_EQ(r.Errors, 0);
    EXPECT_EQ(r.Skipped, 1);
    const auto results = batch.Results();
    EXPECT_EQ(results.at(dir + "/a.mid"), lv::TBatchFileResult::Written);
    EXPECT_EQ(results.at(dir + "/b.mid"), lv::TBatchFileResult::Skipped);
    EXPECT_EQ(results.at(dir + "/c.mid"), lv::TBatchFileResult::Written);
    EXPECT_TRUE(fs::is_fifo(dir + "/b.mid"));
    fs::remove_all(dir);
}
