/*
 * Converts lyric text between the bytes of a Windows single-byte code page and Unicode. A font
 * character set is first mapped to its page through kCharsets. HighHalf then supplies the
 * 128-entry table for bytes 0x80 to 0xFF, since bytes below 0x80 stand for themselves in every
 * page. DecodeByte and EncodeChar read that table in opposite directions, and DecodeToUtf8 and
 * EncodeFromUtf8 apply them to whole strings. The only state is constant tables.
 */
#include "text/CodePage.h"

#include <array>

#include "text/CodePageTables.h"

namespace lv {

namespace {

using Table = std::array<char16_t, 128>;

const Table& HighHalf(TCodePage page) {
    using namespace codepage_tables;
    switch (page) {
    case TCodePage::Windows1250:
        return k1250;
    case TCodePage::Windows1251:
        return k1251;
    case TCodePage::Windows1253:
        return k1253;
    case TCodePage::Windows1254:
        return k1254;
    case TCodePage::Windows1255:
        return k1255;
    case TCodePage::Windows1256:
        return k1256;
    case TCodePage::Windows1257:
        return k1257;
    case TCodePage::Windows1258:
        return k1258;
    case TCodePage::Windows874:
        return k874;
    case TCodePage::Windows1252:
        break;
    }
    // Windows1252, and any value outside the listed pages, ends up here and gets the Western
    // European table.
    return k1252;
}

struct TCharsetPage {
    std::int32_t Charset;
    TCodePage Page;
};
// Order matters: CharsetForCodePage returns the first row of a page, so Windows1252 maps back to
// 0, not 1.
constexpr TCharsetPage kCharsets[] = {
    {0, TCodePage::Windows1252},   {1, TCodePage::Windows1252},   {238, TCodePage::Windows1250},
    {204, TCodePage::Windows1251}, {161, TCodePage::Windows1253}, {162, TCodePage::Windows1254},
    {177, TCodePage::Windows1255}, {178, TCodePage::Windows1256}, {186, TCodePage::Windows1257},
    {163, TCodePage::Windows1258}, {222, TCodePage::Windows874},
};

} // namespace

TCodePage CodePageForCharset(std::int32_t fontCharset) {
    for (const TCharsetPage& c : kCharsets)
        if (c.Charset == fontCharset) return c.Page;
    return TCodePage::Windows1252;
}

std::int32_t CharsetForCodePage(TCodePage page) {
    for (const TCharsetPage& c : kCharsets)
        if (c.Page == page) return c.Charset;
    return 0;
}

char32_t DecodeByte(TCodePage page, std::uint8_t byte) {
    if (byte < 0x80) return byte;
    // The table index is the byte minus 0x80, so byte 0xE9 reads entry 0x69.
    return HighHalf(page)[byte - 0x80];
}

int EncodeChar(TCodePage page, char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    const Table& t = HighHalf(page);
    // Most pages keep many characters at their Latin-1 places: try that first.
    if (cp < 0x100 && t[cp - 0x80] == cp) return static_cast<int>(cp);
    // The search covers all 128 entries, and the first match wins. A character found nowhere
    // yields -1.
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] == cp) return static_cast<int>(0x80 + i);
    return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // One to four bytes are chosen by the code point's range. For example, U+00E9 is below 0x800
    // and becomes 0xC0|3 = 0xC3 followed by 0x80|0x29 = 0xA9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string DecodeToUtf8(std::string_view bytes, TCodePage page) {
    std::string out;
    // This is only a capacity hint for high bytes that take two or three UTF-8 bytes; the string
    // still grows past it.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (unsigned char b : bytes)
        AppendUtf8(out, DecodeByte(page, b));
    return out;
}

std::string EncodeFromUtf8(std::string_view utf8, TCodePage page, std::size_t* replaced) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t bad = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length. A stray continuation byte (10xxxxxx)
        // or a byte from 0xF8 up gives 0, which marks it as malformed.
        std::size_t len = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
        char32_t cp = 0;
        bool ok = len != 0 && i + len <= utf8.size();
        if (ok) {
            // The mask 0x7F >> len keeps the lead's payload bits: 0x1F, 0x0F or 0x07. For example,
            // C3 A9 gives 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
            cp = len == 1 ? lead : lead & (0x7F >> len);
            for (std::size_t k = 1; k < len && ok; ++k) {
                const auto c = static_cast<unsigned char>(utf8[i + k]);
                ok = (c & 0xC0) == 0x80;
                cp = (cp << 6) | (c & 0x3F);
            }
        }
        // Only one byte is skipped, so the next byte is tried as a new lead. A cut-off E2 82 at
        // the end therefore yields two '?'.
        if (!ok) {
            out += '?';
            ++bad;
            ++i;
            continue;
        }
        i += len;
        const int b = EncodeChar(page, cp);
        // A well-formed character that the page cannot hold is also counted in bad.
        if (b < 0) {
            out += '?';
            ++bad;
        } else {
            out += static_cast<char>(b);
        }
    }
    if (replaced) *replaced = bad;
    return out;
}

} // namespace lv
