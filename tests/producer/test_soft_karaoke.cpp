// Soft-karaoke compatible saving: the lyrics also as a "Words" text track.
// mido reads what was written: the same syllables at the same ticks in both
// forms, the song's own header lines kept; reopening takes the lyric events.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "session/Session.h"

namespace {

// A soft-karaoke song as players know it: "@K" and "@V" in a track of their
// own, the words track with "@L", "@T" and "@I" lines and "\" and "/" marks.
lv::AByte KarSong() {
    lvtest::TSmfBuilder smf(1, 120);
    auto& c = smf.AddTrack();
    c.Tempo(0, 600000).TimeSig(0, 4, 2).EndOfTrack();
    auto& k = smf.AddTrack();
    k.Name(0, "Soft Karaoke").Text(0, "@KMIDI KARAOKE FILE").Text(0, "@V0100").Text(0, "@Iby us");
    k.EndOfTrack();
    auto& w = smf.AddTrack();
    w.Name(0, "Words").Text(0, "@LENGL").Text(0, "@TOld Title").Text(0, "@TOld Band");
    w.Text(240, "\\Hel").Text(120, "lo ").Text(120, "world").Text(240, "/A").Text(120, "gain ");
    w.Text(120, "and ").Text(240, "\\Ver").Text(120, "se ").Text(120, "two");
    w.EndOfTrack();
    auto& m = smf.AddTrack();
    for (int i = 0; i < 10; ++i)
        m.NoteOn(i == 0 ? 240 : 20, 0, 60 + i, 100).NoteOff(100, 0, 60 + i);
    m.Control(960, 0, 7, 100).EndOfTrack();
    return smf.Build();
}

// What mido reads: "L tick text" for lyric events (line breaks left out),
// "W tick text" for text events of the track named Words, "N name" per track.
std::vector<std::string> Mido(const std::string& path) {
    const std::string script = R"PY(
import sys, mido
m = mido.MidiFile(sys.argv[1])
for t in m.tracks:
    name = ''.join(e.name for e in t if e.type == 'track_name')
    if m.type == 0:
        name = 'Words'  # the one track holds both forms
    print('N', name)
    tick = 0
    for e in t:
        tick += e.time
        if e.type == 'lyrics' and e.text != '\r':
            print('L', tick, e.text)
        elif e.type == 'text' and name == 'Words':
            print('W', tick, e.text)
)PY";
    const std::string file = path + ".py";
    lvtest::WriteText(file, script);
    const lvtest::TRun r = lvtest::RunShell("/usr/bin/python3 '" + file + "' '" + path + "' 2>&1");
    std::vector<std::string> rows;
    std::istringstream in(r.Out);
    for (std::string line; std::getline(in, line);)
        rows.push_back(line);
    return rows;
}

std::vector<std::string> Rows(const std::vector<std::string>& all, char kind) {
    std::vector<std::string> out;
    for (const auto& r : all)
        if (r[0] == kind) out.push_back(r.substr(2));
    return out;
}

// "tick text" of the sung syllables in both forms: lyric events after the
// title and performer lines; text events without header lines and marks.
struct TForms {
    std::vector<std::string> Lyrics, Words, Headers;
};
TForms Forms(const std::vector<std::string>& all) {
    TForms f;
    const auto lyrics = Rows(all, 'L');
    f.Lyrics.assign(lyrics.begin() + std::min<std::size_t>(2, lyrics.size()), lyrics.end());
    for (const auto& w : Rows(all, 'W')) {
        const auto blank = w.find(' ');
        std::string text = w.substr(blank + 1);
        if (text[0] == '@') {
            f.Headers.push_back(text);
            continue;
        }
        if (text[0] == '/' || text[0] == '\\') text.erase(0, 1);
        f.Words.push_back(w.substr(0, blank) + " " + text);
    }
    return f;
}

struct SoftKaraoke : ::testing::Test {
    lvtest::TFakeDialogs dialogs;
    std::string dir = lvtest::MakeTempDir("lv-kar");
};

