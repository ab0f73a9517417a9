// Linking by phrases: songs whose melody channel carries notes no one sings
// (pickups, grace notes, an intro and instrumental phrases) and words with a
// syllable missing. Every line but the one with the missing syllable must
// start on its own note, where the plain link drifts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "PhraseSongs.h"
#include "SmfBuilder.h"
#include "lyrics/Linking.h"
#include "lyrics/PhraseLink.h"
#include "model/Lyrics.h"
#include "session/Session.h"

namespace {

// The tick of each sung line's first sung syllable.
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

// Lines (from 0) that do not start on the producer's note.
std::vector<int> LinesOff(const lv::TSong& song, const std::vector<std::int32_t>& expected) {
    const std::vector<std::int32_t> got = LineStarts(song);
    std::vector<int> off;
    for (std::size_t l = 0; l < expected.size(); ++l)
        if (l >= got.size() || got[l] != expected[l]) off.push_back(static_cast<int>(l));
    return off;
}

struct TTyped {
    lvtest::TFakeDialogs Dialogs;
    lv::TSession Session{&Dialogs};
};

// The melody alone, then the words typed in as the producer has them.
void TypeWords(TTyped& t, const lvtest::TPhraseSong& song) {
    t.Dialogs.DefaultAnswer = true;
    t.Session.SetLanguage("Englisch");
    t.Session.OpenImage(song.Image, song.Name + ".mid");
    t.Session.StartEditing();
    t.Session.Editor().SetText(song.Words);
    ASSERT_TRUE(t.Session.FinishEditing());
}

lvtest::TPhraseSong Melody(std::uint32_t number, lvtest::TPhraseSongShape shape = {}) {
    shape.Lyrics = false;
    return lvtest::MakePhraseSong(number, shape);
}

TEST(PhraseLink, TypedWordsGoOnTheirPhrasesPastUnsungNotes) {
    int plainOff = 0;
    for (std::uint32_t number = 0; number < 12; ++number) {
        const lvtest::TPhraseSong song = Melody(number);
        ASSERT_GT(song.ExtraNotes, 0);
        TTyped t;
        TypeWords(t, song);
        const lv::TPhraseLinkResult r = t.Session.LinkByPhrases();
        std::vector<int> off = LinesOff(t.Session.Song(), song.LineTicks);
        std::erase(off, song.MissingLine);
        EXPECT_TRUE(off.empty()) << song.Name << ": line " << off.front() << " of "
                                 << song.LineTicks.size() << " off its note\n"
                                 << r.Report;
        EXPECT_EQ(r.WithoutNote, 0) << song.Name;
        // The line with the missing syllable is reported as skipping a note.
        bool named = false;
        for (const lv::TPhraseLine& u : r.Uneven)
            named = named || (u.Line == song.MissingLine + 1 && u.Skipped > 0);
        EXPECT_TRUE(named) << song.Name << "\n" << r.Report;

        t.Session.Undo();
        t.Session.Link();
        plainOff += static_cast<int>(LinesOff(t.Session.Song(), song.LineTicks).size());
    }
    EXPECT_GT(plainOff, 12 * 5) << "the plain link should drift on these songs";
}

// Re-linking a song's own syllables keeps every line (and every syllable) on
// the producer's note, also where a line runs on without a rest and where
// the syllables were first linked the plain way and drifted.
TEST(PhraseLink, TimedSyllablesStayOnTheProducersNotes) {
    lvtest::TPhraseSongShape shape;
    shape.RunOnLines = true;
    for (std::uint32_t number = 100; number < 110; ++number) {
        const lvtest::TPhraseSong song = lvtest::MakePhraseSong(number, shape);
        lvtest::TFakeDialogs dialogs;
        lv::TSession session(&dialogs);
        session.OpenImage(song.Image, song.Name + ".mid");
        const std::vector<lv::THyphens> before = session.Song().Lyrics.Entries();
        const lv::TPhraseLinkResult r = session.LinkByPhrases();
        EXPECT_TRUE(LinesOff(session.Song(), song.LineTicks).empty()) << song.Name << "\n"
                                                                      << r.Report;
        // Only the pickups and grace notes are left out, and no syllable shares.
        int skipped = 0;
        for (const lv::TPhraseLine& u : r.Uneven) {
            skipped += u.Skipped;
            EXPECT_EQ(u.Shared, 0) << song.Name << "\n" << r.Report;
        }
        EXPECT_LE(skipped, song.ExtraNotes) << song.Name << "\n" << r.Report;
        const std::int32_t count = session.Song().Lyrics.Count();
        for (std::int32_t i = 4; i < count; ++i)
            if (lv::ClassifySyllable(before[std::size_t(i)].Text) == lv::TSyllableClass::Sung) {
                EXPECT_EQ(session.Song().Lyrics[i].Tick, before[std::size_t(i)].Tick)
                    << song.Name << " entry " << i;
            }

        // Drifted by the plain link first: the phrases bring the lines back.
        session.Link();
        const std::size_t drifted = LinesOff(session.Song(), song.LineTicks).size();
        session.LinkByPhrases();
        const std::vector<int> off = LinesOff(session.Song(), song.LineTicks);
        EXPECT_LE(off.size(), drifted) << song.Name;
        EXPECT_LE(off.size(), 1u) << song.Name << ": line " << off.front() << " of "
                                  << song.LineTicks.size();
    }
}

// A crafted song: three lines of 3, 3 and 2 syllables on quarter notes with
// a rest between lines, and one grace note inside the second line.
lv::AByte CraftedMelody() {
    lvtest::TSmfBuilder smf(1, 480);
    auto& m = smf.AddTrack();
    m.Tempo(0, 500000).TimeSig(0, 4, 2);
    // onset, length
    const std::vector<std::pair<int, int>> notes = {{480, 400},  {960, 400},  {1440, 400}, // line 1
                                                    {2400, 400}, {2880, 300}, {3240, 60},
                                                    {3360, 400}, // line 2, grace at 3240
                                                    {4320, 400}, {4800, 400}}; // line 3
    int at = 0;
    for (const auto& [on, length] : notes) {
        m.NoteOn(static_cast<std::uint32_t>(on - at), 0, 60, 100)
            .NoteOff(static_cast<std::uint32_t>(length), 0, 60);
        at = on + length;
    }
    m.EndOfTrack(960);
    return smf.Build();
}

TEST(PhraseLink, GraceNoteIsSkippedInsideItsLineAndReported) {
    for (const char* language : {"Englisch", "Deutsch"}) {
        TTyped t;
        t.Dialogs.DefaultAnswer = true;
        t.Session.SetLanguage(language);
        t.Session.OpenImage(CraftedMelody(), "crafted.mid");
        t.Session.StartEditing();
        t.Session.Editor().SetText("Title\r\nBand\r\nOne two three\r\nFour five six\r\nSe-ven");
        ASSERT_TRUE(t.Session.FinishEditing());
        const lv::TPhraseLinkResult r = t.Session.LinkByPhrases();
        EXPECT_EQ(LineStarts(t.Session.Song()), (std::vector<std::int32_t>{480, 2400, 4320}));
        // "six" on its own note after the grace note.
        EXPECT_EQ(t.Session.Song().Lyrics[10].Text, "six");
        EXPECT_EQ(t.Session.Song().Lyrics[10].Tick, 3360);
        ASSERT_EQ(r.Uneven.size(), 1u);
        EXPECT_EQ(r.Uneven[0].Line, 2);
        EXPECT_EQ(r.Uneven[0].Skipped, 1);
        EXPECT_EQ(r.Uneven[0].Shared, 0);
        if (std::string(language) == "Englisch")
            EXPECT_EQ(r.Report, "Linked by phrases: 3 lines, 8 syllables, 9 melody notes.\r"
                                "Line 2 (\"Four five six\"): 1 notes skipped, 0 syllables share a "
                                "note.");
        else
            EXPECT_EQ(r.Report,
                      "Nach Phrasen verknüpft: 3 Zeilen, 8 Silben, 9 Melodienoten.\r"
                      "Zeile 2 (\"Four five six\"): 1 Noten übersprungen, 0 Silben teilen "
                      "sich eine Note.");
    }
}

// A syllable more than the line has notes: the two share, the next line
// keeps its note, and the whole link is one step of the undo history.
TEST(PhraseLink, ExtraSyllableSharesANoteAndUndoTakesTheLinkBack) {
    TTyped t;
    t.Dialogs.DefaultAnswer = true;
    t.Session.OpenImage(CraftedMelody(), "crafted.mid");
    t.Session.StartEditing();
    t.Session.Editor().SetText("Title\r\nBand\r\nOne two and three\r\nFour five six\r\nSe-ven");
    ASSERT_TRUE(t.Session.FinishEditing());
    const std::vector<lv::THyphens> typed = t.Session.Song().Lyrics.Entries();
    const lv::TPhraseLinkResult r = t.Session.LinkByPhrases();
    EXPECT_EQ(LineStarts(t.Session.Song()), (std::vector<std::int32_t>{480, 2400, 4320}));
    ASSERT_FALSE(r.Uneven.empty());
    EXPECT_EQ(r.Uneven[0].Line, 1);
    EXPECT_EQ(r.Uneven[0].Shared, 1);
    // Every entry after its predecessor.
    const lv::AHyphens& s = t.Session.Song().Lyrics.Entries();
    for (std::int32_t i = 1; i < t.Session.Song().Lyrics.Count(); ++i)
        EXPECT_GT(s[std::size_t(i)].Tick, s[std::size_t(i - 1)].Tick) << i;

    ASSERT_TRUE(t.Session.Undo());
    for (std::int32_t i = 0; i < t.Session.Song().Lyrics.Count(); ++i)
        EXPECT_EQ(t.Session.Song().Lyrics[i].Tick, typed[std::size_t(i)].Tick) << i;
}

} // namespace
