/*
 * Builds TSong objects in memory for tests. MakeSong sets the header fields, gives each track its
 * head, names and end, fills the tempo and time-signature maps, and writes their meta events into
 * track 0. The event helpers all insert through AddEvent or Track Insert, keeping each track's
 * head first and its end-of-track last. The remaining functions set the song end, fill the
 * syllable table and read rows back. When BuildTimes is set, MakeSong builds time zones and event
 * times after its own insertions; events added later carry no recomputed times until a test
 * rebuilds them.
 */
#include "SongFixture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>

#include "SmfBuilder.h"
#include "model/TimeMap.h"

namespace lvtest {

using lv::TMidiEvent;
using lv::TSong;

namespace {

// Rounds microseconds per quarter to beats per minute: 500000 gives 120, 600000 gives 100.
std::uint16_t BpmOf(std::int32_t tempo) {
    return static_cast<std::uint16_t>(std::nearbyint(60000000.0 / tempo));
}

// Smallest e with 2^e at least the denominator: 4 gives 2 and 8 gives 3, while a non-power rounds
// up, so 6 gives 3.
int ExponentOf(int denominator) {
    int e = 0;
    while ((1 << e) < denominator)
        ++e;
    return e;
}

} // namespace

TSong MakeSong(const TSongSetup& setup) {
    TSong song;
    song.SourceFormat = setup.Format;
    song.TrackCount = setup.TrackCount;
    song.Division = setup.Division;
    song.SongEndTick = setup.SongEndTick;
    // Two tracks more than the file tracks, leaving room for the lyrics and prompter tracks.
    song.Tracks.resize(setup.TrackCount + 2u);
    for (auto& track : song.Tracks)
        track.Append(lv::MakePortHead(), true);
    song.LyricsTrack().Append(lv::MakeMetaEvent(3, "Lyrics", 0), false);
    song.PrompterTrack().Append(lv::MakeMetaEvent(3, "Suffloer", 0), false);
    for (auto& track : song.Tracks)
        track.Finish(setup.SongEndTick);

    // Maps as the reader fills them: one spare entry beyond the events, the
    // spares then completed with the defaults and sentinels.
    const auto tempoEntries = std::max<std::size_t>(setup.Tempos.size(), 1) + 1;
    // The checks below treat an entry whose Tick is negative as one left unfilled. No tempos give
    // 2 entries, and three tempos give 4.
    song.Tempos.assign(tempoEntries, lv::TTempo{});
    for (std::size_t i = 0; i < setup.Tempos.size(); ++i) {
        auto& t = song.Tempos[i];
        t.Tick = setup.Tempos[i].Tick;
        t.Tempo = t.OrigTempo = t.FileTempo = setup.Tempos[i].Tempo;
        t.BPM = BpmOf(t.Tempo);
    }
    // Only an unfilled first entry, meaning no setup tempos at all, takes the default of 500000
    // microseconds, 120 BPM, at tick 0.
    if (song.Tempos[0].Tick < 0) {
        auto& t = song.Tempos[0];
        t.Tick = 0;
        t.Tempo = t.OrigTempo = t.FileTempo = 500000;
        t.BPM = 120;
    }
    // Each unfilled entry copies the one before it and moves to SongEndTick + 1. With one tempo at
    // 0 and an end at 7680, the entries sit at 0 and 7681 with the same tempo.
    for (std::size_t i = 1; i < song.Tempos.size(); ++i)
        if (song.Tempos[i].Tick < 0) {
            song.Tempos[i] = song.Tempos[i - 1];
            song.Tempos[i].Tick = setup.SongEndTick + 1;
        }

    const auto signEntries = std::max<std::size_t>(setup.TimeSigns.size(), 1) + 1;
    song.TimeSigns.assign(signEntries, lv::TTimeSign{});
    for (std::size_t i = 0; i < setup.TimeSigns.size(); ++i) {
        auto& s = song.TimeSigns[i];
        s.Tick = setup.TimeSigns[i].Tick;
        s.Numerator = static_cast<std::uint8_t>(setup.TimeSigns[i].Numerator);
        s.Denominator = static_cast<std::uint8_t>(setup.TimeSigns[i].Denominator);
    }
    // The time-signature map is completed the same way, the first unfilled entry taking this fixed
    // record.
    if (song.TimeSigns[0].Tick < 0) song.TimeSigns[0] = lv::TTimeSign{8, 4, 4, 0, 24};
    for (std::size_t i = 1; i < song.TimeSigns.size(); ++i)
        if (song.TimeSigns[i].Tick < 0) {
            song.TimeSigns[i] = song.TimeSigns[i - 1];
            song.TimeSigns[i].Tick = setup.SongEndTick + 1;
        }

    // With no file track, the maps are filled but no meta events are written.
    if (setup.TrackCount > 0) {
        for (const auto& t : setup.Tempos) {
            // Tempo as three big-endian bytes: 500000 is 0x07A120, giving 07 A1 20.
            std::string data{static_cast<char>((t.Tempo >> 16) & 0xFF),
                             static_cast<char>((t.Tempo >> 8) & 0xFF),
                             static_cast<char>(t.Tempo & 0xFF)};
            AddEvent(song, 0, lv::MakeMetaEvent(0x51, data, t.Tick));
        }
        for (const auto& s : setup.TimeSigns) {
            // Numerator, then the exponent of the denominator, then the fixed bytes 24 and 8: 6/8
            // gives 6, 3, 24, 8.
            std::string data{static_cast<char>(s.Numerator),
                             static_cast<char>(ExponentOf(s.Denominator)), 24, 8};
            AddEvent(song, 0, lv::MakeMetaEvent(0x58, data, s.Tick));
        }
    }
    for (auto& track : song.Tracks)
        track.Rewind();

    if (setup.BuildTimes) {
        lv::BuildTimeZones(song);
        lv::ComputeEventTimes(song);
    }
    return song;
}

TMidiEvent& AddEvent(TSong& song, std::size_t track, TMidiEvent event) {
    auto& t = song.Tracks.at(track);
    // The scan skips past events of equal tick and stops at Last, so the end-of-track stays last.
    // With events at 0, 480 and 480, a new one at 480 lands after the second 480; one past the
    // song end still goes before the end-of-track.
    auto pos = std::next(t.Head()); // never before the head
    const auto last = t.Last();
    while (pos != last && pos->Tick <= event.Tick)
        ++pos;
    // The flag is read before the event is moved into Insert.
    const bool counted = lv::IsCountedKind(event);
    return *t.Insert(pos, std::move(event), counted);
}

TMidiEvent& AppendEvent(TSong& song, std::size_t track, TMidiEvent event) {
    auto& t = song.Tracks.at(track);
    const bool counted = lv::IsCountedKind(event);
    // Goes straight before Last, whatever its tick.
    return *t.Insert(t.Last(), std::move(event), counted);
}

TMidiEvent& AddLyric(TSong& song, std::int32_t tick, const std::string& text) {
    return AddEvent(song, song.LyricsTrackIndex(), lv::MakeMetaEvent(5, text, tick));
}

TMidiEvent& AddText(TSong& song, std::size_t track, std::int32_t tick, const std::string& text) {
    return AddEvent(song, track, lv::MakeMetaEvent(1, text, tick));
}

void AddNote(TSong& song, std::size_t track, std::int32_t tick, std::int32_t length, int channel,
             int key, int velocity) {
    // The note-on uses status 0x90 | channel; the note-off uses 0x80 | channel with velocity 64 at
    // tick + length, each placed in tick order.
    AddEvent(song, track,
             lv::MakeShortEvent(static_cast<std::uint8_t>(0x90 | channel),
                                static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity),
                                tick));
    AddEvent(song, track,
             lv::MakeShortEvent(static_cast<std::uint8_t>(0x80 | channel),
                                static_cast<std::uint8_t>(key), 64, tick + length));
}

