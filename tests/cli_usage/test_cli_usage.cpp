// lyrivox-cli's command line as people use it: help everywhere, usage errors
// that say what was wrong, errors that name the program and the file in the
// chosen language, -o and --out on every command that writes a song, "-" for
// standard output, options before or after the command.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "CliRun.h"
#include "Corpus.h"
#include "SmfBuilder.h"
#include "session/CommandTable.h"

using namespace lvtest;
namespace fs = std::filesystem;

namespace {

// Standard output and standard error come back apart, so a test can check that each one holds only
// what it should.
TRun Cli(const std::string& args) {
    return RunCliBoth(LV_CLI_PATH, args);
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Title, performer and two sung lines over a melody on channel 1.
lv::AByte LyricSong() {
    // Division 480 with tempo 500000 µs per quarter and 4/4 time, so one beat is 480 ticks and
    // lasts 500 ms.
    TSmfBuilder b(1, 480);
    b.AddTrack().Name(0, "Conductor").Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack();
    auto& t = b.AddTrack().Name(0, "Melody");
    // The title and performer lines sit at tick 0, each ended by a "\r" lyric.
    t.Lyric(0, "My Song").Lyric(0, "\r").Lyric(0, "The Band").Lyric(0, "\r");
    // "Hel" falls at tick 480, the second beat of the first bar, which the position text writes as
    // "001.02.000"; the sed step further down relies on this.
    t.NoteOn(480, 0, 60, 100).Lyric(0, "Hel").NoteOff(240, 0, 60);
    t.NoteOn(240, 0, 62, 100).Lyric(0, "lo, ").NoteOff(240, 0, 62);
    t.NoteOn(240, 0, 64, 100).Lyric(0, "you").Lyric(0, "\r").NoteOff(240, 0, 64);
    t.NoteOn(240, 0, 65, 100).Lyric(0, "there").NoteOff(240, 0, 65).EndOfTrack();
    return b.Build();
}

lv::AByte PlainSong() {
    // A song with a single note and no lyric events, used where the lyrics commands must report
    // that there are no lyrics.
    TSmfBuilder b(0, 96);
    b.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).EndOfTrack();
    return b.Build();
}

// A note-on whose key byte is 144: the reader's message has three lines.
lv::AByte DataByteAbove127() {
    TSmfBuilder b(0, 96);
    b.AddTrack().Bytes({0, 0x90, 0x90, 100, 0, 0xFF, 0x2F, 0});
    return b.Build();
}

lv::AByte BadTrackMagic() {
    lv::AByte image = PlainSong();
    // The header chunk of a MIDI file takes 14 bytes, so offset 14 is the first letter of the
    // track chunk's "MTrk" tag, and the reader reports a bad track header.
    image[14] = 'X';
    return image;
}

class CliUsage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // These files are made once and shared by every test in the suite; the tests that write
        // songs use other names or folders of their own, so these files stay as they were made.
        Dir = MakeTempDir("lv-cli-usage");
        WriteFileBytes(Dir + "/song.mid", LyricSong());
        WriteFileBytes(Dir + "/plain.mid", PlainSong());
        WriteFileBytes(Dir + "/above127.mid", DataByteAbove127());
        WriteFileBytes(Dir + "/track.mid", BadTrackMagic());
        WriteText(Dir + "/words.txt", "My Song\r\nThe Band\r\nHel-lo, you\r\nthere\r\n");
        // The fourth line carries position 000.00.000, and the import reports that line as wrong.
        WriteText(Dir + "/bad.mtc", "001.01.108 My_Song\r\n001.01.112 ***_Neue_Zeile_***\r\n"
                                    "001.01.116 The_Band\r\n000.00.000 Hel-\r\n");
        // A folder with a song's name, for the "is a folder, not a file" errors.
        fs::create_directories(Dir + "/folder.mid");
    }
    static void TearDownTestSuite() { fs::remove_all(Dir); }
    // "{dir}" in a command line stands for the test folder.
    static std::string Expand(std::string s) {
        // Every "{dir}" is replaced, and each search starts again from the front of the string.
        for (auto p = s.find("{dir}"); p != std::string::npos; p = s.find("{dir}"))
            s.replace(p, 5, Dir);
        return s;
    }
    static inline std::string Dir;
};

