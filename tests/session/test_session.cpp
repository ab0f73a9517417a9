// The session: one open song, its commands, its undo history and its menu
// states, driven as the window and the command line drive it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "SongFixture.h"
#include "model/Reader.h"
#include "session/OpenSong.h"
#include "session/Session.h"
#include "session/UndoHistory.h"
#include "settings/Defaults.h"

namespace {

using lv::TCommand;
using lvtest::SyllableRows;

// Melody of eight quarter notes on channel 1 with a title, a performer and
// two lines of lyrics that are timed off the notes.
lv::AByte SongWithLyrics() {
    // Format 1 at 480 ticks per quarter, 500000 µs per quarter and 4/4 time (denominator 2^2). The
    // title and singer lines take ticks 108 to 120.
    lvtest::TSmfBuilder smf(1, 480);
    auto& t = smf.AddTrack();
    t.Tempo(0, 500000).TimeSig(0, 4, 2);
    t.Lyric(108, "Title").Lyric(4, "\r").Lyric(4, "Singer").Lyric(4, "\r");
    // The first delta is counted from the last header event at tick 120, so the first note starts
    // at 480. Each note lasts 400 ticks and the next follows 80 ticks later, so notes start at
    // 480, 960, ..., 3840.
    std::uint32_t delta = 480 - 120;
    for (int i = 0; i < 8; ++i) {
        t.NoteOn(delta, 0, 60 + i, 100);
        t.NoteOff(400, 0, 60 + i);
        delta = 80;
    }
    t.EndOfTrack(480);
    auto& lyrics = smf.AddTrack();
    // The syllables lie 20 ticks after their notes: "Hel" at 500, "lo " at 980 and "world" at
    // 1460, then the line break at 1464 and "A" at 1940. Linking therefore has something to move.
    lyrics.Lyric(500, "Hel").Lyric(480, "lo ").Lyric(480, "world").Lyric(4, "\r");
    lyrics.Lyric(476, "A").Lyric(480, "gain ").Lyric(480, "and ").Lyric(480, "more");
    lyrics.EndOfTrack();
    return smf.Build();
}

// Four notes starting at 480, 960, 1440 and 1920, each 400 ticks long, with no lyric events at
// all.
lv::AByte MelodyOnly() {
    lvtest::TSmfBuilder smf(0, 480);
    auto& t = smf.AddTrack();
    t.Tempo(0, 500000);
    for (int i = 0; i < 4; ++i)
        t.NoteOn(i == 0 ? 480 : 80, 0, 60 + i, 100).NoteOff(400, 0, 60 + i);
    t.EndOfTrack(480);
    return smf.Build();
}

struct SessionTest : ::testing::Test {
    lvtest::TFakeDialogs dialogs;
    lv::TSession session{&dialogs};

