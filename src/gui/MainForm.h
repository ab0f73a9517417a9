#pragma once
// The main window: owns the session (the song and every command on it),
// shows its lyrics, carries the menus and the file, text and help commands.
#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/LyricsView.h"
#include "gui/QtDialogs.h"
#include "model/Song.h"
#include "platform/MyRegistry.h"
#include "session/Session.h"
#include "text/CodePage.h"
#include "text/TextCodec.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;

namespace lv {

class TEditTempoForm;
class TOptionsForm;
class TMidiOutput;
class TMidiPlayer;
class TEditTransposeForm;
class THyphenationForm;
class TFindReplaceForm;
class TMultiFileForm;
class TBatchPlayer;
class TOptionsForm;
struct TOptionsChange;
class TMidiOutput;
class TMidiPlayer;
class TPrompterPreviewForm;
class TOfficeConverter;
class TTransportForm;

// How the window starts; the defaults are those of the real program.
struct TMainFormSetup {
    QString SettingsFile;                // empty: the user's own settings store
    QString ProgramFolder;               // empty: the folder of the executable
    QString SystemLanguage;              // empty: the system's name of its language
    QString ForceLanguage;               // "de" / "en": this language, whatever is stored
    bool KeepInsertController32 = false; // the command-line word was given
    // The player's port; nullptr: the system's MIDI ports and the built-in synthesizer.
    TMidiOutput* MidiOutput = nullptr;
};

// Qt's filter syntax ("Desc (*.a *.b);;...") from the "Desc|*.a;*.b|..." form.
QString QtFileFilter(const std::string& pairs);

// The view text (bytes, "\r\n" line ends) as the control shows it, decoded
// with the song's encoding; positions[i] is where byte position i lands in it
// (every byte of a character lands on the character).
QString DisplayText(const std::string& viewText, TTextCodec codec, std::vector<int>* positions);
QString DisplayText(const std::string& viewText, TCodePage page, std::vector<int>* positions);

// The control's text back as bytes with "\r\n" line ends; characters the
// encoding cannot hold become "?". A line that reads as a line of shownBytes
// (the bytes the control was filled from) keeps that line's own bytes, so an
// unchanged line stays byte for byte also where two byte sequences make the
// same character.
std::string EditorBytes(const QString& text, TTextCodec codec,
                        const std::string* shownBytes = nullptr);
std::string EditorBytes(const QString& text, TCodePage page);

// The caption with its access key marked: "&" before the first occurrence of
// key (any case), unless the caption marks one itself.
QString WithAccessKey(const QString& caption, const QString& key);

// The answer to the unsaved-changes question.
enum class TUnsavedAnswer { Save, Discard, Cancel };

class TMainForm : public QMainWindow {
    Q_OBJECT
  public:
    explicit TMainForm(const TMainFormSetup& setup = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The open song and every command on it; its Config holds the settings.
    TSession Session;
    TConfiguration& Config() { return Session.Config(); }
    const std::string& Language() const { return Session.Language(); }
    TMyRegistry& MyRegistry() { return *Registry; }
    QString ProgramFolder() const { return Folder; }

    TLyricsView* MyMemo = nullptr;
    QPlainTextEdit* MyMemoDummy = nullptr;
    QMenu* PopupMenu_Text = nullptr;
    // A menu item (or the action of a menu) by its object name; nullptr when unknown.
    QAction* Item(const std::string& name) const;
    // The player and its remote control, created with the window.
    TMidiPlayer& MidiPlayer() { return *OwnPlayer; }
    TTransportForm* TransportForm() const { return Transport; }
    // Lists the MIDI output devices and picks the configured one (start-up).
    void SelectMidiDevice();
    // Playing or recording began or ended: menus and the pop-up menu follow.
    void PlayStateChanged();
    // The hyphenation dialog (created with the window, shown when asked for).
    THyphenationForm* HyphenationForm() const { return HyphenForm; }
    TFindReplaceForm* FindReplaceForm() const { return FindForm; }
    // The song edit dialogs (created with the window, shown when asked for).
    TEditTempoForm* EditTempoForm() const { return TempoForm; }
    TEditTransposeForm* EditTransposeForm() const { return TransposeForm; }
    // The command-line word keeps InsertController32 from being stored.
    bool KeepsInsertController32() const { return KeepInsertController32; }
    // The player, on the port of the settings (created with the window).
    TMidiPlayer* Player() const { return OwnPlayer.get(); }
    TMidiOutput& MidiOutput() const { return *Output; }
    // Keeps a command's items off while a dialog needs it so (on: off).
    void BlockCommand(TCommand command, bool blocked);

    // Questions and messages go here (message boxes unless a test sets its own).
    void SetDialogs(TUserDialogs* dialogs);
    TUserDialogs& Dialogs();
    // The unsaved-changes question (a Save / Discard / Cancel box unless replaced).
    std::function<TUnsavedAnswer(const QString& name, bool editing)> AskUnsaved;
    // The office converters of the text load dialog (the system's unless replaced).
    void SetConverter(TOfficeConverter* converter);
    // Key presses in the view while not editing (the transport's keys); null: none.
    std::function<bool(QKeyEvent*)> TransportKeys;

    // Opens a song into the window; a failure is reported and gives false.
    bool OpenSong(const QString& fileName);
    // What the open command does with a chosen file: folder rule, then open.
    bool OpenChosenFile(const QString& fileName);
    // Opens a file from a drop or a later start: asks about unsaved changes first.
    bool OpenFromOutside(const QString& fileName);
    // Selects the sung part of a line as HighlightSyllable computed it.
    void ApplyHighlight(const THighlight& highlight);
    // Highlights one syllable of the table in the view.
    void HighlightSyllable(std::int32_t index);
    // The bytes the view shows.
    const std::string& ViewText() const { return ShownText; }
    // Whether there are changes a close would lose (the song's or the editor's).
    bool HasUnsavedChanges() const;
    // Asks about unsaved changes (saving when told to); false: do not go on.
    bool MaySetSongAside();
    // Runs a command as its menu item does.
    void Run(TCommand command);
    // The path of the manual of the window's language.
    QString ManualPath() const;
    // Writes the song as with Save as, without the dialog.
    bool SaveSongAs(const QString& fileName, TSaveFormat format);
    // The batch mode window (created when first asked for; nullptr before).
    TMultiFileForm* MultiFileForm() const { return MultiForm; }
    // The options dialog (created when first asked for; nullptr before).
    TOptionsForm* OptionsForm() const { return Options; }
    // What the options dialog's Close hands over: the language wish is
    // stored for the next start, the rest applied to the song and saved.
    void ApplyOptions(const TOptionsChange& change, const std::string& languageWish);
    // The MIDI output ports for the options dialog, and switching to one; the
    // transport sets them (unset: no ports).
    std::function<std::vector<std::string>()> OutputPortNames;
    std::function<bool(const std::string& name)> SwitchOutputPort;
    // Releases the song and shows the empty window.
    void CloseSong();
    // Writes the lyric text, without the dialog.
    bool SaveTextAs(const QString& fileName);
    // Writes the lyric timing as LRC, without the dialog.
    bool ExportLrcTo(const QString& fileName, bool enhanced);
    // Times the lyrics from an LRC file, without the dialog; a mismatch is
    // reported and changes nothing.
    bool ImportLrcFrom(const QString& fileName);
    // Links after the syllable/note check: where they part, the line is
    // shown and the user decides whether to link anyway.
    bool LinkChecked();
    // The prompter preview window (created when first asked for).
    TPrompterPreviewForm* PrompterPreview();

  public slots:
    // The menu commands the window carries out itself (they need a dialog or
    // the view); the others run the session's handler from the command table.
    void ChooseAndOpenSong();
    void SaveSong();
    void ChooseAndSaveSongAs();
    void ExitProgram();
    void ChooseAndLoadText();
    void SaveText();
    void ChooseAndSaveTextAs();
    void ToggleTextEditing();
    void ToggleMtcEditing();
    void ShowHyphenation();
    // Ctrl+F: find; Ctrl+H: the same dialog with the focus on the replacement.
    void ShowFind() { ShowFindReplace(false); }
    void ShowFindReplace(bool replace);
    void LinkSyllables();
    void LinkSyllablesByPhrases();
    void ChooseAndMoveLyrics();
    void ChooseAndExportLrc();
    void ChooseAndImportLrc();
    void ChooseFont();
    void ShowTempoDialog();
    void ShowTransposeDialog();
    void ShowPrompterPreview();
    void ShowOptions();
    void ShowManual();
    void ShowAbout();
    void ShowBatchWindow();
    // Opens the first menu of the menu bar for the keyboard (F10).
    void FocusMenuBar();
    // A later start of the program handed over its file (empty: none).
    void SecondStart(const QString& fileName);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  public:
    // The drop rules on a list of local paths (what dropEvent hands over).
    void OpenDroppedFiles(const QStringList& files);
    // The key handler of the view: typing while editing, the transport's keys otherwise.
    bool ViewKeyPress(QKeyEvent* event);
    // Hyphenates the editor's text with the language (the dialog's OK).
    void HyphenateWith(THyphenLanguage language);

  private:
    void CreateMenus();
    // Carries out a command: the window's slot, or the session's handler
    // followed by showing the session.
    void Dispatch(TCommand command);
    void UseQtTranslation();
    // Captions and enabled states of every item from the session.
    void RefreshCommands();
    void RefreshTitle();
    void ApplyFont();
    void ShowMemo(bool visible);
    void SetViewText(const std::string& bytes);
    // Shows the session's state: the view in the normal state, the editor otherwise.
    void ShowSession(std::int32_t scrollFirst = -1);
    // Copies the editor's text into the session (bytes in the code page).
    void PullEditor();
    void SaveWindowPlacementNow();
    bool Saved(bool stored);
    // The save dialog; empty when cancelled.
    QString AskSaveFileName(TSaveFormat& format);
    bool MayClose(const TMessage& question);
    // How the lyric bytes are shown and typed: the open song's encoding (with
    // the configured code page), else the configured one.
    TTextCodec ViewCodec() const;

    QString Folder;
    std::unique_ptr<TMyRegistry> Registry;
    std::unique_ptr<TMidiOutput> OwnOutput;
    TMidiOutput* Output = nullptr;
    std::unique_ptr<TMidiPlayer> OwnPlayer; // after the output: it goes first
    TTransportForm* Transport = nullptr;
    TQtDialogs BoxDialogs;
    TUserDialogs* TestDialogs = nullptr;
    std::unique_ptr<TOfficeConverter> OwnConverter;
    TOfficeConverter* Converter = nullptr;
    bool KeepInsertController32 = false;
    bool Terminating = false;
    bool Busy = false; // a command runs its own event loop (dialogs, conversions)
    QStackedWidget* MemoStack = nullptr;
    QLabel* StatusText = nullptr;
    THyphenationForm* HyphenForm = nullptr;
    TFindReplaceForm* FindForm = nullptr;
    TMultiFileForm* MultiForm = nullptr;
    std::unique_ptr<TBatchPlayer> BatchPlayer;
    TOptionsForm* Options = nullptr;
    TEditTempoForm* TempoForm = nullptr;
    TEditTransposeForm* TransposeForm = nullptr;
    std::set<TCommand> BlockedCommands; // off while a dialog is open
    TPrompterPreviewForm* PreviewForm = nullptr;
    std::map<std::string, QAction*> Items;
    std::set<TCommand> PendingCommands; // commands whose window comes later
    std::string ShownText;
    std::vector<int> ShownPositions;
    QString TextFileName;     // the lyric text last loaded or saved
    QString TitleFile;        // the song the title bar names
    QStringList QueuedStarts; // later starts that arrived while busy
};

// The commands the window carries out itself, each by its slot; the others
// run the session handler of their row in the command table.
using TWindowSlot = void (TMainForm::*)();
inline const std::map<TCommand, TWindowSlot>& WindowSlots() {
    using C = TCommand;
    using F = TMainForm;
    static const std::map<TCommand, TWindowSlot> kSlots = {
        {C::FileOpen, &F::ChooseAndOpenSong},
        {C::FileSave, &F::SaveSong},
        {C::FileSaveAs, &F::ChooseAndSaveSongAs},
        {C::FileBatch, &F::ShowBatchWindow},
        {C::FileExit, &F::ExitProgram},
        {C::TextLoad, &F::ChooseAndLoadText},
        {C::TextSave, &F::SaveText},
        {C::TextSaveAs, &F::ChooseAndSaveTextAs},
        {C::TextEdit, &F::ToggleTextEditing},
        {C::TextEditMtc, &F::ToggleMtcEditing},
        {C::TextHyphenate, &F::ShowHyphenation},
        {C::TextFindReplace, &F::ShowFind},
        {C::TextLink, &F::LinkSyllables},
        {C::TextLinkByPhrases, &F::LinkSyllablesByPhrases},
        {C::TextMove, &F::ChooseAndMoveLyrics},
        {C::TextExportLrc, &F::ChooseAndExportLrc},
        {C::TextImportLrc, &F::ChooseAndImportLrc},
        {C::TextFont, &F::ChooseFont},
        {C::EditTempo, &F::ShowTempoDialog},
        {C::EditTranspose, &F::ShowTransposeDialog},
        {C::ViewPrompterPreview, &F::ShowPrompterPreview},
        {C::Options, &F::ShowOptions},
        {C::HelpManual, &F::ShowManual},
        {C::HelpAbout, &F::ShowAbout},
    };
    return kSlots;
}

} // namespace lv
