// How punctually the player sends: a dense generated song (by default 2 000
// events per second for 20 s over 16 tracks) through the capture backend.
// Prints the lateness of each send against its TimeMs (median, 99th
// percentile, maximum, in microseconds) and the player thread's CPU time per
// second of song.
//
//   bench_player_timing [--seconds N] [--rate EVENTS_PER_S] [--busy THREADS]
//                       [--reference-seconds N] [--alongside]
//
// --busy starts that many spinning threads of its own for the run, to see the
// figures with the other core loaded.
//
// The reference line comes first, in the same run: a bare thread that sleeps
// to an absolute deadline every 0.5 ms (clock_nanosleep on the monotonic clock,
// SCHED_FIFO when permitted, the same timer slack as the player) for
// --reference-seconds (default: as long as the song). The ratio of the two
// 99th percentiles says how much lateness the player adds to what the machine
// itself gives. With --alongside the sleeper runs at the same time as the
// player instead (its wakes a quarter of a millisecond off the player's), so
// that a stall of a shared machine falls on both alike.
//
// The CPU lines count the threads' wakes (voluntary context switches) and
// give the CPU time per wake of both: what a wake costs is the machine's, how
// many wakes the song needs is the player's.
#include <pthread.h>
#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "playback/MidiPlayer.h"

using namespace lv;
using Clock = std::chrono::steady_clock;

