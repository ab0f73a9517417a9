/*
 * Maps each menu command to its hint as a text pair, German first and English second. A command
 * without a case gets two empty texts. Only texts are returned; nothing here carries out a
 * command.
 */
#include "gui/GuiTexts.h"

namespace lv::gui {

TMessage CommandHint(TCommand c) {
    using C = TCommand;
    switch (c) {
    case C::FileOpen:
        // The extensions named here, .mid and .kar, are the same ones the batch folder hint lists.
        return {"Einen MIDI-Song (.mid, .kar) öffnen", "Open a MIDI song (.mid, .kar)"};
    case C::FileSave:
        return {"Den Song in seine Datei schreiben", "Write the song back to its file"};
    case C::FileSaveAs:
        // Save as names both MIDI formats, the same two that the batch mode's Convert to F0 and
        // Convert to F1 texts name.
        return {"Den Song unter einem neuen Namen als MIDI-Format 0 oder 1 schreiben",
                "Write the song under a new name as MIDI format 0 or 1"};
    case C::FileBatch:
        return {"Alle Songs eines Ordners auf einmal bearbeiten",
                "Process every song of a folder at once"};
    case C::FileExit:
        return {"Lyrivox beenden", "Quit Lyrivox"};
    case C::TextLoad:
        return {"Einen Liedtext aus einer Text-, RTF- oder Office-Datei zum Bearbeiten laden",
                "Load a lyric from a text, RTF or office file for editing"};
    case C::TextSave:
        return {"Den Liedtext mit Silbentrennstrichen als Textdatei speichern",
                "Store the lyric with its syllable hyphens as a text file"};
    case C::TextSaveAs:
        return {"Den Liedtext unter einem neuen Namen speichern",
                "Store the lyric under a new name"};
    case C::TextEdit:
        // The hyphen rule here matches kStatusEditing, so the menu hint and the status line
        // describe the same text format.
        return {"Den Liedtext als Text bearbeiten, \"-\" trennt Silben",
                "Edit the lyric as text, \"-\" separates syllables"};
    case C::TextEditMtc:
        // The bar.beat.tick position format also appears in kStatusMtcEditing, the status line for
        // this mode.
        return {"Jede Silbe mit ihrer Position (Takt.Schlag.Tick) bearbeiten",
                "Edit every syllable with its position (bar.beat.tick)"};
    case C::TextHyphenate:
        return {"Die Wörter des bearbeiteten Textes automatisch in Silben trennen",
                "Split the words of the edited text into syllables"};
    case C::TextRemovePunctuation:
        return {"Satzzeichen aus allen Silben entfernen", "Remove punctuation from every syllable"};
    case C::TextUpperCase:
        return {"Alle Silben in Grossbuchstaben setzen", "Set every syllable in capitals"};
    case C::TextHideNote:
        // TextHideNote and TextUndoHideNote form a pair, as do TextQuantize and TextUndoQuantize
        // below. Each undo hint speaks only of the last step of its partner.
        return {"Die nächste Melodienote beim Verknüpfen überspringen",
                "Skip the next melody note when linking"};
    case C::TextUndoHideNote:
        return {"Die zuletzt versteckte Note wieder verwenden", "Use the last hidden note again"};
    case C::TextLink:
        return {"Jede Silbe auf den Anfang einer Melodienote legen",
                "Put every syllable on the start of a melody note"};
    case C::TextLinkByPhrases:
        // The German and English texts both promise that lines are laid on phrases while notes
        // nobody sings are passed over.
        return {"Jede Zeile auf eine Phrase der Melodie legen, an unbesungenen Noten vorbei",
                "Put every line on a phrase of the melody, past notes no one sings"};
    case C::TextQuantize:
        return {"Die Silbenzeiten auf das eingestellte Notenraster legen",
                "Move the syllable times to the configured note grid"};
    case C::TextUndoQuantize:
        return {"Die Zeiten vor dem letzten Quantisieren zurückholen",
                "Restore the times from before the last quantize"};
    case C::TextMove:
        return {"Alle Silben um einige Millisekunden verschieben",
                "Shift every syllable by some milliseconds"};
    case C::TextDelete:
        return {"Alle Lyrics aus dem Song entfernen", "Remove all lyrics from the song"};
    case C::TextFont:
        return {"Schrift und Zeichensatz der Lyrics wählen",
                "Choose the font and character set of the lyrics"};
    case C::EditUndo:
        return {"Den letzten Befehl an den Lyrics zurücknehmen",
                "Take back the last command on the lyrics"};
    case C::EditRedo:
        return {"Den zurückgenommenen Befehl wieder ausführen",
                "Carry out the command taken back again"};
    case C::EditTempo:
        return {"Das Tempo des Songs ändern", "Change the tempo of the song"};
    case C::EditTranspose:
        return {"Den Song transponieren", "Transpose the song"};
    case C::Options:
        return {"Einstellungen des Programms", "Settings of the program"};
    case C::HelpManual:
        return {"Die Bedienungsanleitung im Browser öffnen", "Open the manual in the browser"};
    case C::HelpAbout:
        return {"Version von Lyrivox, Qt und System", "Version of Lyrivox, Qt and the system"};
    // Any command not listed here gets an empty pair, so a newly added command shows no hint until
    // it gets a case.
    default:
        return {"", ""};
    }
}

} // namespace lv::gui
