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
} // namespace msg

// The command-line word that keeps InsertController32 from being saved.
inline constexpr const char* kKeepController32Word = "quorbitlamex";

} // namespace lv
