// The commands of the main window's menus: file, text, edit and help.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QThread>
#include <QUrl>

#include "gui/AboutForm.h"
#include "gui/EditTempoForm.h"
#include "gui/EditTransposeForm.h"
#include "gui/FontDialog.h"
#include "gui/GuiTexts.h"
#include "gui/FindReplaceForm.h"
#include "gui/HyphenationForm.h"
#include "gui/LyricsMoveForm.h"
#include "gui/LyricsView.h"
#include "gui/MainForm.h"
#include "gui/MultiFileForm.h"
#include "gui/OfficeImport.h"
#include "gui/OptionsForm.h"
#include "gui/PrompterPreview.h"
#include "gui/QtDialogs.h"
#include "gui/TransportForm.h"
#include "lyrics/Hyphen.h"
#include "lyrics/TextCommands.h"
#include "lyrics/TextImport.h"
#include "platform/Converter.h"
#include "platform/Settings.h"
#include "playback/MidiPlayer.h"
#include "settings/Defaults.h"
#include "text/MessagesLyrics.h"
#include "text/MessagesProducer.h"
#include "text/MessagesShell.h"
#include "text/MessagesTiming.h"
#include "text/MessagesWriter.h"
#include "writer/SafeSave.h"

namespace lv {

namespace {

// Turns a Qt path into the file system's local 8-bit encoding, so the session's std::string paths
// name the same file that the dialogs, drops and callers gave as a QString.
std::string Bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Keeps the wait cursor up for one command, on every way out.
struct TWaitCursor {
    // Qt keeps override cursors on a stack, so each constructor push is matched by exactly one
    // restore in the destructor, whether the command returns early or an exception leaves the
    // scope.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// --- File -------------------------------------------------------------------------

bool TMainForm::OpenSong(const QString& fileName) {
    // The dialogs are hidden and the memo is emptied before the open is tried, so whatever the
    // outcome, no text of the previous song stays on screen.
    TWaitCursor wait;
    HyphenForm->hide();
    FindForm->hide();
    ShownText.clear();
    ShownPositions.clear();
    MyMemo->clear();
    ShowMemo(false);
    TOpenResult result;
    try {
        // Session.Open may throw; any std::exception is caught below, and the method then returns
        // false without showing the session.
        result = Session.Open(Bytes(fileName));
    } catch (const std::exception& e) {
        // The wait cursor is lifted so the message box shows a normal cursor, then pushed again so
        // the TWaitCursor destructor still has one to pop; without the re-push the cursor stack
        // would lose a level.
        QApplication::restoreOverrideCursor();
        Dialogs().Message(e.what(), kAppTitle);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Transport->SongOpened(); // the old song's position means nothing now
        RefreshCommands();
        return false;
    }
    // Cleared only after a successful open: a text file chosen for the old song is not this
    // song's, so a later text save asks for a name again.
    TextFileName.clear();
    // The tempo and transpose forms and the transport are told of the new song around ShowSession,
    // and the transport is shown once a song is open.
    TempoForm->SongOpened();
    TransposeForm->SongOpened();
    ShowSession();
    Transport->SongOpened();
    Transport->show();
    // A song without lyrics waits for them to be typed.
    if (!result.HasLyrics) MyMemo->setFocus();
    return true;
}

// The source folder is compared through SourceFolderKey, and settings are written only when that
// key changes, so opening several songs from one folder writes the settings once.
bool TMainForm::OpenChosenFile(const QString& fileName) {
    const std::string folder =
        QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()).toStdString();
    if (SourceFolderKey(folder) != SourceFolderKey(Config().LastMidiPathSource)) {
        Config().LastMidiPathSource = SourceFolderKey(folder);
        SaveSettings(*Registry, Config(), KeepInsertController32);
    }
    return OpenSong(fileName);
}

// Busy blocks re-entry while a start is under way, for example while the unsaved-changes box runs
// its own event loop; a file that arrives meanwhile is appended to QueuedStarts and reported as
// not opened.
bool TMainForm::OpenFromOutside(const QString& fileName) {
    if (Busy) {
        QueuedStarts << fileName;
        return false;
    }
    Busy = true;
    bool opened = false;
    // MaySetSongAside returns false when the user cancels or the save does not happen; the current
    // song then stays and nothing is opened.
    if (MaySetSongAside()) opened = OpenChosenFile(fileName);
    // Busy is reset whether or not the song opened, so the next drop or start is not queued
    // forever.
    Busy = false;
    return opened;
}

void TMainForm::MainMenu_DateiOeffnenClick() {
    // The unsaved question comes before the file dialog, so cancelling it never shows the dialog;
    // the dialog starts in the last source folder.
    if (!MaySetSongAside()) return;
    QFileDialog dlg(this, Q(Tr(Language(), msg::kOpenDialogTitle)), Q(Config().LastMidiPathSource),
                    QtFileFilter(Tr(Language(), msg::kOpenDialogFilter)));
    dlg.setObjectName("Dlg_MidiOeffnen");
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setDefaultSuffix("mid");
    dlg.setSizeGripEnabled(true);
    // A rejected dialog or an empty selection returns with the current song still loaded, even if
    // the user already agreed to set it aside.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    OpenChosenFile(dlg.selectedFiles().front());
}

// Menus are refreshed after every save attempt, but the file name shows in the status bar for 3000
// ms only after success; returning stored lets callers pass the save's result straight through.
bool TMainForm::Saved(bool stored) {
    RefreshCommands();
    if (stored)
        statusBar()->showMessage(
            QFileInfo(QFile::decodeName(QByteArray::fromStdString(Session.FileName()))).fileName(),
            3000);
    return stored;
}

void TMainForm::MainMenu_DateiSpeichernClick() {
    if (!Session.Loaded()) return;
    // The song goes back to its own file in its own format; nothing to ask.
    TWaitCursor wait;
    Saved(Session.Save());
}

// format is written only when the dialog is accepted; on cancel an empty QString comes back and
// format keeps the caller's value.
QString TMainForm::AskSaveFileName(TSaveFormat& format) {
    QFileDialog dlg(this, Q(Tr(Language(), msg::kSaveDialogTitle)), Q(Config().LastMidiPathDest),
                    QtFileFilter(msg::kSaveDialogFilter));
    dlg.setObjectName("Dlg_MidiSpeichern");
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix("mid");
    dlg.setSizeGripEnabled(true);
    const QStringList filters = dlg.nameFilters();
    // The format the song has now is the first choice.
    bool zero = Session.SaveFormat() == TSaveFormat::Format0 ||
                (Session.SaveFormat() == TSaveFormat::Source && Session.Song().SourceFormat == 0);
    // The preselection happens only when the dialog has exactly two filters; otherwise the
    // dialog's own default filter stays.
    if (filters.size() == 2) dlg.selectNameFilter(filters[zero ? 0 : 1]);
    const QFileInfo current(QFile::decodeName(QByteArray::fromStdString(Session.FileName())));
    // Only the file name is preset; the folder comes from LastMidiPathDest.
    dlg.selectFile(current.fileName());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    // Any filter other than index 1 counts as format 0, including the -1 that indexOf returns when
    // no filter matches; choosing the second filter gives index 1 and Format1.
    zero = filters.indexOf(dlg.selectedNameFilter()) != 1;
    format = zero ? TSaveFormat::Format0 : TSaveFormat::Format1;
    return dlg.selectedFiles().front();
}

// The destination folder is remembered only after a stored save, and it is compared as a plain
// native-separator string, not through SourceFolderKey as the source folder is.
bool TMainForm::SaveSongAs(const QString& fileName, TSaveFormat format) {
    TWaitCursor wait;
    const bool stored = Session.SaveAs(Bytes(fileName), format);
    if (stored) {
        const std::string folder =
            QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()).toStdString();
        if (folder != Config().LastMidiPathDest) {
            Config().LastMidiPathDest = folder;
            SaveSettings(*Registry, Config(), KeepInsertController32);
        }
    }
    return Saved(stored);
}

void TMainForm::MainMenu_DateiSpeichernUnterClick() {
    if (!Session.Loaded()) return;
    // Source is only a starting value, because AskSaveFileName overwrites the format whenever it
    // returns a name; an empty name means the dialog was cancelled.
    TSaveFormat format = TSaveFormat::Source;
    const QString fileName = AskSaveFileName(format);
    if (fileName.isEmpty()) return;
    SaveSongAs(fileName, format);
}

// Returns true when the song may be replaced or closed: there are no unsaved changes, the user
// chooses Discard, or the save succeeds; when the AskUnsaved callback is set, it answers instead
// of the message box.
bool TMainForm::MaySetSongAside() {
    if (!HasUnsavedChanges()) return true;
    // editing is true in any text state other than Normal, and it only adds the editing line to
    // the box's detail text.
    const bool editing = Session.TextState() != TTextMenuState::Normal;
    const QString name =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(Session.FileName()))).fileName();
    TUnsavedAnswer answer = TUnsavedAnswer::Cancel;
    if (AskUnsaved) {
        answer = AskUnsaved(name, editing);
    } else {
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kAppTitle),
                        Q(Tr(Language(), gui::kUnsavedQuestion)).arg(name), QMessageBox::NoButton,
                        this);
        box.setObjectName("UnsavedQuestion");
        QString detail = Q(Tr(Language(), gui::kUnsavedDetail));
        if (editing) detail += "\n" + Q(Tr(Language(), gui::kUnsavedEditing));
        box.setInformativeText(detail);
        QPushButton* save =
            box.addButton(Q(Tr(Language(), gui::kButtonSave)), QMessageBox::AcceptRole);
        QPushButton* discard =
            box.addButton(Q(Tr(Language(), gui::kButtonDiscard)), QMessageBox::DestructiveRole);
        QPushButton* cancel =
            box.addButton(Q(Tr(Language(), gui::kButtonCancel)), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.setEscapeButton(cancel);
        box.exec();
        // Closing the box by Escape or any button other than save or discard counts as Cancel.
        answer = box.clickedButton() == save      ? TUnsavedAnswer::Save
                 : box.clickedButton() == discard ? TUnsavedAnswer::Discard
                                                  : TUnsavedAnswer::Cancel;
    }
    if (answer == TUnsavedAnswer::Cancel) return false;
    if (answer == TUnsavedAnswer::Discard) return true;
    // Save: a text being edited becomes the song's lyrics first.
    if (Session.TextState() == TTextMenuState::Editing) MainMenu_TextEditClick();
    if (Session.TextState() == TTextMenuState::MtcEditing) MainMenu_TextEditMTCClick();
    // If finishing did not bring the session back to Normal (FinishEditing refused the text, or
    // the MTC finish reported too few lines or a rejected line), no save is tried and the caller
    // keeps the song.
    if (Session.TextState() != TTextMenuState::Normal) return false;
    TWaitCursor wait;
    return Saved(Session.Save());
}

