// Japanese lyrics keep every byte: a song in Shift-JIS (hiragana with the lead
// byte 0x82, kanji whose second byte is "_" or "\") or UTF-8 (characters with
// the continuation bytes 0x82 and 0x92) opens with its own encoding, and
// open -> save -> open gives the same syllables, the same lyric bytes as mido
// reads them, and the same file on a second save. A Windows-1252 song still
// gets the plain apostrophe for its typographic one. Also as a soft-karaoke
// song (text events), whose text track is written again.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Corpus.h"
#include "SmfBuilder.h"
#include "SongFixture.h"
#include "WriterTestSupport.h"
#include "model/LyricHeader.h"
#include "session/OpenSong.h"
#include "writer/Writer.h"

using namespace lvtest;

namespace {

using ALines = std::vector<std::vector<std::string>>;

struct TEncodingCase {
    const char* Name;
    lv::TTextEncoding Expected;
    std::string Title, Performer;
    ALines Lines;      // syllables as the file holds them, line by line
    std::string Mark;  // a text event in the first track ("" none)
    ALines OpenedAs{}; // the syllables after opening, when they differ
    std::string TitleOpenedAs{};
};

// Hiragana and kanji in Shift-JIS.
const std::string kSa = "\x82\xB3", kKu = "\x82\xAD", kRa = "\x82\xE7", kHa = "\x82\xCD",
                  kNa = "\x82\xC8", kKi = "\x82\xAB", kMi = "\x82\xDD", kA = "\x82\xA0",
                  kTa = "\x82\xBD", kYu = "\x82\xE4", kMe = "\x82\xDF", kKo = "\x82\xB1",
                  kRo = "\x82\xEB", kYume = "\x96\xB2", kSora = "\x8B\xF3", kUta = "\x89\xCC";
// Kanji whose second Shift-JIS byte is "_" (0x5F) or "\" (0x5C): 雲 表 能 and ソ.
const std::string kKumo = "\x89\x5F", kHyou = "\x95\x5C", kNou = "\x94\x5C", kSo = "\x83\x5C";
// UTF-8: あ を け も with the continuation bytes 0x82, 0x92, 0x91; 雲 夢 空.
const std::string kUa = "\xE3\x81\x82", kUwo = "\xE3\x82\x92", kUke = "\xE3\x81\x91",
                  kUmo = "\xE3\x82\x82", kUkumo = "\xE9\x9B\xB2", kUyume = "\xE5\xA4\xA2",
                  kUsora = "\xE7\xA9\xBA";

const std::vector<TEncodingCase>& Cases() {
    static const std::vector<TEncodingCase> cases = {
        {"shift-jis hiragana",
         lv::TTextEncoding::ShiftJis,
         kSa + kKu + kRa,
         kUta + kYume,
         {{kSa, kKu, kRa, kSa, kKu, kRa},
          {kHa, kNa, kNa, kKi, kMi, kYume},
          {kA, kNa, kTa, kYu, kMe, kSora},
          {kKo, kKo, kRo, kHa, kNa, kUta}},
         ""},
        {"shift-jis second bytes _ and \\",
         lv::TTextEncoding::ShiftJis,
         kKumo + kHyou,
         kNou + kSo,
         {{kKumo, kHyou, kSa, kKu, kRa, kKumo + kKumo},
          {kNou, kKo, kKo, kRo, kSo, kHa, kNa},
          {kKumo + " ", kYume, kSora + kHyou, kA, kNa, kTa},
          {kYu, kMe, kKumo, kNou, kMi, kKi}},
         ""},
        {"shift-jis named by its tag",
         lv::TTextEncoding::ShiftJis,
         kKumo,
         kHyou,
         {{kKumo, kHyou}, {kNou, kKumo}},
         "{@JP}"},
        {"utf-8 continuation bytes 0x82 0x92",
         lv::TTextEncoding::Utf8,
         kUa + kUwo,
         kUkumo,
         {{kUa, kUwo, kUke, kUmo, kUyume}, {kUsora, kUkumo, kUa, kUke}, {kUmo, kUwo, kUyume + kUa}},
         ""},
        {"windows-1252 typographic apostrophe",
         lv::TTextEncoding::SingleByte,
         "Don\x92t Go",
         "Ren\xE9"
         "e",
         {{"don\x92t ", "cry ", "for ", "me"},
          {"sch\xF6", "ne ", "Stra",
           "\xDF"
           "e"}},
         "",
         {{"don't ", "cry ", "for ", "me"},
          {"sch\xF6", "ne ", "Stra",
           "\xDF"
           "e"}},
         "Don't Go"},
        {"windows-1252 accented letters",
         lv::TTextEncoding::SingleByte,
         "Tr\xE4ume",
         "Die M\xF6wen",
         {{"M\xE4"
           "d",
           "chen ",
           "f\xFC"
           "r ",
           "dich"},
          {"\xE9", "t\xE9 ", "\xE0 ", "Pa", "ris"}},
         ""},
    };
    return cases;
}

std::string TitleOpened(const TEncodingCase& c) {
    return c.TitleOpenedAs.empty() ? c.Title : c.TitleOpenedAs;
}

// Title and performer lines at tick 0, then every line of syllables one beat
// apart on melody notes, a line break after each line.
AByte LyricEventSong(const TEncodingCase& c) {
    TSmfBuilder smf(1, 480);
    auto& conductor = smf.AddTrack();
    conductor.Tempo(0, 500000).TimeSig(0, 4, 2);
    if (!c.Mark.empty()) conductor.Text(0, c.Mark);
    conductor.EndOfTrack();
    auto& t = smf.AddTrack();
    t.Lyric(0, c.Title).Lyric(0, "\r").Lyric(0, c.Performer).Lyric(0, "\r");
    std::uint32_t delta = 1920;
    for (const auto& line : c.Lines) {
        for (const std::string& s : line) {
            t.Lyric(delta, s).NoteOn(0, 0, 64, 100).NoteOff(400, 0, 64);
            delta = 80;
        }
        t.Lyric(40, "\r");
        delta = 40;
    }
    t.EndOfTrack(480);
    return smf.Build();
}

// The same lyric as soft-karaoke text events: header lines, "\" before the
// first line, "/" before every other one.
AByte TextEventSong(const TEncodingCase& c) {
    TSmfBuilder smf(1, 480);
    auto& conductor = smf.AddTrack();
    conductor.Tempo(0, 500000).TimeSig(0, 4, 2);
    if (!c.Mark.empty()) conductor.Text(0, c.Mark);
    conductor.EndOfTrack();
    auto& w = smf.AddTrack();
    w.Name(0, "Words").Text(0, "@KMIDI KARAOKE FILE").Text(0, "@V0100");
    w.Text(0, "@T" + c.Title).Text(0, "@T" + c.Performer);
    std::uint32_t delta = 1920;
    for (std::size_t l = 0; l < c.Lines.size(); ++l) {
        for (std::size_t k = 0; k < c.Lines[l].size(); ++k) {
            const std::string mark = k > 0 ? "" : l == 0 ? "\\" : "/";
            w.Text(delta, mark + c.Lines[l][k]);
            delta = 480;
        }
    }
    w.EndOfTrack(480);
    auto& m = smf.AddTrack();
    delta = 1920;
    for (const auto& line : c.Lines)
        for (std::size_t k = 0; k < line.size(); ++k) {
            m.NoteOn(delta, 0, 64, 100).NoteOff(400, 0, 64);
            delta = 80;
        }
    m.EndOfTrack(480);
    return smf.Build();
}

lv::TSong Open(const AByte& image) {
    lv::TSong song;
    lv::OpenSongFromImage(song, image, "song.mid");
    EXPECT_TRUE(song.SongLoaded);
    return song;
}

// The sung syllables of the table, line breaks and header lines left out.
std::vector<std::string> SungTexts(const lv::TSong& song) {
    std::vector<std::string> out;
    const std::int32_t header = lv::HeaderEntryCount(song.Lyrics);
    for (std::int32_t i = header; i < song.Lyrics.Count(); ++i) {
        const std::string& t = song.Lyrics.Entries()[static_cast<std::size_t>(i)].Text;
        if (t != "\r" && !t.empty()) out.push_back(t);
    }
    return out;
}

std::vector<std::string> Flat(const ALines& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines)
        out.insert(out.end(), line.begin(), line.end());
    return out;
}

