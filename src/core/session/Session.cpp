/*
 * Runs every command on the open song and tracks what the menus show. Each change to the song goes
 * through Change, which pauses the attached player around it and, in debug builds, checks the
 * song's rules afterwards. Commands on the lyric table also go through UndoableStep, which
 * snapshots the table before and after and pushes a history step only when the two differ. The
 * Enabled array starts from the command table. AfterOpen and SetTextState rewrite it, Command
 * reads it, and Notify tells the window after each command. Modified compares the history's
 * current id with the id recorded by MarkSaved, plus a flag for tempo and transposition edits that
 * undo cannot reach.
 */
#include "session/Session.h"

#include <set>
#include <utility>
#ifndef NDEBUG
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#endif

#include "edits/TempoChange.h"
#include "edits/Transpose.h"
#include "lyrics/Hyphen.h"
#include "lyrics/Linking.h"
#include "lyrics/LyricsCommit.h"
#include "lyrics/TextCommands.h"
#include "lyrics/TextView.h"
#include "lyrics/Timing.h"
#include "model/Controller32.h"
#include "model/Lyrics.h"
#include "model/TimeMap.h"
#include "playback/EditPause.h"
#include "playback/MidiPlayer.h"
#include "playback/PlaybackSpeedRecompute.h"
#include "session/ConfirmedCommands.h"
#include "settings/SettingsTable.h"
#include "text/MessagesLyrics.h"
#include "text/MessagesProducer.h"
#include "writer/Prompter.h"
#include "writer/SafeSave.h"
#include "writer/Writer.h"

namespace lv {

namespace {

// Names of the undoable steps, shown after "Undo" / "Redo".
namespace step {
// Each step name is a pair of captions; Command passes the pair to Tr with the song's language and
// puts it after the undo or redo prefix.
constexpr TMessage kEdit{"Bearbeiten", "Edit"};
constexpr TMessage kEditMtc{"Bearbeiten mit MTC", "Edit with MTC"};
constexpr TMessage kRemovePunctuation{"Satzzeichen entfernen", "Remove punctuation"};
constexpr TMessage kUpperCase{"Grossbuchstaben", "Upper case"};
constexpr TMessage kHideNote{"Note verstecken", "Hide note"};
constexpr TMessage kUndoHideNote{"Note wieder zeigen", "Show hidden note"};
constexpr TMessage kLink{"Verknüpfen", "Link"};
constexpr TMessage kLinkByPhrases{"Nach Phrasen verknüpfen", "Link by phrases"};
constexpr TMessage kQuantize{"Quantisieren", "Quantize"};
constexpr TMessage kUndoQuantize{"Quantisieren zurücknehmen", "Undo quantize"};
constexpr TMessage kMove{"Verschieben", "Move"};
constexpr TMessage kDelete{"Lyrics löschen", "Delete lyrics"};
constexpr TMessage kRecording{"Aufnahme", "Recording"};
constexpr TMessage kImportLrc{"LRC importieren", "Import LRC"};
} // namespace step

// Command joins this prefix and the translated step name, so an undo caption reads like the prefix
// followed directly by the step name.
constexpr TMessage kUndoPrefix{"Rückgängig: ", "Undo "};
constexpr TMessage kRedoPrefix{"Wiederherstellen: ", "Redo "};

// Decides whether an undoable step changed anything. Lists of different lengths or different note
// flags differ at once; otherwise each entry's Tick, Text and SavedTick are compared, and no other
// field of an entry is looked at.
bool SameLyrics(const TLyricSnapshot& a, const TLyricSnapshot& b) {
    if (a.Entries.size() != b.Entries.size() || a.NoteFlags != b.NoteFlags) return false;
    for (std::size_t i = 0; i < a.Entries.size(); ++i) {
        const THyphens& x = a.Entries[i];
        const THyphens& y = b.Entries[i];
        if (x.Tick != y.Tick || x.Text != y.Text || x.SavedTick != y.SavedTick) return false;
    }
    return true;
}

} // namespace

// The dialogs pointer may be null. Each command starts enabled or disabled as its table row says,
// before any song is open.
TSession::TSession(TUserDialogs* dialogs) {
    ContextData.Dialogs = dialogs;
    for (std::size_t i = 0; i < kCommandCount; ++i)
        Enabled[i] = CommandInfo(static_cast<TCommand>(i)).EnabledAtStart;
}

TSession::~TSession() {
    ContextData.Player = nullptr;
}

void TSession::SetDialogs(TUserDialogs* dialogs) {
    ContextData.Dialogs = dialogs;
}

// Both links are set: PlayerLink is what Change pauses and what the menus ask about, and
// ContextData.Player is what the lyric functions see through the context they are given.
void TSession::AttachPlayer(TMidiPlayer* player) {
    PlayerLink = player;
    ContextData.Player = player;
}

bool TSession::Playing() const {
    return PlayerLink && PlayerLink->IsPlaying();
}

// The -1 means no player is attached; a real position is whatever the player reports.
std::int32_t TSession::PlayerPositionMs() const {
    return PlayerLink ? PlayerLink->PositionMs() : -1;
}

// Without a callback set, a command simply changes state without telling anyone.
void TSession::Notify() {
    if (OnStateChanged) OnStateChanged();
}

// Every change to the song runs here: a playing player is paused first and
// resumed at its position afterwards, so it never walks lists that change.
#ifndef NDEBUG
namespace {
// Debug builds check the track rules after every command that returns normally.
class TInvariantCheck {
  public:
    // The object holds a reference to the song, so it must not outlive the song it watches.
    explicit TInvariantCheck(const TSong& song) : Song(song) {}
    TInvariantCheck(const TInvariantCheck&) = delete;
    TInvariantCheck& operator=(const TInvariantCheck&) = delete;
    ~TInvariantCheck() {
        // An exception that was thrown inside the command and is still propagating makes the count
        // differ from the one taken at construction, so a failed command is not checked.
        if (std::uncaught_exceptions() != Exceptions) return;
        const std::string breach = CheckInvariants(Song);
        // A non-empty message from CheckInvariants names the broken rule; it is printed and the
        // program stops.
        if (breach.empty()) return;
        std::fprintf(stderr, "song model broken after a command: %s\n", breach.c_str());
        std::abort();
    }

