#pragma once
// The melody notes as linking sees them, with how long each sounds and the
// silence before it: a note after a rest starts a phrase, which is where a
// sung line usually begins.
#include <cstdint>
#include <vector>

#include "model/Song.h"

namespace lv {

struct TMelodyNote {
    std::int32_t Tick = 0; // onset
    std::int32_t End = 0;  // when the last note sounding before the next onset stops
    std::int32_t Rest = 0; // silence between the notes before it and its onset
    bool Short = false;    // a sixteenth or shorter: an ornament or a pickup
    // In a melody that hardly ever rests: the note before is held at least
    // twice as long as the melody's usual note, where a singer breathes.
    bool AfterLongNote = false;
};

// The visible melody note-ons linking can use, each strictly later than the
// one before (chord members and notes at tick 0 are left out, as linking does).
// The first note's rest is the time from the song's start. Where a note's end
// cannot be found in its track, it sounds up to the next onset.
std::vector<TMelodyNote> LinkableMelody(const TSong& song);

// Silence of at least a sixteenth before a note, the first note of all, or
// in a melody without rests a note after a long one.
bool StartsPhrase(const std::vector<TMelodyNote>& notes, std::size_t i, std::int32_t division);

} // namespace lv
