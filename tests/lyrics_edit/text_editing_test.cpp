// Plain editing: the table as text and back, the tick carry-over for inserted,
// changed and appended syllables, the header ticks and the rules question.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FakeDialogs.h"
#include "SongFixture.h"
#include "lyrics/TextEditing.h"
#include "model/TimeMap.h"
#include "session/ConfirmedCommands.h"

namespace {

using lv::TEditorText;
using Rows = std::vector<std::pair<std::int32_t, std::string>>;
using Texts = std::vector<std::string>;

// Drops the ticks so that the tokenising cases compare texts only.
Texts EntryTexts(const lv::AHyphens& entries) {
    Texts t;
    for (const auto& h : entries)
        t.push_back(h.Text);
    return t;
}

// The song ends at tick 20000, which is the end the appended and fresh syllables are measured
// from. DefaultAnswer true accepts any question FinishEditing asks unless a test sets Answers.
struct TEditFixture : ::testing::Test {
    void SetUp() override {
        lvtest::TSongSetup setup;
        setup.SongEndTick = 20000;
        song = lvtest::MakeSong(setup);
        dialogs.DefaultAnswer = true;
        ctx.Dialogs = &dialogs;
    }
    // A timed song: title, artist, two lyric lines.
    void UseTimedTable() {
        // Entries 0 to 3 are the header (title, break, artist, break), so lyric syllables start at
        // index 4. The artist sits 8 ticks before the first syllable (952 against 960), its break
        // 4 ticks before.
        lvtest::SetSyllables(song, {{108, "Song"},
                                    {112, "\r"},
                                    {952, "Artist"},
                                    {956, "\r"},
                                    {960, "la "},
                                    {1440, "di "},
                                    {1920, "da"},
                                    {1924, "\r"},
                                    {2400, "one "},
                                    {2880, "two"}});
    }
    // A false result means the text was not taken and editing goes on.
    bool Finish(const Texts& lines) {
        editor.Lines = lines;
        return lv::FinishEditing(song, ctx, editor);
    }
    lv::TSong song;
    lv::TSongContext ctx;
    lvtest::TFakeDialogs dialogs;
    TEditorText editor;
};

// --- tokenising ---------------------------------------------------------------

struct TTokenCase {
    const char* Name;
    Texts Lines;
    Texts Entries;
};

class Tokenise : public ::testing::TestWithParam<TTokenCase> {};

// The cases show the rules. A blank ends a syllable and stays on it, except on the last syllable
// of a line. A hyphen splits without a blank. In the text, "_" stands for a blank and "=" for a
// hyphen. Each line end becomes "\r". The first two lines, title and artist, are trimmed.
TEST_P(Tokenise, GivesTheEntries) {
    EXPECT_EQ(EntryTexts(lv::TokeniseLyricText(GetParam().Lines)), GetParam().Entries);
}

// The name generator turns each case's Name into the test name, so names may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    LyricTextFormat, Tokenise,
    ::testing::Values(
        TTokenCase{
            "words_and_syllables",
            {"Title ", "Artist", "Hel-lo my love", "good-bye"},
            {"Title", "\r", "Artist", "\r", "Hel", "lo ", "my ", "love", "\r", "good", "bye"}},
        TTokenCase{"blank_title_and_artist", {"", " ", "la"}, {"\r", "\r", "la"}},
        TTokenCase{"escapes_in_header_and_syllables",
                   {"My_Song=Mix", "A", "two_words-x=y"},
                   {"My Song-Mix", "\r", "A", "\r", "two words", "x-y"}},
        TTokenCase{"line_ending_in_hyphen_keeps_it",
                   {"T", "A", "la-la-"},
                   {"T", "\r", "A", "\r", "la", "la-"}},
        TTokenCase{"two_hyphens_give_an_attached_syllable",
                   {"T", "A", "ab--cd ef"},
                   {"T", "\r", "A", "\r", "ab", "-cd ", "ef"}},
        TTokenCase{"word_starting_with_hyphen_is_attached",
                   {"T", "A", "la -ho"},
                   {"T", "\r", "A", "\r", "la ", "-ho"}},
        TTokenCase{"last_syllable_of_a_line_has_no_blank",
                   {"T", "A", "la   ", "di"},
                   {"T", "\r", "A", "\r", "la", "\r", "di"}},
        TTokenCase{"double_blank_stays_in_front_of_the_next_token",
                   {"T", "A", "a  b"},
                   {"T", "\r", "A", "\r", "a ", " b"}},
        TTokenCase{"exactly_four_hyphens", {"T", "A", "----"}, {"T", "\r", "A", "\r", "----"}},
        TTokenCase{"placeholder_then_words",
                   {"T", "A", "---- la di"},
                   {"T", "\r", "A", "\r", "---- ", "la ", "di"}},
        TTokenCase{"long_placeholder_without_words",
                   {"T", "A", "------"},
                   {"T", "\r", "A", "\r", "------ "}},
        TTokenCase{"placeholder_shown_as_equals_comes_back",
                   {"T", "A", "==== la"},
                   {"T", "\r", "A", "\r", "---- ", "la"}},
        TTokenCase{"blank_lyric_line_is_one_line_break",
                   {"T", "A", "la", "", "di"},
                   {"T", "\r", "A", "\r", "la", "\r", "\r", "di"}},
        TTokenCase{"lone_hyphen_line", {"T", "A", "-"}, {"T", "\r", "A", "\r", "-"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- clean-up and normalising ---------------------------------------------------

TEST(CleanUp, BlankLinesAtStartEndAndRepeatedFromLineThree) {
    // Traced: the leading " " and "" go, so "Title" is line one. The blank after it stays as the
    // empty artist line. From line three each run of blanks shrinks to one, and trailing blanks, "
    // " included, are dropped.
    Texts lines = {" ", "", "Title", "", "", "la", "", "", "", "di", " ", ""};
    lv::CleanUpLines(lines);
    // The blank second line stays (no artist); the blank after it goes.
    EXPECT_EQ(lines, (Texts{"Title", "", "la", "", "di"}));
}

// Tab stops fall after columns 5 and 10 (1-based). In the first three cases x lands in column 6, 6
// and 11.
TEST(Normalise, TabsToFiveColumnsAndApostrophes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\tx", "     x"},           // column 1: up to column 5
        {"abcd\tx", "abcd x"},       // column 5: one blank
        {"abcde\tx", "abcde     x"}, // column 6: up to column 10
        {"it\x92s \xB4\x60\x82\x91", "it's ''''"},
        {"plain", "plain"},
    };
    for (const auto& [in, out] : cases) {
        std::string line = in;
        // The return value tells whether the line changed, so the unchanged "plain" case must
        // return false.
        EXPECT_EQ(lv::NormaliseLine(line, 5), in != out) << in;
        EXPECT_EQ(line, out) << in;
    }
}

// --- start editing ----------------------------------------------------------------

TEST_F(TEditFixture, StartEditingShowsSeparatorsAndEscapes) {
    // The entries test each escape. The "---- " placeholder is shown as "====", a blank inside an
    // entry as "_", and a hyphen inside one as "=". Syllables without a trailing blank are joined
    // by "-". The empty entry at 1310 leaves no mark between "x=y" and "end".
    lvtest::SetSyllables(song, {{108, "Song"},
                                {112, "\r"},
                                {116, "Artist"},
                                {120, "\r"},
                                {960, "---- "},
                                {1000, "Hel"},
                                {1100, "lo "},
                                {1200, "two words"},
                                {1300, "x-y"},
                                {1310, ""},
                                {1320, "end"},
                                {1330, "\r"},
                                {1340, "last "}});
    lv::StartEditing(song, ctx, editor);
    // The blank after the last word is written as "_": a trailing blank would
    // be trimmed when the text is read back.
    EXPECT_EQ(editor.Lines, (Texts{"Song", "Artist", "==== Hel-lo two_words-x=y-end", "last_"}));
    // StartEditing turns edit mode on and makes the editor writable; FinishEditing reverses both.
    EXPECT_TRUE(ctx.EditMode);
    EXPECT_FALSE(editor.ReadOnly);
}

TEST_F(TEditFixture, StartEditingPutsTheCaretAfterTheSelectedSyllable) {
    UseTimedTable();
    // The index counts header entries too: 0 Song, 1 break, 2 Artist, 3 break, 4 "la ", 5 "di ".
    ctx.SelectedSyllable = 5; // "di ": text "Song\r\nArtist\r\nla di da..."
    const lv::TEditCaret caret = lv::StartEditing(song, ctx, editor);
    const std::string text = editor.Text();
    EXPECT_EQ(text.substr(0, std::size_t(caret.Caret)), "Song\r\nArtist\r\nla di ");
    // With fewer than four lines after the caret's line, the scroll target is the end of the whole
    // text.
    EXPECT_EQ(caret.ScrollCaret, std::int32_t(text.size())); // fewer than four lines follow
    EXPECT_EQ(editor.SelStart, caret.Caret);
}

TEST_F(TEditFixture, StartEditingScrollsToTheFourthLineAfterTheCurrentOne) {
    Rows rows = {{108, "S"}, {112, "\r"}, {116, "A"}, {120, "\r"}};
    for (int line = 0; line < 8; ++line) {
        rows.push_back({960 + 100 * line, "l" + std::to_string(line) + " "});
        rows.push_back({1000 + 100 * line, "x"});
        rows.push_back({1010 + 100 * line, "\r"});
    }
    lvtest::SetSyllables(song, rows);
    ctx.SelectedSyllable = 4 + 3 * 3 + 1; // "x" of "l3 x", editor line index 5
    const lv::TEditCaret caret = lv::StartEditing(song, ctx, editor);
    const std::string text = editor.Text();
    // Caret right after "x" (a line break follows: no separator); the view
    // scrolls to the end of line index 9, "l7 x".
    EXPECT_EQ(text.substr(0, std::size_t(caret.Caret)).substr(std::size_t(caret.Caret) - 4),
              "l3 x");
    std::size_t end = 0;
    // Each pass steps over one line break. After the last pass, end is the offset of the break
    // that ends line index 9.
    for (int l = 0; l <= 9; ++l)
        end = text.find("\r\n", end) + (l < 9 ? 2 : 0);
    EXPECT_EQ(text.substr(end - 4, 4), "l7 x");
    EXPECT_EQ(caret.ScrollCaret, std::int32_t(end));
}

// --- round trip -------------------------------------------------------------------

TEST_F(TEditFixture, StartThenFinishKeepsEntriesAndTicks) {
    // A table this editor made itself: finish a typed text first, then time it.
    ASSERT_TRUE(Finish({"My Song", "Me", "---- Hel-lo my_dear wo--rld", "", "x=y la-", "end"}));
    for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i)
        song.Lyrics.Entries()[std::size_t(i)].Tick =
            song.Lyrics.Entries()[std::size_t(i)].SavedTick = 1000 + 50 * i;
    lv::FinishEditing(song, ctx, editor); // settle the header ticks
    const Rows before = lvtest::SyllableRows(song);

    lv::StartEditing(song, ctx, editor);
    ASSERT_TRUE(lv::FinishEditing(song, ctx, editor));
    // After this second finish, edit mode is off and the editor is read-only again.
    EXPECT_EQ(lvtest::SyllableRows(song), before);
    EXPECT_FALSE(ctx.EditMode);
    EXPECT_TRUE(editor.ReadOnly);
}

TEST_F(TEditFixture, FinishingWritesTheLyricEventsAndPositions) {
    UseTimedTable();
    lv::StartEditing(song, ctx, editor);
    ASSERT_TRUE(lv::FinishEditing(song, ctx, editor));
    // Meta type 5 is the standard MIDI lyric event. Finishing rewrites those events on the lyrics
    // track to match the table entry for entry.
    const Rows lyrics = lvtest::MetaRows(song, song.LyricsTrackIndex(), 5);
    EXPECT_EQ(lyrics, lvtest::SyllableRows(song));
    EXPECT_EQ(song.Lyrics.Entries()[4].PosText, lv::TickToPosText(song, 960));
    // The editor shows the view text: syllables without separators.
    EXPECT_EQ(editor.Lines, (Texts{"Song", "Artist", "la di da", "one two"}));
}

// --- tick carry-over ----------------------------------------------------------------

TEST_F(TEditFixture, RetypedSyllablesOfTheSameCountKeepTheirTicks) {
    UseTimedTable();
    // Each line keeps its syllable count, so the new syllables pair position by position with the
    // old ones and take over their ticks.
    ASSERT_TRUE(Finish({"Song", "Artist", "lo du de", "one two"}));
    EXPECT_EQ(lvtest::SyllableRows(song), (Rows{{108, "Song"},
                                                {112, "\r"},
                                                {952, "Artist"},
                                                {956, "\r"},
                                                {960, "lo "},
                                                {1440, "du "},
                                                {1920, "de"},
                                                {1924, "\r"},
                                                {2400, "one "},
                                                {2880, "two"}}));
}

TEST_F(TEditFixture, OneInsertedWordGoesHalfwayBetweenItsNeighbours) {
    UseTimedTable();
    // The new word lands halfway between its paired neighbours: (960 + 1440) / 2 = 1200.
    ASSERT_TRUE(Finish({"Song", "Artist", "la new di da", "one two"}));
    const Rows rows = lvtest::SyllableRows(song);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[5], (std::pair<std::int32_t, std::string>{1200, "new "}));
    EXPECT_EQ(rows[6].first, 1440);
    EXPECT_EQ(rows[10].first, 2880);
}

TEST_F(TEditFixture, InsertedLineIsPlacedHalfwayAndItsBreakTenTicksLater) {
    UseTimedTable();
    // The old break at 1924 stays. "hey" goes to (1920 + 2400) / 2 = 2160, and its own break 10
    // ticks later at 2170.
    ASSERT_TRUE(Finish({"Song", "Artist", "la di da", "hey", "one two"}));
    const Rows rows = lvtest::SyllableRows(song);
    ASSERT_EQ(rows.size(), 12u);
    // Between "da" (1920; the line break before is stepped over) and "one" (2400).
    EXPECT_EQ(rows[8], (std::pair<std::int32_t, std::string>{2160, "hey"}));
    EXPECT_EQ(rows[9], (std::pair<std::int32_t, std::string>{2170, "\r"}));
    EXPECT_EQ(rows[10].first, 2400);
}

TEST_F(TEditFixture, SmallChangedRegionIsSpreadEvenly) {
    UseTimedTable();
    // "da" becomes "da " and "new" follows: two entries between "di" and "one".
    ASSERT_TRUE(Finish({"Song", "Artist", "la di da new", "one two"}));
    const Rows rows = lvtest::SyllableRows(song);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[6], (std::pair<std::int32_t, std::string>{1760, "da "}));
    EXPECT_EQ(rows[7], (std::pair<std::int32_t, std::string>{2080, "new"}));
    EXPECT_EQ(rows[8], (std::pair<std::int32_t, std::string>{2084, "\r"}));
    EXPECT_EQ(rows[9].first, 2400);
}

