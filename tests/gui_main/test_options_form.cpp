// The options dialog through its widgets (offscreen): captions and tooltips in
// both languages, Close applying and storing, Cancel changing nothing, the
// port switched at once, the coupled check boxes and the offset check.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <thread>

#include "FakeDialogs.h"
#include "GuiApp.h"
#include "SmfBuilder.h"
#include "gui/MainForm.h"
#include "gui/OptionsForm.h"
#include "platform/MidiPorts.h"
#include "platform/Settings.h"
#include "playback/MidiPlayer.h"

namespace {

using namespace std::chrono_literals;

// Builds a format-1 file at 480 ticks per quarter whose first track holds exactly two tempos,
// 500000 µs per quarter at tick 0 and 400000 at tick 1920, so the speed tests read back two scaled
// values. The second track carries title and singer lines, each ended by "\r", a program change on
// channel 0 and forty sung notes.
lv::AByte Song() {
    lvtest::TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).Tempo(1920, 400000).EndOfTrack(0);
    auto& t = smf.AddTrack();
    t.Lyric(0, "Title").Lyric(0, "\r").Lyric(0, "Singer").Lyric(0, "\r");
    t.Program(0, 0, 5).Control(0, 0, 0, 1);
    // Each note of pitch 60 lasts 240 ticks, and the next one starts 240 ticks after it ends, so
    // notes fall every 480 ticks (0, 480, 960 …), forty quarters in all, each with a "la "
    // syllable at its start.
    for (int i = 0; i < 40; ++i)
        t.NoteOn(i == 0 ? 0 : 240, 0, 60, 100).Lyric(0, "la ").NoteOff(240, 0, 60);
    t.EndOfTrack(0);
    return smf.Build();
}

// Every test gets its own temporary folder with song.mid in it, and the settings file lives there
// too, so a second window made by Form in the same test reads what the first one stored.
class OptionsForm : public ::testing::Test {
  protected:
    void SetUp() override {
        lvtest::GuiApp();
        Dir = lvtest::MakeTempDir("lv_gui_options");
        lvtest::WriteFileBytes(Dir + "/song.mid", Song());
    }
    // Builds a main window with the language forced and the fake dialogs installed; with open set
    // it loads song.mid and records a failure if that does not succeed, then shows the window.
    std::unique_ptr<lv::TMainForm> Form(const QString& language = "en", bool open = true) {
        lv::TMainFormSetup setup;
        setup.SettingsFile = QString::fromStdString(Dir + "/Lyrivox.ini");
        setup.ProgramFolder = QString::fromStdString(Dir);
        setup.ForceLanguage = language;
        // The window calls this for its outputs: a capture output naming two ports plus the
        // synthesizer, which is why the port list holds three entries.
        setup.MidiOutput = [] {
            // Two ports and the synthesizer, which never has to sound here.
            lv::TSynthSetup synth;
            synth.RenderFile = "/dev/null";
            return std::make_unique<lv::TMidiPorts>(
                std::make_unique<lv::TCaptureOutput>(std::vector<std::string>{"Port A", "Port B"}),
                std::make_unique<lv::TSynthOutput>(synth));
        };
        auto form = std::make_unique<lv::TMainForm>(setup);
        form->SetDialogs(&Dialogs);
        if (open) {
            EXPECT_TRUE(form->OpenSong(QString::fromStdString(Dir + "/song.mid")));
        }
        form->show();
        return form;
    }
    // Opens the dialog through its menu item; the dialog is not modal, so trigger returns and the
    // test waits until the window is exposed before touching its widgets.
    lv::TOptionsForm* Open(lv::TMainForm& f) {
        f.Item("MainMenu_Options")->trigger();
        lv::TOptionsForm* d = f.OptionsForm();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        return d;
    }
    static void Choose(QComboBox* c, int index) {
        // As a person does: the list is fixed, so step with the keys.
        c->setFocus();
        // The index must lie within the list: past either end the key no longer moves the
        // selection and the loop would not end.
        while (c->currentIndex() < index)
            QTest::keyClick(c, Qt::Key_Down);
        while (c->currentIndex() > index)
            QTest::keyClick(c, Qt::Key_Up);
    }
    static void Page(lv::TOptionsForm* d, QWidget* page) { d->Pages->setCurrentWidget(page); }
    // Reads the set-tempo meta events (type 0x51) of the first track as 24-bit big-endian
    // microseconds per quarter; bytes 07 A1 20 give 7<<16 | 0xA1<<8 | 0x20 = 500000. Each byte
    // goes through uint8_t first so a byte above 0x7F is not sign-extended into the higher bits.
    static std::vector<int> TempoEvents(lv::TMainForm& f) {
        std::vector<int> out;
        for (const auto& e : f.Session.Song().Tracks[0].Events)
            if (e.IsMeta(0x51) && e.Data.size() == 3)
                out.push_back(static_cast<std::uint8_t>(e.Data[0]) << 16 |
                              static_cast<std::uint8_t>(e.Data[1]) << 8 |
                              static_cast<std::uint8_t>(e.Data[2]));
        return out;
    }
    std::string Dir;
    lvtest::TFakeDialogs Dialogs;
};

