// The options dialog on the offscreen platform, driven through its controls:
// every setting round-trips through the store, Close applies the changes to
// the open song at once, Cancel changes nothing, the coupled controls, the
// prompter offset check, the port switch and the layout reset.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "FakeDialogs.h"
#include "GuiApp.h"
#include "MainFormSetup.h"
#include "SmfBuilder.h"
#include "SongFixture.h"
#include "gui/MainForm.h"
#include "gui/OptionsForm.h"
#include "platform/MyRegistry.h"
#include "platform/Settings.h"

namespace fs = std::filesystem;

namespace {

class OptionsDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application object has to exist before any widget is built, so this call comes
        // first.
        lvtest::GuiApp();
        // Each test gets its own directory, so the settings file and song of one test never reach
        // another.
        Dir = lvtest::MakeTempDir("lv_gui_options");
        Settings = QString::fromStdString(Dir + "/Lyrivox.ini");
        Main = Form();
    }
    void TearDown() override {
        // The form is destroyed before its directory is removed, while its files still exist.
        Main.reset();
        fs::remove_all(Dir);
    }
    // Builds a main form over the same directory each time, so a second call reads whatever an
    // earlier form stored there.
    std::unique_ptr<lv::TMainForm> Form() {
        lv::TMainFormSetup setup = lvtest::MainFormSetupIn(Dir);
        auto form = std::make_unique<lv::TMainForm>(setup);
        form->SetDialogs(&Dialogs);
        // Ports is read at each call, so a test can add a port later and a refresh will see it.
        form->OutputPortNames = [this] { return Ports; };
        // Names not in Ports are rejected with false, and accepted names are recorded in Switched,
        // so a test can tell when and how often the port changed.
        form->SwitchOutputPort = [this](const std::string& name) {
            if (std::find(Ports.begin(), Ports.end(), name) == Ports.end()) return false;
            Switched.push_back(name);
            return true;
        };
        return form;
    }
    // Opens the dialog through the main form's Options command, as the menu would, and returns the
    // form's own dialog instance.
    lv::TOptionsForm& Open() {
        Main->Run(lv::TCommand::Options);
        lv::TOptionsForm* f = Main->OptionsForm();
        EXPECT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible());
        return *f;
    }
    void OpenSong() {
        const std::string path = Dir + "/song.mid";
        lvtest::WriteFileBytes(path, lvtest::TwoSyllableSongFile());
        ASSERT_TRUE(Main->OpenSong(QString::fromStdString(path)));
    }
    // Steps one item per key until the index is reached; the 200 bound stops the loop if the box
    // cannot reach it, and the expectation then reports the box by name.
    static void Choose(QComboBox* box, int index) {
        // As a person does it: focus, then arrow keys.
        ASSERT_TRUE(box->isEnabled() && box->isVisible()) << box->objectName().toStdString();
        box->setFocus();
        for (int i = 0; i < 200 && box->currentIndex() < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        for (int i = 0; i < 200 && box->currentIndex() > index; ++i)
            QTest::keyClick(box, Qt::Key_Up);
        EXPECT_EQ(box->currentIndex(), index) << box->objectName().toStdString();
    }
    static void Click(QWidget* w) {
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        // The point (5, 5) lies inside the widget near its top-left corner.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    }
    // Empties the field with select-all and Backspace, then types one key at a time, so the
    // field's input checks see every intermediate text.
    static void Type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }

    std::string Dir;
    QString Settings;
    lvtest::TFakeDialogs Dialogs;
    std::vector<std::string> Ports{"Built-in synthesizer", "Midi Through:Port-0"};
    std::vector<std::string> Switched;
    std::unique_ptr<lv::TMainForm> Main;
};

