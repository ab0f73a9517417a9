/*
 * An eight-byte buffer holds either an inline string or the address of one THeap block, and the
 * lowest bit of the tag byte tells which. Every change of length goes through Assign, Reserve or
 * SetSize, which keep the tag or the block's Size in step with the bytes. Moves copy the eight raw
 * bytes, which hands the block over, and leave the source an empty inline payload, so its
 * destructor frees nothing.
 */
#pragma once
// The bytes of a long message (system exclusive or meta event). Up to seven
// bytes live inside the event itself; a longer payload gets one heap block.
// Reads like a std::string where the program uses one. It takes eight bytes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace lv {

class TPayload {
  public:
    // Seven, because one of the eight bytes is taken by the tag.
    static constexpr std::size_t kInline = 7;
    static constexpr std::size_t npos = std::string::npos;

    TPayload() = default;
    TPayload(std::string_view s) { Assign(s.data(), s.size()); }
    TPayload(const std::string& s) { Assign(s.data(), s.size()); }
    TPayload(const char* s) { Assign(s, std::strlen(s)); }
    TPayload(const TPayload& o) { Assign(o.data(), o.size()); }
    // Nothing is owned yet, so the raw copy needs no Free first; resetting the source keeps two
    // payloads from deleting the same block.
    TPayload(TPayload&& o) noexcept {
        std::memcpy(Buf_, o.Buf_, sizeof Buf_);
        o.SetInlineSize(0);
    }
    ~TPayload() { Free(); }

    TPayload& operator=(const TPayload& o) {
        if (this != &o) Assign(o.data(), o.size());
        return *this;
    }
    TPayload& operator=(TPayload&& o) noexcept {
        if (this == &o) return *this;
        Free();
        std::memcpy(Buf_, o.Buf_, sizeof Buf_);
        o.SetInlineSize(0);
        return *this;
    }
    TPayload& operator=(std::string_view s) {
        Assign(s.data(), s.size());
        return *this;
    }
    TPayload& operator=(const std::string& s) { return *this = std::string_view(s); }
    TPayload& operator=(const char* s) { return *this = std::string_view(s); }

    // Inline the size is the tag shifted right once: a tag of 7 means three bytes.
    std::size_t size() const { return OnHeap() ? Block()->Size : Buf_[kTagAt] >> 1; }
    std::size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    // Inline bytes start at kDataAt: byte 1 on little-endian machines, byte 0 on big-endian ones.
    char* data() { return OnHeap() ? Block()->Bytes() : reinterpret_cast<char*>(Buf_ + kDataAt); }
    const char* data() const {
        return OnHeap() ? Block()->Bytes() : reinterpret_cast<const char*>(Buf_ + kDataAt);
    }
    char* begin() { return data(); }
    char* end() { return data() + size(); }
    const char* begin() const { return data(); }
    const char* end() const { return data() + size(); }
    char& operator[](std::size_t i) { return data()[i]; }
    char operator[](std::size_t i) const { return data()[i]; }
    char& front() { return data()[0]; }
    char& back() { return data()[size() - 1]; }

    std::string_view View() const { return {data(), size()}; }
    operator std::string() const { return std::string(data(), size()); }
    operator std::string_view() const { return View(); }
    std::string str() const { return std::string(data(), size()); }

    // A pos beyond size() makes std::string_view::substr throw std::out_of_range.
    std::string substr(std::size_t pos, std::size_t n = npos) const {
        return std::string(View().substr(pos, n));
    }
    std::size_t find(char c, std::size_t pos = 0) const { return View().find(c, pos); }
    std::size_t find(std::string_view s, std::size_t pos = 0) const { return View().find(s, pos); }

    // Unlike std::string::clear, this releases the heap block and returns to the inline form.
    void clear() { Free(); }
    // Once on the heap a payload stays there when shrinking: resize(3) on a block of capacity 20
    // only sets Size to 3. Growing an inline 5-byte payload to 10 makes Reserve allocate a 10-byte
    // block, copy the 5 bytes and then fill the other 5.
    void resize(std::size_t n, char fill = '\0') {
        const std::size_t old = size();
        if (n == old) return;
        if (n <= kInline && !OnHeap()) {
            if (n > old)
                std::memset(Buf_ + kDataAt + old, static_cast<unsigned char>(fill), n - old);
            SetInlineSize(n);
            return;
        }
        Reserve(n);
        if (n > old) std::memset(data() + old, static_cast<unsigned char>(fill), n - old);
        SetSize(n);
    }
    TPayload& append(std::string_view s) {
        const std::size_t old = size();
        if (s.empty()) return *this;
        // A source inside our own bytes is copied out first, because resize may move them to a new
        // block and free the old one.
        if (s.data() >= data() && s.data() < data() + old) return append(std::string(s));
        resize(old + s.size());
        std::memcpy(data() + old, s.data(), s.size());
        return *this;
    }
    TPayload& operator+=(char c) { return append(std::string_view(&c, 1)); }
    TPayload& operator+=(std::string_view s) { return append(s); }
    // A pos at or past the end changes nothing, and n is cut to the bytes left: erase(2) on
    // "abcdef" keeps "ab".
    TPayload& erase(std::size_t pos, std::size_t n = npos) {
        const std::size_t sz = size();
        if (pos >= sz) return *this;
        if (n > sz - pos) n = sz - pos;
        char* d = data();
        std::memmove(d + pos, d + pos + n, sz - pos - n);
        SetSize(sz - n);
        return *this;
    }