TEST_F(OptionsForm, CaptionsAndTooltipsInBothLanguages) {
    struct TCase {
        QString Language, Title, General, Extras, Close, Cancel, Insert;
        QStringList Quantize;
    };
    // The German title begins with a blank and the third tab keeps one caption in both languages,
    // so each is compared exactly as written.
    const TCase cases[] = {
        {"de",
         " Einstellungen",
         "Allgemein",
         "Optionen",
         "Schließen",
         "Abbrechen",
         "Controller 32 einf.",
         {"Viertel", "Achtel", "Achteltriole", "Sechzehntel"}},
        {"en",
         "Options",
         "General",
         "Extras",
         "Close",
         "Cancel",
         "Insert ctrl 32",
         {"quarter", "eigth", "eigth triola", "sixteenth"}},
    };
    for (const auto& c : cases) {
        auto form = Form(c.Language);
        lv::TOptionsForm* d = Open(*form);
        EXPECT_FALSE(d->isModal());
        EXPECT_EQ(d->windowTitle(), c.Title);
        EXPECT_EQ(d->Pages->count(), 3);
        EXPECT_EQ(d->Pages->tabText(0), c.General);
        EXPECT_EQ(d->Pages->tabText(1), c.Extras);
        EXPECT_EQ(d->Pages->tabText(2), "Sufflör");
        EXPECT_EQ(d->Pages->currentWidget(), d->TS_Allgemein);
        EXPECT_EQ(d->Btn_Close->text(), c.Close);
        EXPECT_EQ(d->Btn_Cancel->text(), c.Cancel);
        EXPECT_EQ(d->CB_InsertController32->text(), c.Insert);
        QStringList quantize;
        for (int i = 0; i < d->CB_QuantizeFactor->count(); ++i)
            quantize << d->CB_QuantizeFactor->itemText(i);
        EXPECT_EQ(quantize, c.Quantize);
        EXPECT_EQ(d->CB_MelodyTrack->count(), 15);
        EXPECT_EQ(d->CB_MelodyTrack->itemText(9), "11");
        EXPECT_EQ(d->CB_Controller32Value->count(), 128);
        EXPECT_EQ(d->CB_SufflorCmdController->count(), 120);
        // Every control a person can use says what it is for; the lists are fixed.
        for (QWidget* page : {d->TS_Allgemein, d->TS_Options, d->TS_Sufflor}) {
            for (QWidget* w : page->findChildren<QWidget*>()) {
                // Only check boxes, combo boxes and line edits that have an object name are
                // checked; every other widget, and any unnamed line edit, is skipped.
                if (!qobject_cast<QCheckBox*>(w) && !qobject_cast<QComboBox*>(w) &&
                    !(qobject_cast<QLineEdit*>(w) && !w->objectName().isEmpty()))
                    continue;
                if (w == d->CB_VirtualSufflor) continue; // hidden
                EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();
                if (auto* combo = qobject_cast<QComboBox*>(w)) {
                    EXPECT_FALSE(combo->isEditable());
                }
            }
        }
        // The port list: the ports, then the synthesizer.
        ASSERT_EQ(d->CB_MidiOutput->count(), 3);
        EXPECT_EQ(d->CB_MidiOutput->itemText(0), "Port A");
        EXPECT_EQ(d->CB_MidiOutput->itemText(2), "Built-in synthesizer");
        // With a fresh settings file the first port is the current one.
        EXPECT_EQ(d->CB_MidiOutput->currentText(), "Port A");
        // Escape must close the dialog before the next case builds a window in the other language.
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    }
}

