// Saving never loses the old file: failures part-way through leave it
// byte-identical and leave no temporary file behind. Tests run as root, where
// folder permissions stop nothing, so the failures are injected through the
// save hooks (a write that stops after N bytes, a failing flush or rename).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>

#include "FakeDialogs.h"
#include "WriterTestSupport.h"
#include "writer/SafeSave.h"
#include "writer/Writer.h"

using namespace lvtest;

namespace {

// Restores the default file operations when a test ends.
struct THookGuard {
    explicit THookGuard(lv::TSaveHooks h) : Old(lv::SetSaveHooks(std::move(h))) {}
    ~THookGuard() { lv::SetSaveHooks(std::move(Old)); }
    lv::TSaveHooks Old;
};

// A write that lets `budget` bytes through in small pieces, then fails with err.
lv::TSaveHooks FailWriteAfter(std::size_t budget, int err) {
    auto left = std::make_shared<std::size_t>(budget);
    lv::TSaveHooks h;
    h.Write = [left, err](int fd, const std::uint8_t* data, std::size_t size) -> long {
        if (*left == 0) {
            errno = err;
            return -1;
        }
        const std::size_t n = std::min({size, *left, std::size_t{7}});
        const long r = static_cast<long>(::write(fd, data, n));
        if (r > 0) *left -= static_cast<std::size_t>(r);
        return r;
    };
    return h;
}

lv::TSong SmallSong() {
    TSongSetup setup;
    setup.SongEndTick = 960;
    setup.BuildTimes = false;
    lv::TSong s = MakeSong(setup);
    s.SongLoaded = true;
    for (int i = 0; i < 20; ++i)
        AddNote(s, 0, i * 48, 24, 0, 60 + i);
    return s;
}

std::vector<std::string> FolderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool HasTemporaryFile(const std::string& dir) {
    for (const auto& name : FolderEntries(dir))
        if (name.find(".lvtmp-") != std::string::npos) return true;
    return false;
}

// Runs body in a child process and returns its wait status; body's return
// value is the child's exit status.
int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

constexpr uid_t kNobody = 65534;

// Hooks that make a save name its temporary file from the start, as on a
// file system without unnamed files.
lv::TSaveHooks NamedFromTheStart() {
    lv::TSaveHooks h;
    h.OpenUnnamed = [](const std::string&) {
        errno = EOPNOTSUPP;
        return -1;
    };
    return h;
}

// Whether dir's file system has files without a name (O_TMPFILE).
bool HasUnnamedFiles(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

} // namespace

TEST(SafeSave, FailurePartWayLeavesTheOldFileUntouched) {
    const lv::AByte old = {'M', 'T', 'h', 'd', 'o', 'l', 'd', ' ', 's', 'o', 'n', 'g'};
    struct Case {
        const char* Name;
        std::function<lv::TSaveHooks()> Hooks;
        bool Format0;
        std::string Message;
    };
    lv::TSaveHooks syncFails;
    syncFails.Sync = [](int) {
        errno = EIO;
        return -1;
    };
    lv::TSaveHooks renameFails;
    renameFails.Rename = [](const std::string&, const std::string&) {
        errno = EXDEV;
        return -1;
    };
    const std::size_t size0 = lv::BuildFormat0Image(SmallSong(), "song.mid").size();
    const std::size_t size1 = lv::BuildFormat1Image(SmallSong()).size();
    // Every message ends with the system's reason on a line of its own.
    const std::string kNoSpace = "\rAuf dem Gerät ist kein Speicherplatz mehr verfügbar";
    std::vector<Case> cases = {
        {"disk full at once", [] { return FailWriteAfter(0, ENOSPC); }, true,
         "Beim Speichern der Datei \"{t}\" sind nur 0 aus " + std::to_string(size0) +
             " Bytes gespeichert" + kNoSpace},
        {"disk full part-way", [] { return FailWriteAfter(30, ENOSPC); }, true,
         "Beim Speichern der Datei \"{t}\" sind nur 30 aus " + std::to_string(size0) +
             " Bytes gespeichert" + kNoSpace},
        {"disk full part-way, format 1", [] { return FailWriteAfter(45, ENOSPC); }, false,
         "Beim speichern der Datei \"{t}\" sind nur 45 aus " + std::to_string(size1) +
             " Bytes gespeichert" + kNoSpace},
        {"I/O error part-way", [] { return FailWriteAfter(10, EIO); }, true,
         "Fehler beim Schreiben der Datei \"{t}\"\rEingabe-/Ausgabefehler"},
        {"flush fails", [=] { return syncFails; }, false,
         "Fehler beim Schreiben der Datei \"{t}\"\rEingabe-/Ausgabefehler"},
        {"rename fails", [=] { return renameFails; }, true,
         "Fehler beim Schreiben der Datei \"{t}\"\rUngültiger Link über Gerätegrenzen hinweg"},
    };
    for (auto& c : cases) {
        // write-protected or not, the temporary file named from the start or not
        for (const int variant : {0, 1, 2, 3}) {
            const bool readOnly = (variant & 1) != 0;
            lv::TSaveHooks hooks = c.Hooks();
            if ((variant & 2) != 0) hooks.OpenUnnamed = NamedFromTheStart().OpenUnnamed;
            const std::string dir = MakeTempDir("lv-save");
            const std::string target = dir + "/song.mid";
            WriteFileBytes(target, old);
            ::chmod(target.c_str(), readOnly ? 0444 : 0640);
            TFakeDialogs dialogs;
            lv::TSong s = SmallSong();
            lv::TSongContext ctx;
            s.Language = "Deutsch";
            ctx.Dialogs = &dialogs;
            bool stored;
            {
                THookGuard guard(hooks);
                stored = c.Format0 ? lv::WriteFormat0File(s, ctx, target)
                                   : lv::WriteFormat1File(s, ctx, target);
            }
            EXPECT_FALSE(stored) << c.Name;
            EXPECT_EQ(ReadFileBytes(target), old) << c.Name;
            EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"song.mid"}) << c.Name;
            struct stat st {};
            ::stat(target.c_str(), &st);
            EXPECT_EQ(st.st_mode & 0777, readOnly ? 0444u : 0640u) << c.Name;
            ASSERT_EQ(dialogs.Log.size(), 1u) << c.Name;
            std::string want = c.Message;
            want.replace(want.find("{t}"), 3, target);
            EXPECT_EQ(dialogs.Log[0].Text, want) << c.Name;
            EXPECT_EQ(dialogs.Log[0].Caption, "Achtung");
            std::filesystem::remove_all(dir);
        }
    }
}

