// The commands that rewrite lyric text byte by byte leave Shift-JIS and UTF-8
// characters whole: MTC editing ("_" a blank, "~" a hyphen) started and
// finished unchanged gives the same table, punctuation removal and upper case
// change only ASCII characters. The Shift-JIS second bytes "_" (雲 89 5F),
// "\" (表 95 5C), "~" (ミ 83 7E), "`" (Ａ 82 60) and "a" (ャ 83 61) stay.
#include <gtest/gtest.h>

#include "FakeDialogs.h"
#include "TimingFixture.h"
#include "lyrics/MtcEditing.h"
#include "lyrics/TextCommands.h"

using namespace lvtest;
using lv::TEditorText;
using lv::TTextEncoding;

namespace {

// One encoding case: the table as set, and the rows expected after Remove punctuation and after
// Upper case. NoPunctuation differs from Table only by the '!' dropped at 2160, and Upper only by
// the last ASCII 'a' at 2880 becoming 'A'.
struct TMultiByteCase {
    const char* Name;
    TTextEncoding Encoding;
    TRows Table;
    TRows NoPunctuation; // after Remove punctuation
    TRows Upper;         // after Upper case
};

// Built once in a function-local static, so ValuesIn and the name generator read the same vector.
const std::vector<TMultiByteCase>& Cases() {
    static const std::vector<TMultiByteCase> cases = {
        {"shift-jis",
         TTextEncoding::ShiftJis,
         {{108, "\x89\x5F\x95\x5C"},
          {112, "\r"},
          {1912, "\x83\x7E\x83\x7E"},
          {1916, "\r"},
          {1920, "\x89\x5F"},
          {2160, "\x95\x5C!"},
          {2400, "\x83\x7E\x82\x60"},
          {2640, "\r"},
          {2880, "\x83\x61"
                 "a"},
          {3120, "\x82\xB3 \x89\x5F"}},
         {{108, "\x89\x5F\x95\x5C"},
          {112, "\r"},
          {1912, "\x83\x7E\x83\x7E"},
          {1916, "\r"},
          {1920, "\x89\x5F"},
          {2160, "\x95\x5C"},
          {2400, "\x83\x7E\x82\x60"},
          {2640, "\r"},
          {2880, "\x83\x61"
                 "a"},
          {3120, "\x82\xB3 \x89\x5F"}},
         {{108, "\x89\x5F\x95\x5C"},
          {112, "\r"},
          {1912, "\x83\x7E\x83\x7E"},
          {1916, "\r"},
          {1920, "\x89\x5F"},
          {2160, "\x95\x5C!"},
          {2400, "\x83\x7E\x82\x60"},
          {2640, "\r"},
          {2880, "\x83\x61"
                 "A"},
          {3120, "\x82\xB3 \x89\x5F"}}},
        {"utf-8",
         TTextEncoding::Utf8,
         {{108, "\xE9\x9B\xB2"},
          {112, "\r"},
          {1912, "\xE3\x82\x92"},
          {1916, "\r"},
          {1920, "\xE3\x81\x82"},
          {2160, "\xE3\x82\x92!"},
          {2400, "\xE3\x81\x91"},
          {2640, "\r"},
          {2880, "\xC3\xA9"
                 "a"}},
         {{108, "\xE9\x9B\xB2"},
          {112, "\r"},
          {1912, "\xE3\x82\x92"},
          {1916, "\r"},
          {1920, "\xE3\x81\x82"},
          {2160, "\xE3\x82\x92"},
          {2400, "\xE3\x81\x91"},
          {2640, "\r"},
          {2880, "\xC3\xA9"
                 "a"}},
         {{108, "\xE9\x9B\xB2"},
          {112, "\r"},
          {1912, "\xE3\x82\x92"},
          {1916, "\r"},
          {1920, "\xE3\x81\x82"},
          {2160, "\xE3\x82\x92!"},
          {2400, "\xE3\x81\x91"},
          {2640, "\r"},
          {2880, "\xC3\xA9"
                 "A"}}},
    };
    return cases;
}

// Uses the fixture's default song with the case's rows, and stores the case's encoding on the song
// once the rows are set.
lv::TSong MakeLyricSong(const TMultiByteCase& c) {
    lv::TSong song = MakeSong();
    SetSyllables(song, c.Table);
    song.TextEncoding = c.Encoding;
    return song;
}

class MultiByteLyrics : public ::testing::TestWithParam<TMultiByteCase> {};

// A started and finished MTC edit must give back the same bytes, both in the table and in the
// type-5 lyric meta events on the lyrics track.
TEST_P(MultiByteLyrics, MtcEditingStartedAndFinishedKeepsTheTable) {
    lv::TSong song = MakeLyricSong(GetParam());
    lv::TSongContext ctx;
    TEditorText editor;
    lv::StartMtcEditing(song, ctx, editor);
    ASSERT_EQ(lv::FinishMtcEditing(song, ctx, editor).Status, lv::TMtcFinishStatus::Done);
    EXPECT_EQ(SyllableRows(song), GetParam().Table);
    EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5), GetParam().Table);
}

TEST_P(MultiByteLyrics, RemovePunctuationKeepsEveryCharacterWhole) {
    lv::TSong song = MakeLyricSong(GetParam());
    lv::TSongContext ctx;
    TEditorText editor;
    // RemovePunctuation reports a TMtcFinishStatus, and Done is required before the rows are
    // compared.
    ASSERT_EQ(lv::RemovePunctuation(song, ctx, editor).Status, lv::TMtcFinishStatus::Done);
    EXPECT_EQ(SyllableRows(song), GetParam().NoPunctuation);
}

// Upper case rewrites the table in place; no byte other than the trailing ASCII 'a' may change.
TEST_P(MultiByteLyrics, UpperCaseChangesOnlyAsciiLetters) {
    lv::TSong song = MakeLyricSong(GetParam());
    lv::TSongContext ctx;
    TEditorText editor;
    lv::UpperCase(song, ctx, editor);
    EXPECT_EQ(SyllableRows(song), GetParam().Upper);
}

// gtest test names may hold only letters, digits and underscores, so the generator maps "utf-8"
// and "shift-jis" to Utf8 and ShiftJis.
INSTANTIATE_TEST_SUITE_P(Encodings, MultiByteLyrics, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TMultiByteCase>& info) {
                             return std::string(info.param.Name) == "utf-8" ? "Utf8" : "ShiftJis";
                         });

} // namespace
