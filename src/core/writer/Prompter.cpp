#include "writer/Prompter.h"

#include <algorithm>
#include <cmath>

#include "model/Errors.h"
#include "model/Lyrics.h"
#include "model/PrompterCommands.h"
#include "model/TimeMap.h"
#include "text/MessagesWriter.h"
#include "writer/PrompterStream.h"

namespace lv {

namespace {

// Cursor position as the display takes it: column, then the line (six bytes
// from line 100 on).
void MakeCommand(TSHyphens& entry, int line, int column) {
    if (line < 100) {
        entry.Command = {9,  static_cast<std::uint8_t>(column + 28),
                         10, static_cast<std::uint8_t>(line + 28),
                         0,  0};
        entry.CommandSize = 1;
    } else {
        entry.Command = {9,  static_cast<std::uint8_t>(column + 28),
                         16, static_cast<std::uint8_t>(line / 100 + 28),
                         10, static_cast<std::uint8_t>(line % 100 + 28)};
        entry.CommandSize = 2;
    }
}

// The last two bytes of a short command are never sent.
int CommandBytes(const TSHyphens& e) {
    return e.CommandSize == 2 ? 6 : 4;
}

// Falls back to 500000 microseconds per quarter over Division, rounded through float: Division 480
// gives about 1.0417. Division 0 gives 0, which leaves the lead at 0.
double FirstZoneMsPerTick(const TSong& song) {
    if (!song.TimeZones.empty() && song.TimeZones[0].MsPerTick > 0.f)
        return static_cast<double>(song.TimeZones[0].MsPerTick);
    if (song.Division == 0) return 0.0;
    return static_cast<double>(static_cast<float>(500000.0 / 1000.0 / song.Division));
}

} // namespace

TPrompterPlan PlanPrompterStream(const TSong& song, std::string* tooManyLines) {
    TPrompterPlan plan;
    const TConfiguration& cfg = song.Config;

    // P2: the line table.
    ASHyphens& table = plan.Lines;
    if (!cfg.CopyrightString.empty()) {
        table.push_back(TSHyphens{0, {}, 1, cfg.CopyrightString});
        table.push_back(TSHyphens{4, {}, 1, "\r"});
    }
    const std::int32_t count = song.Lyrics.Count();
    for (std::int32_t i = 0; i < count; ++i)
        table.push_back(TSHyphens{song.Lyrics[i].Tick, {}, 1, song.Lyrics[i].Text});
    if (table.size() > 65535) throw ERangeError("prompter line table above 65535 entries");

    // P3: lead, spacing, cursor commands.
    const double m = FirstZoneMsPerTick(song);
    // The offset and 150 ms are each converted to ticks and rounded on their own. Example: m
    // 1.0417 and offset 0 give lead 144.
    std::int64_t lead = 0;
    if (m > 0.0)
        lead = static_cast<std::int64_t>(std::nearbyint(cfg.PrompterTimeOffset / m)) +
               static_cast<std::int64_t>(std::nearbyint(150.0 / m));
    if (lead < 0 || lead > 65535) throw ERangeError("prompter lead above 65535 ticks");
    plan.Lead = static_cast<std::int32_t>(lead);
    // Each entry stays at least 4 ticks, one stream value, after the previous one. Example: lead
    // 144 turns ticks 100 and 150 into 0 and 6.
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::int64_t t = static_cast<std::int64_t>(table[i].Tick) - lead;
        if (t < 0) t = 0;
        if (i > 0 && t < static_cast<std::int64_t>(table[i - 1].Tick) + 4)
            t = table[i - 1].Tick + 4;
        table[i].Tick = static_cast<std::int32_t>(std::min<std::int64_t>(t, INT32_MAX));
    }
    // Each entry's command places the cursor after that entry's own text. An entry holding a
    // carriage return starts the next line at column 0.
    int line = 0;
    std::size_t column = 0;
    for (auto& e : table) {
        if (e.Text.find('\r') != std::string::npos) {
            ++line;
            column = 0;
        } else {
            column += e.Text.size();
        }
        if (line >= 10000) {
            if (tooManyLines) *tooManyLines = Tr(song.Language, msg::PrompterTooManyLines);
            plan.Lines.clear();
            plan.Values.clear();
            return plan;
        }
        MakeCommand(e, line, static_cast<int>(std::min<std::size_t>(column, 79)));
    }

