#include "lyrics/PhraseLink.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "lyrics/LinkCheck.h"
#include "lyrics/Linking.h"
#include "lyrics/MelodyPhrases.h"
#include "model/LyricHeader.h"
#include "model/Lyrics.h"
#include "text/MessagesProducer.h"

namespace lv {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// What each kind of disagreement costs. A line that starts inside a phrase
// costs more than a line one note away from where its syllables were timed,
// so ticks that drifted by a note or two do not hold a line off its phrase,
// while a producer's line that really starts without a rest keeps its note.
constexpr double kOffPhrase = 5.0;  // line start without a rest before it
constexpr double kOffTick = 4.0;    // line start an eighth or more from its tick
constexpr double kSkipShort = 0.75; // a short note no syllable takes
constexpr double kSkipLong = 1.5;   // a longer note no syllable takes
constexpr double kShare = 2.5;      // a syllable sharing the note before it
constexpr double kInnerRest = 0.75; // a rest inside a line's notes
constexpr double kOwnPhrase = 1.0;  // notes between lines that make a phrase of their own
constexpr double kOwnShort = 0.05;  // per short note of it
constexpr double kOwnLong = 0.4;    // per longer note: sung lines are made of those
constexpr double kPickup = 0.3;     // a short note leading straight into a line
constexpr double kExhausted = 4.0;  // per syllable of a line the melody has no notes left for

struct TLine {
    std::int32_t First = 0, End = 0; // entries, the closing line break excluded
    std::vector<std::int32_t> Sung;  // entries of its sung syllables
    std::int32_t Tick = -1;          // its first sung syllable's present tick
};

struct TCosts {
    const std::vector<TMelodyNote>& Notes;
    std::int32_t Division;
    bool Timed;
    std::vector<double> SkipSum;               // skip costs of notes 0 .. i-1
    std::vector<double> OwnSum;                // their costs inside a phrase of their own
    std::vector<std::int32_t> Shorts, Phrases; // counts of notes 0 .. i-1

    TCosts(const std::vector<TMelodyNote>& notes, std::int32_t division, bool timed)
        : Notes(notes), Division(std::max<std::int32_t>(division, 1)), Timed(timed) {
        const std::size_t n = notes.size();
        SkipSum.assign(n + 1, 0.0);
        OwnSum.assign(n + 1, 0.0);
        Shorts.assign(n + 1, 0);
        Phrases.assign(n + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            SkipSum[i + 1] = SkipSum[i] + Skip(i);
            OwnSum[i + 1] = OwnSum[i] + (notes[i].Short ? kOwnShort : kOwnLong);
            Shorts[i + 1] = Shorts[i] + (notes[i].Short ? 1 : 0);
            Phrases[i + 1] = Phrases[i] + (StartsPhrase(notes, i, Division) ? 1 : 0);
        }
    }
    std::int32_t N() const { return static_cast<std::int32_t>(Notes.size()); }
    double Skip(std::size_t i) const { return Notes[i].Short ? kSkipShort : kSkipLong; }
    bool Phrase(std::int32_t i) const { return StartsPhrase(Notes, std::size_t(i), Division); }

