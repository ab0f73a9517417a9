#include "lyrics/TextView.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "model/Errors.h"
#include "model/LyricHeader.h"
#include "model/Lyrics.h"
#include "model/TimeMap.h"
#include "playback/EditPause.h"
#include "text/CodePage.h"
#include "writer/Prompter.h"

namespace lv {

namespace {

// A text that ends its line in the view: "\r" and any syllable ending in "\r".
bool EndsLine(const std::string& text) {
    return !text.empty() && text.back() == '\r';
}

// Characters an entry takes in the view text: "\n" follows every line end.
std::int32_t ViewLength(const THyphens& h) {
    return static_cast<std::int32_t>(h.Text.size()) + (EndsLine(h.Text) ? 1 : 0);
}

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

std::string BuildViewText(const TSong& song) {
    std::string view;
    const std::int32_t n = EntriesInUse(song);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::string& text = song.Syllables[static_cast<std::size_t>(i)].Text;
        if (text.empty()) continue;
        view += text;
        if (EndsLine(text)) view += '\n';
    }
    return view;
}

std::string FillTextView(TSong& song) {
    const std::int32_t n = EntriesInUse(song);
    for (std::int32_t i = 0; i < n; ++i)
        NormaliseApostrophes(song.TextEncoding, song.Syllables[static_cast<std::size_t>(i)].Text);
    return BuildViewText(song);
}

THighlight HighlightSyllable(TSong& song, TSongContext& ctx, std::int32_t index,
                             const std::string& viewText) {
    THighlight result;
    const std::int32_t n = EntriesInUse(song);
    if (index < 0 || index >= n) return result;
    ctx.SelectedSyllable = index;

    // Running view position p after each entry, start of the current line and
    // of the line before it.
    std::int32_t p = 0, line = 0, lineBefore = 0;
    for (std::int32_t i = 0; i <= index; ++i) {
        const THyphens& h = song.Syllables[static_cast<std::size_t>(i)];
        p += ViewLength(h);
        if (EndsLine(h.Text)) {
            lineBefore = line;
            line = p;
        }
    }
    const bool onBreak = IsLineBreak(song.Syllables[static_cast<std::size_t>(index)]);

    // Scroll ahead over the next three lines (two when standing on a break).
    std::int32_t q = p;
    int breaksLeft = onBreak ? 2 : 3;
    for (std::int32_t i = index + 1; i < n && breaksLeft > 0; ++i) {
        const THyphens& h = song.Syllables[static_cast<std::size_t>(i)];
        q += ViewLength(h);
        if (EndsLine(h.Text)) --breaksLeft;
    }
    result.ScrollCaret = q;

    std::int32_t selStart = line;
    if (onBreak) {
        // The line just finished, without its line end.
        selStart = lineBefore;
        if (p > 2) {
            const auto at = static_cast<std::size_t>(p - 2);
            p -= (at < viewText.size() && viewText[at] == ' ') ? 2 : 1;
        }
    }
    ctx.AtLineEnd = false;
    result.SelStart = selStart;
    result.SelEnd = p;
    result.Apply = true;
    return result;
}

void RebuildLyricEvents(TSong& song, TSongContext& ctx) {
    if (song.Tracks.size() < static_cast<std::size_t>(song.TrackCount) + 2u) return;
    // The player holds still while the lists change, then goes on from its position.
    const TEditPause pause(ctx.Player);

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
    if (!lyrics.HasHead()) return;
    for (auto it = std::next(lyrics.Events.begin()); it != lyrics.Events.end();)
        it = it->IsMeta(midi::kMetaLyric) ? lyrics.Erase(it) : std::next(it);

    const std::int32_t count = EntriesInUse(song);
    if (count <= 0) return;
    auto& table = song.Syllables;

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

    ctx.LyricsRecorded = false;
    if (song.Config.SufflorEnabled) BuildPrompterTrack(song, ctx);
}

} // namespace lv
