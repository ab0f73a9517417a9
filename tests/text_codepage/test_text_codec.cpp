// Showing and typing lyric bytes in every encoding a song can have: the text
// as written (Japanese in Shift-JIS and UTF-8, each code page's own letters),
// every byte and byte pair back unchanged, typed characters stored in the
// song's encoding, and the settings' character set 128 naming Shift-JIS.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/TextCodec.h"

namespace {

using lv::TCodePage;
using lv::TTextCodec;
using lv::TTextEncoding;

std::vector<TTextCodec> AllCodecs() {
    std::vector<TTextCodec> codecs = {{TTextEncoding::ShiftJis}, {TTextEncoding::Utf8}};
    for (auto page : {TCodePage::Windows1250, TCodePage::Windows1251, TCodePage::Windows1252,
                      TCodePage::Windows1253, TCodePage::Windows1254, TCodePage::Windows1255,
                      TCodePage::Windows1256, TCodePage::Windows1257, TCodePage::Windows1258,
                      TCodePage::Windows874})
        codecs.push_back({TTextEncoding::SingleByte, page});
    return codecs;
}

struct TWritten {
    TTextCodec Codec;
    std::string Bytes;
    std::string Shown; // UTF-8
};

// The bytes of a lyric and the text a reader of that language sees in them.
const std::vector<TWritten>& WrittenTexts() {
    static const std::vector<TWritten> cases = {
        // さくら 夢 (lead byte 0x82; kanji 0x96B2), half-width katakana ｶﾗｵｹ, 表 and 能 with "\"
        // second bytes
        {{TTextEncoding::ShiftJis},
         "\x82\xB3\x82\xAD\x82\xE7 \x96\xB2 \xB6\xD7\xB5\xB9 \x95\x5C\x94\x5C",
         "さくら 夢 ｶﾗｵｹ 表能"},
        // ASCII stays itself in Shift-JIS, "\" and "~" included.
        {{TTextEncoding::ShiftJis}, "a\\b~c", "a\\b~c"},
        {{TTextEncoding::Utf8},
         "\xE3\x81\x82\xE3\x82\x92 \xE9\x9B\xB2 M\xC3\xA4"
         "dchen",
         "あを 雲 Mädchen"},
        {{TTextEncoding::SingleByte, TCodePage::Windows1252},
         "M\xE4"
         "dchen \x80 don\x92t",
         "Mädchen € don’t"},
        {{TTextEncoding::SingleByte, TCodePage::Windows1250},
         "\x9Ailj\xE8"
         "ek",
         "šiljček"},
        {{TTextEncoding::SingleByte, TCodePage::Windows1251}, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {{TTextEncoding::SingleByte, TCodePage::Windows1253}, "\xC1\xE8\xDE\xED\xE1", "Αθήνα"},
        {{TTextEncoding::SingleByte, TCodePage::Windows1254}, "\xDE\xE2\xF0", "Şâğ"},
        {{TTextEncoding::SingleByte, TCodePage::Windows1255}, "\xF9\xEC\xE5\xED", "שלום"},
        {{TTextEncoding::SingleByte, TCodePage::Windows1256}, "\xD3\xE1\xC7\xE3", "سلام"},
        {{TTextEncoding::SingleByte, TCodePage::Windows1257}, "\xD0\xE2\xFE", "Šāž"},
        {{TTextEncoding::SingleByte, TCodePage::Windows1258},
         "Vi\xEA\xD2t",
         "Vi\xC3\xAA\xCC\x89t" /* ê and the combining hook above */},
        {{TTextEncoding::SingleByte, TCodePage::Windows874}, "\xCA\xC7\xD1\xCA\xB4\xD5", "สวัสดี"},
    };
    return cases;
}

TEST(TextCodec, ShowsTheTextAsWrittenAndTypingItGivesTheSameBytes) {
    for (const TWritten& c : WrittenTexts()) {
        SCOPED_TRACE(lv::CodecName(c.Codec) + " " + c.Shown);
        EXPECT_EQ(lv::DecodeText(c.Bytes, c.Codec), c.Shown);
        std::size_t replaced = 99;
        EXPECT_EQ(lv::EncodeText(c.Shown, c.Codec, &replaced), c.Bytes);
        EXPECT_EQ(replaced, 0u);
    }
}

// The character walk gives each Shift-JIS or UTF-8 character as one, with the
// lengths the view needs to place the caret.
TEST(TextCodec, CharactersTakeTheirBytes) {
    std::vector<std::pair<std::size_t, char32_t>> got;
    lv::ForEachDecodedChar(
        {TTextEncoding::ShiftJis}, "a\x82\xA0\xB6",
        [&](std::size_t at, std::size_t n, char32_t cp) { got.emplace_back(at * 10 + n, cp); });
    EXPECT_EQ(got,
              (std::vector<std::pair<std::size_t, char32_t>>{{1, U'a'}, {12, U'あ'}, {31, U'ｶ'}}));
    got.clear();
    lv::ForEachDecodedChar(
        {TTextEncoding::Utf8}, "\xE3\x81\x82x\xF0\x9F\x8E\xA4",
        [&](std::size_t at, std::size_t n, char32_t cp) { got.emplace_back(at * 10 + n, cp); });
    EXPECT_EQ(got,
              (std::vector<std::pair<std::size_t, char32_t>>{{3, U'あ'}, {31, U'x'}, {44, U'🎤'}}));
}

// Every byte, and in Shift-JIS every byte pair, comes back as it was: bytes
// that make no character (a lead byte without its second byte, a stray UTF-8
// continuation byte) are kept too. Only Shift-JIS has characters with two byte
// pairs (the duplicated NEC and IBM rows): such a pair comes back as the other
// one with the same character, and the view keeps unchanged lines' own bytes.
TEST(TextCodec, EveryByteSurvivesTheWayThereAndBack) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::mt19937 random(20261213);
    std::vector<std::string> samples = {all};
    for (int k = 0; k < 200; ++k) {
        std::string s(1 + random() % 24, '\0');
        for (char& c : s)
            c = static_cast<char>(0x80 + random() % 0x80); // mostly lead and continuation bytes
        samples.push_back(s);
    }
    for (const TTextCodec& codec : AllCodecs()) {
        SCOPED_TRACE(lv::CodecName(codec));
        for (const std::string& s : samples) {
            std::size_t replaced = 99;
            const std::string shown = lv::DecodeText(s, codec);
            const std::string back = lv::EncodeText(shown, codec, &replaced);
            EXPECT_EQ(replaced, 0u);
            if (codec.Encoding == TTextEncoding::ShiftJis)
                EXPECT_EQ(lv::DecodeText(back, codec), shown);
            else
                EXPECT_EQ(back, s);
        }
    }
    std::size_t pairs = 0, duplicates = 0;
    const TTextCodec sjis{TTextEncoding::ShiftJis};
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::string shown = lv::DecodeText(pair, sjis);
            const std::string back = lv::EncodeText(shown, sjis);
            ++pairs;
            if (back == pair) continue;
            ++duplicates;
            EXPECT_EQ(lv::DecodeText(back, sjis), shown) << std::hex << lead << " " << trail;
        }
    EXPECT_LT(duplicates, 500u) << pairs;
    EXPECT_EQ(lv::EncodeText("\xE3\x81\x82", sjis), "\x82\xA0"); // the common pairs are themselves
}