TEST_F(OptionsDialog, EverySettingRoundTripsThroughTheStore) {
    lv::TOptionsForm& f = Open();
    EXPECT_FALSE(f.isModal());
    Type(f.E_CopyrightString, "(c) 2026 Karaoke Ltd");
    // Items are 1-based and skip the drum channel, so item 10 shows "12" and stores channel 11
    // (MelodyChannelOfItem(10) is 11).
    Choose(f.CB_MelodyTrack, 10); // item "12": channel 12
    Choose(f.CB_QuantizeFactor, 3);
    Choose(f.CB_PlaybackSpeed, 2);
    Choose(f.CB_MidiOutput, 1);
    // The spin box is set directly rather than by keys.
    f.SE_TapOffset->setValue(-30);
    f.PageControl->setCurrentIndex(1);
    Click(f.CB_XFDeleteChordHelper);
    Click(f.CB_MultiMode);
    Click(f.CB_RememberLayout);
    Click(f.CB_ConfirmTerminate);
    Click(f.CB_SoftKaraoke);
    Click(f.CB_InsertController32);
    Choose(f.CB_Controller32Value, 5);
    Click(f.CB_DoNotChangeController32);
    f.PageControl->setCurrentIndex(2);
    Click(f.CB_PrompterEnabled);
    Choose(f.CB_PrompterCmdController, 20);
    Choose(f.CB_PrompterMidiChannel, 3);
    // The stored font and font height are one more than the item index: item 2 stores 3, item 4
    // stores 5.
    Choose(f.CB_PrompterFont, 2);
    Choose(f.CB_PrompterFontHeight, 4);
    Type(f.E_PrompterTimeOffset, "120");
    Click(f.CB_PrompterInversVideo);
    Click(f.CB_PrompterForYamaha);
    Click(f.Btn_Close);
    EXPECT_FALSE(f.isVisible());

    // A new start reads what the dialog stored.
    Main.reset();
    Main = Form();
    const lv::TConfiguration& c = Main->Config();
    // The stored string gains a trailing space after the typed text.
    EXPECT_EQ(c.CopyrightString, "(c) 2026 Karaoke Ltd ");
    EXPECT_EQ(c.MelodyTrack, 11);
    EXPECT_EQ(c.QuantizeFactor, 3);
    EXPECT_EQ(c.PlaybackSpeed, 2);
    EXPECT_EQ(c.MidiOutputDeviceName, "Midi Through:Port-0");
    EXPECT_TRUE(c.MultiMode);
    EXPECT_TRUE(c.RememberLayout);
    // The click turned this off, so it starts out on.
    EXPECT_FALSE(c.ConfirmTerminate);
    EXPECT_TRUE(c.SoftKaraoke);
    EXPECT_TRUE(c.InsertController32);
    EXPECT_EQ(c.Controller32Value, 5);
    EXPECT_TRUE(c.DoNotChangeController32);
    EXPECT_TRUE(c.PrompterEnabled);
    EXPECT_EQ(c.PrompterCmdController, 20);
    EXPECT_EQ(c.PrompterMidiChannel, 3);
    EXPECT_EQ(c.PrompterFont, 3);
    EXPECT_EQ(c.PrompterFontHeight, 5);
    EXPECT_EQ(c.PrompterTimeOffset, 120);
    EXPECT_EQ(c.TapOffsetMs, -30);
    EXPECT_TRUE(c.PrompterInversVideo);
    EXPECT_TRUE(c.PrompterForYamaha);
    // With multi mode stored, the multi-open menu item is visible after a fresh start.
    EXPECT_TRUE(Main->Item("MainMenu_DateiMultiOeffnen")->isVisible());
    // The dialog shows them again.
    lv::TOptionsForm& again = Open();
    EXPECT_EQ(again.CB_MelodyTrack->currentText(), "12");
    EXPECT_EQ(again.CB_PrompterFont->currentText(), "3");
    EXPECT_EQ(again.E_PrompterTimeOffset->text(), "120");
    EXPECT_EQ(again.SE_TapOffset->value(), -30);
    // Whatever page was showing when the dialog closed, it reopens on the first page.
    EXPECT_EQ(again.PageControl->currentIndex(), 0);
}

