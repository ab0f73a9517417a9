// The whole editing workflow through the real window: typing, finishing,
// hyphenating, linking, undo and redo, saving through the save dialog and
// reading the file back; dropping files and a second start of the program.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "FakeDialogs.h"
#include "GuiApp.h"
#include "MainFormSetup.h"
#include "MenuCaption.h"
#include "SmfBuilder.h"
#include "gui/FontDialog.h"
#include "gui/HyphenationForm.h"
#include "gui/LyricsMoveForm.h"
#include "gui/MainForm.h"
#include "gui/SingleInstance.h"
#include "model/Reader.h"
#include "session/OpenSong.h"
#include "settings/Defaults.h"

namespace {

// Every test and fixture calls this first, so the shared QApplication from lvtest::GuiApp exists
// before any widget is built.
QApplication& App() {
    return lvtest::GuiApp();
}

// The save test asserts that the file it reads back has exactly this many sounding melody notes,
// so it must match what MelodyOnly writes.
constexpr int kNotes = 16;

// Sixteen quarter notes on the melody channel, no lyrics.
lv::AByte MelodyOnly() {
    // Format 1 at 480 ticks per quarter: the first track carries 120 BPM (500000 µs per quarter)
    // and 4/4, and the second carries the melody on channel 1.
    lvtest::TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack(0);
    auto& t = smf.AddTrack();
    // Pitches cycle 60 to 71 by i % 12. The first note starts at tick 960, and each note lasts 400
    // ticks with an 80-tick rest after it, so onsets fall 480 apart: 960, 1440, 1920 and so on.
    for (int i = 0; i < kNotes; ++i)
        t.NoteOn(i == 0 ? 960 : 80, 0, 60 + i % 12, 100).NoteOff(400, 0, 60 + i % 12);
    t.EndOfTrack(480);
    return smf.Build();
}

// Format 0, one track. The lyrics are laid out as title, "\r", singer, "\r" at ticks 108, 112, 116
// and 120, then "la " on note 60 at tick 956 and "li" on note 62 at tick 1436. Tests treat entries
// from index 4 on as the sung syllables.
lv::AByte WithLyrics() {
    lvtest::TSmfBuilder smf(0, 480);
    auto& t = smf.AddTrack();
    t.Tempo(0, 500000).TimeSig(0, 4, 2);
    t.Lyric(108, "Title").Lyric(4, "\r").Lyric(4, "Singer").Lyric(4, "\r");
    t.NoteOn(836, 0, 60, 100).Lyric(0, "la ").NoteOff(400, 0, 60);
    t.NoteOn(80, 0, 62, 100).Lyric(0, "li").NoteOff(400, 0, 62);
    t.EndOfTrack(480);
    return smf.Build();
}

// Answers the next modal dialog from the event loop once it is up. A file
// dialog reads its folder in the background and may let the first accept go
// by, so it is accepted again until it closes (and rejected after 3 s, which
// fails the test instead of hanging it).
void AnswerNextModal(std::function<void(QWidget*)> answer) {
    // The timer is parented to qApp rather than the caller, so it keeps running while the caller
    // is blocked in the dialog's exec loop. It deletes itself once the dialog is gone.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    // The state sits in shared pointers so every copy of the lambda sees the same flags across
    // timeouts. The QPointer becomes null if the answered dialog is destroyed.
    auto answered = std::make_shared<QPointer<QWidget>>();
    auto seen = std::make_shared<bool>(false);
    auto tries = std::make_shared<int>(0);
    // Each 10 ms tick waits for a modal window to appear, answers it exactly once, and from then
    // on only drives it towards closing.
    QObject::connect(poll, &QTimer::timeout, [poll, answer, answered, seen, tries] {
        // Once the dialog has been answered, the answer callback is not called again. Later ticks
        // only check whether the dialog closed, confirm a nested message box, or re-accept a file
        // dialog.
        if (*seen) {
            QWidget* d = answered->data();
            QWidget* top = QApplication::activeModalWidget();
            // A destroyed or hidden dialog ends the polling.
            if (!d || !d->isVisible()) {
                poll->stop();
                poll->deleteLater();
            } else if (auto* box = qobject_cast<QMessageBox*>(top); box && top != d) {
                // The file dialog's own question ("replace it?"): Yes.
                QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
            } else if (auto* f = qobject_cast<QFileDialog*>(d)) {
                // Ten seconds before giving up: a loaded machine is slow to
                // let the dialog go.
                if (++*tries > 1000)
                    f->reject();
                else
                    QMetaObject::invokeMethod(f, "accept", Qt::QueuedConnection);
            }
            // Returning here keeps the answer callback from running a second time for the same
            // dialog.
            return;
        }
        // No modal window yet means the triggering action has not opened its dialog. The next tick
        // tries again.
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        *seen = true;
        *answered = w;
        // The answer runs inside the dialog's own event loop, so it may click, set fields or
        // accept directly.
        answer(w);
    });
    // Callers arm the poll before triggering the action, because the action's modal exec does not
    // return until the dialog closes.
    poll->start();
}

// The fixture gives each test a fresh temporary folder holding the two hyphenation pattern files
// and the settings file, plus a shown main window whose message boxes and questions go to the fake
// dialogs. Tests read what was shown from Dialogs.Log and set replies through Answers or
// DefaultAnswer.
class Workflow : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        // Settings (Lyrivox.ini) and the manual are looked for in this folder, as the font and
        // missing-manual tests show.
        Dir = lvtest::MakeTempDir("lv_gui_flow");
        // The pattern files lie beside the program.
        for (const char* f : {"Lang_eng.hyp", "Lang_ger.hyp"})
            std::filesystem::copy_file(std::string(LV_SOURCE_DIR) + "/data/hyphen/" + f,
                                       Dir + "/" + f);
        lv::TMainFormSetup setup = lvtest::MainFormSetupIn(Dir);
        Form = std::make_unique<lv::TMainForm>(setup);
        // The fakes are installed before the window is shown, so no real message box can block the
        // test.
        Form->SetDialogs(&Dialogs);
        Form->show();
    }
    // Writes bytes under the test folder and returns the full path for OpenSong. Writing the same
    // name again overwrites the earlier file.
    QString Write(const std::string& name, const lv::AByte& bytes) {
        lvtest::WriteFileBytes(Dir + "/" + name, bytes);
        return QString::fromStdString(Dir + "/" + name);
    }
    // Reports the item's object name when the action is missing or disabled, so a locked menu is
    // named in the failure instead of being triggered quietly.
    void Trigger(const char* item) {
        QAction* a = Form->Item(item);
        ASSERT_NE(a, nullptr) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
    }
    // Keys go to the lyrics view one by one. The last line is typed without Return so the text
    // ends without an empty line.
    void TypeLine(const QString& text, bool newLine = true) {
        QTest::keyClicks(Form->MyMemo, text);
        if (newLine) QTest::keyClick(Form->MyMemo, Qt::Key_Return);
    }
    std::string Dir;
    lvtest::TFakeDialogs Dialogs;
    std::unique_ptr<lv::TMainForm> Form;
};

