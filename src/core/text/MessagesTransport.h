#pragma once
// Texts of the transport window and live recording.
#include "text/Messages.h"

namespace lv::msg {

// The captions and tooltips of the transport read the same in both languages.
inline constexpr TMessage kTransportCaption{"Transport", "Transport"};
inline constexpr TMessage kTransportEditCaption{"Transport - Bearbeitungsmodus",
                                                "Transport - Bearbeitungsmodus"};
inline constexpr TMessage kTempoTip{"Tempo: ", "Tempo: "};
inline constexpr TMessage kRewindTip{"Rewind", "Rewind"};
inline constexpr TMessage kFastForwardTip{"Fast forward", "Fast forward"};
inline constexpr TMessage kPlayTip{"Play", "Play"};
inline constexpr TMessage kRecordTip{"Record", "Record"};
inline constexpr TMessage kStopTip{"Stop", "Stop"};

// Record pressed while the lyrics are edited as text.
inline constexpr TMessage kExitEditModeFirst{"Bitte erst den Bearbeitungsmodus verlassen!",
                                             "Please exit edit mode first!"};

// No sound: the display shows this, its tooltip the reason.
inline constexpr TMessage kNoSound{"Kein Ton", "No sound"};
// Play or Record found the output closed: "%1" is the output; its reason
// follows on the next line, then how to choose another.
inline constexpr TMessage kOutputDoesNotOpen{"Kein Ton: \"%1\" lässt sich nicht öffnen.",
                                             "No sound: \"%1\" cannot be opened."};
inline constexpr TMessage kChooseAnotherOutput{
    "Unter Einstellungen > Allgemein > MIDI-Ausgabe einen anderen Ausgang wählen oder dort "
    "\"Aktualisieren\" drücken; der nächste Start versucht es erneut.",
    "Choose another output under Options > General > Midi output, or press Refresh there; "
    "the next Play tries again."};
// The reason when there is no output at all.
inline constexpr TMessage kNoOutputAtAll{"Es ist kein MIDI-Ausgang vorhanden.",
                                         "There is no MIDI output."};

} // namespace lv::msg
