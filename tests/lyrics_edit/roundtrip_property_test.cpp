// Two round trips that must leave every sung syllable as it was, text and
// tick: open -> save -> open, and export -> import of the unchanged text.
// They run over every song of the corpus and over songs shaped like the real
// karaoke files users bring: with and without title lines, lyric or text
// events, one character per event, a second voice on another track.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Corpus.h"
#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "SongFixture.h"
#include "lyrics/TextEditing.h"
#include "lyrics/TextImport.h"
#include "model/LyricHeader.h"
#include "session/ConfirmedCommands.h"
#include "session/OpenSong.h"
#include "writer/Writer.h"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::pair<std::int32_t, std::string>>;
using lvtest::TSmfBuilder;
using lvtest::TTrackBuilder;

// The sung syllables: entries after the title and artist lines, line breaks
// left out (blank lines may merge in the text format).
Rows Sung(const lv::TSong& song) {
    Rows rows;
    const std::int32_t from = lv::HeaderEntryCount(song.Lyrics);
    for (std::int32_t i = from; i < song.Lyrics.Count(); ++i) {
        const auto& h = song.Lyrics.Entries()[std::size_t(i)];
        if (h.Text != "\r") rows.emplace_back(h.Tick, h.Text);
    }
    return rows;
}

struct TOpened {
    lvtest::TFakeDialogs Dialogs;
    lv::TSong Song;
    lv::TSongContext Context;
    TOpened() {
        Dialogs.DefaultAnswer = true;
        Context.Dialogs = &Dialogs;
    }
};

// Opens, saves in the song's own format, opens again: the whole table stays.
void ExpectSaveKeepsTheTable(const lv::AByte& image, const std::string& dir) {
    TOpened first;
    lv::OpenSongFromImage(first.Song, first.Context, image, dir + "/song.mid");
    const Rows before = lvtest::SyllableRows(first.Song);
    const lv::AByte saved = first.Song.SourceFormat == 0
                                ? lv::BuildFormat0Image(first.Song, dir + "/song.mid")
                                : lv::BuildFormat1Image(first.Song);
    TOpened second;
    lv::OpenSongFromImage(second.Song, second.Context, saved, dir + "/song.mid");
    EXPECT_EQ(lvtest::SyllableRows(second.Song), before);
}

// Exports the lyric text, imports it unchanged: every sung syllable stays.
void ExpectExportImportKeepsTheLyric(const lv::AByte& image, const std::string& dir) {
    TOpened opened;
    lv::TSong& song = opened.Song;
    lv::TSongContext& ctx = opened.Context;
    lv::OpenSongFromImage(song, ctx, image, dir + "/song.mid");
    if (song.Lyrics.Count() == 0 || lv::LyricTextLines(song).size() <= 2) return;
    const Rows before = Sung(song);
    const std::string text = dir + "/lyric.txt";
    ASSERT_TRUE(lv::SaveLyricTextFile(song, ctx, text));
    lv::TEditorText editor;
    ASSERT_TRUE(lv::LoadLyricTextFile(song, ctx, editor, text, 1, nullptr, dir).Loaded);
    ASSERT_TRUE(lv::FinishEditing(song, ctx, editor));
    EXPECT_EQ(Sung(song), before);
    EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
}

// --- songs shaped like real ones ---------------------------------------------

// Syllables of words, some of one syllable, some of two or three.
const char* const kWords[][3] = {
    {"Hel", "lo", nullptr},       {"my", nullptr, nullptr}, {"dar", "ling", nullptr},
    {"don't", nullptr, nullptr},  {"we", nullptr, nullptr}, {"e", "ver", "more"},
    {"night,", nullptr, nullptr}, {"sing", "ing", nullptr}, {"la", nullptr, nullptr},
    {"to", "mor", "row"},
};

struct TSyllable {
    std::uint32_t Tick;
    std::string Text; // with its word space; "\r" a line break
};

// `lines` lyric lines from tick `start`, an empty line after every fourth.
std::vector<TSyllable> Lyric(int lines, std::uint32_t start, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<TSyllable> out;
    std::uint32_t tick = start;
    for (int line = 0; line < lines; ++line) {
        const int words = 3 + int(rng() % 4);
        for (int w = 0; w < words; ++w) {
            const auto& word = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
            for (int s = 0; s < 3 && word[s]; ++s) {
                const bool last = s == 2 || !word[s + 1];
                out.push_back({tick, std::string(word[s]) + (last && w + 1 < words ? " " : "")});
                tick += (rng() % 3 == 0) ? 120 : 240;
            }
        }
        out.push_back({tick, "\r"});
        if (line % 4 == 3) out.push_back({tick + 480, "\r"});
        tick += 960;
    }
    return out;
}

void AddLyrics(TTrackBuilder& t, const std::vector<TSyllable>& lyric, int type = 5) {
    std::uint32_t now = 0;
    for (const auto& s : lyric) {
        t.Meta(s.Tick - now, type, s.Text);
        now = s.Tick;
    }
}

lv::AByte Finish(TSmfBuilder& smf, TTrackBuilder& melody, std::uint32_t now) {
    melody.NoteOn(now, 0, 60, 100).NoteOff(240, 0, 60).EndOfTrack(0);
    return smf.Build();
}

