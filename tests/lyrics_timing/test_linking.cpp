#include <gtest/gtest.h>

#include "TimingFixture.h"
#include "lyrics/Linking.h"
#include "model/TimeMap.h"

using namespace lvtest;

namespace {

lv::TSong MakeLinkSong(const std::vector<std::string>& texts,
                       const std::vector<std::int32_t>& notes) {
    lv::TSong song = MakeSong(); // 480 per quarter, 4/4, end at 7680
    TRows rows;
    for (const auto& t : texts)
        rows.emplace_back(5000, t);
    SetSyllables(song, rows);
    SetMelody(song, notes);
    return song;
}

const std::vector<std::string> kHeader = {"Song", "\r", "Artist", "\r"};

std::vector<std::string> WithHeader(std::vector<std::string> body) {
    std::vector<std::string> all = kHeader;
    all.insert(all.end(), body.begin(), body.end());
    return all;
}

} // namespace

TEST(Linking, SyllablesTakeTheMelodyNotesInTurn) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Body;
        std::vector<std::int32_t> Notes;
        std::vector<std::int32_t> Expected; // body ticks
    };
    const std::vector<TCase> cases = {
        // A note at 0 never takes a syllable; of a chord only the first note does;
        // the last entry, exhausted, lands 8 ticks before the end.
        {"chord", {"a", "b", "c"}, {0, 480, 480, 960}, {480, 960, 7672}},
        {"attached", {"Hal", "-lo ", "du"}, {480, 960, 1440}, {480, 484, 960}},
        {"line breaks", {"a", "\r", "b"}, {480, 960}, {480, 484, 960}},
        // Empty lines stand just before the next line, as opening puts them.
        {"empty line", {"a", "\r", "\r", "b"}, {480, 960}, {480, 484, 956, 960}},
        {"two empty lines", {"a", "\r", "\r", "\r", "b"}, {480, 960}, {480, 484, 952, 956, 960}},
        {"more notes", {"a"}, {480, 960, 1440}, {480}},
        {"exhausted", {"a", "b", "\r", "c"}, {480}, {480, 7664, 7668, 7672}},
        {"no melody", {"a", "b"}, {}, {7668, 7672}},
        // A bar marker and its line breaks pack just before the next entry.
        {"bar marker 3",
         {"a", "_takt", "\r", "\r", "\r", "b"},
         {480, 1920},
         {480, 1904, 1908, 1912, 1916, 1920}},
        {"bar marker 2",
         {"a", "_Takt", "\r", "\r", "b"},
         {480, 1920},
         {480, 1908, 1912, 1916, 1920}},
        {"bar marker 1", {"a", "-_TAKT", "\r", "b"}, {480, 1920}, {480, 1912, 1916, 1920}},
        {"bar marker 0", {"a", "_takt", "b"}, {480, 1920}, {480, 1916, 1920}},
        {"bar marker last", {"a", "_takt"}, {480}, {480, 7676}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        lv::TSong song = MakeLinkSong(WithHeader(c.Body), c.Notes);
        lv::TSongContext ctx;
        lv::LinkSyllables(song, ctx);
        std::vector<std::int32_t> expected = {108, 112, 120, 124};
        expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
        EXPECT_EQ(Ticks(song), expected);
        for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i)
            EXPECT_EQ(song.Lyrics.Entries()[i].PosText,
                      lv::TickToPosText(song, song.Lyrics.Entries()[i].Tick));
        EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), SyllableRows(song));
    }
}

TEST(Linking, BarMarkerWithFourLineBreaksKeepsItsTick) {
    lv::TSongContext ctx;
    lv::TSong song =
        MakeLinkSong(WithHeader({"a", "_takt", "\r", "\r", "\r", "\r", "b"}), {480, 1920});
    song.Lyrics.Entries()[5].Tick = 1000;
    lv::LinkSyllables(song, ctx);
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 120, 124, 480, 1000, 1004, 1008,
                                                      1012, 1016, 1920}));
}