// The commands the overview lists, e.g. "info", "lyrics export".
std::vector<std::string> ListedCommands() {
    // The overview lists commands after a line "commands:" up to the first blank line. Each entry
    // is indented two blanks, with the name and its argument words first and then the summary
    // after two blanks.
    const TRun r = Cli("help");
    std::istringstream in(r.Out);
    std::string line;
    bool inList = false;
    std::vector<std::string> names;
    while (std::getline(in, line)) {
        if (line == "commands:") {
            inList = true;
            continue;
        }
        if (!inList) continue;
        if (line.empty()) break;
        // The name and its words, two blanks, the summary.
        std::istringstream words(line.substr(2, line.find("  ", 2) - 2));
        std::string word, name;
        // Words are taken until one starts with '[' or a capital, which mark arguments; "lyrics
        // export FILE [TEXT|-]" gives "lyrics export".
        while (words >> word && word[0] != '[' &&
               !std::isupper(static_cast<unsigned char>(word[0])))
            name += (name.empty() ? "" : " ") + word;
        names.push_back(name);
    }
    return names;
}

TEST_F(CliUsage, EveryCommandAndSubcommandAnswersHelp) {
    const auto names = ListedCommands();
    // A floor on the count, so that a change in the overview's layout that the parser can no
    // longer read fails here instead of passing with no names.
    ASSERT_GE(names.size(), 15u);
    for (const auto& name : names) {
        // Five spellings of the request for help, with the help word after the command or before
        // it.
        for (const std::string& ask :
             {name + " --help", name + " -h", name + " help", "help " + name, "-h " + name}) {
            const TRun r = Cli(ask);
            EXPECT_EQ(r.Exit, 0) << ask;
            EXPECT_EQ(r.Err, "") << ask;
            // rfind with position 0 matches only at the start, so this checks that the output
            // begins with the command's own usage line.
            EXPECT_EQ(r.Out.rfind("usage: lyrivox-cli " + name + " ", 0), 0u) << ask << "\n"
                                                                              << r.Out;
        }
    }
    for (const char* ask : {"-h", "--help", "help", "--lang de --help"}) {
        const TRun r = Cli(ask);
        EXPECT_EQ(r.Exit, 0) << ask;
        EXPECT_TRUE(Has(r.Out, "usage: lyrivox-cli COMMAND")) << ask;
        EXPECT_TRUE(Has(r.Out, "lyrics mtc-import")) << ask;
    }
    // Without any word: the overview, but as an error.
    const TRun bare = Cli("");
    // With no command at all the overview goes to standard error, and the exit status is 2, as for
    // other usage errors.
    EXPECT_EQ(bare.Exit, 2);
    EXPECT_TRUE(Has(bare.Err, "usage: lyrivox-cli COMMAND"));
}

// Each command's help lists the options it takes and no others.
// The window's commands that lyrivox-cli has are found under the name the
// command table gives them, and only those names are taken.
TEST_F(CliUsage, TheCommandTableNamesCommandsTheProgramHas) {
    // The set catches a CLI name that two commands in the table share.
    std::set<std::string> names;
    for (std::size_t i = 0; i < lv::kCommandCount; ++i) {
        const char* name = lv::CommandInfo(static_cast<lv::TCommand>(i)).CliName;
        // A command with no CliName is left out of the program, and its absence is not checked.
        if (!name) continue;
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        const TRun r = Cli(std::string(name) + " --help");
        EXPECT_EQ(r.Exit, 0) << name;
        EXPECT_EQ(r.Out.rfind("usage: lyrivox-cli " + std::string(name) + " ", 0), 0u) << name;
    }
    EXPECT_GE(names.size(), 10u);
    // Upper case runs through the table's handler: the song comes back in capitals.
    const std::string song = Dir + "/upper.mid";
    WriteFileBytes(song, LyricSong());
    // The song is changed in place, since no -o is given, and the export then shows the capitals.
    ASSERT_EQ(Cli("lyrics upper " + song).Exit, 0);
    EXPECT_TRUE(Has(Cli("lyrics export " + song).Out, "HEL-LO,"));
}

