#pragma once
// English karaoke songs whose melody channel carries more than the sung
// notes, as real files do: a pickup note before a line, a grace note before
// a syllable's note, an instrumental phrase (and an intro) on the melody
// channel. The lyric events sit on the producer's notes, one syllable per
// note; the song's words are also given as plain hyphenated text, with one
// syllable missing where asked (two syllables of a word written as one).
// Each song is built from its number alone: the same number always gives the
// same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "SmfBuilder.h"

namespace lvtest {

struct TPhraseSongShape {
    bool Pickups = true;         // a sixteenth leading into some lines
    bool Ornaments = true;       // a short grace note before some syllables
    bool Interludes = true;      // an intro and instrumental phrases on the melody channel
    bool MissingSyllable = true; // the words text lacks one syllable
    bool RunOnLines = false;     // some lines follow the line before without a rest
    bool Lyrics = true;          // lyric events at the producer's ticks (else a song without words)
};

struct TPhraseSong {
    std::uint32_t Number = 0;
    std::string Name;
    AByte Image;
    int Division = 480;
    std::string Title, Performer;
    // The sung lines, syllable by syllable ("to", "night "; a blank ends a word).
    std::vector<std::vector<std::string>> Lines;
    // The tick of the note each line's first syllable is sung on.
    std::vector<std::int32_t> LineTicks;
    // The words as a producer types them: title, performer, then one line per
    // sung line with "-" between the syllables of a word; "\r\n" ends a line.
    std::string Words;
    // The line (from 0) whose syllable is missing from Words, -1 when none.
    int MissingLine = -1;
    // Lines that start without a rest before them.
    std::vector<int> RunOnLines;
    int ExtraNotes = 0; // melody notes no syllable is sung on
};

TPhraseSong MakePhraseSong(std::uint32_t number, const TPhraseSongShape& shape = {});

} // namespace lvtest
