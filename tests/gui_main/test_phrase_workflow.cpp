// The producer's job through the real window on a real-shaped English song
// whose melody channel also plays an intro, pickups, grace notes and fills:
// load the plain words, hyphenate them, link by phrases; every line the
// hyphenation split as the producer did starts on the note the producer sang
// it on, and a line with a syllable more at most on the pickup before it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "FakeDialogs.h"
#include "GuiApp.h"
#include "MainFormSetup.h"
#include "MenuCaption.h"
#include "PhraseSongs.h"
#include "SmfBuilder.h"
#include "gui/HyphenationForm.h"
#include "gui/MainForm.h"
#include "lyrics/Linking.h"
#include "model/Lyrics.h"

namespace {

// Accepts the next file dialog with `path` once it is up (again, while it
// stays open: it reads its folder in the background), rejecting it after 10 s.
void ChooseFileInNextDialog(const QString& path) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    auto seen = std::make_shared<QPointer<QFileDialog>>();
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, path, seen, tries] {
        if (!*seen) {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            *seen = d;
            d->selectFile(path);
        }
        QFileDialog* d = seen->data();
        if (!d || !d->isVisible()) {
            poll->stop();
            poll->deleteLater();
        } else if (++*tries > 1000) {
            d->reject();
        } else {
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        }
    });
    poll->start();
}

std::vector<std::int32_t> LineStarts(const lv::TSong& song) {
    std::vector<std::int32_t> out;
    bool open = false;
    int breaks = 0;
    for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i) {
        const lv::THyphens& h = song.Lyrics[i];
        const lv::TSyllableClass c = lv::ClassifySyllable(h.Text);
        if (c == lv::TSyllableClass::LineBreak) {
            ++breaks;
            open = false;
        } else if (breaks >= 2 && c == lv::TSyllableClass::Sung && !open) {
            out.push_back(h.Tick);
            open = true;
        }
    }
    return out;
}

TEST(PhraseWorkflow, LoadHyphenateAndLinkByPhrasesPutsEveryLineOnItsNote) {
    lvtest::GuiApp();
    const std::string dir = lvtest::MakeTempDir("lv_gui_phrases");
    for (const char* f : {"Lang_eng.hyp", "Lang_eng_sung.hyp", "Lang_eng_sung.exc", "Lang_ger.hyp"})
        std::filesystem::copy_file(std::string(LV_SOURCE_DIR) + "/data/hyphen/" + f, dir + "/" + f);
    lvtest::TFakeDialogs dialogs;
    dialogs.DefaultAnswer = true; // the rules question
    lv::TMainForm form(lvtest::MainFormSetupIn(dir));
    form.SetDialogs(&dialogs);
    form.show();

    lvtest::TPhraseSongShape shape;
    shape.Lyrics = false;
    shape.MissingSyllable = false;
    const lvtest::TPhraseSong song = lvtest::MakePhraseSong(7, shape);
    ASSERT_GT(song.ExtraNotes, 5);
    lvtest::WriteFileBytes(dir + "/melody.mid", song.Image);
    std::string words = song.Words;
    std::erase(words, '-'); // plain words, as sung but not yet split
    lvtest::WriteFileBytes(dir + "/words.txt", lv::AByte(words.begin(), words.end()));
    ASSERT_TRUE(form.OpenSong(QString::fromStdString(dir + "/melody.mid")));

    auto trigger = [&form](const char* item) {
        QAction* a = form.Item(item);
        ASSERT_NE(a, nullptr) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
    };
    ChooseFileInNextDialog(QString::fromStdString(dir + "/words.txt"));
    trigger("MainMenu_TextLaden");
    ASSERT_EQ(form.Session.TextState(), lv::TTextMenuState::Editing);
    ASSERT_TRUE(form.MyMemo->toPlainText().contains("tonight"))
        << form.MyMemo->toPlainText().toStdString();

    trigger("PopupMenu_TextHyphenate");
    lv::THyphenationForm* hyphen = form.HyphenationForm();
    ASSERT_TRUE(hyphen->isVisible());
    QTest::mouseClick(hyphen->Button(lv::THyphenLanguage::English), Qt::LeftButton);
    QTest::mouseClick(hyphen->findChild<QPushButton*>("Btn_Ok"), Qt::LeftButton);
    // How many syllables each line got.
    std::vector<std::size_t> split;
    for (const QString& line : form.MyMemo->toPlainText().split('\n').mid(2)) {
        std::size_t n = 0;
        for (const QString& word : line.split(' ', Qt::SkipEmptyParts))
            n += static_cast<std::size_t>(word.split('-', Qt::SkipEmptyParts).size());
        if (n > 0) split.push_back(n);
    }
    ASSERT_EQ(split.size(), song.Lines.size());
    trigger("MainMenu_TextEdit");
    ASSERT_EQ(form.Session.TextState(), lv::TTextMenuState::Normal);

    dialogs.Log.clear();
    trigger("MainMenu_TextAssignPhrases");
    EXPECT_EQ(lvtest::Caption(form.Item("MainMenu_EditUndo")), "Undo Link by phrases");
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0].Text.rfind(
                  "Linked by phrases: " + std::to_string(song.Lines.size()) + " lines", 0),
              0u)
        << dialogs.Log[0].Text;
    // A line split as the producer split it starts on its note; one that got
    // a syllable more may take the pickup leading into it, never more.
    const std::vector<std::int32_t> starts = LineStarts(form.Session.Song());
    ASSERT_EQ(starts.size(), song.LineTicks.size());
    int asSung = 0;
    for (std::size_t l = 0; l < starts.size(); ++l) {
        if (split[l] == song.Lines[l].size()) {
            ++asSung;
            EXPECT_EQ(starts[l], song.LineTicks[l]) << "line " << l + 1 << "\n"
                                                    << dialogs.Log[0].Text;
        } else {
            EXPECT_LE(starts[l], song.LineTicks[l]) << "line " << l + 1;
            EXPECT_GE(starts[l], song.LineTicks[l] - song.Division / 4) << "line " << l + 1;
        }
    }
    EXPECT_GT(asSung, 0);

    // One step back gives the untimed words again, and the plain link drifts.
    trigger("MainMenu_EditUndo");
    trigger("MainMenu_TextAssign");
    const std::vector<std::int32_t> plain = LineStarts(form.Session.Song());
    int on = 0;
    for (std::size_t l = 0; l < plain.size() && l < song.LineTicks.size(); ++l)
        on += plain[l] == song.LineTicks[l];
    EXPECT_LT(on, static_cast<int>(song.LineTicks.size()) / 2);
}

} // namespace
