// The hyphenation dialog's karaoke choice and own splits, and find and
// replace in the lyrics editor, through the real window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "FakeDialogs.h"
#include "GuiApp.h"
#include "MainFormSetup.h"
#include "SmfBuilder.h"
#include "gui/FindReplaceForm.h"
#include "gui/HyphenationForm.h"
#include "gui/MainForm.h"
#include "lyrics/Hyphen.h"

namespace {

// Eight quarter notes on the melody channel, no lyrics: the editor opens for typing.
lv::AByte MelodyOnly() {
    lvtest::TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack(0);
    auto& t = smf.AddTrack();
    for (int i = 0; i < 8; ++i)
        t.NoteOn(i == 0 ? 960 : 80, 0, 60 + i, 100).NoteOff(400, 0, 60 + i);
    t.EndOfTrack(480);
    return smf.Build();
}

class HyphenAndFind : public ::testing::Test {
  protected:
    void SetUp() override {
        lvtest::GuiApp();
        Dir = lvtest::MakeTempDir("lv_gui_hyphen_find");
        // The pattern files lie beside the program.
        for (const char* f :
             {"Lang_eng.hyp", "Lang_ger.hyp", "Lang_eng_sung.hyp", "Lang_eng_sung.exc"})
            std::filesystem::copy_file(std::string(LV_SOURCE_DIR) + "/data/hyphen/" + f,
                                       Dir + "/" + f);
        lv::TMainFormSetup setup = lvtest::MainFormSetupIn(Dir);
        Form = std::make_unique<lv::TMainForm>(setup);
        Form->SetDialogs(&Dialogs);
        Form->show();
        // The window's keys (Ctrl+F, Ctrl+H) reach an active window only.
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        lvtest::WriteFileBytes(Dir + "/melody.mid", MelodyOnly());
        ASSERT_TRUE(Form->OpenSong(QString::fromStdString(Dir + "/melody.mid")));
        ASSERT_EQ(Form->Session.TextState(), lv::TTextMenuState::Editing);
    }
    void Trigger(const char* item) {
        QAction* a = Form->Item(item);
        ASSERT_NE(a, nullptr) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
    }
    void Type(const QString& text) {
        Form->MyMemo->setFocus();
        const QStringList lines = text.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (i) QTest::keyClick(Form->MyMemo, Qt::Key_Return);
            QTest::keyClicks(Form->MyMemo, lines[i]);
        }
    }
    // Opens the hyphenation dialog, picks English and presses OK.
    void HyphenateEnglish(bool karaoke, const QString& ownSplits) {
        Trigger("PopupMenu_TextHyphenate");
        lv::THyphenationForm* h = Form->HyphenationForm();
        ASSERT_TRUE(h->isVisible());
        QTest::mouseClick(h->Button(lv::THyphenLanguage::English), Qt::LeftButton);
        ASSERT_EQ(h->Checked(), lv::THyphenLanguage::English);
        if (h->KaraokeBox()->isChecked() != karaoke)
            QTest::mouseClick(h->KaraokeBox(), Qt::LeftButton);
        ASSERT_EQ(h->Karaoke(), karaoke);
        h->UserWordsEdit()->selectAll();
        QTest::keyClick(h->UserWordsEdit(), Qt::Key_Delete);
        const QStringList words = ownSplits.split('\n');
        for (int i = 0; i < words.size(); ++i) {
            if (i) QTest::keyClick(h->UserWordsEdit(), Qt::Key_Return);
            QTest::keyClicks(h->UserWordsEdit(), words[i]);
        }
        QTest::mouseClick(h->findChild<QPushButton*>("Btn_Ok"), Qt::LeftButton);
    }
    // Line i of the editor.
    std::string Line(int i) const {
        return Form->MyMemo->toPlainText().split('\n').value(i).toStdString();
    }

    std::string Dir;
    lvtest::TFakeDialogs Dialogs;
    std::unique_ptr<lv::TMainForm> Form;
};

TEST_F(HyphenAndFind, KaraokeIsTheFirstChoiceAndSplitsEverySungSyllable) {
    Type("Title\nArtist\nabout a rainy city, hello karaoke");
    EXPECT_TRUE(Form->HyphenationForm()->KaraokeBox()->isChecked());
    HyphenateEnglish(true, "");
    EXPECT_EQ(Line(2), "a-bout a rai-ny ci-ty, hel-lo ka-ra-o-ke");
    // Ctrl+Z in the editor takes the hyphens back in one step.
    Form->MyMemo->setFocus();
    QTest::keyClick(Form->MyMemo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Line(2), "about a rainy city, hello karaoke");

    // Unchecked: the dictionary's splits.
    HyphenateEnglish(false, "");
    EXPECT_EQ(Line(2), "about a rainy city, hello karaoke");
}

