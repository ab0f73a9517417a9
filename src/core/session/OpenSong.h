#pragma once
#include <string>

#include "lyrics/TextView.h"
#include "model/Song.h"
#include "model/SongContext.h"

namespace lv {

// What the window shows after an open; the model itself is already complete.
struct TOpenResult {
    bool HasLyrics = false;
    std::string ViewText;  // the text view's contents ("\r\n" line ends)
    THighlight Highlight;  // no syllable selected
    std::string TempoHint; // "Tempo: " and the first tempo's BPM
};

// The whole open pipeline on the model (no window): frees the previous song,
// reads the file, applies the playback speed, completes the maps, builds the
// time tables, collects XF chords, extracts the lyrics, places title and
// performer, fills position texts and rebuilds the lyric events. Failures raise
// EMidiError (also for a file that cannot be read) or ERangeError; the song is
// then not loaded. The context's window state starts anew (nothing selected,
// editing when the song has no lyrics), and its player goes back to the start.
TOpenResult OpenSong(TSong& song, TSongContext& ctx, const std::string& fileName);
// The same from bytes already in memory (tests, fuzzing).
TOpenResult OpenSongFromImage(TSong& song, TSongContext& ctx, AByte image,
                              const std::string& fileName);
// Both for callers without a window (tools, benches, fuzzing): a fresh
// context, questions are answered No.
TOpenResult OpenSong(TSong& song, const std::string& fileName);
TOpenResult OpenSongFromImage(TSong& song, AByte image, const std::string& fileName);
// Releases every list and the syllable table.
void FreeSong(TSong& song);

} // namespace lv
