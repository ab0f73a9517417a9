// lyrivox-cli lyrics link|quantize|move|upper|strip-punctuation|mtc-export|mtc-import
// as a script uses them; the written files are read back with mido.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "SmfBuilder.h"

using namespace lvtest;
namespace fs = std::filesystem;

namespace {

TRun Lyrics(const std::string& args, bool withStderr = false) {
    return RunShell(std::string(LV_CLI_PATH) + " lyrics " + args +
                    (withStderr ? " 2>&1" : " 2>/dev/null"));
}

// Lyric events as mido reads them: text -> tick (line breaks left out).
std::map<std::string, int> MidoLyrics(const std::string& path) {
    std::map<std::string, int> rows;
    for (const std::string& line : MidoLyricRows(path)) {
        const auto bar = line.find('|');
        if (bar == std::string::npos || line.substr(bar + 1) == "/") continue;
        rows[line.substr(bar + 1)] = std::stoi(line.substr(0, bar));
    }
    return rows;
}

// A melody on channel 1 slightly off the beats, and lyrics typed in without times.
lv::AByte MelodySong() {
    TSmfBuilder b(1, 480);
    b.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).Control(3840, 9, 7, 100).EndOfTrack();
    auto& t = b.AddTrack();
    t.Lyric(0, "Song").Lyric(0, "\r").Lyric(0, "Band").Lyric(0, "\r");
    t.NoteOn(470, 0, 60, 100).Lyric(0, "Hal").NoteOff(200, 0, 60);
    t.NoteOn(280, 0, 62, 100).Lyric(0, "lo, ").NoteOff(200, 0, 62);
    t.NoteOn(300, 0, 64, 100).Lyric(0, "du").Lyric(0, "\r").NoteOff(200, 0, 64);
    t.NoteOn(280, 0, 65, 100).Lyric(0, "da ").NoteOff(200, 0, 65);
    t.EndOfTrack(1000);
    return b.Build();
}

} // namespace

TEST(CliLyricsTiming, LinkQuantizeMoveOnOneSong) {
    const std::string dir = MakeTempDir("lv-cli-timing");
    const std::string in = dir + "/in.mid", out = dir + "/out.mid";
    WriteFileBytes(in, MelodySong());
    const lv::AByte original = ReadFileBytes(in);

    // Link to the notes at 470, 950, 1450, 1930; the input stays as it was.
    ASSERT_EQ(Lyrics("link " + in + " -o " + out).Exit, 0);
    EXPECT_EQ(ReadFileBytes(in), original);
    auto rows = MidoLyrics(out);
    EXPECT_EQ(rows["Hal"], 470);
    EXPECT_EQ(rows["lo, "], 950);
    EXPECT_EQ(rows["du"], 1450);
    EXPECT_EQ(rows["da "], 1930);

    // Quarter grid, then half a second later (480 ticks at 120 per minute), in place.
    // Opening placed the artist lines just before "Hal"; they share its grid
    // point, so "Hal" follows them by 4 ticks each.
    ASSERT_EQ(Lyrics("quantize --factor 0 " + out).Exit, 0);
    rows = MidoLyrics(out);
    EXPECT_EQ(rows["Hal"], 488);
    EXPECT_EQ(rows["lo, "], 960);
    EXPECT_EQ(rows["da "], 1920);
    ASSERT_EQ(Lyrics("move " + out + " 500").Exit, 0);
    rows = MidoLyrics(out);
    EXPECT_EQ(rows["lo, "], 1440);
    EXPECT_EQ(rows["da "], 2400);
    EXPECT_EQ(rows["Song"], 108); // the header does not move

    ASSERT_EQ(Lyrics("upper " + out).Exit, 0);
    rows = MidoLyrics(out);
    EXPECT_EQ(rows["DA "], 2400);
    EXPECT_EQ(rows["SONG"], 108);
    ASSERT_EQ(Lyrics("strip-punctuation " + out).Exit, 0);
    rows = MidoLyrics(out);
    EXPECT_EQ(rows.count("LO, "), 0u);
    EXPECT_EQ(rows["LO "], 1440);
    fs::remove_all(dir);
}

