// Speed of the round trip a library update makes on every song: open, save
// in the song's own format, open the saved file again.
//   bench_library_roundtrip [SONGS [ROUNDS]]
// The generated karaoke library (SONGS songs, default 400: soft-karaoke and
// lyric-event songs, format 0 and 1, duets, Latin-1 and Japanese texts) is
// written to a temporary folder; each round runs open -> save -> open over
// every song, and, as the references in the same run, copies of the same
// bytes: read the file, write it to a temporary file, flush it to the disk
// (fsync, as a save does; the plain copy leaves that out), rename it over the
// target and read the copy. The best round of each is printed with the
// ratios. Songs that do not open (a file cut short) are counted as failed.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "KaraokeSongs.h"
#include "session/Session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

lv::AByte ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return lv::AByte(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The reference: the bytes of the song copied as a save stores them (with
// the flush to the disk when durable), and read back.
std::size_t Copy(const std::string& from, const std::string& to, bool durable) {
    const lv::AByte bytes = ReadAll(from);
    const std::string temp = to + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot write " + temp);
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        (!durable || ::fsync(fd) == 0);
    if (::close(fd) != 0 || !written) throw std::runtime_error("cannot write " + temp);
    fs::rename(temp, to);
    return ReadAll(to).size();
}

struct TRound {
    double Seconds = 0;
    int Done = 0;
    int Failed = 0;
    // The round trip's parts: first open, save, second open.
    double Open = 0, Save = 0, Reopen = 0;
};

TRound RoundTrips(const std::vector<std::string>& songs, const std::string& outDir) {
    TRound r;
    const auto start = Clock::now();
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const std::string out = outDir + "/" + std::to_string(i) + ".mid";
        try {
            lv::TSilentDialogs dialogs;
            lv::TSession first(&dialogs);
            const auto t0 = Clock::now();
            first.Open(songs[i]);
            const auto t1 = Clock::now();
            const bool saved = first.SaveAs(out);
            const auto t2 = Clock::now();
            lv::TSession again(&dialogs);
            if (saved) again.Open(out);
            r.Open += Seconds(t1 - t0);
            r.Save += Seconds(t2 - t1);
            r.Reopen += Seconds(Clock::now() - t2);
            if (saved && again.Loaded())
                ++r.Done;
            else
                ++r.Failed;
        } catch (const std::exception&) {
            ++r.Failed;
        }
    }
    r.Seconds = Seconds(Clock::now() - start);
    return r;
}

TRound Copies(const std::vector<std::string>& songs, const std::string& outDir, bool durable) {
    TRound r;
    const auto start = Clock::now();
    for (std::size_t i = 0; i < songs.size(); ++i) {
        if (Copy(songs[i], outDir + "/" + std::to_string(i) + ".mid", durable) > 0)
            ++r.Done;
        else
            ++r.Failed;
    }
    r.Seconds = Seconds(Clock::now() - start);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    try {
        const fs::path dir = lvtest::MakeTempDir("lv-bench-library");
        fs::create_directories(dir / "library");
        fs::create_directories(dir / "saved");
        fs::create_directories(dir / "copied");
        std::vector<std::string> songs;
        std::size_t bytes = 0;
        for (const lvtest::TKaraokeSong& s :
             lvtest::KaraokeLibrary(static_cast<std::uint32_t>(count))) {
            const std::string path = (dir / "library" / (s.Name + ".mid")).string();
            lvtest::WriteFileBytes(path, s.Image);
            songs.push_back(path);
            bytes += s.Image.size();
        }
        std::printf("library: %zu generated songs, %zu bytes\n", songs.size(), bytes);

        TRound bestTrip{1e9}, bestCopy{1e9}, bestPlain{1e9};
        for (int r = 0; r < rounds; ++r) {
            const TRound plain = Copies(songs, (dir / "copied").string(), false);
            const TRound copy = Copies(songs, (dir / "copied").string(), true);
            const TRound trip = RoundTrips(songs, (dir / "saved").string());
            if (plain.Seconds < bestPlain.Seconds) bestPlain = plain;
            if (copy.Seconds < bestCopy.Seconds) bestCopy = copy;
            if (trip.Seconds < bestTrip.Seconds) bestTrip = trip;
        }
        const double n = static_cast<double>(songs.size());
        std::printf("open -> save -> open: %.3f ms per song (%d done, %d failed), best of %d\n",
                    1000 * bestTrip.Seconds / n, bestTrip.Done, bestTrip.Failed, rounds);
        std::printf("  open %.3f ms, save %.3f ms, open again %.3f ms per song\n",
                    1000 * bestTrip.Open / n, 1000 * bestTrip.Save / n, 1000 * bestTrip.Reopen / n);
        std::printf("reference, copy of the same bytes flushed to the disk: %.3f ms per song\n",
                    1000 * bestCopy.Seconds / n);
        std::printf("reference, plain copy without the flush: %.3f ms per song\n",
                    1000 * bestPlain.Seconds / n);
        std::printf("ratio round trip / flushed copy: %.2f; round trip / plain copy: %.1f\n",
                    bestCopy.Seconds > 0 ? bestTrip.Seconds / bestCopy.Seconds : 0.0,
                    bestPlain.Seconds > 0 ? bestTrip.Seconds / bestPlain.Seconds : 0.0);
        fs::remove_all(dir);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
