// The tempo and transposition dialogs through their widgets (offscreen):
// captions in both languages, limits, what OK and Cancel do to the song, the
// menus they lock, and changes while a player plays through the capture backend.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <chrono>
#include <thread>

#include "FakeDialogs.h"
#include "GuiApp.h"
#include "MainFormSetup.h"
#include "SmfBuilder.h"
#include "gui/EditTempoForm.h"
#include "gui/EditTransposeForm.h"
#include "gui/MainForm.h"
#include "gui/SignedSpinBox.h"
#include "playback/MidiOutput.h"
#include "playback/MidiPlayer.h"

namespace {

using namespace std::chrono_literals;

// Two tempos (120, then 150 BPM at bar 2), lyrics, and four seconds of notes:
// channel 1 plays 60 every 25 ms, channel 10 a drum, channel 4 a held 48.
lv::AByte Song() {
    lvtest::TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).Tempo(1920, 400000).EndOfTrack(0);
    auto& t = smf.AddTrack();
    t.Lyric(0, "Title").Lyric(0, "\r").Lyric(0, "Singer").Lyric(0, "\r");
    t.Lyric(480, "la ").Lyric(480, "la");
    t.NoteOn(0, 3, 48, 90).NoteOn(0, 9, 38, 100);
    for (int i = 0; i < 180; ++i)
        t.NoteOn(i == 0 ? 0 : 12, 0, 60, 100).NoteOff(12, 0, 60);
    t.NoteOff(0, 3, 48).NoteOff(0, 9, 38).EndOfTrack(0);
    return smf.Build();
}

// A player on the capture port, attached to the form's session.
struct TCapturedPlayer {
    explicit TCapturedPlayer(lv::TMainForm& form) : Player(form.Session.Song(), Out) {
        Out.Reserve(8192);
        Player.SilenceWait = 1ms;
        Player.SelectDevice();
        form.Session.AttachPlayer(&Player);
    }
    lv::TCaptureOutput Out;
    lv::TMidiPlayer Player;
};

class SongEditDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        lvtest::GuiApp();
        Dir = lvtest::MakeTempDir("lv_gui_edits");
    }
    std::unique_ptr<lv::TMainForm> Form(const QString& language = "en") {
        lv::TMainFormSetup setup = lvtest::MainFormSetupIn(Dir);
        setup.ForceLanguage = language;
        auto form = std::make_unique<lv::TMainForm>(setup);
        form->SetDialogs(&Dialogs);
        lvtest::WriteFileBytes(Dir + "/song.mid", Song());
        EXPECT_TRUE(form->OpenSong(QString::fromStdString(Dir + "/song.mid")));
        form->show();
        return form;
    }
    // Microseconds per quarter of every tempo event of the first track.
    static std::vector<int> TempoEvents(lv::TMainForm& f) {
        std::vector<int> out;
        for (const auto& e : f.Session.Song().Tracks[0].Events)
            if (e.IsMeta(0x51) && e.Data.size() == 3)
                out.push_back(static_cast<std::uint8_t>(e.Data[0]) << 16 |
                              static_cast<std::uint8_t>(e.Data[1]) << 8 |
                              static_cast<std::uint8_t>(e.Data[2]));
        return out;
    }
    // Note numbers of the song's note-ons per channel (first file track with notes).
    static std::vector<int> Notes(lv::TMainForm& f, int channel) {
        std::vector<int> out;
        for (const auto& track : f.Session.Song().Tracks)
            for (const auto& e : track.Events)
                if (e.IsChannel() && (e.Status & 0xF0) == 0x90 && e.Channel() == channel &&
                    (out.empty() || out.back() != e.Data1))
                    out.push_back(e.Data1);
        return out;
    }
    static void Press(QWidget* w, Qt::Key key, int times) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(w, key);
    }
    static bool Enabled(lv::TMainForm& f, const char* name) { return f.Item(name)->isEnabled(); }

    std::string Dir;
    lvtest::TFakeDialogs Dialogs;
};

