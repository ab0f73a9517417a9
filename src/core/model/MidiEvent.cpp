#include "model/MidiEvent.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lv {

TMidiEvent MakeMetaEvent(int metaType, std::string_view data, std::int32_t tick) {
    TMidiEvent e;
    e.Status = midi::kMeta;
    e.Kind = TEventKind::Long;
    e.MetaType = static_cast<std::int16_t>(metaType);
    e.Data = data;
    e.Tick = tick;
    return e;
}

TMidiEvent MakeShortEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                          std::int32_t tick) {
    TMidiEvent e;
    e.Status = status;
    e.Kind = TEventKind::Short;
    e.MetaType = -1;
    e.Data1 = e.OrigData1 = data1;
    e.Data2 = e.OrigData2 = (e.Length() == 2) ? 0 : data2;
    e.Tick = tick;
    return e;
}

TMidiEvent CopyEvent(const TMidiEvent& e) {
    TMidiEvent c;
    c.Status = e.Status;
    c.Kind = e.Kind;
    c.MetaType = e.MetaType;
    c.Tick = e.Tick;
    c.Data1 = e.Data1;
    c.Data2 = e.Data2;
    if (e.Kind == TEventKind::Long && e.Length() > 0) c.Data = e.Data;
    return c;
}

TMidiEvent MakePortHead() {
    return MakeMetaEvent(midi::kMetaPort, std::string_view("\0", 1), 0);
}

TMidiEvent MakeEndOfTrack(std::int32_t tick) {
    return MakeMetaEvent(midi::kMetaEndOfTrack, std::string_view(), tick);
}

// One call instead of a page fault for every 4 KiB, which is most of what
// opening a big song costs on a virtual machine: for a long track's block and
// a big file's bytes. Memory the heap hands out again (the next song of a
// batch) is in place already and costs little.
void PrefaultPages(void* p, std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::size_t kWorthACall = 256 * 1024;
    if (size < kWorthACall) return;
    const std::uintptr_t page = 4096;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + size) & ~(page - 1);
    // Where the kernel cannot (before Linux 5.14) the pages come one fault at a time.
    // The page-aligned addresses are computed as integers; madvise wants them back as pointers.
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), // NOLINT(performance-no-int-to-ptr)
                  to - from, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)size;
#endif
}

namespace {
// Nodes per block: the first blocks are small for the many short lists, later
// ones larger, up to a size that wastes little at the end of a long list.
constexpr std::size_t kFirstBlock = 32;
constexpr std::size_t kLargestBlock = 2048;
constexpr std::size_t kBlockHeader = 16; // keeps the nodes 16-byte aligned

} // namespace

void* TNodePool::Allocate(std::size_t bytes) {
    if (NodeSize_ == 0) NodeSize_ = (std::max(bytes, sizeof(TFree)) + 7) & ~std::size_t{7};
    if (bytes > NodeSize_) return ::operator new(bytes);
    if (Free_) {
        TFree* f = Free_;
        Free_ = f->Next;
        return f;
    }
    if (Cur_ == End_) {
        const std::size_t count = NextCount_;
        NextCount_ = std::min(std::max(NextCount_ * 2, kFirstBlock), kLargestBlock);
        const std::size_t size = kBlockHeader + count * NodeSize_;
        char* raw = static_cast<char*>(::operator new(size));
        PrefaultPages(raw, size); // a whole long track, reserved by the reader
        auto* block = reinterpret_cast<TBlock*>(raw);
        block->Next = Blocks_;
        Blocks_ = block;
        Held_ += size;
        Cur_ = raw + kBlockHeader;
        End_ = Cur_ + count * NodeSize_;
    }
    void* p = Cur_;
    Cur_ += NodeSize_;
    return p;
}

void TNodePool::Deallocate(void* p, std::size_t bytes) noexcept {
    if (bytes > NodeSize_) {
        ::operator delete(p);
        return;
    }
    auto* f = static_cast<TFree*>(p);
    f->Next = Free_;
    Free_ = f;
}

void TNodePool::Reserve(std::size_t nodes) {
    const std::size_t left = NodeSize_ ? static_cast<std::size_t>(End_ - Cur_) / NodeSize_ : 0;
    if (nodes > left) NextCount_ = std::max(NextCount_, nodes - left);
}

void TNodePool::Release() noexcept {
    while (Blocks_) {
        TBlock* next = Blocks_->Next;
        ::operator delete(Blocks_);
        Blocks_ = next;
    }
    Free_ = nullptr;
    Cur_ = End_ = nullptr;
    NextCount_ = kFirstBlock;
    Held_ = 0;
}

TTrack::TTrack() : Pool_(std::make_unique<TNodePool>()) {
    Events.L = TEventList(TNodeAllocator<TMidiEvent>(Pool_.get()));
    PlayCursor = Events.L.end();
}

TTrack::~TTrack() = default;

// A moved list keeps its nodes and the pool they live in, so the cursor stays
// valid unless it stood at the other list's end. The moved-from track is left
// empty, with its nodes on the heap until its next Reset.
TTrack::TTrack(TTrack&& other) noexcept
    : Pool_(std::move(other.Pool_)), EventCount(other.EventCount), PlayCursor(other.PlayCursor) {
    const bool atEnd = other.PlayCursor == other.Events.L.end();
    Events.L = std::move(other.Events.L);
    if (atEnd) PlayCursor = Events.L.end();
    other.Events.L = TEventList();
    other.EventCount = 0;
    other.PlayCursor = other.Events.L.end();
}

TTrack& TTrack::operator=(TTrack&& other) noexcept {
    if (this == &other) return *this;
    const bool atEnd = other.PlayCursor == other.Events.L.end();
    EventCount = other.EventCount;
    PlayCursor = other.PlayCursor;
    Events.L.clear();
    Events.L = std::move(other.Events.L);
    Pool_ = std::move(other.Pool_);
    if (atEnd) PlayCursor = Events.L.end();
    other.Events.L = TEventList();
    other.EventCount = 0;
    other.PlayCursor = other.Events.L.end();
    return *this;
}

void TTrack::Reset() {
    Events.L.clear();
    if (Pool_) {
        Pool_->Release();
    } else {
        Pool_ = std::make_unique<TNodePool>();
        Events.L = TEventList(TNodeAllocator<TMidiEvent>(Pool_.get()));
    }
    EventCount = 0;
    PlayCursor = Events.L.end();
}

void TTrack::Reserve(std::size_t events) {
    if (Pool_) Pool_->Reserve(events);
}

void TTrack::Finish(std::int32_t endTick) {
    Append(MakeEndOfTrack(endTick), true);
    Rewind();
}

void TTrack::SortByTick(std::size_t keep) {
    if (Events.L.size() <= keep) return;
    const auto first = std::next(Events.L.begin(), static_cast<std::ptrdiff_t>(keep));
    TEventList tail(Events.L.get_allocator());
    tail.splice(tail.begin(), Events.L, first, Events.L.end());
    tail.sort([](const TMidiEvent& a, const TMidiEvent& b) { return a.Tick < b.Tick; });
    Events.L.splice(Events.L.end(), tail);
}

} // namespace lv
