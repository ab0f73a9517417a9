#include "session/CommandTable.h"

#include "playback/MidiPlayer.h"
#include "session/Session.h"

namespace lv {

namespace handler {

// The commands that need no dialog.
bool RemovePunctuation(TSession& s) {
    // A rejected clean-up leaves the text in MTC editing to be mended there.
    s.RemovePunctuation();
    return true;
}
bool UpperCase(TSession& s) {
    s.UpperCase();
    return true;
}
bool HideNote(TSession& s) {
    // The note at or after the player's place; without playback, the song's start.
    s.HideNote(s.Player() ? s.Player()->PositionMs() : 0);
    return true;
}
bool UndoHideNote(TSession& s) {
    s.UndoHideNote();
    return true;
}
bool Quantize(TSession& s) {
    s.Quantize();
    return true;
}
bool UndoQuantize(TSession& s) {
    s.UndoQuantize();
    return true;
}
bool DeleteLyrics(TSession& s) {
    return s.DeleteLyrics();
}
bool Undo(TSession& s) {
    return s.Undo();
}
bool Redo(TSession& s) {
    return s.Redo();
}

} // namespace handler

const TCommandInfo& CommandInfo(TCommand c) {
    return kCommandTable[CommandIndex(c)];
}

const TCommandInfo* CommandByCliName(const std::string& name) {
    for (const TCommandInfo& info : kCommandTable)
        if (info.CliName && name == info.CliName) return &info;
    return nullptr;
}

} // namespace lv