TEST(SafeSave, ReadOnlyTargetIsReplacedAndBecomesWritable) {
    const std::string dir = MakeTempDir("lv-save");
    const std::string target = dir + "/song.mid";
    WriteFileBytes(target, {'o', 'l', 'd'});
    ::chmod(target.c_str(), 0444);
    TFakeDialogs dialogs;
    lv::TSong s = SmallSong();
    lv::TSongContext ctx;
    ctx.Dialogs = &dialogs;
    ASSERT_TRUE(lv::WriteFormat0File(s, ctx, target));
    EXPECT_EQ(ReadFileBytes(target), lv::BuildFormat0Image(s, target));
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_TRUE(dialogs.Log.empty());
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"song.mid"});
    std::filesystem::remove_all(dir);
}

TEST(SafeSave, NewFileAndLinkedFile) {
    const std::string dir = MakeTempDir("lv-save");
    lv::TSong s = SmallSong();
    lv::TSongContext ctx;
    // a new file
    ASSERT_TRUE(lv::WriteFormat1File(s, ctx, dir + "/new.mid"));
    EXPECT_EQ(ReadFileBytes(dir + "/new.mid"), lv::BuildFormat1Image(s));
    // a link: the file it names gets the bytes, the link stays a link
    std::filesystem::create_directory(dir + "/real");
    WriteFileBytes(dir + "/real/song.mid", {'o', 'l', 'd'});
    std::filesystem::create_symlink("real/song.mid", dir + "/link.mid");
    ASSERT_TRUE(lv::WriteFormat1File(s, ctx, dir + "/link.mid"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link.mid"));
    EXPECT_EQ(ReadFileBytes(dir + "/real/song.mid"), lv::BuildFormat1Image(s));
    std::filesystem::remove_all(dir);
}

TEST(SafeSave, TargetThatCannotBeCreated) {
    const std::string dir = MakeTempDir("lv-save");
    TFakeDialogs dialogs;
    lv::TSong s = SmallSong();
    lv::TSongContext ctx;
    ctx.Dialogs = &dialogs;
    struct Case {
        std::string Target;
        bool Format0;
        std::string Message;
    } cases[] = {
        {dir + "/missing/song.mid", true,
         "Error rewriting the midifile \"" + dir +
             "/missing/song.mid\"!\rNo such file or directory"},
        {dir + "/missing/song.mid", false,
         "Error saving the midifile \"" + dir + "/missing/song.mid\"!\rNo such file or directory"},
        {dir, true, "Error rewriting the midifile \"" + dir + "\"!\rIs a directory"}, // a folder
        {dir + "/" + std::string(256, 'n'), false,
         "Error saving the midifile \"" + dir + "/" + std::string(256, 'n') +
             "\"!\rFile name too long"},
    };
    for (const auto& c : cases) {
        dialogs.Log.clear();
        EXPECT_FALSE(c.Format0 ? lv::WriteFormat0File(s, ctx, c.Target)
                               : lv::WriteFormat1File(s, ctx, c.Target));
        ASSERT_EQ(dialogs.Log.size(), 1u);
        EXPECT_EQ(dialogs.Log[0].Text, c.Message);
        EXPECT_EQ(dialogs.Log[0].Caption, "Warning");
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    std::filesystem::remove_all(dir);
}

TEST(SafeSave, WriteProtectionThatCannotBeLifted) {
    // Root may change any file's mode, so the refusal comes through the hook.
    lv::TSaveHooks hooks;
    hooks.Chmod = [](const std::string&, unsigned) {
        errno = EPERM;
        return -1;
    };
    struct Case {
        int SourceFormat;
        bool Format0;
        const char* English;
    } cases[] = {
        {1, true, "Error removing read only flag for midifile \"{t}\"!\rOperation not permitted"},
        {0, false, "Error removing read only flag for midifile \"{t}\"!\rOperation not permitted"},
        {1, false,
         "Error removing read only flag for the midifile \"{t}\"!\rOperation not permitted"},
    };
    for (const auto& c : cases) {
        const std::string dir = MakeTempDir("lv-save");
        const std::string target = dir + "/song.mid";
        WriteFileBytes(target, {'o', 'l', 'd'});
        ::chmod(target.c_str(), 0444);
        TFakeDialogs dialogs;
        lv::TSong s = SmallSong();
        lv::TSongContext ctx;
        s.SourceFormat = static_cast<std::uint8_t>(c.SourceFormat);
        ctx.Dialogs = &dialogs;
        bool stored;
        {
            THookGuard guard(hooks);
            stored = c.Format0 ? lv::WriteFormat0File(s, ctx, target)
                               : lv::WriteFormat1File(s, ctx, target);
        }
        EXPECT_FALSE(stored);
        EXPECT_EQ(ReadFileBytes(target), (lv::AByte{'o', 'l', 'd'}));
        EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"song.mid"});
        ASSERT_EQ(dialogs.Log.size(), 1u);
        std::string want = c.English;
        want.replace(want.find("{t}"), 3, target);
        EXPECT_EQ(dialogs.Log[0].Text, want);
        std::filesystem::remove_all(dir);
    }
}

TEST(SafeSave, APreparedSaveReplacesOnlyWhenCommitted) {
    // Flushed into the temporary file, a save replaces the target only on
    // Commit; dropped, it leaves the target and its write protection as they
    // were and no temporary file. One never prepared does not claim success.
    // Written without a name, the prepared file is not seen in the folder.
    const lv::AByte image = {'n', 'e', 'w'}, old = {'o', 'l', 'd'};
    for (const bool named : {false, true}) {
        for (const bool commit : {false, true}) {
            const std::string dir = MakeTempDir("lv-save");
            if (!named && !HasUnnamedFiles(dir)) continue;
            const std::string target = dir + "/song.mid";
            WriteFileBytes(target, old);
            ::chmod(target.c_str(), 0444);
            {
                THookGuard guard(named ? NamedFromTheStart() : lv::TSaveHooks{});
                lv::TPreparedSave save = lv::TPreparedSave::Prepare(target, image);
                ASSERT_EQ(save.Outcome().Result, lv::TSaveResult::Stored);
                EXPECT_EQ(ReadFileBytes(target), old);
                // the target, and the flushed temporary file when it has a name
                EXPECT_EQ(FolderEntries(dir).size(), named ? 2u : 1u);
                lv::TPreparedSave moved = std::move(save);
                if (commit) {
                    EXPECT_EQ(moved.Commit().Result, lv::TSaveResult::Stored);
                }
            }
            EXPECT_EQ(ReadFileBytes(target), commit ? image : old) << commit;
            struct stat st {};
            ::stat(target.c_str(), &st);
            EXPECT_EQ(st.st_mode & 0777, commit ? 0644u : 0444u) << commit;
            EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"song.mid"}) << commit;
            std::filesystem::remove_all(dir);
        }
    }
    lv::TPreparedSave never;
    EXPECT_NE(never.Commit().Result, lv::TSaveResult::Stored);
}

