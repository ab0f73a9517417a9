#include "KaraokeSongs.h"

#include <algorithm>
#include <cstdio>

namespace lvtest {

namespace {

// A small generator of its own, so a number gives the same song with every
// compiler and standard library.
class TRandom {
  public:
    // The seed is multiplied and offset, so numbers 0, 1, 2 start from far-apart states. Seed 0
    // starts from the added constant alone.
    explicit TRandom(std::uint64_t n) : State(n * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    // The state only ever grows by the same constant. The output comes from mixing that sum with
    // two xor-shift-multiply steps and a final xor-shift, so one state gives one output on every
    // platform.
    std::uint64_t Next() {
        std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The remainder gives a value from 0 to n-1. n must be positive, since n = 0 would divide by
    // zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // Both ends are included: Between(8, 22) can give any of 15 values, 8 and 22 among them.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // True with chance 1/n. Each call uses up one draw, even when its result is not needed.
    bool OneIn(int n) { return Below(n) == 0; }
    // An empty vector would reach Below(0). Listing an entry twice doubles its chance, as the
    // language lists in MakeKaraokeSong do.
    template <typename T> const T& Pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(Below(static_cast<int>(v.size())))];
    }

  private:
    std::uint64_t State;
};

// One event of a track: its tick and its bytes from the status on.
struct TEvent {
    // An absolute tick. Encode turns the differences between sorted events into delta times.
    std::uint32_t Tick = 0;
    // The complete message with its status byte. Running status is applied only in Encode.
    AByte Bytes;
    // Only Channel sets this. A note-on with velocity 0 is left false, because it ends a note.
    bool NoteOn = false; // a note-on with a velocity
    bool Melody = false; // ... on the melody channel
};
using AEvents = std::vector<TEvent>;

// Writes 0xFF, the type, a variable-length count and the data. The std::string carries its own
// length, so data may hold NUL bytes, as the tempo and key strings do.
TEvent Meta(std::uint32_t tick, int type, const std::string& data) {
    TEvent e;
    e.Tick = tick;
    e.Bytes = {0xFF, static_cast<std::uint8_t>(type)};
    AppendVlq(e.Bytes, static_cast<std::uint32_t>(data.size()));
    e.Bytes.insert(e.Bytes.end(), data.begin(), data.end());
    return e;
}

// Each int is cut to its low byte. The list must not be empty, because Bytes[0] is read.
TEvent Channel(std::uint32_t tick, std::initializer_list<int> bytes) {
    TEvent e;
    e.Tick = tick;
    for (int b : bytes)
        e.Bytes.push_back(static_cast<std::uint8_t>(b));
    // Only a three-byte 0x9n message with a nonzero velocity counts as a note-on.
    e.NoteOn = (e.Bytes[0] & 0xF0) == 0x90 && e.Bytes.size() == 3 && e.Bytes[2] != 0;
    // Channel 0, the low nibble 0, is the melody channel, so only its note-ons add to MelodyNotes.
    e.Melody = e.NoteOn && (e.Bytes[0] & 0x0F) == 0;
    return e;
}

// The payload's own last byte (0xF7 in every call here) is counted in the length.
TEvent Sysex(std::uint32_t tick, const AByte& payload) {
    TEvent e;
    e.Tick = tick;
    e.Bytes = {0xF0};
    AppendVlq(e.Bytes, static_cast<std::uint32_t>(payload.size()));
    e.Bytes.insert(e.Bytes.end(), payload.begin(), payload.end());
    return e;
}

// A track's bytes; EndOf[i] is the offset just after event i.
struct TEncoded {
    AByte Body;
    // The byte offsets after each event let a damaged track be cut exactly at an event boundary.
    std::vector<std::size_t> EndOf;
};

// Events in tick order (equal ticks keep their order), with running status
// for channel messages when asked for.
TEncoded Encode(AEvents events, bool runningStatus) {
    // The events are taken by value, so this sort leaves the caller's list alone. A stable sort
    // keeps same-tick events in the order they were pushed, such as a note-off before the next
    // note-on.
    std::stable_sort(events.begin(), events.end(),
                     [](const TEvent& a, const TEvent& b) { return a.Tick < b.Tick; });
    TEncoded out;
    std::uint32_t tick = 0;
    std::uint8_t running = 0;
    for (const TEvent& e : events) {
        // The events are sorted, so the difference is never negative and cannot wrap.
        AppendVlq(out.Body, e.Tick - tick);
        tick = e.Tick;
        const std::uint8_t status = e.Bytes[0];
        std::size_t from = 0;
        // Channel messages (status below 0xF0) may leave out a status equal to the previous one.
        // For example, 90 40 64 followed by 90 40 00 is written as 40 00 the second time.
        if (status < 0xF0) {
            if (runningStatus && status == running) from = 1;
            running = status;
        } else {
            // Meta and sysex events cancel running status, so the next channel message writes its
            // status again.
            running = 0;
        }
        out.Body.insert(out.Body.end(), e.Bytes.begin() + static_cast<std::ptrdiff_t>(from),
                        e.Bytes.end());
        out.EndOf.push_back(out.Body.size());
    }
    return out;
}

// The encoding of the lyric, the title and the performer. Utf8 and Sjis both use the Japanese
// tables.
enum class TLanguage { Ascii, Latin1, Sjis, Utf8 };

using AWord = std::vector<std::string>;

// Each entry is one word split into its syllables. Some carry an apostrophe or punctuation, so
// lyric text is not always plain letters.
const std::vector<AWord> kAsciiWords = {{"love"},        {"to", "night"},
                                        {"dan", "cing"}, {"for", "ev", "er"},
                                        {"sha", "dow"},  {"hea", "ven"},
                                        {"ri", "ver"},   {"home"},
                                        {"dream"},       {"my"},
                                        {"heart"},       {"to", "geth", "er"},
                                        {"a", "lone"},   {"star", "light"},
                                        {"fire"},        {"rain"},
                                        {"good", "bye"}, {"ba", "by"},
                                        {"stay"},        {"with"},
                                        {"me"},          {"you"},
                                        {"and"},         {"the"},
                                        {"sum", "mer"},  {"wind"},
                                        {"don't"},       {"I'm"},
                                        {"oh,"},         {"yeah!"}};

// The literals are split after a hex escape so that a following letter such as "e" or "d" is not
// read as another hex digit of that escape.
const std::vector<AWord> kLatin1Words = {{"Stra", "\xDF"
                                                  "e"},
                                         {"sch\xF6", "ne"},
                                         {"M\xE4"
                                          "d",
                                          "chen"},
                                         {"f\xFC"
                                          "r"},
                                         {"\xE9", "t\xE9"},
                                         {"can", "ci\xF3"
                                                 "n"},
                                         {"ma",
                                          "\xF1"
                                          "a",
                                          "na"},
                                         {"Lie", "be"},
                                         {"Hei", "mat"},
                                         {"Son", "ne"},
                                         {"Herz"},
                                         {"Nacht"},
                                         {"wei", "ter"},
                                         {"gr\xFC\xDF"},
                                         {"d\xE9", "j\xE0"},
                                         {"co", "ra",
                                          "z\xF3"
                                          "n"},
                                         {"\xE0"},
                                         {"la"},
                                         {"mi"},
                                         {"und"},
                                         {"die"},
                                         {"Tr\xE4u", "me"},
                                         {"\xFC"
                                          "ber"},
                                         {"gar", "\xE7"
                                                 "on"}};

// Japanese words: each syllable in Shift-JIS and in UTF-8.
using AJapaneseWord = std::vector<std::pair<const char*, const char*>>;
// Each syllable appears twice, once for Shift-JIS and once for UTF-8, and the song's language
// picks one of the pair.
const std::vector<AJapaneseWord> kJapaneseWords = {
    {{"\x82\xB3", "\xE3\x81\x95"}, {"\x82\xAD", "\xE3\x81\x8F"}, {"\x82\xE7", "\xE3\x82\x89"}},
    {{"\x82\xCD", "\xE3\x81\xAF"}, {"\x82\xC8", "\xE3\x81\xAA"}},
    {{"\x96\xB2", "\xE5\xA4\xA2"}},
    {{"\x8B\xF3", "\xE7\xA9\xBA"}},
    {{"\x89\xCC", "\xE6\xAD\x8C"}},
    {{"\x90\xBA", "\xE5\xA3\xB0"}},
    {{"\x90\x53", "\xE5\xBF\x83"}},
    {{"\x88\xA4", "\xE6\x84\x9B"}},
    {{"\x89\xD4", "\xE8\x8A\xB1"}},
    {{"\x95\x97", "\xE9\xA2\xA8"}},
    {{"\x90\xE1", "\xE9\x9B\xAA"}},
    {{"\x8C\xF5", "\xE5\x85\x89"}},
    {{"\x90\xAF", "\xE6\x98\x9F"}},
    {{"\x97\xDC", "\xE6\xB6\x99"}},
    {{"\x96\xBE\x93\xFA", "\xE6\x98\x8E\xE6\x97\xA5"}},
    {{"\x82\xAB", "\xE3\x81\x8D"}, {"\x82\xDD", "\xE3\x81\xBF"}},
    {{"\x82\xA0", "\xE3\x81\x82"}, {"\x82\xC8", "\xE3\x81\xAA"}, {"\x82\xBD", "\xE3\x81\x9F"}},
    {{"\x82\xE4", "\xE3\x82\x86"}, {"\x82\xDF", "\xE3\x82\x81"}},
    {{"\x82\xC8", "\xE3\x81\xAA"}, {"\x82\xDD", "\xE3\x81\xBF"}, {"\x82\xBE", "\xE3\x81\xA0"}},
    {{"\x82\xB1", "\xE3\x81\x93"}, {"\x82\xB1", "\xE3\x81\x93"}, {"\x82\xEB", "\xE3\x82\x8D"}}};
// Kanji and katakana whose second Shift-JIS byte is "\" (0x5C) or "_" (0x5F).
const std::vector<AJapaneseWord> kJapaneseTrailWords = {
    {{"\x95\x5C", "\xE8\xA1\xA8"}},
    {{"\x89\x5F", "\xE9\x9B\xB2"}},
    {{"\x94\x5C", "\xE8\x83\xBD"}},
    {{"\x83\x5C", "\xE3\x82\xBD"}, {"\x83\x89", "\xE3\x83\xA9"}}};

// A title and performer pair, used for the title lines and as the expected Title and Performer.
struct TNames {
    const char* Title;
    const char* Performer;
};
// The names for ASCII songs.
const std::vector<TNames> kAsciiNames = {{"Summer Rain", "The Night Owls"},
                                         {"Starlight Home", "Mary Jones"},
                                         {"River of Dreams", "Blue Harbour"},
                                         {"Goodbye Baby", "Tom & the Cats"}};
// The Latin-1 names, split after hex escapes as in kLatin1Words.
const std::vector<TNames> kLatin1Names = {{"Tr\xE4ume der Nacht", "Die M\xF6wen"},
                                          {"Coraz\xF3n de Ma\xF1"
                                           "ana",
                                           "Jos\xE9 Pe\xF1"
                                           "a"},
                                          {"\xC9t\xE9 \xE0 Paris", "Ch\xE9rie"}};
// The first name of each pair is in Shift-JIS, the second the same text in UTF-8.
const std::vector<std::pair<TNames, TNames>> kJapaneseNames = {
    {{"\x82\xB3\x82\xAD\x82\xE7", "\x89\xCC\x8E\xE8"},
     {"\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89", "\xE6\xAD\x8C\xE6\x89\x8B"}},
    {{"\x96\xB2\x82\xCC\x89\xD4", "\x90\xAF\x8C\xF5"},
     {"\xE5\xA4\xA2\xE3\x81\xAE\xE8\x8A\xB1", "\xE6\x98\x9F\xE5\x85\x89"}}};

// Only spaces are stripped, not tabs or line ends. An all-blank string gives an empty one, and "
// a b " gives "a b".
std::string Trimmed(const std::string& s) {
    const auto from = s.find_first_not_of(' ');
    if (from == std::string::npos) return {};
    return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

struct TSyllable {
    // The absolute tick where the syllable starts. Syllables in a line follow one another with no
    // gap.
    std::uint32_t Tick = 0;
    // One or two eighth notes, in ticks.
    std::uint32_t Length = 0;
    std::string Text; // without any blank
    // Set on every word's first syllable, Japanese ones included. It decides where a leading blank
    // goes.
    bool WordStart = false;
    // Never set in Japanese, so Japanese lines are joined without blanks.
    bool WordEnd = false;
    // Cleared for few-notes, sparse-melody and end-syllable songs. Such a syllable gets no melody
    // note.
    bool HasNote = true;
    // The MIDI key of the syllable's melody note.
    int Key = 60;
};
using ALine = std::vector<TSyllable>;

// The line as shown: syllables one after another, a blank after each word.
std::string JoinedLine(const ALine& line) {
    // For example, the words {"to", "night"} and {"love"} give "to" "night " "love ". After
    // trimming the line reads "tonight love".
    std::string out;
    for (const TSyllable& s : line) {
        out += s.Text;
        if (s.WordEnd) out += ' ';
    }
    return Trimmed(out);
}

} // namespace

// True when the song was made with the given shape name.
bool TKaraokeSong::Has(const std::string& shape) const {
    return std::find(Shapes.begin(), Shapes.end(), shape) != Shapes.end();
}

// Counts the entries of Lines. In a whole-lines song each line is one entry, so this gives the
// number of lines there.
int TKaraokeSong::SungSyllables() const {
    int n = 0;
    for (const auto& line : Lines)
        n += static_cast<int>(line.size());
    return n;
}

// The names every shape in MakeKaraokeSong is pushed with. The static list is built once.
const std::vector<std::string>& KaraokeShapeNames() {
    static const std::vector<std::string> names = {"kar",
                                                   "lyric",
                                                   "format0",
                                                   "format1",
                                                   "duet",
                                                   "ascii",
                                                   "latin1",
                                                   "sjis",
                                                   "utf8",
                                                   "sjis-5c5f",
                                                   "line-sysex",
                                                   "whole-lines",
                                                   "sung-second-line",
                                                   "few-notes",
                                                   "end-syllable",
                                                   "copyright",
                                                   "no-end-of-track",
                                                   "cut-file",
                                                   "blanks",
                                                   "sparse-melody"};
    return names;
}

// The number is both the seed and the kar switch: every third number (0, 3, 6 …) is a kar song.
TKaraokeSong MakeKaraokeSong(std::uint32_t number) {
    TRandom r(number);
    TKaraokeSong song;
    song.Number = number;
    auto shape = [&song](const char* name) { song.Shapes.push_back(name); };

    // --- what kind of song ------------------------------------------------
    const bool kar = number % 3 == 0;
    // Drawn apart from kar, so a kar song can have either format.
    const bool format0 = r.OneIn(3);
    song.Format = format0 ? 0 : 1;
    shape(kar ? "kar" : "lyric");
    shape(format0 ? "format0" : "format1");
    TLanguage language;
    // ASCII is listed twice, so half of kar songs are ASCII. Kar songs are never UTF-8, while
    // lyric songs pick the four languages evenly.
    if (kar) {
        language = r.Pick(std::vector<TLanguage>{TLanguage::Ascii, TLanguage::Ascii,
                                                 TLanguage::Latin1, TLanguage::Sjis});
    } else {
        language = r.Pick(std::vector<TLanguage>{TLanguage::Ascii, TLanguage::Latin1,
                                                 TLanguage::Sjis, TLanguage::Utf8});
    }
    const bool japanese = language == TLanguage::Sjis || language == TLanguage::Utf8;
    shape(language == TLanguage::Ascii    ? "ascii"
          : language == TLanguage::Latin1 ? "latin1"
          : language == TLanguage::Sjis   ? "sjis"
                                          : "utf8");
    // Only Shift-JIS songs, one in three, also draw words with trail bytes 0x5C and 0x5F.
    const bool trailBytes = language == TLanguage::Sjis && r.OneIn(3);
    if (trailBytes) shape("sjis-5c5f");
    // The && stops before OneIn for kar and format-0 songs, so those songs use one draw less here
    // and every later choice shifts.
    const bool duet = !kar && !format0 && r.OneIn(5);
    if (duet) shape("duet");
    // Whole lines always imply the line-mode sysex, but only one of the two shape names is pushed.
    const bool wholeLines = !kar && !duet && r.OneIn(12);
    const bool lineSysex = wholeLines || (kar ? r.OneIn(4) : r.OneIn(6));
    if (lineSysex) shape(wholeLines ? "whole-lines" : "line-sysex");
    // Only lyric songs without whole lines can have it. Such a song starts singing at tick 108.
    const bool sungSecondLine = !kar && !wholeLines && r.OneIn(7);
    if (sungSecondLine) shape("sung-second-line");
    const bool fewNotes = r.OneIn(6);
    if (fewNotes) shape("few-notes");
    // A melody part that plays a note for every third syllable only and goes
    // on to the song's end.
    const bool sparseMelody = !fewNotes && r.OneIn(10);
    // Never together with few-notes, which draws first.
    if (sparseMelody) shape("sparse-melody");
    const bool endSyllable = r.OneIn(7);
    if (endSyllable) shape("end-syllable");
    const bool copyright = r.OneIn(2);
    if (copyright) shape("copyright");
    // End-syllable and sparse-melody songs are never damaged and skip the draws. Others are
    // damaged one time in ten, and then 1 or 2 with even chance.
    const int damage = endSyllable || sparseMelody ? 0 : (r.OneIn(10) ? 1 + r.Below(2) : 0);
    if (damage == 1) shape("no-end-of-track");
    if (damage == 2) shape("cut-file");
    const bool blanks = r.OneIn(5);
    if (blanks) shape("blanks");

    // The ticks per quarter note.
    const std::uint32_t division =
        static_cast<std::uint32_t>(r.Pick(std::vector<int>{96, 120, 192, 240, 384, 480}));
    // Whether Encode drops repeated channel statuses in every track of the song.
    const bool runningStatus = r.OneIn(2);
    // Whether melody and bass notes end with a velocity-0 note-on instead of a note-off.
    const bool noteOffAsNoteOn = r.OneIn(2);
    // Title lines: soft karaoke names them with "@T"; lyric-event songs may
    // put them first at tick 0.
    const bool titleLines = kar || (!sungSecondLine && !wholeLines && r.OneIn(2));

    // Title and performer are always chosen and written as track name and header text. Title and
    // Performer only record them when title lines are made.
    std::string title, performer;
    if (japanese) {
        const auto& names = r.Pick(kJapaneseNames);
        const TNames& n = language == TLanguage::Sjis ? names.first : names.second;
        title = n.Title;
        performer = n.Performer;
    } else {
        const TNames& n = r.Pick(language == TLanguage::Latin1 ? kLatin1Names : kAsciiNames);
        title = n.Title;
        performer = n.Performer;
    }

    // --- the lyric and its timing -------------------------------------------
    const std::uint32_t eighth = division / 2;
    // From 8 to 22 lines.
    std::vector<ALine> lines(static_cast<std::size_t>(r.Between(8, 22)));
    // A song with a sung second line starts at tick 108. Otherwise it starts after 4 or 8
    // quarters: with division 480, at 1920 or 3840.
    std::uint32_t tick =
        sungSecondLine ? 108 : division * 4 * static_cast<std::uint32_t>(r.Between(1, 2));
    // The melody moves from here by steps of at most 3, kept between 55 and 76.
    int key = 64;
    for (ALine& line : lines) {
        // From 2 to 5 words per line.
        const int words = r.Between(2, 5);
        for (int w = 0; w < words; ++w) {
            AWord word;
            if (japanese) {
                // In trail-byte songs about a third of the words come from the trail table. The
                // OneIn is drawn only in those songs.
                const auto& table = trailBytes && r.OneIn(3) ? kJapaneseTrailWords : kJapaneseWords;
                for (const auto& [sjis, utf8] : r.Pick(table))
                    word.push_back(language == TLanguage::Sjis ? sjis : utf8);
            } else {
                word = r.Pick(language == TLanguage::Latin1 ? kLatin1Words : kAsciiWords);
            }
            for (std::size_t k = 0; k < word.size(); ++k) {
                TSyllable s;
                s.Tick = tick;
                // With division 96, a syllable lasts 48 or 96 ticks.
                s.Length = eighth * static_cast<std::uint32_t>(r.Between(1, 2));
                s.Text = word[k];
                s.WordStart = k == 0;
                // Japanese has no word spaces.
                s.WordEnd = !japanese && k + 1 == word.size();
                key = std::clamp(key + r.Between(-3, 3), 55, 76);
                s.Key = key;
                // The next syllable starts where this one ends.
                tick += s.Length;
                line.push_back(std::move(s));
            }
        }
        // A pause of one to four eighths between lines.
        tick += eighth * static_cast<std::uint32_t>(r.Between(1, 4)); // breath between lines
    }
    // Fewer melody notes than syllables: some syllables share the note
    // before them, and the last ones have none.
    if (fewNotes) {
        // The song's first syllable always keeps its note. Every other one loses it one time in
        // five.
        for (std::size_t l = 0; l < lines.size(); ++l)
            for (std::size_t k = 0; k < lines[l].size(); ++k)
                if ((l > 0 || k > 0) && r.OneIn(5)) lines[l][k].HasNote = false;
        // The last two syllables of the last line lose their notes, or the whole line when it has
        // fewer than three syllables.
        ALine& last = lines.back();
        for (std::size_t k = last.size() > 2 ? last.size() - 2 : 0; k < last.size(); ++k)
            last[k].HasNote = false;
    }
    // Counted across the whole song, so syllables 0, 3, 6 … keep a note and all others lose
    // theirs. This replaces any earlier choice.
    if (sparseMelody) {
        int k = 0;
        for (ALine& line : lines)
            for (TSyllable& s : line)
                s.HasNote = k++ % 3 == 0;
    }
    // The last syllable of the last line. It sets where the lyric and the song end.
    TSyllable& finalSyllable = lines.back().back();
    std::uint32_t endTick;
    // An end-syllable song ends before its last syllable's length runs out, so endTick is below
    // lyricEnd.
    if (endSyllable) {
        // The song ends on the tick of its last syllable, which has no note.
        finalSyllable.HasNote = false;
        endTick = finalSyllable.Tick;
    } else {
        // Damaged songs get 8 extra quarters, so there are events after the lyric to cut. Sparse
        // songs get 4, others 1 to 3. Example: last syllable at 5000, length 60, division 120, a
        // draw of 2 gives 5300.
        endTick = finalSyllable.Tick + finalSyllable.Length +
                  division * (damage         ? 8u
                              : sparseMelody ? 4u
                                             : static_cast<std::uint32_t>(r.Between(1, 3)));
    }
    // The tick where the last syllable ends, whether or not it has a note.
    const std::uint32_t lyricEnd = finalSyllable.Tick + finalSyllable.Length;
    // Empty lines after some lines (and at the end) in songs with blanks.
    std::vector<bool> emptyAfter(lines.size(), false);
    // Never after the last line, and not after the first line of a song with a sung second line.
    // The draws happen only in blank songs.
    if (blanks)
        for (std::size_t l = sungSecondLine ? 1 : 0; l + 1 < lines.size(); ++l)
            emptyAfter[l] = r.OneIn(4);

    // --- what a careful reader finds ----------------------------------------
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // The expected text per line: one joined string for whole lines, otherwise the bare
        // syllables without blanks or line marks.
        std::vector<std::string> shown;
        if (wholeLines) {
            shown.push_back(JoinedLine(lines[l]));
        } else {
            for (const TSyllable& s : lines[l])
                shown.push_back(s.Text);
        }
        // (The first lines of a song that starts at tick 108 are sung, not a
        // title and performer: they hold several syllables at their own times.)
        song.Lines.push_back(std::move(shown));
    }
    // The expected names only when title lines go into the lyric, or for kar songs through their
    // @T headers.
    if (titleLines) {
        song.Title = title;
        song.Performer = performer;
    }

