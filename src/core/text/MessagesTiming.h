#pragma once
// Texts of the MTC editing mode, the text commands, linking and the timing commands.
#include <string>

#include "text/Messages.h"

namespace lv::msg {

// --- MTC editing --------------------------------------------------------------
inline constexpr TMessage TextEditMtc{"Bearbeiten mit MTC", "Edit with MTC"};
inline constexpr TMessage TextEditMtcPopup{"Bearbeiten mit &MTC", "Edit with &MTC"};
inline constexpr TMessage TextFinishEditMtc{"Bearbeitung mit MTC beenden",
                                            "Finish editing with MTC"};
// A rejected position: the line number (counted from 1) between the two halves.
inline constexpr TMessage MtcPositionWrongBefore{"Die MTC Angabe in Zeile ",
                                                 "The MTC position in line "};
inline constexpr TMessage MtcPositionWrongAfter{" ist falsch!\rBitte korigieren...",
                                                " is wrong!\rPlease correct it..."};

inline std::string MtcPositionWrong(const std::string& language, int lineNumber) {
    return Tr(language, MtcPositionWrongBefore) + std::to_string(lineNumber) +
           Tr(language, MtcPositionWrongAfter);
}

// --- Text commands ------------------------------------------------------------
inline constexpr TMessage TextRemovePunctuation{"Satzzeichen entfernen", "Remove punctuation"};
inline constexpr TMessage TextUpperCase{"nur Grossbuchstaben", "Set to upper case"};
inline constexpr TMessage TextHideNote{"Note verstecken", "Hide note"};
inline constexpr TMessage TextHideNotePopup{"&Note verstecken", "Hide &note"};
inline constexpr TMessage TextUndoHideNote{"Rückgängig - Note verstecken", "Undo - Hide note"};
inline constexpr TMessage TextDeleteLyrics{"Lyrics löschen", "Delete lyrics"};
inline constexpr TMessage TextFont{"Schrift auswählen", "Font"};
inline constexpr TMessage DeleteLyricsQuestion{"Sollen die Lyrics entfernt werden?",
                                               "Delete the lyrics?"};

// --- Linking ------------------------------------------------------------------
inline constexpr TMessage TextAssign{"Silben mit Noten verknüpfen", "Assign hyphens to notes"};
inline constexpr TMessage TextAssignPopup{"Silben mit Noten &verknüpfen",
                                          "Assign hyphens to &notes"};
// After linking, when the melody ran out: {n} syllables without a note.
inline constexpr TMessage LinkWithoutNote{
    "{n} Silben hatten keine eigene Note; sie stehen im Abstand von 4 Ticks vor dem Ende "
    "des Liedes.",
    "{n} syllables had no note of their own; they stand 4 ticks apart before the end of the "
    "song."};

// --- Timing -------------------------------------------------------------------
inline constexpr TMessage TextQuantize{"Lyrics-Zeiten quantisieren", "Quantize lyrics"};
inline constexpr TMessage TextUndoQuantize{"Rückgängig - Lyrics-Zeiten quantisieren",
                                           "Undo - Quantize lyrics"};
inline constexpr TMessage TextMove{"Lyrics zeitlich verschieben", "Move lyrics"};
// The move dialog: caption a single blank, a label, an edit field with "0", OK and Cancel.
inline constexpr TMessage LyricsMoveCaption{" ", " "};
inline constexpr TMessage LyricsMoveLabel{"Lyrics verschieben (ms):", "Move lyrics by (ms)"};
inline constexpr TMessage LyricsMoveOk{"OK", "OK"};
inline constexpr TMessage LyricsMoveCancel{"Abbrechen", "Cancel"};
// A move that would lose syllables or push the lyric into the title lines is
// refused; {ms} is the shift asked for.
inline constexpr TMessage LyricsMovePastEnd{
    "Die Lyrics wurden nicht um {ms} ms verschoben: Silben kämen hinter das Ende des "
    "Liedes und gingen verloren.",
    "The lyrics were not moved by {ms} ms: syllables would come after the end of the song "
    "and be lost."};
inline constexpr TMessage LyricsMoveBeforeHeader{
    "Die Lyrics wurden nicht um {ms} ms verschoben: die erste gesungene Silbe käme vor "
    "Titel und Interpret.",
    "The lyrics were not moved by {ms} ms: the first sung syllable would come before the "
    "title and artist lines."};

} // namespace lv::msg
