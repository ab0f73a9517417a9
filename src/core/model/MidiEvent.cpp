#include "model/MidiEvent.h"

namespace lv {

TMidiEvent MakeMetaEvent(int metaType, std::string data, std::int32_t tick) {
    TMidiEvent e;
    e.Status = midi::kMeta;
    e.Kind = TEventKind::Long;
    e.MetaType = static_cast<std::int16_t>(metaType);
    e.Length = static_cast<std::int32_t>(data.size());
    e.Data = std::move(data);
    e.Tick = tick;
    return e;
}

TMidiEvent MakeShortEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                          std::int32_t tick) {
    TMidiEvent e;
    e.Status = status;
    e.Kind = TEventKind::Short;
    e.MetaType = -1;
    const std::uint8_t cmd = status & midi::kCommandMask;
    e.Length = (cmd == midi::kProgramChange || cmd == midi::kChannelPressure) ? 2 : 3;
    e.Data1 = e.OrigData1 = data1;
    e.Data2 = e.OrigData2 = (e.Length == 2) ? 0 : data2;
    e.Tick = tick;
    return e;
}

TMidiEvent CopyEvent(const TMidiEvent& e) {
    TMidiEvent c;
    c.Status = e.Status;
    c.Length = e.Length;
    c.Kind = e.Kind;
    c.MetaType = e.MetaType;
    c.Tick = e.Tick;
    c.Data1 = e.Data1;
    c.Data2 = e.Data2;
    if (e.Kind == TEventKind::Long && e.Length > 0) c.Data = e.Data;
    return c;
}

TMidiEvent MakePortHead() {
    return MakeMetaEvent(midi::kMetaPort, std::string(1, '\0'), 0);
}

TMidiEvent MakeEndOfTrack(std::int32_t tick) {
    return MakeMetaEvent(midi::kMetaEndOfTrack, std::string(), tick);
}

// A moved list keeps its nodes, so the cursor stays valid unless it stood at
// the other list's end.
TTrack::TTrack(TTrack&& other) noexcept
    : EventCount(other.EventCount), PlayCursor(other.PlayCursor) {
    const bool atEnd = other.PlayCursor == other.Events.L.end();
    Events.L = std::move(other.Events.L);
    if (atEnd) PlayCursor = Events.L.end();
    other.Reset();
}

TTrack& TTrack::operator=(TTrack&& other) noexcept {
    if (this == &other) return *this;
    const bool atEnd = other.PlayCursor == other.Events.L.end();
    EventCount = other.EventCount;
    PlayCursor = other.PlayCursor;
    Events.L = std::move(other.Events.L);
    if (atEnd) PlayCursor = Events.L.end();
    other.Reset();
    return *this;
}

void TTrack::Reset() {
    Events.L.clear();
    EventCount = 0;
    PlayCursor = Events.L.end();
}

void TTrack::Finish(std::int32_t endTick) {
    Append(MakeEndOfTrack(endTick), true);
    Rewind();
}

void TTrack::SortByTick(std::size_t keep) {
    if (Events.L.size() <= keep) return;
    const auto first = std::next(Events.L.begin(), static_cast<std::ptrdiff_t>(keep));
    TEventList tail;
    tail.splice(tail.begin(), Events.L, first, Events.L.end());
    tail.sort([](const TMidiEvent& a, const TMidiEvent& b) { return a.Tick < b.Tick; });
    Events.L.splice(Events.L.end(), tail);
}

} // namespace lv
