// Two small songs the batch tests run over: one with a lyric (a title and an
// artist line, then a sung line) and one with notes only, in either format.
#pragma once

#include "SmfBuilder.h"

namespace lvtest {

inline lv::AByte LyricSong(int format) {
    TSmfBuilder b(format, 480);
    auto& t = b.AddTrack();
    t.Tempo(0, 600000).TimeSig(0, 4, 2).Program(0, 0, 0);
    const char* words[] = {"Song Title", "\r", "Singer", "\r", "Hel", "lo ", "world", "\r"};
    for (int i = 0; i < 8; ++i)
        t.Lyric(i == 0 ? 0 : 120, words[i]).NoteOn(0, 0, 60 + i, 90);
    t.NoteOff(240, 0, 60, 0).EndOfTrack();
    if (format == 1)
        b.AddTrack()
            .Name(0, "Bass")
            .Program(0, 1, 33)
            .NoteOn(10, 1, 40, 80)
            .NoteOff(480, 1, 40)
            .EndOfTrack();
    return b.Build();
}

inline lv::AByte PlainSong(int format) {
    TSmfBuilder b(format, 96);
    auto& t = b.AddTrack();
    t.Tempo(0, 500000).NoteOn(0, 9, 36, 100).NoteOff(96, 9, 36).EndOfTrack();
    if (format == 1) b.AddTrack().NoteOn(0, 2, 50, 100).NoteOff(48, 2, 50).EndOfTrack();
    return b.Build();
}

} // namespace lvtest
