// Opening a large song with lyrivox-cli against a plain C MIDI dumper.
//   bench_open_vs_dump [RUNS] [CLI]
//   bench_open_vs_dump --write FILE   (only writes the song, for a profiler)
// Generates a 2 MB song (17 tracks, 502 000 channel events, 3 000 lyrics, 50
// tempo changes), then runs `lyrivox-cli info SONG` and `midicsv SONG`
// alternately RUNS times each (default 11), output to /dev/null. Prints the
// median wall time of both, their ratio, and the peak resident memory of each
// child as the kernel reports it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SmfBuilder.h"

namespace {

struct TRun {
    double Ms = 0;
    long MaxRssKiB = 0;
    int Status = 0;
};

TRun RunQuiet(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    TRun r;
    struct rusage use {};
    int status = 0;
    ::wait4(pid, &status, 0, &use);
    r.Ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.MaxRssKiB = use.ru_maxrss;
    r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Track 0: name, time signature and 50 tempo changes. Track 1: the melody
// with one lyric per note. Tracks 1..16 share the channel events: notes with
// controller moves in between, on their own channels.
lv::AByte GenerateSong() {
    constexpr int kTracks = 17;
    constexpr int kChannelEvents = 502000;
    constexpr int kLyrics = 3000;
    constexpr int kTempos = 50;
    lvtest::TSmfBuilder smf(1, 480);
    const int perTrack = kChannelEvents / (kTracks - 1);
    const std::uint32_t songTicks = static_cast<std::uint32_t>(perTrack / 2) * 60;

    auto& t0 = smf.AddTrack();
    t0.Name(0, "Tempo").TimeSig(0, 4, 2);
    for (int k = 0; k < kTempos; ++k)
        t0.Tempo(k == 0 ? 0 : songTicks / kTempos, 400000 + static_cast<std::uint32_t>(k) * 4000);
    t0.EndOfTrack();

    static const char* kSyllables[] = {"Hel", "lo ", "dar", "ling ", "\r", "sing", "a ", "song "};
    for (int k = 1; k < kTracks; ++k) {
        auto& t = smf.AddTrack();
        const int ch = (k - 1) % 16;
        t.Name(0, "Track " + std::to_string(k)).Program(0, ch, k * 5 % 128);
        int events = perTrack - 1 + (k == 1 ? kChannelEvents % (kTracks - 1) : 0);
        int lyric = 0;
        const int notes = events / 2;
        const int lyricEvery = notes / kLyrics;
        for (int n = 0; events > 0; ++n) {
            const int key = 40 + (n * 7 + k) % 40;
            if (k == 1 && lyric < kLyrics && n % lyricEvery == 0)
                t.Lyric(0, kSyllables[lyric++ % 8]);
            t.NoteOn(n == 0 ? 0 : 30, ch, key, 64 + n % 60);
            --events;
            if (events == 0) break;
            if (n % 5 == 4)
                t.Control(30, ch, 7, n % 128);
            else
                t.NoteOff(30, ch, key, 0);
            --events;
        }
        t.EndOfTrack();
    }
    return smf.Build();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write") {
        lvtest::WriteFileBytes(argv[2], GenerateSong());
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    std::string cli = argc > 2 ? argv[2] : "";
    if (cli.empty()) {
        const std::string self = argv[0];
        const auto slash = self.rfind('/');
        cli = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) +
              "/lyrivox-cli";
    }
    const std::string dir = lvtest::MakeTempDir("lv-open-vs-dump");
    const std::string song = dir + "/song.mid";
    const lv::AByte image = GenerateSong();
    lvtest::WriteFileBytes(song, image);
    std::printf("song: %.2f MB, 17 tracks, 502 000 channel events, 3 000 lyrics, 50 tempos\n",
                image.size() / 1e6);

    std::vector<double> ours, dump;
    long oursRss = 0, dumpRss = 0;
    for (int r = 0; r < runs; ++r) {
        const TRun a = RunQuiet({cli, "info", song});
        const TRun b = RunQuiet({"midicsv", song});
        if (a.Status != 0 || b.Status != 0) {
            std::fprintf(stderr, "a run failed: lyrivox-cli %d, midicsv %d\n", a.Status, b.Status);
            return 1;
        }
        ours.push_back(a.Ms);
        dump.push_back(b.Ms);
        oursRss = std::max(oursRss, a.MaxRssKiB);
        dumpRss = std::max(dumpRss, b.MaxRssKiB);
    }
    const double mo = Median(ours), md = Median(dump);
    std::printf("lyrivox-cli info: median %7.1f ms   peak RSS %6.1f MB\n", mo, oursRss / 1024.0);
    std::printf("midicsv:          median %7.1f ms   peak RSS %6.1f MB\n", md, dumpRss / 1024.0);
    std::printf("ratio lyrivox-cli / midicsv: %.2f (time), %.1f (memory), %d runs each\n", mo / md,
                static_cast<double>(oursRss) / static_cast<double>(dumpRss), runs);
    std::remove(song.c_str());
    ::rmdir(dir.c_str());
    return 0;
}
