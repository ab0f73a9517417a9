#include "text/TextCodec.h"

#include <iconv.h>

#include <array>
#include <unordered_map>
#include <vector>

namespace lv {

namespace {

constexpr char32_t kRawByteBase = 0xF700; // U+F700 + byte: a byte that is no character

bool IsSjisLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Code page 932 as the C library's converter knows it, asked once for every
// byte and byte pair: what each one decodes to, and the bytes each character
// encodes to (where two byte pairs decode to the same character, the one the
// converter writes for it).
// iconv_open's failure value, (iconv_t)-1 as the C library defines it.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1); // NOLINT(performance-no-int-to-ptr)

class TShiftJisTables {
  public:
    TShiftJisTables() : Decoded(0x10000, 0) {
        const iconv_t in = iconv_open("UTF-32LE", "CP932");
        const iconv_t out = iconv_open("CP932", "UTF-32LE");
        if (in == kNoConverter || out == kNoConverter) {
            // Without the converter only the parts every Shift-JIS shares.
            for (unsigned b = 0; b < 0x80; ++b)
                Decoded[b] = b;
            for (unsigned b = 0xA1; b <= 0xDF; ++b)
                Decoded[b] = 0xFF61 + (b - 0xA1);
        } else {
            for (unsigned b = 0; b < 0x100; ++b)
                if (!IsSjisLead(static_cast<unsigned char>(b))) Decoded[b] = Decode(in, {b});
            for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
                if (!IsSjisLead(static_cast<unsigned char>(lead))) continue;
                for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
                    Decoded[(lead << 8) | trail] = Decode(in, {lead, trail});
            }
        }
        for (unsigned code = 0; code < 0x10000; ++code) {
            const char32_t cp = Decoded[code];
            if (cp == 0 && code != 0) continue;
            if (Encoded.count(cp)) continue;
            std::uint16_t bytes = static_cast<std::uint16_t>(code);
            if (out != kNoConverter) {
                const std::uint16_t canonical = Encode(out, cp);
                if (canonical != 0xFFFF && Decoded[canonical] == cp) bytes = canonical;
            }
            Encoded.emplace(cp, bytes);
        }
        for (unsigned code = 0x100; code < 0x10000; ++code)
            if (const char32_t cp = Decoded[code]; cp != 0 && Find(cp) != static_cast<int>(code))
                Others.emplace(cp, static_cast<std::uint16_t>(code));
        if (in != kNoConverter) iconv_close(in);
        if (out != kNoConverter) iconv_close(out);
    }

    // The character of a byte (code < 0x100) or byte pair, or 0 for none
    // (the byte 0 itself decodes to U+0000 through its own entry).
    char32_t At(unsigned code) const { return Decoded[code]; }
    // The byte or byte pair of a character, or -1.
    int Find(char32_t cp) const {
        const auto it = Encoded.find(cp);
        return it == Encoded.end() ? -1 : it->second;
    }

    // A byte pair for the character that does not pair with the byte before
    // it (a lead byte kept on its own), or -1. Where a character has two
    // pairs, the converter's may start with a byte that would.
    int FindAfterLead(char32_t cp, unsigned char lead) const {
        const auto pairs = [&](int code) {
            const unsigned first =
                code < 0x100 ? static_cast<unsigned>(code) : static_cast<unsigned>(code) >> 8;
            return first >= 0x40 && first <= 0xFC && first != 0x7F &&
                   At((static_cast<unsigned>(lead) << 8) | first) != 0;
        };
        const int code = Find(cp);
        if (code < 0 || !pairs(code)) return code;
        const auto [from, to] = Others.equal_range(cp);
        for (auto it = from; it != to; ++it)
            if (!pairs(it->second)) return it->second;
        return code;
    }

  private:
    static char32_t Decode(iconv_t cd, std::vector<unsigned> codes) {
        char in[2];
        for (std::size_t k = 0; k < codes.size(); ++k)
            in[k] = static_cast<char>(codes[k]);
        char outBuf[8];
        char* inPtr = in;
        char* outPtr = outBuf;
        std::size_t inLeft = codes.size(), outLeft = sizeof outBuf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0 || outLeft != 4)
            return 0;
        const auto* u = reinterpret_cast<const unsigned char*>(outBuf);
        const char32_t cp = u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<char32_t>(u[3]) << 24);
        // A single byte is U+0000 only for the byte 0.
        return cp == 0 && codes[0] != 0 ? 0 : cp;
    }

    static std::uint16_t Encode(iconv_t cd, char32_t cp) {
        char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                      static_cast<char>((cp >> 16) & 0xFF), static_cast<char>(cp >> 24)};
        char outBuf[8];
        char* inPtr = in;
        char* outPtr = outBuf;
        std::size_t inLeft = 4, outLeft = sizeof outBuf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return 0xFFFF;
        const std::size_t n = sizeof outBuf - outLeft;
        const auto* u = reinterpret_cast<const unsigned char*>(outBuf);
        if (n == 1) return u[0];
        if (n == 2) return static_cast<std::uint16_t>((u[0] << 8) | u[1]);
        return 0xFFFF;
    }

    std::vector<char32_t> Decoded;
    std::unordered_map<char32_t, std::uint16_t> Encoded;
    std::unordered_multimap<char32_t, std::uint16_t> Others; // the second pairs
};

const TShiftJisTables& ShiftJis() {
    static const TShiftJisTables tables;
    return tables;
}

