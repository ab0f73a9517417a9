// lyrivox-cli info run as a program: JSON shape and values, text decoding,
// options that change reading, failing files, every corpus file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Corpus.h"
#include "Json.h"
#include "SmfBuilder.h"

namespace {

using lvtest::ParseJson;
using lvtest::TJsonValue;

struct TRun {
    int Exit = -1;
    bool Crashed = false;
    std::string Out;
    std::string Err;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TRun RunCli(const std::vector<std::string>& args) {
    static const std::string dir = lvtest::MakeTempDir("lv_cli_info");
    std::string cmd = Quote(LV_CLI_PATH);
    for (const auto& a : args)
        cmd += " " + Quote(a);
    cmd += " >" + Quote(dir + "/out") + " 2>" + Quote(dir + "/err");
    const int status = std::system(cmd.c_str());
    TRun r;
    r.Crashed = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) >= 128);
    r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.Out = Slurp(dir + "/out");
    r.Err = Slurp(dir + "/err");
    return r;
}

std::string WriteSong(const std::string& name, const lv::AByte& bytes) {
    static const std::string dir = lvtest::MakeTempDir("lv_cli_songs");
    lvtest::WriteFileBytes(dir + "/" + name, bytes);
    return dir + "/" + name;
}

TJsonValue InfoJson(const std::vector<std::string>& args) {
    const TRun r = RunCli(args);
    EXPECT_EQ(r.Exit, 0) << r.Err;
    return ParseJson(r.Out);
}

const std::string kDemo = std::string(LV_SOURCE_DIR) + "/data/demo/demo.mid";

TEST(CliInfo, JsonHasExactlyTheModelKeys) {
    const TJsonValue j = InfoJson({"info", kDemo, "--json", "--events"});
    const std::vector<std::string> top = {"FileName",
                                          "SourceFormat",
                                          "TrackCount",
                                          "Division",
                                          "SongEndTick",
                                          "SongLengthMs",
                                          "SyllableCount",
                                          "LyricSourceType",
                                          "LyricSourceTrack",
                                          "PrompterTrackIndex",
                                          "PrompterController",
                                          "PrompterChannel",
                                          "BassChannels",
                                          "XFChordCount",
                                          "XFChordTrack",
                                          "XFChords",
                                          "Tracks",
                                          "Tempos",
                                          "TimeSigns",
                                          "TimeZones",
                                          "Syllables",
                                          "MelodyNotes"};
    EXPECT_EQ(j.Keys, top);
    EXPECT_EQ(j["BassChannels"].Size(), 16u);
    EXPECT_EQ(j["Tracks"][0].Keys,
              (std::vector<std::string>{"EventCount", "Name", "Channels", "Events"}));
    EXPECT_EQ(
        j["Tracks"][0]["Events"][0].Keys,
        (std::vector<std::string>{"Tick", "TimeMs", "Status", "Kind", "MetaType", "Flag", "Length",
                                  "Data1", "Data2", "OrigData1", "OrigData2", "Data"}));
    EXPECT_EQ(j["Tempos"][0].Keys,
              (std::vector<std::string>{"Tick", "Tempo", "OrigTempo", "FileTempo", "BPM"}));
    EXPECT_EQ(j["TimeSigns"][0].Keys,
              (std::vector<std::string>{"Tick", "Numerator", "Denominator", "ClocksPerClick",
                                        "ThirtySecondsPerQuarter"}));
    EXPECT_EQ(j["TimeZones"][0].Keys,
              (std::vector<std::string>{"Tick", "Bar", "Beat", "BeatTick", "Numerator",
                                        "Denominator", "BPM", "Tempo", "MsPerTick", "StartMs"}));
    EXPECT_EQ(j["Syllables"][0].Keys,
              (std::vector<std::string>{"PosText", "Tick", "Text", "SavedTick"}));
    EXPECT_EQ(j["MelodyNotes"][0].Keys,
              (std::vector<std::string>{"Tick", "Data1", "Data2", "Flag"}));
    // Without --events the tracks carry only their counts.
    const TJsonValue brief = InfoJson({"info", kDemo, "--json"});
    EXPECT_EQ(brief["Tracks"][0].Keys,
              (std::vector<std::string>{"EventCount", "Name", "Channels"}));
}