// With unsaved changes, the unsaved question replaces the confirmation, so the user is asked only
// once; otherwise the yes/no question comes only when ConfirmTerminate is set.
bool TMainForm::MayClose(const TMessage& question) {
    if (HasUnsavedChanges()) return MaySetSongAside();
    if (Config().ConfirmTerminate && !Dialogs().AskYesNo(Tr(Language(), question), kAppTitle))
        return false;
    return true;
}

void TMainForm::SaveWindowPlacementNow() {
    // pos() gives the frame's top-left corner in Qt, while geometry() gives the size without the
    // frame; the window placement is stored from both.
    const QRect g = geometry();
    lv::SaveWindowPlacement(*Registry, Config(), {pos().x(), pos().y(), g.width(), g.height()},
                            Transport->x(), Transport->y());
}

void TMainForm::MainMenu_DateiProgrammBeendenClick() {
    // Quitting is refused during playback before any question is asked.
    if (Session.Playing()) {
        Dialogs().Message(Tr(Language(), msg::kNotDuringPlayback), kAppTitle);
        return;
    }
    if (!MayClose(msg::kTerminateProgram)) return;
    if (Config().RememberLayout) SaveWindowPlacementNow();
    // Set before close() so that closeEvent accepts at once instead of running the playback check
    // and the unsaved question a second time.
    Terminating = true;
    HyphenForm->hide();
    FindForm->hide();
    close();
    // Ends the program's event loop; called outside of one (tests), leave
    // later loops alone.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

// Handles closing by the window's own close button; it runs the same checks as the quit command
// but asks a different question, and ignoring the event keeps the window open.
void TMainForm::closeEvent(QCloseEvent* event) {
    if (Terminating) {
        event->accept();
        return;
    }
    if (Session.Playing()) {
        Dialogs().Message(Tr(Language(), msg::kNotDuringPlayback), kAppTitle);
        event->ignore();
        return;
    }
    if (!MayClose(msg::kExitLyrivox)) {
        event->ignore();
        return;
    }
    if (Config().RememberLayout) SaveWindowPlacementNow();
    HyphenForm->hide();
    FindForm->hide();
    event->accept();
}

// --- Drop and later starts ---------------------------------------------------------

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // The drag is accepted as soon as one URL is a local file; folders are not filtered here, so
    // dropEvent sorts them out.
    const QMimeData* mime = event->mimeData();
    if (!mime->hasUrls()) return;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
}