TEST_F(TEditFixture, LargeChangedRegionIsSpreadAndTheLineAfterItKeepsItsTicks) {
    UseTimedTable();
    // (2400 - 952) / 8 = 181: seven syllables leave eight equal gaps. The last one, g, lands at
    // 952 + 7·181 = 2219.
    ASSERT_TRUE(Finish({"Song", "Artist", "a b c d e f g", "one two"}));
    const Rows rows = lvtest::SyllableRows(song);
    ASSERT_EQ(rows.size(), 14u);
    // Seven syllables between the artist line (952; the line break before is
    // stepped over) and "one" (2400): 181 ticks apart. Left near the song end
    // they would push the unchanged line after them out of the song.
    for (std::int32_t q = 4; q <= 10; ++q)
        EXPECT_EQ(rows[std::size_t(q)].first, 952 + 181 * (q - 3)) << q;
    EXPECT_EQ(rows[11], (std::pair<std::int32_t, std::string>{rows[10].first + 4, "\r"}));
    EXPECT_EQ(rows[12], (std::pair<std::int32_t, std::string>{2400, "one "}));
    EXPECT_EQ(rows[13], (std::pair<std::int32_t, std::string>{2880, "two"}));
}

// A long timed lyric: title, artist, then `lines` lines "wN-a wN-b wN-c"
// whose syllables lie 100 ticks apart, each line break 4 ticks after its line.
struct TLongLyric {
    Rows Table;
    Texts Text; // the same in the lyric text format
};
// Line n starts at 960 + 400n, with syllables at +0, +100 and +200 and a break at +204. The last
// line has no break. In the text, a and b are joined by "-", and b and c are split by a blank.
TLongLyric LongLyric(int lines) {
    TLongLyric l;
    l.Table = {{108, "Song"}, {112, "\r"}, {952, "Artist"}, {956, "\r"}};
    l.Text = {"Song", "Artist"};
    std::int32_t tick = 960;
    for (int n = 0; n < lines; ++n) {
        const std::string w = "w" + std::to_string(n);
        l.Table.push_back({tick, w + "a"});
        l.Table.push_back({tick + 100, w + "b "});
        l.Table.push_back({tick + 200, w + "c"});
        if (n + 1 < lines) l.Table.push_back({tick + 204, "\r"});
        l.Text.push_back(w + "a-" + w + "b " + w + "c");
        tick += 400;
    }
    return l;
}