    friend bool operator==(const TPayload& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const TPayload& a, const TPayload& b) { return a.View() == b.View(); }
    friend bool operator==(const TPayload& a, const std::string& b) {
        return a.View() == std::string_view(b);
    }
    friend bool operator==(const TPayload& a, const char* b) {
        return a.View() == std::string_view(b);
    }
    friend std::ostream& operator<<(std::ostream& os, const TPayload& p) { return os << p.View(); }

  private:
    // The header and the bytes share one allocation; Bytes() points just past the header.
    struct THeap {
        std::uint32_t Size;
        std::uint32_t Capacity;
        char* Bytes() { return reinterpret_cast<char*>(this + 1); }
    };
    // Buf_ holds either the block's address or, inline, a tag byte and up to
    // seven bytes. The tag byte is the address's lowest byte, which is even
    // for any block; inline it is odd: the size times two, plus one.
    static constexpr bool kLittle = std::endian::native == std::endian::little;
    // The tag must be the pointer's lowest byte, so it is byte 0 on little-endian machines and
    // byte 7 on big-endian ones.
    static constexpr std::size_t kTagAt = kLittle ? 0 : kInline;
    static constexpr std::size_t kDataAt = kLittle ? 1 : 0;
    // Starts as an empty inline payload: the tag byte is 1, that is, size zero times two plus one.
    unsigned char Buf_[kInline + 1]{kLittle ? 1 : 0, 0, 0, 0, 0, 0, 0, kLittle ? 0 : 1};

    bool OnHeap() const { return (Buf_[kTagAt] & 1) == 0; }
    // Example: 5 bytes give tag 11; a size of at most seven always keeps the tag within one byte.
    void SetInlineSize(std::size_t n) { Buf_[kTagAt] = static_cast<unsigned char>(n << 1 | 1); }
    void SetBlock(THeap* b) {
        // Storage from operator new is aligned for std::max_align_t, so a block's address has its
        // lowest bit clear and reads as on the heap.
        static_assert(alignof(std::max_align_t) >= 2, "blocks must have an even address");
        std::memcpy(Buf_, &b, sizeof b); // NOLINT(bugprone-sizeof-expression): the pointer's bytes
    }
    THeap* Block() const {
        THeap* p;
        std::memcpy(&p, Buf_, sizeof p); // NOLINT(bugprone-sizeof-expression): the pointer's bytes
        return p;
    }
    void SetSize(std::size_t n) {
        if (OnHeap())
            Block()->Size = static_cast<std::uint32_t>(n);
        else
            SetInlineSize(n);
    }
    // Leaves an empty inline payload, so a second call releases nothing more.
    void Free() {
        if (OnHeap()) ::operator delete(Block());
        SetInlineSize(0);
    }
    // Makes room for n bytes, keeping the current ones.
    void Reserve(std::size_t n) {
        // Grows to n or twice the old capacity, whichever is larger: a 10-byte block asked for 12
        // becomes 20, while an inline payload asked for 9 gets exactly 9.
        if (OnHeap() && Block()->Capacity >= n) return;
        if (!OnHeap() && n <= kInline) return;
        std::size_t cap = n;
        if (OnHeap() && cap < 2 * std::size_t{Block()->Capacity}) cap = 2 * Block()->Capacity;
        auto* b = static_cast<THeap*>(::operator new(sizeof(THeap) + cap));
        const std::size_t old = size();
        // The bytes are copied before Free, because data() still points into the old block.
        std::memcpy(b->Bytes(), data(), old);
        b->Size = static_cast<std::uint32_t>(old);
        b->Capacity = static_cast<std::uint32_t>(cap);
        Free();
        SetBlock(b);
    }
    // The source may overlap our own bytes, whether inline or in the block: hence the temporary
    // copy before Free, the memmove calls, and the copy into a new block before the old one is
    // released.
    void Assign(const char* s, std::size_t n) {
        if (n <= kInline) {
            if (n == 0) {
                Free(); // an empty view may have no address at all
            } else if (OnHeap()) {
                // The source may lie inside our own block.
                unsigned char tmp[kInline];
                std::memcpy(tmp, s, n);
                Free();
                std::memcpy(Buf_ + kDataAt, tmp, n);
            } else {
                std::memmove(Buf_ + kDataAt, s, n);
            }
            SetInlineSize(n);
            return;
        }
        if (OnHeap() && Block()->Capacity >= n) {
            std::memmove(Block()->Bytes(), s, n);
            Block()->Size = static_cast<std::uint32_t>(n);
            return;
        }
        auto* b = static_cast<THeap*>(::operator new(sizeof(THeap) + n));
        std::memcpy(b->Bytes(), s, n);
        b->Size = static_cast<std::uint32_t>(n);
        b->Capacity = static_cast<std::uint32_t>(n);
        Free();
        SetBlock(b);
    }
};

// Holds the payload to the eight bytes promised.
static_assert(sizeof(TPayload) == 8);

} // namespace lv
