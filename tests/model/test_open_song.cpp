// The open pipeline: too-short files, map completion, title and performer
// placement, XF chords, playback speed, the state after an open and the corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Corpus.h"
#include "FakeDialogs.h"
#include "ReaderTestUtil.h"
#include "model/Errors.h"
#include "session/OpenSong.h"

using namespace lvtest;
using lv::TSong;

namespace {

// One format 0 track holding a single note from tick 0 to tick 1920 at 480 ticks per quarter, with
// the end of track at delta 0, so the song ends at tick 1920; the tempo sentinel at 1921 in
// SongWithoutLyricsOpensInEditMode follows from this.
AByte NoLyricsSong() {
    TSmfBuilder smf(0, 480);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(1920, 0, 60).EndOfTrack(0);
    return smf.Build();
}

// Lyric events in one track, all at the given ticks.
AByte LyricSong(const std::vector<std::pair<std::uint32_t, std::string>>& lyrics) {
    // Ticks are absolute and must come in non-decreasing order, because each delta is the tick
    // minus the previous one in unsigned arithmetic; the note starts at the last lyric tick and
    // lasts 480 ticks.
    TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).EndOfTrack(0);
    auto& t = smf.AddTrack();
    std::uint32_t now = 0;
    for (const auto& [tick, text] : lyrics) {
        t.Lyric(tick - now, text);
        now = tick;
    }
    t.NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).EndOfTrack(0);
    return smf.Build();
}

// Joins the texts of the entries in use, each followed by "|", so a line break shows as "\r|";
// tests compare whole strings such as "\r|\r|Title|Hel|" and print it beside failures.
std::string Texts(const TSong& song) {
    std::string out;
    for (int k = 0; k < song.Lyrics.Count(); ++k)
        out += song.Lyrics.Entries()[k].Text + "|";
    return out;
}

// Every list starts with the port head and ends with one end-of-track at
// SongEndTick; counts and cursors are as after an open.
void ExpectModelInvariants(TSong& song) {
    // An opened song holds two tracks more than TrackCount; ASSERT stops here because the loop
    // below indexes every track.
    ASSERT_EQ(song.Tracks.size(), song.TrackCount + 2u);
    for (std::size_t k = 0; k < song.Tracks.size(); ++k) {
        SCOPED_TRACE("track " + std::to_string(k));
        auto& t = song.Tracks[k];
        ASSERT_TRUE(t.HasHead());
        EXPECT_TRUE(t.Events.front().IsMeta(33));
        EXPECT_EQ(t.Events.front().Tick, 0);
        EXPECT_TRUE(t.Events.back().IsMeta(47));
        EXPECT_EQ(t.Events.back().Tick, song.SongEndTick);
        // After an open, every play cursor stands on the port head.
        EXPECT_TRUE(t.PlayCursor == t.Events.begin());
        int ends = 0;
        for (auto& e : t.Events)
            ends += e.IsMeta(47);
        EXPECT_EQ(ends, 1);
    }
    // At least two tempo entries: the one at tick 0 and the sentinel one tick past SongEndTick,
    // which the time signatures mirror.
    ASSERT_GE(song.Tempos.Count(), 2);
    EXPECT_EQ(song.Tempos[0].Tick, 0);
    EXPECT_EQ(song.Tempos[song.Tempos.Count() - 1].Tick, song.SongEndTick + 1);
    EXPECT_EQ(song.TimeSigns[0].Tick, 0);
    EXPECT_EQ(song.TimeSigns[song.TimeSigns.Count() - 1].Tick, song.SongEndTick + 1);
    // Lyric entries are sorted by tick and each carries a position text.
    for (int k = 1; k < song.Lyrics.Count(); ++k)
        EXPECT_LE(song.Lyrics.Entries()[k - 1].Tick, song.Lyrics.Entries()[k].Tick) << k;
    for (int k = 0; k < song.Lyrics.Count(); ++k)
        EXPECT_FALSE(song.Lyrics.Entries()[k].PosText.empty());
    EXPECT_EQ(lv::CheckInvariants(song), "");
}

} // namespace