  private:
    const TSong& Song;
    // The count is taken when the check is built, which is before the command runs.
    int Exceptions = std::uncaught_exceptions();
};
} // namespace
#endif

// Locals are destroyed in reverse order, so the invariant check runs while the player is still
// paused, and the player resumes only after that. The return type is the lambda's, so callers get
// the command's own result.
template <typename F> auto TSession::Change(F&& f) -> decltype(f()) {
    const TEditPause pause(PlayerLink);
#ifndef NDEBUG
    const TInvariantCheck check(SongData);
#endif
    return f();
}

// A change of the lyrics that can be undone: the table before and after is
// kept when the command changed anything.
template <typename F> auto TSession::UndoableStep(const TMessage& name, F&& f) -> decltype(f()) {
    // The before snapshot is taken outside Change. TRecord's destructor runs after Change has
    // returned and the player has resumed, and it also runs when the command throws. A command
    // that changed the table and then failed is therefore still recorded.
    TLyricSnapshot before = TakeLyricSnapshot(SongData);
    struct TRecord {
        TSession& Self;
        const TMessage& Name;
        TLyricSnapshot& Before;
        ~TRecord() {
            TLyricSnapshot after = TakeLyricSnapshot(Self.SongData);
            if (SameLyrics(Before, after)) return;
            // Before is moved into the history, so the local snapshot is empty once the step is
            // pushed.
            Self.History.Push({Name, std::move(Before), std::move(after)});
        }
    } record{*this, name, before};
    return Change(std::forward<F>(f));
}

// --- File ---------------------------------------------------------------------

TOpenResult TSession::Open(const std::string& path) {
    return OpenWith([&] { return OpenSong(SongData, ContextData, path); });
}

// The image is captured by reference and only moved into the reader when the lambda runs inside
// OpenWith.
TOpenResult TSession::OpenImage(AByte image, const std::string& fileName) {
    return OpenWith(
        [&] { return OpenSongFromImage(SongData, ContextData, std::move(image), fileName); });
}

// Both opens start a new history and a song in its own format; a failed open
// leaves the session empty and the menus told so.
template <typename F> TOpenResult TSession::OpenWith(F&& open) {
    // The history is cleared and marked saved before the read, so even a failed open leaves an
    // empty history and no unsaved changes. The save format goes back to Source. On failure
    // AfterOpen is skipped and the window is still notified before the exception is passed on.
    return Change([&] {
        History.Clear();
        MarkSaved();
        SaveFormatChoice = TSaveFormat::Source;
        SetTextState(TTextMenuState::Normal);
        View.clear();
        try {
            TOpenResult result = open();
            AfterOpen(result);
            return result;
        } catch (...) {
            Notify();
            throw;
        }
    });
}

// Each command's OnOpen rule decides its state here. Keep leaves it as it was; the lyric rules
// follow whether the opened song has lyrics.
void TSession::AfterOpen(const TOpenResult& result) {
    View = result.ViewText;
    const bool lyrics = result.HasLyrics;
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        switch (CommandInfo(static_cast<TCommand>(i)).OnOpen) {
        case TOnOpen::Keep:
            break;
        case TOnOpen::On:
            Enabled[i] = true;
            break;
        case TOnOpen::Off:
            Enabled[i] = false;
            break;
        case TOnOpen::IfLyrics:
            Enabled[i] = lyrics;
            break;
        case TOnOpen::IfNoLyrics:
            Enabled[i] = !lyrics;
            break;
        }
    }
    // A song without lyrics waits for them to be typed.
    EditCaptionFinishes = !lyrics;
    // State is set directly, not through SetTextState, so only the OnOpen rules above decide the
    // commands' states after an open.
    State = lyrics ? TTextMenuState::Normal : TTextMenuState::Editing;
    EditorData = TEditorText{};
    EditorData.SetText(View);
    // Songs with lyrics show the text read-only. Songs without lyrics get an editable editor in
    // the Editing state.
    EditorData.ReadOnly = lyrics;
    Notify();
}