TEST_F(CliUsage, HelpListsOnlyTheCommandsOwnOptions) {
    struct TCase {
        const char* Args;
        std::vector<const char*> Listed, NotListed;
    };
    // Each case gives options that must appear in the help and options of other commands that must
    // not; "--lang" is listed by commands that print text in a language.
    const TCase cases[] = {
        {"info --help",
         {"--json", "--events", "--melody-channel", "--lang"},
         {"--out", "--quiet", "--port"}},
        {"save --help", {"-o, --out PATH", "--yes"}, {"--json", "--format"}},
        {"convert --help", {"--format 0|1", "-o, --out PATH"}, {"--json", "--intelligent"}},
        {"transpose --help", {"--intelligent MODE", "-o, --out PATH", "-9 .. +9"}, {"--factor"}},
        {"tempo --help", {"-o, --out PATH", "-40 .. +40"}, {"--intelligent"}},
        {"batch help",
         {"--quiet", "census", ".kar", "--dry-run", "--json", "--progress SECONDS"},
         {"--out", "--format"}},
        {"lyrics export --help", {"[TEXT|-]", "--lang"}, {"--out", "--factor"}},
        {"lyrics quantize --help", {"--factor 0..3", "-o, --out PATH"}, {"--json"}},
        {"lyrics mtc-import -h", {"-o, --out PATH", "***_Neue_Zeile_***"}, {"--factor"}},
        {"play help", {"--port PORT", "--from MS"}, {"--out"}},
        {"ports --help", {"--lang"}, {"--melody-channel", "--yes", "--out"}},
        {"hyphenate --help", {"de|en|fr|it|es"}, {"--yes", "--melody-channel"}},
        {"lyrics --help", {"lyrics export", "lyrics mtc-import"}, {"batch"}},
    };
    for (const auto& c : cases) {
        const TRun r = Cli(c.Args);
        // Help asked for in any of these ways succeeds, even for the bare "lyrics" group.
        EXPECT_EQ(r.Exit, 0) << c.Args;
        for (const char* want : c.Listed)
            EXPECT_TRUE(Has(r.Out, want)) << c.Args << ": " << want << "\n" << r.Out;
        for (const char* other : c.NotListed)
            EXPECT_FALSE(Has(r.Out, other)) << c.Args << ": " << other << "\n" << r.Out;
    }
}

