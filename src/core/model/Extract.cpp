#include "model/Extract.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "model/Errors.h"
#include "model/LyricHeader.h"
#include "model/Lyrics.h"

namespace lv {

namespace {

// At least this many events of one type make a track the lyrics source.
constexpr std::int32_t kMinSourceEvents = 5;
// Entries are indexed in 16 bits.
constexpr std::size_t kMaxEntries = 65536;

const char* const kCopyrightWords[] = {"all rights reserved", "copyright", "sonarvell", "zinda-lu",
                                       "zindalu"};

bool StartsWith(std::string_view s, const char* prefix) {
    return s.starts_with(prefix);
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool IsDigit(char c, char from) {
    return c >= from && c <= '9';
}

// Entries of the line that starts at `from`, its line break left out.
std::size_t LineLength(const AHyphens& table, std::size_t from) {
    std::size_t i = from;
    while (i < table.size() && !IsLineBreak(table[i]))
        ++i;
    return i - from;
}

// The first line is sung, not a title: no "@T" title, and its first entry
// lies after the title's line break, or it holds several entries at times of
// their own (syllables sung one after the other).
bool FirstLineIsSung(const AHyphens& table, const TExtractedHeader& header) {
    return !header.FirstFromTitleText && (header.FirstTick > kTitleBreakTick ||
                                          (LineLength(table, 0) > 1 && header.FirstLineTimed));
}

class TExtractor {
  public:
    explicit TExtractor(TSong& song) : song_(song) {}

    TExtractedHeader Run() {
        song_.Lyrics.Clear();
        if (!ChooseSource()) return header_;
        Walk();
        Normalise();
        // The source events that gave no entry go only when the lyrics were
        // taken from them; a song without lyrics keeps every event as it was.
        if (song_.Lyrics.Count() > 0) {
            TTrack& track = song_.Tracks[static_cast<std::size_t>(song_.LyricSourceTrack)];
            for (const TEventIt it : dropped_)
                track.Erase(it);
        }
        return header_;
    }

  private:
    bool ChooseSource() {
        // The file tracks and the lyrics track; the prompter track is not looked at.
        const std::size_t tracks =
            std::min<std::size_t>(song_.TrackCount + 1u, song_.Tracks.size());
        std::int32_t bestLyrics = 0, bestText = 0;
        std::size_t lyricTrack = 0, textTrack = 0;
        for (std::size_t i = 0; i < tracks; ++i) {
            const auto& events = song_.Tracks[i].Events;
            if (events.empty()) continue;
            std::int32_t lyrics = 0, texts = 0;
            for (auto it = events.begin(); std::next(it) != events.end(); ++it) {
                if (it->IsMeta(midi::kMetaText)) ++texts;
                if (it->IsMeta(midi::kMetaLyric)) ++lyrics;
            }
            if (lyrics > bestLyrics) bestLyrics = lyrics, lyricTrack = i;
            if (texts > bestText) bestText = texts, textTrack = i;
        }
        if (bestLyrics >= kMinSourceEvents) {
            song_.LyricSourceType = midi::kMetaLyric;
            song_.LyricSourceTrack = static_cast<std::int32_t>(lyricTrack);
            table_.reserve(static_cast<std::size_t>(bestLyrics) + 1);
        } else if (bestText >= kMinSourceEvents) {
            song_.LyricSourceType = midi::kMetaText;
            song_.LyricSourceTrack = static_cast<std::int32_t>(textTrack);
            table_.reserve(static_cast<std::size_t>(bestText) + 1);
        } else {
            NoLyrics();
            song_.LyricSourceType = midi::kMetaLyric;
            song_.LyricSourceTrack = 0;
            return false;
        }
        type_ = song_.LyricSourceType;
        return true;
    }

    void NoLyrics() {
        song_.SyllableCursor = 0;
        song_.Lyrics.Clear();
    }

    // Each event gives one entry; line ends inside a text give extra entries.
    // The table simply grows, so both kinds are stored alike.
    void Store(std::int32_t tick, std::string text) {
        THyphens h;
        h.Tick = h.SavedTick = tick;
        h.Text = std::move(text);
        table_.push_back(std::move(h));
        fromTitleText_.push_back(eventFromTitleText_);
    }
    void StoreExtra(std::int32_t tick, std::string text) { Store(tick, std::move(text)); }

    // Marks a source event that gives no entry; it leaves its track once the
    // lyrics are taken (the track keeps its count and play cursor).
    TEventIt Drop(TTrack&, TEventIt it) {
        dropped_.push_back(it);
        return std::next(it);
    }

    // Karaoke header conventions of text tracks; a discarded text gets length 0.
    void Headers(std::string& data) {
        auto discard = [&data] { data.clear(); };
        if (StartsWith(data, "%")) discard();
        // "@W" lines carry copyright and credits, like "@I" lines.
        if (data.size() > 1 &&
            (StartsWith(data, "@I") || StartsWith(data, "@K") || StartsWith(data, "@L") ||
             StartsWith(data, "@V") || StartsWith(data, "@W"))) {
            if (StartsWith(data, "@K")) headerSkip_ = true;
            discard();
        }
        if (headerSkip_ && data.size() > 1 && !StartsWith(data, "@")) {
            if (StartsWith(data, "\\"))
                headerSkip_ = false;
            else
                discard();
        }
        if (data.size() > 1 && StartsWith(data, "@T")) {
            eventFromTitleText_ = true;
            std::string text = data.substr(2);
            text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
            // Each "@T" text is one header line; a line end after it says nothing more.
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
                text.pop_back();
            text.insert(0, 1, '/');
            if (text.size() > 1) {
                data = std::move(text);
            } else {
                discard();
            }
        }
    }

    bool IsChordHelper(const std::string& data) const {
        if (!song_.Config.XF_DeleteChordHelper || data.size() >= 7) return false;
        const auto at = data.find("----");
        return at <= 4; // npos is never that small
    }

    bool IsCopyright(const std::string& t) const {
        const std::string& own = song_.Config.CopyrightString;
        if (own.empty()) return false;
        const std::string lower = Lower(t);
        for (const char* word : kCopyrightWords)
            if (lower.find(word) != std::string::npos) return true;
        return lower.find(Lower(own)) != std::string::npos;
    }

    static void NormaliseLineEnd(std::string& data) {
        const auto lf = data.find('\n');
        if (lf == std::string::npos) return;
        if (data.find('\r') == std::string::npos)
            data[lf] = '\r';
        else
            data.erase(lf, 1);
    }

    static std::string WorkingText(const std::string& data) {
        if (!data.empty() && data[0] == '\0') return {};
        return data.substr(0, data.find('\0'));
    }

    // Splits a text at its line ends into syllable and line-break entries.
    void StoreLines(std::int32_t tick, std::string t) {
        while (t.find('\r') != std::string::npos) {
            const auto cr = t.find('\r');
            if (cr == 0) {
                StoreExtra(tick, "\r");
                t.erase(0, 1);
            } else if (cr + 1 < t.size()) {
                StoreExtra(tick, t.substr(0, cr));
                StoreExtra(tick, "\r");
                t.erase(0, cr + 1);
            } else {
                t.pop_back();
                if (IsBlank(t)) {
                    Store(tick, "\r");
                } else {
                    Store(tick, t);
                    StoreExtra(tick, "\r");
                }
                t.clear();
            }
        }
        if (!IsBlank(t)) Store(tick, t);
    }

    void Walk() {
        TTrack& track = song_.Tracks[static_cast<std::size_t>(song_.LyricSourceTrack)];
        auto& events = track.Events;
        if (events.empty()) return;
        for (auto it = std::next(events.begin()); it != events.end();) {
            TMidiEvent& e = *it;
            if (!e.IsMeta(type_)) {
                ++it;
                continue;
            }
            eventFromTitleText_ = false;
            // The event itself stays as it is: a song without lyrics keeps it.
            std::string data(e.Data.data(), e.Data.size());
            if (type_ == midi::kMetaText) Headers(data);
            if (data.empty() || IsChordHelper(data)) {
                it = Drop(track, it);
                continue;
            }
            NormaliseLineEnd(data);
            std::string t = WorkingText(data);
            if (IsCopyright(t) || IsBlank(t)) {
                if (table_.empty()) lineEndDrop_ = true;
                // Songs with one character per event keep their word spaces
                // in events of their own: the blank ends the word before it.
                if (!t.empty() && !IsCopyright(t)) EndWord();
                it = Drop(track, it);
                continue;
            }
            const std::int32_t tick = e.Tick;
            if (IsLineBreak(t)) {
                if (lineEndDrop_) {
                    lineEndDrop_ = false;
                    it = Drop(track, it);
                    continue;
                }
                Store(tick, "\r");
                ++it;
                continue;
            }
            if (type_ == midi::kMetaText && t.size() > 1 && t[0] == ' ' && t[1] == '\\')
                t.erase(0, 1);
            if (t[0] == '%') {
                // A comment: the event stays but gives no entry.
            } else if (t[0] == '/' || t[0] == '\\' || t[0] == '<') {
                t.erase(0, 1);
                if (IsBlank(t)) {
                    Store(tick, "\r");
                } else {
                    if (!table_.empty()) StoreExtra(tick - 4, "\r");
                    // A line end inside or after the text ends its line there,
                    // as in unmarked texts: no entry holds a line end.
                    StoreLines(tick, std::move(t));
                }
            } else {
                lineEndDrop_ = false;
                StoreLines(tick, std::move(t));
            }
            ++it;
        }
    }

    // A blank event stood for the word space after the entry before it.
    void EndWord() {
        if (table_.empty()) return;
        std::string& before = table_.back().Text;
        if (before.empty() || IsLineBreak(before) || before.back() == ' ' || before.back() == '\r')
            return;
        before.push_back(' ');
    }

    void Normalise() {
        // Leading line breaks go.
        const auto firstText = std::find_if(table_.begin(), table_.end(),
                                            [](const THyphens& h) { return !IsLineBreak(h); });
        const auto leading = firstText - table_.begin();
        table_.erase(table_.begin(), firstText);
        fromTitleText_.erase(fromTitleText_.begin(), fromTitleText_.begin() + leading);
        if (table_.size() < static_cast<std::size_t>(kMinSourceEvents)) {
            NoLyrics();
            return;
        }
        header_.FirstTick = table_[0].Tick;
        header_.FirstFromTitleText = fromTitleText_[0];
        for (std::size_t i = 1; i + 1 < table_.size(); ++i) {
            if (!IsLineBreak(table_[i])) continue;
            header_.SecondLineFromTitleText = fromTitleText_[i + 1];
            break;
        }
        // Whether the entries of the first two lines have times of their own.
        {
            std::size_t i = 0;
            for (bool* ownTimes : {&header_.FirstLineTimed, &header_.SecondLineTimed}) {
                const std::int32_t tick = i < table_.size() ? table_[i].Tick : 0;
                for (; i < table_.size() && !IsLineBreak(table_[i]); ++i)
                    if (table_[i].Tick != tick) *ownTimes = true;
                ++i;
            }
        }
        if (table_.size() > kMaxEntries)
            throw ERangeError("Range check error: more than 65536 syllables");
        const std::size_t n = table_.size();

        // Word spaces of text tracks move to the end of the previous syllable.
        if (type_ == midi::kMetaText) {
            for (std::size_t i = 2; i < n; ++i) {
                std::string& before = table_[i - 1].Text;
                std::string& text = table_[i].Text;
                if (!before.empty() && !text.empty() && text[0] == ' ' && before.back() != ' ') {
                    before.push_back(' ');
                    text.erase(0, 1);
                }
            }
        }

        // A sung first line that starts at the title's place keeps its own
        // ticks: those that spacing the entries from the first entry's tick
        // gives where it differs from spacing them from the title's tick.
        if (header_.FirstTick <= kTitleBreakTick && FirstLineIsSung(table_, header_)) {
            std::int64_t own = table_[0].Tick, fromTitle = kTitleTick;
            for (std::size_t i = 0; i < n && (i == 0 || own != fromTitle); ++i) {
                if (i > 0) {
                    own = std::max<std::int64_t>(table_[i].Tick, own + 4);
                    fromTitle = std::max<std::int64_t>(table_[i].Tick, fromTitle + 4);
                }
                header_.SungLineTicks.push_back(static_cast<std::int32_t>(
                    std::min<std::int64_t>(own, std::numeric_limits<std::int32_t>::max())));
            }
        }

        // Entries stay at least 4 ticks apart.
        table_[0].Tick = kTitleTick;
        for (std::size_t i = 1; i < n; ++i) {
            const std::int64_t least = static_cast<std::int64_t>(table_[i - 1].Tick) + 4;
            if (table_[i].Tick < least) {
                if (least > std::numeric_limits<std::int32_t>::max())
                    throw ERangeError("Range check error: syllable tick out of range");
                table_[i].Tick = static_cast<std::int32_t>(least);
            }
        }

        // No word space before a line break, however many blanks stood there:
        // a saved song then reads back exactly as it was read the first time.
        for (std::size_t i = 1; i < n; ++i) {
            std::string& before = table_[i - 1].Text;
            if (!IsLineBreak(table_[i])) continue;
            while (!before.empty() && before.back() == ' ')
                before.pop_back();
        }

        // Empty lines move up to just before the next line's first syllable.
        auto isBreak = [this](std::size_t i) { return IsLineBreak(table_[i]); };
        for (std::size_t k = 4; k < n; ++k) {
            if (!isBreak(k - 3) && isBreak(k - 2) && isBreak(k - 1) && !isBreak(k)) {
                table_[k - 1].Tick = table_[k].Tick - 4;
            } else if (!isBreak(k - 4) && isBreak(k - 3) && isBreak(k - 2) && isBreak(k - 1) &&
                       !isBreak(k)) {
                table_[k - 2].Tick = table_[k].Tick - 8;
                table_[k - 1].Tick = table_[k].Tick - 4;
            }
        }

        // "sing 2 times" keeps its number with the words: "sing_2_times".
        for (std::size_t k = isBreak(3) ? 4 : 3; k < n; ++k)
            JoinNumber(table_[k].Text);

        for (auto& h : table_)
            h.SavedTick = h.Tick;
        song_.SyllableCursor = static_cast<std::int32_t>(n);
        song_.Lyrics.Assign(std::move(table_));
    }

    static void JoinNumber(std::string& s) {
        if (s.find(' ') == std::string::npos) return;
        const std::size_t len = s.size();
        auto blank = [&s](std::size_t j) { return s[j] == ' '; };
        if (len > 4) {
            for (std::size_t j = 0; j + 4 < len; ++j) {
                if (!blank(j) && blank(j + 1) && IsDigit(s[j + 2], '1') && blank(j + 3) &&
                    !blank(j + 4)) {
                    s[j + 1] = s[j + 3] = '_';
                    return;
                }
            }
        }
        if (len > 5) {
            for (std::size_t j = 0; j + 5 < len; ++j) {
                if (!blank(j) && blank(j + 1) && IsDigit(s[j + 2], '1') && IsDigit(s[j + 3], '0') &&
                    blank(j + 4) && !blank(j + 5)) {
                    s[j + 1] = s[j + 4] = '_';
                    return;
                }
            }
        }
    }

    TSong& song_;
    AHyphens table_;
    int type_ = midi::kMetaLyric;
    bool headerSkip_ = false;
    bool lineEndDrop_ = false;
    // Source events that gave no entry, in list order.
    std::vector<TEventIt> dropped_;
    // Per entry: whether it came from an "@T" text (title and performer of
    // the karaoke text conventions).
    std::vector<bool> fromTitleText_;
    bool eventFromTitleText_ = false;
    TExtractedHeader header_;
};

} // namespace

TExtractedHeader ExtractLyrics(TSong& song) {
    return TExtractor(song).Run();
}

void CompleteHeader(TSong& song, const TExtractedHeader& header) {
    AHyphens& s = song.Lyrics.Entries();
    const auto n = static_cast<std::size_t>(song.Lyrics.Count());
    if (n == 0 || header.FirstTick < 0) return;
    s.resize(n);
    auto lineBreak = [](std::int32_t tick) {
        THyphens h;
        h.Text = "\r";
        h.Tick = tick;
        return h;
    };
    // Entries from `from` on that come less than 4 ticks after the one before
    // them follow it by 4, as the extraction spaces them.
    auto space = [&s](std::size_t from) {
        for (std::size_t i = std::max<std::size_t>(from, 1);
             i < s.size() && s[i].Tick < s[i - 1].Tick + 4; ++i)
            s[i].Tick = s[i - 1].Tick + 4;
    };

    // Where the second line starts (n when there is none).
    std::size_t second = 1;
    while (second < n && !IsLineBreak(s[second - 1]))
        ++second;
    const bool secondLineSung =
        second < n && !IsLineBreak(s[second]) &&
        (header.FirstFromTitleText ? !header.SecondLineFromTitleText
                                   : LineLength(s, second) > 1 && header.SecondLineTimed);

    // Files written here put the title at kTitleTick, one entry on its line; a
    // karaoke text names it with "@T". A sung first line gets its own ticks
    // back.
    if (FirstLineIsSung(s, header)) {
        if (header.FirstTick > kTitleBreakTick) {
            s[0].Tick = header.FirstTick;
            space(1);
        }
        for (std::size_t i = 0; i < header.SungLineTicks.size() && i < n; ++i)
            s[i].Tick = header.SungLineTicks[i];
        s.insert(s.begin(), {lineBreak(kTitleTick), lineBreak(kTitleBreakTick)});
        PlaceEmptyHeader(s, static_cast<std::int32_t>(s.size()));
    } else if (secondLineSung) {
        // The second line is sung: an "@T" title without an "@T" performer, or
        // a title followed by a line of several syllables at times of their own.
        // It goes just before the first sung syllable, behind the title's line
        // break, which sits at tick 112 when the title is one entry.
        if (second == 2) s[1].Tick = kTitleBreakTick;
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(second),
                 lineBreak(std::max(s[second].Tick - 4, s[second - 1].Tick + 4)));
        space(second + 1);
    } else {
        return;
    }
    for (auto& h : s)
        h.SavedTick = h.Tick;
    song.SyllableCursor = song.Lyrics.Count();
}

} // namespace lv