void TMainForm::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isDir()) continue; // files only
        files << path;
    }
    // When only folders or non-local URLs were dropped, the drop is left unaccepted and nothing is
    // opened.
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    // The drop's own event loop ends first; then the song opens.
    QMetaObject::invokeMethod(
        this, [this, files] { DropFilesDropFiles(files); }, Qt::QueuedConnection);
}

void TMainForm::DropFilesDropFiles(const QStringList& files) {
    // More than one file refuses the whole drop instead of opening the first one.
    if (files.size() > 1) {
        Dialogs().Message(Tr(Language(), msg::kDropOnlyOne), kAppTitle);
        return;
    }
    if (files.isEmpty()) return;
    // QFileInfo::suffix takes the text after the last dot, so "Song.MID" gives "mid" and passes,
    // while "song.mid.bak" gives "bak" and is refused.
    const QString suffix = QFileInfo(files.front()).suffix().toLower();
    if (suffix != "mid" && suffix != "kar") {
        Dialogs().Message(Tr(Language(), msg::kDropNoMidi), kAppTitle);
        return;
    }
    // The window comes to the front first, so the unsaved question opens over the window the user
    // dropped on.
    raise();
    activateWindow();
    OpenFromOutside(QFileInfo(files.front()).absoluteFilePath());
}

void TMainForm::SecondStart(const QString& fileName) {
    // A minimized window is restored and brought to the front; an empty name stops there, and any
    // other name takes the same Busy-guarded way as a dropped file.
    if (isMinimized()) showNormal();
    ShowInFront(this);
    if (!fileName.isEmpty()) OpenFromOutside(fileName);
}