// A blank line after the artist belongs to the header walk, so the first
// syllable still takes the first note; like every empty line it then stands
// just before the next line, where opening the saved file puts it.
TEST(Linking, BlankLineAfterTheArtistGoesJustBeforeTheLyric) {
    lv::TSong song = MakeLinkSong({"Song", "\r", "Artist", "\r", "\r", "a"}, {480});
    lv::TSongContext ctx;
    lv::LinkSyllables(song, ctx);
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 120, 124, 476, 480}));
}

TEST(Linking, HiddenNotesAreSkippedAndComeBack) {
    lv::TSong song = MakeLinkSong(WithHeader({"a", "b", "c"}), {480, 960, 1440, 1920});
    lv::TSongContext ctx;
    std::next(song.MelodyNotes.begin(), 2)->Flag = 1; // the note at 960
    lv::LinkSyllables(song, ctx);
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 120, 124, 480, 1440, 1920}));
    std::next(song.MelodyNotes.begin(), 2)->Flag = 0;
    lv::LinkSyllables(song, ctx);
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 120, 124, 480, 960, 1440}));
    // Linking never touches texts or saved ticks.
    EXPECT_EQ(song.Lyrics.Entries()[4].Text, "a");
    EXPECT_EQ(song.Lyrics.Entries()[4].SavedTick, 5000);
}

TEST(Linking, ZeroVelocityAndOtherStatusNodesDoNotQualify) {
    lv::TSong song = MakeLinkSong(WithHeader({"a", "b"}), {480, 960, 1440});
    lv::TSongContext ctx;
    auto it = std::next(song.MelodyNotes.begin());
    it->Data2 = 0;                // velocity 0 at 480
    std::next(it)->Status = 0xB0; // a controller at 960
    lv::LinkSyllables(song, ctx);
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 120, 124, 1440, 7672}));
}

TEST(Linking, ShortTablesDoNotFault) {
    const std::vector<std::vector<std::string>> tables = {
        {},
        {"Song"},
        {"\r"},
        {"\r", "\r"},
        {"Song", "\r", "Artist"},
        {"\r", "\r", "\r", "\r"},
        {"_takt"},
        {"Song", "_takt"},
        {"-a", "-b"},
    };
    for (const auto& t : tables) {
        lv::TSong song = MakeLinkSong(t, {480, 960});
        lv::TSongContext ctx;
        lv::LinkSyllables(song, ctx);
        EXPECT_EQ(song.Lyrics.Count(), static_cast<std::int32_t>(t.size()));
        EXPECT_TRUE(InTickOrder(SyllableRows(song))) << t.size();
        EXPECT_EQ(CheckTrackInvariants(song), "");
    }
}

