/*
 * Moves the settings record between TConfiguration and the store, key by key in the order of
 * SettingKeys, and reads or writes single values under the program's key. Each public call sets
 * the store's SaveNewKey and CanCreate flags for its own scope through TStoreModes, opens the
 * store, reads or writes, and closes it. TStoreModes then puts the flags and the error handler
 * back. String fields flagged kLyricBytes stay lyric bytes in the record and become UTF-8 in the
 * store. Loaded window placements pass the desktop checks.
 */
#include "platform/Settings.h"

#include <type_traits>
#include <variant>

#include "settings/SettingsTable.h"
#include "text/CodePage.h"

namespace lv {

namespace {

// Keeps one store setting and puts it back when the scope ends.
struct TStoreModes {
    TMyRegistry& Reg;
    bool SaveNewKey;
    bool CanCreate;
    TMyRegistryError OnError;
    // Saves all three settings but replaces only the two flags; OnError is saved so that a caller
    // that replaces it, like SaveWindowPlacement, gets it restored too.
    TStoreModes(TMyRegistry& reg, bool saveNewKey, bool canCreate)
        : Reg(reg), SaveNewKey(reg.SaveNewKey), CanCreate(reg.CanCreate), OnError(reg.OnError) {
        reg.SaveNewKey = saveNewKey;
        reg.CanCreate = canCreate;
    }
    ~TStoreModes() {
        Reg.SaveNewKey = SaveNewKey;
        Reg.CanCreate = CanCreate;
        Reg.OnError = OnError;
    }
};

// One value of the store, read and written as its field's type: booleans as
// the integers 0 and 1, 8-bit fields as integers of which they keep the low byte.
bool ReadValue(TMyRegistry& reg, const std::string& name, bool def) {
    return reg.ReadBool("", name, def);
}
std::int32_t ReadValue(TMyRegistry& reg, const std::string& name, std::int32_t def) {
    return reg.ReadInteger("", name, def);
}
std::uint8_t ReadValue(TMyRegistry& reg, const std::string& name, std::uint8_t def) {
    // Only the low byte survives: a stored 300 reads back as 300 & 0xFF = 44.
    return static_cast<std::uint8_t>(reg.ReadInteger("", name, def) & 0xFF);
}
std::string ReadValue(TMyRegistry& reg, const std::string& name, const std::string& def) {
    return reg.ReadString("", name, def);
}
void WriteValue(TMyRegistry& reg, const std::string& name, bool value) {
    reg.WriteBool("", name, value);
}
void WriteValue(TMyRegistry& reg, const std::string& name, std::int32_t value) {
    reg.WriteInteger("", name, value);
}
void WriteValue(TMyRegistry& reg, const std::string& name, std::uint8_t value) {
    reg.WriteInteger("", name, value);
}
void WriteValue(TMyRegistry& reg, const std::string& name, const std::string& value) {
    reg.WriteString("", name, value);
}

void LoadKey(TMyRegistry& reg, const TSettingKey& key, TConfiguration& c) {
    std::visit(
        [&](auto member) {
            // member is a pointer to a TConfiguration member, and the field's type picks the
            // ReadValue overload.
            auto& field = c.*member;
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
                if (key.Flags & kLyricBytes) {
                    // The default is turned into UTF-8 so it matches the store's form, and the
                    // result goes back to lyric bytes.
                    std::string text = DecodeToUtf8(field);
                    if (reg.ValueExists("", key.Name)) text = ReadValue(reg, key.Name, text);
                    field = EncodeFromUtf8(text);
                    return;
                }
            }
            // A missing value leaves the field untouched, so the defaults already in c survive.
            if (reg.ValueExists("", key.Name)) field = ReadValue(reg, key.Name, field);
        },
        key.Field);
}

void SaveKey(TMyRegistry& reg, const TSettingKey& key, const TConfiguration& c) {
    std::visit(
        [&](auto member) {
            const auto& field = c.*member;
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
                // An empty string flagged kDeletedWhenEmpty removes the stored value instead of
                // writing an empty one.
                if ((key.Flags & kDeletedWhenEmpty) && field.empty()) {
                    reg.DeleteValue("", key.Name); // a missing value is reported silently
                    return;
                }
                if (key.Flags & kLyricBytes) {
                    // Lyric bytes are written as UTF-8, the form LoadKey reads back.
                    WriteValue(reg, key.Name, DecodeToUtf8(field));
                    return;
                }
            }
            WriteValue(reg, key.Name, field);
        },
        key.Field);
}

// A single value under the program's key: reads never create the key, writes do.
template <class T> T ReadProgramValue(TMyRegistry& reg, const std::string& name, const T& def) {
    // Reads neither create the key nor mark it new. UseProgramKey changes RootKey and RegPath,
    // which TStoreModes does not restore.
    TStoreModes modes(reg, false, false);
    UseProgramKey(reg);
    // When the key cannot be opened, for example because it does not exist yet, the default comes
    // back.
    if (!reg.Open()) return def;
    T v = ReadValue(reg, name, def);
    reg.Close();
    return v;
}

template <class T>
void WriteProgramValue(TMyRegistry& reg, const std::string& name, const T& value) {
    // Writes may create the key when it is missing.
    TStoreModes modes(reg, false, true);
    UseProgramKey(reg);
    if (!reg.Open()) return;
    WriteValue(reg, name, value);
    reg.Close();
}

} // namespace