// --- Text ----------------------------------------------------------------------------

void TMainForm::SetConverter(TOfficeConverter* converter) {
    // A converter set here is used instead of the window's own background converter, which is made
    // only when none was set.
    Converter = converter;
}

void TMainForm::MainMenu_TextLadenClick() {
    if (!Converter) {
        // The own converter is made on first use, kept in OwnConverter and reused by later loads.
        if (!OwnConverter) OwnConverter = std::make_unique<TBackgroundConverter>(Language(), this);
        Converter = OwnConverter.get();
    }
    QFileDialog dlg(this, Q(Tr(Language(), msg::TextLoadTitle)), Q(Config().LastTextPath),
                    QtFileFilter(TextLoadFilter(Language(), Converter->ImportFilters())));
    dlg.setObjectName("Dlg_TextLaden");
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setSizeGripEnabled(true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    // The filter index is 1-based: the second filter gives 1 + 1 = 2; a filter that indexOf cannot
    // find gives -1 + 1 = 0, which std::max clamps to 1.
    const int filterIndex =
        static_cast<int>(dlg.nameFilters().indexOf(dlg.selectedNameFilter())) + 1;
    const QString fileName = dlg.selectedFiles().front();
    TTextLoadResult r;
    {
        TWaitCursor wait;
        // While a text is being edited, the memo holds the newest text, so PullEditor copies it
        // into the session before the load.
        if (Session.TextState() != TTextMenuState::Normal) PullEditor();
        r = Session.LoadText(Bytes(fileName), std::max(1, filterIndex), Converter,
                             platform::ConverterTempFolder());
    }
    // LoadText reports a changed text folder on its own, so the settings are written even when the
    // text itself was not loaded.
    if (r.LastTextPathChanged) SaveSettings(*Registry, Config(), KeepInsertController32);
    if (!r.Loaded) return;
    TextFileName = fileName;
    ShowSession();
    // The loaded text is not the song's yet.
    MyMemo->document()->setModified(true);
}

// When SaveText fails, nothing here changes and this method shows no message; after success the
// text's file name and folder are remembered, and the name shows in the status bar for 3 seconds.
bool TMainForm::SaveTextAs(const QString& fileName) {
    TWaitCursor wait;
    if (!Session.SaveText(Bytes(fileName))) return false;
    TextFileName = fileName;
    const std::string folder =
        QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()).toStdString();
    if (folder != Config().LastTextPath) {
        Config().LastTextPath = folder;
        SaveSettings(*Registry, Config(), KeepInsertController32);
    }
    statusBar()->showMessage(QFileInfo(fileName).fileName(), 3000);
    return true;
}

void TMainForm::MainMenu_TextSpeichernClick() {
    // With no text file remembered, Save works as Save As.
    if (TextFileName.isEmpty()) {
        MainMenu_TextSpeichernUnterClick();
        return;
    }
    SaveTextAs(TextFileName);
}

void TMainForm::MainMenu_TextSpeichernUnterClick() {
    QFileDialog dlg(this, Q(Tr(Language(), msg::TextSaveTitle)), Q(Config().LastTextPath),
                    QtFileFilter(Tr(Language(), msg::TextSaveFilter)));
    dlg.setObjectName("Dlg_TextSpeichern");
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix("txt");
    dlg.setSizeGripEnabled(true);
    // The suggestion is the current text file's name or, when there is none, the song's complete
    // base name plus .txt; for "My.Song.mid" this is "My.Song.txt".
    const QString suggestion =
        TextFileName.isEmpty()
            ? QFileInfo(QFile::decodeName(QByteArray::fromStdString(Session.FileName())))
                      .completeBaseName() +
                  ".txt"
            : QFileInfo(TextFileName).fileName();
    dlg.selectFile(suggestion);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QString fileName = dlg.selectedFiles().front();
    // Only a file that already exists is checked for write access; a new name goes straight on to
    // the save.
    if (QFileInfo(fileName).exists() && !QFileInfo(fileName).isWritable()) {
        // Read-only files are refused, not overwritten.
        Dialogs().Message(Tr(Language(), msg::UnwritableFilePrefix) + "\"" + Bytes(fileName) +
                              "\"\r" + Tr(Language(), msg::UnwritableFileTail),
                          kAppTitle);
        return;
    }
    SaveTextAs(fileName);
}

void TMainForm::MainMenu_TextEditClick() {
    // The command toggles: in Editing it finishes, in Normal it starts, and in any other state,
    // such as MTC editing, it does nothing.
    if (Session.TextState() == TTextMenuState::Editing) {
        PullEditor();
        if (!Session.FinishEditing()) {
            MyMemo->setFocus();
            return; // editing goes on with the text as it is
        }
        // The find dialog is hidden because finding works only while editing.
        FindForm->hide(); // the text is read-only now
        ShowSession();
        return;
    }
    if (Session.TextState() != TTextMenuState::Normal) return;
    // StartEditing gives the caret's scroll value, which ShowSession uses to show the caret.
    const TEditCaret caret = Session.StartEditing();
    ShowSession(caret.ScrollCaret);
}

