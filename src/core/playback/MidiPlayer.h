#pragma once
// Sends the song to one MIDI output port in real time.
//
// The player knows no ticks: every event carries its TimeMs, and the player
// thread sleeps until the next one is due (steady clock), sends it, and so on.
// Everything the player thread touches (play cursors, channel state, the port)
// is guarded by one mutex, which is never held while anyone sleeps; position
// and playing flag are atomics so the display can read them from any thread
// without taking it. Events and times change only while a TEditPause
// (playback/EditPause.h) holds the player still.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/Song.h"
#include "model/SongContext.h"
#include "playback/MidiOutput.h"

namespace lv {

// The six values restored per channel when playback starts elsewhere than at 0.
struct TChannelState {
    std::uint8_t Program = 0;
    std::uint8_t Volume = 100;     // controller 7
    std::uint8_t Pan = 64;         // controller 10
    std::uint8_t Expression = 127; // controller 11
    std::uint8_t Reverb = 40;      // controller 91
    std::uint8_t Chorus = 0;       // controller 93
};
using TChannelStates = std::array<TChannelState, 16>;

class TEditPause;

class TMidiPlayer : public TPlayerLink {
  public:
    using TClock = std::chrono::steady_clock;

    // Messages go to dialogs (nullptr: none are shown).
    TMidiPlayer(TSong& song, TMidiOutput& output, TUserDialogs* dialogs = nullptr);
    ~TMidiPlayer() override;
    TMidiPlayer(const TMidiPlayer&) = delete;
    TMidiPlayer& operator=(const TMidiPlayer&) = delete;

    // Builds the device list and selects the device named by
    // Config.MidiOutputDeviceName (device 0 when it is gone, whose name is then
    // saved). With no device at all the user is told once and the name cleared.
    void SelectDevice();
    const TDeviceList& Devices() const { return DeviceList; }
    // Lists the devices again (ports come and go) and selects as SelectDevice
    // does; nothing happens while playing.
    void RefreshDevices();
    // Selects another device of the list while stopped (options dialog);
    // false when it cannot be selected. The stored device name is the
    // caller's to change.
    bool ChangeDevice(int deviceNumber);

    // Begins or resumes playback at the position. Sends the chased program and
    // controllers of every channel first unless the position is 0. False when
    // nothing started (no song, no device, port did not open, already playing,
    // an edit holds the player still).
    bool Start();
    // Why the last Start made no sound: the output that did not open (empty
    // when there is none at all) and its backend's reason. Reason is empty
    // when the last Start opened its output or failed for another cause.
    struct TSoundFault {
        std::string Output;
        std::string Reason;
    };
    TSoundFault LastSoundFault() const;
    // While stopped: opens and closes the output to see whether it works now
    // (after the user plugged a device in or started a sound server).
    bool TryOutput();
    // The delay from handing a message over until it is heard, of the output
    // in use (measured when it opened).
    std::chrono::microseconds OutputLatency() const {
        return std::chrono::microseconds(LatencyUs.load(std::memory_order_acquire));
    }
    // Playing: pause (silence every channel, wait SilenceWait, close the port,
    // keep the position). Stopped: rewind to 0. Returns when the port is
    // closed; the lock is not held for the wait, and a start, stop or locate
    // from another thread meanwhile goes on once the port is closed.
    void Stop();
    // Moves the position and the play cursors, rebuilding the channel state.
    // Targets beyond the song length (or below 0) are ignored. While playing,
    // playback pauses, moves and resumes there.
    void Locate(std::int32_t ms) override;

    std::int32_t PositionMs() const override;
    bool IsPlaying() const { return Playing.load(std::memory_order_acquire); }
    std::int32_t SongLengthMs() const { return Song.SongLengthMs; }
    // Channel state as it stands (call while stopped).
    TChannelStates ChannelStates() const;
    // When the current playback started (position 0 of the song on the steady clock).
    TClock::time_point StartTime() const;
    // Song position (ms) at a moment of the steady clock while playing: the
    // time a key went down maps onto the song through the same clock the
    // player sends by. While stopped, the kept position.
    std::int32_t PositionAt(TClock::time_point when) const;
    // Called on the player's thread, with the player locked, when the song
    // has played to its end and the player has stopped itself. The handler
    // only hands the news on to its own thread; it must not call the player.
    // Empty: nobody is told.
    void SetSongEndHandler(std::function<void()> handler);
    // The player thread, for measuring its CPU time.
    std::thread::native_handle_type ThreadHandle() { return Worker.native_handle(); }

    // Time between the silencing messages and closing the port at a stop.
    std::chrono::milliseconds SilenceWait{50};

  private:
    friend class TEditPause;
    using TLock = std::unique_lock<std::mutex>;

    void Run();
    // One pass of the player thread: sends what is due, ends the song when its
    // time has passed. Returns when the next event is due. lock holds Mutex.
    TClock::time_point Tick(TLock& lock);
    void SendEvent(const TMidiEvent& e);
    void SendChase();
    // Waits until a stop under way on another thread has closed the port.
    void AwaitStop(TLock& lock);
    bool StartLocked();
    // lock holds Mutex on entry and on return, but not during the silence wait.
    void StopLocked(TLock& lock);
    void LocateLocked(std::int32_t ms);
    // The player's side of TEditPause: pauses a playing player and refuses
    // Start until the matching end, which relocates and resumes when asked.
    // Returns whether it was playing; pausedAt gets the kept position.
    bool BeginEditPause(std::int32_t& pausedAt);
    void EndEditPause(std::int32_t target, bool resume);
    void ApplyToChannelState(const TMidiEvent& e);

    TSong& Song;
    TUserDialogs* Dialogs = nullptr;
    TMidiOutput& Output;
    TDeviceList DeviceList;
    int ChosenDevice = -1;

    // Lists the output's devices (under the lock) and gives the number of the
    // one named wanted, or -1; nothing is selected afterwards.
    int ReadDevices(const std::string& wanted);

    mutable std::mutex Mutex;
    std::condition_variable Wake;
    std::thread Worker;
    bool Quit = false;             // guarded by Mutex
    std::function<void()> SongEnd; // guarded by Mutex
    std::uint64_t Generation = 0;  // guarded by Mutex; bumped by start and stop
    bool Stopping = false;         // guarded by Mutex: silenced, waiting to close the port
    std::condition_variable StopDone;
    int EditPauses = 0;            // guarded by Mutex: edit pauses held
    bool ResumeAfterEdits = false; // guarded by Mutex: the last pause to end resumes
    std::atomic<bool> Playing{false};
    std::atomic<bool> Clocked{false};       // the position follows the clock
    std::atomic<std::int32_t> Position{0};  // ms; while playing the clock is the truth
    std::atomic<TClock::rep> StartTicks{0}; // steady clock ticks of song time 0
    std::atomic<std::int64_t> LatencyUs{0}; // of the output, when it last opened
    TSoundFault Fault;                      // guarded by Mutex
    // Opens the output (under the lock) and notes why it did not open.
    bool OpenOutput();
    std::string ChosenName() const;
    std::int32_t LengthAtStart = 0; // song length while playing
    TChannelStates Channels{};
    std::vector<char> Done;               // per track: the cursor's last event was handled
    std::vector<std::uint8_t> LongBuffer; // reused for system exclusive messages
};

} // namespace lv