TEST_F(TEditFixture, EditsFarApartInOneImportMoveOnlyTheEditedRuns) {
    // The end is moved past the last syllable (960 + 44·400 + 200 = 18760), so no placement
    // depends on the default end of 20000.
    lvtest::SetSongEnd(song, 100000);
    const TLongLyric lyric = LongLyric(45);
    lvtest::SetSyllables(song, lyric.Table);
    // Line 6 of the lyric gets a word at its end, line 40 loses its last
    // word, and the last syllable of line 25 is retyped into two.
    Texts text = lyric.Text;
    // The offset 2 skips the title and artist lines of the text.
    text[2 + 6] += " new";
    text[2 + 40] = "w40a-w40b";
    text[2 + 25] = "w25a-w25b x-y";
    ASSERT_TRUE(Finish(text));

    // The edited runs, each timed between its unchanged neighbours as a
    // single edit would be: "w6c" gains a word end and "new" follows, both
    // spread between "w6b" (3460) and "w7a" (3760); "x" and "y" between
    // "w25b" (11060) and "w26a" (11360); "w40b" without its word end stands
    // for "w40b w40c" and goes halfway between "w40a" (16960) and "w41a"
    // (17360). A line break after a run follows it.
    Rows expected;
    // Worked ticks: "w6b" is at 3460 and "w7a" at 3760, so the two-entry run falls at 3460 + 100
    // and + 200. The single entry "w40b" stands alone in its run and goes halfway between 16960
    // and 17360, with its break 10 later, as an inserted line does.
    for (const auto& row : lyric.Table) {
        const std::string& t = row.second;
        if (t == "w40c" || t == "w25c") continue;
        if (t == "w40b ") {
            expected.push_back({17160, "w40b"});
            expected.push_back({17170, "\r"});
        } else if (t == "w6c") {
            expected.push_back({3560, "w6c "});
            expected.push_back({3660, "new"});
            expected.push_back({3664, "\r"});
        } else if (t == "w25b ") {
            expected.push_back(row);
            expected.push_back({11160, "x"});
            expected.push_back({11260, "y"});
            expected.push_back({11264, "\r"});
        } else if (t == "\r" && expected.back().second == "\r") {
            // the line break after a run is placed above
        } else {
            expected.push_back(row);
        }
    }
    EXPECT_EQ(lvtest::SyllableRows(song), expected);
}

