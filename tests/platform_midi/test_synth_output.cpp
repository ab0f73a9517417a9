// The built-in synthesizer without a sound card: the player plays a song into
// FluidSynth's file renderer, and the WAV file shows when each note sounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "ChildProcess.h"
#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "TimedSong.h"
#include "platform/MidiPorts.h"
#include "playback/MidiPlayer.h"
#include "session/Session.h"
#include "session/Transport.h"
#include "text/MessagesPlayback.h"

using namespace lv;
using namespace lvtest;

namespace {

// The test both requests this rate and checks it in the WAV header; at this rate one millisecond
// is 44100 / 1000 = 44 frames.
constexpr int kRate = 44100;

// Channels and Rate stay 0 and Peak stays empty when the file is not RIFF/WAVE or has no 16-bit
// data chunk after its fmt chunk.
struct TWav {
    int Channels = 0;
    int Rate = 0;
    std::vector<float> Peak; // per frame: the loudest channel, 0..1
};

// Assembles four bytes as a little-endian number; the top byte is widened to 32 bits before its
// shift by 24. Bytes 44 AC 00 00 give 44100.
std::uint32_t Le32(const char* p) {
    return static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8 |
           static_cast<std::uint8_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[3])) << 24;
}

// 16-bit PCM WAV as FluidSynth's renderer writes it.
TWav ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file into memory; a missing file gives an empty string and so an empty TWav.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TWav wav;
    // The RIFF header takes 12 bytes: the tag, a size and "WAVE".
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return wav;
    int bits = 0;
    // Walks the chunks in order. Each one is a 4-byte id, then a 4-byte little-endian size, then
    // the body; the loop stops once fewer than 8 bytes remain.
    for (std::size_t pos = 12; pos + 8 <= bytes.size();) {
        const std::string id = bytes.substr(pos, 4);
        std::size_t size = Le32(bytes.data() + pos + 4);
        const char* body = bytes.data() + pos + 8;
        // The declared size is clamped to the bytes that are left, so a truncated file never reads
        // past the end of the buffer.
        size = std::min(size, bytes.size() - pos - 8);
        if (id == "fmt ") {
            // Within the fmt body, the channel count is at offset 2, the sample rate at 4 and the
            // bits per sample at 14.
            wav.Channels = static_cast<std::uint8_t>(body[2]);
            wav.Rate = static_cast<int>(Le32(body + 4));
            bits = static_cast<std::uint8_t>(body[14]);
        } else if (id == "data" && bits == 16 && wav.Channels > 0) {
            // Each frame holds one 2-byte sample per channel. For example, 17640 bytes of stereo
            // give 4410 frames, which is 0.1 s at 44100.
            const std::size_t frames = size / (2 * wav.Channels);
            wav.Peak.resize(frames);
            for (std::size_t f = 0; f < frames; ++f) {
                float peak = 0;
                for (int c = 0; c < wav.Channels; ++c) {
                    std::int16_t v;
                    std::memcpy(&v, body + (f * wav.Channels + c) * 2, 2);
                    // Dividing by 32768 maps full scale to 1.0, so Peak stays in 0..1.
                    peak = std::max(peak, std::abs(static_cast<float>(v)) / 32768.0f);
                }
                wav.Peak[f] = peak;
            }
        }
        // Chunk bodies are padded to an even length, so an odd size skips one extra byte.
        pos += 8 + size + (size & 1);
    }
    return wav;
}

// Returns the loudest frame in [from, to), clamped to the file; an empty or out-of-file span gives
// 0, which reads as silence.
float PeakBetween(const TWav& wav, std::int64_t from, std::int64_t to) {
    float peak = 0;
    for (std::int64_t f = std::max<std::int64_t>(from, 0);
         f < std::min<std::int64_t>(to, static_cast<std::int64_t>(wav.Peak.size())); ++f)
        peak = std::max(peak, wav.Peak[static_cast<std::size_t>(f)]);
    return peak;
}

// The first frame at or after from whose level reaches the threshold; -1: none.
std::int64_t OnsetAfter(const TWav& wav, std::int64_t from, float threshold) {
    for (std::int64_t f = std::max<std::int64_t>(from, 0);
         f < static_cast<std::int64_t>(wav.Peak.size()); ++f)
        if (wav.Peak[static_cast<std::size_t>(f)] >= threshold) return f;
    return -1;
}

