// lyrivox-cli-full's platform parts: playing on a MIDI port (Ctrl-C stops it
// with all notes off), the list of ports with the built-in synthesizer last,
// and the office converters for lyric documents.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "CliCommand.h"
#include "CliPlatform.h"
#include "SongIo.h"
#include "platform/Converter.h"
#include "platform/MidiPorts.h"
#include "playback/MidiPlayer.h"
#include "playback/Position.h"

namespace lv::cli {

namespace {

// Set from the signal handler and polled by RunPlay's wait loop; being atomic keeps the store and
// load well defined across the two.
std::atomic<bool> Interrupted{false};

void OnPlayInterrupt(int) {
    // The handler does nothing but store the flag; stopping the player happens in the loop.
    Interrupted.store(true);
}

struct TPort {
    // Device is the index handed to TMidiPorts, which is also the number "ports" prints and --port
    // accepts.
    int Device = 0;
    std::string Name;
};

std::vector<TPort> PortsOf(const TMidiPorts& out) {
    std::vector<TPort> ports;
    for (int d = 0; d < out.DeviceCount(); ++d) {
        std::string name;
        // A device whose name cannot be read is left out, so the listed numbers may have gaps.
        if (out.DeviceName(d, name)) ports.push_back({d, name});
    }
    return ports;
}

void PrintPorts(const TMidiPorts& out, FILE* to) {
    for (const auto& p : PortsOf(out))
        std::fprintf(to, "%d\t%s\t%s\n", p.Device, out.SystemName(p.Device).c_str(),
                     p.Name.c_str());
}

// No ports at all: say so, and why, system by system.
int NoPorts(const TMidiPorts& out) {
    // The exit status is 1, after one stderr line per system from SystemReport.
    std::fprintf(stderr, "%s: no MIDI output ports\n", kProgram);
    for (const auto& line : out.SystemReport())
        std::fprintf(stderr, "  %s\n", line.c_str());
    return 1;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The port a --port value means: the number "ports" prints, the whole name,
// or the one name that holds it (in any case).
TPort ChoosePort(const TMidiPorts& out, const std::string& wanted) {
    // An exact number or an exact name returns at once in list order; otherwise each
    // case-insensitive substring match is collected. Example: "fluid" matching one port returns
    // it, matching two is an error listing both, and matching none lists every port. An empty
    // value never collects a match.
    const auto ports = PortsOf(out);
    const bool number = !wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    std::vector<TPort> fits;
    for (const auto& p : ports) {
        if (number && std::to_string(p.Device) == wanted) return p;
        if (p.Name == wanted) return p;
        if (!wanted.empty() && Lower(p.Name).find(Lower(wanted)) != std::string::npos)
            fits.push_back(p);
    }
    if (fits.size() == 1) return fits.front();
    std::string list;
    for (const auto& p : fits.empty() ? ports : fits)
        list += "\n  " + std::to_string(p.Device) + "  " + p.Name;
    if (fits.empty()) throw EUsage("no port \"" + wanted + "\"; the ports are:" + list);
    throw EUsage("--port \"" + wanted + "\" fits " + std::to_string(fits.size()) +
                 " ports; say which:" + list);
}

} // namespace

int RunPorts(const TArgs&, const TSongOptions& options) {
    TMidiPorts out(options.Language, options.Config.SoundFont);
    if (out.DeviceCount() == 0) return NoPorts(out);
    PrintPorts(out, stdout);
    return 0;
}

int RunPlay(const TArgs& args, const TSongOptions& options) {
    std::int32_t fromMs = 0;
    // Parsed before the song opens, so a malformed value fails early; whether it lies inside the
    // song is checked once the length is known.
    if (args.Has("--from")) fromMs = WholeNumber(args.Value("--from"), 0, INT32_MAX, "--from");
    const std::string& file = args.Words[0];
    TCliSong opened(options, file);
    TSong& song = opened.Song;

    // The port list needs the song's language and SoundFont, so it is built after the options have
    // been applied by opening.
    TMidiPorts out(song.Language, song.Config.SoundFont);
    if (out.DeviceCount() == 0) return NoPorts(out);
    song.Config.MidiOutputDeviceName =
        TMidiPorts::CurrentName(song.Config.MidiOutputDeviceName, song.Language);
    if (args.Has("--port"))
        song.Config.MidiOutputDeviceName = ChoosePort(out, args.Value("--port")).Name;
    TMidiPlayer player(song, out, &opened.Dialogs);
    opened.Session.AttachPlayer(&player);
    player.SelectDevice();
    // Devices being empty after selection means no port could be taken, which is reported like
    // having no ports at all.
    if (player.Devices().empty()) return NoPorts(out);
    if (args.Has("--from")) {
        // A start equal to the song's length is allowed; only a value past the end is refused.
        if (fromMs > song.SongLengthMs)
            throw EUsage("--from: the song is only " + std::to_string(song.SongLengthMs) +
                         " ms long");
        player.Locate(fromMs);
    }

    // The handlers go in only after the checks that can return early, and are put back to the
    // default once playback has ended.
    std::signal(SIGINT, OnPlayInterrupt);
    std::signal(SIGTERM, OnPlayInterrupt);
    if (!player.Start()) {
        std::fprintf(stderr, "%s: port \"%s\" did not open %s\n", kProgram,
                     song.Config.MidiOutputDeviceName.c_str(), out.LastError().c_str());
        return 1;
    }
    std::fprintf(stderr, "playing %s on %s (%s)\n", file.c_str(),
                 song.Config.MidiOutputDeviceName.c_str(),
                 TimeTooltipText(song.SongLengthMs).c_str());
    // Polls every 20 ms until the player finishes by itself or a signal sets the flag.
    while (player.IsPlaying() && !Interrupted.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Still playing at this point means the loop was left because of the signal, so the stop is
    // the user's.
    const bool stoppedByUser = player.IsPlaying();
    if (stoppedByUser) player.Stop(); // all sound off, all notes off on every channel
    std::fprintf(stderr, "%s at %s\n", stoppedByUser ? "stopped" : "ended",
                 TimeTooltipText(player.PositionMs()).c_str());
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return 0;
}

std::unique_ptr<TOfficeConverter> OfficeConverter(const std::string& language) {
    // The full program supplies the system's office converter, messages in the given language.
    return std::make_unique<platform::TSystemOfficeConverter>(language);
}

} // namespace lv::cli