TEST_F(TEditFixture, RemovedSyllableLeavesItsNeighboursWhereTheyWere) {
    UseTimedTable();
    // A removed syllable only drops out: "da" and every other paired entry keeps its tick.
    ASSERT_TRUE(Finish({"Song", "Artist", "la da", "one two"}));
    EXPECT_EQ(lvtest::SyllableRows(song), (Rows{{108, "Song"},
                                                {112, "\r"},
                                                {952, "Artist"},
                                                {956, "\r"},
                                                {960, "la "},
                                                {1920, "da"},
                                                {1924, "\r"},
                                                {2400, "one "},
                                                {2880, "two"}}));
}

TEST_F(TEditFixture, SongWithoutTitleAndArtistKeepsItsTwoEmptyLines) {
    const Rows table = {{108, "\r"},  {112, "\r"},    {4320, "la "}, {4800, "di"},
                        {4804, "\r"}, {5280, "one "}, {5760, "two"}};
    // With no title or artist, the two header breaks show as two empty editor lines, and the text
    // starts with two line breaks.
    lvtest::SetSyllables(song, table);
    lv::StartEditing(song, ctx, editor);
    EXPECT_EQ(editor.Lines, (Texts{"", "", "la di", "one two"}));
    ASSERT_TRUE(lv::FinishEditing(song, ctx, editor));
    EXPECT_EQ(lvtest::SyllableRows(song), table);
    EXPECT_EQ(editor.Text().rfind("\r\n\r\nla di", 0), 0u);

    // Filling in the two lines puts them before the lyric, which stays.
    ASSERT_TRUE(Finish({"Title", "Artist", "la di", "one two"}));
    // The title takes tick 108. The artist goes 8 ticks before the first syllable (4320 - 8 =
    // 4312) and its break 4 ticks before it. The syllables keep their ticks.
    EXPECT_EQ(lvtest::SyllableRows(song), (Rows{{108, "Title"},
                                                {112, "\r"},
                                                {4312, "Artist"},
                                                {4316, "\r"},
                                                {4320, "la "},
                                                {4800, "di"},
                                                {4804, "\r"},
                                                {5280, "one "},
                                                {5760, "two"}}));
}

