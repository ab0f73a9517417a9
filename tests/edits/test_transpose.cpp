// Transposition: plain and intelligent, XF chords, always from the notes as read.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SongFixture.h"
#include "edits/Transpose.h"
#include "playback/MidiPlayer.h"

using namespace lv;
using namespace lvtest;

namespace {

// One note-on per (channel, note) at successive ticks in track 0.
TSong SongWithNotes(const std::vector<std::pair<int, int>>& channelNotes, int tracks = 1) {
    // Each note comes 10 ticks after the previous one, starting at tick 10, and all notes go into
    // track 0 whatever the track count.
    TSongSetup setup;
    setup.TrackCount = static_cast<std::uint16_t>(tracks);
    TSong song = MakeSong(setup);
    int tick = 0;
    for (auto [ch, note] : channelNotes)
        AddEvent(song, 0, MakeShortEvent(0x90 | ch, note, 100, tick += 10));
    song.SongLoaded = true;
    return song;
}

// Every short event counts, so the data bytes of key pressure and controllers land in the list
// too, which the test on them relies on.
std::vector<int> NotesOf(TSong& song, std::size_t track = 0) {
    std::vector<int> out;
    for (auto& e : song.Tracks[track].Events)
        if (e.Kind == lv::TEventKind::Short) out.push_back(e.Data1);
    return out;
}

// Expected holds the first data byte of each event, in the order of Notes.
struct TransposeCase {
    const char* Name;
    std::vector<std::pair<int, int>> Notes; // (channel 0..15, note)
    int Interval;
    bool Intelligent;
    int Mode;
    std::vector<int> Expected;
};

class Transpose : public ::testing::TestWithParam<TransposeCase> {};

TEST_P(Transpose, MovesNotesFromTheirValuesAsRead) {
    const auto& c = GetParam();
    TSong song = SongWithNotes(c.Notes);
    // Each case transposes a fresh song once.
    TransposeSong(song, c.Interval, c.Intelligent, c.Mode);
    EXPECT_EQ(NotesOf(song), c.Expected);
}

// Traced: 125 + 5 = 130 is over 127 and drops an octave to 118, and 3 - 9 = -6 rises an octave to
// 6. In Mode1Up8 channel 1 goes 8 - 12 = -4, to 56; in Mode1Down5 channel 4 goes -5 + 12 = +7, to
// 67.
INSTANTIATE_TEST_SUITE_P(
    Edits, Transpose,
    ::testing::Values(
        // channel 10 (index 9) never moves
        TransposeCase{"PlainUp3", {{0, 60}, {9, 36}, {3, 0}}, 3, false, 1, {63, 36, 3}},
        TransposeCase{"PlainFoldsDown", {{0, 125}}, 5, false, 1, {118}},
        TransposeCase{"PlainFoldsUp", {{0, 3}}, -9, false, 1, {6}},
        // Mode 1: channel 1 limit 6, channel 4 limit 3
        TransposeCase{"Mode1Up8", {{0, 60}, {3, 60}, {9, 60}}, 8, true, 1, {56, 68, 60}},
        TransposeCase{"Mode1Down5", {{0, 60}, {3, 60}}, -5, true, 1, {55, 67}},
        TransposeCase{"Mode3Up5", {{0, 60}}, 5, true, 3, {65}},        // limit 4: up 5 stays up
        TransposeCase{"Mode4Channel14", {{13, 60}}, 6, true, 4, {66}}, // limit 6 on channel 14
        TransposeCase{"IntelligentFoldsUp", {{0, 2}}, -5, true, 1, {9}},
        TransposeCase{"IntelligentFoldsDown", {{1, 126}}, 5, true, 1, {119}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TransposeEdits, KeyPressureAndControllersKeepTheirBytes) {
    TSong song = SongWithNotes({{0, 60}});
    // Key pressure (0xA0) and a controller (0xB0) share data byte 60 with the note, but only the
    // note-on moves.
    AddEvent(song, 0, MakeShortEvent(0xA0, 60, 50, 100));
    AddEvent(song, 0, MakeShortEvent(0xB0, 60, 50, 110));
    TransposeSong(song, 3, false, 1);
    EXPECT_EQ(NotesOf(song), (std::vector<int>{63, 60, 60}));
    // Interval 3 again, now intelligent, still gives 63 and not 66, because each call starts from
    // the notes as read.
    TransposeSong(song, 3, true, 1);
    EXPECT_EQ(NotesOf(song), (std::vector<int>{63, 60, 60}));
}

TEST(TransposeEdits, BassChannelsNeverGoBelow28NorAbove127) {
    TSong song = SongWithNotes({{2, 30}, {2, 40}, {2, 20}, {2, 125}});
    song.BassChannels[2] = true;
    // At -5, 30 and 20 fall below 28 and rise by octaves: 25 becomes 37, and 15 becomes 27 and
    // then 39; 40 gives 35 and 125 gives 120.
    TransposeSong(song, -5, true, 1);
    EXPECT_EQ(NotesOf(song), (std::vector<int>{37, 35, 39, 120}));
    // +9 also starts from the notes as read: 20 + 9 = 29, and 125 + 9 = 134 drops an octave to
    // 122.
    TransposeSong(song, 9, true, 1);
    EXPECT_EQ(NotesOf(song), (std::vector<int>{39, 49, 29, 122}));
    // Interval 0 (Cancel) is the song as read, a bass note below 28 included.
    TransposeSong(song, 0, true, 1);
    EXPECT_EQ(NotesOf(song), (std::vector<int>{30, 40, 20, 125}));
}

TEST(TransposeEdits, RepeatedChangesEndWhereOneChangeWould) {
    const std::vector<std::pair<int, int>> notes{{0, 60}, {1, 127}, {2, 0},
                                                 {3, 64}, {9, 38},  {4, 100}};
    for (bool intelligent : {false, true}) {
        TSong stepped = SongWithNotes(notes);
        stepped.BassChannels[4] = true;
        // Six calls in a row, the last with -4, must leave the same notes as one call with -4, and
        // interval 0 then brings back every note as read, in both plain and intelligent mode.
        for (int v : {1, 2, 3, 9, -9, -4})
            TransposeSong(stepped, v, intelligent, 2);
        TSong once = SongWithNotes(notes);
        once.BassChannels[4] = true;
        TransposeSong(once, -4, intelligent, 2);
        EXPECT_EQ(NotesOf(stepped), NotesOf(once)) << intelligent;
        TransposeSong(stepped, 0, intelligent, 2);
        std::vector<int> asRead;
        for (auto [ch, n] : notes)
            asRead.push_back(n);
        EXPECT_EQ(NotesOf(stepped), asRead) << intelligent;
    }
}

// As the case comments show, the high nibble marks the accidental and the low nibble the letter:
// 0x31 is C, 0x41 is C# and 0x21 is Cb.
TEST(TransposeEdits, ChordBytesUseFlatNamesForNaturalsAndKeepSharps) {
    const std::vector<std::tuple<int, int, int>> cases{
        {0x31, 1, 0x22},  // C + 1 = Db
        {0x41, 2, 0x42},  // C# + 2 = D#
        {0x37, 1, 0x31},  // B + 1 = C
        {0x31, -1, 0x37}, // C - 1 = B
        {0x23, 2, 0x34},  // Eb + 2 = F, a natural
        {0x43, 1, 0x43},  // E# is in neither table
        {0x21, 3, 0x21},  // Cb likewise
        {0x7F, 4, 0x7F},  // no chord
        {0x01, 0, 0x31},  // C without accidental bits comes back natural
    };
    for (auto [in, v, out] : cases)
        EXPECT_EQ(TransposeChordByte(static_cast<std::uint8_t>(in), v), out)
            << std::hex << in << " " << v;
}

// A chord event is a 0x7F meta holding 43 7B 01, root, 00, bass, 00; the lambda builds one, and
// chordBytes reads bytes 3 and 5 back as (root, bass).
TEST(TransposeEdits, XFChordEventsFollowTheStoredBytes) {
    TSong song = SongWithNotes({{0, 60}});
    const auto chord = [](int root, int bass) {
        return std::string{0x43, 0x7B, 0x01, static_cast<char>(root), 0x00, static_cast<char>(bass),
                           0x00};
    };
    AddEvent(song, 0, MakeMetaEvent(0x7F, chord(0x31, 0x7F), 100));
    AddEvent(song, 0, MakeMetaEvent(0x7F, chord(0x41, 0x35), 200));
    // With 10 in place of 7B this event is not read as a chord, so it keeps its bytes.
    AddEvent(song, 0,
             MakeMetaEvent(0x7F, std::string("\x43\x10\x01\x31\x00\x31\x00", 7), 300)); // not XF
    song.XFChordTrack = 0;
    // The stored pairs are (bass, root) for each chord event, in event order.
    song.XFChords = {{0x7F, 0x31}, {0x35, 0x41}};
    song.XFChordCount = 2;
    const auto chordBytes = [&] {
        std::vector<std::pair<int, int>> out;
        for (auto& e : song.Tracks[0].Events)
            if (e.IsMeta(0x7F))
                out.push_back(
                    {static_cast<std::uint8_t>(e.Data[3]), static_cast<std::uint8_t>(e.Data[5])});
        return out;
    };
    // +1 and then +2 ends at +2 from the stored bytes: root 0x31 becomes 0x32, root 0x41 becomes
    // 0x42, bass 0x35 becomes 0x36, and 0x7F stays.
    TransposeSong(song, 1, false, 1);
    TransposeSong(song, 2, false, 1);
    EXPECT_EQ(chordBytes(),
              (std::vector<std::pair<int, int>>{{0x32, 0x7F}, {0x42, 0x36}, {0x31, 0x31}}));
    TransposeSong(song, 0, true, 1);
    EXPECT_EQ(chordBytes(),
              (std::vector<std::pair<int, int>>{{0x31, 0x7F}, {0x41, 0x35}, {0x31, 0x31}}));

    // Without a stored pair for every chord event nothing is touched.
    song.XFChords.pop_back();
    TransposeSong(song, 5, false, 1);
    EXPECT_EQ(chordBytes(),
              (std::vector<std::pair<int, int>>{{0x31, 0x7F}, {0x41, 0x35}, {0x31, 0x31}}));
}

TEST(TransposeEdits, ChangingTheIntervalWhilePlayingResumesWithTheNewPitch) {
    TSong song = SongWithNotes({});
    // 40 note-ons, one every 48 ticks and 25 ms, the last at 975 ms; that time is also the song
    // length and is given to each track's last event.
    for (int i = 0; i < 40; ++i) {
        auto& e = AddEvent(song, 0, MakeShortEvent(0x90, 60, 100, i * 48));
        e.TimeMs = i * 25;
    }
    song.SongLengthMs = 975;
    for (auto& t : song.Tracks)
        t.Events.back().TimeMs = 975;
    TCaptureOutput out;
    TMidiPlayer player(song, out);
    player.SilenceWait = std::chrono::milliseconds(1);
    player.SelectDevice();
    ASSERT_TRUE(player.Start());
    // Waits for five sent messages, so the change lands in the middle of the song.
    while (out.Sent().size() < 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The player must still be playing after the change.
    TransposeWithPlayer(song, &player, 4, false, 1);
    EXPECT_TRUE(player.IsPlaying());
    while (player.IsPlaying())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The last 32 messages are the final silencing, so sent[size - 33] is the last note, at 60 + 4
    // = 64; the first note went out at 60, before the change.
    const auto sent = out.Sent();
    // The last note before the final silencing carries the new pitch.
    EXPECT_EQ(sent[sent.size() - 33].Bytes, (std::vector<std::uint8_t>{0x90, 64, 100}));
    EXPECT_EQ(sent.front().Bytes, (std::vector<std::uint8_t>{0x90, 60, 100}));
}

} // namespace