// Scripts that read the JSON as text rely on its layout: two spaces a level,
// small arrays of plain values on one line, whole numbers without a fraction
// and the millisecond length of a tick with the 9 digits of its float.
TEST(CliInfo, JsonLayoutStaysAsScriptsReadIt) {
    lvtest::TSmfBuilder smf(0, 96);
    smf.AddTrack().NoteOn(0, 0, 60, 90).NoteOff(96, 0, 60).EndOfTrack(0);
    const TRun r = RunCli({"info", WriteSong("layout.mid", smf.Build()), "--json"});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    const char* pieces[] = {
        "{\n  \"FileName\": \"",
        "\n  \"BassChannels\": [false, false, false,",
        "\n  \"XFChords\": [],\n",
        "\n  \"Tracks\": [\n    {\n      \"EventCount\": ",
        "\n      \"Channels\": [1]\n    },\n",
        "\n      \"BPM\": 120,\n",
        "\n      \"MsPerTick\": 5.20833349,\n", // 500000 us / 1000 / 96 as a float
        "\n      \"StartMs\": 0\n    }",
    };
    for (const char* piece : pieces)
        EXPECT_NE(r.Out.find(piece), std::string::npos) << piece << "\n" << r.Out;
    EXPECT_EQ(r.Out.substr(r.Out.size() - 7), "\n  ]\n}\n");
}

TEST(CliInfo, DemoSongIsWhatTheGeneratorPromises) {
    const TJsonValue j = InfoJson({"info", kDemo, "--json"});
    EXPECT_EQ(j["SourceFormat"].Int(), 1);
    EXPECT_EQ(j["TrackCount"].Int(), 3);
    EXPECT_EQ(j["Division"].Int(), 480);
    EXPECT_EQ(j["Tracks"].Size(), 5u);            // three file tracks, lyrics, prompter
    EXPECT_EQ(j["SongEndTick"].Int(), 13 * 1920); // the end of track
    EXPECT_EQ(j["Tempos"][0]["BPM"].Int(), 100);
    EXPECT_EQ(j["TimeSigns"][0]["Numerator"].Int(), 4);
    EXPECT_EQ(j["LyricSourceType"].Int(), 5);
    // Title, performer, six lines of seven syllables, a break after each line.
    EXPECT_EQ(j["SyllableCount"].Int(), 4 + 6 * 8);
    const auto& s = j["Syllables"];
    EXPECT_EQ(s[0]["Text"].String, "Twinkle, Twinkle, Little Star");
    EXPECT_EQ(s[0]["Tick"].Int(), 108);
    EXPECT_EQ(s[1]["Text"].String, "\r");
    EXPECT_EQ(s[2]["Text"].String, "Traditional, words by Jane Taylor");
    EXPECT_EQ(s[4]["Text"].String, "Twin");
    EXPECT_EQ(s[4]["Tick"].Int(), 1920);
    EXPECT_EQ(s[4]["PosText"].String, "002.01.000");
    // Port head, the 42 melody notes, end of track.
    EXPECT_EQ(j["MelodyNotes"].Size(), 44u);
    EXPECT_EQ(j["MelodyNotes"][1]["Data1"].Int(), 60);
    EXPECT_GT(j["SongLengthMs"].Int(), 31000);
    EXPECT_LT(j["SongLengthMs"].Int(), 31500);
}

TEST(CliInfo, TextIsDecodedAsWindows1252AndEveryByteSurvives) {
    lvtest::TSmfBuilder smf(0, 96);
    smf.AddTrack()
        .Lyric(0, "Title")
        .Lyric(0, "\r")
        .Lyric(0, "Singer")
        .Lyric(0, "\r")
        .Lyric(384, "Caf\xE9 \x80")
        .NoteOn(0, 0, 60, 90)
        .Lyric(96, std::string("\x81\x8D\x8F\x90\x9D\"\\\t", 8))
        .NoteOff(96, 0, 60)
        .EndOfTrack(0);
    const std::string file = WriteSong("cp1252.mid", smf.Build());
    const TJsonValue j = InfoJson({"info", file, "--json", "--events"});
    std::vector<std::string> texts;
    for (const auto& s : j["Syllables"].Array)
        texts.push_back(s["Text"].String);
    const std::string odd = "\u0081\u008D\u008F\u0090\u009D\"\\\t";
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Café €"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), odd), texts.end());
    // Raw bytes of events are lower-case hex.
    std::set<std::string> data;
    for (const auto& t : j["Tracks"].Array)
        for (const auto& e : t["Events"].Array)
            data.insert(e["Data"].String);
    EXPECT_TRUE(data.count("436166e92080")) << "lyric bytes of \"Caf\\xE9 \\x80\"";
}

