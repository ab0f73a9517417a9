/*
 * Lists each stored setting once, in write order, with the TConfiguration member that holds it,
 * its flags and, for some, the effect of a change. Several stored names differ from the member
 * names, such as the "Sufflor" ones and "TapOffset", so lookups must use the stored name.
 * SettingKeys exposes the whole table; FindSettingKey finds one entry by exact name; TakeSetting
 * copies that entry's member from one configuration into another.
 */
#include "settings/SettingsTable.h"

#include <type_traits>

namespace lv {

namespace {

using C = TConfiguration;
using E = TSettingEffect;

// In the order the values are written.
const TSettingKey kSettingKeys[] = {
    {"CopyrightString", &C::CopyrightString,
     kSaved | kDeletedWhenEmpty | kLyricBytes | kOption | kEndsWithBlank},
    {"ConfirmTerminate", &C::ConfirmTerminate, kSaved | kOption},
    {"Controller32Value", &C::Controller32Value, kSaved | kOption, E::Controller32Value},
    {"DeleteController32", &C::DeleteController32, kSaved | kOption, E::RemoveController32},
    {"DoNotChangeController32", &C::DoNotChangeController32, kSaved | kOption},
    {"FontBold", &C::FontBold, kSaved},
    {"FontCharset", &C::FontCharset, kSaved},
    {"FontHeight", &C::FontHeight, kSaved},
    {"FontItalic", &C::FontItalic, kSaved},
    {"FontName", &C::FontName, kSaved},
    {"FontSize", &C::FontSize, kSaved},
    {"FontStrikeOut", &C::FontStrikeOut, kSaved},
    {"FontUnderline", &C::FontUnderline, kSaved},
    {"InsertController32", &C::InsertController32, kSaved | kKeptByCommandWord | kOption,
     E::InsertController32},
    {"LastMidiPathDest", &C::LastMidiPathDest, kSaved},
    {"LastMidiPathSource", &C::LastMidiPathSource, kSaved},
    {"LastTextPath", &C::LastTextPath, kSaved},
    {"MainFormHeight", &C::MainFormHeight, kSaved | kWindowPlacement},
    {"MainFormLeft", &C::MainFormLeft, kSaved | kWindowPlacement},
    {"MainFormTop", &C::MainFormTop, kSaved | kWindowPlacement},
    {"MainFormWidth", &C::MainFormWidth, kSaved | kWindowPlacement},
    {"MidiOutputDeviceName", &C::MidiOutputDeviceName, kSaved | kOption},
    {"MelodyTrack", &C::MelodyTrack, kSaved | kOption},
    {"MultiMode", &C::MultiMode, kSaved | kOption, E::MultiMode},
    {"PlaybackSpeed", &C::PlaybackSpeed, kSaved | kOption, E::PlaybackSpeed},
    {"PrevCommandMode", &C::PrevCommandMode, 0},
    {"QuantizeFactor", &C::QuantizeFactor, kSaved | kOption},
    {"RememberLayout", &C::RememberLayout, kSaved | kOption, E::LayoutChoice},
    {"SoundFont", &C::SoundFont, kSaved | kOption},
    {"SoftKaraoke", &C::SoftKaraoke, kSaved | kOption},
    {"SufflorCmdController", &C::PrompterCmdController, kSaved | kOption},
    {"SufflorEnabled", &C::PrompterEnabled, kSaved | kOption},
    {"SufflorFont", &C::PrompterFont, kSaved | kOption},
    {"SufflorFontHeight", &C::PrompterFontHeight, kSaved | kOption},
    {"SufflorForYamaha", &C::PrompterForYamaha, kSaved | kOption},
    {"SufflorInversVideo", &C::PrompterInversVideo, kSaved | kOption},
    {"SufflorMidiChannel", &C::PrompterMidiChannel, kSaved | kOption},
    {"SufflorTimeOffset", &C::PrompterTimeOffset, kSaved | kOption},
    {"TapOffset", &C::TapOffsetMs, kSaved | kOption},
    {"TransportFormLeft", &C::TransportFormLeft, kSaved | kWindowPlacement},
    {"TransportFormTop", &C::TransportFormTop, kSaved | kWindowPlacement},
    {"VirtualSufflor", &C::VirtualPrompter, kSaved | kOption},
    // Read only; the options dialog changes it until the program ends.
    {"XF_DeleteChordHelper", &C::XF_DeleteChordHelper, kOption},
};

} // namespace

// The span views the static table, so it stays valid for the program's lifetime.
std::span<const TSettingKey> SettingKeys() {
    return kSettingKeys;
}

const TSettingKey* FindSettingKey(const std::string& name) {
    // A linear search in table order; an unknown name gives nullptr.
    for (const TSettingKey& key : kSettingKeys)
        if (name == key.Name) return &key;
    return nullptr;
}

bool TakeSetting(const TSettingKey& key, TConfiguration& into, const TConfiguration& from) {
    // Each alternative of the variant is a pointer to a member of a different type; the generic
    // lambda is instantiated for each one.
    return std::visit(
        [&](auto member) {
            auto& field = into.*member;
            const auto& value = from.*member;
            // Equal values report no change and leave the target untouched.
            if (field == value) return false;
            field = value;
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
                // For a key marked kEndsWithBlank, a non-empty copied text gets a trailing space,
                // e.g. "Song" becomes "Song "; empty text or text already ending in a space stays
                // as it is.
                if ((key.Flags & kEndsWithBlank) && !field.empty() && field.back() != ' ')
                    field += ' ';
            }
            // True only when the target member was changed.
            return true;
        },
        key.Field);
}

} // namespace lv