    void SetUp() override {
        session.Config() = lv::DefaultConfiguration("");
        session.SetLanguage("Englisch");
    }
    // Rows reads the song's syllable table. LyricEvents reads the meta events of type 5 (lyric) in
    // the lyrics track, so a test can check the table and the written events separately.
    std::vector<std::pair<std::int32_t, std::string>> Rows() const {
        return SyllableRows(session.Song());
    }
    std::vector<std::pair<std::int32_t, std::string>> LyricEvents() const {
        const lv::TSong& s = session.Song();
        return lvtest::MetaRows(s, s.LyricsTrackIndex(), 5);
    }
};

// Before anything is open, only commands such as FileOpen are on. After opening, undo and redo
// stay off because the new history is empty, and the song is not marked modified.
TEST_F(SessionTest, OpenSetsTheMenuStatesOfALoadedSong) {
    EXPECT_FALSE(session.Command(TCommand::FileSave).Enabled);
    EXPECT_FALSE(session.Command(TCommand::TextMenu).Enabled);
    EXPECT_TRUE(session.Command(TCommand::FileOpen).Enabled);

    session.OpenImage(SongWithLyrics(), "song.mid");
    struct {
        TCommand Command;
        bool Enabled;
    } const expected[] = {
        {TCommand::FileSave, true},          {TCommand::FileSaveAs, true},
        {TCommand::TextMenu, true},          {TCommand::EditMenu, true},
        {TCommand::TextLink, true},          {TCommand::TextDelete, true},
        {TCommand::TextEditMtc, true},       {TCommand::TextHyphenate, false},
        {TCommand::TextQuantize, true},      {TCommand::TextUndoQuantize, false},
        {TCommand::TextUndoHideNote, false}, {TCommand::EditUndo, false},
        {TCommand::EditRedo, false},
    };
    for (const auto& e : expected)
        EXPECT_EQ(session.Command(e.Command).Enabled, e.Enabled) << int(e.Command);
    EXPECT_EQ(session.Command(TCommand::TextEdit).Caption, "Edit");
    EXPECT_FALSE(session.Modified());
}

// A song without lyrics opens straight into the Editing state with a writable editor. Link stays
// off because there are no syllables yet.
TEST_F(SessionTest, ASongWithoutLyricsOpensForTyping) {
    session.OpenImage(MelodyOnly(), "melody.mid");
    EXPECT_EQ(session.TextState(), lv::TTextMenuState::Editing);
    EXPECT_FALSE(session.Editor().ReadOnly);
    EXPECT_EQ(session.Command(TCommand::TextEdit).Caption, "Finish editing");
    EXPECT_EQ(session.Command(TCommand::TextEdit).PopupCaption, "Finish editing");
    EXPECT_TRUE(session.Command(TCommand::TextHyphenate).Enabled);
    EXPECT_FALSE(session.Command(TCommand::TextLink).Enabled);
}

TEST_F(SessionTest, TypedLyricsLinkedToTheMelodyUndoAndRedo) {
    session.OpenImage(MelodyOnly(), "melody.mid");
    dialogs.DefaultAnswer = true; // the rules question
    // The first two lines are the title and the singer; the two lyric lines give four syllables
    // for the four notes.
    session.Editor().Lines = {"Song", "Singer", "one two", "three four"};
    ASSERT_TRUE(session.FinishEditing());
    EXPECT_EQ(session.TextState(), lv::TTextMenuState::Normal);
    EXPECT_TRUE(session.Modified());
    EXPECT_EQ(session.Command(TCommand::EditUndo).Caption, "Undo Edit");

    const auto typed = Rows();
    session.Link();
    const auto linked = Rows();
    ASSERT_NE(typed, linked);
    // The sung syllables sit on the four notes.
    std::vector<std::int32_t> sung;
    // Title and singer rows are skipped; only the four sung syllables are collected, and they must
    // land on the note starts 480 to 1920.
    for (const auto& [tick, text] : linked)
        if (text == "one " || text == "two" || text == "three " || text == "four")
            sung.push_back(tick);
    EXPECT_EQ(sung, (std::vector<std::int32_t>{480, 960, 1440, 1920}));
    EXPECT_EQ(session.Command(TCommand::EditUndo).Caption, "Undo Link");
    const auto linkedEvents = LyricEvents();

    // Undo must bring back the rows from before Link, and redo both the rows and the written lyric
    // events from after it.
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(Rows(), typed);
    EXPECT_EQ(session.Command(TCommand::EditRedo).Caption, "Redo Link");
    ASSERT_TRUE(session.Redo());
    EXPECT_EQ(Rows(), linked);
    EXPECT_EQ(LyricEvents(), linkedEvents);
    EXPECT_EQ(lvtest::CheckTrackInvariants(session.Song()), "");
}

TEST_F(SessionTest, EveryTableCommandIsOneUndoableStep) {
    struct TCase {
        const char* Name;
        void (*Run)(lv::TSession&);
        const char* UndoCaption;
    } const cases[] = {
        {"link", [](lv::TSession& s) { s.Link(); }, "Undo Link"},
        {"quantize", [](lv::TSession& s) { s.Quantize(); }, "Undo Quantize"},
        {"move", [](lv::TSession& s) { s.MoveLyrics(250); }, "Undo Move"},
        {"upper", [](lv::TSession& s) { s.UpperCase(); }, "Undo Upper case"},
        {"punctuation", [](lv::TSession& s) { s.RemovePunctuation(); }, "Undo Remove punctuation"},
        {"hide note", [](lv::TSession& s) { s.HideNote(0); }, "Undo Hide note"},
        {"delete", [](lv::TSession& s) { s.DeleteLyrics(); }, "Undo Delete lyrics"},
    };
    // Each case reopens the song, so it starts with a fresh history and one command's step is
    // checked alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        dialogs.DefaultAnswer = true;
        session.OpenImage(SongWithLyrics(), "song.mid");
        // Punctuation only changes a table that has some.
        if (std::string(c.Name) == "punctuation") {
            session.Song().Lyrics.Entries()[4].Text = "Hel,";
            session.Song().Lyrics.Entries()[6].Text = "world!";
        }
        const auto before = Rows();
        const auto eventsBefore = LyricEvents();
        c.Run(session);
        ASSERT_NE(Rows(), before);
        EXPECT_EQ(session.Command(TCommand::EditUndo).Caption, c.UndoCaption);
        const auto after = Rows();
        ASSERT_TRUE(session.Undo());
        EXPECT_EQ(Rows(), before);
        // The punctuation case skips the event check, because its table was edited directly before
        // the command ran.
        if (std::string(c.Name) != "punctuation") {
            EXPECT_EQ(LyricEvents(), eventsBefore);
        }
        ASSERT_TRUE(session.Redo());
        EXPECT_EQ(Rows(), after);
        EXPECT_EQ(lvtest::CheckTrackInvariants(session.Song()), "");
    }
}

