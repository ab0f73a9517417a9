#include "lyrics/Timing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "lyrics/LyricsCommit.h"
#include "model/LyricHeader.h"
#include "model/Lyrics.h"
#include "model/TimeMap.h"
#include "text/MessagesTiming.h"
#include "text/MessagesWriter.h"

namespace lv {

namespace {

constexpr double kTickLimit = 1073741824.0; // 2^30: beyond any real song, far from overflow

std::int32_t ClampTick(double t) {
    return static_cast<std::int32_t>(std::clamp(t, -kTickLimit, kTickLimit));
}

void Finish(TSong& song, TSongContext& ctx) {
    CommitLyrics(song, ctx);
}

// Entries not later than their predecessor (or, with equalAllowed, earlier
// than it) follow it by 4 ticks.
void OrderEntries(AHyphens& s, std::int32_t count, bool equalAllowed) {
    for (std::int32_t q = 1; q < count; ++q) {
        const bool early = equalAllowed ? s[q].Tick < s[q - 1].Tick : s[q].Tick <= s[q - 1].Tick;
        if (early) s[q].Tick = s[q - 1].Tick + 4;
    }
}

void Order(TSong& song, bool equalAllowed) {
    OrderEntries(song.Lyrics.Entries(), song.Lyrics.Count(), equalAllowed);
}

} // namespace

std::int32_t QuantizeGrid(const TSong& song) {
    switch (song.Config.QuantizeFactor) {
    case 0:
        return song.Division;
    case 2:
        return song.Division / 3;
    case 3:
        return song.Division / 4;
    default:
        return song.Division / 2;
    }
}

void QuantizeLyrics(TSong& song, TSongContext& ctx) {
    const double g = std::max<std::int32_t>(QuantizeGrid(song), 1);
    const std::int32_t count = song.Lyrics.Count();
    for (std::int32_t i = 0; i < count; ++i) {
        THyphens& e = song.Lyrics[i];
        e.SavedTick = e.Tick;
        e.Tick = ClampTick(std::nearbyint(e.Tick / g) * g);
    }
    Order(song, false);
    Finish(song, ctx);
}

void UndoQuantizeLyrics(TSong& song, TSongContext& ctx) {
    const std::int32_t count = song.Lyrics.Count();
    for (std::int32_t i = 0; i < count; ++i)
        song.Lyrics[i].Tick = song.Lyrics[i].SavedTick;
    Order(song, false);
    Finish(song, ctx);
}

bool MoveLyrics(TSong& song, TSongContext& ctx, std::int32_t ms) {
    const std::int32_t count = song.Lyrics.Count();
    const auto zoneCount = static_cast<std::int32_t>(song.TimeZones.size());
    AHyphens moved = song.Lyrics.Entries();
    // The title and artist lines stay; the lyric starts after them.
    const std::int32_t first = HeaderEntryCount(moved, count);
    const double m = ms;
    for (std::int32_t i = first; i < count && zoneCount > 0; ++i) {
        THyphens& e = moved[i];
        const double t = e.Tick;
        const std::int32_t z = std::clamp(FindZone(song, e.Tick), 0, zoneCount - 1);
        const double rz = song.TimeZones[z].MsPerTick;
        if (!(rz > 0)) continue; // a zone without a tempo cannot convert milliseconds
        const double sz = song.TimeZones[z].Tick;
        const bool hasNext = z + 1 < zoneCount;
        const double sNext = hasNext ? song.TimeZones[z + 1].Tick : 0;
        const double d = std::nearbyint(m / rz);
        double tick;
        if (hasNext && t + d > sNext && song.TimeZones[z + 1].MsPerTick > 0) {
            // Up to the boundary at this zone's rate, the rest at the next one's.
            const double rest = m + std::nearbyint((t - sNext) * rz);
            tick = sNext + std::nearbyint(rest / song.TimeZones[z + 1].MsPerTick);
        } else if (t + d >= sz) {
            tick = t + d;
        } else if (t + d < 0) {
            tick = 0;
        } else if (z > 0 && song.TimeZones[z - 1].MsPerTick > 0) {
            const double rest = m + std::nearbyint((t - sz) * rz);
            tick = sz + std::nearbyint(rest / song.TimeZones[z - 1].MsPerTick);
        } else {
            tick = t + d;
        }
        e.Tick = ClampTick(tick);
    }
    if (count > 0 && moved[0].Tick < kTitleTick) moved[0].Tick = kTitleTick;

    const std::string shift = std::to_string(ms);
    auto refuse = [&](const TMessage& why) {
        ctx.UserDialogs().Message(msg::Fill(Tr(song.Language, why), "ms", shift), kAppTitle);
        return false;
    };
    if (first < count && first > 0) {
        // The artist line sits just before the first sung syllable: when the
        // lyric moves onto it, it goes along. Without title and artist only
        // the two empty lines' breaks stand before the lyric.
        const std::int32_t artist =
            HasEmptyHeader(moved, count) ? 2 : TitleEntryCount(moved, count);
        bool inTheWay = false;
        for (std::int32_t i = artist; i < first; ++i)
            inTheWay = inTheWay || moved[i].Tick >= moved[first].Tick;
        if (inTheWay)
            for (std::int32_t i = artist; i < first; ++i)
                moved[i].Tick = ClampTick(double(moved[first].Tick) - 4.0 * (first - i));
        // Moving later never pushes the lyric into the title lines; a song
        // whose lyric already starts right on them may still move later.
        if (ms < 0 && moved[artist].Tick <= moved[artist - 1].Tick)
            return refuse(msg::LyricsMoveBeforeHeader);
    }
    OrderEntries(moved, count, true);
    // No entry inside the song moves onto or past its end; one that already
    // sits on the last tick (written just before the end of track) may stay
    // there but not move later.
    const std::int32_t end = song.SongEndTick;
    for (std::int32_t i = first; i < count; ++i) {
        const std::int32_t was = song.Lyrics[i].Tick;
        if ((was < end && moved[i].Tick >= end) || (was == end && moved[i].Tick > end))
            return refuse(msg::LyricsMovePastEnd);
    }

    for (std::int32_t i = 0; i < count; ++i)
        song.Lyrics[i].Tick = moved[i].Tick;
    Finish(song, ctx);
    return true;
}

std::int32_t ParseMoveMs(const std::string& text) {
    std::size_t from = 0, to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t'))
        ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t'))
        --to;
    const char* b = text.data() + from;
    const char* e = text.data() + to;
    if (b != e && *b == '+') ++b;
    std::int32_t v = 0;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) return 0;
    return v;
}

} // namespace lv