// The data of every meta event of one type as mido reads it, in file order.
std::vector<std::string> MidoMetaTexts(const AByte& image, int type) {
    std::vector<std::string> texts;
    for (auto& [tick, text] : MidoMetaEvents(image, type))
        texts.push_back(std::move(text));
    return texts;
}

// Readable bytes for a failure.
std::string Bytes(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) {
        out += '[';
        for (unsigned char c : t) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", c);
            out += hex;
        }
        out += ']';
    }
    return out;
}

class LyricEncoding : public ::testing::TestWithParam<TEncodingCase> {};

TEST_P(LyricEncoding, LyricEventsKeepEveryByteThroughSaves) {
    const TEncodingCase& c = GetParam();
    const std::vector<std::string> expected = Flat(c.OpenedAs.empty() ? c.Lines : c.OpenedAs);
    const lv::TSong first = Open(LyricEventSong(c));
    EXPECT_EQ(first.TextEncoding, c.Expected) << lv::TextEncodingName(first.TextEncoding);
    EXPECT_EQ(Bytes(SungTexts(first)), Bytes(expected));
    for (const int format : {1, 0}) {
        SCOPED_TRACE("saved as format " + std::to_string(format));
        const AByte once =
            format == 0 ? lv::BuildFormat0Image(first, "song.mid") : lv::BuildFormat1Image(first);
        // mido reads the syllables with their bytes (after the header lines).
        std::vector<std::string> lyrics;
        for (const std::string& t : MidoMetaTexts(once, 5))
            if (t != "\r" && !t.empty()) lyrics.push_back(t);
        ASSERT_GE(lyrics.size(), 2u);
        EXPECT_EQ(Bytes({lyrics[0], lyrics[1]}), Bytes({TitleOpened(c), c.Performer}));
        lyrics.erase(lyrics.begin(), lyrics.begin() + 2);
        EXPECT_EQ(Bytes(lyrics), Bytes(expected));

        const lv::TSong again = Open(once);
        EXPECT_EQ(again.TextEncoding, c.Expected);
        EXPECT_EQ(SyllableRows(again), SyllableRows(first));
        const AByte twice =
            format == 0 ? lv::BuildFormat0Image(again, "song.mid") : lv::BuildFormat1Image(again);
        EXPECT_EQ(Hex(twice), Hex(once));
    }
}