    // --- tracks -----------------------------------------------------------
    AEvents conductor, words, melody, voice2, bass, drums;
    // A meta type 3 track name with the song's title.
    conductor.push_back(Meta(0, 3, title));
    std::string notice;
    if (copyright) {
        // The notice is in Latin-1 for Latin-1 songs and ASCII for all others.
        notice = language == TLanguage::Latin1 ? "\xA9 1998 M\xFC"
                                                 "ller Musikverlag"
                                               : "Copyright (C) 2003 Nightingale Music";
        song.Copyrights.push_back(notice);
        conductor.push_back(Meta(0, 2, notice));
    }
    // A tempo, a time signature and a key signature at tick 0, always the same bytes.
    conductor.push_back(Meta(0, 0x51, std::string("\x07\xA1\x20", 3)));
    conductor.push_back(Meta(0, 0x58, std::string("\x04\x02\x18\x08", 4)));
    conductor.push_back(Meta(0, 0x59, std::string("\x00\x00", 2)));
    // A GS reset, then the system exclusive of line-mode lyric files.
    conductor.push_back(Sysex(0, {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}));
    // A line-mode sysex, sent after the reset at the same tick.
    if (lineSysex) conductor.push_back(Sysex(0, {0x00, 0x20, 0x24, 0x00, 0x01, 0x00, 0xF7}));
    // A second tempo after 32 quarters, only when the lyric goes on past that tick.
    if (division * 4 * 8 < lyricEnd)
        conductor.push_back(Meta(division * 4 * 8, 0x51, std::string("\x07\x27\x0E", 3)));