// A wrong command line says what was wrong, in one line and a hint, with
// exit status 2, and touches no file.
TEST_F(CliUsage, UsageErrorsSayWhatWasWrong) {
    struct TCase {
        const char* Args;
        const char* Said; // after "lyrivox-cli: "
    };
    const TCase cases[] = {
        {"transpose {dir}/song.mid 12", "transpose: 12 is outside -9 .. +9"},
        {"transpose {dir}/song.mid -10", "transpose: -10 is outside -9 .. +9"},
        {"transpose {dir}/song.mid 2 --intelligent 5",
         "transpose: --intelligent: 5 is outside 1 .. 4"},
        {"tempo {dir}/song.mid 41", "tempo: 41 is outside -40 .. +40"},
        {"tempo {dir}/song.mid fast", "tempo: \"fast\" is not a whole number"},
        {"convert --format 2 {dir}/song.mid {dir}/x.mid", "convert: --format takes 0 or 1, not 2"},
        {"convert {dir}/song.mid", "convert: --format is missing"},
        {"convert --format 1 {dir}/song.mid {dir}/x.mid -o {dir}/y.mid",
         "convert: OUT is given twice"},
        {"info {dir}/song.mid --bogus", "info: unknown option --bogus"},
        {"info", "info: FILE is missing"},
        {"info {dir}/song.mid {dir}/plain.mid", "info: one word too many"},
        {"info {dir}/song.mid --melody-channel 17",
         "info: --melody-channel: 17 is outside 1 .. 16"},
        {"info {dir}/song.mid --lang fr", "info: --lang takes de or en, not \"fr\""},
        {"info {dir}/song.mid --json --json", "info: --json is given twice"},
        {"info {dir}/song.mid --json=yes", "info: --json takes no value"},
        {"save {dir}/song.mid -o", "save: -o needs a value (PATH)"},
        {"save {dir}/song.mid -o -", "save: a song is not written to standard output (-)"},
        {"lyrics move {dir}/song.mid soon", "lyrics move: \"soon\" is not a whole number of ms"},
        {"lyrics move {dir}/song.mid", "lyrics move: MS is missing"},
        {"lyrics quantize --factor 7 {dir}/song.mid",
         "lyrics quantize: --factor: 7 is outside 0 .. 3"},
        {"lyrics import {dir}/song.mid", "lyrics import: TEXT is missing"},
        {"lyrics sideways {dir}/song.mid", "lyrics: unknown subcommand \"sideways\""},
        {"sideways", "unknown command \"sideways\""},
        {"--bogus info {dir}/song.mid", "unknown option --bogus"},
        {"--lang", "--lang needs a value (de|en)"},
        {"--lang de", "no command given"},
        {"batch sideways {dir}", "batch: unknown mode \"sideways\""},
        {"batch update {dir}/none", "batch: {dir}/none: no such folder"},
        {"batch update {dir}/song.mid", "batch: {dir}/song.mid: is not a folder"},
        {"batch update {dir} --progress 0", "batch: --progress: \"0\" is not a number of "
                                            "seconds from 0.01 to 3600"},
        {"hyphenate --lang xx", "hyphenate: --lang takes de, en, fr, it or es, not \"xx\""},
        {"hyphenate {dir}/words.txt", "hyphenate: --lang is missing"},
        {"--yes hyphenate --lang de", "hyphenate: unknown option --yes"},
        {"ports {dir}/song.mid", "ports: one word too many"},
        {"play {dir}/song.mid --from soon", "play: --from: \"soon\" is not a whole number"},
    };
    const lv::AByte song = ReadFileBytes(Dir + "/song.mid");
    for (const auto& c : cases) {
        const TRun r = Cli(Expand(c.Args));
        // Exit status 2 marks a usage error, while file errors further down exit with 1; nothing
        // goes to standard output.
        EXPECT_EQ(r.Exit, 2) << c.Args;
        EXPECT_EQ(r.Out, "") << c.Args;
        // The message must start the error output, after the program name, with "{dir}" expanded
        // in both the command line and the expected text.
        EXPECT_EQ(r.Err.rfind("lyrivox-cli: " + Expand(c.Said), 0), 0u) << c.Args << "\n" << r.Err;
        // The line and a hint, not the whole usage.
        EXPECT_LE(std::count(r.Err.begin(), r.Err.end(), '\n'), 2) << c.Args << "\n" << r.Err;
        EXPECT_TRUE(Has(r.Err, "--help")) << c.Args;
    }
    // None of the refused command lines may change the song or create the outputs that the convert
    // cases name.
    EXPECT_EQ(ReadFileBytes(Dir + "/song.mid"), song);
    EXPECT_FALSE(fs::exists(Dir + "/x.mid"));
    EXPECT_FALSE(fs::exists(Dir + "/y.mid"));
}

