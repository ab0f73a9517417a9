// The batch mode window on the offscreen platform: every mode run from its
// buttons over a temporary tree, a cancel in the middle of a run, a broken and
// a write-protected file, and the hidden play mode.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <map>
#include <sys/stat.h>

#include "FakeDialogs.h"
#include "GuiApp.h"
#include "MainFormSetup.h"
#include "SmfBuilder.h"
#include "gui/MainForm.h"
#include "gui/MultiFileForm.h"
#include "gui/WaitForm.h"
#include "playback/MidiOutput.h"
#include "writer/SafeSave.h"

namespace fs = std::filesystem;

namespace {

// A title, a performer and "la" on each note. Many notes make a song that a
// batch over a few hundred of them is seen working on, however loaded the
// machine is.
lv::AByte LyricSong(int format, int notes = 2) {
    // 96 ticks per quarter. Format 1 puts the tempo alone in the first track and the lyrics and
    // notes in the second; keys step 60, 62 up to 70 and wrap, and only the last lyric lacks its
    // trailing space.
    lvtest::TSmfBuilder b(format, 96);
    if (format == 1) b.AddTrack().Tempo(0, 500000).EndOfTrack();
    auto& t = b.AddTrack();
    if (format == 0) t.Tempo(0, 500000);
    t.Lyric(0, "Title").Lyric(0, "\r").Lyric(0, "Singer").Lyric(0, "\r");
    for (int i = 0; i < notes; ++i) {
        const int key = 60 + 2 * (i % 6);
        t.NoteOn(i == 0 ? 96 : 0, 0, key, 100).Lyric(0, i + 1 < notes ? "la " : "la");
        t.NoteOff(48, 0, key);
    }
    t.EndOfTrack();
    return b.Build();
}

// No lyrics: a drum note on channel index 9 and, in format 1, a second track with a channel-2
// note; the census marks such songs n.
lv::AByte PlainSong(int format) {
    lvtest::TSmfBuilder b(format, 96);
    auto& t = b.AddTrack();
    t.Tempo(0, 500000).NoteOn(0, 9, 36, 100).NoteOff(96, 9, 36).EndOfTrack();
    if (format == 1) b.AddTrack().NoteOn(0, 2, 50, 100).NoteOff(48, 2, 50).EndOfTrack();
    return b.Build();
}

// Byte 9 of the file is the low byte of the header's format field.
int FormatOf(const std::string& path) {
    return lvtest::ReadFileBytes(path).at(9);
}

class BatchWindow : public ::testing::Test {
  protected:
    // sub/deeper makes a run walk two folder levels; the main form is set up inside Dir and
    // reports through the fake dialogs, whose Log the tests read.
    void SetUp() override {
        lvtest::GuiApp();
        Dir = lvtest::MakeTempDir("lv_gui_batch");
        Root = Dir + "/songs";
        fs::create_directories(Root + "/sub/deeper");
        lv::TMainFormSetup setup = lvtest::MainFormSetupIn(Dir);
        Main = std::make_unique<lv::TMainForm>(setup);
        Main->SetDialogs(&Dialogs);
    }
    // The main form is destroyed before its folder is removed.
    void TearDown() override {
        Main.reset();
        fs::remove_all(Dir);
    }
    // Opens the batch window through the FileBatch command and points its folder field at Root.
    lv::TMultiFileForm& Window() {
        Main->Run(lv::TCommand::FileBatch);
        lv::TMultiFileForm* w = Main->MultiFileForm();
        EXPECT_NE(w, nullptr);
        w->E_Hauptverzeichniss->setText(QString::fromStdString(Root));
        return *w;
    }
    // Clicks and waits for the run's end (its report).
    static void ClickAndWait(lv::TMultiFileForm& w, QWidget* target) {
        // The spy exists before the click, so a finished signal emitted during the click itself is
        // counted; the count is checked before waiting up to 60 seconds for a later one.
        QSignalSpy done(&w, &lv::TMultiFileForm::finished);
        QTest::mouseClick(target, Qt::LeftButton);
        ASSERT_TRUE(done.count() > 0 || done.wait(60000));
    }
    std::string Dir, Root;
    lvtest::TFakeDialogs Dialogs;
    std::unique_ptr<lv::TMainForm> Main;
};

TEST_F(BatchWindow, EveryModeFromItsButton) {
    struct TCase {
        const char* Name;
        std::vector<int> Formats; // a, B, c, d after the run
    };
    // Formats after each mode, given a = LyricSong(1), B = LyricSong(0), c = PlainSong(0) and d =
    // PlainSong(1): the update and the census keep every format.
    const TCase cases[] = {
        {"Btn_Process", {1, 0, 0, 1}},
        {"Btn_ConvertToF0", {0, 0, 0, 0}},
        {"Btn_ConvertToF1", {1, 1, 1, 1}},
        {"L_SearchNonLV", {1, 0, 0, 1}},
    };
    const std::string paths[] = {Root + "/a.mid", Root + "/B.KAR", Root + "/sub/c.Mid",
                                 Root + "/sub/deeper/d.mid"};
    for (const TCase& c : cases) {
        // The files and the list are reset each round, so every mode starts from the same tree;
        // notes.txt is no song and stays out of the count of 4.
        lvtest::WriteFileBytes(paths[0], LyricSong(1));
        lvtest::WriteFileBytes(paths[1], LyricSong(0));
        lvtest::WriteFileBytes(paths[2], PlainSong(0));
        lvtest::WriteFileBytes(paths[3], PlainSong(1));
        lvtest::WriteFileBytes(Root + "/notes.txt", {'x'});
        fs::remove(Root + "/Lyrics.txt");
        Dialogs.Log.clear();
        lv::TMultiFileForm& w = Window();
        ClickAndWait(w, w.findChild<QWidget*>(c.Name));
        ASSERT_FALSE(Dialogs.Log.empty()) << c.Name;
        EXPECT_EQ(Dialogs.Log.back().Text,
                  "Task successfully terminated!\r\n4 files were processed!")
            << c.Name;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(FormatOf(paths[i]), c.Formats[i]) << c.Name << i;
        if (std::string(c.Name) == "L_SearchNonLV") {
            const lv::AByte txt = lvtest::ReadFileBytes(Root + "/Lyrics.txt");
            // The census names each song without folder or extension, with y for the two lyric
            // songs and n for the plain ones, in the order B, a, c, d, each line ending in CRLF.
            EXPECT_EQ(std::string(txt.begin(), txt.end()), "B\ty\r\na\ty\r\nc\tn\r\nd\tn\r\n");
        } else {
            EXPECT_FALSE(fs::exists(Root + "/Lyrics.txt")) << c.Name;
        }
        // After each run the window is ready again and its wait form is hidden.
        EXPECT_TRUE(w.Btn_Process->isEnabled());
        EXPECT_FALSE(w.WaitForm->isVisible());
    }
}

TEST_F(BatchWindow, CancelInTheMiddleLeavesEveryFileWholeAndAnswersAtOnce) {
    // Each file is either untouched or completely rewritten: compare with what
    // a full run writes into a second tree.
    const int count = 200;
    // 2000 notes make each song slow enough to write that the cancel lands in the middle of the
    // run.
    const lv::AByte songBytes = LyricSong(0, 2000);
    for (int i = 0; i < count; ++i)
        lvtest::WriteFileBytes(Root + "/song" + std::to_string(1000 + i) + ".mid", songBytes);
    std::map<std::string, lv::AByte> before;
    // Only regular files at the top of Root are recorded, which is where all the songs lie.
    for (const auto& e : fs::directory_iterator(Root))
        if (e.is_regular_file())
            before[e.path().string()] = lvtest::ReadFileBytes(e.path().string());

    lv::TMultiFileForm& w = Window();
    QTimer cancel;
    bool clicked = false;
    cancel.setInterval(1);
    // Runs every 1 ms and clicks Cancel once, as soon as the wait form shows with Cancel enabled
    // and the bar at 3 or more.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (!clicked && w.WaitForm->isVisible() && w.WaitForm->Btn_Cancel->isEnabled() &&
            w.WaitForm->ProgressBar->value() >= 3) {
            clicked = true;
            QTest::mouseClick(w.WaitForm->Btn_Cancel, Qt::LeftButton);
            // The window closes at once, while the current file finishes.
            EXPECT_FALSE(w.WaitForm->isVisible());
        }
    });
    cancel.start();
    ClickAndWait(w, w.Btn_Process);
    cancel.stop();
    ASSERT_TRUE(clicked);
    EXPECT_EQ(Dialogs.Log.back().Text, "Task canceled!");

    // What a full run writes, in a copy of the tree as it was.
    const std::string refRoot = Dir + "/reftree";
    fs::create_directories(refRoot);
    for (const auto& [path, bytes] : before)
        lvtest::WriteFileBytes(refRoot + "/" + fs::path(path).filename().string(), bytes);
    lv::TSong song;
    lvtest::TFakeDialogs quiet;
    lv::TSongContext context;
    context.Dialogs = &quiet;
    // A TBatchRunner with its own song and quiet dialogs runs the full update on the copy, giving
    // each file's completely rewritten bytes.
    lv::TBatchRunner runner(song, context);
    ASSERT_EQ(runner.Run(lv::TBatchMode::Update, refRoot, {}, false).Errors, 0);
    int untouched = 0, rewritten = 0;
    for (const auto& [path, bytes] : before) {
        const lv::AByte now = lvtest::ReadFileBytes(path);
        const lv::AByte updated =
            lvtest::ReadFileBytes(refRoot + "/" + fs::path(path).filename().string());
        // Each song must change under the update, or an untouched file could not be told from a
        // rewritten one.
        ASSERT_NE(updated, bytes) << "the update must change the file to tell";
        if (now == bytes)
            ++untouched;
        else if (now == updated)
            ++rewritten;
        else
            ADD_FAILURE() << path << " is neither untouched nor rewritten";
    }
    // At least three rewritten files match the bar's value at the click, and at least one
    // untouched file shows the run stopped.
    EXPECT_GE(rewritten, 3);
    EXPECT_GT(untouched, 0);
    // No new regular file, such as a partly written copy, may remain in Root.
    for (const auto& e : fs::directory_iterator(Root)) {
        EXPECT_TRUE(!e.is_regular_file() || before.count(e.path().string()))
            << "left behind: " << e.path();
    }
}

