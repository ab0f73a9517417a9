// The RIFF wrapper on arbitrary bytes: unwrapping never reads past the image,
// refuses with EMidiError or leaves a non-RIFF image alone, and wrapping the
// inner file again gives the image back (with the pad byte an odd data chunk
// at the very end lacked, and the RIFF size counting it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "model/Errors.h"
#include "model/Riff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const lv::AByte original(data, data + size);
    lv::AByte image = original;
    lv::TRiffWrapper w;
    try {
        w = lv::UnwrapRiffMidi(image, "Englisch");
    } catch (const lv::EMidiError&) {
        return 0;
    }
    if (!w.Present) {
        if (image != original) std::abort();
        return 0;
    }
    if (image.size() != w.DataSize) std::abort();
    lv::AByte back = lv::WrapRiffMidi(w, image);
    if ((w.DataSize & 1) && w.Tail.empty()) {
        if (back.size() != original.size() + 1 || back.back() != 0) std::abort();
        back.pop_back();
        const std::uint32_t riff = back[4] | (back[5] << 8) | (back[6] << 16) |
                                   (static_cast<std::uint32_t>(back[7]) << 24);
        if (riff != w.RiffSize + 1) std::abort();
        for (int k = 0; k < 4; ++k)
            back[static_cast<std::size_t>(4 + k)] = original[static_cast<std::size_t>(4 + k)];
    }
    if (back != original) std::abort();
    return 0;
}
