/*
 * Turns the song's lyrics into the soft-karaoke text form and recognises that form in a song that
 * was read. CollectKaraokeHeaders gathers the "@" header lines from the file tracks' text events.
 * BuildSoftKaraokeTrack makes the "Words" track from the song's stored header lines, the lyric
 * table's title and performer entries and the lyric events of the lyrics track.
 * TSoftKaraokeFilter, built from that track, tells a writer which old text events it replaces,
 * while IsSoftKaraokeSource and IsSoftKaraokeWordsTrack decide whether a song or a track already
 * has this form.
 */
#include "writer/SoftKaraoke.h"

#include <algorithm>
#include <iterator>

#include "model/LyricHeader.h"
#include "model/Lyrics.h"

namespace lv {

namespace {

// "@T" lines are not accepted, so they are never collected; BuildSoftKaraokeTrack writes its own
// from the title and performer entries.
bool IsHeaderLine(const std::string& text) {
    if (text.size() < 2 || text[0] != '@') return false;
    return text[1] == 'K' || text[1] == 'V' || text[1] == 'I' || text[1] == 'L' || text[1] == 'W';
}

std::string LineText(const AHyphens& table, std::int32_t from, std::int32_t to,
                     TTextEncoding encoding) {
    std::string out = ShownText(table, from, to, encoding);
    // Trailing blanks go, so an entry of blanks alone yields "" and no "@T" line is written for
    // it.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

std::vector<std::string> CollectKaraokeHeaders(const TSong& song) {
    std::vector<std::string> lines;
    // Only tracks below TrackCount are read, capped at the vector's size so a mismatch cannot
    // index past it.
    const std::size_t tracks = std::min<std::size_t>(song.TrackCount, song.Tracks.size());
    for (std::size_t t = 0; t < tracks; ++t)
        for (const TMidiEvent& e : song.Tracks[t].Events.List()) {
            if (!e.IsMeta(midi::kMetaText) || e.Length() <= 0) continue;
            // Cut at the first NUL, then the line end is stripped: "@KMIDI KARAOKE FILE\r\n"
            // becomes "@KMIDI KARAOKE FILE", and the same line in a later track is then skipped as
            // a duplicate.
            std::string text = e.Data.substr(0, e.Data.find('\0'));
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
                text.pop_back();
            if (IsHeaderLine(text) && std::find(lines.begin(), lines.end(), text) == lines.end())
                lines.push_back(std::move(text));
        }
    return lines;
}

TEventList BuildSoftKaraokeTrack(const TSong& song) {
    TEventList out;
    out.push_back(MakePortHead());
    out.push_back(MakeMetaEvent(midi::kMetaTrackName, kSoftKaraokeTrackName, 0));
    auto text = [&](const std::string& data, std::int32_t tick) {
        out.push_back(MakeMetaEvent(midi::kMetaText, data, tick));
    };

    // Header lines: the song's own, "@K" and "@V" first, "@T" title and performer.
    const std::vector<std::string>& own = song.KaraokeHeaders;
    // Reads l[1], so each stored header line needs at least two characters, as IsHeaderLine
    // guarantees for collected ones.
    auto has = [&](char kind) {
        return std::any_of(own.begin(), own.end(),
                           [kind](const std::string& l) { return l[1] == kind; });
    };
    // The "@K" lines come first, then the "@V" lines; a default is written only for a kind the
    // song has none of.
    for (char kind : {'K', 'V'}) {
        if (!has(kind)) text(kind == 'K' ? "@KMIDI KARAOKE FILE" : "@V0100", 0);
        for (const std::string& l : own)
            if (l[1] == kind) text(l, 0);
    }
    for (const std::string& l : own)
        if (l[1] != 'K' && l[1] != 'V') text(l, 0);
    const AHyphens& table = song.Lyrics.Entries();
    const std::int32_t count = song.Lyrics.Count();
    const bool emptyHeader = HasEmptyHeader(table, count);
    if (!emptyHeader) {
        const std::int32_t titleEnd = TitleEntryCount(table, count);
        const std::int32_t headerEnd = HeaderEntryCount(table, count);
        for (const std::string& l : {LineText(table, 0, titleEnd, song.TextEncoding),
                                     LineText(table, titleEnd, headerEnd, song.TextEncoding)})
            if (!l.empty()) text("@T" + l, 0);
    }

    // The syllables: the lyric events as the file carries them, after the
    // copyright line at tick 0 and the title and performer lines.
    if (song.Tracks.size() > song.LyricsTrackIndex() && song.Lyrics.Count() > 0) {
        std::vector<const TMidiEvent*> lyrics;
        for (const TMidiEvent& e : song.Tracks[song.LyricsTrackIndex()].Events.List())
            if (e.IsMeta(midi::kMetaLyric) && e.Length() > 0) lyrics.push_back(&e);
        std::size_t i = 0;
        if (!song.Config.CopyrightString.empty() && lyrics.size() >= 2 && lyrics[0]->Tick == 0 &&
            lyrics[0]->Data == song.Config.CopyrightString && IsLineBreak(lyrics[1]->Data))
            i = 2;
        // The title's and the performer's line breaks; an empty performer line
        // that opening puts back by itself has none in the file.
        const int headerBreaks = EmptyPerformerLineImplied(table, count) ? 1 : 2;
        // Skips past the title and performer breaks: for "Title", break, "Singer", break, "la", i
        // stops at "la".
        for (int breaks = 0; !emptyHeader && i < lyrics.size() && breaks < headerBreaks; ++i)
            if (IsLineBreak(lyrics[i]->Data)) ++breaks;
        // pending counts the line breaks since the last syllable: 0 gives no mark, 1 gives "/", 2
        // or more give "\". For "a", break, "b", break, break, "c" the output is "\a", "/b", "\c".
        int pending = 2; // the lyric starts a paragraph
        for (; i < lyrics.size(); ++i) {
            const TMidiEvent& e = *lyrics[i];
            if (IsLineBreak(e.Data)) {
                ++pending;
                continue;
            }
            const char* mark = pending >= 2 ? "\\" : pending == 1 ? "/" : "";
            text(mark + ShownSyllable(e.Data, song.TextEncoding), e.Tick);
            pending = 0;
        }
    }
    out.push_back(MakeEndOfTrack(song.SongEndTick));
    return out;
}

namespace {
std::string Unmarked(const std::string& data) {
    std::string text = data.substr(0, data.find('\0'));
    // Only one leading mark is removed, so "/la" and "la" at the same tick compare alike.
    if (!text.empty() && (text[0] == '/' || text[0] == '\\')) text.erase(0, 1);
    return text;
}
// A header line as it compares: without the line end some files put after it.
std::string HeaderText(const std::string& data) {
    std::string text = data.substr(0, data.find('\0'));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}
} // namespace

// Events that are not text events, such as the track name, are ignored. Header lines are kept
// without regard to tick, and syllables by tick and unmarked text.
TSoftKaraokeFilter::TSoftKaraokeFilter(const TEventList& words) {
    for (const TMidiEvent& e : words) {
        if (!e.IsMeta(midi::kMetaText)) continue;
        if (!e.Data.empty() && e.Data[0] == '@')
            Headers.insert(HeaderText(e.Data));
        else
            Syllables.insert({e.Tick, Unmarked(e.Data)});
    }
}

bool TSoftKaraokeFilter::Replaced(const TMidiEvent& e) const {
    if (!e.IsMeta(midi::kMetaText)) return false;
    return Headers.count(HeaderText(e.Data)) > 0 || Syllables.count({e.Tick, Unmarked(e.Data)}) > 0;
}

bool IsSoftKaraokeWordsTrack(const TTrack& track) {
    bool named = false;
    for (const TMidiEvent& e : track.Events.List()) {
        // Any channel message or sysex event means the track carries more than text, so it is not
        // treated as a words track.
        if (e.Kind == TEventKind::Short || e.Status == midi::kSysEx ||
            e.Status == midi::kSysExEscape)
            return false;
        if (e.IsMeta(midi::kMetaTrackName) && e.Data == kSoftKaraokeTrackName) named = true;
    }
    return named;
}

bool IsSoftKaraokeSource(const TSong& song) {
    const std::size_t tracks = std::min<std::size_t>(song.TrackCount, song.Tracks.size());
    for (std::size_t t = 0; t < tracks; ++t)
        if (IsSoftKaraokeWordsTrack(song.Tracks[t])) return true;
    // Without lyrics, only a "Words" track found above makes the song count as soft karaoke.
    if (song.Lyrics.Count() <= 0) return false;
    // Header lines in text events: a soft-karaoke file, also when it was
    // written here as format 0 (its words then share the one track).
    if (!song.KaraokeHeaders.empty()) return true;
    if (song.LyricSourceType != midi::kMetaText) return false;
    if (song.LyricSourceTrack < 0 || static_cast<std::size_t>(song.LyricSourceTrack) >= tracks)
        return false;
    for (const TMidiEvent& e :
         song.Tracks[static_cast<std::size_t>(song.LyricSourceTrack)].Events.List()) {
        if (!e.IsMeta(midi::kMetaText)) continue;
        const std::string text(e.Data.data(), e.Data.size());
        const std::size_t at = text.find_first_not_of(' ');
        // The first non-blank character decides; a text of blanks alone gives npos and is passed
        // over.
        if (at != std::string::npos && (text[at] == '\\' || text[at] == '/')) return true;
    }
    return false;
}

} // namespace lv
