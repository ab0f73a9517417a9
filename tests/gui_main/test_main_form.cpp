// The main window on the offscreen platform: opening songs, the view text,
// menu states and captions, failing opens, the folder rule, closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>
#include <map>

#include "FakeDialogs.h"
#include "GuiApp.h"
#include "MainFormSetup.h"
#include "MenuCaption.h"
#include "SmfBuilder.h"
#include "gui/MainForm.h"
#include "lyrics/TextView.h"

namespace {

// SetUp calls this first, so the application object from lvtest::GuiApp is in place before any
// window is built.
QApplication& App() {
    return lvtest::GuiApp();
}

// Title, performer, then two sung lines; one apostrophe is the typographic
// 0x92 and one letter is the Windows-1252 0xE9.
lv::AByte SongWithLyrics() {
    // Track one carries only tempo and time signature; track two carries the lyric events and
    // notes that the view is built from.
    lvtest::TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack(0);
    auto& t = smf.AddTrack();
    // Each "\r" lyric event ends a view line, so title and singer become the first two lines, as
    // the open test expects.
    t.Lyric(0, "Title").Lyric(0, "\r").Lyric(0, "Singer").Lyric(0, "\r");
    // The first syllable comes 1920 ticks after the header lines, and each NoteOn at delta 0
    // starts its note together with the syllable just before it.
    t.Lyric(1920, "Don\x92t ").NoteOn(0, 0, 60, 90).Lyric(480, "stop").NoteOn(0, 0, 62, 90);
    // This "\r" ends the first sung line, so "Café au lait" lands on the fourth line of the view.
    t.Lyric(240, "\r")
        .Lyric(240, "Caf\xE9 ")
        .NoteOn(0, 0, 64, 90)
        .Lyric(480, "au ")
        .Lyric(480, "lait");
    // Ends note 64 480 ticks after "lait", then ends the track at once.
    t.NoteOff(480, 0, 64).EndOfTrack(0);
    return smf.Build();
}

// A format-0 song with a single note and no lyric events; opening it gives an empty, writable
// view, as MenusFollowTheOpenedSong checks.
lv::AByte SongWithoutLyrics() {
    lvtest::TSmfBuilder smf(0, 96);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).EndOfTrack(0);
    return smf.Build();
}

// Each test gets a fresh temporary folder, and Settings names the INI file in it that the window
// reads and writes and the tests inspect with QSettings.
class MainForm : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        Dir = lvtest::MakeTempDir("lv_gui");
        // Tests remove this file to start clean, or to prove afterwards that nothing was written.
        Settings = QString::fromStdString(Dir + "/Lyrivox.ini");
    }
    // Builds an unshown window whose setup points at Dir, with only the system language
    // overridden; its message boxes go to Dialogs, so tests read Log and script the answers.
    std::unique_ptr<lv::TMainForm> Form(const QString& systemLanguage = "English") {
        lv::TMainFormSetup setup = lvtest::MainFormSetupIn(Dir);
        setup.SystemLanguage = systemLanguage;
        auto form = std::make_unique<lv::TMainForm>(setup);
        form->SetDialogs(&Dialogs);
        return form;
    }
    // Returns the full path as a QString, ready for OpenSong or OpenChosenFile.
    QString Write(const std::string& name, const lv::AByte& bytes) {
        lvtest::WriteFileBytes(Dir + "/" + name, bytes);
        return QString::fromStdString(Dir + "/" + name);
    }
    // A missing item is recorded as a failure and then counts as disabled, so the pointer is never
    // used when null.
    static bool Enabled(lv::TMainForm& f, const char* name) {
        QAction* a = f.Item(name);
        EXPECT_NE(a, nullptr) << name;
        return a && a->isEnabled();
    }
    std::string Dir;
    QString Settings;
    lvtest::TFakeDialogs Dialogs;
};

