// lyrivox-cli info FILE [--json] [--events]: opens a song with the whole open
// pipeline and prints what a person looks for first, or its model. The JSON
// form is a stable interface for scripts: keys are the model's own names
// (plus each track's "Name" and "Channels", numbered 1 .. 16 as people count
// them), text values are the bytes decoded as Windows-1252 (every byte keeps a
// character of its own); the file name is the path as given.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "CliCommand.h"
#include "SongIo.h"
#include "lyrics/TextView.h"
#include "model/Song.h"
#include "session/OpenSong.h"
#include "text/CodePage.h"

namespace lv::cli {

namespace {

// --- JSON ---------------------------------------------------------------

// Lyric bytes as a JSON string: decoded with the code page, control
// characters (C0 and C1) escaped so the output stays readable.
std::string JsonText(const std::string& bytes) {
    std::string out = "\"";
    char buf[8];
    for (unsigned char b : bytes) {
        const char32_t cp = DecodeByte(TCodePage::Windows1252, b);
        if (cp == U'"') {
            out += "\\\"";
        } else if (cp == U'\\') {
            out += "\\\\";
        } else if (cp == U'\n') {
            out += "\\n";
        } else if (cp == U'\r') {
            out += "\\r";
        } else if (cp == U'\t') {
            out += "\\t";
        } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
            out += buf;
        } else {
            AppendUtf8(out, cp);
        }
    }
    return out + "\"";
}

// A path as JSON: UTF-8 as it stands, other bytes as Windows-1252.
std::string JsonPath(const std::string& path) {
    bool utf8 = true;
    for (std::size_t i = 0; i < path.size() && utf8;) {
        const auto b = static_cast<unsigned char>(path[i]);
        const std::size_t n = b < 0x80         ? 1
                              : (b >> 5) == 6  ? 2
                              : (b >> 4) == 14 ? 3
                              : (b >> 3) == 30 ? 4
                                               : 0;
        utf8 = n > 0 && i + n <= path.size();
        for (std::size_t k = 1; utf8 && k < n; ++k)
            utf8 = (static_cast<unsigned char>(path[i + k]) >> 6) == 2;
        i += n;
    }
    if (!utf8) return JsonText(path);
    std::string out = "\"";
    char buf[8];
    for (unsigned char b : path) {
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b < 0x20 || b == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(b));
            out += buf;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out + "\"";
}

// The name of a track: the text of its first track-name event.
std::string TrackName(const TTrack& t) {
    for (const auto& e : t.Events)
        if (e.IsMeta(lv::midi::kMetaTrackName)) return e.Data;
    return {};
}

// The channels (1 .. 16) a track's channel events use.
std::vector<int> TrackChannels(const TTrack& t) {
    std::uint32_t seen = 0; // bit c: channel c (0..15) is used
    for (const auto& e : t.Events)
        if (e.IsChannel()) seen |= 1u << e.Channel();
    std::vector<int> channels;
    for (int c = 0; c < 16; ++c)
        if (seen & (1u << c)) channels.push_back(c + 1);
    return channels;
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

// Writes one JSON value after another, with commas and indentation.
class TJson {
  public:
    explicit TJson(std::FILE* out) : Out(out) {}
    void BeginObject(const char* key = nullptr) { Open(key, '{'); }
    void EndObject() { Close('}'); }
    void BeginArray(const char* key = nullptr) { Open(key, '['); }
    void EndArray() { Close(']'); }
    void Raw(const char* key, const std::string& value) {
        Item(key);
        std::fputs(value.c_str(), Out);
    }
    void Int(const char* key, long long v) { Raw(key, std::to_string(v)); }
    void Bool(const char* key, bool v) { Raw(key, v ? "true" : "false"); }
    void Text(const char* key, const std::string& bytes) { Raw(key, JsonText(bytes)); }
    void Float(const char* key, float v) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
        Raw(key, buf);
    }
    // Small arrays on one line.
    void Inline(const char* key, const std::string& json) { Raw(key, json); }
    void Finish() { std::fputc('\n', Out); }

  private:
    void Item(const char* key) {
        if (!First.empty()) {
            if (!First.back()) std::fputc(',', Out);
            First.back() = false;
            std::fputc('\n', Out);
            for (std::size_t i = 0; i < First.size(); ++i)
                std::fputs("  ", Out);
        }
        if (key) std::fprintf(Out, "\"%s\": ", key);
    }
    void Open(const char* key, char c) {
        Item(key);
        std::fputc(c, Out);
        First.push_back(true);
    }
    void Close(char c) {
        const bool empty = First.back();
        First.pop_back();
        if (!empty) {
            std::fputc('\n', Out);
            for (std::size_t i = 0; i < First.size(); ++i)
                std::fputs("  ", Out);
        }
        std::fputc(c, Out);
    }
    std::FILE* Out;
    std::vector<bool> First;
};

// Entries 0 .. count-1, then the sentinels at SongEndTick + 1 that follow.
template <typename T>
std::size_t EntriesWithSentinels(const std::vector<T>& v, std::int32_t count,
                                 std::int32_t songEndTick) {
    std::size_t n = std::min(v.size(), static_cast<std::size_t>(std::max(count, 0)));
    while (n < v.size() && v[n].Tick == songEndTick + 1)
        ++n;
    return n;
}

template <typename T> std::size_t EntriesInUse(const std::vector<T>& v, std::int32_t count) {
    return std::min(v.size(), static_cast<std::size_t>(std::max(count, 0)));
}

// One value of a record in the JSON form: its key and how it is written.
template <typename T> struct TJsonField {
    const char* Key;
    void (*Put)(TJson& j, const char* key, const T& record);
};

template <typename P> struct TMemberOf;
template <typename T, typename M> struct TMemberOf<M T::*> {
    using Record = T;
    using Value = M;
};

template <auto MemberPtr>
void PutMember(TJson& j, const char* key,
               const typename TMemberOf<decltype(MemberPtr)>::Record& record) {
    using M = typename TMemberOf<decltype(MemberPtr)>::Value;
    const M& value = record.*MemberPtr;
    if constexpr (std::is_same_v<M, std::string>)
        j.Text(key, value);
    else if constexpr (std::is_floating_point_v<M>)
        j.Float(key, value);
    else
        j.Int(key, static_cast<long long>(value));
}

// An event's value that is no plain member: a bit-field or a computed one.
template <auto Get> void PutEventValue(TJson& j, const char* key, const TMidiEvent& e) {
    j.Int(key, static_cast<long long>(Get(e)));
}
template <auto Get> TJsonField<TMidiEvent> EventValue(const char* key) {
    return {key, &PutEventValue<Get>};
}
constexpr auto kKindOf = [](const TMidiEvent& e) { return e.Kind; };
constexpr auto kFlagOf = [](const TMidiEvent& e) { return e.Flag; };
constexpr auto kLengthOf = [](const TMidiEvent& e) { return e.Length(); };

template <auto MemberPtr> auto Field(const char* key) {
    return TJsonField<typename TMemberOf<decltype(MemberPtr)>::Record>{key, &PutMember<MemberPtr>};
}

template <typename T>
void PutRecord(TJson& j, const T& r, const std::vector<TJsonField<T>>& fields) {
    j.BeginObject();
    for (const auto& f : fields)
        f.Put(j, f.Key, r);
    j.EndObject();
}

template <typename Range, typename T>
void PutRecords(TJson& j, const char* key, const Range& records, std::size_t count,
                const std::vector<TJsonField<T>>& fields) {
    j.BeginArray(key);
    std::size_t n = 0;
    for (const auto& r : records) {
        if (n++ == count) break;
        PutRecord(j, r, fields);
    }
    j.EndArray();
}

const std::vector<TJsonField<TTempo>> kTempoFields = {
    Field<&TTempo::Tick>("Tick"),
    Field<&TTempo::Tempo>("Tempo"),
    Field<&TTempo::OrigTempo>("OrigTempo"),
    Field<&TTempo::FileTempo>("FileTempo"),
    Field<&TTempo::BPM>("BPM"),
};
const std::vector<TJsonField<TTimeSign>> kTimeSignFields = {
    Field<&TTimeSign::Tick>("Tick"),
    Field<&TTimeSign::Numerator>("Numerator"),
    Field<&TTimeSign::Denominator>("Denominator"),
    Field<&TTimeSign::ClocksPerClick>("ClocksPerClick"),
    Field<&TTimeSign::ThirtySecondsPerQuarter>("ThirtySecondsPerQuarter"),
};
const std::vector<TJsonField<TTimeZone>> kTimeZoneFields = {
    Field<&TTimeZone::Tick>("Tick"),
    Field<&TTimeZone::Bar>("Bar"),
    Field<&TTimeZone::Beat>("Beat"),
    Field<&TTimeZone::BeatTick>("BeatTick"),
    Field<&TTimeZone::Numerator>("Numerator"),
    Field<&TTimeZone::Denominator>("Denominator"),
    Field<&TTimeZone::BPM>("BPM"),
    Field<&TTimeZone::Tempo>("Tempo"),
    Field<&TTimeZone::MsPerTick>("MsPerTick"),
    Field<&TTimeZone::StartMs>("StartMs"),
};
const std::vector<TJsonField<THyphens>> kSyllableFields = {
    Field<&THyphens::PosText>("PosText"),
    Field<&THyphens::Tick>("Tick"),
    Field<&THyphens::Text>("Text"),
    Field<&THyphens::SavedTick>("SavedTick"),
};
const std::vector<TJsonField<TMidiEvent>> kMelodyNoteFields = {
    Field<&TMidiEvent::Tick>("Tick"),
    Field<&TMidiEvent::Data1>("Data1"),
    Field<&TMidiEvent::Data2>("Data2"),
    EventValue<kFlagOf>("Flag"),
};
// Every field of an event but its data, which is written as hex.
const std::vector<TJsonField<TMidiEvent>> kEventFields = {
    Field<&TMidiEvent::Tick>("Tick"),           Field<&TMidiEvent::TimeMs>("TimeMs"),
    Field<&TMidiEvent::Status>("Status"),       EventValue<kKindOf>("Kind"),
    Field<&TMidiEvent::MetaType>("MetaType"),   EventValue<kFlagOf>("Flag"),
    EventValue<kLengthOf>("Length"),   Field<&TMidiEvent::Data1>("Data1"),
    Field<&TMidiEvent::Data2>("Data2"),         Field<&TMidiEvent::OrigData1>("OrigData1"),
    Field<&TMidiEvent::OrigData2>("OrigData2"),
};

std::string JsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + items[i];
    return out + "]";
}

