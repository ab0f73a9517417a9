// A song's lyric encoding: found from its marks or its bytes, and every
// byte-wise rewrite of lyric text (plain apostrophe, "_" for a blank, "~" and
// "=" for a hyphen, upper case, punctuation removal) touches only whole
// single-byte characters, so no second byte of a Shift-JIS character and no
// byte of a UTF-8 sequence changes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lyrics/TextCommands.h"
#include "lyrics/TextEditing.h"
#include "lyrics/TextImport.h"
#include "text/TextEncoding.h"

namespace {

using lv::TTextEncoding;

std::string Hex(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        char h[4];
        std::snprintf(h, sizeof h, "%02X ", c);
        out += h;
    }
    return out;
}

// --- detection ----------------------------------------------------------------

struct TDetectCase {
    const char* Name;
    std::vector<std::string> Texts;
    bool XfJapanese;
    TTextEncoding Expected;
};

// Lyrics of some length, as songs carry them, one syllable an event.
std::vector<std::string> Repeat(const std::vector<std::string>& words, int times) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), words.begin(), words.end());
    return out;
}

const std::vector<std::string> kSjisLyric = {
    "\x82\xB3", "\x82\xAD", "\x82\xE7", "\x82\xCD", "\x82\xC8", "\x96\xB2", "\x82\xCC",
    "\x89\xD4", "\x8B\xF3", "\x89\x5F", "\x95\x5C", "\x82\xB1", "\x82\xB1", "\x82\xEB"};
const std::vector<std::string> kUtf8Lyric = {
    "\xE3\x81\x95", "\xE3\x81\x8F", "\xE3\x82\x89", "\xE3\x81\xAF", "\xE3\x81\xAA",
    "\xE5\xA4\xA2", "\xE3\x81\xAE", "\xE8\x8A\xB1", "\xE3\x82\x92", "\xE3\x81\x82"};
const std::vector<std::string> kGermanLyric = {"Stra",
                                               "\xDF"
                                               "e ",
                                               "sch\xF6",
                                               "ne ",
                                               "M\xE4"
                                               "d",
                                               "chen ",
                                               "f\xFC"
                                               "r ",
                                               "\xFC"
                                               "ber ",
                                               "gr\xFC\xDF"
                                               " ",
                                               "Tr\xE4u",
                                               "me "};
const std::vector<std::string> kQuoteLyric = {"don\x92t ",
                                              "I\x92m ",
                                              "you\x92re ",
                                              "\x91"
                                              "cause ",
                                              "it\x92s ",
                                              "al",
                                              "right ",
                                              "we\x92ll ",
                                              "go "};

const std::vector<TDetectCase>& DetectCases() {
    static const std::vector<TDetectCase> cases = {
        {"ascii", Repeat({"hel", "lo ", "world"}, 5), false, TTextEncoding::SingleByte},
        {"shift-jis lyric", Repeat(kSjisLyric, 3), false, TTextEncoding::ShiftJis},
        {"utf-8 lyric", Repeat(kUtf8Lyric, 3), false, TTextEncoding::Utf8},
        {"german windows-1252", Repeat(kGermanLyric, 3), false, TTextEncoding::SingleByte},
        {"typographic quotes", Repeat(kQuoteLyric, 3), false, TTextEncoding::SingleByte},
        {"byte-order mark",
         {"\xEF\xBB\xBF"
          "abc",
          "\xE9"},
         false,
         TTextEncoding::Utf8},
        {"latin tag over japanese bytes",
         {"{@LATIN}", "\x82\xB3\x82\xAD"},
         false,
         TTextEncoding::SingleByte},
        {"japanese tag, shift-jis bytes",
         {"{@JP}", "\x89\x5F", "\x95\x5C"},
         false,
         TTextEncoding::ShiftJis},
        {"japanese tag, utf-8 bytes", {"{@JP}", "\xE9\x9B\xB2"}, false, TTextEncoding::Utf8},
        {"xf language japanese", {"\x89\x5F", "\x95\x5C"}, true, TTextEncoding::ShiftJis},
        {"broken shift-jis is no shift-jis", Repeat({"\x82\xB3", "\x82", "\x82\xAD"}, 5), false,
         TTextEncoding::SingleByte},
    };
    return cases;
}