// Goes from a song without lyrics through typing, finishing with the rules question, hyphenating,
// linking, undo/redo and Save As format 0. It then checks, with the core reader, that every sung
// syllable landed on its own melody note.
TEST_F(Workflow, TypeHyphenateLinkUndoRedoAndSaveAsFormat0) {
    const QString song = Write("melody.mid", MelodyOnly());
    // A song with no lyrics opens straight into editing, so typing works without triggering Edit
    // first.
    ASSERT_TRUE(Form->OpenSong(song));
    // No lyrics: the view is open for typing and the edit item finishes.
    EXPECT_FALSE(Form->MyMemo->isReadOnly());
    EXPECT_EQ(lvtest::Caption(Form->Item("MainMenu_TextEdit")), "Finish editing");
    // The first two lines become the title and the performer; the lines after them are sung.
    TypeLine("Star Song");
    TypeLine("Traditional");
    TypeLine("twinkle twinkle little star");
    TypeLine("how I wonder what you are", false);
    EXPECT_TRUE(Form->isWindowModified()); // typed text is not saved yet

    // Every question the fakes receive is answered Yes unless Answers holds something else.
    Dialogs.DefaultAnswer = true; // the rules question: Yes
    Trigger("MainMenu_TextEdit");
    ASSERT_EQ(Form->Session.TextState(), lv::TTextMenuState::Normal);
    // Finishing the first time asks exactly one question and shows nothing else.
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_TRUE(Dialogs.Log[0].IsQuestion); // the rules question
    EXPECT_TRUE(Form->MyMemo->isReadOnly());
    EXPECT_EQ(lvtest::Caption(Form->Item("MainMenu_EditUndo")), "Undo Edit");

    // Hyphenate is a command of the editing state.
    EXPECT_FALSE(Form->Item("MainMenu_TextHyphenate")->isEnabled());
    // Hyphenation is offered only while editing, so editing is entered again first.
    Trigger("MainMenu_TextEdit");
    ASSERT_EQ(Form->Session.TextState(), lv::TTextMenuState::Editing);
    Trigger("PopupMenu_TextHyphenate");
    lv::THyphenationForm* hyphen = Form->HyphenationForm();
    ASSERT_TRUE(hyphen->isVisible());
    EXPECT_FALSE(hyphen->isModal()); // the text stays reachable
    // Picks the English patterns copied into the folder in SetUp before confirming.
    QTest::mouseClick(hyphen->Button(lv::THyphenLanguage::English), Qt::LeftButton);
    QTest::mouseClick(hyphen->findChild<QPushButton*>("Btn_Ok"), Qt::LeftButton);
    EXPECT_FALSE(hyphen->isVisible());
    const QString hyphenated = Form->MyMemo->toPlainText();
    EXPECT_TRUE(hyphenated.contains("won-der")) << hyphenated.toStdString();
    // The header lines are not hyphenated (a blank in a syllable shows as "_").
    EXPECT_TRUE(hyphenated.startsWith("Star_Song\nTraditional\n")) << hyphenated.toStdString();
    // The syllables the song must carry: the lyric lines split at blanks and hyphens.
    std::vector<std::string> want;
    // Builds the expected syllables: mid(2) drops the title and performer lines, then every word
    // is split at hyphens. For example, "won-der" gives "won" and "der".
    for (const QString& line : hyphenated.split('\n').mid(2))
        for (const QString& word : line.split(' ', Qt::SkipEmptyParts))
            for (const QString& piece : word.split('-', Qt::SkipEmptyParts))
                want.push_back(piece.toStdString());
    // Finishing again after hyphenation raises no second rules question for the same song.
    Trigger("MainMenu_TextEdit");
    ASSERT_EQ(Form->Session.TextState(), lv::TTextMenuState::Normal);
    EXPECT_EQ(Dialogs.Log.size(), 1u); // the rules were confirmed once for this song

    Trigger("PopupMenu_TextAssign");
    EXPECT_EQ(lvtest::Caption(Form->Item("MainMenu_EditUndo")), "Undo Link");
    // A copy of the linked rows, to compare against after undo and redo.
    const auto linked = Form->Session.Song().Lyrics.Entries();
    Trigger("MainMenu_EditUndo");
    EXPECT_EQ(lvtest::Caption(Form->Item("MainMenu_EditRedo")), "Redo Link");
    // Entry 5 lies past the four header entries, so linking moved it and undo must put it back.
    EXPECT_NE(Form->Session.Song().Lyrics.Entries()[5].Tick, linked[5].Tick);
    Trigger("MainMenu_EditRedo");
    for (std::size_t i = 0; i < linked.size(); ++i)
        EXPECT_EQ(Form->Session.Song().Lyrics.Entries()[i].Tick, linked[i].Tick) << i;
    EXPECT_TRUE(Form->isWindowModified());

    // Save as, format 0, through the dialog.
    const QString out = QString::fromStdString(Dir + "/out.mid");
    QStringList filters;
    // The answer captures the dialog's filter list so the test can check it after Save As returns.
    AnswerNextModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        filters = dlg->nameFilters();
        // Choosing the filter is what selects format 0 for the written file.
        dlg->selectNameFilter("Midi Format 0 (*.mid)");
        dlg->selectFile(out);
        QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
    });
    // Blocks until AnswerNextModal has accepted the file dialog and the save has finished.
    Trigger("MainMenu_DateiSpeichernUnter");
    EXPECT_EQ(filters, (QStringList{"Midi Format 0 (*.mid)", "Midi Format 1 (*.mid)"}));
    EXPECT_FALSE(Form->isWindowModified());
    EXPECT_TRUE(Form->windowTitle().endsWith("/out.mid[*]"));
    // Saving keeps the history.
    EXPECT_EQ(lvtest::Caption(Form->Item("MainMenu_EditUndo")), "Undo Link");

    // Read back with the core reader: format 0, and the n-th sung syllable
    // sits on the n-th melody note.
    const lv::AByte bytes = lvtest::ReadFileBytes(out.toStdString());
    // A standard MIDI file starts with the 14-byte MThd chunk. Bytes 8 and 9 hold the format
    // big-endian, so byte 9 being 0 means format 0.
    ASSERT_GT(bytes.size(), 14u);
    EXPECT_EQ(bytes[9], 0);
    lv::TSong back;
    back.Config = lv::DefaultConfiguration("");
    lv::OpenSong(back, out.toStdString());
    std::vector<std::int32_t> notes;
    // Only note-ons with velocity above 0 count, because a note-on with velocity 0 ends a note.
    for (const auto& e : back.MelodyNotes)
        if ((e.Status & 0xF0) == 0x90 && e.Data2 > 0) notes.push_back(e.Tick);
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(kNotes));
    std::vector<std::string> sung;
    std::size_t n = 0;
    // Starts after the four header entries and skips "\r" line ends. The n-th remaining syllable
    // must sit on the tick of the n-th sounding melody note.
    for (std::int32_t i = 4; i < back.Lyrics.Count(); ++i) {
        const auto& s = back.Lyrics.Entries()[static_cast<std::size_t>(i)];
        if (s.Text == "\r") continue;
        ASSERT_LT(n, notes.size());
        EXPECT_EQ(s.Tick, notes[n]) << s.Text;
        std::string text = s.Text;
        // A trailing blank marks the end of a word in the stored syllable. It is dropped so the
        // syllable compares with the split pieces.
        if (!text.empty() && text.back() == ' ') text.pop_back();
        sung.push_back(text);
        ++n;
    }
    EXPECT_GT(n, 9u); // more syllables than words: the hyphens made syllables
    EXPECT_EQ(sung, want);
    // The title is stored with its real blank, although the view showed it as "Star_Song".
    EXPECT_EQ(back.Lyrics.Entries()[0].Text, "Star Song");
}