TEST_F(TEditFixture, AppendedSyllablesGoNearTheSongEnd) {
    UseTimedTable();
    // Entries after the last paired one are placed 10 ticks apart, counting back from the song
    // end: 19960, 19970, 19980.
    ASSERT_TRUE(Finish({"Song", "Artist", "la di da", "one two", "three four"}));
    const Rows rows = lvtest::SyllableRows(song);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[9].first, 2880);
    EXPECT_EQ(rows[10], (std::pair<std::int32_t, std::string>{20000 - 40, "\r"}));
    EXPECT_EQ(rows[11], (std::pair<std::int32_t, std::string>{20000 - 30, "three "}));
    EXPECT_EQ(rows[12], (std::pair<std::int32_t, std::string>{20000 - 20, "four"}));
}

TEST_F(TEditFixture, FreshLyricsGetHeaderTicksAndTheArtistBeforeTheFirstSyllable) {
    // A song opened without lyrics: nothing to carry over.
    ASSERT_TRUE(Finish({"Song", "Artist", "la di"}));
    const Rows rows = lvtest::SyllableRows(song);
    ASSERT_EQ(rows.size(), 6u);
    // With no table to pair with, the 2 lyric syllables follow the appended rule. The first is at
    // 20000 - 10·(2 + 1) = 19970, the next 10 ticks later.
    const std::int32_t first = 20000 - 10 * (6 - 4 + 1);
    EXPECT_EQ(rows, (Rows{{108, "Song"},
                          {112, "\r"},
                          {first - 8, "Artist"},
                          {first - 4, "\r"},
                          {first, "la "},
                          {first + 10, "di"}}));
}