TEST_F(HyphenAndFind, OwnSplitsComeFirstAndAreKeptWithTheSettings) {
    Type("Title\nArtist\nKaraoke night, Hallelujah");
    HyphenateEnglish(true, "kar-a-oke\nhal-le-lu-jah  -broken");
    EXPECT_EQ(Line(2), "Kar-a-oke night, Hal-le-lu-jah");
    // Stored cleaned up, one entry a line, in the settings record.
    EXPECT_EQ(Form->Session.Config().HyphenUserWords, "hal-le-lu-jah\nkar-a-oke\n");
    // The dialog shows them again next time.
    Trigger("PopupMenu_TextHyphenate");
    EXPECT_EQ(Form->HyphenationForm()->UserWordsEdit()->toPlainText(),
              "hal-le-lu-jah\nkar-a-oke\n");
    QTest::mouseClick(Form->HyphenationForm()->findChild<QPushButton*>("Btn_Cancel"),
                      Qt::LeftButton);
    // Stored with the settings at once: the next start has them.
    lv::TMainForm next(lvtest::MainFormSetupIn(Dir));
    EXPECT_EQ(next.Session.Config().HyphenUserWords, "hal-le-lu-jah\nkar-a-oke\n");
}

TEST_F(HyphenAndFind, FindNextWrapsReplaceAllIsOneUndoStep) {
    Type("Title\nArtist\nLove me tender, love me sweet\nnever let me go, my love");
    QTextCursor top = Form->MyMemo->textCursor();
    top.setPosition(0);
    Form->MyMemo->setTextCursor(top);
    QTest::keyClick(Form->MyMemo, Qt::Key_F, Qt::ControlModifier);
    lv::TFindReplaceForm* f = Form->FindReplaceForm();
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->focusWidget(), f->E_Find);
    QTest::keyClicks(f->E_Find, "love");

    // Case-blind by default: the first "Love", then "love", "love", then round again.
    const int first = Form->MyMemo->toPlainText().indexOf("Love");
    QTest::mouseClick(f->Btn_FindNext, Qt::LeftButton);
    EXPECT_EQ(Form->MyMemo->textCursor().selectionStart(), first);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(f->Btn_FindNext, Qt::LeftButton);
    EXPECT_EQ(Form->MyMemo->textCursor().selectionStart(), first);

    // Match case and whole words: "Love" only once, "lov" never.
    QTest::mouseClick(f->CB_MatchCase, Qt::LeftButton);
    QTest::mouseClick(f->CB_WholeWords, Qt::LeftButton);
    f->E_Find->setText("lov");
    QTest::mouseClick(f->Btn_FindNext, Qt::LeftButton);
    EXPECT_FALSE(f->L_Status->text().isEmpty());

    // Replace the selected match, then all the rest in one step.
    f->E_Find->setText("love");
    QTest::mouseClick(f->Btn_FindNext, Qt::LeftButton);
    f->E_Replace->setText("hold");
    QTest::mouseClick(f->Btn_Replace, Qt::LeftButton);
    EXPECT_EQ(Line(2), "Love me tender, hold me sweet");
    f->E_Find->setText("me");
    f->E_Replace->setText("you");
    QTest::mouseClick(f->Btn_ReplaceAll, Qt::LeftButton);
    EXPECT_EQ(Line(2), "Love you tender, hold you sweet");
    EXPECT_EQ(Line(3), "never let you go, my love");
    EXPECT_TRUE(f->L_Status->text().startsWith("3")) << f->L_Status->text().toStdString();
    Form->MyMemo->setFocus();
    QTest::keyClick(Form->MyMemo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Line(3), "never let me go, my love");
    EXPECT_EQ(Line(2), "Love me tender, hold me sweet");
}

TEST_F(HyphenAndFind, ReplaceKeyFocusesTheReplacementAndNeedsTheEditingState) {
    Type("Title\nArtist\nla la la");
    QTest::keyClick(Form->MyMemo, Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(Form->FindReplaceForm()->isVisible());
    EXPECT_EQ(Form->FindReplaceForm()->focusWidget(), Form->FindReplaceForm()->E_Replace);
    EXPECT_TRUE(Form->Item("MainMenu_TextFindReplace")->isEnabled());

    // Finishing the edit closes the dialog and the command rests.
    Dialogs.DefaultAnswer = true;
    Trigger("MainMenu_TextEdit");
    ASSERT_EQ(Form->Session.TextState(), lv::TTextMenuState::Normal);
    EXPECT_FALSE(Form->FindReplaceForm()->isVisible());
    EXPECT_FALSE(Form->Item("MainMenu_TextFindReplace")->isEnabled());
    const std::size_t messages = Dialogs.Log.size();
    QTest::keyClick(Form->MyMemo, Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(Form->FindReplaceForm()->isVisible());
    EXPECT_EQ(Dialogs.Log.size(), messages + 1); // says why
}

} // namespace
