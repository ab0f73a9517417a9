// How long plain editing and the RTF reader take on a long lyric.
// Prints figures; nothing is asserted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "lyrics/EditorText.h"
#include "lyrics/RtfReader.h"
#include "lyrics/TextEditing.h"
#include "model/Song.h"
#include "model/TimeMap.h"
#include "session/ConfirmedCommands.h"

namespace {

lv::TSong MakeSong(std::int32_t songEnd) {
    lv::TSong song;
    song.SourceFormat = 1;
    song.TrackCount = 1;
    song.Division = 480;
    song.SongEndTick = songEnd;
    song.Tracks.resize(3);
    for (auto& t : song.Tracks)
        t.Append(lv::MakePortHead(), true);
    song.LyricsTrack().Append(lv::MakeMetaEvent(3, "Lyrics", 0), false);
    song.PrompterTrack().Append(lv::MakeMetaEvent(3, "Suffloer", 0), false);
    for (auto& t : song.Tracks)
        t.Finish(songEnd);
    lv::TTempo t0;
    t0.Tick = 0;
    t0.Tempo = t0.OrigTempo = t0.FileTempo = 500000;
    t0.BPM = 120;
    lv::TTempo end = t0;
    end.Tick = songEnd + 1;
    song.Tempos = {t0, end};
    lv::TTimeSign s0;
    s0.Tick = 0;
    lv::TTimeSign s1 = s0;
    s1.Tick = songEnd + 1;
    song.TimeSigns = {s0, s1};
    lv::BuildTimeZones(song);
    return song;
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

} // namespace

int main() {
    using clock = std::chrono::steady_clock;
    // Finishing an edit of a timed lyric: the reference is finishing the text
    // unchanged (tokenising, pairing every entry with itself, rebuilding the
    // lyric events). Edits should cost about as much, also far apart. Each
    // figure is the best of five runs.
    std::printf("%6s %7s %10s %10s %7s %10s %7s\n", "lines", "entries", "unchanged", "one edit",
                "ratio", "3 edits", "ratio");
    for (int lines : {100, 1000, 10000}) {
        lv::TEditorText base;
        base.Lines = {"Song", "Artist"};
        // Each line has a word of its own, the others repeat, as in a real lyric.
        for (int i = 0; i < lines; ++i)
            base.Lines.push_back("Hel-lo my dear-est w" + std::to_string(i) + " love");
        auto best = [&](auto edit, std::int32_t* entries) {
            double fastest = 1e300;
            for (int run = 0; run < 5; ++run) {
                lv::TSong song = MakeSong(lines * 2000);
                lv::TSongContext ctx;
                lv::TEditorText editor = base;
                lv::FinishEditing(song, ctx, editor);
                lv::StartEditing(song, ctx, editor);
                edit(editor.Lines);
                const auto a = clock::now();
                lv::FinishEditing(song, ctx, editor);
                fastest = std::min(fastest, Ms(a, clock::now()));
                if (entries) *entries = song.Lyrics.Count();
            }
            return fastest;
        };
        std::int32_t entries = 0;
        const double unchanged = best([](std::vector<std::string>&) {}, &entries);
        const double one = best(
            [&](std::vector<std::string>& l) { l[std::size_t(2 + lines / 2)] += " new"; }, nullptr);
        const double three = best(
            [&](std::vector<std::string>& l) {
                l[std::size_t(2 + lines / 10)] += " more";
                l[std::size_t(2 + lines / 3)] = "all new words in this line";
                l[std::size_t(2 + lines * 9 / 10)] = "Hel-lo my dear-est love";
            },
            nullptr);
        std::printf("%6d %7d %8.2fms %8.2fms %6.2fx %8.2fms %6.2fx\n", lines, entries, unchanged,
                    one, one / unchanged, three, three / unchanged);
    }
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}";
    while (rtf.size() < 10'000'000)
        rtf += "{\\pard\\f0\\fs24 Hel-lo w\\u246?rld \\'e4 it\\rquote s\\par}\r\n";
    rtf += "}";
    auto a = clock::now();
    const std::string text = lv::RtfToPlainText(rtf);
    auto b = clock::now();
    std::printf("RTF %.1f MB -> %.1f MB text in %.1f ms (%.0f MB/s)\n", rtf.size() / 1e6,
                text.size() / 1e6, Ms(a, b), rtf.size() / 1e3 / Ms(a, b));
    return 0;
}
