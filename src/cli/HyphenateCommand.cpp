// lyrivox-cli hyphenate --lang de|en|fr|it|es [--karaoke] [--words FILE] [FILE]: the editor's
// hyphenation pass over a lyric text file (or standard input), printed to standard output.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliMessages.h"
#include "CliPlatform.h"
#include "SongIo.h"
#include "lyrics/EditorText.h"
#include "lyrics/Hyphen.h"
#include "lyrics/HyphenDialog.h"

namespace lv::cli {

namespace {

// The pattern files lie beside the program; a development build falls back to
// the ones in the source tree.
std::string FindPatternDirectory(const std::string& fileName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = ThisProgram().parent_path();
    if (!folder.empty() && fs::exists(folder / fileName, ec)) return folder.string();
#ifdef LV_HYPHEN_DATA_DIR
    if (fs::exists(fs::path(LV_HYPHEN_DATA_DIR) / fileName, ec)) return LV_HYPHEN_DATA_DIR;
#endif
    return folder.empty() ? std::string(".") : folder.string();
}

int RunHyphenate(const TArgs& args, const TSongOptions&) {
    THyphenLanguage language;
    if (!args.Has("--lang")) throw EUsage("--lang is missing (de, en, fr, it or es)");
    const std::string lang = args.Value("--lang");
    if (!ParseHyphenLanguage(lang, language))
        throw EUsage("--lang takes de, en, fr, it or es, not \"" + lang + "\"");
    // German text, German messages; the other languages' texts get English ones.
    const std::string messages = lang == "de" ? "Deutsch" : "Englisch";

    const std::string file = args.Words.empty() ? "-" : args.Words[0];
    const std::string text = ReadInputText(file, messages);

    THyphenOptions options;
    options.Karaoke = args.Has("--karaoke");
    if (args.Has("--words")) options.UserWords = ReadInputText(args.Value("--words"), messages);

    TEditorText editor;
    editor.SetText(text);
    SetPatternDirectory(FindPatternDirectory(options.Karaoke ? KaraokePatternFileName(language)
                                                             : PatternFileName(language)));
    HyphenationOk(language, editor.Lines, messages, options); // throws before any output

    const std::string lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string out;
    for (std::size_t i = 0; i < editor.Lines.size(); ++i) {
        if (i) out += lineEnd;
        out += editor.Lines[i];
    }
    return WriteText(out, "-", messages);
}

const TCliRegistration reg{
    {CliName(TCommand::TextHyphenate),
     "[FILE|-]",
     "hyphenate a lyric text onto standard output",
     {{"--lang", "de|en|fr|it|es", "the text's language (required; de: German messages)"},
      {"--karaoke", "", "syllables as sung: every syllable a singer sings gets its own piece"},
      {"--words", "FILE", "words split by hand (\"ka-ra-o-ke\"), used before the patterns"}},
     TShared::None,
     "The first two lines (song name and performer) and lines holding \"_Takt\" are not\n"
     "hyphenated.",
     RunHyphenate}};

} // namespace

} // namespace lv::cli
