#pragma once
// Every command a person can give the program, in one table: its captions and
// hint in German and English, its access key, its shortcut, where its menu
// item sits, which states enable it, the session function that carries it
// out where no window is needed, and its name on the command line.
//
// Adding a menu command: a value here and its row in CommandTable.cpp, and
// its handler (a session member or a function of the row, or a window slot
// when it needs a dialog).
#include <array>
#include <cstddef>
#include <string>

#include "text/Messages.h"

namespace lv {

class TSession;

// In menu order: a menu, then its items.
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

// The shortcut of a command: the platform's own key for the usual ones.
enum class TShortcut { None, Open, Save, SaveAs, Quit, Undo, Redo, HelpContents };

// Where a command sits: a menu of the menu bar, an item of the menu bar
// itself, or an item of a menu.
enum class TPlace { Menu, MenuBarItem, MenuItem };

// How opening a song sets a command (the others keep their state).
enum class TOnOpen { Keep, On, Off, IfLyrics, IfNoLyrics };

// The text states that enable a command (a set of these bits); a command
// without any is left alone when the state changes.
enum TTextStates : unsigned {
    kInNormal = 1,
    kInEditing = 2,
    kInMtcEditing = 4,
    kNeedsHiddenNote = 8, // and a hidden note to show again
};

// Carries the command out on the session alone; false when it was declined
// and nothing changed (the window then leaves the view as it is).
using TSessionHandler = bool (*)(TSession&);

// The fixed data of one command (the rows name only what they need).
struct TCommandInfo {
    TCommand Command;
    TPlace Place = TPlace::MenuItem;
    const char* ObjectName = nullptr;   // of the menu item; tests find items by it
    TMessage Caption{nullptr, nullptr}; // in the main menu
    // The letter underlined in the caption (its first occurrence, any case),
    // distinct within its menu in each language.
    TMessage AccessKey{nullptr, nullptr};
    TMessage Hint{"", ""}; // status tip and tooltip
    TShortcut Shortcut = TShortcut::None;
    const char* SeparatorBefore = nullptr; // object name of a separator above the item
    // The text pop-up menu: the item's object name (nullptr: not there), its
    // caption and a separator above it.
    const char* PopupObjectName = nullptr;
    TMessage PopupCaption{nullptr, nullptr};
    const char* PopupSeparatorBefore = nullptr;
    bool EnabledAtStart = false;
    TOnOpen OnOpen = TOnOpen::Keep;
    unsigned States = 0; // TTextStates
    bool LockedWhilePlaying = false;
    TSessionHandler Handler = nullptr; // nullptr: the window carries it out (a dialog)
    const char* CliName = nullptr;     // its command in lyrivox-cli; nullptr: none
};

// In enum order; CommandInfo(c).Command == c.
const TCommandInfo& CommandInfo(TCommand c);

// The command lyrivox-cli runs under this name; nullptr when there is none.
const TCommandInfo* CommandByCliName(const std::string& name);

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
inline bool LockedWhilePlaying(TCommand c) {
    return CommandInfo(c).LockedWhilePlaying;
}

} // namespace lv
