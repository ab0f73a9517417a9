// Batch Update over a folder of songs, compared in the same run with a safe
// copy of the same folder: every file read, written to a temporary file beside
// its copy, flushed to disk (fsync) and renamed over the copy, which is what
// the batch does with each song besides opening and building it.
//   bench_batch [songs] [notes per song] [corpus copies] [CLI]
// With CLI (a lyrivox-cli program) the batch runs as `CLI batch update FOLDER`
// instead of in this process, so that two builds can be compared.
// The folder holds the generated karaoke songs (default 400 with 1 500 notes,
// about 37 KB each) and the real songs of the corpus ($LV_CORPUS or
// ../shared/corpus) copied that many times (default 10). Rounds alternate
// (5 by default); the medians and their ratio are printed. With WRITE_ONLY=FOLDER
// in the environment it only fills FOLDER with those songs (for a profiler).
// Each round starts from the songs as they were made, so the batch writes every
// one of them. A second figure: the batch over the folder it has just updated
// (nothing changes, nothing is written) against reading every file once.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "batch/BatchRunner.h"
#include "writer/Vlq.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Vlq(Bytes& b, std::uint32_t v) {
    lv::AppendVlq(b, v);
}

void Meta(Bytes& b, std::uint32_t delta, int type, const std::string& text) {
    Vlq(b, delta);
    b.push_back(0xFF);
    b.push_back(static_cast<std::uint8_t>(type));
    Vlq(b, static_cast<std::uint32_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
}

void Chunk(Bytes& file, const Bytes& body) {
    const std::uint32_t n = static_cast<std::uint32_t>(body.size()) + 4;
    file.insert(file.end(), {'M', 'T', 'r', 'k', std::uint8_t(n >> 24), std::uint8_t(n >> 16),
                             std::uint8_t(n >> 8), std::uint8_t(n)});
    file.insert(file.end(), body.begin(), body.end());
    file.insert(file.end(), {0, 0xFF, 0x2F, 0});
}

// A format-1 karaoke song: tempo track, melody with one lyric per note, and
// an accompaniment track.
Bytes MakeSong(int index, int notes) {
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0x01, 0xE0};
    Bytes t0;
    Meta(t0, 0, 3, "Tempo");
    t0.insert(t0.end(), {0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x58, 4, 4, 2, 24, 8});
    Chunk(file, t0);
    Bytes t1;
    Meta(t1, 0, 3, "Melody");
    t1.insert(t1.end(), {0, 0xC0, 52});
    Meta(t1, 0, 5, "Song " + std::to_string(index));
    Meta(t1, 4, 5, "\r");
    Meta(t1, 4, 5, "Bench Singers");
    Meta(t1, 4, 5, "\r");
    static const char* syl[] = {"la", "la ", "lu", "le ", "li"};
    for (int i = 0; i < notes; ++i) {
        Meta(t1, 228, 5, (i % 8 == 7) ? "\r" : syl[i % 5]);
        t1.insert(t1.end(), {0, 0x90, std::uint8_t(60 + i % 12), 100});
        Vlq(t1, 200);
        t1.insert(t1.end(), {0x80, std::uint8_t(60 + i % 12), 64});
    }
    Chunk(file, t1);
    Bytes t2;
    t2.insert(t2.end(), {0, 0xC1, 33});
    for (int i = 0; i < notes * 2; ++i) {
        t2.insert(t2.end(), {0, 0x91, std::uint8_t(36 + i % 7), 90});
        Vlq(t2, 200);
        t2.insert(t2.end(), {std::uint8_t(36 + i % 7), 0});
        Vlq(t2, 16);
        t2.insert(t2.end(), {0xB1, 7, std::uint8_t(i % 128)});
    }
    Chunk(file, t2);
    return file;
}

