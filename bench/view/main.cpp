// Speed of the lyrics view in a real main window (offscreen):
//   bench_view [ROUNDS]
// 1. The generated 500 000-event song opened into the window (open plus a
//    filled view) against opening the same file the way lyrivox-cli does
//    (the open pipeline alone), best of ROUNDS (default 5), and the ratio.
// 2. One highlight step (what playback does per syllable) on a song with
//    20 000 syllables: mean and worst over every syllable.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "../common/GeneratedSong.h"
#include "gui/MainForm.h"
#include "session/OpenSong.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void WriteFile(const std::string& path, const lv::AByte& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Title, performer, then 20 000 syllables in lines of eight, one per eighth note.
lv::AByte ManySyllables(int syllables) {
    using namespace lvbench;
    AByte f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 480 >> 8, 480 & 0xFF};
    AByte t;
    Meta(t, 0, 0x51, std::string("\x07\xA1\x20", 3));
    Meta(t, 108, 5, "Title");
    Meta(t, 4, 5, "\r");
    Meta(t, 4, 5, "Singer");
    Meta(t, 4, 5, "\r");
    std::uint32_t delta = 1920 - 120;
    for (int i = 0; i < syllables; ++i) {
        Meta(t, delta, 5, i % 8 == 7 ? "la\r" : (i % 2 ? "la " : "lo"));
        Vlq(t, 0);
        t.insert(t.end(), {0x90, 60, 100});
        Vlq(t, 200);
        t.insert(t.end(), {0x80, 60, 0});
        delta = 40;
    }
    Meta(t, 480, 0x2F, "");
    Chunk(f, t);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const std::string big = dir.filePath("big.mid").toStdString();
    const std::string many = dir.filePath("many.mid").toStdString();
    WriteFile(big, lvbench::GenerateSong().Image);
    WriteFile(many, ManySyllables(20000));

    lv::TMainFormSetup setup;
    setup.SettingsFile = dir.filePath("Lyrivox.ini");
    setup.ProgramFolder = dir.path();
    lv::TMainForm form(setup);
    form.resize(900, 700);
    form.show();
    QCoreApplication::processEvents();

    double cli = 1e9, window = 1e9;
    for (int r = 0; r < rounds; ++r) {
        lv::TSong song;
        auto start = Clock::now();
        lv::OpenSong(song, big);
        cli = std::min(cli, Ms(Clock::now() - start));

        start = Clock::now();
        if (!form.OpenSong(QString::fromStdString(big))) return 1;
        QCoreApplication::processEvents(); // layout and paint of the filled view
        window = std::min(window, Ms(Clock::now() - start));
    }
    std::printf("500 000-event song, best of %d: open as lyrivox-cli %.1f ms, "
                "window with filled view %.1f ms, ratio %.2f (goal <= 1.5)\n",
                rounds, cli, window, window / cli);
    std::printf("  view: %d syllables, %lld characters\n", form.Session.Song().Lyrics.Count(),
                static_cast<long long>(form.ViewText().size()));

    if (!form.OpenSong(QString::fromStdString(many))) return 1;
    QCoreApplication::processEvents();
    const std::int32_t count = form.Session.Song().Lyrics.Count();
    std::vector<double> steps;
    steps.reserve(static_cast<std::size_t>(count));
    double total = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto start = Clock::now();
        form.HighlightSyllable(i);
        steps.push_back(Ms(Clock::now() - start));
        total += steps.back();
    }
    std::sort(steps.begin(), steps.end());
    const double p99 = steps[steps.size() * 99 / 100];
    const double worst = steps.back();
    // The step as the screen sees it: highlight, then the repaint it causes.
    double painted = 1e9;
    for (std::int32_t i : {count / 2, count - 2}) {
        const auto start = Clock::now();
        form.HighlightSyllable(i);
        QCoreApplication::processEvents();
        painted = std::min(painted, Ms(Clock::now() - start));
    }
    std::printf("highlight step on %d syllables: mean %.3f ms, 99th percentile %.3f ms, worst "
                "%.3f ms (goal < 1 ms); with repaint %.3f ms\n",
                count, total / count, p99, worst, painted);
    return 0;
}
