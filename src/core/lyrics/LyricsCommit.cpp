/*
 * Refreshes each lyric entry's position text from its tick unless a batch runs, then always
 * rebuilds the lyric events.
 */
#include "lyrics/LyricsCommit.h"

#include "lyrics/TextView.h"
#include "model/LyricEvents.h"

namespace lv {

void CommitLyrics(TSong& song, TSongContext& ctx) {
    if (!ctx.BatchMode) RefreshPositionTexts(song);
    RebuildLyricEvents(song, ctx);
}

} // namespace lv
