#pragma once
// Every command a person can give the program, in one table: its captions and
// hint in German and English, its access key, its shortcut, where its menu
// item sits, which states enable it, the session function that carries it
// out where no window is needed, and its name on the command line.
//
// Adding a menu command: its value and its row here, and its handler: a
// function in CommandTable.cpp that calls the session (or the algorithm it
// runs), or a window slot when it needs a dialog.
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
    TextFindReplace,
    TextRemovePunctuation,
    TextUpperCase,
    TextHideNote,
    TextUndoHideNote,
    TextLink,
    TextLinkByPhrases,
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
enum class TShortcut { None, Open, Save, SaveAs, Quit, Undo, Redo, HelpContents, Find };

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

// The session handlers of the rows (CommandTable.cpp).
namespace handler {
bool RemovePunctuation(TSession& s);
bool UpperCase(TSession& s);
bool HideNote(TSession& s);
bool UndoHideNote(TSession& s);
bool Quantize(TSession& s);
bool UndoQuantize(TSession& s);
bool DeleteLyrics(TSession& s);
bool Undo(TSession& s);
bool Redo(TSession& s);
} // namespace handler

// One row per command, in enum order, which is the order of the menus.
inline constexpr std::array<TCommandInfo, kCommandCount> kCommandTable{{
    // --- File ---
    {.Command = TCommand::FileMenu,
     .Place = TPlace::Menu,
     .ObjectName = "MainMenu_Datei",
     .Caption = {"Datei", "File"},
     .AccessKey = {"D", "F"},
     .EnabledAtStart = true,
     .LockedWhilePlaying = true},
    {.Command = TCommand::FileOpen,
     .ObjectName = "MainMenu_DateiOeffnen",
     .Caption = {"Öffnen", "Open"},
     .AccessKey = {"f", "O"},
     .Hint = {"Einen MIDI-Song (.mid, .kar) öffnen", "Open a MIDI song (.mid, .kar)"},
     .Shortcut = TShortcut::Open,
     .EnabledAtStart = true,
     .LockedWhilePlaying = true},
    {.Command = TCommand::FileSave,
     .ObjectName = "MainMenu_DateiSpeichern",
     .Caption = {"Speichern", "Save"},
     .AccessKey = {"S", "S"},
     .Hint = {"Den Song in seine Datei schreiben", "Write the song back to its file"},
     .Shortcut = TShortcut::Save,
     .OnOpen = TOnOpen::On,
     .States = kInNormal,
     .LockedWhilePlaying = true},
    {.Command = TCommand::FileSaveAs,
     .ObjectName = "MainMenu_DateiSpeichernUnter",
     .Caption = {"Speichern unter", "Save as ..."},
     .AccessKey = {"u", "v"},
     .Hint = {"Den Song unter einem neuen Namen als MIDI-Format 0 oder 1 schreiben",
              "Write the song under a new name as MIDI format 0 or 1"},
     .Shortcut = TShortcut::SaveAs,
     .OnOpen = TOnOpen::On,
     .States = kInNormal,
     .LockedWhilePlaying = true,
     .CliName = "save"},
    {.Command = TCommand::FileBatch,
     .ObjectName = "MainMenu_DateiMultiOeffnen",
     .Caption = {"Öffnen und gleich speichern", "Multi mode"},
     .AccessKey = {"g", "M"},
     .Hint = {"Alle Songs eines Ordners auf einmal bearbeiten",
              "Process every song of a folder at once"},
     .SeparatorBefore = "MainMenu_DateiBar1",
     .EnabledAtStart = true,
     .LockedWhilePlaying = true,
     .CliName = "batch"},
    {.Command = TCommand::FileExit,
     .ObjectName = "MainMenu_DateiProgrammBeenden",
     .Caption = {"Programm beenden", "Exit"},
     .AccessKey = {"b", "x"},
     .Hint = {"Lyrivox beenden", "Quit Lyrivox"},
     .Shortcut = TShortcut::Quit,
     .SeparatorBefore = "MainMenu_DateiBar2",
     .EnabledAtStart = true,
     .LockedWhilePlaying = true},
    // --- Text ---
    {.Command = TCommand::TextMenu,
     .Place = TPlace::Menu,
     .ObjectName = "MainMenu_Text",
     .Caption = {"Text", "Text"},
     .AccessKey = {"T", "T"},
     .OnOpen = TOnOpen::On,
     .LockedWhilePlaying = true},
    {.Command = TCommand::TextLoad,
     .ObjectName = "MainMenu_TextLaden",
     .Caption = {"Laden", "Load"},
     .AccessKey = {"L", "L"},
     .Hint = {"Einen Liedtext aus einer Text-, RTF- oder Office-Datei zum Bearbeiten laden",
              "Load a lyric from a text, RTF or office file for editing"},
     .OnOpen = TOnOpen::On,
     .States = kInNormal | kInEditing,
     .LockedWhilePlaying = true,
     .CliName = "lyrics import"},
    {.Command = TCommand::TextSave,
     .ObjectName = "MainMenu_TextSpeichern",
     .Caption = {"Speichern", "Save"},
     .AccessKey = {"p", "S"},
     .Hint = {"Den Liedtext mit Silbentrennstrichen als Textdatei speichern",
              "Store the lyric with its syllable hyphens as a text file"},
     .OnOpen = TOnOpen::IfLyrics,
     .States = kInNormal,
     .LockedWhilePlaying = true},
    {.Command = TCommand::TextSaveAs,
     .ObjectName = "MainMenu_TextSpeichernUnter",
     .Caption = {"Speichern unter", "Save as ..."},
     .AccessKey = {"u", "v"},
     .Hint = {"Den Liedtext unter einem neuen Namen speichern", "Store the lyric under a new name"},
     .OnOpen = TOnOpen::IfLyrics,
     .States = kInNormal,
     .LockedWhilePlaying = true,
     .CliName = "lyrics export"},
    {.Command = TCommand::TextEdit,
     .ObjectName = "MainMenu_TextEdit",
     .Caption = {"Bearbeiten", "Edit"},
     .AccessKey = {"B", "E"},
     .Hint = {"Den Liedtext als Text bearbeiten, \"-\" trennt Silben",
              "Edit the lyric as text, \"-\" separates syllables"},
     .PopupObjectName = "PopupMenu_TextEdit",
     .PopupCaption = {"&Bearbeiten", "Edit"},
     .OnOpen = TOnOpen::On,
     .States = kInNormal | kInEditing,
     .LockedWhilePlaying = true},
    {.Command = TCommand::TextEditMtc,
     .ObjectName = "MainMenu_TextEditMTC",
     .Caption = {"Bearbeiten mit MTC", "Edit with MTC"},
     .AccessKey = {"M", "M"},
     .Hint = {"Jede Silbe mit ihrer Position (Takt.Schlag.Tick) bearbeiten",
              "Edit every syllable with its position (bar.beat.tick)"},
     .PopupObjectName = "PopupMenu_TextEditMTC",
     .PopupCaption = {"Bearbeiten mit &MTC", "Edit with MTC"},
     .OnOpen = TOnOpen::IfLyrics,
     .States = kInNormal | kInMtcEditing,
     .LockedWhilePlaying = true},
    {.Command = TCommand::TextHyphenate,
     .ObjectName = "MainMenu_TextHyphenate",
     .Caption = {"Silbentrennung", "Hyphenate"},
     .AccessKey = {"S", "y"},
     .Hint = {"Die Wörter des bearbeiteten Textes automatisch in Silben trennen",
              "Split the words of the edited text into syllables"},
     .PopupObjectName = "PopupMenu_TextHyphenate",
     .PopupCaption = {"&Silbentrennung", "Hyphenate"},
     .OnOpen = TOnOpen::IfNoLyrics,
     .States = kInEditing,
     .LockedWhilePlaying = true,
     .CliName = "hyphenate"},
    {.Command = TCommand::TextFindReplace,
     .ObjectName = "MainMenu_TextFindReplace",
     .Caption = {"Suchen und Ersetzen ...", "Find and replace ..."},
     .AccessKey = {"c", "c"},
     .Hint = {"Im bearbeiteten Text suchen und ersetzen (Strg+F, Strg+H)",
              "Find and replace in the edited text (Ctrl+F, Ctrl+H)"},
     .Shortcut = TShortcut::Find,
     .PopupObjectName = "PopupMenu_TextFindReplace",
     .PopupCaption = {"Suchen und &Ersetzen ...", "Find and replace ..."},
     .OnOpen = TOnOpen::IfNoLyrics,
     .States = kInEditing,
     .LockedWhilePlaying = true},
    {.Command = TCommand::TextRemovePunctuation,
     .ObjectName = "MainMenu_TextExtractPunctuation",
     .Caption = {"Satzzeichen entfernen", "Remove punctuation"},
     .AccessKey = {"z", "R"},
     .Hint = {"Satzzeichen aus allen Silben entfernen", "Remove punctuation from every syllable"},
     .OnOpen = TOnOpen::IfLyrics,
     .States = kInNormal,
     .LockedWhilePlaying = true,
     .Handler = handler::RemovePunctuation,
     .CliName = "lyrics strip-punctuation"},
    {.Command = TCommand::TextUpperCase,
     .ObjectName = "MainMenu_TextUpperCase",
     .Caption = {"nur Grossbuchstaben", "Set to upper case"},
     .AccessKey = {"G", "U"},
     .Hint = {"Alle Silben in Grossbuchstaben setzen", "Set every syllable in capitals"},
     .OnOpen = TOnOpen::IfLyrics,
     .States = kInNormal,
     .LockedWhilePlaying = true,
     .Handler = handler::UpperCase,
     .CliName = "lyrics upper"},
    {.Command = TCommand::TextHideNote,
     .ObjectName = "MainMenu_TextHideNote",
     .Caption = {"Note verstecken", "Hide note"},
     .AccessKey = {"N", "N"},
     .Hint = {"Die nächste Melodienote beim Verknüpfen überspringen",
              "Skip the next melody note when linking"},
     .PopupObjectName = "PopupMenu_TextHideNote",
     .PopupCaption = {"&Note verstecken", "Hide note"},
     .PopupSeparatorBefore = "PopupMenu_TextBar",
     .OnOpen = TOnOpen::IfLyrics,
     .States = kInNormal,
     .LockedWhilePlaying = true,
     .Handler = handler::HideNote},
    {.Command = TCommand::TextUndoHideNote,
     .ObjectName = "MainMenu_TextUndoHideNote",
     .Caption = {"Rückgängig - Note verstecken", "Undo - Hide note"},
     .AccessKey = {"R", "H"},
     .Hint = {"Die zuletzt versteckte Note wieder verwenden", "Use the last hidden note again"},
     .PopupObjectName = "PopupMenu_TextUndoHideNote",
     .PopupCaption = {"Rückgängig - Note verstecken", "Undo - Hide note"},
     .OnOpen = TOnOpen::Off,
     .States = kInNormal | kNeedsHiddenNote,
     .LockedWhilePlaying = true,
     .Handler = handler::UndoHideNote},
    {.Command = TCommand::TextLink,
     .ObjectName = "MainMenu_TextAssign",
     .Caption = {"Silben mit Noten verknüpfen", "Assign hyphens to notes"},
     .AccessKey = {"v", "A"},
     .Hint = {"Jede Silbe auf den Anfang einer Melodienote legen",
              "Put every syllable on the start of a melody note"},
     .PopupObjectName = "PopupMenu_TextAssign",
     .PopupCaption = {"Silben mit Noten &verknüpfen", "Assign hyphens to notes"},
     .OnOpen = TOnOpen::IfLyrics,
     .States = kInNormal,
     .LockedWhilePlaying = true,
     .CliName = "lyrics link"},
    {.Command = TCommand::TextLinkByPhrases,
     .ObjectName = "MainMenu_TextAssignPhrases",
     .Caption = {"Nach Phrasen verknüpfen", "Link by phrases"},
     .AccessKey = {"a", "p"},
     .Hint = {"Jede Zeile auf eine Phrase der Melodie legen, an unbesungenen Noten vorbei",
              "Put every line on a phrase of the melody, past notes no one sings"},
     .PopupObjectName = "PopupMenu_TextAssignPhrases",
     .PopupCaption = {"Nach &Phrasen verknüpfen", "Link by phrases"},
     .OnOpen = TOnOpen::IfLyrics,
     .States = kInNormal,
     .LockedWhilePlaying = true},
    {.Command = TCommand::TextQuantize,
     .ObjectName = "MainMenu_TextQuantize",
     .Caption = {"Lyrics-Zeiten quantisieren", "Quantize lyrics"},
     .AccessKey = {"q", "Q"},
     .Hint = {"Die Silbenzeiten auf das eingestellte Notenraster legen",
              "Move the syllable times to the configured note grid"},
     .OnOpen = TOnOpen::IfLyrics,
     .States = kInNormal,
     .LockedWhilePlaying = true,
     .Handler = handler::Quantize,
     .CliName = "lyrics quantize"},
    {.Command = TCommand::TextUndoQuantize,
     .ObjectName = "MainMenu_TextUndoQuantize",
     .Caption = {"Rückgängig - Lyrics-Zeiten quantisieren", "Undo - Quantize lyrics"},
     .AccessKey = {"k", "z"},
     .Hint = {"Die Zeiten vor dem letzten Quantisieren zurückholen",
              "Restore the times from before the last quantize"},
     .OnOpen = TOnOpen::Off,
     .LockedWhilePlaying = true,
     .Handler = handler::UndoQuantize},
    {.Command = TCommand::TextMove,
     .ObjectName = "MainMenu_TextMove",
     .Caption = {"Lyrics zeitlich verschieben", "Move lyrics"},
     .AccessKey = {"t", "o"},
     .Hint = {"Alle Silben um einige Millisekunden verschieben",
              "Shift every syllable by some milliseconds"},
     .OnOpen = TOnOpen::IfLyrics,
     .States = kInNormal,
     .LockedWhilePlaying = true,
     .CliName = "lyrics move"},
    {.Command = TCommand::TextDelete,
     .ObjectName = "MainMenu_TextDelete",
     .Caption = {"Lyrics löschen", "Delete lyrics"},
     .AccessKey = {"h", "D"},
     .Hint = {"Alle Lyrics aus dem Song entfernen", "Remove all lyrics from the song"},
     .OnOpen = TOnOpen::IfLyrics,
     .States = kInNormal,
     .LockedWhilePlaying = true,
     .Handler = handler::DeleteLyrics},
    {.Command = TCommand::TextExportLrc,
     .ObjectName = "MainMenu_TextExportLrc",
     .Caption = {"LRC exportieren ...", "Export LRC ..."},
     .AccessKey = {"x", "x"},
     .SeparatorBefore = "MainMenu_TextBarLrc",
     .OnOpen = TOnOpen::IfLyrics,
     .States = kInNormal,
     .LockedWhilePlaying = true,
     .CliName = "lyrics lrc-export"},
    {.Command = TCommand::TextImportLrc,
     .ObjectName = "MainMenu_TextImportLrc",
     .Caption = {"LRC importieren ...", "Import LRC ..."},
     .AccessKey = {"i", "I"},
     .OnOpen = TOnOpen::IfLyrics,
     .States = kInNormal,
     .LockedWhilePlaying = true,
     .CliName = "lyrics lrc-import"},
    {.Command = TCommand::TextFont,
     .ObjectName = "MainMenu_TextSchriftAuswahl",
     .Caption = {"Schrift auswählen", "Font"},
     .AccessKey = {"f", "F"},
     .Hint = {"Schrift und Zeichensatz der Lyrics wählen",
              "Choose the font and character set of the lyrics"},
     .SeparatorBefore = "MainMenu_TextBarFont",
     .EnabledAtStart = true,
     .OnOpen = TOnOpen::On,
     .LockedWhilePlaying = true},
    // --- Edit ---
    {.Command = TCommand::EditMenu,
     .Place = TPlace::Menu,
     .ObjectName = "MainMenu_Edit",
     .Caption = {"Bearbeiten", "Edit"},
     .AccessKey = {"B", "E"},
     .OnOpen = TOnOpen::On},
    {.Command = TCommand::EditUndo,
     .ObjectName = "MainMenu_EditUndo",
     .Caption = {"Rückgängig", "Undo"},
     .AccessKey = {"R", "U"},
     .Hint = {"Den letzten Befehl an den Lyrics zurücknehmen",
              "Take back the last command on the lyrics"},
     .Shortcut = TShortcut::Undo,
     .LockedWhilePlaying = true,
     .Handler = handler::Undo},
    {.Command = TCommand::EditRedo,
     .ObjectName = "MainMenu_EditRedo",
     .Caption = {"Wiederherstellen", "Redo"},
     .AccessKey = {"W", "R"},
     .Hint = {"Den zurückgenommenen Befehl wieder ausführen",
              "Carry out the command taken back again"},
     .Shortcut = TShortcut::Redo,
     .LockedWhilePlaying = true,
     .Handler = handler::Redo},
    {.Command = TCommand::EditTempo,
     .ObjectName = "MainMenu_EditTempo",
     .Caption = {"Tempo", "Tempo"},
     .AccessKey = {"T", "T"},
     .Hint = {"Das Tempo des Songs ändern", "Change the tempo of the song"},
     .SeparatorBefore = "MainMenu_EditBar1",
     .EnabledAtStart = true,
     .LockedWhilePlaying = true,
     .CliName = "tempo"},
    {.Command = TCommand::EditTranspose,
     .ObjectName = "MainMenu_EditTranspose",
     .Caption = {"Transponieren", "Transpose"},
     .AccessKey = {"p", "p"},
     .Hint = {"Den Song transponieren", "Transpose the song"},
     .EnabledAtStart = true,
     .CliName = "transpose"},
    // --- View ---
    {.Command = TCommand::ViewMenu,
     .Place = TPlace::Menu,
     .ObjectName = "MainMenu_View",
     .Caption = {"Ansicht", "View"},
     .AccessKey = {"A", "V"},
     .EnabledAtStart = true},
    {.Command = TCommand::ViewPrompterPreview,
     .ObjectName = "MainMenu_ViewPrompterPreview",
     .Caption = {"Sufflör-Vorschau", "Prompter preview"},
     .AccessKey = {"S", "P"},
     .OnOpen = TOnOpen::IfLyrics},
    // --- Options and help ---
    {.Command = TCommand::Options,
     .Place = TPlace::MenuBarItem,
     .ObjectName = "MainMenu_Options",
     .Caption = {"Einstellungen", "Options"},
     .AccessKey = {"E", "O"},
     .Hint = {"Einstellungen des Programms", "Settings of the program"},
     .EnabledAtStart = true,
     .LockedWhilePlaying = true},
    {.Command = TCommand::HelpMenu,
     .Place = TPlace::Menu,
     .ObjectName = "MainMenu_Help",
     .Caption = {"Hilfe", "Help"},
     .AccessKey = {"H", "H"},
     .EnabledAtStart = true},
    {.Command = TCommand::HelpManual,
     .ObjectName = "MainMenu_HelpManual",
     .Caption = {"Bedienungsanleitung", "Operating manual"},
     .AccessKey = {"B", "m"},
     .Hint = {"Die Bedienungsanleitung im Browser öffnen", "Open the manual in the browser"},
     .Shortcut = TShortcut::HelpContents,
     .EnabledAtStart = true},
    {.Command = TCommand::HelpAbout,
     .ObjectName = "MainMenu_HelpInfo",
     .Caption = {"Info über Lyrivox", "About Lyrivox"},
     .AccessKey = {"I", "A"},
     .Hint = {"Version von Lyrivox, Qt und System", "Version of Lyrivox, Qt and the system"},
     .SeparatorBefore = "MainMenu_HelpSep",
     .EnabledAtStart = true},
}};

inline constexpr bool CommandTableInEnumOrder() {
    for (std::size_t i = 0; i < kCommandTable.size(); ++i)
        if (CommandIndex(kCommandTable[i].Command) != i) return false;
    return true;
}
static_assert(CommandTableInEnumOrder(), "the command table follows the enum");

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