TEST_F(OptionsDialog, CloseTakesEffectOnTheOpenSongAndCancelChangesNothing) {
    OpenSong();
    // This is the tempo as read from the file, before any speed setting is applied.
    const std::int32_t file = Main->Session.Song().Tempos[0].Tempo;
    lv::TOptionsForm& f = Open();
    // Item 3 means 70 % speed.
    Choose(f.CB_PlaybackSpeed, 3); // 70 %
    Click(f.Btn_Cancel);
    EXPECT_EQ(Main->Session.Song().Tempos[0].Tempo, file);
    // Cancel leaves the stored speed at its default item 0, which is the file's own tempo.
    EXPECT_EQ(Main->Config().PlaybackSpeed, 0);

    // Open returns the same dialog object, so f is still valid here.
    Open();
    Choose(f.CB_PlaybackSpeed, 3);
    Click(f.Btn_Close);
    // The tempo value is scaled by 100/70 with integer division; for example, 500000 becomes
    // 714285.
    EXPECT_EQ(Main->Session.Song().Tempos[0].Tempo, file * 100 / 70);
    Open();
    // Going back to item 0 restores the file tempo exactly, not a rescaled value.
    Choose(f.CB_PlaybackSpeed, 0);
    Click(f.Btn_Close);
    EXPECT_EQ(Main->Session.Song().Tempos[0].Tempo, file);
}

TEST_F(OptionsDialog, CoupledControlsAndTheOffsetCheck) {
    lv::TOptionsForm& f = Open();
    f.PageControl->setCurrentIndex(1);
    // The value box is enabled only while insert is checked.
    EXPECT_FALSE(f.CB_Controller32Value->isEnabled());
    Click(f.CB_DeleteController32);
    Click(f.CB_InsertController32);
    // Insert and delete exclude each other: checking one clears the other.
    EXPECT_FALSE(f.CB_DeleteController32->isChecked());
    EXPECT_TRUE(f.CB_Controller32Value->isEnabled());
    Click(f.CB_DoNotChangeController32);
    Click(f.CB_DeleteController32);
    EXPECT_FALSE(f.CB_InsertController32->isChecked());
    EXPECT_FALSE(f.CB_DoNotChangeController32->isChecked());
    // Checking delete also clears and disables the do-not-change box.
    EXPECT_FALSE(f.CB_Controller32Value->isEnabled());
    EXPECT_FALSE(f.CB_DoNotChangeController32->isEnabled());

    f.PageControl->setCurrentIndex(2);
    EXPECT_FALSE(f.E_PrompterTimeOffset->isEnabled());
    Click(f.CB_PrompterEnabled);
    EXPECT_TRUE(f.E_PrompterTimeOffset->isEnabled());
    // The field holds 0 to 255. Typing "300" stops at "30" because the third key would pass 255; a
    // minus sign and letters are not taken; an empty field shows 0.
    const struct {
        const char* Typed;
        const char* Shown;
    } offsets[] = {// typed key by key into the emptied field
                   {"255", "255"},
                   {"300", "30"},
                   {"-5", "5"},
                   {"abc", "0"},
                   {"", "0"}};
    for (const auto& o : offsets) {
        Type(f.E_PrompterTimeOffset, o.Typed);
        EXPECT_EQ(f.E_PrompterTimeOffset->text(), o.Shown) << o.Typed;
        // The pending configuration follows the field as it changes, not only when the dialog
        // closes.
        EXPECT_EQ(f.Pending().Pending.PrompterTimeOffset, f.E_PrompterTimeOffset->text().toInt());
    }
    Click(f.CB_PrompterEnabled);
    EXPECT_FALSE(f.E_PrompterTimeOffset->isEnabled());
}

