/*
 * Builds a reproducible phrase song from a number and a shape. One generator draws the syllable
 * lines, then a melody with one note per sung syllable plus notes no one sings (intro, fills,
 * pickups, grace notes), then the typed words. It writes a format-1 file with a conductor track,
 * an optional lyric track, a melody track and a bass track. Alongside the file it records what a
 * reader should find: line start ticks, run-on lines, the line missing a hyphen, and the count of
 * unsung notes. Every value comes from the same generator in a fixed order, so moving or adding a
 * draw changes every song built after that point.
 */
#include "PhraseSongs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace lvtest {

namespace {

// The same small generator as the karaoke library's, so a number gives the
// same song with every compiler and standard library.
class TRandom {
  public:
    // The start state is the number multiplied and offset, so neighbouring numbers begin far
    // apart. Each Next() steps the state by a constant and scrambles the result with shifts and
    // multiplies, using only 64-bit arithmetic.
    explicit TRandom(std::uint64_t n) : State(n * 0xD1B54A32D192ED03ull + 0x8CB92BA72F3D8DD7ull) {}
    std::uint64_t Next() {
        std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Below gives 0 .. n-1 by modulo, so n must be positive. Between is inclusive at both ends:
    // Between(4, 9) gives one of six values. OneIn(3) is true about one time in three.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool OneIn(int n) { return Below(n) == 0; }

  private:
    std::uint64_t State;
};

// Words split as producers split them for singing.
const std::vector<std::vector<const char*>> kWords = {{"to", "night"},
                                                      {"ba", "by"},
                                                      {"a", "bout"},
                                                      {"hel", "lo"},
                                                      {"rai", "ny"},
                                                      {"ci", "ty"},
                                                      {"for", "ev", "er"},
                                                      {"love"},
                                                      {"heart"},
                                                      {"dan", "cing"},
                                                      {"sum", "mer"},
                                                      {"a", "way"},
                                                      {"sha", "dow"},
                                                      {"ri", "ver"},
                                                      {"home"},
                                                      {"I"},
                                                      {"you"},
                                                      {"and"},
                                                      {"the"},
                                                      {"my"},
                                                      {"dream"},
                                                      {"to", "geth", "er"},
                                                      {"star", "light"},
                                                      {"won", "der", "ful"},
                                                      {"wait", "ing"},
                                                      {"rain"},
                                                      {"fire"},
                                                      {"stay"},
                                                      {"with"},
                                                      {"me"},
                                                      {"go"},
                                                      {"morn", "ing"},
                                                      {"eve", "ry"},
                                                      {"dar", "ling"},
                                                      {"hea", "ven"},
                                                      {"o", "pen"}};

struct TNote {
    std::int32_t On = 0, Off = 0;
    int Key = 60;
};

struct TTimed {
    std::int32_t Tick = 0;
    // Note-offs use order 0 and everything else order 1. If one note ends at tick 960 and another
    // starts there on the same key, the off is written first and does not cut the new note.
    int Order = 0; // at one tick: note-offs first, then the rest as added
    AByte Bytes;
};

void Put(std::vector<TTimed>& events, std::int32_t tick, int order, AByte bytes) {
    events.push_back({tick, order, std::move(bytes)});
}

AByte MetaBytes(int type, const std::string& text) {
    AByte b = {0xFF, static_cast<std::uint8_t>(type)};
    AppendVlq(b, static_cast<std::uint32_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// Events are stored with absolute ticks, and the file needs the distance from the previous event.
// Events at 0, 0 and 108 become deltas 0, 0 and 108. The end-of-track delta is clamped at zero in
// case the last event lies past end.
void WriteTrack(TTrackBuilder& track, std::vector<TTimed> events, std::int32_t end) {
    // A stable sort keeps events that share a tick and order in the sequence they were added. This
    // keeps "\r" after the syllable it follows at the same tick.
    std::stable_sort(events.begin(), events.end(), [](const TTimed& a, const TTimed& b) {
        return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
    });
    std::int32_t at = 0;
    for (const TTimed& e : events) {
        track.Raw(static_cast<std::uint32_t>(e.Tick - at), e.Bytes);
        at = e.Tick;
    }
    track.EndOfTrack(static_cast<std::uint32_t>(std::max(0, end - at)));
}

} // namespace

TPhraseSong MakePhraseSong(std::uint32_t number, const TPhraseSongShape& shape) {
    TRandom r(number);
    TPhraseSong song;
    song.Number = number;
    // About one song in three uses 192 ticks per beat; the rest use 480.
    const int d = r.OneIn(3) ? 192 : 480;
    song.Division = d;
    song.Title = "Song " + std::to_string(number);
    song.Performer = "The Phrasers";

    // --- the words ------------------------------------------------------------
    struct TSyl {
        std::string Text;
        bool WordEnd = false;
        bool WordStart = false;
    };
    // Ten to twenty lines. Whole words are added until a line reaches its target, so a line can
    // exceed it by up to two. With a target of 4 and 3 syllables already placed, adding "for ev
    // er" gives 6.
    std::vector<std::vector<TSyl>> lines(static_cast<std::size_t>(r.Between(10, 20)));
    for (auto& line : lines) {
        const int target = r.Between(4, 9);
        while (static_cast<int>(line.size()) < target) {
            const auto& w =
                kWords[static_cast<std::size_t>(r.Below(static_cast<int>(kWords.size())))];
            for (std::size_t k = 0; k < w.size(); ++k)
                line.push_back({w[k], k + 1 == w.size(), k == 0});
        }
    }
    const int n = static_cast<int>(lines.size());

    // Which lines run on, get a pickup, or follow an instrumental phrase.
    std::vector<bool> runOn(lines.size()), pickup(lines.size()), interlude(lines.size());
    for (int l = 1; l < n; ++l) {
        if (shape.RunOnLines && r.OneIn(6)) {
            runOn[l] = true;
            song.RunOnLines.push_back(l);
            continue;
        }
        if (shape.Interludes && l % 5 == 3) interlude[l] = true;
        if (shape.Pickups && !interlude[l] && r.OneIn(3)) pickup[l] = true;
    }
    if (shape.Pickups) pickup[0] = r.OneIn(2);

    // --- the melody ---------------------------------------------------------------
    std::vector<TNote> extra; // notes no one sings
    std::vector<std::vector<TNote>> sung(lines.size());
    // The silence cut from the end of each sung note: 0, 30 or 60 ticks when d is 480.
    const std::int32_t gap =
        std::vector<std::int32_t>{0, d / 16, d / 8}[static_cast<std::size_t>(r.Below(3))];
    int key = 64;
    // Each new key moves at most three semitones from the last and stays within 55 .. 76.
    auto nextKey = [&] { return key = std::clamp(key + r.Between(-3, 3), 55, 76); };
    std::int32_t t = 2 * d;
    // A phrase no one sings: never as many notes as the line after it has
    // syllables (give or take one), or nothing but the words could tell them
    // apart.
    auto notesBefore = [&](std::size_t line, int lo, int hi) {
        const int sungThere = static_cast<int>(lines[line].size());
        int count = r.Between(lo, hi);
        // If the line after has 6 syllables, counts 5, 6 and 7 are redrawn from a range three
        // wider. A fill therefore never matches the sung line's note count within one.
        while (std::abs(count - sungThere) <= 1)
            count = r.Between(lo, hi + 3);
        return count;
    };
    if (shape.Interludes) {
        // An intro on the melody channel.
        for (int i = notesBefore(0, 4, 8); i > 0; --i, t += d / 2)
            extra.push_back({t, t + d / 2 - gap, nextKey()});
        t += d;
    }
    for (int l = 0; l < n; ++l) {
        // A line that is not run-on waits one to four half beats, plus a whole beat if it has a
        // pickup. With d = 480 that is 240 .. 1920 ticks.
        if (l > 0 && !runOn[l]) t += d / 2 * r.Between(1, 4) + (pickup[l] ? d : 0);
        if (interlude[l]) {
            t += d / 2;
            // An instrumental fill in sixteenths.
            for (int i = notesBefore(std::size_t(l), 6, 10); i > 0; --i, t += d / 4)
                extra.push_back({t, t + d / 4 - gap / 2, nextKey()});
            t += d;
        }
        // A run-on line gets no pause, and the previous line's last note is held until the new
        // line starts.
        if (runOn[l] && l > 0) sung[l - 1].back().Off = t; // legato into the line
        if (pickup[l]) extra.push_back({t - d / 4, t, nextKey()});
        for (std::size_t k = 0; k < lines[l].size(); ++k) {
            const std::int32_t length = r.OneIn(3) ? d : d / 2;
            if (k > 0 && shape.Ornaments && r.OneIn(10)) {
                // A grace note just before the syllable's note.
                TNote& before = sung[l].back();
                // The grace note takes the last d/8 before the syllable, 60 ticks at 480. The
                // previous syllable's note is shortened so the two do not overlap.
                before.Off = std::min(before.Off, t - d / 8);
                extra.push_back({t - d / 8, t, nextKey()});
            }
            sung[l].push_back({t, t + length - gap, nextKey()});
            t += length;
        }
        // The first sung note-on of each line, which is also the tick its first lyric event gets.
        song.LineTicks.push_back(sung[l].front().On);
    }
    const std::int32_t end = t + 2 * d;
    song.ExtraNotes = static_cast<int>(extra.size());

    // --- the words as typed, one syllable short where asked ----------------------
    if (shape.MissingSyllable) {
        // Picks a line from 2 to n-2 that neither is run-on nor is followed by one, and that
        // splits a word before its last syllable. After 50 failed tries MissingLine stays negative
        // and no line is changed.
        for (int tries = 0; tries < 50 && song.MissingLine < 0; ++tries) {
            const int l = r.Between(2, n - 2);
            if (runOn[l] || (l + 1 < n && runOn[l + 1])) continue;
            for (std::size_t k = 0; k + 1 < lines[l].size(); ++k)
                if (!lines[l][k].WordEnd) {
                    song.MissingLine = l;
                    break;
                }
        }
    }
    song.Words = song.Title + "\r\n" + song.Performer;
    for (int l = 0; l < n; ++l) {
        std::string text;
        bool merged = false;
        for (std::size_t k = 0; k < lines[l].size(); ++k) {
            const TSyl& s = lines[l][k];
            text += s.Text;
            if (k + 1 == lines[l].size()) break;
            if (s.WordEnd) {
                text += ' ';
            } else if (l == song.MissingLine && !merged) {
                merged = true; // the hyphenation missed this split
            } else {
                text += '-';
            }
        }
        song.Words += "\r\n" + text;
        std::vector<std::string> shown;
        // Each syllable as the lyric event shows it: a trailing blank where a word ends, except on
        // the line's last syllable. So "to night ba by" becomes "to", "night ", "ba", "by".
        for (std::size_t k = 0; k < lines[l].size(); ++k)
            shown.push_back(lines[l][k].Text +
                            (lines[l][k].WordEnd && k + 1 < lines[l].size() ? " " : ""));
        song.Lines.push_back(std::move(shown));
    }

    // --- the file -------------------------------------------------------------------
    TSmfBuilder smf(1, d);
    TTrackBuilder& conductor = smf.AddTrack();
    // The conductor's end-of-track delta counts from tick 0, where all its events sit, so it ends
    // at end. 500000 microseconds per beat is 120 beats a minute.
    conductor.Name(0, song.Title)
        .Tempo(0, 500000)
        .TimeSig(0, 4, 2)
        .EndOfTrack(static_cast<std::uint32_t>(end));
    if (shape.Lyrics) {
        std::vector<TTimed> words;
        Put(words, 0, 1, MetaBytes(3, "Lyrics"));
        // Title and performer go at ticks 108 .. 120. The first sung note comes no earlier than
        // 2·d, 384 ticks, so they always precede the sung lines.
        Put(words, 108, 1, MetaBytes(5, song.Title));
        Put(words, 112, 1, MetaBytes(5, "\r"));
        Put(words, 116, 1, MetaBytes(5, song.Performer));
        Put(words, 120, 1, MetaBytes(5, "\r"));
        for (int l = 0; l < n; ++l) {
            for (std::size_t k = 0; k < lines[l].size(); ++k)
                Put(words, sung[l][k].On, 1, MetaBytes(5, song.Lines[l][k]));
            if (l + 1 < n) {
                const TNote& last = sung[l].back();
                // The line break goes halfway through the line's last note, after its syllable and
                // before the next line starts.
                Put(words, last.On + (last.Off - last.On) / 2, 1, MetaBytes(5, "\r"));
            }
        }
        WriteTrack(smf.AddTrack(), std::move(words), end);
    }
    std::vector<TTimed> melody;
    Put(melody, 0, 1, MetaBytes(3, "Melody"));
    Put(melody, 0, 1, {0xC0, 53});
    // Unsung notes come first, then the sung lines in order. The sort in WriteTrack puts them in
    // time order.
    std::vector<TNote> all = extra;
    for (const auto& line : sung)
        all.insert(all.end(), line.begin(), line.end());
    for (const TNote& note : all) {
        Put(melody, note.On, 1,
            {0x90, static_cast<std::uint8_t>(note.Key),
             static_cast<std::uint8_t>(r.Between(80, 110))});
        Put(melody, note.Off, 0, {0x80, static_cast<std::uint8_t>(note.Key), 64});
    }
    WriteTrack(smf.AddTrack(), std::move(melody), end);
    // A bass on its own channel, one note a beat.
    std::vector<TTimed> bass;
    Put(bass, 0, 1, MetaBytes(3, "Bass"));
    // Bass notes on the second channel, one per beat from 2·d while a whole beat still fits before
    // end. Each lasts three quarters of a beat. The key is 36 plus the four-beat group number
    // modulo 5, so it changes every four beats.
    for (std::int32_t b = 2 * d; b + d <= end; b += d) {
        Put(bass, b, 1, {0x91, static_cast<std::uint8_t>(36 + (b / d / 4) % 5), 90});
        Put(bass, b + d * 3 / 4, 0, {0x81, static_cast<std::uint8_t>(36 + (b / d / 4) % 5), 64});
    }
    WriteTrack(smf.AddTrack(), std::move(bass), end);
    song.Image = smf.Build();

    char name[16];
    // Four digits with zero padding: 42 gives "p0042". Larger numbers take more digits, and
    // sixteen chars hold any 32-bit value.
    std::snprintf(name, sizeof name, "p%04u", static_cast<unsigned>(number));
    song.Name = name;
    return song;
}

} // namespace lvtest