TEST_F(BatchWindow, BrokenAndWriteProtectedFilesAreReportedAndKept) {
    lvtest::WriteFileBytes(Root + "/good.mid", LyricSong(1));
    const std::string broken = Root + "/sub/broken.mid";
    const std::string locked = Root + "/sub/locked.mid";
    // The header claims 7 bytes of data, but only 3 follow.
    lvtest::WriteFileBytes(broken, {'M', 'T', 'h', 'd', 0, 0, 0, 7, 1, 2, 3});
    lvtest::WriteFileBytes(locked, PlainSong(0));
    ::chmod(locked.c_str(), 0444);
    const lv::AByte brokenBytes = lvtest::ReadFileBytes(broken);
    const lv::AByte lockedBytes = lvtest::ReadFileBytes(locked);
    // Lifting the write protection is refused, as on a file the user does not own.
    lv::TSaveHooks hooks;
    // Every attempt to change a file mode fails with EPERM; SetSaveHooks returns the hooks it
    // replaces, and they are put back after the run.
    hooks.Chmod = [](const std::string&, unsigned) {
        errno = EPERM;
        return -1;
    };
    const lv::TSaveHooks old = lv::SetSaveHooks(hooks);
    lv::TMultiFileForm& w = Window();
    ClickAndWait(w, w.Btn_ConvertToF1);
    lv::SetSaveHooks(old);

    ASSERT_FALSE(Dialogs.Log.empty());
    const std::string report = Dialogs.Log.back().Text;
    // Two of the three files fail, broken.mid and locked.mid, and the report names both; both keep
    // their bytes, while good.mid is converted.
    EXPECT_EQ(report.rfind("Task terminated!\r\n2 midi files out of 3 were NOT processed!", 0), 0u)
        << report;
    EXPECT_NE(report.find(broken), std::string::npos);
    EXPECT_NE(report.find(locked), std::string::npos);
    EXPECT_EQ(lvtest::ReadFileBytes(broken), brokenBytes);
    EXPECT_EQ(lvtest::ReadFileBytes(locked), lockedBytes);
    EXPECT_EQ(FormatOf(Root + "/good.mid"), 1);
    // The writer said why the protected file was not stored, on the window's thread.
    bool told = false;
    // One logged message with the caption Warning is enough.
    for (const auto& e : Dialogs.Log)
        told |= e.Caption == "Warning";
    EXPECT_TRUE(told);
}