    // The melody track name. The lyric events may also end up in this track.
    melody.push_back(Meta(0, 3, "Melody"));
    // A program change on channel 0, one of four programs.
    melody.push_back(Channel(0, {0xC0, r.Pick(std::vector<int>{0, 52, 53, 73})}));
    // Controller 7 on channel 0 is set to 100.
    melody.push_back(Channel(0, {0xB0, 7, 100}));
    for (const ALine& line : lines)
        for (const TSyllable& s : line) {
            // Syllables without a note still get their lyric event later.
            if (!s.HasNote) continue;
            melody.push_back(Channel(s.Tick, {0x90, s.Key, r.Between(70, 110)}));
            // The note ends with the syllable, or one thirty-second earlier (eighth / 4): with
            // division 480, 60 ticks early.
            const std::uint32_t off = s.Tick + s.Length - (r.OneIn(2) ? 0 : eighth / 4);
            // The form of the note end follows noteOffAsNoteOn, so it is the same for every note
            // of the melody.
            melody.push_back(noteOffAsNoteOn ? Channel(off, {0x90, s.Key, 0})
                                             : Channel(off, {0x80, s.Key, 64}));
        }
    // One note per quarter from one quarter after the lyric ends, as long as a whole quarter fits
    // before endTick. These count as melody notes.
    if (sparseMelody)
        for (std::uint32_t t = lyricEnd + division; t + division <= endTick; t += division) {
            melody.push_back(Channel(t, {0x90, 67, 90}));
            melody.push_back(Channel(t + eighth, {0x80, 67, 64}));
        }