bool TSession::SaveAs(const std::string& path, TSaveFormat format) {
    if (!SongData.SongLoaded) return false;
    // Format 0 is written when it is asked for, or when Source is asked and the song was read as
    // format 0. Example: Source on a format 1 song writes format 1, and Format1 on a format 0 song
    // writes format 1.
    const bool format0 = format == TSaveFormat::Format0 ||
                         (format == TSaveFormat::Source && SongData.SourceFormat == 0);
    const bool stored = Change([&] {
        return format0 ? WriteFormat0File(SongData, ContextData, path)
                       : WriteFormat1File(SongData, ContextData, path);
    });
    if (stored) {
        // Save passes SongData.FileName itself. The name is copied only when a different string
        // was given.
        if (&path != &SongData.FileName) SongData.FileName = path;
        // Source leaves the choice as it is, so Save keeps deciding by the song's own format; an
        // explicit choice sticks for later Saves.
        if (format != TSaveFormat::Source)
            SaveFormatChoice = format0 ? TSaveFormat::Format0 : TSaveFormat::Format1;
        // Only a stored song is marked saved, so a failed write leaves Modified as it was.
        MarkSaved();
        Notify();
    }
    return stored;
}

void TSession::MarkSaved() {
    SavedId = History.CurrentId();
    OutsideChanges = false;
}

// Example: save, run two undoable steps, then undo both. The current id is back at SavedId, so the
// song counts as unmodified unless a tempo or transposition change set OutsideChanges.
bool TSession::Modified() const {
    return OutsideChanges || History.CurrentId() != SavedId;
}