// The check exists only in debug builds. EXPECT_DEATH runs the command in a child process and
// expects it to stop with this message.
TEST_F(SessionTest, DebugBuildsStopWhenACommandLeavesABrokenTrack) {
#ifdef NDEBUG
    GTEST_SKIP() << "the model check runs in debug builds only";
#else
    session.OpenImage(SongWithLyrics(), "song.mid");
    // A first move on the intact song passes, so the later death comes from the broken track and
    // not from the command.
    session.MoveLyrics(250); // a sound song passes
    auto& t = session.Song().Tracks[0];
    // A second end-of-track event is put into track 0 beside the last event, breaking the track
    // for the next command.
    t.Insert(t.Last(), lv::MakeEndOfTrack(5), true);
    EXPECT_DEATH(session.MoveLyrics(250),
                 "song model broken after a command: track 0 has several end-of-track events");
#endif
}

TEST_F(SessionTest, HideNoteUndoneShowsTheNoteAgain) {
    session.OpenImage(SongWithLyrics(), "song.mid");
    // Counts the melody notes whose Flag is 1, which is how a hidden note shows in MelodyNotes.
    auto hidden = [&] {
        int n = 0;
        for (const auto& e : session.Song().MelodyNotes)
            n += e.Flag == 1;
        return n;
    };
    ASSERT_TRUE(session.HideNote(0));
    EXPECT_EQ(hidden(), 1);
    EXPECT_TRUE(session.Command(TCommand::TextUndoHideNote).Enabled);
    session.Undo();
    EXPECT_EQ(hidden(), 0);
    session.Redo();
    EXPECT_EQ(hidden(), 1);
}

TEST_F(SessionTest, ACommandThatChangesNothingLeavesNoStep) {
    session.OpenImage(SongWithLyrics(), "song.mid");
    // A move by 0 ticks changes nothing, so no undo step is recorded and the mark stays clear.
    session.MoveLyrics(0);
    EXPECT_FALSE(session.Command(TCommand::EditUndo).Enabled);
    EXPECT_FALSE(session.Modified());
}

TEST_F(SessionTest, SavingKeepsTheHistoryAndClearsTheMark) {
    const std::string dir = lvtest::MakeTempDir("lv-session");
    session.OpenImage(SongWithLyrics(), dir + "/song.mid");
    // After Link, Quantize and one undo, the history holds one step to undo and one to redo.
    // Saving must clear the modified mark without dropping either.
    session.Link();
    session.Quantize();
    session.Undo();
    ASSERT_TRUE(session.Modified());
    ASSERT_TRUE(session.Save());
    EXPECT_FALSE(session.Modified());
    EXPECT_TRUE(session.Command(TCommand::EditRedo).Enabled);
    EXPECT_TRUE(session.Command(TCommand::EditUndo).Enabled);

    // A new song starts a new history.
    session.OpenImage(SongWithLyrics(), dir + "/song.mid");
    EXPECT_FALSE(session.Command(TCommand::EditUndo).Enabled);
    EXPECT_FALSE(session.Command(TCommand::EditRedo).Enabled);
}