TEST_F(TEditFixture, BlankArtistLineBreakGoesJustBeforeTheLyric) {
    lvtest::SetSyllables(song, {{108, "S"}, {112, "\r"}, {116, "\r"}, {960, "la"}});
    // An empty artist line has no text entry. Its break goes 4 ticks before the first syllable
    // (956), not after the title.
    ASSERT_TRUE(Finish({"S", "", "la"}));
    EXPECT_EQ(lvtest::SyllableRows(song),
              (Rows{{108, "S"}, {112, "\r"}, {956, "\r"}, {960, "la"}}));
}

TEST_F(TEditFixture, ShortSongWithLongLyricStaysInTickOrder) {
    // The song ends at tick 50, before the title's fixed tick 108. Strictly rising ticks from 108
    // therefore put every entry after the song end.
    lvtest::SetSongEnd(song, 50);
    Texts lines = {"S", "A"};
    for (int i = 0; i < 30; ++i)
        lines.push_back("la-la di");
    ASSERT_TRUE(Finish(lines));
    const Rows rows = lvtest::SyllableRows(song);
    ASSERT_FALSE(rows.empty());
    for (std::size_t q = 1; q < rows.size(); ++q)
        EXPECT_LT(rows[q - 1].first, rows[q].first);
    EXPECT_EQ(rows.front().first, 108);
}

