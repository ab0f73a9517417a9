/*
 * A fixed table of the main window's menu entries and the text pop-up menu. Each entry gives the
 * object name of a menu item and the object name of the menu it belongs to. It also gives the
 * command the item triggers, or no command for a separator. Order in the array is display order:
 * each top-level menu entry (Parent "" and Popup false) is followed by its children. All pop-up
 * entries come last and have Parent "". A command may appear on more than one item; TextEdit,
 * TextHyphenate and TextLink each have a main-menu item and a pop-up item.
 */
#pragma once
// The menus of the main window: which object name each item has, where it
// sits and which command of the session it gives. Captions and enabled states
// come from the session.
#include <optional>

#include "session/Commands.h"

namespace lv {

// Popup has a default, so the main-menu entries in the table are written with three values and
// only the pop-up entries spell out true.
struct TMenuItemDef {
    const char* Name;                // object name
    // A non-empty Parent matches the Name of an earlier top-level entry. Every child in the table
    // follows its parent, so a single pass in array order finds each parent already built.
    const char* Parent;              // the menu it sits in; "" for the menu bar or the pop-up
    // Top-level entries carry a command too (FileMenu, TextMenu and so on). MainMenu_Options has
    // no children in the table, so its command stands for the menu-bar entry itself.
    std::optional<TCommand> Command; // none: a separator
    // Pop-up entries keep Parent "" because the pop-up has no submenus. Separators there are told
    // apart only by their object names.
    bool Popup = false;              // an item of the text pop-up menu
};

// The main menu in its order, then the text pop-up menu.
inline const TMenuItemDef kMenuItems[] = {
    {"MainMenu_Datei", "", TCommand::FileMenu},
    {"MainMenu_DateiOeffnen", "MainMenu_Datei", TCommand::FileOpen},
    {"MainMenu_DateiSpeichern", "MainMenu_Datei", TCommand::FileSave},
    {"MainMenu_DateiSpeichernUnter", "MainMenu_Datei", TCommand::FileSaveAs},
    {"MainMenu_DateiBar1", "MainMenu_Datei", std::nullopt},
    {"MainMenu_DateiMultiOeffnen", "MainMenu_Datei", TCommand::FileBatch},
    {"MainMenu_DateiBar2", "MainMenu_Datei", std::nullopt},
    {"MainMenu_DateiProgrammBeenden", "MainMenu_Datei", TCommand::FileExit},
    {"MainMenu_Text", "", TCommand::TextMenu},
    {"MainMenu_TextLaden", "MainMenu_Text", TCommand::TextLoad},
    {"MainMenu_TextSpeichern", "MainMenu_Text", TCommand::TextSave},
    {"MainMenu_TextSpeichernUnter", "MainMenu_Text", TCommand::TextSaveAs},
    {"MainMenu_TextEdit", "MainMenu_Text", TCommand::TextEdit},
    {"MainMenu_TextEditMTC", "MainMenu_Text", TCommand::TextEditMtc},
    {"MainMenu_TextHyphenate", "MainMenu_Text", TCommand::TextHyphenate},
    {"MainMenu_TextFindReplace", "MainMenu_Text", TCommand::TextFindReplace},
    {"MainMenu_TextExtractPunctuation", "MainMenu_Text", TCommand::TextRemovePunctuation},
    {"MainMenu_TextUpperCase", "MainMenu_Text", TCommand::TextUpperCase},
    {"MainMenu_TextHideNote", "MainMenu_Text", TCommand::TextHideNote},
    {"MainMenu_TextUndoHideNote", "MainMenu_Text", TCommand::TextUndoHideNote},
    {"MainMenu_TextAssign", "MainMenu_Text", TCommand::TextLink},
    {"MainMenu_TextQuantize", "MainMenu_Text", TCommand::TextQuantize},
    {"MainMenu_TextUndoQuantize", "MainMenu_Text", TCommand::TextUndoQuantize},
    {"MainMenu_TextMove", "MainMenu_Text", TCommand::TextMove},
    {"MainMenu_TextDelete", "MainMenu_Text", TCommand::TextDelete},
    {"MainMenu_TextBarLrc", "MainMenu_Text", std::nullopt},
    {"MainMenu_TextExportLrc", "MainMenu_Text", TCommand::TextExportLrc},
    {"MainMenu_TextImportLrc", "MainMenu_Text", TCommand::TextImportLrc},
    {"MainMenu_TextBarFont", "MainMenu_Text", std::nullopt},
    {"MainMenu_TextSchriftAuswahl", "MainMenu_Text", TCommand::TextFont},
    {"MainMenu_Edit", "", TCommand::EditMenu},
    {"MainMenu_EditUndo", "MainMenu_Edit", TCommand::EditUndo},
    {"MainMenu_EditRedo", "MainMenu_Edit", TCommand::EditRedo},
    {"MainMenu_EditBar1", "MainMenu_Edit", std::nullopt},
    {"MainMenu_EditTempo", "MainMenu_Edit", TCommand::EditTempo},
    {"MainMenu_EditTranspose", "MainMenu_Edit", TCommand::EditTranspose},
    {"MainMenu_View", "", TCommand::ViewMenu},
    {"MainMenu_ViewPrompterPreview", "MainMenu_View", TCommand::ViewPrompterPreview},
    {"MainMenu_Options", "", TCommand::Options},
    {"MainMenu_Help", "", TCommand::HelpMenu},
    {"MainMenu_HelpManual", "MainMenu_Help", TCommand::HelpManual},
    {"MainMenu_HelpSep", "MainMenu_Help", std::nullopt},
    {"MainMenu_HelpInfo", "MainMenu_Help", TCommand::HelpAbout},
    {"PopupMenu_TextEdit", "", TCommand::TextEdit, true},
    {"PopupMenu_TextEditMTC", "", TCommand::TextEditMtc, true},
    {"PopupMenu_TextHyphenate", "", TCommand::TextHyphenate, true},
    {"PopupMenu_TextFindReplace", "", TCommand::TextFindReplace, true},
    {"PopupMenu_TextBar", "", std::nullopt, true},
    {"PopupMenu_TextHideNote", "", TCommand::TextHideNote, true},
    {"PopupMenu_TextUndoHideNote", "", TCommand::TextUndoHideNote, true},
    {"PopupMenu_TextAssign", "", TCommand::TextLink, true},
};

} // namespace lv
