#pragma once
#include <string>

#include "model/Song.h"
#include "model/SongContext.h"

namespace lv {

// Parses the bytes of a whole file into the model (header values, track lists, lyrics and
// prompter tracks, tempo and time signature maps, SongEndTick, prompter and chord
// detection). Structural errors of the first pass raise EMidiError, reading past the
// end and out-of-range header values ERangeError. The reader asks nobody: commands of
// an older prompter found in the song (PrompterTrackIndex > -1) stay until the caller
// has decided, and CompleteReading finishes the lists.
void ReadMidiFile(TSong& song, TSongContext& ctx, const AByte& image);
// The same, and the bytes are freed as soon as the lists are built, before the
// work that follows on the lists (a large song never holds both for long).
void ReadMidiFile(TSong& song, TSongContext& ctx, AByte&& image);
// Whether the user decides about an older prompter's commands: the song has some, and
// neither prompter support nor a batch run removes them anyway.
bool PrompterCommandsChoiceOpen(const TSong& song, const TSongContext& ctx);
// The question for that decision, in the song's language.
std::string PrompterCommandsQuestion(const TSong& song);
// The work on the lists after the decision: the prompter commands go when chosen (or
// when the settings remove them anyway), controller-32 events are inserted or removed as
// set, the drum channel's lone coarse bank select goes, and MelodyNotes is built.
void CompleteReading(TSong& song, const TSongContext& ctx, bool removePrompterCommands);

} // namespace lv