    // Bass plays on channel 1 and drums on channel 9, both unrelated to the lyric.
    bass.push_back(Meta(0, 3, "Bass"));
    bass.push_back(Channel(0, {0xC1, 33}));
    drums.push_back(Meta(0, 3, "Drums"));
    drums.push_back(Channel(0, {0xC9, 0}));
    // The accompaniment starts at the second group of four quarters and adds a note for each
    // quarter that fits fully before endTick.
    for (std::uint32_t t = division * 4; t + division <= endTick; t += division) {
        // The root steps through 36, 38, 40, 42, one step every four quarters.
        const int root = 36 + 2 * static_cast<int>((t / division / 4) % 4);
        bass.push_back(Channel(t, {0x91, root, 90}));
        // The bass note ends after three quarters of a beat, either as a velocity-0 note-on or as
        // a note-off with velocity 0.
        bass.push_back(noteOffAsNoteOn ? Channel(t + division * 3 / 4, {0x91, root, 0})
                                       : Channel(t + division * 3 / 4, {0x81, root, 0}));
        // Keys 36 and 38 take turns each quarter, with key 42 under every beat.
        const int drum = (t / division) % 2 ? 38 : 36;
        drums.push_back(Channel(t, {0x99, drum, 100}));
        drums.push_back(Channel(t, {0x99, 42, 70}));
        drums.push_back(Channel(t + eighth, {0x89, drum, 0}));
        drums.push_back(Channel(t + eighth, {0x89, 42, 0}));
    }

