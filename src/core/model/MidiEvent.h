#pragma once
// One event of a track list and the list types built from it.
#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "model/MidiConstants.h"

namespace lv {

using AByte = std::vector<std::uint8_t>;

struct TMidiEvent {
    std::uint8_t Status = 0;  // 0x80..0xEF channel message, 0xF0/0xF7 sysex, 0xFF meta
    std::int32_t Length = 0;  // 3 or 2 for channel messages; size of Data otherwise
    TEventKind Kind{};        // short message, or long message (sysex or meta)
    std::uint8_t Flag = 0;    // 1 on hidden melody notes and inserted copyright lyrics

  private:
    friend class TTrack;
    bool Counted_ = false; // set by the track the event goes into

  public:
    std::string Data;         // payload of sysex (without leading F0) and meta events
    std::int16_t MetaType = -1;
    std::int32_t Tick = 0;
    std::int32_t TimeMs = 0;
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;
    std::uint8_t OrigData1 = 0;
    std::uint8_t OrigData2 = 0;

    bool IsMeta() const { return Kind == TEventKind::Long && Status == midi::kMeta; }
    bool IsMeta(int type) const { return IsMeta() && MetaType == type; }
    bool IsChannel() const { return Kind == TEventKind::Short; }
    std::uint8_t Channel() const { return Status & midi::kChannelMask; }
    std::uint8_t Command() const { return Status & midi::kCommandMask; }
    // Whether the event counts in its track's EventCount; the track decides
    // when the event goes in.
    bool Counted() const { return Counted_; }
};

// A track's events in list order. std::list keeps positions stable for the
// play cursors and gives O(1) insert/unlink at a known place.
using TEventList = std::list<TMidiEvent>;
using TEventIt = TEventList::iterator;

// Builders for the event shapes the program makes itself.
TMidiEvent MakeMetaEvent(int metaType, std::string data, std::int32_t tick);
TMidiEvent MakeShortEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                          std::int32_t tick);
// What an event is in a file: status, kind, meta type, tick, data bytes and
// the payload of a long message. Times and the original data bytes start over.
TMidiEvent CopyEvent(const TMidiEvent& e);
// The head every list starts with: MIDI port meta event (type 0x21) holding one byte 0.
TMidiEvent MakePortHead();
// The end-of-track meta event (type 0x2F, no data).
TMidiEvent MakeEndOfTrack(std::int32_t tick);

class TTrack;

// A track's list as the rest of the program sees it: events can be read and
// changed in place, but only the track itself links and unlinks them.
class TEventView {
  public:
    using iterator = TEventList::iterator;
    using const_iterator = TEventList::const_iterator;
    using value_type = TMidiEvent;

    iterator begin() { return L.begin(); }
    iterator end() { return L.end(); }
    const_iterator begin() const { return L.begin(); }
    const_iterator end() const { return L.end(); }
    const_iterator cbegin() const { return L.cbegin(); }
    const_iterator cend() const { return L.cend(); }
    std::size_t size() const { return L.size(); }
    bool empty() const { return L.empty(); }
    TMidiEvent& front() { return L.front(); }
    const TMidiEvent& front() const { return L.front(); }
    TMidiEvent& back() { return L.back(); }
    const TMidiEvent& back() const { return L.back(); }
    // The list itself, read-only, for code that walks plain lists as well.
    const TEventList& List() const { return L; }

  private:
    friend class TTrack;
    TEventList L;
};

// One track list and the rules it keeps: the head first, one end-of-track
// last, EventCount over the counted events, and a play cursor that never
// stands on an unlinked event.
class TTrack {
  public:
    TTrack() : PlayCursor(Events.L.end()) {}
    TTrack(TTrack&& other) noexcept;
    TTrack& operator=(TTrack&& other) noexcept;
    TTrack(const TTrack&) = delete;
    TTrack& operator=(const TTrack&) = delete;

    // Read it freely; only the members below change it.
    std::int32_t EventCount = 0;
    TEventView Events;            // Events.front() is the head while a song is loaded
    TEventIt PlayCursor;          // next event the player sends

    bool HasHead() const { return !Events.empty(); }
    TEventIt Head() { return Events.begin(); }
    // The last event (end-of-track while a song is loaded).
    TEventIt Last() { return std::prev(Events.end()); }

    // No events, no count, the cursor at the end.
    void Reset();
    // Adds an event at the end of the list; `counted` says whether it counts
    // in EventCount, and is remembered for its removal.
    TMidiEvent& Append(TMidiEvent event, bool counted) {
        event.Counted_ = counted;
        if (counted) ++EventCount;
        return Events.L.emplace_back(std::move(event));
    }
    // Adds an event before pos.
    TEventIt Insert(TEventIt pos, TMidiEvent event, bool counted) {
        event.Counted_ = counted;
        if (counted) ++EventCount;
        return Events.L.insert(pos, std::move(event));
    }
    // Removes the event at pos; a play cursor on it moves on to the next event.
    // Returns the position after it.
    TEventIt Erase(TEventIt pos) {
        if (PlayCursor == pos) PlayCursor = std::next(pos);
        if (pos->Counted_ && EventCount > 0) --EventCount;
        return Events.L.erase(pos);
    }
    // Ends the list: appends the end-of-track event at endTick and sets the
    // play cursor to the head.
    void Finish(std::int32_t endTick);
    // Sets the play cursor to the head (the end when the list is empty).
    void Rewind() { PlayCursor = Events.L.begin(); }
    // Puts the events after the first `keep` into tick order; equal ticks keep
    // their order. Positions (and the play cursor) stay valid.
    void SortByTick(std::size_t keep);
};

using ATrack = std::vector<TTrack>;

} // namespace lv
