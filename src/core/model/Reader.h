#pragma once
#include "model/Song.h"
#include "model/SongContext.h"

namespace lv {

// Parses the bytes of a whole file into the model (header values, track lists, lyrics and
// prompter tracks, tempo and time signature maps, SongEndTick, MelodyNotes,
// prompter and chord detection). Structural errors of the first pass raise
// EMidiError, reading past the end and out-of-range header values ERangeError.
void ReadMidiFile(TSong& song, TSongContext& ctx, const AByte& image);
// The same, and the bytes are freed as soon as the lists are built, before the
// work that follows on the lists (a large song never holds both for long).
void ReadMidiFile(TSong& song, TSongContext& ctx, AByte&& image);

} // namespace lv
