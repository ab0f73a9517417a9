// The transport window on the offscreen platform, playing into the capture
// port: play, pause and return, winding, the slider and the chase, the
// highlight following the song, live recording by timed key presses, the
// typed position entry and the playback speed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <thread>

#include "FakeDialogs.h"
#include "GuiApp.h"
#include "MainFormSetup.h"
#include "SmfBuilder.h"
#include "gui/MainForm.h"
#include "gui/TransportForm.h"
#include "lyrics/LiveRecording.h"
#include "playback/MidiOutput.h"
#include "playback/MidiPlayer.h"
#include "playback/Position.h"

namespace {

using namespace std::chrono;

// 120 beats per minute in 4/4 at 480 ticks per quarter: a beat is 500 ms and
// 480 ticks. Six seconds long; program 5 on channel 1 from 2 s on; syllables
// from beat 3 on, two lines.
constexpr int kSyllableTicks[] = {960, 1440, 1920, 2400, 2880, 3840};
lv::AByte TransportSong() {
    lvtest::TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack(5760);
    auto& t = smf.AddTrack();
    t.Program(0, 0, 1).Lyric(0, "Title").Lyric(0, "\r").Lyric(0, "Singer").Lyric(0, "\r");
    t.Lyric(960, "one ").NoteOn(0, 0, 60, 90);
    t.Lyric(480, "two ").NoteOn(0, 0, 62, 90);
    t.Lyric(480, "three").NoteOn(0, 0, 64, 90).Lyric(0, "\r");
    t.Program(0, 0, 5);
    t.Lyric(480, "four ").NoteOn(0, 0, 65, 90);
    t.Lyric(480, "five ").NoteOn(0, 0, 67, 90);
    t.Lyric(960, "six").NoteOn(0, 0, 69, 90);
    t.NoteOff(1920, 0, 69).EndOfTrack(0);
    return smf.Build();
}

class Transport : public ::testing::Test {
  protected:
    void SetUp() override {
        lvtest::GuiApp();
        Dir = lvtest::MakeTempDir("lv_gui_transport");
        lv::TMainFormSetup setup = lvtest::MainFormSetupIn(Dir);
        setup.ForceLanguage = "en";
        setup.MidiOutput = &Port;
        Form = std::make_unique<lv::TMainForm>(setup);
        Form->SetDialogs(&Dialogs);
        Form->show();
        Form->SelectMidiDevice();
        Form->MidiPlayer().SilenceWait = milliseconds(5);
        const std::string path = Dir + "/song.mid";
        lvtest::WriteFileBytes(path, TransportSong());
        ASSERT_TRUE(Form->OpenSong(QString::fromStdString(path)));
        T = Form->TransportForm();
        ASSERT_NE(T, nullptr);
        ASSERT_TRUE(T->isVisible());
    }
    void TearDown() override {
        if (Form) Form->MidiPlayer().Stop();
    }
    lv::TMidiPlayer& Player() { return Form->MidiPlayer(); }
    const lv::TSong& Song() { return Form->Session.Song(); }
    // Runs the event loop until the player's position reaches ms (or 3 s pass).
    void RunUntil(std::int32_t ms) {
        const auto limit = steady_clock::now() + seconds(3);
        while (Player().PositionMs() < ms && steady_clock::now() < limit)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    void Key(int key, const QString& text = {}) {
        QTest::keyClick(T->TrackBar, static_cast<Qt::Key>(key), Qt::NoModifier);
        (void)text;
    }
    void Char(char c) { QTest::keyClicks(T->TrackBar, QString(QChar(c))); }
    bool MenuEnabled(const char* name) { return Form->Item(name)->isEnabled(); }
    std::int32_t SyllableIndexOfTick(std::int32_t tick) {
        for (std::int32_t i = 0; i < Song().Lyrics.Count(); ++i)
            if (Song().Lyrics.Entries()[static_cast<std::size_t>(i)].Tick == tick) return i;
        return -1;
    }
    // Programs sent to channel 1 since the last clear.
    std::vector<int> ProgramsSent() {
        std::vector<int> programs;
        for (const auto& m : Port.Sent())
            if (!m.Long && m.Bytes[0] == 0xC0) programs.push_back(m.Bytes[1]);
        return programs;
    }

    std::string Dir;
    lv::TCaptureOutput Port;
    lvtest::TFakeDialogs Dialogs;
    std::unique_ptr<lv::TMainForm> Form;
    lv::TTransportForm* T = nullptr;
};

TEST_F(Transport, PlayPausesAtTheFirstStopAndReturnsToTheStartAtTheSecond) {
    EXPECT_EQ(T->SongPosition->text(), "1.01");
    EXPECT_TRUE(MenuEnabled("MainMenu_Datei"));
    QTest::mousePress(T->Play, Qt::LeftButton);
    ASSERT_TRUE(Player().IsPlaying());
    EXPECT_TRUE(T->Play->IsDown());
    EXPECT_TRUE(T->DisplayRunning());
    for (const char* locked : {"MainMenu_Datei", "MainMenu_Text", "MainMenu_EditTempo"})
        EXPECT_FALSE(MenuEnabled(locked)) << locked;
    EXPECT_TRUE(MenuEnabled("MainMenu_Edit"));
    EXPECT_EQ(Form->MyMemo->contextMenuPolicy(), Qt::NoContextMenu);

    RunUntil(1100);
    QTest::mousePress(T->Stop, Qt::LeftButton);
    EXPECT_FALSE(Player().IsPlaying());
    const std::int32_t paused = Player().PositionMs();
    EXPECT_GE(paused, 1100);
    EXPECT_NEAR(T->SliderMs(), paused, 40);
    EXPECT_EQ(T->KnobOffset(), T->SliderMs() * 320 / Song().SongLengthMs) << Song().SongLengthMs;
    EXPECT_EQ(T->SongPosition->text(), "1.03"); // 1.1 s and the 50 ms lead: bar 1, beat 3
    EXPECT_FALSE(T->Play->IsDown());
    EXPECT_TRUE(MenuEnabled("MainMenu_Datei"));
    EXPECT_EQ(Form->MyMemo->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(T->L_Caption->toolTip(), "Tempo: 120");

    QTest::mousePress(T->Stop, Qt::LeftButton);
    EXPECT_EQ(Player().PositionMs(), 0);
    EXPECT_EQ(T->SongPosition->text(), "1:01");
    EXPECT_EQ(T->TrackBar2->toolTip(), "0 ms");
    EXPECT_EQ(T->KnobOffset(), 0);
    EXPECT_EQ(Form->Session.SelectedSyllable(), 0);
}

TEST_F(Transport, TheHighlightRunsFiftyMillisecondsAheadOfTheSong) {
    // When each syllable became highlighted, in song time.
    std::map<std::int32_t, std::int32_t> highlightedAt;
    QTest::mousePress(T->Play, Qt::LeftButton);
    const auto limit = steady_clock::now() + seconds(4);
    while (Player().PositionMs() < 3600 && steady_clock::now() < limit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const std::int32_t s = Form->Session.SelectedSyllable();
        if (!highlightedAt.count(s)) highlightedAt[s] = Player().PositionMs();
    }
    QTest::mousePress(T->Stop, Qt::LeftButton);
    // Syllables at 1000, 1500, 2500 and 3000 ms. ("three" at 2000 ms is left
    // out: its line break follows 4 ticks later, so an update may step from
    // "two" straight onto the break, which selects the same line.)
    for (int k : {0, 1, 3, 4}) {
        const std::int32_t index = SyllableIndexOfTick(kSyllableTicks[k]);
        ASSERT_GE(index, 0) << k;
        ASSERT_TRUE(highlightedAt.count(index)) << "syllable " << index << " never highlighted";
        const std::int32_t due = kSyllableTicks[k] * 500 / 480 - 50;
        EXPECT_GE(highlightedAt[index], due - 2) << index;
        EXPECT_LE(highlightedAt[index], due + 3 * lv::TTransportForm::kDisplayPeriodMs) << index;
    }
    const std::int32_t lineBreak = SyllableIndexOfTick(kSyllableTicks[2]) + 1;
    ASSERT_EQ(Song().Lyrics.Entries()[static_cast<std::size_t>(lineBreak)].Text, "\r");
    EXPECT_TRUE(highlightedAt.count(lineBreak));
    // The view shows the sung part of the line: "four five" is selected up to "four ".
    const QString selected = Form->MyMemo->textCursor().selectedText();
    EXPECT_TRUE(selected.startsWith("four")) << selected.toStdString();
}

TEST_F(Transport, FastForwardAndRewindWindAndLocateTheChase) {
    Port.Clear();
    QTest::mousePress(T->FastForward, Qt::LeftButton);
    EXPECT_TRUE(T->Winding());
    EXPECT_TRUE(T->FastForward->IsDown());
    // 50 ms per 100 ms of song: two times normal speed.
    const auto start = steady_clock::now();
    while (T->SliderMs() < 2400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const auto took = duration_cast<milliseconds>(steady_clock::now() - start).count();
    EXPECT_GE(took, 1100);
    QTest::mouseRelease(T->FastForward, Qt::LeftButton);
    EXPECT_FALSE(T->Winding());
    EXPECT_FALSE(T->FastForward->IsDown());
    EXPECT_EQ(Player().PositionMs(), T->SliderMs());
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(T->SongPosition->text(), "2.01"); // 2.4 s: bar 2, beat 1 shown without lead
    // Playing from there sends the program of that point first.
    QTest::mousePress(T->Play, Qt::LeftButton);
    const std::vector<int> programs = ProgramsSent();
    ASSERT_FALSE(programs.empty());
    EXPECT_EQ(programs.front(), 5);
    QTest::mousePress(T->Stop, Qt::LeftButton);
    QTest::mousePress(T->Stop, Qt::LeftButton);

    // Rewind at the start stays at 0; Shift winds five times as fast.
    QTest::mousePress(T->Rewind, Qt::LeftButton);
    QTest::qWait(120);
    QTest::mouseRelease(T->Rewind, Qt::LeftButton);
    EXPECT_EQ(T->SliderMs(), 0);
    EXPECT_EQ(Player().PositionMs(), 0);
    QTest::keyPress(T->TrackBar, Qt::Key_Shift);
    QTest::keyPress(T->TrackBar, Qt::Key_PageUp);
    QTest::qWait(400);
    QTest::keyRelease(T->TrackBar, Qt::Key_PageUp);
    QTest::keyRelease(T->TrackBar, Qt::Key_Shift);
    EXPECT_GE(T->SliderMs(), 1000); // 400 ms at 20 ms per step: about 2 s of song
    EXPECT_EQ(Player().PositionMs(), T->SliderMs());
    // Winding runs to the song's end and stops there.
    QTest::keyPress(T->TrackBar, Qt::Key_Control);
    QTest::keyPress(T->TrackBar, Qt::Key_PageUp);
    const auto limit = steady_clock::now() + seconds(3);
    while (T->SliderMs() < Song().SongLengthMs && steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QTest::qWait(100);
    QTest::keyRelease(T->TrackBar, Qt::Key_PageUp);
    QTest::keyRelease(T->TrackBar, Qt::Key_Control);
    EXPECT_EQ(T->SliderMs(), Song().SongLengthMs);
    EXPECT_EQ(T->KnobOffset(), 319);
}

TEST_F(Transport, DraggingTheKnobPausesAndTheDropLocates) {
    QTest::mousePress(T->Play, Qt::LeftButton);
    RunUntil(300);
    const int grab = T->KnobOffset() + 10;
    QTest::mousePress(T->TrackBar2, Qt::LeftButton, Qt::NoModifier, QPoint(grab, 7));
    EXPECT_TRUE(T->Dragging());
    EXPECT_TRUE(Player().IsPlaying()); // a press alone changes nothing
    QMouseEvent move(QEvent::MouseMove, QPointF(170 + 10, 7), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(T->TrackBar2, &move);
    EXPECT_FALSE(Player().IsPlaying()); // paused at once
    EXPECT_EQ(T->KnobOffset(), 170);
    const std::int32_t dropped = 170 * Song().SongLengthMs / 320;
    EXPECT_EQ(T->SliderMs(), dropped);
    EXPECT_EQ(T->SongPosition->text(),
              QString::fromStdString(lv::BarBeatText(lv::BarBeatOfPosition(Song(), dropped, 0))));
    Port.Clear();
    QTest::mouseRelease(T->TrackBar2, Qt::LeftButton, Qt::NoModifier, QPoint(180, 7));
    EXPECT_FALSE(T->Dragging());
    EXPECT_FALSE(Player().IsPlaying()); // not restarted
    EXPECT_EQ(Player().PositionMs(), dropped);
    QTest::mousePress(T->Play, Qt::LeftButton);
    EXPECT_EQ(ProgramsSent().front(), 5); // 3.2 s: the program of 2 s on
    // Pressing the track beside the knob does not drag.
    QTest::mousePress(T->Stop, Qt::LeftButton);
    QTest::mousePress(T->TrackBar2, Qt::LeftButton, Qt::NoModifier, QPoint(5, 7));
    EXPECT_FALSE(T->Dragging());
}

TEST_F(Transport, ALiveRecordingStampsEachTapWithinOneDisplayPeriod) {
    const lv::AHyphens before = Song().Lyrics.Entries();
    Form->HighlightSyllable(-1);
    Char('*');
    ASSERT_TRUE(T->Recording());
    EXPECT_TRUE(T->Rec->IsDown());
    EXPECT_TRUE(T->Play->IsDown());
    EXPECT_FALSE(MenuEnabled("MainMenu_Edit"));
    // Taps at about 0.6, 0.9, 1.2, 1.6, 2.0 and 2.3 s: the last one ends recording.
    const std::int32_t at[] = {600, 900, 1200, 1600, 2000, 2300};
    std::vector<std::int32_t> pressedAt;
    for (std::int32_t ms : at) {
        RunUntil(ms);
        pressedAt.push_back(Player().PositionMs());
        QTest::keyClick(T->TrackBar, Qt::Key_Space);
    }
    EXPECT_FALSE(T->Recording()); // the last syllable has been stamped
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_FALSE(T->Rec->IsDown());
    RunUntil(2500);
    QTest::mousePress(T->Stop, Qt::LeftButton);

    // The recording is one step of the history and the lyric events follow it.
    const lv::AHyphens& after = Song().Lyrics.Entries();
    const double msPerTick = 500.0 / 480.0;
    const std::size_t syllables[] = {4, 5, 6, 8, 9, 10};
    for (std::size_t k = 0; k < 6; ++k) {
        const std::int32_t pressTick =
            static_cast<std::int32_t>(std::lround(pressedAt[k] / msPerTick));
        const std::int32_t stamped = after[syllables[k]].Tick;
        EXPECT_LE(stamped, pressTick + 3) << k; // the key arrives a moment after the reading
        EXPECT_GE(stamped,
                  pressTick - std::lround(lv::TTransportForm::kDisplayPeriodMs / msPerTick) - 1)
            << k << ": pressed at " << pressedAt[k] << " ms";
    }
    EXPECT_EQ(after[7].Tick, after[6].Tick + 8); // the line break after "three"
    EXPECT_EQ(after[0].Tick, 108);
    EXPECT_EQ(after[1].Tick, 112);
    bool found = false;
    for (const auto& e : Form->Session.Song().Tracks[Song().TrackCount].Events)
        if (e.IsMeta() && e.Data == "four ") {
            found = true;
            EXPECT_EQ(e.Tick, after[8].Tick);
        }
    EXPECT_TRUE(found);
    ASSERT_TRUE(Form->Session.CanUndo());
    ASSERT_TRUE(Form->Session.Undo());
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ(Song().Lyrics.Entries()[syllables[k]].Tick, before[syllables[k]].Tick) << k;
    EXPECT_FALSE(Form->Session.CanUndo());
}

TEST_F(Transport, RecordingRules) {
    // In edit mode Record only tells why not.
    Form->Run(lv::TCommand::TextEdit);
    EXPECT_EQ(T->L_Caption->text(), "Transport - Bearbeitungsmodus");
    Char('*');
    EXPECT_FALSE(T->Recording());
    EXPECT_FALSE(Player().IsPlaying());
    ASSERT_FALSE(Dialogs.Log.empty());
    EXPECT_EQ(Dialogs.Log.back().Text, "Please exit edit mode first!");
    Dialogs.DefaultAnswer = true; // the lines follow the rules
    Form->Run(lv::TCommand::TextEdit);
    ASSERT_FALSE(Form->Session.EditMode());
    EXPECT_EQ(T->L_Caption->text(), "Transport");

    // A tap while not recording, and a tap before tick 108, stamp nothing.
    const lv::AHyphens before = Song().Lyrics.Entries();
    QTest::keyClick(T->TrackBar, Qt::Key_Space);
    Form->HighlightSyllable(-1);
    Char('*');
    ASSERT_TRUE(T->Recording());
    QTest::keyClick(T->TrackBar, Qt::Key_Space); // at the very start: tick below 108
    EXPECT_EQ(T->NextToStamp(), 0);
    // Recording continues after the highlighted entry.
    QTest::mousePress(T->Stop, Qt::LeftButton);
    EXPECT_FALSE(T->Recording());
    EXPECT_FALSE(Form->Session.CanUndo()); // nothing was stamped
    Form->HighlightSyllable(5);
    Char('*');
    EXPECT_EQ(T->NextToStamp(), 6);
    // Page Down ends recording and winds back; the stamps so far are kept.
    RunUntil(1700);
    QTest::keyClick(T->TrackBar, Qt::Key_Space);
    QTest::keyPress(T->TrackBar, Qt::Key_PageDown);
    EXPECT_FALSE(T->Recording());
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_TRUE(T->Winding());
    QTest::keyRelease(T->TrackBar, Qt::Key_PageDown);
    EXPECT_TRUE(Form->Session.CanUndo());
    EXPECT_NE(Song().Lyrics.Entries()[6].Tick, before[6].Tick);
}

TEST_F(Transport, APortThatDoesNotOpenLeavesTheWindowStopped) {
    // Nothing plays, so nothing may look as if it did: no pressed buttons,
    // no locked menus, no recording.
    Port.FailOpen = true;
    QTest::mousePress(T->Play, Qt::LeftButton);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_FALSE(T->Play->IsDown());
    EXPECT_FALSE(T->DisplayRunning());
    EXPECT_TRUE(MenuEnabled("MainMenu_Datei"));
    Char('*');
    EXPECT_FALSE(T->Recording());
    EXPECT_FALSE(T->Rec->IsDown());
    EXPECT_TRUE(MenuEnabled("MainMenu_Edit"));
    Port.FailOpen = false;
    QTest::mousePress(T->Play, Qt::LeftButton);
    EXPECT_TRUE(Player().IsPlaying());
}

TEST_F(Transport, TheKeysOfTheTransportWorkFromTheLyricsView) {
    QTest::keyClicks(Form->MyMemo, "p");
    EXPECT_TRUE(Player().IsPlaying());
    QTest::keyClicks(Form->MyMemo, "s");
    EXPECT_FALSE(Player().IsPlaying());
    QTest::keyClick(T->TrackBar, Qt::Key_Return);
    EXPECT_TRUE(Player().IsPlaying());
    Char('0');
    EXPECT_FALSE(Player().IsPlaying());
}

TEST_F(Transport, TheTypedPositionEntry) {
    QTest::mouseDClick(T->SongPosition, Qt::LeftButton);
    ASSERT_TRUE(T->AMEdit->isVisible());
    EXPECT_EQ(T->AMEdit->text(), "1.01");
    EXPECT_EQ(T->AMEdit->selectedText(), "1.01");
    // A letter or a second point puts the text back at once.
    QTest::keyClicks(T->AMEdit, "3.01");
    EXPECT_EQ(T->AMEdit->text(), "3.01");
    QTest::keyClicks(T->AMEdit, "x");
    EXPECT_EQ(T->AMEdit->text(), "3.01");
    QTest::keyClicks(T->AMEdit, ".");
    EXPECT_EQ(T->AMEdit->text(), "3.01");
    QTest::keyClick(T->AMEdit, Qt::Key_Return);
    EXPECT_FALSE(T->AMEdit->isVisible());
    EXPECT_EQ(Player().PositionMs(), 4000); // bar 3: eight beats of 500 ms
    EXPECT_EQ(T->SliderMs(), 4000);
    EXPECT_EQ(T->SongPosition->text(), "3.01");
    EXPECT_EQ(T->TrackBar2->toolTip(), "4.000 s");
    EXPECT_EQ(T->CurrentTick(), 3840);
    EXPECT_EQ(Form->Session.SelectedSyllable(), SyllableIndexOfTick(3840));

    // A bar beyond the song moves nothing; Escape and text without a point only close.
    for (const char* text : {"9.01", "12"}) {
        QTest::mouseDClick(T->SongPosition, Qt::LeftButton);
        T->AMEdit->selectAll();
        QTest::keyClicks(T->AMEdit, text);
        QTest::keyClick(T->AMEdit, Qt::Key_Return);
        EXPECT_FALSE(T->AMEdit->isVisible()) << text;
        EXPECT_EQ(Player().PositionMs(), 4000) << text;
    }
    QTest::mouseDClick(T->SongPosition, Qt::LeftButton);
    QTest::keyClick(T->AMEdit, Qt::Key_Escape);
    EXPECT_FALSE(T->AMEdit->isVisible());
    // Not while playing.
    QTest::mousePress(T->Play, Qt::LeftButton);
    QTest::mouseDClick(T->SongPosition, Qt::LeftButton);
    EXPECT_FALSE(T->AMEdit->isVisible());
}

TEST_F(Transport, TheEndOfTheSongStopsAndReturnsToTheStart) {
    Player().Locate(5700);
    Form->HighlightSyllable(-1);
    Char('*');
    ASSERT_TRUE(T->Recording());
    RunUntil(5800);
    QTest::keyClick(T->TrackBar, Qt::Key_Space); // stamps "one" late in the song
    const auto limit = steady_clock::now() + seconds(2);
    while (T->DisplayRunning() && steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    EXPECT_FALSE(T->DisplayRunning());
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_FALSE(T->Recording());
    EXPECT_EQ(Player().PositionMs(), 0);
    EXPECT_EQ(T->SongPosition->text(), "1:01");
    EXPECT_EQ(T->KnobOffset(), 0);
    EXPECT_TRUE(MenuEnabled("MainMenu_Datei"));
    // The stamp was handed over as one step.
    EXPECT_TRUE(Form->Session.CanUndo());
    EXPECT_GE(Song().Lyrics.Entries()[4].Tick, 5700 * 480 / 500);
}

TEST_F(Transport, PlaybackSpeedRescalesTheTempo) {
    Form->Config().PlaybackSpeed = 5; // 50 %
    T->ApplyPlaybackSpeedAndRecompute();
    EXPECT_EQ(T->L_Caption->toolTip(), "Tempo: 60");
    EXPECT_EQ(Song().SongLengthMs, 12000);
    EXPECT_EQ(T->SongPosition->text(), "1:01");
    Form->Config().PlaybackSpeed = 0;
    T->ApplyPlaybackSpeedAndRecompute();
    EXPECT_EQ(T->L_Caption->toolTip(), "Tempo: 120");
    EXPECT_EQ(Song().SongLengthMs, 6000);
}

TEST_F(Transport, TheSliderAndTheWindowFollowTheirRules) {
    // Knob offsets of a 6 s song.
    const std::vector<std::pair<std::int32_t, int>> cases{{0, 0},      {3000, 160}, {5981, 318},
                                                          {5982, 319}, {6000, 319}, {9000, 319}};
    for (const auto& [ms, offset] : cases) {
        T->ShowSliderPosition(ms);
        EXPECT_EQ(T->KnobOffset(), offset) << ms;
        EXPECT_EQ(T->Cursor->x(), 75 + offset) << ms;
    }
    // The window belongs to the main window and has no frame.
    EXPECT_EQ(T->parentWidget(), Form.get());
    EXPECT_TRUE(T->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(T->size(), QSize(460, 130));
    // Dragging the face moves the window and snaps it to the screen's left edge.
    const QRect area = T->screen()->availableGeometry();
    T->move(area.left() + 200, area.top() + 200);
    QTest::mousePress(T, Qt::LeftButton, Qt::NoModifier, QPoint(10, 125));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 125),
                     QPointF(area.left() + 10 + 9, area.top() + 200 + 125 + 40), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(T, &move);
    QTest::mouseRelease(T, Qt::LeftButton, Qt::NoModifier, QPoint(10, 125));
    EXPECT_EQ(T->x(), area.left());
    EXPECT_EQ(T->y(), area.top() + 240);
}

// Keeps both cores busy while it lives, as a loaded machine would.
class TBusyMachine {
  public:
    explicit TBusyMachine(int threads) {
        for (int i = 0; i < threads; ++i)
            Threads.emplace_back([this] {
                volatile std::uint64_t x = 0;
                while (!Quit.load(std::memory_order_relaxed))
                    x = x + 1;
            });
    }
    ~TBusyMachine() {
        Quit = true;
        for (auto& t : Threads)
            t.join();
    }

  private:
    std::atomic<bool> Quit{false};
    std::vector<std::thread> Threads;
};

TEST_F(Transport, SpaceBarTapsCountWhenTheKeyWentDownOnEveryPassOfALoadedMachine) {
    // The window gets each key event 0 to 60 ms after the key went down (the
    // event's timestamp says when); a held key's repeats are no taps.
    Port.SimulatedLatency = milliseconds(25);
    const std::int32_t heard[] = {640, 1030, 1450, 1880, 2290};
    const int late[] = {60, 0, 35, 15, 50};
    TBusyMachine busy(3);
    for (int pass = 0; pass < 3; ++pass) {
        Form->HighlightSyllable(-1);
        Char('*');
        ASSERT_TRUE(T->Recording()) << pass;
        for (std::size_t k = 0; k < 5; ++k) {
            const auto pressed = Player().StartTime() + milliseconds(heard[k] + 25);
            const auto pressedMs = static_cast<quint64>(
                duration_cast<milliseconds>(pressed.time_since_epoch()).count());
            while (steady_clock::now() < pressed + milliseconds(late[k]))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
            down.setTimestamp(pressedMs);
            QApplication::sendEvent(T->TrackBar, &down);
            const std::int32_t next = T->NextToStamp();
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
            repeat.setTimestamp(pressedMs + 30);
            QApplication::sendEvent(T->TrackBar, &repeat);
            EXPECT_EQ(T->NextToStamp(), next) << "a repeat stamped, pass " << pass;
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
            up.setTimestamp(pressedMs + 80);
            QApplication::sendEvent(T->TrackBar, &up);
        }
        QTest::mousePress(T->Stop, Qt::LeftButton);
        QTest::mousePress(T->Stop, Qt::LeftButton);
        const std::size_t syllables[] = {4, 5, 6, 8, 9};
        for (std::size_t k = 0; k < 5; ++k) {
            const double stampedMs = Song().Lyrics[syllables[k]].Tick * 500.0 / 480.0;
            EXPECT_NEAR(stampedMs, heard[k], 5.0) << "pass " << pass << ", tap " << k;
        }
    }
}

TEST_F(Transport, NoSoundIsShownWithItsReasonAndARefreshBringsItBack) {
    Port.FailOpen = true;
    Port.FailReason = "no audio output can be opened (alsa: no such device)";
    EXPECT_FALSE(T->L_NoSound->isVisible());
    QTest::mousePress(T->Play, Qt::LeftButton);
    EXPECT_FALSE(Player().IsPlaying());
    ASSERT_TRUE(T->L_NoSound->isVisible());
    EXPECT_FALSE(T->L_Caption->isVisible());
    EXPECT_TRUE(T->L_NoSound->text().startsWith("No sound: Capture"))
        << T->L_NoSound->text().toStdString();
    EXPECT_TRUE(T->L_NoSound->toolTip().contains(QString::fromStdString(Port.FailReason)));
    ASSERT_FALSE(Dialogs.Log.empty());
    EXPECT_NE(Dialogs.Log.back().Text.find("Options > General > Midi output"), std::string::npos);
    // Options > Refresh reads the ports again and tries the output once more.
    Port.FailOpen = false;
    Form->OutputPortNames();
    EXPECT_FALSE(T->L_NoSound->isVisible());
    EXPECT_TRUE(T->L_Caption->isVisible());
    QTest::mousePress(T->Play, Qt::LeftButton);
    EXPECT_TRUE(Player().IsPlaying());
}

} // namespace
