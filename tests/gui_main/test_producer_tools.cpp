// The producer tools in the window: the prompter preview in step with a
// position, the syllable/note check before Link, LRC export and import.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <memory>

#include "CliRun.h"
#include "FakeDialogs.h"
#include "GuiApp.h"
#include "MainFormSetup.h"
#include "MenuCaption.h"
#include "SmfBuilder.h"
#include "gui/LyricsView.h"
#include "gui/MainForm.h"
#include "gui/PrompterPreview.h"
#include "model/TimeMap.h"

namespace {

// Six quarter notes from tick 480 on channel 1; title, performer and two
// lines timed on them ("du " one syllable too many when asked).
lv::AByte Song(bool extraSyllable = false) {
    // At 480 ticks per quarter and 500000 µs per quarter, tick 480 is 500 ms. The six notes start
    // every 480 ticks from 480 to 2880 and last 100 ticks each.
    lvtest::TSmfBuilder smf(1, 480);
    auto& m = smf.AddTrack();
    m.Tempo(0, 500000).TimeSig(0, 4, 2);
    for (int i = 0; i < 6; ++i)
        m.NoteOn(i == 0 ? 480 : 380, 0, 60 + i, 100).NoteOff(100, 0, 60 + i);
    m.Control(1920, 0, 7, 100).EndOfTrack();
    auto& l = smf.AddTrack();
    // The deltas put title and singer between ticks 108 and 120, "Hel", "lo " and "world" at 480,
    // 960 and 1440, and that line's break at 1444.
    l.Lyric(108, "Title").Lyric(4, "\r").Lyric(4, "Singer").Lyric(4, "\r");
    l.Lyric(360, "Hel").Lyric(480, "lo ").Lyric(480, "world").Lyric(4, "\r");
    l.Lyric(476, "Once ");
    if (extraSyllable) l.Lyric(100, "du ");
    l.Lyric(extraSyllable ? 380 : 480, "a").Lyric(480, "gain");
    l.EndOfTrack();
    return smf.Build();
}

// Each test gets a window over its own temporary folder, with the fake dialogs logging messages
// and supplying answers.
class ProducerTools : public ::testing::Test {
  protected:
    void SetUp() override {
        lvtest::GuiApp();
        Dir = lvtest::MakeTempDir("lv_gui_producer");
        lv::TMainFormSetup setup = lvtest::MainFormSetupIn(Dir);
        Form = std::make_unique<lv::TMainForm>(setup);
        Form->SetDialogs(&Dialogs);
    }
    QString Write(const std::string& name, const lv::AByte& bytes) {
        lvtest::WriteFileBytes(Dir + "/" + name, bytes);
        return QString::fromStdString(Dir + "/" + name);
    }
    // Returns the time of the first lyric entry whose text matches exactly, through the song's
    // tempo map, or -1 if none does; "lo " at tick 960 gives 1000 ms.
    std::int32_t MsOf(const std::string& text) const {
        const lv::TSong& s = Form->Session.Song();
        for (std::int32_t i = 0; i < s.Lyrics.Count(); ++i)
            if (s.Lyrics.Entries()[i].Text == text)
                return lv::TickToMs(s, s.Lyrics.Entries()[i].Tick);
        return -1;
    }
    std::string Dir;
    lvtest::TFakeDialogs Dialogs;
    std::unique_ptr<lv::TMainForm> Form;
};

TEST_F(ProducerTools, PreviewShowsLineAndCursorAtChosenPositions) {
    // The prompter is switched on before loading so the preview stream is built with the song.
    Form->Config().PrompterEnabled = true;
    ASSERT_TRUE(Form->OpenSong(Write("song.mid", Song())));
    QAction* item = Form->Item("MainMenu_ViewPrompterPreview");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(lvtest::Caption(item), "Prompter preview");
    ASSERT_TRUE(item->isEnabled());
    lv::TPrompterPreviewForm* preview = Form->PrompterPreview();
    // With no position source the timer does not move the display, so ShowPosition alone sets it.
    preview->PositionSource = nullptr;
    item->trigger();
    ASSERT_TRUE(preview->isVisible());
    ASSERT_TRUE(preview->HasStream());
    // Four lines counted from 0: title, singer and the two sung lines.
    ASSERT_EQ(preview->LineCount(), 4);
    EXPECT_EQ(preview->LineText(2), "Hello world");
    EXPECT_EQ(preview->LineText(3), "Once again");

    // Position -> the line the display is on and how much of it is sung.
    struct Case {
        const char* At;
        int Offset; // ms after that syllable
        int Line, Column;
    } cases[] = {
        {"Hel", 20, 2, 3},   {"lo ", 20, 2, 6},   {"world", 20, 2, 11},
        {"Once ", 20, 3, 5}, {"gain", 20, 3, 10},
    };
    // The column is the length of the line sung so far: "Hello " is 6, "Hello world" 11, "Once
    // again" 10.
    for (const Case& c : cases) {
        preview->ShowPosition(MsOf(c.At) + c.Offset);
        EXPECT_EQ(preview->CursorLine(), c.Line) << c.At;
        EXPECT_EQ(preview->CursorColumn(), c.Column) << c.At;
    }
    preview->ShowPosition(0);
    EXPECT_EQ(preview->CursorLine(), 0);
    EXPECT_EQ(preview->CursorColumn(), 0);
    const QLabel* status = preview->findChild<QLabel*>("L_PrompterPosition");
    ASSERT_NE(status, nullptr);
    // The status line counts lines from 1, while CursorLine counts from 0.
    EXPECT_EQ(status->text(), "Line 1, column 0 at 00:00.00");

    // In step with the player: the timer reads the position it is given.
    std::int32_t position = MsOf("lo ") + 20;
    // The lambda holds position by reference, so changing the variable later moves the display on
    // a later timer tick; each 120 ms wait gives the timer time to read it.
    preview->PositionSource = [&position] { return position; };
    QTest::qWait(120);
    EXPECT_EQ(preview->ShownMs(), position);
    EXPECT_EQ(preview->CursorColumn(), 6);
    position = MsOf("Once ") + 20;
    QTest::qWait(120);
    EXPECT_EQ(preview->CursorLine(), 3);
    preview->hide();
}

TEST_F(ProducerTools, PreviewWithoutStreamSaysSo) {
    ASSERT_TRUE(Form->OpenSong(Write("song.mid", Song())));
    lv::TPrompterPreviewForm* preview = Form->PrompterPreview();
    preview->PositionSource = nullptr;
    // Without the prompter enabled at load there is no stream; enabling it in the config takes
    // effect only after the lyrics are rebuilt.
    preview->Refresh();
    EXPECT_FALSE(preview->HasStream());
    // Switching the prompter on and rebuilding gives the stream.
    Form->Config().PrompterEnabled = true;
    Form->Session.RebuildLyrics();
    preview->Refresh();
    EXPECT_TRUE(preview->HasStream());
}

TEST_F(ProducerTools, LinkAsksWhereSyllablesAndNotesPart) {
    ASSERT_TRUE(Form->OpenSong(Write("extra.mid", Song(true))));
    // No: the line is shown, nothing is linked.
    Dialogs.Answers = {false};
    // Answering No selects the offending line in the text editor and leaves the song untouched, so
    // there is no undo step.
    Form->Run(lv::TCommand::TextLink);
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_TRUE(Dialogs.Log[0].IsQuestion);
    EXPECT_EQ(Dialogs.Log[0].Text,
              "Line 2 (\"Once du again\"): 4 syllables but 3 melody notes up to the next "
              "line.\r\rLink anyway?");
    EXPECT_EQ(Form->MyMemo->textCursor().selectedText(), "Once du again");
    EXPECT_FALSE(Form->Session.CanUndo());
    // Yes: linked as asked.
    Dialogs.Answers = {true};
    Form->Run(lv::TCommand::TextLink);
    EXPECT_TRUE(Form->Session.CanUndo());

    // A song whose syllables match links without a question.
    Dialogs.Log.clear();
    ASSERT_TRUE(Form->OpenSong(Write("ok.mid", Song())));
    Form->Run(lv::TCommand::TextLink);
    EXPECT_TRUE(Dialogs.Log.empty());
}

TEST_F(ProducerTools, LrcExportAndImportThroughTheWindow) {
    ASSERT_TRUE(Form->OpenSong(Write("song.mid", Song())));
    EXPECT_EQ(lvtest::Caption(Form->Item("MainMenu_TextExportLrc")), "Export LRC ...");
    EXPECT_TRUE(Form->Item("MainMenu_TextImportLrc")->isEnabled());
    const QString lrc = QString::fromStdString(Dir + "/song.lrc");
    // The written file must match the session's LRC text exactly; importing it again gives the
    // same times, so no undo step appears.
    ASSERT_TRUE(Form->ExportLrcTo(lrc, true));
    EXPECT_EQ(lvtest::ReadText(Dir + "/song.lrc"), Form->Session.LrcText(true));
    ASSERT_TRUE(Form->ImportLrcFrom(lrc));
    EXPECT_FALSE(Form->Session.CanUndo()) << "the same times change nothing";

    // Never over the song, under any name; a failure keeps the old file and
    // says why.
    const lv::AByte song = lvtest::ReadFileBytes(Dir + "/song.mid");
    std::filesystem::create_symlink(Dir + "/song.mid", Dir + "/link.lrc");
    // The song path and a symbolic link to it are both refused, and the song's bytes stay as they
    // were.
    for (const std::string name : {"/song.mid", "/link.lrc"}) {
        Dialogs.Log.clear();
        EXPECT_FALSE(Form->ExportLrcTo(QString::fromStdString(Dir + name), false)) << name;
        EXPECT_EQ(lvtest::ReadFileBytes(Dir + "/song.mid"), song) << name;
        ASSERT_EQ(Dialogs.Log.size(), 1u) << name;
        EXPECT_EQ(Dialogs.Log[0].Text,
                  "The file \"" + Dir + name +
                      "\"\ris the song itself - the text is not written over it.");
    }
    Dialogs.Log.clear();
    // A missing folder fails with a message naming the path and the system's reason.
    EXPECT_FALSE(Form->ExportLrcTo(QString::fromStdString(Dir + "/missing/song.lrc"), false));
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_NE(Dialogs.Log[0].Text.find(Dir + "/missing/song.lrc"), std::string::npos);
    EXPECT_NE(Dialogs.Log[0].Text.find("\rNo such file or directory"), std::string::npos)
        << Dialogs.Log[0].Text;

    Dialogs.Log.clear();
    // One LRC line against the song's two lyric lines is refused as a whole.
    lvtest::WriteText(Dir + "/short.lrc", "[00:01.00]Hello world\n");
    EXPECT_FALSE(Form->ImportLrcFrom(QString::fromStdString(Dir + "/short.lrc")));
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(Dialogs.Log[0].Text,
              "The LRC file has 1 lyric lines, the song has 2.\rNothing was changed.");
}

} // namespace
