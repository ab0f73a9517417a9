/*
 * Turns a command line into one call of a registered command. Dispatch first takes the shared
 * options and help words that come before the command. It then finds a command, or a "group
 * subcommand" pair, in CliCommands(), parses the remaining arguments with ParseArgs against the
 * command's own options plus its shared table, checks the word count and calls Run. Usage errors,
 * file errors and other exceptions become messages and exit statuses 2 or 1 in one place. The help
 * printers take their text from the same registration tables, and RunCommandLine flushes standard
 * output so that a failed write turns success into status 1.
 */
#include "CliCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>

#include "CliMessages.h"
#include "writer/SafeSave.h"

namespace lv::cli {

// A function-local static, so registrations made by static objects in other files during static
// initialization find the vector already constructed, whatever order those files are initialized
// in.
std::vector<TCliCommand>& CliCommands() {
    static std::vector<TCliCommand> commands;
    return commands;
}

const TOption& OutOption() {
    static const TOption out{"-o|--out", "PATH", "write the song to PATH instead of over FILE"};
    return out;
}

namespace {

const TOption kHelpOption{"-h|--help", "", "show this help"};

// TShared::None maps to the empty table, so such commands accept only their own options.
const AOptions& SharedTable(TShared shared) {
    static const AOptions none;
    return shared == TShared::Song       ? SongOptionTable()
           : shared == TShared::Language ? LanguageOptionTable()
                                         : none;
}

// Its own options, then the shared ones it does not spell itself.
AOptions TableOf(const TCliCommand& c) {
    // The command's own options come first and keep their order; PrintCommandHelp relies on this
    // to cut them off by count. A shared option is left out when the command's table already has a
    // spelling equal to its key, so a command that spells its own --lang hides the shared one.
    AOptions table = c.Options;
    for (const auto& o : SharedTable(c.Shared))
        if (!FindOption(c.Options, OptionKey(o))) table.push_back(o);
    return table;
}

std::vector<std::string> Tokens(const std::string& words) {
    std::vector<std::string> out;
    std::string t;
    // The appended space ends the last token, and runs of spaces give no empty tokens, so "FILE
    // [TEXT|-]" yields {"FILE", "[TEXT|-]"}.
    for (char ch : words + " ") {
        if (ch != ' ') {
            t += ch;
        } else if (!t.empty()) {
            out.push_back(t);
            t.clear();
        }
    }
    return out;
}

void CheckWords(const TCliCommand& c, const std::vector<std::string>& words) {
    const auto tokens = Tokens(c.Words);
    std::size_t required = 0;
    for (const auto& t : tokens)
        required += t.front() == '[' ? 0 : 1;
    // With Words "IN [OUT]", no words gives "IN is missing" (the token at the first absent
    // position), and three words give "one word too many" naming the third.
    if (words.size() < required) throw EUsage(tokens[words.size()] + " is missing");
    if (words.size() > tokens.size())
        throw EUsage("one word too many: \"" + words[tokens.size()] + "\"");
}

void PrintOptions(std::FILE* out, const char* heading, const AOptions& table) {
    if (table.empty()) return;
    std::size_t width = 0;
    for (const auto& o : table)
        width = std::max(width, OptionSpelling(o).size());
    std::fprintf(out, "\n%s\n", heading);
    for (const auto& o : table)
        std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), OptionSpelling(o).c_str(),
                     o.Help.c_str());
}

void PrintCommandHelp(const TCliCommand& c, std::FILE* out) {
    std::fprintf(out, "usage: %s %s%s%s [options]\n\n%s\n", kProgram, c.Name.c_str(),
                 c.Words.empty() ? "" : " ", c.Words.c_str(), c.Summary.c_str());
    if (!c.Notes.empty()) std::fprintf(out, "\n%s\n", c.Notes.c_str());
    // --help is listed with the command's own options, although ParseArgs handles it without any
    // table entry.
    AOptions own = c.Options;
    own.push_back(kHelpOption);
    PrintOptions(out, "options:", own);
    AOptions shared = TableOf(c);
    // TableOf starts with c.Options, so dropping that many leading entries leaves exactly the
    // shared options the command did not spell itself.
    shared.erase(shared.begin(), shared.begin() + static_cast<long>(c.Options.size()));
    PrintOptions(
        out,
        c.Shared == TShared::Song ? "options of opening the song:" : "common options:", shared);
}

