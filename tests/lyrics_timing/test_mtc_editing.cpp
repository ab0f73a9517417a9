/*
 * Tests the round trip between the lyric table and the MTC editor text. StartMtcEditing writes one
 * "bar.beat.tick text" line per entry into a TEditorText, turns on the context's edit mode and
 * makes the editor writable. FinishMtcEditing parses the lines back into entries, ticks and lyric
 * meta events and reports Done, Rejected or TooFewLines. Some tests write editor.Lines themselves
 * and call only the finish. The cases fix the position layout for each Division digit count and
 * time signature, the text rules, error reporting, saved quantize ticks and the caret.
 */
#include <gtest/gtest.h>

#include "FakeDialogs.h"
#include "TimingFixture.h"
#include "lyrics/MtcEditing.h"
#include "model/TimeMap.h"

using namespace lvtest;
using lv::TEditorText;
using lv::TMtcFinishStatus;

namespace {

// A table as the editing modes leave it: header placed before the first
// lyric entry, no blank before a line break.
const TRows kProgramMade = {
    {108, "My Song"},     {112, "\r"},   {1912, "Artist"}, {1916, "\r"},
    {1920, "Hal"},        {2160, "lo "}, {2400, "du"},     {2640, "\r"},
    {2880, "---- "},      {3120, "la"},  {3124, "-la "},   {3360, "x-y "},
    {3600, "two words "}, {3840, "end"}, {3844, "\r"},     {4080, "it's"},
};

// Wraps the fixture: MakeSong sets Division and the song's end tick, then SetSyllables writes the
// rows. The defaults give 480 ticks per quarter and an end at 7680, which is 16 quarters, past
// every row in kProgramMade.
lv::TSong MakeLyricSong(const TRows& rows, std::uint16_t division = 480,
                        std::int32_t songEnd = 7680) {
    TSongSetup setup;
    setup.Division = division;
    setup.SongEndTick = songEnd;
    lv::TSong song = MakeSong(setup);
    SetSyllables(song, rows);
    return song;
}

} // namespace

// Title and artist are empty here, since the rows at 108 and 112 hold only line breaks, and the
// round trip must still return every row at its own tick.
TEST(MtcEditing, SongWithoutTitleAndArtistKeepsItsFirstLineWhereItIs) {
    // The first sung line is one word: the artist placement must not take it.
    const TRows table = {{108, "\r"},    {112, "\r"},   {1920, "Hey"}, {1924, "\r"},
                         {2400, "one "}, {2880, "two"}, {2884, "\r"},  {3360, "three"}};
    lv::TSong song = MakeLyricSong(table);
    lv::TSongContext ctx;
    TEditorText editor;
    lv::StartMtcEditing(song, ctx, editor);
    EXPECT_EQ(lv::FinishMtcEditing(song, ctx, editor).Status, TMtcFinishStatus::Done);
    EXPECT_EQ(SyllableRows(song), table);
}

