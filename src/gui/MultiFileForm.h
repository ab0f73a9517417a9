#pragma once
// TMultiFileForm: the batch mode window. It runs one operation over every
// MIDI file below a main folder on a worker thread, so the window stays
// responsive and Cancel answers at once; the progress window shows the files
// done, the file at work and the time left. A hidden play mode (double click
// on the folder label) plays the files one after the other.
#include <QLabel>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "batch/BatchRunner.h"
#include "model/Song.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace lv {

class TWaitForm;

// What the play mode needs of the transport.
class TBatchPlayer {
  public:
    virtual ~TBatchPlayer() = default;
    // Opens the file into the main window and starts playing it; false when
    // it could not be opened.
    virtual bool PlayFile(const std::string& path) = 0;
    // Whether the song still plays (false once it reached its end).
    virtual bool Playing() const = 0;
    virtual void Stop() = 0;
};

// A label that reports clicks and double clicks, and takes Space and Enter
// as a click so the keyboard reaches it too.
class TClickLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
  signals:
    void clicked();
    void doubleClicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The window's hooks into the program around it.
struct TMultiFileHost {
    // The settings and language the run uses (read when a run starts).
    std::function<TConfiguration()> Config;
    std::function<std::string()> Language;
    // Questions and messages (asked on the window's thread).
    std::function<TUserDialogs&()> Dialogs;
    // Called before a run: may the open song be set aside? (false: no run).
    std::function<bool()> SetSongAside;
    // Called after the play mode: the last song played is released.
    std::function<void()> CloseSong;
    // The play mode's transport; nullptr: no play mode.
    TBatchPlayer* Player = nullptr;
};

class TMultiFileForm : public QWidget {
    Q_OBJECT
  public:
    TMultiFileForm(TMultiFileHost host, QWidget* parent = nullptr);
    ~TMultiFileForm() override;

    TClickLabel* L_GetFolder = nullptr;
    QLineEdit* E_Hauptverzeichniss = nullptr;
    QToolButton* Btn_Browse = nullptr;
    TClickLabel* L_SearchNonLV = nullptr;
    QPushButton* Btn_Process = nullptr;
    QPushButton* Btn_ConvertToF1 = nullptr;
    QPushButton* Btn_ConvertToF0 = nullptr;
    TWaitForm* WaitForm = nullptr;

    // Captions of the window's language.
    void ApplyLanguage(const std::string& language);
    // Whether a run (or the play mode) is going on.
    bool Running() const { return Worker.joinable() || PlayMode; }
    // The result of the last run.
    const TBatchResult& LastResult() const { return Result; }
    // The census lines of every search of this window's life.
    const std::vector<std::string>& SearchResults() const { return Runner.SearchResults; }

  public slots:
    void ProcessFolder();
    void ConvertFolderToFormat0();
    void ConvertFolderToFormat1();
    void FindSongsOfOthers();
    void EnterListedFolder();
    void ChooseFolder();

  signals:
    // A run ended (its report has been shown).
    void finished();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void RunBatch(TBatchMode mode);
    void RunPlayMode();
    void Finish();
    void SetButtonsEnabled(bool enabled);
    // Runs f on the window's thread (queued; the worker goes on).
    template <typename F> void Post(F&& f);

    TMultiFileHost Host;
    std::string Language;
    TSong BatchSong;
    TSongContext BatchContext;
    TBatchRunner Runner{BatchSong, BatchContext};
    std::unique_ptr<TUserDialogs> WorkerDialogs;
    std::thread Worker;
    TBatchResult Result;
    std::atomic<bool> WorkerDone{true};
    bool PlayMode = false;
    bool SkipFlag = false;
    bool CancelFlag = false;
    bool CloseWhenDone = false;
};

} // namespace lv