// The song is built whole and then cut to 23 bytes, one below the limit the test names; the
// message language follows song.Language, so both languages are checked.
TEST(OpenSong, FilesBelow24BytesAreTooShort) {
    for (const char* lang : {"Deutsch", "English"}) {
        TSong song;
        song.Language = lang;
        AByte image = NoLyricsSong();
        image.resize(23);
        try {
            lv::OpenSongFromImage(song, image, "short.mid");
            ADD_FAILURE() << "no error";
        } catch (const lv::EMidiError& e) {
            EXPECT_STREQ(e.what(), std::string(lang) == "Deutsch"
                                       ? "Fehler in der Mididatei: Datei zu kurz!"
                                       : "Error: midi file too short!");
        }
        // A failed open must leave the song marked as not loaded.
        EXPECT_FALSE(song.SongLoaded);
    }
}

TEST(OpenSong, MissingFileIsAClearError) {
    TSong song;
    EXPECT_THROW(lv::OpenSong(song, "/nonexistent/folder/song.mid"), lv::EMidiError);
    EXPECT_FALSE(song.SongLoaded);
}

TEST(OpenSong, SongWithoutLyricsOpensInEditMode) {
    TSong song;
    lv::TSongContext ctx;
    song.Language = "Deutsch";
    // This overload also fills the context, which receives EditMode and RulesQuestionPending when
    // no lyric is found.
    const auto result = lv::OpenSongFromImage(song, ctx, NoLyricsSong(), "plain.mid");
    EXPECT_TRUE(song.SongLoaded);
    EXPECT_TRUE(ctx.EditMode);
    EXPECT_TRUE(ctx.RulesQuestionPending);
    EXPECT_FALSE(result.HasLyrics);
    EXPECT_EQ(result.ViewText, "");
    // Default tempo 500000 microseconds per quarter gives 60000000 / 500000 = 120.
    EXPECT_EQ(result.TempoHint, "Tempo: 120");
    EXPECT_EQ(song.FileName, "plain.mid");
    ExpectModelInvariants(song);

    // Defaults and one sentinel each.
    ASSERT_EQ(song.Tempos.Count(), 2);
    EXPECT_EQ(song.Tempos[0].Tempo, 500000);
    EXPECT_EQ(song.Tempos[0].BPM, 120);
    // The sentinel sits at SongEndTick + 1: 1920 + 1 = 1921.
    EXPECT_EQ(song.Tempos[1].Tick, 1921);
    EXPECT_EQ(song.Tempos[1].Tempo, 500000);
    EXPECT_EQ(song.TimeSigns[0].Numerator, 4);
    EXPECT_EQ(song.TimeSigns[0].Denominator, 4);
    EXPECT_EQ(song.TimeSigns[0].ClocksPerClick, 24);
    EXPECT_EQ(song.TimeSigns[0].ThirtySecondsPerQuarter, 8);
    // The zone after the end starts just after the song's length.
    for (int k = 0; k < song.TimeZoneCount(); ++k) {
        // Only the zone that begins just past the end is checked: its start in milliseconds is one
        // past the song length.
        if (song.TimeZones[k].Tick == song.SongEndTick + 1) {
            EXPECT_EQ(song.TimeZones[k].StartMs, song.SongLengthMs + 1);
        }
    }
}

