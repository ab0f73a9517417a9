/*
 * Tests the lyric text commands (punctuation removal, upper-casing, hiding melody notes, deleting
 * lyrics) and the font settings store. Each song starts from MakeLyricSong, so its syllable
 * entries and its lyric meta events (type 5, read back by MetaRows) match before a command runs.
 * The tests then check that the command keeps three things in step: the entries, those events, and
 * the editor view built from them. Questions are answered by a TFakeDialogs placed in the context,
 * and the deletion test reads a written file with the python mido library.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "TimingFixture.h"
#include "lyrics/TextCommands.h"
#include "lyrics/TextView.h"
#include "model/Errors.h"
#include "session/ConfirmedCommands.h"
#include "writer/Writer.h"

using namespace lvtest;
using lv::TEditorText;

namespace {

// Builds a song whose syllable table is the given (tick, text) rows. RebuildLyricEvents must come
// after SetSyllables, so that the lyrics track already holds matching type 5 events; several tests
// compare those events with the entries after a command.
lv::TSong MakeLyricSong(const TRows& rows) {
    lv::TSong song = MakeSong();
    lv::TSongContext ctx;
    SetSyllables(song, rows);
    lv::RebuildLyricEvents(song, ctx);
    return song;
}

// What an independent reader finds: the lyric meta events of a written file.
int LyricEventsReadByMido(const std::string& path) {
    // Prints the number of messages of type 'lyrics' across all tracks of the file, so the count
    // comes from a reader outside this code base.
    const std::string cmd = "/usr/bin/python3 -c \"import sys, mido; "
                            "print(sum(1 for t in mido.MidiFile(sys.argv[1]).tracks for m in t "
                            "if m.type == 'lyrics'))\" '" +
                            path + "'";
    // pclose is the deleter, so the pipe is closed on every return. A failed popen gives -1, and
    // so does output that fscanf cannot read as an integer; a missing interpreter or library
    // therefore never reads as zero lyrics.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) return -1;
    int n = -1;
    if (std::fscanf(pipe.get(), "%d", &n) != 1) return -1;
    return n;
}

} // namespace

// Each code is cast to unsigned char so values above 0x7F reach KeepsPunctuationChar as bytes, and
// the streamed int names the code that failed.
TEST(RemovePunctuation, KeepSet) {
    for (int c : std::initializer_list<int>{
             ' ',  '#',  '\'', '(',  ')',  '*',  '-',  '/',  ':',  '_',  '|',  '0',  '9',
             'A',  'Z',  'a',  'z',  0xC4, 0xD6, 0xDC, 0xDF, 0xE0, 0xE1, 0xE2, 0xE4, 0xE8,
             0xE9, 0xEA, 0xEC, 0xED, 0xEE, 0xF2, 0xF3, 0xF4, 0xF6, 0xF9, 0xFA, 0xFB, 0xFC})
        EXPECT_TRUE(lv::KeepsPunctuationChar(static_cast<unsigned char>(c))) << c;
    // These codes must be dropped, including tab, carriage return, 0x7F and several codes above
    // 0x7F that lie next to kept ones.
    for (int c : std::initializer_list<int>{',',  '.',  '!',  '?',  '"',  ';',  '[',  ']',
                                            '{',  '~',  '+',  '\t', '\r', 0x7F, 0x80, 0x92,
                                            0xBF, 0xC0, 0xC9, 0xE3, 0xE5, 0xF1, 0xFF})
        EXPECT_FALSE(lv::KeepsPunctuationChar(static_cast<unsigned char>(c))) << c;
}

// The title entry at 108 keeps its comma and exclamation mark, while the later line "Art." loses
// its period. Filtering starts after the title line.
TEST(RemovePunctuation, FiltersSyllablesAndKeepsTheirTicks) {
    lv::TSongContext ctx;
    lv::TSong song = MakeLyricSong({
        {108, "AC-DC, live!"},
        {112, "\r"},
        {1912, "Art."},
        {1916, "\r"},
        {1920, "Hal"},
        {2160, "lo, "},
        {2400, "! "},
        {2640, "(it's) "},
        {2880, "Rock-"},
        {3120, "n-"},
        {3360, "Roll-"}, // a hyphen that ends the line stays
        {3600, "\r"},
        {3840, "\xBFqu\xE9? "},
        {4080, "self- "}, // so does one that ends a word
        {4320, "a_b"},
    });
    TEditorText editor;
    const auto r = lv::RemovePunctuation(song, ctx, editor);
    ASSERT_EQ(r.Status, lv::TMtcFinishStatus::Done);
    // Every surviving entry keeps its tick. The entry at 2400 held only "! ", and it is removed
    // rather than left as an empty syllable. "lo, " keeps its trailing blank, the leading 0xBF
    // byte at 3840 goes, and the underscore in "a_b" becomes a blank.
    const TRows expected = {
        {108, "AC-DC, live!"}, {112, "\r"},      {1912, "Art"},     {1916, "\r"},
        {1920, "Hal"},         {2160, "lo "},    {2640, "(it's) "}, // the lone "!" is gone
        {2880, "Rock-"},       {3120, "n-"},     {3360, "Roll-"},   {3600, "\r"},
        {3840, "qu\xE9 "},     {4080, "self- "}, {4320, "a b"},
    };
    EXPECT_EQ(SyllableRows(song), expected);
    // The lyric events are compared with the same rows, so the command rewrote the events as well
    // as the entries.
    EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), expected);
    // After the command, edit mode is off and the view is read-only.
    EXPECT_FALSE(ctx.EditMode);
    EXPECT_TRUE(editor.ReadOnly);
    EXPECT_EQ(editor.Lines[2], "Hallo (it's) Rock-n-Roll-");
}

// A table with only a title line and its break gives TooFewLines. Edit mode stays off and the
// editor text is not replaced.
TEST(RemovePunctuation, ATableOfTwoLinesIsLeftAlone) {
    lv::TSong song = MakeLyricSong({{108, "Song!"}, {112, "\r"}});
    lv::TSongContext ctx;
    TEditorText editor;
    editor.SetText("Song!\r\n");
    EXPECT_EQ(lv::RemovePunctuation(song, ctx, editor).Status, lv::TMtcFinishStatus::TooFewLines);
    EXPECT_FALSE(ctx.EditMode);
    EXPECT_EQ(editor.Text(), "Song!\r\n");
}

// The same byte can map differently per charset. For example, 0xFF becomes 0x9F under charset 0,
// stays 0xFF under 238 and becomes 0xDF under 204. 0xB5 keeps its byte under charset 0.
TEST(UpperCase, Windows1252AndOtherCodePages) {
    struct TCase {
        std::int32_t Charset;
        int In, Out;
    };
    const std::vector<TCase> cases = {
        {0, 'a', 'A'},     {0, 'Z', 'Z'},     {0, 0xE4, 0xC4},
        {0, 0xDF, 0xDF}, // ß stays
        {0, 0xFF, 0x9F},   {0, 0x9A, 0x8A},   {0, 0x9C, 0x8C},
        {0, 0xF7, 0xF7}, // ÷ stays
        {0, 0xB5, 0xB5},   {0, 0xFE, 0xDE},   {1, 0xE9, 0xC9},
        {238, 0xB3, 0xA3}, {238, 0xB9, 0xA5}, {238, 0xFF, 0xFF},
        {238, 0xE8, 0xC8}, {204, 0xE0, 0xC0}, {204, 0xFF, 0xDF},
        {204, 0xB8, 0xA8}, {161, 'q', 'Q'},   {161, 0xE1, 0xE1}, // no table: ASCII only
    };
    for (const auto& c : cases)
        EXPECT_EQ(lv::UpperCaseChar(static_cast<unsigned char>(c.In), c.Charset), c.Out)
            << c.Charset << " " << c.In;
}

// One UpperCase call rewrites the entries, the editor lines and the lyric events. The third view
// line is its three syllables run together, so "\xE4r", "ger " and "\xDF" read as one word plus
// the last byte.
TEST(UpperCase, ChangesTextsViewAndLyricEventsAtOnce) {
    lv::TSongContext ctx;
    lv::TSong song = MakeLyricSong({{108, "my song"},
                                    {112, "\r"},
                                    {1912, "the band"},
                                    {1916, "\r"},
                                    {1920, "\xE4r"},
                                    {2160, "ger "},
                                    {2400, "\xDF"}});
    TEditorText editor;
    lv::UpperCase(song, ctx, editor);
    const TRows expected = {{108, "MY SONG"}, {112, "\r"},    {1912, "THE BAND"}, {1916, "\r"},
                            {1920, "\xC4R"},  {2160, "GER "}, {2400, "\xDF"}};
    EXPECT_EQ(SyllableRows(song), expected);
    EXPECT_EQ(editor.Lines, (std::vector<std::string>{"MY SONG", "THE BAND", "\xC4RGER \xDF"}));
    // A song saved now carries the new letters.
    EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), expected);
}

// Entries 4 and 5 are the first sung syllables, after the four title and artist entries. With the
// note at 960 hidden, they land on the remaining notes 480 and 1440, in order.
TEST(HideNote, HidesTheNextNoteAndRelinks) {
    lv::TSongContext ctx;
    struct TCase {
        std::int32_t PositionMs;
        std::vector<std::int32_t> Expected; // ticks of the two syllables
    };
    // 120 per minute, 480 per quarter: the notes sound at 500, 1000 and 1500 ms.
    const std::vector<TCase> cases = {
        {1000, {480, 1440}}, // exactly on the note at 960
        {700, {480, 1440}},  // between 480 and 960: the next one
        {0, {960, 1440}},    // before every note: the first one
    };
    // Each case builds a fresh song, so a note hidden in one case is still visible in the next.
    for (const auto& c : cases) {
        lv::TSong song = MakeLyricSong(
            {{108, "S"}, {112, "\r"}, {116, "A"}, {120, "\r"}, {200, "a"}, {300, "b"}});
        SetMelody(song, {480, 960, 1440});
        EXPECT_TRUE(lv::HideNote(song, ctx, c.PositionMs));
        EXPECT_TRUE(lv::CanUndoHideNote(song));
        EXPECT_EQ(song.Lyrics.Entries()[4].Tick, c.Expected[0]) << c.PositionMs;
        EXPECT_EQ(song.Lyrics.Entries()[5].Tick, c.Expected[1]) << c.PositionMs;
    }
}

// Two hides at the same position hide 480 and then 960, because a note that is already hidden is
// passed over.
TEST(HideNote, UndoShowsOnlyTheLastHiddenNote) {
    lv::TSongContext ctx;
    lv::TSong song =
        MakeLyricSong({{108, "S"}, {112, "\r"}, {116, "A"}, {120, "\r"}, {200, "a"}, {300, "b"}});
    SetMelody(song, {480, 960, 1440, 1920});
    ASSERT_TRUE(lv::HideNote(song, ctx, 500)); // 480
    ASSERT_TRUE(lv::HideNote(song, ctx, 500)); // 480 is hidden: 960
    // With 480 and 960 hidden, the first sung syllable sits on the first visible note, 1440.
    EXPECT_EQ(Ticks(song)[4], 1440);
    // One undo brings back only 960; a second undo returns false because only the last hide is
    // kept for undo.
    ASSERT_TRUE(lv::UndoHideNote(song, ctx));
    EXPECT_FALSE(lv::CanUndoHideNote(song));
    EXPECT_EQ(Ticks(song)[4], 960); // the first hidden note stays hidden
    EXPECT_EQ(Ticks(song)[5], 1440);
    EXPECT_FALSE(lv::UndoHideNote(song, ctx));
}

// 5000 ms is 4800 ticks at this tempo, past the only note at 480. HideNote returns false, offers
// no undo, leaves the syllable at 200 and leaves every note's Flag at 0.
TEST(HideNote, NothingAfterThePositionChangesNothing) {
    lv::TSong song = MakeLyricSong({{108, "S"}, {112, "\r"}, {116, "A"}, {120, "\r"}, {200, "a"}});
    lv::TSongContext ctx;
    SetMelody(song, {480});
    EXPECT_FALSE(lv::HideNote(song, ctx, 5000));
    EXPECT_FALSE(lv::CanUndoHideNote(song));
    EXPECT_EQ(Ticks(song)[4], 200);
    for (const auto& n : song.MelodyNotes)
        EXPECT_EQ(n.Flag, 0);

    // A song without entries, and then one without melody notes, also make HideNote return false.
    lv::TSong empty = MakeLyricSong({});
    EXPECT_FALSE(lv::HideNote(empty, ctx, 0));
    SetMelody(empty, {});
    EXPECT_FALSE(lv::HideNote(empty, ctx, 0));
}

// The fake dialog answers no to the single question. DeleteLyrics returns false, and the entries,
// the events and the view line stay as they were.
TEST(DeleteLyrics, AnsweredNoChangesNothing) {
    const TRows rows = {{108, "S"}, {112, "\r"}, {116, "A"}, {120, "\r"}, {960, "la"}};
    lv::TSong song = MakeLyricSong(rows);
    lv::TSongContext ctx;
    TFakeDialogs dialogs;
    dialogs.Answers = {false};
    ctx.Dialogs = &dialogs;
    TEditorText editor;
    editor.SetText(lv::BuildViewText(song));
    EXPECT_FALSE(lv::DeleteLyrics(song, ctx, editor));
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_TRUE(dialogs.Log[0].IsQuestion);
    EXPECT_EQ(dialogs.Log[0].Text, "Delete the lyrics?");
    EXPECT_EQ(SyllableRows(song), rows);
    EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), rows);
    EXPECT_EQ(editor.Lines[2], "la");
}

// Runs for both file formats. The German song language selects the German question text.
TEST(DeleteLyrics, AnsweredYesLeavesNoLyricsInAWrittenFile) {
    lv::TSongContext ctx;
    for (int format : {0, 1}) {
        lv::TSong song = MakeLyricSong(
            {{108, "S"}, {112, "\r"}, {116, "A"}, {120, "\r"}, {960, "la"}, {1440, "lu"}});
        song.Config.CopyrightString = "(c) us";
        lv::RebuildLyricEvents(song, ctx);
        song.Language = "Deutsch";
        TFakeDialogs dialogs;
        dialogs.Answers = {true};
        ctx.Dialogs = &dialogs;
        TEditorText editor;
        editor.SetText(lv::BuildViewText(song));
        ASSERT_TRUE(lv::DeleteLyrics(song, ctx, editor));
        EXPECT_EQ(dialogs.Log.at(0).Text, "Sollen die Lyrics entfernt werden?");
        // After a yes, both the count and the entry vector are empty, and the view text is
        // cleared.
        EXPECT_EQ(song.Lyrics.Count(), 0);
        EXPECT_TRUE(song.Lyrics.Entries().empty());
        EXPECT_EQ(editor.Text(), "");
        // Type 5 events may stay in the track, but each must have zero length.
        for (const auto& e : song.LyricsTrack().Events) {
            if (e.IsMeta(5)) {
                EXPECT_EQ(e.Length(), 0);
            }
        }

        const std::string path = MakeTempDir("lv_delete_lyrics") + "/song.mid";
        // The written file is then read by mido, which must find no lyric messages in either
        // format.
        ASSERT_TRUE(format == 0 ? lv::WriteFormat0File(song, ctx, path)
                                : lv::WriteFormat1File(song, ctx, path));
        EXPECT_EQ(LyricEventsReadByMido(path), 0) << "format " << format;
    }
}

// A default configuration loads as default TFontSettings. Stored settings fill FontName and
// FontCharset and load back equal to what was stored.
TEST(FontSettings, StoredAndReadBack) {
    lv::TConfiguration config;
    EXPECT_EQ(lv::LoadFontSettings(config), lv::TFontSettings{});
    lv::TFontSettings f{false, 238, -20, true, "DejaVu Sans Mono", 15, true, true};
    lv::StoreFontSettings(config, f);
    EXPECT_EQ(config.FontName, "DejaVu Sans Mono");
    EXPECT_EQ(config.FontCharset, 238);
    EXPECT_EQ(lv::LoadFontSettings(config), f);

    // A charset of 256, one past a byte, throws ERangeError, and the name given with it does not
    // reach the configuration.
    lv::TFontSettings bad = f;
    bad.Charset = 256;
    bad.Name = "Other";
    EXPECT_THROW(lv::StoreFontSettings(config, bad), lv::ERangeError);
    EXPECT_EQ(config.FontName, "DejaVu Sans Mono");
}