class DetectEncoding : public ::testing::TestWithParam<TDetectCase> {};

TEST_P(DetectEncoding, FindsTheLyricEncoding) {
    const TDetectCase& c = GetParam();
    std::vector<std::string_view> views(c.Texts.begin(), c.Texts.end());
    EXPECT_EQ(lv::TextEncodingName(lv::DetectTextEncoding(views, c.XfJapanese)),
              std::string(lv::TextEncodingName(c.Expected)));
}

INSTANTIATE_TEST_SUITE_P(Lyrics, DetectEncoding, ::testing::ValuesIn(DetectCases()),
                         [](const ::testing::TestParamInfo<TDetectCase>& info) {
                             std::string name;
                             for (const char* p = info.param.Name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

struct TMarkCase {
    const char* Text;
    bool Bom, Latin, Japanese;
};

// The marks a song's texts can carry, where they may stand and where not.
TEST(SongMarks, TagsByteOrderMarkAndXfLanguage) {
    const std::vector<TMarkCase> cases = {
        {"{@LATIN}", false, true, false},
        {"La la {@latin} la", false, true, false},
        {"{@JP}\x82\xA0", false, false, true},
        {"{@Jp}{@LATIN}", false, true, true},
        {"\xEF\xBB\xBF{@JP}", true, false, true},
        {"x\xEF\xBB\xBF", false, false, false}, // a mark only at the start
        {"{@JPN}", false, false, false},
        {"{@JP", false, false, false},
        {"{@}{@LATIN", false, false, false},
        {"@JP", false, false, false},
        {"XFln:L1:JP", false, false, true},
        {"XFln:JP", false, false, true},
        {"XFln:L1:EN,JP", false, false, true},
        {"XFln:L1:EN", false, false, false},
        {"xfln:JP", false, false, false},
        {"XFhd:JP", false, false, false},
        {"XFln:", false, false, false},
    };
    for (const TMarkCase& c : cases) {
        SCOPED_TRACE(c.Text);
        lv::TSongMarks marks;
        lv::ReadSongMarks(c.Text, marks);
        EXPECT_EQ(marks.ByteOrderMark, c.Bom);
        EXPECT_EQ(marks.Latin, c.Latin);
        EXPECT_EQ(marks.Japanese, c.Japanese);
    }
}

// The configured character set decides only what the texts leave open: a
// song of plain ASCII or well-formed Shift-JIS the detector does not name;
// marks and clear bytes win over it.
TEST(SongMarks, ConfiguredShiftJisDecidesWhatTheTextsLeaveOpen) {
    const auto detect = [](std::vector<std::string> texts, TTextEncoding configured) {
        std::vector<std::string_view> views(texts.begin(), texts.end());
        return std::string(lv::TextEncodingName(lv::DetectTextEncoding(views, false, configured)));
    };
    const std::string sjis = lv::TextEncodingName(TTextEncoding::ShiftJis);
    const std::string single = lv::TextEncodingName(TTextEncoding::SingleByte);
    const std::string utf8 = lv::TextEncodingName(TTextEncoding::Utf8);
    EXPECT_EQ(detect(Repeat({"hel", "lo "}, 4), TTextEncoding::ShiftJis), sjis);
    EXPECT_EQ(detect(Repeat({"hel", "lo "}, 4), TTextEncoding::SingleByte), single);
    // Two short kana the detector cannot be sure of.
    EXPECT_EQ(detect({"\x82\xA0"}, TTextEncoding::ShiftJis), sjis);
    EXPECT_EQ(detect(Repeat(kGermanLyric, 3), TTextEncoding::ShiftJis), single);
    EXPECT_EQ(detect(Repeat(kUtf8Lyric, 3), TTextEncoding::ShiftJis), utf8);
    EXPECT_EQ(detect({"{@LATIN}", "hello"}, TTextEncoding::ShiftJis), single);
    EXPECT_EQ(detect({"XFln:L1:JP", "\x89\x5F"}, TTextEncoding::SingleByte), sjis);
}

// --- rewrites -------------------------------------------------------------------

struct TRewriteCase {
    TTextEncoding Encoding;
    std::string In;
    std::string Apostrophes; // after NormaliseApostrophes
    std::string Blanks;      // after "_" -> blank
    std::string Upper;       // after UpperCaseText (Windows-1252 font)
    std::string Stripped;    // after StripPunctuation
};

TEST(LyricRewrites, TouchOnlyWholeSingleByteCharacters) {
    const std::vector<TRewriteCase> cases = {
        // Single byte: every byte is a character, as always.
        {TTextEncoding::SingleByte, "it\x92s_a`b!\xE9", "it's_a'b!\xE9", "it\x92s a`b!\xE9",
         "IT\x92S_A`B!\xC9", "its_ab\xE9"},
        // Shift-JIS: 雲 (89 5F), 表 (95 5C), さ (82 B3), ｱ (B1, half-width), Ａ (82 60),
        // ャ (83 61); the second bytes "_", "\", "`" and "a" stay.
        {TTextEncoding::ShiftJis,
         "\x89\x5F_\x95\x5C`\x82\xB3\xB1\x82\x60\x83\x61"
         "a!",
         "\x89\x5F_\x95\x5C'\x82\xB3\xB1\x82\x60\x83\x61"
         "a!",
         "\x89\x5F \x95\x5C`\x82\xB3\xB1\x82\x60\x83\x61"
         "a!",
         "\x89\x5F_\x95\x5C`\x82\xB3\xB1\x82\x60\x83\x61"
         "A!",
         "\x89\x5F_\x95\x5C\x82\xB3\xB1\x82\x60\x83\x61"
         "a"},
        // UTF-8: を (E3 82 92), あ (E3 81 82), the quotes U+2019 and U+00B4 as
        // whole characters, é (C3 A9) stays as it is in upper case.
        {TTextEncoding::Utf8,
         "\xE3\x82\x92_\xE2\x80\x99s\xC2\xB4\xE3\x81\x82\xC3\xA9"
         "a!",
         "\xE3\x82\x92_'s'\xE3\x81\x82\xC3\xA9"
         "a!",
         "\xE3\x82\x92 \xE2\x80\x99s\xC2\xB4\xE3\x81\x82\xC3\xA9"
         "a!",
         "\xE3\x82\x92_\xE2\x80\x99S\xC2\xB4\xE3\x81\x82\xC3\xA9"
         "A!",
         "\xE3\x82\x92_\xE2\x80\x99s\xC2\xB4\xE3\x81\x82\xC3\xA9"
         "a"},
    };
    for (const TRewriteCase& c : cases) {
        SCOPED_TRACE(lv::TextEncodingName(c.Encoding) + std::string(": ") + Hex(c.In));
        std::string a = c.In;
        const bool changed = lv::NormaliseApostrophes(c.Encoding, a);
        EXPECT_EQ(changed, c.Apostrophes != c.In);
        EXPECT_EQ(Hex(a), Hex(c.Apostrophes));
        std::string b = c.In;
        lv::ReplaceSingleByteChars(c.Encoding, b, '_', ' ');
        EXPECT_EQ(Hex(b), Hex(c.Blanks));
        EXPECT_EQ(Hex(lv::UpperCaseText(c.In, 0, c.Encoding)), Hex(c.Upper));
        EXPECT_EQ(Hex(lv::StripPunctuation(c.In, c.Encoding)), Hex(c.Stripped));
    }
}

// A lyric text read back: "_" is a blank, "=" a hyphen, a tab becomes blanks
// and a typographic apostrophe the plain one, where they are characters; the
// second bytes of 雲 (89 5F) and ミ (83 7E) stay.
TEST(LyricRewrites, LyricTextImportKeepsSecondBytes) {
    std::vector<std::string> lines = {"\x89\x5F\x95\x5C", "\x82\xB3",
                                      "\x89\x5F-\x95\x5C_x\x83\x7E \x82\xB3=\x89\x5F\t`"};
    for (std::string& line : lines)
        lv::NormaliseLine(line, 4, TTextEncoding::ShiftJis);
    const lv::AHyphens entries = lv::TokeniseLyricText(lines, TTextEncoding::ShiftJis);
    std::vector<std::string> texts;
    for (const lv::THyphens& h : entries)
        texts.push_back(Hex(h.Text));
    const std::vector<std::string> expected = {
        Hex("\x89\x5F\x95\x5C"),   Hex("\r"),
        Hex("\x82\xB3"),           Hex("\r"),
        Hex("\x89\x5F"),           Hex("\x95\x5C x\x83\x7E "),
        Hex("\x82\xB3-\x89\x5F "), Hex("'")};
    EXPECT_EQ(texts, expected);
}

// A lyric text file read for a song: a UTF-8 song takes the UTF-8 bytes as
// they are (its byte-order mark dropped), a Shift-JIS song its bytes; a
// single-byte song gets Windows-1252 bytes as before.
TEST(LyricRewrites, TextFileBytesFollowTheSongsEncoding) {
    const std::string utf8 = "\xEF\xBB\xBF\xE9\x9B\xB2\r\nx\r\n\xE3\x82\x92-\xC3\xA9";
    EXPECT_EQ(lv::TextFileLines(utf8, false, TTextEncoding::Utf8),
              (std::vector<std::string>{"\xE9\x9B\xB2", "x", "\xE3\x82\x92-\xC3\xA9"}));
    EXPECT_EQ(lv::TextFileLines(utf8, false, TTextEncoding::SingleByte),
              (std::vector<std::string>{"?", "x", "?-\xE9"}));
    const std::string sjis = "\x89\x5F\r\nx\r\n\x95\x5C-\x82\xB3";
    EXPECT_EQ(lv::TextFileLines(sjis, false, TTextEncoding::ShiftJis),
              (std::vector<std::string>{"\x89\x5F", "x", "\x95\x5C-\x82\xB3"}));
}

// Byte lengths of characters: a lead byte without a fitting second byte and a
// broken UTF-8 sequence are one byte each and never rewritten.
TEST(LyricRewrites, CharacterLengths) {
    const std::string sjis = "\x82\xB3"
                             "a\xB1\x82";
    EXPECT_EQ(lv::CharLengthAt(TTextEncoding::ShiftJis, sjis, 0), 2u);
    EXPECT_EQ(lv::CharLengthAt(TTextEncoding::ShiftJis, sjis, 2), 1u);
    EXPECT_EQ(lv::CharLengthAt(TTextEncoding::ShiftJis, sjis, 3), 1u);
    EXPECT_EQ(lv::CharLengthAt(TTextEncoding::ShiftJis, sjis, 4), 1u);
    EXPECT_FALSE(lv::IsWholeSingleByte(TTextEncoding::ShiftJis, sjis, 4));
    const std::string utf8 = "\xE3\x82\x92\xE3\x82"
                             "a";
    EXPECT_EQ(lv::CharLengthAt(TTextEncoding::Utf8, utf8, 0), 3u);
    EXPECT_EQ(lv::CharLengthAt(TTextEncoding::Utf8, utf8, 3), 1u);
    EXPECT_FALSE(lv::IsWholeSingleByte(TTextEncoding::Utf8, utf8, 3));
    EXPECT_TRUE(lv::IsWholeSingleByte(TTextEncoding::Utf8, utf8, 5));
    EXPECT_EQ(lv::CharLengthAt(TTextEncoding::SingleByte, utf8, 0), 1u);
}

} // namespace
