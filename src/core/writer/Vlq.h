#pragma once
// The variable-length numbers of a MIDI file: 7 bits a byte, most significant
// group first, the top bit set on every byte but the last.
#include <cstdint>
#include <vector>

namespace lv {

// Hands the bytes of value to put(std::uint8_t) in file order.
template <typename Put> void WriteVlq(std::uint32_t value, Put&& put) {
    std::uint8_t groups[5];
    int n = 0;
    groups[n++] = static_cast<std::uint8_t>(value & 0x7F);
    while ((value >>= 7) != 0)
        groups[n++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
    while (n > 0)
        put(groups[--n]);
}

inline void AppendVlq(std::vector<std::uint8_t>& out, std::uint32_t value) {
    WriteVlq(value, [&out](std::uint8_t b) { out.push_back(b); });
}

} // namespace lv
