// lyrivox-cli lyrics lrc-export, lrc-import, check and link --phrases as a
// script uses them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CliRun.h"
#include "PhraseSongs.h"
#include "SmfBuilder.h"

using namespace lvtest;

namespace {

TRun Lyrics(const std::string& args) {
    return RunShell(std::string(LV_CLI_PATH) + " lyrics " + args + " 2>&1");
}

// Four notes on channel 1 at 480, 960, 1440, 1920 and two timed lines on them.
lv::AByte Song(bool extraSyllable) {
    TSmfBuilder b(1, 480);
    auto& t = b.AddTrack();
    t.Tempo(0, 500000).TimeSig(0, 4, 2);
    for (int i = 0; i < 4; ++i)
        t.NoteOn(i == 0 ? 480 : 380, 0, 60 + i, 100).NoteOff(100, 0, 60 + i);
    t.Control(1900, 0, 7, 100).EndOfTrack();
    auto& l = b.AddTrack();
    l.Lyric(108, "Song").Lyric(4, "\r").Lyric(4, "Band").Lyric(4, "\r");
    l.Lyric(360, "Hal").Lyric(480, "lo").Lyric(4, "\r").Lyric(476, "du ");
    if (extraSyllable) l.Lyric(200, "oh ");
    l.Lyric(extraSyllable ? 280 : 480, "da");
    l.EndOfTrack();
    return b.Build();
}

TEST(CliProducer, LrcExportAndImport) {
    const std::string dir = MakeTempDir("lv-cli-lrc");
    const std::string mid = dir + "/song.mid";
    WriteFileBytes(mid, Song(false));

    TRun r = Lyrics("lrc-export " + mid);
    ASSERT_EQ(r.Exit, 0) << r.Out;
    EXPECT_EQ(r.Out, "[ti:Song]\n[ar:Band]\n[00:00.50]Hallo\n[00:01.50]du da\n");
    r = Lyrics("lrc-export --enhanced " + mid + " -o " + dir + "/e.lrc");
    ASSERT_EQ(r.Exit, 0) << r.Out;
    EXPECT_EQ(ReadText(dir + "/e.lrc"), "[ti:Song]\n[ar:Band]\n"
                                        "[00:00.50]<00:00.50>Hal<00:01.00>lo\n"
                                        "[00:01.50]<00:01.50>du <00:02.00>da\n");

    // The second line half a second later, written to another file.
    WriteText(dir + "/late.lrc", "[00:00.50]Hallo\n[00:02.00]du da\n");
    r = Lyrics("lrc-import " + mid + " " + dir + "/late.lrc -o " + dir + "/late.mid");
    ASSERT_EQ(r.Exit, 0) << r.Out;
    r = Lyrics("lrc-export --enhanced " + dir + "/late.mid");
    EXPECT_NE(r.Out.find("[00:02.00]<00:02.00>du <00:02.50>da\n"), std::string::npos) << r.Out;

    // A line too many: exit 1, a message, the song untouched.
    const lv::AByte before = ReadFileBytes(mid);
    WriteText(dir + "/bad.lrc", "[00:00.50]Hallo\n[00:02.00]du da\n[00:03.00]la\n");
    r = Lyrics("lrc-import " + mid + " " + dir + "/bad.lrc");
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Out.find("The LRC file has 3 lyric lines, the song has 2."), std::string::npos)
        << r.Out;
    EXPECT_EQ(ReadFileBytes(mid), before);
    r = Lyrics("lrc-import " + mid + " " + dir + "/missing.lrc");
    EXPECT_EQ(r.Exit, 1) << r.Out;
}

TEST(CliProducer, CheckPrintsTheReport) {
    const std::string dir = MakeTempDir("lv-cli-check");
    WriteFileBytes(dir + "/ok.mid", Song(false));
    WriteFileBytes(dir + "/extra.mid", Song(true));
    TRun r = Lyrics("check " + dir + "/ok.mid");
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Out, "Syllables and melody notes match: 4 syllables, 4 notes.\n");
    r = Lyrics("check --lang de " + dir + "/extra.mid");
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Out, "Zeile 2 (\"du oh da\"): 3 Silben, aber 2 Melodienoten bis zur nächsten "
                     "Zeile.\n");
}

// The first tick of every sung line after the title and performer, as mido
// reads the lyric events.
std::vector<int> MidoLineStarts(const std::string& path) {
    const std::string script = path + ".py";
    WriteText(script, R"PY(
import sys, mido
m = mido.MidiFile(sys.argv[1])
for t in m.tracks:
    tick = 0
    for e in t:
        tick += e.time
        if e.type == 'lyrics':
            print(tick, 'break' if e.text.strip(' ') in ('\r', '\n', '\r\n') else
                  'end' if e.text.endswith(('\r', '\n')) else 'sung')
)PY");
    const TRun r = RunShell("/usr/bin/python3 '" + script + "' '" + path + "' 2>&1");
    std::istringstream in(r.Out);
    std::vector<int> starts;
    int tick = 0, breaks = 0;
    std::string kind;
    bool open = false;
    while (in >> tick >> kind) {
        if (breaks >= 2 && kind != "break" && !open) {
            starts.push_back(tick);
            open = true;
        }
        if (kind != "sung") {
            ++breaks;
            open = false;
        }
    }
    return starts;
}