// For each table command: reopen the song, run the command, check the undo caption and the
// modified mark, then undo. Text, row count, every tick and the mark must return to the song as
// opened.
TEST_F(Workflow, EveryTableCommandIsUndoneFromTheEditMenu) {
    struct TCase {
        const char* Item;
        const char* UndoCaption;
    } const cases[] = {
        {"MainMenu_TextAssign", "Undo Link"},          {"MainMenu_TextQuantize", "Undo Quantize"},
        {"MainMenu_TextUpperCase", "Undo Upper case"}, {"MainMenu_TextHideNote", "Undo Hide note"},
        {"MainMenu_TextDelete", "Undo Delete lyrics"},
    };
    Dialogs.DefaultAnswer = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Item);
        // Reopening before each command makes every case start from the file's own rows, not from
        // an earlier case's result.
        ASSERT_TRUE(Form->OpenSong(Write("song.mid", WithLyrics())));
        const QString before = Form->MyMemo->toPlainText();
        const auto rows = Form->Session.Song().Lyrics.Entries();
        Trigger(c.Item);
        EXPECT_EQ(lvtest::Caption(Form->Item("MainMenu_EditUndo")), c.UndoCaption);
        EXPECT_TRUE(Form->isWindowModified());
        Trigger("MainMenu_EditUndo");
        EXPECT_EQ(Form->MyMemo->toPlainText(), before);
        ASSERT_EQ(Form->Session.Song().Lyrics.Count(), static_cast<std::int32_t>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(Form->Session.Song().Lyrics.Entries()[i].Tick, rows[i].Tick);
        // Back at the song as opened: no mark.
        EXPECT_FALSE(Form->isWindowModified());
    }
    // The move dialog moves by what is typed.
    ASSERT_TRUE(Form->OpenSong(Write("song.mid", WithLyrics())));
    // The first sung syllable, at tick 956 in WithLyrics.
    const std::int32_t tick = Form->Session.Song().Lyrics.Entries()[4].Tick;
    AnswerNextModal([](QWidget* w) {
        auto* dlg = qobject_cast<lv::TLyricsMoveForm*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->E_LyricsMove->text(), "0");
        EXPECT_EQ(dlg->L_Text->text(), "Move lyrics by (ms)");
        // The typed value is read as milliseconds once OK is clicked inside the modal loop.
        dlg->E_LyricsMove->setText("300");
        QTest::mouseClick(dlg->Btn_OK, Qt::LeftButton);
    });
    Trigger("MainMenu_TextMove");
    // At 120 BPM a quarter of 480 ticks lasts 500 ms, so 300 ms is 300 × 480 / 500 = 288 ticks:
    // 956 becomes 1244.
    EXPECT_EQ(Form->Session.Song().Lyrics.Entries()[4].Tick,
              tick + 288); // 120 bpm, 480 per quarter
    EXPECT_EQ(lvtest::Caption(Form->Item("MainMenu_EditUndo")), "Undo Move");
}

