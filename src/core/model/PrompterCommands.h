#pragma once
// The prompter commands a song carries: reading a file may take old ones out,
// and the prompter track is written afresh without them.
#include "model/Song.h"

namespace lv {

// Removes old prompter commands from Tracks[PrompterTrackIndex].
void RemovePrompterCommands(TSong& song);

} // namespace lv