void TSession::Close() {
    // The song is freed inside Change so a playing player is paused while its lists go away.
    Change([&] { FreeSong(SongData); });
    History.Clear();
    MarkSaved();
    View.clear();
    EditorData = TEditorText{};
    Notify();
}

// --- Text view and editing ----------------------------------------------------

void TSession::RefreshView() {
    View = BuildViewText(SongData);
}

THighlight TSession::Highlight(std::int32_t syllable) {
    return HighlightSyllable(SongData, ContextData, syllable, View);
}

// State is stored even without a song, but the command states are updated only when one is loaded.
// Commands with an empty mask keep their state. The others are enabled when their mask has the
// current state's bit and, if they need a hidden note, when one can be shown again. Example: a
// command marked for Normal only turns off on entering Editing.
void TSession::SetTextState(TTextMenuState state) {
    State = state;
    if (!SongData.SongLoaded) return;
    const unsigned in = state == TTextMenuState::Normal    ? kInNormal
                        : state == TTextMenuState::Editing ? kInEditing
                                                           : kInMtcEditing;
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        const unsigned states = CommandInfo(static_cast<TCommand>(i)).States;
        if (states == 0) continue;
        Enabled[i] =
            (states & in) != 0 && (!(states & kNeedsHiddenNote) || CanUndoHideNote(SongData));
    }
    // Only the Editing state makes the edit command read as finishing.
    EditCaptionFinishes = state == TTextMenuState::Editing;
}

// Starting to edit fills the editor and changes the menu state, but it goes through neither Change
// nor the history.
TEditCaret TSession::StartEditing() {
    const TEditCaret caret = lv::StartEditing(SongData, ContextData, EditorData);
    SetTextState(TTextMenuState::Editing);
    Notify();
    return caret;
}

bool TSession::FinishEditing() {
    // A false result leaves the session in the Editing state; the window is notified either way.
    const bool done = UndoableStep(
        step::kEdit, [&] { return lv::FinishEditing(SongData, ContextData, EditorData); });
    if (done) {
        RefreshView();
        SetTextState(TTextMenuState::Normal);
    }
    Notify();
    return done;
}

std::int32_t TSession::StartMtcEditing() {
    const std::int32_t scroll = lv::StartMtcEditing(SongData, ContextData, EditorData);
    SetTextState(TTextMenuState::MtcEditing);
    Notify();
    return scroll;
}

TMtcFinishResult TSession::FinishMtcEditing() {
    const TMtcFinishResult r = UndoableStep(
        step::kEditMtc, [&] { return lv::FinishMtcEditing(SongData, ContextData, EditorData); });
    // Only Done returns to the Normal state; any other status keeps MTC editing going.
    if (r.Status == TMtcFinishStatus::Done) {
        RefreshView();
        SetTextState(TTextMenuState::Normal);
    }
    Notify();
    return r;
}

TTextLoadResult TSession::LoadText(const std::string& path, int filterIndex,
                                   TOfficeConverter* converter, const std::string& tempFolder) {
    const TTextLoadResult r = LoadLyricTextFile(SongData, ContextData, EditorData, path,
                                                filterIndex, converter, tempFolder);
    // SetTextState would set Save and Save As from their masks for the Editing state. Their states
    // are read before and written back after, so loading a text does not change them.
    if (r.Loaded) {
        // A loaded text leaves the song's own save commands as they were.
        const bool save = Enabled[CommandIndex(TCommand::FileSave)];
        const bool saveAs = Enabled[CommandIndex(TCommand::FileSaveAs)];
        SetTextState(TTextMenuState::Editing);
        Enabled[CommandIndex(TCommand::FileSave)] = save;
        Enabled[CommandIndex(TCommand::FileSaveAs)] = saveAs;
    }
    Notify();
    return r;
}

bool TSession::SaveText(const std::string& path) {
    return SaveLyricTextFile(SongData, ContextData, path);
}

std::string TSession::TextLoadFilter(const std::vector<TConverterFilter>& converters) const {
    return lv::TextLoadFilter(Language(), converters);
}