// Fewer melody notes than syllables: after the check's question, linking
// keeps every syllable inside the song and the window says how many had no
// note of their own.
TEST_F(Workflow, LinkSaysHowManySyllablesHadNoNote) {
    // Four header entries and ten syllables (ticks 124 to 160) against four notes at 960, 1440,
    // 1920 and 2400. Each note is 8 ticks long, and EndOfTrack(4) puts the song end at 2412.
    lvtest::TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack(0);
    auto& t = smf.AddTrack();
    t.Lyric(108, "Title").Lyric(4, "\r").Lyric(4, "Singer").Lyric(4, "\r");
    for (int i = 0; i < 10; ++i)
        t.Lyric(4, "s" + std::to_string(i) + (i < 9 ? " " : ""));
    // Four short notes, the song ending 12 ticks after the last one starts.
    for (int i = 0; i < 4; ++i)
        t.NoteOn(i ? 472 : 960, 0, 60 + i, 100).NoteOff(8, 0, 60 + i);
    t.EndOfTrack(4);
    ASSERT_TRUE(Form->OpenSong(Write("surplus.mid", smf.Build())));
    // One queued Yes answers the check's question. The message that follows needs no answer.
    Dialogs.Answers = {true}; // link anyway
    Trigger("MainMenu_TextAssign");
    ASSERT_GE(Dialogs.Log.size(), 2u);
    // The second-to-last log entry is the question and the last is the report. Six of the ten
    // syllables found no note.
    EXPECT_TRUE(Dialogs.Log[Dialogs.Log.size() - 2].IsQuestion);
    EXPECT_FALSE(Dialogs.Log.back().IsQuestion);
    EXPECT_NE(Dialogs.Log.back().Text.find("6 syllables had no note of their own"),
              std::string::npos)
        << Dialogs.Log.back().Text;
    const lv::TSong& song = Form->Session.Song();
    ASSERT_EQ(song.Lyrics.Count(), 14);
    // All 14 entries must stay before the song end and keep non-decreasing ticks, even those with
    // no note.
    for (int i = 1; i < song.Lyrics.Count(); ++i) {
        EXPECT_LT(song.Lyrics.Entries()[i].Tick, song.SongEndTick) << i;
        EXPECT_GE(song.Lyrics.Entries()[i].Tick, song.Lyrics.Entries()[i - 1].Tick) << i;
    }
}