// The commands of a group ("lyrics"), or every command.
void PrintCommandList(std::FILE* out, const std::string& group) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::size_t width = 0;
    for (const auto& c : CliCommands()) {
        // A prefix test that includes the trailing space: group "lyrics" matches "lyrics export"
        // but not "lyricsx" or a command named just "lyrics".
        if (!group.empty() && c.Name.rfind(group + " ", 0) != 0) continue;
        std::string left = c.Name + (c.Words.empty() ? "" : " " + c.Words);
        width = std::max(width, left.size());
        rows.emplace_back(std::move(left), c.Summary);
    }
    // Sorted by the left column, so the list is alphabetical whatever order the registrations ran
    // in.
    std::sort(rows.begin(), rows.end());
    for (const auto& [left, summary] : rows)
        std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), left.c_str(), summary.c_str());
}

void PrintOverview(std::FILE* out) {
    std::fprintf(out, "usage: %s COMMAND [WORDS] [options]\n\ncommands:\n", kProgram);
    PrintCommandList(out, "");
    std::fprintf(out,
                 "\nOptions go before or after the command. \"%s COMMAND --help\" lists the\n"
                 "options of a command; the song commands share these:\n",
                 kProgram);
    // Only the Song table is shown, which is also the only table takeLeading accepts before a
    // command.
    AOptions shared = SongOptionTable();
    shared.push_back(kHelpOption);
    PrintOptions(out, "options:", shared);
    std::fprintf(out, "\nExit status: 0 done, 1 failed (the message names the file),\n"
                      "2 wrong command line (the message says what was wrong).\n");
}

void PrintGroupHelp(std::FILE* out, const std::string& group) {
    std::fprintf(out, "usage: %s %s SUBCOMMAND [WORDS] [options]\n\nsubcommands:\n", kProgram,
                 group.c_str());
    PrintCommandList(out, group);
    std::fprintf(out, "\n\"%s %s SUBCOMMAND --help\" lists the options of a subcommand.\n",
                 kProgram, group.c_str());
}

