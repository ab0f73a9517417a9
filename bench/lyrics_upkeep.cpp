// Speed of the time map and the lyric upkeep.
//   bench_lyrics_upkeep [ROUNDS]  a generated song in memory (16 tracks, 500 000
//                                 channel events, 3 000 lyric events, 50 tempo and
//                                 10 time signature changes), ROUNDS times
//                                 (default 5): ms per step
//   bench_lyrics_upkeep DIR       every .mid and .kar below DIR opened, then the
//                                 same steps timed per file; one line per file
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "lyrics/TextView.h"
#include "model/Extract.h"
#include "model/TimeMap.h"
#include "session/OpenSong.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed wall time on the monotonic clock, in fractional milliseconds.
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr int kTracks = 16;
// Split evenly: 500000 / 16 = 31250 events per track.
constexpr int kChannelEvents = 500000;
constexpr int kLyrics = 3000;
constexpr int kTempos = 50;
constexpr int kSigns = 10;

// Fills tracks, lyrics and maps by hand, without a file to read, so that the timed steps get a
// song of known size.
lv::TSong MakeBigSong() {
    lv::TSong song;
    song.SourceFormat = 1;
    song.TrackCount = kTracks;
    song.Division = 480;
    const std::int32_t step = 24;
    // 31250 events per track, 24 ticks apart, give end = 750000 ticks.
    const std::int32_t end = kChannelEvents / kTracks * step;
    song.SongEndTick = end;
    // Two more tracks than kTracks; the lyric and prompter events below are reached only through
    // LyricsTrack() and PrompterTrack().
    song.Tracks.resize(kTracks + 2);
    for (auto& t : song.Tracks)
        t.Append(lv::MakePortHead(), true);
    // Meta type 3 is the SMF track name; the lyric events below use type 5, the SMF lyric.
    song.LyricsTrack().Append(lv::MakeMetaEvent(3, "Lyrics", 0), false);
    song.PrompterTrack().Append(lv::MakeMetaEvent(3, "Suffloer", 0), false);
    for (int k = 0; k < kTracks; ++k) {
        auto& t = song.Tracks[static_cast<std::size_t>(k)];
        for (int i = 0; i < kChannelEvents / kTracks; ++i) {
            // Even i gives note-on (0x90), odd i gives note-off (0x80), on channel k, so each of
            // the 16 tracks has its own channel.
            const auto status = static_cast<std::uint8_t>((i % 2 ? 0x80 : 0x90) | (k % 16));
            t.Append(lv::MakeShortEvent(status, 60, 100, i * step), true);
        }
    }
    for (int i = 0; i < kLyrics; ++i) {
        // i%8==7 is always odd, so "\r" takes those places and "la " only the other odd ones.
        std::string text = (i % 8 == 7) ? "\r" : (i % 2 ? "la " : "li");
        song.LyricsTrack().Append(
            lv::MakeMetaEvent(
                5, text, static_cast<std::int32_t>(960 + std::int64_t{i} * (end - 1920) / kLyrics)),
            true);
    }
    // Every track is closed at the same end tick after all its appends.
    for (auto& t : song.Tracks)
        t.Finish(end);
    for (int i = 0; i <= kTempos; ++i) {
        lv::TTempo tempo;
        // kTempos+1 entries: 50 every 15000 ticks, and a last one at end+1, one tick past the song
        // end.
        tempo.Tick = i < kTempos ? i * (end / kTempos) : end + 1;
        tempo.Tempo = tempo.OrigTempo = tempo.FileTempo = 400000 + 5000 * (i % 20);
        // The tempo cycles from 400000 to 495000 us per quarter. BPM is rounded: 400000 gives 150,
        // and 495000 gives 121.21, so 121.
        tempo.BPM = static_cast<std::uint16_t>(std::nearbyint(60000000.0 / tempo.Tempo));
        song.Tempos.push_back(tempo);
    }
    for (int i = 0; i <= kSigns; ++i) {
        lv::TTimeSign sign;
        // Ten changes every 38400 ticks, up to 345600, then one at end+1. Odd i gives 3/4, even i
        // gives 4/4.
        sign.Tick = i < kSigns ? i * 1920 * 20 : end + 1;
        sign.Numerator = static_cast<std::uint8_t>(i % 2 ? 3 : 4);
        sign.Denominator = 4;
        song.TimeSigns.push_back(sign);
    }
    return song;
}

struct TFigures {
    // Milliseconds per step of one pass through TimeSteps.
    double Zones = 0, Times = 0, Extract = 0, PosTexts = 0, View = 0, Highlight = 0, Rebuild = 0;
};

