#include "model/LyricEvents.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "model/Errors.h"
#include "model/LyricHeader.h"
#include "model/Lyrics.h"
#include "model/MidiConstants.h"
#include "model/TimeMap.h"

namespace lv {

namespace {

// A new lyric event gets its time right away when the zone table exists.
std::int32_t TimeOf(const TSong& song, std::int32_t tick) {
    if (song.TimeZoneCount() <= 0) return 0;
    try {
        return TickToMs(song, tick);
    } catch (const ERangeError&) {
        return 0;
    }
}

TMidiEvent MakeLyric(const TSong& song, const std::string& text, std::int32_t tick,
                     std::uint8_t flag) {
    TMidiEvent e = MakeMetaEvent(midi::kMetaLyric, text, tick);
    e.Flag = flag;
    e.TimeMs = TimeOf(song, tick);
    return e;
}

} // namespace

bool RewriteLyricEvents(TSong& song) {
    if (song.Tracks.size() < static_cast<std::size_t>(song.TrackCount) + 2u) return false;

    // Old events out: the text events the lyrics came from (never counted),
    // then every lyric event.
    if (song.LyricSourceType == midi::kMetaText && song.LyricSourceTrack >= 0 &&
        static_cast<std::size_t>(song.LyricSourceTrack) < song.Tracks.size()) {
        TTrack& source = song.Tracks[static_cast<std::size_t>(song.LyricSourceTrack)];
        if (source.HasHead())
            for (auto it = std::next(source.Events.begin()); it != source.Events.end();)
                it = it->IsMeta(midi::kMetaText) ? source.Erase(it) : std::next(it);
    }
    TTrack& lyrics = song.LyricsTrack();
    if (!lyrics.HasHead()) return false;
    for (auto it = std::next(lyrics.Events.begin()); it != lyrics.Events.end();)
        it = it->IsMeta(midi::kMetaLyric) ? lyrics.Erase(it) : std::next(it);

    const std::int32_t count = song.Lyrics.Count();
    if (count <= 0) return false;
    auto& table = song.Lyrics.Entries();

    // Freshly typed lyrics: the performer line gets times of its own, before
    // the first sung syllable or on the first bar line.
    const bool emptyHeader = HasEmptyHeader(table, count);
    if (count > 5 && !emptyHeader && table[0].Tick == kTitleTick &&
        table[1].Tick == kTitleBreakTick && table[2].Tick == -1 && table[3].Tick == -1) {
        const std::int32_t numerator = song.TimeZoneCount() > 0 ? song.TimeZones[0].Numerator : 4;
        const std::int32_t barLine = numerator * song.Division;
        if (table[4].Tick < barLine + 4) {
            table[2].Tick = 116;
            table[3].Tick = 120;
        } else {
            table[2].Tick = barLine;
            table[3].Tick = barLine + 4;
        }
        table[2].PosText = TickToHeaderPosText(song, table[2].Tick);
        table[3].PosText = TickToHeaderPosText(song, table[3].Tick);
    }

    bool copyrightPending = !song.Config.CopyrightString.empty();
    // An empty title and performer line leave nothing in the file, nor does
    // an empty performer line that opening the file puts back by itself.
    std::int32_t cursor = emptyHeader ? 2 : 0;
    const std::int32_t implied = EmptyPerformerLineImplied(table, count) ? 2 : -1;
    auto skipEmpty = [&] {
        while (cursor < count &&
               (table[static_cast<std::size_t>(cursor)].Text.empty() || cursor == implied))
            ++cursor;
    };
    skipEmpty();

    // An entry after the end of the song moves the end, so that no entry is
    // left out of the file; entries at the end go before the end-of-track.
    std::int32_t latest = song.SongEndTick;
    for (std::int32_t i = cursor; i < count; ++i)
        latest = std::max(latest, table[static_cast<std::size_t>(i)].Tick);
    ExtendSongEnd(song, latest);

    std::int32_t written = 0;
    const auto last = std::prev(lyrics.Events.end());
    if (last->Tick < song.SongEndTick) last->Tick = song.SongEndTick;
    for (auto it = std::next(lyrics.Events.begin()); it != lyrics.Events.end();) {
        if (copyrightPending && it->Tick > 0) {
            lyrics.Insert(it, MakeLyric(song, song.Config.CopyrightString, 0, 1), true);
            lyrics.Insert(it, MakeLyric(song, "\r", 0, 1), true);
            copyrightPending = false;
            continue;
        }
        // An entry earlier than the one written before it (not yet timed, or
        // out of order) is written at that one's tick, so the list stays in tick
        // order; the table keeps its ticks.
        const std::int32_t next =
            cursor < count ? std::max(table[static_cast<std::size_t>(cursor)].Tick, written) : 0;
        if (!copyrightPending && cursor < count &&
            (next < it->Tick || (it == last && next == it->Tick))) {
            const THyphens& h = table[static_cast<std::size_t>(cursor)];
            written = std::max(h.Tick, written);
            lyrics.Insert(it, MakeLyric(song, h.Text, written, 0), true);
            ++cursor;
            skipEmpty();
            continue;
        }
        if (it == last || cursor >= count) break;
        ++it;
    }
    return true;
}

void RefreshPositionTexts(TSong& song) {
    for (THyphens& h : song.Lyrics)
        h.PosText = TickToPosText(song, h.Tick);
}

} // namespace lv
