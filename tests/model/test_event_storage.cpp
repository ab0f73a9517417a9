// How events are stored: payloads inside the event or on the heap, track lists
// whose nodes come from the track's own pool, and what moves and resets keep.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/MidiEvent.h"
#include "model/Song.h"

namespace {

using lv::MakeMetaEvent;
using lv::MakeShortEvent;
using lv::TPayload;
using lv::TTrack;

std::string Bytes(std::size_t n, char first = 'a') {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>(first + i % 26));
    return s;
}

TEST(Payload, HoldsEveryLengthAcrossTheInlineLimit) {
    // Lengths on both sides of the seven bytes kept inside the event, with
    // zero bytes, and growing and shrinking across the limit.
    for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 16u, 300u}) {
        std::string s = Bytes(n);
        if (n > 2) s[1] = '\0';
        TPayload p(s);
        EXPECT_EQ(p.size(), n);
        EXPECT_EQ(std::string(p), s);
        EXPECT_EQ(p, s);
        TPayload copy = p;
        EXPECT_EQ(copy, s);
        TPayload moved = std::move(copy);
        EXPECT_EQ(moved, s);
        EXPECT_TRUE(copy.empty());
        copy = moved; // a moved-from payload takes a new value
        EXPECT_EQ(copy, s);

        p += 'X';
        EXPECT_EQ(p, s + "X");
        p.resize(n + 20, '-');
        const std::string grown = s + "X" + std::string(19, '-');
        EXPECT_EQ(p, grown);
        p.resize(3);
        EXPECT_EQ(p, grown.substr(0, 3));
        p.clear();
        EXPECT_TRUE(p.empty());
    }
}

TEST(Payload, EditsLikeAString) {
    TPayload p("line one\nand two");
    const auto lf = p.find('\n');
    ASSERT_EQ(lf, 8u);
    p[lf] = '\r';
    EXPECT_EQ(p, "line one\rand two");
    p.erase(4, 4);
    EXPECT_EQ(p, "line\rand two");
    EXPECT_EQ(p.substr(5), "and two");
    EXPECT_EQ(p.find('z'), TPayload::npos);
    p.erase(2); // to the end: now short enough to be inline, still right
    EXPECT_EQ(p, "li");
    TPayload emptied(std::string(30, 'x'));
    emptied = std::string_view(); // a view without an address
    EXPECT_TRUE(emptied.empty());
    emptied = std::string_view();
    EXPECT_TRUE(emptied.empty());
    p = p; // self-assignment keeps the bytes
    EXPECT_EQ(p, "li");
    TPayload big(Bytes(40));
    big = big.substr(10, 20); // assigning part of itself
    EXPECT_EQ(big, Bytes(40).substr(10, 20));
    big.append(big.View()); // appending itself
    EXPECT_EQ(big, Bytes(40).substr(10, 20) + Bytes(40).substr(10, 20));
}

TEST(EventStorage, EventStaysSmall) {
    // 502 000 events must fit in memory beside each other: 24 bytes an event
    // keeps a list node at 40.
    EXPECT_LE(sizeof(lv::TMidiEvent), 24u);
}

TEST(EventStorage, PositionsSurviveInsertEraseSortAndMove) {
    TTrack t;
    t.Append(lv::MakePortHead(), true);
    std::vector<lv::TEventIt> kept;
    for (int i = 0; i < 5000; ++i) {
        t.Append(MakeShortEvent(0x90, static_cast<std::uint8_t>(i % 128), 100, 5000 - i), true);
        if (i % 1000 == 0) kept.push_back(std::prev(t.Events.end()));
    }
    // Erase every other note; the freed nodes are used again by inserts.
    for (auto it = std::next(t.Head()); it != t.Events.end();) {
        const bool drop = (it->Tick % 2) == 1;
        it = drop ? t.Erase(it) : std::next(it);
    }
    for (int i = 0; i < 2500; ++i)
        t.Insert(std::next(t.Head()), MakeMetaEvent(5, Bytes(i % 20), 0), true);
    EXPECT_EQ(t.EventCount, 1 + 2500 + 2500);
    t.PlayCursor = kept[2];
    const lv::TMidiEvent* cursorEvent = &*t.PlayCursor;
    t.SortByTick(1);
    EXPECT_EQ(&*t.PlayCursor, cursorEvent);

    std::int32_t last = -1;
    for (auto it = std::next(t.Head()); it != t.Events.end(); ++it) {
        EXPECT_GE(it->Tick, last);
        last = it->Tick;
    }

    TTrack moved(std::move(t));
    EXPECT_EQ(&*moved.PlayCursor, cursorEvent);
    EXPECT_EQ(moved.EventCount, 5001);
    EXPECT_TRUE(t.Events.empty());
    EXPECT_EQ(t.EventCount, 0);
    EXPECT_TRUE(t.PlayCursor == t.Events.end());

    // The moved-from track is usable again, and a move assignment over a full
    // track hands over the nodes of the other.
    t.Reset();
    t.Append(lv::MakePortHead(), true);
    t.Finish(10);
    moved = std::move(t);
    EXPECT_EQ(moved.Events.size(), 2u);
    EXPECT_EQ(moved.Events.back().Tick, 10);
    t.Reset();
    t.Append(MakeShortEvent(0x80, 1, 2, 3), true);
    EXPECT_EQ(t.Events.size(), 1u);
}

TEST(EventStorage, CopiedListIsIndependentOfTheTrack) {
    lv::TEventList copy;
    {
        TTrack t;
        t.Append(lv::MakePortHead(), true);
        t.Append(MakeMetaEvent(5, "a long lyric line", 10), true);
        t.Finish(20);
        copy = t.Events.List();
        lv::TEventList second(t.Events.List());
        EXPECT_EQ(second.size(), 3u);
    } // the track and its pool are gone
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(std::next(copy.begin())->Data, "a long lyric line");
    copy.push_back(MakeShortEvent(0x90, 1, 1, 30));
    EXPECT_EQ(copy.size(), 4u);
}

TEST(EventStorage, SongsInAVectorKeepTheirTracksWhenItGrows) {
    std::vector<lv::TSong> songs(1);
    songs[0].Tracks.resize(3);
    for (auto& t : songs[0].Tracks) {
        t.Append(lv::MakePortHead(), true);
        t.Append(MakeMetaEvent(1, Bytes(50), 5), false);
        t.Finish(9);
    }
    const lv::TMidiEvent* first = &songs[0].Tracks[1].Events.front();
    songs[0].Tracks.reserve(100); // the tracks move; their nodes stay
    EXPECT_EQ(&songs[0].Tracks[1].Events.front(), first);
    EXPECT_EQ(std::next(songs[0].Tracks[1].Events.begin())->Data, Bytes(50));
}

} // namespace
