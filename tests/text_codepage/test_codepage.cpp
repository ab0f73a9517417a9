// Windows-1252 decoding and encoding of lyric bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/CodePage.h"

namespace {

// The cases cover the range 0x80 to 0x9F, where Windows-1252 differs from Latin-1, plus bytes on
// either side of it. The five bytes the code page leaves undefined must decode to the C1 control
// of the same value, so every byte still has a character.
TEST(CodePage1252, DecodesTheBytesThatDifferFromLatin1) {
    struct TCase {
        std::uint8_t Byte;
        char32_t Want;
    };
    const TCase cases[] = {
        {0x41, U'A'},
        {0x0D, U'\r'},
        {0x80, U'\u20AC'},
        {0x82, U'\u201A'},
        {0x8A, U'\u0160'},
        {0x92, U'\u2019'},
        {0x96, U'\u2013'},
        {0x9F, U'\u0178'},
        {0xA0, U'\u00A0'},
        {0xB4, U'\u00B4'},
        {0xE9, U'\u00E9'},
        {0xFF, U'\u00FF'},
        // Undefined in the code page: the control character of the same value.
        {0x81, U'\u0081'},
        {0x8D, U'\u008D'},
        {0x8F, U'\u008F'},
        {0x90, U'\u0090'},
        {0x9D, U'\u009D'},
    };
    // On failure, the byte is printed in hex, so a failing case names its own byte.
    for (const auto& c : cases)
        EXPECT_EQ(lv::DecodeByte(lv::TCodePage::Windows1252, c.Byte), c.Want)
            << std::hex << int(c.Byte);
    // No code page is passed here, and the expected text only fits Windows-1252: 0xFC is ü, 0xDF
    // is ß, 0x80 is € and 0x93/0x94 are the curly quotes.
    EXPECT_EQ(lv::DecodeToUtf8("Gr\xFC\xDF \x80 \x93x\x94"), "Grüß € “x”");
}

TEST(CodePage1252, EveryByteSurvivesTheWayThereAndBack) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = lv::DecodeToUtf8(all);
    // The count starts at 99, not 0, so the check below proves the encoder writes the count rather
    // than leaving it untouched.
    std::size_t replaced = 99;
    EXPECT_EQ(lv::EncodeFromUtf8(utf8, lv::TCodePage::Windows1252, &replaced), all);
    EXPECT_EQ(replaced, 0u);
}

TEST(CodePage1252, UnrepresentableAndMalformedInputBecomesQuestionMarks) {
    std::size_t replaced = 0;
    // A Cyrillic letter, an emoji, a stray continuation byte, a cut sequence.
    EXPECT_EQ(lv::EncodeFromUtf8("a\u0416b\U0001F600c\x80"
                                 "d\xE2\x82",
                                 lv::TCodePage::Windows1252, &replaced),
              "a?b?c?d??");
    EXPECT_EQ(replaced, 5u);
}

} // namespace

namespace {

// Each row checks three links for one charset: the charset selects the page, the byte decodes to
// the character, and the character encodes back to the same byte. Charsets 2 and 128 have no page
// of their own and fall back to Windows-1252.
TEST(CodePages, FontCharsetsChooseTheirCodePage) {
    struct TCase {
        std::int32_t Charset;
        lv::TCodePage Page;
        std::uint8_t Byte;
        char32_t Char;
    };
    const TCase cases[] = {
        {0, lv::TCodePage::Windows1252, 0xE9, U'\u00E9'},   // é
        {1, lv::TCodePage::Windows1252, 0x80, U'\u20AC'},   // €
        {238, lv::TCodePage::Windows1250, 0xE8, U'\u010D'}, // č
        {238, lv::TCodePage::Windows1250, 0xB9, U'\u0105'}, // ą
        {204, lv::TCodePage::Windows1251, 0xC6, U'\u0416'}, // Ж
        {204, lv::TCodePage::Windows1251, 0xB8, U'\u0451'}, // ё
        {161, lv::TCodePage::Windows1253, 0xE1, U'\u03B1'}, // α
        {162, lv::TCodePage::Windows1254, 0xF0, U'\u011F'}, // ğ
        {177, lv::TCodePage::Windows1255, 0xE0, U'\u05D0'}, // א
        {178, lv::TCodePage::Windows1256, 0xC7, U'\u0627'}, // ا
        {186, lv::TCodePage::Windows1257, 0xE8, U'\u010D'}, // č at another place
        {163, lv::TCodePage::Windows1258, 0xD0, U'\u0110'}, // Đ
        {222, lv::TCodePage::Windows874, 0xA1, U'\u0E01'},  // ก
        {2, lv::TCodePage::Windows1252, 0xE9, U'\u00E9'},   // symbol: bytes as Western
        {128, lv::TCodePage::Windows1252, 0xE9, U'\u00E9'}, // multi-byte sets: the same
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Charset);
        EXPECT_EQ(lv::CodePageForCharset(c.Charset), c.Page);
        EXPECT_EQ(lv::DecodeByte(c.Page, c.Byte), c.Char);
        EXPECT_EQ(lv::EncodeChar(c.Page, c.Char), c.Byte);
    }
    // The reverse mapping gives 0 for Windows-1252, not 1, so charset 1 does not survive the way
    // there and back.
    EXPECT_EQ(lv::CharsetForCodePage(lv::TCodePage::Windows1251), 204);
    EXPECT_EQ(lv::CharsetForCodePage(lv::TCodePage::Windows1252), 0);
}

TEST(CodePages, EveryByteOfEveryPageSurvivesTheWayThereAndBack) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    for (auto page :
         {lv::TCodePage::Windows1250, lv::TCodePage::Windows1251, lv::TCodePage::Windows1252,
          lv::TCodePage::Windows1253, lv::TCodePage::Windows1254, lv::TCodePage::Windows1255,
          lv::TCodePage::Windows1256, lv::TCodePage::Windows1257, lv::TCodePage::Windows1258,
          lv::TCodePage::Windows874}) {
        SCOPED_TRACE(static_cast<int>(page));
        // The count is again set to 99, so a zero can only come from the encoder.
        std::size_t replaced = 99;
        EXPECT_EQ(lv::EncodeFromUtf8(lv::DecodeToUtf8(all, page), page, &replaced), all);
        EXPECT_EQ(replaced, 0u);
    }
    // A character another page has is not in this one.
    std::size_t replaced = 0;
    // Ж is 0xC6 in Windows-1251. The é exists in other pages but not this one, so it becomes a
    // single counted "?".
    EXPECT_EQ(lv::EncodeFromUtf8("\u0416\u00E9", lv::TCodePage::Windows1251, &replaced), "\xC6?");
    EXPECT_EQ(replaced, 1u);
}

} // namespace