TEST_P(LyricEncoding, SoftKaraokeTextKeepsEveryByteThroughSaves) {
    const TEncodingCase& c = GetParam();
    const std::vector<std::string> expected = Flat(c.OpenedAs.empty() ? c.Lines : c.OpenedAs);
    const lv::TSong first = Open(TextEventSong(c));
    EXPECT_EQ(first.TextEncoding, c.Expected) << lv::TextEncodingName(first.TextEncoding);
    EXPECT_EQ(Bytes(SungTexts(first)), Bytes(expected));
    const AByte once = lv::BuildFormat1Image(first);
    // The text track written again: its title lines and syllables (marks
    // taken off) carry the same bytes.
    std::vector<std::string> titles, sung;
    for (const std::string& t : MidoMetaTexts(once, 1)) {
        if (t.rfind("@T", 0) == 0) {
            titles.push_back(t.substr(2));
        } else if (!t.empty() && t[0] != '@' && t != "\r" && t != "{@JP}") {
            sung.push_back(t[0] == '\\' || t[0] == '/' ? t.substr(1) : t);
        }
    }
    EXPECT_EQ(Bytes(titles), Bytes({TitleOpened(c), c.Performer}));
    EXPECT_EQ(Bytes(sung), Bytes(expected));
    const lv::TSong again = Open(once);
    EXPECT_EQ(SyllableRows(again), SyllableRows(first));
    EXPECT_EQ(Hex(lv::BuildFormat1Image(again)), Hex(once));
}

INSTANTIATE_TEST_SUITE_P(Songs, LyricEncoding, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TEncodingCase>& info) {
                             std::string name;
                             for (const char* p = info.param.Name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