    // --- the lyric events ---------------------------------------------------
    // Text events: the soft-karaoke headers first.
    AEvents* lyricTrack = kar ? &words : (r.OneIn(2) ? &melody : &words);
    // Kar songs begin their words track with @-headers as text events, the title and performer
    // among them as @T lines.
    if (kar) {
        words.push_back(Meta(0, 3, "Words"));
        words.push_back(Meta(0, 1, "@KMIDI KARAOKE FILE"));
        words.push_back(Meta(0, 1, "@V0100"));
        words.push_back(
            Meta(0, 1, "@I" + std::string(r.OneIn(2) ? "Sequenced by K. Lee" : "Info")));
        words.push_back(Meta(0, 1, "@LENGL"));
        words.push_back(Meta(0, 1, "@T" + title));
        words.push_back(Meta(0, 1, "@T" + performer));
    } else if (lyricTrack == &words) {
        // A lyric song with its own words track names it "Voice 1" in duets, "Lyrics" otherwise.
        words.push_back(Meta(0, 3, duet ? "Voice 1" : "Lyrics"));
    }
    // The second voice gets a named track of its own.
    if (duet) voice2.push_back(Meta(0, 3, "Voice 2"));

    // Kar syllables are text events (type 1), lyric songs use lyric events (type 5).
    const int metaType = kar ? 1 : 5;
    // Lyric events end their lines in one of the ways real files do.
    enum TLineEnd { Appended, SeparateEvent, AppendedLineFeed, SlashBefore, AppendedCrLf };
    // Kar songs always put the mark before a line. Lyric songs draw one of the five ways evenly.
    const TLineEnd lineEnd = kar ? SlashBefore : static_cast<TLineEnd>(r.Below(5));
    // Only kar songs may put a word's blank in front of it.
    const bool leadingBlanks = kar && r.OneIn(2); // " word" instead of "word "
    // Title lines of lyric songs are lyric events at tick 0, ended in the song's own way.
    if (!kar && titleLines) {
        const char* end = lineEnd == AppendedLineFeed ? "\n"
                          : lineEnd == AppendedCrLf   ? "\r\n"
                                                      : "\r";
        // The appended endings put the end characters after the text. With Appended, end stays
        // "\r".
        if (lineEnd == Appended || lineEnd == AppendedLineFeed || lineEnd == AppendedCrLf) {
            lyricTrack->push_back(Meta(0, 5, title + end));
            lyricTrack->push_back(Meta(0, 5, performer + end));
        } else if (lineEnd == SeparateEvent) {
            lyricTrack->push_back(Meta(0, 5, title));
            lyricTrack->push_back(Meta(0, 5, "\r"));
            lyricTrack->push_back(Meta(0, 5, performer));
            lyricTrack->push_back(Meta(0, 5, "\r"));
        } else {
            lyricTrack->push_back(Meta(0, 5, title));
            lyricTrack->push_back(Meta(0, 5, "/" + performer));
        }
    }
    // After SlashBefore title lines, the first sung line must also start with a mark. As l is 0,
    // that mark is a backslash.
    bool firstLine = !(!kar && titleLines && lineEnd == SlashBefore);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // In duets the odd-numbered lines go to voice 2.
        AEvents& track = duet && l % 2 == 1 ? voice2 : *lyricTrack;
        const ALine& line = lines[l];
        const bool lastLine = l + 1 == lines.size();
        // One lyric event per line at its first syllable, with no line mark, so whole-line songs
        // never get the empty lines below.
        if (wholeLines) {
            track.push_back(Meta(line.front().Tick, 5, JoinedLine(line)));
            continue;
        }
        for (std::size_t k = 0; k < line.size(); ++k) {
            const TSyllable& s = line[k];
            std::string text = s.Text;
            // The blank goes before each word but the line's first.
            if (leadingBlanks && s.WordStart && k > 0) text.insert(0, " ");
            // The blank goes after each word but the line's last.
            if (!leadingBlanks && s.WordEnd && k + 1 < line.size()) text += ' ';
            if (k == 0 && lineEnd == SlashBefore) {
                // A paragraph ("\") every four lines.
                if (kar)
                    text.insert(0, l == 0 || l % 4 == 0 ? "\\" : "/");
                else if (!firstLine)
                    text.insert(0, l % 4 == 0 ? "\\" : "/");
            }
            const bool lineLast = k + 1 == line.size();
            // Two blanks after each line's last syllable, not in Japanese songs.
            if (lineLast && blanks && !japanese) text += "  ";
            // Every line but the last gets an end. The last gets one only in lyric songs, on a
            // coin flip drawn only there.
            if (lineLast && (!lastLine || (!kar && r.OneIn(2)))) {
                if (lineEnd == Appended) text += '\r';
                if (lineEnd == AppendedLineFeed) text += '\n';
                if (lineEnd == AppendedCrLf) text += "\r\n";
            }
            // The event stands at the syllable's own tick.
            track.push_back(Meta(s.Tick, metaType, text));
            // The separate end lands in the first half of the last syllable: with length 120, 0 to
            // 60 ticks after its start.
            if (lineLast && lineEnd == SeparateEvent && !lastLine)
                track.push_back(
                    Meta(s.Tick + r.Below(static_cast<int>(s.Length / 2) + 1), 5, "\r"));
        }
        // Cleared only after sung lines. The continue above skips it for whole lines, which never
        // use it.
        firstLine = false;
        // The empty line is one mark at the end of the line's last syllable.
        if (emptyAfter[l]) {
            const std::uint32_t at = line.back().Tick + line.back().Length;
            track.push_back(Meta(at, metaType, lineEnd == SlashBefore ? "/" : "\r"));
        }
    }
    // The last line is odd-numbered when the line count is even, so duets then put the tail into
    // voice 2.
    if (blanks) {
        // Trailing empty lines and a lone blank after the last syllable, in
        // the track of the last line.
        AEvents& track = duet && lines.size() % 2 == 0 ? voice2 : *lyricTrack;
        // The end-syllable case makes endTick the smaller, so these events stay at or before the
        // end.
        const std::uint32_t at = std::min(lyricEnd, endTick);
        const std::string mark = lineEnd == SlashBefore ? "/" : "\r";
        // Two empty lines, then a lone blank.
        track.push_back(Meta(at, metaType, mark));
        track.push_back(Meta(at, metaType, mark));
        track.push_back(Meta(at, metaType, " "));
    }

