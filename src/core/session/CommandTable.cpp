#include "session/CommandTable.h"

#include "playback/MidiPlayer.h"
#include "session/Session.h"

namespace lv {

namespace {

using C = TCommand;
using P = TPlace;
using O = TOnOpen;
using K = TShortcut;

// The text states of the commands that work on the shown lyrics only.
constexpr unsigned kNormalOnly = kInNormal;

// Session handlers: the commands that need no dialog.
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

// The rows in enum order, which is the order of the menus.
constexpr std::array<TCommandInfo, kCommandCount> kCommands{{
    // --- File ---
    {.Command = C::FileMenu,
     .Place = P::Menu,
     .ObjectName = "MainMenu_Datei",
     .Caption = {"Datei", "File"},
     .AccessKey = {"D", "F"},
     .EnabledAtStart = true,
     .LockedWhilePlaying = true},
    {.Command = C::FileOpen,
     .ObjectName = "MainMenu_DateiOeffnen",
     .Caption = {"Öffnen", "Open"},
     .AccessKey = {"f", "O"},
     .Hint = {"Einen MIDI-Song (.mid, .kar) öffnen", "Open a MIDI song (.mid, .kar)"},
     .Shortcut = K::Open,
     .EnabledAtStart = true,
     .LockedWhilePlaying = true},
    {.Command = C::FileSave,
     .ObjectName = "MainMenu_DateiSpeichern",
     .Caption = {"Speichern", "Save"},
     .AccessKey = {"S", "S"},
     .Hint = {"Den Song in seine Datei schreiben", "Write the song back to its file"},
     .Shortcut = K::Save,
     .OnOpen = O::On,
     .States = kNormalOnly,
     .LockedWhilePlaying = true},
    {.Command = C::FileSaveAs,
     .ObjectName = "MainMenu_DateiSpeichernUnter",
     .Caption = {"Speichern unter", "Save as ..."},
     .AccessKey = {"u", "v"},
     .Hint = {"Den Song unter einem neuen Namen als MIDI-Format 0 oder 1 schreiben",
              "Write the song under a new name as MIDI format 0 or 1"},
     .Shortcut = K::SaveAs,
     .OnOpen = O::On,
     .States = kNormalOnly,
     .LockedWhilePlaying = true,
     .CliName = "save"},
    {.Command = C::FileBatch,
     .ObjectName = "MainMenu_DateiMultiOeffnen",
     .Caption = {"Öffnen und gleich speichern", "Multi mode"},
     .AccessKey = {"g", "M"},
     .Hint = {"Alle Songs eines Ordners auf einmal bearbeiten",
              "Process every song of a folder at once"},
     .SeparatorBefore = "MainMenu_DateiBar1",
     .EnabledAtStart = true,
     .LockedWhilePlaying = true,
     .CliName = "batch"},
    {.Command = C::FileExit,
     .ObjectName = "MainMenu_DateiProgrammBeenden",
     .Caption = {"Programm beenden", "Exit"},
     .AccessKey = {"b", "x"},
     .Hint = {"Lyrivox beenden", "Quit Lyrivox"},
     .Shortcut = K::Quit,
     .SeparatorBefore = "MainMenu_DateiBar2",
     .EnabledAtStart = true,
     .LockedWhilePlaying = true},
    // --- Text ---
    {.Command = C::TextMenu,
     .Place = P::Menu,
     .ObjectName = "MainMenu_Text",
     .Caption = {"Text", "Text"},
     .AccessKey = {"T", "T"},
     .OnOpen = O::On,
     .LockedWhilePlaying = true},
    {.Command = C::TextLoad,
     .ObjectName = "MainMenu_TextLaden",
     .Caption = {"Laden", "Load"},
     .AccessKey = {"L", "L"},
     .Hint = {"Einen Liedtext aus einer Text-, RTF- oder Office-Datei zum Bearbeiten laden",
              "Load a lyric from a text, RTF or office file for editing"},
     .OnOpen = O::On,
     .States = kInNormal | kInEditing,
     .LockedWhilePlaying = true,
     .CliName = "lyrics import"},
    {.Command = C::TextSave,
     .ObjectName = "MainMenu_TextSpeichern",
     .Caption = {"Speichern", "Save"},
     .AccessKey = {"p", "S"},
     .Hint = {"Den Liedtext mit Silbentrennstrichen als Textdatei speichern",
              "Store the lyric with its syllable hyphens as a text file"},
     .OnOpen = O::IfLyrics,
     .States = kNormalOnly,
     .LockedWhilePlaying = true},
    {.Command = C::TextSaveAs,
     .ObjectName = "MainMenu_TextSpeichernUnter",
     .Caption = {"Speichern unter", "Save as ..."},
     .AccessKey = {"u", "v"},
     .Hint = {"Den Liedtext unter einem neuen Namen speichern", "Store the lyric under a new name"},
     .OnOpen = O::IfLyrics,
     .States = kNormalOnly,
     .LockedWhilePlaying = true,
     .CliName = "lyrics export"},
    {.Command = C::TextEdit,
     .ObjectName = "MainMenu_TextEdit",
     .Caption = {"Bearbeiten", "Edit"},
     .AccessKey = {"B", "E"},
     .Hint = {"Den Liedtext als Text bearbeiten, \"-\" trennt Silben",
              "Edit the lyric as text, \"-\" separates syllables"},
     .PopupObjectName = "PopupMenu_TextEdit",
     .PopupCaption = {"&Bearbeiten", "Edit"},
     .OnOpen = O::On,
     .States = kInNormal | kInEditing,
     .LockedWhilePlaying = true},
    {.Command = C::TextEditMtc,
     .ObjectName = "MainMenu_TextEditMTC",
     .Caption = {"Bearbeiten mit MTC", "Edit with MTC"},
     .AccessKey = {"M", "M"},
     .Hint = {"Jede Silbe mit ihrer Position (Takt.Schlag.Tick) bearbeiten",
              "Edit every syllable with its position (bar.beat.tick)"},
     .PopupObjectName = "PopupMenu_TextEditMTC",
     .PopupCaption = {"Bearbeiten mit &MTC", "Edit with MTC"},
     .OnOpen = O::IfLyrics,
     .States = kInNormal | kInMtcEditing,
     .LockedWhilePlaying = true},
    {.Command = C::TextHyphenate,
     .ObjectName = "MainMenu_TextHyphenate",
     .Caption = {"Silbentrennung", "Hyphenate"},
     .AccessKey = {"S", "y"},
     .Hint = {"Die Wörter des bearbeiteten Textes automatisch in Silben trennen",
              "Split the words of the edited text into syllables"},
     .PopupObjectName = "PopupMenu_TextHyphenate",
     .PopupCaption = {"&Silbentrennung", "Hyphenate"},
     .OnOpen = O::IfNoLyrics,
     .States = kInEditing,
     .LockedWhilePlaying = true,
     .CliName = "hyphenate"},
    {.Command = C::TextRemovePunctuation,
     .ObjectName = "MainMenu_TextExtractPunctuation",
     .Caption = {"Satzzeichen entfernen", "Remove punctuation"},
     .AccessKey = {"z", "R"},
     .Hint = {"Satzzeichen aus allen Silben entfernen", "Remove punctuation from every syllable"},
     .OnOpen = O::IfLyrics,
     .States = kNormalOnly,
     .LockedWhilePlaying = true,
     .Handler = RemovePunctuation,
     .CliName = "lyrics strip-punctuation"},
    {.Command = C::TextUpperCase,
     .ObjectName = "MainMenu_TextUpperCase",
     .Caption = {"nur Grossbuchstaben", "Set to upper case"},
     .AccessKey = {"G", "U"},
     .Hint = {"Alle Silben in Grossbuchstaben setzen", "Set every syllable in capitals"},
     .OnOpen = O::IfLyrics,
     .States = kNormalOnly,
     .LockedWhilePlaying = true,
     .Handler = UpperCase,
     .CliName = "lyrics upper"},
    {.Command = C::TextHideNote,
     .ObjectName = "MainMenu_TextHideNote",
     .Caption = {"Note verstecken", "Hide note"},
     .AccessKey = {"N", "N"},
     .Hint = {"Die nächste Melodienote beim Verknüpfen überspringen",
              "Skip the next melody note when linking"},
     .PopupObjectName = "PopupMenu_TextHideNote",
     .PopupCaption = {"&Note verstecken", "Hide note"},
     .PopupSeparatorBefore = "PopupMenu_TextBar",
     .OnOpen = O::IfLyrics,
     .States = kNormalOnly,
     .LockedWhilePlaying = true,
     .Handler = HideNote},
    {.Command = C::TextUndoHideNote,
     .ObjectName = "MainMenu_TextUndoHideNote",
     .Caption = {"Rückgängig - Note verstecken", "Undo - Hide note"},
     .AccessKey = {"R", "H"},
     .Hint = {"Die zuletzt versteckte Note wieder verwenden", "Use the last hidden note again"},
     .PopupObjectName = "PopupMenu_TextUndoHideNote",
     .PopupCaption = {"Rückgängig - Note verstecken", "Undo - Hide note"},
     .OnOpen = O::Off,
     .States = kInNormal | kNeedsHiddenNote,
     .LockedWhilePlaying = true,
     .Handler = UndoHideNote},
    {.Command = C::TextLink,
     .ObjectName = "MainMenu_TextAssign",
     .Caption = {"Silben mit Noten verknüpfen", "Assign hyphens to notes"},
     .AccessKey = {"v", "A"},
     .Hint = {"Jede Silbe auf den Anfang einer Melodienote legen",
              "Put every syllable on the start of a melody note"},
     .PopupObjectName = "PopupMenu_TextAssign",
     .PopupCaption = {"Silben mit Noten &verknüpfen", "Assign hyphens to notes"},
     .OnOpen = O::IfLyrics,
     .States = kNormalOnly,
     .LockedWhilePlaying = true,
     .CliName = "lyrics link"},
    {.Command = C::TextQuantize,
     .ObjectName = "MainMenu_TextQuantize",
     .Caption = {"Lyrics-Zeiten quantisieren", "Quantize lyrics"},
     .AccessKey = {"q", "Q"},
     .Hint = {"Die Silbenzeiten auf das eingestellte Notenraster legen",
              "Move the syllable times to the configured note grid"},
     .OnOpen = O::IfLyrics,
     .States = kNormalOnly,
     .LockedWhilePlaying = true,
     .Handler = Quantize,
     .CliName = "lyrics quantize"},
    {.Command = C::TextUndoQuantize,
     .ObjectName = "MainMenu_TextUndoQuantize",
     .Caption = {"Rückgängig - Lyrics-Zeiten quantisieren", "Undo - Quantize lyrics"},
     .AccessKey = {"k", "z"},
     .Hint = {"Die Zeiten vor dem letzten Quantisieren zurückholen",
              "Restore the times from before the last quantize"},
     .OnOpen = O::Off,
     .LockedWhilePlaying = true,
     .Handler = UndoQuantize},
    {.Command = C::TextMove,
     .ObjectName = "MainMenu_TextMove",
     .Caption = {"Lyrics zeitlich verschieben", "Move lyrics"},
     .AccessKey = {"t", "o"},
     .Hint = {"Alle Silben um einige Millisekunden verschieben",
              "Shift every syllable by some milliseconds"},
     .OnOpen = O::IfLyrics,
     .States = kNormalOnly,
     .LockedWhilePlaying = true,
     .CliName = "lyrics move"},
    {.Command = C::TextDelete,
     .ObjectName = "MainMenu_TextDelete",
     .Caption = {"Lyrics löschen", "Delete lyrics"},
     .AccessKey = {"h", "D"},
     .Hint = {"Alle Lyrics aus dem Song entfernen", "Remove all lyrics from the song"},
     .OnOpen = O::IfLyrics,
     .States = kNormalOnly,
     .LockedWhilePlaying = true,
     .Handler = DeleteLyrics},
    {.Command = C::TextExportLrc,
     .ObjectName = "MainMenu_TextExportLrc",
     .Caption = {"LRC exportieren ...", "Export LRC ..."},
     .AccessKey = {"x", "x"},
     .SeparatorBefore = "MainMenu_TextBarLrc",
     .OnOpen = O::IfLyrics,
     .States = kNormalOnly,
     .LockedWhilePlaying = true,
     .CliName = "lyrics lrc-export"},
    {.Command = C::TextImportLrc,
     .ObjectName = "MainMenu_TextImportLrc",
     .Caption = {"LRC importieren ...", "Import LRC ..."},
     .AccessKey = {"i", "I"},
     .OnOpen = O::IfLyrics,
     .States = kNormalOnly,
     .LockedWhilePlaying = true,
     .CliName = "lyrics lrc-import"},
    {.Command = C::TextFont,
     .ObjectName = "MainMenu_TextSchriftAuswahl",
     .Caption = {"Schrift auswählen", "Font"},
     .AccessKey = {"f", "F"},
     .Hint = {"Schrift und Zeichensatz der Lyrics wählen",
              "Choose the font and character set of the lyrics"},
     .SeparatorBefore = "MainMenu_TextBarFont",
     .EnabledAtStart = true,
     .OnOpen = O::On,
     .LockedWhilePlaying = true},
    // --- Edit ---
    {.Command = C::EditMenu,
     .Place = P::Menu,
     .ObjectName = "MainMenu_Edit",
     .Caption = {"Bearbeiten", "Edit"},
     .AccessKey = {"B", "E"},
     .OnOpen = O::On},
    {.Command = C::EditUndo,
     .ObjectName = "MainMenu_EditUndo",
     .Caption = {"Rückgängig", "Undo"},
     .AccessKey = {"R", "U"},
     .Hint = {"Den letzten Befehl an den Lyrics zurücknehmen",
              "Take back the last command on the lyrics"},
     .Shortcut = K::Undo,
     .LockedWhilePlaying = true,
     .Handler = Undo},
    {.Command = C::EditRedo,
     .ObjectName = "MainMenu_EditRedo",
     .Caption = {"Wiederherstellen", "Redo"},
     .AccessKey = {"W", "R"},
     .Hint = {"Den zurückgenommenen Befehl wieder ausführen",
              "Carry out the command taken back again"},
     .Shortcut = K::Redo,
     .LockedWhilePlaying = true,
     .Handler = Redo},
    {.Command = C::EditTempo,
     .ObjectName = "MainMenu_EditTempo",
     .Caption = {"Tempo", "Tempo"},
     .AccessKey = {"T", "T"},
     .Hint = {"Das Tempo des Songs ändern", "Change the tempo of the song"},
     .SeparatorBefore = "MainMenu_EditBar1",
     .EnabledAtStart = true,
     .LockedWhilePlaying = true,
     .CliName = "tempo"},
    {.Command = C::EditTranspose,
     .ObjectName = "MainMenu_EditTranspose",
     .Caption = {"Transponieren", "Transpose"},
     .AccessKey = {"p", "p"},
     .Hint = {"Den Song transponieren", "Transpose the song"},
     .EnabledAtStart = true,
     .CliName = "transpose"},
    // --- View ---
    {.Command = C::ViewMenu,
     .Place = P::Menu,
     .ObjectName = "MainMenu_View",
     .Caption = {"Ansicht", "View"},
     .AccessKey = {"A", "V"},
     .EnabledAtStart = true},
    {.Command = C::ViewPrompterPreview,
     .ObjectName = "MainMenu_ViewPrompterPreview",
     .Caption = {"Sufflör-Vorschau", "Prompter preview"},
     .AccessKey = {"S", "P"},
     .OnOpen = O::IfLyrics},
    // --- Options and help ---
    {.Command = C::Options,
     .Place = P::MenuBarItem,
     .ObjectName = "MainMenu_Options",
     .Caption = {"Einstellungen", "Options"},
     .AccessKey = {"E", "O"},
     .Hint = {"Einstellungen des Programms", "Settings of the program"},
     .EnabledAtStart = true,
     .LockedWhilePlaying = true},
    {.Command = C::HelpMenu,
     .Place = P::Menu,
     .ObjectName = "MainMenu_Help",
     .Caption = {"Hilfe", "Help"},
     .AccessKey = {"H", "H"},
     .EnabledAtStart = true},
    {.Command = C::HelpManual,
     .ObjectName = "MainMenu_HelpManual",
     .Caption = {"Bedienungsanleitung", "Operating manual"},
     .AccessKey = {"B", "m"},
     .Hint = {"Die Bedienungsanleitung im Browser öffnen", "Open the manual in the browser"},
     .Shortcut = K::HelpContents,
     .EnabledAtStart = true},
    {.Command = C::HelpAbout,
     .ObjectName = "MainMenu_HelpInfo",
     .Caption = {"Info über Lyrivox", "About Lyrivox"},
     .AccessKey = {"I", "A"},
     .Hint = {"Version von Lyrivox, Qt und System", "Version of Lyrivox, Qt and the system"},
     .SeparatorBefore = "MainMenu_HelpSep",
     .EnabledAtStart = true},
}};

constexpr bool TableInEnumOrder() {
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        if (CommandIndex(kCommands[i].Command) != i) return false;
    return true;
}
static_assert(TableInEnumOrder(), "the command table follows the enum");

} // namespace

const TCommandInfo& CommandInfo(TCommand c) {
    return kCommands[CommandIndex(c)];
}

const TCommandInfo* CommandByCliName(const std::string& name) {
    for (const TCommandInfo& info : kCommands)
        if (info.CliName && name == info.CliName) return &info;
    return nullptr;
}

} // namespace lv
