#pragma once
// One open song and everything a person can do to it. The main window and
// lyrivox-cli both drive a session: it opens and saves, runs every Text and
// Edit command, keeps the undo history, and knows which commands are
// enabled and what their captions say. A player attached to the session is
// paused around every change and put back where it was afterwards.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "edits/TempoChange.h"
#include "edits/Transpose.h"
#include "lyrics/EditorText.h"
#include "lyrics/HyphenDialog.h"
#include "lyrics/LinkCheck.h"
#include "lyrics/Lrc.h"
#include "lyrics/MtcEditing.h"
#include "lyrics/PhraseLink.h"
#include "lyrics/TextCommands.h"
#include "lyrics/TextEditing.h"
#include "lyrics/TextImport.h"
#include "model/Song.h"
#include "model/SongContext.h"
#include "session/CommandTable.h"
#include "session/OpenSong.h"
#include "session/Options.h"
#include "session/UndoHistory.h"
#include "writer/PrompterDecoder.h"

namespace lv {

class TMidiPlayer;

// The formats a song can be saved in.
enum class TSaveFormat { Source, Format0, Format1 };

class TSession {
  public:
    explicit TSession(TUserDialogs* dialogs = nullptr);
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;
    ~TSession();

    TSong& Song() { return SongData; }
    const TSong& Song() const { return SongData; }
    // The window state around the song (edit mode, selected syllable, ...)
    // and the links to the dialogs and the player.
    const TSongContext& Context() const { return ContextData; }
    TConfiguration& Config() { return SongData.Config; }
    const TConfiguration& Config() const { return SongData.Config; }
    const std::string& Language() const { return SongData.Language; }
    void SetLanguage(const std::string& language) { SongData.Language = language; }
    // Questions and messages go here (nullptr: every question is answered No).
    void SetDialogs(TUserDialogs* dialogs);
    TUserDialogs& Dialogs() { return ContextData.UserDialogs(); }
    // The player to pause around changes; nullptr when there is none.
    void AttachPlayer(TMidiPlayer* player);
    TMidiPlayer* Player() const { return PlayerLink; }
    bool Playing() const;
    // Where the attached player is in the song, in ms; -1 without a player.
    std::int32_t PlayerPositionMs() const;

    // --- File -------------------------------------------------------------
    bool Loaded() const { return SongData.SongLoaded; }
    const std::string& FileName() const { return SongData.FileName; }
    // Opens a song; raises EMidiError or ERangeError when it cannot be read
    // (the session is then empty). The undo history starts anew.
    TOpenResult Open(const std::string& path);
    // Opens from bytes in memory (tests, fuzzing).
    TOpenResult OpenImage(AByte image, const std::string& fileName);
    // Writes the song; false when it was not stored (a message has been
    // shown). Source writes format 0 songs as format 0 and every other as
    // format 1. Once stored, the song goes by the new name, and Save keeps
    // writing there in the format chosen here.
    bool SaveAs(const std::string& path, TSaveFormat format = TSaveFormat::Source);
    bool Save() { return SaveAs(SongData.FileName, SaveFormatChoice); }
    // The format Save writes in.
    TSaveFormat SaveFormat() const { return SaveFormatChoice; }
    // Whether the song has changes that are not saved. Undoing back to the
    // saved lyrics clears it again, unless a tempo or transposition change
    // (which undo does not reach) is pending.
    bool Modified() const;
    // Releases the song.
    void Close();

    // --- Text view and editing ----------------------------------------------
    TTextMenuState TextState() const { return State; }
    TEditorText& Editor() { return EditorData; }
    const TEditorText& Editor() const { return EditorData; }
    // The view text as the window shows it while not editing.
    const std::string& ViewText() const { return View; }
    THighlight Highlight(std::int32_t syllable);
    // The highlighted entry of the syllable table (-1: none).
    std::int32_t SelectedSyllable() const { return ContextData.SelectedSyllable; }
    // The lyrics are edited as text or with positions.
    bool EditMode() const { return State != TTextMenuState::Normal; }

