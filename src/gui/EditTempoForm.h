#pragma once
// TEditTempoForm: makes the whole song faster or slower by whole beats per
// minute (-40 .. +40). Not modal; while it is open the transport is hidden
// and Edit > Transpose is off, so the two song edits never overlap. OK
// applies the change since the last OK to every tempo event and puts the
// song back to its start.
#include <QDialog>
#include <functional>

#include "session/CommandTable.h"
#include "session/Session.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lv {

class TSession;
class TSignedSpinBox;

class TEditTempoForm : public QDialog {
    Q_OBJECT
  public:
    // session: the song the dialog changes; blockCommand keeps a menu command off
    // while the dialog is open (true) and on again (false); parent: the window it
    // belongs to and is centred on.
    TEditTempoForm(TSession& session, std::function<void(TCommand, bool)> blockCommand,
                   QWidget* parent);

    // Edit > Tempo: shows the song's first tempo as loaded and the difference.
    void ShowForSong();
    // A new song starts from its own tempo: nothing is applied to it yet.
    void SongOpened();
    const TTempoDialogState& State() const { return DialogState; }

    QGroupBox* MidiBox = nullptr;
    QLabel* L_Tempo = nullptr;
    QLineEdit* E_Tempo = nullptr;
    QLineEdit* E_TempoDiff = nullptr;
    TSignedSpinBox* Tempo_UpDown = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

  signals:
    // The transport window hides while the dialog is open.
    void TransportVisible(bool visible);
    // The tempos changed and the player waits at the start: the transport
    // shows the start and the new tempo.
    void TempoApplied();

  public slots:
    void ChangeTempoBy(int value);
    void ApplyChange();
    void CancelDialog();

  protected:
    void reject() override; // Escape is Cancel

  private:
    void Leave();
    TSession& Session;
    std::function<void(TCommand, bool)> BlockCommand;
    TTempoDialogState DialogState;
};

} // namespace lv
