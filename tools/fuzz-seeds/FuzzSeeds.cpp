// Writes the starting inputs of the fuzz targets that read a whole MIDI file:
// small songs that still reach lyrics, tempo changes, running status, text
// events, XF chords and the prompter stream.
// Usage: lyrivox-fuzz-seeds SEEDS_DIR   (writes SEEDS_DIR/<target>/<song>)
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "SmfBuilder.h"
#include "session/OpenSong.h"
#include "writer/Writer.h"

namespace {

using lv::AByte;
using lvtest::TSmfBuilder;
using lvtest::TTrackBuilder;

// Ticks per quarter note. A bar is four quarters, 768 ticks, matching the 4/4 time signature set
// at the start.
constexpr int kDivision = 192;
constexpr int kBar = 4 * kDivision;

// Events of one track by absolute tick; the builder takes deltas.
class TTimeline {
  public:
    explicit TTimeline(TTrackBuilder& track) : Track(track) {}
    // Turns an absolute tick into the delta from the previous call, so calls must come in
    // non-decreasing tick order. For example At(0), At(96), At(100) give 0, 96 and 4.
    std::uint32_t At(int tick) {
        const auto delta = static_cast<std::uint32_t>(tick - Now);
        Now = tick;
        return delta;
    }
    TTrackBuilder& Track;
    int Now = 0;
};

// The key of the note a syllable is sung on, and its lyric text.
struct TSyllable {
    int Key;
    const char* Text;
};

// Two short lines; a syllable ending in a blank ends a word.
const std::vector<std::vector<TSyllable>> kLines = {
    {{60, "Row "}, {60, "your "}, {62, "boat, "}, {64, "gent"}, {64, "ly"}},
    {{64, "down "}, {62, "the "}, {64, "stream."}},
};
// Singing starts at bar two (tick 768), each note lasts 96 ticks, and the song ends four bars
// later at 768 + 3072 = 3840.
constexpr int kSingStart = kBar;
constexpr int kNoteLength = kDivision / 2;
constexpr int kSongEnd = kSingStart + 4 * kBar;

// Notes without their own status byte after the first (running status), a
// note-on with velocity 0 as note-off.
void RunningNotes(TTimeline& line, int channel, const std::vector<int>& keys, int start) {
    int tick = start;
    bool first = true;
    for (int key : keys) {
        if (first)
            line.Track.NoteOn(line.At(tick), channel, key, 90);
        else
            line.Track.Raw(line.At(tick), {key, 90});
        // The key and velocity alone reuse the status of the note-on just before.
        line.Track.Raw(line.At(tick + kNoteLength - 8), {key, 0});
        first = false;
        tick += kNoteLength;
    }
}

// A format 1 song with a conductor, melody, bass and drum track. Its tempo changes fall mid-bar
// (864), together with a time signature (1536) and 7 ticks later.
AByte LyricsTempoSong() {
    TSmfBuilder smf(1, kDivision);
    auto& conductor = smf.AddTrack();
    TTimeline c(conductor);
    conductor.Name(c.At(0), "Boat Song");
    conductor.Meta(c.At(0), 2, "(c) nobody");
    conductor.Meta(c.At(0), 0x54, std::string("\x60\x00\x00\x00\x00", 5)); // SMPTE offset
    conductor.TimeSig(c.At(0), 4, 2);
    conductor.Meta(c.At(0), 0x59, std::string("\x01\x00", 2)); // G major
    conductor.Tempo(c.At(0), 500000);
    conductor.Tempo(c.At(kBar + 96), 600000);
    conductor.TimeSig(c.At(2 * kBar), 3, 2);
    conductor.Tempo(c.At(2 * kBar), 428571);
    conductor.Tempo(c.At(2 * kBar + 7), 1000000);
    conductor.Meta(c.At(3 * kBar), 6, "Coda");
    conductor.Meta(c.At(3 * kBar), 0x7F, std::string("\x00\x00\x41", 3));
    conductor.EndOfTrack(c.At(kSongEnd));

    auto& melody = smf.AddTrack();
    TTimeline m(melody);
    melody.Name(m.At(0), "Melody");
    melody.Control(m.At(0), 0, 0, 0);
    melody.Raw(m.At(0), {32, 1}); // bank select LSB, running status
    melody.Program(m.At(0), 0, 73);
    melody.Control(m.At(0), 0, 7, 100);
    // The title and author come before the singing as lyrics, each followed by a "\r" lyric.
    melody.Lyric(m.At(108), "Boat Song");
    melody.Lyric(m.At(112), "\r");
    melody.Lyric(m.At(kSingStart - 8), "Traditional");
    melody.Lyric(m.At(kSingStart - 4), "\r");
    // Each syllable's lyric and note-on share a tick, a line's last syllable adds "\r" 48 ticks
    // in, and the note ends 86 ticks in. A 192-tick rest follows each line, so line two starts at
    // 768 + 480 + 192 = 1440 and the bend lands at 1920.
    int tick = kSingStart;
    for (const auto& line : kLines) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            melody.Lyric(m.At(tick), line[i].Text);
            melody.NoteOn(m.At(tick), 0, line[i].Key, 96);
            if (i + 1 == line.size()) melody.Lyric(m.At(tick + kNoteLength / 2), "\r");
            melody.Raw(m.At(tick + kNoteLength - 10), {line[i].Key, 0});
            tick += kNoteLength;
        }
        tick += kDivision;
    }
    melody.Raw(m.At(tick), {0xE0, 0x00, 0x50}); // pitch bend
    // A second pitch bend that reuses the 0xE0 status by running status.
    melody.Raw(m.At(tick + 4), {0x00, 0x40});
    melody.EndOfTrack(m.At(kSongEnd));

    auto& bass = smf.AddTrack();
    TTimeline b(bass);
    bass.Name(b.At(0), "Bass");
    bass.Program(b.At(0), 1, 33);
    // Bass on channel index 1, seven running-status notes from the first sung tick.
    RunningNotes(b, 1, {36, 43, 36, 43, 38, 45, 36}, kSingStart);
    bass.EndOfTrack(b.At(kSongEnd));

    auto& drums = smf.AddTrack();
    TTimeline d(drums);
    drums.Text(d.At(0), "Drums");
    // The drums start at tick 0. Their last note ends at 760, before the channel pressure at 768.
    RunningNotes(d, 9, {36, 42, 38, 42, 36, 42, 38, 42}, 0);
    drums.Raw(d.At(kBar), {0xD9, 40}); // channel pressure
    drums.EndOfTrack(d.At(kSongEnd));
    return smf.Build();
}

