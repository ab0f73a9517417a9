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
// The open dialog's title and filter (the same in both languages).
inline constexpr const char* kOpenDialogTitle = " Datei laden";
inline constexpr const char* kOpenDialogFilter =
    "Midi Dateien (*.mid)|*.mid|Alle Dateien (*.*)|*.*";
} // namespace msg

// The command-line word that keeps InsertController32 from being saved.
inline constexpr const char* kKeepController32Word = "quorbitlamex";

} // namespace lv
