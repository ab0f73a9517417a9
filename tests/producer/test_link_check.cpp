// The syllable/note check before linking: crafted songs with one syllable
// too many and one note too many, timed and untimed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "lyrics/LinkCheck.h"
#include "session/Session.h"

namespace {

struct TLyricAt {
    int Tick;
    std::string Text;
};

// Eight quarter notes on channel 1 from tick 480 (an extra note where asked),
// lyrics on a track of their own at the given ticks.
lv::AByte Song(const std::vector<TLyricAt>& lyrics, int extraNoteTick = -1, int introNote = -1) {
    std::vector<int> notes;
    if (introNote >= 0) notes.push_back(introNote);
    for (int i = 0; i < 8; ++i)
        notes.push_back(480 + 480 * i);
    if (extraNoteTick >= 0) notes.push_back(extraNoteTick);
    std::sort(notes.begin(), notes.end());
    lvtest::TSmfBuilder smf(1, 480);
    auto& m = smf.AddTrack();
    m.Tempo(0, 500000).TimeSig(0, 4, 2);
    int at = 0;
    for (int n : notes) {
        m.NoteOn(n - at, 0, 60, 100).NoteOff(100, 0, 60);
        at = n + 100;
    }
    m.EndOfTrack(960);
    auto& l = smf.AddTrack();
    at = 0;
    for (const auto& [tick, text] : lyrics) {
        l.Lyric(tick - at, text);
        at = tick;
    }
    l.EndOfTrack();
    return smf.Build();
}

// Title and performer, then three lines on the eight notes: 3 + 3 + 2.
std::vector<TLyricAt> Lines() {
    return {{108, "Title"}, {112, "\r"},     {116, "Band"}, {120, "\r"},     {480, "One "},
            {960, "two "},  {1440, "three"}, {1444, "\r"},  {1920, "Four "}, {2400, "five "},
            {2880, "six"},  {2884, "\r"},    {3360, "Se"},  {3840, "ven"}};
}

lv::TLinkCheck Check(const lv::AByte& image, const std::string& language = "Englisch") {
    lv::TSession session;
    session.SetLanguage(language);
    session.OpenImage(image, "check.mid");
    return session.CheckLink();
}

TEST(LinkCheck, MatchingSongPasses) {
    const lv::TLinkCheck c = Check(Song(Lines()));
    EXPECT_TRUE(c.Ok());
    EXPECT_EQ(c.Syllables, 8);
    EXPECT_EQ(c.Notes, 8);
    EXPECT_EQ(c.Report, "Syllables and melody notes match: 8 syllables, 8 notes.");
}

TEST(LinkCheck, TimedLyricsPartAtTheLineThatDiffers) {
    auto extraSyllable = Lines();
    extraSyllable.insert(extraSyllable.begin() + 10, {2600, "and "}); // in line 2
    struct Case {
        const char* Name;
        lv::AByte Image;
        int Line, Syllables, Notes;
        const char* Report;
    } cases[] = {
        {"a syllable too many", Song(extraSyllable), 2, 4, 3,
         "Line 2 (\"Four five and six\"): 4 syllables but 3 melody notes up to the next line."},
        {"a note too many", Song(Lines(), 2100), 2, 3, 4,
         "Line 2 (\"Four five six\"): 3 syllables but 4 melody notes up to the next line."},
        {"a note too many in the last line", Song(Lines(), 4000), 3, 2, 3,
         "Line 3 (\"Seven\"): 2 syllables but 3 melody notes up to the next line."},
    };
    for (const Case& c : cases) {
        const lv::TLinkCheck r = Check(c.Image);
        EXPECT_EQ(r.Status, lv::TLinkCheckStatus::LineParts) << c.Name;
        EXPECT_FALSE(r.Ok()) << c.Name;
        EXPECT_EQ(r.Line, c.Line) << c.Name;
        EXPECT_EQ(r.LineSyllables, c.Syllables) << c.Name;
        EXPECT_EQ(r.LineNotes, c.Notes) << c.Name;
        EXPECT_EQ(r.Report, c.Report) << c.Name;
    }
    EXPECT_EQ(Check(Song(extraSyllable), "Deutsch").Report,
              "Zeile 2 (\"Four five and six\"): 4 Silben, aber 3 Melodienoten bis zur nächsten "
              "Zeile.");
}

TEST(LinkCheck, NotesBeforeTheFirstSyllableAreReported) {
    const lv::TLinkCheck c = Check(Song(Lines(), -1, 100));
    EXPECT_EQ(c.Status, lv::TLinkCheckStatus::Match);
    EXPECT_EQ(c.NotesBefore, 1);
    EXPECT_FALSE(c.Ok()) << "linking would give the intro note the first syllable";
    EXPECT_NE(c.Report.find("1 melody notes come before the first syllable"), std::string::npos);
}

// Lyrics typed in without times are dealt the notes in order, as linking does.
TEST(LinkCheck, UntimedLyricsWalkTheNotesInOrder) {
    auto untimed = [](std::vector<TLyricAt> lyrics) {
        lv::TSession session;
        session.OpenImage(Song(lyrics), "check.mid");
        lv::TSong& song = session.Song();
        for (std::int32_t i = 4; i < song.Lyrics.Count(); ++i)
            song.Lyrics.Entries()[i].Tick = -1;
        return lv::CheckSyllablesAgainstNotes(song);
    };
    auto extra = Lines();
    extra.push_back({3900, "more"});
    lv::TLinkCheck c = untimed(extra);
    EXPECT_EQ(c.Status, lv::TLinkCheckStatus::TooFewNotes);
    EXPECT_EQ(c.Line, 3);
    EXPECT_EQ(c.Report, "The melody ends in line 3 (\"Sevenmore\"): 1 syllables without a note.");

    auto fewer = Lines();
    fewer.pop_back();
    c = untimed(fewer);
    EXPECT_EQ(c.Status, lv::TLinkCheckStatus::NotesLeft);
    EXPECT_EQ(c.Line, 3);
    EXPECT_EQ(c.Report, "1 melody notes are left unused after the last syllable.");

    EXPECT_TRUE(untimed(Lines()).Ok());
}

// Three phrases of 3, 3 and 2 quarter notes, legato inside a phrase and a
// rest between phrases; `grace` adds a short note before the third note of
// the second phrase, which no one sings.
lv::AByte Phrases(bool grace) {
    lvtest::TSmfBuilder smf(1, 480);
    auto& m = smf.AddTrack();
    m.Tempo(0, 500000).TimeSig(0, 4, 2);
    std::vector<std::pair<int, int>> notes = {{480, 470},  {960, 470},  {1440, 400}, {2400, 470},
                                              {2880, 470}, {3360, 400}, {4320, 470}, {4800, 400}};
    if (grace) {
        notes[4].second = 410;
        notes.insert(notes.begin() + 5, {3300, 60});
    }
    int at = 0;
    for (const auto& [on, length] : notes) {
        m.NoteOn(static_cast<std::uint32_t>(on - at), 0, 60, 100)
            .NoteOff(static_cast<std::uint32_t>(length), 0, 60);
        at = on + length;
    }
    m.EndOfTrack(960);
    return smf.Build();
}

// Words typed into a song without lyrics wait at the song's end until they
// are linked: the check deals them the notes in order and names the first
// line that would start inside a phrase, in the view too.
TEST(LinkCheck, TypedWordsAreWalkedUpToTheLineThatStartsInsideAPhrase) {
    struct Case {
        const char* Name;
        bool Grace;
        const char* Words;
        lv::TLinkCheckStatus Status;
        int Line;
        const char* Report;
    } cases[] = {
        {"words and notes agree", false, "One two three\r\nFour five six\r\nSe-ven",
         lv::TLinkCheckStatus::Match, 0, "Syllables and melody notes match: 8 syllables, 8 notes."},
        {"a grace note in line 2", true, "One two three\r\nFour five six\r\nSe-ven",
         lv::TLinkCheckStatus::OffPhrase, 3,
         "Line 3 (\"Seven\") would start on the note at 002.04.000, which has no rest before it: a "
         "syllable before it is probably missing or extra. 8 syllables, 9 melody notes."},
        {"a syllable missing in line 1", false, "One three\r\nFour five six\r\nSe-ven",
         lv::TLinkCheckStatus::OffPhrase, 2,
         "Line 2 (\"Four five six\") would start on the note at 001.04.000, which has no rest "
         "before "
         "it: a syllable before it is probably missing or extra. 7 syllables, 8 melody notes."},
    };
    for (const Case& c : cases) {
        lvtest::TFakeDialogs dialogs;
        dialogs.DefaultAnswer = true;
        lv::TSession session(&dialogs);
        session.SetLanguage("Englisch");
        session.OpenImage(Phrases(c.Grace), "typed.mid");
        session.StartEditing();
        session.Editor().SetText(std::string("Title\r\nBand\r\n") + c.Words);
        ASSERT_TRUE(session.FinishEditing()) << c.Name;
        EXPECT_FALSE(lv::LyricTicksMeaningful(session.Song())) << c.Name;
        const lv::TLinkCheck r = session.CheckLink();
        EXPECT_EQ(r.Status, c.Status) << c.Name;
        EXPECT_EQ(r.Line, c.Line) << c.Name;
        EXPECT_EQ(r.Report, c.Report) << c.Name;
        EXPECT_EQ(r.Ok(), c.Line == 0) << c.Name;
        if (c.Line == 0) continue;
        const lv::THighlight h = session.HighlightLine(r);
        ASSERT_TRUE(h.Apply) << c.Name;
        const std::string shown = session.ViewText().substr(h.SelStart, h.SelEnd - h.SelStart);
        EXPECT_EQ(shown, c.Line == 3 ? "Seven" : "Four five six") << c.Name;
    }
    // In German.
    lvtest::TFakeDialogs dialogs;
    dialogs.DefaultAnswer = true;
    lv::TSession session(&dialogs);
    session.SetLanguage("Deutsch");
    session.OpenImage(Phrases(true), "typed.mid");
    session.StartEditing();
    session.Editor().SetText("Titel\r\nBand\r\nEins zwei drei\r\nvier fünf sechs\r\nsie-ben");
    ASSERT_TRUE(session.FinishEditing());
    EXPECT_EQ(
        session.CheckLink().Report,
        "Zeile 3 (\"sieben\") finge auf der Note bei 002.04.000 an, vor der keine Pause liegt: "
        "davor fehlt wohl eine Silbe oder ist eine zu viel. 8 Silben, 9 Melodienoten.");
    // Once linked, the lyric is timed and compared line by line.
    session.Link();
    EXPECT_TRUE(lv::LyricTicksMeaningful(session.Song()));
    EXPECT_EQ(session.CheckLink().Status, lv::TLinkCheckStatus::LineParts);
}

// A melody that never rests: three lines of quarter, quarter, half note,
// each note let go a little before the next. The singer breathes after the
// half notes, so that is where lines start.
lv::AByte Legato() {
    lvtest::TSmfBuilder smf(1, 480);
    auto& m = smf.AddTrack();
    m.Tempo(0, 500000).TimeSig(0, 4, 2);
    int at = 0, on = 480;
    for (int line = 0; line < 3; ++line)
        for (int length : {480, 480, 960}) {
            m.NoteOn(static_cast<std::uint32_t>(on - at), 0, 60, 100)
                .NoteOff(static_cast<std::uint32_t>(length - 40), 0, 60);
            at = on + length - 40;
            on += length;
        }
    m.EndOfTrack(480);
    return smf.Build();
}

TEST(LinkCheck, ALegatoMelodyStartsItsPhrasesAfterItsLongNotes) {
    for (const auto& [words, line] :
         {std::pair<const char*, int>{"Twin-kle star\r\nhow I won\r\nup a-bove", 0},
          {"Twinkle star\r\nhow I won\r\nup a-bove", 2}}) {
        lvtest::TFakeDialogs dialogs;
        dialogs.DefaultAnswer = true;
        lv::TSession session(&dialogs);
        session.OpenImage(Legato(), "legato.mid");
        session.StartEditing();
        session.Editor().SetText(std::string("Title\r\nBand\r\n") + words);
        ASSERT_TRUE(session.FinishEditing());
        const lv::TLinkCheck r = session.CheckLink();
        EXPECT_EQ(r.Line, line) << words << "\n" << r.Report;
        EXPECT_EQ(r.Status, line ? lv::TLinkCheckStatus::OffPhrase : lv::TLinkCheckStatus::Match)
            << words;
        // Linked by phrases, the lines after it keep their notes all the same.
        session.LinkByPhrases();
        const lv::AHyphens& s = session.Song().Lyrics.Entries();
        const std::size_t second = line ? 7 : 8;
        EXPECT_EQ(s[second].Tick, 2400) << words;
        EXPECT_EQ(s[second + 4].Tick, 4320) << words;
    }
}

// The session shows the line the check found: its text in the view.
TEST(LinkCheck, SessionHighlightsTheLine) {
    auto extraSyllable = Lines();
    extraSyllable.insert(extraSyllable.begin() + 10, {2600, "and "});
    lv::TSession session;
    session.OpenImage(Song(extraSyllable), "check.mid");
    const lv::TLinkCheck c = session.CheckLink();
    const lv::THighlight h = session.HighlightLine(c);
    ASSERT_TRUE(h.Apply);
    EXPECT_EQ(session.ViewText().substr(h.SelStart, h.SelEnd - h.SelStart), "Four five and six");
    EXPECT_FALSE(session.HighlightLine(lv::TLinkCheck{}).Apply);
}

} // namespace
