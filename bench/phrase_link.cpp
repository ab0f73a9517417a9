// How many lyric lines linking puts back on the producer's note, the plain
// link (the reference) against the link by phrases, and what each costs.
//   bench_phrase_link [CORPUS_FOLDER [SONGS]]   (default ../shared/corpus, 200)
// Re-link: songs whose sung syllables sit one per note on the melody channel
// (the corpus's, the generated karaoke library's and generated songs with
// pickups, grace notes and instrumental phrases on the melody channel) are
// linked again from their own syllables; a line counts when its first sung
// syllable is back on the tick it had in the file. Typed: the generated
// songs' words typed into the bare melody (one syllable missing), linked; a
// line counts when it starts on the note the producer sang it on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "KaraokeSongs.h"
#include "PhraseSongs.h"
#include "lyrics/Linking.h"
#include "lyrics/MelodyPhrases.h"
#include "model/Lyrics.h"
#include "session/Session.h"
#include "text/UserDialogs.h"

namespace {

using Clock = std::chrono::steady_clock;

class TYes : public lv::TUserDialogs {
  public:
    void Message(const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
};

std::vector<std::int32_t> LineStarts(const lv::TSong& song) {
    std::vector<std::int32_t> out;
    const std::int32_t count = song.Lyrics.Count();
    bool lineOpen = false;
    int breaks = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const lv::THyphens& h = song.Lyrics[i];
        const lv::TSyllableClass c = lv::ClassifySyllable(h.Text);
        if (c == lv::TSyllableClass::LineBreak) {
            ++breaks;
            lineOpen = false;
            continue;
        }
        if (breaks < 2 || c != lv::TSyllableClass::Sung || lineOpen) continue;
        out.push_back(h.Tick);
        lineOpen = true;
    }
    return out;
}

int Matching(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] == b[i];
    return n;
}

// Sung syllables one per note: at least nine in ten on a note's onset, and
// as many syllables as seven in ten notes (not a lyric of whole lines).
bool OnePerNote(const lv::TSong& song) {
    std::vector<std::int32_t> onsets;
    for (const lv::TMelodyNote& n : lv::LinkableMelody(song))
        onsets.push_back(n.Tick);
    int sung = 0, on = 0;
    const std::int32_t count = song.Lyrics.Count();
    for (std::int32_t i = 4; i < count; ++i) {
        const lv::THyphens& h = song.Lyrics[i];
        if (lv::ClassifySyllable(h.Text) != lv::TSyllableClass::Sung) continue;
        ++sung;
        on += std::binary_search(onsets.begin(), onsets.end(), h.Tick);
    }
    return sung >= 8 && on * 10 >= sung * 9 && sung * 10 >= static_cast<int>(onsets.size()) * 7;
}

struct TTally {
    const char* Name;
    int Songs = 0, Lines = 0, Plain = 0, Phrases = 0;
    double PlainSeconds = 0, PhraseSeconds = 0;
    void Print() const {
        if (Lines == 0) {
            std::printf("%-34s no songs\n", Name);
            return;
        }
        std::printf("%-34s %4d songs %5d lines   plain %5.1f %%   by phrases %5.1f %%   "
                    "time %.3f / %.3f ms per song (ratio %.1f)\n",
                    Name, Songs, Lines, 100.0 * Plain / Lines, 100.0 * Phrases / Lines,
                    1000 * PlainSeconds / Songs, 1000 * PhraseSeconds / Songs,
                    PlainSeconds > 0 ? PhraseSeconds / PlainSeconds : 0.0);
    }
};

// Opens the image twice, links once each way, compares with `expected`
// (the line starts as opened when empty). With `words` the words are typed in first.
void Relink(TTally& t, const lv::AByte& image, const std::string& name,
            std::vector<std::int32_t> expected, const std::string& words = {}) {
    TYes yes;
    auto open = [&](lv::TSession& s) {
        s.OpenImage(image, name);
        if (words.empty()) return true;
        s.StartEditing();
        s.Editor().SetText(words);
        return s.FinishEditing();
    };
    lv::TSession plain(&yes), phrases(&yes);
    if (!open(plain) || !open(phrases)) return;
    if (expected.empty()) {
        if (!OnePerNote(plain.Song())) return;
        expected = LineStarts(plain.Song());
    }
    auto start = Clock::now();
    plain.Link();
    t.PlainSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    phrases.LinkByPhrases();
    t.PhraseSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++t.Songs;
    t.Lines += static_cast<int>(expected.size());
    t.Plain += Matching(LineStarts(plain.Song()), expected);
    t.Phrases += Matching(LineStarts(phrases.Song()), expected);
}

} // namespace

int main(int argc, char** argv) {
    const std::string corpus = argc > 1 ? argv[1] : "../shared/corpus";
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;

    TTally real{"re-link, corpus"};
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(corpus, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string path = it->path().string();
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (ext != ".mid" && ext != ".kar" && ext != ".midi") continue;
        lv::AByte image;
        {
            FILE* f = std::fopen(path.c_str(), "rb");
            if (!f) continue;
            int c;
            while ((c = std::fgetc(f)) != EOF)
                image.push_back(static_cast<std::uint8_t>(c));
            std::fclose(f);
        }
        try {
            Relink(real, image, path, {});
        } catch (...) {
        }
    }

    TTally library{"re-link, generated library"};
    for (const lvtest::TKaraokeSong& song :
         lvtest::KaraokeLibrary(static_cast<std::uint32_t>(count)))
        try {
            Relink(library, song.Image, song.Name + ".mid", {});
        } catch (...) {
        }

    TTally relinked{"re-link, songs with unsung notes"};
    TTally typed{"typed words, one syllable missing"};
    lvtest::TPhraseSongShape shape;
    shape.RunOnLines = true;
    for (int n = 0; n < count; ++n) {
        const lvtest::TPhraseSong song =
            lvtest::MakePhraseSong(static_cast<std::uint32_t>(n), shape);
        Relink(relinked, song.Image, song.Name + ".mid", song.LineTicks);
        lvtest::TPhraseSongShape bare = shape;
        bare.Lyrics = false;
        const lvtest::TPhraseSong melody =
            lvtest::MakePhraseSong(static_cast<std::uint32_t>(n), bare);
        Relink(typed, melody.Image, melody.Name + ".mid", melody.LineTicks, melody.Words);
    }

    std::printf("Lines back on the producer's note (plain link = reference):\n");
    for (const TTally* t : {&real, &library, &relinked, &typed})
        t->Print();
    return 0;
}