// --- the rules question and what keeps editing --------------------------------------

TEST_F(TEditFixture, RulesQuestionNoKeepsEverything) {
    UseTimedTable();
    const Rows before = lvtest::SyllableRows(song);
    // The question is asked only while RulesQuestionPending is set. Answering no returns false and
    // leaves the table, the flag, the edit mode and the editor lines as they were.
    ctx.RulesQuestionPending = true;
    ctx.EditMode = true;
    dialogs.Answers = {false};
    EXPECT_FALSE(Finish({"X", "Y", "new text"}));
    EXPECT_EQ(lvtest::SyllableRows(song), before);
    EXPECT_TRUE(ctx.RulesQuestionPending);
    EXPECT_TRUE(ctx.EditMode);
    EXPECT_EQ(editor.Lines, (Texts{"X", "Y", "new text"}));
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_TRUE(dialogs.Log[0].IsQuestion);
    EXPECT_EQ(dialogs.Log[0].Caption, "Lyrivox");
    EXPECT_EQ(dialogs.Log[0].Text.substr(0, 14), "Three rules:\r\r");

    // Answering yes applies the text, clears the flag and leaves edit mode. The log stays at two
    // entries on the next finish, so no further question is asked.
    dialogs.Answers = {true};
    EXPECT_TRUE(Finish({"X", "Y", "new text"}));
    EXPECT_FALSE(ctx.RulesQuestionPending);
    EXPECT_FALSE(ctx.EditMode);
    // Asked once only: the next finish goes through without a question.
    lv::StartEditing(song, ctx, editor);
    EXPECT_TRUE(lv::FinishEditing(song, ctx, editor));
    EXPECT_EQ(dialogs.Log.size(), 2u);
}

TEST_F(TEditFixture, RulesQuestionInGerman) {
    // The song's Language selects the language of the question text.
    song.Language = "Deutsch";
    ctx.RulesQuestionPending = true;
    dialogs.Answers = {false};
    Finish({"X", "Y", "z"});
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_NE(dialogs.Log[0].Text.find(" - Zweite Zeile = Interpret.\r"), std::string::npos);
}

TEST_F(TEditFixture, TwoLinesOrFewerKeepEditing) {
    UseTimedTable();
    ctx.EditMode = true;
    // Text with only title and artist lines is refused: edit mode stays on and all 10 entries
    // remain.
    EXPECT_FALSE(Finish({"Song", "Artist"}));
    EXPECT_TRUE(ctx.EditMode);
    EXPECT_EQ(song.Lyrics.Count(), 10);
}

TEST_F(TEditFixture, TextOfBlankLinesEmptiesTheTableAndTheLyricEvents) {
    UseTimedTable();
    lv::StartEditing(song, ctx, editor);
    ASSERT_TRUE(lv::FinishEditing(song, ctx, editor));
    ASSERT_FALSE(lvtest::MetaRows(song, song.LyricsTrackIndex(), 5).empty());
    // An all-blank text is accepted. It empties the table and the lyric events, and the invariant
    // check, which reports an empty string, must still pass.
    EXPECT_TRUE(Finish({" ", "", "   "}));
    EXPECT_EQ(song.Lyrics.Count(), 0);
    EXPECT_TRUE(lvtest::MetaRows(song, song.LyricsTrackIndex(), 5).empty());
    EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
}

TEST_F(TEditFixture, TabsAndApostrophesAreNormalisedInTheEditor) {
    // The byte after "it" becomes an apostrophe. "it's" ends in column 4, so the tab fills column
    // 5 with one blank, giving the entries "it's " and "la" at indices 4 and 5.
    ASSERT_TRUE(Finish({"S", "A", "it\x92s\tla"}));
    EXPECT_EQ(song.Lyrics.Entries()[4].Text, "it's ");
    EXPECT_EQ(song.Lyrics.Entries()[5].Text, "la");
}

} // namespace
