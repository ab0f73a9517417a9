#include "lyrics/Linking.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "lyrics/LyricsCommit.h"
#include "model/LyricHeader.h"
#include "model/Lyrics.h"
#include "model/TimeMap.h"

namespace lv {

TSyllableClass ClassifySyllable(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("_takt") != std::string::npos) return TSyllableClass::BarMarker;
    if (IsLineBreak(text)) return TSyllableClass::LineBreak;
    if (!text.empty() && text[0] == '-') return TSyllableClass::Attached;
    return TSyllableClass::Sung;
}

std::int32_t LinkHeader(AHyphens& s, std::int32_t count) {
    auto cls = [&](std::int32_t i) { return ClassifySyllable(s[i].Text); };
    // kTitleTick, then +4 per entry and another +4 after every line break, up
    // to the first entry after two line breaks or up to a bar marker.
    std::int32_t body = count;
    std::int32_t breaks = 0;
    for (std::int32_t j = 0; j < count; ++j) {
        s[j].Tick = kTitleTick + 4 * j + 4 * breaks;
        if (cls(j) == TSyllableClass::LineBreak) ++breaks;
        if (j + 1 < count && ((breaks >= 2 && cls(j + 1) != TSyllableClass::LineBreak) ||
                              cls(j + 1) == TSyllableClass::BarMarker)) {
            body = j + 1;
            break;
        }
    }
    return body;
}

std::int32_t LinkSyllables(TSong& song, TSongContext& ctx) {
    const std::int32_t count = song.Lyrics.Count();
    AHyphens& s = song.Lyrics.Entries();
    auto cls = [&](std::int32_t i) { return ClassifySyllable(s[i].Text); };

    // 1. Header.
    const std::int32_t body = LinkHeader(s, count);

    // 2. Body: sung syllables walk the melody forwards, never back.
    TEventList& notes = song.MelodyNotes;
    const bool haveNotes = !notes.empty();
    auto cursor = notes.begin();
    const auto last = haveNotes ? std::prev(notes.end()) : notes.end();
    std::int32_t lastLinked = 0;
    std::int32_t withoutNote = 0;
    for (std::int32_t k = body; k < count; ++k) {
        switch (cls(k)) {
        case TSyllableClass::BarMarker:
            break;
        case TSyllableClass::LineBreak:
        case TSyllableClass::Attached:
            s[k].Tick = s[k - 1].Tick + 4;
            break;
        case TSyllableClass::Sung:
            if (haveNotes && cursor != last) {
                do {
                    ++cursor;
                } while (cursor != last &&
                         !(cursor->Flag == 0 &&
                           (cursor->Status & midi::kCommandMask) == midi::kNoteOn &&
                           cursor->Data2 != 0 && cursor->Tick > lastLinked));
            }
            if (haveNotes && cursor != last) {
                s[k].Tick = cursor->Tick;
                lastLinked = cursor->Tick;
            } else {
                s[k].Tick = song.SongEndTick - 4 * (count - k + 1); // melody exhausted
                ++withoutNote;
            }
            break;
        }
    }
    FinishLink(song, ctx, body, count);
    return withoutNote;
}

void FinishLink(TSong& song, TSongContext& ctx, std::int32_t body, std::int32_t count) {
    AHyphens& s = song.Lyrics.Entries();
    auto cls = [&](std::int32_t i) { return ClassifySyllable(s[i].Text); };

    // 3. Bar markers and up to three line breaks after them go just before
    //    the next entry, 4 ticks apart.
    auto lb = [&](std::int32_t i) { return cls(i) == TSyllableClass::LineBreak; };
    for (std::int32_t m = 0; m < count; ++m) {
        if (cls(m) != TSyllableClass::BarMarker) continue;
        if (m < count - 4 && lb(m + 1) && lb(m + 2) && lb(m + 3)) {
            const std::int32_t t = s[m + 4].Tick;
            s[m].Tick = t - 16;
            s[m + 1].Tick = t - 12;
            s[m + 2].Tick = t - 8;
            s[m + 3].Tick = t - 4;
        } else if (m < count - 3 && lb(m + 1) && lb(m + 2)) {
            const std::int32_t t = s[m + 3].Tick;
            s[m].Tick = t - 12;
            s[m + 1].Tick = t - 8;
            s[m + 2].Tick = t - 4;
        } else if (m < count - 2 && lb(m + 1)) {
            const std::int32_t t = s[m + 2].Tick;
            s[m].Tick = t - 8;
            s[m + 1].Tick = t - 4;
        } else if (m < count - 1) {
            s[m].Tick = s[m + 1].Tick - 4;
        } else {
            s[m].Tick = song.SongEndTick - 4;
        }
    }

    // Empty lines stand just before the next line's first entry, where opening
    // the file puts them again: a song linked and saved opens with the same
    // ticks. (The two line breaks of an empty title and artist are never
    // written, so the file's first entry is the third.)
    const std::int32_t first = HasEmptyHeader(s, count) ? 6 : 4;
    for (std::int32_t k = first; k < count; ++k) {
        if (lb(k) || !lb(k - 1) || !lb(k - 2)) continue;
        if (!lb(k - 3)) {
            s[k - 1].Tick = s[k].Tick - 4;
        } else if (!lb(k - 4)) {
            s[k - 2].Tick = s[k].Tick - 8;
            s[k - 1].Tick = s[k].Tick - 4;
        }
    }

    // The lyric events are written in table order, so the table must stay in
    // tick order: a packed bar marker that lands before the syllable in front
    // of it, or surplus syllables at the song end that land before the last
    // linked note, follow their predecessor by 4 ticks instead.
    for (std::int32_t q = 1; q < count; ++q)
        if (s[q].Tick < s[q - 1].Tick) s[q].Tick = s[q - 1].Tick + 4;
    // Entries at or after the song's end would not be written: when the
    // surplus does not fit behind the last linked note, the last entries are
    // packed just before the end, 4 ticks apart, and linked syllables in their
    // way move earlier with them. No entry goes before the header; a lyric
    // that ends before the song's end stays as it is.
    if (body < count && s[count - 1].Tick >= song.SongEndTick) {
        const std::int32_t floor = body > 0 ? s[body - 1].Tick : 0;
        std::int64_t limit = std::int64_t(song.SongEndTick) - 4;
        for (std::int32_t q = count - 1; q >= body && s[q].Tick > limit; --q, limit -= 4)
            s[q].Tick = std::int32_t(std::max<std::int64_t>(limit, floor));
    }

    // 4. Positions and events follow the entries.
    CommitLyrics(song, ctx);
}

} // namespace lv