TEST_F(BatchWindow, AnOpenSongWithChangesIsAskedAboutFirst) {
    const std::string song = Root + "/open.mid";
    lvtest::WriteFileBytes(song, LyricSong(0));
    ASSERT_TRUE(Main->OpenSong(QString::fromStdString(song)));
    // UpperCase leaves the open session with an unsaved change, so the batch must ask first.
    Main->Session.UpperCase();
    ASSERT_TRUE(Main->HasUnsavedChanges());
    Main->AskUnsaved = [](const QString&, bool) { return lv::TUnsavedAnswer::Cancel; };
    lv::TMultiFileForm& w = Window();
    // Answered with Cancel, the run never starts and the song stays loaded.
    QTest::mouseClick(w.Btn_Process, Qt::LeftButton);
    EXPECT_FALSE(w.Running());
    EXPECT_TRUE(Main->Session.Loaded());

    // Answered with Discard, the song is closed and the run goes on over the single file in Root.
    Main->AskUnsaved = [](const QString&, bool) { return lv::TUnsavedAnswer::Discard; };
    ClickAndWait(w, w.Btn_Process);
    EXPECT_FALSE(Main->Session.Loaded());
    EXPECT_EQ(Dialogs.Log.back().Text, "Task successfully terminated!\r\n1 files were processed!");
}

