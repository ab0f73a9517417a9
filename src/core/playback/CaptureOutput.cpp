/*
 * Simulates a MIDI output port that records what it is sent instead of playing it. One mutex
 * guards every member except the public test settings and SimulatedLatency. Select succeeds only
 * for a readable device and only while closed, and Open succeeds only after a Select and while
 * FailOpen is unset. Messages arrive only while the port is open: short ones go straight into Log,
 * and long ones keep their bytes in LongBytes with an index in Log. Sent turns both back into one
 * ordered list.
 */
#include <algorithm>

#include "playback/MidiOutput.h"

namespace lv {

TCaptureOutput::TCaptureOutput(std::vector<std::string> deviceNames)
    : Names(std::move(deviceNames)) {}

int TCaptureOutput::DeviceCount() const {
    std::lock_guard lock(Mutex);
    return static_cast<int>(Names.size());
}

bool TCaptureOutput::DeviceName(int device, std::string& name) const {
    std::lock_guard lock(Mutex);
    if (device < 0 || device >= static_cast<int>(Names.size())) return false;
    if (std::find(UnreadableDevices.begin(), UnreadableDevices.end(), device) !=
        UnreadableDevices.end())
        return false;
    name = Names[static_cast<std::size_t>(device)];
    return true;
}

// DeviceName takes the same non-recursive mutex, so it runs before this method locks; locking
// first would deadlock.
bool TCaptureOutput::Select(int device) {
    std::string name;
    if (!DeviceName(device, name)) return false;
    std::lock_guard lock(Mutex);
    if (Opened) return false;
    SelectedDevice = device;
    return true;
}

int TCaptureOutput::Selected() const {
    std::lock_guard lock(Mutex);
    return SelectedDevice;
}

std::string TCaptureOutput::LastError() const {
    std::lock_guard lock(Mutex);
    return FailOpen ? FailReason : std::string();
}

std::chrono::microseconds TCaptureOutput::Latency() const {
    return SimulatedLatency;
}

bool TCaptureOutput::Open() {
    std::lock_guard lock(Mutex);
    if (FailOpen || SelectedDevice < 0) return false;
    Opened = true;
    ++Opens;
    return true;
}

void TCaptureOutput::Close() {
    std::lock_guard lock(Mutex);
    // Only a close of an open port counts, so repeated Close calls leave CloseCount unchanged.
    if (Opened) ++Closes;
    Opened = false;
}

bool TCaptureOutput::IsOpen() const {
    std::lock_guard lock(Mutex);
    return Opened;
}

void TCaptureOutput::ShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    // The time is read before waiting for the lock, so it marks when the message was handed over.
    const auto now = TClock::now();
    std::lock_guard lock(Mutex);
    if (!Opened) return; // a closed port drops what it gets, like a real one
    Log.push_back({now, status, data1, data2, -1});
}

void TCaptureOutput::LongMessage(const std::uint8_t* bytes, std::size_t length) {
    const auto now = TClock::now();
    std::lock_guard lock(Mutex);
    if (!Opened) return;
    LongBytes.emplace_back(bytes, bytes + length);
    // The entry points at the bytes just added; the third long message gets index 2.
    Log.push_back({now, 0, 0, 0, static_cast<std::int32_t>(LongBytes.size() - 1)});
}

std::vector<TCaptureOutput::TSent> TCaptureOutput::Sent() const {
    std::lock_guard lock(Mutex);
    std::vector<TSent> sent;
    sent.reserve(Log.size());
    for (const TEntry& e : Log) {
        // A LongIndex of -1 marks a short message, whose three stored bytes are rebuilt here.
        if (e.LongIndex < 0)
            sent.push_back({e.Time, {e.Status, e.Data1, e.Data2}, false});
        else
            sent.push_back({e.Time, LongBytes[static_cast<std::size_t>(e.LongIndex)], true});
    }
    return sent;
}

void TCaptureOutput::Clear() {
    std::lock_guard lock(Mutex);
    Log.clear();
    LongBytes.clear();
}

void TCaptureOutput::Reserve(std::size_t messages) {
    std::lock_guard lock(Mutex);
    Log.reserve(messages);
}

int TCaptureOutput::OpenCount() const {
    std::lock_guard lock(Mutex);
    return Opens;
}

int TCaptureOutput::CloseCount() const {
    std::lock_guard lock(Mutex);
    return Closes;
}

} // namespace lv