void PrintJson(TSong& s, bool events) {
    TJson j(stdout);
    j.BeginObject();
    j.Raw("FileName", JsonPath(s.FileName));
    const std::pair<const char*, long long> header[] = {
        {"SourceFormat", s.SourceFormat},
        {"TrackCount", s.TrackCount},
        {"Division", s.Division},
        {"SongEndTick", s.SongEndTick},
        {"SongLengthMs", s.SongLengthMs},
        {"SyllableCount", s.SyllableCount},
        {"LyricSourceType", s.LyricSourceType},
        {"LyricSourceTrack", s.LyricSourceTrack},
        {"PrompterTrackIndex", s.PrompterTrackIndex},
        {"PrompterController", s.PrompterController},
        {"PrompterChannel", s.PrompterChannel},
    };
    for (const auto& [key, value] : header)
        j.Int(key, value);
    std::vector<std::string> bass;
    for (bool b : s.BassChannels)
        bass.push_back(b ? "true" : "false");
    j.Inline("BassChannels", JsonList(bass));
    j.Int("XFChordCount", s.XFChordCount);
    j.Int("XFChordTrack", s.XFChordTrack);
    j.BeginArray("XFChords");
    for (const auto& [sixth, fourth] : s.XFChords)
        j.Inline(nullptr, JsonList({std::to_string(sixth), std::to_string(fourth)}));
    j.EndArray();

    j.BeginArray("Tracks");
    for (auto& t : s.Tracks) {
        j.BeginObject();
        j.Int("EventCount", t.EventCount);
        j.Text("Name", TrackName(t));
        std::vector<std::string> channels;
        for (int c : TrackChannels(t))
            channels.push_back(std::to_string(c));
        j.Inline("Channels", JsonList(channels));
        if (events) {
            j.BeginArray("Events");
            for (const auto& e : t.Events) {
                j.BeginObject();
                for (const auto& f : kEventFields)
                    f.Put(j, f.Key, e);
                j.Raw("Data", "\"" + Hex(e.Data) + "\"");
                j.EndObject();
            }
            j.EndArray();
        }
        j.EndObject();
    }
    j.EndArray();

    PutRecords(j, "Tempos", s.Tempos, EntriesWithSentinels(s.Tempos, s.TempoCount, s.SongEndTick),
               kTempoFields);
    PutRecords(j, "TimeSigns", s.TimeSigns, EntriesInUse(s.TimeSigns, s.TimeSignCount),
               kTimeSignFields);
    PutRecords(j, "TimeZones", s.TimeZones,
               EntriesWithSentinels(s.TimeZones, s.TimeZoneCount(), s.SongEndTick),
               kTimeZoneFields);
    PutRecords(j, "Syllables", s.Syllables, EntriesInUse(s.Syllables, s.SyllableCount),
               kSyllableFields);
    PutRecords(j, "MelodyNotes", s.MelodyNotes, s.MelodyNotes.size(), kMelodyNoteFields);
    j.EndObject();
    j.Finish();
}

