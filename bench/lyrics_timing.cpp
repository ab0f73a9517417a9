// Times the lyric timing commands on a long song: MTC editing there and back,
// linking, quantize and undo, move. Prints milliseconds per command.
//   bench_lyrics_timing [SYLLABLES]   (default 20000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../fuzz/FuzzSong.h"
#include "lyrics/EditorText.h"
#include "lyrics/Linking.h"
#include "lyrics/MtcEditing.h"
#include "lyrics/Timing.h"

namespace {

// Builds the song in memory: tempo map first, then one lyric entry and one note-on per syllable,
// with the melody notes framed by a port head and an end-of-track.
lv::TSong MakeLongSong(int syllables) {
    lv::TSong song = lvfuzz::MakeTrackSong(480, 240 * (syllables + 16));
    // A tempo change every 64 bars gives the conversions many zones to go through.
    std::vector<lv::TTempo> tempos;
    // With tick/1920 always a multiple of 64, the test `% 128 == 0` alternates the tempos: tick 0
    // gets 500000, tick 122880 gets 600000, tick 245760 gets 500000 again.
    for (int tick = 0; tick <= song.SongEndTick; tick += 64 * 1920)
        tempos.push_back(lvfuzz::MakeTempo(tick, (tick / 1920) % 128 == 0 ? 500000 : 600000));
    lvfuzz::SetMaps(song, std::move(tempos));

    song.MelodyNotes.push_back(lv::MakePortHead());
    const char* texts[] = {"Song", "\r", "Artist", "\r"};
    for (int i = 0; i < syllables; ++i) {
        lv::THyphens h;
        // The note sits on 240*(i+8) and the syllable up to 6 ticks later. For example, i=10 puts
        // the note on 4320 and the syllable on 4323.
        h.Tick = 240 * (i + 8) + (i % 7);
        // The first four entries come from texts. After them every ninth is "\r", i%3==0 gives "lu
        // " and the rest "la". For example, i=8 is "\r", i=9 is "lu " and i=10 is "la".
        h.Text = i < 4 ? texts[i] : (i % 9 == 8 ? "\r" : (i % 3 ? "la" : "lu "));
        h.SavedTick = h.Tick;
        // The tempo map set just above is already in place here, so PosText is converted through
        // the final zones.
        h.PosText = lv::TickToPosText(song, h.Tick);
        song.Lyrics.Entries().push_back(h);
        song.MelodyNotes.push_back(lv::MakeShortEvent(0x90, 60, 100, 240 * (i + 8)));
    }
    song.MelodyNotes.push_back(lv::MakeEndOfTrack(song.SongEndTick));
    return song;
}

void Time(const char* name, const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
    std::printf("%-28s %9.2f ms\n", name, ms.count());
}

} // namespace

int main(int argc, char** argv) {
    // Values below 8, and text that atoi reads as 0, become 8.
    const int syllables = argc > 1 ? std::max(8, std::atoi(argv[1])) : 20000;
    lv::TSong song = MakeLongSong(syllables);
    lv::TSongContext ctx;
    std::printf("%d syllables, %d time zones\n", syllables, song.TimeZoneCount());
    lv::TEditorText editor;
    // The commands run in this order on one song and one context. Each timing therefore sees the
    // song as the previous command left it: Finish follows Start, Undo follows Quantize, and -750
    // ms moves the lyrics back after +750 ms.
    Time("StartMtcEditing", [&] { lv::StartMtcEditing(song, ctx, editor); });
    Time("FinishMtcEditing", [&] { lv::FinishMtcEditing(song, ctx, editor); });
    Time("LinkSyllables", [&] { lv::LinkSyllables(song, ctx); });
    Time("QuantizeLyrics", [&] { lv::QuantizeLyrics(song, ctx); });
    Time("UndoQuantizeLyrics", [&] { lv::UndoQuantizeLyrics(song, ctx); });
    Time("MoveLyrics +750 ms", [&] { lv::MoveLyrics(song, ctx, 750); });
    Time("MoveLyrics -750 ms", [&] { lv::MoveLyrics(song, ctx, -750); });
    return 0;
}