// A song whose name nearly fills the 255 bytes a name may have is saved: the
// temporary file's name is cut, at a character's start, to fit.
TEST(SafeSave, LongNamesAreSaved) {
    const std::string ae = "\xC3\xA4"; // ä
    std::string umlauts;
    for (int i = 0; i < 122; ++i)
        umlauts += ae;
    const std::string names[] = {std::string(236, 's') + ".mid", std::string(246, 's') + ".kar",
                                 std::string(251, 's') + ".mid", umlauts + "abc.mid"};
    for (const auto& name : names) {
        const std::string dir = MakeTempDir("lv-save");
        const std::string target = dir + "/" + name;
        WriteFileBytes(target, {'o', 'l', 'd'});
        std::string tempName;
        lv::TSaveHooks hooks;
        hooks.Rename = [&](const std::string& from, const std::string& to) {
            tempName = std::filesystem::path(from).filename().string();
            return std::rename(from.c_str(), to.c_str());
        };
        const lv::AByte image = {'n', 'e', 'w'};
        {
            THookGuard guard(hooks);
            EXPECT_EQ(lv::StoreFileImage(target, image).Result, lv::TSaveResult::Stored)
                << name.size();
        }
        EXPECT_EQ(ReadFileBytes(target), image) << name.size();
        EXPECT_LE(tempName.size(), 255u) << tempName;
        ASSERT_GT(tempName.size(), 16u);
        // ".NAME.lvtmp-XXXXXXXX" with NAME a leading part of the song's name,
        // never half a character.
        const std::string part = tempName.substr(1, tempName.size() - 16);
        EXPECT_EQ(name.compare(0, part.size(), part), 0) << tempName;
        if (name[0] != 's') {
            EXPECT_EQ(part.size() % 2, 0u) << part.size();
        }
        EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{name});
        std::filesystem::remove_all(dir);
    }
}

