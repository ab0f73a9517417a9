// Speed of opening songs with the whole open pipeline.
//   bench_open_song [ROUNDS]   a large generated song (16 tracks, 500 000 channel
//                              events, 3 000 lyric events, 50 tempo changes),
//                              opened ROUNDS times (default 5): ms per open and
//                              events per second
//   bench_open_song DIR        every .mid below DIR: files per second
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/GeneratedSong.h"
#include "model/Reader.h"
#include "session/OpenSong.h"

namespace {

using Clock = std::chrono::steady_clock;
using lvbench::AByte;
using lvbench::GenerateSong;
using lvbench::TGenerated;

// Converts a clock duration to fractional seconds.
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Times the whole pipeline on one generated image. The same song and context are reopened every
// round, then the reader alone is timed on fresh songs.
int BenchGenerated(int rounds) {
    const TGenerated g = GenerateSong();
    std::printf("generated song: %zu bytes, %lld events\n", g.Image.size(),
                static_cast<long long>(g.Events));
    lv::TSong song;
    lv::TSongContext ctx;
    // best starts at 1e9 s so that the first round always replaces it.
    double best = 1e9, total = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        // The timed span holds only the open itself, not the image generation.
        lv::OpenSongFromImage(song, ctx, g.Image, "bench.mid");
        const double s = Seconds(Clock::now() - start);
        best = std::min(best, s);
        total += s;
    }
    // The reader alone, for comparison with the whole pipeline.
    double readBest = 1e9;
    for (int r = 0; r < rounds; ++r) {
        // A new empty song per round, so that no round reads into a song filled by the last.
        lv::TSong raw;
        // A fresh copy of the file's bytes per round, as the open pipeline has.
        const lv::AByte image = g.Image;
        const auto start = Clock::now();
        // The copy of the image is made before start, so the clock measures only reading and
        // completing.
        lv::ReadMidiFile(raw, ctx, image);
        lv::CompleteReading(raw, ctx, false);
        readBest = std::min(readBest, Seconds(Clock::now() - start));
    }
    std::printf("syllables %d, tracks %d, song length %d ms\n", song.Lyrics.Count(),
                song.TrackCount, song.SongLengthMs);
    // Mean and best are stored in seconds and shown in ms (x1000).
    std::printf("open: %.1f ms mean, %.1f ms best over %d rounds\n", 1000 * total / rounds,
                1000 * best, rounds);
    // Uses the best round, not the mean.
    std::printf("events per second: %.0f (best round)\n", static_cast<double>(g.Events) / best);
    std::printf("reader alone: %.1f ms best, %.0f events per second\n", 1000 * readBest,
                static_cast<double>(g.Events) / readBest);
    return 0;
}

// Only .mid files are taken, the extension compared in lower case. The list is gathered before
// start, so the directory walk is outside the timed span.
int BenchFolder(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (e.is_regular_file() && ext == ".mid") files.push_back(e.path().string());
    }
    int opened = 0, failed = 0;
    // One song object is reused for every open.
    lv::TSong song;
    const auto start = Clock::now();
    for (const auto& f : files) {
        try {
            lv::OpenSong(song, f);
            ++opened;
        } catch (const std::exception&) {
            // Any exception counts the file as refused, and the loop moves on.
            ++failed;
        }
    }
    const double s = Seconds(Clock::now() - start);
    std::printf("%zu files (%d opened, %d refused) in %.3f s: %.0f files per second\n",
                files.size(), opened, failed, s, s > 0 ? files.size() / s : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Exceptions from generation, from walking the folder or from the generated open are printed
    // to stderr, and main returns 1.
    try {
        if (argc > 1 && std::filesystem::is_directory(argv[1])) return BenchFolder(argv[1]);
        const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
        return BenchGenerated(rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