    TEditCaret StartEditing();
    // False when editing goes on (nothing changed).
    bool FinishEditing();
    std::int32_t StartMtcEditing();
    TMtcFinishResult FinishMtcEditing();
    // Reads a lyric text into the editor (editing state).
    TTextLoadResult LoadText(const std::string& path, int filterIndex, TOfficeConverter* converter,
                             const std::string& tempFolder);
    bool SaveText(const std::string& path);
    // The filter of the text load dialog, with the converters' entries.
    std::string TextLoadFilter(const std::vector<TConverterFilter>& converters) const;
    // Where the hyphenation pattern files lie (beside the program).
    static void SetPatternFolder(const std::string& folder);
    // Hyphenates the editor's lines (editing state); raises EInOutError when
    // the pattern file cannot be read.
    void Hyphenate(THyphenLanguage language);
    // The same with syllables as sung or not, and the user's own splits
    // (Config().HyphenUserWords) before the patterns.
    void Hyphenate(THyphenLanguage language, bool karaoke);
    // The user's own splits (one hyphenated word a line), tidied as the
    // settings keep them; true when they changed.
    bool SetHyphenUserWords(const std::string& text);

    // --- Commands on the syllable table (each one undoable step) ------------
    TMtcFinishResult RemovePunctuation();
    void UpperCase();
    bool HideNote(std::int32_t positionMs);
    bool UndoHideNote();
    // Returns how many sung syllables had no note of their own.
    std::int32_t Link();
    // Links line by line to the melody's phrases; one undoable step.
    TPhraseLinkResult LinkByPhrases();
    // Compares syllables and melody notes line by line before a Link.
    TLinkCheck CheckLink() const;
    // The view range of the lyric line the check found (Apply false: none).
    THighlight HighlightLine(const TLinkCheck& check) const;
    // The prompter stream of the song as a display reads it back (empty
    // without a song or a prompter track).
    TPrompterStreamView PrompterStream() const;
    // The lyrics as LRC text, standard or enhanced.
    std::string LrcText(bool enhanced) const;
    // Writes that text to path, never over the song itself, and stored as a
    // song is, so a failed write keeps the old file; false when nothing was
    // written (a message said why).
    bool ExportLrc(const std::string& path, bool enhanced);
    // Times the lyrics from LRC text (one undoable step); nothing changes
    // when lines or syllables do not match (Message says where).
    TLrcImportResult ImportLrc(const std::string& lrcText);
    void Quantize();
    void UndoQuantize();
    // False, changing nothing, when the move is refused (a message said why).
    bool MoveLyrics(std::int32_t ms);
    bool DeleteLyrics();
    // Replaces the timing with a recorded one (one undoable step).
    void ApplyRecording(const AHyphens& recorded, std::int32_t count);

    // --- Song edits (outside the undo history) ------------------------------
    bool ApplyTempo(TTempoDialogState& state);
    void Transpose(int interval, bool intelligent, int mode);
    // A setting the lyric events depend on changed (prompter, copyright
    // line): the lyric events and the prompter stream are built again.
    void RebuildLyrics();
    // Config.PlaybackSpeed changed: rescale the tempos and the times.
    void ApplyPlaybackSpeed();

    // --- Settings ------------------------------------------------------------
    // Copies the settings the options dialog changed and applies them to the
    // open song at once: playback speed, controller-32 events, prompter data.
    // Writing the store is the caller's (when Changed says so).
    TOptionsOutcome ApplyOptions(const TOptionsChange& change);

    // --- Undo ----------------------------------------------------------------
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo();
    bool Redo();

    // --- Menus ---------------------------------------------------------------
    TCommandView Command(TCommand c) const;
    // Called whenever commands may have changed their state.
    std::function<void()> OnStateChanged;

  private:
    template <typename F> auto Change(F&& f) -> decltype(f());
    template <typename F> auto UndoableStep(const TMessage& name, F&& f) -> decltype(f());
    template <typename F> TOpenResult OpenWith(F&& open);
    void AfterOpen(const TOpenResult& result);
    // Puts the lyrics of an undo step back and shows them.
    void ApplySnapshot(const TLyricSnapshot& snapshot);
    void SetTextState(TTextMenuState state);
    void RefreshView();
    void Notify();
    void MarkSaved();

    TSong SongData;
    TSongContext ContextData;
    TMidiPlayer* PlayerLink = nullptr;
    TEditorText EditorData;
    std::string View;
    TTextMenuState State = TTextMenuState::Normal;
    bool OutsideChanges = false; // tempo or transposition changed since the save
    std::uint64_t SavedId = 0;   // the history's state when the song was saved or opened
    TSaveFormat SaveFormatChoice = TSaveFormat::Source;
    std::array<bool, kCommandCount> Enabled{};
    bool EditCaptionFinishes = false; // "Finish editing" on the edit command
    TUndoHistory History;
};

} // namespace lv