// A format 0 song at 96 ticks per quarter, in which running status continues across meta and sysex
// events, with XF chords, cue and text events, and a tempo change.
AByte Format0RunningSong() {
    TSmfBuilder smf(0, 96);
    auto& t = smf.AddTrack();
    TTimeline l(t);
    t.Name(l.At(0), "Running");
    t.Tempo(l.At(0), 400000);
    t.TimeSig(l.At(0), 6, 3);
    t.Sysex(l.At(0), {0x7E, 0x7F, 0x09, 0x01, 0xF7}); // GM on
    t.Sysex(l.At(0), {0x43, 0x10, 0x4C, 0xF7}, 0xF7); // escaped bytes
    t.Program(l.At(0), 0, 0);
    t.NoteOn(l.At(10), 0, 60, 100);
    t.Lyric(l.At(10), "One ");
    t.Raw(l.At(50), {60, 0}); // running status after a meta event
    t.Raw(l.At(96), {62, 100});
    t.Meta(l.At(96), 0x7F, std::string("\x43\x7B\x01\x31\x00\x00\x7F", 7)); // XF chord
    t.Lyric(l.At(96), "two ");
    t.Sysex(l.At(100), {0x41, 0x10, 0xF7});
    t.Raw(l.At(140), {62, 0}); // running status after a SysEx event
    t.Text(l.At(150), "a text event");
    t.Meta(l.At(150), 7, "cue");
    t.NoteOn(l.At(192), 0, 64, 100);
    t.Meta(l.At(192), 0x7F, std::string("\x43\x7B\x01\x35\x01\x00\x7F", 7));
    t.Lyric(l.At(192), "three\r");
    t.Tempo(l.At(200), 300000);
    t.Raw(l.At(240), {64, 0});
    t.Control(l.At(250), 0, 64, 127);
    t.Raw(l.At(260), {64, 0});
    t.NoteOn(l.At(288), 1, 40, 80);
    t.Lyric(l.At(288), "four");
    t.NoteOff(l.At(380), 1, 40);
    t.EndOfTrack(l.At(384));
    return smf.Build();
}