// Errors about a file name the program and the file, in the chosen language;
// the lines of a message box become lines on the terminal.
TEST_F(CliUsage, FileErrorsNameTheProgramAndTheFile) {
    struct TCase {
        const char* Args;
        const char* Err; // the whole of standard error, or its start when it ends in "..."
    };
    const TCase cases[] = {
        {"info {dir}/none.mid", "lyrivox-cli: {dir}/none.mid: no such file\n"},
        {"--lang de info {dir}/none.mid", "lyrivox-cli: {dir}/none.mid: Datei nicht gefunden\n"},
        {"info {dir}/folder.mid", "lyrivox-cli: {dir}/folder.mid: is a folder, not a file\n"},
        {"save {dir}/folder.mid --lang de",
         "lyrivox-cli: {dir}/folder.mid: ist ein Ordner, keine Datei\n"},
        {"lyrics link {dir}/folder.mid",
         "lyrivox-cli: {dir}/folder.mid: is a folder, not a file\n"},
        {"save {dir}/song.mid -o {dir}/folder.mid",
         "lyrivox-cli: {dir}/folder.mid: is a folder, not a file\n"},
        {"info {dir}/above127.mid",
         "lyrivox-cli: {dir}/above127.mid: Error in Midifile at position: 26\nValue1 = 144\n"
         "shouldn't be greater than 127!\n"},
        {"info --lang de {dir}/above127.mid",
         "lyrivox-cli: {dir}/above127.mid: Fehler im Midifile bei Position: 26\nWert1 = 144\n"
         "Es dürfte nicht größer als 127 sein!\n"},
        {"info {dir}/track.mid", "lyrivox-cli: {dir}/track.mid: Error in TrackHeader - 1!\n"},
        {"info {dir}/track.mid --lang de",
         "lyrivox-cli: {dir}/track.mid: Fehler im TrackHeader - 1!\n"},
        {"lyrics export {dir}/plain.mid", "lyrivox-cli: {dir}/plain.mid: the song has no lyrics\n"},
        {"--lang de lyrics link {dir}/plain.mid",
         "lyrivox-cli: {dir}/plain.mid: das Lied hat keine Lyrics\n"},
        {"lyrics mtc-import {dir}/song.mid {dir}/none.txt",
         "lyrivox-cli: {dir}/none.txt: no such file\n"},
        {"lyrics import {dir}/song.mid {dir}/folder.mid",
         "lyrivox-cli: {dir}/folder.mid: is a folder, not a file\n"},
        {"lyrics mtc-import {dir}/song.mid {dir}/bad.mtc -o {dir}/x.mid",
         "lyrivox-cli: {dir}/bad.mtc: The MTC position in line 4 is wrong!\nPlease correct "
         "it...\n"},
        {"lyrics mtc-import {dir}/song.mid {dir}/bad.mtc -o {dir}/x.mid --lang de",
         "lyrivox-cli: {dir}/bad.mtc: Die MTC Angabe in Zeile 4 ist falsch!\nBitte "
         "korigieren...\n"},
        {"hyphenate --lang de {dir}/none.txt",
         "lyrivox-cli: {dir}/none.txt: Datei nicht gefunden\n"},
        // The writer's message box: its caption, then its text and the system's reason.
        {"save {dir}/song.mid -o {dir}/none/x.mid",
         "lyrivox-cli: {dir}/none/x.mid: Warning: Error saving the midifile \"{dir}/none/x.mid\"!\n"
         "No such file or directory\n"},
        {"save {dir}/song.mid --out={dir}/none/x.mid --lang de",
         "lyrivox-cli: {dir}/none/x.mid: Achtung: Fehler: Schreibvorgang der Datei "
         "\"{dir}/none/x.mid\" konnnte nicht eingeleitet werden!\n"
         "Datei oder Verzeichnis nicht gefunden\n"},
    };
    for (const auto& c : cases) {
        // The whole of standard error is compared, trailing "..." and line ends included, so a
        // message box of several lines must come out line for line.
        const TRun r = Cli(Expand(c.Args));
        // File errors exit with 1, unlike the usage errors above.
        EXPECT_EQ(r.Exit, 1) << c.Args;
        EXPECT_EQ(r.Out, "") << c.Args;
        EXPECT_EQ(r.Err, Expand(c.Err)) << c.Args;
    }
    // The mtc-import cases stop at the bad line before anything is written.
    EXPECT_FALSE(fs::exists(Dir + "/x.mid"));
}

