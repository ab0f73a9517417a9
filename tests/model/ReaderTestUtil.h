#pragma once
// Reading fixtures into a song and looking at its lists.
#include <string>
#include <vector>

#include "SmfBuilder.h"
#include "model/Reader.h"
#include "model/Song.h"
#include "model/SongContext.h"
#include "text/Messages.h"

namespace lvtest {

// The reader, and the decision about an older prompter's commands asked as a
// window would ask it.
inline void ReadImage(lv::TSong& song, lv::TSongContext& ctx, const lv::AByte& image) {
    song.PrompterTrackIndex = -1;
    lv::ReadMidiFile(song, ctx, image);
    const bool remove =
        lv::PrompterCommandsChoiceOpen(song, ctx) &&
        ctx.UserDialogs().AskYesNo(lv::PrompterCommandsQuestion(song), lv::kAppTitle);
    lv::CompleteReading(song, ctx, remove);
}
// The same without a window: questions are answered No.
inline void ReadImage(lv::TSong& song, const lv::AByte& image) {
    lv::TSongContext ctx;
    ReadImage(song, ctx, image);
}

// The list of one track as a vector, for indexing in tests.
inline std::vector<lv::TMidiEvent> EventsOf(const lv::TTrack& track) {
    return {track.Events.begin(), track.Events.end()};
}

// Channel events of a track as (tick, status, data1, data2).
struct TShort {
    int Tick, Status, Data1, Data2;
    bool operator==(const TShort&) const = default;
};
inline std::vector<TShort> ShortsOf(const lv::TTrack& track) {
    std::vector<TShort> out;
    for (const auto& e : track.Events)
        if (e.Kind == lv::TEventKind::Short) out.push_back({e.Tick, e.Status, e.Data1, e.Data2});
    return out;
}

inline std::vector<std::string> LyricTexts(lv::TSong& song) {
    std::vector<std::string> out;
    for (const auto& e : song.LyricsTrack().Events)
        if (e.IsMeta(5)) out.push_back(e.Data);
    return out;
}

} // namespace lvtest
