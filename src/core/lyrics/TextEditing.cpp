#include "lyrics/TextEditing.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "lyrics/LyricsCommit.h"
#include "lyrics/SequenceDiff.h"
#include "lyrics/TextView.h"
#include "model/LyricHeader.h"
#include "model/Lyrics.h"
#include "model/TimeMap.h"
#include "text/MessagesLyrics.h"

namespace lv {

namespace {

void TrimTrailingBlanks(std::string& s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
}

// "_" is a blank inside a syllable, "=" a literal hyphen (the second byte of
// a double-byte character stays what it is).
std::string Unescape(std::string s, TTextEncoding encoding) {
    ForEachSingleByteChar(encoding, s, [](char& c) {
        if (c == '_')
            c = ' ';
        else if (c == '=')
            c = '-';
    });
    return s;
}

// Ticks stay 32-bit; a song ending near the top of the range must not wrap.
std::int32_t ClampTick(std::int64_t tick) {
    return std::int32_t(std::clamp<std::int64_t>(tick, INT32_MIN, INT32_MAX));
}

void AddEntry(AHyphens& out, std::string text) {
    THyphens h;
    h.Text = std::move(text);
    out.push_back(std::move(h));
}

} // namespace

// ---------------------------------------------------------------------------
// Table -> text

namespace {

// The editor text with "\r\n" line ends; startOf[i] is where entry i begins,
// endOf[i] where it ends together with its separator.
struct TBuiltText {
    std::string Text;
    std::vector<std::int32_t> StartOf, EndOf;
};

TBuiltText BuildLyricText(const TSong& song) {
    TBuiltText b;
    const std::int32_t count = song.Lyrics.Count();
    b.StartOf.assign(std::size_t(count), 0);
    b.EndOf.assign(std::size_t(count), 0);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string& src = song.Lyrics[i].Text;
        b.StartOf[std::size_t(i)] = std::int32_t(b.Text.size());
        if (!src.empty()) {
            std::string t = src;
            // A blank ending the text's line, or standing alone, would be
            // trimmed or taken for a separator when the text is read back:
            // it is written as "_" too.
            const bool endsLine = i + 1 >= count || IsLineBreak(song.Lyrics[i + 1]);
            const bool blanksOnly = IsBlank(t);
            std::size_t keep = t.size();
            if (endsLine || blanksOnly) {
                keep = t.find_last_not_of(' ');
                keep = keep == std::string::npos ? 0 : keep + 1;
            }
            for (std::size_t c = 0; c < t.size(); ++c)
                if (t[c] == ' ' && (c + 1 < t.size() || c >= keep)) t[c] = '_';
            std::replace(t.begin(), t.end(), '-', '=');
            b.Text += t;
            if (t.back() == '\r') {
                b.Text += '\n';
            } else if (t.back() != ' ' && i + 1 < count && !IsLineBreak(song.Lyrics[i + 1])) {
                b.Text += '-';
            }
        }
        b.EndOf[std::size_t(i)] = std::int32_t(b.Text.size());
    }
    return b;
}

} // namespace

std::vector<std::string> LyricTextLines(const TSong& song) {
    TEditorText e;
    e.SetText(BuildLyricText(song).Text);
    return e.Lines;
}

TEditCaret StartEditing(TSong& song, TSongContext& ctx, TEditorText& editor) {
    const TBuiltText built = BuildLyricText(song);
    editor.SetText(built.Text);
    TEditCaret caret;
    const std::int32_t b = ctx.SelectedSyllable;
    if (b >= 0 && b < std::int32_t(built.StartOf.size())) {
        // The line of the selected entry, then the end of the fourth line after it.
        std::size_t line = 0;
        const std::int32_t start = built.StartOf[std::size_t(b)];
        for (std::int32_t p = 0; p + 1 < start; ++p)
            if (built.Text[std::size_t(p)] == '\r' && built.Text[std::size_t(p) + 1] == '\n')
                ++line;
        const std::size_t target = std::min(line + 4, editor.Lines.size() - 1);
        std::int32_t pos = 0;
        for (std::size_t l = 0; l <= target; ++l) {
            pos += std::int32_t(editor.Lines[l].size());
            if (l < target) pos += 2;
        }
        caret.ScrollCaret = pos;
        caret.Caret = built.EndOf[std::size_t(b)];
    }
    editor.SelStart = caret.Caret;
    editor.SelLength = 0;
    editor.ReadOnly = false;
    ctx.EditMode = true;
    return caret;
}

// ---------------------------------------------------------------------------
// Text -> table

