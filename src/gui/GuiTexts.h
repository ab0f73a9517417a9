/*
 * Holds the fixed texts of the window and its dialogs as constant pairs, German first and English
 * second. It also holds the table of character sets offered by the font dialog and the value that
 * stands for UTF-8 in it. Texts containing %1 take a value inserted where they are used. An
 * ampersand marks the following letter as the keyboard shortcut of a label or button. Everything
 * is inline constexpr, so each file that includes this sees the same objects without a separate
 * definition.
 */
#pragma once
// Texts only the window shows: the unsaved-changes question, the font
// dialog's character sets, the status line and the dialogs' labels and hints.
#include "text/Messages.h"

namespace lv::gui {

// Closing, exiting or opening another song with changes that are not saved.
inline constexpr TMessage kUnsavedQuestion{"Sollen die Änderungen an \"%1\" gespeichert werden?",
                                           "Save the changes to \"%1\"?"};
// This goes with the question above, whose quoted %1 takes the name of the song with unsaved
// changes.
inline constexpr TMessage kUnsavedDetail{"Ohne Speichern gehen sie verloren.",
                                         "Your changes are lost if you don't save them."};
// This is an extra line for when the lyrics editor is open; it tells the user that saving ends the
// editing first.
inline constexpr TMessage kUnsavedEditing{
    "Der Text wird gerade bearbeitet. Beim Speichern wird die Bearbeitung zuerst beendet.",
    "The text is being edited. Saving finishes the editing first."};
inline constexpr TMessage kButtonSave{"Speichern", "Save"};
inline constexpr TMessage kButtonDiscard{"Verwerfen", "Discard"};
inline constexpr TMessage kButtonCancel{"Abbrechen", "Cancel"};
// Both languages share the same text, but it is still kept as a pair so that every caption goes
// through the same lookup.
inline constexpr TMessage kButtonOk{"OK", "OK"};
inline constexpr TMessage kUntitled{"Unbenannt", "Untitled"};

// The font dialog.
inline constexpr TMessage kFontDialogTitle{" Schrift auswählen", "Font"};
// The ampersand gives the label its shortcut letter, Z in German and S in English. Because the
// font dialog makes the charset list the label's buddy, that list takes the focus on the shortcut.
inline constexpr TMessage kFontCharset{"&Zeichensatz:", "Character &set:"};
inline constexpr TMessage kFontCharsetHint{
    "Mit diesem Zeichensatz werden die Lyrics angezeigt und getippte Zeichen gespeichert.",
    "The lyrics are shown in this character set, and typed characters are stored in it."};
// The choice for UTF-8, which has no font character set number of its own.
inline constexpr int kUtf8Choice = 65001;
// Each entry of the character set list pairs the number stored as the combo item's data with its
// caption in both languages.
struct TCharsetName {
    int Charset;
    TMessage Name;
};
// The entries come in the order the font dialog lists them, each named with its code page. The
// UTF-8 entry uses kUtf8Choice: FontSettings never stores it, and Codec turns it into UTF-8. A
// stored number missing from this table is appended by the dialog as a bare number.
inline constexpr TCharsetName kCharsetNames[] = {
    {0, {"Westeuropäisch (Windows-1252)", "Western European (Windows-1252)"}},
    {238, {"Mitteleuropäisch (Windows-1250)", "Central European (Windows-1250)"}},
    {204, {"Kyrillisch (Windows-1251)", "Cyrillic (Windows-1251)"}},
    {161, {"Griechisch (Windows-1253)", "Greek (Windows-1253)"}},
    {162, {"Türkisch (Windows-1254)", "Turkish (Windows-1254)"}},
    {177, {"Hebräisch (Windows-1255)", "Hebrew (Windows-1255)"}},
    {178, {"Arabisch (Windows-1256)", "Arabic (Windows-1256)"}},
    {186, {"Baltisch (Windows-1257)", "Baltic (Windows-1257)"}},
    {163, {"Vietnamesisch (Windows-1258)", "Vietnamese (Windows-1258)"}},
    {222, {"Thailändisch (Windows-874)", "Thai (Windows-874)"}},
    {128, {"Japanisch (Shift-JIS, 932)", "Japanese (Shift-JIS, 932)"}},
    {kUtf8Choice, {"Unicode (UTF-8)", "Unicode (UTF-8)"}},
};

// The move dialog's field.
inline constexpr TMessage kMoveHint{
    "Positive Werte verschieben die Lyrics nach hinten, negative nach vorne.",
    "Positive values move the lyrics later, negative ones earlier."};

// The hyphenation dialog.
inline constexpr TMessage kHyphenHint{
    "Trennt jedes Wort ab der dritten Zeile mit \"-\" in Silben.",
    "Splits every word from the third line on into syllables with \"-\"."};
// This is the checkbox caption of the hyphenation dialog. Its hint below gives a-bout and ci-ty as
// splits that keep single letters as syllables of their own.
inline constexpr TMessage kHyphenKaraoke{"Silben wie gesungen (Karaoke)",
                                         "Syllables as sung (karaoke)"};
inline constexpr TMessage kHyphenKaraokeHint{
    "Trennt jede gesungene Silbe ab, auch einzelne Buchstaben am Wortrand (a-bout, ci-ty).",
    "Splits off every sung syllable, single letters at a word's edge too (a-bout, ci-ty)."};
inline constexpr TMessage kHyphenUserWords{"Eigene Trennungen", "Own splits"};
// The field takes one word per line, and the dialog's placeholder shows the same example word.
inline constexpr TMessage kHyphenUserWordsHint{
    "Ein Wort je Zeile mit \"-\" zwischen den Silben, z. B. ka-ra-o-ke. Diese Wörter werden "
    "immer so getrennt.",
    "One word a line with \"-\" between its syllables, e.g. ka-ra-o-ke. These words are always "
    "split this way."};
// Like find and replace below, hyphenation is offered only while the lyrics are in edit mode.
inline constexpr TMessage kHyphenNotEditing{"Die Silbentrennung arbeitet nur im Bearbeitungsmodus.",
                                            "Hyphenation works on the text being edited only."};

// The find and replace dialog of the lyrics editor.
inline constexpr TMessage kFindCaption{"Suchen und Ersetzen", "Find and replace"};
inline constexpr TMessage kFindWhat{"&Suchen nach:", "Fi&nd what:"};
inline constexpr TMessage kFindReplaceWith{"Ersetzen &durch:", "Re&place with:"};
inline constexpr TMessage kFindMatchCase{"&Groß-/Kleinschreibung beachten", "Match &case"};
inline constexpr TMessage kFindWholeWords{"Nur ganze &Wörter", "&Whole words only"};
inline constexpr TMessage kFindNext{"W&eitersuchen", "&Find next"};
inline constexpr TMessage kFindReplace{"&Ersetzen", "&Replace"};
inline constexpr TMessage kFindReplaceAll{"&Alle ersetzen", "Replace &all"};
inline constexpr TMessage kFindClose{"Schließen", "Close"};
inline constexpr TMessage kFindNotFound{"Nicht gefunden.", "Not found."};
// %1 takes the number of replacements made.
inline constexpr TMessage kFindReplaced{"%1 ersetzt.", "%1 replaced."};
inline constexpr TMessage kFindNotEditing{"Suchen und Ersetzen arbeitet nur im Bearbeitungsmodus.",
                                          "Find and replace works on the text being edited only."};

// Office documents are converted in the background.
inline constexpr TMessage kConverting{"Dokument wird umgewandelt ...",
                                      "Converting the document ..."};

// The status line.
inline constexpr TMessage kStatusNoSong{
    "Öffnen Sie einen Song mit Datei ▸ Öffnen oder ziehen Sie ihn hierher.",
    "Open a song with File ▸ Open or drop it here."};
inline constexpr TMessage kStatusEditing{
    "Bearbeiten: Zeile 1 Songname, Zeile 2 Interpret, ab Zeile 3 der Text; \"-\" trennt Silben.",
    "Editing: line 1 song name, line 2 artist, lyrics from line 3; \"-\" separates syllables."};
inline constexpr TMessage kStatusMtcEditing{
    "Bearbeiten mit MTC: Position (Takt.Schlag.Tick), ein Leerzeichen, dann die Silbe.",
    "Editing with MTC: position (bar.beat.tick), one blank, then the syllable."};
// %1 takes the number of syllables.
inline constexpr TMessage kStatusSyllables{"%1 Silben", "%1 syllables"};

// About box lines.
inline constexpr TMessage kAboutVersion{"Version %1", "Version %1"};
// Each About line carries one value in %1: here the Qt version, in the next line the system.
inline constexpr TMessage kAboutQt{"Qt %1", "Qt %1"};
inline constexpr TMessage kAboutSystem{"System: %1", "System: %1"};
inline constexpr TMessage kAboutText{"Editor für die Lyrics von Karaoke-MIDI-Dateien",
                                     "Editor for the lyrics of karaoke MIDI files"};

// The batch mode window and its progress window.
inline constexpr TMessage kBatchCaption{" Multi mode", " Multi mode"};
inline constexpr TMessage kBatchFolderLabel{"Hauptverzeichniss:", "Main directory"};
inline constexpr TMessage kBatchBrowseTitle{"Select Directory", "Select Directory"};
inline constexpr TMessage kBatchSearchLabel{"Suche \"nicht LV\":", "Suche \"nicht LV\":"};
inline constexpr TMessage kBatchUpdate{"Update", "Update"};
inline constexpr TMessage kBatchConvertF1{"Convert to F1", "Convert to F1"};
inline constexpr TMessage kBatchConvertF0{"Convert to F0", "Convert to F0"};
// The folder is processed together with all its subfolders, both .mid and .kar files.
inline constexpr TMessage kBatchFolderHint{
    "Jede .mid- und .kar-Datei in diesem Ordner und allen Unterordnern wird bearbeitet.",
    "Every .mid and .kar file in this folder and all its subfolders is processed."};
inline constexpr TMessage kBatchBrowseHint{"Ordner auswählen", "Choose the folder"};
// According to this hint, the result file is Lyrics.txt, with one line per file marked y or n.
inline constexpr TMessage kBatchSearchHint{
    "Klicken: listet in \"Lyrics.txt\" jede Datei mit \"y\" (hat Lyrics) oder \"n\".",
    "Click: lists every file in \"Lyrics.txt\" with \"y\" (has lyrics) or \"n\"."};
inline constexpr TMessage kBatchUpdateHint{
    "Öffnet jede Datei mit den aktuellen Einstellungen und schreibt sie in ihrem Format zurück.",
    "Opens every file with the current settings and writes it back in its own format."};
inline constexpr TMessage kBatchConvertF1Hint{"Schreibt jede Datei als MIDI-Format 1.",
                                              "Writes every file as MIDI format 1."};
inline constexpr TMessage kBatchConvertF0Hint{"Schreibt jede Datei als MIDI-Format 0.",
                                              "Writes every file as MIDI format 0."};
// Cancelling lets the file in progress finish before stopping.
inline constexpr TMessage kBatchCancelHint{
    "Hält nach der laufenden Datei an; die übrigen Dateien bleiben unverändert.",
    "Stops after the current file; the other files stay as they are."};
// %1 takes the estimated time that remains.
inline constexpr TMessage kBatchTimeLeft{"Noch etwa %1", "About %1 left"};
inline constexpr TMessage kBatchFailedFiles{"Nicht bearbeitet:", "Not processed:"};
// The tempo dialog.
inline constexpr TMessage kTempoLabel{"Tempo:", "Tempo:"};
inline constexpr TMessage kTempoLoadedHint{
    "Das erste Tempo des Songs in Schlägen pro Minute, wie es geladen wurde.",
    "The song's first tempo in beats per minute, as loaded."};
// The difference is applied to every tempo of the song, not only to the first one that
// kTempoLoadedHint describes.
inline constexpr TMessage kTempoDiffHint{
    "Um so viele Schläge pro Minute wird jedes Tempo des Songs schneller (+) oder langsamer (-).",
    "Every tempo of the song becomes this many beats per minute faster (+) or slower (-)."};

// The transposition dialog.
inline constexpr TMessage kTransposeLabel{"Transponierung:", "Transpose"};
inline constexpr TMessage kTransposeHint{
    "Halbtöne nach oben (+) oder unten (-); das Schlagzeug bleibt, wie es ist.",
    "Semitones up (+) or down (-); the drums stay as they are."};
inline constexpr TMessage kIntelligent{"Intelligent", "Intelligent"};
inline constexpr TMessage kIntelligentHint{
    "Jeder Kanal darf stattdessen eine Oktave weniger in die Gegenrichtung gehen, "
    "nach dem Muster des gewählten Modus; Bässe bleiben über den tiefsten Tönen.",
    "Each channel may move an octave less the other way instead, following the chosen "
    "mode's pattern; bass parts stay above the lowest notes."};
// There are four mode captions, with Mode 1 at index 0.
inline constexpr TMessage kTransposeModes[4] = {
    {"Mode 1", "Mode 1"}, {"Mode 2", "Mode 2"}, {"Mode 3", "Mode 3"}, {"Mode 4", "Mode 4"}};
inline constexpr TMessage kTransposeModeHint{
    "Welche Kanäle eher nach oben und welche eher nach unten gehen.",
    "Which channels rather go up and which rather go down."};

} // namespace lv::gui
