/*
 * Plays MIDI through FluidSynth as a single-device output, either live to an audio driver or into
 * a WAV file that keeps pace with the clock when a render file is set. Open loads the synthesizer
 * and sound font once through LoadSynth, then starts audio through StartAudio; Close stops audio
 * and resets the synthesizer but keeps it loaded. Live messages go straight to Dispatch. In file
 * mode each message is stamped with the current sample and queued, and a render thread hands due
 * messages to the synthesizer before each 64-frame block. FluidSynth's error log is captured
 * process-wide so failures become Error text.
 */
#include "platform/SynthOutput.h"

#include <fluidsynth.h>
#include <sys/stat.h>

#include <cstdlib>

#include <algorithm>
#include <cstdio>

#include "platform/QuietStderr.h"

namespace lv {

namespace {

bool IsReadableFile(const std::string& path) {
    struct stat st {};
    // stat rejects missing paths, directories and other non-regular files; opening the file then
    // confirms it can be read.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// FluidSynth reports through one process-wide log; its errors are kept here
// so Open can say why it failed instead of printing on the terminal.
std::mutex LogMutex;
// Holds only the latest message: each new error overwrites the last, and TakeLogError empties it.
std::string LastLogError;

void KeepLogError(int level, const char* message, void*) {
    // Only levels at or below FLUID_ERR, panic and error, are kept.
    if (level > FLUID_ERR || !message) return;
    std::lock_guard<std::mutex> lock(LogMutex);
    LastLogError = message;
}

void RouteLog() {
    // Once per process, since the log functions are process-wide; warning, info and debug get no
    // function.
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, KeepLogError, nullptr);
        fluid_set_log_function(FLUID_ERR, KeepLogError, nullptr);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

std::string TakeLogError() {
    std::lock_guard<std::mutex> lock(LogMutex);
    std::string text;
    // The swap empties the stored error, so the next call sees only newer messages; trailing line
    // ends are trimmed for use inside Error.
    text.swap(LastLogError);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The audio systems tried, in order: the sound server first (PipeWire answers
// as PulseAudio too), then the sound card directly, then a JACK server that
// is already running (FluidSynth never starts one).
const char* const kAudioDrivers[] = {"pulseaudio", "alsa", "jack", "oss"};

// 64 / 44100 s = 1.45 ms.
constexpr int kRenderBlock = 64; // frames per rendered block: 1.45 ms at 44.1 kHz

} // namespace

std::string DefaultSoundFont() {
    // Larger fonts first: they sound better and are there only when installed on purpose.
    static const char* const kFonts[] = {
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/soundfonts/default.sf2",
    };
    // The first readable path in list order wins; with none, the result is empty and LoadSynth
    // fails with a plain message.
    for (const char* f : kFonts)
        if (IsReadableFile(f)) return f;
    return {};
}

TSynthOutput::TSynthOutput(TSynthSetup setup) : Setup(std::move(setup)) {
    if (Setup.DeviceName.empty()) Setup.DeviceName = "Built-in synthesizer";
    RouteLog();
}

TSynthOutput::~TSynthOutput() {
    Close();
    // The synthesizer goes before the settings it was made from.
    if (Synth) delete_fluid_synth(Synth);
    if (Settings) delete_fluid_settings(Settings);
}

bool TSynthOutput::DeviceName(int device, std::string& name) const {
    if (device != 0) return false;
    name = Setup.DeviceName;
    return true;
}

bool TSynthOutput::Select(int device) {
    // Refused while open, like the port backend.
    if (device != 0 || Opened.load()) return false;
    SelectedDevice = 0;
    return true;
}

std::string TSynthOutput::LastError() const {
    std::lock_guard<std::mutex> lock(ErrorMutex);
    return Error;
}

std::string TSynthOutput::SoundFontPath() const {
    // An empty setup font means the installed defaults are searched again on each call.
    return Setup.SoundFont.empty() ? DefaultSoundFont() : Setup.SoundFont;
}

bool TSynthOutput::LoadSynth() {
    // Kept across Close and Open; only a failure below clears it.
    if (Synth) return true;
    const std::string font = SoundFontPath();
    auto fail = [&](const std::string& why) {
        std::lock_guard<std::mutex> lock(ErrorMutex);
        Error = why;
        // Frees whatever was made so far, so the next Open starts LoadSynth from scratch.
        if (Synth) delete_fluid_synth(Synth);
        if (Settings) delete_fluid_settings(Settings);
        Synth = nullptr;
        Settings = nullptr;
        return false;
    };
    if (font.empty())
        return fail("no General MIDI sound font is installed (Debian package timgm6mb-soundfont)");
    if (!IsReadableFile(font)) return fail("the sound font \"" + font + "\" cannot be read");
    Settings = new_fluid_settings();
    if (!Settings) return fail("the synthesizer cannot be set up");
    fluid_settings_setnum(Settings, "synth.sample-rate", Setup.SampleRate);
    fluid_settings_setint(Settings, "synth.reverb.active", Setup.Effects ? 1 : 0);
    fluid_settings_setint(Settings, "synth.chorus.active", Setup.Effects ? 1 : 0);
    fluid_settings_setint(Settings, "synth.threadsafe-api", 1);
    // Short audio buffers: the notes must sound when the player sends them.
    fluid_settings_setint(Settings, "audio.period-size", kRenderBlock * 4);
    fluid_settings_setint(Settings, "audio.periods", 2);
    fluid_settings_setint(Settings, "audio.jack.autoconnect", 1);
    fluid_settings_setstr(Settings, "audio.pulseaudio.media-role", "music");
    Synth = new_fluid_synth(Settings);
    if (!Synth) return fail("the synthesizer cannot be set up: " + TakeLogError());
    // Drops messages from creation, so a load failure reports only its own.
    TakeLogError();
    int loaded;
    {
        TQuietStderr quiet; // the sound font library complains about broken files itself
        loaded = fluid_synth_sfload(Synth, font.c_str(), 1);
    }
    if (loaded == FLUID_FAILED) {
        const std::string why = TakeLogError();
        return fail("the sound font \"" + font + "\" cannot be loaded" +
                    (why.empty() ? std::string() : ": " + why));
    }
    return true;
}

bool TSynthOutput::StartAudio() {
    if (!Setup.RenderFile.empty()) {
        fluid_settings_setstr(Settings, "audio.file.name", Setup.RenderFile.c_str());
        fluid_settings_setstr(Settings, "audio.file.type", "wav");
        // One period per rendered block, so each process_block call writes kRenderBlock frames,
        // the step RenderLoop counts with.
        fluid_settings_setint(Settings, "audio.period-size", kRenderBlock);
        {
            std::lock_guard<std::mutex> lock(QueueMutex);
            // Messages from an earlier render are dropped before the new file starts.
            Queue.clear();
            LandedLog.clear();
        }
        StopRendering.store(false);
        // Sample 0 of the file is this instant; SampleNow counts from here.
        RenderStart = std::chrono::steady_clock::now();
        fluid_file_renderer_t* renderer = new_fluid_file_renderer(Synth);
        if (!renderer) {
            std::lock_guard<std::mutex> lock(ErrorMutex);
            Error = "the file \"" + Setup.RenderFile + "\" cannot be written: " + TakeLogError();
            return false;
        }
        // The thread owns the renderer and frees it once the loop ends; StopAudio sets the stop
        // flag and joins.
        Renderer = std::thread([this, renderer] {
            RenderLoop(renderer);
            delete_fluid_file_renderer(renderer);
        });
        return true;
    }
    // A JACK server is used when one runs, never started for us (that takes
    // seconds and grabs the sound card).
    ::setenv("JACK_NO_START_SERVER", "1", 0);
    TQuietStderr quiet;
    std::string reasons;
    for (const char* name : kAudioDrivers) {
        // A driver already selected needs no change; one that cannot be set is skipped.
        if (fluid_settings_str_equal(Settings, "audio.driver", name) == 0 &&
            fluid_settings_setstr(Settings, "audio.driver", name) == FLUID_FAILED)
            continue; // FluidSynth was built without it
        // Cleared so that why below holds only this driver's failure.
        TakeLogError();
        Driver = new_fluid_audio_driver(Settings, Synth);
        if (Driver) return true;
        const std::string why = TakeLogError();
        // Collects one reason per tried driver, for example "pulseaudio: not available; alsa: ..."
        // joined with "; ".
        reasons += std::string(reasons.empty() ? "" : "; ") + name + ": " +
                   (why.empty() ? "not available" : why);
    }
    std::lock_guard<std::mutex> lock(ErrorMutex);
    Error = "no audio output can be opened (" + reasons + ")";
    return false;
}

bool TSynthOutput::Open() {
    if (Opened.load()) return true;
    if (SelectedDevice != 0) return false;
    // Clears the silence flags, so all notes off works normally after reopening.
    Silenced.fill(false);
    if (!LoadSynth() || !StartAudio()) return false;
    {
        std::lock_guard<std::mutex> lock(ErrorMutex);
        Error.clear();
    }
    LatencyUs.store(AudioLatencyUs());
    Opened.store(true);
    return true;
}

std::int64_t TSynthOutput::AudioLatencyUs() const {
    // A file renderer has no device buffer, so 0; so does a missing settings object.
    if (!Setup.RenderFile.empty() || !Settings) return 0;
    int periodSize = 0;
    int periods = 0;
    double rate = 0;
    fluid_settings_getint(Settings, "audio.period-size", &periodSize);
    fluid_settings_getint(Settings, "audio.periods", &periods);
    fluid_settings_getnum(Settings, "synth.sample-rate", &rate);
    if (periodSize <= 0 || periods <= 0 || rate <= 0) return 0;
    // Example: 1e6 * 256 * 2 / 44100 = 11609 microseconds.
    return static_cast<std::int64_t>(1e6 * periodSize * periods / rate);
}

std::chrono::microseconds TSynthOutput::Latency() const {
    return std::chrono::microseconds(LatencyUs.load());
}

void TSynthOutput::StopAudio() {
    if (Driver) {
        delete_fluid_audio_driver(Driver);
        Driver = nullptr;
    }
    // Joinable only in file mode, where StartAudio started the thread.
    if (Renderer.joinable()) {
        // The loop finishes the blocks that are due up to now, then exits on this flag.
        StopRendering.store(true);
        Renderer.join();
    }
}

void TSynthOutput::Close() {
    // The exchange lets only one caller go on to stop audio.
    if (!Opened.exchange(false)) return;
    StopAudio();
    // The next start begins from a silent synthesizer with every channel reset.
    if (Synth) fluid_synth_system_reset(Synth);
}

void TSynthOutput::Dispatch(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(Synth, channel, data1);
        break;
    case 0x90:
        // A note on with velocity 0 counts as note off.
        if (data2 == 0) {
            fluid_synth_noteoff(Synth, channel, data1);
        } else {
            fluid_synth_noteon(Synth, channel, data1, data2);
            // A new note means the channel is sounding again, so the next all notes off is sent.
            Silenced[static_cast<std::size_t>(channel)] = false;
        }
        break;
    case 0xA0:
        fluid_synth_key_pressure(Synth, channel, data1, data2);
        break;
    case 0xB0:
        // FluidSynth brings voices that all sound off has just cut back into
        // their release when all notes off follows (as it does at every
        // stop), so a channel that is silent already skips it.
        if (data1 == 120) {
            fluid_synth_all_sounds_off(Synth, channel);
            Silenced[static_cast<std::size_t>(channel)] = true;
        } else if (data1 == 123) {
            if (!Silenced[static_cast<std::size_t>(channel)])
                fluid_synth_all_notes_off(Synth, channel);
        } else {
            fluid_synth_cc(Synth, channel, data1, data2);
        }
        break;
    case 0xC0:
        fluid_synth_program_change(Synth, channel, data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(Synth, channel, data1);
        break;
    case 0xE0:
        // 14-bit value with data2 as the high 7 bits: data1 0 and data2 64 give 64 << 7 = 8192,
        // the centre.
        fluid_synth_pitch_bend(Synth, channel, (data2 << 7) | data1);
        break;
    default:
        break; // system messages mean nothing to the synthesizer
    }
}

std::int64_t TSynthOutput::SampleNow() const {
    // Example: 10 ms at 44100 Hz gives 10000 * 44100 / 1000000 = 441.
    const auto since = std::chrono::steady_clock::now() - RenderStart;
    return std::chrono::duration_cast<std::chrono::microseconds>(since).count() * Setup.SampleRate /
           1000000;
}

void TSynthOutput::ShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    // A status below 0x80 would be a data byte, so it is ignored.
    if (!Opened.load() || status < 0x80) return;
    if (Setup.RenderFile.empty()) {
        Dispatch(status, data1, data2);
        return;
    }
    std::lock_guard<std::mutex> lock(QueueMutex);
    Queue.push_back({SampleNow(), {status, data1, data2}});
}

void TSynthOutput::LongMessage(const std::uint8_t* bytes, std::size_t length) {
    // Only messages of at least 2 bytes that start with F0 are taken.
    if (!Opened.load() || length < 2 || bytes[0] != 0xF0) return;
    // FluidSynth takes the message without F0 and the closing F7.
    std::size_t size = length - 1;
    // Example: F0 a b c F7 has length 5, giving size 3, the bytes a b c.
    if (bytes[length - 1] == 0xF7) --size;
    if (Setup.RenderFile.empty()) {
        fluid_synth_sysex(Synth, reinterpret_cast<const char*>(bytes + 1), static_cast<int>(size),
                          nullptr, nullptr, nullptr, 0);
        return;
    }
    std::lock_guard<std::mutex> lock(QueueMutex);
    // The queued copy keeps F0 but not F7; RenderLoop skips that first byte when it sends.
    Queue.push_back({SampleNow(), std::vector<std::uint8_t>(bytes, bytes + 1 + size)});
}

// A copy taken under the lock, so the render thread can go on appending.
std::vector<TSynthOutput::TLanded> TSynthOutput::Landed() const {
    std::lock_guard<std::mutex> lock(QueueMutex);
    return LandedLog;
}

void TSynthOutput::RenderLoop(_fluid_file_renderer_t* renderer) {
    std::int64_t rendered = 0; // frames written so far
    std::vector<TQueued> due;
    for (;;) {
        const bool last = StopRendering.load();
        // Every message queued from here on names this sample or a later one,
        // so the blocks before it are complete once their messages are in.
        const std::int64_t upTo = SampleNow();
        {
            std::lock_guard<std::mutex> lock(QueueMutex);
            // Takes every message stamped before the end of the next block; stable_partition keeps
            // the due messages and the rest in arrival order.
            auto split = std::stable_partition(Queue.begin(), Queue.end(), [&](const TQueued& q) {
                return q.Sample < rendered + kRenderBlock;
            });
            due.assign(std::make_move_iterator(Queue.begin()), std::make_move_iterator(split));
            Queue.erase(Queue.begin(), split);
            // Only three-byte messages are logged; sysex is not.
            for (const TQueued& q : due)
                if (q.Bytes.size() == 3)
                    LandedLog.push_back(
                        {std::max(q.Sample, rendered), q.Bytes[0], q.Bytes[1], q.Bytes[2]});
        }
        for (const TQueued& q : due) {
            if (q.Bytes.size() == 3)
                Dispatch(q.Bytes[0], q.Bytes[1], q.Bytes[2]);
            else
                fluid_synth_sysex(Synth, reinterpret_cast<const char*>(q.Bytes.data() + 1),
                                  static_cast<int>(q.Bytes.size() - 1), nullptr, nullptr, nullptr,
                                  0);
        }
        // Only blocks fully in the past are rendered, so the file never runs ahead of the clock.
        // Example: 3 ms in at 44100 Hz, upTo is 132, so two blocks (128 frames) are written.
        if (rendered + kRenderBlock <= upTo) {
            fluid_file_renderer_process_block(renderer);
            rendered += kRenderBlock;
            continue;
        }
        // last was read before upTo, so every block due at the stop request is rendered before the
        // loop ends.
        if (last) break;
        // A pause well under one block's 1.45 ms, so blocks are rendered soon after they fall due.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

} // namespace lv
