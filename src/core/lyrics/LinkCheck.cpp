#include "lyrics/LinkCheck.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

#include "lyrics/Linking.h"
#include "model/LyricHeader.h"
#include "model/Lyrics.h"
#include "text/MessagesProducer.h"

namespace lv {

namespace {

struct TLine {
    std::int32_t First = 0; // entry range in the table
    std::int32_t End = 0;
    std::int32_t Sung = 0;
    std::int32_t Tick = -1; // earliest tick of its sung syllables; -1: untimed
};

// The notes linking walks: visible note-ons, each later than the one before.
std::vector<std::int32_t> LinkableNotes(const TSong& song) {
    std::vector<std::int32_t> ticks;
    const TEventList& notes = song.MelodyNotes;
    if (notes.size() < 2) return ticks;
    std::int32_t last = 0;
    for (auto it = std::next(notes.begin()); it != std::prev(notes.end()); ++it) {
        if (it->Flag != 0 || (it->Status & midi::kCommandMask) != midi::kNoteOn || it->Data2 == 0)
            continue;
        if (it->Tick <= last) continue;
        ticks.push_back(it->Tick);
        last = it->Tick;
    }
    return ticks;
}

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

} // namespace

TLinkCheck CheckSyllablesAgainstNotes(const TSong& song) {
    TLinkCheck r;
    const std::vector<std::int32_t> notes = LinkableNotes(song);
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

    bool timed = true;
    for (std::size_t i = 0; i < lines.size() && timed; ++i)
        timed = lines[i].Tick >= 0 && (i == 0 || lines[i].Tick > lines[i - 1].Tick);

    if (timed) {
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
        std::int32_t left = r.Notes;
        for (std::size_t i = 0; i < lines.size() && r.Status == TLinkCheckStatus::NoLyrics; ++i) {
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
