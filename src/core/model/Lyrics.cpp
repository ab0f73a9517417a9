/*
 * Answers the navigation questions of TLyrics by a linear scan of the entries, treating each exact
 * "\r" entry as a line break and returning -1 where no entry fits.
 */
#include "model/Lyrics.h"

namespace lv {

std::int32_t TLyrics::NextSyllable(std::int32_t i) const {
    // Clamping to 0 lets any i below -1 start the search at the first entry.
    for (std::int32_t k = std::max(i + 1, 0); k < Count(); ++k)
        if (!IsLineBreak(k)) return k;
    return -1;
}

std::int32_t TLyrics::PreviousSyllable(std::int32_t i) const {
    // Clamping to Count() lets an i past the end start from the last entry.
    for (std::int32_t k = std::min(i, Count()) - 1; k >= 0; --k)
        if (!IsLineBreak(k)) return k;
    return -1;
}

std::int32_t TLyrics::LineStart(std::int32_t i) const {
    if (!Has(i)) return -1;
    std::int32_t k = i;
    while (k > 0 && !IsLineBreak(k - 1))
        --k;
    return k;
}

std::int32_t TLyrics::LineOf(std::int32_t i) const {
    if (!Has(i)) return -1;
    std::int32_t line = 0;
    for (std::int32_t k = 0; k < i; ++k)
        if (IsLineBreak(k)) ++line;
    return line;
}

std::int32_t TLyrics::StartOfLine(std::int32_t line) const {
    if (line < 0 || Empty()) return -1;
    if (line == 0) return 0;
    std::int32_t seen = 0;
    for (std::int32_t k = 0; k < Count(); ++k)
        if (IsLineBreak(k) && ++seen == line) return k + 1 < Count() ? k + 1 : -1;
    return -1;
}

} // namespace lv