void TMainForm::MainMenu_TextEditMTCClick() {
    // Same toggle as plain editing: MtcEditing finishes, Normal starts, and any other state does
    // nothing.
    if (Session.TextState() == TTextMenuState::MtcEditing) {
        PullEditor();
        const TMtcFinishResult r = Session.FinishMtcEditing();
        // With too few lines the text stays in the memo as it is, and the user keeps typing.
        if (r.Status == TMtcFinishStatus::TooFewLines) {
            MyMemo->setFocus();
            return;
        }
        if (r.Status == TMtcFinishStatus::Rejected) {
            // The clean-up may have removed lines: show them, caret on the wrong one.
            const int vscroll = MyMemo->verticalScrollBar()->value();
            TEditorText& e = Session.Editor();
            std::int32_t pos = 0;
            // RejectedLine is 1-based; the loop adds each earlier line's length plus two line-end
            // characters. For RejectedLine 3 with lines of 5 and 7 characters, pos is (5 + 2) + (7
            // + 2) = 16; the size bound stops at the last line.
            for (int i = 0; i + 1 < r.RejectedLine && i < static_cast<int>(e.Lines.size()); ++i)
                pos += static_cast<std::int32_t>(e.Lines[static_cast<std::size_t>(i)].size()) + 2;
            e.SelStart = pos;
            e.SelLength = 0;
            ShowSession();
            // ShowSession resets the scroll bar, so the old value is put back and
            // ensureCursorVisible then scrolls only as far as the caret needs.
            MyMemo->verticalScrollBar()->setValue(vscroll);
            MyMemo->ensureCursorVisible();
            // Marked modified so the rejected text still counts as a change that is not yet taken.
            MyMemo->document()->setModified(true);
            return;
        }
        ShowSession();
        return;
    }
    if (Session.TextState() != TTextMenuState::Normal) return;
    const std::int32_t scroll = Session.StartMtcEditing();
    ShowSession(scroll);
}

void TMainForm::MainMenu_TextHyphenateClick() {
    // A dialog that is already open is only brought forward; its user words are loaded only when
    // it opens, so edits in it are not overwritten.
    if (HyphenForm->isVisible()) {
        HyphenForm->raise();
        HyphenForm->activateWindow();
        return;
    }
    // The user's own splits as stored with the settings.
    HyphenForm->SetUserWords(DisplayText(Session.Config().HyphenUserWords, Page(), nullptr));
    CenterOn(HyphenForm, this);
    HyphenForm->show();
}

void TMainForm::MainMenu_TextFindReplaceClick(bool replace) {
    // Find and replace work only in plain Editing; the dialog is centred only when it becomes
    // visible, so a dialog the user moved stays where it is.
    if (Session.TextState() != TTextMenuState::Editing) {
        Dialogs().Message(Tr(Language(), gui::kFindNotEditing), kAppTitle);
        return;
    }
    if (!FindForm->isVisible()) CenterOn(FindForm, this);
    FindForm->Open(replace);
}

