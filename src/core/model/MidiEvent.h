#pragma once
// One event of a track list and the list types built from it.
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/EventPayload.h"
#include "model/MidiConstants.h"

namespace lv {

using AByte = std::vector<std::uint8_t>;

// Fields are ordered so that an event takes 24 bytes.
struct TMidiEvent {
    std::int32_t Tick = 0;
    std::int32_t TimeMs = 0;
    TPayload Data; // payload of sysex (without leading F0) and meta events
    std::int16_t MetaType = -1;
    std::uint8_t Status = 0; // 0x80..0xEF channel message, 0xF0/0xF7 sysex, 0xFF meta
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;
    std::uint8_t OrigData1 = 0;
    std::uint8_t OrigData2 = 0;
    TEventKind Kind : 2 {};   // short message, or long message (sysex or meta)
    std::uint8_t Flag : 5 {}; // 1 on hidden melody notes and inserted copyright lyrics

  private:
    friend class TTrack;
    bool Counted_ : 1 {}; // set by the track the event goes into

  public:
    // 3 or 2 bytes for a channel message (2 for program change and channel
    // pressure); the size of Data otherwise.
    std::int32_t Length() const {
        if (Kind == TEventKind::Short) {
            const std::uint8_t cmd = Status & midi::kCommandMask;
            return cmd == midi::kProgramChange || cmd == midi::kChannelPressure ? 2 : 3;
        }
        return static_cast<std::int32_t>(Data.size());
    }
    bool IsMeta() const { return Kind == TEventKind::Long && Status == midi::kMeta; }
    bool IsMeta(int type) const { return IsMeta() && MetaType == type; }
    bool IsChannel() const { return Kind == TEventKind::Short; }
    std::uint8_t Channel() const { return Status & midi::kChannelMask; }
    std::uint8_t Command() const { return Status & midi::kCommandMask; }
    // Whether the event counts in its track's EventCount; the track decides
    // when the event goes in.
    bool Counted() const { return Counted_; }
};

// Half a million of them make a large song: every byte counts.
static_assert(sizeof(void*) != 8 || sizeof(TMidiEvent) == 24);

// Puts the memory pages of [p, p + size) in place for writing in one go, where
// the system can and the range is large enough to be worth a call; a hint only.
void PrefaultPages(void* p, std::size_t size) noexcept;

// Node storage of one track's list: nodes come from blocks of many nodes, and
// an unlinked node is reused by the next insert. The blocks go when the track
// is reset or destroyed.
class TNodePool {
  public:
    TNodePool() = default;
    TNodePool(const TNodePool&) = delete;
    TNodePool& operator=(const TNodePool&) = delete;
    ~TNodePool() { Release(); }

    void* Allocate(std::size_t bytes);
    void Deallocate(void* p, std::size_t bytes) noexcept;
    // Makes the next block hold at least `nodes` more nodes.
    void Reserve(std::size_t nodes);
    // Frees every block; only when no node is in use.
    void Release() noexcept;
    // Bytes held in blocks.
    std::size_t Capacity() const { return Held_; }

  private:
    struct TFree {
        TFree* Next;
    };
    struct TBlock {
        TBlock* Next;
    };
    std::size_t NodeSize_ = 0;
    TFree* Free_ = nullptr;
    char* Cur_ = nullptr;
    char* End_ = nullptr;
    TBlock* Blocks_ = nullptr;
    std::size_t NextCount_ = 32;
    std::size_t Held_ = 0;
};

// The allocator of the event lists. Without a pool (a list made anywhere but
// in a track) nodes come from the heap.
template <typename T> struct TNodeAllocator {
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using propagate_on_container_copy_assignment = std::false_type;
    using is_always_equal = std::false_type;

    TNodePool* Pool = nullptr;

    TNodeAllocator() noexcept = default;
    explicit TNodeAllocator(TNodePool* pool) noexcept : Pool(pool) {}
    template <typename U> TNodeAllocator(const TNodeAllocator<U>& o) noexcept : Pool(o.Pool) {}

    T* allocate(std::size_t n) {
        if (Pool && n == 1) return static_cast<T*>(Pool->Allocate(sizeof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (Pool && n == 1)
            Pool->Deallocate(p, sizeof(T));
        else
            ::operator delete(p);
    }
    // A copied list lives on the heap, apart from the track it was copied from.
    TNodeAllocator select_on_container_copy_construction() const { return TNodeAllocator(); }

    template <typename U> bool operator==(const TNodeAllocator<U>& o) const noexcept {
        return Pool == o.Pool;
    }
};

// A track's events in list order. The list keeps positions stable for the
// play cursors and gives O(1) insert/unlink at a known place.
using TEventList = std::list<TMidiEvent, TNodeAllocator<TMidiEvent>>;
using TEventIt = TEventList::iterator;

// Builders for the event shapes the program makes itself.
TMidiEvent MakeMetaEvent(int metaType, std::string_view data, std::int32_t tick);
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
    TTrack();
    TTrack(TTrack&& other) noexcept;
    TTrack& operator=(TTrack&& other) noexcept;
    TTrack(const TTrack&) = delete;
    TTrack& operator=(const TTrack&) = delete;
    ~TTrack();

  private:
    // Declared first so that it outlives the list whose nodes it holds.
    std::unique_ptr<TNodePool> Pool_;

  public:
    // Read it freely; only the members below change it.
    std::int32_t EventCount = 0;
    TEventView Events;   // Events.front() is the head while a song is loaded
    TEventIt PlayCursor; // next event the player sends

    bool HasHead() const { return !Events.empty(); }
    TEventIt Head() { return Events.begin(); }
    // The last event (end-of-track while a song is loaded).
    TEventIt Last() { return std::prev(Events.end()); }

    // No events, no count, the cursor at the end; the node storage is freed.
    void Reset();
    // Room for about `events` more events, taken in one block.
    void Reserve(std::size_t events);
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
