#pragma once
// The text-event form of karaoke lyrics that many players read instead of
// lyric events: a track named "Words" with header lines ("@K", "@V", "@I",
// "@L", "@T", "@W") and one text event per syllable, "\" before the first
// syllable of a paragraph and "/" before the first syllable of a line.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/Song.h"

namespace lv {

inline constexpr const char* kSoftKaraokeTrackName = "Words";

// The header lines ("@K", "@V", "@I", "@L", "@W") found in the text events of
// the file tracks, in track and list order, each line once. Read before the
// lyrics are extracted, which drops them.
std::vector<std::string> CollectKaraokeHeaders(const TSong& song);

// The "Words" track for the lyric events as they stand (head, name, header
// lines at tick 0, syllables at the ticks of their lyric events, end of track
// at the song end). Title and performer go into "@T" lines; the song's own
// header lines are kept, "@KMIDI KARAOKE FILE" and "@V0100" stand in when the
// file had none.
TEventList BuildSoftKaraokeTrack(const TSong& song);

// Text events of the file that the new words track replaces: its header
// lines, and syllables at the same tick with the same text (line marks aside),
// as a file written with soft-karaoke saving carries them.
class TSoftKaraokeFilter {
  public:
    explicit TSoftKaraokeFilter(const TEventList& words);
    bool Replaced(const TMidiEvent& e) const;

  private:
    std::set<std::pair<std::int32_t, std::string>> Syllables;
    std::set<std::string> Headers;
};

// Whether the file was read from soft-karaoke text events: its text events
// hold header lines, or the lyrics came from text events with line marks, or a
// file track is a "Words" text track. Looked at after the extraction and before the lyric
// events are rebuilt (which removes the text events of the lyrics source).
bool IsSoftKaraokeSource(const TSong& song);

// Whether saving writes the "Words" track: the setting asks for it, or the
// song was read from that form and keeps it.
inline bool WritesSoftKaraoke(const TSong& song) {
    return song.Config.SoftKaraoke || song.SoftKaraokeSource;
}

// A "Words" track with nothing but meta events: the text form written
// before, which the new one replaces.
bool IsSoftKaraokeWordsTrack(const TTrack& track);

} // namespace lv
