/*
 * Helpers for option tables, plus the one argument parser. An option's spellings are split from
 * its "|"-separated Names, its last spelling is the key its value is stored under, and FindOption
 * matches any spelling. ParseArgs walks the arguments once, sorting them into words, help and
 * keyed values, while WholeNumber and TerminalLines shape numbers and messages for the terminal.
 */
#include "CliOptions.h"

#include <cctype>
#include <charconv>

namespace lv::cli {

namespace {

std::vector<std::string> Spellings(const TOption& option) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        const auto bar = option.Names.find('|', start);
        // substr with npos - start takes the rest of the string, so "-o|--out" gives "-o" then
        // "--out", and Names without a bar gives one spelling.
        out.push_back(option.Names.substr(start, bar - start));
        if (bar == std::string::npos) return out;
        start = bar + 1;
    }
}

// "-9 .. +9", "1 .. 4".
std::string Range(int lo, int hi) {
    // A plus sign appears only when the range reaches below zero: Range(-9, 9) gives "-9 .. +9",
    // Range(1, 4) gives "1 .. 4".
    const auto text = [lo](int v) { return (lo < 0 && v > 0 ? "+" : "") + std::to_string(v); };
    return text(lo) + " .. " + text(hi);
}

} // namespace

std::string OptionKey(const TOption& option) {
    return Spellings(option).back();
}

std::string OptionSpelling(const TOption& option) {
    std::string out;
    for (const auto& s : Spellings(option))
        out += (out.empty() ? "" : ", ") + s;
    return option.Value.empty() ? out : out + " " + option.Value;
}

const TOption* FindOption(const AOptions& table, const std::string& name) {
    for (const auto& o : table)
        for (const auto& s : Spellings(o))
            if (s == name) return &o;
    return nullptr;
}

bool LooksLikeOption(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    // "--" also passes this test, which is why ParseArgs checks for it afterwards; "-" and "-20"
    // stay words.
    return !std::isdigit(static_cast<unsigned char>(arg[1]));
}

std::string TArgs::Value(const std::string& key) const {
    const auto it = Values.find(key);
    return it == Values.end() ? std::string() : it->second;
}

TArgs ParseArgs(const AOptions& table, const std::vector<std::string>& args) {
    TArgs out;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Once "--" has been seen, every later argument is a word, even "-x".
        if (optionsEnded || !LooksLikeOption(a)) {
            out.Words.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "-h" || a == "--help") {
            out.Help = true;
            continue;
        }
        const auto equals = a.find('=');
        const std::string name = a.substr(0, equals);
        const TOption* o = FindOption(table, name);
        if (!o) throw EUsage("unknown option " + name);
        const std::string key = OptionKey(*o);
        // The check is by key, so "-o a --out b" fails as "--out is given twice".
        if (out.Has(key)) throw EUsage(name + " is given twice");
        if (o->Value.empty()) {
            if (equals != std::string::npos) throw EUsage(name + " takes no value");
            out.Values[key] = "";
        } else if (equals != std::string::npos) {
            out.Values[key] = a.substr(equals + 1);
        } else {
            // The next argument is taken as the value even when it looks like an option.
            if (i + 1 >= args.size()) throw EUsage(name + " needs a value (" + o->Value + ")");
            out.Values[key] = args[++i];
        }
    }
    if (!out.Words.empty() && out.Words.front() == "help") out.Help = true;
    return out;
}

int WholeNumber(const std::string& text, int lo, int hi, const std::string& what) {
    const std::string prefix = what.empty() ? "" : what + ": ";
    int v = 0;
    // from_chars accepts no leading plus, so one plus is skipped here; "+-3" is then refused by
    // the digits test.
    const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(begin, end, v);
    const bool signedPlus = begin != text.data();
    const bool digits = begin != end && (std::isdigit(static_cast<unsigned char>(*begin)) ||
                                         (!signedPlus && *begin == '-' && begin + 1 != end));
    if (!digits || r.ptr != end) throw EUsage(prefix + "\"" + text + "\" is not a whole number");
    // An out-of-range conversion such as "99999999999" still consumes all its digits, so the
    // message is "outside" rather than "not a whole number".
    if (r.ec != std::errc() || v < lo || v > hi)
        throw EUsage(prefix + text + " is outside " + Range(lo, hi));
    return v;
}

std::string TerminalLines(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // A "\r\n" pair becomes one line end, not two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace lv::cli