// SavedTick is set to Tick - 7 before the start, so the loop after the finish can show that an
// unchanged round trip keeps the saved tick of each entry from index 4 on; the four header rows
// are not checked.
TEST(MtcEditing, StartThenFinishGivesTheSameTable) {
    lv::TSong song = MakeLyricSong(kProgramMade);
    lv::TSongContext ctx;
    for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i)
        song.Lyrics.Entries()[i].SavedTick =
            song.Lyrics.Entries()[i].Tick - 7; // an earlier quantize
    TEditorText editor;
    lv::StartMtcEditing(song, ctx, editor);
    EXPECT_TRUE(ctx.EditMode);
    EXPECT_FALSE(editor.ReadOnly);
    // At Division 480, 1912 is 3 * 480 + 472, so beat 4, tick 472 of bar 1. A syllable with no
    // trailing blank gets '-' (Hal-, la-, and the last entry it's-). A '-' inside text shows as
    // '~', a blank inside text as '_', and each break as its own marker line. 'du' and 'end' get
    // no '-' because a break follows them.
    const std::vector<std::string> expectedLines = {
        "001.01.108 My_Song",
        "001.01.112 ***_Neue_Zeile_***",
        "001.04.472 Artist",
        "001.04.476 ***_Neue_Zeile_***",
        "002.01.000 Hal-",
        "002.01.240 lo ",
        "002.02.000 du",
        "002.02.240 ***_Neue_Zeile_***",
        "002.03.000 ~~~~ ",
        "002.03.240 la-",
        "002.03.244 ~la ",
        "002.04.000 x~y ",
        "002.04.240 two_words ",
        "003.01.000 end",
        "003.01.004 ***_Neue_Zeile_***",
        "003.01.240 it's-",
    };
    EXPECT_EQ(editor.Lines, expectedLines);

    // After the finish the editor is read-only again and shows the plain lyrics, one sung line per
    // editor line, so Lines[2] is the first lyric line after title and artist.
    const auto r = lv::FinishMtcEditing(song, ctx, editor);
    ASSERT_EQ(r.Status, TMtcFinishStatus::Done);
    EXPECT_EQ(SyllableRows(song), kProgramMade);
    for (std::int32_t i = 4; i < song.Lyrics.Count(); ++i)
        EXPECT_EQ(song.Lyrics.Entries()[i].SavedTick, song.Lyrics.Entries()[i].Tick - 7) << i;
    EXPECT_FALSE(ctx.EditMode);
    EXPECT_TRUE(editor.ReadOnly);
    EXPECT_EQ(editor.Lines[2], "Hallo du");
    // PosText is rewritten from the tick: 2160 is 1920 + 240, so beat 1, tick 240 of bar 2.
    EXPECT_EQ(song.Lyrics.Entries()[5].PosText, "002.01.240");
    // The lyric events follow the new table.
    EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), kProgramMade);
    // MetaRows with type 5, the standard MIDI lyric meta event, were compared above; the track's
    // invariants must also still hold after that rewrite.
    EXPECT_EQ(CheckTrackInvariants(song), "");
}

// One layout case: Position is the expected position column for Tick at this Division, with as
// many tick digits as Division has.
struct TLayoutCase {
    std::uint16_t Division;
    std::int32_t Tick;
    const char* Position;
};

class MtcLayout : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(MtcLayout, PositionColumnsFollowTheDigitsOfDivision) {
    lv::TSongContext ctx;
    const auto c = GetParam();
    // The end lies eight quarters after the tested tick, so both lyric entries fall inside the
    // song.
    const std::int32_t end = c.Tick + 8 * c.Division;
    // Title and artist sit 8 and 4 ticks before the tested entry. 'Hal' has no blank and is
    // followed by 'lo', so its line ends in '-'.
    lv::TSong song = MakeLyricSong({{108, "T"},
                                    {112, "\r"},
                                    {c.Tick - 8, "A"},
                                    {c.Tick - 4, "\r"},
                                    {c.Tick, "Hal"},
                                    {c.Tick + c.Division + 1, "lo"}},
                                   c.Division, end);
    const TRows before = SyllableRows(song);
    TEditorText editor;
    lv::StartMtcEditing(song, ctx, editor);
    // DivisionDigits gives the width of the tick column, e.g. 3 for 480 and 5 for 15360.
    const std::size_t digits = static_cast<std::size_t>(lv::DivisionDigits(c.Division));
    ASSERT_EQ(editor.Lines.size(), 6u);
    EXPECT_EQ(editor.Lines[4], std::string(c.Position) + " Hal-");
    // The fixed "BBB.bb." prefix is 7 characters, so the blank comes at 7 plus the tick digits.
    EXPECT_EQ(editor.Lines[4].find(' '), 7 + digits);
    ASSERT_EQ(lv::FinishMtcEditing(song, ctx, editor).Status, TMtcFinishStatus::Done);
    EXPECT_EQ(SyllableRows(song), before);
}