TEST(OpenSong, TitleAndPerformerLinesArePlaced) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::string>> lyrics;
        std::vector<int> ticks;
    };
    // Title at 108 and its line break at 112; the artist line is placed backwards from the first
    // sung tick 960, so its break lands at 956 and its syllables at 952 and 948, while a two-entry
    // title pushes the artist lines forward from 108 in steps of 4 instead.
    const Case cases[] = {
        {"performer of one syllable",
         {{0, "Title"}, {0, "\r"}, {0, "Singer"}, {0, "\r"}, {960, "Hel"}, {1200, "lo"}},
         {108, 112, 952, 956, 960, 1200}},
        {"performer of two syllables",
         {{0, "Title"}, {0, "\r"}, {0, "Sin"}, {0, "ger"}, {0, "\r"}, {960, "Hel"}, {1200, "lo"}},
         {108, 112, 948, 952, 956, 960, 1200}},
        {"title of two entries at one tick",
         {{0, "Title"}, {0, " Two"}, {0, "\r"}, {0, "Singer"}, {0, "\r"}, {960, "Hel"}},
         {108, 112, 116, 120, 124, 960}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSong song;
        lv::TSongContext ctx;
        const auto result = lv::OpenSongFromImage(song, ctx, LyricSong(c.lyrics), "lyrics.mid");
        EXPECT_TRUE(result.HasLyrics);
        EXPECT_FALSE(ctx.EditMode);
        ASSERT_EQ(song.Lyrics.Count(), static_cast<int>(c.ticks.size())) << Texts(song);
        for (std::size_t k = 0; k < c.ticks.size(); ++k)
            EXPECT_EQ(song.Lyrics.Entries()[k].Tick, c.ticks[k]) << k << " " << Texts(song);
        // The first entry's position text for tick 108 reads "001.01.108".
        EXPECT_EQ(song.Lyrics.Entries()[0].PosText, "001.01.108");
        EXPECT_EQ(result.ViewText.rfind("Title", 0), 0u);
        // Opening applies no selection that spans any text.
        EXPECT_FALSE(result.Highlight.Apply && result.Highlight.SelEnd > result.Highlight.SelStart);
        ExpectModelInvariants(song);
    }
}

// A first line of entries at times of their own is sung, even when it starts
// at the title's place: no title and artist lines, every entry keeps its tick.
TEST(OpenSong, FirstLineOfTimedSyllablesIsSung) {
    TSong song;
    lv::TSongContext ctx;
    lv::OpenSongFromImage(
        song, ctx, LyricSong({{0, "Title"}, {0, "Hel"}, {960, "lo"}, {1200, "a"}, {1300, "b"}}),
        "lyrics.mid");
    // Two line-break entries are put in front, so the title line is treated as the first sung line
    // rather than as a title.
    EXPECT_EQ(Texts(song), "\r|\r|Title|Hel|lo|a|b|");
    std::vector<int> ticks;
    for (int k = 0; k < song.Lyrics.Count(); ++k)
        ticks.push_back(song.Lyrics.Entries()[k].Tick);
    // The two empty lines stand in front of the first entry; the second entry
    // follows it by 4 ticks, as opening spaces entries.
    EXPECT_EQ(ticks, (std::vector<int>{0, 0, 0, 4, 960, 1200, 1300}));
    ExpectModelInvariants(song);
}

TEST(OpenSong, XFChordsAreCollectedWhenMoreThanFive) {
    for (int chords : {5, 6}) {
        SCOPED_TRACE(chords);
        TSmfBuilder smf(0, 480);
        auto& t = smf.AddTrack();
        for (int k = 0; k < chords; ++k)
            t.Meta(10, 0x7F, std::string{'\x43', '\x7B', '\x01', char(k), 0, char(k + 0x10), 0});
        t.NoteOn(10, 0, 60, 100).EndOfTrack(0);
        TSong song;
        lv::OpenSongFromImage(song, smf.Build(), "xf.mid");
        // The count is kept for five and six chords alike, but the chord list is filled only when
        // there are more than five.
        EXPECT_EQ(song.XFChordTrack, 0);
        EXPECT_EQ(song.XFChordCount, chords);
        if (chords == 6) {
            ASSERT_EQ(song.XFChords.size(), 6u);
            EXPECT_EQ(song.XFChords[2], (std::pair<std::uint8_t, std::uint8_t>{0x12, 2}));
        } else {
            EXPECT_TRUE(song.XFChords.empty());
        }
    }
}