void UseProgramKey(TMyRegistry& reg) {
    reg.RootKey = HKeys::kHKEY_CURRENT_USER;
    reg.RegPath = kRegistryPath;
}

void LoadSettings(TMyRegistry& reg, TConfiguration& c, const TDesktopRect& desktop) {
    // Uses the RootKey and RegPath the caller already set on reg; only the two flags are replaced
    // here.
    TStoreModes modes(reg, false, true);
    if (!reg.Open()) return;
    for (const TSettingKey& key : SettingKeys())
        LoadKey(reg, key, c);
    // Checked after every key is read, so the four main-window values are tested together against
    // the desktop.
    CheckMainFormPlacement(c.MainFormHeight, c.MainFormLeft, c.MainFormWidth, c.MainFormTop,
                           desktop);
    CheckTransportFormPlacement(c.TransportFormLeft, c.TransportFormTop, desktop);
    reg.Close();
}

void SaveSettings(TMyRegistry& reg, const TConfiguration& c, bool keepInsertController32) {
    {
        // An inner scope so that TStoreModes restores the flags before the line below; otherwise
        // its destructor would bring back the old SaveNewKey afterwards.
        TStoreModes modes(reg, true, true);
        if (reg.Open()) {
            for (const TSettingKey& key : SettingKeys()) {
                // Keys without kSaved are loaded but never written.
                if (!(key.Flags & kSaved)) continue;
                // With the command word, keys flagged kKeptByCommandWord keep whatever the store
                // holds.
                if (keepInsertController32 && (key.Flags & kKeptByCommandWord)) continue;
                SaveKey(reg, key, c);
            }
            reg.Close();
        }
    }
    // SaveNewKey ends false after every save, whatever it was before.
    reg.SaveNewKey = false;
}

void LoadHyphenUserWords(TMyRegistry& reg, TConfiguration& c) {
    // The current field, as UTF-8, serves as the default when nothing is stored.
    const std::string text =
        ReadProgramValue(reg, "HyphenUserWords", DecodeToUtf8(c.HyphenUserWords));
    c.HyphenUserWords = EncodeFromUtf8(text);
}

void SaveHyphenUserWords(TMyRegistry& reg, const TConfiguration& c) {
    WriteProgramValue(reg, "HyphenUserWords", DecodeToUtf8(c.HyphenUserWords));
}

bool SettingExists(TMyRegistry& reg, const std::string& name) {
    // No creation, so checking for a value never makes the key.
    TStoreModes modes(reg, false, false);
    UseProgramKey(reg);
    if (!reg.Open()) return false;
    const bool exists = reg.ValueExists("", name);
    reg.Close();
    return exists;
}

std::string ReadSetting(TMyRegistry& reg, const std::string& name, const std::string& def) {
    return ReadProgramValue(reg, name, def);
}

std::string ReadSetting(TMyRegistry& reg, const std::string& name, const char* def) {
    return ReadProgramValue(reg, name, std::string(def));
}

std::int32_t ReadSetting(TMyRegistry& reg, const std::string& name, std::int32_t def) {
    return ReadProgramValue(reg, name, def);
}

bool ReadSetting(TMyRegistry& reg, const std::string& name, bool def) {
    return ReadProgramValue(reg, name, def);
}

void WriteSetting(TMyRegistry& reg, const std::string& name, const std::string& value) {
    WriteProgramValue(reg, name, value);
}

void WriteSetting(TMyRegistry& reg, const std::string& name, const char* value) {
    WriteProgramValue(reg, name, std::string(value));
}

void WriteSetting(TMyRegistry& reg, const std::string& name, std::int32_t value) {
    WriteProgramValue(reg, name, value);
}

void WriteSetting(TMyRegistry& reg, const std::string& name, bool value) {
    WriteProgramValue(reg, name, value);
}

std::optional<std::string> StoredLanguage(TMyRegistry& reg) {
    // Existence is checked first, because ReadSetting cannot tell a missing value from one equal
    // to its default.
    if (!SettingExists(reg, "Lang")) return std::nullopt;
    return ReadSetting(reg, "Lang", "");
}

void SaveWindowPlacement(TMyRegistry& reg, TConfiguration& c, const TWindowPlacement& main,
                         std::int32_t transportLeft, std::int32_t transportTop) {
    c.MainFormLeft = main.Left;
    c.MainFormTop = main.Top;
    // With VirtualPrompter, only the position is taken; the size in c stays as it was.
    if (!c.VirtualPrompter) {
        c.MainFormHeight = main.Height;
        c.MainFormWidth = main.Width;
    }
    c.TransportFormLeft = transportLeft;
    c.TransportFormTop = transportTop;
    TStoreModes modes(reg, false, true);
    // The replaced handler is put back by TStoreModes when the function returns.
    reg.OnError = [](TMyRegistry&, bool, const std::string&) {}; // nothing to do at exit
    if (!reg.Open()) return;
    for (const TSettingKey& key : SettingKeys())
        if (key.Flags & kWindowPlacement) SaveKey(reg, key, c);
    reg.Close();
}

} // namespace lv
