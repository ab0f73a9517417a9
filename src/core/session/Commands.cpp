/*
 * Holds the fixed data of every command (German and English captions for the main menu and the
 * text pop-up, and whether it starts enabled) and tells which commands a playing song locks.
 * CommandInfo finds a row by using the enum value as its index, so the table must list the
 * commands in exactly enum order, which a compile-time check enforces. LockedWhilePlaying also
 * leans on enum order, treating everything from TextMenu to TextFont as one block.
 */
#include "session/Commands.h"

namespace lv {

namespace {

// Shared by every row whose command appears only in the main menu.
constexpr TMessage kNone{nullptr, nullptr};

// One row too many does not compile, but too few does, the rest being value-initialized with
// Command FileMenu; the order check below is what catches that.
constexpr std::array<TCommandInfo, kCommandCount> kCommands{{
    {TCommand::FileMenu, {"Datei", "File"}, kNone, true},
    {TCommand::FileOpen, {"Öffnen", "Open"}, kNone, true},
    {TCommand::FileSave, {"Speichern", "Save"}, kNone, false},
    {TCommand::FileSaveAs, {"Speichern unter", "Save as ..."}, kNone, false},
    {TCommand::FileBatch, {"Öffnen und gleich speichern", "Multi mode"}, kNone, true},
    {TCommand::FileExit, {"Programm beenden", "Exit"}, kNone, true},
    {TCommand::TextMenu, {"Text", "Text"}, kNone, false},
    {TCommand::TextLoad, {"Laden", "Load"}, kNone, false},
    {TCommand::TextSave, {"Speichern", "Save"}, kNone, false},
    {TCommand::TextSaveAs, {"Speichern unter", "Save as ..."}, kNone, false},
    {TCommand::TextEdit, {"Bearbeiten", "Edit"}, {"&Bearbeiten", "Edit"}, false},
    {TCommand::TextEditMtc,
     {"Bearbeiten mit MTC", "Edit with MTC"},
     {"Bearbeiten mit &MTC", "Edit with MTC"},
     false},
    {TCommand::TextHyphenate,
     {"Silbentrennung", "Hyphenate"},
     {"&Silbentrennung", "Hyphenate"},
     false},
    {TCommand::TextFindReplace,
     {"Suchen und Ersetzen ...", "Find and replace ..."},
     {"Suchen und &Ersetzen ...", "Find and replace ..."},
     false},
    {TCommand::TextRemovePunctuation,
     {"Satzzeichen entfernen", "Remove punctuation"},
     kNone,
     false},
    {TCommand::TextUpperCase, {"nur Grossbuchstaben", "Set to upper case"}, kNone, false},
    {TCommand::TextHideNote,
     {"Note verstecken", "Hide note"},
     {"&Note verstecken", "Hide note"},
     false},
    {TCommand::TextUndoHideNote,
     {"Rückgängig - Note verstecken", "Undo - Hide note"},
     {"Rückgängig - Note verstecken", "Undo - Hide note"},
     false},
    {TCommand::TextLink,
     {"Silben mit Noten verknüpfen", "Assign hyphens to notes"},
     {"Silben mit Noten &verknüpfen", "Assign hyphens to notes"},
     false},
    {TCommand::TextQuantize, {"Lyrics-Zeiten quantisieren", "Quantize lyrics"}, kNone, false},
    {TCommand::TextUndoQuantize,
     {"Rückgängig - Lyrics-Zeiten quantisieren", "Undo - Quantize lyrics"},
     kNone,
     false},
    {TCommand::TextMove, {"Lyrics zeitlich verschieben", "Move lyrics"}, kNone, false},
    {TCommand::TextDelete, {"Lyrics löschen", "Delete lyrics"}, kNone, false},
    {TCommand::TextExportLrc, {"LRC exportieren ...", "Export LRC ..."}, kNone, false},
    {TCommand::TextImportLrc, {"LRC importieren ...", "Import LRC ..."}, kNone, false},
    {TCommand::TextFont, {"Schrift auswählen", "Font"}, kNone, true},
    {TCommand::EditMenu, {"Bearbeiten", "Edit"}, kNone, false},
    {TCommand::EditUndo, {"Rückgängig", "Undo"}, kNone, false},
    {TCommand::EditRedo, {"Wiederherstellen", "Redo"}, kNone, false},
    {TCommand::EditTempo, {"Tempo", "Tempo"}, kNone, true},
    {TCommand::EditTranspose, {"Transponieren", "Transpose"}, kNone, true},
    {TCommand::ViewMenu, {"Ansicht", "View"}, kNone, true},
    {TCommand::ViewPrompterPreview, {"Sufflör-Vorschau", "Prompter preview"}, kNone, false},
    {TCommand::Options, {"Einstellungen", "Options"}, kNone, true},
    {TCommand::HelpMenu, {"Hilfe", "Help"}, kNone, true},
    {TCommand::HelpManual, {"Bedienungsanleitung", "Operating manual"}, kNone, true},
    {TCommand::HelpAbout, {"Info über Lyrivox", "About Lyrivox"}, kNone, true},
}};

// Example: swapping the FileSave and FileSaveAs rows puts index 3 at position 2, so this returns
// false.
constexpr bool TableInEnumOrder() {
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        if (CommandIndex(kCommands[i].Command) != i) return false;
    return true;
}
// Evaluated by the compiler, so a misordered or short table stops the build instead of showing
// wrong captions.
static_assert(TableInEnumOrder(), "the command table follows the enum");

} // namespace

const TCommandInfo& CommandInfo(TCommand c) {
    // No search is needed, because the static_assert guarantees the row at index c describes c.
    return kCommands[CommandIndex(c)];
}

// The explicit cases cover the File menu, Options, and Edit's Tempo, Undo and Redo. EditMenu,
// EditTranspose, the View menu and Help fall to the range test and stay unlocked.
bool LockedWhilePlaying(TCommand c) {
    switch (c) {
    case TCommand::FileMenu:
    case TCommand::FileOpen:
    case TCommand::FileSave:
    case TCommand::FileSaveAs:
    case TCommand::FileBatch:
    case TCommand::FileExit:
    case TCommand::Options:
    case TCommand::EditTempo:
    case TCommand::EditUndo:
    case TCommand::EditRedo:
        return true;
    default:
        // Holds only while the Text commands stay contiguous in the enum: TextHyphenate lies
        // inside and is locked, and EditMenu lies past TextFont and is not.
        return c >= TCommand::TextMenu && c <= TCommand::TextFont;
    }
}

} // namespace lv
