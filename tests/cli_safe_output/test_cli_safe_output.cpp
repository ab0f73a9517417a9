// How lyrivox-cli writes: text outputs are stored as songs are (never over
// the song, through links, keeping permissions and owner), whatever a command
// prints is checked, and every failure names the file and the system's reason.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "ChildProcess.h"
#include "CliRun.h"
#include "SmfBuilder.h"

using namespace lvtest;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// Runs "cli ARGS" through the shell; ARGS may redirect standard output.
TRun Cli(const std::string& args) {
    return RunCliBoth(LV_CLI_PATH, args);
}

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// A song with a title, a performer and two lines of lyrics under a melody.
lv::AByte LyricSong() {
    TSmfBuilder b(1, 480);
    b.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack();
    auto& t = b.AddTrack();
    t.Lyric(0, "Song").Lyric(0, "\r").Lyric(0, "Band").Lyric(0, "\r");
    t.NoteOn(480, 0, 60, 100).Lyric(0, "Hal").NoteOff(240, 0, 60);
    t.NoteOn(240, 0, 62, 100).Lyric(0, "lo ").NoteOff(240, 0, 62);
    t.NoteOn(240, 0, 64, 100).Lyric(0, "du").Lyric(0, "\r").NoteOff(240, 0, 64);
    t.NoteOn(240, 0, 65, 100).Lyric(0, "da ").NoteOff(240, 0, 65);
    t.EndOfTrack(480);
    return b.Build();
}

bool HasTemporaryFile(const std::string& dir) {
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().filename().string().find(".lvtmp") != std::string::npos) return true;
    return false;
}

std::string Fill(std::string text, const std::string& dir) {
    for (auto p = text.find("{dir}"); p != std::string::npos; p = text.find("{dir}"))
        text.replace(p, 5, dir);
    return text;
}

// A tmpfs of 64 KiB mounted on a fresh folder, unmounted at the end; empty
// when this machine cannot mount one (not root, no permission).
struct TSmallFileSystem {
    std::string Dir;
    TSmallFileSystem() {
        Dir = MakeTempDir("lv-cli-fs");
        if (::geteuid() != 0 ||
            std::system(("mount -t tmpfs -o size=64k tmpfs " + Dir + " 2>/dev/null").c_str()) !=
                0) {
            fs::remove_all(Dir);
            Dir.clear();
        }
    }
    ~TSmallFileSystem() {
        if (Dir.empty()) return;
        std::system(("umount " + Dir).c_str());
        fs::remove_all(Dir);
    }
};

// Whether "cli ARGS" can run as the user nobody here.
bool CanRunAsNobody() {
    return ::geteuid() == 0 && RunShell("command -v setpriv >/dev/null").Exit == 0 &&
           RunShell("setpriv --reuid=65534 --regid=65534 --clear-groups " +
                    std::string(LV_CLI_PATH) + " --help >/dev/null 2>&1")
                   .Exit == 0;
}

TRun CliAsNobody(const std::string& args) {
    return RunCliBoth(
        std::string("setpriv --reuid=65534 --regid=65534 --clear-groups ") + LV_CLI_PATH, args);
}

} // namespace