TEST_F(BatchWindow, InsertController32QuestionStopsTheRunOnYes) {
    lvtest::WriteFileBytes(Root + "/a.mid", LyricSong(1));
    const lv::AByte bytes = lvtest::ReadFileBytes(Root + "/a.mid");
    Main->Config().InsertController32 = true;
    // The first question is answered yes; the run stops with that question as the last log entry,
    // and a.mid keeps its bytes.
    Dialogs.Answers = {true};
    lv::TMultiFileForm& w = Window();
    ClickAndWait(w, w.Btn_ConvertToF0);
    ASSERT_FALSE(Dialogs.Log.empty());
    EXPECT_TRUE(Dialogs.Log.back().IsQuestion);
    EXPECT_EQ(lvtest::ReadFileBytes(Root + "/a.mid"), bytes);
}

// The window's report says how many songs a second update left as they were,
// and a FIFO named like a song neither hangs the window nor counts as a song.
TEST_F(BatchWindow, ASecondUpdateSaysHowManySongsWereUnchanged) {
    lvtest::WriteFileBytes(Root + "/a.mid", LyricSong(1));
    lvtest::WriteFileBytes(Root + "/sub/b.kar", LyricSong(0));
    lvtest::WriteFileBytes(Root + "/sub/deeper/c.mid", PlainSong(0));
    // The FIFO lies in sub and must count as skipped, not as a song.
    ASSERT_EQ(::mkfifo((Root + "/sub/pipe.mid").c_str(), 0644), 0);
    lv::TMultiFileForm& w = Window();
    ClickAndWait(w, w.Btn_Process);
    ASSERT_FALSE(Dialogs.Log.empty());
    EXPECT_EQ(Dialogs.Log.back().Text,
              "Task successfully terminated!\r\n3 files were processed!\r\n"
              "1 entries were skipped.");
    // If the inode of a.mid is the same before and after the second run, the file was not
    // replaced.
    struct stat before {};
    ::stat((Root + "/a.mid").c_str(), &before);
    // The language is switched on the window itself, so the second report comes in German.
    w.ApplyLanguage("Deutsch");
    ClickAndWait(w, w.Btn_Process);
    EXPECT_EQ(Dialogs.Log.back().Text,
              "Vorgang erfolgreich abgeschloßen!\r\n3 Dateien wurden bearbeitet!\r\n"
              "3 Dateien waren unverändert und wurden nicht geschrieben.\r\n"
              "1 Einträge wurden übersprungen.");
    struct stat after {};
    ::stat((Root + "/a.mid").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(fs::is_fifo(Root + "/sub/pipe.mid"));
}

// Plays by the clock: each song "plays" for a few event-loop turns.
class TFakeBatchPlayer : public lv::TBatchPlayer {
  public:
    // Records the bare file name, gives the song three turns, and fails for any name containing
    // broken.
    bool PlayFile(const std::string& path) override {
        Played.push_back(fs::path(path).filename().string());
        Turns = 3;
        return path.find("broken") == std::string::npos;
    }
    // Each call uses up a turn, so with 3 turns it answers true, true and then false; Turns is
    // mutable because Playing is const.
    bool Playing() const override { return Forever || --Turns > 0; }
    void Stop() override { ++Stops; }
    std::vector<std::string> Played;
    mutable int Turns = 0;
    int Stops = 0;
    bool Forever = false; // every song plays until it is skipped
};

// The play mode through the window's own transport and player: both songs
// reach the port, one after the other, and the window ends empty.
TEST(BatchPlayMode, PlaysThroughTheTransport) {
    lvtest::GuiApp();
    const std::string dir = lvtest::MakeTempDir("lv_gui_playreal");
    const std::string root = dir + "/songs";
    fs::create_directories(root);
    for (int key : {60, 72}) {
        lvtest::TSmfBuilder b(0, 96);
        b.AddTrack().Tempo(0, 500000).NoteOn(0, 0, key, 100).NoteOff(48, 0, key).EndOfTrack();
        lvtest::WriteFileBytes(root + "/song" + std::to_string(key) + ".mid", b.Build());
    }
    // Messages go to the capture port, which is selected before the batch window opens.
    lv::TCaptureOutput port;
    lvtest::TFakeDialogs dialogs;
    lv::TMainFormSetup setup = lvtest::MainFormSetupIn(dir);
    setup.MidiOutput = &port;
    {
        lv::TMainForm main(setup);
        main.SetDialogs(&dialogs);
        main.SelectMidiDevice();
        main.Run(lv::TCommand::FileBatch);
        lv::TMultiFileForm& w = *main.MultiFileForm();
        w.E_Hauptverzeichniss->setText(QString::fromStdString(root));
        QSignalSpy done(&w, &lv::TMultiFileForm::finished);
        // A double click on L_GetFolder starts the play mode.
        QTest::mouseDClick(w.L_GetFolder, Qt::LeftButton);
        ASSERT_TRUE(done.count() > 0 || done.wait(20000));
        EXPECT_EQ(dialogs.Log.back().Text,
                  "Task successfully terminated!\r\n2 files were processed!");
        EXPECT_FALSE(main.Session.Loaded());
    }
    std::vector<int> keys;
    // Only three-byte note-ons with a velocity above 0 count, because a note-on with velocity 0
    // ends a note.
    for (const auto& m : port.Sent())
        if (!m.Long && m.Bytes.size() == 3 && (m.Bytes[0] & 0xF0) == 0x90 && m.Bytes[2] > 0)
            keys.push_back(m.Bytes[1]);
    // Both songs play in turn: 60 from song60.mid, then 72.
    EXPECT_EQ(keys, (std::vector<int>{60, 72}));
    fs::remove_all(dir);
}

TEST(BatchPlayMode, PlaysEveryFileInTurnAndADoubleClickSkips) {
    lvtest::GuiApp();
    const std::string root = lvtest::MakeTempDir("lv_gui_play");
    fs::create_directories(root + "/sub");
    // One byte is enough, since the fake player reads nothing.
    lvtest::WriteFileBytes(root + "/one.mid", {'x'});
    lvtest::WriteFileBytes(root + "/sub/two.kar", {'x'});
    lvtest::WriteFileBytes(root + "/sub/broken.mid", {'x'});
    TFakeBatchPlayer player;
    lvtest::TFakeDialogs dialogs;
    lv::TMultiFileHost host;
    host.Language = [] { return std::string("Englisch"); };
    host.Dialogs = [&]() -> lv::TUserDialogs& { return dialogs; };
    host.Player = &player;
    lv::TMultiFileForm w(host);
    w.E_Hauptverzeichniss->setText(QString::fromStdString(root));
    QSignalSpy done(&w, &lv::TMultiFileForm::finished);
    QTest::mouseDClick(w.L_GetFolder, Qt::LeftButton);
    ASSERT_TRUE(done.count() > 0 || done.wait(10000));
    // Files in the root come before those in sub, and in sub broken.mid comes before two.kar; Stop
    // is called once per song.
    EXPECT_EQ(player.Played, (std::vector<std::string>{"one.mid", "broken.mid", "two.kar"}));
    EXPECT_EQ(player.Stops, 3);
    ASSERT_FALSE(dialogs.Log.empty());
    EXPECT_EQ(
        dialogs.Log.back().Text,
        "Task terminated!\r\n1 midi files out of 3 were NOT processed!\r\n\r\nNot processed:\r\n" +
            root + "/sub/broken.mid");

    // Songs that never end: a double click on the label skips each one.
    player = TFakeBatchPlayer{};
    player.Forever = true;
    QTimer skip;
    skip.setInterval(5);
    // With Forever set on the fresh player, every 5 ms another double click skips the current
    // song.
    QObject::connect(&skip, &QTimer::timeout,
                     [&] { QTest::mouseDClick(w.L_GetFolder, Qt::LeftButton); });
    skip.start();
    QTest::mouseDClick(w.L_GetFolder, Qt::LeftButton);
    // done already counted the first run, so the second one ends with a count above 1.
    ASSERT_TRUE(done.count() > 1 || done.wait(10000));
    skip.stop();
    EXPECT_EQ(player.Played.size(), 3u);
    fs::remove_all(root);
}

} // namespace