namespace {

double ThreadCpuSeconds(pthread_t thread) {
    clockid_t id;
    if (pthread_getcpuclockid(thread, &id) != 0) return -1;
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Voluntary context switches of one thread of this process: each is a sleep,
// so the count says how often the thread woke.
long VoluntarySwitches(const std::string& taskDir) {
    std::ifstream in(taskDir + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::atol(line.c_str() + std::strlen("voluntary_ctxt_switches:"));
    return -1;
}

// The /proc folder of the thread named `name` in this process; empty if none.
std::string TaskNamed(const std::string& name) {
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return "";
    std::string found;
    while (dirent* d = readdir(dir)) {
        if (d->d_name[0] == '.') continue;
        const std::string task = std::string("/proc/self/task/") + d->d_name;
        std::ifstream comm(task + "/comm");
        std::string c;
        if (std::getline(comm, c) && c == name) found = task;
    }
    closedir(dir);
    return found;
}

struct TLateness {
    std::vector<double> Us; // sorted
    double At(double q) const {
        return Us.empty() ? 0
                          : Us[static_cast<std::size_t>(q * static_cast<double>(Us.size() - 1))];
    }
    void Print(const char* what) const {
        std::printf(
            "%s lateness us: min %.1f  median %.1f  p90 %.1f  p99 %.1f  p99.9 %.1f  max %.1f\n",
            what, Us.front(), At(0.5), At(0.9), At(0.99), At(0.999), Us.back());
        const auto overMs =
            std::count_if(Us.begin(), Us.end(), [](double us) { return us > 1000.0; });
        std::printf("%s more than 1 ms late: %.2f %%\n", what,
                    100.0 * static_cast<double>(overMs) / static_cast<double>(Us.size()));
    }
};

// The bare sleeper: wakes every 0.5 ms at an absolute deadline, the first one
// `phaseNs` after it starts, and records how late it woke, its CPU time and
// its wakes. Runs on the thread that calls it.
struct TSleeperRun {
    TLateness Late;
    double CpuSeconds = 0;
    long Wakes = 0;
    bool Fifo = false;
};
TSleeperRun BareSleeper(int seconds, long long phaseNs) {
    TSleeperRun r;
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    sched_param param{};
    param.sched_priority = 20;
    r.Fifo = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    const long long periodNs = 500000;
    const long long n = static_cast<long long>(seconds) * 2000;
    r.Late.Us.reserve(static_cast<std::size_t>(n));
    const double cpuBefore = ThreadCpuSeconds(pthread_self());
    const long switchesBefore = VoluntarySwitches("/proc/thread-self");
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    next.tv_nsec += phaseNs - periodNs;
    for (long long i = 0; i < n; ++i) {
        next.tv_nsec += periodNs;
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) != 0) {
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        r.Late.Us.push_back(static_cast<double>(now.tv_sec - next.tv_sec) * 1e6 +
                            static_cast<double>(now.tv_nsec - next.tv_nsec) / 1e3);
    }
    r.CpuSeconds = ThreadCpuSeconds(pthread_self()) - cpuBefore;
    r.Wakes = VoluntarySwitches("/proc/thread-self") - switchesBefore;
    std::sort(r.Late.Us.begin(), r.Late.Us.end());
    return r;
}

// Events at evenly spread microsecond offsets, rounded to whole ms as the time
// map does; notes alternate on and off, tracks take turns.
void BuildSong(TSong& song, int seconds, int rate, std::vector<std::int32_t>& times) {
    constexpr int kTracks = 16;
    song.TrackCount = kTracks;
    song.Division = 480;
    song.Tracks.clear();
    song.Tracks.resize(kTracks + 2);
    for (auto& t : song.Tracks)
        t.Append(MakePortHead(), true);
    const long long total = static_cast<long long>(seconds) * rate;
    for (long long i = 0; i < total; ++i) {
        const auto ms = static_cast<std::int32_t>(i * 1000 / rate);
        const int track = static_cast<int>(i % kTracks);
        const auto key = static_cast<std::uint8_t>(36 + (i / kTracks) % 60);
        TMidiEvent e =
            MakeShortEvent(static_cast<std::uint8_t>(((i / kTracks) % 2 ? 0x80 : 0x90) | track),
                           key, (i / kTracks) % 2 ? 64 : 100, ms);
        e.TimeMs = ms;
        song.Tracks[static_cast<std::size_t>(track)].Append(e, true);
        times.push_back(ms);
    }
    const std::int32_t length = times.empty() ? 0 : times.back();
    for (auto& t : song.Tracks) {
        TMidiEvent end = MakeEndOfTrack(length);
        end.TimeMs = length;
        t.Append(end, true);
        t.Rewind();
    }
    song.SongLengthMs = length;
    song.SongLoaded = true;
}

} // namespace

int main(int argc, char** argv) {
    int seconds = 20, rate = 2000, busy = 0, refSeconds = -1;
    bool alongside = false;
    // --alongside takes no value; the other options come in pairs.
    const int given = argc;
    argc = 1;
    for (int i = 1; i < given; ++i) {
        if (!std::strcmp(argv[i], "--alongside"))
            alongside = true;
        else
            argv[argc++] = argv[i];
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--rate"))
            rate = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--busy"))
            busy = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--reference-seconds"))
            refSeconds = std::atoi(argv[i + 1]);
    }
    if (seconds <= 0 || rate <= 0 || busy < 0) {
        std::fprintf(
            stderr,
            "usage: bench_player_timing [--seconds N] [--rate EVENTS_PER_S] [--busy THREADS]\n"
            "                           [--reference-seconds N] [--alongside]\n");
        return 2;
    }

    TSong song;
    std::vector<std::int32_t> times;
    BuildSong(song, seconds, rate, times);
    TCaptureOutput out;
    out.Reserve(times.size() + 64);

    std::atomic<bool> stopBusy{false};
    std::vector<std::thread> spinners;
    for (int i = 0; i < busy; ++i)
        spinners.emplace_back([&] {
            volatile unsigned long long x = 0;
            while (!stopBusy.load(std::memory_order_relaxed))
                x = x + 1;
        });

    if (refSeconds < 0) refSeconds = seconds;
    TSleeperRun ref;
    // First, alone; or alongside the player, its wakes a quarter period off
    // the player's whole milliseconds, so that both meet the same machine.
    std::thread alongsideThread;
    if (refSeconds > 0 && !alongside)
        std::thread([&] { ref = BareSleeper(refSeconds, 500000); }).join();

    double cpu = 0;
    long wakes = -1;
    Clock::time_point start;
    {
        TMidiPlayer player(song, out);
        player.SelectDevice();
        int policy = 0;
        sched_param param{};
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let the thread set itself up
        pthread_getschedparam(player.ThreadHandle(), &policy, &param);
        std::printf("player thread: %s priority %d\n",
                    policy == SCHED_FIFO ? "SCHED_FIFO" : "SCHED_OTHER", param.sched_priority);
        const double cpuBefore = ThreadCpuSeconds(player.ThreadHandle());
        const std::string playerTask = TaskNamed("lyrivox-player");
        const long switchesBefore = VoluntarySwitches(playerTask);
        if (refSeconds > 0 && alongside)
            alongsideThread = std::thread([&] { ref = BareSleeper(refSeconds, 250000); });
        if (!player.Start()) {
            std::fprintf(stderr, "the player did not start\n");
            return 1;
        }
        while (player.IsPlaying())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        start = player.StartTime();
        cpu = ThreadCpuSeconds(player.ThreadHandle()) - cpuBefore;
        if (switchesBefore >= 0) wakes = VoluntarySwitches(playerTask) - switchesBefore;
    }
    if (alongsideThread.joinable()) alongsideThread.join();
    const TLateness& reference = ref.Late;
    const double refCpu = ref.CpuSeconds;
    const long refWakes = ref.Wakes;
    const bool refFifo = ref.Fifo;
    stopBusy = true;
    for (auto& t : spinners)
        t.join();

    const auto sent = out.Sent();
    if (sent.size() < times.size()) {
        std::fprintf(stderr, "only %zu of %zu events were sent\n", sent.size(), times.size());
        return 1;
    }
    TLateness late;
    late.Us.reserve(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        const auto due = start + std::chrono::milliseconds(times[i]);
        late.Us.push_back(std::chrono::duration<double, std::micro>(sent[i].Time - due).count());
    }
    std::sort(late.Us.begin(), late.Us.end());
    std::printf("events %zu over %d s (%d/s), busy threads %d\n", times.size(), seconds, rate,
                busy);
    late.Print("player");
    if (!reference.Us.empty()) {
        std::printf("bare sleeper (%s, every 0.5 ms, %d s, %s):\n",
                    refFifo ? "SCHED_FIFO" : "SCHED_OTHER", refSeconds,
                    alongside ? "alongside the player" : "before the player");
        reference.Print("sleeper");
        std::printf("sleeper CPU: %.2f ms per second, %ld wakes, %.1f us per wake\n",
                    refCpu * 1000.0 / refSeconds, refWakes,
                    refWakes > 0 ? refCpu * 1e6 / static_cast<double>(refWakes) : 0.0);
        std::printf("ratio of p99, player / sleeper: %.2f\n", late.At(0.99) / reference.At(0.99));
    }
    std::printf(
        "player thread CPU: %.2f ms per second of song (%.2f %% of a core, %.3f s in all)\n",
        cpu * 1000.0 / seconds, cpu * 100.0 / seconds, cpu);
    if (wakes > 0) {
        std::printf("player wakes: %ld (%.0f per second), %.1f us of CPU per wake\n", wakes,
                    static_cast<double>(wakes) / seconds, cpu * 1e6 / static_cast<double>(wakes));
        if (refWakes > 0)
            std::printf("ratio of CPU per wake, player / sleeper: %.2f\n",
                        (cpu / static_cast<double>(wakes)) /
                            (refCpu / static_cast<double>(refWakes)));
    }
    return 0;
}
