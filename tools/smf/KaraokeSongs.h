#pragma once
// Karaoke songs shaped like the ones of a real library: soft-karaoke text
// event songs ("@" header lines, "\" and "/" line marks) and lyric-event
// songs, format 0 and 1, duets, Latin-1 and Japanese (Shift-JIS, UTF-8)
// texts, and the awkward shapes real files come in (a line-mode system
// exclusive, a sung second line, fewer melody notes than syllables, a
// syllable at the song's end, a copyright notice, a damaged tail, trailing
// blanks and empty lines). Each song is built from its number alone: the
// same number always gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "SmfBuilder.h"

namespace lvtest {

struct TKaraokeSong {
    std::uint32_t Number = 0;
    // "k0042-f1-lyric-latin1-line-sysex": the number and every shape it carries.
    std::string Name;
    AByte Image;
    int Format = 1;
    // The shapes it carries (see KaraokeShapeNames()).
    std::vector<std::string> Shapes;
    bool Has(const std::string& shape) const;

    // What a careful reader finds in it.
    // The title and performer lines, as shown ("" when the song has none).
    std::string Title, Performer;
    // The sung lines after them, syllable by syllable, blanks at either end of
    // a syllable left out; empty lines are not listed.
    std::vector<std::vector<std::string>> Lines;
    // Note-ons with a velocity that can still be read (a damaged tail loses
    // the ones cut off), and of them the ones on the melody channel (1).
    int NoteOns = 0;
    int MelodyNotes = 0;
    // The texts of the copyright notices.
    std::vector<std::string> Copyrights;

    int SungSyllables() const;
};

// Every shape name a generated song can carry:
//   kar            soft-karaoke text events          lyric         lyric events
//   format0/format1                                  duet          two singers on two tracks
//   ascii, latin1, sjis, utf8                        sjis-5c5f     Shift-JIS with \ and _ trail
//   bytes line-sysex     the system exclusive F0 .. 00 20 24 00 .. on a song of syllables
//   whole-lines    lyric events that are whole lines, with that system exclusive
//   sung-second-line  no title lines, the first words at tick 108: the first two
//                  lines are sung, several syllables each
//   few-notes      fewer melody notes than sung syllables
//   sparse-melody  a melody note for every third syllable only, playing on to the end
//   end-syllable   a syllable at the song's last tick
//   copyright      a copyright notice (format0 + copyright: the format-0 shape)
//   no-end-of-track   the last track stops without its end-of-track
//   cut-file       the file ends inside the last track
//   blanks         trailing blanks and empty lines
const std::vector<std::string>& KaraokeShapeNames();

TKaraokeSong MakeKaraokeSong(std::uint32_t number);
// Songs 0 .. count-1.
std::vector<TKaraokeSong> KaraokeLibrary(std::uint32_t count);

} // namespace lvtest
