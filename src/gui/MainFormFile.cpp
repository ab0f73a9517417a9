// The main window's file commands: open, save, exit, drops and later
// starts; the batch window, the options and help.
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
#include "gui/FindReplaceForm.h"
#include "gui/FontDialog.h"
#include "gui/GuiTexts.h"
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
#include "platform/Converter.h"
#include "platform/Settings.h"
#include "settings/Defaults.h"
#include "text/MessagesLyrics.h"
#include "text/MessagesProducer.h"
#include "text/MessagesShell.h"
#include "text/MessagesTiming.h"
#include "text/MessagesWriter.h"

namespace lv {

// --- File -------------------------------------------------------------------------

bool TMainForm::OpenSong(const QString& fileName) {
    // The find and hyphenation windows are hidden and the view, its cached text and positions are
    // cleared before the session opens the file, so nothing of the old song stays visible even
    // when the open fails.
    TWaitCursor wait;
    HyphenForm->hide();
    FindForm->hide();
    ShownText.clear();
    ShownPositions.clear();
    MyMemo->clear();
    ShowMemo(false);
    TOpenResult result;
    try {
        // Session.Open reports a failure by throwing; any std::exception ends up in the handler
        // below, which shows the message and returns false.
        result = Session.Open(Bytes(fileName));
    } catch (const std::exception& e) {
        // Qt keeps override cursors on a stack. This one is taken off so the message shows the
        // normal cursor, then pushed again, leaving the stack as deep as before.
        QApplication::restoreOverrideCursor();
        Dialogs().Message(e.what(), kAppTitle);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Transport->SongOpened(); // the old song's position means nothing now
        // The menus follow whatever state the session kept after the failed open.
        RefreshCommands();
        return false;
    }
    // A new song has no text file yet, so a later Save Text asks for a name first.
    TextFileName.clear();
    // The dialogs and the transport that depend on the song are told of the new one, and the
    // transport window is shown.
    TempoForm->SongOpened();
    TransposeForm->SongOpened();
    ShowSession();
    Transport->SongOpened();
    Transport->show();
    // A song without lyrics waits for them to be typed.
    if (!result.HasLyrics) MyMemo->setFocus();
    return true;
}

bool TMainForm::OpenChosenFile(const QString& fileName) {
    // Both folders go through SourceFolderKey, so the settings are written only when the keys
    // differ, and the key, not the raw folder, is what gets stored.
    const std::string folder =
        QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()).toStdString();
    if (SourceFolderKey(folder) != SourceFolderKey(Config().LastMidiPathSource)) {
        Config().LastMidiPathSource = SourceFolderKey(folder);
        SaveSettings(*Registry, Config(), KeepInsertController32);
    }
    return OpenSong(fileName);
}

bool TMainForm::OpenFromOutside(const QString& fileName) {
    // Busy is true while a command or another outside open runs. A file arriving then is queued,
    // and Run starts it later once it finds Busy false, so this call returns false without
    // opening.
    if (Busy) {
        QueuedStarts << fileName;
        return false;
    }
    // Busy covers the unsaved-changes question too, so a second start arriving while that box is
    // open is queued instead of nesting.
    Busy = true;
    bool opened = false;
    if (MaySetSongAside()) opened = OpenChosenFile(fileName);
    Busy = false;
    return opened;
}