// Temporary files of saves that died (killed, a crash) are removed before the
// next save in their folder; a file another save still holds, and anything
// only resembling such a name, stay.
TEST(SafeSave, LeftoversOfDeadSavesAreRemoved) {
    const std::string dir = MakeTempDir("lv-save");
    const std::string outside = MakeTempDir("lv-save-outside");
    WriteFileBytes(outside + "/keep.mid", {'k'});
    const std::vector<std::string> stale = {".song.mid.lvtmp-0badc0de",
                                            ".other.kar.lvtmp-12ab34cd"};
    const std::vector<std::string> kept = {
        ".song.mid.lvtmp-1234567",  // seven digits
        ".song.mid.lvtmp-1234567g", // not a hex number
        "song.mid.lvtmp-12345678",  // no leading dot
        ".held.mid.lvtmp-12345678", // a save in progress holds it
        ".dir.mid.lvtmp-12345678",  // a folder
        ".link.mid.lvtmp-12345678", // a link, to a file elsewhere
    };
    for (const auto& n : stale)
        WriteFileBytes(dir + "/" + n, {'x'});
    for (const auto& n : kept) {
        if (n.rfind(".dir", 0) == 0)
            std::filesystem::create_directory(dir + "/" + n);
        else if (n.rfind(".link", 0) == 0)
            std::filesystem::create_symlink(outside + "/keep.mid", dir + "/" + n);
        else
            WriteFileBytes(dir + "/" + n, {'x'});
    }
    const int held = ::open((dir + "/.held.mid.lvtmp-12345678").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    WriteFileBytes(dir + "/song.mid", {'o', 'l', 'd'});
    EXPECT_EQ(lv::StoreFileImage(dir + "/song.mid", {'n', 'e', 'w'}).Result,
              lv::TSaveResult::Stored);
    std::vector<std::string> want = kept;
    want.push_back("song.mid");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(FolderEntries(dir), want);
    EXPECT_EQ(ReadFileBytes(outside + "/keep.mid"), (lv::AByte{'k'}));
    ::close(held);
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(outside);
}

// A save ended by SIGTERM, SIGHUP or Ctrl+C removes its temporary file and
// ends as the signal says; one killed outright leaves a file the next save in
// that folder removes. Written without a name, a killed save leaves nothing at
// all. The song keeps its old bytes either way.
TEST(SafeSave, InterruptedSavesLeaveNothingBehind) {
    const lv::AByte old = {'o', 'l', 'd'};
    const lv::AByte image(200000, 0x55);
    struct Case {
        int Signal;
        bool Named;
    } cases[] = {{SIGTERM, true}, {SIGHUP, true},   {SIGINT, true},
                 {SIGKILL, true}, {SIGKILL, false}, {SIGTERM, false}};
    for (const auto& c : cases) {
        const std::string dir = MakeTempDir("lv-save");
        if (!c.Named && !HasUnnamedFiles(dir)) {
            std::filesystem::remove_all(dir);
            continue;
        }
        const std::string target = dir + "/song.mid";
        WriteFileBytes(target, old);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // As a program starts: every signal has its default action.
            for (const int s : {SIGTERM, SIGHUP, SIGINT})
                ::signal(s, SIG_DFL);
            lv::TSaveHooks hooks = c.Named ? NamedFromTheStart() : lv::TSaveHooks{};
            hooks.Write = [&](int fd, const std::uint8_t* data, std::size_t) -> long {
                // A slow disk: part of the song is written, then it waits.
                if (::write(fd, data, 1000) != 1000 || ::write(ready[1], "w", 1) != 1) ::_exit(3);
                for (;;)
                    ::pause();
            };
            lv::SetSaveHooks(hooks);
            lv::StoreFileImage(target, image);
            ::_exit(2);
        }
        ASSERT_GT(pid, 0);
        ::close(ready[1]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1) << c.Signal;
        ::close(ready[0]);
        EXPECT_EQ(HasTemporaryFile(dir), c.Named) << c.Signal;
        ::kill(pid, c.Signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signal)
            << c.Signal << " " << status;
        EXPECT_EQ(ReadFileBytes(target), old) << c.Signal;
        if (c.Signal == SIGKILL && c.Named) {
            EXPECT_TRUE(HasTemporaryFile(dir));
            EXPECT_EQ(lv::StoreFileImage(target, {'n', 'e', 'w'}).Result, lv::TSaveResult::Stored);
        }
        EXPECT_FALSE(HasTemporaryFile(dir)) << c.Signal << " " << c.Named;
        std::filesystem::remove_all(dir);
    }
}

