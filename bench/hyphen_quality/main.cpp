// Two tables.
//
// Sung English: on a list of song words with the splits karaoke producers use
// (song_words.txt beside this file), the share of the words of more than one
// syllable whose syllable count agrees with the CMU pronouncing lexicon
// (festlex-cmu's cmudict-0.4.out), and the share of the producers' split
// words split identically; for the karaoke pass (sung patterns, exception
// words, karaoke rules), the classic pass with the dictionary patterns, and
// libhyphen's English patterns with both edge minimums at 1, next to the
// producers' own splits.
//
// Dictionary patterns: for each language, hyphenate Debian's word list with
// our pattern file (the program's syllable rules off) and with libhyphen on
// the complete source dictionary, and print how often the two agree and how
// fast each one is.
//
//   bench_hyphen_quality [--data DIR] [--lang de|en|fr|it|es] [--words FILE]
//                        [--lexicon FILE]
//
// Points are compared where libhyphen hyphenates at all: at least two
// characters (or the dictionary's own minimum) on either side of a break, and
// never beside a hyphen already in the word.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "DicFile.h"
#include "Reference.h"
#include "lyrics/Hyphen.h"
#include "lyrics/HyphenDialog.h"

namespace {

struct TLanguage {
    const char* Code;
    const char* Dic;
    const char* Words;
    const char* File;
};

constexpr TLanguage kLanguages[] = {
    {"de", "/usr/share/hyphen/hyph_de_DE.dic", "/usr/share/dict/ngerman", "Lang_ger.hyp"},
    {"en", "/usr/share/hyphen/hyph_en_US.dic", "/usr/share/dict/american-english", "Lang_eng.hyp"},
    {"fr", "/usr/share/hyphen/hyph_fr.dic", "/usr/share/dict/french", "Lang_fre.hyp"},
    {"it", "/usr/share/hyphen/hyph_it_IT.dic", "/usr/share/dict/italian", "Lang_ita.hyp"},
    {"es", "/usr/share/hyphen/hyph_es_ES.dic", "/usr/share/dict/spanish", "Lang_spa.hyp"},
};

using Clock = std::chrono::steady_clock;

// Runs fn over all words until at least half a second has passed; words per second.
template <typename F> double WordsPerSecond(std::size_t words, F fn) {
    const auto start = Clock::now();
    std::size_t done = 0;
    do {
        fn();
        done += words;
    } while (Clock::now() - start < std::chrono::milliseconds(500));
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    return done / s;
}

void Run(const TLanguage& l, const std::string& dataDir) {
    const lvhyph::TDicFile dic = lvhyph::ReadDic(l.Dic);
    auto words = lvhyph::ReadWordList(l.Words, dic);
    lvhyph::ComputeReference(l.Dic, dic, words);

    lv::THyphenEngine engine;
    engine.LoadFile(dataDir + "/" + l.File);
    long long same = 0, points = 0, found = 0, extra = 0;
    for (const auto& r : words) {
        const auto values = engine.HyphenValues(r.Word, false);
        std::uint64_t got = 0;
        for (int g = std::max(1, r.Lo); g <= r.Hi && g < static_cast<int>(values.size()); ++g)
            if ((values[g] & 1) && r.Word[g - 1] != '-' && r.Word[g] != '-')
                got |= std::uint64_t{1} << g;
        same += got == r.Breaks;
        points += __builtin_popcountll(r.Breaks);
        found += __builtin_popcountll(got & r.Breaks);
        extra += __builtin_popcountll(got & ~r.Breaks);
    }

    std::size_t sink = 0;
    const double ours = WordsPerSecond(words.size(), [&] {
        for (const auto& r : words)
            sink += engine.HyphenateWord(r.Word).size();
    });
    lvhyph::TDictPtr dict(hnj_hyphen_load(l.Dic));
    std::vector<char> hyphens(200), hyphenated(400);
    const double theirs = WordsPerSecond(words.size(), [&] {
        for (const auto& r : words) {
            char** rep = nullptr;
            int* pos = nullptr;
            int* cut = nullptr;
            hnj_hyphen_hyphenate2(dict.get(), r.DictWord.c_str(),
                                  static_cast<int>(r.DictWord.size()), hyphens.data(),
                                  hyphenated.data(), &rep, &pos, &cut);
            sink += hyphenated[0];
        }
    });
    std::printf("%-4s %9zu %10.2f %% %10.2f %% %9lld %14.0f %14.0f\n", l.Code, words.size(),
                100.0 * same / std::max<std::size_t>(1, words.size()),
                100.0 * found / std::max(1LL, points), extra, ours, theirs);
    if (sink == 42) std::printf(" ");
}

// --- sung English --------------------------------------------------------------

// Syllable counts of the lexicon: the number of "((...) stress)" groups, the
// first entry of a spelling.
std::map<std::string, int> ReadLexicon(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path + " (Debian package festlex-cmu)");
    std::map<std::string, int> counts;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 4 || line[0] != '(' || line[1] != '"') continue;
        const auto q = line.find('"', 2);
        if (q == std::string::npos) continue;
        std::string word = line.substr(2, q - 2);
        for (char& c : word)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        int n = 0;
        for (std::size_t i = q; i + 3 < line.size(); ++i)
            if (line[i] == ')' && line[i + 1] == ' ' && line[i + 2] >= '0' && line[i + 2] <= '9' &&
                line[i + 3] == ')')
                ++n;
        counts.emplace(word, n);
    }
    return counts;
}

