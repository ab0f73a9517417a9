#pragma once
// Every setting in one table: its stored name (the names of existing
// settings files, never to be renamed), its field in the settings record
// (whose type is the stored type and whose initializer is the default), how
// it is stored, whether the options dialog changes it, and what a change does
// to the open song.
//
// Adding a setting: its field in TConfiguration, its row here, and its
// control in the options dialog when the user sets it there.
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "settings/Configuration.h"

namespace lv {

// How a value is stored and who changes it (a set of these bits).
enum TSettingFlags : unsigned {
    kSaved = 1,             // written when the settings are saved; the others are read only
    kDeletedWhenEmpty = 2,  // an empty text is stored as no value at all
    kLyricBytes = 4,        // lyric bytes in the code page, stored as readable text
    kKeptByCommandWord = 8, // not saved when the program was started with the keep word
    kWindowPlacement = 16,  // also written at exit with the windows' places
    kOption = 32,           // the options dialog changes it
    kEndsWithBlank = 64,    // a text the song writes with one blank after it
};

// What a changed option does at once, in this order (a song must be open).
enum class TSettingEffect {
    None,
    PlaybackSpeed,      // the tempos are rescaled to the new speed
    RemoveController32, // switched on: the controller-32 events go
    Controller32Value,  // with insertion on, the events take the new value
    InsertController32, // the events are inserted or removed
    MultiMode,          // the window shows or hides the batch item
    LayoutChoice,       // the user may have asked for the windows' first places
};

using TConfigField = std::variant<bool TConfiguration::*, std::int32_t TConfiguration::*,
                                  std::uint8_t TConfiguration::*, std::string TConfiguration::*>;

struct TSettingKey {
    const char* Name;
    TConfigField Field;
    unsigned Flags = 0; // TSettingFlags
    TSettingEffect Effect = TSettingEffect::None;
};

// Every stored value of the settings record, in the order they are written.
std::span<const TSettingKey> SettingKeys();

// The row of a stored name; nullptr when there is none.
const TSettingKey* FindSettingKey(const std::string& name);

// Copies the field from one record into the other; true when it changed.
// A text the song writes with a blank after it gets that blank.
bool TakeSetting(const TSettingKey& key, TConfiguration& into, const TConfiguration& from);

} // namespace lv
