#pragma once
// Texts of the main window: menu captions and the start/exit messages.
#include "text/Messages.h"

namespace lv {

namespace msg {
inline constexpr TMessage kNotDuringPlayback{"Bitte nicht während der Wiedergabe oder Aufnahme!",
                                             "Please not during playback or record!"};
inline constexpr TMessage kTerminateProgram{"Programm beenden?", "Terminate program?"};
inline constexpr TMessage kExitLyrivox{"Wollen Sie den Lyrivox beenden?",
                                       "Do you want to exit Lyrivox?"};
// The open dialog's title and filter. Karaoke songs are Standard MIDI Files
// named ".kar" as often as ".mid"; "*" rather than "*.*", as on this system a
// file needs no dot in its name.
inline constexpr TMessage kOpenDialogTitle{" Datei laden", " Load file"};
inline constexpr TMessage kOpenDialogFilter{
    "Midi Dateien (*.mid *.kar)|*.mid;*.kar|Alle Dateien (*)|*",
    "MIDI files (*.mid *.kar)|*.mid;*.kar|All files (*)|*"};
// The save dialog: the first filter writes format 0, the second format 1.
inline constexpr TMessage kSaveDialogTitle{" Datei speichern", "Save file"};
inline constexpr const char* kSaveDialogFilter =
    "Midi Format 0 (*.mid)|*.mid|Midi Format 1 (*.mid)|*.mid";

// A file dropped on the window.
inline constexpr TMessage kDropOnlyOne{"Bitte nur ein Midifile.",
                                       "Please drop only one midi file."};
inline constexpr TMessage kDropNoMidi{"Dies ist kein Midifile", "This is no midi file"};

// The manual beside the program, and what goes wrong opening it (caption "Error").
inline constexpr TMessage kManualFile{"Bedienungsanleitung.html", "Operating Manual.html"};
inline constexpr const char* kManualErrorCaption = "Error";
inline constexpr TMessage kManualNoResources{"Kein Speicher oder Resourcen übrig!",
                                             "Not enough memory or resources left!"};
inline constexpr TMessage kManualNotFoundBefore{"Datei \"", "File \""};
inline constexpr TMessage kManualNotFoundAfter{"\" nicht gefunden!", "\" not found!"};
inline constexpr TMessage kManualDeniedBefore{"Zugriff auf Datei \"", "Access denied on file \""};
inline constexpr TMessage kManualDeniedAfter{"\" verweigert!", "\" !"};
inline constexpr TMessage kManualOutOfMemory{"Nicht genügend Speicher um den Vorgang zu beenden!",
                                             "Not enough memory to complete the task!"};
inline constexpr TMessage kManualUnknownBefore{"Unbekannter Fehler beim Aufruf der Datei \"",
                                               "Unknown error loading the file \""};
inline constexpr TMessage kManualUnknownAfter{"\"", "\""};

// The about box.
inline constexpr TMessage kAboutCaption{" Info über Lyrivox", " about Lyrivox"};
} // namespace msg

// The command-line word that keeps InsertController32 from being saved.
inline constexpr const char* kKeepController32Word = "quorbitlamex";

} // namespace lv
