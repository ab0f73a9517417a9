/*
 * Decides how a song's lyric bytes are to be read and measures their characters. Validators for
 * UTF-8 and Shift-JIS walk the bytes, and DetectTextEncoding combines them with marks found in the
 * texts, the configured encoding and, last, the uchardet detector. CharLengthAt is the shared step
 * that the other functions use to move through text one whole character at a time. Once an
 * encoding is chosen, IsWholeSingleByte, NormaliseApostrophes and ReplaceSingleByteChars touch
 * only bytes that stand alone, so no byte inside a multi-byte character is altered.
 */
#include "text/TextEncoding.h"

#include <uchardet.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace lv {

namespace {

bool IsSjisLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Trail bytes include 0x80 but skip 0x7F.
bool IsSjisTrail(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at text[at], or 0.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
    // Every byte below 0x80 is a whole character, even where the loop calling this expects more.
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    char32_t cp = 0;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, so this range starts at 0xC2.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of text is malformed, not shortened.
    if (at + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(text[at + k]);
        if (!IsContinuation(d)) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// beyondAscii is only ever set, never cleared, so callers that pass one flag across several texts
// learn whether any of them had a multi-byte character.
bool Utf8WellFormed(std::string_view bytes, bool& beyondAscii) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = Utf8SequenceAt(bytes, i);
        if (n == 0) return false;
        if (n > 1) beyondAscii = true;
        i += n;
    }
    return true;
}

bool ShiftJisWellFormed(std::string_view bytes, bool& doubleByte) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (IsSjisLead(c)) {
            if (i + 1 >= bytes.size() || !IsSjisTrail(static_cast<unsigned char>(bytes[i + 1])))
                return false;
            doubleByte = true;
            i += 2;
        } else if (c == 0x80 || c == 0xA0 || c >= 0xFD) {
            return false;
        } else {
            ++i;
        }
    }
    return true;
}

bool AllAscii(const std::vector<std::string_view>& texts) {
    for (std::string_view t : texts)
        for (char c : t)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// True only when every text is well-formed and at least one holds a multi-byte character; texts
// that are all ASCII give false.
bool AllUtf8(const std::vector<std::string_view>& texts) {
    bool beyond = false;
    for (std::string_view t : texts)
        if (!Utf8WellFormed(t, beyond)) return false;
    return beyond;
}

// As AllUtf8: false unless some text has at least one byte pair.
bool AllShiftJis(const std::vector<std::string_view>& texts) {
    bool doubleByte = false;
    for (std::string_view t : texts)
        if (!ShiftJisWellFormed(t, doubleByte)) return false;
    return doubleByte;
}

// The character set a detector names for all the texts together, upper case.
std::string DetectedCharset(const std::vector<std::string_view>& texts) {
    // A failed allocation yields an empty name, which matches no charset that DetectTextEncoding
    // tests for.
    const std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
    if (!detector) return {};
    // All texts in one piece (the detector judges pieces fed one by one
    // worse), a line end between them so that no character spans two.
    std::string all;
    for (std::string_view t : texts) {
        all.append(t);
        all += '\n';
    }
    // A feed error also gives an empty name rather than a partial guess.
    if (uchardet_handle_data(detector.get(), all.data(), all.size()) != 0) return {};
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    std::string out = name ? name : "";
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

} // namespace

std::size_t CharLengthAt(TTextEncoding encoding, std::string_view text, std::size_t at) {
    // Positions at or past the end count as one byte, so a loop that steps by this length always
    // moves forward.
    if (at >= text.size()) return 1;
    switch (encoding) {
    case TTextEncoding::SingleByte:
        return 1;
    case TTextEncoding::ShiftJis:
        if (IsSjisLead(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
            IsSjisTrail(static_cast<unsigned char>(text[at + 1])))
            return 2;
        return 1;
    case TTextEncoding::Utf8: {
        const std::size_t n = Utf8SequenceAt(text, at);
        return n == 0 ? 1 : n;
    }
    }
    return 1;
}

bool IsWholeSingleByte(TTextEncoding encoding, std::string_view text, std::size_t at) {
    if (at >= text.size()) return false;
    const auto c = static_cast<unsigned char>(text[at]);
    switch (encoding) {
    case TTextEncoding::SingleByte:
        return true;
    case TTextEncoding::ShiftJis:
        // A lead byte without its second byte is no character either: left alone.
        return !IsSjisLead(c) && CharLengthAt(encoding, text, at) == 1;
    case TTextEncoding::Utf8:
        return c < 0x80;
    }
    return false;
}

bool NormaliseApostrophes(TTextEncoding encoding, std::string& text) {
    bool changed = false;
    // In single-byte text every byte is its own character, so matching bytes are rewritten in
    // place.
    if (encoding == TTextEncoding::SingleByte) {
        for (char& c : text) {
            const auto u = static_cast<unsigned char>(c);
            if (u == 0xB4 || u == 0x60 || u == 0x82 || u == 0x91 || u == 0x92) {
                c = '\'';
                changed = true;
            }
        }
        return changed;
    }
    if (encoding == TTextEncoding::ShiftJis) {
        ForEachSingleByteChar(encoding, text, [&changed](char& c) {
            if (c == '`') {
                c = '\'';
                changed = true;
            }
        });
        return changed;
    }
    // UTF-8: whole characters only; the quotes of two or three bytes shrink to one.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Malformed bytes have length 1 and are copied through unchanged.
        const std::size_t n = CharLengthAt(encoding, text, i);
        const std::string_view ch(text.data() + i, n);
        if (ch == "`" || ch == "\xE2\x80\x98" || ch == "\xE2\x80\x99" || ch == "\xC2\xB4") {
            out += '\'';
            changed = true;
        } else {
            out.append(ch);
        }
        i += n;
    }
    if (changed) text = std::move(out);
    return changed;
}

void ReplaceSingleByteChars(TTextEncoding encoding, std::string& text, char from, char to) {
    ForEachSingleByteChar(encoding, text, [from, to](char& c) {
        if (c == from) c = to;
    });
}

bool LooksLikeShiftJis(std::string_view bytes) {
    bool doubleByte = false;
    return ShiftJisWellFormed(bytes, doubleByte) && doubleByte;
}

bool LooksLikeUtf8(std::string_view bytes) {
    bool beyond = false;
    return Utf8WellFormed(bytes, beyond) && beyond;
}

// Marks are only set, never cleared, so one TSongMarks can collect them across many texts.
void ReadSongMarks(std::string_view text, TSongMarks& marks) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") marks.ByteOrderMark = true;
    const auto upper = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    };
    // Tag names compare without case, so "{@jp}" counts as Japanese; a "{@" with no closing brace
    // ends the scan.
    for (std::size_t at = text.find("{@"); at != std::string_view::npos;
         at = text.find("{@", at + 2)) {
        const std::size_t end = text.find('}', at + 2);
        if (end == std::string_view::npos) break;
        const std::string name = upper(text.substr(at + 2, end - at - 2));
        if (name == "LATIN") marks.Latin = true;
        if (name == "JP") marks.Japanese = true;
    }
    // After the prefix, fields are split at ':' or ','. In "XFln:L1:JPN" the fields are "L1" and
    // "JPN", and the second starts with JP.
    if (text.substr(0, 5) == "XFln:") {
        std::size_t from = 5;
        // When the last field ends at text.size(), from becomes size + 1, which ends the loop.
        while (from <= text.size()) {
            std::size_t end = text.find_first_of(":,", from);
            if (end == std::string_view::npos) end = text.size();
            if (upper(text.substr(from, end - from)).substr(0, 2) == "JP") marks.Japanese = true;
            from = end + 1;
        }
    }
}

