/*
 * Maps each hyphenation language to its pattern file and its two-letter code, builds the language
 * dialog's captions and buttons, and runs the hyphenation pass when "OK" is pressed. The plain
 * "OK" loads the dictionary patterns of the checked language, hyphenates the lines and releases
 * the patterns again. The overload with options falls back to that run when neither karaoke nor
 * user words are asked for. Otherwise it builds the user word list and an optional exception list,
 * prefers the sung pattern file when it exists in the pattern directory, and hands all of it to
 * HyphenateLines as one pass. Each run calls LoadPatterns before hyphenating, and ReleasePatterns
 * always follows it.
 */
#include "lyrics/HyphenDialog.h"

#include <fstream>
#include <sstream>

#include "lyrics/Hyphen.h"
#include "text/MessagesHyphen.h"

namespace lv {

const char* PatternFileName(THyphenLanguage lang) {
    switch (lang) {
    case THyphenLanguage::German:
        return "Lang_ger.hyp";
    case THyphenLanguage::English:
        return "Lang_eng.hyp";
    case THyphenLanguage::French:
        return "Lang_fre.hyp";
    case THyphenLanguage::Italian:
        return "Lang_ita.hyp";
    case THyphenLanguage::Spanish:
        return "Lang_spa.hyp";
    }
    // Reached only for a value outside the enumerators; it falls back to the German patterns.
    return "Lang_ger.hyp";
}

bool ParseHyphenLanguage(const std::string& code, THyphenLanguage& lang) {
    static const struct {
        const char* Code;
        THyphenLanguage Lang;
    } kCodes[] = {{"de", THyphenLanguage::German},
                  {"en", THyphenLanguage::English},
                  {"fr", THyphenLanguage::French},
                  {"it", THyphenLanguage::Italian},
                  {"es", THyphenLanguage::Spanish}};
    for (const auto& c : kCodes)
        if (code == c.Code) {
            lang = c.Lang;
            return true;
        }
    return false;
}

const char* KaraokePatternFileName(THyphenLanguage lang) {
    // Only English has patterns of its own for sung syllables; the others'
    // dictionary patterns already split where a singer does.
    if (lang == THyphenLanguage::English) return "Lang_eng_sung.hyp";
    return PatternFileName(lang);
}

std::string KaraokeExceptionFileName(THyphenLanguage lang) {
    std::string name = PatternFileName(lang);
    // Cuts the four characters of ".hyp" from the dictionary name, so "Lang_eng.hyp" becomes
    // "Lang_eng_sung.exc". It is built from the dictionary name even for English, whose sung
    // pattern file has a different name.
    return name.substr(0, name.size() - 4) + "_sung.exc";
}

THyphenationFormLayout HyphenationFormLayout(const std::string& language) {
    THyphenationFormLayout f;
    f.Caption = Tr(language, msg::kHyphenFormCaption);
    f.GroupCaption = Tr(language, msg::kHyphenGroupLanguage);
    f.OkCaption = Tr(language, msg::kHyphenOk);
    f.CancelCaption = Tr(language, msg::kHyphenCancel);
    auto button = [&](const char* name, THyphenLanguage lang, const TMessage& caption) {
        return THyphenButton{name, lang, Tr(language, caption), PatternFileName(lang)};
    };
    f.Buttons = {button("RB_German", THyphenLanguage::German, msg::kHyphenGerman),
                 button("RB_English", THyphenLanguage::English, msg::kHyphenEnglish),
                 button("RB_French", THyphenLanguage::French, msg::kHyphenFrench),
                 button("RB_Italien", THyphenLanguage::Italian, msg::kHyphenItalian),
                 button("RB_Spanish", THyphenLanguage::Spanish, msg::kHyphenSpanish)};
    // Only the order changes: the check stays on German even when English is listed first.
    if (!IsGerman(language)) std::swap(f.Buttons[0], f.Buttons[1]);
    f.Checked = THyphenLanguage::German;
    return f;
}

void HyphenationOk(THyphenLanguage checked, std::vector<std::string>& lines,
                   const std::string& language) {
    LoadPatterns(PatternFileName(checked), language);
    // Nothing in the pass throws; release the image even so.
    struct TRelease {
        // The guard is declared after LoadPatterns, so it releases only patterns that were
        // actually loaded; if loading throws, nothing is released.
        ~TRelease() { ReleasePatterns(); }
    } release;
    HyphenateLines(lines);
}

} // namespace lv

namespace lv {

void HyphenationOk(THyphenLanguage checked, std::vector<std::string>& lines,
                   const std::string& language, const THyphenOptions& options) {
    // Neither option is set, so the result is the same as the plain run.
    if (!options.Karaoke && options.UserWords.empty()) {
        HyphenationOk(checked, lines, language);
        return;
    }
    THyphenWordList user, exceptions;
    user.AddText(options.UserWords);
    THyphenPass pass;
    // The pass holds pointers to these local lists, so they must outlive the HyphenateLines call
    // below.
    pass.UserWords = &user;
    if (options.Karaoke) {
        pass.Rules = THyphenRules::Karaoke;
        std::string dir = PatternDirectory();
        // An empty directory is left empty, so the file name alone is used.
        if (!dir.empty() && dir.back() != '/') dir += '/';
        // The exception list is optional; a missing one means no exceptions.
        std::ifstream in(dir + KaraokeExceptionFileName(checked), std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            exceptions.AddText(text.str());
        }
        // The list is attached even when no file was read; it then stays empty.
        pass.Exceptions = &exceptions;
    }
    // Without sung patterns beside the program the dictionary patterns serve,
    // with the karaoke rules.
    std::string file = PatternFileName(checked);
    if (options.Karaoke) {
        std::string dir = PatternDirectory();
        if (!dir.empty() && dir.back() != '/') dir += '/';
        // The file is only opened to test that it exists; the temporary stream is closed again at
        // the end of the statement.
        if (std::ifstream(dir + KaraokePatternFileName(checked), std::ios::binary))
            file = KaraokePatternFileName(checked);
    }
    LoadPatterns(file, language);
    struct TRelease {
        ~TRelease() { ReleasePatterns(); }
    } release;
    HyphenateLines(LoadedPatterns(), lines, pass);
}

} // namespace lv