void TMainForm::HyphenateWith(THyphenLanguage language) {
    // The dialog's own splits are kept with the settings, one entry a line.
    THyphenWordList userWords;
    // The dialog's words go through THyphenWordList, and settings are written only when the list's
    // text differs from the stored one; this happens before the editing check, so the words are
    // kept even when hyphenation is refused.
    userWords.AddText(EditorBytes(HyphenForm->UserWords(), Page()));
    if (Session.Config().HyphenUserWords != userWords.Text()) {
        Session.Config().HyphenUserWords = userWords.Text();
        SaveHyphenUserWords(*Registry, Config());
    }
    if (Session.TextState() != TTextMenuState::Editing) {
        Dialogs().Message(Tr(Language(), gui::kHyphenNotEditing), kAppTitle);
        return;
    }
    // PullEditor makes the session hyphenate the text as it is on screen.
    PullEditor();
    try {
        // The wait cursor is inside the try, so it is already restored by unwinding when the catch
        // shows its message.
        TWaitCursor wait;
        Session.Hyphenate(language, HyphenForm->Karaoke());
    } catch (const std::exception& e) {
        // The pattern file is missing or unreadable; the text stays as it was.
        Dialogs().Message(e.what(), kAppTitle);
        return;
    }
    // One edit of the document: typing Ctrl+Z takes the hyphens back.
    const QTextCursor old = MyMemo->textCursor();
    const int position = old.position();
    const int vscroll = MyMemo->verticalScrollBar()->value();
    std::vector<int> positions;
    const QString text = DisplayText(Session.Editor().Text(), MyMemo->CodePage(), &positions);
    // Replacing the whole document through one cursor inside an edit block makes the change a
    // single undo step in the memo.
    QTextCursor all(MyMemo->document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(text);
    all.endEditBlock();
    QTextCursor c = MyMemo->textCursor();
    // The caret keeps its character index, not its word, clamped to the new length: a caret at 120
    // in a text now 100 long goes to 100.
    c.setPosition(std::min(position, static_cast<int>(text.size())));
    MyMemo->setTextCursor(c);
    // The scroll value is restored after the caret moves, so the view stays where the user was
    // reading.
    MyMemo->verticalScrollBar()->setValue(vscroll);
    MyMemo->setFocus();
    // Commands are refreshed because the text and its undo state just changed.
    RefreshCommands();
}

void TMainForm::MainMenu_TextExtractPunctuationClick() {
    // After each session change, ShowSession redraws the memo, so the screen follows the session.
    Session.RemovePunctuation();
    ShowSession();
}

void TMainForm::MainMenu_TextUpperCaseClick() {
    Session.UpperCase();
    ShowSession();
}

void TMainForm::MainMenu_TextHideNoteClick() {
    // The note at or after the player's place; without playback, the song's start.
    const std::int32_t position = Session.Player() ? Session.Player()->PositionMs() : 0;
    Session.HideNote(position);
    ShowSession();
}

void TMainForm::MainMenu_TextUndoHideNoteClick() {
    Session.UndoHideNote();
    ShowSession();
}

void TMainForm::MainMenu_TextAssignClick() {
    // The result of LinkChecked is of no use to the menu command.
    LinkChecked();
}

// Returns false only when the check failed and the user declined; the problem line is highlighted
// before the question, so the user sees it while answering.
bool TMainForm::LinkChecked() {
    const TLinkCheck check = Session.CheckLink();
    if (!check.Ok()) {
        ApplyHighlight(Session.HighlightLine(check));
        if (!Dialogs().AskYesNo(check.Report + Tr(Language(), msg::CheckLinkAnyway), kAppTitle))
            return false;
    }
    std::int32_t withoutNote = 0;
    {
        TWaitCursor wait;
        // The wait cursor ends before the message, which fills "n" with the count of syllables
        // without a note, for example 3.
        withoutNote = Session.Link();
        ShowSession();
    }
    if (withoutNote > 0)
        Dialogs().Message(
            msg::Fill(Tr(Language(), msg::LinkWithoutNote), "n", std::to_string(withoutNote)),
            kAppTitle);
    return true;
}

// --- LRC --------------------------------------------------------------------------

bool TMainForm::ExportLrcTo(const QString& fileName, bool enhanced) {
    // When TextOutputIsSong finds that the path is the song, false comes back and nothing is
    // written.
    const std::string path = Bytes(fileName);
    // Never over the song itself, under any name; stored as a song is, so a
    // failed write keeps the old file.
    TSongContext context;
    context.Dialogs = &Dialogs();
    if (TextOutputIsSong(Session.Song(), context, path)) return false;
    const std::string text = Session.LrcText(enhanced);
    const TSaveOutcome o = StoreFileImage(path, AByte(text.begin(), text.end()));
    if (o.Result != TSaveResult::Stored) {
        std::string message = FillIn(Tr(Language(), msg::LrcNotWritten), {path});
        // The system's reason is appended only when the outcome carries a nonzero error code.
        if (o.Error != 0) message += "\r" + SystemReason(o.Error, Language());
        Dialogs().Message(message, kAppTitle);
        return false;
    }
    return true;
}

bool TMainForm::ImportLrcFrom(const QString& fileName) {
    // The file is read whole as raw bytes; no decoding happens here, and the session gets the
    // bytes as they are.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs().Message(FillIn(Tr(Language(), msg::LrcNotRead), {Bytes(fileName)}), kAppTitle);
        return false;
    }
    const QByteArray bytes = file.readAll();
    const TLrcImportResult r = Session.ImportLrc(bytes.toStdString());
    // When the session does not apply the import, its own message is shown and the text stays as
    // it was.
    if (!r.Applied) {
        Dialogs().Message(r.Message, kAppTitle);
        return false;
    }
    ShowSession();
    return true;
}

void TMainForm::MainMenu_TextExportLrcClick() {
    // The second filter writes a time before every syllable.
    QFileDialog dlg(this, Q(Tr(Language(), msg::LrcExportTitle)), Q(Config().LastTextPath),
                    QtFileFilter(Tr(Language(), msg::LrcExportFilter)));
    dlg.setObjectName("Dlg_LrcExport");
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix("lrc");
    // The suggested name is the song's complete base name with .lrc.
    dlg.selectFile(QFileInfo(QFile::decodeName(QByteArray::fromStdString(Session.FileName())))
                       .completeBaseName() +
                   ".lrc");
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QStringList filters = dlg.nameFilters();
    // Only the second filter (index 1) gives the enhanced form; any other index, including -1 for
    // no match, gives the plain one.
    const bool enhanced = filters.indexOf(dlg.selectedNameFilter()) == 1;
    ExportLrcTo(dlg.selectedFiles().front(), enhanced);
}

