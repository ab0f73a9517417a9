// The typed position entry on arbitrary text: what the entry keeps while
// typing is always digits and at most one point, and Enter on any kept text
// finds a target inside the song or leaves everything where it stands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSong.h"
#include "model/TimeMap.h"
#include "playback/Position.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    // The first bytes shape the song: division, tempo, time signature.
    const auto division = static_cast<std::uint16_t>(1 + (data[0] | (data[1] << 8)) % 1920);
    const std::int32_t tempo = 100000 + data[2] * 7000;
    lv::TTimeSign sign;
    sign.Numerator = static_cast<std::uint8_t>(1 + data[3] % 16);
    sign.Denominator = static_cast<std::uint8_t>(1u << (data[3] / 16 % 4 + 1));
    lv::TSong song = lvfuzz::MakeTrackSong(division, division * 64);
    lvfuzz::SetMaps(
        song, {lvfuzz::MakeTempo(0, tempo), lvfuzz::MakeTempo(division * 16, tempo / 2)}, sign);
    lv::ComputeEventTimes(song);
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);

    const std::string kept = lv::AcceptPositionEntry(text, "1.01");
    int points = 0;
    for (char c : kept) {
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            std::abort();
    }
    if (points > 1) std::abort();
    for (const std::string& t : {text, kept}) {
        const lv::TPositionTarget target = lv::PositionEntryTarget(song, t);
        if (target.WithinSong && (target.TargetMs < 0 || target.TargetMs >= song.SongLengthMs))
            std::abort();
        if (target.Found && (target.Zone < 0 || target.Zone >= song.TimeZoneCount())) std::abort();
        (void)lv::BarBeatText(
            lv::BarBeatOfPosition(song, static_cast<std::int32_t>(target.TargetMs % 1000000), 50));
    }
    return 0;
}