// Whatever a command prints has to arrive: on a full disk or a closed
// standard output the command fails with the reason, never exit 0 silently.
TEST(CliSafeOutput, EveryPrintingCommandChecksStandardOutput) {
    const std::string dir = MakeTempDir("lv-cli-out");
    WriteFileBytes(dir + "/song.mid", LyricSong());
    WriteText(dir + "/text.txt", "Titel\r\nSänger\r\nHallo Sonnenschein\r\n");
    const char* commands[] = {
        "info {dir}/song.mid",
        "info --json --events {dir}/song.mid",
        "lyrics export {dir}/song.mid",
        "lyrics export {dir}/song.mid -",
        "lyrics mtc-export {dir}/song.mid",
        "lyrics lrc-export {dir}/song.mid",
        "lyrics lrc-export --enhanced {dir}/song.mid",
        "hyphenate --lang de {dir}/text.txt",
        "hyphenate --lang en < {dir}/text.txt",
        "--help",
        "lyrics --help",
        "info --help",
    };
    struct Sink {
        const char* Redirect;
        const char* Reason;
    } sinks[] = {{">/dev/full", "standard output: cannot be written: No space left on device\n"},
                 {">&-", "standard output: cannot be written: Bad file descriptor\n"}};
    for (const char* c : commands) {
        const std::string args = Fill(c, dir);
        const TRun fine = Cli(args);
        EXPECT_EQ(fine.Exit, 0) << args << "\n" << fine.Err;
        EXPECT_FALSE(fine.Out.empty()) << args;
        for (const auto& sink : sinks) {
            const TRun r = Cli(args + " " + sink.Redirect);
            EXPECT_EQ(r.Exit, 1) << args << " " << sink.Redirect;
            // one message, naming what failed and why
            EXPECT_EQ(r.Err, std::string("lyrivox-cli: ") + sink.Reason)
                << args << " " << sink.Redirect;
        }
    }
    // Named as an output file, a device or a pipe is written straight into.
    for (const char* c : {"lyrics lrc-export {dir}/song.mid -o /dev/stdout",
                          "lyrics mtc-export {dir}/song.mid /dev/stdout",
                          "lyrics export {dir}/song.mid /dev/stdout"}) {
        const std::string args = Fill(c, dir);
        std::string toStdout = args.substr(0, args.find(" /dev/stdout"));
        if (toStdout.size() > 3 && toStdout.compare(toStdout.size() - 3, 3, " -o") == 0)
            toStdout.resize(toStdout.size() - 3);
        const TRun piped = Cli(args + " | cat");
        EXPECT_EQ(piped.Exit, 0) << args << "\n" << piped.Err;
        EXPECT_EQ(piped.Out, Cli(toStdout).Out) << args;
        const TRun full = Cli(Fill(c, dir) + " >/dev/full");
        EXPECT_EQ(full.Exit, 1) << args;
        EXPECT_NE(full.Err.find("No space left on device"), std::string::npos) << full.Err;
    }
    // German messages give the reason in German.
    const TRun r = Cli("info --lang de " + dir + "/song.mid >/dev/full");
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Err,
              "lyrivox-cli: Standardausgabe: kann nicht geschrieben werden: Auf dem Gerät ist "
              "kein Speicherplatz mehr verfügbar\n");
    fs::remove_all(dir);
}

// A text output is never written over the song it comes from, under any
// name: the same path, a symbolic link or a hard link to it.
TEST(CliSafeOutput, TextOutputsNeverReplaceTheSong) {
    const std::string dir = MakeTempDir("lv-cli-out");
    const lv::AByte song = LyricSong();
    WriteFileBytes(dir + "/song.mid", song);
    fs::create_symlink(dir + "/song.mid", dir + "/link.txt");
    fs::create_hard_link(dir + "/song.mid", dir + "/hard.txt");
    const char* commands[] = {
        "lyrics lrc-export {dir}/song.mid -o {dir}/song.mid",
        "lyrics lrc-export {dir}/song.mid -o {dir}/link.txt",
        "lyrics lrc-export {dir}/song.mid --out {dir}/hard.txt",
        "lyrics lrc-export {dir}/song.mid -o {dir}/./song.mid",
        "lyrics mtc-export {dir}/song.mid {dir}/link.txt",
        "lyrics mtc-export {dir}/song.mid {dir}/song.mid",
        "lyrics export {dir}/song.mid {dir}/link.txt",
        "lyrics export {dir}/song.mid {dir}/hard.txt",
    };
    for (const char* c : commands) {
        const std::string args = Fill(c, dir);
        const TRun r = Cli(args);
        EXPECT_EQ(r.Exit, 1) << args;
        EXPECT_NE(r.Err.find("is the song itself"), std::string::npos) << args << "\n" << r.Err;
        EXPECT_EQ(ReadFileBytes(dir + "/song.mid"), song) << args;
        EXPECT_TRUE(fs::is_symlink(dir + "/link.txt")) << args;
    }
    EXPECT_FALSE(HasTemporaryFile(dir));
    fs::remove_all(dir);
}

