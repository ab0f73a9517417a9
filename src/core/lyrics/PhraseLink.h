#pragma once
// Times the whole lyric from the melody line by line: each lyric line goes to
// a phrase of the melody, so that a note no one sings (a pickup, an ornament,
// an instrumental phrase on the melody channel) or a syllable missing from
// the text disturbs at most its own line, where the plain link shifts every
// later line.
#include <cstdint>
#include <string>
#include <vector>

#include "model/Song.h"
#include "model/SongContext.h"

namespace lv {

// A lyric line that did not get exactly one note per syllable.
struct TPhraseLine {
    std::int32_t Line = 0;       // sung line, from 1, as the link check counts them
    std::int32_t FirstEntry = 0; // its entries in the syllable table
    std::int32_t EndEntry = 0;
    std::int32_t Skipped = 0; // melody notes inside or next to it left without a syllable
    std::int32_t Shared = 0;  // syllables that share a note with the one before
};

struct TPhraseLinkResult {
    std::int32_t Lines = 0;       // sung lines
    std::int32_t Syllables = 0;   // sung syllables
    std::int32_t Notes = 0;       // melody notes linking can use
    std::int32_t WithoutNote = 0; // sung syllables the melody had no note for
    // The tick each sung line now starts on, in line order.
    std::vector<std::int32_t> LineTicks;
    std::vector<TPhraseLine> Uneven;
    std::string Report; // in the song's language
};

// Aligns the lyric lines with the melody by dynamic programming over lines
// and notes: a line should start on a note after a rest and take as many
// notes as it has sung syllables; where the syllables' present ticks say
// when they are sung, a line should also start near its tick. Notes between
// lines that form a phrase of their own are passed over cheaply; notes
// skipped inside a line, or syllables sharing a note, cost more, short notes
// less than long ones. Within a line the syllables are then matched to its
// notes the same way. Header, attached syllables, line breaks and bar markers
// are timed as the plain link times them; the lyric events are rebuilt.
TPhraseLinkResult LinkSyllablesByPhrases(TSong& song, TSongContext& ctx);

} // namespace lv
