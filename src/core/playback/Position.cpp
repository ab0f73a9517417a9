/*
 * Converts between song positions in ms and ticks or bar and beat through the song's time zones,
 * and formats and parses the position text the user sees and types. A position entry is matched
 * against the zones by a digit key built the same way for the text and for each zone, and then
 * turned into ms through the matching zone's tick length.
 */
#include "playback/Position.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace lv {

namespace {

// Left-pads with zeros up to width; a longer number stays as it is, so 7 with width 3 gives "007"
// and 1234 gives "1234".
std::string Padded(std::int64_t value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

} // namespace

// A zone holds ms when its StartMs <= ms < the next zone's StartMs; any ms inside no such pair,
// including one before the first start, falls to the last zone, and no zones give 0.
std::int32_t FindZoneOfMs(const TSong& song, std::int32_t ms) {
    const std::int32_t used = song.TimeZoneCount();
    if (used == 0) return 0;
    for (std::int32_t i = 0; i + 1 < used; ++i)
        if (song.TimeZones[static_cast<std::size_t>(i)].StartMs <= ms &&
            ms < song.TimeZones[static_cast<std::size_t>(i) + 1].StartMs)
            return i;
    return used - 1;
}

// A zone out of range gives 0, and a zero or non-number MsPerTick gives the zone's first tick; for
// example Tick 960, StartMs 1000, MsPerTick 0.5 and ms 1250 give 960 + 500 = 1460.
std::int32_t TickOfPosition(const TSong& song, std::int32_t zone, std::int32_t ms) {
    if (zone < 0 || static_cast<std::size_t>(zone) >= song.TimeZones.size()) return 0;
    const TTimeZone& z = song.TimeZones[static_cast<std::size_t>(zone)];
    if (!(z.MsPerTick > 0.f)) return z.Tick;
    const double ticks =
        std::nearbyint(static_cast<double>(ms - z.StartMs) / static_cast<double>(z.MsPerTick));
    return static_cast<std::int32_t>(std::clamp<double>(z.Tick + ticks, INT32_MIN, INT32_MAX));
}

// Example: Tempo 500000 and Denominator 4 make a 500000 µs beat, so 2600 ms past the zone start
// gives k = 5; with Numerator 4 and zone bar 1 beat 1 that is bar 2, beat 2.
TBarBeat BarBeatOfPosition(const TSong& song, std::int32_t ms, std::int32_t leadMs) {
    if (song.TimeZoneCount() == 0) return {};
    const TTimeZone& z = song.TimeZones[static_cast<std::size_t>(FindZoneOfMs(song, ms))];
    // A broken time signature or tempo must not divide by zero.
    const std::int64_t numerator = std::max<std::int64_t>(z.Numerator, 1);
    const std::int64_t beatUs = std::max<std::int64_t>(
        static_cast<std::int64_t>(z.Tempo) * 4 / std::max<std::int64_t>(z.Denominator, 1), 1);
    // A position before the zone start is clamped to k = 0, giving the zone's own bar and beat.
    const std::int64_t k = std::max<std::int64_t>(
        (static_cast<std::int64_t>(ms) - z.StartMs + leadMs) * 1000 / beatUs, 0);
    TBarBeat bb{k / numerator + z.Bar, k % numerator + z.Beat};
    // Adding the zone's starting beat can pass the bar's last beat; the excess carries into the
    // next bar.
    while (bb.Beat > numerator) {
        bb.Beat -= numerator;
        ++bb.Bar;
    }
    return bb;
}

// Bar 3, beat 2 gives "3.02".
std::string BarBeatText(const TBarBeat& bb) {
    return std::to_string(bb.Bar) + "." + Padded(bb.Beat, 2);
}

// 61234 gives "1:01.234", 5007 gives "5.007 s", and 999 gives "999 ms".
std::string TimeTooltipText(std::int32_t ms) {
    if (ms < 0) return std::to_string(ms) + " ms";
    const std::int32_t mmm = ms % 1000;
    const std::int32_t s = (ms % 60000) / 1000;
    const std::int32_t min = ms / 60000;
    if (min > 0) return std::to_string(min) + ":" + Padded(s, 2) + "." + Padded(mmm, 3);
    if (s > 0) return std::to_string(s) + "." + Padded(mmm, 3) + " s";
    return std::to_string(ms) + " ms";
}

// Only digits and at most one point are accepted; anything else returns lastAccepted, so the field
// keeps its previous text. An empty text is accepted.
std::string AcceptPositionEntry(const std::string& text, const std::string& lastAccepted) {
    if (text == lastAccepted) return lastAccepted;
    int points = 0;
    for (char c : text) {
        if (c == '.') {
            if (++points > 1) return lastAccepted;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return lastAccepted;
        }
    }
    return text;
}

std::int64_t PositionSearchKey(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    // 15 digits and three zeros stay well inside 64 bits.
    if (digits.empty() || digits.size() > 15) return -1;
    // "12.03" gives 1203000, the same as ZoneKey of bar 12, beat 3, tick 0.
    return std::stoll(digits + "000");
}

std::int64_t ZoneKey(const TTimeZone& zone) {
    // Bar, two-digit beat and three-digit tick are joined, so keys order by bar, then beat, then
    // tick.
    return std::stoll(std::to_string(zone.Bar) + Padded(zone.Beat, 2) + Padded(zone.BeatTick, 3));
}

TPositionTarget PositionEntryTarget(const TSong& song, const std::string& text) {
    TPositionTarget result;
    const auto point = text.find('.');
    if (point == std::string::npos) return result;
    const std::int64_t key = PositionSearchKey(text);
    const std::int32_t used = song.TimeZoneCount();
    // Fewer than two zones leave no pair to place the key between, so nothing is found.
    if (key < 0 || used < 2) return result;

    std::int32_t zone = -1;
    for (std::int32_t k = 0; k + 1 < used; ++k) {
        if (ZoneKey(song.TimeZones[static_cast<std::size_t>(k)]) <= key &&
            key < ZoneKey(song.TimeZones[static_cast<std::size_t>(k) + 1])) {
            zone = k;
            break;
        }
    }
    // A key inside no pair, so before the first zone or at or after the last, reports the last
    // zone with Found still false.
    if (zone < 0) {
        result.Zone = used - 1;
        return result;
    }

    // Bar: the digits before the first non-digit; beat: the digits after it.
    std::size_t i = 0;
    std::string barText, beatText;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        barText += text[i++];
    // Steps over the first non-digit that ended the bar digits.
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        beatText += text[i++];
    // The search key holds at most 15 digits, so both numbers fit.
    const std::int64_t bar = barText.empty() ? 0 : std::stoll(barText);
    const std::int64_t beat = beatText.empty() ? 0 : std::stoll(beatText);

    const TTimeZone& z = song.TimeZones[static_cast<std::size_t>(zone)];
    // Example: Division 480, Numerator 4, Denominator 4, zone bar 5 beat 1 tick 0, and "6.03" give
    // 6 beats, so 2880 ticks; at 0.5 ms per tick that is 1440 ms past StartMs.
    const std::int64_t beats = (bar - z.Bar) * z.Numerator + beat - z.Beat;
    const std::int64_t ticks =
        beats * song.Division * 4 / std::max<std::int64_t>(z.Denominator, 1) - z.BeatTick;
    const double ms = std::nearbyint(static_cast<double>(ticks) * static_cast<double>(z.MsPerTick));
    result.Found = true;
    result.Zone = zone;
    // The clamp keeps the double inside the int64 range before the conversion.
    result.TargetMs = z.StartMs + static_cast<std::int64_t>(std::clamp<double>(ms, -1e15, 1e15));
    result.WithinSong = result.TargetMs >= 0 && result.TargetMs < song.SongLengthMs;
    return result;
}

} // namespace lv
