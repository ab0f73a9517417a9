#pragma once
// Single-byte code pages of the lyric texts. Lyric bytes stay bytes in the
// model; only the view (and the JSON of the CLI) turns them into Unicode, and
// typed text goes back through Encode. Every byte has a decoding, so a text
// survives the way there and back unchanged.
#include <cstdint>
#include <string>
#include <string_view>

namespace lv {

// Windows code page numbers.
enum class TCodePage : std::uint16_t {
    Windows1252 = 1252, // Western European (the default)
    Windows1250 = 1250, // Central European
    Windows1251 = 1251, // Cyrillic
    Windows1253 = 1253, // Greek
    Windows1254 = 1254, // Turkish
    Windows1255 = 1255, // Hebrew
    Windows1256 = 1256, // Arabic
    Windows1257 = 1257, // Baltic
    Windows1258 = 1258, // Vietnamese
    Windows874 = 874,   // Thai
};

// The code page of a font character set as the settings store it
// (FontCharset: 0 ANSI, 1 default, 238 Eastern European, 204 Cyrillic,
// 161 Greek, 162 Turkish, 177 Hebrew, 178 Arabic, 186 Baltic, 163 Vietnamese,
// 222 Thai). Every other set (symbol, the multi-byte Asian ones) falls back to
// Windows-1252, which still keeps every byte.
TCodePage CodePageForCharset(std::int32_t fontCharset);
// The font character set that selects a code page (its first one).
std::int32_t CharsetForCodePage(TCodePage page);

// The Unicode code point of one byte.
char32_t DecodeByte(TCodePage page, std::uint8_t byte);

// Bytes -> UTF-8. Bytes a code page leaves undefined become the C1 control
// character of the same value (0x80..0x9F, e.g. 0x81 in Windows-1252) or
// U+F700 + byte (above), so they come back unchanged.
std::string DecodeToUtf8(std::string_view bytes, TCodePage page = TCodePage::Windows1252);

// One code point -> its byte; -1 when the code page has no such character.
int EncodeChar(TCodePage page, char32_t cp);

// UTF-8 -> bytes. Characters the code page cannot hold become '?'; malformed
// UTF-8 sequences become '?' too. Returns the number of replaced characters
// in *replaced when given.
std::string EncodeFromUtf8(std::string_view utf8, TCodePage page = TCodePage::Windows1252,
                           std::size_t* replaced = nullptr);

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

} // namespace lv