// --- plain text for people -------------------------------------------------

std::string Printable(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        const char32_t cp = DecodeByte(TCodePage::Windows1252, b);
        if (cp == U'\r')
            out += "\\r";
        else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
            out += '.';
        else
            AppendUtf8(out, cp);
    }
    return out;
}

const char* MetaName(int type) {
    switch (type) {
    case lv::midi::kMetaSequenceNumber:
        return "sequence number";
    case lv::midi::kMetaText:
        return "text";
    case lv::midi::kMetaCopyright:
        return "copyright";
    case lv::midi::kMetaTrackName:
        return "track name";
    case lv::midi::kMetaInstrument:
        return "instrument";
    case lv::midi::kMetaLyric:
        return "lyric";
    case lv::midi::kMetaMarker:
        return "marker";
    case lv::midi::kMetaCue:
        return "cue point";
    case lv::midi::kMetaPort:
        return "port";
    case lv::midi::kMetaEndOfTrack:
        return "end of track";
    case lv::midi::kMetaTempo:
        return "tempo";
    case lv::midi::kMetaSmpteOffset:
        return "SMPTE offset";
    case lv::midi::kMetaTimeSignature:
        return "time signature";
    case lv::midi::kMetaKeySignature:
        return "key signature";
    case lv::midi::kMetaSequencerSpecific:
        return "sequencer specific";
    default:
        return "meta";
    }
}

