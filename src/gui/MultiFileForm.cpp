/*
 * Builds the batch window and drives its runs. Each button calls RunBatch with a mode. RunBatch
 * starts a std::thread that calls TBatchRunner::Run and hands it callbacks that Post progress
 * updates to the window thread. When the worker ends, it sets WorkerDone and posts Finish, which
 * joins the thread, shows the report and re-enables the controls. Questions the runner asks reach
 * the user through TWindowThreadDialogs, which blocks the worker until the window thread has
 * answered. Play mode uses no thread: it loops on the window thread with nested event processing.
 * CancelFlag, SkipFlag, PlayMode and CloseWhenDone are touched only on the window thread;
 * WorkerDone is atomic because the worker writes it.
 */
#include "gui/MultiFileForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/GuiTexts.h"
#include "gui/QtDialogs.h"
#include "gui/WaitForm.h"
#include "text/MessagesBatch.h"

namespace lv {

namespace {

// Questions and messages of the worker thread, asked on the window's thread
// while the worker waits for the answer.
class TWindowThreadDialogs : public TUserDialogs {
  public:
    // Target is a function rather than a reference, so the dialogs object is looked up anew, on
    // the window thread, for each call. Context's thread decides where the calls run.
    TWindowThreadDialogs(QObject* context, std::function<TUserDialogs&()> target)
        : Context(context), Target(std::move(target)) {}
    void Message(const std::string& text, const std::string& caption) override {
        // Capturing by reference is sound here because the call returns only after the lambda has
        // run, even when it crosses threads.
        OnWindowThread([&] { Target().Message(text, caption); });
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        bool yes = false;
        // yes is written on the window thread and read here only after the blocking call has
        // returned.
        OnWindowThread([&] { yes = Target().AskYesNo(text, caption); });
        return yes;
    }