std::vector<std::pair<std::string, lv::AByte>> ShapedSongs() {
    std::vector<std::pair<std::string, lv::AByte>> songs;
    {
        // Lyric events, no title lines, the first syllable at bar 3.
        TSmfBuilder smf(1, 480);
        smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack(0);
        auto lyric = Lyric(40, 3840, 1);
        auto& t = smf.AddTrack();
        AddLyrics(t, lyric);
        songs.emplace_back("no title lines", Finish(smf, t, 960));
    }
    {
        // As this program writes: title at 108, artist just before the lyric.
        TSmfBuilder smf(0, 480);
        auto& t = smf.AddTrack();
        t.Tempo(0, 600000);
        std::vector<TSyllable> lyric = {
            {108, "My Song"}, {112, "\r"}, {1912, "The Band"}, {1916, "\r"}};
        for (const auto& s : Lyric(30, 1920, 2))
            lyric.push_back(s);
        AddLyrics(t, lyric);
        songs.emplace_back("title and artist", Finish(smf, t, 480));
    }
    {
        // Soft karaoke text events with information and credit lines.
        TSmfBuilder smf(1, 120);
        smf.AddTrack().Tempo(0, 500000).EndOfTrack(0);
        auto& t = smf.AddTrack();
        t.Text(0, "@KMIDI KARAOKE FILE")
            .Text(0, "@V0100")
            .Text(0, "@IA song")
            .Text(0, "@WALL rights reserved")
            .Text(0, "@TThe Song")
            .Text(0, "@TThe Singer");
        std::vector<TSyllable> lyric;
        bool lineStart = true;
        for (auto s : Lyric(25, 960, 3)) {
            if (s.Text == "\r") {
                lineStart = true;
                continue;
            }
            if (lineStart) s.Text = (lyric.empty() ? "\\" : "/") + s.Text;
            lineStart = false;
            lyric.push_back(s);
        }
        AddLyrics(t, lyric, 1);
        songs.emplace_back("karaoke text events", Finish(smf, t, 480));
    }
    {
        // Karaoke text events with a title and no artist line.
        TSmfBuilder smf(1, 96);
        smf.AddTrack().Tempo(0, 500000).EndOfTrack(0);
        auto& t = smf.AddTrack();
        t.Text(0, "@TOnly A Title");
        std::vector<TSyllable> lyric;
        bool lineStart = true;
        for (auto s : Lyric(20, 384, 4)) {
            if (s.Text == "\r") {
                lineStart = true;
                continue;
            }
            if (lineStart) s.Text = "/" + s.Text;
            lineStart = false;
            lyric.push_back(s);
        }
        AddLyrics(t, lyric, 1);
        songs.emplace_back("karaoke title only", Finish(smf, t, 96));
    }
    {
        // One character per lyric event, the word spaces in events of their own.
        TSmfBuilder smf(1, 480);
        smf.AddTrack().Tempo(0, 500000).EndOfTrack(0);
        auto& t = smf.AddTrack();
        std::vector<TSyllable> chars;
        for (const auto& s : Lyric(15, 1920, 5)) {
            std::uint32_t tick = s.Tick;
            if (s.Text == "\r") {
                chars.push_back(s);
                continue;
            }
            for (char c : s.Text)
                chars.push_back({tick++, std::string(1, c)});
        }
        AddLyrics(t, chars);
        songs.emplace_back("one character per event", Finish(smf, t, 480));
    }
    {
        // A second voice on its own track, interleaved with the first.
        TSmfBuilder smf(1, 480);
        smf.AddTrack().Tempo(0, 500000).EndOfTrack(0);
        auto first = Lyric(20, 1920, 6);
        std::vector<TSyllable> one, two;
        for (std::size_t i = 0; i < first.size(); ++i)
            ((i / 12) % 2 ? two : one).push_back(first[i]);
        auto& a = smf.AddTrack();
        AddLyrics(a, one);
        Finish(smf, a, 480);
        auto& b = smf.AddTrack();
        AddLyrics(b, two);
        b.EndOfTrack(0);
        songs.emplace_back("two voices", smf.Build());
    }
    return songs;
}

} // namespace

TEST(LyricRoundTrip, SongsShapedLikeRealOnesKeepEverySyllable) {
    const std::string dir = lvtest::MakeTempDir("lv_roundtrip");
    for (const auto& [name, image] : ShapedSongs()) {
        SCOPED_TRACE(name);
        TOpened opened;
        lv::OpenSongFromImage(opened.Song, opened.Context, image, dir + "/song.mid");
        ASSERT_GT(opened.Song.Lyrics.Count(), 100);
        ExpectSaveKeepsTheTable(image, dir);
        ExpectExportImportKeepsTheLyric(image, dir);
    }
    fs::remove_all(dir);
}

TEST(LyricRoundTrip, EveryCorpusSongKeepsEverySyllable) {
    LV_NEED_CORPUS();
    const auto files = lvtest::CorpusFiles({".mid", ".MID", ".kar"});
    const std::string dir = lvtest::MakeTempDir("lv_roundtrip_corpus");
    int opened = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const lv::AByte image = lvtest::ReadFileBytes(file);
        try {
            TOpened probe;
            lv::OpenSongFromImage(probe.Song, probe.Context, image, file);
        } catch (const std::exception&) {
            continue; // files the reader refuses are the reader's tests
        }
        ++opened;
        ExpectSaveKeepsTheTable(image, dir);
        ExpectExportImportKeepsTheLyric(image, dir);
    }
    EXPECT_GT(opened, 0);
    fs::remove_all(dir);
}
