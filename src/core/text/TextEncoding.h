#pragma once
// How the bytes of a song's lyric texts make characters. A song's lyric
// encoding is decided once when it is opened; every rewrite of lyric text that
// works byte by byte (the plain apostrophe, "_" for a blank inside a syllable,
// "~" for a literal hyphen, case changes) touches only bytes that are whole
// characters of their own, so a Shift-JIS or UTF-8 lyric keeps every byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

enum class TTextEncoding : std::uint8_t {
    SingleByte, // one byte a character, in the configured Windows code page
    ShiftJis,   // Japanese: one or two bytes a character
    Utf8,
};

// Bytes of the character that starts at text[at]: 2 for a Shift-JIS lead byte
// with its second byte, 2 to 4 for a well-formed UTF-8 sequence, else 1 (also
// for a byte that fits no character, which is then kept as it is).
std::size_t CharLengthAt(TTextEncoding encoding, std::string_view text, std::size_t at);

// Whether text[at], taken on its own, is a whole character that a byte-wise
// rewrite may change: every byte in a single-byte text; in Shift-JIS a byte
// that is neither a lead byte with its second byte nor such a second byte; in
// UTF-8 an ASCII byte. at must start a character (walk with CharLengthAt).
bool IsWholeSingleByte(TTextEncoding encoding, std::string_view text, std::size_t at);

// Calls f(char&) for every byte of text that is a whole character of one byte.
template <typename F> void ForEachSingleByteChar(TTextEncoding encoding, std::string& text, F f) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = CharLengthAt(encoding, text, i);
        if (n == 1 && IsWholeSingleByte(encoding, text, i)) f(text[i]);
        i += n;
    }
}

// Typographic apostrophes and accents become "'": in a single-byte text the
// bytes 0xB4, 0x60, 0x82, 0x91, 0x92; in Shift-JIS the grave accent 0x60; in
// UTF-8 "`" and the whole characters U+2018, U+2019 and U+00B4. Returns
// whether the text changed.
bool NormaliseApostrophes(TTextEncoding encoding, std::string& text);

// Every whole single-byte character `from` becomes `to` ("_" -> blank,
// "~" -> hyphen); a byte inside a longer character stays.
void ReplaceSingleByteChars(TTextEncoding encoding, std::string& text, char from, char to);

// Whether the bytes are well-formed Shift-JIS (every lead byte followed by a
// second byte that fits it) and hold at least one double-byte character.
bool LooksLikeShiftJis(std::string_view bytes);
// Whether the bytes are well-formed UTF-8 holding at least one character
// beyond ASCII.
bool LooksLikeUtf8(std::string_view bytes);

// The marks by which a song names the encoding of its texts.
struct TSongMarks {
    bool ByteOrderMark = false; // a text starts with the UTF-8 byte-order mark
    bool Latin = false;         // a "{@LATIN}" tag
    bool Japanese = false;      // a "{@JP}" tag, or an XF "XFln:" text naming JP
};
// Adds the marks of one lyric or text event's text: tags "{@NAME}" (the name
// in any case, at any place of the text), and an XF language text "XFln:"
// with a field (fields are separated by ":" or ",") that starts with "JP".
void ReadSongMarks(std::string_view text, TSongMarks& marks);

// Decides a song's lyric encoding from its lyric and text event texts:
//   a UTF-8 byte-order mark at the start of a text -> UTF-8;
//   the tag "{@LATIN}" -> single byte; "{@JP}" (or hasJapaneseMark, or an XF
//     "XFln:" text naming JP) -> UTF-8 when the texts are well-formed UTF-8
//     beyond ASCII, else Shift-JIS;
//   else Shift-JIS when the bytes are well-formed Shift-JIS and a character
//     set detector finds Shift-JIS in all of them together;
//   else UTF-8 when they are well-formed UTF-8 beyond ASCII;
//   else the configured encoding: Shift-JIS when configured so and the bytes
//     are well-formed Shift-JIS (plain ASCII is), else single byte (the
//     configured code page).
TTextEncoding DetectTextEncoding(const std::vector<std::string_view>& texts,
                                 bool hasJapaneseMark = false,
                                 TTextEncoding configured = TTextEncoding::SingleByte);

// The name of an encoding for messages and tests.
const char* TextEncodingName(TTextEncoding encoding);

} // namespace lv