void TSession::SetPatternFolder(const std::string& folder) {
    SetPatternDirectory(folder);
}

void TSession::Hyphenate(THyphenLanguage language) {
    HyphenationOk(language, EditorData.Lines, SongData.Language);
    Notify();
}

// The words go through the list so they are stored in its tidied form. Comparing that form means
// that input differing only in layout counts as no change.
bool TSession::SetHyphenUserWords(const std::string& text) {
    THyphenWordList words;
    words.AddText(text);
    if (SongData.Config.HyphenUserWords == words.Text()) return false;
    SongData.Config.HyphenUserWords = words.Text();
    return true;
}

void TSession::Hyphenate(THyphenLanguage language, bool karaoke) {
    THyphenOptions options;
    options.Karaoke = karaoke;
    options.UserWords = SongData.Config.HyphenUserWords;
    // Unlike the one-argument overload, this one passes the karaoke choice and the user's splits
    // on to the hyphenation.
    HyphenationOk(language, EditorData.Lines, SongData.Language, options);
    Notify();
}

// --- Commands on the syllable table -----------------------------------------------

TMtcFinishResult TSession::RemovePunctuation() {
    const TMtcFinishResult r = UndoableStep(step::kRemovePunctuation, [&] {
        return lv::RemovePunctuation(SongData, ContextData, EditorData);
    });
    // A rejected result switches to MTC editing so the user can fix the table. Any other result
    // shows the new text.
    if (r.Status == TMtcFinishStatus::Rejected)
        SetTextState(TTextMenuState::MtcEditing);
    else
        RefreshView();
    Notify();
    return r;
}

void TSession::UpperCase() {
    UndoableStep(step::kUpperCase, [&] { lv::UpperCase(SongData, ContextData, EditorData); });
    RefreshView();
    Notify();
}

bool TSession::HideNote(std::int32_t positionMs) {
    const bool hidden = UndoableStep(
        step::kHideNote, [&] { return lv::HideNote(SongData, ContextData, positionMs); });
    RefreshView();
    // Hiding or showing a note changes whether a hidden note exists, so the commands that depend
    // on one are evaluated again in the current state.
    SetTextState(State);
    Notify();
    return hidden;
}

bool TSession::UndoHideNote() {
    const bool shown =
        UndoableStep(step::kUndoHideNote, [&] { return lv::UndoHideNote(SongData, ContextData); });
    RefreshView();
    SetTextState(State);
    Notify();
    return shown;
}

std::int32_t TSession::Link() {
    const std::int32_t withoutNote =
        UndoableStep(step::kLink, [&] { return LinkSyllables(SongData, ContextData); });
    RefreshView();
    Notify();
    return withoutNote;
}

TPhraseLinkResult TSession::LinkByPhrases() {
    TPhraseLinkResult r = UndoableStep(
        step::kLinkByPhrases, [&] { return LinkSyllablesByPhrases(SongData, ContextData); });
    RefreshView();
    Notify();
    return r;
}

TLinkCheck TSession::CheckLink() const {
    return CheckSyllablesAgainstNotes(SongData);
}

THighlight TSession::HighlightLine(const TLinkCheck& check) const {
    THighlight h;
    const std::int32_t count = SongData.Lyrics.Count();
    // Returns nothing outside the Normal state or when the entry lies outside the table.
    if (State != TTextMenuState::Normal || check.FirstEntry < 0 || check.FirstEntry >= count)
        return h;
    // The view shows one table line per text line.
    std::int32_t viewLine = 0;
    for (std::int32_t i = 0; i < check.FirstEntry; ++i) {
        const std::string& t = SongData.Lyrics[i].Text;
        if (!t.empty() && t.back() == '\r') ++viewLine;
    }
    std::size_t start = 0;
    for (std::int32_t l = 0; l < viewLine; ++l) {
        const auto nl = View.find('\n', start);
        // A view with fewer lines than counted yields no highlight.
        if (nl == std::string::npos) return h;
        start = nl + 1;
    }
    std::size_t end = View.find('\n', start);
    if (end == std::string::npos) end = View.size();
    // The selection ends before a trailing '\r', so only the line's text is selected.
    if (end > start && View[end - 1] == '\r') --end;
    h.Apply = true;
    h.ScrollCaret = static_cast<std::int32_t>(start);
    h.SelStart = static_cast<std::int32_t>(start);
    h.SelEnd = static_cast<std::int32_t>(end);
    return h;
}