    // P4: the stream, with framed cursor commands between text values.
    std::vector<std::uint8_t>& v = plan.Values;
    // The header is 24, the signature, 25, 15, then font (18) and height (19), each as value+28,
    // 26 for inverse video, and 22 to open the text.
    v.push_back(24);
    for (const char* s = kPrompterSignature; *s; ++s)
        v.push_back(static_cast<std::uint8_t>(*s));
    v.push_back(25);
    v.push_back(15);
    v.push_back(18);
    v.push_back(static_cast<std::uint8_t>(cfg.PrompterFont + 28));
    v.push_back(19);
    v.push_back(static_cast<std::uint8_t>(cfg.PrompterFontHeight + 28));
    if (cfg.PrompterInversVideo) v.push_back(26);
    v.push_back(22);

    // due indexes the next entry whose command is still unsent. A line-break entry that is not the
    // last one is passed over, so its command is never sent.
    std::size_t due = 0;
    auto skipLineBreak = [&] {
        if (due < table.size() && due + 1 != table.size() && IsLineBreak(table[due].Text)) ++due;
    };
    for (const auto& entry : table) {
        for (const char ch : entry.Text) {
            const auto c = static_cast<std::uint8_t>(ch);
            // Bytes from 156 on go as escape 27 plus the byte minus 128, so 0xE0 becomes 27, 96.
            if (c < 128) {
                v.push_back(c);
            } else if (c >= 156) {
                v.push_back(27);
                v.push_back(static_cast<std::uint8_t>(c - 128));
            } // 128..155 have no place on the display
            // The value just pushed gets tick 4+4k. At most one command follows each text byte, so
            // commands can run late.
            const std::int64_t lastTick = 4 + 4 * static_cast<std::int64_t>(v.size() - 1);
            if (due < table.size() && table[due].Tick <= lastTick) {
                v.push_back(23);
                for (int k = 0; k < CommandBytes(table[due]); ++k)
                    v.push_back(table[due].Command[k]);
                v.push_back(22);
                ++due;
                skipLineBreak();
            }
        }
    }
    v.push_back(23);
    v.push_back(12);

    // Commands still due follow unframed. Each starts after the stream and
    // after the previous command's last byte, so no two commands interleave.
    std::int64_t next = 4 + 4 * static_cast<std::int64_t>(v.size());
    while (due < table.size()) {
        const TSHyphens& e = table[due];
        // Each byte takes its own 4 ticks from the later of the entry's tick and next. Example:
        // with 50 stream values next is 204, so a 4-byte command due at 100 takes ticks 204 to
        // 216, and next becomes 220.
        std::int64_t t = std::max<std::int64_t>(e.Tick, next);
        for (int k = 0; k < CommandBytes(e); ++k, t += 4)
            plan.Unframed.emplace_back(
                static_cast<std::int32_t>(std::min<std::int64_t>(t, INT32_MAX)), e.Command[k]);
        next = t;
        ++due;
        skipLineBreak();
    }
    return plan;
}