// Worked cases: at Division 8 a 4/4 bar is 32 ticks, so 324 = 10 * 32 + 4 gives bar 11, beat 1,
// tick 4. At 1920, 8640 = 7680 + 960, written with four digits as 0960. The last case lands at bar
// 300.
INSTANTIATE_TEST_SUITE_P(EveryDigitCount, MtcLayout,
                         ::testing::Values(TLayoutCase{8, 324, "011.01.4"},
                                           TLayoutCase{96, 432, "002.01.48"},
                                           TLayoutCase{480, 2160, "002.01.240"},
                                           TLayoutCase{1920, 8640, "002.01.0960"},
                                           TLayoutCase{15360, 69120, "002.01.07680"},
                                           // a position number beyond 32 bits
                                           TLayoutCase{15360, 299 * 4 * 15360, "300.01.00000"}));

// SavedTick is 1 everywhere, so only an entry whose position was edited can end up with a
// different saved tick.
TEST(MtcEditing, ChangingTheTickDigitsOfOneLineMovesOnlyThatEntry) {
    lv::TSong song = MakeLyricSong(kProgramMade);
    lv::TSongContext ctx;
    for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i)
        song.Lyrics.Entries()[i].SavedTick = 1;
    TEditorText editor;
    lv::StartMtcEditing(song, ctx, editor);
    editor.Lines[5] = "002.01.250 lo ";
    ASSERT_EQ(lv::FinishMtcEditing(song, ctx, editor).Status, TMtcFinishStatus::Done);
    TRows expected = kProgramMade;
    expected[5].first = 2170;
    EXPECT_EQ(SyllableRows(song), expected);
    for (std::int32_t i = 4; i < song.Lyrics.Count(); ++i)
        EXPECT_EQ(song.Lyrics.Entries()[i].SavedTick, i == 5 ? 2170 : 1) << i;
}

