// Which commands a song's state enables, and what the two edit commands say.
#include <gtest/gtest.h>

#include <set>

#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "session/Session.h"
#include "settings/Defaults.h"

namespace {

using lv::TCommand;
using C = lv::TCommand;

// The commands an open sets.
const C kOpenCommands[] = {
    C::FileSave,
    C::FileSaveAs,
    C::EditMenu,
    C::TextMenu,
    C::TextLoad,
    C::TextFont,
    C::TextLink,
    C::TextDelete,
    C::TextEdit,
    C::TextEditMtc,
    C::TextRemovePunctuation,
    C::TextUpperCase,
    C::TextHideNote,
    C::TextHyphenate,
    C::TextMove,
    C::TextQuantize,
    C::TextSave,
    C::TextSaveAs,
    C::TextUndoQuantize,
    C::TextUndoHideNote,
};

// The commands the editing states switch.
const C kTextStateCommands[] = {
    C::FileSave,         C::FileSaveAs,   C::TextLink,     C::TextDelete,  C::TextRemovePunctuation,
    C::TextUpperCase,    C::TextHideNote, C::TextEdit,     C::TextEditMtc, C::TextHyphenate,
    C::TextLoad,         C::TextMove,     C::TextQuantize, C::TextSave,    C::TextSaveAs,
    C::TextUndoHideNote,
};

// Builds a one-track format-0 song at 96 ticks per quarter with a single note from tick 96 to 192.
// With lyrics, the title and singer lines, each ended by "\r", sit at tick 0, and the one syllable
// "la" sits on the note at tick 96. Without lyrics the song is only that note.
lv::AByte Song(bool withLyrics) {
    lvtest::TSmfBuilder smf(0, 96);
    auto& t = smf.AddTrack();
    if (withLyrics) t.Lyric(0, "Title").Lyric(0, "\r").Lyric(0, "Singer").Lyric(0, "\r");
    t.NoteOn(96, 0, 60, 100);
    if (withLyrics) t.Lyric(0, "la");
    t.NoteOff(96, 0, 60).EndOfTrack(0);
    return smf.Build();
}

// dialogs is declared before session, and members are built in declaration order, so the fake
// dialogs already exist when the session is built with their address.
struct MenuStates : ::testing::Test {
    lvtest::TFakeDialogs dialogs;
    lv::TSession session{&dialogs};
    // Each call resets the configuration to the defaults, so reopening within one test starts from
    // the same settings. German is the default language, and the German caption checks rely on it.
    void Open(bool withLyrics, const char* language = "Deutsch") {
        session.Config() = lv::DefaultConfiguration("");
        session.SetLanguage(language);
        session.OpenImage(Song(withLyrics), "song.mid");
    }
    // Only the Enabled flag is read; captions are checked through Command directly.
    bool On(C c) const { return session.Command(c).Enabled; }
};

// A song without lyrics opens ready for typing, so the edit command already reads as "finish
// editing". Reopening with lyrics turns it back to "Edit".
TEST_F(MenuStates, OpenWithoutLyrics) {
    Open(false);
    const std::set<C> enabled = {C::FileSave, C::FileSaveAs, C::EditMenu, C::TextMenu,
                                 C::TextLoad, C::TextFont,   C::TextEdit, C::TextHyphenate};
    // A command is expected on exactly when it is in the set; int(c) names the failing command.
    for (C c : kOpenCommands)
        EXPECT_EQ(On(c), enabled.count(c) == 1) << int(c);
    EXPECT_EQ(session.Command(C::TextEdit).Caption, "Bearbeiten beenden");
    EXPECT_EQ(session.Command(C::TextEditMtc).Caption, "Bearbeiten mit MTC");
    Open(false, "Englisch");
    EXPECT_EQ(session.Command(C::TextEdit).Caption, "Finish editing");
    Open(true, "Englisch");
    EXPECT_EQ(session.Command(C::TextEdit).Caption, "Edit");
}

// With lyrics every open command is on except hyphenate and the two undo commands, which have
// nothing to undo right after opening.
TEST_F(MenuStates, OpenWithLyrics) {
    Open(true);
    for (C c : kOpenCommands) {
        const bool off =
            c == C::TextHyphenate || c == C::TextUndoQuantize || c == C::TextUndoHideNote;
        EXPECT_EQ(On(c), !off) << int(c);
    }
}

// While editing, only these three of the text-state commands stay on; save and the commands that
// change the lyric table are off.
TEST_F(MenuStates, EditingEnablesOnlyFinishHyphenateAndLoad) {
    Open(true);
    session.StartEditing();
    for (C c : kTextStateCommands)
        EXPECT_EQ(On(c), c == C::TextEdit || c == C::TextHyphenate || c == C::TextLoad) << int(c);
}

TEST_F(MenuStates, UndoHideNoteFollowsTheHiddenNoteInTheNormalState) {
    Open(true);
    // The first pass checks the normal state with no hidden note, and the second hides note 0.
    // Only TextUndoHideNote may change between the passes; hyphenate stays off in both.
    for (bool hide : {false, true}) {
        if (hide) {
            // ASSERT stops the test here, so the second pass never runs on a song where no note
            // was hidden.
            ASSERT_TRUE(session.HideNote(0));
        }
        for (C c : kTextStateCommands) {
            if (c == C::TextUndoHideNote)
                EXPECT_EQ(On(c), hide) << int(c);
            else
                EXPECT_EQ(On(c), c != C::TextHyphenate) << int(c);
        }
    }
}

// Find and replace works on the text being edited only.
TEST_F(MenuStates, FindAndReplaceFollowsTheEditingState) {
    Open(false);
    EXPECT_TRUE(On(C::TextFindReplace)); // no lyrics: the text is open for typing
    Open(true);
    EXPECT_FALSE(On(C::TextFindReplace));
    session.StartEditing();
    EXPECT_TRUE(On(C::TextFindReplace));
    // Any question the fake dialogs get is answered yes, so FinishEditing is not stopped by a
    // "no".
    dialogs.DefaultAnswer = true;
    ASSERT_TRUE(session.FinishEditing());
    EXPECT_FALSE(On(C::TextFindReplace));
    // MTC editing is not the editing state that find and replace follows.
    session.StartMtcEditing();
    EXPECT_FALSE(On(C::TextFindReplace));
    // The caption is kept while the command is off and follows a language switch without
    // reopening.
    EXPECT_EQ(session.Command(C::TextFindReplace).Caption, "Suchen und Ersetzen ...");
    session.SetLanguage("Englisch");
    EXPECT_EQ(session.Command(C::TextFindReplace).Caption, "Find and replace ...");
}

TEST_F(MenuStates, CaptionsByStateAndLanguage) {
    Open(true);
    session.StartEditing();
    EXPECT_EQ(session.Command(C::TextEdit).Caption, "Bearbeiten beenden");
    // While editing, the popup caption reads the same as the menu caption.
    EXPECT_EQ(session.Command(C::TextEdit).PopupCaption, "Bearbeiten beenden");
    dialogs.DefaultAnswer = true;
    ASSERT_TRUE(session.FinishEditing());
    session.SetLanguage("Englisch");
    // The language is switched after editing has finished. The MTC popup caption is therefore
    // English, and TextEdit is back to "Edit" because plain editing has ended.
    session.StartMtcEditing();
    EXPECT_EQ(session.Command(C::TextEditMtc).PopupCaption, "Finish editing with MTC");
    EXPECT_EQ(session.Command(C::TextEdit).Caption, "Edit");
}

} // namespace
