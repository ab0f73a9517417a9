/*
 * Holds the German and English wording of the batch mode as TMessage constants, from the opening
 * question and progress lines to the closing summary and the reasons given for single folder
 * entries. Every text here has both halves, so Tr never falls back to German. The braced names are
 * markers that the caller replaces; FillIn only handles %1-style marks, so they need their own
 * substitution. The list at the top names every marker that occurs.
 */
#pragma once
// Texts of the batch mode. Placeholders: {folder}, {files}, {errors},
// {unchanged}, {changed}, {skipped}, {folders}, {name}, {reason}.
#include "text/Messages.h"

namespace lv::msg {

// The two lines of this question are split by a lone carriage return, while the closing summaries
// below use CR LF.
inline constexpr TMessage BatchController32Question{
    "\"Controller 32 einfügen\" ist eingeschaltet\rSoll der Vorgang abgebrochen werden?",
    "\"Insert ctrl 32\" is switched on\rShall the task be cancelled?"};
inline constexpr TMessage BatchReadingFolder{"Einlesen des Verzeichniss: {folder}",
                                             "Reading the folder: {folder}"};

// This pair differs only in the target: Standard MIDI File format 0 or format 1.
inline constexpr TMessage BatchConvertingF0{"Dateien werden zu SMF-Format0 konvertiert ..",
                                            "Converting midi files to SMF-Format0 .."};
inline constexpr TMessage BatchConvertingF1{"Dateien werden zu SMF-Format1 konvertiert ..",
                                            "Converting midi files to SMF-Format1 .."};
inline constexpr TMessage BatchPlaying{"Dateien werden wiedergeben.", "Playing back midi files."};
inline constexpr TMessage BatchSaving{"Dateien werden gespeichert ..", "Saving midi files .."};

inline constexpr TMessage BatchCancelled{"Vorgang abgebrochen!", "Task canceled!"};
inline constexpr TMessage BatchNoFiles{"Keine MIDI-Dateien gefunden!", "No midi files found!"};
// {files} is the count of processed files.
inline constexpr TMessage BatchSucceeded{
    "Vorgang erfolgreich abgeschloßen!\r\n{files} Dateien wurden bearbeitet!",
    "Task successfully terminated!\r\n{files} files were processed!"};
// {errors} comes before {files} in both languages, so the two must be filled by name, not by
// position.
inline constexpr TMessage BatchFailed{
    "Vorgang abgeschloßen!\r\n{errors} Dateien aus {files} wurden NICHT bearbeitet!",
    "Task terminated!\r\n{errors} midi files out of {files} were NOT processed!"};

// The run ended with every file handled but a folder that could not be read.
inline constexpr TMessage BatchTerminated{
    "Vorgang abgeschloßen!\r\n{files} Dateien wurden bearbeitet!",
    "Task terminated!\r\n{files} files were processed!"};

// Further lines of the closing message, each shown only when its count is not 0.
inline constexpr TMessage BatchUnchanged{
    "{unchanged} Dateien waren unverändert und wurden nicht geschrieben.",
    "{unchanged} files were unchanged and not written."};
// {changed} counts files that would have been written; the text itself says nothing was written.
inline constexpr TMessage BatchDryRun{
    "Probelauf: nichts wurde geschrieben, {changed} Dateien würden geschrieben.",
    "Dry run: nothing was written, {changed} files would be written."};
inline constexpr TMessage BatchSkipped{"{skipped} Einträge wurden übersprungen.",
                                       "{skipped} entries were skipped."};
inline constexpr TMessage BatchFoldersUnread{"{folders} Ordner konnten NICHT gelesen werden!",
                                             "{folders} folders could NOT be read!"};

// Why one entry of the folder was left alone or failed.
inline constexpr TMessage BatchNotRegular{"keine gewöhnliche Datei, übersprungen",
                                          "not a regular file, skipped"};
// This is a reason text for one folder entry: it carries no marker and names no file.
inline constexpr TMessage BatchLinkNotFollowed{"symbolische Verknüpfung, nicht verfolgt",
                                               "symbolic link, not followed"};
// {name} is the entry that the skipped one matched.
inline constexpr TMessage BatchSameFile{"dieselbe Datei wie \"{name}\", übersprungen",
                                        "the same file as \"{name}\", skipped"};
// {reason} takes the read error's own wording.
inline constexpr TMessage BatchFolderUnreadable{"Ordner kann nicht gelesen werden: {reason}",
                                                "the folder cannot be read: {reason}"};

// {name} is the file that could not be written.
inline constexpr TMessage BatchCensusWriteError{"Fehler beim Schreiben der Datei \"{name}\"",
                                                "Error writing the file \"{name}\""};

// The main folder holds a "Lyrics.txt" that is no census list. {name} is its path.
inline constexpr TMessage BatchCensusForeignQuestion{
    "Die Datei \"{name}\" stammt nicht von der Lyrics-Suche.\rSoll sie überschrieben werden?",
    "The file \"{name}\" was not written by the lyrics census.\rOverwrite it?"};
// Unlike BatchCensusForeignQuestion, this text states the outcome and asks nothing.
inline constexpr TMessage BatchCensusForeignKept{
    "Die Datei \"{name}\" stammt nicht von der Lyrics-Suche und bleibt erhalten - "
    "die Suche wird nicht ausgeführt.",
    "The file \"{name}\" was not written by the lyrics census and is kept - the census "
    "does not run."};

// The caption of the cancel button.
inline constexpr TMessage BatchCancelButton{"Abbrechen", "Cancel"};

} // namespace lv::msg