void TMainForm::ChooseAndOpenSong() {
    // The unsaved-changes question comes before the picker, so answering Cancel never shows the
    // file dialog.
    if (!MaySetSongAside()) return;
    // The dialog starts in the folder a song was last opened from. A cancelled dialog or an empty
    // selection returns with nothing changed.
    QFileDialog dlg(this, Q(Tr(Language(), msg::kOpenDialogTitle)), Q(Config().LastMidiPathSource),
                    QtFileFilter(Tr(Language(), msg::kOpenDialogFilter)));
    dlg.setObjectName("Dlg_MidiOeffnen");
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setDefaultSuffix("mid");
    dlg.setSizeGripEnabled(true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    // ExistingFile mode allows a single file, so only the first entry is used.
    OpenChosenFile(dlg.selectedFiles().front());
}

bool TMainForm::Saved(bool stored) {
    // Commands are refreshed whether or not the save worked. On success the file's bare name shows
    // in the status bar for 3000 ms, and the result is passed back unchanged.
    RefreshCommands();
    if (stored)
        statusBar()->showMessage(
            QFileInfo(QFile::decodeName(QByteArray::fromStdString(Session.FileName()))).fileName(),
            3000);
    return stored;
}

void TMainForm::SaveSong() {
    // Without a loaded song there is nothing to save, and no message is shown.
    if (!Session.Loaded()) return;
    // The song goes back to its own file in its own format; nothing to ask.
    TWaitCursor wait;
    Saved(Session.Save());
}

QString TMainForm::AskSaveFileName(TSaveFormat& format) {
    QFileDialog dlg(this, Q(Tr(Language(), msg::kSaveDialogTitle)), Q(Config().LastMidiPathDest),
                    QtFileFilter(msg::kSaveDialogFilter));
    dlg.setObjectName("Dlg_MidiSpeichern");
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix("mid");
    dlg.setSizeGripEnabled(true);
    // The filter list is read back from the dialog. The first entry is taken for format 0 and the
    // second for format 1, and a filter is preselected only when exactly two are present.
    const QStringList filters = dlg.nameFilters();
    // The format the song has now is the first choice.
    bool zero = Session.SaveFormat() == TSaveFormat::Format0 ||
                (Session.SaveFormat() == TSaveFormat::Source && Session.Song().SourceFormat == 0);
    if (filters.size() == 2) dlg.selectNameFilter(filters[zero ? 0 : 1]);
    const QFileInfo current(QFile::decodeName(QByteArray::fromStdString(Session.FileName())));
    dlg.selectFile(current.fileName());
    // On cancel this returns an empty string and leaves format as the caller set it; callers take
    // the empty name to mean do nothing.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    // Any filter other than the second, including one not found (index -1), saves as format 0.
    zero = filters.indexOf(dlg.selectedNameFilter()) != 1;
    format = zero ? TSaveFormat::Format0 : TSaveFormat::Format1;
    return dlg.selectedFiles().front();
}

bool TMainForm::SaveSongAs(const QString& fileName, TSaveFormat format) {
    TWaitCursor wait;
    // The destination folder is remembered and the settings written only after Session.SaveAs
    // succeeds, so a failed save leaves the last folder as it was.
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

void TMainForm::ChooseAndSaveSongAs() {
    if (!Session.Loaded()) return;
    // Source is only a fallback; AskSaveFileName overwrites it whenever a name comes back.
    TSaveFormat format = TSaveFormat::Source;
    const QString fileName = AskSaveFileName(format);
    if (fileName.isEmpty()) return;
    SaveSongAs(fileName, format);
}

bool TMainForm::MaySetSongAside() {
    // The result is true when the current song may be replaced or closed: there are no unsaved
    // changes, the answer is Discard, or the save succeeds. It is false on Cancel, on a failed
    // save, or when an editor could not be finished.
    if (!HasUnsavedChanges()) return true;
    // editing is true in both edit states and adds a line to the question's details.
    const bool editing = Session.TextState() != TTextMenuState::Normal;
    const QString name =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(Session.FileName()))).fileName();
    TUnsavedAnswer answer = TUnsavedAnswer::Cancel;
    // When AskUnsaved is set it replaces the message box and gets the same file name and editing
    // flag, so the question can be answered without a dialog.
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
        // Enter picks Save and Esc picks Cancel. Any outcome other than the save or discard button
        // counts as Cancel.
        box.setDefaultButton(save);
        box.setEscapeButton(cancel);
        box.exec();
        answer = box.clickedButton() == save      ? TUnsavedAnswer::Save
                 : box.clickedButton() == discard ? TUnsavedAnswer::Discard
                                                  : TUnsavedAnswer::Cancel;
    }
    if (answer == TUnsavedAnswer::Cancel) return false;
    if (answer == TUnsavedAnswer::Discard) return true;
    // Save: a text being edited becomes the song's lyrics first.
    if (Session.TextState() == TTextMenuState::Editing) ToggleTextEditing();
    if (Session.TextState() == TTextMenuState::MtcEditing) ToggleMtcEditing();
    // Each toggle tries to finish its editor. If finishing is refused, the state stays non-Normal,
    // the save is dropped and false is returned, so the open or close that asked does not go on.
    if (Session.TextState() != TTextMenuState::Normal) return false;
    TWaitCursor wait;
    return Saved(Session.Save());
}