// What python3's json module reads from `info --json` of a file: per line the
// file name's UTF-8 bytes, then the first track's name and the first
// syllable, each turned back into bytes through Windows-1252 (a character
// below U+0100 is its own byte), all as hex. Empty when python3 refused it.
std::string PythonReadsInfo(const std::string& song) {
    const TRun r = RunCli({"info", song, "--json"});
    EXPECT_EQ(r.Exit, 0) << r.Err;
    // Control characters, DEL and the C1 controls are written escaped, so the
    // JSON shown on a terminal shows them instead of acting on them.
    for (std::size_t i = 0; i < r.Out.size(); ++i) {
        const auto b = static_cast<unsigned char>(r.Out[i]);
        const auto next = i + 1 < r.Out.size() ? static_cast<unsigned char>(r.Out[i + 1]) : 0;
        EXPECT_FALSE((b < 0x20 && b != '\n') || b == 0x7F ||
                     (b == 0xC2 && next >= 0x80 && next < 0xA0))
            << "raw control character at byte " << i << " of\n"
            << r.Out;
    }
    const std::string json = song + ".json";
    std::ofstream(json, std::ios::binary) << r.Out;
    const std::string script = "import json, os, sys\n"
                               "j = json.loads(open(sys.argv[1], 'rb').read().decode('utf-8'))\n"
                               "def raw(s):\n"
                               "    return b''.join(bytes([ord(c)]) if ord(c) < 256 else\n"
                               "                    c.encode('cp1252') for c in s).hex()\n"
                               "print(os.path.basename(j['FileName']).encode('utf-8').hex())\n"
                               "print(raw(j['Tracks'][0]['Name']))\n"
                               "print(raw(j['Syllables'][0]['Text']))\n";
    const std::string out = json + ".read";
    const std::string cmd =
        "/usr/bin/python3 -c " + Quote(script) + " " + Quote(json) + " >" + Quote(out) + " 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string read = Slurp(out);
    EXPECT_EQ(status, 0) << read;
    return status == 0 ? read : std::string();
}