void TMainForm::MainMenu_TextImportLrcClick() {
    // The dialog starts in the last text folder, and an LRC import does not change that folder.
    QFileDialog dlg(this, Q(Tr(Language(), msg::LrcImportTitle)), Q(Config().LastTextPath),
                    QtFileFilter(Tr(Language(), msg::LrcFilter)));
    dlg.setObjectName("Dlg_LrcImport");
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    ImportLrcFrom(dlg.selectedFiles().front());
}

// --- View ---------------------------------------------------------------------------

TPrompterPreviewForm* TMainForm::PrompterPreview() {
    // Made on first use with this window as parent, then reused on every later call.
    if (!PreviewForm) PreviewForm = new TPrompterPreviewForm(Session, this);
    return PreviewForm;
}

void TMainForm::MainMenu_ViewPrompterPreviewClick() {
    TPrompterPreviewForm* form = PrompterPreview();
    form->show();
    form->raise();
}

void TMainForm::MainMenu_TextQuantizeClick() {
    Session.Quantize();
    ShowSession();
}

void TMainForm::MainMenu_TextUndoQuantizeClick() {
    Session.UndoQuantize();
    ShowSession();
}

void TMainForm::MainMenu_TextMoveClick() {
    // The modal dialog gives the shift in milliseconds, which is applied only when the dialog is
    // accepted.
    TLyricsMoveForm dlg(Language(), this);
    CenterOn(&dlg, this);
    if (dlg.exec() != QDialog::Accepted) return;
    Session.MoveLyrics(dlg.Milliseconds());
    ShowSession();
}

void TMainForm::MainMenu_TextDeleteClick() {
    // The view is redrawn only when DeleteLyrics reports that something was deleted.
    if (Session.DeleteLyrics()) ShowSession();
}

void TMainForm::MainMenu_TextSchriftAuswahlClick() {
    TFontDialog dlg(Language(), this);
    dlg.SetFontSettings(LoadFontSettings(Config()));
    if (dlg.exec() != QDialog::Accepted) return;
    const bool editing = Session.TextState() != TTextMenuState::Normal;
    // The bytes being edited stay; only how they are shown changes.
    if (editing) PullEditor();
    // The modified flag and the caret are kept before SetViewText resets them, and put back
    // afterwards.
    const bool modified = MyMemo->document()->isModified();
    const QTextCursor cursor = MyMemo->textCursor();
    StoreFontSettings(Config(), dlg.FontSettings());
    SaveSettings(*Registry, Config(), KeepInsertController32);
    ApplyFont();
    if (editing) {
        const int position = cursor.position();
        SetViewText(Session.Editor().Text());
        QTextCursor c = MyMemo->textCursor();
        c.setPosition(
            std::min(position, static_cast<int>(MyMemo->document()->characterCount() - 1)));
        MyMemo->setTextCursor(c);
        MyMemo->document()->setModified(modified);
    } else {
        SetViewText(Session.ViewText());
        // Outside editing, the view text is shown again and the selected syllable's highlight is
        // put back.
        HighlightSyllable(Session.Context().SelectedSyllable);
    }
}

// --- Edit ------------------------------------------------------------------------

void TMainForm::MainMenu_EditUndoClick() {
    // The view is redrawn only when there was a step to undo or redo.
    if (Session.Undo()) ShowSession();
}

void TMainForm::MainMenu_EditRedoClick() {
    if (Session.Redo()) ShowSession();
}

void TMainForm::MainMenu_EditTempoClick() {
    // Tempo and transpose are handled by their own forms, which were told of the song in OpenSong.
    TempoForm->MainMenu_EditTempoClick();
}

void TMainForm::MainMenu_EditTransposeClick() {
    TransposeForm->MainMenu_EditTransposeClick();
}

// --- Help ------------------------------------------------------------------------

QString TMainForm::ManualPath() const {
    // The manual's file name is a translated text in the session's language, joined onto Folder.
    return QDir(Folder).filePath(Q(Tr(Session.Language(), msg::kManualFile)));
}

void TMainForm::MainMenu_HelpManualClick() {
    const QString path = QDir::toNativeSeparators(ManualPath());
    const std::string p = path.toStdString();
    const QFileInfo info(path);
    std::string error;
    // Three failures are told apart in this order: the file is missing, it cannot be read, or the
    // desktop could not open it; each message puts the native path between a before text and an
    // after text.
    if (!info.exists())
        error = Tr(Language(), msg::kManualNotFoundBefore) + p +
                Tr(Language(), msg::kManualNotFoundAfter);
    else if (!info.isReadable())
        error =
            Tr(Language(), msg::kManualDeniedBefore) + p + Tr(Language(), msg::kManualDeniedAfter);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
        error = Tr(Language(), msg::kManualUnknownBefore) + p +
                Tr(Language(), msg::kManualUnknownAfter);
    if (!error.empty()) Dialogs().Message(error, msg::kManualErrorCaption);
}

