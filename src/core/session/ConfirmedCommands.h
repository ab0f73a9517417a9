#pragma once
// The commands that want the user's yes before they change anything. The
// session asks through the context's dialogs; the lyrics layer does the work
// and asks nobody.
#include "lyrics/EditorText.h"
#include "model/Song.h"
#include "model/SongContext.h"

namespace lv {

// Editor text -> table (ApplyEditedText), after the rules question when one is
// pending; returns false, changing nothing, when it is not answered Yes or the
// text has 2 lines or fewer.
bool FinishEditing(TSong& song, TSongContext& ctx, TEditorText& editor);

// Asks "Delete the lyrics?"; on Yes empties every lyric event, clears the table
// and the editor (ClearLyrics). Returns whether it did.
bool DeleteLyrics(TSong& song, TSongContext& ctx, TEditorText& editor);

} // namespace lv
