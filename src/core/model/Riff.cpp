#include "model/Riff.h"

#include <algorithm>

#include "model/Errors.h"
#include "text/MessagesModel.h"

namespace lv {

namespace {

std::uint32_t ReadLe32(const AByte& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

void WriteLe32(AByte& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

bool NameAt(const AByte& b, std::size_t at, const char* name) {
    return at + 4 <= b.size() && std::equal(name, name + 4, b.begin() + static_cast<long>(at));
}

} // namespace

bool IsRiffMidi(const AByte& image) {
    return NameAt(image, 0, "RIFF") && NameAt(image, 8, "RMID");
}

TRiffWrapper UnwrapRiffMidi(AByte& image, const std::string& language) {
    TRiffWrapper w;
    if (!IsRiffMidi(image)) return w;
    // The chunks after "RMID", up to the end of the file (a RIFF size that
    // says less or more does not hide the data chunk).
    for (std::size_t at = 12; at + 8 <= image.size();) {
        const std::uint32_t size = ReadLe32(image, at + 4);
        const std::size_t data = at + 8;
        if (NameAt(image, at, "data")) {
            if (size > image.size() - data) break;
            w.Present = true;
            w.Head.assign(image.begin(), image.begin() + static_cast<long>(data));
            w.Tail.assign(image.begin() + static_cast<long>(data + size), image.end());
            w.DataSize = size;
            w.RiffSize = ReadLe32(image, 4);
            AByte inner(image.begin() + static_cast<long>(data),
                        image.begin() + static_cast<long>(data + size));
            image = std::move(inner);
            return w;
        }
        if (size > image.size() - data) break;
        at = data + size + (size & 1);
    }
    throw EMidiError(Tr(language, msg::kRiffWithoutData));
}

AByte WrapRiffMidi(const TRiffWrapper& w, const AByte& inner) {
    if (!w.Present) return inner;
    const std::size_t oldPad = (w.DataSize & 1) && !w.Tail.empty() ? 1 : 0;
    const std::size_t newPad = inner.size() & 1;
    AByte out;
    out.reserve(w.Head.size() + inner.size() + newPad + w.Tail.size());
    out.insert(out.end(), w.Head.begin(), w.Head.end());
    out.insert(out.end(), inner.begin(), inner.end());
    if (newPad) out.push_back(oldPad ? w.Tail[0] : 0);
    out.insert(out.end(), w.Tail.begin() + static_cast<long>(oldPad), w.Tail.end());
    WriteLe32(out, w.Head.size() - 4, static_cast<std::uint32_t>(inner.size()));
    // By as much as the data chunk changed, so that a size that was off
    // stays off by as much and an unchanged song keeps its own.
    const std::uint32_t riff = w.RiffSize + static_cast<std::uint32_t>(inner.size() + newPad) -
                               static_cast<std::uint32_t>(w.DataSize + oldPad);
    WriteLe32(out, 4, riff);
    return out;
}

} // namespace lv