// Text outputs replace an existing file as a song save does: its permissions
// (and, for root, its owner) stay, a link stays a link and its file gets the
// text, and no temporary file is left.
TEST(CliSafeOutput, TextOutputsAreStoredLikeSongs) {
    const std::string dir = MakeTempDir("lv-cli-out");
    WriteFileBytes(dir + "/song.mid", LyricSong());
    fs::create_directory(dir + "/elsewhere");
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* ToFile;   // {out} is the output file
        const char* ToStdout; // the same text on standard output
    } cases[] = {
        {"lyrics export {dir}/song.mid {out}", "lyrics export {dir}/song.mid"},
        {"lyrics mtc-export {dir}/song.mid {out}", "lyrics mtc-export {dir}/song.mid"},
        {"lyrics lrc-export {dir}/song.mid -o {out}", "lyrics lrc-export {dir}/song.mid"},
        {"lyrics lrc-export --enhanced {dir}/song.mid -o {out}",
         "lyrics lrc-export --enhanced {dir}/song.mid"},
    };
    for (const auto& c : cases) {
        const std::string want = Cli(Fill(c.ToStdout, dir)).Out;
        ASSERT_FALSE(want.empty()) << c.ToStdout;
        for (const bool throughLink : {false, true}) {
            const std::string real = dir + "/elsewhere/out.txt";
            const std::string out = throughLink ? dir + "/link.txt" : dir + "/out.txt";
            const std::string file = throughLink ? real : out;
            WriteText(file, "old text");
            ::chmod(file.c_str(), 0604);
            if (root) {
                ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
            }
            if (throughLink) fs::create_symlink(real, out);
            std::string args = Fill(c.ToFile, dir);
            args.replace(args.find("{out}"), 5, out);
            const TRun r = Cli(args);
            EXPECT_EQ(r.Exit, 0) << args << "\n" << r.Err;
            EXPECT_EQ(ReadText(file), want) << args;
            EXPECT_EQ(fs::is_symlink(out), throughLink) << args;
            struct stat st {};
            ::stat(file.c_str(), &st);
            EXPECT_EQ(st.st_mode & 07777, 0604u) << args;
            if (root) {
                EXPECT_EQ(st.st_uid, kNobody) << args;
            }
            fs::remove(out);
            fs::remove(file);
            EXPECT_FALSE(HasTemporaryFile(dir)) << args;
        }
    }
    // The census list keeps its permissions as well.
    EXPECT_EQ(Cli("batch census " + dir).Exit, 0);
    ::chmod((dir + "/Lyrics.txt").c_str(), 0600);
    EXPECT_EQ(Cli("batch census " + dir).Exit, 0);
    struct stat st {};
    ::stat((dir + "/Lyrics.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_FALSE(HasTemporaryFile(dir));
    fs::remove_all(dir);
}

// Songs and texts with names of up to 255 bytes are written; a longer name
// is refused with the system's reason.
TEST(CliSafeOutput, LongNames) {
    const std::string dir = MakeTempDir("lv-cli-out");
    const std::string name250 = std::string(246, 'n') + ".mid";
    const std::string song = dir + "/" + name250;
    WriteFileBytes(song, LyricSong());
    TRun r = Cli("save " + Quote(song));
    EXPECT_EQ(r.Exit, 0) << r.Err;
    r = Cli("lyrics export " + Quote(song) + " " +
            Quote(dir + "/" + std::string(251, 't') + ".txt"));
    EXPECT_EQ(r.Exit, 0) << r.Err;
    EXPECT_TRUE(fs::exists(dir + "/" + std::string(251, 't') + ".txt"));
    const std::string tooLong = dir + "/" + std::string(252, 'x') + ".txt";
    r = Cli("lyrics lrc-export " + Quote(song) + " -o " + Quote(tooLong));
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Err.find(tooLong), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("File name too long"), std::string::npos) << r.Err;
    r = Cli("convert --format 0 " + Quote(song) + " " + Quote(dir + "/" + std::string(256, 'y')));
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Err.find("File name too long"), std::string::npos) << r.Err;
    EXPECT_FALSE(HasTemporaryFile(dir));
    fs::remove_all(dir);
}

// A full disk: every write fails with the file's name and the reason, and
// what was there keeps its bytes.
TEST(CliSafeOutput, FullDisk) {
    TSmallFileSystem small;
    if (small.Dir.empty()) GTEST_SKIP() << "no small file system to fill";
    const std::string dir = small.Dir;
    WriteFileBytes(dir + "/song.mid", LyricSong());
    WriteText(dir + "/out.txt", "old text");
    // Fill what is left.
    RunShell("dd if=/dev/zero of=" + dir + "/filler bs=1k count=100 2>/dev/null");
    const char* commands[] = {
        "lyrics export {dir}/song.mid {dir}/out.txt",
        "lyrics mtc-export {dir}/song.mid {dir}/out.txt",
        "lyrics lrc-export {dir}/song.mid -o {dir}/out.txt",
        "convert --format 0 {dir}/song.mid {dir}/out.txt",
        "save {dir}/song.mid",
        "lyrics upper {dir}/song.mid",
    };
    const lv::AByte song = ReadFileBytes(dir + "/song.mid");
    for (const char* c : commands) {
        const std::string args = Fill(c, dir);
        const TRun r = Cli(args);
        EXPECT_EQ(r.Exit, 1) << args;
        EXPECT_NE(r.Err.find("No space left on device"), std::string::npos) << args << "\n"
                                                                            << r.Err;
        EXPECT_EQ(ReadText(dir + "/out.txt"), "old text") << args;
        EXPECT_EQ(ReadFileBytes(dir + "/song.mid"), song) << args;
        EXPECT_FALSE(HasTemporaryFile(dir)) << args;
    }
}