TEST_F(OptionsDialog, ThePortSwitchesAtOnceAndCancelKeepsTheStoredName) {
    Main->Config().MidiOutputDeviceName = "Built-in synthesizer";
    lv::TOptionsForm& f = Open();
    EXPECT_EQ(f.CB_MidiOutput->currentText(), "Built-in synthesizer");
    Choose(f.CB_MidiOutput, 1);
    // The port switches as soon as the item is chosen, before Close or Cancel.
    EXPECT_EQ(Switched, std::vector<std::string>{"Midi Through:Port-0"});
    Click(f.Btn_Cancel);
    EXPECT_EQ(Main->Config().MidiOutputDeviceName, "Built-in synthesizer");

    // Ports come and go: the refresh lists them anew.
    Ports.push_back("JACK:synth");
    Open();
    Click(f.Btn_RefreshPorts);
    // After the refresh, the box lists all three ports and still selects the stored name.
    EXPECT_EQ(f.CB_MidiOutput->count(), 3);
    EXPECT_EQ(f.CB_MidiOutput->currentText(), "Built-in synthesizer");
}

TEST_F(OptionsDialog, LanguageWishIsStoredOnCloseOnlyWhenItDiffers) {
    lv::TOptionsForm& f = Open();
    f.PageControl->setCurrentIndex(1);
    ASSERT_TRUE(f.CB_SwitchToEnglish->isChecked());
    Click(f.CB_SwitchToEnglish);
    ASSERT_FALSE(Dialogs.Log.empty());
    // Each toggle shows a restart notice in the language the click would switch to.
    EXPECT_EQ(Dialogs.Log.back().Text, "Please restart the Lyrivox to switch to german language.");
    Click(f.CB_SwitchToEnglish);
    EXPECT_EQ(Dialogs.Log.back().Text,
              "Der Wechsel zur englischen Sprache erfolgt\rnach einem Neustart vom Lyrivox.");
    Click(f.Btn_Close);
    // Toggling twice ends where the dialog started, so Close stores no language.
    EXPECT_FALSE(lv::StoredLanguage(Main->MyRegistry()).has_value());

    Open();
    f.PageControl->setCurrentIndex(1);
    Click(f.CB_SwitchToEnglish);
    Click(f.Btn_Close);
    EXPECT_EQ(lv::StoredLanguage(Main->MyRegistry()).value_or(""), "de");
    // The running session keeps its language until the next start.
    EXPECT_EQ(Main->Language(), "Englisch"); // until the next start
}

TEST_F(OptionsDialog, UncheckingRememberLayoutCanPutTheWindowsBack) {
    Main->Config().RememberLayout = true;
    Main->move(200, 150);
    Main->resize(900, 700);
    lv::TOptionsForm& f = Open();
    f.PageControl->setCurrentIndex(1);
    // The queued answer says yes to the question the unchecking asks.
    Dialogs.Answers = {true};
    Click(f.CB_RememberLayout);
    ASSERT_FALSE(Dialogs.Log.empty());
    EXPECT_EQ(Dialogs.Log.back().Text, "Should all window position be reseted?");
    Click(f.Btn_Close);
    // The reset happens on Close: the main window returns to 640×460 and the transport window to
    // 280, 360.
    EXPECT_EQ(Main->size(), QSize(640, 460));
    EXPECT_EQ(Main->Config().TransportFormLeft, 280);
    EXPECT_EQ(Main->Config().TransportFormTop, 360);
}

// The 15 items cover the 16 channels without channel 9 (0-based). Items below 9 map to the same
// channel, and later items map one higher, so channel 9 has no item and gives -1.
TEST(MelodyChannelList, LeavesOutTheDrumChannel) {
    EXPECT_EQ(lv::MelodyChannelOfItem(0), 0);
    EXPECT_EQ(lv::MelodyChannelOfItem(8), 8);
    EXPECT_EQ(lv::MelodyChannelOfItem(9), 10);
    EXPECT_EQ(lv::MelodyChannelOfItem(14), 15);
    for (int item = 0; item < 15; ++item)
        EXPECT_EQ(lv::MelodyItemOfChannel(lv::MelodyChannelOfItem(item)), item);
    EXPECT_EQ(lv::MelodyItemOfChannel(9), -1);
}

} // namespace