bool TMainForm::MayClose(const TMessage& question) {
    // With unsaved changes, the save question replaces the plain confirmation so the user is not
    // asked twice. Otherwise ConfirmTerminate decides whether the given yes/no question is shown.
    if (HasUnsavedChanges()) return MaySetSongAside();
    if (Config().ConfirmTerminate && !Dialogs().AskYesNo(Tr(Language(), question), kAppTitle))
        return false;
    return true;
}

void TMainForm::SaveWindowPlacementNow() {
    // The position comes from pos(), which includes the window frame, while the size comes from
    // geometry(), which excludes it. The transport window's position is stored along with them.
    const QRect g = geometry();
    lv::SaveWindowPlacement(*Registry, Config(), {pos().x(), pos().y(), g.width(), g.height()},
                            Transport->x(), Transport->y());
}

void TMainForm::ExitProgram() {
    // Exiting is refused while a song plays.
    if (Session.Playing()) {
        Dialogs().Message(Tr(Language(), msg::kNotDuringPlayback), kAppTitle);
        return;
    }
    if (!MayClose(msg::kTerminateProgram)) return;
    if (Config().RememberLayout) SaveWindowPlacementNow();
    // Terminating makes closeEvent accept at once, so the checks already passed here are not
    // repeated when close() sends the event.
    Terminating = true;
    HyphenForm->hide();
    FindForm->hide();
    close();
    // Ends the program's event loop; called outside of one (tests), leave
    // later loops alone.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (Terminating) {
        event->accept();
        return;
    }
    // A close from the window frame or the system runs the same checks as ExitProgram, with its
    // own question text. Ignoring the event keeps the window open.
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
    // Only drags that carry at least one local file URL are accepted; any other drag is left
    // unaccepted and cannot be dropped.
    const QMimeData* mime = event->mimeData();
    if (!mime->hasUrls()) return;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
}

void TMainForm::dropEvent(QDropEvent* event) {
    // Local files are collected and folders skipped. The one-file and suffix checks run later in
    // OpenDroppedFiles, so their messages appear after the drop has ended.
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isDir()) continue; // files only
        files << path;
    }
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    // The drop's own event loop ends first; then the song opens.
    QMetaObject::invokeMethod(
        this, [this, files] { OpenDroppedFiles(files); }, Qt::QueuedConnection);
}

void TMainForm::OpenDroppedFiles(const QStringList& files) {
    // More than one file is refused with a message before any other check, so dropping two songs
    // opens neither.
    if (files.size() > 1) {
        Dialogs().Message(Tr(Language(), msg::kDropOnlyOne), kAppTitle);
        return;
    }
    if (files.isEmpty()) return;
    // The suffix test ignores case: "Song.MID" and "song.kar" pass, "song.midi" does not.
    const QString suffix = QFileInfo(files.front()).suffix().toLower();
    if (suffix != "mid" && suffix != "kar") {
        Dialogs().Message(Tr(Language(), msg::kDropNoMidi), kAppTitle);
        return;
    }
    // The window comes forward before any unsaved-changes question, so the question appears over
    // it.
    raise();
    activateWindow();
    OpenFromOutside(QFileInfo(files.front()).absoluteFilePath());
}

void TMainForm::SecondStart(const QString& fileName) {
    // A further start of the program, or a start queued by Run, lands here. The window is restored
    // from minimized and brought to the front, and an empty name only shows the window.
    if (isMinimized()) showNormal();
    ShowInFront(this);
    if (!fileName.isEmpty()) OpenFromOutside(fileName);
}

// --- Help ------------------------------------------------------------------------

QString TMainForm::ManualPath() const {
    // The manual's file name is itself a translated text, so each language can name its own file
    // inside Folder.
    return QDir(Folder).filePath(Q(Tr(Session.Language(), msg::kManualFile)));
}