// A replaced song keeps its owner, group and permissions; when the new file
// cannot be given them, the song is not replaced and the message says so.
TEST(SafeSave, OwnerAndGroupStay) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
    const std::string dir = MakeTempDir("lv-save");
    const std::string target = dir + "/song.mid";
    WriteFileBytes(target, {'o', 'l', 'd'});
    ASSERT_EQ(::chown(target.c_str(), kNobody, kNobody), 0);
    ::chmod(target.c_str(), 0640);
    EXPECT_EQ(lv::StoreFileImage(target, {'n', 'e', 'w'}).Result, lv::TSaveResult::Stored);
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFileBytes(target), (lv::AByte{'n', 'e', 'w'}));

    lv::TSaveHooks hooks;
    hooks.Chown = [](int, unsigned, unsigned) {
        errno = EPERM;
        return -1;
    };
    lv::TSaveOutcome o;
    {
        THookGuard guard(hooks);
        o = lv::StoreFileImage(target, {'x'});
    }
    EXPECT_EQ(o.Result, lv::TSaveResult::OwnerNotKept);
    EXPECT_EQ(ReadFileBytes(target), (lv::AByte{'n', 'e', 'w'}));
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"song.mid"});
    TFakeDialogs dialogs;
    lv::TSong s = SmallSong();
    lv::TSongContext ctx;
    ctx.Dialogs = &dialogs;
    EXPECT_FALSE(lv::ReportSaveOutcome(s, ctx, target, o, 1, lv::TWriterKind::Format1Split));
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0].Text, "Error: the owner and group of the midifile \"" + target +
                                       "\" cannot be kept; the file stays unchanged!\r"
                                       "Operation not permitted");
    std::filesystem::remove_all(dir);
}