// As a user who may not write there: a folder that is not theirs, a song that
// is not theirs in a folder that is. Nothing changes and the reason is told.
TEST(CliSafeOutput, PermissionsAreRespected) {
    if (!CanRunAsNobody()) GTEST_SKIP() << "cannot run as another user here";
    const std::string dir = MakeTempDir("lv-cli-out");
    ::chmod(dir.c_str(), 0755);
    fs::create_directory(dir + "/theirs");
    ::chmod((dir + "/theirs").c_str(), 0755);
    fs::create_directory(dir + "/mine");
    ASSERT_EQ(::chown((dir + "/mine").c_str(), kNobody, kNobody), 0);
    const lv::AByte song = LyricSong();
    WriteFileBytes(dir + "/mine/song.mid", song); // root's song in nobody's folder
    ::chmod((dir + "/mine/song.mid").c_str(), 0644);
    WriteText(dir + "/theirs/secret.txt", "[00:01.00]Hallo\n");
    ::chmod((dir + "/theirs/secret.txt").c_str(), 0600);
    struct Case {
        const char* Args;
        const char* Reason;
    } cases[] = {
        {"lyrics export {dir}/mine/song.mid {dir}/theirs/out.txt", "Permission denied"},
        {"convert --format 0 {dir}/mine/song.mid {dir}/theirs/out.mid", "Permission denied"},
        {"save {dir}/mine/song.mid", "may not be overwritten!\nPermission denied"},
        {"lyrics upper {dir}/mine/song.mid", "may not be overwritten!\nPermission denied"},
        // texts they may not read
        {"lyrics lrc-import {dir}/mine/song.mid {dir}/theirs/secret.txt",
         "secret.txt cannot be read.\nPermission denied"},
        {"lyrics mtc-import {dir}/mine/song.mid {dir}/theirs/secret.txt",
         "secret.txt: cannot be read: Permission denied"},
        {"hyphenate --lang en {dir}/theirs/secret.txt",
         "secret.txt: cannot be read: Permission denied"},
    };
    for (const auto& c : cases) {
        const std::string args = Fill(c.Args, dir);
        const TRun r = CliAsNobody(args);
        EXPECT_EQ(r.Exit, 1) << args;
        EXPECT_NE(r.Err.find(c.Reason), std::string::npos) << args << "\n" << r.Err;
        EXPECT_EQ(ReadFileBytes(dir + "/mine/song.mid"), song) << args;
        struct stat st {};
        ::stat((dir + "/mine/song.mid").c_str(), &st);
        EXPECT_EQ(st.st_uid, 0u) << args;
    }
    EXPECT_FALSE(HasTemporaryFile(dir));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/theirs"), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

// Input that cannot be read is told as such, never as a library's text; a
// closed standard input is a wrong command line.
TEST(CliSafeOutput, UnreadableInput) {
    const std::string dir = MakeTempDir("lv-cli-out");
    WriteFileBytes(dir + "/song.mid", LyricSong());
    struct Case {
        const char* Args;
        int Exit;
        const char* Says;
    } cases[] = {
        {"hyphenate --lang de <&-", 2, "standard input is closed"},
        {"hyphenate --lang de - <&-", 2, "standard input is closed"},
        {"lyrics mtc-import {dir}/song.mid - <&-", 2, "standard input is closed"},
        {"hyphenate --lang en < {dir}", 1, "standard input: cannot be read: Is a directory"},
        {"hyphenate --lang de < {dir}", 1,
         "Standardeingabe: kann nicht gelesen werden: Ist ein Verzeichnis"},
        {"lyrics mtc-import {dir}/song.mid - < {dir}", 1, "Is a directory"},
        // a folder where the census list goes is kept, and said so
        {"batch census {dir}/census", 1, "was not written by the lyrics census and is kept"},
    };
    fs::create_directories(dir + "/census/Lyrics.txt");
    WriteFileBytes(dir + "/census/song.mid", LyricSong());
    for (const auto& c : cases) {
        const std::string args = Fill(c.Args, dir);
        const TRun r = Cli(args);
        EXPECT_EQ(r.Exit, c.Exit) << args << "\n" << r.Err;
        EXPECT_NE(r.Err.find(c.Says), std::string::npos) << args << "\n" << r.Err;
        EXPECT_EQ(r.Err.find("basic_filebuf"), std::string::npos) << r.Err;
    }
    fs::remove_all(dir);
}

// A file too large to hold in memory is refused with its size, not with the
// library's "std::bad_alloc".
TEST(CliSafeOutput, FileTooLargeIsRefusedWithItsSize) {
    const std::string dir = MakeTempDir("lv-cli-out");
    struct Case {
        std::uintmax_t Size;
        const char* Limit; // a shell command before the program
    } cases[] = {
        {3221225472u, ""},                    // more than a song can be
        {400u << 20, "ulimit -v 350000 && "}, // more than this process may have
    };
    for (const auto& c : cases) {
        const std::string huge = dir + "/huge.mid";
        {
            TSmfBuilder b(0, 480);
            b.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).EndOfTrack();
            WriteFileBytes(huge, b.Build());
        }
        fs::resize_file(huge, c.Size); // sparse: takes no room
        const TRun r = RunCliBoth(std::string(c.Limit) + LV_CLI_PATH, "info " + huge);
        EXPECT_EQ(r.Exit, 1) << c.Size;
        EXPECT_NE(r.Err.find("file too large (" + std::to_string(c.Size) + " bytes)"),
                  std::string::npos)
            << r.Err;
        EXPECT_EQ(r.Err.find("bad_alloc"), std::string::npos) << r.Err;
        fs::remove(huge);
    }
    fs::remove_all(dir);
}