std::size_t LeadingBlankLinesToKeep(const TSong& song) {
    if (HasEmptyHeader(song.Lyrics)) return 2;
    // An artist without a song name: its text starts with one blank line.
    return song.Lyrics.Count() >= 1 && IsLineBreak(song.Lyrics[0]) ? 1 : 0;
}

void CleanUpLines(std::vector<std::string>& lines, std::size_t keptLeadingBlanks) {
    std::size_t first = 0;
    while (first < lines.size() && IsBlank(lines[first]))
        ++first;
    first -= std::min(first, keptLeadingBlanks);
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(first));
    // From the third line on, a blank line directly after a blank line goes.
    std::vector<std::string> kept;
    kept.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i >= 2 && IsBlank(lines[i]) && !kept.empty() && IsBlank(kept.back())) continue;
        kept.push_back(std::move(lines[i]));
    }
    while (!kept.empty() && IsBlank(kept.back()))
        kept.pop_back();
    lines = std::move(kept);
}

bool NormaliseLine(std::string& line, int tabColumns, TTextEncoding encoding) {
    if (tabColumns < 1) tabColumns = 1;
    std::string out;
    out.reserve(line.size());
    bool changed = false;
    for (char c : line) {
        // A tab byte is never part of a double-byte character.
        if (c == '\t') {
            const std::size_t column = out.size() + 1; // counted from 1
            const std::size_t tc = std::size_t(tabColumns);
            const std::size_t stop = (column + tc - 1) / tc * tc;
            out.append(stop - column + 1, ' ');
            changed = true;
        } else {
            out += c;
        }
    }
    if (NormaliseApostrophes(encoding, out)) changed = true;
    if (changed) line = std::move(out);
    return changed;
}

AHyphens TokeniseLyricText(const std::vector<std::string>& lines, TTextEncoding encoding) {
    AHyphens out;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        std::string line = lines[li];
        if (li < 2) {
            if (!IsBlank(line)) {
                TrimTrailingBlanks(line);
                AddEntry(out, Unescape(line, encoding));
            }
            AddEntry(out, "\r");
            continue;
        }
        if (IsBlank(line)) {
            AddEntry(out, "\r");
            continue;
        }
        TrimTrailingBlanks(line);
        // Dash placeholders at the start of the line.
        while (line.compare(0, 4, "----") == 0) {
            const std::size_t space = line.find(' ');
            std::string entry = line.substr(0, space);
            if (line.size() != 4) entry += ' ';
            AddEntry(out, std::move(entry));
            std::size_t cut = 0;
            while (cut < line.size() && line[cut] == '-')
                ++cut;
            while (cut < line.size() && line[cut] == ' ')
                ++cut;
            line.erase(0, cut);
        }
        // Syllables.
        const std::size_t n = line.size();
        std::size_t pos = 0;
        while (pos < n) {
            std::string token;
            while (pos < n && line[pos] == ' ')
                token += line[pos++];
            if (pos >= n) break;  // cannot happen on a trimmed line; kept for safety
            token += line[pos++]; // the first non-blank character, even a hyphen
            while (pos < n && line[pos] != ' ' && line[pos] != '-')
                token += line[pos++];
            if (pos < n) {
                if (line[pos] == ' ') {
                    token += ' ';
                } else if (pos == n - 1) {
                    token += '-'; // a hyphen ending the line stays in the last syllable
                }
                ++pos;
            }
            AddEntry(out, Unescape(std::move(token), encoding));
        }
        if (li + 1 < lines.size()) AddEntry(out, "\r");
    }
    return out;
}

