// The timing commands on the real songs of the corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Corpus.h"
#include "TimingFixture.h"
#include "lyrics/Linking.h"
#include "lyrics/MtcEditing.h"
#include "session/OpenSong.h"

using namespace lvtest;
namespace fs = std::filesystem;

namespace {

// Every corpus song that opens and has lyrics.
std::vector<std::string> SongsWithLyrics() {
    // Walks the corpus folder recursively and keeps only regular .mid files. Files that make
    // OpenSong throw are skipped.
    std::vector<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(lvtest::CorpusDir())) {
        if (!e.is_regular_file() || e.path().extension() != ".mid") continue;
        lv::TSong song;
        try {
            lv::OpenSong(song, e.path().string());
        } catch (const std::exception&) {
            continue;
        }
        // Keeps a song only if it has more than four lyric entries, so there is something past the
        // first four entries, which the check at 627 skips.
        if (song.Lyrics.Count() > 4) paths.push_back(e.path().string());
    }
    return paths;
}

// Opens a song with the first melody channel that has notes.
void OpenWithMelody(lv::TSong& song, const std::string& path) {
    // Tries channels 0 to 15 as the melody track, reopening into a fresh song each time because
    // the channel is read while opening. The port head and end-of-track alone make two entries, so
    // more than two means real notes; if no channel has any, the song from the last try is kept.
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        song = lv::TSong{};
        song.Config.MelodyTrack = channel;
        lv::OpenSong(song, path);
        if (song.MelodyNotes.size() > 2) return;
    }
}

} // namespace

// Starting and then finishing the MTC editor without changes must leave every row's tick and text
// as they were. An empty string from CheckTrackInvariants means no rule was broken.
TEST(Corpus, MtcEditingKeepsEveryTickAndText) {
    LV_NEED_CORPUS();
    const auto paths = SongsWithLyrics();
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        lv::TSong song;
        lv::TSongContext ctx;
        lv::OpenSong(song, ctx, path);
        const TRows before = SyllableRows(song);
        lv::TEditorText editor;
        lv::StartMtcEditing(song, ctx, editor);
        ASSERT_EQ(lv::FinishMtcEditing(song, ctx, editor).Status, lv::TMtcFinishStatus::Done);
        EXPECT_EQ(SyllableRows(song), before);
        EXPECT_EQ(CheckTrackInvariants(song), "");
    }
}

TEST(Corpus, LinkedSyllablesSitOnMelodyNotes) {
    LV_NEED_CORPUS();
    for (const auto& path : SongsWithLyrics()) {
        SCOPED_TRACE(path);
        lv::TSong song;
        lv::TSongContext ctx;
        OpenWithMelody(song, path);
        // Only note-ons with velocity above 0 count as onsets, because a note-on with velocity 0
        // acts as a note-off.
        std::set<std::int32_t> onsets;
        for (const auto& n : song.MelodyNotes)
            if ((n.Status & 0xF0) == 0x90 && n.Data2 > 0) onsets.insert(n.Tick);
        lv::LinkSyllables(song, ctx);
        EXPECT_TRUE(InTickOrder(SyllableRows(song)));
        EXPECT_TRUE(InTickOrder(MetaRows(song, song.LyricsTrackIndex(), 5)));
        EXPECT_EQ(CheckTrackInvariants(song), "");
        // Sung syllables take note starts until the melody runs out.
        std::int32_t linked = 0;
        // Counts sung syllables past the first four entries that landed exactly on a note start.
        // At least one must link in every song.
        for (std::int32_t i = 4; i < song.Lyrics.Count(); ++i) {
            const auto c = lv::ClassifySyllable(song.Lyrics.Entries()[i].Text);
            if (c == lv::TSyllableClass::Sung && onsets.count(song.Lyrics.Entries()[i].Tick))
                ++linked;
        }
        EXPECT_GT(linked, 0);
    }
}
