// Pattern images and words from outside: LoadImage + HyphenateWord + the text
// pass must neither read nor write outside their buffers, nor hang. The same
// text also serves as a list of words split by hand (user words and
// exceptions), and the karaoke pass must only add hyphens as well.
// Input: one length byte n, n bytes of text (lines split at '\n'), then the image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lyrics/Hyphen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::size_t n = data[0];
    if (n > size - 1) n = size - 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), n);
    lv::THyphenEngine engine;
    engine.LoadImage(data + 1 + n, size - 1 - n);

    // Only hyphens are added: the text comes back when they are taken out again.
    auto onlyHyphensAdded = [](const std::string& in, const std::string& out) {
        std::string back;
        std::size_t k = 0;
        for (char c : out) {
            if (k < in.size() && c == in[k]) {
                back += c;
                ++k;
            } else if (c != '-') {
                __builtin_trap();
            }
        }
        if (back != in) __builtin_trap();
    };
    onlyHyphensAdded(text, engine.HyphenateWord(text));
    onlyHyphensAdded(text, engine.HyphenateWord(text, lv::THyphenRules::Karaoke));
    (void)engine.HyphenValues(text, false);

    lv::THyphenWordList list;
    list.AddText(text);
    (void)list.Text();
    lv::THyphenPass pass;
    pass.Rules = lv::THyphenRules::Karaoke;
    pass.UserWords = &list;
    pass.Exceptions = &list;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        onlyHyphensAdded(word, lv::HyphenateWord(engine, word, pass));
        start = end + 1;
    }

    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    std::vector<std::string> again = lines;
    lv::HyphenateLines(engine, lines);
    lv::HyphenateLines(engine, again, pass);
    return 0;
}
