#pragma once
// TWaitForm: the progress window of the batch mode. Its caption carries the
// current step; below the bar it names the file at work and the time left.
#include <QDialog>
#include <QElapsedTimer>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace lv {

class TWaitForm : public QDialog {
    Q_OBJECT
  public:
    TWaitForm(const std::string& language, QWidget* parent = nullptr);

    QProgressBar* ProgressBar = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QLabel* L_File = nullptr;
    QLabel* L_TimeLeft = nullptr;

    void SetStep(const std::string& caption);
    void SetRange(int maximum);
    void SetPosition(int position);
    // The file at work: its name, and from the second file on the time left
    // estimated from the files done so far.
    void SetFile(int index, int count, const std::string& path);
    // The time-left line ("About 1:35 left"); a negative time clears it.
    void SetTimeLeft(qint64 seconds);
    void Clear();

  signals:
    void CancelRequested();

  public slots:
    // Closes the window and asks the run to stop after the current file.
    void CancelDialog();

  protected:
    void reject() override;

  private:
    std::string Language;
    QElapsedTimer Clock;
};

// "1:05" for 65 seconds, "1:01:05" from an hour on.
QString DurationText(qint64 seconds);

} // namespace lv
