#pragma once
// How the lyric bytes of a song are shown and typed: the song's encoding and,
// for a single-byte one, the Windows code page. Lyric bytes stay bytes in the
// model; only the view turns them into characters and typed characters back
// into bytes. Every byte sequence decodes: a byte that is no character of the
// encoding becomes U+F700 + byte (as the undefined bytes of a code page above
// 0x9F do), and encodes back to that byte, so a text survives the way there and
// back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/CodePage.h"
#include "text/TextEncoding.h"

namespace lv {

struct TTextCodec {
    TTextEncoding Encoding = TTextEncoding::SingleByte;
    TCodePage Page = TCodePage::Windows1252; // for SingleByte
    bool operator==(const TTextCodec&) const = default;
};

// The font character set of Japanese (Shift-JIS, code page 932).
inline constexpr std::int32_t kShiftJisCharset = 128;

// The encoding the settings name: the character set 128 is Shift-JIS, every
// other one its single-byte code page (CodePageForCharset).
TTextCodec CodecForCharset(std::int32_t fontCharset);

// Calls f(at, length, codePoint) for every character of bytes, in order; the
// lengths add up to bytes.size().
template <typename F> void ForEachDecodedChar(TTextCodec codec, std::string_view bytes, F f);

// One character: its code point and how many bytes it takes.
struct TDecodedChar {
    char32_t CodePoint;
    std::size_t Length;
};
TDecodedChar DecodeCharAt(TTextCodec codec, std::string_view bytes, std::size_t at);

// Bytes -> UTF-8.
std::string DecodeText(std::string_view bytes, TTextCodec codec);

// One code point -> its bytes; empty when the encoding has no such character.
std::string EncodeCodePoint(TTextCodec codec, char32_t cp);

// UTF-8 -> bytes. Characters the encoding cannot hold and malformed UTF-8
// become "?"; *replaced counts them when given.
std::string EncodeText(std::string_view utf8, TTextCodec codec, std::size_t* replaced = nullptr);

// "Shift-JIS (932)", "UTF-8", or the code page ("Windows-1252").
std::string CodecName(TTextCodec codec);

template <typename F> void ForEachDecodedChar(TTextCodec codec, std::string_view bytes, F f) {
    for (std::size_t i = 0; i < bytes.size();) {
        const TDecodedChar c = DecodeCharAt(codec, bytes, i);
        f(i, c.Length, c.CodePoint);
        i += c.Length;
    }
}

} // namespace lv
