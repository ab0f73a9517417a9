#include "lyrics/LinkCheck.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

#include "lyrics/Linking.h"
#include "lyrics/MelodyPhrases.h"
#include "model/LyricHeader.h"
#include "model/Lyrics.h"
#include "model/TimeMap.h"
#include "text/MessagesProducer.h"

namespace lv {

namespace {

struct TLine {
    std::int32_t First = 0; // entry range in the table
    std::int32_t End = 0;
    std::int32_t Sung = 0;
    std::int32_t Tick = -1; // earliest tick of its sung syllables; -1: untimed
};

std::vector<TLine> SungLines(const TSong& song) {
    std::vector<TLine> lines;
    const std::int32_t count = song.Lyrics.Count();
    TLine line;
    line.First = HeaderEntryCount(song.Lyrics.Entries(), count);
    for (std::int32_t i = line.First; i < count; ++i) {
        const THyphens& h = song.Lyrics[i];
        const TSyllableClass c = ClassifySyllable(h.Text);
        if (c == TSyllableClass::Sung) {
            ++line.Sung;
            if (h.Tick >= 0 && (line.Tick < 0 || h.Tick < line.Tick)) line.Tick = h.Tick;
        }
        if (c == TSyllableClass::LineBreak || i + 1 == count) {
            line.End = c == TSyllableClass::LineBreak ? i : i + 1;
            if (line.Sung > 0) lines.push_back(line);
            line = TLine{};
            line.First = i + 1;
        }
    }
    return lines;
}

// The line's text as the view shows it, for the report.
std::string LineText(const TSong& song, const TLine& line) {
    std::string out = ShownText(song.Lyrics.Entries(), line.First, line.End, song.TextEncoding);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Timed lyrics: every line has a tick, each later than the line before, and
// most sung syllables sound while the melody does. Freshly typed or loaded
// syllables wait together after the song's last note until they are timed.
bool Timed(const std::vector<TLine>& lines, const TSong& song,
           const std::vector<std::int32_t>& notes) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].Tick < 0 || (i > 0 && lines[i].Tick <= lines[i - 1].Tick)) return false;
    const std::int32_t lastNote = notes.empty() ? -1 : notes.back();
    std::int32_t sung = 0, after = 0;
    const std::int32_t count = song.Lyrics.Count();
    for (const TLine& l : lines)
        for (std::int32_t i = l.First; i < l.End && i < count; ++i) {
            const THyphens& h = song.Lyrics[i];
            if (ClassifySyllable(h.Text) != TSyllableClass::Sung) continue;
            ++sung;
            if (h.Tick > lastNote) ++after;
        }
    return 2 * after < sung;
}

} // namespace

bool LyricTicksMeaningful(const TSong& song) {
    const std::vector<TLine> lines = SungLines(song);
    std::vector<std::int32_t> notes;
    for (const TMelodyNote& n : LinkableMelody(song))
        notes.push_back(n.Tick);
    return !lines.empty() && Timed(lines, song, notes);
}

TLinkCheck CheckSyllablesAgainstNotes(const TSong& song) {
    TLinkCheck r;
    const std::vector<TMelodyNote> melody = LinkableMelody(song);
    std::vector<std::int32_t> notes;
    notes.reserve(melody.size());
    for (const TMelodyNote& n : melody)
        notes.push_back(n.Tick);
    const std::vector<TLine> lines = SungLines(song);
    r.Notes = static_cast<std::int32_t>(notes.size());
    for (const TLine& l : lines)
        r.Syllables += l.Sung;
    const std::string& lang = song.Language;
    if (lines.empty()) return r;

    auto parts = [&](TLinkCheckStatus status, std::size_t index, std::int32_t syllables,
                     std::int32_t lineNotes) {
        const TLine& l = lines[index];
        r.Status = status;
        r.Line = static_cast<std::int32_t>(index) + 1;
        r.FirstEntry = l.First;
        r.EndEntry = l.End;
        r.LineSyllables = syllables;
        r.LineNotes = lineNotes;
    };

    if (Timed(lines, song, notes)) {
        // Each line owns the notes from its first syllable up to the next line's.
        r.NotesBefore = static_cast<std::int32_t>(
            std::lower_bound(notes.begin(), notes.end(), lines.front().Tick) - notes.begin());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::int32_t to =
                i + 1 < lines.size() ? lines[i + 1].Tick : std::numeric_limits<std::int32_t>::max();
            const auto n = static_cast<std::int32_t>(
                std::lower_bound(notes.begin(), notes.end(), to) -
                std::lower_bound(notes.begin(), notes.end(), lines[i].Tick));
            if (n == lines[i].Sung) continue;
            parts(TLinkCheckStatus::LineParts, i, lines[i].Sung, n);
            r.Report = FillIn(Tr(lang, msg::CheckLineParts),
                              {std::to_string(r.Line), LineText(song, lines[i]),
                               std::to_string(lines[i].Sung), std::to_string(n)});
            break;
        }
    } else {
        // Untimed lyrics: the notes are dealt out in order, as linking does.
        // A line whose first syllable gets a note in the middle of a phrase
        // shows where syllables and notes have parted: a syllable is missing
        // or extra before it, or the melody has a note no one sings.
        std::int32_t left = r.Notes;
        for (std::size_t i = 0; i < lines.size() && r.Status == TLinkCheckStatus::NoLyrics; ++i) {
            const std::size_t first = static_cast<std::size_t>(r.Notes - left);
            if (left >= lines[i].Sung && !StartsPhrase(melody, first, song.Division)) {
                parts(TLinkCheckStatus::OffPhrase, i, lines[i].Sung, lines[i].Sung);
                r.NoteTick = melody[first].Tick;
                r.Report = FillIn(Tr(lang, msg::CheckOffPhrase),
                                  {std::to_string(r.Line), LineText(song, lines[i]),
                                   TickToPosText(song, r.NoteTick), std::to_string(r.Syllables),
                                   std::to_string(r.Notes)});
                break;
            }
            if (left >= lines[i].Sung) {
                left -= lines[i].Sung;
                continue;
            }
            parts(TLinkCheckStatus::TooFewNotes, i, lines[i].Sung, left);
            r.Report = FillIn(Tr(lang, msg::CheckTooFewNotes),
                              {std::to_string(r.Line), LineText(song, lines[i]),
                               std::to_string(lines[i].Sung - left)});
        }
        if (r.Status == TLinkCheckStatus::NoLyrics && left > 0) {
            parts(TLinkCheckStatus::NotesLeft, lines.size() - 1, lines.back().Sung,
                  lines.back().Sung + left);
            r.Report = FillIn(Tr(lang, msg::CheckNotesLeft), {std::to_string(left)});
        }
    }
    if (r.Status == TLinkCheckStatus::NoLyrics) {
        r.Status = TLinkCheckStatus::Match;
        r.Report = FillIn(Tr(lang, msg::CheckAllMatch),
                          {std::to_string(r.Syllables), std::to_string(r.Notes)});
    }
    if (r.NotesBefore > 0)
        r.Report += "\r" + FillIn(Tr(lang, msg::CheckNotesBefore), {std::to_string(r.NotesBefore)});
    return r;
}

} // namespace lv