TEST_F(MainForm, OpenShowsTheLyricsDecodedAndReadOnly) {
    auto form = Form();
    const QString file = Write("song.mid", SongWithLyrics());
    ASSERT_TRUE(form->OpenSong(file));
    EXPECT_TRUE(Dialogs.Log.empty());
    EXPECT_EQ(form->MyMemo->toPlainText(),
              QString::fromUtf8("Title\nSinger\nDon't stop\nCafé au lait"));
    // A song that already has lyrics opens read-only; only the edit command makes it writable.
    EXPECT_TRUE(form->MyMemo->isReadOnly());
    EXPECT_TRUE(form->MyMemo->isVisibleTo(form.get()));
    EXPECT_EQ(form->MyMemo->lineWrapMode(), QPlainTextEdit::NoWrap);
    // "[*]" is Qt's placeholder for the modified mark; since the window is not modified, nothing
    // shows in its place.
    EXPECT_EQ(form->windowTitle(), "Lyrivox - " + file + "[*]");
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_EQ(form->MyMemo->textCursor().position(), 0);
    EXPECT_FALSE(form->MyMemo->textCursor().hasSelection());
    // The font of the settings.
    EXPECT_TRUE(form->MyMemo->font().bold());
    EXPECT_EQ(form->MyMemo->font().pixelSize(), 16);
}

TEST_F(MainForm, MenusFollowTheOpenedSong) {
    auto form = Form();
    // Before any song only File (open, exit) and Help can be used.
    for (const char* name : {"MainMenu_Text", "MainMenu_Edit", "MainMenu_DateiSpeichern"})
        EXPECT_FALSE(Enabled(*form, name)) << name;
    EXPECT_TRUE(Enabled(*form, "MainMenu_DateiOeffnen"));
    EXPECT_TRUE(Enabled(*form, "MainMenu_DateiProgrammBeenden"));
    EXPECT_FALSE(form->Item("MainMenu_DateiMultiOeffnen")->isVisible()); // MultiMode off

    // Once a song is loaded the Text and Edit menus open up, and the edit item reads "Edit"
    // because the view is read-only.
    ASSERT_TRUE(form->OpenSong(Write("song.mid", SongWithLyrics())));
    EXPECT_TRUE(Enabled(*form, "MainMenu_Text"));
    EXPECT_TRUE(Enabled(*form, "MainMenu_Edit"));
    EXPECT_EQ(lvtest::Caption(form->Item("MainMenu_TextEdit")), "Edit");
    for (const char* name : {"MainMenu_TextAssign", "MainMenu_DateiSpeichern",
                             "PopupMenu_TextAssign", "MainMenu_HelpInfo", "MainMenu_HelpManual",
                             "MainMenu_Options", "MainMenu_EditTempo", "MainMenu_EditTranspose"})
        EXPECT_TRUE(Enabled(*form, name)) << name;
    // The batch item is hidden while the multi mode is off.
    for (const char* name : {"MainMenu_DateiMultiOeffnen"})
        EXPECT_FALSE(Enabled(*form, name)) << name;

    // A song without lyrics: writable view, the edit item says "Finish editing".
    ASSERT_TRUE(form->OpenSong(Write("plain.mid", SongWithoutLyrics())));
    // Without lyrics the window goes straight to typing: empty view, writable, and both edit items
    // offer to finish.
    EXPECT_EQ(form->MyMemo->toPlainText(), "");
    EXPECT_FALSE(form->MyMemo->isReadOnly());
    EXPECT_EQ(lvtest::Caption(form->Item("MainMenu_TextEdit")), "Finish editing");
    EXPECT_EQ(lvtest::Caption(form->Item("PopupMenu_TextEdit")), "Finish editing");
}

TEST_F(MainForm, FailingOpenShowsTheMessageAndLeavesTheViewHidden) {
    auto form = Form();
    ASSERT_TRUE(form->OpenSong(Write("song.mid", SongWithLyrics())));
    const QString title = form->windowTitle();
    // 23 bytes are enough to exist but are rejected as too short, which gives a known message text
    // to compare.
    const lv::AByte tooShort(23, 'M');
    EXPECT_FALSE(form->OpenSong(Write("short.mid", tooShort)));
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_FALSE(Dialogs.Log[0].IsQuestion);
    EXPECT_EQ(Dialogs.Log[0].Text, "Error: midi file too short!");
    EXPECT_EQ(Dialogs.Log[0].Caption, "Lyrivox");
    // The failed open also drops the song that was loaded before: the view is hidden and empty and
    // the loaded flag is cleared, while the title still names the earlier file.
    EXPECT_FALSE(form->MyMemo->isVisibleTo(form.get()));
    EXPECT_EQ(form->MyMemo->toPlainText(), "");
    EXPECT_EQ(form->windowTitle(), title);
    EXPECT_FALSE(form->Session.Song().SongLoaded);

    // A file that is not there, and one that is not a MIDI file at all.
    EXPECT_FALSE(form->OpenSong(QString::fromStdString(Dir + "/missing.mid")));
    EXPECT_FALSE(form->OpenSong(Write("text.mid", lv::AByte(100, 'x'))));
    // One message per failed open, three in all, none of them empty.
    ASSERT_EQ(Dialogs.Log.size(), 3u);
    for (const auto& entry : Dialogs.Log)
        EXPECT_FALSE(entry.Text.empty());
}

