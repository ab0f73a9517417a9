#include "playback/MidiPlayer.h"

#include <algorithm>
#include <climits>

#include "text/Messages.h"
#include "text/MessagesPlayback.h"
#include "text/MessagesTransport.h"

#if defined(__linux__)
#include <pthread.h>
#include <sys/prctl.h>
#endif

namespace lv {

namespace {

using namespace std::chrono;

// Best effort: a real-time priority and the finest timer slack for the
// player thread. Neither is required; without privileges the first fails.
void TuneCurrentThread() {
#if defined(__linux__)
    pthread_setname_np(pthread_self(), "lyrivox-player"); // as top -H and debuggers show it
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    sched_param param{};
    param.sched_priority = 20;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
#endif
}

} // namespace

TMidiPlayer::TMidiPlayer(TSong& song, TMidiOutput& output, TUserDialogs* dialogs)
    : Song(song), Dialogs(dialogs), Output(output) {
    Worker = std::thread([this] { Run(); });
}

TMidiPlayer::~TMidiPlayer() {
    {
        TLock lock(Mutex);
        AwaitStop(lock);
        if (Playing.load()) StopLocked(lock);
        Quit = true;
    }
    Wake.notify_all();
    Worker.join();
}

int TMidiPlayer::ReadDevices(const std::string& wanted) {
    DeviceList.clear();
    const int count = Output.DeviceCount();
    int matched = -1;
    for (int d = 0; d < count; ++d) {
        std::string name;
        if (!Output.DeviceName(d, name)) continue; // unreadable devices are left out
        DeviceList.push_back({d, name});
        if (matched < 0 && name == wanted) matched = d;
    }
    ChosenDevice = -1;
    return matched;
}

void TMidiPlayer::RefreshDevices() {
    TLock lock(Mutex);
    AwaitStop(lock);
    if (Playing.load()) return;
    // The device in use stays in use when it is still there; the stored
    // name is not touched (it changes when the user confirms a choice).
    std::string current;
    for (const TDeviceEntry& d : DeviceList)
        if (d.DeviceNumber == ChosenDevice) current = d.ProductName;
    Output.Rescan();
    int matched = ReadDevices(current);
    if (matched < 0) matched = ReadDevices(Song.Config.MidiOutputDeviceName);
    if (matched < 0 && !DeviceList.empty()) matched = DeviceList.front().DeviceNumber;
    if (matched >= 0 && Output.Select(matched)) ChosenDevice = matched;
}

void TMidiPlayer::SelectDevice() {
    TLock lock(Mutex);
    AwaitStop(lock);
    int matched = ReadDevices(Song.Config.MidiOutputDeviceName);
    if (!DeviceList.empty()) {
        if (matched < 0) {
            // The saved device is gone: the first device takes its place and name.
            matched = DeviceList.front().DeviceNumber;
            Song.Config.MidiOutputDeviceName = DeviceList.front().ProductName;
        }
        if (Output.Select(matched)) ChosenDevice = matched;
    }
    Playing.store(false);
    Channels = TChannelStates{};
    if (DeviceList.empty()) {
        Song.Config.MidiOutputDeviceName.clear();
        lock.unlock();
        if (Dialogs) Dialogs->Message(Tr(Song.Language, msg::NoMidiDevice), kAppTitle);
    }
}

bool TMidiPlayer::ChangeDevice(int deviceNumber) {
    TLock lock(Mutex);
    AwaitStop(lock);
    if (Playing.load()) return false;
    auto it = std::find_if(DeviceList.begin(), DeviceList.end(),
                           [&](const TDeviceEntry& d) { return d.DeviceNumber == deviceNumber; });
    if (it == DeviceList.end() || !Output.Select(deviceNumber)) return false;
    ChosenDevice = deviceNumber;
    return true;
}

bool TMidiPlayer::Start() {
    TLock lock(Mutex);
    AwaitStop(lock);
    return StartLocked();
}

void TMidiPlayer::AwaitStop(TLock& lock) {
    StopDone.wait(lock, [&] { return !Stopping; });
}

std::string TMidiPlayer::ChosenName() const {
    for (const TDeviceEntry& d : DeviceList)
        if (d.DeviceNumber == ChosenDevice) return d.ProductName;
    return {};
}

bool TMidiPlayer::OpenOutput() {
    if (DeviceList.empty() || ChosenDevice < 0) {
        Fault = {std::string(), Tr(Song.Language, msg::kNoOutputAtAll)};
        return false;
    }
    if (!Output.Open()) {
        std::string why = Output.LastError();
        if (why.empty()) why = "?";
        Fault = {ChosenName(), why};
        return false;
    }
    Fault = {};
    LatencyUs.store(std::chrono::duration_cast<microseconds>(Output.Latency()).count(),
                    std::memory_order_release);
    return true;
}

TMidiPlayer::TSoundFault TMidiPlayer::LastSoundFault() const {
    std::lock_guard lock(Mutex);
    return Fault;
}

bool TMidiPlayer::TryOutput() {
    TLock lock(Mutex);
    AwaitStop(lock);
    if (Playing.load()) return true;
    if (!OpenOutput()) return false;
    Output.Close();
    return true;
}

bool TMidiPlayer::StartLocked() {
    if (!Song.SongLoaded || Playing.load() || EditPauses > 0) return false;
    if (!OpenOutput()) return false;
    LengthAtStart = Song.SongLengthMs;
    const std::int32_t pos = Position.load();
    if (pos != 0) SendChase();
    const auto start = TClock::now() - milliseconds(pos);
    StartTicks.store(start.time_since_epoch().count());
    if (Done.size() != Song.Tracks.size()) Done.assign(Song.Tracks.size(), 0);
    Clocked.store(true, std::memory_order_release);
    Playing.store(true, std::memory_order_release);
    ++Generation;
    Wake.notify_all();
    return true;
}

void TMidiPlayer::Stop() {
    TLock lock(Mutex);
    AwaitStop(lock);
    StopLocked(lock);
}

void TMidiPlayer::StopLocked(TLock& lock) {
    // A playing port is always silenced, even if the song went away meanwhile.
    if (!Song.SongLoaded && !Playing.load()) return;
    if (Playing.load()) {
        // The position freezes now; the playing state ends only when the port
        // is closed, so whoever sees it stopped sees a finished stop.
        Position.store(PositionMs());
        Clocked.store(false, std::memory_order_release);
        ++Generation;
        Wake.notify_all();
        for (std::uint8_t ch = 0; ch < 16; ++ch) {
            Output.ShortMessage(midi::kController | ch, midi::kCtrlAllSoundOff, 0);
            Output.ShortMessage(midi::kController | ch, midi::kCtrlAllNotesOff, 0);
        }
        // Gives the driver time to pass the silencing on before the port closes.
        // The lock is free meanwhile: the player thread does not tick while
        // stopping, and whoever wants to start, stop, locate or pause waits
        // for the close (AwaitStop), so no new start can lose its port to it.
        const auto wait = SilenceWait;
        Stopping = true;
        lock.unlock();
        std::this_thread::sleep_for(wait);
        lock.lock();
        Output.Close();
        Playing.store(false, std::memory_order_release);
        Stopping = false;
        StopDone.notify_all();
    } else {
        Position.store(0);
        for (auto& t : Song.Tracks)
            if (t.HasHead()) t.PlayCursor = t.Head();
        Done.assign(Song.Tracks.size(), 0);
    }
}

void TMidiPlayer::Locate(std::int32_t ms) {
    TLock lock(Mutex);
    AwaitStop(lock);
    if (!Song.SongLoaded || ms < 0 || ms > Song.SongLengthMs) return;
    const bool wasPlaying = Playing.load();
    if (wasPlaying) StopLocked(lock);
    LocateLocked(ms);
    if (wasPlaying) StartLocked();
}

bool TMidiPlayer::BeginEditPause(std::int32_t& pausedAt) {
    TLock lock(Mutex);
    AwaitStop(lock);
    ++EditPauses;
    const bool wasPlaying = Playing.load();
    if (wasPlaying) StopLocked(lock);
    pausedAt = PositionMs();
    return wasPlaying;
}

void TMidiPlayer::EndEditPause(std::int32_t target, bool resume) {
    TLock lock(Mutex);
    AwaitStop(lock);
    if (resume) ResumeAfterEdits = true;
    if (Song.SongLoaded && target >= 0 && target <= Song.SongLengthMs) LocateLocked(target);
    if (--EditPauses > 0 || !ResumeAfterEdits) return;
    ResumeAfterEdits = false;
    StartLocked();
}

void TMidiPlayer::LocateLocked(std::int32_t ms) {
    Channels = TChannelStates{};
    Done.assign(Song.Tracks.size(), 0);
    for (std::size_t t = 0; t < Song.Tracks.size(); ++t) {
        auto& track = Song.Tracks[t];
        if (!track.HasHead()) continue;
        // Only what happened before the target is chased; the first event at or
        // after it is where sending goes on.
        auto it = track.Head();
        for (;;) {
            if (it->TimeMs >= ms) break;
            ApplyToChannelState(*it);
            auto next = std::next(it);
            if (next == track.Events.end()) {
                Done[t] = 1;
                break;
            }
            it = next;
        }
        track.PlayCursor = it;
    }
    Position.store(ms);
}

std::int32_t TMidiPlayer::PositionMs() const {
    if (!Clocked.load(std::memory_order_acquire)) return Position.load();
    const TClock::time_point start{TClock::duration(StartTicks.load())};
    const auto elapsed = duration_cast<milliseconds>(TClock::now() - start).count();
    return static_cast<std::int32_t>(std::clamp<long long>(elapsed, INT_MIN, INT_MAX));
}

std::int32_t TMidiPlayer::PositionAt(TClock::time_point when) const {
    if (!Clocked.load(std::memory_order_acquire)) return Position.load();
    const auto elapsed = duration_cast<milliseconds>(when - StartTime()).count();
    return static_cast<std::int32_t>(std::clamp<long long>(elapsed, INT_MIN, INT_MAX));
}

void TMidiPlayer::SetSongEndHandler(std::function<void()> handler) {
    TLock lock(Mutex);
    SongEnd = std::move(handler);
}

TChannelStates TMidiPlayer::ChannelStates() const {
    std::lock_guard lock(Mutex);
    return Channels;
}

TMidiPlayer::TClock::time_point TMidiPlayer::StartTime() const {
    return TClock::time_point{TClock::duration(StartTicks.load())};
}

void TMidiPlayer::ApplyToChannelState(const TMidiEvent& e) {
    if (e.Status < midi::kNoteOff || e.Status >= midi::kSysEx) return;
    TChannelState& c = Channels[e.Status & midi::kChannelMask];
    const std::uint8_t value = e.Data2 & 0x7F;
    switch (e.Status & midi::kCommandMask) {
    case midi::kProgramChange:
        c.Program = e.Data1 & 0x7F;
        break;
    case midi::kController:
        switch (e.Data1) {
        case midi::kCtrlVolume:
            c.Volume = value;
            break;
        case midi::kCtrlPan:
            c.Pan = value;
            break;
        case midi::kCtrlExpression:
            c.Expression = value;
            break;
        case midi::kCtrlReverb:
            c.Reverb = value;
            break;
        case midi::kCtrlChorus:
            c.Chorus = value;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void TMidiPlayer::SendChase() {
    for (std::uint8_t ch = 0; ch < 16; ++ch) {
        const TChannelState& c = Channels[ch];
        Output.ShortMessage(midi::kProgramChange | ch, c.Program, 0);
        Output.ShortMessage(midi::kController | ch, midi::kCtrlVolume, c.Volume);
        Output.ShortMessage(midi::kController | ch, midi::kCtrlPan, c.Pan);
        Output.ShortMessage(midi::kController | ch, midi::kCtrlExpression, c.Expression);
        Output.ShortMessage(midi::kController | ch, midi::kCtrlReverb, c.Reverb);
        Output.ShortMessage(midi::kController | ch, midi::kCtrlChorus, c.Chorus);
    }
}

void TMidiPlayer::SendEvent(const TMidiEvent& e) {
    if (e.Status >= midi::kNoteOff && e.Status < midi::kSysEx) {
        // Data bytes never carry the top bit on the wire.
        Output.ShortMessage(e.Status, e.Data1 & 0x7F, e.Data2 & 0x7F);
        ApplyToChannelState(e);
    } else if ((e.Status == midi::kSysEx || e.Status == midi::kSysExEscape) && e.Length() > 0) {
        LongBuffer.clear();
        LongBuffer.push_back(e.Status);
        LongBuffer.insert(LongBuffer.end(), e.Data.begin(), e.Data.end());
        Output.LongMessage(LongBuffer.data(), LongBuffer.size());
    }
    // Meta events stay in the file; they are never sent.
}

TMidiPlayer::TClock::time_point TMidiPlayer::Tick(TLock& lock) {
    constexpr auto kIdle = hours(1);
    if (!Playing.load()) return TClock::now() + kIdle;
    const TClock::time_point start = StartTime();
    const std::int32_t pos = PositionMs();
    Position.store(pos);
    if (static_cast<std::int64_t>(pos) > static_cast<std::int64_t>(LengthAtStart) + 100) {
        // The song ended 100 ms ago: stop from this thread, complete before returning.
        StopLocked(lock);
        if (SongEnd) SongEnd();
        return TClock::now() + kIdle;
    }
    // Due events go out in time order; at equal times in track order.
    for (;;) {
        std::size_t best = SIZE_MAX;
        std::int32_t bestTime = INT_MAX;
        for (std::size_t t = 0; t < Song.Tracks.size(); ++t) {
            if (Done[t] || !Song.Tracks[t].HasHead()) continue;
            const std::int32_t time = Song.Tracks[t].PlayCursor->TimeMs;
            if (time <= pos && time < bestTime) {
                best = t;
                bestTime = time;
            }
        }
        if (best == SIZE_MAX) break;
        auto& track = Song.Tracks[best];
        SendEvent(*track.PlayCursor);
        auto next = std::next(track.PlayCursor);
        if (next == track.Events.end())
            Done[best] = 1; // the cursor stays on the last event
        else
            track.PlayCursor = next;
    }

    // Sleep until the next event is due, or until the song's end has passed.
    std::int64_t nextMs = static_cast<std::int64_t>(LengthAtStart) + 101;
    for (std::size_t t = 0; t < Song.Tracks.size(); ++t) {
        if (Done[t] || !Song.Tracks[t].HasHead()) continue;
        nextMs = std::min<std::int64_t>(nextMs, Song.Tracks[t].PlayCursor->TimeMs);
    }
    return start + milliseconds(nextMs);
}

void TMidiPlayer::Run() {
    TuneCurrentThread();
    TLock lock(Mutex);
    // Ticks come from this thread alone, one after the other, with the lock held;
    // while a stop waits for the silencing to pass there are none.
    const auto mayTick = [&] { return Playing.load() && !Stopping; };
    while (!Quit) {
        if (!mayTick()) {
            Wake.wait(lock, [&] { return Quit || mayTick(); });
            continue;
        }
        const std::uint64_t generation = Generation;
        const auto due = Tick(lock);
        if (!mayTick()) continue;
        // A stop, a new start or quitting wakes the thread early.
        Wake.wait_until(lock, due, [&] { return Quit || Generation != generation; });
    }
}

} // namespace lv
