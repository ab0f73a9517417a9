// lyrivox-cli batch over a library as users keep one: a second update writes
// nothing, --dry-run lists and writes nothing, --json gives one record per
// file, a progress line reaches a log, and odd entries (a FIFO, links, an
// unreadable folder, line breaks in names) neither hang nor pass unnoticed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CliRun.h"
#include "Corpus.h"
#include "SmfBuilder.h"

using namespace lvtest;
namespace fs = std::filesystem;

namespace {

// A FIFO taken for a song would hold the command: it is stopped after a minute.
TRun Cli(const std::string& args) {
    // The program path is shell-quoted but the arguments are appended as they are, so a caller can
    // add a redirection such as >/dev/full; the returned run carries the exit status and both
    // standard output and standard error.
    return RunCliBoth("timeout 60 " + ShellQuote(LV_CLI_PATH), args);
}

// Builds a song at 480 ticks per quarter: tempo 500000, a title lyric and a singer lyric each
// followed by a carriage-return lyric, then notes notes each with the lyric "la ". The first note
// starts after 480 ticks, the rest follow at once, each held 240 ticks; keys climb twelve
// semitones from note and wrap, so note 40 with 1500 notes plays keys 40 to 51 over and over.
lv::AByte Song(int format, int note = 60, int notes = 6) {
    TSmfBuilder b(format, 480);
    auto& t = b.AddTrack();
    t.Tempo(0, 500000).Lyric(0, "Title").Lyric(0, "\r").Lyric(0, "Singer").Lyric(0, "\r");
    for (int i = 0; i < notes; ++i)
        t.NoteOn(i == 0 ? 480 : 0, 0, note + i % 12, 100)
            .Lyric(0, "la ")
            .NoteOff(240, 0, note + i % 12);
    t.EndOfTrack();
    // Only format 1 gets a second track, a single channel-1 note, so the two formats differ in
    // track count as well as in the header.
    if (format == 1) b.AddTrack().NoteOn(0, 1, 50, 100).NoteOff(240, 1, 50).EndOfTrack();
    return b.Build();
}

// A file replaced by a new one under the same name gets another inode, and one rewritten in place
// gets a new modification time, so equal stamps mean neither kind of write happened.
struct TStamp {
    ino_t Inode = 0;
    std::int64_t ModifiedNs = 0;
    bool operator==(const TStamp&) const = default;
};

// lstat does not follow symbolic links, so a link is stamped by itself and not by its target.
TStamp StampOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    // Seconds and nanoseconds become one count: 12 s and 5 ns give 12000000005.
    return {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

// getline drops each newline and a final newline adds no empty entry, so "a\nb\n" gives {"a",
// "b"}.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

// Two songs, one in a subfolder with an upper-case extension, are updated once; the stamps taken
// after that first run must survive a second run and a run in German, each of which reports both
// files as unchanged.
TEST(CliBatchLibrary, ASecondUpdateWritesNothingAndSaysSo) {
    const std::string dir = MakeTempDir("lv-cli-batch-twice");
    fs::create_directories(dir + "/sub");
    const std::vector<std::string> songs = {dir + "/a.kar", dir + "/sub/b.MID"};
    WriteFileBytes(songs[0], Song(1));
    WriteFileBytes(songs[1], Song(0));
    TRun r = Cli("batch update " + dir);
    ASSERT_EQ(r.Exit, 0) << r.Err;
    // On the first run both files change, so the report has no line about unchanged files.
    EXPECT_EQ(r.Out, "Task successfully terminated!\n2 files were processed!\n");
    std::map<std::string, TStamp> before;
    for (const auto& s : songs)
        before[s] = StampOf(s);
    r = Cli("batch update " + dir);
    EXPECT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Out, "Task successfully terminated!\n2 files were processed!\n"
                     "2 files were unchanged and not written.\n");
    r = Cli("--lang de batch update " + dir);
    EXPECT_EQ(r.Out, "Vorgang erfolgreich abgeschloßen!\n2 Dateien wurden bearbeitet!\n"
                     "2 Dateien waren unverändert und wurden nicht geschrieben.\n");
    // Checked after both later runs, so neither the English nor the German one wrote.
    for (const auto& s : songs)
        EXPECT_EQ(StampOf(s), before[s]) << s;
    // A report that cannot reach standard output is a failure, and says why.
    for (const char* args : {"batch update ", "batch census --json "}) {
        // Every write to /dev/full fails with ENOSPC, so the report cannot reach standard output;
        // the plain update and the JSON census must both exit with 1 and give that reason on
        // standard error.
        r = Cli(args + dir + " >/dev/full");
        EXPECT_EQ(r.Exit, 1) << args;
        EXPECT_EQ(r.Err, "lyrivox-cli: standard output: cannot be written: No space left on "
                         "device\n")
            << args;
    }
    fs::remove_all(dir);
}

TEST(CliBatchLibrary, DryRunListsWhatWouldBeWrittenAndWritesNothing) {
    const std::string dir = MakeTempDir("lv-cli-batch-dry");
    WriteFileBytes(dir + "/a.mid", Song(0));
    WriteFileBytes(dir + "/b.mid", Song(1));
    // Bytes and stamp are both kept, so the check after the dry run covers content and metadata.
    const lv::AByte a = ReadFileBytes(dir + "/a.mid");
    const TStamp aStamp = StampOf(dir + "/a.mid");
    TRun r = Cli("batch update --dry-run " + dir);
    EXPECT_EQ(r.Exit, 0) << r.Err;
    // Both fresh songs would be written, so each path is listed in order before the usual report,
    // which ends with the count of files that would be written.
    EXPECT_EQ(r.Out, dir + "/a.mid\n" + dir +
                         "/b.mid\nTask successfully terminated!\n"
                         "2 files were processed!\nDry run: nothing was written, 2 files would be "
                         "written.\n");
    EXPECT_EQ(ReadFileBytes(dir + "/a.mid"), a);
    EXPECT_EQ(StampOf(dir + "/a.mid"), aStamp);
    // The census writes no list either, and says it would.
    r = Cli("batch census --dry-run " + dir);
    EXPECT_EQ(r.Exit, 0) << r.Err;
    // The first output line names the list the census would write, and that file must not exist
    // afterwards.
    EXPECT_EQ(Lines(r.Out).at(0), dir + "/Lyrics.txt");
    EXPECT_FALSE(fs::exists(dir + "/Lyrics.txt"));
    // Updated for real, nothing is left to list.
    ASSERT_EQ(Cli("batch update " + dir).Exit, 0);
    // a.mid was written as format 0 and stays so, while b.mid is format 1 and would change: only
    // b.mid is listed, and one file counts as unchanged.
    r = Cli("batch f0 --dry-run " + dir);
    EXPECT_EQ(r.Out, dir + "/b.mid\nTask successfully terminated!\n2 files were processed!\n"
                           "1 files were unchanged and not written.\n"
                           "Dry run: nothing was written, 1 files would be written.\n");
    fs::remove_all(dir);
}

// The tree holds a valid song, a file of only the four header bytes in a subfolder, a name whose
// byte 0xE9 alone is no valid UTF-8, and a FIFO named like a song.
TEST(CliBatchLibrary, JsonGivesOneRecordPerFileAndASummary) {
    const std::string dir = MakeTempDir("lv-cli-batch-json");
    fs::create_directories(dir + "/sub");
    WriteFileBytes(dir + "/ok.mid", Song(0));
    WriteFileBytes(dir + "/sub/broken.kar", {'M', 'T', 'h', 'd'});
    WriteFileBytes(dir + "/Caf\xE9.kar", Song(1)); // a Latin-1 name: no UTF-8
    ASSERT_EQ(::mkfifo((dir + "/pipe.mid").c_str(), 0644), 0);
    struct TCase {
        const char* Args;
        int Exit;
        std::map<std::string, std::string> Results; // by name below dir
        const char* Report;
    };
    // In both modes the FIFO is skipped but is not among the three found files; the census adds a
    // record for the Lyrics.txt it writes, and the report inside the summary follows --lang.
    const TCase cases[] = {
        {"batch update --json",
         1,
         {{"ok.mid", "written"},
          {"sub/broken.kar", "failed"},
          {"Caf\xE9.kar", "written"},
          {"pipe.mid", "skipped"}},
         "Task terminated!\n1 midi files out of 3 were NOT processed!\n1 entries were skipped."},
        {"batch census --json --lang de",
         1,
         {{"ok.mid", "lyrics"},
          {"sub/broken.kar", "failed"},
          {"Caf\xE9.kar", "lyrics"},
          {"pipe.mid", "skipped"},
          {"Lyrics.txt", "written"}},
         "Vorgang abgeschloßen!\n1 Dateien aus 3 wurden NICHT bearbeitet!\n"
         "1 Einträge wurden übersprungen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args);
        const TRun r = Cli(std::string(c.Args) + " " + ShellQuote(dir));
        EXPECT_EQ(r.Exit, c.Exit) << r.Err;
        const std::vector<std::string> lines = Lines(r.Out);
        // One JSON line per entry plus a closing summary line: five lines for the update, six for
        // the census.
        ASSERT_EQ(lines.size(), c.Results.size() + 1) << r.Out;
        std::map<std::string, std::string> results;
        for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
            // With exceptions off, a malformed line parses to a discarded value instead of
            // throwing, so is_object fails and the line is printed.
            const auto j = nlohmann::json::parse(lines[k], nullptr, false, false);
            ASSERT_TRUE(j.is_object()) << lines[k];
            ASSERT_TRUE(j.contains("message")) << lines[k];
            std::string path = j["path"];
            // The byte array replaces the text path, so the Latin-1 name is rebuilt exactly (233
            // becomes the single byte 0xE9) and matches its key in Results.
            if (j.contains("path_bytes")) { // the exact name, byte by byte
                path.clear();
                for (const auto& b : j["path_bytes"])
                    path += static_cast<char>(b.get<int>());
            }
            // rfind at position 0 is a prefix test; the prefix and its slash are then cut off, so
            // dir/sub/broken.kar is keyed as sub/broken.kar.
            ASSERT_EQ(path.rfind(dir + "/", 0), 0u) << path;
            results[path.substr(dir.size() + 1)] = j["result"];
            if (j["result"] == "failed") {
                EXPECT_NE(j["message"], "") << lines[k];
            }
        }
        EXPECT_EQ(results, c.Results);
        const auto summary = nlohmann::json::parse(lines.back(), nullptr, false);
        ASSERT_TRUE(summary.contains("summary")) << lines.back();
        // Found counts ok.mid, broken.kar and the Latin-1 song, errors counts the broken one, and
        // skipped counts the FIFO.
        EXPECT_EQ(summary["summary"]["found"], 3);
        EXPECT_EQ(summary["summary"]["errors"], 1);
        EXPECT_EQ(summary["summary"]["skipped"], 1);
        EXPECT_EQ(summary["summary"]["report"], c.Report);
    }
    fs::remove_all(dir);
}

// A run whose standard error goes to a log still shows that it goes on: a
// line of its own at each interval, without terminal control characters.
TEST(CliBatchLibrary, TheProgressLineReachesALog) {
    const std::string dir = MakeTempDir("lv-cli-batch-progress");
    // Long songs, each one read, built and flushed to disk: the run lasts many intervals.
    const int count = 200;
    // Numbering from 100 gives every name three digits, so 100.kar to 299.kar sort the same as
    // text and as numbers.
    const lv::AByte song = Song(0, 40, 1500);
    for (int k = 0; k < count; ++k)
        WriteFileBytes(dir + "/" + std::to_string(100 + k) + ".kar", song);
    TRun r = Cli("batch f1 --progress 0.01 " + dir);
    // Standard error is captured, not a terminal, so no escape character may appear in it.
    EXPECT_FALSE(Has(r.Err, "\033")) << r.Err;
    int progressLines = 0;
    // A progress line starts with "[" and holds a position out of 200 followed by a path in the
    // folder, such as "[17/200] <dir>/116.kar"; two or more show that the line repeats.
    for (const auto& line : Lines(r.Err))
        if (line.rfind("[", 0) == 0 && Has(line, "/" + std::to_string(count) + "] " + dir + "/"))
            ++progressLines;
    EXPECT_GE(progressLines, 2) << r.Err;
    // --quiet: none.
    r = Cli("batch f0 --quiet --progress 0.01 " + dir);
    for (const auto& line : Lines(r.Err))
        EXPECT_NE(line.rfind("[", 0), 0u) << line;
    fs::remove_all(dir);
}

// The library holds a plain song, one inside a folder made unreadable, a name containing a line
// break, a FIFO, and a file link and a folder link that both point to elsewhere, outside the
// library.
TEST(CliBatchLibrary, OddEntriesNeitherHangNorPassUnnoticed) {
    const std::string base = MakeTempDir("lv-cli-batch-odd");
    const std::string dir = base + "/library";
    fs::create_directories(dir + "/locked");
    fs::create_directories(base + "/elsewhere");
    WriteFileBytes(dir + "/a.mid", Song(0));
    WriteFileBytes(dir + "/locked/b.mid", Song(0));
    WriteFileBytes(dir + "/two\nlines.kar", Song(1));
    WriteFileBytes(base + "/elsewhere/x.mid", Song(1));
    const lv::AByte outside = ReadFileBytes(base + "/elsewhere/x.mid");
    ASSERT_EQ(::mkfifo((dir + "/pipe.mid").c_str(), 0644), 0);
    fs::create_symlink(base + "/elsewhere/x.mid", dir + "/link.mid");
    fs::create_directory_symlink(base + "/elsewhere", dir + "/linked");

    // Permissions do not stop root: then the command runs as "nobody", who owns the tree.
    std::string as;
    if (::geteuid() == 0) {
        if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "root without setpriv";
        ASSERT_EQ(std::system(("chown -R 65534:65534 " + ShellQuote(base)).c_str()), 0);
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    ::chmod((dir + "/locked").c_str(), 0);
    // chown ran before chmod, so the command runs as the owner of locked and mode 0 still shuts it
    // out.
    const TRun r =
        RunCliBoth(as + "timeout 60 " + ShellQuote(LV_CLI_PATH), "batch update " + ShellQuote(dir));
    EXPECT_EQ(r.Exit, 1) << r.Err;
    // Two songs are processed (a.mid and the name with a line break), and the three skipped
    // entries are pipe.mid, link.mid and the linked folder; b.mid lies in the unreadable folder
    // and is never seen.
    EXPECT_EQ(r.Out, "Task terminated!\n2 files were processed!\n3 entries were skipped.\n"
                     "1 folders could NOT be read!\n");
    EXPECT_TRUE(Has(r.Err, "lyrivox-cli: " + dir +
                               "/locked: the folder cannot be read: "
                               "Permission denied\n"))
        << r.Err;
    EXPECT_TRUE(Has(r.Err, "lyrivox-cli: " + dir + "/pipe.mid: not a regular file, skipped\n"))
        << r.Err;
    EXPECT_TRUE(Has(r.Err, "lyrivox-cli: " + dir + "/link.mid: symbolic link, not followed\n"))
        << r.Err;
    // The link target keeps its bytes while a.mid was updated to format 0: byte 9 is the low byte
    // of the format field in the MIDI file header.
    EXPECT_EQ(ReadFileBytes(base + "/elsewhere/x.mid"), outside);
    EXPECT_EQ(ReadFileBytes(dir + "/a.mid").at(9), 0);

    // The census list of a name with a line break is read back as its own.
    const std::string census =
        RunCliBoth(as + ShellQuote(LV_CLI_PATH), "batch census --quiet " + ShellQuote(dir)).Out;
    // The census above runs quietly and without timeout, and its report still counts the locked
    // folder.
    EXPECT_TRUE(Has(census, "1 folders could NOT be read!")) << census;
    // In the list the line break is written as a backslash and n, followed by a tab, y and CRLF.
    EXPECT_TRUE(Has(ReadText(dir + "/Lyrics.txt"), "two\\nlines\ty\r\n"));
    // A second census must not report the list it wrote, escaped name included, as not written by
    // the census.
    const TRun again = RunCliBoth(as + ShellQuote(LV_CLI_PATH), "batch census " + ShellQuote(dir));
    EXPECT_FALSE(Has(again.Err, "was not written by the lyrics census")) << again.Err;
    ::chmod((dir + "/locked").c_str(), 0755);
    // remove_all can only enter locked because its mode was set back to 0755 just above.
    fs::remove_all(base);
}