  private:
    // On the window thread itself f runs directly; a BlockingQueuedConnection to the caller's own
    // thread would deadlock. From another thread the caller waits until the window thread's event
    // loop runs f, so that loop must keep turning (see the destructor's wait).
    template <typename F> void OnWindowThread(F&& f) {
        if (QThread::currentThread() == Context->thread())
            f();
        else
            QMetaObject::invokeMethod(Context, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }
    QObject* Context;
    std::function<TUserDialogs&()> Target;
};

} // namespace

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Emitted on every release, whatever the button and wherever the pointer ends.
    emit clicked();
}

void TClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void TClickLabel::keyPressEvent(QKeyEvent* event) {
    // These three keys are consumed as a click and not passed on; every other key goes to QLabel.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

TMultiFileForm::TMultiFileForm(TMultiFileHost host, QWidget* parent)
    : QWidget(parent, Qt::Window), Host(std::move(host)) {
    setObjectName("MultiFileForm");
    L_GetFolder = new TClickLabel(this);
    L_GetFolder->setObjectName("L_GetFolder");
    E_Hauptverzeichniss = new QLineEdit(this);
    E_Hauptverzeichniss->setObjectName("E_Hauptverzeichniss");
    E_Hauptverzeichniss->setClearButtonEnabled(true);
    E_Hauptverzeichniss->setMinimumWidth(320);
    // The buddy makes the label's mnemonic move focus to the folder field.
    L_GetFolder->setBuddy(E_Hauptverzeichniss);
    Btn_Browse = new QToolButton(this);
    Btn_Browse->setObjectName("Btn_Browse");
    Btn_Browse->setText(QStringLiteral("…"));
    L_SearchNonLV = new TClickLabel(this);
    L_SearchNonLV->setObjectName("L_SearchNonLV");
    L_SearchNonLV->setCursor(Qt::PointingHandCursor);
    // It acts as a button: shown as a link so it reads as one.
    L_SearchNonLV->setStyleSheet(
        QStringLiteral("QLabel { color: palette(link); text-decoration: underline; }"));
    // Without a focus policy a QLabel never receives keyPressEvent, so the keyboard click above
    // would be unreachable.
    L_SearchNonLV->setFocusPolicy(Qt::StrongFocus);
    Btn_Process = new QPushButton(this);
    Btn_Process->setObjectName("Btn_Process");
    Btn_ConvertToF1 = new QPushButton(this);
    Btn_ConvertToF1->setObjectName("Btn_ConvertToF1");
    Btn_ConvertToF0 = new QPushButton(this);
    Btn_ConvertToF0->setObjectName("Btn_ConvertToF0");

    auto* layout = new QVBoxLayout(this);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(L_GetFolder);
    folderRow->addWidget(E_Hauptverzeichniss, 1);
    folderRow->addWidget(Btn_Browse);
    layout->addLayout(folderRow);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(L_SearchNonLV);
    buttonRow->addStretch(1);
    buttonRow->addWidget(Btn_Process);
    buttonRow->addWidget(Btn_ConvertToF1);
    buttonRow->addWidget(Btn_ConvertToF0);
    layout->addLayout(buttonRow);
    setTabOrder(E_Hauptverzeichniss, Btn_Browse);
    setTabOrder(Btn_Browse, L_SearchNonLV);
    setTabOrder(L_SearchNonLV, Btn_Process);
    setTabOrder(Btn_Process, Btn_ConvertToF1);
    setTabOrder(Btn_ConvertToF1, Btn_ConvertToF0);

    connect(Btn_Process, &QPushButton::clicked, this, &TMultiFileForm::ProcessFolder);
    connect(Btn_ConvertToF0, &QPushButton::clicked, this, &TMultiFileForm::ConvertFolderToFormat0);
    connect(Btn_ConvertToF1, &QPushButton::clicked, this, &TMultiFileForm::ConvertFolderToFormat1);
    connect(L_SearchNonLV, &TClickLabel::clicked, this, &TMultiFileForm::FindSongsOfOthers);
    // The hidden play mode: a double click on the folder label starts it, and during play another
    // double click skips a song.
    connect(L_GetFolder, &TClickLabel::doubleClicked, this, &TMultiFileForm::EnterListedFolder);
    connect(Btn_Browse, &QToolButton::clicked, this, &TMultiFileForm::ChooseFolder);

    // With no Language hook the wait form and the captions get an empty language string.
    // WindowModal blocks only this window while a run goes on.
    WaitForm = new TWaitForm(Host.Language ? Host.Language() : std::string(), this);
    WaitForm->setWindowModality(Qt::WindowModal);
    // The flag serves play mode and the caption callback; Runner.Cancel stops a threaded run.
    connect(WaitForm, &TWaitForm::CancelRequested, this, [this] {
        CancelFlag = true;
        Runner.Cancel();
    });
    // BatchContext.Dialogs points into WorkerDialogs, which lives as long as the form, so the
    // runner's questions always pass through the thread-crossing wrapper.
    WorkerDialogs = std::make_unique<TWindowThreadDialogs>(this, Host.Dialogs);
    BatchContext.Dialogs = WorkerDialogs.get();
    ApplyLanguage(Host.Language ? Host.Language() : std::string());
}

// Cancel comes first so the runner winds down. Events are then pumped in 10 ms slices until the
// worker reports done, so a worker blocked on a question or message gets its answer; joining at
// once could deadlock.
TMultiFileForm::~TMultiFileForm() {
    // The worker may be waiting for an answer on this thread: let it have it.
    Runner.Cancel();
    if (!Worker.joinable()) return;
    while (!WorkerDone)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Worker.join();
}

// The stored Language is reused later for the browse dialog title, the batch song and the final
// report.
void TMultiFileForm::ApplyLanguage(const std::string& language) {
    Language = language;
    setWindowTitle(Q(Tr(language, gui::kBatchCaption)));
    L_GetFolder->setText(Q(Tr(language, gui::kBatchFolderLabel)));
    L_GetFolder->setToolTip(Q(Tr(language, gui::kBatchFolderHint)));
    E_Hauptverzeichniss->setToolTip(Q(Tr(language, gui::kBatchFolderHint)));
    Btn_Browse->setToolTip(Q(Tr(language, gui::kBatchBrowseHint)));
    L_SearchNonLV->setText(Q(Tr(language, gui::kBatchSearchLabel)));
    L_SearchNonLV->setToolTip(Q(Tr(language, gui::kBatchSearchHint)));
    Btn_Process->setText(Q(Tr(language, gui::kBatchUpdate)));
    Btn_Process->setToolTip(Q(Tr(language, gui::kBatchUpdateHint)));
    Btn_ConvertToF1->setText(Q(Tr(language, gui::kBatchConvertF1)));
    Btn_ConvertToF1->setToolTip(Q(Tr(language, gui::kBatchConvertF1Hint)));
    Btn_ConvertToF0->setText(Q(Tr(language, gui::kBatchConvertF0)));
    Btn_ConvertToF0->setToolTip(Q(Tr(language, gui::kBatchConvertF0Hint)));
}

// Queued to this object's thread: the call returns at once and f runs later from the window's
// event loop. Updates posted from the worker therefore arrive in the order they were posted.
template <typename F> void TMultiFileForm::Post(F&& f) {
    QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::QueuedConnection);
}

void TMultiFileForm::ProcessFolder() {
    RunBatch(TBatchMode::Update);
}
void TMultiFileForm::ConvertFolderToFormat0() {
    RunBatch(TBatchMode::ConvertToF0);
}
void TMultiFileForm::ConvertFolderToFormat1() {
    RunBatch(TBatchMode::ConvertToF1);
}

void TMultiFileForm::FindSongsOfOthers() {
    // Without a folder the label click does nothing.
    if (E_Hauptverzeichniss->text().isEmpty()) return;
    RunBatch(TBatchMode::Search);
}

void TMultiFileForm::EnterListedFolder() {
    // A threaded run is active, so double clicks are ignored.
    if (Worker.joinable()) return;
    if (PlayMode) {
        // A second double click during play ends the current song early; the loop in RunPlayMode
        // sees the flag.
        SkipFlag = true;
        return;
    }
    RunPlayMode();
}

void TMultiFileForm::ChooseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, Q(Tr(Language, gui::kBatchBrowseTitle)), E_Hauptverzeichniss->text());
    // An empty result means the dialog was dismissed; the field keeps its text.
    if (!folder.isEmpty()) E_Hauptverzeichniss->setText(folder);
}