// Every command that writes a song takes -o, --out and --out=; the song it
// read stays as it was.
TEST_F(CliUsage, EveryCommandThatWritesASongTakesOAndOut) {
    // A folder of its own keeps the 33 outputs, 11 commands in 3 spellings, away from the shared
    // files.
    const std::string work = MakeTempDir("lv-cli-out");
    WriteFileBytes(work + "/in.mid", LyricSong());
    // The position text is made from the same song, so the mtc-import command has a file that fits
    // it.
    const TRun mtc = Cli("lyrics mtc-export " + work + "/in.mid " + work + "/in.mtc");
    ASSERT_EQ(mtc.Exit, 0) << mtc.Err;
    const lv::AByte original = ReadFileBytes(work + "/in.mid");
    const std::vector<std::string> commands = {
        "save IN",
        "convert --format 0 IN",
        "tempo IN 10",
        "transpose IN 2",
        "lyrics import IN " + Dir + "/words.txt",
        "lyrics link IN",
        "lyrics quantize IN",
        "lyrics move IN -100",
        "lyrics upper IN",
        "lyrics strip-punctuation IN",
        "lyrics mtc-import IN " + work + "/in.mtc",
    };
    int n = 0;
    for (std::string command : commands) {
        // Only the first "IN" is replaced; it is the placeholder, since it always comes before the
        // paths added after it.
        command.replace(command.find("IN"), 2, work + "/in.mid");
        for (const std::string spelling : {"-o ", "--out ", "--out="}) {
            // n grows on every run, so each spelling of each command writes a fresh file, out1.mid
            // to out33.mid.
            const std::string out = work + "/out" + std::to_string(++n) + ".mid";
            const std::string args = command + " " + spelling + out;
            const TRun r = Cli(args);
            EXPECT_EQ(r.Exit, 0) << args << "\n" << r.Err;
            // A missing output is read as an empty image, so the size and header checks below
            // report it.
            const lv::AByte written = fs::exists(out) ? ReadFileBytes(out) : lv::AByte{};
            // A MIDI file holds at least its 14-byte header chunk, which begins with "MThd"; the
            // min keeps a short file from being read past its end.
            EXPECT_GE(written.size(), 14u) << args;
            EXPECT_EQ(std::string(written.begin(),
                                  written.begin() + std::min<std::size_t>(4, written.size())),
                      "MThd")
                << args;
            // Each command writes only to its output, so the input must still match its first
            // bytes after every run.
            EXPECT_EQ(ReadFileBytes(work + "/in.mid"), original) << args;
        }
    }
    // Options before the command count as well.
    EXPECT_EQ(Cli("-o " + work + "/before.mid save " + work + "/in.mid").Exit, 2);
    EXPECT_EQ(Cli("--lang de save " + work + "/in.mid -o " + work + "/before.mid").Exit, 0);
    EXPECT_TRUE(fs::exists(work + "/before.mid"));
    fs::remove_all(work);
}

// "-" is standard output where a text is written; it is also what no target means.
TEST_F(CliUsage, DashIsStandardOutput) {
    for (const std::string sub : {"lyrics export", "lyrics mtc-export"}) {
        const std::string song = Dir + "/song.mid";
        const TRun plain = Cli(sub + " " + song);
        const TRun dash = Cli(sub + " " + song + " -");
        ASSERT_EQ(plain.Exit, 0) << sub << plain.Err;
        ASSERT_EQ(dash.Exit, 0) << sub << dash.Err;
        EXPECT_EQ(dash.Out, plain.Out) << sub;
        // The plain export writes blanks as underscores and ends each line with "\r\n"; the
        // position export marks line breaks with "***_Neue_Zeile_***".
        EXPECT_TRUE(Has(dash.Out, sub == "lyrics export" ? "My_Song\r\n" : "***_Neue_Zeile_***"))
            << dash.Out;
        // The file name takes the length of the subcommand, giving text-13.txt and text-17.txt, so
        // the two exports do not overwrite each other.
        const std::string file = Dir + "/text-" + std::to_string(sub.size()) + ".txt";
        ASSERT_EQ(Cli(sub + " " + song + " " + file).Exit, 0);
        EXPECT_EQ(ReadText(file), plain.Out) << sub;
    }
    // An edited position text read from standard input.
    const std::string work = MakeTempDir("lv-cli-dash");
    WriteFileBytes(work + "/in.mid", LyricSong());
    const std::string cli = ShellQuote(LV_CLI_PATH);
    // The position text goes out on standard output, sed moves "Hel" from tick 0 to tick 240 of
    // beat 2, half a beat later, and the import reads the edited text from "-" before a fresh
    // export shows the result.
    const TRun piped = RunShell(cli + " lyrics mtc-export " + work +
                                "/in.mid - | sed 's/^001.02.000 Hel/001.02.240 Hel/' | " + cli +
                                " lyrics mtc-import " + work + "/in.mid - 2>&1 && " + cli +
                                " lyrics mtc-export " + work + "/in.mid");
    EXPECT_EQ(piped.Exit, 0) << piped.Out;
    // The exported syllable carries a "-" because it goes on into "lo,".
    EXPECT_TRUE(Has(piped.Out, "001.02.240 Hel-")) << piped.Out;
    fs::remove_all(work);
}

