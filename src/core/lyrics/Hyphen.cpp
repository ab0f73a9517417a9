#include "lyrics/Hyphen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "text/MessagesHyphen.h"

namespace lv {

namespace {

// Room for the framed word: boundary, 63 letters, boundary, stop code.
constexpr std::size_t kCodeSlots = kMaxHyphenWord + 3;
// Gaps 0..64: a pattern ending on the trailing boundary writes the gap after it.
constexpr std::size_t kValueSlots = kMaxHyphenWord + 2;

bool IsSpace(char c) {
    return c == ' ';
}

std::string FormatPath(const std::string& language, const std::string& path) {
    const std::string pattern = Tr(language, msg::kHyphenFileError);
    std::string out;
    const auto at = pattern.find("%s");
    out = pattern.substr(0, at) + path + pattern.substr(at + 2);
    return out;
}

} // namespace

bool IsHyphenVowel(int c) {
    return (c >= 1 && c <= 31) || c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' ||
           c == 'y';
}

THyphenEngine::THyphenEngine() = default;

void THyphenEngine::LoadFile(const std::string& path, const std::string& language) {
    auto image = std::make_unique<std::array<std::uint8_t, kPatternImageSize>>();
    image->fill(0);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EInOutError(FormatPath(language, path));
    in.read(reinterpret_cast<char*>(image->data()), kPatternImageSize);
    if (in.bad()) throw EInOutError(FormatPath(language, path));
    Image_ = std::move(image);
}

void THyphenEngine::LoadImage(const std::uint8_t* data, std::size_t size) {
    auto image = std::make_unique<std::array<std::uint8_t, kPatternImageSize>>();
    image->fill(0);
    if (size > kPatternImageSize) size = kPatternImageSize;
    if (size) std::memcpy(image->data(), data, size);
    Image_ = std::move(image);
}

std::vector<std::uint8_t> THyphenEngine::HyphenValues(const std::string& word,
                                                      bool programRules) const {
    return programRules ? HyphenValues(word, THyphenRules::Classic) : RawValues(word);
}

namespace {

// Karaoke rules on the raw values of one run of letters (positions a..b).
void KaraokeRun(const std::array<int, kCodeSlots>& code, int a, int b,
                std::vector<std::uint8_t>& value) {
    if (a > 0) value[a - 1] = 0; // nothing next to the character before the run
    value[b] = 0;
    if (b - a + 1 < 3) {
        for (int i = a; i <= b; ++i)
            value[i] = 0;
        return;
    }
    // A single first letter: a vowel before a consonant.
    if (!IsHyphenVowel(code[a]) || IsHyphenVowel(code[a + 1])) value[a] = 0;
    if (!IsHyphenVowel(code[a + 1]) && (value[a + 1] & 1)) value[a] = 0;
    // A single last letter: a vowel after a vowel.
    if (!IsHyphenVowel(code[b]) || !IsHyphenVowel(code[b - 1])) value[b - 1] = 0;
    // Every piece holds a vowel: a break stays when the piece before it has
    // one and the rest of the run has one.
    std::vector<int> vowelsAfter(b + 2, 0);
    for (int i = b; i >= a; --i)
        vowelsAfter[i] = vowelsAfter[i + 1] + IsHyphenVowel(code[i]);
    bool pieceHasVowel = false;
    for (int i = a; i < b; ++i) {
        pieceHasVowel = pieceHasVowel || IsHyphenVowel(code[i]);
        if (!(value[i] & 1)) continue;
        if (pieceHasVowel && vowelsAfter[i + 1] > 0)
            pieceHasVowel = false;
        else
            value[i] = 0;
    }
}

} // namespace

std::vector<std::uint8_t> THyphenEngine::HyphenValues(const std::string& word,
                                                      THyphenRules rules) const {
    if (rules == THyphenRules::Classic) return ClassicValues(word);
    std::vector<std::uint8_t> value = RawValues(word);
    if (value.empty()) return value;
    const std::uint8_t* translation = Image_->data() + kTranslationOffset;
    const int hn = static_cast<int>(word.size());
    std::array<int, kCodeSlots> code{};
    code[0] = kBoundaryCode;
    for (int i = 1; i <= hn; ++i)
        code[i] = translation[static_cast<unsigned char>(word[i - 1])];
    code[hn + 1] = kBoundaryCode;
    value[0] = 0;
    for (int i = 1; i <= hn;) {
        if (code[i] == kBoundaryCode || code[i] == 0) {
            value[i] = 0;
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 <= hn && code[j + 1] != kBoundaryCode && code[j + 1] != 0)
            ++j;
        KaraokeRun(code, i, j, value);
        i = j + 1;
    }
    return value;
}

std::vector<std::uint8_t> THyphenEngine::ClassicValues(const std::string& word) const {
    std::vector<std::uint8_t> value = RawValues(word);
    if (value.empty()) return value;
    const std::size_t hn = word.size();
    const std::uint8_t* translation = Image_->data() + kTranslationOffset;
    std::array<int, kCodeSlots> code{};
    code[0] = kBoundaryCode;
    for (std::size_t i = 1; i <= hn; ++i)
        code[i] = translation[static_cast<unsigned char>(word[i - 1])];
    code[hn + 1] = kBoundaryCode;
    value.resize(kValueSlots, 0);
    {
        // The rules look at the letters of the word. Characters the table
        // maps to the word boundary (a comma, a bracket) stay outside, so
        // "Liebe," keeps its last syllable "be," whole like "Liebe" does.
        int s = 1, e = static_cast<int>(hn);
        while (s <= e && code[s] == kBoundaryCode)
            ++s;
        while (e >= s && code[e] == kBoundaryCode)
            --e;
        for (int i = 0; i < s && i < static_cast<int>(kValueSlots); ++i)
            value[i] = 0;
        for (int i = std::max(e, 0); i < static_cast<int>(kValueSlots); ++i)
            value[i] = 0;
        if (e - s + 1 < 3) {
            std::fill(value.begin(), value.end(), 0);
        } else {
            // A single first letter only goes off as a vowel before a consonant.
            if (!IsHyphenVowel(code[s]) || IsHyphenVowel(code[s + 1])) value[s] = 0;
            if (!IsHyphenVowel(code[s + 1]) && (value[s + 1] & 1)) value[s] = 0;
            // The last syllable holds a vowel and a consonant, and something
            // with a vowel stays before it.
            if (IsHyphenVowel(code[e - 1]) == IsHyphenVowel(code[e])) {
                value[e - 2] = 0;
            } else {
                bool vowelBefore = false;
                for (int i = s; i <= e - 2; ++i)
                    vowelBefore = vowelBefore || IsHyphenVowel(code[i]);
                if (!vowelBefore) value[e - 2] = 0;
            }
            // Never a one-letter last syllable, never a hyphen after the word.
            value[e - 1] = 0;
            value[e] = 0;
        }
    }
    value.resize(hn + 2);
    return value;
}

std::vector<std::uint8_t> THyphenEngine::RawValues(const std::string& word) const {
    const std::size_t hn = word.size();
    if (!Image_ || hn < 3 || hn > kMaxHyphenWord) return {};
    const std::uint8_t* img = Image_->data();
    const std::uint8_t* translation = img + kTranslationOffset;
    const std::uint8_t* distance = img + kOpDistanceOffset;
    const std::uint8_t* opValue = img + kOpValueOffset;
    const std::uint8_t* chain = img + kOpChainOffset;
    auto link = [img](int z) {
        const std::uint8_t* e = img + kTrieOffset + 4 * static_cast<std::size_t>(z);
        return static_cast<int>(e[0] | (e[1] << 8));
    };
    auto op = [img](int z) { return img[kTrieOffset + 4 * static_cast<std::size_t>(z) + 2]; };
    auto letter = [img](int z) { return img[kTrieOffset + 4 * static_cast<std::size_t>(z) + 3]; };

    std::array<int, kCodeSlots> code{};
    code[0] = kBoundaryCode;
    for (std::size_t i = 1; i <= hn; ++i)
        code[i] = translation[static_cast<unsigned char>(word[i - 1])];
    code[hn + 1] = kBoundaryCode;
    code[hn + 2] = kStopCode;
    std::vector<std::uint8_t> value(kValueSlots, 0);

    // A pattern may start at every letter but the last one (a pattern from the
    // last letter on could only mark gaps the rules below clear anyway).
    const int lastStart = static_cast<int>(hn) - 1;
    for (int j = 0; j <= lastStart; ++j) {
        int l = j;
        int z = code[j];
        // code[hn + 2] is the stop code, which no trie letter equals, so l
        // never passes hn + 1 and z stays within 0..8000.
        while (letter(z) == code[l]) {
            int v = op(z);
            // A well-formed chain visits each operation once; a file whose
            // chain loops is cut off after as many steps as there are numbers.
            for (int steps = 0; v != 0 && steps < 255; ++steps) {
                const int i = l - distance[v];
                if (i >= 0 && opValue[v] > value[i]) value[i] = opValue[v];
                v = chain[v];
            }
            ++l;
            z = link(z) + code[l];
            if (z > kTrieLastEntry) z = 0;
        }
    }

    value.resize(hn + 2);
    return value;
}

std::string THyphenEngine::HyphenateWord(const std::string& word) const {
    return HyphenateWord(word, THyphenRules::Classic);
}

std::string THyphenEngine::HyphenateWord(const std::string& word, THyphenRules rules) const {
    const std::vector<std::uint8_t> value = HyphenValues(word, rules);
    if (value.empty()) return word;
    const std::size_t hn = word.size();
    std::string out;
    out.reserve(hn * 2);
    for (std::size_t i = 1; i <= hn; ++i) {
        out += word[i - 1];
        // Never a hyphen beside one that is already there.
        const bool nextIsHyphen = i < hn && word[i] == '-';
        if ((value[i] & 1) && word[i - 1] != '-' && !nextIsHyphen) out += '-';
    }
    return out;
}

// --- the module-level engine ------------------------------------------------

namespace {
THyphenEngine& ModuleEngine() {
    static THyphenEngine engine;
    return engine;
}
std::string& ModuleDirectory() {
    static std::string dir = ".";
    return dir;
}
} // namespace

void SetPatternDirectory(const std::string& directory) {
    ModuleDirectory() = directory;
}
const std::string& PatternDirectory() {
    return ModuleDirectory();
}

void LoadPatterns(const std::string& fileName, const std::string& language) {
    std::string dir = ModuleDirectory();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    ModuleEngine().LoadFile(dir + fileName, language);
}

std::string HyphenateWord(const std::string& word) {
    return ModuleEngine().HyphenateWord(word);
}

void ReleasePatterns() {
    ModuleEngine().Release();
}

// --- the text pass -----------------------------------------------------------

namespace {

void TrimRight(std::string& s) {
    while (!s.empty() && IsSpace(s.back()))
        s.pop_back();
}

std::string HyphenateLine(const THyphenEngine& engine, const std::string& line) {
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t start = i;
        if (IsSpace(line[i])) {
            while (i < line.size() && IsSpace(line[i]))
                ++i;
            out.append(line, start, i - start);
        } else {
            while (i < line.size() && !IsSpace(line[i]))
                ++i;
            out += engine.HyphenateWord(line.substr(start, i - start));
        }
    }
    return out;
}

} // namespace

