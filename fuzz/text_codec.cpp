// Lyric bytes shown and typed back in every encoding, on arbitrary bytes: the
// character walk covers every byte once, and the shown text typed again gives
// the same bytes (in Shift-JIS, bytes that read the same: some characters
// have two byte pairs); arbitrary typed text always encodes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const lv::TTextCodec codecs[] = {
        {lv::TTextEncoding::ShiftJis},
        {lv::TTextEncoding::Utf8},
        {lv::TTextEncoding::SingleByte, lv::TCodePage::Windows1252},
        {lv::TTextEncoding::SingleByte, lv::TCodePage::Windows1255},
    };
    for (const lv::TTextCodec& codec : codecs) {
        std::size_t walked = 0;
        lv::ForEachDecodedChar(codec, bytes, [&](std::size_t at, std::size_t n, char32_t) {
            if (at != walked || n < 1 || n > 4 || at + n > bytes.size()) std::abort();
            walked = at + n;
        });
        if (walked != bytes.size()) std::abort();
        const std::string shown = lv::DecodeText(bytes, codec);
        std::size_t replaced = 0;
        const std::string back = lv::EncodeText(shown, codec, &replaced);
        if (replaced != 0) std::abort();
        if (codec.Encoding == lv::TTextEncoding::ShiftJis) {
            if (lv::DecodeText(back, codec) != shown) std::abort();
        } else if (back != bytes) {
            std::abort();
        }
        (void)lv::EncodeText(bytes, codec); // the bytes taken as typed UTF-8
    }
    return 0;
}