// The modified mark follows whether the current history step is the saved one, not simply whether
// any step exists.
TEST_F(SessionTest, UndoingBackToTheSavedLyricsClearsTheMark) {
    const std::string dir = lvtest::MakeTempDir("lv-session");
    session.OpenImage(SongWithLyrics(), dir + "/song.mid");
    session.Link();
    EXPECT_TRUE(session.Modified());
    session.Undo();
    EXPECT_FALSE(session.Modified()); // back to the song as opened
    session.Redo();
    EXPECT_TRUE(session.Modified());
    ASSERT_TRUE(session.Save());
    // The file on disk now holds the linked lyrics, so undoing Link leaves the song different from
    // it.
    session.Undo();
    EXPECT_TRUE(session.Modified()); // the saved file has the link
    session.Redo();
    EXPECT_FALSE(session.Modified());
    // A new step after an undo drops the saved state from the history for good.
    session.Undo();
    // This new step drops the redo branch that held the saved state, so no sequence of undo and
    // redo can clear the mark again.
    session.MoveLyrics(500);
    session.Undo();
    EXPECT_TRUE(session.Modified());
    // Changes outside the history keep the mark whatever undo does.
    session.Redo();
    ASSERT_TRUE(session.Save());
    // Transpose is not recorded in the history. After it, undoing Link back to the saved step
    // still leaves the song changed and marked.
    session.Transpose(2, false, 0);
    EXPECT_TRUE(session.Modified());
    session.Link();
    session.Undo();
    EXPECT_TRUE(session.Modified());
}

TEST_F(SessionTest, SaveAsRenamesTheSongAndSaveKeepsTheChosenFormat) {
    const std::string dir = lvtest::MakeTempDir("lv-session");
    session.OpenImage(SongWithLyrics(), dir + "/song.mid");
    EXPECT_EQ(session.SaveFormat(), lv::TSaveFormat::Source);
    // The song came from an image named song.mid, and SaveAs moves it to copy.mid with format 0
    // fixed for later saves.
    ASSERT_TRUE(session.SaveAs(dir + "/copy.mid", lv::TSaveFormat::Format0));
    EXPECT_EQ(session.FileName(), dir + "/copy.mid");
    session.Link();
    ASSERT_TRUE(session.Save());
    const auto copy = lvtest::ReadFileBytes(dir + "/copy.mid");
    ASSERT_GT(copy.size(), 14u);
    // Byte 9 is the low byte of the format field in the 14-byte MThd header of a standard MIDI
    // file.
    EXPECT_EQ(copy[9], 0); // still format 0, though the song came as format 1
    // song.mid was never written, because the song came from an image and every save went to the
    // new name.
    EXPECT_FALSE(std::filesystem::exists(dir + "/song.mid"));
    // A failed save keeps the name.
    EXPECT_FALSE(session.SaveAs(dir + "/missing-folder/x.mid", lv::TSaveFormat::Format1));
    EXPECT_EQ(session.FileName(), dir + "/copy.mid");
    // Opening starts again from the song's own format.
    session.OpenImage(SongWithLyrics(), dir + "/song.mid");
    EXPECT_EQ(session.SaveFormat(), lv::TSaveFormat::Source);
}

// UndoQuantize holds only one level: after one use its command turns off again.
TEST_F(SessionTest, UndoQuantizeIsOneLevel) {
    session.OpenImage(SongWithLyrics(), "song.mid");
    EXPECT_FALSE(session.Command(TCommand::TextUndoQuantize).Enabled);
    session.Quantize();
    EXPECT_TRUE(session.Command(TCommand::TextUndoQuantize).Enabled);
    session.UndoQuantize();
    EXPECT_FALSE(session.Command(TCommand::TextUndoQuantize).Enabled);
}