std::string TSession::LrcText(bool enhanced) const {
    return BuildLrc(SongData, enhanced);
}

TPrompterStreamView TSession::PrompterStream() const {
    const TSong& song = SongData;
    // The model's prompter track index must lie inside the track list; otherwise the stream is
    // empty.
    if (!song.SongLoaded || song.Tracks.size() <= song.PrompterTrackIndexOfModel()) return {};
    return DecodePrompterStream(song.Tracks[song.PrompterTrackIndexOfModel()].Events,
                                song.Config.PrompterMidiChannel, song.Config.PrompterCmdController);
}

bool TSession::ExportLrc(const std::string& path, bool enhanced) {
    // The check gets a context that carries only the dialogs.
    TSongContext context;
    context.Dialogs = ContextData.Dialogs;
    // Writing over the song's own file is refused with false.
    if (TextOutputIsSong(SongData, context, path)) return false;
    const std::string text = LrcText(enhanced);
    const TSaveOutcome o = StoreFileImage(path, AByte(text.begin(), text.end()));
    if (o.Result == TSaveResult::Stored) return true;
    std::string message = FillIn(Tr(Language(), msg::LrcNotWritten), {path});
    // The system's reason is added on a new line only when the store reported an error code.
    if (o.Error != 0) message += "\r" + SystemReason(o.Error, Language());
    Dialogs().Message(message, kAppTitle);
    return false;
}

TLrcImportResult TSession::ImportLrc(const std::string& lrcText) {
    TLrcImportResult r;
    // Nothing is parsed or changed without a song or while editing; the default result is returned
    // as it is.
    if (!SongData.SongLoaded || State != TTextMenuState::Normal) return r;
    // The text is parsed before the undoable step, so the player is paused only while the timing
    // is applied.
    const TLrcFile lrc = ParseLrc(lrcText);
    r = UndoableStep(step::kImportLrc, [&] { return ApplyLrc(SongData, ContextData, lrc); });
    if (r.Applied) RefreshView();
    Notify();
    return r;
}

void TSession::Quantize() {
    UndoableStep(step::kQuantize, [&] { QuantizeLyrics(SongData, ContextData); });
    // The undo for quantizing is switched on directly after every quantize, whatever the table
    // state masks say.
    Enabled[CommandIndex(TCommand::TextUndoQuantize)] = true;
    RefreshView();
    Notify();
}

void TSession::UndoQuantize() {
    UndoableStep(step::kUndoQuantize, [&] { UndoQuantizeLyrics(SongData, ContextData); });
    // One level only: the ticks it restored are spent.
    Enabled[CommandIndex(TCommand::TextUndoQuantize)] = false;
    RefreshView();
    Notify();
}

bool TSession::MoveLyrics(std::int32_t ms) {
    const bool moved =
        UndoableStep(step::kMove, [&] { return lv::MoveLyrics(SongData, ContextData, ms); });
    RefreshView();
    Notify();
    return moved;
}

bool TSession::DeleteLyrics() {
    const bool deleted = UndoableStep(
        step::kDelete, [&] { return lv::DeleteLyrics(SongData, ContextData, EditorData); });
    if (deleted) RefreshView();
    Notify();
    return deleted;
}

void TSession::ApplyRecording(const AHyphens& recorded, std::int32_t count) {
    UndoableStep(step::kRecording, [&] {
        // The recording is copied in and cut to its first count entries before the lyric events
        // are built again, and all of it forms one undoable step.
        SongData.Lyrics.Assign(recorded);
        SongData.Lyrics.KeepFirst(count);
        CommitLyrics(SongData, ContextData);
    });
    RefreshView();
    Notify();
}