// A save ended by SIGTERM, SIGHUP, Ctrl+C or SIGKILL at any moment leaves the
// song whole (its old bytes or the complete new ones) and no temporary file.
TEST(CliSafeOutput, InterruptedSavesLeaveNothingBehind) {
    const std::string dir = MakeTempDir("lv-cli-kill");
    // A long song, so the save takes a while.
    TSmfBuilder b(1, 480);
    b.AddTrack().Tempo(0, 500000).EndOfTrack();
    for (int track = 0; track < 8; ++track) {
        auto& t = b.AddTrack();
        for (int i = 0; i < 60000; ++i)
            t.NoteOn(i == 0 ? 0 : 10, track, 40 + i % 40, 100).NoteOff(10, track, 40 + i % 40);
        t.EndOfTrack();
    }
    const lv::AByte old = b.Build();
    // What an uninterrupted save writes.
    WriteFileBytes(dir + "/whole.mid", old);
    ASSERT_EQ(Cli("save " + dir + "/whole.mid").Exit, 0);
    const lv::AByte saved = ReadFileBytes(dir + "/whole.mid");
    fs::remove(dir + "/whole.mid");

    const std::string song = dir + "/song.mid";
    int interrupted = 0;
    for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
        for (const int ms : {5, 40, 120, 300}) {
            WriteFileBytes(song, old);
            TChild child;
            ASSERT_TRUE(child.Start({LV_CLI_PATH, "save", song}, dir + "/run.log"));
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            if (child.Running()) {
                ++interrupted;
                ::kill(child.Pid, sig);
            }
            child.Wait();
            const lv::AByte now = ReadFileBytes(song);
            EXPECT_TRUE(now == old || now == saved) << sig << " after " << ms << " ms";
            EXPECT_FALSE(HasTemporaryFile(dir)) << sig << " after " << ms << " ms";
        }
    }
    EXPECT_GT(interrupted, 0) << "every save finished before its signal";
    fs::remove_all(dir);
}

// A file system mounted read-only: nothing is written and the reason is told.
TEST(CliSafeOutput, ReadOnlyFileSystem) {
    TSmallFileSystem small;
    if (small.Dir.empty()) GTEST_SKIP() << "no file system to mount read-only";
    const std::string dir = small.Dir;
    WriteFileBytes(dir + "/song.mid", LyricSong());
    WriteText(dir + "/out.txt", "old text");
    ASSERT_EQ(std::system(("mount -o remount,ro " + dir).c_str()), 0);
    const lv::AByte song = ReadFileBytes(dir + "/song.mid");
    const char* commands[] = {
        "lyrics export {dir}/song.mid {dir}/out.txt",
        "lyrics lrc-export {dir}/song.mid -o {dir}/new.txt",
        "convert --format 0 {dir}/song.mid {dir}/new.mid",
        "save {dir}/song.mid",
    };
    for (const char* c : commands) {
        const std::string args = Fill(c, dir);
        const TRun r = Cli(args);
        EXPECT_EQ(r.Exit, 1) << args;
        EXPECT_NE(r.Err.find("Read-only file system"), std::string::npos) << args << "\n" << r.Err;
        EXPECT_EQ(ReadText(dir + "/out.txt"), "old text") << args;
        EXPECT_EQ(ReadFileBytes(dir + "/song.mid"), song) << args;
    }
    EXPECT_FALSE(fs::exists(dir + "/new.txt"));
    EXPECT_FALSE(fs::exists(dir + "/new.mid"));
}
