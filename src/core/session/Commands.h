#pragma once
// Every command a person can give the program, with its German and English
// caption and the state it starts in. The window maps each command to its
// menu items; the session decides which are enabled and what they say.
#include <array>
#include <cstddef>
#include <string>

#include "text/Messages.h"

namespace lv {

enum class TCommand {
    // File
    FileMenu,
    FileOpen,
    FileSave,
    FileSaveAs,
    FileBatch,
    FileExit,
    // Text
    TextMenu,
    TextLoad,
    TextSave,
    TextSaveAs,
    TextEdit,
    TextEditMtc,
    TextHyphenate,
    TextFindReplace,
    TextRemovePunctuation,
    TextUpperCase,
    TextHideNote,
    TextUndoHideNote,
    TextLink,
    TextQuantize,
    TextUndoQuantize,
    TextMove,
    TextDelete,
    TextExportLrc,
    TextImportLrc,
    TextFont,
    // Edit
    EditMenu,
    EditUndo,
    EditRedo,
    EditTempo,
    EditTranspose,
    // View
    ViewMenu,
    ViewPrompterPreview,
    // Options and help
    Options,
    HelpMenu,
    HelpManual,
    HelpAbout,
};

inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(TCommand::HelpAbout) + 1;

inline constexpr std::size_t CommandIndex(TCommand c) {
    return static_cast<std::size_t>(c);
}

// The fixed data of one command.
struct TCommandInfo {
    TCommand Command;
    TMessage Caption;      // in the main menu
    TMessage PopupCaption; // in the text pop-up menu ({nullptr, nullptr}: not there)
    bool EnabledAtStart;
};

// In enum order; CommandInfo(c).Command == c.
const TCommandInfo& CommandInfo(TCommand c);

// What the window shows for a command right now.
struct TCommandView {
    bool Enabled = false;
    std::string Caption;
    std::string PopupCaption; // empty when the command is not in the pop-up menu
};

// The three states of the lyrics: shown, edited as text, edited with positions.
enum class TTextMenuState { Normal, Editing, MtcEditing };

// The commands a playing song locks: File, Text, Options and Edit > Tempo
// (with everything inside the File and Text menus).
bool LockedWhilePlaying(TCommand c);

} // namespace lv