// The lyric events are written in table order; a table out of tick order
// would give a track whose events run backwards.
TEST(Linking, TheTableStaysInTickOrder) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Body;
        std::vector<std::int32_t> Notes;
    };
    const std::vector<TCase> cases = {
        {"surplus syllables behind a late note", {"a", "b", "c", "d"}, {7670}},
        {"bar marker packed before its predecessor",
         {"a", "b", "_takt", "\r", "\r", "\r", "c"},
         {480, 1910, 1920}},
        {"notes inside the header", {"a", "b"}, {10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        lv::TSong song = MakeLinkSong(WithHeader(c.Body), c.Notes);
        lv::TSongContext ctx;
        lv::LinkSyllables(song, ctx);
        EXPECT_TRUE(InTickOrder(SyllableRows(song)));
        EXPECT_TRUE(InTickOrder(MetaRows(song, song.LyricsTrackIndex(), 5)));
        EXPECT_EQ(CheckTrackInvariants(song), "");
    }
}

TEST(Linking, ClassifiesByText) {
    EXPECT_EQ(lv::ClassifySyllable("x_TaKt"), lv::TSyllableClass::BarMarker);
    EXPECT_EQ(lv::ClassifySyllable("-_takt"), lv::TSyllableClass::BarMarker);
    EXPECT_EQ(lv::ClassifySyllable("\r"), lv::TSyllableClass::LineBreak);
    EXPECT_EQ(lv::ClassifySyllable("\r\n"), lv::TSyllableClass::Sung);
    EXPECT_EQ(lv::ClassifySyllable("-la"), lv::TSyllableClass::Attached);
    EXPECT_EQ(lv::ClassifySyllable("la-"), lv::TSyllableClass::Sung);
}

// More sung syllables than melody notes: the surplus stays inside the song,
// 4 ticks apart and before its end, linked syllables in the way move earlier
// with it, and every entry is written as a lyric event. The result counts the
// sung syllables that had no note of their own.
TEST(Linking, SyllablesWithoutANoteStayInsideTheSong) {
    struct TCase {
        const char* Name;
        int Syllables;
        std::vector<std::int32_t> Notes;
        std::int32_t WithoutNote;
    };
    std::vector<std::int32_t> long110;
    for (int i = 0; i < 110; ++i)
        long110.push_back(480 + 60 * i);
    const std::vector<TCase> cases = {
        {"10 syllables, 4 notes, the last just before the end", 10, {480, 960, 1440, 7670}, 6},
        {"10 syllables, 4 notes, room behind them", 10, {480, 960, 1440, 1920}, 6},
        {"790 syllables, 110 notes", 790, long110, 680},
        {"as many notes as syllables", 4, {480, 960, 1440, 1920}, 0},
        {"no melody", 30, {}, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> body;
        for (int i = 0; i < c.Syllables; ++i) {
            body.push_back("s" + std::to_string(i) + " ");
            if (i % 10 == 9) body.push_back("\r");
        }
        lv::TSong song = MakeLinkSong(WithHeader(body), c.Notes);
        const TRows before = SyllableRows(song);
        lv::TSongContext ctx;
        EXPECT_EQ(lv::LinkSyllables(song, ctx), c.WithoutNote);

        const TRows after = SyllableRows(song);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].second, before[i].second);
        EXPECT_TRUE(InTickOrder(after));
        EXPECT_LT(after.back().first, song.SongEndTick);
        // Every entry is a lyric event, the header included.
        EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), after);
        EXPECT_EQ(CheckTrackInvariants(song), "");
        // The surplus stands 4 ticks apart up to the end.
        for (std::size_t i = after.size() - std::size_t(c.WithoutNote); i + 1 < after.size(); ++i)
            EXPECT_EQ(after[i + 1].first - after[i].first, 4) << i;
    }
    // Two syllables without a note fit behind the last note before the end
    // at 7680: every syllable keeps its note.
    lv::TSong song =
        MakeLinkSong(WithHeader({"a", "b", "c", "d", "e", "f"}), {480, 960, 1440, 7670});
    lv::TSongContext ctx;
    EXPECT_EQ(lv::LinkSyllables(song, ctx), 2);
    EXPECT_EQ(Ticks(song),
              (std::vector<std::int32_t>{108, 112, 120, 124, 480, 960, 1440, 7670, 7674, 7678}));
    // Four do not: d moves from its note at 7670 to make room for them.
    song =
        MakeLinkSong(WithHeader({"a", "b", "c", "d", "e", "f", "g", "h"}), {480, 960, 1440, 7670});
    EXPECT_EQ(lv::LinkSyllables(song, ctx), 4);
    EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 120, 124, 480, 960, 1440, 7660,
                                                      7664, 7668, 7672, 7676}));
}

// A song too short for its syllables 4 ticks apart still keeps every one,
// in order, between the header and the end.
TEST(Linking, ShortSongKeepsEverySyllable) {
    lv::TSong song = MakeSong();
    SetSongEnd(song, 400);
    std::vector<std::string> texts = kHeader;
    for (int i = 0; i < 200; ++i)
        texts.push_back("x" + std::to_string(i));
    TRows rows;
    for (const auto& t : texts)
        rows.emplace_back(100, t);
    SetSyllables(song, rows);
    SetMelody(song, {200, 300});
    lv::TSongContext ctx;
    EXPECT_EQ(lv::LinkSyllables(song, ctx), 198);
    const TRows after = SyllableRows(song);
    EXPECT_TRUE(InTickOrder(after));
    EXPECT_LT(after.back().first, 400);
    EXPECT_GE(after[4].first, 124);
    EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), after);
}
