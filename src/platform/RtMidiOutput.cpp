/*
 * Lists the output ports of every MIDI system RtMidi was built with and plays to one of them.
 * Rescan creates one RtMidiOut per reachable system in Systems, a flat Ports list whose entries
 * refer back to their system by index, and one Report line per system. Select stores an index into
 * Ports, and Open finds that port again by its raw name before opening it. RtMidi errors arrive
 * through the error callback in Error, so calls clear Error first and read it afterwards. Messages
 * go to the system in OpenSystem and are dropped while nothing is open.
 */
#include "platform/RtMidiOutput.h"

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <cctype>

#include "platform/QuietStderr.h"

namespace lv {

namespace {

// Short names for the two Linux systems; any other API gets RtMidi's display name.
std::string SystemNameOf(RtMidi::Api api) {
    switch (api) {
    case RtMidi::LINUX_ALSA:
        return "ALSA";
    case RtMidi::UNIX_JACK:
        return "JACK";
    default:
        return RtMidi::getApiDisplayName(api);
    }
}

// Why a system offers no ports, in plain words.
std::string Unreachable(RtMidi::Api api) {
    switch (api) {
    case RtMidi::LINUX_ALSA:
        return "no sequencer (/dev/snd/seq cannot be opened; is the snd-seq module loaded?)";
    case RtMidi::UNIX_JACK:
        return "no JACK server is running";
    default:
        return "not available";
    }
}

// The period of the running JACK server: what is handed to JACK goes out
// with its next cycle. 0 when no server answers.
std::int64_t JackPeriodUs() {
    jack_status_t status{};
    // A throwaway client used only to read buffer size and rate; JackNoStartServer keeps it from
    // launching a server. Example: 256 frames at 48000 Hz give 256 * 1e6 / 48000 = 5333
    // microseconds.
    jack_client_t* client = jack_client_open(
        "lyrivox-latency", static_cast<jack_options_t>(JackNoStartServer), &status);
    if (!client) return 0;
    const double frames = jack_get_buffer_size(client);
    const double rate = jack_get_sample_rate(client);
    jack_client_close(client);
    // A zero rate gives 0 instead of dividing by zero.
    return rate > 0 ? static_cast<std::int64_t>(frames * 1e6 / rate) : 0;
}

} // namespace

std::string StablePortName(const std::string& rawName) {
    // Strip a trailing " <digits>:<digits>".
    std::size_t i = rawName.size();
    // Moves pos left over a run of digits and reports whether it passed at least one.
    auto digitsBack = [&](std::size_t& pos) {
        const std::size_t end = pos;
        while (pos > 0 && std::isdigit(static_cast<unsigned char>(rawName[pos - 1])))
            --pos;
        return pos < end;
    };
    // Steps back over digits, then ':', then digits, then ' '; if any step fails, the name is kept
    // whole. The i == 0 checks keep rawName[i - 1] in range for names made only of digits. "Port-0
    // 14:0" loses " 14:0", while "Port 7" has no colon and stays as it is.
    if (!digitsBack(i) || i == 0 || rawName[i - 1] != ':') return rawName;
    --i;
    if (!digitsBack(i) || i == 0 || rawName[i - 1] != ' ') return rawName;
    // i - 1 drops the space before the numbers as well.
    return rawName.substr(0, i - 1);
}

// RtMidi reports through this instead of printing or throwing.
static void ReportError(RtMidiError::Type, const std::string& text, void* self) {
    // self is the object registered with setErrorCallback in Rescan.
    static_cast<TRtMidiOutput*>(self)->NoteError(text);
}

TRtMidiOutput::TRtMidiOutput(const std::string& clientName) : ClientName(clientName) {
    Rescan();
}

void TRtMidiOutput::Rescan() {
    // Closes first, since the open port belongs to one of the RtMidiOut objects cleared next.
    Close();
    Systems.clear();
    Ports.clear();
    Report.clear();
    SelectedPort = -1;
    const std::string& clientName = ClientName;
    // Kept for the whole scan, so the ALSA and JACK clients stay silent while they are created and
    // counted.
    TQuietStderr quiet;
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    for (RtMidi::Api api : apis) {
        // The dummy API offers no ports.
        if (api == RtMidi::RTMIDI_DUMMY) continue;
        const std::string system = SystemNameOf(api);
        try {
            auto out = std::make_unique<RtMidiOut>(api, clientName);
            // Set before counting so that a missing server lands in Error through the callback.
            out->setErrorCallback(&ReportError, this);
            // The index the system will have once it is appended below; its ports store it now.
            const std::size_t index = Systems.size();
            // A JACK client that found no server says so while counting.
            Error.clear();
            const unsigned count = out->getPortCount();
            // reached is false when the callback reported an error during counting.
            const bool reached = Error.empty();
            std::size_t listed = 0;
            for (unsigned p = 0; p < count; ++p) {
                const std::string raw = out->getPortName(p);
                // Unnamed ports are skipped, so listed can be smaller than count.
                if (raw.empty()) continue;
                Ports.push_back(
                    {index, raw, api == RtMidi::LINUX_ALSA ? StablePortName(raw) : raw});
                ++listed;
            }
            // For example "ALSA: 1 port", "ALSA: 3 ports", "ALSA: no output ports" when reached
            // with nothing listed, or the unreachable text when counting reported an error and
            // listed nothing.
            Report.push_back(system + ": " +
                             (!reached && listed == 0 ? Unreachable(api)
                              : listed == 0
                                  ? std::string("no output ports")
                                  : std::to_string(listed) + " port" + (listed == 1 ? "" : "s")));
            // Appended after its ports, which already hold this index.
            Systems.push_back({static_cast<int>(api), std::move(out)});
        } catch (const RtMidiError& e) {
            Error = e.getMessage(); // that system is not there (no ALSA sequencer, no JACK server)
            // A system whose constructor throws gets no entry in Systems and no ports, only its
            // report line.
            Report.push_back(system + ": " + Unreachable(api));
        }
    }
}

TRtMidiOutput::~TRtMidiOutput() {
    Close();
}

int TRtMidiOutput::DeviceCount() const {
    return static_cast<int>(Ports.size());
}

bool TRtMidiOutput::DeviceName(int device, std::string& name) const {
    if (device < 0 || device >= static_cast<int>(Ports.size())) return false;
    name = Ports[static_cast<std::size_t>(device)].Name;
    return true;
}

std::string TRtMidiOutput::SystemName(int device) const {
    if (device < 0 || device >= static_cast<int>(Ports.size())) return {};
    // TPort.System indexes Systems, set from the same scan.
    const int api = Systems[Ports[static_cast<std::size_t>(device)].System].Api;
    return SystemNameOf(static_cast<RtMidi::Api>(api));
}

bool TRtMidiOutput::Select(int device) {
    // Refused while a port is open, so the open port and the selection stay the same.
    if (OpenSystem >= 0 || device < 0 || device >= static_cast<int>(Ports.size())) return false;
    SelectedPort = device;
    return true;
}

int TRtMidiOutput::Selected() const {
    return SelectedPort;
}

bool TRtMidiOutput::Open() {
    if (OpenSystem >= 0) return true;
    if (SelectedPort < 0) return false;
    TQuietStderr quiet;
    // Select checked SelectedPort against Ports, and Rescan resets it to -1, so it indexes Ports
    // here.
    const TPort& port = Ports[static_cast<std::size_t>(SelectedPort)];
    RtMidiOut& out = *Systems[port.System].Out;
    try {
        // Port numbers move when other ports come and go; the name does not.
        const unsigned count = out.getPortCount();
        for (unsigned p = 0; p < count; ++p) {
            // Compared with RawName, the name RtMidi gives, not the shortened one shown to the
            // user.
            if (out.getPortName(p) != port.RawName) continue;
            // Cleared so that only a message from this openPort can replace the fallback text
            // below.
            Error.clear();
            out.openPort(p, "out");
            if (!out.isPortOpen()) {
                if (Error.empty()) Error = "the port \"" + port.Name + "\" cannot be opened";
                return false;
            }
            OpenSystem = static_cast<int>(port.System);
            const bool jack = Systems[port.System].Api == RtMidi::UNIX_JACK;
            // Only JACK ports get a period; ALSA ports report no latency.
            PeriodUs = jack ? JackPeriodUs() : 0;
            return true;
        }
        // The loop ended without finding a port of that raw name.
        Error = "the port \"" + port.Name + "\" is gone";
    } catch (const RtMidiError& e) {
        Error = e.getMessage();
    }
    return false;
}

void TRtMidiOutput::Close() {
    if (OpenSystem < 0) return;
    try {
        Systems[static_cast<std::size_t>(OpenSystem)].Out->closePort();
    } catch (const RtMidiError& e) {
        Error = e.getMessage();
    }
    // Reset even when closing threw, so the object counts as closed.
    OpenSystem = -1;
}

std::chrono::microseconds TRtMidiOutput::Latency() const {
    return std::chrono::microseconds(OpenSystem >= 0 ? PeriodUs : 0);
}

bool TRtMidiOutput::IsOpen() const {
    return OpenSystem >= 0;
}

void TRtMidiOutput::ShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (OpenSystem < 0) return;
    // A byte stream must get only the data bytes the message type has: a third
    // byte after a program change would be read as a second program change.
    const std::uint8_t command = status & 0xF0;
    // Example: status 0xC3, a program change on channel 3, sends 2 bytes; 0x93, a note on, sends
    // all 3.
    const std::size_t size = (command == 0xC0 || command == 0xD0) ? 2 : 3;
    const unsigned char bytes[3] = {status, data1, data2};
    try {
        Systems[static_cast<std::size_t>(OpenSystem)].Out->sendMessage(bytes, size);
    } catch (const RtMidiError&) {
        // A message the system rejects is dropped; playback goes on.
    }
}

void TRtMidiOutput::LongMessage(const std::uint8_t* bytes, std::size_t length) {
    // Empty messages are never sent; send errors are dropped as for short messages.
    if (OpenSystem < 0 || length == 0) return;
    try {
        Systems[static_cast<std::size_t>(OpenSystem)].Out->sendMessage(bytes, length);
    } catch (const RtMidiError&) {
    }
}

} // namespace lv
