#pragma once
// The tempo and time signature tables of a song: the entries in the order they
// were read (the time map sorts them when it builds the time zones), the
// spares the reader leaves filled in with defaults and sentinels. Every entry
// the table holds is in use, so no count is kept beside it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace lv {

template <typename TEntry> class TTimeTable {
  public:
    using value_type = TEntry;
    using iterator = typename std::vector<TEntry>::iterator;
    using const_iterator = typename std::vector<TEntry>::const_iterator;

    TTimeTable() = default;
    TTimeTable(std::vector<TEntry> entries) : Table(std::move(entries)) {}
    TTimeTable(std::initializer_list<TEntry> entries) : Table(entries) {}

    // How many entries the table holds (all of them are in use).
    std::int32_t Count() const { return static_cast<std::int32_t>(Table.size()); }
    std::size_t size() const { return Table.size(); }
    bool empty() const { return Table.empty(); }
    const std::vector<TEntry>& Entries() const { return Table; }

    TEntry& operator[](std::size_t i) { return Table[i]; }
    const TEntry& operator[](std::size_t i) const { return Table[i]; }
    TEntry& front() { return Table.front(); }
    const TEntry& front() const { return Table.front(); }
    TEntry& back() { return Table.back(); }
    const TEntry& back() const { return Table.back(); }
    iterator begin() { return Table.begin(); }
    iterator end() { return Table.end(); }
    const_iterator begin() const { return Table.begin(); }
    const_iterator end() const { return Table.end(); }

    void assign(std::size_t n, const TEntry& entry) { Table.assign(n, entry); }
    void push_back(TEntry entry) { Table.push_back(std::move(entry)); }
    template <typename... A> TEntry& emplace_back(A&&... args) {
        return Table.emplace_back(std::forward<A>(args)...);
    }
    iterator insert(const_iterator at, TEntry entry) { return Table.insert(at, std::move(entry)); }
    iterator erase(const_iterator at) { return Table.erase(at); }
    iterator erase(const_iterator from, const_iterator to) { return Table.erase(from, to); }
    void clear() { Table.clear(); }

  private:
    std::vector<TEntry> Table;
};

} // namespace lv
