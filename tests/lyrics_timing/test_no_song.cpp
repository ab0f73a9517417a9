// Every command on a model without a song (no tracks, no zones, Division 0)
// must leave it without faulting.
#include <gtest/gtest.h>

#include "FakeDialogs.h"
#include "lyrics/Linking.h"
#include "lyrics/MtcEditing.h"
#include "lyrics/TextCommands.h"
#include "lyrics/Timing.h"
#include "session/ConfirmedCommands.h"

// The song has no tracks, zones or Division. Six syllables at tick 200 are pushed by hand with
// SyllableCount set to match. Every dialog answers yes, so commands that ask go ahead. Six lines
// were written, so the finish must not report TooFewLines, and DeleteLyrics must succeed and leave
// the count at 0.
TEST(NoSong, CommandsDoNotFault) {
    lv::TSong song;
    lv::TSongContext ctx;
    lvtest::TFakeDialogs dialogs;
    dialogs.DefaultAnswer = true;
    ctx.Dialogs = &dialogs;
    for (const char* text : {"Song", "\r", "Artist", "\r", "la", "-la "}) {
        lv::THyphens h;
        h.Tick = 200;
        h.Text = text;
        song.Syllables.push_back(h);
    }
    song.SyllableCount = 6;

    lv::TEditorText editor;
    lv::StartMtcEditing(song, ctx, editor);
    EXPECT_EQ(editor.Lines.size(), 6u);
    EXPECT_NE(lv::FinishMtcEditing(song, ctx, editor).Status, lv::TMtcFinishStatus::TooFewLines);
    lv::LinkSyllables(song, ctx);
    lv::QuantizeLyrics(song, ctx);
    lv::UndoQuantizeLyrics(song, ctx);
    lv::MoveLyrics(song, ctx, 500);
    EXPECT_FALSE(lv::HideNote(song, ctx, 1000));
    EXPECT_FALSE(lv::UndoHideNote(song, ctx));
    lv::UpperCase(song, ctx, editor);
    lv::RemovePunctuation(song, ctx, editor);
    EXPECT_TRUE(lv::DeleteLyrics(song, ctx, editor));
    EXPECT_EQ(song.SyllableCount, 0);
}
