/*
 * Builds one large format-1 standard MIDI file in memory for the benchmarks, together with a count
 * of the events it holds. GenerateSong writes the header, builds each track body with Meta and
 * Vlq, and wraps it with Chunk. Chunk adds only the MTrk header and the length, so each body
 * writes its own end-of-track meta first.
 */
#pragma once
// The large generated song of the benchmarks: 16 tracks, 500 000 channel
// events, 3 000 lyric events, 50 tempo changes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "model/Song.h"
#include "writer/Vlq.h"

namespace lvbench {

using lv::AByte;

inline void Vlq(AByte& out, std::uint32_t v) {
    lv::AppendVlq(out, v);
}

inline void Chunk(AByte& file, const AByte& body) {
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    const auto n = static_cast<std::uint32_t>(body.size());
    for (int s = 24; s >= 0; s -= 8)
        file.push_back(static_cast<std::uint8_t>(n >> s));
    file.insert(file.end(), body.begin(), body.end());
}

inline void Meta(AByte& t, std::uint32_t delta, int type, const std::string& data) {
    Vlq(t, delta);
    t.push_back(0xFF);
    t.push_back(static_cast<std::uint8_t>(type));
    Vlq(t, static_cast<std::uint32_t>(data.size()));
    t.insert(t.end(), data.begin(), data.end());
}

struct TGenerated {
    AByte Image;
    std::int64_t Events = 0; // channel, lyric and tempo events written
};

// Track 0: 50 tempo changes; track 1: melody with the lyrics; tracks 1..15 share
// the channel events.
inline TGenerated GenerateSong() {
    constexpr int kTracks = 16;
    constexpr int kChannelEvents = 500000;
    constexpr int kLyrics = 3000;
    constexpr int kTempos = 50;
    constexpr std::uint32_t kDivision = 480;
    TGenerated g;
    AByte& f = g.Image;
    f.insert(f.end(),
             {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, kTracks, kDivision >> 8, kDivision & 0xFF});

    // 500 000 / 15 gives 33 333 events per track, and songTicks = 16 666 notes x 120 ticks = 1 999
    // 920, so the 49 later tempo changes fall 39 998 ticks apart.
    const int perTrack = kChannelEvents / (kTracks - 1);
    const std::uint32_t songTicks = static_cast<std::uint32_t>(perTrack / 2) * 120;

    AByte t0;
    Meta(t0, 0, 3, "Tempo");
    Meta(t0, 0, 0x58, std::string("\x04\x02\x18\x08", 4));
    for (int k = 0; k < kTempos; ++k) {
        // Tempo in microseconds per quarter note, rising from 400 000 to 596 000 and written as
        // three big-endian bytes.
        const std::uint32_t us = 400000 + static_cast<std::uint32_t>(k) * 4000;
        Meta(t0, k == 0 ? 0 : songTicks / kTempos, 0x51,
             std::string{char(us >> 16), char((us >> 8) & 0xFF), char(us & 0xFF)});
        ++g.Events;
    }
    Meta(t0, 0, 0x2F, "");
    Chunk(f, t0);

    int written = 0;
    for (int tr = 1; tr < kTracks; ++tr) {
        AByte t;
        const int ch = (tr - 1) % 16;
        // The last track takes the remainder: 500 000 - 14 x 33 333 = 33 338 events, which is 16
        // 669 notes.
        const int count = tr == kTracks - 1 ? kChannelEvents - written : perTrack;
        const int notes = count / 2;
        // Only track 1 carries lyrics: 16 666 / 3 000 gives one lyric every 5 notes, which would
        // make 3 334, so the cap stops them at 3 000.
        const int lyricEvery = tr == 1 ? std::max(1, notes / kLyrics) : 0;
        int lyrics = 0;
        Meta(t, 0, 3, "Track " + std::to_string(tr));
        for (int n = 0; n < notes; ++n) {
            if (lyricEvery && n % lyricEvery == 0 && lyrics < kLyrics) {
                Meta(t, 0, 5, (lyrics % 8 == 7) ? "la\r" : "la");
                ++lyrics;
                ++g.Events;
            }
            const std::uint8_t key = static_cast<std::uint8_t>(48 + (n * 7 + tr) % 36);
            Vlq(t, 0);
            t.insert(t.end(), {static_cast<std::uint8_t>(0x90 | ch), key, 100});
            Vlq(t, 120);
            t.insert(t.end(), {key, 0}); // running status, velocity 0
        }
        // An odd count (33 333) gets one controller 7 event, so the track holds exactly count
        // channel events.
        if (count % 2) {
            Vlq(t, 0);
            t.insert(t.end(), {static_cast<std::uint8_t>(0xB0 | ch), 7, 100});
        }
        written += count;
        Meta(t, 0, 0x2F, "");
        Chunk(f, t);
    }
    // Events = 50 tempos + 3 000 lyrics + 500 000 channel events = 503 050.
    g.Events += written;
    return g;
}

} // namespace lvbench