void HyphenateLines(const THyphenEngine& engine, std::vector<std::string>& lines) {
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string& line = lines[n];
        TrimRight(line); // a blank line ends up empty
        if (n < 2 || line.empty() || line.find("_Takt") != std::string::npos) continue;
        line = HyphenateLine(engine, line);
    }
}

void HyphenateLines(std::vector<std::string>& lines) {
    HyphenateLines(ModuleEngine(), lines);
}

// --- words split by hand ------------------------------------------------------

namespace {

// Letters of the lyric's 8-bit text: ASCII letters, the apostrophe inside a
// word and every byte above 127 (accented letters of the code pages).
bool IsWordChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c >= 0x80;
}

unsigned char LowerByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // Windows-1252 / Latin-1 capitals with accents.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}

std::string LowerWord(const std::string& w) {
    std::string out = w;
    for (char& c : out)
        c = static_cast<char>(LowerByte(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

bool THyphenWordList::Add(const std::string& hyphenated) {
    if (hyphenated.empty() || hyphenated.front() == '-' || hyphenated.back() == '-') return false;
    std::string plain;
    bool letter = false;
    for (std::size_t i = 0; i < hyphenated.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(hyphenated[i]);
        if (c == '-') {
            if (hyphenated[i - 1] == '-') return false;
            continue;
        }
        if (c <= ' ') return false;
        letter = letter || IsWordChar(c);
        plain += static_cast<char>(c);
    }
    if (!letter) return false;
    const std::string key = LowerWord(plain);
    const std::string value = LowerWord(hyphenated);
    auto at = std::lower_bound(Entries_.begin(), Entries_.end(), key,
                               [](const auto& e, const std::string& k) { return e.first < k; });
    if (at != Entries_.end() && at->first == key)
        at->second = value;
    else
        Entries_.insert(at, {key, value});
    return true;
}

int THyphenWordList::AddText(const std::string& text) {
    int rejected = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
            ++i;
        const std::size_t start = i;
        while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ')
            ++i;
        if (i > start && !Add(text.substr(start, i - start))) ++rejected;
    }
    return rejected;
}

std::string THyphenWordList::Text() const {
    std::string out;
    for (const auto& [plain, hyphenated] : Entries_) {
        (void)plain;
        out += hyphenated;
        out += '\n';
    }
    return out;
}

bool THyphenWordList::Apply(const std::string& word, std::string& out) const {
    if (Entries_.empty() || word.find('-') != std::string::npos) return false;
    // Punctuation around the word stays outside ("(baby," finds "ba-by").
    std::size_t s = 0, e = word.size();
    while (s < e && !IsWordChar(static_cast<unsigned char>(word[s])))
        ++s;
    while (e > s && !IsWordChar(static_cast<unsigned char>(word[e - 1])))
        --e;
    if (s == e) return false;
    const std::string key = LowerWord(word.substr(s, e - s));
    auto at = std::lower_bound(Entries_.begin(), Entries_.end(), key,
                               [](const auto& x, const std::string& k) { return x.first < k; });
    if (at == Entries_.end() || at->first != key) return false;
    out = word.substr(0, s);
    std::size_t k = s;
    for (char c : at->second) {
        if (c == '-')
            out += '-';
        else
            out += word[k++];
    }
    out += word.substr(e);
    return true;
}

std::string HyphenateWord(const THyphenEngine& engine, const std::string& word,
                          const THyphenPass& pass) {
    std::string out;
    if (pass.UserWords && pass.UserWords->Apply(word, out)) return out;
    // A word already split by hand is sung as it was split.
    if (pass.Rules == THyphenRules::Karaoke && word.find('-') != std::string::npos) return word;
    if (pass.Rules == THyphenRules::Karaoke && pass.Exceptions && pass.Exceptions->Apply(word, out))
        return out;
    return engine.HyphenateWord(word, pass.Rules);
}

void HyphenateLines(const THyphenEngine& engine, std::vector<std::string>& lines,
                    const THyphenPass& pass) {
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string& line = lines[n];
        TrimRight(line);
        if (n < 2 || line.empty() || line.find("_Takt") != std::string::npos) continue;
        std::string out;
        std::size_t i = 0;
        while (i < line.size()) {
            const std::size_t start = i;
            const bool blank = IsSpace(line[i]);
            while (i < line.size() && IsSpace(line[i]) == blank)
                ++i;
            if (blank)
                out.append(line, start, i - start);
            else
                out += HyphenateWord(engine, line.substr(start, i - start), pass);
        }
        line = std::move(out);
    }
}

THyphenEngine& LoadedPatterns() {
    return ModuleEngine();
}

} // namespace lv
