#pragma once
// What lyrivox-cli does through the platform: MIDI ports, the built-in
// synthesizer and the office converters. The song commands never need them,
// so lyrivox-cli itself is built without them (no Qt, no synthesizer: it starts
// small and opens a song in little memory) and hands these commands to
// lyrivox-cli-full beside it, the same program with the platform linked in.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "SongOptions.h"
#include "lyrics/TextImport.h"

namespace lv::cli {

// The name of the program with the platform parts, beside lyrivox-cli.
inline constexpr const char* kFullProgram = "lyrivox-cli-full";

// main() keeps the command line, for handing a command over unchanged.
void RememberCommandLine(int argc, char** argv);
// The path of this program; empty when the system does not tell.
std::filesystem::path ThisProgram();

int RunPlay(const TArgs& args, const TSongOptions& options);
int RunPorts(const TArgs& args, const TSongOptions& options);

// The office converter of this system; null where this program has none.
std::unique_ptr<TOfficeConverter> OfficeConverter(const std::string& language);

// Runs the whole command line in lyrivox-cli-full and returns its exit status
// (where exec replaces this process, it does not return on success).
int RunInFullProgram();

} // namespace lv::cli
