/*
 * Puts a yes-or-no question in front of applying edited lyrics and of deleting them; a declined
 * question returns false with nothing changed.
 */
#include "session/ConfirmedCommands.h"

#include "lyrics/TextCommands.h"
#include "lyrics/TextEditing.h"
#include "text/Messages.h"
#include "text/MessagesLyrics.h"
#include "text/MessagesTiming.h"

namespace lv {

bool FinishEditing(TSong& song, TSongContext& ctx, TEditorText& editor) {
    // Refused before any question is asked.
    if (editor.Lines.size() <= 2) return false;
    // Opening a song sets the pending flag; without it the text is applied at once.
    if (ctx.RulesQuestionPending &&
        !ctx.UserDialogs().AskYesNo(Tr(song.Language, msg::RulesQuestion), kAppTitle))
        return false;
    return ApplyEditedText(song, ctx, editor);
}

bool DeleteLyrics(TSong& song, TSongContext& ctx, TEditorText& editor) {
    if (!ctx.UserDialogs().AskYesNo(Tr(song.Language, msg::DeleteLyricsQuestion), kAppTitle))
        return false;
    ClearLyrics(song, ctx, editor);
    return true;
}

} // namespace lv