// A "Lang" value stored in the INI file wins over the system language; with none stored, the
// system language chooses the captions.
TEST_F(MainForm, CaptionsFollowTheLanguage) {
    struct TCase {
        const char* StoredLang; // nullptr: none stored
        const char* System;
        const char* Open;
        const char* TextUpperCase;
        const char* PopupAssign;
    };
    const TCase cases[] = {
        {nullptr, "Deutsch", "Öffnen", "nur Grossbuchstaben", "Silben mit Noten &verknüpfen"},
        {nullptr, "English", "Open", "Set to upper case", "Assign hyphens to notes"},
        {"en", "Deutsch", "Open", "Set to upper case", "Assign hyphens to notes"},
        {"de", "English", "Öffnen", "nur Grossbuchstaben", "Silben mit Noten &verknüpfen"},
    };
    for (const auto& c : cases) {
        // Removed on each pass, so no case inherits the language stored by the one before.
        QFile::remove(Settings);
        if (c.StoredLang) QSettings(Settings, QSettings::IniFormat).setValue("Lang", c.StoredLang);
        auto form = Form(c.System);
        EXPECT_EQ(lvtest::Caption(form->Item("MainMenu_DateiOeffnen")), QString::fromUtf8(c.Open));
        EXPECT_EQ(lvtest::Caption(form->Item("MainMenu_TextUpperCase")),
                  QString::fromUtf8(c.TextUpperCase));
        // The table writes this caption with its '&'; WithoutAccessKey takes it off to match
        // lvtest::Caption, which, as the "Öffnen" check shows, returns the text without the
        // marker.
        EXPECT_EQ(lvtest::Caption(form->Item("PopupMenu_TextAssign")),
                  lvtest::WithoutAccessKey(QString::fromUtf8(c.PopupAssign)));
    }
}

// Every item of every menu, of the menu bar and of the pop-up menu has an
// access key, and no two items of one menu share one: in both languages and
// with the captions of each state (finish editing, undo with the step's name).
TEST_F(MainForm, EveryMenuItemHasAnAccessKeyOfItsOwn) {
    for (const char* system : {"Deutsch", "English"}) {
        auto form = Form(system);
        // Questions raised on the way through the states are answered yes, so the commands go
        // ahead.
        Dialogs.DefaultAnswer = true;
        const auto check = [&](const char* state) {
            SCOPED_TRACE(std::string(system) + ", " + state);
            std::vector<QWidget*> menus{form->menuBar()};
            for (QMenu* m : form->findChildren<QMenu*>())
                menus.push_back(m);
            // Every QMenu child is gathered, so a new menu changes this count and the test must be
            // updated with it.
            EXPECT_EQ(menus.size(), 7u); // the bar, five menus, the pop-up menu
            for (QWidget* menu : menus) {
                std::map<int, QString> keys;
                for (QAction* a : menu->actions()) {
                    if (a->isSeparator()) continue;
                    // QKeySequence::mnemonic gives the key after the '&' (with Alt) and an empty
                    // sequence when the text has no marker.
                    const QKeySequence key = QKeySequence::mnemonic(a->text());
                    EXPECT_FALSE(key.isEmpty()) << a->text().toStdString();
                    if (key.isEmpty()) continue;
                    // The combined key-and-modifier integer is the map key; emplace refuses a
                    // duplicate, and it->second then names the item that claimed the key first.
                    const auto [it, fresh] = keys.emplace(key[0].toCombined(), a->text());
                    EXPECT_TRUE(fresh)
                        << menu->objectName().toStdString() << ": " << a->text().toStdString()
                        << " and " << it->second.toStdString();
                }
            }
        };
        check("no song");
        ASSERT_TRUE(form->OpenSong(Write("song.mid", SongWithLyrics())));
        check("song open");
        // TextEdit toggles: this call enters editing, the one at 415 leaves it, and the link that
        // follows leaves an undo step whose name appears in the undo captions.
        form->Run(lv::TCommand::TextEdit);
        ASSERT_EQ(form->Session.TextState(), lv::TTextMenuState::Editing);
        check("editing");
        form->Run(lv::TCommand::TextEdit);
        form->Run(lv::TCommand::TextLink);
        ASSERT_TRUE(form->Session.CanUndo());
        check("after a link");
        form->Run(lv::TCommand::TextEditMtc);
        ASSERT_EQ(form->Session.TextState(), lv::TTextMenuState::MtcEditing);
        check("MTC editing");
    }
}