// Rules are checked in a fixed order and the first match wins: byte order mark, Latin mark,
// all-ASCII, Japanese mark, well-formedness, then the detector.
TTextEncoding DetectTextEncoding(const std::vector<std::string_view>& texts, bool hasJapaneseMark,
                                 TTextEncoding configured) {
    TSongMarks marks;
    marks.Japanese = hasJapaneseMark;
    for (std::string_view t : texts)
        ReadSongMarks(t, marks);
    if (marks.ByteOrderMark) return TTextEncoding::Utf8;
    if (marks.Latin) return TTextEncoding::SingleByte;
    const bool sjisConfigured = configured == TTextEncoding::ShiftJis;
    // Pure ASCII reads the same either way, so the configured choice decides.
    if (AllAscii(texts))
        return sjisConfigured ? TTextEncoding::ShiftJis : TTextEncoding::SingleByte;
    const bool utf8 = AllUtf8(texts);
    // With a Japanese mark, any text that is not UTF-8 is taken as Shift-JIS, even when its bytes
    // are not well-formed Shift-JIS.
    if (marks.Japanese) return utf8 ? TTextEncoding::Utf8 : TTextEncoding::ShiftJis;

    // Only bytes well-formed in an encoding can be in it: most single-byte
    // lyrics break the rules of both, and well-formed UTF-8 beyond ASCII
    // hardly ever happens by chance. The detector decides the rest.
    const bool sjis = AllShiftJis(texts);
    if (!sjis) return utf8 ? TTextEncoding::Utf8 : TTextEncoding::SingleByte;
    const std::string charset = DetectedCharset(texts);
    if (charset == "SHIFT_JIS" || charset == "SHIFT-JIS" || charset == "CP932" ||
        charset == "WINDOWS-31J")
        return TTextEncoding::ShiftJis;
    // Bytes valid in both encodings that the detector does not name as Shift-JIS fall back to
    // UTF-8 when they are valid UTF-8.
    if (utf8) return TTextEncoding::Utf8;
    return sjisConfigured ? TTextEncoding::ShiftJis : TTextEncoding::SingleByte;
}

const char* TextEncodingName(TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::SingleByte:
        return "single-byte";
    case TTextEncoding::ShiftJis:
        return "Shift-JIS";
    case TTextEncoding::Utf8:
        return "UTF-8";
    }
    return "?";
}

} // namespace lv