double Seconds(std::chrono::steady_clock::time_point a) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Reads a file whole, writes it to a temporary file beside the target, flushes
// it and renames it over the target.
bool SafeCopy(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY);
    if (in < 0) return false;
    Bytes data(static_cast<std::size_t>(fs::file_size(from)));
    std::size_t got = 0;
    while (got < data.size()) {
        const ssize_t r = ::read(in, data.data() + got, data.size() - got);
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(in);
    if (got != data.size()) return false;
    const fs::path temp = to.string() + ".tmp";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) return false;
    const bool ok = ::write(out, data.data(), data.size()) == static_cast<ssize_t>(data.size()) &&
                    ::fsync(out) == 0;
    ::close(out);
    return ok && std::rename(temp.c_str(), to.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const int songs = argc > 1 ? std::atoi(argv[1]) : 400;
    const int notes = argc > 2 ? std::atoi(argv[2]) : 1500;
    const int copies = argc > 3 ? std::atoi(argv[3]) : 10;
    const std::string cli = argc > 4 ? argv[4] : "";
    // WRITE_ONLY=FOLDER: only fills FOLDER with the songs, for a profiler.
    const char* writeOnly = std::getenv("WRITE_ONLY");
    constexpr int kRounds = 5;
    const fs::path root =
        fs::temp_directory_path() / ("lv-bench-batch-" + std::to_string(::getpid()));
    const fs::path folder = writeOnly ? fs::path(writeOnly) : root / "songs";
    fs::create_directories(folder);
    std::uintmax_t total = 0;
    int files = 0;
    for (int i = 0; i < songs; ++i) {
        const fs::path sub = folder / ("set" + std::to_string(i % 8));
        fs::create_directories(sub);
        const Bytes b = MakeSong(i, notes);
        std::ofstream(sub / ("song" + std::to_string(i) + ".mid"), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        total += b.size();
        ++files;
    }
    const char* env = std::getenv("LV_CORPUS");
    const fs::path corpus = env ? fs::path(env) : fs::path("../shared/corpus");
    std::vector<fs::path> real;
    std::error_code ec;
    if (fs::is_directory(corpus, ec))
        for (const auto& e : fs::recursive_directory_iterator(corpus, ec)) {
            std::string ext = e.path().extension().string();
            for (auto& c : ext)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (e.is_regular_file() && (ext == ".mid" || ext == ".kar")) real.push_back(e.path());
        }
    for (int k = 0; k < copies; ++k) {
        const fs::path sub = folder / ("real" + std::to_string(k));
        fs::create_directories(sub);
        int n = 0;
        for (const auto& p : real) {
            fs::copy_file(p, sub / (std::to_string(n++) + "_" + p.filename().string()));
            total += fs::file_size(p);
            ++files;
        }
    }
    std::printf("folder: %d songs (%d generated, %zu real x %d), %.1f KiB each, %.1f MiB in all\n",
                files, songs, real.size(), copies, total / 1024.0 / files, total / 1048576.0);

    if (writeOnly) return 0;

    // The copy's folders exist once; each round writes every file over its copy.
    std::vector<std::pair<fs::path, fs::path>> pairs;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        const fs::path to = root / "copy" / fs::relative(e.path(), folder);
        fs::create_directories(to.parent_path());
        pairs.emplace_back(e.path(), to);
    }
    // The songs as they were made, put back before each batch round (not timed).
    const fs::path pristine = root / "pristine";
    fs::copy(folder, pristine, fs::copy_options::recursive);
    const auto restore = [&] {
        for (const auto& [song, copy] : pairs)
            fs::copy_file(pristine / fs::relative(song, folder), song,
                          fs::copy_options::overwrite_existing);
    };

    std::vector<double> copyTimes, batchTimes;
    int errors = 0;
    lv::TSong song;
    lv::TSongContext ctx;
    lv::TBatchRunner runner(song, ctx);
    for (int round = 0; round < kRounds; ++round) {
        auto t = std::chrono::steady_clock::now();
        for (const auto& [from, to] : pairs)
            if (!SafeCopy(from, to)) {
                std::fprintf(stderr, "safe copy of %s failed\n", from.c_str());
                return 1;
            }
        copyTimes.push_back(Seconds(t));

        restore();
        t = std::chrono::steady_clock::now();
        if (!cli.empty()) {
            const std::string cmd =
                "'" + cli + "' batch update '" + folder.string() + "' >/dev/null 2>&1";
            errors = std::system(cmd.c_str()) == 0 ? 0 : -1;
            batchTimes.push_back(Seconds(t));
            continue;
        }
        const lv::TBatchResult r = runner.Run(lv::TBatchMode::Update, folder.string(), {}, false);
        batchTimes.push_back(Seconds(t));
        errors = r.Errors;
        if (r.Found != files) {
            std::fprintf(stderr, "batch found %d of %d songs\n", r.Found, files);
            return 1;
        }
    }
    // The folder as the last round left it: an update finds nothing to write.
    std::vector<double> readTimes, unchangedTimes;
    int unchanged = -1;
    for (int round = 0; round < kRounds; ++round) {
        auto t = std::chrono::steady_clock::now();
        std::uintmax_t bytes = 0;
        static char buffer[1 << 16];
        for (const auto& pair : pairs) {
            std::ifstream in(pair.first, std::ios::binary);
            while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
                bytes += static_cast<std::uintmax_t>(in.gcount());
        }
        readTimes.push_back(Seconds(t));
        if (bytes == 0) return 1;
        t = std::chrono::steady_clock::now();
        if (!cli.empty()) {
            const std::string cmd =
                "'" + cli + "' batch update '" + folder.string() + "' >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0) errors = -1;
        } else {
            unchanged = runner.Run(lv::TBatchMode::Update, folder.string(), {}, false).Unchanged;
        }
        unchangedTimes.push_back(Seconds(t));
    }
    const double c = Median(copyTimes), b = Median(batchTimes);
    std::printf("safe copy (read, write, fsync, rename): median %8.3f s  (%.2f ms per song)\n", c,
                c * 1000 / files);
    std::printf("batch update:                          median %8.3f s  (%.2f ms per song)\n", b,
                b * 1000 / files);
    if (errors > 0) std::printf("songs not written: %d (the batch's own errors)\n", errors);
    if (errors < 0) std::printf("the batch program reported errors (songs it could not write)\n");
    std::printf("ratio batch / safe copy: %.2f (%d rounds)\n", b / c, kRounds);
    const double rd = Median(readTimes), u = Median(unchangedTimes);
    std::printf("read every file:                       median %8.3f s  (%.2f ms per song)\n", rd,
                rd * 1000 / files);
    std::printf("batch update, nothing to write:        median %8.3f s  (%.2f ms per song)\n", u,
                u * 1000 / files);
    if (unchanged >= 0) std::printf("songs found unchanged: %d of %d\n", unchanged, files);
    std::printf("ratio unchanged batch / read: %.2f, unchanged batch / batch update: %.2f\n",
                u / rd, u / b);
    fs::remove_all(root);
    return 0;
}
