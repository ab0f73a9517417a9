/*
 * Joins a port backend and the built-in synthesizer into one device list in which the
 * synthesizer's index is always the port backend's device count, one past its last port. Select
 * records the chosen index and Open opens whichever backend owns it, keeping that index in
 * OpenDevice. Messages, latency and Close then go to that backend through Active. Selection is
 * refused while a device is open, and Rescan closes and clears the selection because port indices
 * may shift.
 */
#include "platform/MidiPorts.h"

#include "text/MessagesPlayback.h"

namespace lv {

namespace {

// Builds the synthesizer's setup with its list name translated into the given language; the other
// setup fields keep their defaults.
TSynthSetup SynthSetupFor(const std::string& language, const std::string& soundFont) {
    TSynthSetup setup;
    setup.SoundFont = soundFont;
    setup.DeviceName = Tr(language, msg::BuiltInSynth);
    return setup;
}

} // namespace

TMidiPorts::TMidiPorts(const std::string& language, const std::string& soundFont,
                       const std::string& clientName)
    : TMidiPorts(std::make_unique<TRtMidiOutput>(clientName),
                 std::make_unique<TSynthOutput>(SynthSetupFor(language, soundFont))) {}

TMidiPorts::TMidiPorts(std::unique_ptr<TMidiOutput> ports, std::unique_ptr<TSynthOutput> synth)
    : Ports(std::move(ports)), SynthOut(std::move(synth)) {}

// Closes through Active while both backends still exist, so an open backend is shut before the
// members are destroyed.
TMidiPorts::~TMidiPorts() {
    Close();
}

// The synthesizer's index moves with the port count: with 2 ports it is 2, and with none it is 0.
int TMidiPorts::SynthDevice() const {
    return Ports->DeviceCount();
}

void TMidiPorts::Rescan() {
    Close();
    // Port indices may shift after the rescan, so the old choice is dropped and must be made
    // again.
    SelectedDevice = -1;
    Ports->Rescan();
}

int TMidiPorts::DeviceCount() const {
    return Ports->DeviceCount() + 1;
}

bool TMidiPorts::DeviceName(int device, std::string& name) const {
    // Range checks for ports are left to the port backend; the synthesizer always answers as its
    // own device 0.
    if (device == SynthDevice()) return SynthOut->DeviceName(0, name);
    return Ports->DeviceName(device, name);
}

bool TMidiPorts::Select(int device) {
    // Refused while a device is open, so the open backend and the selection cannot disagree.
    if (OpenDevice >= 0) return false;
    const bool selected = device == SynthDevice() ? SynthOut->Select(0) : Ports->Select(device);
    if (selected) SelectedDevice = device;
    return selected;
}

int TMidiPorts::Selected() const {
    return SelectedDevice;
}

TMidiOutput& TMidiPorts::Active() {
    // Meaningful only while a device is open; every caller checks OpenDevice first.
    return OpenDevice == SynthDevice() ? static_cast<TMidiOutput&>(*SynthOut) : *Ports;
}

bool TMidiPorts::Open() {
    if (OpenDevice >= 0) return true;
    if (SelectedDevice < 0) return false;
    TMidiOutput& out =
        SelectedDevice == SynthDevice() ? static_cast<TMidiOutput&>(*SynthOut) : *Ports;
    if (!out.Open()) return false;
    // Set only on success; after a failed Open, OpenDevice stays -1 and messages are dropped.
    OpenDevice = SelectedDevice;
    return true;
}

void TMidiPorts::Close() {
    if (OpenDevice < 0) return;
    Active().Close();
    OpenDevice = -1;
}

bool TMidiPorts::IsOpen() const {
    return OpenDevice >= 0;
}

void TMidiPorts::ShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (OpenDevice >= 0) Active().ShortMessage(status, data1, data2);
}

void TMidiPorts::LongMessage(const std::uint8_t* bytes, std::size_t length) {
    if (OpenDevice >= 0) Active().LongMessage(bytes, length);
}

std::string TMidiPorts::SystemName(int device) const {
    if (device == SynthDevice()) return "FluidSynth";
    // SystemName exists only on the RtMidi backend; a port backend of another type gives an empty
    // name.
    if (auto* rt = dynamic_cast<const TRtMidiOutput*>(Ports.get())) return rt->SystemName(device);
    return {};
}

std::string TMidiPorts::LastError() const {
    if (SelectedDevice == SynthDevice()) return SynthOut->LastError();
    return Ports->LastError();
}

std::chrono::microseconds TMidiPorts::Latency() const {
    if (OpenDevice < 0) return {};
    return OpenDevice == SynthDevice() ? SynthOut->Latency() : Ports->Latency();
}

std::vector<std::string> TMidiPorts::SystemReport() const {
    std::vector<std::string> report;
    if (auto* rt = dynamic_cast<const TRtMidiOutput*>(Ports.get())) report = rt->SystemReport();
    const std::string font = SynthOut->SoundFontPath();
    report.push_back("FluidSynth: " + (font.empty() ? std::string("no sound font installed")
                                                    : "sound font " + font));
    return report;
}

std::string TMidiPorts::CurrentName(const std::string& saved, const std::string& language) {
    // Both language spellings of the synthesizer's name map to the current one; any other name,
    // such as a port name, comes back unchanged.
    if (saved == msg::BuiltInSynth.De || saved == msg::BuiltInSynth.En)
        return Tr(language, msg::BuiltInSynth);
    return saved;
}

} // namespace lv
