#pragma once
// The in-memory form of one opened song. The main window owns one; the CLI,
// the batch runner and the tests make their own.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/Lyrics.h"
#include "model/MidiEvent.h"
#include "model/Riff.h"
#include "model/TimeTable.h"
#include "settings/Configuration.h"
#include "text/TextEncoding.h"

namespace lv {

struct TTempo {
    std::int32_t FileTempo = 0; // microseconds per quarter as read
    std::int32_t OrigTempo = 0; // as loaded: base of tempo change and playback speed
    std::int32_t Tick = -1;     // -1 while unfilled
    std::uint16_t BPM = 0;
    std::int32_t Tempo = 0; // current microseconds per quarter
};
using ATempo = TTimeTable<TTempo>;

struct TTimeSign {
    std::uint8_t ThirtySecondsPerQuarter = 8;
    std::uint8_t Denominator = 4; // 2 ^ second data byte
    std::uint8_t Numerator = 4;
    std::int32_t Tick = -1;
    std::uint8_t ClocksPerClick = 24;
};
using ATimeSign = TTimeTable<TTimeSign>;

struct TTimeZone {
    std::uint16_t Bar = 1;
    std::uint8_t Beat = 1;
    std::uint16_t BeatTick = 0;
    std::int32_t Tick = 0;
    std::uint8_t Denominator = 4;
    std::uint8_t Numerator = 4;
    std::int16_t BPM = 120;
    float MsPerTick = 0.f; // Tempo / 1000 / Division, kept as a 32-bit float
    std::uint32_t Tempo = 500000;
    std::int32_t StartMs = 0;
};
using ATimeZone = std::vector<TTimeZone>;

struct TSong {
    // File header values
    std::uint8_t SourceFormat = 0;
    std::uint16_t TrackCount = 0;
    std::uint16_t Division = 0;
    std::int32_t SongEndTick = 0;
    std::string FileName;
    bool SongLoaded = false;

    // TrackCount file tracks, then the lyrics track, then the prompter track.
    ATrack Tracks;
    std::size_t LyricsTrackIndex() const { return TrackCount; }
    std::size_t PrompterTrackIndexOfModel() const { return TrackCount + 1u; }
    TTrack& LyricsTrack() { return Tracks[TrackCount]; }
    TTrack& PrompterTrack() { return Tracks[TrackCount + 1u]; }

    // The tempo and time signature maps as read, spares filled in.
    ATempo Tempos;
    ATimeSign TimeSigns;
    // The time zones in use, then the sentinel zone at SongEndTick + 1 (which a
    // second one repeats); empty until the time tables are built.
    ATimeZone TimeZones;
    // The zones that may be read: the ones in use and the first sentinel.
    std::int32_t TimeZoneCount() const {
        return TimeZones.empty() ? 0 : static_cast<std::int32_t>(TimeZones.size()) - 1;
    }

    // The lyric entries: syllables and line breaks.
    TLyrics Lyrics;
    std::int32_t SyllableCursor = 0;
    std::int32_t LyricSourceType = 5; // 5 lyric events, 1 text events
    std::int32_t LyricSourceTrack = 0;
    // Soft-karaoke header lines ("@K", "@V", "@I", "@L", "@W") the file carried.
    std::vector<std::string> KaraokeHeaders;
    // The file carried its lyrics as soft-karaoke text events (header lines,
    // "\" and "/" marks or a "Words" text track): saving writes that form
    // again, whatever the soft-karaoke setting says.
    bool SoftKaraokeSource = false;
    // How the lyric bytes make characters, decided when the song is opened;
    // byte-wise rewrites of lyric text touch whole single-byte characters only.
    TTextEncoding TextEncoding = TTextEncoding::SingleByte;
    // The RIFF wrapper the song came in (Present false for a plain file);
    // saving writes the song into it again.
    TRiffWrapper Riff;

    // Melody notes: port head, note-ons of the melody channel, end-of-track.
    TEventList MelodyNotes;
    std::int32_t MelodyNoteCount() const { return static_cast<std::int32_t>(MelodyNotes.size()); }
    TEventIt LastHiddenNote{};
    bool HasLastHiddenNote = false;

    // Prompter and chord detection
    std::int16_t PrompterTrackIndex = -1;
    std::uint8_t PrompterController = 0;
    std::uint8_t PrompterChannel = 0;
    std::uint8_t SignatureState = 0;
    std::array<bool, 16> BassChannels{};
    std::int32_t XFChordCount = 0;
    std::int32_t XFChordTrack = -1;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> XFChords; // (6th, 4th data byte)

    // Transport state
    std::uint16_t CurrentBPM = 120;
    std::int32_t CurrentZone = 0;
    std::int32_t CurrentTick = 0;
    std::int32_t SongLengthMs = 0; // the player's song length, set by ComputeEventTimes

    // Settings the song is read, edited and written with
    TConfiguration Config;
    std::string Language = "Englisch"; // "Deutsch" selects German texts
};

// Whether an event of this kind counts in its track's EventCount: the head,
// channel messages, system exclusive, lyric events, tempo, SMPTE offset, time
// and key signature, and the end-of-track event. Text-like meta events and
// sequencer-specific ones are kept but not counted.
bool IsCountedKind(const TMidiEvent& e);

// Checks the track rules of a loaded song (each list starts with the port
// head at tick 0, ends with exactly one end-of-track at SongEndTick, counts
// what it should, and the play cursor stands in the list) and returns a
// description of the first breach, or an empty string. A song that is not
// loaded passes when its lists are empty.
std::string CheckInvariants(const TSong& song);

} // namespace lv
