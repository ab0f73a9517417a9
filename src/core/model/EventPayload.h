#pragma once
// The bytes of a long message (system exclusive or meta event). Up to eight
// bytes live inside the event itself; a longer payload gets one heap block.
// Reads like a std::string where the program uses one.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace lv {

class TPayload {
  public:
    static constexpr std::size_t kInline = 8;
    static constexpr std::size_t npos = std::string::npos;

    TPayload() = default;
    TPayload(std::string_view s) { Assign(s.data(), s.size()); }
    TPayload(const std::string& s) { Assign(s.data(), s.size()); }
    TPayload(const char* s) { Assign(s, std::strlen(s)); }
    TPayload(const TPayload& o) { Assign(o.data(), o.size()); }
    TPayload(TPayload&& o) noexcept {
        std::memcpy(Buf_, o.Buf_, sizeof Buf_);
        Tag_ = o.Tag_;
        o.Tag_ = 0;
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
        Tag_ = o.Tag_;
        o.Tag_ = 0;
        return *this;
    }
    TPayload& operator=(std::string_view s) {
        Assign(s.data(), s.size());
        return *this;
    }
    TPayload& operator=(const std::string& s) { return *this = std::string_view(s); }
    TPayload& operator=(const char* s) { return *this = std::string_view(s); }

    std::size_t size() const { return OnHeap() ? Block()->Size : Tag_; }
    std::size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    char* data() { return OnHeap() ? Block()->Bytes() : reinterpret_cast<char*>(Buf_); }
    const char* data() const {
        return OnHeap() ? Block()->Bytes() : reinterpret_cast<const char*>(Buf_);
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

    std::string substr(std::size_t pos, std::size_t n = npos) const {
        return std::string(View().substr(pos, n));
    }
    std::size_t find(char c, std::size_t pos = 0) const { return View().find(c, pos); }
    std::size_t find(std::string_view s, std::size_t pos = 0) const { return View().find(s, pos); }

    void clear() {
        Free();
        Tag_ = 0;
    }
    void resize(std::size_t n, char fill = '\0') {
        const std::size_t old = size();
        if (n == old) return;
        if (n <= kInline && !OnHeap()) {
            if (n > old) std::memset(Buf_ + old, static_cast<unsigned char>(fill), n - old);
            Tag_ = static_cast<std::uint8_t>(n);
            return;
        }
        Reserve(n);
        if (n > old) std::memset(data() + old, static_cast<unsigned char>(fill), n - old);
        SetSize(n);
    }
    TPayload& append(std::string_view s) {
        const std::size_t old = size();
        if (s.empty()) return *this;
        if (s.data() >= data() && s.data() < data() + old) return append(std::string(s));
        resize(old + s.size());
        std::memcpy(data() + old, s.data(), s.size());
        return *this;
    }
    TPayload& operator+=(char c) { return append(std::string_view(&c, 1)); }
    TPayload& operator+=(std::string_view s) { return append(s); }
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
    struct THeap {
        std::uint32_t Size;
        std::uint32_t Capacity;
        char* Bytes() { return reinterpret_cast<char*>(this + 1); }
    };
    static constexpr std::uint8_t kHeap = 0xFF;

    // Inline: Tag_ is the size and Buf_ the bytes. Heap: Tag_ is kHeap and
    // Buf_ holds the block's address.
    unsigned char Buf_[kInline]{};
    std::uint8_t Tag_ = 0;

    bool OnHeap() const { return Tag_ == kHeap; }
    THeap* Block() const {
        THeap* p;
        std::memcpy(&p, Buf_, sizeof p);
        return p;
    }
    void SetSize(std::size_t n) {
        if (OnHeap())
            Block()->Size = static_cast<std::uint32_t>(n);
        else
            Tag_ = static_cast<std::uint8_t>(n);
    }
    void Free() {
        if (OnHeap()) ::operator delete(Block());
        Tag_ = 0;
    }
    // Makes room for n bytes, keeping the current ones.
    void Reserve(std::size_t n) {
        if (OnHeap() && Block()->Capacity >= n) return;
        if (!OnHeap() && n <= kInline) return;
        std::size_t cap = n;
        if (OnHeap() && cap < 2 * std::size_t{Block()->Capacity}) cap = 2 * Block()->Capacity;
        auto* b = static_cast<THeap*>(::operator new(sizeof(THeap) + cap));
        const std::size_t old = size();
        std::memcpy(b->Bytes(), data(), old);
        b->Size = static_cast<std::uint32_t>(old);
        b->Capacity = static_cast<std::uint32_t>(cap);
        Free();
        std::memcpy(Buf_, &b, sizeof b);
        Tag_ = kHeap;
    }
    void Assign(const char* s, std::size_t n) {
        if (n <= kInline) {
            if (n == 0) {
                Free(); // an empty view may have no address at all
            } else if (OnHeap()) {
                // The source may lie inside our own block.
                unsigned char tmp[kInline];
                std::memcpy(tmp, s, n);
                Free();
                std::memcpy(Buf_, tmp, n);
            } else {
                std::memmove(Buf_, s, n);
            }
            Tag_ = static_cast<std::uint8_t>(n);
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
        std::memcpy(Buf_, &b, sizeof b);
        Tag_ = kHeap;
    }
};

} // namespace lv