std::string HexOf(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

// Titles and file names in Latin-1 or Shift-JIS are no UTF-8; the JSON stays
// valid UTF-8 that a strict reader takes, texts give every byte back through
// Windows-1252, and a file name that is not UTF-8 is read as Windows-1252.
TEST(CliInfo, TitlesAndFileNamesThatAreNoUtf8GiveValidJson) {
    struct TCase {
        std::string FileName;   // bytes on disk
        std::string Title;      // bytes of the track name and first lyric
        std::string NameInJson; // the file name as UTF-8 in the JSON
    };
    const std::string karaokeSjis = "\x83\x4A\x83\x89\x83\x49\x83\x50"; // katakana "karaoke"
    const TCase cases[] = {
        {"caf\xE9.mid", "Caf\xE9 cr\xE8me br\xFBl\xE9, gar\xE7on", "caf\xC3\xA9.mid"},
        {karaokeSjis + ".mid", karaokeSjis + " \x89\xCC", // and a half-width katakana
         "\xC6\x92J\xC6\x92\xE2\x80\xB0\xC6\x92I\xC6\x92P.mid"},
        // Control characters, DEL and the bytes Windows-1252 leaves undefined.
        {"controls.mid", "a\x08 b\x0C c\x1F d\x7F e\x81\x8D\x8F\x90\x9D", "controls.mid"},
        // An overlong encoding of "/" is no UTF-8 either, though it looks like it.
        {"\xC0\xAF.mid", "\xC0\xAF", "\xC3\x80\xC2\xAF.mid"},
        // UTF-8 file names stay as they are; song texts are still read byte by byte.
        {"Caf\xC3\xA9 \xE3\x82\xAB.mid", "Caf\xC3\xA9", "Caf\xC3\xA9 \xE3\x82\xAB.mid"},
    };
    for (const auto& c : cases) {
        lvtest::TSmfBuilder smf(0, 96);
        smf.AddTrack()
            .Name(0, c.Title)
            .Lyric(0, c.Title)
            .Lyric(0, "\r")
            .Lyric(0, "Singer")
            .Lyric(0, "\r")
            .Lyric(384, "la")
            .NoteOn(0, 0, 60, 90)
            .NoteOff(96, 0, 60)
            .EndOfTrack(0);
        const std::string song = WriteSong(c.FileName, smf.Build());
        EXPECT_EQ(PythonReadsInfo(song),
                  HexOf(c.NameInJson) + "\n" + HexOf(c.Title) + "\n" + HexOf(c.Title) + "\n")
            << HexOf(c.FileName);
    }
}

TEST(CliInfo, OptionsChangeHowTheSongIsRead) {
    lvtest::TSmfBuilder smf(0, 96);
    smf.AddTrack()
        .NoteOn(0, 0, 60, 90)
        .NoteOn(0, 1, 70, 90)
        .NoteOn(0, 1, 72, 90)
        .NoteOff(96, 0, 60)
        .NoteOff(0, 1, 70)
        .NoteOff(0, 1, 72)
        .EndOfTrack(0);
    const std::string file = WriteSong("two-channels.mid", smf.Build());
    EXPECT_EQ(InfoJson({"info", file, "--json"})["MelodyNotes"].Size(), 3u);
    const TJsonValue j = InfoJson({"info", file, "--json", "--melody-channel", "2"});
    ASSERT_EQ(j["MelodyNotes"].Size(), 4u);
    EXPECT_EQ(j["MelodyNotes"][1]["Data1"].Int(), 70);
    // Half speed doubles the tempo's microseconds, not the file's value.
    const TJsonValue slow = InfoJson({"info", kDemo, "--json", "--playback-speed", "5"});
    EXPECT_EQ(slow["Tempos"][0]["FileTempo"].Int(), 600000);
    EXPECT_GT(slow["Tempos"][0]["Tempo"].Int(), 600000);
}

TEST(CliInfo, FailingFilesGiveTheMessageOnStderrInTheChosenLanguage) {
    const std::string tooShort = WriteSong("short.mid", lv::AByte(23, 'M'));
    struct TCase {
        std::vector<std::string> Args;
        std::string Want; // part of stderr
    };
    const TCase cases[] = {
        {{"info", tooShort}, "Error: midi file too short!"},
        {{"info", tooShort, "--json", "--lang", "de"}, "Fehler in der Mididatei: Datei zu kurz!"},
        {{"info", WriteSong("nothing.mid", lv::AByte(64, 'x'))}, ""},
        {{"info", "/nonexistent/folder/song.mid"}, ""},
    };
    for (const auto& c : cases) {
        const TRun r = RunCli(c.Args);
        EXPECT_FALSE(r.Crashed) << c.Args[1];
        EXPECT_EQ(r.Exit, 1) << c.Args[1];
        EXPECT_EQ(r.Out, "") << c.Args[1];
        EXPECT_NE(r.Err.find(c.Want), std::string::npos) << r.Err;
        EXPECT_GT(r.Err.size(), 2u);
    }
    // Wrong use is not a failing file.
    EXPECT_EQ(RunCli({"info"}).Exit, 2);
    EXPECT_EQ(RunCli({"info", "a.mid", "b.mid"}).Exit, 2);
    EXPECT_EQ(RunCli({"info", kDemo, "--melody-channel", "17"}).Exit, 2);
}

TEST(CliInfo, PlainOutputShowsTheLyricsLineByLine) {
    const TRun r = RunCli({"info", kDemo});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    for (const char* line : {"Twinkle, Twinkle, Little Star", "Twinkle, twinkle, little star,",
                             "like a diamond in the sky.", "Format:         1, 3 tracks"})
        EXPECT_NE(r.Out.find(line), std::string::npos) << line << "\n" << r.Out;
}

// What a person looks for first: the file, title and performer, format, each
// file track with its name, channels and events (the lyrics and prompter
// tracks named as such), tempo and time signature at the start, the length.
TEST(CliInfo, PlainOutputShowsWhatAPersonLooksForFirst) {
    lvtest::TSmfBuilder smf(1, 96);
    smf.AddTrack()
        .Name(0, "Conductor")
        .Tempo(0, 400000)
        .TimeSig(0, 3, 2)
        .Tempo(96 * 30, 500000)
        .EndOfTrack();
    smf.AddTrack()
        .Name(0, "Vocals")
        .Lyric(0, "Our Song")
        .Lyric(0, "\r")
        .Lyric(0, "The Singers")
        .Lyric(0, "\r")
        .NoteOn(96, 0, 60, 90)
        .Lyric(0, "La ")
        .NoteOff(96, 0, 60)
        .NoteOn(0, 0, 62, 90)
        .Lyric(0, "la")
        .NoteOff(96, 0, 62)
        .EndOfTrack();
    smf.AddTrack()
        .Name(0, "Band")
        .NoteOn(0, 1, 40, 90)
        .NoteOn(0, 9, 36, 90)
        .NoteOff(96 * 200, 1, 40)
        .NoteOff(0, 9, 36)
        .EndOfTrack();
    const std::string file = WriteSong("people.kar", smf.Build());
    const TRun r = RunCli({"info", file});
    ASSERT_EQ(r.Exit, 0) << r.Err;
    // 30 beats at 150 BPM, 170 at 120: 12 s + 85 s.
    const std::vector<std::string> lines = {
        "File:           " + file,
        "Title:          Our Song",
        "Performer:      The Singers",
        "Format:         1, 3 tracks, 96 ticks per quarter",
        "Tempo:          150 BPM at the start, 1 change",
        "Time signature: 3/4 at the start",
        "Length:         01:37 (97000 ms, 19200 ticks)",
        "    1  Conductor ",
        "    2  Vocals ",
        "    3  Band ",
        "events  channel 1\n",
        "events  channel 2, 10\n",
        "       (lyrics track) ",
        "       (prompter track) ",
        "Lyrics:         6 entries, 3 lines, from the lyric events of the lyrics track",
    };
    for (const auto& line : lines)
        EXPECT_NE(r.Out.find(line), std::string::npos) << line << "\n" << r.Out;
    EXPECT_EQ(r.Out.find("    4  "), std::string::npos) << r.Out; // the file has three tracks

    // The JSON form gains the file name and each track's name and channels.
    const TJsonValue j = InfoJson({"info", file, "--json"});
    EXPECT_EQ(j["FileName"].String, file);
    ASSERT_EQ(j["Tracks"].Size(), 5u);
    EXPECT_EQ(j["Tracks"][1]["Name"].String, "Vocals");
    EXPECT_EQ(j["Tracks"][2]["Name"].String, "Band");
    ASSERT_EQ(j["Tracks"][2]["Channels"].Size(), 2u);
    EXPECT_EQ(j["Tracks"][2]["Channels"][0].Int(), 2);
    EXPECT_EQ(j["Tracks"][2]["Channels"][1].Int(), 10);
    EXPECT_EQ(j["Tracks"][0]["Channels"].Size(), 0u);

    // A song without lyrics says so.
    lvtest::TSmfBuilder plain(0, 96);
    plain.AddTrack().NoteOn(0, 0, 60, 90).NoteOff(96, 0, 60).EndOfTrack();
    const TRun none = RunCli({"info", WriteSong("plain.mid", plain.Build())});
    EXPECT_NE(none.Out.find("Format:         0, 1 track, 96 ticks"), std::string::npos) << none.Out;
    EXPECT_NE(none.Out.find("Lyrics:         none\n"), std::string::npos) << none.Out;
    EXPECT_EQ(none.Out.find("Title:"), std::string::npos) << none.Out;
}

// Every real file either opens, with header values as in the file, or fails
// with a message; none crashes.
TEST(CliInfo, EveryCorpusFileOpensOrFailsCleanly) {
    LV_NEED_CORPUS();
    int opened = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(lvtest::CorpusDir())) {
        if (entry.path().extension() != ".mid") continue;
        const std::string path = entry.path().string();
        const TRun r = RunCli({"info", path, "--json", "--events"});
        ASSERT_FALSE(r.Crashed) << path << "\n" << r.Err;
        if (r.Exit != 0) {
            EXPECT_EQ(r.Exit, 1) << path;
            EXPECT_FALSE(r.Err.empty()) << path;
            continue;
        }
        ++opened;
        TJsonValue j;
        ASSERT_NO_THROW(j = ParseJson(r.Out)) << path;
        const lv::AByte bytes = lvtest::ReadFileBytes(path);
        ASSERT_GE(bytes.size(), 14u);
        // A format-0 file takes the other formats' place only through the header.
        EXPECT_EQ(j["Division"].Int(), bytes[12] * 256 + bytes[13]) << path;
        EXPECT_EQ(j["Tracks"].Size(), static_cast<std::size_t>(j["TrackCount"].Int() + 2)) << path;
        EXPECT_EQ(j["Tempos"][0]["Tick"].Int(), 0) << path;
    }
    EXPECT_GT(opened, 5);
}

} // namespace
