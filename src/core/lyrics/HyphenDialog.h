#pragma once
// LV_Hyphenation: the language dialog of the hyphenation command as data. The
// window shows these captions and buttons; "OK" runs HyphenationOk.
#include <string>
#include <vector>

namespace lv {

enum class THyphenLanguage { German, English, French, Italian, Spanish };

struct THyphenButton {
    std::string Name; // RB_German, ...
    THyphenLanguage Language;
    std::string Caption;
    std::string PatternFile; // "Lang_ger.hyp", ...
};

struct THyphenationFormLayout {
    std::string Caption;       // the dialog
    std::string GroupCaption;  // GB_Language
    std::string OkCaption;     // Btn_Ok
    std::string CancelCaption; // Btn_Cancel
    // Top to bottom; the German wording lists German first, every other one
    // English first.
    std::vector<THyphenButton> Buttons;
    THyphenLanguage Checked = THyphenLanguage::German; // checked at start
};

THyphenationFormLayout HyphenationFormLayout(const std::string& language);

const char* PatternFileName(THyphenLanguage lang);

// Parses "de", "en", "fr", "it", "es"; false for anything else.
bool ParseHyphenLanguage(const std::string& code, THyphenLanguage& lang);

// "OK": loads the pattern file of the checked language from the pattern
// directory, hyphenates the editor lines and releases the patterns. When the
// file cannot be read, EInOutError leaves before any line is touched.
void HyphenationOk(THyphenLanguage checked, std::vector<std::string>& lines,
                   const std::string& language = "");

// Choices of a hyphenation run beyond the language.
struct THyphenOptions {
    // Syllables as sung: the language's sung patterns where it has them
    // ("Lang_eng_sung.hyp"; the dictionary patterns when that file is not
    // there), its exception words ("Lang_eng_sung.exc", one
    // hyphenated word a line, optional) and the karaoke rules.
    bool Karaoke = false;
    // The user's own splits ("ka-ra-o-ke"), blanks or line ends between them;
    // they come before everything else.
    std::string UserWords;
};

// The pattern file and the exception file of a karaoke run.
const char* KaraokePatternFileName(THyphenLanguage lang);
std::string KaraokeExceptionFileName(THyphenLanguage lang);

// "OK" with options. Without karaoke and user words it is the run above.
void HyphenationOk(THyphenLanguage checked, std::vector<std::string>& lines,
                   const std::string& language, const THyphenOptions& options);

} // namespace lv
