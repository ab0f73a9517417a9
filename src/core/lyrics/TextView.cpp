#include "lyrics/TextView.h"

#include <cstdint>
#include <string>

#include "model/LyricEvents.h"
#include "model/Lyrics.h"
#include "playback/EditPause.h"
#include "text/CodePage.h"
#include "writer/Prompter.h"

namespace lv {

namespace {

// A text that ends its line in the view: "\r" and any syllable ending in "\r".
bool EndsLine(const std::string& text) {
    return !text.empty() && text.back() == '\r';
}

// Characters an entry takes in the view text: "\n" follows every line end.
std::int32_t ViewLength(const THyphens& h) {
    return static_cast<std::int32_t>(h.Text.size()) + (EndsLine(h.Text) ? 1 : 0);
}

} // namespace

std::string BuildViewText(const TSong& song) {
    std::string view;
    const std::int32_t n = song.Lyrics.Count();
    for (std::int32_t i = 0; i < n; ++i) {
        const std::string& text = song.Lyrics[i].Text;
        if (text.empty()) continue;
        view += text;
        if (EndsLine(text)) view += '\n';
    }
    return view;
}

std::string FillTextView(TSong& song) {
    const std::int32_t n = song.Lyrics.Count();
    for (std::int32_t i = 0; i < n; ++i)
        NormaliseApostrophes(song.TextEncoding, song.Lyrics[i].Text);
    return BuildViewText(song);
}

THighlight HighlightSyllable(TSong& song, TSongContext& ctx, std::int32_t index,
                             const std::string& viewText) {
    THighlight result;
    const std::int32_t n = song.Lyrics.Count();
    if (index < 0 || index >= n) return result;
    ctx.SelectedSyllable = index;

    // Running view position p after each entry, start of the current line and
    // of the line before it.
    std::int32_t p = 0, line = 0, lineBefore = 0;
    for (std::int32_t i = 0; i <= index; ++i) {
        const THyphens& h = song.Lyrics[i];
        p += ViewLength(h);
        if (EndsLine(h.Text)) {
            lineBefore = line;
            line = p;
        }
    }
    const bool onBreak = IsLineBreak(song.Lyrics[index]);

    // Scroll ahead over the next three lines (two when standing on a break).
    std::int32_t q = p;
    int breaksLeft = onBreak ? 2 : 3;
    for (std::int32_t i = index + 1; i < n && breaksLeft > 0; ++i) {
        const THyphens& h = song.Lyrics[i];
        q += ViewLength(h);
        if (EndsLine(h.Text)) --breaksLeft;
    }
    result.ScrollCaret = q;

    std::int32_t selStart = line;
    if (onBreak) {
        // The line just finished, without its line end.
        selStart = lineBefore;
        if (p > 2) {
            const auto at = static_cast<std::size_t>(p - 2);
            p -= (at < viewText.size() && viewText[at] == ' ') ? 2 : 1;
        }
    }
    ctx.AtLineEnd = false;
    result.SelStart = selStart;
    result.SelEnd = p;
    result.Apply = true;
    return result;
}

void RebuildLyricEvents(TSong& song, TSongContext& ctx) {
    if (song.Tracks.size() < static_cast<std::size_t>(song.TrackCount) + 2u) return;
    // The player holds still while the lists change, then goes on from its position.
    const TEditPause pause(ctx.Player);
    if (!RewriteLyricEvents(song)) return;

    ctx.LyricsRecorded = false;
    if (song.Config.PrompterEnabled) BuildPrompterTrack(song, ctx);
}

} // namespace lv