// Options given before the command are the command's options.
TEST_F(CliUsage, OptionsBeforeOrAfterTheCommand) {
    const std::string song = Dir + "/song.mid";
    const TRun after = Cli("info " + song + " --json --melody-channel 2");
    // The option may come before the command, before FILE or after it, and the JSON must be the
    // same each time.
    const TRun before = Cli("--melody-channel 2 info " + song + " --json");
    const TRun between = Cli("--melody-channel=2 info --json " + song);
    ASSERT_EQ(after.Exit, 0) << after.Err;
    EXPECT_EQ(before.Out, after.Out);
    EXPECT_EQ(between.Out, after.Out);
    // Without --melody-channel the output differs, so the three equal outputs above are not equal
    // only by chance.
    EXPECT_NE(Cli("info " + song + " --json").Out, after.Out); // the option does something
    // --yes is taken between "lyrics" and its subcommand as well.
    EXPECT_EQ(Cli("--lang de lyrics --yes export " + song + " -").Exit, 0);
    // "--" ends the options: a file may be named like one.
    WriteFileBytes(Dir + "/-x.mid", PlainSong());
    // After "--" a word that starts with "-" is a file name and not an option.
    const TRun dashed = Cli("info -- " + Dir + "/-x.mid");
    EXPECT_EQ(dashed.Exit, 0) << dashed.Err;
}

// The MIDI systems' own complaints stay off the terminal; without ports the
// program says so, and why.
TEST_F(CliUsage, PortsSayPlainlyWhatThereIs) {
    const TRun r = Cli("ports");
    // The error output must hold none of the text that the MIDI libraries print themselves.
    EXPECT_FALSE(Has(r.Err, "ALSA lib")) << r.Err;
    EXPECT_FALSE(Has(r.Err, "Cannot connect")) << r.Err;
    EXPECT_FALSE(Has(r.Err, "jack server")) << r.Err;
    // Whether ports exist depends on the machine, so each outcome is checked in its own branch.
    if (r.Exit == 0) {
        EXPECT_TRUE(Has(r.Out, "\t")) << r.Out; // number, system, name
        const TRun none = Cli("play " + Dir + "/song.mid --port no-such-port-anywhere");
        EXPECT_EQ(none.Exit, 2);
        EXPECT_TRUE(Has(none.Err, "play: no port \"no-such-port-anywhere\"")) << none.Err;
        return;
    }
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err.rfind("lyrivox-cli: no MIDI output ports\n", 0), 0u) << r.Err;
    // With no ports the message goes on to give the reason reported by ALSA.
    EXPECT_TRUE(Has(r.Err, "ALSA: ")) << r.Err;
    const TRun play = Cli("play " + Dir + "/song.mid --port 0");
    EXPECT_EQ(play.Exit, 1);
    // play with a port number gives the same error as ports when there are no ports.
    EXPECT_EQ(play.Err, r.Err);
}

} // namespace