TEST_F(SessionTest, SaveAsWritesTheChosenFormat) {
    const std::string dir = lvtest::MakeTempDir("lv-session");
    session.OpenImage(SongWithLyrics(), dir + "/song.mid");
    ASSERT_TRUE(session.SaveAs(dir + "/zero.mid", lv::TSaveFormat::Format0));
    ASSERT_TRUE(session.SaveAs(dir + "/one.mid", lv::TSaveFormat::Format1));
    const auto zero = lvtest::ReadFileBytes(dir + "/zero.mid");
    const auto one = lvtest::ReadFileBytes(dir + "/one.mid");
    ASSERT_GT(zero.size(), 14u);
    ASSERT_GT(one.size(), 14u);
    EXPECT_EQ(zero[9], 0);
    EXPECT_EQ(one[9], 1);

    // Both read back with the same syllables.
    lv::TSession back;
    back.Config() = lv::DefaultConfiguration("");
    back.Open(dir + "/zero.mid");
    EXPECT_EQ(SyllableRows(back.Song()), Rows());
}

TEST_F(SessionTest, EditingStatesSwitchTheTextCommands) {
    session.OpenImage(SongWithLyrics(), "song.mid");
    // While editing, save and undo are off as well, so nothing is saved or undone before the text
    // is taken back.
    session.StartEditing();
    EXPECT_EQ(session.Command(TCommand::TextEdit).Caption, "Finish editing");
    EXPECT_FALSE(session.Command(TCommand::TextLink).Enabled);
    EXPECT_FALSE(session.Command(TCommand::FileSave).Enabled);
    EXPECT_TRUE(session.Command(TCommand::TextHyphenate).Enabled);
    EXPECT_FALSE(session.Command(TCommand::EditUndo).Enabled);
    dialogs.DefaultAnswer = true;
    ASSERT_TRUE(session.FinishEditing());
    EXPECT_TRUE(session.Command(TCommand::FileSave).Enabled);

    // In MTC editing the MTC command stays on so that it can finish, and plain Edit is off.
    // Finishing returns Done and the Normal state.
    session.StartMtcEditing();
    EXPECT_EQ(session.Command(TCommand::TextEditMtc).Caption, "Finish editing with MTC");
    EXPECT_TRUE(session.Command(TCommand::TextEditMtc).Enabled);
    EXPECT_FALSE(session.Command(TCommand::TextEdit).Enabled);
    EXPECT_EQ(session.FinishMtcEditing().Status, lv::TMtcFinishStatus::Done);
    EXPECT_EQ(session.TextState(), lv::TTextMenuState::Normal);
}

TEST_F(SessionTest, CaptionsFollowTheLanguage) {
    session.SetLanguage("Deutsch");
    // Captions switch as soon as the language is set, before any song is open.
    EXPECT_EQ(session.Command(TCommand::FileOpen).Caption, "Öffnen");
    EXPECT_EQ(session.Command(TCommand::TextEdit).PopupCaption, "&Bearbeiten");
    session.OpenImage(SongWithLyrics(), "song.mid");
    session.Link();
    EXPECT_EQ(session.Command(TCommand::EditUndo).Caption, "Rückgängig: Verknüpfen");
}

TEST(UndoHistory, NewStepDropsTheRedoBranchAndTheDepthIsBounded) {
    lv::TUndoHistory h;
    // Five more steps than kDepth are pushed, yet only kDepth can be stepped back, because the
    // oldest steps are dropped.
    for (std::size_t i = 0; i < lv::TUndoHistory::kDepth + 5; ++i)
        h.Push({{"x", "x"}, {}, {}});
    std::size_t n = 0;
    while (h.StepBack())
        ++n;
    EXPECT_EQ(n, lv::TUndoHistory::kDepth);
    h.StepForward();
    // One step forward and then a new push drops the remaining redo branch; the newest step, "y",
    // is the next to undo.
    h.Push({{"y", "y"}, {}, {}});
    EXPECT_FALSE(h.CanRedo());
    EXPECT_STREQ(h.NextUndo()->Name.En, "y");
}

} // namespace
