#pragma once
// Texts of the MIDI player.
#include "text/Messages.h"

namespace lv::msg {

// Shown once at start-up when the system offers no MIDI output at all. The two
// lines are joined by CR LF.
inline constexpr TMessage NoMidiDevice{
    "Sie haben keine Midi-Schnittstelle in Ihrem Conputer!\r\nEs ist keine Midi-Ausgabe möglich!",
    "You have no midi interface!\r\nThere for no midi playback posible!"};

// The device of the built-in synthesizer in the device list.
inline constexpr TMessage BuiltInSynth{"Eingebauter Synthesizer", "Built-in synthesizer"};
// The built-in synthesizer did not start; %1 says why.
inline constexpr TMessage SynthFailed{"Der eingebaute Synthesizer kann nicht spielen:\r\n%1",
                                      "The built-in synthesizer cannot play:\r\n%1"};

} // namespace lv::msg
