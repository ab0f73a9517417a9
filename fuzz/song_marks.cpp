// The marks of a song's texts on arbitrary bytes: reading them never runs off
// the text, a text only gains marks by more text after it, and a tag found in
// a part is found in the whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lv::TSongMarks whole;
    lv::ReadSongMarks(text, whole);
    for (std::size_t cut = 0; cut <= text.size(); cut += 1 + text.size() / 8) {
        lv::TSongMarks head;
        lv::ReadSongMarks(text.substr(0, cut), head);
        // A tag of the head stays a tag of the whole; the XF text and the
        // byte-order mark stand at the start of both, and a field of the
        // head is the start of one of the whole.
        if ((head.Latin && !whole.Latin) || (head.ByteOrderMark && !whole.ByteOrderMark) ||
            (head.Japanese && !whole.Japanese))
            std::abort();
    }
    return 0;
}