// --- Song edits -------------------------------------------------------------------

bool TSession::ApplyTempo(TTempoDialogState& state) {
    // Tempo edits bypass Change and the history. The player is handed to the tempo code instead,
    // and a change marks the song modified in a way that undo cannot clear.
    const bool changed = ApplyTempoDifference(SongData, state, PlayerLink);
    if (changed) {
        OutsideChanges = true;
        // The selected syllable goes back to 0 because the times it referred to have moved.
        ContextData.SelectedSyllable = 0;
    }
    Notify();
    return changed;
}

void TSession::Transpose(int interval, bool intelligent, int mode) {
    TransposeWithPlayer(SongData, PlayerLink, interval, intelligent, mode);
    // Every transposition marks the song modified, whatever the interval.
    OutsideChanges = true;
    Notify();
}

void TSession::RebuildLyrics() {
    if (!SongData.SongLoaded) return;
    Change([&] { CommitLyrics(SongData, ContextData); });
    Notify();
}

void TSession::ApplyPlaybackSpeed() {
    if (SongData.SongLoaded) ContextData.SelectedSyllable = 0;
    // The selection is reset only with a song, but the rescale runs either way, inside Change.
    Change([&] { ApplyPlaybackSpeedAndRecompute(SongData, PlayerLink); });
    Notify();
}

// --- Settings ---------------------------------------------------------------------

TOptionsOutcome TSession::ApplyOptions(const TOptionsChange& change) {
    TConfiguration& cfg = SongData.Config;
    const TConfiguration& p = change.Pending;
    TOptionsOutcome out;
    const bool loaded = SongData.SongLoaded;

    // Every option the dialog changed is taken over; what the changes do to
    // the song follows in the order of the effects.
    std::set<TSettingEffect> effects;
    for (const TSettingKey& key : SettingKeys()) {
        if (!(key.Flags & kOption)) continue;
        // Checked before TakeSetting copies the value: once copied, the current and the pending
        // layout choice would no longer differ.
        if (key.Effect == TSettingEffect::LayoutChoice && change.ResetLayout &&
            cfg.RememberLayout != p.RememberLayout) {
            cfg.MainFormLeft = kResetMainLeft;
            cfg.MainFormTop = kResetMainTop;
            cfg.MainFormWidth = kResetMainWidth;
            cfg.MainFormHeight = kResetMainHeight;
            cfg.TransportFormLeft = kResetTransportLeft;
            cfg.TransportFormTop = kResetTransportTop;
            out.LayoutReset = true;
        }
        // TakeSetting reports whether it copied a changed value. Only changed keys mark the
        // outcome and add their effect.
        if (!TakeSetting(key, cfg, p)) continue;
        out.Changed = true;
        effects.insert(key.Effect);
    }
    // The set handles each effect once, however many keys share it, in the order of the effect
    // values.
    for (const TSettingEffect effect : effects) {
        switch (effect) {
        case TSettingEffect::PlaybackSpeed:
            out.PlaybackSpeedChanged = true;
            if (!loaded) break;
            Change([&] {
                // A positive speed rescales the tempos. Zero or less puts the file's own tempos
                // back.
                if (cfg.PlaybackSpeed > 0)
                    ApplyPlaybackSpeedAndRecompute(SongData, PlayerLink);
                else
                    RestoreFileTempo(SongData, PlayerLink);
            });
            break;
        case TSettingEffect::RemoveController32:
            if (cfg.DeleteController32 && loaded)
                Change([&] { RemoveController32Events(SongData); });
            break;
        case TSettingEffect::Controller32Value:
            // A new controller-32 value takes effect only while inserting is on; the old events
            // are replaced by the insert.
            if (p.InsertController32 && loaded) Change([&] { InsertController32Events(SongData); });
            break;
        case TSettingEffect::InsertController32:
            if (!loaded) break;
            // Turning insertion on or off adds or removes the events on a loaded song.
            Change([&] {
                if (p.InsertController32)
                    InsertController32Events(SongData);
                else
                    RemoveController32Events(SongData);
            });
            break;
        case TSettingEffect::MultiMode:
            out.MultiModeChanged = true;
            break;
        case TSettingEffect::None:
        case TSettingEffect::LayoutChoice:
            break;
        }
    }

    // Any changed setting rebuilds the prompter data, but only for a loaded song that has lyrics.
    if (out.Changed && loaded && SongData.Lyrics.Count() > 0) {
        // The prompter stream follows the new settings; the old commands are
        // found by the controller and channel they were written with.
        Change([&] {
            if (cfg.PrompterEnabled) {
                SongData.PrompterController = change.PrompterController;
                SongData.PrompterChannel = change.PrompterChannel;
                BuildPrompterTrack(SongData, ContextData);
            } else {
                ComputeEventTimes(SongData);
            }
        });
    }
    Notify();
    return out;
}