void TMainForm::MainMenu_HelpInfoClick() {
    TAboutForm dlg(Language(), this);
    CenterOn(&dlg, this);
    dlg.exec();
}

// The batch window's play mode: each file is opened into this window and
// played through the transport until its end.
class TTransportBatchPlayer : public TBatchPlayer {
  public:
    explicit TTransportBatchPlayer(TMainForm& main) : Main(main) {}
    bool PlayFile(const std::string& path) override {
        // OpenSong does not ask about unsaved changes; false comes back when the open fails or
        // playback did not start.
        if (!Main.OpenSong(QString::fromStdString(path))) return false;
        Main.TransportForm()->PlayClick();
        return Main.Session.Playing();
    }
    bool Playing() const override {
        TMidiPlayer& player = Main.MidiPlayer();
        // A song counts as ended once the position reaches SongLengthMs, even while the player
        // still plays: with a length of 180000 ms, position 180000 gives false.
        return player.IsPlaying() && player.PositionMs() < Main.Session.Song().SongLengthMs;
    }
    void Stop() override {
        // The transport is stopped only when the session is playing, so Stop on an idle song does
        // nothing.
        if (Main.Session.Playing()) Main.TransportForm()->StopClick();
    }

  private:
    TMainForm& Main;
};

void TMainForm::CloseSong() {
    // After closing, the view and the title are refreshed to show that no song is loaded.
    Session.Close();
    ShowSession();
    RefreshTitle();
}

void TMainForm::MainMenu_DateiMultiOeffnenClick() {
    // The batch window and its host are built once; BatchPlayer stays owned by this window, and
    // the host gets only its address.
    if (!MultiForm) {
        TMultiFileHost host;
        // A lambda without an explicit return type returns a copy, so the host gets a copy of the
        // settings; Dialogs declares a reference return so the host works on the window's dialogs.
        host.Config = [this] { return Config(); };
        host.Language = [this] { return Language(); };
        host.Dialogs = [this]() -> TUserDialogs& { return Dialogs(); };
        // With no song loaded, there is nothing to ask; otherwise the song is closed only when the
        // user agrees to set it aside.
        host.SetSongAside = [this] {
            if (!Session.Loaded()) return true;
            if (!MaySetSongAside()) return false;
            CloseSong();
            return true;
        };
        host.CloseSong = [this] {
            if (Session.Loaded()) CloseSong();
        };
        BatchPlayer = std::make_unique<TTransportBatchPlayer>(*this);
        host.Player = BatchPlayer.get();
        MultiForm = new TMultiFileForm(std::move(host), this);
        CenterOn(MultiForm, this);
    }
    ShowInFront(MultiForm);
}

void TMainForm::MainMenu_OptionsClick() {
    if (!Options) {
        TOptionsHost host;
        host.PortNames = [this] {
            // Without an OutputPortNames callback the host sees no ports, and without
            // SwitchOutputPort every switch fails.
            return OutputPortNames ? OutputPortNames() : std::vector<std::string>{};
        };
        host.SwitchPort = [this](const std::string& name) {
            return SwitchOutputPort && SwitchOutputPort(name);
        };
        host.Dialogs = [this]() -> TUserDialogs& { return Dialogs(); };
        host.Apply = [this](const TOptionsChange& change, const std::string& wish) {
            ApplyOptions(change, wish);
        };
        Options = new TOptionsForm(Language(), std::move(host), this);
    }
    // Options are filled again on every call from the current settings and the song's prompter
    // controller and channel; the form is centred only when it was hidden.
    const bool wasVisible = Options->isVisible();
    Options->Open(Config(), Session.Song().PrompterController, Session.Song().PrompterChannel);
    if (!wasVisible) CenterOn(Options, this);
}

void TMainForm::ApplyOptions(const TOptionsChange& change, const std::string& languageWish) {
    // The language changes with the next start.
    if (!languageWish.empty()) WriteSetting(*Registry, "Lang", languageWish);
    // The session applies the change and reports which parts changed; the window reacts only to
    // those.
    const TOptionsOutcome out = Session.ApplyOptions(change);
    if (out.MultiModeChanged) {
        // The batch-open item and the bar item next to it follow the MultiMode setting.
        Item("MainMenu_DateiMultiOeffnen")->setVisible(Config().MultiMode);
        Item("MainMenu_DateiBar2")->setVisible(Config().MultiMode);
    }
    if (out.LayoutReset) {
        // A layout reset moves the main window, and the transport when there is one, to the
        // positions now in the settings.
        move(Config().MainFormLeft, Config().MainFormTop);
        resize(Config().MainFormWidth, Config().MainFormHeight);
        if (Transport) Transport->move(Config().TransportFormLeft, Config().TransportFormTop);
    }
    // The speed is passed on only when a transport exists and a song is loaded.
    if (out.PlaybackSpeedChanged && Transport && Session.Loaded()) Transport->SpeedChanged();
    // Settings are written once, at the end, and only when something changed.
    if (out.Changed) SaveSettings(*Registry, Config(), KeepInsertController32);
}

} // namespace lv