    // --- the file -----------------------------------------------------------
    std::vector<AEvents*> tracks = {&conductor};
    // The words track goes in only when it holds lyric or kar events. The order is conductor,
    // words, voice 2, melody, bass, drums.
    if (kar || lyricTrack == &words) tracks.push_back(&words);
    if (duet) tracks.push_back(&voice2);
    tracks.push_back(&melody);
    tracks.push_back(&bass);
    tracks.push_back(&drums);
    // Format 0 moves all events into the conductor list in track order. The sort below then
    // interleaves them by tick.
    if (format0) {
        AEvents all;
        for (AEvents* t : tracks) {
            // One track name for the song; the others go.
            for (TEvent& e : *t)
                if (!(t != &conductor && e.Bytes[0] == 0xFF && e.Bytes[1] == 3))
                    all.push_back(std::move(e));
        }
        conductor = std::move(all);
        tracks = {&conductor};
    }

    // The builder gets the same format and division as the song.
    TSmfBuilder smf(song.Format, static_cast<int>(division));
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        AEvents& events = *tracks[t];
        // Sorted here, too, so events[i] matches Encode's EndOf[i] for the cut and for counting
        // notes.
        std::stable_sort(events.begin(), events.end(),
                         [](const TEvent& a, const TEvent& b) { return a.Tick < b.Tick; });
        TEncoded encoded = Encode(events, runningStatus);
        // Only events up to kept count toward NoteOns and MelodyNotes.
        std::size_t kept = events.size();
        TTrackBuilder& chunk = smf.AddTrack();
        // Only the last track, the drums (or the single track in format 0), is damaged.
        const bool damaged = damage && t + 1 == tracks.size();
        if (damaged) {
            // The cut falls in the last bars, after every syllable.
            std::size_t first = 0;
            // The cut falls among events later than one quarter after the lyric. If there are
            // none, Below(1) gives 0 and nothing is cut.
            while (first < events.size() && events[first].Tick <= lyricEnd + division)
                ++first;
            const std::size_t at = first + static_cast<std::size_t>(r.Below(static_cast<int>(
                                               std::max<std::size_t>(events.size() - first, 1))));
            kept = std::min(at, events.size());
            // The byte offset just after the last event that is kept.
            const std::size_t cut = kept == 0 ? 0 : encoded.EndOf[kept - 1];
            if (damage == 1) {
                // The chunk simply stops: no end-of-track.
                encoded.Body.resize(cut);
                chunk.Body = encoded.Body;
            } else {
                // The file ends in the middle of the next event; the chunk
                // still claims its whole length.
                const std::size_t next =
                    kept < events.size() ? encoded.EndOf[kept] : encoded.Body.size();
                const std::size_t end =
                    next > cut + 1
                        ? cut + 1 +
                              static_cast<std::size_t>(r.Below(static_cast<int>(next - cut - 1)))
                        : cut;
                // The declared length is larger than the bytes left after the resize below.
                chunk.DeclaredLength(static_cast<std::uint32_t>(encoded.Body.size() + 4));
                encoded.Body.resize(end);
                chunk.Body = encoded.Body;
            }
        } else {
            chunk.Body = std::move(encoded.Body);
            // The end-of-track delta takes the track from its last event to endTick.
            chunk.EndOfTrack(endTick - events.back().Tick);
        }
        // Cut events are not counted, so the counts match what is left in the file.
        for (std::size_t i = 0; i < kept; ++i) {
            song.NoteOns += events[i].NoteOn;
            song.MelodyNotes += events[i].Melody;
        }
    }
    // The complete file bytes.
    song.Image = smf.Build();

    // For example, song 12 (a kar song) is named "k0012-kar-" followed by its other shapes.
    // Sixteen bytes hold "k" with any 32-bit number.
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "k%04u", static_cast<unsigned>(number));
    song.Name = prefix;
    for (const std::string& s : song.Shapes)
        song.Name += "-" + s;
    return song;
}

// Songs 0 to count - 1. Each depends only on its own number, so a library of any size gives the
// same first songs.
std::vector<TKaraokeSong> KaraokeLibrary(std::uint32_t count) {
    std::vector<TKaraokeSong> songs;
    songs.reserve(count);
    for (std::uint32_t n = 0; n < count; ++n)
        songs.push_back(MakeKaraokeSong(n));
    return songs;
}

} // namespace lvtest