// The upkeep steps on a song whose maps are complete.
TFigures TimeSteps(lv::TSong& song, bool extract) {
    // Each step is timed on its own by resetting t; the steps run in a fixed order on the same
    // song.
    lv::TSongContext ctx;
    TFigures f;
    auto t = Clock::now();
    lv::BuildTimeZones(song);
    f.Zones = MsSince(t);
    t = Clock::now();
    lv::ComputeEventTimes(song);
    f.Times = MsSince(t);
    // Generated passes true and Folder false. With false, Extract stays 0.
    if (extract) {
        t = Clock::now();
        lv::ExtractLyrics(song);
        f.Extract = MsSince(t);
    }
    t = Clock::now();
    // Refreshes every syllable's PosText from its tick.
    for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i)
        song.Lyrics.Entries()[static_cast<std::size_t>(i)].PosText =
            lv::TickToPosText(song, song.Lyrics.Entries()[static_cast<std::size_t>(i)].Tick);
    f.PosTexts = MsSince(t);
    t = Clock::now();
    const std::string view = lv::FillTextView(song);
    f.View = MsSince(t);
    t = Clock::now();
    for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i)
        lv::HighlightSyllable(song, ctx, i, view);
    f.Highlight = MsSince(t);
    t = Clock::now();
    // Skipped with no syllables; Rebuild then measures only the clock reads.
    if (song.Lyrics.Count() > 0) lv::RebuildLyricEvents(song, ctx);
    f.Rebuild = MsSince(t);
    return f;
}

// Counts every event on every track, port heads and end-of-track events included.
std::size_t EventCount(const lv::TSong& song) {
    std::size_t n = 0;
    for (const auto& t : song.Tracks)
        n += t.Events.size();
    return n;
}

int Generated(int rounds) {
    TFigures sum;
    std::size_t events = 0;
    std::int32_t syllables = 0;
    for (int r = 0; r < rounds; ++r) {
        // A fresh song each round, so that every round starts from the same unextracted state.
        lv::TSong song = MakeBigSong();
        const TFigures f = TimeSteps(song, true);
        events = EventCount(song);
        syllables = song.Lyrics.Count();
        sum.Zones += f.Zones;
        sum.Times += f.Times;
        sum.Extract += f.Extract;
        sum.PosTexts += f.PosTexts;
        sum.View += f.View;
        sum.Highlight += f.Highlight;
        sum.Rebuild += f.Rebuild;
    }
    // The sums are divided by rounds to give a mean per step.
    const double n = rounds;
    std::printf("generated song: %zu events, %d syllables, %d tempo and %d signature "
                "changes, %d rounds\n",
                events, syllables, kTempos, kSigns, rounds);
    std::printf("  BuildTimeZones        %9.3f ms\n", sum.Zones / n);
    std::printf("  ComputeEventTimes     %9.3f ms  (%.1f M events/s)\n", sum.Times / n,
                events / (sum.Times / n) / 1000.0);
    std::printf("  ExtractLyrics         %9.3f ms\n", sum.Extract / n);
    std::printf("  TickToPosText (all)   %9.3f ms\n", sum.PosTexts / n);
    std::printf("  FillTextView          %9.3f ms\n", sum.View / n);
    std::printf("  HighlightSyllable x%d %9.3f ms  (%.2f us each)\n", syllables, sum.Highlight / n,
                sum.Highlight / n * 1000.0 / std::max(1, syllables));
    std::printf("  RebuildLyricEvents    %9.3f ms\n", sum.Rebuild / n);
    return 0;
}

// Walks DIR recursively and opens each .mid or .kar, whatever the case of the extension. A file
// whose open or steps throw is reported and counted, and the walk goes on.
int Folder(const std::string& dir) {
    int files = 0, failed = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (ext != ".mid" && ext != ".kar") continue;
        ++files;
        lv::TSong song;
        const std::string name = std::filesystem::relative(entry.path(), dir).string();
        try {
            lv::OpenSong(song, entry.path().string());
            const TFigures f = TimeSteps(song, false);
            // "time map" is Zones+Times and "upkeep" is PosTexts+View+Highlight+Rebuild. Extract
            // is not included, since it is passed false.
            std::printf("%-50s zones %4d  syllables %5d  length %7d ms  time map %.3f ms  "
                        "upkeep %.3f ms\n",
                        name.c_str(), song.TimeZoneCount(), song.Lyrics.Count(), song.SongLengthMs,
                        f.Zones + f.Times, f.PosTexts + f.View + f.Highlight + f.Rebuild);
        } catch (const std::exception& e) {
            ++failed;
            std::printf("%-50s error: %s\n", name.c_str(), e.what());
        }
    }
    std::printf("%d files, %d failed to open\n", files, failed);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A directory argument selects folder mode. Anything else is read as ROUNDS, at least 1, so
    // text that atoi reads as 0 still runs one round.
    if (argc > 1 && std::filesystem::is_directory(argv[1])) return Folder(argv[1]);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    return Generated(rounds);
}