// The text of the syllables from entry `from` to the next line break; `from`
// moves past the break.
std::string LyricLine(const TSong& s, std::size_t& from) {
    std::string line;
    const std::size_t n = EntriesInUse(s.Syllables, s.SyllableCount);
    for (; from < n; ++from) {
        if (s.Syllables[from].Text == "\r") {
            ++from;
            break;
        }
        line += s.Syllables[from].Text;
    }
    return line;
}

// "03:07"
std::string MinutesSeconds(std::int32_t ms) {
    const std::int32_t seconds = (std::max(ms, 0) + 500) / 1000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

void PrintEvents(const TTrack& t) {
    for (const auto& e : t.Events) {
        std::printf("      %8d %8d ms  ", e.Tick, e.TimeMs);
        if (e.IsChannel())
            std::printf("%02X %3d %3d\n", e.Status, e.Data1, e.Data2);
        else if (e.IsMeta())
            std::printf("meta %d %s \"%s\"\n", e.MetaType, MetaName(e.MetaType),
                        Printable(e.Data).c_str());
        else
            std::printf("sysex %02X, %d bytes\n", e.Status, e.Length());
    }
}

void Label(const char* text) {
    std::printf("%-16s", text);
}

// Track numbers and channels count from 1, as people count them.
void PrintPlain(const TSong& s, bool events) {
    Label("File:");
    std::printf("%s\n", s.FileName.c_str());
    if (s.SyllableCount > 0) {
        std::size_t next = 0;
        const std::string title = LyricLine(s, next);
        const std::string performer = LyricLine(s, next);
        Label("Title:");
        std::printf("%s\n", Printable(title).c_str());
        Label("Performer:");
        std::printf("%s\n", Printable(performer).c_str());
    }
    Label("Format:");
    std::printf("%d, %d track%s, %d ticks per quarter\n", s.SourceFormat, s.TrackCount,
                s.TrackCount == 1 ? "" : "s", s.Division);
    if (!s.Tempos.empty()) {
        Label("Tempo:");
        std::printf("%d BPM at the start", s.Tempos[0].BPM);
        // Entries past the end of the song only carry the last tempo on.
        int changes = 0;
        for (std::size_t i = 1, n = EntriesInUse(s.Tempos, s.TempoCount); i < n; ++i)
            changes += s.Tempos[i].Tick <= s.SongEndTick ? 1 : 0;
        if (changes > 0) std::printf(", %d change%s", changes, changes == 1 ? "" : "s");
        std::printf("\n");
    }
    if (!s.TimeSigns.empty()) {
        Label("Time signature:");
        std::printf("%d/%d at the start\n", s.TimeSigns[0].Numerator, s.TimeSigns[0].Denominator);
    }
    Label("Length:");
    std::printf("%s (%d ms, %d ticks)\n", MinutesSeconds(s.SongLengthMs).c_str(), s.SongLengthMs,
                s.SongEndTick);
    if (s.PrompterTrackIndex >= 0) {
        Label("Prompter data:");
        std::printf("track %d, controller %d, channel %d\n", s.PrompterTrackIndex + 1,
                    s.PrompterController, s.PrompterChannel + 1);
    }
    if (s.XFChordCount > 0) {
        Label("XF chords:");
        std::printf("%d in track %d\n", s.XFChordCount, s.XFChordTrack + 1);
    }

    std::printf("Tracks:\n");
    std::size_t nameWidth = 16;
    for (std::size_t i = 0; i < s.TrackCount && i < s.Tracks.size(); ++i)
        nameWidth = std::max(nameWidth, Printable(TrackName(s.Tracks[i])).size());
    nameWidth = std::min<std::size_t>(nameWidth, 32);
    for (std::size_t i = 0; i < s.Tracks.size(); ++i) {
        const TTrack& t = s.Tracks[i];
        std::string name, channels;
        if (i == s.LyricsTrackIndex()) {
            name = "(lyrics track)";
        } else if (i == s.PrompterTrackIndexOfModel()) {
            name = "(prompter track)";
        } else {
            name = Printable(TrackName(t));
            for (int c : TrackChannels(t))
                channels += (channels.empty() ? "channel " : ", ") + std::to_string(c);
        }
        const std::string number = i < s.TrackCount ? std::to_string(i + 1) : "";
        std::printf("  %3s  %-*s  %6d events%s%s\n", number.c_str(), static_cast<int>(nameWidth),
                    name.c_str(), t.EventCount, channels.empty() ? "" : "  ", channels.c_str());
        if (events) PrintEvents(t);
    }

    Label("Lyrics:");
    if (s.SyllableCount <= 0) {
        std::printf("none\n");
        return;
    }
    // Every break ends a line; text after the last break is a line as well.
    int lines = 0;
    const std::size_t entries = EntriesInUse(s.Syllables, s.SyllableCount);
    for (std::size_t i = 0; i < entries; ++i)
        lines += s.Syllables[i].Text == "\r" || i + 1 == entries ? 1 : 0;
    // Lyric events were all gathered in the lyrics track; text events stay in their track.
    const std::string source = static_cast<std::size_t>(s.LyricSourceTrack) == s.LyricsTrackIndex()
                                   ? std::string("the lyrics track")
                                   : "track " + std::to_string(s.LyricSourceTrack + 1);
    std::printf("%d entries, %d lines, from the %s events of %s\n", s.SyllableCount, lines,
                s.LyricSourceType == lv::midi::kMetaText ? "text" : "lyric", source.c_str());
    // The lyrics as the window shows them, one song line per line, each line
    // with the position of its first syllable.
    std::string line;
    std::string pos;
    for (std::size_t i = 0, n = EntriesInUse(s.Syllables, s.SyllableCount); i < n; ++i) {
        const auto& h = s.Syllables[i];
        if (pos.empty()) pos = h.PosText;
        if (h.Text == "\r") {
            std::printf("  %-12s %s\n", pos.c_str(), Printable(line).c_str());
            line.clear();
            pos.clear();
        } else {
            line += h.Text;
        }
    }
    if (!line.empty()) std::printf("  %-12s %s\n", pos.c_str(), Printable(line).c_str());
}

int RunInfo(const TArgs& args, const TSongOptions& options) {
    TCliSong opened(options, args.Words[0]);
    if (args.Has("--json"))
        PrintJson(opened.Song, args.Has("--events"));
    else
        PrintPlain(opened.Song, args.Has("--events"));
    return 0; // whether it reached standard output is checked as the command line ends
}

} // namespace

static const TCliRegistration reg{{"info",
                                   "FILE",
                                   "what a song holds: tracks, tempo, lyrics",
                                   {{"--json", "", "the song's model as JSON, for scripts"},
                                    {"--events", "", "every event of every track as well"}},
                                   TShared::Song,
                                   "",
                                   RunInfo}};

} // namespace lv::cli
