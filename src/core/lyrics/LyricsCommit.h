#pragma once
// The one step after every change to a song's lyric entries: the position
// texts are made afresh from the ticks, the lyric events are rebuilt from the
// entries while the player holds still, and so is the prompter track. No
// command refreshes a position text or rebuilds events by hand.
#include "model/Song.h"
#include "model/SongContext.h"

namespace lv {

// Refreshes the position texts (not while a batch runs: it shows none) and
// rebuilds the lyric and prompter events (see RebuildLyricEvents).
void CommitLyrics(TSong& song, TSongContext& ctx);

} // namespace lv
