#pragma once
// TEditTransposeForm: moves the pitch of the whole song by -9 .. +9
// semitones, heard at once: every change rewrites the notes from those as
// read, pausing and resuming a playing song around it. Not modal; while it
// is open Edit > Tempo is off. OK keeps the transposition, Cancel returns
// to the notes as read.
#include <QDialog>
#include <array>
#include <functional>

#include "session/CommandTable.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lv {

class TSession;
class TSignedSpinBox;

class TEditTransposeForm : public QDialog {
    Q_OBJECT
  public:
    // session: the song the dialog changes; blockCommand keeps a menu command off
    // while the dialog is open (true) and on again (false); parent: the window it
    // belongs to and is centred on.
    TEditTransposeForm(TSession& session, std::function<void(TCommand, bool)> blockCommand,
                       QWidget* parent);

    // Edit > Transpose: intelligent mode 1 checked; the interval stays.
    void ShowForSong();
    // A newly opened song is untransposed: the interval goes to 0 without
    // touching the song.
    void SongOpened();
    int Interval() const;
    // The selected mode 1..4 (1 when none is).
    int Mode() const;

    QGroupBox* Box1 = nullptr;
    QLabel* L_Transpose = nullptr;
    QLineEdit* E_Transpose = nullptr;
    TSignedSpinBox* Transpose_UpDown = nullptr;
    QCheckBox* CB_Intelligent = nullptr;
    QGroupBox* GB_Modes = nullptr;
    std::array<QRadioButton*, 4> RB_Mode{};
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

  signals:
    void TransportVisible(bool visible);

  public slots:
    void ChangeInterval();
    void ToggleIntelligent();
    void ApplyChange();
    void CancelDialog();

  protected:
    void reject() override; // Escape is Cancel

  private:
    void Transpose();
    TSession& Session;
    std::function<void(TCommand, bool)> BlockCommand;
    bool Quiet = false; // the interval is being set without a preview
};

} // namespace lv
