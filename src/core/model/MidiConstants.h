#pragma once
// The numbers of the MIDI file format the program reads, writes and plays.
#include <cstdint>

namespace lv {

// How an event is sent: as a short channel message or as a long message
// (sysex or meta). The numbers are part of the JSON event dump.
enum class TEventKind : std::uint8_t { Short = 1, Long = 2 };

namespace midi {

// Status bytes: the upper nibble of a channel message, the system bytes whole.
inline constexpr std::uint8_t kNoteOff = 0x80;
inline constexpr std::uint8_t kNoteOn = 0x90;
inline constexpr std::uint8_t kPolyPressure = 0xA0;
inline constexpr std::uint8_t kController = 0xB0;
inline constexpr std::uint8_t kProgramChange = 0xC0;
inline constexpr std::uint8_t kChannelPressure = 0xD0;
inline constexpr std::uint8_t kPitchBend = 0xE0;
inline constexpr std::uint8_t kSysEx = 0xF0;       // sysex start
inline constexpr std::uint8_t kSysExEscape = 0xF7; // sysex continuation / escape
inline constexpr std::uint8_t kMeta = 0xFF;        // meta event in a file
inline constexpr std::uint8_t kCommandMask = 0xF0;
inline constexpr std::uint8_t kChannelMask = 0x0F;
inline constexpr std::uint8_t kDataMask = 0x7F; // a data byte of a channel message

// Meta event types.
inline constexpr int kMetaSequenceNumber = 0x00;
inline constexpr int kMetaText = 0x01;
inline constexpr int kMetaCopyright = 0x02;
inline constexpr int kMetaTrackName = 0x03;
inline constexpr int kMetaInstrument = 0x04;
inline constexpr int kMetaLyric = 0x05;
inline constexpr int kMetaMarker = 0x06;
inline constexpr int kMetaCue = 0x07;
inline constexpr int kMetaProgramName = 0x08;
inline constexpr int kMetaDeviceName = 0x09;
inline constexpr int kMetaChannelPrefix = 0x20;
inline constexpr int kMetaPort = 0x21;
inline constexpr int kMetaEndOfTrack = 0x2F;
inline constexpr int kMetaTempo = 0x51;
inline constexpr int kMetaSmpteOffset = 0x54;
inline constexpr int kMetaTimeSignature = 0x58;
inline constexpr int kMetaKeySignature = 0x59;
inline constexpr int kMetaSequencerSpecific = 0x7F;

// Controller numbers.
inline constexpr int kCtrlBankSelect = 0;
inline constexpr int kCtrlVolume = 7;
inline constexpr int kCtrlPan = 10;
inline constexpr int kCtrlExpression = 11;
inline constexpr int kCtrlBankSelectFine = 32;
inline constexpr int kCtrlReverb = 91;
inline constexpr int kCtrlChorus = 93;
inline constexpr int kCtrlAllSoundOff = 120;
inline constexpr int kCtrlResetAll = 121;
inline constexpr int kCtrlAllNotesOff = 123;

// Channel numbers as stored in the status byte (0..15).
inline constexpr int kDrumChannel = 9;

// The key (C1) of the note that opens a keyboard's prompter stream: on with a
// velocity below 6 near the start of the prompter track.
inline constexpr std::uint8_t kPrompterStartKey = 36;
inline constexpr std::uint8_t kPrompterStartVelocity = 3;

// Default tempo: 500000 microseconds per quarter, 120 beats per minute.
inline constexpr std::int32_t kDefaultTempo = 500000;
inline constexpr std::uint16_t kDefaultBpm = 120;

} // namespace midi
} // namespace lv
