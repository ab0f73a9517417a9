#pragma once
// What a command on a song needs beside the song itself: the state of the
// window showing it, and the links to the outside (questions and messages,
// the player). The session owns one next to its song; the CLI, the batch
// runner, the tests and the benches make their own.
#include <cstdint>

#include "text/UserDialogs.h"

namespace lv {

// What the lyric upkeep needs of the player: its position and Locate.
class TPlayerLink {
  public:
    virtual ~TPlayerLink() = default;
    virtual std::int32_t PositionMs() const = 0;
    virtual void Locate(std::int32_t ms) = 0;
};

struct TSongContext {
    // Window state
    bool EditMode = false;
    std::int32_t SelectedSyllable = -1;
    bool AtLineEnd = false;
    bool RulesQuestionPending = false;
    bool LyricsRecorded = false;
    bool BatchMode = false; // the batch window is visible

    // Environment
    TUserDialogs* Dialogs = nullptr; // nullptr: questions are answered No
    TPlayerLink* Player = nullptr;   // nullptr: no player to re-prime

    TUserDialogs& UserDialogs() const;
};

} // namespace lv