// A format 1 song in the .kar layout. Its words track holds '@' header texts at tick 0, then one
// text event per syllable, some carrying a backslash or slash prefix. Each syllable has a 50-tick
// melody note, with the key rising by 2 from 60.
AByte SoftKaraokeSong() {
    TSmfBuilder smf(1, 120);
    auto& conductor = smf.AddTrack();
    conductor.Name(0, "Karaoke");
    conductor.Tempo(0, 666667);
    conductor.EndOfTrack(1440);

    auto& words = smf.AddTrack();
    TTimeline w(words);
    words.Name(w.At(0), "Words");
    for (const char* header : {"@KMIDI KARAOKE FILE", "@V0100", "@IMade for tests", "@LENGL",
                               "@TBoat Song", "@TTraditional"})
        words.Text(w.At(0), header);
    const std::vector<std::pair<int, const char*>> syllables = {
        {240, "\\Row"}, {300, " your"}, {360, " boat"}, {480, "/gent"},
        {540, "ly"},    {600, " down"}, {720, "\\the"}, {780, " stream"}};
    for (const auto& [tick, text] : syllables)
        words.Text(w.At(tick), text);
    words.EndOfTrack(w.At(1440));

    auto& melody = smf.AddTrack();
    TTimeline m(melody);
    melody.Name(m.At(0), "Melody");
    int key = 60;
    for (const auto& [tick, text] : syllables) {
        melody.NoteOn(m.At(tick), 0, key, 100);
        melody.NoteOff(m.At(tick + 50), 0, key);
        key += 2;
    }
    melody.EndOfTrack(m.At(1440));
    return smf.Build();
}

// The running-status song cut off inside its last note-off: a damaged tail.
AByte DamagedTailSong() {
    // The end event (04 FF 2F 00, since 384 - 380 = 4) is four bytes, so cutting seven bytes also
    // takes three bytes of the note-off before it. The track length set by Build is left as it was
    // and counts bytes that are gone.
    AByte bytes = Format0RunningSong();
    bytes.resize(bytes.size() - 7);
    return bytes;
}

// Syllables as lyric events, with the system exclusive that announces a
// lyric event per line.
AByte LineSysexSyllablesSong() {
    // Three tracks: a conductor with a tempo and the line sysex, a lyrics track and a melody
    // track.
    TSmfBuilder smf(1, 96);
    smf.AddTrack().Tempo(0, 500000).Sysex(0, {0x00, 0x20, 0x24, 0x00, 0x01, 0xF7}).EndOfTrack();
    smf.AddTrack();
    smf.AddTrack();
    auto& t = smf.Tracks[1]; // the list of tracks holds still from here on
    auto& m = smf.Tracks[2];
    TTimeline l(t), n(m);
    for (const auto& [tick, text] : std::vector<std::pair<int, const char*>>{{0, "Song"},
                                                                             {4, "\r"},
                                                                             {8, "Band"},
                                                                             {12, "\r"},
                                                                             {96, "Twin"},
                                                                             {144, "kle "},
                                                                             {192, "lit"},
                                                                             {240, "tle "},
                                                                             {288, "star"},
                                                                             {292, "\r"},
                                                                             {384, "how "},
                                                                             {432, "I"}}) {
        t.Lyric(l.At(tick), text);
        // Lines end with "\r" lyrics. The two header lines before tick 96 get no notes, and each
        // sung syllable gets a 40-tick note, for example "Twin" from 96 to 136.
        if (text[0] != '\r' && tick >= 96)
            m.NoteOn(n.At(tick), 0, 60, 100).NoteOff(n.At(tick + 40), 0, 60);
    }
    t.EndOfTrack(l.At(480));
    m.EndOfTrack(n.At(480));
    return smf.Build();
}

// The song as the program writes it with the prompter on.
std::pair<AByte, AByte> PrompterSongs() {
    lv::TSong song;
    song.Config.PrompterEnabled = true;
    lv::OpenSongFromImage(song, LyricsTempoSong(), "prompter.mid");
    if (!song.SongLoaded || song.Lyrics.Count() == 0)
        throw std::runtime_error("the lyrics song did not open with its lyrics");
    return {lv::BuildFormat0Image(song, "prompter.mid"), lv::BuildFormat1Image(song)};
}

} // namespace

// Returns 2 on a wrong argument count and 1 on any exception. The prompter songs are built before
// any directory or file is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lyrivox-fuzz-seeds SEEDS_DIR\n");
        return 2;
    }
    try {
        const auto [prompter0, prompter1] = PrompterSongs();
        const std::vector<std::pair<std::string, AByte>> songs = {
            {"lyrics_tempo.mid", LyricsTempoSong()},
            {"format0_running.mid", Format0RunningSong()},
            {"soft_karaoke.kar", SoftKaraokeSong()},
            {"prompter_format0.mid", prompter0},
            {"prompter_format1.mid", prompter1},
            {"damaged_tail.mid", DamagedTailSong()},
            {"linemode_syllables.mid", LineSysexSyllablesSong()},
        };
        // The same seven songs are written under each of the three target directories.
        for (const char* target : {"open_song", "write_song", "song_edits"}) {
            const std::filesystem::path dir = std::filesystem::path(argv[1]) / target;
            std::filesystem::create_directories(dir);
            for (const auto& [name, bytes] : songs)
                lvtest::WriteFileBytes((dir / name).string(), bytes);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lyrivox-fuzz-seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
