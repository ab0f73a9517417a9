// The batch writes songs behind while it opens the next ones; what the user
// sees must stay as if it went file by file: each file starts, speaks and is
// done before the next one starts, a failure is told at its own file, and a
// cancel leaves every file not yet started as it was, with no temporary files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "batch/BatchRunner.h"
#include "writer/SafeSave.h"

using namespace lvtest;
namespace fs = std::filesystem;

namespace {

lv::AByte Song(int note) {
    TSmfBuilder b(0, 96);
    b.AddTrack().Tempo(0, 500000).NoteOn(0, 0, note, 100).NoteOff(96, 0, note).EndOfTrack();
    return b.Build();
}

// Every event of a run in one list: starts, dones and messages.
struct TRecorder : lv::TUserDialogs {
    std::vector<std::string> Events;
    void Message(const std::string& text, const std::string&) override {
        Events.push_back("message " + text.substr(0, text.find('\r')));
    }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
};

struct TFolder {
    std::string Dir;
    std::vector<std::string> Names;
};

// Eight songs in name order; 03 is no MIDI file, 05 fails to reach the disk.
TFolder MakeFolder() {
    TFolder f{MakeTempDir("lv-batch-order"), {}};
    for (int i = 0; i < 8; ++i) {
        const std::string name = "0" + std::to_string(i) + ".mid";
        if (i == 3)
            WriteFileBytes(f.Dir + "/" + name, {'M', 'T', 'h', 'd', 0, 0, 0, 7, 1, 2, 3});
        else
            WriteFileBytes(f.Dir + "/" + name, Song(60 + i));
        f.Names.push_back(name);
    }
    return f;
}

std::vector<std::string> TemporaryFiles(const std::string& dir) {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".lvtmp-") != std::string::npos)
            left.push_back(e.path().string());
    return left;
}

// Flushing fails for 05.mid (the hook runs on the batch's own threads). The
// temporary files are named from the start, so the hook tells them by name.
lv::TSaveHooks FailingFlushOf05() {
    lv::TSaveHooks hooks;
    hooks.OpenUnnamed = [](const std::string&) {
        errno = EOPNOTSUPP;
        return -1;
    };
    hooks.Sync = [](int fd) {
        char link[512] = {};
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(proc.c_str(), link, sizeof link - 1);
        if (n > 0 &&
            std::string(link, static_cast<std::size_t>(n)).find("/.05.mid") != std::string::npos) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    };
    return hooks;
}

// A runner on its own song, its messages and questions going to dialogs.
struct TBatch {
    explicit TBatch(lv::TUserDialogs& dialogs) { Ctx.Dialogs = &dialogs; }
    lv::TSong Song;
    lv::TSongContext Ctx;
    lv::TBatchRunner Runner{Song, Ctx};
};

} // namespace

TEST(BatchOrder, EveryFileStartsSpeaksAndEndsBeforeTheNext) {
    const TFolder f = MakeFolder();
    const lv::AByte before05 = ReadFileBytes(f.Dir + "/05.mid");
    const lv::TSaveHooks old = lv::SetSaveHooks(FailingFlushOf05());
    TRecorder dialogs;
    TBatch batch(dialogs);
    lv::TBatchCallbacks cb;
    cb.FileStarted = [&](int i, const std::string&) {
        dialogs.Events.push_back("start " + std::to_string(i));
    };
    cb.FileDone = [&](int i, const std::string&, bool ok, const std::string&) {
        dialogs.Events.push_back("done " + std::to_string(i) + (ok ? " ok" : " failed"));
    };
    const lv::TBatchResult r = batch.Runner.Run(lv::TBatchMode::ConvertToF1, f.Dir, cb, false);
    lv::SetSaveHooks(old);

    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i) {
        expected.push_back("start " + std::to_string(i));
        if (i == 5)
            expected.push_back("message Error writing the midifile \"" + f.Dir + "/05.mid\"");
        expected.push_back("done " + std::to_string(i) + (i == 3 || i == 5 ? " failed" : " ok"));
    }
    EXPECT_EQ(dialogs.Events, expected);
    EXPECT_EQ(r.Errors, 2);
    EXPECT_EQ(r.Failed, (std::vector<std::string>{f.Dir + "/03.mid", f.Dir + "/05.mid"}));
    for (int i : {0, 1, 2, 4, 6, 7})
        EXPECT_EQ(ReadFileBytes(f.Dir + "/" + f.Names[static_cast<std::size_t>(i)]).at(9), 1)
            << i; // converted to format 1
    EXPECT_EQ(ReadFileBytes(f.Dir + "/05.mid"), before05);
    EXPECT_EQ(TemporaryFiles(f.Dir), std::vector<std::string>{});
    fs::remove_all(f.Dir);
}

TEST(BatchOrder, ACancelLeavesTheFilesNotYetStartedAsTheyWere) {
    for (int cancelAfter : {1, 2, 6}) {
        const TFolder f = MakeFolder();
        std::vector<lv::AByte> before;
        for (const auto& n : f.Names)
            before.push_back(ReadFileBytes(f.Dir + "/" + n));
        TFakeDialogs dialogs;
        TBatch batch(dialogs);
        lv::TBatchCallbacks cb;
        int started = 0, done = 0;
        cb.FileStarted = [&](int, const std::string&) { ++started; };
        cb.FileDone = [&](int, const std::string&, bool, const std::string&) {
            if (++done == cancelAfter) batch.Runner.Cancel();
        };
        const lv::TBatchResult r = batch.Runner.Run(lv::TBatchMode::ConvertToF1, f.Dir, cb, false);
        EXPECT_TRUE(r.Cancelled) << cancelAfter;
        EXPECT_EQ(started, cancelAfter) << cancelAfter;
        EXPECT_EQ(done, cancelAfter) << cancelAfter;
        for (std::size_t i = static_cast<std::size_t>(cancelAfter); i < f.Names.size(); ++i)
            EXPECT_EQ(ReadFileBytes(f.Dir + "/" + f.Names[i]), before[i])
                << cancelAfter << " " << f.Names[i];
        EXPECT_EQ(TemporaryFiles(f.Dir), std::vector<std::string>{}) << cancelAfter;
        fs::remove_all(f.Dir);
    }
}
