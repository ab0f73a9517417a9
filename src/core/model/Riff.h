#pragma once
// Songs in a RIFF wrapper: "RIFF", the size of what follows, "RMID", then
// chunks (four-letter name, little-endian size, data, a pad byte after odd
// data); the Standard MIDI File is the data of the "data" chunk. The song is
// read from the inner file and written back into the same wrapper, every
// other chunk kept as it was and the sizes fitted to the new inner file.
#include <cstdint>

#include "model/MidiEvent.h"

namespace lv {

struct TRiffWrapper {
    bool Present = false;
    AByte Head;                 // the wrapper up to the data of the "data" chunk
    AByte Tail;                 // what follows that data: its pad byte, later chunks
    std::uint32_t DataSize = 0; // the data chunk's size as read
    std::uint32_t RiffSize = 0; // the RIFF size as read
};

// Whether the image starts as a RIFF song ("RIFF", four bytes, "RMID").
bool IsRiffMidi(const AByte& image);

// When the image is a RIFF song, replaces it with the inner file and returns
// the wrapper; any other image is left alone (Present false). A RIFF song
// without a whole "data" chunk raises EMidiError with the message of the
// language.
TRiffWrapper UnwrapRiffMidi(AByte& image, const std::string& language);

// The inner file in the wrapper: the data chunk's size is the file's, the
// pad byte follows odd data, the RIFF size grows or shrinks by as much as
// the chunk did; the chunks after it stay.
AByte WrapRiffMidi(const TRiffWrapper& wrapper, const AByte& inner);

} // namespace lv