TEST(OpenSong, PlaybackSpeedIsAppliedToTheTempoEvents) {
    TSong song;
    song.Config.PlaybackSpeed = 5; // 50 %
    TSmfBuilder smf(0, 480);
    smf.AddTrack().Tempo(0, 500000).NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).EndOfTrack(0);
    const auto result = lv::OpenSongFromImage(song, smf.Build(), "slow.mid");
    // Speed 5 doubles the tempo value, 500000 to 1000000, which is 60 BPM; one quarter of 480
    // ticks then lasts 1000 ms, while OrigTempo keeps the file's value.
    EXPECT_EQ(song.Tempos[0].Tempo, 1000000);
    EXPECT_EQ(song.Tempos[0].OrigTempo, 500000);
    EXPECT_EQ(result.TempoHint, "Tempo: 60");
    EXPECT_EQ(song.SongLengthMs, 1000);
}

TEST(OpenSong, OpeningAgainReplacesTheSong) {
    TSong song;
    lv::TSongContext ctx;
    TFakeDialogs dialogs;
    ctx.Dialogs = &dialogs;
    // LyricSong builds a format 1 file of two tracks; the second open reads a one-track format 0
    // file, so TrackCount and the lyrics must both be replaced, not merged.
    lv::OpenSongFromImage(
        song, ctx, LyricSong({{0, "a"}, {10, "b"}, {20, "c"}, {30, "d"}, {40, "e"}}), "first.mid");
    EXPECT_EQ(song.TrackCount, 2);
    EXPECT_GT(song.Lyrics.Count(), 0);
    lv::OpenSongFromImage(song, ctx, NoLyricsSong(), "second.mid");
    EXPECT_EQ(song.TrackCount, 1);
    EXPECT_EQ(song.Lyrics.Count(), 0);
    ExpectModelInvariants(song);

    // A failing open leaves no song loaded; the next open starts clean.
    AByte bad = NoLyricsSong();
    // Spoiling the first byte of the header makes the open throw and leaves the song not loaded.
    bad[0] = 'X';
    EXPECT_THROW(lv::OpenSongFromImage(song, ctx, bad, "bad.mid"), lv::EMidiError);
    EXPECT_FALSE(song.SongLoaded);
    // The next open after a failure must give a song that meets every invariant again.
    lv::OpenSongFromImage(song, ctx, NoLyricsSong(), "third.mid");
    EXPECT_TRUE(song.SongLoaded);
    ExpectModelInvariants(song);

    // FreeSong empties each track's event count and the melody note count.
    lv::FreeSong(song);
    EXPECT_FALSE(song.SongLoaded);
    for (auto& t : song.Tracks)
        EXPECT_EQ(t.EventCount, 0);
    EXPECT_EQ(song.MelodyNoteCount(), 0);
}

TEST(OpenSong, EveryCorpusFileOpensOrFailsClearly) {
    namespace fs = std::filesystem;
    LV_NEED_CORPUS();
    const fs::path root(lvtest::CorpusDir());
    int opened = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".mid") continue;
        SCOPED_TRACE(entry.path().string());
        // Each file is opened twice: at normal speed, and at speed 3 with InsertController32 on;
        // an error of either kind must carry a message, and only successful opens are checked for
        // invariants.
        for (int speed : {0, 3}) {
            TSong song;
            song.Config.PlaybackSpeed = static_cast<std::uint8_t>(speed);
            song.Config.InsertController32 = speed == 3;
            try {
                lv::OpenSong(song, entry.path().string());
            } catch (const lv::EMidiError& e) {
                EXPECT_STRNE(e.what(), "");
                continue;
            } catch (const lv::ERangeError& e) {
                EXPECT_STRNE(e.what(), "");
                continue;
            }
            ++opened;
            EXPECT_TRUE(song.SongLoaded);
            ExpectModelInvariants(song);
        }
    }
    // At least one corpus file has to open, so an empty or unreadable corpus does not pass
    // silently.
    EXPECT_GT(opened, 0);
}
