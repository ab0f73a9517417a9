#include "lyrics/LiveRecording.h"

#include "model/Lyrics.h"
#include "model/TimeMap.h"

namespace lv {

namespace {

void SetTick(const TSong& song, THyphens& h, std::int32_t tick) {
    h.Tick = tick;
    h.PosText = TickToHeaderPosText(song, tick);
}

} // namespace

std::int32_t RecordingStartIndex(std::int32_t selectedSyllable) {
    return selectedSyllable > 0 ? selectedSyllable + 1 : 0;
}

TStampResult StampSyllable(const TSong& song, AHyphens& table, std::int32_t count,
                           std::int32_t& next, std::int32_t tick) {
    TStampResult r;
    count = EntriesInUse(table, count);
    if (tick < kFirstRecordedTick || count <= 0) return r;
    auto at = [&table](std::int32_t i) -> THyphens& { return table[static_cast<std::size_t>(i)]; };
    std::int32_t i = next < 0 ? 0 : next;

    // The first tap times the header: title and its break at 108 and 112,
    // the second line (and its break) for the lyric rebuild to place.
    if (i < 3) {
        const std::int32_t headerTicks[3] = {108, 112, -1};
        for (std::int32_t h = 0; h < 3 && h < count; ++h)
            SetTick(song, at(h), headerTicks[h]);
        i = 3;
        if (i < count && IsLineBreak(at(i))) {
            SetTick(song, at(i), -1);
            ++i;
        }
    }
    if (i >= count) {
        // Nothing left to stamp: the table ended with the header.
        next = i;
        r.Finished = true;
        return r;
    }
    r.Accepted = true;
    if (i >= count - 1) {
        SetTick(song, at(i), tick);
        r.Highlight = i;
        r.Finished = true;
        next = i + 1;
        return r;
    }
    std::int32_t offset = 0;
    while (i < count && IsLineBreak(at(i))) {
        SetTick(song, at(i), tick + offset);
        ++i;
        offset += 4;
    }
    if (i >= count) {
        // Only line breaks were left; they are all stamped now.
        r.Highlight = count - 1;
        r.Finished = true;
        next = i;
        return r;
    }
    SetTick(song, at(i), tick + offset);
    r.Highlight = i;
    if (i == count - 1) {
        r.Finished = true;
        next = i + 1;
        return r;
    }
    ++i;
    offset += 4;
    if (IsLineBreak(at(i))) {
        SetTick(song, at(i), tick + offset + 4);
        ++i;
    }
    // A table that ends with a line break is done once that break is stamped.
    if (i >= count) r.Finished = true;
    next = i;
    return r;
}

} // namespace lv