void KeepHeaderLines(const TSong& song, AHyphens& fresh) {
    const AHyphens& old = song.Lyrics.Entries();
    const std::int32_t count = song.Lyrics.Count();
    const std::int32_t oldTitle = TitleEntryCount(old, count);
    const std::int32_t oldHeader = HeaderEntryCount(old, count);
    if (oldTitle <= 2 && oldHeader - oldTitle <= 2) return; // one entry a line already
    // The header entries the song's own text gives when it is read back.
    std::vector<std::string> lines = LyricTextLines(song);
    if (lines.size() > 2) lines.resize(2);
    const AHyphens asRead = TokeniseLyricText(lines, song.TextEncoding);
    const std::int32_t readCount = std::int32_t(asRead.size());
    const std::int32_t k = std::int32_t(fresh.size());
    auto same = [&](std::int32_t from, std::int32_t to, std::int32_t readFrom,
                    std::int32_t readTo) {
        if (to - from != readTo - readFrom) return false;
        for (std::int32_t i = 0; i < to - from; ++i)
            if (fresh[std::size_t(from + i)].Text != asRead[std::size_t(readFrom + i)].Text)
                return false;
        return true;
    };
    const std::int32_t title = TitleEntryCount(fresh, k);
    const std::int32_t header = HeaderEntryCount(fresh, k);
    const std::int32_t readTitle = TitleEntryCount(asRead, readCount);
    const std::int32_t readHeader = HeaderEntryCount(asRead, readCount);
    AHyphens out;
    out.reserve(fresh.size() + std::size_t(oldHeader));
    auto keep = [&](std::int32_t from, std::int32_t to, std::int32_t readFrom, std::int32_t readTo,
                    std::int32_t oldFrom, std::int32_t oldTo) {
        if (same(from, to, readFrom, readTo))
            out.insert(out.end(), old.begin() + oldFrom, old.begin() + oldTo);
        else
            out.insert(out.end(), fresh.begin() + from, fresh.begin() + to);
    };
    keep(0, title, 0, readTitle, 0, oldTitle);
    keep(title, header, readTitle, readHeader, oldTitle, oldHeader);
    out.insert(out.end(), std::make_move_iterator(fresh.begin() + header),
               std::make_move_iterator(fresh.end()));
    fresh = std::move(out);
}

void KeepEmptyLineRuns(const AHyphens& oldEntries, std::int32_t oldCount, AHyphens& fresh) {
    const std::int32_t count = EntriesInUse(oldEntries, oldCount);
    const std::int32_t k = std::int32_t(fresh.size());
    if (count == 0 || k == 0) return;
    auto oldBreak = [&](std::int32_t o) { return IsLineBreak(oldEntries[std::size_t(o)]); };

    // Runs of three line breaks or more: only they can have been shortened.
    bool longRun = false;
    for (std::int32_t o = 0, run = 0; o < count && !longRun; ++o) {
        run = oldBreak(o) ? run + 1 : 0;
        longRun = run >= 3;
    }
    if (longRun) {
        std::vector<std::int32_t> match;
        {
            std::unordered_map<std::string_view, std::int32_t> ids;
            auto id = [&ids](const std::string& text) {
                return ids.emplace(text, std::int32_t(ids.size())).first->second;
            };
            std::vector<std::int32_t> a, b;
            a.reserve(std::size_t(count));
            b.reserve(std::size_t(k));
            for (std::int32_t i = 0; i < count; ++i)
                a.push_back(id(oldEntries[std::size_t(i)].Text));
            for (const THyphens& h : fresh)
                b.push_back(id(h.Text));
            match = MatchCommonSubsequence(a, b);
        }
        // The old entries between two paired ones are line breaks only: how many.
        auto breaksBetween = [&](std::int32_t from, std::int32_t to) {
            for (std::int32_t o = from; o < to; ++o)
                if (!oldBreak(o)) return std::int32_t(-1);
            return to - from;
        };
        AHyphens out;
        out.reserve(fresh.size());
        for (std::int32_t i = 0; i < k;) {
            if (!IsLineBreak(fresh[std::size_t(i)])) {
                out.push_back(std::move(fresh[std::size_t(i)]));
                ++i;
                continue;
            }
            std::int32_t j = i;
            while (j < k && IsLineBreak(fresh[std::size_t(j)]))
                ++j;
            // A line end and one blank line: the most the text holds in a
            // row. A longer run of the old table comes back with its ticks.
            const bool pairedAround =
                i > 0 && j < k && match[std::size_t(i - 1)] >= 0 && match[std::size_t(j)] >= 0;
            const std::int32_t from = pairedAround ? match[std::size_t(i - 1)] + 1 : 0;
            const std::int32_t to = pairedAround ? match[std::size_t(j)] : 0;
            if (j - i == 2 && pairedAround && breaksBetween(from, to) > 2) {
                out.insert(out.end(), oldEntries.begin() + from, oldEntries.begin() + to);
            } else {
                for (std::int32_t r = i; r < j; ++r)
                    out.push_back(std::move(fresh[std::size_t(r)]));
            }
            i = j;
        }
        fresh = std::move(out);
    }
}

namespace {

// Where the line breaks after the last sung entry of a table start: count
// when the table does not end in line breaks after a lyric entry (a table of
// title and artist lines only has none).
std::int32_t TrailingLineBreaks(const AHyphens& table, std::int32_t count) {
    count = EntriesInUse(table, count);
    std::int32_t last = count;
    while (last > 0 && IsLineBreak(table[std::size_t(last - 1)]))
        --last;
    return last > HeaderEntryCount(table, count) ? last : count;
}

// The new entries end with a sung entry after the title and artist lines.
bool EndsInLyric(const AHyphens& fresh) {
    const std::int32_t k = std::int32_t(fresh.size());
    return k > 0 && !IsLineBreak(fresh.back()) && HeaderEntryCount(fresh, k) < k;
}

} // namespace