// Words imported into a bare melody whose channel also plays an intro,
// pickups, grace notes and fills, with one syllable missing: the check names
// a line and fails; the link by phrases puts every other line on its note,
// lists the lines that skipped notes, and the written file says so to mido.
TEST(CliProducer, CheckAndLinkByPhrasesOnTypedWords) {
    const std::string dir = MakeTempDir("lv-cli-phrases");
    lvtest::TPhraseSongShape shape;
    shape.Lyrics = false;
    const lvtest::TPhraseSong song = lvtest::MakePhraseSong(3, shape);
    WriteFileBytes(dir + "/melody.mid", song.Image);
    WriteText(dir + "/words.txt", song.Words + "\r\n");
    TRun r = Lyrics("import " + dir + "/melody.mid " + dir + "/words.txt -o " + dir + "/typed.mid");
    ASSERT_EQ(r.Exit, 0) << r.Out;

    r = Lyrics("check " + dir + "/typed.mid");
    EXPECT_EQ(r.Exit, 1) << r.Out;
    EXPECT_EQ(r.Out.rfind("Line ", 0), 0u) << r.Out;
    EXPECT_NE(r.Out.find("which has no rest before it"), std::string::npos) << r.Out;

    r = Lyrics("link --phrases " + dir + "/typed.mid -o " + dir + "/linked.mid");
    ASSERT_EQ(r.Exit, 0) << r.Out;
    EXPECT_EQ(r.Out.rfind("Linked by phrases: " + std::to_string(song.Lines.size()) + " lines", 0),
              0u)
        << r.Out;
    EXPECT_NE(r.Out.find("Line " + std::to_string(song.MissingLine + 1) + " ("), std::string::npos)
        << r.Out;
    const std::vector<int> starts = MidoLineStarts(dir + "/linked.mid");
    ASSERT_EQ(starts.size(), song.LineTicks.size()) << r.Out;
    for (std::size_t l = 0; l < starts.size(); ++l)
        if (static_cast<int>(l) != song.MissingLine)
            EXPECT_EQ(starts[l], song.LineTicks[l]) << "line " << l + 1;

    // The plain link, for comparison, leaves most lines off their notes.
    r = Lyrics("link " + dir + "/typed.mid -o " + dir + "/plain.mid");
    ASSERT_EQ(r.Exit, 0) << r.Out;
    const std::vector<int> plain = MidoLineStarts(dir + "/plain.mid");
    int on = 0;
    for (std::size_t l = 0; l < plain.size() && l < song.LineTicks.size(); ++l)
        on += plain[l] == song.LineTicks[l];
    EXPECT_LT(on, static_cast<int>(song.LineTicks.size()) / 2);
}

} // namespace

namespace {

// "tick text" rows of the lyric events and of the Words text events (marks
// and header lines left out), as mido reads them.
std::pair<std::string, std::string> BothForms(const std::string& path) {
    const std::string script = path + ".py";
    WriteText(script, R"PY(
import sys, mido
m = mido.MidiFile(sys.argv[1])
lyrics, words, heads = [], [], []
for t in m.tracks:
    named = any(e.type == 'track_name' and e.name == 'Words' for e in t)
    tick = 0
    for e in t:
        tick += e.time
        if e.type == 'lyrics' and e.text != '\r':
            lyrics.append('%d %s' % (tick, e.text))
        elif e.type == 'text' and named:
            if e.text.startswith('@'):
                heads.append(e.text)
            else:
                words.append('%d %s' % (tick, e.text.lstrip('/\\')))
print('|'.join(heads))
print('|'.join(lyrics[len(lyrics) - len(words):]))
print('|'.join(words))
)PY");
    const TRun r = RunShell("/usr/bin/python3 '" + script + "' '" + path + "' 2>&1");
    std::istringstream in(r.Out);
    std::string heads, lyrics, words;
    std::getline(in, heads);
    std::getline(in, lyrics);
    std::getline(in, words);
    return {heads + "\n" + lyrics, heads + "\n" + words};
}

// The soft-karaoke starting song of the fuzz targets, converted with and without
// the flag.
TEST(CliProducer, SoftKaraokeFlagOnAKarFile) {
    const std::string dir = MakeTempDir("lv-cli-kar");
    const std::string kar = std::string(LV_SOURCE_DIR) + "/fuzz/seeds/open_song/soft_karaoke.kar";
    TRun r = RunShell(std::string(LV_CLI_PATH) + " convert --format 1 --soft-karaoke " + kar + " " +
                      dir + "/on.kar 2>&1");
    ASSERT_EQ(r.Exit, 0) << r.Out;
    const auto [lyrics, words] = BothForms(dir + "/on.kar");
    EXPECT_EQ(lyrics, words);
    EXPECT_NE(words.find("@K"), std::string::npos) << words;
    EXPECT_GT(words.size(), 40u) << words;

    // A song read from soft-karaoke text events keeps that form without the flag.
    r = RunShell(std::string(LV_CLI_PATH) + " convert --format 1 " + kar + " " + dir +
                 "/off.kar 2>&1");
    ASSERT_EQ(r.Exit, 0) << r.Out;
    const auto off = BothForms(dir + "/off.kar");
    EXPECT_EQ(off.second, words);
    EXPECT_EQ(lvtest::ReadFileBytes(dir + "/off.kar"), lvtest::ReadFileBytes(dir + "/on.kar"));
}

} // namespace