TEST_F(MainForm, MenuCaptionsMarkTheTableKeysAndStates) {
    struct TCase {
        const char* System;
        const char* Item;
        const char* Text;
    } const cases[] = {
        {"Deutsch", "MainMenu_Datei", "&Datei"},
        {"Deutsch", "MainMenu_DateiOeffnen", "Ö&ffnen"},
        {"Deutsch", "MainMenu_TextSpeichern", "S&peichern"},
        {"Deutsch", "PopupMenu_TextAssign", "Silben mit Noten &verknüpfen"},
        {"Deutsch", "PopupMenu_TextUndoHideNote", "&Rückgängig - Note verstecken"},
        {"English", "MainMenu_DateiSpeichernUnter", "Sa&ve as ..."},
        {"English", "MainMenu_TextUndoQuantize", "Undo - Quanti&ze lyrics"},
        {"English", "PopupMenu_TextAssign", "&Assign hyphens to notes"},
        {"English", "MainMenu_Options", "&Options"},
    };
    for (const auto& c : cases) {
        auto form = Form(c.System);
        EXPECT_EQ(form->Item(c.Item)->text(), QString::fromUtf8(c.Text)) << c.Item;
    }
    // WithAccessKey marks the first letter matching the key, ignoring case; "Finish" has no 'e',
    // so the mark goes on "editing".
    EXPECT_EQ(lv::WithAccessKey("Finish editing", "E"), "Finish &editing");
    // Text that already has a marker is returned unchanged, even when the requested key is a
    // different letter.
    EXPECT_EQ(lv::WithAccessKey("Bearbeiten mit &MTC", "m"), "Bearbeiten mit &MTC");
    EXPECT_EQ(lv::WithAccessKey("Tempo", "x"), "Tempo"); // no such letter: no key
}

// Every command of the table that is not a menu is carried out by someone:
// its window slot or its session handler, never both.
TEST(CommandTable, EveryCommandHasOneHandler) {
    // Checks every command index below kCommandCount, so a new command cannot be added without a
    // handler.
    for (std::size_t i = 0; i < lv::kCommandCount; ++i) {
        const auto c = static_cast<lv::TCommand>(i);
        const lv::TCommandInfo& info = lv::CommandInfo(c);
        SCOPED_TRACE(info.ObjectName);
        const bool slot = lv::WindowSlots().count(c) == 1;
        const bool handler = info.Handler != nullptr;
        // Menu entries only open submenus and have neither a slot nor a handler; every other
        // command has exactly one, since EXPECT_NE on two bools means one but not both.
        if (info.Place == lv::TPlace::Menu)
            EXPECT_FALSE(slot || handler);
        else
            EXPECT_NE(slot, handler);
    }
}

// F10 opens the first menu that can be used; Escape leaves it.
TEST_F(MainForm, F10OpensTheFirstMenu) {
    auto form = Form();
    // F10 reaches only an active window, so the form is shown and the test waits for activation.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F10);
    QMenu* file = form->findChild<QMenu*>("MainMenu_Datei");
    ASSERT_NE(file, nullptr);
    // The menu bar's active action is the File menu, because it is the first menu that can be used
    // before a song is open.
    EXPECT_EQ(form->menuBar()->activeAction(), file->menuAction());
    EXPECT_TRUE(file->isVisible());
    QTest::keyClick(file, Qt::Key_Escape);
    EXPECT_FALSE(file->isVisible());
}