TEST(CliLyricsTiming, MtcExportEditImport) {
    const std::string dir = MakeTempDir("lv-cli-mtc");
    const std::string in = dir + "/in.mid", text = dir + "/lyrics.txt";
    WriteFileBytes(in, MelodySong());
    ASSERT_EQ(Lyrics("link " + in).Exit, 0);

    const TRun toStdout = Lyrics("mtc-export " + in);
    ASSERT_EQ(toStdout.Exit, 0);
    ASSERT_EQ(Lyrics("mtc-export " + in + " " + text).Exit, 0);
    std::string mtc = ReadText(text);
    EXPECT_EQ(mtc, toStdout.Out);
    const std::string hal = "001.01.470 Hal-\r\n";
    ASSERT_NE(mtc.find(hal), std::string::npos) << mtc;

    // Typing another position moves the syllable; the rest stays.
    mtc.replace(mtc.find(hal), hal.size(), "001.01.400 Hal-\r\n");
    WriteText(text, mtc);
    ASSERT_EQ(Lyrics("mtc-import " + in + " " + text).Exit, 0);
    auto rows = MidoLyrics(in);
    EXPECT_EQ(rows["Hal"], 400);
    EXPECT_EQ(rows["lo, "], 950);

    // A position that cannot be read: the line is named and nothing is written.
    const lv::AByte before = ReadFileBytes(in);
    mtc.replace(mtc.find("001.01.400"), 10, "000.00.000");
    WriteText(text, mtc);
    for (const auto& [language, said] :
         {std::pair<std::string, std::string>{"de", "Die MTC Angabe in Zeile 5 ist falsch!"},
          {"en", "The MTC position in line 5 is wrong!"}}) {
        const TRun rejected = Lyrics(
            "mtc-import " + in + " " + text + " -o " + dir + "/x.mid --lang " + language, true);
        EXPECT_EQ(rejected.Exit, 1);
        EXPECT_NE(rejected.Out.find(said), std::string::npos) << rejected.Out;
    }
    EXPECT_FALSE(fs::exists(dir + "/x.mid"));
    EXPECT_EQ(ReadFileBytes(in), before);
    fs::remove_all(dir);
}

TEST(CliLyricsTiming, UsageAndInputErrors) {
    const std::string dir = MakeTempDir("lv-cli-timing-errors");
    const std::string in = dir + "/in.mid";
    WriteFileBytes(in, MelodySong());
    const lv::AByte original = ReadFileBytes(in);
    struct TCase {
        std::string Args;
        int Exit;
    };
    const std::vector<TCase> cases = {
        {"move " + in + " soon", 2},
        {"move " + in, 2},
        {"quantize --factor 7 " + in, 2},
        {"link " + in + " --sideways", 2},
        {"link", 2},
        {"mtc-import " + in, 2},
        {"mtc-import " + in + " " + dir + "/missing.txt", 1},
        {"link " + dir + "/missing.mid", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lyrics(c.Args).Exit, c.Exit) << c.Args;
    EXPECT_EQ(ReadFileBytes(in), original);

    // A song without lyrics has nothing to time.
    TSmfBuilder b(0, 480);
    b.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).EndOfTrack();
    WriteFileBytes(dir + "/plain.mid", b.Build());
    EXPECT_EQ(Lyrics("link " + dir + "/plain.mid").Exit, 1);
    fs::remove_all(dir);
}

// The headline workflow: a melody without lyrics and a lyrics text give a
// timed karaoke file in two commands.
TEST(CliLyricsTiming, MelodyAndTextBecomeATimedSong) {
    const std::string dir = MakeTempDir("lv-cli-workflow");
    TSmfBuilder b(0, 480);
    auto& t = b.AddTrack().Tempo(0, 500000);
    std::uint32_t delta = 480;
    for (int key : {60, 62, 64, 65, 67}) {
        t.NoteOn(delta, 0, key, 100).NoteOff(240, 0, key);
        delta = 240;
    }
    t.EndOfTrack();
    WriteFileBytes(dir + "/melody.mid", b.Build());
    WriteText(dir + "/words.txt", "My Song\r\nThe Band\r\nHal-lo du\r\nwe sing\r\n");

    ASSERT_EQ(
        Lyrics("import " + dir + "/melody.mid " + dir + "/words.txt -o " + dir + "/k.mid").Exit, 0);
    ASSERT_EQ(Lyrics("link " + dir + "/k.mid").Exit, 0);
    const auto rows = MidoLyrics(dir + "/k.mid");
    EXPECT_EQ(rows.at("My Song"), 108);
    EXPECT_EQ(rows.at("The Band"), 120);
    EXPECT_EQ(rows.at("Hal"), 480);
    EXPECT_EQ(rows.at("lo "), 960);
    EXPECT_EQ(rows.at("du"), 1440);
    EXPECT_EQ(rows.at("we "), 1920);
    EXPECT_EQ(rows.at("sing"), 2400);
    fs::remove_all(dir);
}

