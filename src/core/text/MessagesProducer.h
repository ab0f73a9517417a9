/*
 * Holds the bilingual texts of the LRC tools, the syllable/note check and the prompter preview,
 * plus FillIn, which puts values into numbered marks. After Tr picks a wording, FillIn fills %1,
 * %2 and so on in number order. Each pair here uses the same marks in both languages, so one list
 * of values serves either wording.
 */
#pragma once
// Texts of the producer tools: LRC export and import, the syllable/note check
// before linking, and the prompter preview. "%1", "%2", ... stand for values
// filled in with FillIn.
#include <initializer_list>
#include <string>

#include "text/Messages.h"

namespace lv::msg {

// %1 is the LRC file's line count and %2 the song's.
inline constexpr TMessage LrcLineCount{
    "Die LRC-Datei hat %1 Textzeilen, der Song %2.\rEs wurde nichts geändert.",
    "The LRC file has %1 lyric lines, the song has %2.\rNothing was changed."};
// %1 is the line, %2 the file's syllable count and %3 the song's.
inline constexpr TMessage LrcSyllableCount{
    "Zeile %1: die LRC-Datei hat %2 Silben, der Song %3.\rEs wurde nichts geändert.",
    "Line %1: the LRC file has %2 syllables, the song has %3.\rNothing was changed."};
inline constexpr TMessage LrcNoLyrics{"Der Song hat keine Lyrics.", "The song has no lyrics."};
inline constexpr TMessage LrcExportTitle{" LRC exportieren", " Export LRC"};
inline constexpr TMessage LrcImportTitle{" LRC importieren", " Import LRC"};
inline constexpr TMessage LrcFilter{"LRC-Dateien (*.lrc)|*.lrc|Alle Dateien (*)|*",
                                    "LRC files (*.lrc)|*.lrc|All files (*)|*"};
// Both filter entries share the pattern *.lrc. Only the chosen entry tells plain LRC from enhanced
// LRC with a time for each syllable.
inline constexpr TMessage LrcExportFilter{
    "LRC-Dateien (*.lrc)|*.lrc|Erweitertes LRC, Zeit jeder Silbe (*.lrc)|*.lrc",
    "LRC files (*.lrc)|*.lrc|Enhanced LRC, a time for every syllable (*.lrc)|*.lrc"};
inline constexpr TMessage LrcNotRead{"Die Datei %1 kann nicht gelesen werden.",
                                     "The file %1 cannot be read."};
inline constexpr TMessage LrcNotWritten{"Die Datei %1 kann nicht geschrieben werden.",
                                        "The file %1 cannot be written."};

// The syllable/note check.
inline constexpr TMessage CheckAllMatch{
    "Silben und Melodienoten passen zusammen: %1 Silben, %2 Noten.",
    "Syllables and melody notes match: %1 syllables, %2 notes."};
// %2 is quoted, so it is meant for the line's text. %3 is the syllable count and %4 the note
// count.
inline constexpr TMessage CheckLineParts{
    "Zeile %1 (\"%2\"): %3 Silben, aber %4 Melodienoten bis zur nächsten Zeile.",
    "Line %1 (\"%2\"): %3 syllables but %4 melody notes up to the next line."};
inline constexpr TMessage CheckTooFewNotes{
    "Die Melodie endet in Zeile %1 (\"%2\"): %3 Silben ohne Note.",
    "The melody ends in line %1 (\"%2\"): %3 syllables without a note."};
// This text has five marks, the most in this file. %3 is the note's position, and %4 and %5 are
// the counts.
inline constexpr TMessage CheckOffPhrase{
    "Zeile %1 (\"%2\") finge auf der Note bei %3 an, vor der keine Pause liegt: davor fehlt "
    "wohl eine Silbe oder ist eine zu viel. %4 Silben, %5 Melodienoten.",
    "Line %1 (\"%2\") would start on the note at %3, which has no rest before it: a syllable "
    "before it is probably missing or extra. %4 syllables, %5 melody notes."};
inline constexpr TMessage CheckNotesLeft{
    "Nach der letzten Silbe bleiben %1 Melodienoten ungenutzt.",
    "%1 melody notes are left unused after the last syllable."};
// This text carries a single count.
inline constexpr TMessage CheckNotesBefore{
    "%1 Melodienoten liegen vor der ersten Silbe; das Verknüpfen gibt auch ihnen Silben.",
    "%1 melody notes come before the first syllable; linking gives them syllables too."};
inline constexpr TMessage PhraseLinkDone{
    "Nach Phrasen verknüpft: %1 Zeilen, %2 Silben, %3 Melodienoten.",
    "Linked by phrases: %1 lines, %2 syllables, %3 melody notes."};
inline constexpr TMessage PhraseLinkUneven{
    "Zeile %1 (\"%2\"): %3 Noten übersprungen, %4 Silben teilen sich eine Note.",
    "Line %1 (\"%2\"): %3 notes skipped, %4 syllables share a note."};
// It starts with two carriage returns, leaving a blank line when it follows another message.
inline constexpr TMessage CheckLinkAnyway{"\r\rTrotzdem verknüpfen?", "\r\rLink anyway?"};

// The prompter preview window.
inline constexpr TMessage PreviewCaption{"Sufflör-Vorschau", "Prompter preview"};
// %1 and %2 are the line and column, and %3 is the position.
inline constexpr TMessage PreviewPosition{"Zeile %1, Spalte %2 bei %3", "Line %1, column %2 at %3"};
inline constexpr TMessage PreviewNoStream{
    "Der Song hat keinen Sufflör-Datenstrom (Sufflör in den Einstellungen einschalten).",
    "The song carries no prompter stream (switch the prompter on in the options)."};

} // namespace lv::msg

namespace lv {

// Replaces "%1", "%2", ... in order with the values.
inline std::string FillIn(std::string text, std::initializer_list<std::string> values) {
    int n = 1;
    for (const std::string& v : values) {
        const std::string mark = "%" + std::to_string(n++);
        const auto at = text.find(mark);
        // Only the first occurrence of each mark is replaced. A value whose mark is missing is
        // dropped, and marks beyond the values stay in the text.
        if (at != std::string::npos) text.replace(at, mark.size(), v);
    }
    return text;
}

} // namespace lv