TEST_F(MainForm, OpeningFromAnotherFolderRemembersAndSavesIt) {
    auto form = Form();
    const std::string songs = lvtest::MakeTempDir("lv_gui_Songs");
    lvtest::WriteFileBytes(songs + "/a.mid", SongWithLyrics());
    ASSERT_TRUE(form->OpenChosenFile(QString::fromStdString(songs + "/a.mid")));
    EXPECT_EQ(form->Config().LastMidiPathSource, songs); // case kept: Linux names differ by case
    EXPECT_EQ(QSettings(Settings, QSettings::IniFormat).value("LastMidiPathSource").toString(),
              QString::fromStdString(songs));
    // The same folder again: nothing is saved.
    QFile::remove(Settings);
    ASSERT_TRUE(form->OpenChosenFile(QString::fromStdString(songs + "/a.mid")));
    EXPECT_FALSE(QFile::exists(Settings));
}

TEST_F(MainForm, OpenDialogStartsInTheLastFolderAndOpensTheChoice) {
    struct TCase {
        QString SystemLanguage;
        QString Title;
        QStringList Filters;
        std::string File; // karaoke songs are often ".kar" files
    };
    const TCase cases[] = {
        {"English", " Load file", {"MIDI files (*.mid *.kar)", "All files (*)"}, "pick.mid"},
        {"Deutsch", " Datei laden", {"Midi Dateien (*.mid *.kar)", "Alle Dateien (*)"}, "pick.KAR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        auto form = Form(c.SystemLanguage);
        const std::string songs = lvtest::MakeTempDir("lv_gui_dialog");
        lvtest::WriteFileBytes(songs + "/" + c.File, SongWithLyrics());
        // Set only in memory; the dialog must start in this folder, not in the test directory.
        form->Config().LastMidiPathSource = songs;
        QString title, directory;
        QStringList filters;
        // The dialog is modal: answer it from the event loop once it is up.
        // The dialog reads its folder in the background, so the choice is
        // offered until it is taken; a dialog that never takes it is closed,
        // which fails the test instead of hanging it.
        QTimer poll;
        // Polls every 10 ms, because the modal dialog blocks trigger() until it closes.
        poll.setInterval(10);
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            // Title, folder and filters are captured on the first visit, before any name has been
            // typed.
            if (tries++ == 0) {
                title = dlg->windowTitle();
                directory = dlg->directory().absolutePath();
                filters = dlg->nameFilters();
            }
            // After 300 visits, about three seconds at 10 ms, the dialog is rejected: nothing
            // opens, the expectations fail, and the test ends instead of hanging.
            if (tries > 300) {
                dlg->reject();
                return;
            }
            // Typed into the name field, as a person would: the folder view may
            // still be loading.
            if (auto* name = dlg->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(QString::fromStdString(c.File));
            // Queued, so accept runs from the dialog's own event loop after this slot returns.
            QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
        });
        poll.start();
        form->Item("MainMenu_DateiOeffnen")->trigger();
        EXPECT_EQ(title, c.Title);
        EXPECT_EQ(directory, QString::fromStdString(songs));
        EXPECT_EQ(filters, c.Filters);
        EXPECT_TRUE(form->Session.Song().SongLoaded);
        // The ".KAR" case opens an upper-case name, and the title must end with the name as
        // chosen.
        EXPECT_TRUE(form->windowTitle().endsWith(QString::fromStdString("/" + c.File + "[*]")));
    }
}

TEST_F(MainForm, HighlightSelectsTheSungPartOfTheLine) {
    auto form = Form();
    ASSERT_TRUE(form->OpenSong(Write("song.mid", SongWithLyrics())));
    auto& song = form->Session.Song();
    // A default context is enough here; the highlight depends on the song, the index and the view
    // text.
    lv::TSongContext ctx;
    // Find "au " and highlight it: the line so far is selected.
    std::int32_t index = -1;
    // The scan keeps the last entry whose text is "au "; the song has just one.
    for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i)
        if (song.Lyrics.Entries()[static_cast<std::size_t>(i)].Text == "au ") index = i;
    ASSERT_GE(index, 0);
    // The selection runs from the start of the view line to the end of the syllable, so "Café "
    // comes before "au ".
    form->ApplyHighlight(lv::HighlightSyllable(song, ctx, index, form->ViewText()));
    EXPECT_EQ(form->MyMemo->textCursor().selectedText(), QString::fromUtf8("Café au "));
    // Out of range: the view stays as it is.
    form->ApplyHighlight(
        lv::HighlightSyllable(song, ctx, song.Lyrics.Count() + 5, form->ViewText()));
    EXPECT_EQ(form->MyMemo->textCursor().selectedText(), QString::fromUtf8("Café au "));
}

