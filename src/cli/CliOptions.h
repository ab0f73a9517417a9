#pragma once
// One option parser for every command of lyrivox-cli. A command describes its
// options in a table; the parser reads "--name VALUE", "--name=VALUE", flags,
// "-h"/"--help", "--" (the end of the options) and words, and tells exactly
// what was wrong with a command line.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace lv::cli {

inline constexpr const char* kProgram = "lyrivox-cli";

struct TOption {
    std::string Names; // its spellings, "|" between them: "-o|--out"; the last one is its key
    std::string Value; // the name of its value in the help ("PATH"); empty for a flag
    std::string Help;  // one line
};

using AOptions = std::vector<TOption>;

// The key of an option: its last spelling ("--out" for "-o|--out").
std::string OptionKey(const TOption& option);
// "-o, --out PATH" as the help shows it.
std::string OptionSpelling(const TOption& option);
// The option spelled name, or nullptr.
const TOption* FindOption(const AOptions& table, const std::string& name);
// True for "-x" and "--xyz"; false for "-" (standard input or output), for
// negative numbers ("-20") and for words.
bool LooksLikeOption(const std::string& arg);

// What a command line held.
struct TArgs {
    std::vector<std::string> Words;            // in order
    std::map<std::string, std::string> Values; // by option key; "" for a flag
    bool Help = false;                         // -h, --help, or "help" as the first word

    bool Has(const std::string& key) const { return Values.count(key) > 0; }
    std::string Value(const std::string& key) const;
};

// Reads args against table. Throws EUsage for an unknown option, a missing
// value, a value given to a flag and an option given twice.
TArgs ParseArgs(const AOptions& table, const std::vector<std::string>& args);

// A wrong command line: told as "lyrivox-cli: COMMAND: what", exit status 2.
struct EUsage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A failure about one file or folder: told as "lyrivox-cli: PATH: what",
// exit status 1.
struct EFileError : std::runtime_error {
    EFileError(std::string path, const std::string& what)
        : std::runtime_error(what), Path(std::move(path)) {}
    std::string Path;
};

// A whole number from lo to hi, else EUsage: "12 is outside -9 .. +9",
// "\"x\" is not a whole number". what names the value in the message
// ("--factor"); empty for a word.
int WholeNumber(const std::string& text, int lo, int hi, const std::string& what = "");

// A message for a terminal: the "\r" (and "\r\n") that separate the lines of a
// message box become line ends.
std::string TerminalLines(const std::string& text);

} // namespace lv::cli
