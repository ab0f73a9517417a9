#pragma once
// The commands of lyrivox-cli register themselves here, one file each:
//   static const TCliRegistration reg{{"info", "FILE", "show a song", {{"--json", "", ...}},
//                                      TShared::Song, "", RunInfo}};
// A subcommand is named with its group: "lyrics export". The command line is
// read by one parser from these tables, so every command takes its options
// before or after its words, answers -h, --help and help, and tells what was
// wrong with a command line instead of printing every usage there is.
#include <functional>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "SongOptions.h"
#include "session/CommandTable.h"

namespace lv::cli {

enum class TShared {
    None,     // only its own options
    Language, // --lang
    Song,     // every option of opening a song (--lang, --yes, --melody-channel, ...)
};

struct TCliCommand {
    std::string Name; // "info"; a subcommand: "lyrics export"
    std::string
        Words; // what follows the name: "FILE [TEXT|-]"; [..] marks a word that may be left out
    std::string Summary; // one line for the list of commands
    AOptions Options;    // its own options
    TShared Shared = TShared::Song;
    std::string Notes; // more lines for its help: what the words take
    // Runs with the words checked against Words; options holds the shared
    // options (the defaults when the command takes none).
    std::function<int(const TArgs& args, const TSongOptions& options)> Run;
};

std::vector<TCliCommand>& CliCommands();

// The name a command of the window's command table has here; the window's
// commands that lyrivox-cli carries out register under it.
inline std::string CliName(TCommand command) {
    return CommandInfo(command).CliName;
}

struct TCliRegistration {
    explicit TCliRegistration(TCliCommand command) { CliCommands().push_back(std::move(command)); }
};

// -o and --out: every command that writes a song takes both.
const TOption& OutOption();

// Runs one command line (the arguments after the program name); the exit
// status: 0 done, 1 failed, 2 wrong command line.
int RunCommandLine(const std::vector<std::string>& args);

} // namespace lv::cli