// --- Undo -------------------------------------------------------------------------

bool TSession::CanUndo() const {
    // Undo and redo are offered only in the Normal state, never while editing.
    return State == TTextMenuState::Normal && History.CanUndo();
}

bool TSession::CanRedo() const {
    return State == TTextMenuState::Normal && History.CanRedo();
}

void TSession::ApplySnapshot(const TLyricSnapshot& snapshot) {
    // Restoring and rebuilding happen in one Change. Going through Change, not UndoableStep, means
    // the history gains no new step.
    Change([&] {
        RestoreLyricSnapshot(SongData, snapshot);
        CommitLyrics(SongData, ContextData);
    });
    RefreshView();
    SetTextState(State);
    Notify();
}

bool TSession::Undo() {
    if (!CanUndo()) return false;
    // The step's before state is shown; Redo shows the after state of the step ahead.
    ApplySnapshot(History.StepBack()->Before);
    return true;
}

bool TSession::Redo() {
    if (!CanRedo()) return false;
    ApplySnapshot(History.StepForward()->After);
    return true;
}

// --- Menus --------------------------------------------------------------------------

TCommandView TSession::Command(TCommand c) const {
    const TCommandInfo& info = CommandInfo(c);
    TCommandView v;
    // The base state comes from the Enabled array, and the caption from the table in the song's
    // language.
    v.Enabled = Enabled[CommandIndex(c)];
    v.Caption = Tr(Language(), info.Caption);
    // The popup caption is filled only when the table gives one.
    if (info.PopupCaption.De) v.PopupCaption = Tr(Language(), info.PopupCaption);
    switch (c) {
    case TCommand::TextEdit:
        if (EditCaptionFinishes)
            v.Caption = v.PopupCaption = Tr(Language(), msg::CaptionFinishEditing);
        break;
    case TCommand::TextEditMtc:
        if (State == TTextMenuState::MtcEditing)
            v.Caption = v.PopupCaption = Tr(Language(), msg::CaptionFinishEditingMtc);
        break;
    case TCommand::EditUndo:
        // Undo and redo are enabled from the history, not from the Enabled array. The step name is
        // added only when the command is enabled.
        v.Enabled = SongData.SongLoaded && CanUndo();
        if (const TUndoStep* s = History.NextUndo(); s && v.Enabled)
            v.Caption = Tr(Language(), kUndoPrefix) + Tr(Language(), s->Name);
        break;
    case TCommand::EditRedo:
        v.Enabled = SongData.SongLoaded && CanRedo();
        if (const TUndoStep* s = History.NextRedo(); s && v.Enabled)
            v.Caption = Tr(Language(), kRedoPrefix) + Tr(Language(), s->Name);
        break;
    default:
        break;
    }
    // This check comes last, so a command locked during playback is off whatever the cases above
    // decided.
    if (Playing() && LockedWhilePlaying(c)) v.Enabled = false;
    return v;
}

} // namespace lv