// The capture output gets an empty port list, so the synthesizer is the only device TMidiPorts
// offers. The setup is taken by value, so the caller keeps its own copy and can still use
// RenderFile.
std::unique_ptr<TMidiPorts> SynthOnly(TSynthSetup setup) {
    // No real port at all: the synthesizer is the only device.
    return std::make_unique<TMidiPorts>(
        std::make_unique<TCaptureOutput>(std::vector<std::string>{}),
        std::make_unique<TSynthOutput>(std::move(setup)));
}

TEST(BuiltInSynth, EveryNoteSoundsWhenSentAndAllIsSilentAfterTheStop) {
    if (DefaultSoundFont().empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    const std::string dir = MakeTempDir("lv-synth");
    TSynthSetup setup;
    setup.RenderFile = dir + "/song.wav";
    setup.Effects = false; // no reverb tail, so silence means silence
    setup.SampleRate = kRate;
    auto ports = SynthOnly(setup);

    // Piano, three short notes far apart, then a long chord that the stop cuts.
    // Only keys whose recordings start at once: TimGM6mb's G4 (67) opens with
    // 7 ms of silence, which would read as a late note.
    const std::vector<int> noteOnMs{100, 700, 1300, 1900};
    // Velocity 0 on 0x90 ends a note, as at 300 and 900. The chord at 1900 is two note-ons at the
    // same moment, and the filter below merges them into one onset.
    const std::vector<TTimedEvent> events{
        Short(0, 0xC0, 0),          Short(0, 0xB0, 7, 110),    Short(100, 0x90, 60, 110),
        Short(300, 0x80, 60, 0),    Short(700, 0x90, 64, 110), Short(900, 0x90, 64, 0),
        Short(1300, 0x91, 60, 110), Short(1500, 0x81, 60, 0),  Short(1900, 0x90, 72, 120),
        Short(1900, 0x90, 76, 120), Short(6000, 0x80, 72, 0),  Short(6000, 0x80, 76, 0),
    };
    TSong song;
    FillSong(song, {events});
    TFakeDialogs dialogs;
    std::vector<TSynthOutput::TLanded> landed;
    {
        TMidiPlayer player(song, *ports, &dialogs);
        player.SelectDevice();
        // With no other port the synthesizer is the default.
        ASSERT_EQ(song.Config.MidiOutputDeviceName, "Built-in synthesizer");
        ASSERT_TRUE(player.Start()) << ports->LastError();
        // Polls until 2200 ms, which is after the chord starts at 1900 but long before its release
        // at 6000, so Stop cuts a chord that is still sounding.
        while (player.PositionMs() < 2200)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        player.Stop(); // silences every channel and closes the port, which ends the file
        // Landed is read while the player still exists; each entry carries the sample at which the
        // message reached the synthesizer.
        landed = ports->Synth().Landed();
    }
    EXPECT_TRUE(dialogs.Log.empty());

    const TWav wav = ReadWav(setup.RenderFile);
    ASSERT_EQ(wav.Rate, kRate);
    ASSERT_FALSE(wav.Peak.empty());

    std::vector<std::int64_t> onSamples;
    std::int64_t silencedAt = -1;
    for (const auto& m : landed) {
        // A note-on counts as a new onset only when it is more than kRate / 100 = 441 samples (10
        // ms) after the previous one. The two chord notes therefore add a single entry, and the
        // four entries match noteOnMs.
        if ((m.Status & 0xF0) == 0x90 && m.Data2 > 0 &&
            (onSamples.empty() || m.Sample > onSamples.back() + kRate / 100))
            onSamples.push_back(m.Sample);
        // The first controller 120 on any channel marks the moment the stop silenced the
        // synthesizer.
        if ((m.Status & 0xF0) == 0xB0 && m.Data1 == 120 && silencedAt < 0) silencedAt = m.Sample;
    }
    ASSERT_EQ(onSamples.size(), noteOnMs.size());
    ASSERT_GE(silencedAt, 0) << "no all-sound-off reached the synthesizer";

    const float threshold = 0.01f; // -40 dB
    const std::int64_t ms = kRate / 1000;
    for (std::size_t i = 0; i < onSamples.size(); ++i) {
        // The player handed the note over at its time...
        const double sentMs = static_cast<double>(onSamples[i] - onSamples[0]) / ms;
        EXPECT_NEAR(sentMs, noteOnMs[i] - noteOnMs[0], 5.0) << "note " << i;
        // ...it was quiet just before, and it sounds within a few milliseconds.
        EXPECT_LT(PeakBetween(wav, onSamples[i] - 10 * ms, onSamples[i]), threshold)
            << "note " << i;
        const std::int64_t onset = OnsetAfter(wav, onSamples[i], threshold);
        ASSERT_GE(onset, 0) << "note " << i << " never sounded";
        // The onset must come within 5 × 44 = 220 frames of the hand-over.
        EXPECT_LE(onset - onSamples[i], 5 * ms) << "note " << i;
    }
    // The chord still rang when the stop came; a few milliseconds later it is gone.
    EXPECT_GT(PeakBetween(wav, silencedAt - 20 * ms, silencedAt), threshold);
    // The file has to run at least 30 ms past the stop, or the silence check below would look at
    // too few frames.
    ASSERT_GT(static_cast<std::int64_t>(wav.Peak.size()), silencedAt + 30 * ms)
        << "the file ends before the silence can be seen";
    // From 5 ms after the stop to the end of the file, every frame must stay below 0.001.
    EXPECT_LT(PeakBetween(wav, silencedAt + 5 * ms, static_cast<std::int64_t>(wav.Peak.size())),
              0.001f);
}

TEST(BuiltInSynth, ASoundFontThatCannotBeUsedFailsTheStartWithItsReason) {
    const std::string dir = MakeTempDir("lv-synth-font");
    {
        std::ofstream junk(dir + "/junk.sf2", std::ios::binary);
        // The junk file starts with the RIFF and sfbk tags but holds no sound font, so it can be
        // read but not loaded.
        junk << "RIFF\x04\x00\x00\x00sfbkthis is no sound font";
    }
    struct TCase {
        std::string Font;
        std::string Said;
    };
    // A missing file and a folder both give "cannot be read"; for the folder only that phrase is
    // checked. The junk file gives "cannot be loaded".
    const TCase cases[] = {
        {dir + "/missing.sf2", "the sound font \"" + dir + "/missing.sf2\" cannot be read"},
        {dir, "cannot be read"}, // a folder
        {dir + "/junk.sf2", "the sound font \"" + dir + "/junk.sf2\" cannot be loaded"},
    };
    for (const auto& c : cases) {
        TSynthSetup setup;
        setup.SoundFont = c.Font;
        setup.RenderFile = dir + "/never.wav";
        auto ports = SynthOnly(setup);
        TSong song;
        FillSong(song, {{Short(0, 0x90, 60, 100), Short(100, 0x80, 60, 0)}});
        TFakeDialogs dialogs;
        TMidiPlayer player(song, *ports, &dialogs);
        player.SelectDevice();
        EXPECT_FALSE(player.Start()) << c.Font;
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_NE(ports->LastError().find(c.Said), std::string::npos)
            << c.Font << ": " << ports->LastError();
        // The next try fails the same way; nothing was left half open.
        EXPECT_FALSE(player.Start());
        EXPECT_FALSE(ports->IsOpen());
    }
}

TEST(BuiltInSynth, WithoutAnyAudioDeviceTheStartFailsWithAMessage) {
    if (DefaultSoundFont().empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    // No sound server, no JACK server of this name: only a sound card could answer.
    setenv("PULSE_SERVER", "unix:/nonexistent/lyrivox-test", 1);
    setenv("JACK_DEFAULT_SERVER", "lyrivox-no-such-server", 1);
    TSynthOutput synth({});
    // With the default setup the synthesizer is device 0.
    ASSERT_TRUE(synth.Select(0));
    if (synth.Open()) {
        synth.Close();
        // The environment is restored on both paths before any assertion, since a failing ASSERT
        // would return early and leave the variables set for later tests.
        unsetenv("PULSE_SERVER");
        unsetenv("JACK_DEFAULT_SERVER");
        GTEST_SKIP() << "this machine has a sound card";
    }
    unsetenv("PULSE_SERVER");
    unsetenv("JACK_DEFAULT_SERVER");
    EXPECT_FALSE(synth.IsOpen());
    EXPECT_NE(synth.LastError().find("no audio output can be opened"), std::string::npos)
        << synth.LastError();
    // Messages to a synthesizer that did not open go nowhere, quietly.
    synth.ShortMessage(0x90, 60, 100);
    const std::uint8_t reset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    synth.LongMessage(reset, sizeof reset);
    // Close is called on a synthesizer that never opened.
    synth.Close();
}

TEST(BuiltInSynth, ComesLastInTheDeviceListAndIsFoundAgainInTheOtherLanguage) {
    struct TCase {
        std::vector<std::string> Ports;
        std::string Saved;
        std::string Language;
        std::string Chosen;
    };
    const TCase cases[] = {
        {{}, "", "Englisch", "Built-in synthesizer"},     // no port: the synthesizer
        {{}, "", "Deutsch", "Eingebauter Synthesizer"},   // in German
        {{"Port A", "Port B"}, "", "Englisch", "Port A"}, // a port comes first
        {{"Port A"}, "Gone", "Englisch", "Port A"},       // a saved port that is gone
        {{"Port A"}, "Eingebauter Synthesizer", "Englisch", "Built-in synthesizer"},
        {{"Port A"}, "Built-in synthesizer", "Deutsch", "Eingebauter Synthesizer"},
    };
    for (const auto& c : cases) {
        TSynthSetup setup;
        // The synthesizer's device name comes from the case's language, so the same device is
        // listed under its English or German name.
        setup.DeviceName = Tr(c.Language, msg::BuiltInSynth);
        TMidiPorts ports(std::make_unique<TCaptureOutput>(c.Ports),
                         std::make_unique<TSynthOutput>(setup));
        // The ports are listed first and the synthesizer always comes last.
        ASSERT_EQ(ports.DeviceCount(), static_cast<int>(c.Ports.size()) + 1);
        EXPECT_TRUE(ports.IsSynth(ports.DeviceCount() - 1));
        EXPECT_EQ(ports.SystemName(ports.DeviceCount() - 1), "FluidSynth");
        TSong song;
        song.Language = c.Language;
        TFakeDialogs dialogs;
        // In the last two cases a name saved in one language is read under the other, and the
        // synthesizer is still chosen under the current language's name.
        song.Config.MidiOutputDeviceName = TMidiPorts::CurrentName(c.Saved, c.Language);
        TMidiPlayer player(song, ports, &dialogs);
        player.SelectDevice();
        EXPECT_EQ(song.Config.MidiOutputDeviceName, c.Chosen) << c.Saved;
        EXPECT_TRUE(dialogs.Log.empty());
    }
}

// A song with six syllables from 1 s on, 120 beats per minute (1 ms is 0.96 ticks).
lv::AByte TapSong() {
    // This is format 1 with 480 ticks per quarter note. A tempo of 500000 µs per quarter makes 480
    // ticks equal 500 ms.
    TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack(5760);
    auto& t = smf.AddTrack();
    t.Program(0, 0, 0).Lyric(0, "Title").Lyric(0, "\r").Lyric(0, "Singer").Lyric(0, "\r");
    // The first syllable comes 960 ticks, or 1000 ms, after the title lyrics.
    std::uint32_t delta = 960;
    for (const char* text : {"one ", "two ", "three ", "four ", "five ", "six"}) {
        t.Lyric(delta, text).NoteOn(0, 0, 60, 90).NoteOff(400, 0, 60);
        // Each note lasts 400 ticks, and the next syllable follows 80 ticks later, so syllables
        // sit 480 ticks (500 ms) apart: 960, 1440, 1920, and so on.
        delta = 80;
    }
    t.EndOfTrack(480);
    return smf.Build();
}

TEST(BuiltInSynth, TapsLandWhereTheyWereHeardWhileTheMachineIsLoaded) {
    if (DefaultSoundFont().empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    const std::string dir = MakeTempDir("lv-synth-taps");
    TSynthSetup setup;
    setup.RenderFile = dir + "/taps.wav";
    auto ports = SynthOnly(setup);
    TFakeDialogs dialogs;
    TSession session(&dialogs);
    session.OpenImage(TapSong(), "taps.mid");
    ASSERT_TRUE(session.Loaded());
    TMidiPlayer player(session.Song(), *ports);
    player.SilenceWait = std::chrono::milliseconds(2);
    player.SelectDevice();
    session.AttachPlayer(&player);
    struct : TTransportHost {
        void HighlightSyllable(std::int32_t) override {}
        void PlayStateChanged() override {}
        void SongEndReached() override {}
    } host;
    TTransport transport(session, player, host);
    session.Config().TapOffsetMs = -20;
    std::atomic<bool> quit{false};
    std::vector<std::thread> busy;
    // Three threads spin until quit, to load the machine while taps are stamped.
    for (int i = 0; i < 3; ++i)
        busy.emplace_back([&quit] {
            volatile std::uint64_t x = 0;
            while (!quit.load(std::memory_order_relaxed))
                x = x + 1;
        });
    const std::int32_t heard[] = {700, 1150, 1600, 2050};
    // Three passes check that Record starts again cleanly after each Stop.
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_EQ(transport.Record(), TTransport::TRecordStart::Started) << ports->LastError();
        // The file renderer takes each message at its sample: nothing to wait for.
        EXPECT_EQ(player.OutputLatency().count(), 0);
        for (std::int32_t ms : heard) {
            // The press is placed 20 ms after the heard time, and the −20 ms tap offset set above
            // takes that back off. For 700 ms the press is at 720, which should stamp tick 672.
            const auto pressed = player.StartTime() + std::chrono::milliseconds(ms + 20);
            // Tap is called 25 ms after the press time, so the stamp must come from the time
            // passed in and not from the moment of the call.
            std::this_thread::sleep_until(pressed + std::chrono::milliseconds(25));
            // Converts ticks back to ms at 500 ms per 480 ticks, so tick 672 gives 700 ms.
            const double stampedMs = transport.Tap(pressed).Tick * 500.0 / 480.0;
            EXPECT_NEAR(stampedMs, ms, 5.0) << "pass " << pass;
        }
        transport.Stop();
        // A second Stop on a transport that is already stopped is exercised as well.
        transport.Stop();
    }
    quit = true;
    for (auto& t : busy)
        t.join();
    // The player is destroyed before the session, in reverse declaration order, so the session
    // must first drop its pointer to it.
    session.AttachPlayer(nullptr);
}

TEST(BuiltInSynth, WithoutAudioTheTransportShowsNoSoundWithTheSynthesizersReason) {
    if (DefaultSoundFont().empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    setenv("PULSE_SERVER", "unix:/nonexistent/lyrivox-test", 1);
    setenv("JACK_DEFAULT_SERVER", "lyrivox-no-such-server", 1);
    auto ports = SynthOnly({});
    TFakeDialogs dialogs;
    TSession session(&dialogs);
    session.SetLanguage("Englisch");
    session.OpenImage(TapSong(), "taps.mid");
    TMidiPlayer player(session.Song(), *ports);
    player.SelectDevice();
    struct : TTransportHost {
        void HighlightSyllable(std::int32_t) override {}
        void PlayStateChanged() override {}
        void SongEndReached() override {}
    } host;
    TTransport transport(session, player, host);
    const bool played = transport.Play();
    // The variables are removed before any assertion can end the test early.
    unsetenv("PULSE_SERVER");
    unsetenv("JACK_DEFAULT_SERVER");
    if (played) {
        player.Stop();
        GTEST_SKIP() << "this machine has a sound card";
    }
    // The transport reports the failure together with the synthesizer's port name and the reason
    // given by the synthesizer.
    ASSERT_TRUE(transport.Sound().Failed);
    EXPECT_EQ(transport.Sound().Port, "Built-in synthesizer");
    EXPECT_NE(transport.Sound().Reason.find("no audio output can be opened"), std::string::npos)
        << transport.Sound().Reason;
    ASSERT_FALSE(dialogs.Log.empty());
    // The dialog tells the user where the MIDI output can be chosen.
    EXPECT_NE(dialogs.Log.back().Text.find("Options > General > Midi output"), std::string::npos);
}

} // namespace
