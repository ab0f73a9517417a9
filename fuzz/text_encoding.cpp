// Lyric encoding detection and the rewrites of lyric text on arbitrary bytes:
// the input split into texts at every line end is detected without running off
// its end, and in every encoding a rewrite keeps each byte that is part of a
// longer character, and the character walk covers every byte exactly once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lyrics/TextCommands.h"
#include "text/TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> texts;
    for (std::size_t from = 0; from <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', from), bytes.size());
        texts.emplace_back(bytes.data() + from, end - from);
        from = end + 1;
    }
    (void)lv::DetectTextEncoding(texts, size % 2 == 0);

    for (const lv::TTextEncoding encoding :
         {lv::TTextEncoding::SingleByte, lv::TTextEncoding::ShiftJis, lv::TTextEncoding::Utf8}) {
        std::size_t walked = 0;
        for (std::size_t i = 0; i < bytes.size();) {
            const std::size_t n = lv::CharLengthAt(encoding, bytes, i);
            if (n < 1 || n > 4 || i + n > bytes.size()) std::abort();
            i += n;
            walked = i;
        }
        if (walked != bytes.size()) std::abort();

        std::string blanks = bytes;
        lv::ReplaceSingleByteChars(encoding, blanks, '_', ' ');
        std::string upper = lv::UpperCaseText(bytes, 0, encoding);
        if (blanks.size() != bytes.size() || upper.size() != bytes.size()) std::abort();
        for (std::size_t i = 0; i < bytes.size();) {
            const std::size_t n = lv::CharLengthAt(encoding, bytes, i);
            const bool whole = n == 1 && lv::IsWholeSingleByte(encoding, bytes, i);
            if (!whole && encoding != lv::TTextEncoding::SingleByte)
                for (std::size_t k = i; k < i + n; ++k)
                    if (blanks[k] != bytes[k] || upper[k] != bytes[k]) std::abort();
            i += n;
        }
        std::string quotes = bytes;
        lv::NormaliseApostrophes(encoding, quotes);
        if (quotes.size() > bytes.size()) std::abort();
        if (lv::StripPunctuation(bytes, encoding).size() > bytes.size()) std::abort();
    }
    return 0;
}