void TMultiFileForm::SetButtonsEnabled(bool enabled) {
    // The casts give the initializer list one common element type.
    for (QWidget* w :
         {static_cast<QWidget*>(Btn_Process), static_cast<QWidget*>(Btn_ConvertToF0),
          static_cast<QWidget*>(Btn_ConvertToF1), static_cast<QWidget*>(L_SearchNonLV),
          static_cast<QWidget*>(Btn_Browse), static_cast<QWidget*>(E_Hauptverzeichniss)})
        w->setEnabled(enabled);
}

void TMultiFileForm::RunBatch(TBatchMode mode) {
    // One run at a time; this also covers play mode.
    if (Running()) return;
    const std::string folder = E_Hauptverzeichniss->text().toStdString();
    if (folder.empty()) return;
    // The files are written over themselves: the open song is set aside first.
    if (Host.SetSongAside && !Host.SetSongAside()) return;
    // Config and language are copied into BatchSong before the thread exists, so the worker reads
    // only its own copy.
    BatchSong.Config = Host.Config ? Host.Config() : TConfiguration{};
    BatchSong.Language = Language;
    SetButtonsEnabled(false);
    WaitForm->Clear();
    // Cancel stays disabled until the runner enables it through the CancelEnabled callback.
    WaitForm->Btn_Cancel->setEnabled(false);
    CancelFlag = false;
    // Reset before the thread starts so the destructor's wait loop sees the run as active.
    WorkerDone = false;

    // Each callback runs on the worker and only posts; values are captured by copy because the
    // worker's arguments may be gone when the posted lambda runs.
    TBatchCallbacks cb;
    cb.Caption = [this](const std::string& caption) {
        Post([this, caption] {
            WaitForm->SetStep(caption);
            // The wait form appears only with the first non-empty caption, and not once Cancel was
            // pressed, so a cancelled run does not pop it back up.
            if (!caption.empty() && !WaitForm->isVisible() && !CancelFlag) WaitForm->show();
        });
    };
    cb.Range = [this](int maximum) { Post([this, maximum] { WaitForm->SetRange(maximum); }); };
    cb.Position = [this](int position) {
        Post([this, position] { WaitForm->SetPosition(position); });
    };
    cb.CancelEnabled = [this](bool enabled) {
        Post([this, enabled] { WaitForm->Btn_Cancel->setEnabled(enabled); });
    };
    cb.FileStarted = [this](int index, const std::string& path) {
        Post([this, index, path] {
            // The total comes from the progress bar's maximum, which an earlier Range post has
            // already set, since posts run in order.
            WaitForm->SetFile(index, WaitForm->ProgressBar->maximum(), path);
        });
    };
    // Moves the bar past the finished file: after file 0 of 10 the bar shows 1 of 10.
    cb.FileDone = [this](int index, const std::string&, bool, const std::string&) {
        Post([this, index] { WaitForm->SetPosition(index + 1); });
    };
    // The thread captures this, so the form must outlive it; the destructor ensures that by
    // waiting and joining.
    Worker = std::thread([this, mode, folder, cb] {
        TBatchResult r = Runner.Run(mode, folder, cb, false);
        // Set before posting Finish, so the destructor's wait can end even when the posted Finish
        // never runs.
        WorkerDone = true;
        Post([this, r] {
            // Result is written only here, on the window thread, so Finish and LastResult read it
            // without locking.
            Result = r;
            Finish();
        });
    });
}