// Renaming over a file needs only the folder's permission: a user saving in
// a folder of their own still may not replace a song they may not write, nor
// one that would change hands.
TEST(SafeSave, AUserWhoMayNotWriteASongCannotReplaceIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
    struct Case {
        const char* Name;
        uid_t Owner;
        unsigned Mode;
        lv::TSaveResult Result;
        int Error;
    } cases[] = {
        {"another user's song", 0, 0644, lv::TSaveResult::NotPermitted, EACCES},
        {"another user's song anyone may write", 0, 0666, lv::TSaveResult::OwnerNotKept, EPERM},
        {"another user's write-protected song", 0, 0444, lv::TSaveResult::ReadOnlyFailed, EPERM},
        {"the user's own song", kNobody, 0644, lv::TSaveResult::Stored, 0},
        {"the user's own write-protected song", kNobody, 0444, lv::TSaveResult::Stored, 0},
    };
    for (const auto& c : cases) {
        const std::string dir = MakeTempDir("lv-save");
        ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
        const std::string target = dir + "/song.mid";
        WriteFileBytes(target, {'o', 'l', 'd'});
        ASSERT_EQ(::chown(target.c_str(), c.Owner, c.Owner), 0);
        ::chmod(target.c_str(), c.Mode);
        const int status = InChild([&] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                return 100;
            const lv::TSaveOutcome o = lv::StoreFileImage(target, {'n', 'e', 'w'});
            if (o.Result != c.Result) return 10 + static_cast<int>(o.Result);
            return o.Error == c.Error ? 0 : 50;
        });
        ASSERT_TRUE(WIFEXITED(status)) << c.Name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.Name;
        const bool stored = c.Result == lv::TSaveResult::Stored;
        const lv::AByte want = stored ? lv::AByte{'n', 'e', 'w'} : lv::AByte{'o', 'l', 'd'};
        EXPECT_EQ(ReadFileBytes(target), want) << c.Name;
        struct stat st {};
        ::stat(target.c_str(), &st);
        EXPECT_EQ(st.st_uid, c.Owner) << c.Name;
        EXPECT_EQ(st.st_mode & 0777, stored ? (c.Mode | 0200) : c.Mode) << c.Name;
        EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"song.mid"}) << c.Name;
        std::filesystem::remove_all(dir);
    }
    // The message names the song and the reason.
    TFakeDialogs dialogs;
    lv::TSong s = SmallSong();
    lv::TSongContext ctx;
    ctx.Dialogs = &dialogs;
    s.Language = "Deutsch";
    lv::TSaveOutcome o;
    o.Result = lv::TSaveResult::NotPermitted;
    o.Error = EACCES;
    EXPECT_FALSE(lv::ReportSaveOutcome(s, ctx, "/x/song.mid", o, 1, lv::TWriterKind::Format0));
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0].Text,
              "Fehler: Die Datei \"/x/song.mid\" darf nicht überschrieben werden!\r"
              "Keine Berechtigung");
}

// A small file system that fills up part-way: the song keeps its bytes, no
// temporary file stays, and the message gives the reason.
TEST(SafeSave, FullFileSystem) {
    const std::string dir = MakeTempDir("lv-save-fs");
    if (::geteuid() != 0 ||
        std::system(("mount -t tmpfs -o size=64k tmpfs " + dir + " 2>/dev/null").c_str()) != 0) {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "no small file system to fill";
    }
    const std::string target = dir + "/song.mid";
    const lv::AByte old(20000, 'o');
    WriteFileBytes(target, old);
    const lv::TSaveOutcome o = lv::StoreFileImage(target, lv::AByte(60000, 'n'));
    EXPECT_EQ(o.Result, lv::TSaveResult::ShortWrite);
    EXPECT_EQ(o.Error, ENOSPC);
    EXPECT_GT(o.Written, 0u);
    EXPECT_EQ(ReadFileBytes(target), old);
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"song.mid"});
    EXPECT_EQ(lv::SystemReason(o.Error, "Englisch"), "No space left on device");
    std::system(("umount " + dir).c_str());
    std::filesystem::remove_all(dir);
}
