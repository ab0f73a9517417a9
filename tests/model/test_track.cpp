// The rules a track list keeps by itself, and the check of the whole model.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "SongFixture.h"
#include "model/MidiEvent.h"
#include "model/Song.h"

namespace {

using lv::MakeMetaEvent;
using lv::MakeShortEvent;
using lv::TTrack;

// Collects the tick of every event in list order, so one expected vector can pin down the whole
// order of a list after inserts and erases.
std::vector<std::int32_t> Ticks(const TTrack& t) {
    std::vector<std::int32_t> ticks;
    for (const auto& e : t.Events)
        ticks.push_back(e.Tick);
    return ticks;
}

// A list as the reader leaves it: head, a note, a text (not counted), a tempo,
// end-of-track at 960.
TTrack SmallTrack() {
    // The second argument of Append marks the event as counted; only the text at 20 is passed
    // false, so head, note and tempo give a count of three.
    TTrack t;
    t.Append(lv::MakePortHead(), true);
    t.Append(MakeShortEvent(0x90, 60, 100, 10), true);
    t.Append(MakeMetaEvent(1, "text", 20), false);
    t.Append(MakeMetaEvent(0x51, std::string("\x07\xA1\x20", 3), 30), true);
    // Finish appends the end-of-track at 960, and it is counted: three counted appends plus it
    // give the EventCount of 4 that the first test checks.
    t.Finish(960);
    return t;
}

TEST(TrackRules, CountFollowsTheMarkMadeAtInsertion) {
    TTrack t = SmallTrack();
    EXPECT_EQ(t.EventCount, 4);
    // A freshly built list has its play cursor on the head.
    EXPECT_TRUE(t.PlayCursor == t.Head());
    EXPECT_TRUE(t.Last()->IsMeta(47));
    EXPECT_EQ(t.Last()->Tick, 960);

    auto text = std::next(t.Head(), 2);
    ASSERT_TRUE(text->IsMeta(1));
    // Erase returns the event that followed the erased one, here the tempo at 30.
    auto after = t.Erase(text); // not counted: the count stays
    EXPECT_EQ(t.EventCount, 4);
    EXPECT_EQ(after->Tick, 30);

    // Insert places the event before the given position and returns it; being counted, it raises
    // the count from 4 to 5, and its tick 25 falls between 10 and 30.
    auto note = t.Insert(after, MakeShortEvent(0x80, 60, 64, 25), true);
    EXPECT_EQ(t.EventCount, 5);
    EXPECT_EQ(Ticks(t), (std::vector<std::int32_t>{0, 10, 25, 30, 960}));
    t.Erase(note);
    t.Erase(std::next(t.Head())); // the first note
    // The two erased notes were both counted, so the count drops 5 → 4 → 3, leaving head, tempo
    // and end.
    EXPECT_EQ(t.EventCount, 3);
    EXPECT_EQ(Ticks(t), (std::vector<std::int32_t>{0, 30, 960}));
}

TEST(TrackRules, ErasingTheEventUnderThePlayCursorMovesItOn) {
    TTrack t = SmallTrack();
    t.PlayCursor = std::next(t.Head()); // the note at 10
    t.Erase(t.PlayCursor);
    // The cursor moves on to the event that followed the erased note, the text at 20.
    EXPECT_EQ(t.PlayCursor->Tick, 20);
    // Erasing elsewhere leaves the cursor where it is.
    t.Erase(std::next(t.PlayCursor));
    // The tempo at 30 is gone, so the list is now head, text and end.
    EXPECT_EQ(t.PlayCursor->Tick, 20);
    // The last event before the end-of-track: the cursor lands on the end.
    t.Erase(t.PlayCursor);
    // The end-of-track stays in place, so Last() is where the cursor ends up.
    EXPECT_TRUE(t.PlayCursor == t.Last());
}

TEST(TrackRules, ResetMoveAndSortKeepTheCursorValid) {
    TTrack t = SmallTrack();
    t.PlayCursor = std::next(t.Head(), 3);
    // The cursor is an iterator into the list, so the move must carry it into the new track; the
    // moved-from track is left empty, with count 0 and its cursor at its own end.
    TTrack moved(std::move(t));
    EXPECT_EQ(moved.PlayCursor->Tick, 30);
    EXPECT_EQ(moved.EventCount, 4);
    EXPECT_TRUE(t.Events.empty()); // NOLINT(bugprone-use-after-move): moved-from is reset
    EXPECT_EQ(t.EventCount, 0);
    EXPECT_TRUE(t.PlayCursor == t.Events.end());

    std::vector<TTrack> tracks;
    tracks.push_back(std::move(moved));
    tracks.emplace_back(); // reallocation moves the first track again
    // After the vector relocates its elements, the cursor still points at the tempo at 30 inside
    // the relocated track.
    EXPECT_EQ(tracks[0].PlayCursor->Tick, 30);
    EXPECT_TRUE(tracks[1].PlayCursor == tracks[1].Events.end());

    TTrack lyrics;
    lyrics.Append(lv::MakePortHead(), true);
    // The name is not counted; the four lyrics follow it with ticks out of order: 50, 10, 50, 5.
    lyrics.Append(MakeMetaEvent(3, "Lyrics", 0), false);
    for (auto [tick, text] :
         std::vector<std::pair<int, const char*>>{{50, "b"}, {10, "a"}, {50, "c"}, {5, "z"}})
        lyrics.Append(MakeMetaEvent(5, text, tick), true);
    lyrics.Rewind();
    // Before the sort the list reads head, name, b, a, c, z, so index 3 is "a".
    lyrics.PlayCursor = std::next(lyrics.Head(), 3); // "a"
    // The first two events are left where they are and the rest are sorted by tick, giving z(5),
    // a(10), b(50), c(50); the cursor must still name "a" afterwards.
    lyrics.SortByTick(2);
    std::string order;
    for (const auto& e : lyrics.Events)
        order += e.IsMeta(5) ? e.Data : "|";
    EXPECT_EQ(order, "||zabc"); // head and name stay first; equal ticks keep their order
    EXPECT_EQ(lyrics.PlayCursor->Data, "a");

    lyrics.Reset();
    EXPECT_TRUE(lyrics.Events.empty());
    EXPECT_EQ(lyrics.EventCount, 0);
    EXPECT_TRUE(lyrics.PlayCursor == lyrics.Events.end());
}

// Each case starts from a fresh song ending at 960, with a note on track 0 and a lyric at 20,
// breaks one rule, and then looks for the expected text inside CheckInvariants' message.
TEST(ModelCheck, CatchesEachBrokenRule) {
    struct TCase {
        const char* Name;
        std::function<void(lv::TSong&)> Break;
        const char* Expected; // part of the description
    };
    const std::vector<TCase> cases = {
        {"sound", [](lv::TSong&) {}, ""},
        {"head removed", [](lv::TSong& s) { s.Tracks[0].Erase(s.Tracks[0].Head()); },
         "track 0 head is not a port event"},
        {"end removed", [](lv::TSong& s) { s.Tracks[1].Erase(s.Tracks[1].Last()); },
         "track 1 does not end at SongEndTick"},
        {"second end",
         [](lv::TSong& s) {
             // This adds a counted end-of-track at 500, ahead of the real one.
             s.Tracks[0].Insert(s.Tracks[0].Last(), lv::MakeEndOfTrack(500), true);
         },
         "track 0 has several end-of-track events"},
        {"end moved", [](lv::TSong& s) { s.LyricsTrack().Last()->Tick = 900; },
         "track 1 does not end at SongEndTick"},
        {"channel event not counted",
         [](lv::TSong& s) {
             // The note is inserted uncounted, so the message names its tick, 5.
             s.Tracks[0].Insert(s.Tracks[0].Last(), MakeShortEvent(0x90, 60, 1, 5), false);
         },
         "track 0 does not count the event at tick 5"},
        {"only head and end left",
         [](lv::TSong& s) {
             auto& t = s.PrompterTrack();
             t.Erase(std::next(t.Head()));
             t.Erase(t.Head());
         },
         "track 2 lacks head or end"},
    };
    for (const auto& c : cases) {
        lvtest::TSongSetup setup;
        setup.SongEndTick = 960;
        setup.BuildTimes = false;
        lv::TSong song = lvtest::MakeSong(setup);
        lvtest::AddNote(song, 0, 10, 100, 0, 60);
        lvtest::AddLyric(song, 20, "la");
        c.Break(song);
        const std::string breach = lv::CheckInvariants(song);
        // An empty Expected means the song must pass with no message at all; otherwise a substring
        // match leaves room for extra detail in the message.
        if (*c.Expected == '\0')
            EXPECT_EQ(breach, "") << c.Name;
        else
            EXPECT_NE(breach.find(c.Expected), std::string::npos) << c.Name << ": " << breach;
    }
}

TEST(ModelCheck, CountedKindsAreTheOnesTheWriterRelieson) {
    // Port heads, end-of-track events, channel messages, five listed meta types and sysex (status
    // 0xF0 with MetaType -1) are counted; the other meta types listed are not.
    EXPECT_TRUE(lv::IsCountedKind(lv::MakePortHead()));
    EXPECT_TRUE(lv::IsCountedKind(lv::MakeEndOfTrack(0)));
    EXPECT_TRUE(lv::IsCountedKind(MakeShortEvent(0xC3, 1, 0, 0)));
    for (int type : {5, 0x51, 0x54, 0x58, 0x59})
        EXPECT_TRUE(lv::IsCountedKind(MakeMetaEvent(type, "x", 0))) << type;
    for (int type : {0, 1, 2, 3, 4, 6, 7, 8, 9, 0x7F})
        EXPECT_FALSE(lv::IsCountedKind(MakeMetaEvent(type, "x", 0))) << type;
    auto sysex = MakeMetaEvent(0, "x", 0);
    sysex.Status = 0xF0;
    sysex.MetaType = -1;
    EXPECT_TRUE(lv::IsCountedKind(sysex));
}

TEST(ModelCheck, AnUnloadedSongWithEmptyListsPasses) {
    lv::TSong song;
    song.Tracks.resize(3);
    // Tracks that are entirely empty pass the check, but once a list holds anything, here only a
    // head, it needs both a head and an end.
    EXPECT_EQ(lv::CheckInvariants(song), "");
    song.Tracks[1].Append(lv::MakePortHead(), true);
    EXPECT_EQ(lv::CheckInvariants(song), "track 1 lacks head or end");
}

} // namespace