void TMultiFileForm::Finish() {
    // The worker's last act is posting this call, so the join returns promptly. In play mode there
    // is no thread and the join is skipped.
    if (Worker.joinable()) Worker.join();
    WaitForm->hide();
    WaitForm->Clear();
    SetButtonsEnabled(true);
    // A result that did not run gives no message, and neither does a host without a Dialogs hook.
    if (Result.Ran && Host.Dialogs) {
        std::string report = Result.Report;
        if (!Result.Failed.empty()) {
            report += "\r\n\r\n" + Tr(Language, gui::kBatchFailedFiles);
            // At most 20 failed paths are listed: with 25 failures the report shows 20 paths, then
            // a line with an ellipsis.
            const std::size_t shown = std::min<std::size_t>(Result.Failed.size(), 20);
            for (std::size_t i = 0; i < shown; ++i)
                report += "\r\n" + Result.Failed[i];
            if (Result.Failed.size() > shown) report += "\r\n…";
        }
        Host.Dialogs().Message(report, kAppTitle);
    }
    E_Hauptverzeichniss->setFocus();
    emit finished();
    if (CloseWhenDone) {
        // Cleared before close() so the close goes through closeEvent normally. Running() is false
        // by now because the worker was joined and PlayMode was reset.
        CloseWhenDone = false;
        close();
    }
}

// Runs entirely on the window thread. Waiting is done with processEvents, so Cancel and double
// clicks still arrive while a song plays.
void TMultiFileForm::RunPlayMode() {
    if (!Host.Player) return;
    const std::string folder = E_Hauptverzeichniss->text().toStdString();
    if (folder.empty()) return;
    if (Host.SetSongAside && !Host.SetSongAside()) return;
    PlayMode = true;
    CancelFlag = false;
    SetButtonsEnabled(false);
    WaitForm->Clear();
    WaitForm->Btn_Cancel->setEnabled(false);
    const std::vector<std::string> files = TBatchRunner::CollectFiles(folder, {}, Language);
    WaitForm->SetStep(Tr(Language, msg::BatchPlaying));
    WaitForm->SetRange(static_cast<int>(files.size()));
    WaitForm->Btn_Cancel->setEnabled(true);
    WaitForm->show();
    TBatchResult r;
    r.Ran = true;
    r.Found = static_cast<int>(files.size());
    // Cancel stops the loop before the next file starts.
    for (int i = 0; i < r.Found && !CancelFlag; ++i) {
        const std::string& path = files[static_cast<std::size_t>(i)];
        WaitForm->SetPosition(i);
        WaitForm->SetFile(i, r.Found, path);
        // Cleared for each file, so one double click skips only the song playing at that moment.
        SkipFlag = false;
        // A file that fails to open is counted and listed, the player is stopped, and the loop
        // goes on to the next file.
        if (!Host.Player->PlayFile(path)) {
            ++r.Errors;
            r.Failed.push_back(path);
            Host.Player->Stop();
            continue;
        }
        // The song plays until its end, a skip (double click) or Cancel.
        while (Host.Player->Playing() && !CancelFlag && !SkipFlag)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        Host.Player->Stop();
    }
    r.Cancelled = CancelFlag;
    r.Report = BatchReport(Language, r);
    // Called after the loop so the last song played is released before the report appears.
    if (Host.CloseSong) Host.CloseSong();
    PlayMode = false;
    Result = r;
    // Set for consistency with a threaded run; Finish skips the join because Worker is not
    // joinable.
    WorkerDone = true;
    Finish();
}

void TMultiFileForm::closeEvent(QCloseEvent* event) {
    // During a run the close is deferred: the event is ignored and Finish closes the window once
    // the run has ended.
    if (Running()) {
        // The run stops after the current file; the window closes then.
        CancelFlag = true;
        Runner.Cancel();
        CloseWhenDone = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace lv