TEST_F(OptionsForm, CloseAppliesThePlaybackSpeedAtOnceAndStoresIt) {
    auto form = Form();
    lv::TOptionsForm* d = Open(*form);
    // Index 3 is 70 %: each tempo becomes tempo * 100 / 70 in integer arithmetic, 500000 → 714285
    // and 400000 → 571428, the literals used below.
    Choose(d->CB_PlaybackSpeed, 3); // 70 %
    QTest::mouseClick(d->Btn_Close, Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(TempoEvents(*form), (std::vector<int>{500000 * 100 / 70, 400000 * 100 / 70}));
    EXPECT_EQ(form->Config().PlaybackSpeed, 3);

    // Cancel changes nothing.
    d = Open(*form);
    // The reopened dialog shows the stored index 3, not a default.
    EXPECT_EQ(d->CB_PlaybackSpeed->currentIndex(), 3);
    Choose(d->CB_PlaybackSpeed, 5);
    QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    // Cancel left index 5 unapplied, so the tempos remain at 70 %.
    EXPECT_EQ(TempoEvents(*form), (std::vector<int>{714285, 571428}));
    EXPECT_EQ(form->Config().PlaybackSpeed, 3);

    // The store has it: a new window starts at 70 %.
    form.reset();
    form = Form();
    EXPECT_EQ(form->Config().PlaybackSpeed, 3);
    EXPECT_EQ(TempoEvents(*form), (std::vector<int>{714285, 571428}));
    d = Open(*form);
    // Index 0 must give exactly 500000 and 400000, so the tempos are rebuilt from the file's own
    // values; scaling the scaled ones back, 714285 * 70 / 100, would give 499999.
    Choose(d->CB_PlaybackSpeed, 0); // back to the file's tempos
    QTest::mouseClick(d->Btn_Close, Qt::LeftButton);
    EXPECT_EQ(TempoEvents(*form), (std::vector<int>{500000, 400000}));
}

TEST_F(OptionsForm, CloseWhilePlayingHoldsThePlayerForTheChange) {
    auto form = Form();
    lv::TMidiPlayer* player = form->Player();
    ASSERT_NE(player, nullptr);
    player->SilenceWait = 1ms;
    lv::TOptionsForm* d = Open(*form);
    ASSERT_TRUE(player->Start());
    // Lets playback run for 300 ms, so a position under 250 ms afterwards can only come from a
    // restart at the song's start.
    std::this_thread::sleep_for(300ms);
    Choose(d->CB_PlaybackSpeed, 5); // 50 %
    Page(d, d->TS_Options);
    QTest::mouseClick(d->CB_InsertController32, Qt::LeftButton);
    QTest::mouseClick(d->Btn_Close, Qt::LeftButton);
    // At 50 % each tempo doubles: 500000 becomes 1000000 and 400000 becomes 800000.
    EXPECT_EQ(TempoEvents(*form), (std::vector<int>{1000000, 800000}));
    // The song goes on from its start, where the transport now stands.
    EXPECT_LT(player->PositionMs(), 250);
    // Counts control changes (status 0xBn) on controller 32 in the second track; any at all show
    // the Insert option was applied together with the speed.
    int c32 = 0;
    for (const auto& e : form->Session.Song().Tracks[1].Events)
        if (e.IsChannel() && (e.Status & 0xF0) == 0xB0 && e.Data1 == 32) ++c32;
    EXPECT_GT(c32, 0);
    std::this_thread::sleep_for(100ms);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(OptionsForm, CopyrightGetsOneBlankAfterIt) {
    struct TCase {
        QString Typed;
        std::string Stored;
    };
    // The blank is added only when missing, so the second case is stored unchanged; empty input
    // stays empty, and é is stored as the single Latin-1 byte E9.
    const TCase cases[] = {{"(c) Sonarvell", "(c) Sonarvell "},
                           {"(c) Sonarvell ", "(c) Sonarvell "},
                           {"", ""},
                           {QString::fromUtf8("Café"), "Caf\xE9 "}};
    auto form = Form();
    for (const auto& c : cases) {
        lv::TOptionsForm* d = Open(*form);
        // Select all and Delete empty the field, which the dialog fills with the stored value.
        // Latin-1 and UTF-8 bytes agree only for ASCII: "Café" is four bytes in one and five in
        // the other, so it is inserted instead of typed.
        d->E_CopyrightString->selectAll();
        QTest::keyClick(d->E_CopyrightString, Qt::Key_Delete);
        // QTest types ASCII only; other letters arrive as the edit's text.
        if (c.Typed.toLatin1() == c.Typed.toUtf8())
            QTest::keyClicks(d->E_CopyrightString, c.Typed);
        else
            d->E_CopyrightString->insert(c.Typed);
        QTest::mouseClick(d->Btn_Close, Qt::LeftButton);
        EXPECT_EQ(form->Config().CopyrightString, c.Stored) << c.Typed.toStdString();
    }
}

TEST_F(OptionsForm, PrompterOffsetTakesOnly0To255) {
    auto form = Form();
    lv::TOptionsForm* d = Open(*form);
    Page(d, d->TS_Sufflor);
    // The offset field is enabled only once the prompter check box is on.
    QTest::mouseClick(d->CB_SufflorEnabled, Qt::LeftButton);
    ASSERT_TRUE(d->E_SufflorTimeOffset->isEnabled());
    struct TCase {
        QString Typed;
        QString Shown;
    };
    auto* e = d->E_SufflorTimeOffset;
    // Checked at every key: "300" stops at "30", "-5" never gets in.
    for (const TCase& c : {TCase{"255", "255"}, TCase{"300", "30"}, TCase{"-5", "30"},
                           TCase{"12", "12"}, TCase{"x", "12"}}) {
        e->selectAll();
        QTest::keyClicks(e, c.Typed);
        EXPECT_EQ(e->text(), c.Shown) << c.Typed.toStdString();
    }
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    // Emptying the field puts "0" back rather than leaving it blank, and the next keys append to
    // it.
    EXPECT_EQ(e->text(), "0");
    QTest::keyClicks(e, "40"); // "040"
    QTest::mouseClick(d->Btn_Close, Qt::LeftButton);
    // Close stores the text "040" as the number 40, together with the enabled state.
    EXPECT_EQ(form->Config().SufflorTimeOffset, 40);
    EXPECT_TRUE(form->Config().SufflorEnabled);
}

TEST_F(OptionsForm, CoupledCheckBoxes) {
    auto form = Form();
    lv::TOptionsForm* d = Open(*form);
    Page(d, d->TS_Options);
    // The value list stays disabled until Insert is checked.
    EXPECT_FALSE(d->CB_Controller32Value->isEnabled());
    QTest::mouseClick(d->CB_DeleteController32, Qt::LeftButton);
    QTest::mouseClick(d->CB_InsertController32, Qt::LeftButton);
    // Insert and Delete exclude each other: checking Insert cleared Delete and enabled the two
    // controls that depend on it.
    EXPECT_FALSE(d->CB_DeleteController32->isChecked());
    EXPECT_TRUE(d->CB_Controller32Value->isEnabled());
    EXPECT_TRUE(d->CB_DoNotChangeController32->isEnabled());
    QTest::mouseClick(d->CB_DoNotChangeController32, Qt::LeftButton);
    QTest::mouseClick(d->CB_DeleteController32, Qt::LeftButton);
    // Checking Delete clears Insert; the do-not-change box is then both cleared and disabled.
    EXPECT_FALSE(d->CB_InsertController32->isChecked());
    EXPECT_FALSE(d->CB_DoNotChangeController32->isChecked());
    EXPECT_FALSE(d->CB_DoNotChangeController32->isEnabled());
    EXPECT_FALSE(d->CB_Controller32Value->isEnabled());
    // The Sufflör page follows its first check box.
    Page(d, d->TS_Sufflor);
    EXPECT_FALSE(d->CB_SufflorMidiChannel->isEnabled());
    QTest::mouseClick(d->CB_SufflorEnabled, Qt::LeftButton);
    EXPECT_TRUE(d->CB_SufflorMidiChannel->isEnabled());
    EXPECT_TRUE(d->CB_SufflorForYamaha->isEnabled());
    // Delete and the prompter box were both checked when Cancel was clicked; neither reaches the
    // config.
    QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    EXPECT_FALSE(form->Config().DeleteController32);
    EXPECT_FALSE(form->Config().SufflorEnabled);
}

TEST_F(OptionsForm, ThePortSwitchesAtOnceAndCancelKeepsTheOldName) {
    auto form = Form();
    lv::TOptionsForm* d = Open(*form);
    Choose(d->CB_MidiOutput, 2);
    // Choosing a port switches the output at once, before Close.
    EXPECT_EQ(form->MidiOutput().Selected(), 2);
    QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    // Cancel does not switch back: the output stays on index 2 while the stored name is still the
    // old one.
    EXPECT_EQ(form->MidiOutput().Selected(), 2);
    EXPECT_EQ(form->Config().MidiOutputDeviceName, "Port A");

    d = Open(*form);
    Choose(d->CB_MidiOutput, 1);
    QTest::mouseClick(d->Btn_Close, Qt::LeftButton);
    EXPECT_EQ(form->MidiOutput().Selected(), 1);
    EXPECT_EQ(form->Config().MidiOutputDeviceName, "Port B");
    form.reset();
    // The new window finds "Port B" by name in the same port list and selects index 1.
    form = Form();
    EXPECT_EQ(form->Config().MidiOutputDeviceName, "Port B");
    EXPECT_EQ(form->MidiOutput().Selected(), 1);
}

TEST_F(OptionsForm, TheLanguageIsWrittenOnCloseOnlyWhenTheWishDiffers) {
    auto form = Form("en");
    lv::TOptionsForm* d = Open(*form);
    Page(d, d->TS_Options);
    EXPECT_TRUE(d->CB_SwitchToEnglish->isChecked());
    // Unchecking turns the wish to German; the restart notice goes to the fake dialogs, and the
    // short wait lets it be logged.
    QTest::mouseClick(d->CB_SwitchToEnglish, Qt::LeftButton);
    QTest::qWait(50);
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(Dialogs.Log[0].Text, "Please restart the Lyrivox to switch to german language.");
    // Nothing is written to the settings until Close.
    EXPECT_FALSE(lv::StoredLanguage(form->MyRegistry()).has_value());
    QTest::mouseClick(d->Btn_Close, Qt::LeftButton);
    EXPECT_EQ(lv::StoredLanguage(form->MyRegistry()), std::optional<std::string>("de"));
    EXPECT_EQ(form->Language(), "Englisch"); // until the next start
}

} // namespace
