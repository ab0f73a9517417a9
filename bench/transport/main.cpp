// The player's punctuality with the transport window open and updating:
//   bench_transport [--seconds N] [--rate EVENTS_PER_S]
// A generated song (by default 2 000 channel events per second for 15 s over
// 16 tracks, a syllable every 250 ms) is opened into a real main window
// (offscreen) and played through the capture port twice in the same run:
//   1. reference: the player alone, the window shown but its display idle;
//   2. the transport playing it: display update every 10 ms, slider, position
//      text and lyrics highlight moving.
// Prints the lateness of every send against its time (median, p99, max, in
// microseconds) for both runs and the ratio, and the UI thread's time per
// display update (mean, p99, max) against the display period.
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "../common/GeneratedSong.h"
#include "gui/MainForm.h"
#include "gui/TransportForm.h"
#include "playback/MidiOutput.h"
#include "playback/MidiPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;
using lv::AByte;

struct TTimedByte {
    std::uint32_t Tick;
    AByte Bytes;
};

AByte DenseSong(int seconds, int rate) {
    using namespace lvbench;
    constexpr int kTracks = 16;
    constexpr int kTicksPerSecond = 960; // 480 per quarter at 120 beats per minute
    AByte f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, kTracks + 1, 480 >> 8, 480 & 0xFF};
    AByte conductor;
    Meta(conductor, 0, 0x51, std::string("\x07\xA1\x20", 3));
    Meta(conductor, 0, 0x58, std::string("\x04\x02\x18\x08", 4));
    // Lyrics: title, performer, then a syllable every 250 ms in lines of eight.
    Meta(conductor, 0, 5, "Title");
    Meta(conductor, 0, 5, "\r");
    Meta(conductor, 0, 5, "Singer");
    Meta(conductor, 0, 5, "\r");
    std::uint32_t last = 0;
    for (std::uint32_t tick = 960, i = 0;
         tick < static_cast<std::uint32_t>(seconds) * kTicksPerSecond; tick += 240, ++i) {
        Meta(conductor, tick - last, 5, i % 8 == 7 ? "la" : "la ");
        last = tick;
        if (i % 8 == 7) Meta(conductor, 0, 5, "\r");
    }
    Meta(conductor, 0, 0x2F, "");
    Chunk(f, conductor);

    std::vector<std::vector<TTimedByte>> tracks(kTracks);
    const long long total = static_cast<long long>(seconds) * rate;
    for (long long i = 0; i < total; ++i) {
        const auto tick = static_cast<std::uint32_t>(i * kTicksPerSecond / rate);
        const int track = static_cast<int>(i % kTracks);
        const bool on = (i / kTracks) % 2 == 0;
        const auto key = static_cast<std::uint8_t>(36 + (i / (2 * kTracks)) % 60);
        tracks[static_cast<std::size_t>(track)].push_back(
            {tick,
             {static_cast<std::uint8_t>((on ? 0x90 : 0x80) | track), key,
              static_cast<std::uint8_t>(on ? 100 : 64)}});
    }
    for (const auto& events : tracks) {
        AByte t;
        std::uint32_t at = 0;
        for (const auto& e : events) {
            Vlq(t, e.Tick - at);
            at = e.Tick;
            t.insert(t.end(), e.Bytes.begin(), e.Bytes.end());
        }
        Meta(t, 0, 0x2F, "");
        Chunk(f, t);
    }
    return f;
}

struct TLateness {
    double Median = 0, P99 = 0, Max = 0;
};