struct TTyped {
    TTextCodec Codec;
    std::string Typed; // UTF-8
    std::string Stored;
    std::size_t Replaced;
};

// Typed characters become the song's own bytes; what the encoding cannot hold becomes "?".
TEST(TextCodec, TypedTextIsStoredInTheSongsEncoding) {
    const std::vector<TTyped> cases = {
        {{TTextEncoding::ShiftJis}, "夢のあと", "\x96\xB2\x82\xCC\x82\xA0\x82\xC6", 0},
        {{TTextEncoding::ShiftJis}, "ｶﾗ~é", "\xB6\xD7~?", 1},
        {{TTextEncoding::Utf8},
         "夢のあと é",
         "\xE5\xA4\xA2\xE3\x81\xAE\xE3\x81\x82\xE3\x81\xA8 \xC3\xA9",
         0},
        {{TTextEncoding::SingleByte, TCodePage::Windows1252},
         "Mädchen 夢",
         "M\xE4"
         "dchen ?",
         1},
        {{TTextEncoding::SingleByte, TCodePage::Windows1251}, "Жé", "\xC6?", 1},
        {{TTextEncoding::Utf8}, std::string("a\xFF", 2), "a?", 1}, // malformed UTF-8 input
    };
    for (const TTyped& c : cases) {
        SCOPED_TRACE(lv::CodecName(c.Codec) + " " + c.Typed);
        std::size_t replaced = 99;
        EXPECT_EQ(lv::EncodeText(c.Typed, c.Codec, &replaced), c.Stored);
        EXPECT_EQ(replaced, c.Replaced);
    }
}

TEST(TextCodec, TheSettingsCharacterSetNamesTheEncoding) {
    EXPECT_EQ(lv::CodecForCharset(128), (TTextCodec{TTextEncoding::ShiftJis}));
    EXPECT_EQ(lv::CodecForCharset(204),
              (TTextCodec{TTextEncoding::SingleByte, TCodePage::Windows1251}));
    EXPECT_EQ(lv::CodecForCharset(0), (TTextCodec{}));
    EXPECT_EQ(lv::CodecName(lv::CodecForCharset(128)), "Shift-JIS (932)");
    EXPECT_EQ(lv::CodecName(lv::CodecForCharset(222)), "Windows-874");
}

} // namespace
