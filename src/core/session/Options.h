#pragma once
// What the options dialog hands to the session when it is closed with Close:
// every setting as the dialog left it. The session copies the changed ones
// into the settings and applies them to the open song at once.
#include <cstdint>

#include "settings/Configuration.h"

namespace lv {

struct TOptionsChange {
    TConfiguration Pending;   // every setting as the dialog left it
    bool ResetLayout = false; // the user asked for the windows' first places
    // The song's prompter controller and channel when the dialog was opened.
    std::uint8_t PrompterController = 0;
    std::uint8_t PrompterChannel = 0;
};

struct TOptionsOutcome {
    bool Changed = false;              // some setting changed: the store is to be written
    bool MultiModeChanged = false;     // the batch item is to be shown or hidden
    bool LayoutReset = false;          // the placement values are back at their first places
    bool PlaybackSpeedChanged = false; // the tempos were rescaled: displays start over
};

// The windows' first places, used when the user resets the layout.
inline constexpr std::int32_t kResetMainLeft = 0;
inline constexpr std::int32_t kResetMainTop = 0;
inline constexpr std::int32_t kResetMainWidth = 640;
inline constexpr std::int32_t kResetMainHeight = 460;
inline constexpr std::int32_t kResetTransportLeft = 280;
inline constexpr std::int32_t kResetTransportTop = 360;

} // namespace lv