// Every channel message sent since the start against its time in the song.
TLateness Lateness(const lv::TSong& song, const lv::TCaptureOutput& port, Clock::time_point start) {
    std::vector<std::int32_t> due;
    for (std::size_t t = 0; t < song.TrackCount; ++t)
        for (const auto& e : song.Tracks[t].Events)
            if (e.IsChannel()) due.push_back(e.TimeMs);
    std::sort(due.begin(), due.end());
    const auto sent = port.Sent();
    std::vector<double> late;
    for (std::size_t i = 0; i < due.size() && i < sent.size(); ++i)
        late.push_back(std::chrono::duration<double, std::micro>(
                           sent[i].Time - (start + std::chrono::milliseconds(due[i])))
                           .count());
    if (late.empty()) return {};
    std::sort(late.begin(), late.end());
    const auto at = [&](double q) {
        return late[static_cast<std::size_t>(q * static_cast<double>(late.size() - 1))];
    };
    return {at(0.5), at(0.99), late.back()};
}

void WaitUntilStopped(lv::TMidiPlayer& player) {
    while (player.IsPlaying() || player.PositionMs() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv) {
    int seconds = 15, rate = 2000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--rate"))
            rate = std::atoi(argv[i + 1]);
    }
    if (seconds <= 0 || rate <= 0) {
        std::fprintf(stderr, "usage: bench_transport [--seconds N] [--rate EVENTS_PER_S]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString();
    const std::string path = dir + "/dense.mid";
    {
        const AByte bytes = DenseSong(seconds, rate);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    lv::TCaptureOutput port;
    port.Reserve(static_cast<std::size_t>(seconds) * static_cast<std::size_t>(rate) + 1024);
    lv::TMainFormSetup setup;
    setup.SettingsFile = QString::fromStdString(dir + "/Lyrivox.ini");
    setup.ForceLanguage = "en";
    setup.MidiOutput = &port;
    lv::TMainForm form(setup);
    form.show();
    form.SelectMidiDevice();
    if (!form.OpenSong(QString::fromStdString(path))) return 1;
    lv::TTransportForm* transport = form.TransportForm();
    lv::TMidiPlayer& player = form.MidiPlayer();
    const lv::TSong& song = form.Session.Song();
    std::printf("song: %d s, %d events/s, %d syllables\n", seconds, rate, song.Lyrics.Count());

    // 1. The player alone.
    port.Clear();
    if (!player.Start()) return 1;
    const Clock::time_point refStart = player.StartTime();
    while (player.IsPlaying())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const TLateness reference = Lateness(song, port, refStart);
    player.Stop();

    // 2. The transport playing, its display updating.
    port.Clear();
    std::vector<double> updates;
    updates.reserve(static_cast<std::size_t>(seconds) * 120);
    QObject::connect(transport->DisplayTimer, &QTimer::timeout, [&] {
        updates.push_back(
            std::chrono::duration<double, std::micro>(transport->LastDisplayUpdate()).count());
    });
    transport->StartPlaying();
    if (!player.IsPlaying()) return 1;
    const Clock::time_point start = player.StartTime();
    WaitUntilStopped(player);
    const TLateness windowed = Lateness(song, port, start);

    std::printf("lateness us          median      p99      max\n");
    std::printf("  player alone     %8.1f %8.1f %8.1f\n", reference.Median, reference.P99,
                reference.Max);
    std::printf("  window updating  %8.1f %8.1f %8.1f\n", windowed.Median, windowed.P99,
                windowed.Max);
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("  ratio            %8.2f %8.2f %8.2f\n", ratio(windowed.Median, reference.Median),
                ratio(windowed.P99, reference.P99), ratio(windowed.Max, reference.Max));
    if (updates.empty()) return 1;
    std::sort(updates.begin(), updates.end());
    double sum = 0;
    for (double u : updates)
        sum += u;
    const double mean = sum / static_cast<double>(updates.size());
    const double p99 =
        updates[static_cast<std::size_t>(0.99 * static_cast<double>(updates.size() - 1))];
    std::printf("display update us (%zu updates): mean %.1f  p99 %.1f  max %.1f; "
                "period %d us, mean/period %.4f\n",
                updates.size(), mean, p99, updates.back(),
                lv::TTransportForm::kDisplayPeriodMs * 1000,
                mean / (lv::TTransportForm::kDisplayPeriodMs * 1000.0));
    return 0;
}
