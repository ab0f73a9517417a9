// lyrivox-cli runs every song command on its own, without Qt or the
// synthesizer, and hands play, ports and office documents to lyrivox-cli-full
// beside it: what a user sees is the same whichever of the two was called.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRun.h"
#include "SmfBuilder.h"

using namespace lvtest;
namespace fs = std::filesystem;

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string NoteSong(const std::string& dir) {
    TSmfBuilder b(0, 480);
    b.AddTrack().Tempo(0, 500000).NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).EndOfTrack();
    const std::string song = dir + "/note.mid";
    WriteFileBytes(song, b.Build());
    return song;
}

TEST(CliFullProgram, TheSongProgramLoadsNeitherQtNorTheSynthesizer) {
    // The dynamic loader lists what a program needs, as ldd does.
    const TRun light = RunShell(std::string("LD_TRACE_LOADED_OBJECTS=1 ") + LV_CLI_PATH);
    ASSERT_EQ(light.Exit, 0);
    for (const char* library : {"libQt6", "librtmidi", "libfluidsynth", "libicu"})
        EXPECT_FALSE(Has(light.Out, library)) << library << "\n" << light.Out;
    const TRun full = RunShell(std::string("LD_TRACE_LOADED_OBJECTS=1 ") + LV_CLI_FULL_PATH);
    EXPECT_TRUE(Has(full.Out, "libQt6Core")) << full.Out;
}

TEST(CliFullProgram, HandedOverCommandsAnswerAsTheFullProgramDoes) {
    const std::string dir = MakeTempDir("lv-cli-full");
    const std::string song = NoteSong(dir);
    WriteText(dir + "/lyrics.odt", "an office document, as far as the converter cares");
    // The only converter on the path: a stand-in for pandoc that writes lyrics as RTF.
    fs::create_directories(dir + "/bin");
    WriteText(dir + "/bin/pandoc",
              "#!/bin/sh\n"
              "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
              "printf '{\\\\rtf1\\\\ansi Title\\\\par Performer\\\\par la la\\\\par}' "
              "> \"$out\"\n");
    fs::permissions(dir + "/bin/pandoc", fs::perms::owner_all, fs::perm_options::add);
    const std::string path = "PATH=" + dir + "/bin ";

    const std::string cases[] = {
        "ports",
        "play " + dir + "/missing.mid",
        "play " + song + " --port=no-such-port-anywhere",
        "play " + song + " --from=999999",
        "lyrics import " + song + " " + dir + "/missing.docx",
        "lyrics import " + song + " " + dir + "/lyrics.odt -o " + dir + "/OUT.mid",
    };
    for (const auto& args : cases) {
        const auto run = [&](const char* program, const char* out) {
            std::string a = args;
            if (const auto at = a.find("OUT"); at != std::string::npos) a.replace(at, 3, out);
            return RunCliBoth(path + program, a);
        };
        const TRun viaLight = run(LV_CLI_PATH, "light");
        const TRun full = run(LV_CLI_FULL_PATH, "full");
        EXPECT_EQ(viaLight.Exit, full.Exit) << args << "\n" << viaLight.Err << "\n" << full.Err;
        EXPECT_EQ(viaLight.Out, full.Out) << args;
        EXPECT_EQ(viaLight.Err, full.Err) << args;
    }
    // The office document went through the converter: the song has its lyrics.
    for (const char* out : {"light", "full"}) {
        const TRun lyrics = RunCliBoth(LV_CLI_PATH, "lyrics export " + dir + "/" + out + ".mid -");
        EXPECT_TRUE(Has(lyrics.Out, "Performer") && Has(lyrics.Out, "la la"))
            << out << lyrics.Out << lyrics.Err;
    }
}

TEST(CliFullProgram, WithoutTheFullProgramSongCommandsStillWork) {
    const std::string dir = MakeTempDir("lv-cli-alone");
    const std::string song = NoteSong(dir);
    const std::string alone = dir + "/lyrivox-cli";
    fs::copy_file(LV_CLI_PATH, alone);
    fs::permissions(alone, fs::perms::owner_all, fs::perm_options::add);

    const TRun info = RunCliBoth(alone, "info " + song);
    EXPECT_EQ(info.Exit, 0) << info.Err;
    EXPECT_TRUE(Has(info.Out, "note.mid")) << info.Out;

    for (const std::string& args : {std::string("ports"), "play " + song}) {
        const TRun r = RunCliBoth(alone, args);
        EXPECT_EQ(r.Exit, 1) << args;
        EXPECT_TRUE(Has(r.Err, "lyrivox-cli: this command needs lyrivox-cli-full beside "
                               "lyrivox-cli (" +
                                   dir + "/lyrivox-cli-full)"))
            << r.Err;
    }
    // Plain text needs no converter: the import is done here.
    WriteText(dir + "/lyrics.txt", "Title\nPerformer\nla la\n");
    const TRun import = RunCliBoth(alone, "lyrics import " + song + " " + dir + "/lyrics.txt -o " +
                                              dir + "/out.mid");
    EXPECT_NE(import.Exit, 1) << import.Err;
    EXPECT_FALSE(Has(import.Err, "lyrivox-cli-full")) << import.Err;
}

} // namespace