// Undo, redo, open, save and help use the platform's standard key sequences. Save As is bound to
// Ctrl+Shift+S directly.
TEST_F(Workflow, UndoKeysFollowThePlatform) {
    EXPECT_EQ(Form->Item("MainMenu_EditUndo")->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(Form->Item("MainMenu_EditRedo")->shortcut(), QKeySequence(QKeySequence::Redo));
    EXPECT_EQ(Form->Item("MainMenu_DateiOeffnen")->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(Form->Item("MainMenu_DateiSpeichern")->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(Form->Item("MainMenu_DateiSpeichernUnter")->shortcut(), QKeySequence("Ctrl+Shift+S"));
    EXPECT_EQ(Form->Item("MainMenu_HelpManual")->shortcut(),
              QKeySequence(QKeySequence::HelpContents));
    ASSERT_TRUE(Form->OpenSong(Write("song.mid", WithLyrics())));
    Trigger("MainMenu_TextAssign");
    // The window is made active and the lyrics view is given focus so the key sequence reaches the
    // window's undo shortcut.
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->MyMemo->setFocus();
    QTest::keySequence(Form.get(), QKeySequence::Undo);
    // With only the link in the history, undoing it leaves nothing to undo and offers that link
    // for redo.
    EXPECT_FALSE(Form->Item("MainMenu_EditUndo")->isEnabled());
    EXPECT_EQ(lvtest::Caption(Form->Item("MainMenu_EditRedo")), "Redo Link");
}

TEST_F(Workflow, UnsavedChangesAreAskedAboutBeforeTheyAreLost) {
    const QString file = Write("song.mid", WithLyrics());
    ASSERT_TRUE(Form->OpenSong(file));
    const lv::AByte original = lvtest::ReadFileBytes(file.toStdString());
    // Turns on the extra question before the program ends. The unsaved question itself comes from
    // AskUnsaved.
    Form->Config().ConfirmTerminate = true;
    std::vector<lv::TUnsavedAnswer> answers;
    int asked = 0;
    // Each call takes the next queued answer from the front and checks that only the file name,
    // not the path, is offered.
    Form->AskUnsaved = [&](const QString& name, bool) {
        ++asked;
        EXPECT_EQ(name, "song.mid");
        const auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    // Unchanged: only the configured exit question.
    Dialogs.Answers = {false};
    // An unchanged song skips AskUnsaved. The configured exit question is answered No, so the
    // window stays open.
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Dialogs.Log.size(), 1u);

    Trigger("MainMenu_TextAssign");
    answers = {lv::TUnsavedAnswer::Cancel};
    // Cancel keeps the window open, and the exit question is not asked on top of it.
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Dialogs.Log.size(), 1u); // no second question
    // Opening another song asks too; Cancel keeps this one.
    answers = {lv::TUnsavedAnswer::Cancel};
    // Opening from outside asks about the changed song too. Cancel keeps the current file, and the
    // file on disk is left untouched.
    EXPECT_FALSE(Form->OpenFromOutside(Write("other.mid", WithLyrics())));
    EXPECT_EQ(Form->Session.FileName(), file.toStdString());
    EXPECT_EQ(lvtest::ReadFileBytes(file.toStdString()), original);
    // Save writes the song, then the window closes.
    answers = {lv::TUnsavedAnswer::Save};
    EXPECT_TRUE(Form->close());
    // Save wrote the linked song before closing, so the bytes differ from the original.
    EXPECT_NE(lvtest::ReadFileBytes(file.toStdString()), original);
    EXPECT_FALSE(Form->isWindowModified());

    // Save of an unchanged song asks nothing and writes it as it is.
    Form->show();
    ASSERT_TRUE(Form->OpenSong(file));
    const std::size_t log = Dialogs.Log.size();
    Trigger("MainMenu_DateiSpeichern");
    EXPECT_EQ(Dialogs.Log.size(), log);
    // Still three calls: neither reopening the saved song nor saving it unchanged asked anything.
    EXPECT_EQ(asked, 3);

    // Typed text that is not finished counts as a change; Discard drops it.
    Trigger("MainMenu_TextEdit");
    TypeLine("more", false);
    // Text typed and not yet finished already sets the modified mark.
    EXPECT_TRUE(Form->isWindowModified());
    answers = {lv::TUnsavedAnswer::Discard};
    // Discard lets the window close without writing; it is the fourth question.
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(asked, 4);
}

TEST_F(Workflow, TheCharacterSetDecidesWhatIsShownAndTyped) {
    // Set 204 decodes the bytes as Windows-1251, which is how the view shows the Cyrillic title
    // and syllable.
    Form->Config().FontCharset = 204; // Cyrillic
    lvtest::TSmfBuilder smf(0, 480);
    auto& t = smf.AddTrack();
    t.Lyric(108, "\xCC\xE8\xF0").Lyric(4, "\r").Lyric(4, "B").Lyric(4, "\r");
    t.NoteOn(836, 0, 60, 100).Lyric(0, "\xE4\xE0").NoteOff(400, 0, 60).EndOfTrack(480);
    ASSERT_TRUE(Form->OpenSong(Write("ru.mid", smf.Build())));
    EXPECT_EQ(Form->MyMemo->toPlainText(), QString::fromUtf8("Мир\nB\nда"));
    Trigger("MainMenu_TextEdit");
    QTextCursor c = Form->MyMemo->textCursor();
    c.movePosition(QTextCursor::End);
    Form->MyMemo->setTextCursor(c);
    // "é" has no byte in Windows-1251 and is refused; "€" has one (0x88).
    for (const QString& ch :
         {QString(" "), QString::fromUtf8("Ж"), QString::fromUtf8("é"), QString::fromUtf8("€")}) {
        // Typed characters beyond ASCII, as a keyboard layout delivers them.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        // Sent as key events that carry only text, as a keyboard layout delivers them, so the
        // view's own filter decides what is accepted.
        QApplication::sendEvent(Form->MyMemo, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(Form->MyMemo, &release);
    }
    EXPECT_TRUE(Form->MyMemo->toPlainText().endsWith(QString::fromUtf8("да Ж€")));
    Dialogs.DefaultAnswer = true;
    Trigger("MainMenu_TextEdit");
    const auto& song = Form->Session.Song();
    std::string last;
    // Joins the sung entries. The typed blank ends the existing "да" syllable, and "Ж€" is stored
    // as 0xC6 0x88 in Windows-1251; "é" left no byte.
    for (std::int32_t i = 4; i < song.Lyrics.Count(); ++i)
        last += song.Lyrics.Entries()[static_cast<std::size_t>(i)].Text;
    EXPECT_EQ(last, "\xE4\xE0 \xC6\x88");
}

// Before the choice, the dialog shows set 0 and bold.
TEST_F(Workflow, TheFontDialogStoresFontAndCharacterSet) {
    ASSERT_TRUE(Form->OpenSong(Write("song.mid", WithLyrics())));
    AnswerNextModal([](QWidget* w) {
        auto* dlg = qobject_cast<lv::TFontDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->FontSettings().Charset, 0);
        EXPECT_TRUE(dlg->FontSettings().Bold);
        // An italic, not bold style of an installed family, by its own name.
        QString family, italic;
        // Keeps the first installed family and style that is italic and not bold. The
        // italic.isEmpty test stops later matches from replacing it.
        for (const QString& f : QFontDatabase::families())
            for (const QString& style : QFontDatabase::styles(f))
                if (italic.isEmpty() && QFontDatabase::italic(f, style) &&
                    !QFontDatabase::bold(f, style)) {
                    family = f;
                    italic = style;
                }
        ASSERT_FALSE(italic.isEmpty());
        dlg->Chooser()->setCurrentFont(QFontDatabase::font(family, italic, 14));
        // Set 238 is Windows-1250, which the view's code page must follow after accept.
        dlg->Charset()->setCurrentIndex(dlg->Charset()->findData(238));
        dlg->accept();
    });
    Trigger("MainMenu_TextSchriftAuswahl");
    EXPECT_EQ(Form->Config().FontCharset, 238);
    EXPECT_FALSE(Form->Config().FontBold);
    EXPECT_TRUE(Form->Config().FontItalic);
    EXPECT_LT(Form->Config().FontHeight, 0);
    EXPECT_TRUE(Form->MyMemo->font().italic());
    EXPECT_EQ(Form->MyMemo->CodePage(), lv::TCodePage::Windows1250);
    // Reads the written settings file directly, so the check covers what is kept, not only the
    // in-memory configuration.
    QSettings stored(QString::fromStdString(Dir + "/Lyrivox.ini"), QSettings::IniFormat);
    EXPECT_EQ(stored.value("FontCharset").toInt(), 238);
}

// Rules under test: more than one file gives a message, a file that is not MIDI gives a message,
// and a single .MID or .kar file opens. An unchanged open song is replaced without a question.
TEST_F(Workflow, DroppedFilesFollowTheRules) {
    const QString a = Write("a.MID", WithLyrics());
    const QString b = Write("b.kar", WithLyrics());
    const QString text = Write("c.txt", lv::AByte{'x'});
    // Sends drag-enter, checks it is accepted, then sends the drop. processEvents runs any work
    // the drop queued before the checks.
    auto drop = [&](const QStringList& files) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(Form.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form.get(), &dropped);
        QCoreApplication::processEvents();
    };
    // Two files at once are refused with one message, and nothing opens.
    drop({a, b});
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(Dialogs.Log[0].Text, "Please drop only one midi file.");
    // One text file holding a single "x" byte is refused as not MIDI.
    drop({text});
    ASSERT_EQ(Dialogs.Log.size(), 2u);
    EXPECT_EQ(Dialogs.Log[1].Text, "This is no midi file");
    EXPECT_FALSE(Form->Session.Loaded());
    // The upper-case extension is accepted.
    drop({a});
    EXPECT_TRUE(Form->Session.Loaded());
    EXPECT_EQ(Form->Session.FileName(), a.toStdString());
    drop({b});
    EXPECT_EQ(Form->Session.FileName(), b.toStdString());
    // Replacing the unchanged song with b added no message or question.
    EXPECT_EQ(Dialogs.Log.size(), 2u);

    // The lyrics view leaves files to the window.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(a)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The lyrics view accepts file drags too instead of refusing them, which lets the window take
    // the drop.
    QApplication::sendEvent(Form->MyMemo->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
}

TEST_F(Workflow, ASecondStartHandsItsFileToTheFirstWindow) {
    // The process id in the name keeps concurrent test runs from meeting on the same local server.
    const QString serverName =
        QStringLiteral("lyrivox-test-%1").arg(QCoreApplication::applicationPid());
    lv::TSingleInstance instance;
    ASSERT_TRUE(instance.Listen(serverName));
    // Every hand-over received by the listener reaches the window as a second start with the file.
    QObject::connect(&instance, &lv::TSingleInstance::Started, Form.get(),
                     &lv::TMainForm::SecondStart);
    const QString song = Write("second.mid", WithLyrics());

    // A later start in this process, on a thread of its own as it would be.
    std::atomic<int> result{-1};
    // HandOver blocks while it waits for the listener. It runs on its own thread so this thread's
    // event loop, driven by QTRY_VERIFY, can serve the connection.
    std::thread second([&] { result = lv::TSingleInstance::HandOver(serverName, song) ? 1 : 0; });
    QTRY_VERIFY_WITH_TIMEOUT(result != -1, 5000);
    second.join();
    EXPECT_EQ(result, 1);
    QTRY_VERIFY_WITH_TIMEOUT(Form->Session.Loaded(), 5000);
    EXPECT_EQ(Form->Session.FileName(), song.toStdString());

    // The real program started a second time ends at once, its file opened here.
    const QString other = Write("third.mid", WithLyrics());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The child process connects to this test's server instead of the user's name. offscreen needs
    // no display.
    env.insert("LYRIVOX_INSTANCE", serverName);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(LV_GUI_PATH), {other});
    ASSERT_TRUE(program.waitForStarted(5000));
    // The second program hands its file over and exits with code 0 instead of opening a window.
    QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 10000);
    EXPECT_EQ(program.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(Form->Session.FileName() == other.toStdString(), 5000);

    // Nobody listening: a start runs on its own.
    EXPECT_FALSE(lv::TSingleInstance::HandOver(serverName + "-none", song, 200));
}

// The name starts with "Lyrivox-", is the same on every call, and changes with the USER
// environment variable. qputenv changes USER for the rest of this process.
TEST(SingleInstance, TheNameBelongsToTheUser) {
    const QString name = lv::TSingleInstance::ServerName();
    EXPECT_TRUE(name.startsWith("Lyrivox-"));
    EXPECT_EQ(name, lv::TSingleInstance::ServerName());
    qputenv("USER", "somebody-else");
    EXPECT_NE(name, lv::TSingleInstance::ServerName());
}

} // namespace