void KeepTrailingLineBreaks(const AHyphens& oldEntries, std::int32_t oldCount, AHyphens& fresh) {
    const std::int32_t count = EntriesInUse(oldEntries, oldCount);
    if (!EndsInLyric(fresh)) return;
    for (std::int32_t o = TrailingLineBreaks(oldEntries, count); o < count; ++o) {
        THyphens h = oldEntries[std::size_t(o)];
        if (h.Tick < fresh.back().Tick) {
            h.Tick = ClampTick(std::int64_t(fresh.back().Tick) + 4);
            h.SavedTick = h.Tick;
        }
        fresh.push_back(std::move(h));
    }
}

void CarryOverTicks(const AHyphens& oldEntries, std::int32_t oldCount, AHyphens& fresh,
                    std::int32_t songEndTick) {
    const std::int32_t count = EntriesInUse(oldEntries, oldCount);
    const std::int32_t k = std::int32_t(fresh.size());
    auto at = [&](std::int32_t i) -> THyphens& { return fresh[std::size_t(i)]; };
    auto old = [&](std::int32_t i) -> const THyphens& { return oldEntries[std::size_t(i)]; };
    auto nearEnd = [&](std::int32_t q) {
        return ClampTick(std::int64_t(songEndTick) - 10 * (std::int64_t(k) - q + 1));
    };
    auto place = [&](std::int32_t i, std::int64_t tick) {
        at(i).Tick = ClampTick(tick);
        at(i).SavedTick = at(i).Tick;
    };
    auto take = [&](std::int32_t i, std::int32_t from) {
        at(i).Tick = old(from).Tick;
        at(i).SavedTick = old(from).SavedTick;
    };

    // Which new entry is which old one: a longest common subsequence of the
    // texts, line breaks included. Paired entries keep their ticks. The title
    // line, the artist line and the lyric are paired each among themselves: a
    // sung syllable is never taken for a header line or the other way round.
    std::vector<std::int32_t> match(std::size_t(k), -1);
    {
        std::unordered_map<std::string_view, std::int32_t> ids;
        auto id = [&ids](const std::string& text) {
            return ids.emplace(text, std::int32_t(ids.size())).first->second;
        };
        auto pair = [&](std::int32_t oldFrom, std::int32_t oldTo, std::int32_t from,
                        std::int32_t to) {
            std::vector<std::int32_t> a, b;
            for (std::int32_t i = oldFrom; i < oldTo; ++i)
                a.push_back(id(old(i).Text));
            for (std::int32_t i = from; i < to; ++i)
                b.push_back(id(at(i).Text));
            const std::vector<std::int32_t> m = MatchCommonSubsequence(a, b);
            for (std::int32_t i = from; i < to; ++i)
                if (m[std::size_t(i - from)] >= 0)
                    match[std::size_t(i)] = oldFrom + m[std::size_t(i - from)];
        };
        const std::int32_t oldTitle = TitleEntryCount(oldEntries, count);
        const std::int32_t title = TitleEntryCount(fresh, k);
        const std::int32_t oldHeader = HeaderEntryCount(oldEntries, count);
        const std::int32_t header = HeaderEntryCount(fresh, k);
        pair(0, oldTitle, 0, title);
        pair(oldTitle, oldHeader, title, header);
        pair(oldHeader, count, header, k);
    }
    auto paired = [&](std::int32_t i) { return i >= 0 && i < k && match[std::size_t(i)] >= 0; };
    for (std::int32_t q = 0; q < k; ++q) {
        if (paired(q))
            take(q, match[std::size_t(q)]);
        else
            place(q, nearEnd(q));
    }

    // Tick of the neighbour before entry i, stepping over one line break; the
    // entries before a run are timed already. false when there is none.
    auto tickBefore = [&](std::int32_t i, std::int32_t& tick) {
        std::int32_t j = i - 1;
        if (j >= 0 && IsLineBreak(at(j))) --j;
        if (j < 0) return false;
        tick = at(j).Tick;
        return true;
    };
    // Tick of the paired entry after a run ending at r, stepping over one line
    // break when a paired entry follows it.
    auto tickAfter = [&](std::int32_t r, std::int32_t& tick) {
        std::int32_t j = r + 1;
        if (j >= k) return false;
        if (IsLineBreak(at(j)) && paired(j + 1)) ++j;
        tick = at(j).Tick;
        return true;
    };

    // Every run of new entries without a partner, from the first to the last,
    // is timed on its own between its paired neighbours.
    for (std::int32_t q = 0; q < k;) {
        if (paired(q)) {
            ++q;
            continue;
        }
        const std::int32_t f = q;
        while (q < k && !paired(q))
            ++q;
        const std::int32_t r = q - 1;
        const std::int32_t oldFrom = f > 0 ? match[std::size_t(f - 1)] + 1 : 0;
        const std::int32_t oldTo = q < k ? match[std::size_t(q)] : count;
        const std::int32_t length = r - f + 1;

        if (oldTo - oldFrom == length) {
            // As many entries as before: they were retyped and keep the ticks.
            for (std::int32_t i = 0; i < length; ++i)
                take(f + i, oldFrom + i);
            continue;
        }
        std::int32_t before = 0, after = 0;
        if (!tickBefore(f, before) || !tickAfter(r, after)) continue; // stays near the end
        std::int64_t syllables = 0;
        for (std::int32_t i = f; i <= r; ++i)
            if (!IsLineBreak(at(i))) ++syllables;
        if (length == 1) {
            // One inserted or changed entry: halfway between its neighbours.
            place(r, before + (std::int64_t(after) - before) / 2);
        } else if (r < k - 2) {
            // Several: spread evenly, line breaks 4 ticks after the entry before.
            const std::int64_t step = (std::int64_t(after) - before) / (syllables + 1);
            std::int64_t i = 0;
            for (std::int32_t j = f; j <= r; ++j) {
                if (IsLineBreak(at(j)))
                    place(j, std::int64_t(at(j - 1).Tick) + 4);
                else
                    place(j, before + (++i) * step);
            }
        } else {
            continue; // at the very end of the lyric: stays near the song end
        }
        // The line break after a run follows it; after a single entry or
        // syllable by 10 ticks, after several by 4.
        if (r + 1 < k && IsLineBreak(at(r + 1)))
            place(r + 1, std::int64_t(at(r).Tick) + (length == 1 || syllables == 1 ? 10 : 4));
    }

    // Header: title at kTitleTick, its line break at kTitleBreakTick, the artist line just before
    // the first lyric entry. Without title and artist the lyric starts at once.
    PlaceTitleAndPerformer(fresh, k);
    // Every entry at least as late as the one before it.
    for (std::int32_t q = 1; q < k; ++q)
        if (at(q).Tick < at(q - 1).Tick) at(q).Tick = ClampTick(std::int64_t(at(q - 1).Tick) + 4);
}

