#pragma once
// The lyric events of a song, made from its syllable table.
#include "model/Song.h"

namespace lv {

// Replaces the lyric events of the lyrics track with events made from the
// table (the text events the lyrics were read from go as well). The player
// must hold still meanwhile. Returns false when nothing was written: the song
// has no lyrics track, or no entry is in use (the old events are gone then
// all the same).
bool RewriteLyricEvents(TSong& song);

// Makes the position text of every lyric entry afresh from its tick
// ("001.01.000"). Raises ERangeError for a tick whose bar or beat leaves its
// field; the entries before it have their new texts then.
void RefreshPositionTexts(TSong& song);

} // namespace lv