namespace {

// Every lyric event as mido reads it, in file order: "tick|text" ("/" for a
// line break), and the tick of the lyric track's end.
struct TMidoLyric {
    std::vector<std::string> Rows;
    std::vector<std::string> Texts; // the syllables alone, line breaks left out
    int EndTick = -1;
};

TMidoLyric MidoLyricEvents(const std::string& path) {
    const TRun r =
        RunShell("/usr/bin/python3 -c \"import sys, mido\n"
                 "m = mido.MidiFile(sys.argv[1])\n"
                 "for t in m.tracks:\n"
                 "    tick = 0\n"
                 "    lyric = False\n"
                 "    for e in t:\n"
                 "        tick += e.time\n"
                 "        if e.type == 'lyrics':\n"
                 "            lyric = True\n"
                 "            print('%d|%s' % (tick, '/' if e.text == '\\r' else e.text))\n"
                 "    if lyric: print('end|%d' % tick)\n\" '" +
                 path + "'");
    TMidoLyric out;
    std::istringstream in(r.Out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("end|", 0) == 0) {
            out.EndTick = std::stoi(line.substr(4));
            continue;
        }
        out.Rows.push_back(line);
        const std::string text = line.substr(line.find('|') + 1);
        if (text != "/") out.Texts.push_back(text);
    }
    return out;
}

// A title, an artist, `syllables` sung syllables in lines of ten, typed in
// without times, and a melody of `notes` short notes on channel 1, one a beat
// from bar 2; the song ends 12 ticks after the last note starts, so the
// syllables without a note do not fit behind it.
lv::AByte SurplusSong(int syllables, int notes) {
    TSmfBuilder b(1, 480);
    b.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack();
    auto& t = b.AddTrack();
    t.Lyric(108, "Song").Lyric(4, "\r").Lyric(4, "Band").Lyric(4, "\r");
    std::uint32_t now = 120;
    for (int i = 0; i < syllables; ++i) {
        const bool lineEnd = i % 10 == 9;
        t.Lyric(1, "s" + std::to_string(i) + (lineEnd ? "" : " "));
        ++now;
        if (lineEnd) {
            t.Lyric(1, "\r");
            ++now;
        }
    }
    t.NoteOn(1920 - now, 0, 60, 100).NoteOff(8, 0, 60);
    for (int i = 1; i < notes; ++i)
        t.NoteOn(472, 0, 60 + i % 12, 100).NoteOff(8, 0, 60 + i % 12);
    t.EndOfTrack(4);
    return b.Build();
}

} // namespace

// More sung syllables than melody notes: every syllable stays in the song, in
// its order and before the song's end, and the command says how many had no
// note of their own, in either language.
TEST(CliLyricsTiming, LinkKeepsSyllablesTheMelodyHasNoNotesFor) {
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "Debian's python3 is missing";
    const std::string dir = MakeTempDir("lv-cli-link-surplus");
    struct TCase {
        int Syllables, Notes;
        const char* Lang;
        const char* Said;
    };
    const TCase cases[] = {
        {10, 4, "en", "6 syllables had no note of their own"},
        {10, 4, "de", "6 Silben hatten keine eigene Note"},
        {790, 110, "en", "680 syllables had no note of their own"},
        {10, 10, "en", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Syllables) + " syllables, " + std::to_string(c.Notes) +
                     " notes, " + c.Lang);
        const std::string song = dir + "/song.mid", out = dir + "/out.mid";
        WriteFileBytes(song, SurplusSong(c.Syllables, c.Notes));
        const TRun r = RunCli(LV_CLI_PATH, "lyrics link --lang " + std::string(c.Lang) + " " +
                                               song + " -o " + out);
        ASSERT_EQ(r.Exit, 0);
        if (*c.Said)
            EXPECT_NE(r.Out.find(c.Said), std::string::npos) << r.Out;
        else
            EXPECT_EQ(r.Out, "");

        const TMidoLyric before = MidoLyricEvents(song), after = MidoLyricEvents(out);
        EXPECT_EQ(after.Texts, before.Texts); // every syllable, in its order
        EXPECT_EQ(after.Rows.size(), before.Rows.size());
        ASSERT_FALSE(after.Rows.empty());
        int previous = 0;
        for (const std::string& row : after.Rows) {
            const int tick = std::stoi(row.substr(0, row.find('|')));
            EXPECT_GE(tick, previous) << row;
            EXPECT_LT(tick, after.EndTick) << row;
            previous = tick;
        }
        // The syllables that got notes sit on them: quarter notes from bar 2.
        EXPECT_EQ(after.Rows[4], "1920|s0 ");
    }
    fs::remove_all(dir);
}