// Runs the command; language becomes the one its messages take.
int Dispatch(const std::vector<std::string>& all, std::string& language) {
    std::string where; // the command, for the usage messages
    try {
        std::vector<std::string> leading; // options before the command, handed to it
        bool help = false;
        std::size_t i = 0;
        // Only options of the Song table are accepted before the command word. They are kept
        // verbatim in leading and later parsed again against the chosen command's table, which
        // rejects any option that command does not take.
        const auto takeLeading = [&] {
            while (i < all.size() && LooksLikeOption(all[i])) {
                const std::string& a = all[i++];
                if (a == "-h" || a == "--help") {
                    help = true;
                    continue;
                }
                const auto equals = a.find('=');
                const TOption* o = FindOption(SongOptionTable(), a.substr(0, equals));
                if (!o) throw EUsage("unknown option " + a.substr(0, equals));
                leading.push_back(a);
                // "--out PATH" written as two arguments also consumes the next one, so the value
                // is never mistaken for the command word.
                if (!o->Value.empty() && equals == std::string::npos) {
                    if (i >= all.size()) throw EUsage(a + " needs a value (" + o->Value + ")");
                    leading.push_back(all[i++]);
                }
            }
        };

        // Options, then "help" as a word of its own, then options again.
        const auto takeLeadingAndHelp = [&] {
            takeLeading();
            if (i < all.size() && all[i] == "help") {
                help = true;
                ++i;
                takeLeading();
            }
        };
        takeLeadingAndHelp();
        // With no arguments at all, the overview goes to standard error with status 2. If only
        // help words were given, it goes to standard output with 0. If only other options were
        // given, that is an error.
        if (i == all.size()) {
            if (all.empty()) {
                PrintOverview(stderr);
                return 2;
            }
            if (!help) throw EUsage("no command given");
            PrintOverview(stdout);
            return 0;
        }

        const std::string word = all[i++];
        const TCliCommand* command = nullptr;
        bool isGroup = false;
        for (const auto& c : CliCommands()) {
            if (c.Name == word) command = &c;
            // A word can be both a command and a group prefix; the exact command wins.
            if (c.Name.rfind(word + " ", 0) == 0) isGroup = true;
        }
        if (!command && !isGroup) throw EUsage("unknown command \"" + word + "\"");
        if (!command) {
            where = word;
            // Options and help may also sit between the group and the subcommand, as in "lyrics
            // --help" or "lyrics help export".
            takeLeadingAndHelp();
            if (i == all.size()) {
                if (!help)
                    std::fprintf(stderr, "%s: %s: SUBCOMMAND is missing\n\n", kProgram,
                                 word.c_str());
                PrintGroupHelp(help ? stdout : stderr, word);
                return help ? 0 : 2;
            }
            const std::string name = word + " " + all[i++];
            for (const auto& c : CliCommands())
                if (c.Name == name) command = &c;
            if (!command) throw EUsage("unknown subcommand \"" + all[i - 1] + "\"");
        }
        where = command->Name;

        // Leading options are placed in front of the remaining arguments, so the command sees them
        // as if they came after it. ParseArgs then reports an option given both before and after
        // as given twice.
        std::vector<std::string> rest = leading;
        rest.insert(rest.end(), all.begin() + static_cast<long>(i), all.end());
        const TArgs args = ParseArgs(TableOf(*command), rest);
        // Help is handled before the words are checked, so "info --help" works without FILE.
        if (help || args.Help) {
            PrintCommandHelp(*command, stdout);
            return 0;
        }
        CheckWords(*command, args.Words);
        // Commands with TShared::None get default-constructed options and never call
        // SongOptionsFrom.
        const TSongOptions options =
            command->Shared == TShared::None ? TSongOptions{} : SongOptionsFrom(args);
        // Set before Run, so failures inside the command and RunCommandLine's flush message use
        // the chosen language; errors before this point use the empty language.
        language = options.Language;
        return command->Run(args, options);
    } catch (const EUsage& e) {
        const std::string scope = where.empty() ? "" : where + ": ";
        std::fprintf(stderr, "%s: %s%s\n", kProgram, scope.c_str(), e.what());
        std::fprintf(stderr, "(\"%s%s --help\" shows how to use it)\n", kProgram,
                     where.empty() ? "" : (" " + where).c_str());
        return 2;
    } catch (const EFileError& e) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, e.Path.c_str(),
                     TerminalLines(e.what()).c_str());
        return 1;
    } catch (const std::bad_alloc&) {
        const std::string scope = where.empty() ? "" : where + ": ";
        std::fprintf(stderr, "%s: %s%s\n", kProgram, scope.c_str(),
                     Tr(language, msg::NotEnoughMemory).c_str());
        return 1;
    } catch (const std::exception& e) {
        const std::string scope = where.empty() ? "" : where + ": ";
        std::fprintf(stderr, "%s: %s%s\n", kProgram, scope.c_str(),
                     TerminalLines(e.what()).c_str());
        return 1;
    }
}

} // namespace

int RunCommandLine(const std::vector<std::string>& all) {
    std::string language;
    const int code = Dispatch(all, language);
    // What a command printed counts only once it has left: a full disk or a
    // closed standard output turns success into a failure, told like any
    // other. A command that failed already has said why.
    if (code != 0) return code;
    errno = 0;
    // errno is cleared first so a stale value is not reported; a failed flush that sets no errno
    // still counts, as EIO.
    int error = std::fflush(stdout) == 0 ? 0 : (errno != 0 ? errno : EIO);
    // ferror also catches a write error left by an earlier flush of stdout that has already
    // returned.
    if (error == 0 && std::ferror(stdout)) error = EIO;
    if (error == 0) return 0;
    std::fprintf(stderr, "%s: %s: %s: %s\n", kProgram, Tr(language, msg::StandardOutput).c_str(),
                 Tr(language, msg::CannotWrite).c_str(), SystemReason(error, language).c_str());
    return 1;
}

} // namespace lv::cli
