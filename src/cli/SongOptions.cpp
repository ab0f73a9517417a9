/*
 * Builds the option tables the song commands share and turns parsed arguments into TSongOptions,
 * starting from the defaults of TConfiguration and changing only what was given. ApplySongOptions
 * then copies the configuration and language onto a song before it is opened. TCliDialogs is the
 * session's voice on a terminal: messages go to stderr, prefixed with the program and the file,
 * and questions are answered from --yes without ever reading input.
 */
#include "SongOptions.h"

#include <cstdio>

#include "text/Messages.h"

namespace lv::cli {

namespace {

// Defined once so that the song table and the language-only table print the same --lang entry.
const TOption kLanguage{"--lang", "de|en", "language of the messages (default en)"};

} // namespace

const AOptions& SongOptionTable() {
    // A function-local static: built on the first call, and the returned reference stays valid for
    // the whole program.
    static const AOptions table = {
        {"--melody-channel", "1..16", "melody channel (default 1)"},
        {"--copyright", "TEXT", "copyright line (default none)"},
        {"--prev-command-mode", "0|1", "running status survives sysex/meta (default 1)"},
        {"--sufflor", "", "build the prompter stream"},
        {"--insert-ctrl32", "VALUE", "insert bank-select fine events with VALUE (0..127)"},
        {"--delete-ctrl32", "", "remove bank-select fine events"},
        {"--xf-delete-chord-helper", "", "drop chord-helper texts"},
        {"--soft-karaoke", "",
         "also write the lyrics as a \"Words\" text track (soft-karaoke songs always keep it)"},
        {"--playback-speed", "0..5", "100 %, 90 %, ... 50 % (default 0)"},
        kLanguage,
        {"--yes", "", "answer Yes to questions (default No)"},
    };
    return table;
}

const AOptions& LanguageOptionTable() {
    static const AOptions table = {kLanguage};
    return table;
}

TSongOptions SongOptionsFrom(const TArgs& args) {
    TSongOptions o;
    // Users count channels from 1, while the stored value counts from 0: "--melody-channel 10"
    // becomes MelodyTrack 9.
    if (args.Has("--melody-channel"))
        o.Config.MelodyTrack = static_cast<std::uint8_t>(
            WholeNumber(args.Value("--melody-channel"), 1, 16, "--melody-channel") - 1);
    if (args.Has("--copyright")) o.Config.CopyrightString = args.Value("--copyright");
    if (args.Has("--prev-command-mode"))
        o.Config.PrevCommandMode =
            WholeNumber(args.Value("--prev-command-mode"), 0, 1, "--prev-command-mode") != 0;
    if (args.Has("--sufflor")) o.Config.PrompterEnabled = true;
    // This one option both enables the insertion and sets its value, which is limited to the
    // controller range 0..127.
    if (args.Has("--insert-ctrl32")) {
        o.Config.InsertController32 = true;
        o.Config.Controller32Value = static_cast<std::uint8_t>(
            WholeNumber(args.Value("--insert-ctrl32"), 0, 127, "--insert-ctrl32"));
    }
    if (args.Has("--delete-ctrl32")) o.Config.DeleteController32 = true;
    if (args.Has("--xf-delete-chord-helper")) o.Config.XF_DeleteChordHelper = true;
    if (args.Has("--soft-karaoke")) o.Config.SoftKaraoke = true;
    if (args.Has("--playback-speed"))
        o.Config.PlaybackSpeed = static_cast<std::uint8_t>(
            WholeNumber(args.Value("--playback-speed"), 0, 5, "--playback-speed"));
    if (args.Has("--lang")) {
        const std::string v = args.Value("--lang");
        // The short codes map to the language names the song keeps, "Deutsch" and "Englisch"; any
        // other value is a usage error that quotes it.
        if (v == "de")
            o.Language = "Deutsch";
        else if (v == "en")
            o.Language = "Englisch";
        else
            throw EUsage("--lang takes de or en, not \"" + v + "\"");
    }
    if (args.Has("--yes")) o.AnswerYes = true;
    return o;
}

void TCliDialogs::Message(const std::string& text, const std::string& caption) {
    std::string head = std::string(kProgram) + ": ";
    if (!Subject.empty()) head += Subject + ": ";
    // A caption that is more than the program's name says what kind of message it is.
    if (!caption.empty() && caption.rfind(kAppTitle, 0) != 0) head += caption + ": ";
    std::fprintf(stderr, "%s%s\n", head.c_str(), TerminalLines(text).c_str());
}

bool TCliDialogs::AskYesNo(const std::string& text, const std::string& caption) {
    Message(text, caption);
    // The answer is printed next to the question so a log shows what was decided.
    std::fprintf(stderr, "  -> %s\n", AnswerYes ? "yes (--yes)" : "no (give --yes to answer yes)");
    return AnswerYes;
}

void ApplySongOptions(const TSongOptions& options, TSong& song) {
    // The whole configuration is replaced, so anything set on the song before this call is
    // overwritten.
    song.Config = options.Config;
    song.Language = options.Language;
}

} // namespace lv::cli
