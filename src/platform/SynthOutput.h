#pragma once
// The built-in synthesizer: a General MIDI sound font played by FluidSynth
// through the system's audio, so a song can be heard on a machine with no
// MIDI port at all. One device; opening it starts the audio output, closing
// it frees the audio device again (the sound font stays loaded).
//
// For tests the audio can go to a WAV file instead. The file is rendered in
// step with the clock (sample n holds the sound of n / rate seconds after
// Open), and every message lands in the sample at which it was handed over,
// so the file shows when each note sounded.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "playback/MidiOutput.h"

// The synthesizer library's own type names, declared here to keep its header out.
// NOLINTBEGIN(bugprone-reserved-identifier)
struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;
struct _fluid_file_renderer_t;
// NOLINTEND(bugprone-reserved-identifier)

namespace lv {

struct TSynthSetup {
    std::string SoundFont;  // empty: the best General MIDI font installed
    std::string DeviceName; // the name the device list shows
    // Non-empty: render into this WAV file instead of playing through the
    // system's audio.
    std::string RenderFile;
    int SampleRate = 44100;
    bool Effects = true; // reverb and chorus
};

class TSynthOutput : public TMidiOutput {
  public:
    explicit TSynthOutput(TSynthSetup setup);
    ~TSynthOutput() override;
    TSynthOutput(const TSynthOutput&) = delete;
    TSynthOutput& operator=(const TSynthOutput&) = delete;

    int DeviceCount() const override { return 1; }
    bool DeviceName(int device, std::string& name) const override;
    bool Select(int device) override;
    int Selected() const override { return SelectedDevice; }
    // Loads the sound font (once) and starts the audio; false with LastError
    // saying why (no sound font, no audio device).
    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return Opened.load(); }
    void ShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    void LongMessage(const std::uint8_t* bytes, std::size_t length) override;

    std::string LastError() const override;
    // The audio buffer: period size times periods at the sample rate (none
    // while rendering into a file, which takes each message at its sample).
    std::chrono::microseconds Latency() const override;
    // The sound font Open loads (the setting, or the best one installed).
    std::string SoundFontPath() const;
    // Rendering into a file: the sample at which each short message took
    // effect, for tests.
    struct TLanded {
        std::int64_t Sample = 0;
        std::uint8_t Status = 0, Data1 = 0, Data2 = 0;
    };
    std::vector<TLanded> Landed() const;

  private:
    bool LoadSynth();
    bool StartAudio();
    void StopAudio();
    void Dispatch(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void RenderLoop(_fluid_file_renderer_t* renderer);
    std::int64_t SampleNow() const;
    std::int64_t AudioLatencyUs() const;

    TSynthSetup Setup;
    int SelectedDevice = -1;
    std::atomic<bool> Opened{false};
    std::atomic<std::int64_t> LatencyUs{0}; // of the audio output while open
    _fluid_hashtable_t* Settings = nullptr;
    _fluid_synth_t* Synth = nullptr;
    _fluid_audio_driver_t* Driver = nullptr;
    mutable std::mutex ErrorMutex;
    std::string Error;
    // Per channel: cut by all sound off, no note played since. Touched only
    // by whoever dispatches (the player's thread, or the file renderer).
    std::array<bool, 16> Silenced{};

    // File rendering: messages wait in Queue until their sample is rendered.
    struct TQueued {
        std::int64_t Sample;
        std::vector<std::uint8_t> Bytes;
    };
    mutable std::mutex QueueMutex;
    std::vector<TQueued> Queue;
    std::vector<TLanded> LandedLog;
    std::thread Renderer;
    std::atomic<bool> StopRendering{false};
    std::chrono::steady_clock::time_point RenderStart;
};

// The General MIDI sound font used when none is set: a larger installed font
// when there is one, else the small default. Empty when none is installed.
std::string DefaultSoundFont();

} // namespace lv