TEST_F(MainForm, ClosingAsksAndRemembersThePlacement) {
    auto form = Form();
    form->Config().RememberLayout = true;
    form->move(33, 44);
    // Answers are used in order: No to the first close, Yes to the second.
    Dialogs.Answers = {false, true};
    EXPECT_FALSE(form->close()); // No: the window stays
    // A refused close writes nothing, so the placement key is still missing.
    EXPECT_FALSE(QSettings(Settings, QSettings::IniFormat).contains("MainFormLeft"));
    EXPECT_TRUE(form->close());
    ASSERT_EQ(Dialogs.Log.size(), 2u);
    EXPECT_EQ(Dialogs.Log[0].Text, "Do you want to exit Lyrivox?");
    EXPECT_EQ(QSettings(Settings, QSettings::IniFormat).value("MainFormLeft").toInt(), 33);
    EXPECT_EQ(QSettings(Settings, QSettings::IniFormat).value("MainFormTop").toInt(), 44);
    // The transport window's placement is saved with the main window's.
    EXPECT_TRUE(QSettings(Settings, QSettings::IniFormat).contains("TransportFormTop"));
}

TEST_F(MainForm, ExitCommandAsksItsOwnQuestionAndKeepsTheSizeForTheVirtualPrompter) {
    auto form = Form();
    form->Config().RememberLayout = true;
    form->Config().VirtualPrompter = true;
    form->move(70, 80);
    // The window is resized to 900 by 700, yet the stored size below is 640 by 480: with the
    // virtual prompter on, the size from the settings is kept.
    form->resize(900, 700);
    Dialogs.Answers = {false};
    form->Item("MainMenu_DateiProgrammBeenden")->trigger();
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(Dialogs.Log[0].Text, "Terminate program?");
    EXPECT_EQ(Dialogs.Log[0].Caption, "Lyrivox");
    // After No, not even the settings file is created.
    EXPECT_FALSE(QFile::exists(Settings)); // No: nothing happens
    Dialogs.Answers = {true};
    form->Item("MainMenu_DateiProgrammBeenden")->trigger();
    QSettings stored(Settings, QSettings::IniFormat);
    EXPECT_EQ(stored.value("MainFormLeft").toInt(), 70);
    EXPECT_EQ(stored.value("MainFormWidth").toInt(), 640); // size kept as configured
    EXPECT_EQ(stored.value("MainFormHeight").toInt(), 480);
    // After the exit command the window closes without asking again.
    EXPECT_TRUE(form->close());
    // Only the two exit questions are in the log: after a confirmed exit, close() does not ask
    // again.
    EXPECT_EQ(Dialogs.Log.size(), 2u);
}

TEST(MainFormText, FileFilterAndDisplayPositions) {
    struct TFilter {
        const char* In;
        const char* Want;
    };
    // Each filter is a pipe-separated list of description|pattern pairs turned into Qt's ";;"
    // list; the shown patterns come from the pattern half, with ';' becoming a space, and replace
    // any patterns written in the description, as "Shown (*.x)" becomes "Shown (*.mid)".
    const TFilter filters[] = {
        {"Midi Dateien (*.mid)|*.mid|Alle Dateien (*.*)|*.*",
         "Midi Dateien (*.mid);;Alle Dateien (*.*)"},
        {"MIDI files (*.mid *.kar)|*.mid;*.kar|All files (*)|*",
         "MIDI files (*.mid *.kar);;All files (*)"},
        {"Karaoke|*.kar;*.mid", "Karaoke (*.kar *.mid)"},
        {"Shown (*.x)|*.mid", "Shown (*.mid)"},
    };
    for (const auto& f : filters)
        EXPECT_EQ(lv::QtFileFilter(f.In), f.Want) << f.In;

    std::vector<int> pos;
    // "\r\n" and a lone "\r" both become one newline, and the byte 0x80 is decoded through
    // Windows-1252.
    EXPECT_EQ(lv::DisplayText("ab\r\nc\x80\rd", lv::TCodePage::Windows1252, &pos),
              QString::fromUtf8("ab\nc€\nd"));
    // One entry per input byte, plus one for the end: the 8 bytes map to display positions, "\r"
    // and "\n" share position 2, and the closing entry 7 is the length of the display text.
    EXPECT_EQ(pos, (std::vector<int>{0, 1, 2, 2, 3, 4, 5, 6, 7}));
}

} // namespace