void SetSongEnd(TSong& song, std::int32_t tick) {
    song.SongEndTick = tick;
    // Assumes each track's last event is its end-of-track; event times are left as they were.
    for (auto& track : song.Tracks)
        track.Events.back().Tick = tick;
}

void SetSyllables(TSong& song, const std::vector<std::pair<std::int32_t, std::string>>& rows) {
    // The table is sized to the rows, then each entry is filled, with SavedTick matching Tick.
    song.Lyrics.Assign(lv::AHyphens(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto& h = song.Lyrics.Entries()[i];
        h.Tick = h.SavedTick = rows[i].first;
        h.Text = rows[i].second;
        // Without time zones, PosText keeps whatever the new entry held.
        if (song.TimeZoneCount() > 0) h.PosText = lv::TickToPosText(song, h.Tick);
    }
}

std::vector<std::pair<std::int32_t, std::string>> SyllableRows(const TSong& song) {
    std::vector<std::pair<std::int32_t, std::string>> rows;
    for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i)
        rows.emplace_back(song.Lyrics.Entries().at(i).Tick, song.Lyrics.Entries().at(i).Text);
    return rows;
}

std::vector<std::pair<std::int32_t, std::string>> MetaRows(const TSong& song, std::size_t track,
                                                           int metaType) {
    std::vector<std::pair<std::int32_t, std::string>> rows;
    for (const auto& e : song.Tracks.at(track).Events)
        if (e.IsMeta(metaType)) rows.emplace_back(e.Tick, e.Data);
    return rows;
}

std::string CheckTrackInvariants(TSong& song) {
    return lv::CheckInvariants(song);
}

lv::AByte TwoSyllableSongFile() {
    // Format 1 with 480 ticks per quarter; track 0 carries the tempo and time signature only.
    TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack(3840);
    auto& t = smf.AddTrack();
    t.Program(0, 0, 5);
    // The title and the singer each come as a lyric followed by a "\r" line break, before the two
    // sung syllables.
    t.Lyric(108, "Title").Lyric(4, "\r").Lyric(4, "Singer").Lyric(4, "\r");
    t.NoteOn(360, 0, 60, 100).Lyric(0, "Hel").NoteOff(400, 0, 60);
    t.NoteOn(80, 0, 62, 100).Lyric(0, "lo").NoteOff(400, 0, 62).EndOfTrack(480);
    return smf.Build();
}

} // namespace lvtest
