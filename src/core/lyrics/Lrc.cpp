/*
 * Converts between the song's syllable table and LRC text in both directions. BuildLrc writes
 * title and artist tags and one time-tagged line per sung lyric line, with "<mm:ss.xx>" before
 * each syllable when enhanced. ParseLrc reads metadata, one or more line times and word tags into
 * a TLrcFile sorted by time. ApplyLrc matches those lines to the song's lines and turns their
 * times into ticks. It then keeps the entries in tick order, at least 4 ticks apart and before the
 * song's end, and calls CommitLyrics. Both directions split the song with LrcLinesOfSong, so an
 * exported file has exactly the line and syllable counts that the import checks for.
 */
#include "lyrics/Lrc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "lyrics/Linking.h"
#include "lyrics/LyricsCommit.h"
#include "lyrics/TextView.h"
#include "model/LyricHeader.h"
#include "model/Lyrics.h"
#include "model/TimeMap.h"
#include "text/MessagesProducer.h"

namespace lv {

namespace {

// Attached syllables count as sung here; only line breaks, bar markers and blank entries are left
// out.
bool IsSung(const std::string& text) {
    const TSyllableClass c = ClassifySyllable(text);
    if (c == TSyllableClass::LineBreak || c == TSyllableClass::BarMarker) return false;
    return !IsBlank(text);
}

std::string TrimEnd(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

std::string Trim(std::string s) {
    s = TrimEnd(std::move(s));
    // When the text is all blanks, find_first_not_of gives npos, which is clamped to the size, so
    // everything is erased.
    s.erase(0, std::min(s.find_first_not_of(" \t"), s.size()));
    return s;
}

// The text of the entries from..to-1 that are no line breaks.
std::string LineText(const AHyphens& table, std::int32_t from, std::int32_t to,
                     TTextEncoding encoding) {
    return Trim(ShownText(table, from, to, encoding));
}

std::int32_t MsOf(const TSong& song, std::int32_t tick) {
    // Untimed entries (tick -1) are read as tick 0.
    return TickToMs(song, std::max(tick, 0));
}

// Hundredths of a second, halves to even, as the LRC text holds them.
std::int64_t Hundredths(std::int32_t ms) {
    // With the default rounding mode, halves go to the even hundredth: 1235 ms is 123.5, which
    // gives 124, and 1225 ms is 122.5, which gives 122.
    return static_cast<std::int64_t>(std::nearbyint(ms / 10.0));
}

// --- reading ----------------------------------------------------------------

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// "mm:ss", "mm:ss.x", "mm:ss.xx", "mm:ss.xxx" (also ":" before the fraction).
bool ParseTime(std::string_view s, std::int32_t& ms) {
    std::size_t i = 0;
    std::int64_t minutes = 0;
    const std::size_t minStart = i;
    // At most six minute digits are read; a seventh digit then fails the ':' check.
    while (i < s.size() && Digit(s[i]) && i - minStart < 6)
        minutes = minutes * 10 + (s[i++] - '0');
    if (i == minStart || i >= s.size() || s[i] != ':') return false;
    ++i;
    std::int64_t seconds = 0;
    const std::size_t secStart = i;
    // One or two second digits are read, with no limit of 59, so "01:75" is taken as 135 seconds.
    while (i < s.size() && Digit(s[i]) && i - secStart < 2)
        seconds = seconds * 10 + (s[i++] - '0');
    if (i == secStart) return false;
    std::int64_t fraction = 0;
    if (i < s.size() && (s[i] == '.' || s[i] == ':')) {
        ++i;
        const std::size_t fracStart = i;
        while (i < s.size() && Digit(s[i]) && i - fracStart < 3)
            fraction = fraction * 10 + (s[i++] - '0');
        const std::size_t digits = i - fracStart;
        if (digits == 0) return false;
        // Scales the fraction to milliseconds: "01:02.5" gives 60000 + 2000 + 500 = 62500, ".05"
        // gives 50 and ".005" gives 5.
        if (digits == 1) fraction *= 100;
        if (digits == 2) fraction *= 10;
    }
    // Any character after the time makes the whole tag something other than a time.
    if (i != s.size()) return false;
    const std::int64_t total = minutes * 60000 + seconds * 1000 + fraction;
    // Six minute digits still fit in the 64-bit total, so this check alone guards the 32-bit
    // result.
    if (total > std::numeric_limits<std::int32_t>::max()) return false;
    ms = static_cast<std::int32_t>(total);
    return true;
}

bool ParseOffset(std::string_view s, std::int32_t& ms) {
    // Leading blanks are skipped, and any text after the digits is ignored. At most nine digits
    // are read, so the value always fits 32 bits. On failure ms is left as it was.
    s = s.substr(std::min(s.find_first_not_of(' '), s.size()));
    bool negative = false;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t v = 0;
    const std::size_t start = i;
    while (i < s.size() && Digit(s[i]) && i - start < 9)
        v = v * 10 + (s[i++] - '0');
    if (i == start) return false;
    ms = static_cast<std::int32_t>(negative ? -v : v);
    return true;
}

// Syllables of the text after a line's time tags: "<mm:ss.xx>" before each.
// Text before the first tag is a syllable at the line's own time.
std::vector<TLrcSyllable> WordTags(std::string_view rest, std::int32_t lineMs, std::string& shown) {
    std::vector<TLrcSyllable> out;
    bool sawTag = false;
    std::int32_t at = lineMs;
    std::string pending;
    // Text that is not blank becomes a syllable at the current time; blank text is appended to the
    // syllable before it.
    auto flush = [&] {
        if (pending.find_first_not_of(" \t") != std::string::npos)
            out.push_back({at, pending});
        else if (!out.empty())
            out.back().Text += pending; // a blank between two tags ends the word before
        pending.clear();
    };
    std::size_t i = 0;
    while (i < rest.size()) {
        if (rest[i] == '<') {
            const auto close = rest.find('>', i);
            std::int32_t ms = 0;
            // A '<' that does not open a valid time tag is kept as ordinary text.
            if (close != std::string_view::npos &&
                ParseTime(rest.substr(i + 1, close - i - 1), ms)) {
                flush();
                at = ms;
                sawTag = true;
                i = close + 1;
                continue;
            }
        }
        pending += rest[i];
        // The line's text without its tags, for TLrcLine::Text.
        shown += rest[i];
        ++i;
    }
    flush();
    // Without any tag the line counts as plain: "Hel<00:01.00>lo" at 500 ms gives {500,"Hel"} and
    // {1000,"lo"}, but "Hello" alone gives no syllables.
    if (!sawTag) out.clear();
    return out;
}

} // namespace

std::vector<std::vector<std::int32_t>> LrcLinesOfSong(const TSong& song) {
    std::vector<std::vector<std::int32_t>> lines;
    const std::int32_t count = song.Lyrics.Count();
    std::vector<std::int32_t> line;
    // Header entries are skipped; line breaks end a line and empty lines are dropped, so each line
    // holds the indices of its sung entries.
    for (std::int32_t i = HeaderEntryCount(song.Lyrics.Entries(), count); i < count; ++i) {
        const std::string& t = song.Lyrics[i].Text;
        if (IsLineBreak(t)) {
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
        } else if (IsSung(t)) {
            line.push_back(i);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string LrcTime(std::int32_t ms) {
    // Minutes are not limited to two digits: 62500 ms is 6250 hundredths and gives "01:02.50".
    const std::int64_t cs = Hundredths(std::max(ms, 0));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld.%02lld", static_cast<long long>(cs / 6000),
                  static_cast<long long>(cs / 100 % 60), static_cast<long long>(cs % 100));
    return buf;
}

std::string BuildLrc(const TSong& song, bool enhanced) {
    const AHyphens& table = song.Lyrics.Entries();
    const std::int32_t count = song.Lyrics.Count();
    std::string out;
    const std::int32_t titleEnd = TitleEntryCount(table, count);
    const std::int32_t headerEnd = HeaderEntryCount(table, count);
    const std::string title = LineText(table, 0, titleEnd, song.TextEncoding);
    const std::string artist = LineText(table, titleEnd, headerEnd, song.TextEncoding);
    if (!title.empty()) out += "[ti:" + title + "]\n";
    if (!artist.empty()) out += "[ar:" + artist + "]\n";
    for (const auto& line : LrcLinesOfSong(song)) {
        const auto& first = table[static_cast<std::size_t>(line.front())];
        // The line's time is the tick of its first sung syllable.
        out += "[" + LrcTime(MsOf(song, first.Tick)) + "]";
        std::string text;
        for (std::size_t k = 0; k < line.size(); ++k) {
            const THyphens& h = table[static_cast<std::size_t>(line[k])];
            std::string shown = ShownSyllable(h.Text, song.TextEncoding);
            // Only the last syllable loses its trailing blanks; blanks between words stay.
            if (k + 1 == line.size()) shown = TrimEnd(std::move(shown));
            if (enhanced) text += "<" + LrcTime(MsOf(song, h.Tick)) + ">";
            text += shown;
        }
        out += text + "\n";
    }
    return out;
}

TLrcFile ParseLrc(std::string_view text) {
    TLrcFile file;
    struct TRaw {
        std::vector<std::int32_t> Times;
        std::string Rest;
    };
    std::vector<TRaw> raws;
    std::size_t start = 0;
    // The "<=" also reads a final line that has no newline. The loop ends at the break below or
    // once start has passed the end.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A UTF-8 byte order mark is removed only while no timed line and no title have been read
        // yet.
        if (raws.empty() && file.Title.empty() && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
        TRaw raw;
        std::size_t i = line.find_first_not_of(" \t");
        // Reads consecutive bracketed tags at the line's start: times are collected, and
        // "key:value" tags set the metadata. The first character that is not part of a tag starts
        // the text.
        while (i != std::string_view::npos && i < line.size() && line[i] == '[') {
            const auto close = line.find(']', i);
            if (close == std::string_view::npos) break;
            const std::string_view tag = line.substr(i + 1, close - i - 1);
            std::int32_t ms = 0;
            if (ParseTime(tag, ms)) {
                raw.Times.push_back(ms);
            } else if (const auto colon = tag.find(':'); colon != std::string_view::npos) {
                const std::string_view key = tag.substr(0, colon);
                const std::string value = Trim(std::string(tag.substr(colon + 1)));
                if (key == "ti") file.Title = value;
                if (key == "ar") file.Artist = value;
                if (key == "offset") ParseOffset(value, file.OffsetMs);
            }
            i = close + 1;
        }
        // Lines without a time tag, such as pure metadata, add no lyric line.
        if (raw.Times.empty()) continue;
        raw.Rest = std::string(line.substr(std::min(i, line.size())));
        raws.push_back(std::move(raw));
        if (end == text.size()) break;
    }
    auto shifted = [&](std::int32_t ms) {
        // The offset is subtracted, so "[offset:500]" moves every time 500 ms earlier; results are
        // clamped to 0 through the 32-bit maximum.
        const std::int64_t v = static_cast<std::int64_t>(ms) - file.OffsetMs;
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
    };
    for (const TRaw& raw : raws) {
        for (std::int32_t time : raw.Times) {
            TLrcLine l;
            l.Ms = shifted(time);
            std::string shown;
            // The syllables are built from the unshifted time; they are shifted only after the
            // repeat is added.
            l.Syllables = WordTags(raw.Rest, time, shown);
            // A line with several times repeats its syllables at each of them.
            const std::int64_t repeat = static_cast<std::int64_t>(time) - raw.Times.front();
            for (auto& s : l.Syllables)
                s.Ms = shifted(static_cast<std::int32_t>(std::clamp<std::int64_t>(
                    s.Ms + repeat, 0, std::numeric_limits<std::int32_t>::max())));
            l.Text = Trim(shown);
            // A time tag with neither text nor syllables, such as "[00:05.00]" alone, adds no
            // line.
            if (l.Text.empty() && l.Syllables.empty()) continue;
            if (!l.Syllables.empty()) file.Enhanced = true;
            file.Lines.push_back(std::move(l));
        }
    }
    // The stable sort keeps the file order for equal times, while the copies of repeated lines
    // move to their own times.
    std::stable_sort(file.Lines.begin(), file.Lines.end(),
                     [](const TLrcLine& a, const TLrcLine& b) { return a.Ms < b.Ms; });
    return file;
}

TLrcImportResult ApplyLrc(TSong& song, TSongContext& ctx, const TLrcFile& lrc) {
    TLrcImportResult result;
    const std::int32_t count = song.Lyrics.Count();
    const auto lines = LrcLinesOfSong(song);
    if (lines.empty()) {
        result.Message = Tr(song.Language, msg::LrcNoLyrics);
        return result;
    }
    // Lines are matched by position, so the counts must agree exactly; on any mismatch the table
    // is left untouched.
    if (lrc.Lines.size() != lines.size()) {
        result.Message = FillIn(Tr(song.Language, msg::LrcLineCount),
                                {std::to_string(lrc.Lines.size()), std::to_string(lines.size())});
        return result;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& syl = lrc.Lines[i].Syllables;
        // A plain line fits any number of syllables; only a line with word tags must have one tag
        // per sung syllable.
        if (!syl.empty() && syl.size() != lines[i].size()) {
            result.Message = FillIn(Tr(song.Language, msg::LrcSyllableCount),
                                    {std::to_string(i + 1), std::to_string(syl.size()),
                                     std::to_string(lines[i].size())});
            return result;
        }
    }

    AHyphens& table = song.Lyrics.Entries();
    auto tickFor = [&](std::int32_t entry, std::int32_t ms) {
        const std::int32_t old = table[static_cast<std::size_t>(entry)].Tick;
        // An old tick that rounds to the same hundredth is kept, so importing a file exported from
        // this song leaves its ticks unchanged.
        if (old >= 0 && Hundredths(MsOf(song, old)) == Hundredths(ms)) return old;
        return std::max<std::int32_t>(MsToTick(song, ms), 0);
    };
    std::vector<std::int32_t> ticks(static_cast<std::size_t>(count));
    std::vector<bool> timed(static_cast<std::size_t>(count), false);
    for (std::int32_t i = 0; i < count; ++i)
        ticks[static_cast<std::size_t>(i)] = table[static_cast<std::size_t>(i)].Tick;
    // Lets the song-end step below tell a new overrun from a last entry that already stood there.
    const std::int32_t oldLastTick = count > 0 ? ticks[static_cast<std::size_t>(count) - 1] : 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TLrcLine& l = lrc.Lines[i];
        if (!l.Syllables.empty()) {
            for (std::size_t k = 0; k < lines[i].size(); ++k)
                ticks[static_cast<std::size_t>(lines[i][k])] =
                    tickFor(lines[i][k], l.Syllables[k].Ms);
        } else {
            const std::int32_t first = lines[i].front();
            // A plain line moves as a whole by the shift of its first syllable, which keeps the
            // spacing inside the line. The upper clamp leaves room for 4 ticks per entry when the
            // entries are spread apart later.
            const std::int64_t delta = static_cast<std::int64_t>(tickFor(first, l.Ms)) -
                                       std::max(table[static_cast<std::size_t>(first)].Tick, 0);
            for (std::int32_t e : lines[i])
                ticks[static_cast<std::size_t>(e)] =
                    static_cast<std::int32_t>(std::clamp<std::int64_t>(
                        std::max(table[static_cast<std::size_t>(e)].Tick, 0) + delta, 0,
                        std::numeric_limits<std::int32_t>::max() - 4 * count));
        }
        for (std::int32_t e : lines[i])
            timed[static_cast<std::size_t>(e)] = true;
    }

    // Entries between the timed ones (line breaks, bar markers) keep their
    // ticks while they still fit between their neighbours; entries stay at
    // least 4 ticks apart.
    const std::int32_t body = HeaderEntryCount(table, count);
    // nextTimed[i] is the tick of the first timed entry at index i or later; the extra slot at
    // count holds the maximum as a sentinel.
    std::vector<std::int32_t> nextTimed(static_cast<std::size_t>(count) + 1,
                                        std::numeric_limits<std::int32_t>::max());
    for (std::int32_t i = count - 1; i >= 0; --i)
        nextTimed[static_cast<std::size_t>(i)] = timed[static_cast<std::size_t>(i)]
                                                     ? ticks[static_cast<std::size_t>(i)]
                                                     : nextTimed[static_cast<std::size_t>(i) + 1];
    // The performer line goes back before the first sung entry when the lyric
    // now starts earlier than it.
    if (body > 0 && body < count &&
        ticks[static_cast<std::size_t>(body) - 1] + 4 > nextTimed[static_cast<std::size_t>(body)]) {
        for (std::int32_t i = 0; i < count; ++i)
            table[static_cast<std::size_t>(i)].Tick = ticks[static_cast<std::size_t>(i)];
        PlaceTitleAndPerformer(table, count);
        for (std::int32_t i = 0; i < body; ++i)
            ticks[static_cast<std::size_t>(i)] = table[static_cast<std::size_t>(i)].Tick;
    }
    // Lyrics that now start before the title line push everything behind it.
    // Without title and performer the two line breaks in front are never
    // written: they go before the first sung entry instead of pushing it.
    const bool emptyHeader = HasEmptyHeader(table, count);
    // With an empty header, the two unwritten line breaks go 8 and 4 ticks before entry 2, clamped
    // to kTitleTick and kTitleBreakTick.
    if (emptyHeader && count > 2) {
        const std::int64_t first = ticks[2];
        ticks[0] = static_cast<std::int32_t>(std::clamp<std::int64_t>(first - 8, 0, kTitleTick));
        ticks[1] =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(first - 4, 0, kTitleBreakTick));
    }
    // Starts after the entries placed above, so they are not pushed by the entries in front of
    // them.
    for (std::int32_t i = emptyHeader ? 3 : 1; i < count; ++i) {
        auto& t = ticks[static_cast<std::size_t>(i)];
        const std::int64_t least =
            static_cast<std::int64_t>(ticks[static_cast<std::size_t>(i) - 1]) + 4;
        // An untimed body entry that would come closer than 4 ticks to the next timed entry is
        // moved to its predecessor plus 4. Every entry is then raised to at least its predecessor
        // plus 4.
        if (i >= body && !timed[static_cast<std::size_t>(i)] &&
            static_cast<std::int64_t>(t) + 4 > nextTimed[static_cast<std::size_t>(i) + 1])
            t = static_cast<std::int32_t>(least);
        if (t < least)
            t = static_cast<std::int32_t>(
                std::min<std::int64_t>(least, std::numeric_limits<std::int32_t>::max()));
    }
    // Entries at or after the song's end would not be written: times beyond
    // it pack the last entries just before the end, 4 ticks apart, as linking does.
    // A song whose last entry already stood there keeps it.
    const bool pastEnd = count > 0 &&
                         ticks[static_cast<std::size_t>(count) - 1] >= song.SongEndTick &&
                         ticks[static_cast<std::size_t>(count) - 1] != oldLastTick;
    // Walks back from the last entry, never into the header or entry 0, and stops at the first
    // entry that already fits. With an end of 1000 and last ticks 900, 990, 1010 and 1020, the
    // result is 900, 988, 992 and 996.
    for (std::int32_t i = count - 1, limit = song.SongEndTick - 4;
         pastEnd && i >= std::max(body, 1); --i, limit -= 4) {
        auto& t = ticks[static_cast<std::size_t>(i)];
        if (t <= limit) break;
        t = std::max(limit, 0);
    }
    // Only now does the table receive the new ticks; the checks above returned before any change.
    for (std::int32_t i = 0; i < count; ++i) {
        THyphens& h = table[static_cast<std::size_t>(i)];
        const std::int32_t t = ticks[static_cast<std::size_t>(i)];
        h.Tick = t;
    }
    // Rebuilds the positions and lyric events from the new ticks, as the header of this module
    // describes.
    CommitLyrics(song, ctx);
    result.Applied = true;
    return result;
}

} // namespace lv