// The lines are written directly, without StartMtcEditing, and the finish reads them as user text.
// The four header lines all say 001.01.000, and their positions are not used.
TEST(MtcEditing, TextColumnRules) {
    lv::TSong song = MakeLyricSong(kProgramMade);
    lv::TSongContext ctx;
    TEditorText editor;
    editor.Lines = {
        "001.01.000 Song",
        "001.01.000 ***_Neue_Zeile_***",
        "001.01.000 Band",
        "001.01.000 ***_Neue_Zeile_***",
        "002.01.000 Hal-",  // the word goes on
        "002.01.240 lo   ", // trailing blanks: the word ends once
        "002.02.000 ----",  // dash placeholders keep their blank
        "002.02.100 -----",
        "002.02.200 -", // a lone hyphen is a syllable, not a continuation
        "002.03.000 \x92"
        "cause-", // typographic apostrophe
        "002.03.100 a~b_c",
        "002.04.000 ***_Neue_Zeile_***",
        "002.04.100 ***_Neue_Zeile_***",
        "002.04.200 ***_Neue_Zeile_***", // a third break in a row goes
        "002.04.300 ",                   // no text: goes
        "",                              // blank: goes
        "003.01.000 end",
        "003.01.100 ***_Neue_Zeile_***", // breaks at the end go
        "003.01.200 ***_Neue_Zeile_***",
    };
    // Of the 20 lines, 14 entries remain: the third break in a row, the line with no text, the
    // blank line and both trailing breaks are dropped.
    ASSERT_EQ(lv::FinishMtcEditing(song, ctx, editor).Status, TMtcFinishStatus::Done);
    // A trailing '-' is removed and no blank is added ('Hal', "'cause"). Any other text gets one
    // blank, including all-dash texts and the lone '-'. A text right before a break gets no blank
    // ('a-b c'). '~' becomes '-' and '_' a blank.
    const std::vector<std::string> texts = {"Song",  "\r",    "Band",   "\r",  "Hal",
                                            "lo ",   "---- ", "----- ", "- ",  "'cause",
                                            "a-b c", "\r",    "\r",     "end "};
    ASSERT_EQ(song.Lyrics.Count(), static_cast<std::int32_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(song.Lyrics.Entries()[i].Text, texts[i]) << i;
    // Header: 108, 112, then the artist just before the first lyric entry.
    EXPECT_EQ(SyllableRows(song)[0].first, 108);
    EXPECT_EQ(SyllableRows(song)[1].first, 112);
    // The artist and its break go 8 and 4 ticks before the first lyric entry at 1920, whatever the
    // header lines say; row 11 is the first kept break, at 002.04.000.
    EXPECT_EQ(SyllableRows(song)[2].first, 1912);
    EXPECT_EQ(SyllableRows(song)[3].first, 1916);
    EXPECT_EQ(SyllableRows(song)[11].first, 1920 + 3 * 480);
}

TEST(MtcEditing, ARejectedPositionNamesItsLineAndChangesNothing) {
    const std::vector<std::string> badPositions = {"000.00.000", "0x1.01.000", "001,01,000",
                                                   "001.1.000 ", "001.01.0x0", "-01.01.000"};
    bool german = false; // every other case in German
    for (const auto& bad : badPositions) {
        SCOPED_TRACE(bad);
        german = !german;
        lv::TSong song = MakeLyricSong(kProgramMade);
        lv::TSongContext ctx;
        // The song's Language picks the message language; "Deutsch" gives the German text.
        song.Language = german ? "Deutsch" : "Englisch";
        TFakeDialogs dialogs;
        ctx.Dialogs = &dialogs;
        const auto eventsBefore = MetaRows(song, song.LyricsTrackIndex(), 5);
        TEditorText editor;
        lv::StartMtcEditing(song, ctx, editor);
        editor.Lines.insert(editor.Lines.begin() + 5, "   "); // removed by the clean-up
        editor.Lines[7] = bad + " du";
        const auto r = lv::FinishMtcEditing(song, ctx, editor);
        EXPECT_EQ(r.Status, TMtcFinishStatus::Rejected);
        EXPECT_EQ(r.RejectedLine, 7);
        // One message box is shown, not a question. Table, lyric events and edit mode stay as they
        // were so the user can correct the line; only the removal of blank lines is kept in the
        // editor.
        ASSERT_EQ(dialogs.Log.size(), 1u);
        EXPECT_FALSE(dialogs.Log[0].IsQuestion);
        EXPECT_EQ(dialogs.Log[0].Text,
                  german ? "Die MTC Angabe in Zeile 7 ist falsch!\rBitte korigieren..."
                         : "The MTC position in line 7 is wrong!\rPlease correct it...");
        EXPECT_EQ(dialogs.Log[0].Caption, "Lyrivox");
        EXPECT_EQ(SyllableRows(song), kProgramMade);
        EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), eventsBefore);
        EXPECT_TRUE(ctx.EditMode);
        EXPECT_FALSE(editor.ReadOnly);
        EXPECT_EQ(editor.Lines.size(), kProgramMade.size()); // the blank line stays deleted
    }
}