TEST_F(SoftKaraoke, BothFormsCarryTheSameSyllablesAtTheSameTicks) {
    const std::string source = dir + "/song.kar";
    lvtest::WriteFileBytes(source, KarSong());
    for (lv::TSaveFormat format : {lv::TSaveFormat::Format1, lv::TSaveFormat::Format0}) {
        const bool f0 = format == lv::TSaveFormat::Format0;
        SCOPED_TRACE(f0 ? "format 0" : "format 1");
        lv::TSession session(&dialogs);
        session.Config().SoftKaraoke = true;
        session.Open(source);
        ASSERT_EQ(session.Song().LyricSourceType, 1) << "read from the text events";
        const std::string out = dir + (f0 ? "/out0.kar" : "/out1.kar");
        ASSERT_TRUE(session.SaveAs(out, format));

        const auto all = Mido(out);
        const TForms f = Forms(all);
        EXPECT_EQ(f.Lyrics,
                  (std::vector<std::string>{"240 Hel", "360 lo ", "480 world", "720 A", "840 gain ",
                                            "960 and", "1200 Ver", "1320 se ", "1440 two"}));
        EXPECT_EQ(f.Words, f.Lyrics);
        if (!f0) {
            // The song's own header lines, title and performer as "@T".
            EXPECT_EQ(f.Headers,
                      (std::vector<std::string>{"@KMIDI KARAOKE FILE", "@V0100", "@Iby us",
                                                "@LENGL", "@TOld Title", "@TOld Band"}));
            // Line marks where the lines begin (the table keeps no paragraphs
            // apart from empty lines, so "\Ver" comes back as a new line).
            const auto words = Rows(all, 'W');
            EXPECT_NE(std::find(words.begin(), words.end(), "240 \\Hel"), words.end());
            EXPECT_NE(std::find(words.begin(), words.end(), "720 /A"), words.end());
            EXPECT_NE(std::find(words.begin(), words.end(), "1200 /Ver"), words.end());
        }

        // Reopened, the lyric events are the source; saving again writes the same bytes.
        lv::TSession again(&dialogs);
        again.Config().SoftKaraoke = true;
        again.Open(out);
        EXPECT_EQ(again.Song().LyricSourceType, 5);
        ASSERT_EQ(again.Song().Lyrics.Count(), session.Song().Lyrics.Count());
        for (std::int32_t i = 0; i < again.Song().Lyrics.Count(); ++i) {
            EXPECT_EQ(again.Song().Lyrics.Entries()[i].Text,
                      session.Song().Lyrics.Entries()[i].Text)
                << i;
            EXPECT_EQ(again.Song().Lyrics.Entries()[i].Tick,
                      session.Song().Lyrics.Entries()[i].Tick)
                << i;
        }
        // The same name in another folder: format 0 names its track after the file.
        std::filesystem::create_directories(dir + "/again");
        const std::string second = dir + "/again" + out.substr(dir.size());
        ASSERT_TRUE(again.SaveAs(second, format));
        EXPECT_EQ(lvtest::ReadFileBytes(second), lvtest::ReadFileBytes(out))
            << "no second words track, no header line twice";
    }
}

// With the setting off, a song read from soft-karaoke text events still keeps
// that form (header lines, marks) next to its lyric events; a song with lyric
// events only is written with lyric events only.
TEST_F(SoftKaraoke, OffKeepsTheFormTheSongCameIn) {
    const std::string source = dir + "/song.kar";
    lvtest::WriteFileBytes(source, KarSong());
    lv::TSession session(&dialogs);
    session.Open(source);
    ASSERT_FALSE(session.Config().SoftKaraoke);
    ASSERT_TRUE(session.SaveAs(dir + "/kept.mid"));
    const auto all = Mido(dir + "/kept.mid");
    const TForms f = Forms(all);
    EXPECT_EQ(f.Headers, (std::vector<std::string>{"@KMIDI KARAOKE FILE", "@V0100", "@Iby us",
                                                   "@LENGL", "@TOld Title", "@TOld Band"}));
    EXPECT_EQ(f.Words, f.Lyrics);
    EXPECT_EQ(Rows(all, 'L').size(), 11u);

    lvtest::TSmfBuilder smf(1, 96);
    auto& t = smf.AddTrack();
    t.Lyric(108, "Song").Lyric(4, "\r").Lyric(4, "Band").Lyric(4, "\r");
    t.Lyric(200, "one ").Lyric(96, "two").NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).EndOfTrack();
    lv::TSession plain(&dialogs);
    plain.OpenImage(smf.Build(), "plain.mid");
    ASSERT_TRUE(plain.SaveAs(dir + "/plain.mid", lv::TSaveFormat::Format1));
    const auto lyricsOnly = Mido(dir + "/plain.mid");
    EXPECT_TRUE(Rows(lyricsOnly, 'W').empty());
    EXPECT_EQ(Rows(lyricsOnly, 'L').size(), 4u);
}

// A song with lyric events only gets the standard header lines.
TEST_F(SoftKaraoke, LyricEventSongGetsStandardHeaders) {
    lvtest::TSmfBuilder smf(0, 96);
    auto& t = smf.AddTrack();
    t.Tempo(0, 500000).Lyric(108, "Song").Lyric(4, "\r").Lyric(4, "Band").Lyric(4, "\r");
    t.Lyric(200, "one ").Lyric(96, "two").Lyric(4, "\r").Lyric(92, "three");
    t.NoteOn(96, 0, 60, 100).NoteOff(96, 0, 60).EndOfTrack();
    lv::TSession session(&dialogs);
    session.Config().SoftKaraoke = true;
    session.Config().CopyrightString = "(c) us";
    session.OpenImage(smf.Build(), "song.mid");
    ASSERT_TRUE(session.SaveAs(dir + "/lyr.mid", lv::TSaveFormat::Format1));
    const auto all = Mido(dir + "/lyr.mid");
    const TForms f = Forms(all);
    EXPECT_EQ(f.Headers,
              (std::vector<std::string>{"@KMIDI KARAOKE FILE", "@V0100", "@TSong", "@TBand"}));
    EXPECT_EQ(Rows(all, 'W').size(), 7u);
    const auto lyrics = Rows(all, 'L');
    // Copyright line, title, performer, then the sung syllables.
    ASSERT_EQ(lyrics.size(), 6u);
    EXPECT_EQ(f.Words, std::vector<std::string>(lyrics.begin() + 3, lyrics.end()));
}

} // namespace
