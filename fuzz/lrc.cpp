// The LRC reader on arbitrary bytes, then the timing it read applied to a
// small song: no crash, no hang, lines in time order, and an applied import
// leaves the lyric entries in order and the song's track rules intact.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lyrics/Lrc.h"
#include "session/Session.h"

namespace {

// Format 0, 96 ticks per quarter: a title, a performer and two lines of lyrics.
lv::AByte SmallSong() {
    lv::AByte body;
    auto meta = [&](int delta, int type, const std::string& text) {
        body.push_back(static_cast<std::uint8_t>(delta));
        body.insert(body.end(), {0xFF, static_cast<std::uint8_t>(type),
                                 static_cast<std::uint8_t>(text.size())});
        body.insert(body.end(), text.begin(), text.end());
    };
    body.insert(body.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    meta(100, 5, "Title");
    meta(4, 5, "\r");
    meta(4, 5, "Band");
    meta(4, 5, "\r");
    const char* words[] = {"One ", "two ", "three", "\r", "Four ", "five"};
    for (const char* w : words)
        meta(60, 5, w);
    body.insert(body.end(), {0x60, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40});
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    lv::AByte image = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0};
    image.push_back(static_cast<std::uint8_t>(body.size() >> 8));
    image.push_back(static_cast<std::uint8_t>(body.size()));
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const lv::TLrcFile lrc = lv::ParseLrc(text);
    for (std::size_t i = 0; i < lrc.Lines.size(); ++i) {
        if (lrc.Lines[i].Ms < 0) std::abort();
        if (i > 0 && lrc.Lines[i].Ms < lrc.Lines[i - 1].Ms) std::abort();
    }
    static const lv::AByte image = SmallSong();
    lv::TSession session;
    session.OpenImage(image, "fuzz.mid");
    const lv::TLrcImportResult r = session.ImportLrc(text);
    const lv::TSong& song = session.Song();
    if (r.Applied) {
        for (std::int32_t i = 1; i < song.Lyrics.Count(); ++i)
            if (song.Lyrics.Entries()[i].Tick < song.Lyrics.Entries()[i - 1].Tick + 4) std::abort();
    } else if (r.Message.empty()) {
        std::abort();
    }
    if (!lv::CheckInvariants(song).empty()) std::abort();
    (void)session.LrcText(true);
    return 0;
}