TEST_F(SongEditDialogs, TempoDialogCaptionsLimitsAndCancel) {
    struct TCase {
        QString Language;
        QString Cancel;
    };
    for (const TCase& c : {TCase{"en", "Cancel"}, TCase{"de", "Abbrechen"}}) {
        auto form = Form(c.Language);
        lv::TEditTempoForm* d = form->EditTempoForm();
        ASSERT_TRUE(Enabled(*form, "MainMenu_EditTempo"));
        form->Item("MainMenu_EditTempo")->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        EXPECT_FALSE(d->isModal());
        EXPECT_EQ(d->windowTitle(), "");
        EXPECT_EQ(d->L_Tempo->text(), "Tempo:");
        EXPECT_EQ(d->Btn_OK->text(), "OK");
        EXPECT_EQ(d->Btn_Cancel->text(), c.Cancel);
        EXPECT_FALSE(d->E_Tempo->toolTip().isEmpty());
        EXPECT_FALSE(d->Tempo_UpDown->toolTip().isEmpty());
        EXPECT_EQ(d->E_Tempo->text(), "120");
        EXPECT_TRUE(d->E_Tempo->isReadOnly());
        EXPECT_TRUE(d->E_TempoDiff->isReadOnly());
        EXPECT_EQ(d->E_TempoDiff->text(), "+0");
        // Only one song edit at a time.
        EXPECT_FALSE(Enabled(*form, "MainMenu_EditTranspose"));

        // Typing does nothing; the arrows step within -40..+40 and keep the sign.
        QTest::keyClicks(d->Tempo_UpDown, "7");
        EXPECT_EQ(d->E_TempoDiff->text(), "+0");
        Press(d->Tempo_UpDown, Qt::Key_Up, 45);
        EXPECT_EQ(d->E_TempoDiff->text(), "+40");
        Press(d->Tempo_UpDown, Qt::Key_Down, 90);
        EXPECT_EQ(d->E_TempoDiff->text(), "-40");
        Press(d->Tempo_UpDown, Qt::Key_Up, 28);
        EXPECT_EQ(d->E_TempoDiff->text(), "-12");

        // Cancel applies nothing and gives Edit > Transpose back.
        QSignalSpy transport(d, &lv::TEditTempoForm::TransportVisible);
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(TempoEvents(*form), (std::vector<int>{500000, 400000}));
        EXPECT_TRUE(Enabled(*form, "MainMenu_EditTranspose"));
        ASSERT_EQ(transport.count(), 1);
        EXPECT_TRUE(transport[0][0].toBool());
        EXPECT_FALSE(form->isWindowModified());
    }
}

TEST_F(SongEditDialogs, TempoOkShiftsEveryTempoByTheChangeSinceTheLastOk) {
    auto form = Form();
    lv::TEditTempoForm* d = form->EditTempoForm();
    QSignalSpy applied(d, &lv::TEditTempoForm::TempoApplied);

    form->Item("MainMenu_EditTempo")->trigger();
    Press(d->Tempo_UpDown, Qt::Key_Up, 10);
    QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    // 120 + 10 and 150 + 10 BPM.
    EXPECT_EQ(TempoEvents(*form), (std::vector<int>{461538, 375000}));
    EXPECT_EQ(form->Session.Song().Tempos[0].BPM, 130);
    EXPECT_EQ(form->Session.Song().TimeZones[0].BPM, 130);
    EXPECT_EQ(applied.count(), 1);
    EXPECT_TRUE(form->Session.Modified());

    // The dialog shows the song's tempo as loaded and the difference as left;
    // +15 now applies +5 more.
    form->Item("MainMenu_EditTempo")->trigger();
    EXPECT_EQ(d->E_Tempo->text(), "120");
    EXPECT_EQ(d->E_TempoDiff->text(), "+10");
    Press(d->Tempo_UpDown, Qt::Key_Up, 5);
    QTest::keyClick(d->Tempo_UpDown, Qt::Key_Return); // the default button
    EXPECT_EQ(TempoEvents(*form), (std::vector<int>{444444, 363636}));
    EXPECT_EQ(applied.count(), 2);

    // OK without a change leaves everything as it is.
    form->Item("MainMenu_EditTempo")->trigger();
    QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(TempoEvents(*form), (std::vector<int>{444444, 363636}));
    EXPECT_EQ(applied.count(), 2);

    // A newly opened song starts from its own tempo at +0.
    ASSERT_TRUE(form->OpenSong(QString::fromStdString(Dir + "/song.mid")));
    form->Item("MainMenu_EditTempo")->trigger();
    EXPECT_EQ(d->E_TempoDiff->text(), "+0");
    Press(d->Tempo_UpDown, Qt::Key_Down, 20);
    QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(TempoEvents(*form), (std::vector<int>{600000, 461538}));
}

