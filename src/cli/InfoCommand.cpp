// lyrivox-cli info FILE [--json] [--events]: opens a song with the whole open
// pipeline and prints what a person looks for first, or its model. The JSON
// form is a stable interface for scripts: keys are the model's own names
// (plus each track's "Name" and "Channels", numbered 1 .. 16 as people count
// them), text values are the bytes decoded as Windows-1252 (every byte keeps a
// character of its own); the file name is the path as given, or decoded as
// Windows-1252 when it is no UTF-8.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "CliCommand.h"
#include "JsonOutput.h"
#include "SongIo.h"
#include "lyrics/TextView.h"
#include "model/Song.h"
#include "session/OpenSong.h"
#include "text/CodePage.h"

namespace lv::cli {

namespace {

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

// Entries 0 .. count-1, then the sentinels at SongEndTick + 1 that follow.
template <typename T>
std::size_t EntriesWithSentinels(const std::vector<T>& v, std::int32_t count,
                                 std::int32_t songEndTick) {
    std::size_t n = std::min(v.size(), static_cast<std::size_t>(std::max(count, 0)));
    while (n < v.size() && v[n].Tick == songEndTick + 1)
        ++n;
    return n;
}

// --- JSON ---------------------------------------------------------------

// Every number goes in as a plain integer, whatever its type in the model.
template <typename T> std::int64_t Int(T value) {
    return static_cast<std::int64_t>(value);
}

TJson ToJson(const TTempo& t) {
    return {{"Tick", Int(t.Tick)},
            {"Tempo", Int(t.Tempo)},
            {"OrigTempo", Int(t.OrigTempo)},
            {"FileTempo", Int(t.FileTempo)},
            {"BPM", Int(t.BPM)}};
}

TJson ToJson(const TTimeSign& t) {
    return {{"Tick", Int(t.Tick)},
            {"Numerator", Int(t.Numerator)},
            {"Denominator", Int(t.Denominator)},
            {"ClocksPerClick", Int(t.ClocksPerClick)},
            {"ThirtySecondsPerQuarter", Int(t.ThirtySecondsPerQuarter)}};
}

TJson ToJson(const TTimeZone& z) {
    return {{"Tick", Int(z.Tick)},
            {"Bar", Int(z.Bar)},
            {"Beat", Int(z.Beat)},
            {"BeatTick", Int(z.BeatTick)},
            {"Numerator", Int(z.Numerator)},
            {"Denominator", Int(z.Denominator)},
            {"BPM", Int(z.BPM)},
            {"Tempo", Int(z.Tempo)},
            {"MsPerTick", JsonFloat(z.MsPerTick)},
            {"StartMs", Int(z.StartMs)}};
}

TJson ToJson(const THyphens& h) {
    return {{"PosText", JsonText(h.PosText)},
            {"Tick", Int(h.Tick)},
            {"Text", JsonText(h.Text)},
            {"SavedTick", Int(h.SavedTick)}};
}

TJson MelodyNoteJson(const TMidiEvent& e) {
    return {{"Tick", Int(e.Tick)},
            {"Data1", Int(e.Data1)},
            {"Data2", Int(e.Data2)},
            {"Flag", Int(e.Flag)}};
}

// Every field of an event; its data as lower-case hex.
TJson EventJson(const TMidiEvent& e) {
    return {
        {"Tick", Int(e.Tick)},           {"TimeMs", Int(e.TimeMs)},       {"Status", Int(e.Status)},
        {"Kind", Int(e.Kind)},           {"MetaType", Int(e.MetaType)},   {"Flag", Int(e.Flag)},
        {"Length", Int(e.Length())},     {"Data1", Int(e.Data1)},         {"Data2", Int(e.Data2)},
        {"OrigData1", Int(e.OrigData1)}, {"OrigData2", Int(e.OrigData2)}, {"Data", Hex(e.Data)}};
}

// The first count records, each as its record's JSON.
template <typename Range, typename Convert>
TJson Records(const Range& records, std::size_t count, Convert convert) {
    TJson out = TJson::array();
    for (const auto& r : records) {
        if (out.size() == count) break;
        out.push_back(convert(r));
    }
    return out;
}

TJson SongJson(const TSong& s, bool events) {
    TJson j = {
        {"FileName", JsonPath(s.FileName)},
        {"SourceFormat", Int(s.SourceFormat)},
        {"TrackCount", Int(s.TrackCount)},
        {"Division", Int(s.Division)},
        {"SongEndTick", Int(s.SongEndTick)},
        {"SongLengthMs", Int(s.SongLengthMs)},
        {"SyllableCount", Int(s.Lyrics.Count())},
        {"LyricSourceType", Int(s.LyricSourceType)},
        {"LyricSourceTrack", Int(s.LyricSourceTrack)},
        {"PrompterTrackIndex", Int(s.PrompterTrackIndex)},
        {"PrompterController", Int(s.PrompterController)},
        {"PrompterChannel", Int(s.PrompterChannel)},
    };
    TJson& bass = j["BassChannels"] = TJson::array();
    for (bool b : s.BassChannels)
        bass.push_back(b);
    j["XFChordCount"] = Int(s.XFChordCount);
    j["XFChordTrack"] = Int(s.XFChordTrack);
    TJson& chords = j["XFChords"] = TJson::array();
    for (const auto& [sixth, fourth] : s.XFChords)
        chords.push_back({Int(sixth), Int(fourth)});

    TJson& tracks = j["Tracks"] = TJson::array();
    for (const auto& t : s.Tracks) {
        TJson track = {{"EventCount", Int(t.EventCount)},
                       {"Name", JsonText(TrackName(t))},
                       {"Channels", TrackChannels(t)}};
        if (events) track["Events"] = Records(t.Events, t.Events.size(), EventJson);
        tracks.push_back(std::move(track));
    }

    const auto record = [](const auto& r) { return ToJson(r); };
    j["Tempos"] = Records(s.Tempos, s.Tempos.size(), record);
    j["TimeSigns"] = Records(s.TimeSigns, s.TimeSigns.size(), record);
    j["TimeZones"] = Records(
        s.TimeZones, EntriesWithSentinels(s.TimeZones, s.TimeZoneCount(), s.SongEndTick), record);
    j["Syllables"] = Records(s.Lyrics.Entries(), s.Lyrics.Count(), record);
    j["MelodyNotes"] = Records(s.MelodyNotes, s.MelodyNotes.size(), MelodyNoteJson);
    return j;
}

// Line by line, as every printing command writes: the last line is still
// buffered when the program checks standard output, so a full disk or a closed
// output is reported with its own reason.
void PrintJson(const TSong& s, bool events) {
    const std::string text = IndentedJson(SongJson(s, events));
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size() - 1) + 1;
        std::fwrite(text.data() + from, 1, end - from, stdout);
        from = end;
    }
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
    const std::size_t n = s.Lyrics.Count();
    for (; from < n; ++from) {
        if (s.Lyrics.Entries()[from].Text == "\r") {
            ++from;
            break;
        }
        line += s.Lyrics.Entries()[from].Text;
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
    if (s.Lyrics.Count() > 0) {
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
        for (std::size_t i = 1, n = s.Tempos.size(); i < n; ++i)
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
    if (s.Lyrics.Count() <= 0) {
        std::printf("none\n");
        return;
    }
    // Every break ends a line; text after the last break is a line as well.
    int lines = 0;
    const std::size_t entries = s.Lyrics.Count();
    for (std::size_t i = 0; i < entries; ++i)
        lines += s.Lyrics[i].Text == "\r" || i + 1 == entries ? 1 : 0;
    // Lyric events were all gathered in the lyrics track; text events stay in their track.
    const std::string source = static_cast<std::size_t>(s.LyricSourceTrack) == s.LyricsTrackIndex()
                                   ? std::string("the lyrics track")
                                   : "track " + std::to_string(s.LyricSourceTrack + 1);
    std::printf("%d entries, %d lines, from the %s events of %s\n", s.Lyrics.Count(), lines,
                s.LyricSourceType == lv::midi::kMetaText ? "text" : "lyric", source.c_str());
    // The lyrics as the window shows them, one song line per line, each line
    // with the position of its first syllable.
    std::string line;
    std::string pos;
    for (std::size_t i = 0, n = s.Lyrics.Count(); i < n; ++i) {
        const auto& h = s.Lyrics[i];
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