bool ApplyEditedText(TSong& song, TSongContext& ctx, TEditorText& editor) {
    if (editor.Lines.size() <= 2) return false;
    ctx.RulesQuestionPending = false;
    CleanUpLines(editor.Lines, LeadingBlankLinesToKeep(song));
    ctx.LyricsRecorded = false;
    for (std::string& line : editor.Lines)
        NormaliseLine(line, 5, song.TextEncoding);

    AHyphens fresh = TokeniseLyricText(editor.Lines, song.TextEncoding);
    KeepHeaderLines(song, fresh);
    KeepEmptyLineRuns(song.Lyrics.Entries(), song.Lyrics.Count(), fresh);
    // The line breaks after the last syllable are not in the text: new
    // syllables at the end are not taken for them.
    CarryOverTicks(song.Lyrics.Entries(),
                   EndsInLyric(fresh)
                       ? TrailingLineBreaks(song.Lyrics.Entries(), song.Lyrics.Count())
                       : song.Lyrics.Count(),
                   fresh, song.SongEndTick);
    KeepTrailingLineBreaks(song.Lyrics.Entries(), song.Lyrics.Count(), fresh);

    std::string view;
    for (const THyphens& h : fresh) {
        view += h.Text;
        if (IsLineBreak(h)) view += '\n';
    }
    song.Lyrics.Assign(std::move(fresh));
    editor.SetText(view);
    editor.SelStart = 0;
    editor.SelLength = 0;
    editor.ReadOnly = true;

    const THighlight hl = HighlightSyllable(song, ctx, ctx.SelectedSyllable, editor.Text());
    if (hl.Apply) {
        editor.SelStart = hl.SelStart;
        editor.SelLength = hl.SelEnd - hl.SelStart;
    }
    ctx.EditMode = false;
    CommitLyrics(song, ctx);
    return true;
}

} // namespace lv