TEST_F(SongEditDialogs, TempoOkWhilePlayingStopsThePlayerFirstAndWaitsAtTheStart) {
    auto form = Form();
    TCapturedPlayer captured(*form);
    lv::TCaptureOutput& out = captured.Out;
    lv::TMidiPlayer& player = captured.Player;

    // The dialog is open when playback starts from the lyrics view's keys.
    form->Item("MainMenu_EditTempo")->trigger();
    lv::TEditTempoForm* d = form->EditTempoForm();
    Press(d->Tempo_UpDown, Qt::Key_Down, 20);
    ASSERT_TRUE(player.Start());
    while (player.PositionMs() < 300)
        std::this_thread::sleep_for(5ms);
    QTest::mouseClick(d->Btn_OK, Qt::LeftButton);

    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.PositionMs(), 0);
    EXPECT_EQ(TempoEvents(*form), (std::vector<int>{600000, 461538}));
    // At 100 BPM a quarter of 480 ticks lasts 600 ms.
    EXPECT_EQ(player.SongLengthMs(), form->Session.Song().SongLengthMs);
    // The player was silenced before the song changed.
    const auto sent = out.Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().Bytes, (std::vector<std::uint8_t>{0xBF, 123, 0}));
    // Playing again goes at the new tempo from the start.
    out.Clear();
    ASSERT_TRUE(player.Start());
    std::this_thread::sleep_for(200ms);
    player.Stop();
    EXPECT_LT(player.PositionMs(), 400);
    form->Session.AttachPlayer(nullptr);
}

TEST_F(SongEditDialogs, TransposeDialogCaptionsModesAndLimits) {
    struct TCase {
        QString Language;
        QString Label;
        QString Cancel;
    };
    for (const TCase& c :
         {TCase{"en", "Transpose", "Cancel"}, TCase{"de", "Transponierung:", "Abbrechen"}}) {
        auto form = Form(c.Language);
        lv::TEditTransposeForm* d = form->EditTransposeForm();
        form->Item("MainMenu_EditTranspose")->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        EXPECT_FALSE(d->isModal());
        EXPECT_EQ(d->windowTitle(), "");
        EXPECT_EQ(d->L_Transpose->text(), c.Label);
        EXPECT_EQ(d->CB_Intelligent->text(), "Intelligent");
        EXPECT_EQ(d->Btn_OK->text(), "OK");
        EXPECT_EQ(d->Btn_Cancel->text(), c.Cancel);
        for (int m = 0; m < 4; ++m) {
            EXPECT_EQ(d->RB_Mode[m]->text(), QString("Mode %1").arg(m + 1));
            EXPECT_TRUE(d->RB_Mode[m]->isEnabled());
            EXPECT_EQ(d->RB_Mode[m]->isChecked(), m == 0);
        }
        EXPECT_TRUE(d->CB_Intelligent->isChecked());
        EXPECT_FALSE(d->CB_Intelligent->toolTip().isEmpty());
        EXPECT_EQ(d->E_Transpose->text(), "+0");
        EXPECT_TRUE(d->E_Transpose->isReadOnly());
        EXPECT_FALSE(Enabled(*form, "MainMenu_EditTempo"));

        // The modes are there only for the intelligent transposition.
        QTest::mouseClick(d->CB_Intelligent, Qt::LeftButton);
        for (auto* rb : d->RB_Mode)
            EXPECT_FALSE(rb->isEnabled());
        QTest::mouseClick(d->CB_Intelligent, Qt::LeftButton);
        for (auto* rb : d->RB_Mode)
            EXPECT_TRUE(rb->isEnabled());

        Press(d->Transpose_UpDown, Qt::Key_Up, 12);
        EXPECT_EQ(d->E_Transpose->text(), "+9");
        Press(d->Transpose_UpDown, Qt::Key_Down, 20);
        EXPECT_EQ(d->E_Transpose->text(), "-9");
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->E_Transpose->text(), "+0");
        EXPECT_TRUE(Enabled(*form, "MainMenu_EditTempo"));
        EXPECT_EQ(Notes(*form, 0), (std::vector<int>{60}));
        EXPECT_EQ(Notes(*form, 3), (std::vector<int>{48}));
    }
}