void TMainForm::ShowManual() {
    const QString path = QDir::toNativeSeparators(ManualPath());
    const std::string p = path.toStdString();
    const QFileInfo info(path);
    std::string error;
    // The checks run in order: the file is missing, the file is unreadable, the system fails to
    // open it. Each builds its message from a before and an after text around the native path; a
    // successful open shows nothing.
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

void TMainForm::ShowAbout() {
    TAboutForm dlg(Language(), this);
    CenterOn(&dlg, this);
    dlg.exec();
}

// The batch window's play mode: each file is opened into this window and
// played through the transport until its end.
class TTransportBatchPlayer : public TBatchPlayer {
  public:
    // The player keeps a reference to the main window, which holds the player in BatchPlayer.
    explicit TTransportBatchPlayer(TMainForm& main) : Main(main) {}
    bool PlayFile(const std::string& path) override {
        // A failed open returns false without playing. Otherwise the result is whether the session
        // really plays after StartPlaying.
        if (!Main.OpenSong(QString::fromStdString(path))) return false;
        Main.TransportForm()->StartPlaying();
        return Main.Session.Playing();
    }
    bool Playing() const override {
        // Reaching the song's length counts as finished even while the session still reports
        // playing, so the batch can move on. Example: with a length of 180000 and a position of
        // 180000, this returns false.
        return Main.Session.Playing() &&
               Main.Session.PlayerPositionMs() < Main.Session.Song().SongLengthMs;
    }
    void Stop() override {
        if (Main.Session.Playing()) Main.TransportForm()->StopPlaying();
    }

  private:
    TMainForm& Main;
};

void TMainForm::CloseSong() {
    // The view and the title then show the closed session.
    Session.Close();
    ShowSession();
    RefreshTitle();
}

void TMainForm::ShowBatchWindow() {
    // The batch window and its player are built on first use only and reused afterwards. The host
    // callbacks reach back into this window.
    if (!MultiForm) {
        TMultiFileHost host;
        host.Config = [this] { return Config(); };
        host.Language = [this] { return Language(); };
        host.Dialogs = [this]() -> TUserDialogs& { return Dialogs(); };
        // With no song loaded nothing needs setting aside. Otherwise the user's answer to the
        // unsaved-changes question decides, and a song that may be set aside is closed.
        host.SetSongAside = [this] {
            if (!Session.Loaded()) return true;
            if (!MaySetSongAside()) return false;
            CloseSong();
            return true;
        };
        host.CloseSong = [this] {
            if (Session.Loaded()) CloseSong();
        };
        // BatchPlayer keeps ownership of the player; the host receives only a raw pointer to it.
        BatchPlayer = std::make_unique<TTransportBatchPlayer>(*this);
        host.Player = BatchPlayer.get();
        MultiForm = new TMultiFileForm(std::move(host), this);
        CenterOn(MultiForm, this);
    }
    ShowInFront(MultiForm);
}

void TMainForm::ShowOptions() {
    // The options window is created once. Later calls reopen the same window with the current
    // settings and the song's prompter controller and channel.
    if (!Options) {
        TOptionsHost host;
        // Either port callback may be unset; then no ports are listed and switching reports false.
        host.PortNames = [this] {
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
    // The window is centred only when it was hidden, so an options window that is already open
    // keeps its place.
    const bool wasVisible = Options->isVisible();
    Options->Open(Config(), Session.Song().PrompterController, Session.Song().PrompterChannel);
    if (!wasVisible) CenterOn(Options, this);
}

void TMainForm::ApplyOptions(const TOptionsChange& change, const std::string& languageWish) {
    // The language changes with the next start.
    if (!languageWish.empty()) WriteSetting(*Registry, "Lang", languageWish);
    // The session applies the change and reports which parts changed; the window then updates only
    // those parts.
    const TOptionsOutcome out = Session.ApplyOptions(change);
    if (out.MultiModeChanged) {
        // These two menu entries are visible only in multi mode.
        Item("MainMenu_DateiMultiOeffnen")->setVisible(Config().MultiMode);
        Item("MainMenu_DateiBar2")->setVisible(Config().MultiMode);
    }
    if (out.LayoutReset) {
        // After a layout reset, the main and transport windows move to the positions and size held
        // in Config.
        move(Config().MainFormLeft, Config().MainFormTop);
        resize(Config().MainFormWidth, Config().MainFormHeight);
        if (Transport) Transport->move(Config().TransportFormLeft, Config().TransportFormTop);
    }
    if (out.PlaybackSpeedChanged && Transport && Session.Loaded()) Transport->SpeedChanged();
    // The settings are written only when something changed.
    if (out.Changed) SaveSettings(*Registry, Config(), KeepInsertController32);
}

} // namespace lv