// Time signatures are {tick, numerator, denominator}. A 4/4 bar is 1920 ticks, so bar 3 starts at
// 3840. A 3/4 bar is 1440, so bar 5 starts at 6720, where 6/8 begins with beats of 240 ticks.
TEST(MtcEditing, PositionsGoThroughTheZoneTheyFallInto) {
    TSongSetup setup;
    setup.SongEndTick = 20000;
    setup.TimeSigns = {{0, 4, 4}, {3840, 3, 4}, {6720, 6, 8}}; // 3/4 from bar 3, 6/8 from bar 5
    lv::TSong song = MakeSong(setup);
    lv::TSongContext ctx;
    SetSyllables(song, {{108, "T"}, {112, "\r"}, {116, "A"}, {120, "\r"}, {1920, "x"}});
    TEditorText editor;
    lv::StartMtcEditing(song, ctx, editor);
    editor.Lines.push_back("004.02.120 three"); // 3/4: bar 3 starts at 3840
    editor.Lines.push_back("005.03.000 six");   // 6/8: a beat is an eighth
    editor.Lines.push_back("006.01.000 bar");
    ASSERT_EQ(lv::FinishMtcEditing(song, ctx, editor).Status, TMtcFinishStatus::Done);
    // The three appended lines become entries 5 to 7, after the five existing rows.
    ASSERT_EQ(song.Lyrics.Count(), 8);
    // 004.02.120: bar 4 starts at 3840 + 1440 = 5280, beat 2 adds 480, and 120 more gives 5880.
    EXPECT_EQ(song.Lyrics.Entries()[5].Tick, 3840 + 4 * 480 + 120);
    // 005.03.000 is bar 5 plus two eighths; 006.01.000 is one 6/8 bar of 6 * 240 after 6720.
    EXPECT_EQ(song.Lyrics.Entries()[6].Tick, 6720 + 2 * 240);
    EXPECT_EQ(song.Lyrics.Entries()[7].Tick, 6720 + 6 * 240);
    EXPECT_EQ(song.Lyrics.Entries()[5].PosText, "004.02.120");
    EXPECT_EQ(song.Lyrics.Entries()[7].PosText, "006.01.000");
}

TEST(MtcEditing, SongsBeyondBar999KeepTheirPositions) {
    lv::TSongContext ctx;
    // 999 bars of 1920 ticks plus 240 is bar 1000, beat 1, tick 240. The bar column grows to four
    // digits and is read back at the same tick.
    const std::int32_t far = 999 * 1920 + 240; // bar 1000
    lv::TSong song = MakeLyricSong(
        {{108, "T"}, {112, "\r"}, {1912, "A"}, {1916, "\r"}, {1920, "near "}, {far, "far"}}, 480,
        far + 1920);
    const TRows before = SyllableRows(song);
    TEditorText editor;
    lv::StartMtcEditing(song, ctx, editor);
    EXPECT_EQ(editor.Lines[5], "1000.01.240 far-");
    ASSERT_EQ(lv::FinishMtcEditing(song, ctx, editor).Status, TMtcFinishStatus::Done);
    EXPECT_EQ(SyllableRows(song), before);
}

// Each case writes the lines directly. Two lines give TooFewLines. Empty header texts, all-blank
// lines and 999.99.999 give Done. A line without a position and a bar number too large to read
// give Rejected. For every status the rows must stay in tick order and the track must keep its
// invariants.
TEST(MtcEditing, OddTextsDoNotFault) {
    struct TCase {
        std::vector<std::string> Lines;
        TMtcFinishStatus Status;
    };
    const std::vector<TCase> cases = {
        {{"001.01.000 a", "001.01.000 b"}, TMtcFinishStatus::TooFewLines},
        {{"001.01.108 ", "001.01.112 ", "001.01.116 x"},
         TMtcFinishStatus::Done},               // empty title and artist
        {{"", "", ""}, TMtcFinishStatus::Done}, // everything blank
        {{"001.01.000 ***_Neue_Zeile_***", "x", "001.01.000 y"}, TMtcFinishStatus::Rejected},
        {{"9999999999.01.000 a", "001.01.000 b", "001.01.000 c"}, TMtcFinishStatus::Rejected},
        {{"999.99.999 a", "001.01.000 b", "001.01.000 c"}, TMtcFinishStatus::Done},
    };
    for (const auto& c : cases) {
        lv::TSong song = MakeLyricSong(kProgramMade);
        lv::TSongContext ctx;
        TEditorText editor;
        editor.Lines = c.Lines;
        EXPECT_EQ(lv::FinishMtcEditing(song, ctx, editor).Status, c.Status) << c.Lines[0];
        EXPECT_TRUE(InTickOrder(SyllableRows(song)));
        EXPECT_EQ(CheckTrackInvariants(song), "");
    }
}

