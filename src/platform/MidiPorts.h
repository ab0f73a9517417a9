#pragma once
// Every output the player can use, as one device list: the real ports
// (ALSA, JACK) first, the built-in synthesizer last. A new user with no MIDI
// port thus starts on the synthesizer, and one with a port keeps using it.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/RtMidiOutput.h"
#include "platform/SynthOutput.h"

namespace lv {

class TMidiPorts : public TMidiOutput {
  public:
    // language names the synthesizer in the list; soundFont empty: the best installed.
    TMidiPorts(const std::string& language, const std::string& soundFont,
               const std::string& clientName = "Lyrivox");
    // For tests: any two backends.
    TMidiPorts(std::unique_ptr<TMidiOutput> ports, std::unique_ptr<TSynthOutput> synth);
    ~TMidiPorts() override;

    void Rescan() override;
    int DeviceCount() const override;
    bool DeviceName(int device, std::string& name) const override;
    bool Select(int device) override;
    int Selected() const override;
    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    void ShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    void LongMessage(const std::uint8_t* bytes, std::size_t length) override;

    // "ALSA", "JACK" or "FluidSynth".
    std::string SystemName(int device) const;
    // Why the last Open failed (empty when it did not).
    std::string LastError() const override;
    std::chrono::microseconds Latency() const override;
    bool IsSynth(int device) const { return device == SynthDevice(); }
    int SynthDevice() const;
    TSynthOutput& Synth() { return *SynthOut; }
    // Lines for a listing of why systems offer no ports.
    std::vector<std::string> SystemReport() const;

    // A saved device name as this list spells it: the synthesizer's name in
    // the other language becomes this one's, so switching the language keeps
    // the choice.
    static std::string CurrentName(const std::string& saved, const std::string& language);

  private:
    TMidiOutput& Active();
    std::unique_ptr<TMidiOutput> Ports;
    std::unique_ptr<TSynthOutput> SynthOut;
    int SelectedDevice = -1;
    int OpenDevice = -1;
};

} // namespace lv