TDecodedChar DecodeShiftJis(std::string_view bytes, std::size_t at) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    const TShiftJisTables& t = ShiftJis();
    if (IsSjisLead(c)) {
        if (at + 1 < bytes.size()) {
            const auto d = static_cast<unsigned char>(bytes[at + 1]);
            if (const char32_t cp = t.At((static_cast<unsigned>(c) << 8) | d)) return {cp, 2};
        }
        return {kRawByteBase + c, 1};
    }
    const char32_t cp = t.At(c);
    if (cp == 0 && c != 0) return {kRawByteBase + c, 1};
    return {cp, 1};
}

// The code point of the well-formed UTF-8 sequence of n bytes at bytes[at].
char32_t Utf8CodePoint(std::string_view bytes, std::size_t at, std::size_t n) {
    char32_t cp = static_cast<unsigned char>(bytes[at]) & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(bytes[at + k]) & 0x3F);
    return cp;
}

TDecodedChar DecodeUtf8(std::string_view bytes, std::size_t at) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c < 0x80) return {c, 1};
    if (!LooksLikeUtf8(bytes.substr(at, CharLengthAt(TTextEncoding::Utf8, bytes, at))))
        return {kRawByteBase + c, 1};
    const std::size_t n = CharLengthAt(TTextEncoding::Utf8, bytes, at);
    const char32_t cp = Utf8CodePoint(bytes, at, n);
    // The private characters that stand for single bytes are shown byte by
    // byte themselves, so that they come back as the same three bytes.
    if (cp >= kRawByteBase + 0x80 && cp <= kRawByteBase + 0xFF) return {kRawByteBase + c, 1};
    return {cp, n};
}

// The next code point of well-formed UTF-8 at s[i]; false for a malformed sequence (i moves one
// byte).
bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    }
    const std::size_t n = CharLengthAt(TTextEncoding::Utf8, s, i);
    if (n == 1) {
        ++i;
        return false;
    }
    cp = Utf8CodePoint(s, i, n);
    i += n;
    return true;
}

} // namespace

TTextCodec CodecForCharset(std::int32_t fontCharset) {
    if (fontCharset == kShiftJisCharset) return {TTextEncoding::ShiftJis, TCodePage::Windows1252};
    return {TTextEncoding::SingleByte, CodePageForCharset(fontCharset)};
}

TDecodedChar DecodeCharAt(TTextCodec codec, std::string_view bytes, std::size_t at) {
    switch (codec.Encoding) {
    case TTextEncoding::ShiftJis:
        return DecodeShiftJis(bytes, at);
    case TTextEncoding::Utf8:
        return DecodeUtf8(bytes, at);
    case TTextEncoding::SingleByte:
        break;
    }
    return {DecodeByte(codec.Page, static_cast<std::uint8_t>(bytes[at])), 1};
}

std::string DecodeText(std::string_view bytes, TTextCodec codec) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    ForEachDecodedChar(codec, bytes,
                       [&out](std::size_t, std::size_t, char32_t cp) { AppendUtf8(out, cp); });
    return out;
}

std::string EncodeCodePoint(TTextCodec codec, char32_t cp) {
    switch (codec.Encoding) {
    case TTextEncoding::SingleByte: {
        const int b = EncodeChar(codec.Page, cp);
        return b < 0 ? std::string() : std::string(1, static_cast<char>(b));
    }
    case TTextEncoding::ShiftJis: {
        if (cp >= kRawByteBase + 0x80 && cp <= kRawByteBase + 0xFF)
            return std::string(1, static_cast<char>(cp - kRawByteBase));
        const int code = ShiftJis().Find(cp);
        if (code < 0) return {};
        if (code < 0x100) return std::string(1, static_cast<char>(code));
        return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    }
    case TTextEncoding::Utf8: {
        if (cp >= kRawByteBase + 0x80 && cp <= kRawByteBase + 0xFF)
            return std::string(1, static_cast<char>(cp - kRawByteBase));
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
        std::string out;
        AppendUtf8(out, cp);
        return out;
    }
    }
    return {};
}

std::string EncodeText(std::string_view utf8, TTextCodec codec, std::size_t* replaced) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t bad = 0;
    bool afterLoneLead = false; // the last byte is a Shift-JIS lead byte kept on its own
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        std::string bytes;
        const bool ok = NextCodePoint(utf8, i, cp);
        if (ok) bytes = EncodeCodePoint(codec, cp);
        if (ok && afterLoneLead && !bytes.empty() &&
            !(cp >= kRawByteBase && cp <= kRawByteBase + 0xFF)) {
            // Its bytes must not make a character with that lead byte.
            const int code = ShiftJis().FindAfterLead(cp, static_cast<unsigned char>(out.back()));
            if (code >= 0x100)
                bytes = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        }
        afterLoneLead = codec.Encoding == TTextEncoding::ShiftJis && ok && cp >= kRawByteBase &&
                        cp <= kRawByteBase + 0xFF &&
                        IsSjisLead(static_cast<unsigned char>(cp - kRawByteBase));
        if (bytes.empty()) {
            out += '?';
            ++bad;
        } else {
            out += bytes;
        }
    }
    if (replaced) *replaced = bad;
    return out;
}

std::string CodecName(TTextCodec codec) {
    switch (codec.Encoding) {
    case TTextEncoding::ShiftJis:
        return "Shift-JIS (932)";
    case TTextEncoding::Utf8:
        return "UTF-8";
    case TTextEncoding::SingleByte:
        break;
    }
    return "Windows-" + std::to_string(static_cast<int>(codec.Page));
}

} // namespace lv