TEST(MtcEditing, CaretStandsAtTheLineAfterTheSelectedEntry) {
    lv::TSong song = MakeLyricSong(kProgramMade);
    lv::TSongContext ctx;
    ctx.SelectedSyllable = 5;
    TEditorText editor;
    const std::int32_t scroll = lv::StartMtcEditing(song, ctx, editor);
    std::int32_t lineStart6 = 0, lineStart8 = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        if (i < 6) lineStart6 += static_cast<std::int32_t>(editor.Lines[i].size()) + 2;
        lineStart8 += static_cast<std::int32_t>(editor.Lines[i].size()) + 2;
    }
    EXPECT_EQ(editor.SelStart, lineStart6);
    EXPECT_EQ(editor.SelLength, 0);
    EXPECT_EQ(scroll, lineStart8);
}

// Recorded syllables and header lines keep their position in another digit
// layout when Division has fewer or more than three digits ("12.02.045" at 96
// per quarter); MTC editing still shows and reads every entry at its tick.
TEST(MtcEditing, PositionsComeFromTheTicksNotTheStoredTexts) {
    lv::TSongContext ctx;
    for (std::uint16_t division : {96, 1920}) {
        SCOPED_TRACE(division);
        // A 4/4 bar is four quarters of Division ticks: 384 at 96, 7680 at 1920.
        const std::int32_t bar = 4 * division;
        lv::TSong song = MakeLyricSong({{108, "T"},
                                        {112, "\r"},
                                        {bar - 8, "A"},
                                        {bar - 4, "\r"},
                                        {bar, "Hal"},
                                        {bar + division + 45, "lo "},
                                        {3 * bar, "du"}},
                                       division, 8 * bar);
        // Every PosText now holds the header layout. The ASSERT_NE checks that for the 'lo ' entry
        // this differs from TickToPosText before the editor line is compared.
        for (auto& h : song.Lyrics.Entries())
            h.PosText = lv::TickToHeaderPosText(song, h.Tick);
        ASSERT_NE(song.Lyrics.Entries()[5].PosText,
                  lv::TickToPosText(song, song.Lyrics.Entries()[5].Tick));
        const TRows before = SyllableRows(song);
        TEditorText editor;
        lv::StartMtcEditing(song, ctx, editor);
        EXPECT_EQ(editor.Lines[5], lv::TickToPosText(song, bar + division + 45) + " lo ");
        ASSERT_EQ(lv::FinishMtcEditing(song, ctx, editor).Status, TMtcFinishStatus::Done);
        EXPECT_EQ(SyllableRows(song), before);
    }
}

// In 4/1 a beat is a whole note: the tick within the beat needs more digits
// than Division has, and is read back whole.
TEST(MtcEditing, LongBeatsKeepTheirTicks) {
    TSongSetup setup;
    setup.SongEndTick = 40000;
    // In 4/1 at Division 480 a beat is 1920 ticks and a bar 7680, so in-beat ticks such as 1500
    // and 1919 need four digits against Division's three.
    setup.TimeSigns = {{0, 4, 1}};
    lv::TSong song = MakeSong(setup);
    lv::TSongContext ctx;
    // The header sits 8 and 4 ticks before the first lyric at 7680, which is bar 2. 'two' is bar
    // 2, beat 1, tick 1500; 'three' is bar 3, beat 2, tick 1919.
    SetSyllables(song, {{108, "T"},
                        {112, "\r"},
                        {7672, "A"},
                        {7676, "\r"},
                        {7680, "one "},
                        {7680 + 1500, "two "},
                        {2 * 7680 + 1920 + 1919, "three"}});
    const TRows before = SyllableRows(song);
    TEditorText editor;
    lv::StartMtcEditing(song, ctx, editor);
    EXPECT_EQ(editor.Lines[5], lv::TickToPosText(song, 7680 + 1500) + " two ");
    ASSERT_EQ(lv::FinishMtcEditing(song, ctx, editor).Status, TMtcFinishStatus::Done);
    EXPECT_EQ(SyllableRows(song), before);
}