namespace {

// Collects every h2 and h3 line of each manual. Each command's caption, translated for that
// language, must appear in one of those headings. The five top-level menus are skipped.
TEST(Manual, EveryMenuCommandHasASectionInBothLanguages) {
    struct TCase {
        const char* Language;
        const char* File;
    } const cases[] = {{"Deutsch", "Bedienungsanleitung.html"},
                       {"Englisch", "Operating Manual.html"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        QFile file(QString(LV_SOURCE_DIR) + "/data/manual/" + c.File);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList headings;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
            if (line.startsWith("<h2") || line.startsWith("<h3")) headings << line;
        for (std::size_t i = 0; i < lv::kCommandCount; ++i) {
            const auto command = static_cast<lv::TCommand>(i);
            if (command == lv::TCommand::FileMenu || command == lv::TCommand::TextMenu ||
                command == lv::TCommand::EditMenu || command == lv::TCommand::HelpMenu ||
                command == lv::TCommand::ViewMenu)
                continue;
            const QString caption =
                QString::fromStdString(lv::Tr(c.Language, lv::CommandInfo(command).Caption));
            bool found = false;
            for (const QString& h : headings)
                found = found || h.contains(caption);
            EXPECT_TRUE(found) << caption.toStdString();
        }
    }
}

TEST_F(Workflow, AMissingManualIsNamedWithItsPath) {
    // The test folder holds no manual, so the error names the English file under Dir with its full
    // path.
    Trigger("MainMenu_HelpManual");
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(Dialogs.Log[0].Caption, "Error");
    EXPECT_EQ(Dialogs.Log[0].Text, "File \"" + Dir + "/Operating Manual.html\" not found!");
}

} // namespace