void ClearSongStart(TSong& song) {
    const std::uint8_t ccStatus = static_cast<std::uint8_t>(
        midi::kController | (song.Config.PrompterMidiChannel & midi::kChannelMask));
    for (std::size_t t = 0; t < song.TrackCount && t < song.Tracks.size(); ++t) {
        auto& list = song.Tracks[t].Events;
        if (list.empty()) continue;
        const auto last = std::prev(list.end());

        // Events below tick 4 stay, and the final event is never moved. Afterwards the ticks are
        // made non-decreasing from the first event beyond 60. Example: 2, 10, 30, 61, 80 become 2,
        // 61, 62, 62, 80.
        auto it =
            std::find_if(list.begin(), list.end(), [](const TMidiEvent& e) { return e.Tick >= 4; });
        if (it != list.end() && it != last) {
            std::int32_t tick = 61;
            for (; it != last; ++it)
                if (it->Tick <= 60) it->Tick = tick++;
            it = std::find_if(list.begin(), list.end(),
                              [](const TMidiEvent& e) { return e.Tick > 60; });
            if (it != list.end() && it != last) {
                for (auto succ = std::next(it); succ != list.end(); ++it, ++succ)
                    if (succ->Tick < it->Tick) succ->Tick = it->Tick;
            }
        }
        // Stray prompter commands in the music tracks become empty texts,
        // which the writer leaves out.
        for (auto e = list.begin(); e != last; ++e) {
            if (e->Kind == TEventKind::Short && e->Status == ccStatus &&
                e->Data1 == song.Config.PrompterCmdController) {
                e->Status = midi::kMeta;
                e->Kind = TEventKind::Long;
                e->MetaType = midi::kMetaText;
                e->Data.clear();
                e->Data1 = e->Data2 = e->OrigData1 = e->OrigData2 = 0;
            }
        }
    }
}

void BuildPrompterTrack(TSong& song, TSongContext& ctx) {
    if (!song.SongLoaded) return;
    RemovePrompterCommands(song);
    ClearSongStart(song);
    song.PrompterTrackIndex = static_cast<std::int16_t>(song.TrackCount + 1);
    song.PrompterController = song.Config.PrompterCmdController;
    song.PrompterChannel = song.Config.PrompterMidiChannel;

    std::string tooMany;
    const TPrompterPlan plan = PlanPrompterStream(song, &tooMany);
    // By this point the old prompter commands are already removed and the song start is already
    // cleared.
    if (!tooMany.empty()) {
        ctx.UserDialogs().Message(tooMany, std::string(kAppTitle) +
                                               Tr(song.Language, msg::PrompterCaptionSuffix));
        return;
    }

    const std::uint8_t ch = song.Config.PrompterMidiChannel & midi::kChannelMask;
    const std::uint8_t cc = song.Config.PrompterCmdController & midi::kDataMask;
    const auto noteOn = static_cast<std::uint8_t>(midi::kNoteOn | ch);
    const auto control = static_cast<std::uint8_t>(midi::kController | ch);
    std::vector<TMidiEvent> events;
    if (song.Config.PrompterForYamaha) {
        // The start note: on at tick 3, off (velocity 0) at tick 6.
        events.push_back(
            MakeShortEvent(noteOn, midi::kPrompterStartKey, midi::kPrompterStartVelocity, 3));
        events.push_back(MakeShortEvent(noteOn, midi::kPrompterStartKey, 0, 6));
    }
    for (std::size_t k = 0; k < plan.Values.size(); ++k)
        events.push_back(
            MakeShortEvent(control, cc, plan.Values[k], static_cast<std::int32_t>(4 + 4 * k)));
    for (const auto& [tick, value] : plan.Unframed)
        events.push_back(MakeShortEvent(control, cc, value, tick));
    // Each goes before the first event with a greater tick: equal ticks keep
    // the order in which they were made.
    std::stable_sort(events.begin(), events.end(),
                     [](const TMidiEvent& a, const TMidiEvent& b) { return a.Tick < b.Tick; });

    TTrack& track = song.PrompterTrack();
    if (track.Events.empty()) return;
    const auto end = std::prev(track.Events.end());
    auto at = track.Events.begin();
    for (TMidiEvent& e : events) {
        if (e.Tick >= end->Tick) break; // nothing at or after the song's end
        // at only moves forward, so a new event follows any existing events that have the same
        // tick.
        while (at != end && at->Tick <= e.Tick)
            ++at;
        track.Insert(at, std::move(e), true);
    }
    ComputeEventTimes(song);
}

} // namespace lv
