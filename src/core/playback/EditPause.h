#pragma once
// Holding playback still while the song changes.
//
// The player thread walks the event lists and reads the event times; nothing
// else may change them while it plays. Every change to events or times runs
// while a TEditPause lives:
//
//     TEditPause pause(player);   // a playing player falls silent here
//     ...change events and times...
//                                 // here it goes on from where it stood
#include <cstdint>

#include "model/Song.h"
#include "model/SongContext.h"

namespace lv {

class TMidiPlayer;

// While one lives, the player does not play: a playing player is paused
// (silenced, its position kept) and Start is refused. When it ends, the
// player is located at the kept position -- or at the one given to
// RelocateTo -- which rebuilds its play cursors and channel state from the
// events as they now are, and playback resumes if it was playing. Pauses
// nest; playback resumes when the last one ends.
class TEditPause {
  public:
    // nullptr: there is no player and nothing to hold.
    explicit TEditPause(TMidiPlayer* player);
    // The song's player link. A link that is not a TMidiPlayer has no thread
    // to hold; it is only located when the pause ends.
    explicit TEditPause(TPlayerLink* link);
    ~TEditPause();
    TEditPause(const TEditPause&) = delete;
    TEditPause& operator=(const TEditPause&) = delete;

    // Whether the player was playing when the pause began.
    bool WasPlaying() const { return Playing; }
    // The position when the pause began, in ms.
    std::int32_t PausedAtMs() const { return PausedAt; }
    // Where the player is located when the pause ends (for edits after which
    // the kept position means something else). Targets beyond the song are
    // ignored there, as by Locate.
    void RelocateTo(std::int32_t ms) { Target = ms; }
    // The player stays paused when the pause ends.
    void KeepStopped() { Resume = false; }

  private:
    TMidiPlayer* Player = nullptr;
    TPlayerLink* Link = nullptr;
    bool Playing = false;
    bool Resume = false;
    std::int32_t PausedAt = 0;
    std::int32_t Target = 0;
};

} // namespace lv
