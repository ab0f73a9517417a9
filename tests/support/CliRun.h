#pragma once
// Running a command line as a script does: its standard output and exit
// status. The CLI tests pass LV_CLI_PATH in, as only they know it.
#include <string>
#include <vector>

namespace lvtest {

struct TRun {
    int Exit = -1; // -1 when the command did not start or did not exit normally
    std::string Out;
    std::string Err; // only RunCliBoth keeps it
};

// Runs cmd through the shell; standard error goes where cmd sends it.
TRun RunShell(const std::string& cmd);
// Runs "cli args" with standard error dropped.
TRun RunCli(const std::string& cli, const std::string& args);
// Runs "cli args" keeping standard output and standard error apart.
TRun RunCliBoth(const std::string& cli, const std::string& args);

// A whole file as text, and text as a whole file (bytes unchanged).
std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

// Every lyric event of a MIDI file as mido (an independent reader) sees it,
// in file order: "tick|text", with "/" for a line break.
std::vector<std::string> MidoLyricRows(const std::string& path);

} // namespace lvtest