    // A rest of an eighth or more counts fully, one of a thirty-second or
    // less (a note played short inside a phrase) not at all.
    double Start(std::int32_t b, std::int32_t rest) const {
        if (b < N() && Notes[std::size_t(b)].AfterLongNote) return 0.0;
        const double u = std::max(Division / 8.0, 1.0);
        const double credit = std::clamp((rest - u) / (u * 3), 0.0, 1.0);
        return kOffPhrase * (1.0 - credit);
    }
    double Tick(std::int32_t noteTick, std::int32_t tick) const {
        if (!Timed || tick < 0) return 0.0;
        const double d = std::abs(double(noteTick) - double(tick));
        return kOffTick * std::min(1.0, d / std::max(Division / 2.0, 1.0));
    }
    // Notes a .. a+c-1 for s syllables, the first on the first note.
    double Span(std::int32_t a, std::int32_t c, std::int32_t s) const {
        double cost = 0;
        if (c >= s) {
            const std::int32_t extra = c - s;
            const std::int32_t shorts = Shorts[a + c] - Shorts[a + 1];
            cost = kSkipShort * std::min(extra, shorts) + kSkipLong * std::max(0, extra - shorts);
        } else {
            cost = kShare * (s - c);
        }
        return cost + kInnerRest * (Phrases[a + c] - Phrases[a + 1]);
    }
    // Notes e .. b-1 between two lines (or before the first) left unsung.
    bool OwnPhrase(std::int32_t e, std::int32_t b) const {
        return Phrase(e) && (b >= N() || Phrase(b));
    }
    double Gap(std::int32_t e, std::int32_t b) const {
        if (b <= e) return 0.0;
        const double each = SkipSum[b] - SkipSum[e];
        return OwnPhrase(e, b) ? std::min(each, kOwnPhrase + OwnSum[b] - OwnSum[e]) : each;
    }
    // Notes e .. b-1 are short and lead straight into the longer note b,
    // without a rest between them: pickups.
    bool Pickup(std::int32_t e, std::int32_t b) const {
        if (b <= e || b >= N() || Notes[std::size_t(b)].Short) return false;
        for (std::int32_t i = e; i < b; ++i)
            if (!Notes[std::size_t(i)].Short || Phrase(i + 1)) return false;
        return true;
    }
    double Pickups(std::int32_t e, std::int32_t b) const {
        return Pickup(e, b) ? kPickup * (b - e) : SkipSum[std::size_t(b)] - SkipSum[std::size_t(e)];
    }
    // The rest before a line starting at note b when notes e .. b-1 go
    // unsung: a short pickup or two left out count as part of the singer's rest.
    std::int32_t RestBefore(std::int32_t e, std::int32_t b) const {
        if (b >= N()) return 0;
        const std::int32_t own = Notes[std::size_t(b)].Rest;
        if (!Pickup(e, b)) return own;
        if (e == 0) return std::numeric_limits<std::int32_t>::max() / 2;
        return std::max(own, Notes[std::size_t(b)].Tick - Notes[std::size_t(e - 1)].End);
    }
};

struct TPlacement {
    std::int32_t Start = 0;      // first note; N: the melody is exhausted
    std::int32_t Count = 0;      // notes it spans
    std::int32_t GapFrom = 0;    // first unsung note before it
    std::int32_t PickupFrom = 0; // of them, the ones leading into the line
};

// Lines to notes: Start[j][a] is the cheapest way to put lines 0 .. j with
// line j starting on note a; End[j][e] with line j's notes ending before e.
std::vector<TPlacement> PlaceLines(const std::vector<TLine>& lines, const TCosts& k) {
    const std::int32_t n = k.N();
    const std::size_t m = lines.size();
    const std::size_t width = std::size_t(n) + 1;
    std::vector<double> start(m * width, kInf), end(m * width, kInf);
    std::vector<std::int32_t> startFrom(m * width, -1), endFrom(m * width, -1);
    auto sung = [&](std::size_t j) { return std::int32_t(lines[j].Sung.size()); };

    // Before line j: the notes up to e are sung by the lines before or left
    // unsung (ready[e], coming from the end of the line before at readyFrom[e]);
    // then up to two notes leading into the line may go unsung as well.
    std::vector<double> ready(width);
    std::vector<std::int32_t> readyFrom(width);
    std::vector<std::int32_t> pickupFrom(m * width, -1);
    for (std::size_t j = 0; j < m; ++j) {
        double* st = &start[j * width];
        std::int32_t* stFrom = &startFrom[j * width];
        std::fill(ready.begin(), ready.end(), kInf);
        std::fill(readyFrom.begin(), readyFrom.end(), -1);
        if (j == 0) {
            // An intro on the melody channel is the commonest of all unsung
            // notes: passing over it costs only its notes.
            for (std::int32_t e = 0; e <= n; ++e) {
                ready[e] = k.OwnPhrase(0, e) ? std::min(k.Gap(0, e), k.OwnSum[std::size_t(e)])
                                             : k.Gap(0, e);
                readyFrom[e] = 0;
            }
        } else {
            const double* en = &end[(j - 1) * width];
            double bestEach = kInf, bestOwn = kInf;
            std::int32_t eachFrom = -1, ownFrom = -1;
            for (std::int32_t e = 0; e <= n; ++e) {
                if (en[e] < ready[e]) {
                    ready[e] = en[e];
                    readyFrom[e] = e;
                }
                if (eachFrom >= 0 && bestEach + k.SkipSum[std::size_t(e)] < ready[e]) {
                    ready[e] = bestEach + k.SkipSum[std::size_t(e)];
                    readyFrom[e] = eachFrom;
                }
                if (ownFrom >= 0 && (e >= n || k.Phrase(e)) &&
                    bestOwn + kOwnPhrase + k.OwnSum[std::size_t(e)] < ready[e]) {
                    ready[e] = bestOwn + kOwnPhrase + k.OwnSum[std::size_t(e)];
                    readyFrom[e] = ownFrom;
                }
                if (en[e] < kInf && e < n) {
                    if (en[e] - k.SkipSum[std::size_t(e)] < bestEach) {
                        bestEach = en[e] - k.SkipSum[std::size_t(e)];
                        eachFrom = e;
                    }
                    if (k.Phrase(e) && en[e] - k.OwnSum[std::size_t(e)] < bestOwn) {
                        bestOwn = en[e] - k.OwnSum[std::size_t(e)];
                        ownFrom = e;
                    }
                }
            }
        }
        for (std::int32_t b = 0; b <= n; ++b)
            for (std::int32_t e = std::max(0, b - 2); e <= b; ++e) {
                if (ready[e] == kInf) continue;
                double cost = ready[e] + k.Pickups(e, b);
                if (b < n)
                    cost += k.Start(b, k.RestBefore(e, b)) +
                            k.Tick(k.Notes[std::size_t(b)].Tick, lines[j].Tick);
                if (cost < st[b]) {
                    st[b] = cost;
                    stFrom[b] = readyFrom[e];
                    pickupFrom[j * width + std::size_t(b)] = e;
                }
            }
        // The line's own notes.
        double* en = &end[j * width];
        std::int32_t* enFrom = &endFrom[j * width];
        const std::int32_t s = sung(j);
        const std::int32_t cMin = std::max(1, s - std::max(2, s / 2));
        const std::int32_t cMax = s + std::max(4, s);
        for (std::int32_t a = 0; a < n; ++a) {
            if (st[a] == kInf) continue;
            for (std::int32_t c = cMin; c <= cMax && a + c <= n; ++c) {
                const double cost = st[a] + k.Span(a, c, s);
                if (cost < en[a + c]) {
                    en[a + c] = cost;
                    enFrom[a + c] = a;
                }
            }
        }
        if (st[n] < kInf && st[n] + kExhausted * s < en[n]) {
            en[n] = st[n] + kExhausted * s;
            enFrom[n] = n;
        }
    }

    // Notes after the last line: a solo to the end costs little, as an intro does.
    std::vector<TPlacement> out(m);
    if (m == 0) return out;
    const double* last = &end[(m - 1) * width];
    std::int32_t e = n;
    for (std::int32_t q = 0; q <= n; ++q)
        if (last[q] + k.Gap(q, n) < last[e] + k.Gap(e, n)) e = q;
    for (std::size_t j = m; j-- > 0;) {
        const std::int32_t a = endFrom[j * width + std::size_t(e)];
        out[j].Start = a;
        out[j].Count = e - a;
        out[j].GapFrom = startFrom[j * width + std::size_t(a)];
        out[j].PickupFrom = pickupFrom[j * width + std::size_t(a)];
        e = out[j].GapFrom;
    }
    return out;
}

// A line's syllables to its notes, in order, the first on the first note.
// Returns the note of each syllable, relative to the line's first note.
std::vector<std::int32_t> MatchSyllables(const std::vector<std::int32_t>& ticks, std::int32_t a,
                                         std::int32_t c, const TCosts& k) {
    const std::size_t s = ticks.size();
    std::vector<double> f(s * std::size_t(c), kInf);
    std::vector<std::int32_t> from(s * std::size_t(c), -1);
    auto at = [&](std::size_t syl, std::int32_t i) {
        return syl * std::size_t(c) + std::size_t(i);
    };
    auto skipped = [&](std::int32_t i0, std::int32_t i1) { // notes a+i0 .. a+i1-1
        return i1 > i0 ? k.SkipSum[std::size_t(a + i1)] - k.SkipSum[std::size_t(a + i0)] : 0.0;
    };
    auto tickCost = [&](std::size_t syl, std::int32_t i) {
        return k.Tick(k.Notes[std::size_t(a + i)].Tick, ticks[syl]);
    };
    f[at(0, 0)] = tickCost(0, 0);
    for (std::size_t syl = 1; syl < s; ++syl)
        for (std::int32_t i = 0; i < c; ++i) {
            double best = f[at(syl - 1, i)] + kShare;
            std::int32_t arg = i;
            for (std::int32_t p = 0; p < i; ++p) {
                const double v = f[at(syl - 1, p)] + skipped(p + 1, i);
                if (v < best) {
                    best = v;
                    arg = p;
                }
            }
            if (best < kInf) {
                f[at(syl, i)] = best + tickCost(syl, i);
                from[at(syl, i)] = arg;
            }
        }
    std::int32_t i = 0;
    double best = kInf;
    for (std::int32_t q = 0; q < c; ++q) {
        const double v = f[at(s - 1, q)] + skipped(q + 1, c);
        if (v < best) {
            best = v;
            i = q;
        }
    }
    std::vector<std::int32_t> note(s, 0);
    for (std::size_t syl = s; syl-- > 0;) {
        note[syl] = i;
        if (syl > 0) i = from[at(syl, i)];
    }
    return note;
}

// Whether nine in ten sung syllables sit where the plain link puts them: the
// n-th syllable on the n-th note.
bool PlainLinked(const std::vector<TLine>& lines, const std::vector<std::int32_t>& present,
                 const std::vector<TMelodyNote>& notes) {
    std::size_t n = 0, same = 0;
    for (const TLine& l : lines)
        for (std::int32_t e : l.Sung) {
            same += n < notes.size() && present[std::size_t(e)] == notes[n].Tick;
            ++n;
        }
    return n > 0 && 10 * same >= 9 * n;
}

// Whether at least half the lines start on (or within a thirty-second of) a
// note after a rest: a lyric a producer timed, or one tapped in, does; one
// the plain link drifted off its phrases does not.
bool StartOnPhrases(const std::vector<TLine>& lines, const std::vector<TMelodyNote>& notes,
                    std::int32_t division) {
    if (notes.empty()) return false;
    std::size_t onPhrase = 0;
    for (const TLine& l : lines) {
        auto it = std::lower_bound(notes.begin(), notes.end(), l.Tick,
                                   [](const TMelodyNote& n, std::int32_t t) { return n.Tick < t; });
        std::size_t i = std::size_t(it - notes.begin());
        if (i == notes.size() || (i > 0 && l.Tick - notes[i - 1].Tick < notes[i].Tick - l.Tick))
            --i;
        if (std::abs(notes[i].Tick - l.Tick) <= std::max(division / 8, 1) &&
            StartsPhrase(notes, i, division))
            ++onPhrase;
    }
    return 2 * onPhrase >= lines.size();
}

std::string LineText(const TSong& song, const TLine& line) {
    std::string out = ShownText(song.Lyrics.Entries(), line.First, line.End, song.TextEncoding);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

TPhraseLinkResult LinkSyllablesByPhrases(TSong& song, TSongContext& ctx) {
    TPhraseLinkResult r;
    const bool timed = LyricTicksMeaningful(song); // before the header walk changes ticks
    const std::int32_t count = song.Lyrics.Count();
    AHyphens& s = song.Lyrics.Entries();
    auto cls = [&](std::int32_t i) { return ClassifySyllable(s[std::size_t(i)].Text); };
    const std::int32_t body = LinkHeader(s, count);

    // The body's lines with at least one sung syllable.
    std::vector<TLine> lines;
    TLine line;
    line.First = body;
    for (std::int32_t i = body; i < count; ++i) {
        const TSyllableClass c = cls(i);
        if (c == TSyllableClass::Sung) {
            if (line.Sung.empty()) line.Tick = s[std::size_t(i)].Tick;
            line.Sung.push_back(i);
        }
        if (c == TSyllableClass::LineBreak || i + 1 == count) {
            line.End = c == TSyllableClass::LineBreak ? i : i + 1;
            if (!line.Sung.empty()) lines.push_back(line);
            line = TLine{};
            line.First = i + 1;
        }
    }
    std::vector<std::int32_t> present(std::size_t(count), -1);
    for (std::int32_t i = body; i < count; ++i)
        present[std::size_t(i)] = s[std::size_t(i)].Tick;

    const std::vector<TMelodyNote> notes = LinkableMelody(song);
    const TCosts costs(notes, song.Division,
                       timed && (!PlainLinked(lines, present, notes) ||
                                 StartOnPhrases(lines, notes, song.Division)));
    const std::int32_t n = costs.N();
    const std::vector<TPlacement> placed = PlaceLines(lines, costs);
    r.Lines = std::int32_t(lines.size());
    r.Notes = n;

    std::vector<std::int32_t> tick(std::size_t(count), -1);
    std::vector<TPhraseLine> uneven(lines.size());
    for (std::size_t j = 0; j < lines.size(); ++j) {
        const TLine& l = lines[j];
        const TPlacement& p = placed[j];
        r.Syllables += std::int32_t(l.Sung.size());
        uneven[j].Line = std::int32_t(j) + 1;
        uneven[j].FirstEntry = l.First;
        uneven[j].EndEntry = l.End;
        if (p.Start >= n) {
            for (std::int32_t e : l.Sung)
                tick[std::size_t(e)] = song.SongEndTick - 4 * (count - e + 1);
            r.WithoutNote += std::int32_t(l.Sung.size());
            r.LineTicks.push_back(tick[std::size_t(l.Sung.front())]);
            continue;
        }
        std::vector<std::int32_t> ticks;
        for (std::int32_t e : l.Sung)
            ticks.push_back(present[std::size_t(e)]);
        const std::vector<std::int32_t> note = MatchSyllables(ticks, p.Start, p.Count, costs);
        // Syllables sharing a note follow it at even steps up to the next note.
        for (std::size_t q = 0; q < note.size();) {
            std::size_t g = q + 1;
            while (g < note.size() && note[g] == note[q])
                ++g;
            const std::int32_t at = p.Start + note[q];
            const std::int32_t onset = notes[std::size_t(at)].Tick;
            const std::int32_t next =
                at + 1 < n ? notes[std::size_t(at + 1)].Tick : song.SongEndTick;
            const std::int32_t step =
                std::max<std::int32_t>(1, (next - onset) / std::int32_t(g - q));
            for (std::size_t x = q; x < g; ++x)
                tick[std::size_t(l.Sung[x])] = onset + step * std::int32_t(x - q);
            uneven[j].Shared += std::int32_t(g - q - 1);
            q = g;
        }
        // Notes of its span no syllable took.
        uneven[j].Skipped += p.Count - (std::int32_t(note.size()) - uneven[j].Shared);
        r.LineTicks.push_back(notes[std::size_t(p.Start)].Tick);
        // Unsung notes before the line: the one or two leading straight into
        // it are its own; of a run before them, one that is a phrase of its
        // own is the band's (so is an intro), one that runs on from the line
        // before belongs to that line.
        const std::int32_t lead = costs.Pickup(p.PickupFrom, p.Start) ? p.PickupFrom : p.Start;
        uneven[j].Skipped += p.Start - lead;
        if (j > 0 && p.GapFrom < lead && !costs.OwnPhrase(p.GapFrom, lead)) {
            if (!costs.Phrase(p.GapFrom))
                uneven[j - 1].Skipped += lead - p.GapFrom;
            else
                uneven[j].Skipped += lead - p.GapFrom;
        }
    }
    for (std::int32_t k = body; k < count; ++k) {
        switch (cls(k)) {
        case TSyllableClass::BarMarker:
            break;
        case TSyllableClass::LineBreak:
        case TSyllableClass::Attached:
            s[std::size_t(k)].Tick = s[std::size_t(k - 1)].Tick + 4;
            break;
        case TSyllableClass::Sung:
            s[std::size_t(k)].Tick = tick[std::size_t(k)];
            break;
        }
    }
    FinishLink(song, ctx, body, count);

    const std::string& lang = song.Language;
    r.Report = FillIn(Tr(lang, msg::PhraseLinkDone),
                      {std::to_string(r.Lines), std::to_string(r.Syllables), std::to_string(n)});
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (uneven[j].Skipped == 0 && uneven[j].Shared == 0) continue;
        r.Uneven.push_back(uneven[j]);
        r.Report +=
            "\r" + FillIn(Tr(lang, msg::PhraseLinkUneven),
                          {std::to_string(uneven[j].Line), LineText(song, lines[j]),
                           std::to_string(uneven[j].Skipped), std::to_string(uneven[j].Shared)});
    }
    return r;
}

} // namespace lv
