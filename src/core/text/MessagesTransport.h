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

} // namespace lv::msg