TEST_F(SongEditDialogs, TransposeOkKeepsTheNotesAndCancelGivesThemBackAsRead) {
    auto form = Form();
    lv::TEditTransposeForm* d = form->EditTransposeForm();
    form->Item("MainMenu_EditTranspose")->trigger();
    // Plain: every channel but the drums moves by the interval.
    QTest::mouseClick(d->CB_Intelligent, Qt::LeftButton);
    Press(d->Transpose_UpDown, Qt::Key_Up, 3);
    EXPECT_EQ(Notes(*form, 0), (std::vector<int>{63}));
    EXPECT_EQ(Notes(*form, 3), (std::vector<int>{51}));
    EXPECT_EQ(Notes(*form, 9), (std::vector<int>{38}));
    QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(Notes(*form, 0), (std::vector<int>{63}));
    EXPECT_TRUE(Enabled(*form, "MainMenu_EditTempo"));
    EXPECT_TRUE(form->Session.Modified());

    // Reopened: intelligent mode 1 again, the interval as left. Mode 1 at +8
    // moves channel 1 (limit 6) down 4 and channel 4 (limit 3) up 8.
    form->Item("MainMenu_EditTranspose")->trigger();
    EXPECT_EQ(d->E_Transpose->text(), "+3");
    EXPECT_TRUE(d->CB_Intelligent->isChecked());
    Press(d->Transpose_UpDown, Qt::Key_Up, 5);
    EXPECT_EQ(Notes(*form, 0), (std::vector<int>{56}));
    EXPECT_EQ(Notes(*form, 3), (std::vector<int>{56}));
    // Another mode is heard at once: mode 2 gives channel 1 limit 3 (up 8) and
    // channel 4 limit 4 (up 8).
    QTest::mouseClick(d->RB_Mode[1], Qt::LeftButton);
    EXPECT_EQ(Notes(*form, 0), (std::vector<int>{68}));
    QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    EXPECT_EQ(Notes(*form, 0), (std::vector<int>{60}));
    EXPECT_EQ(Notes(*form, 3), (std::vector<int>{48}));
    EXPECT_EQ(Notes(*form, 9), (std::vector<int>{38}));

    // A newly opened song shows +0 and is not transposed.
    form->Item("MainMenu_EditTranspose")->trigger();
    QTest::mouseClick(d->CB_Intelligent, Qt::LeftButton);
    Press(d->Transpose_UpDown, Qt::Key_Down, 2);
    QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(Notes(*form, 0), (std::vector<int>{58}));
    ASSERT_TRUE(form->OpenSong(QString::fromStdString(Dir + "/song.mid")));
    EXPECT_EQ(d->E_Transpose->text(), "+0");
    EXPECT_EQ(Notes(*form, 0), (std::vector<int>{60}));
}

TEST_F(SongEditDialogs, TransposingWhilePlayingResumesAtThePositionWithTheNewPitch) {
    auto form = Form();
    TCapturedPlayer captured(*form);
    lv::TCaptureOutput& out = captured.Out;
    lv::TMidiPlayer& player = captured.Player;
    ASSERT_TRUE(player.Start());
    form->Session.OnStateChanged();    // as the transport does when it starts playing
    while (player.PositionMs() < 1200) // the notes begin at 1 s
        std::this_thread::sleep_for(5ms);

    // Edit > Transpose stays open while the song plays; Edit > Tempo does not.
    EXPECT_FALSE(Enabled(*form, "MainMenu_EditTempo"));
    ASSERT_TRUE(Enabled(*form, "MainMenu_EditTranspose"));
    form->Item("MainMenu_EditTranspose")->trigger();
    lv::TEditTransposeForm* d = form->EditTransposeForm();
    QTest::mouseClick(d->CB_Intelligent, Qt::LeftButton);
    const std::int32_t before = player.PositionMs();
    Press(d->Transpose_UpDown, Qt::Key_Up, 4);
    EXPECT_TRUE(player.IsPlaying());
    const std::int32_t after = player.PositionMs();
    EXPECT_GE(after, before);
    EXPECT_LT(after, before + 1000); // resumed where it was, not from the start
    out.Clear();
    std::this_thread::sleep_for(300ms);
    // What sounds now is the new pitch only.
    int raised = 0, old = 0;
    for (const auto& m : out.Sent()) {
        if (m.Bytes.size() != 3 || m.Bytes[0] != 0x90 || m.Bytes[2] == 0) continue;
        if (m.Bytes[1] == 64) ++raised;
        if (m.Bytes[1] == 60) ++old;
    }
    EXPECT_GT(raised, 5);
    EXPECT_EQ(old, 0);

    // OK while playing leaves Edit > Tempo off: the song still plays.
    QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_FALSE(Enabled(*form, "MainMenu_EditTempo"));
    player.Stop();
    form->Session.AttachPlayer(nullptr);
    EXPECT_EQ(Notes(*form, 0), (std::vector<int>{64}));
}

} // namespace

namespace {

TEST_F(SongEditDialogs, TheWindowsPlayerListsTheBuiltInSynthesizerLast) {
    for (const auto& [language, name] :
         {std::pair<QString, std::string>{"en", "Built-in synthesizer"},
          std::pair<QString, std::string>{"de", "Eingebauter Synthesizer"}}) {
        auto form = Form(language);
        form->SelectMidiDevice(); // as the program does once its window is up
        ASSERT_NE(form->Player(), nullptr);
        EXPECT_EQ(form->Session.Player(), form->Player());
        const lv::TDeviceList& devices = form->Player()->Devices();
        ASSERT_FALSE(devices.empty());
        EXPECT_EQ(devices.back().ProductName, name);
        // With no other port it is the one in use.
        if (devices.size() == 1) {
            EXPECT_EQ(form->Config().MidiOutputDeviceName, name);
        }
        EXPECT_TRUE(Dialogs.Log.empty());
    }
}

} // namespace