int Pieces(const std::string& s) {
    return 1 + static_cast<int>(std::count(s.begin(), s.end(), '-'));
}

std::string Plain(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '-') out += c;
    return out;
}

struct TSplitter {
    const char* Name;
    std::function<std::string(const std::string&)> Split;
    long long CountSame = 0, SplitSame = 0;
};

void RunSung(const std::string& dataDir, const std::string& wordsFile, const std::string& lexicon) {
    const auto cmu = ReadLexicon(lexicon);
    std::ifstream in(wordsFile);
    if (!in) throw std::runtime_error("cannot open " + wordsFile);
    std::vector<std::string> producer;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] != '#') producer.push_back(line);
    }

    lv::THyphenEngine sung, classic;
    sung.LoadFile(dataDir + "/" + lv::KaraokePatternFileName(lv::THyphenLanguage::English));
    classic.LoadFile(dataDir + "/Lang_eng.hyp");
    lv::THyphenWordList exceptions;
    {
        std::ifstream e(dataDir + "/" + lv::KaraokeExceptionFileName(lv::THyphenLanguage::English));
        std::string text((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
        exceptions.AddText(text);
    }
    lv::THyphenPass pass;
    pass.Rules = lv::THyphenRules::Karaoke;
    pass.Exceptions = &exceptions;
    lv::THyphenPass patternsOnly;
    patternsOnly.Rules = lv::THyphenRules::Karaoke;
    lvhyph::TDictPtr dict(hnj_hyphen_load("/usr/share/hyphen/hyph_en_US.dic"));
    auto libhyphen = [&](const std::string& w) {
        if (!dict) return w;
        const int n = static_cast<int>(w.size());
        std::vector<char> hyphens(n + 5, 0), hyphenated(2 * n + 10, 0);
        char** rep = nullptr;
        int* pos = nullptr;
        int* cut = nullptr;
        hnj_hyphen_hyphenate3(dict.get(), w.c_str(), n, hyphens.data(), hyphenated.data(), &rep,
                              &pos, &cut, 1, 1, 1, 1);
        if (rep) {
            for (int i = 0; i < n; ++i)
                free(rep[i]);
            free(rep);
            free(pos);
            free(cut);
        }
        std::string out;
        for (int i = 0; i < n; ++i) {
            out += w[i];
            if ((hyphens[i] & 1) && i + 1 < n) out += '-';
        }
        return out;
    };
    std::vector<TSplitter> splitters = {
        {"karaoke pass", [&](const std::string& w) { return lv::HyphenateWord(sung, w, pass); }},
        {"  without exceptions",
         [&](const std::string& w) { return lv::HyphenateWord(sung, w, patternsOnly); }},
        {"classic pass", [&](const std::string& w) { return classic.HyphenateWord(w); }},
        {"libhyphen en_US, edges 1", libhyphen},
        {"producers", [](const std::string& w) { return w; }},
    };
    long long multi = 0, producerSplit = 0, missing = 0;
    for (const std::string& p : producer) {
        const std::string word = Plain(p);
        const auto it = cmu.find(word);
        const bool counted = it != cmu.end() && it->second >= 2;
        missing += it == cmu.end();
        multi += counted;
        const bool split = Pieces(p) > 1;
        producerSplit += split;
        for (auto& s : splitters) {
            const std::string got = s.Name == std::string("producers") ? p : s.Split(word);
            if (counted && Pieces(got) == it->second) ++s.CountSame;
            if (split && got == p) ++s.SplitSame;
        }
    }
    std::printf("sung English: %zu song words, %lld of more than one syllable in the CMU lexicon "
                "(%lld not in it), %lld split by producers\n",
                producer.size(), multi, missing, producerSplit);
    std::printf("%-26s %14s %16s\n", "", "count = CMU", "split = producer");
    for (const auto& s : splitters)
        std::printf("%-26s %12.1f %% %14.1f %%\n", s.Name,
                    100.0 * s.CountSame / std::max(1LL, multi),
                    100.0 * s.SplitSame / std::max(1LL, producerSplit));
    std::printf("goals: count = CMU >= 95 %%, split = producer >= 80 %%\n\n");
}

} // namespace

int main(int argc, char** argv) {
    std::string dataDir = LV_HYPHEN_DATA_DIR, only;
    std::string words = LV_SONG_WORDS, lexicon = "/usr/share/festival/dicts/cmu/cmudict-0.4.out";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--data")
            dataDir = argv[i + 1];
        else if (a == "--lang")
            only = argv[i + 1];
        else if (a == "--words")
            words = argv[i + 1];
        else if (a == "--lexicon")
            lexicon = argv[i + 1];
    }
    if (only.empty() || only == "en") {
        try {
            RunSung(dataDir, words, lexicon);
        } catch (const std::exception& e) {
            std::printf("sung English: %s\n\n", e.what());
        }
    }
    std::printf("lang     words  identical  pts found  extra pts  ours words/s  libhyphen w/s\n");
    for (const auto& l : kLanguages) {
        if (!only.empty() && only != l.Code) continue;
        try {
            Run(l, dataDir);
        } catch (const std::exception& e) {
            std::printf("%-4s %s\n", l.Code, e.what());
        }
    }
    return 0;
}
