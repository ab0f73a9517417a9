/*
 * A non-modal dialog for changing the tempo by a difference. ShowForSong turns Edit > Transpose
 * off through BlockCommand and hides the transport with TransportVisible(false). OK, Cancel and
 * Escape all go through Leave, which hides the dialog and turns the command on again, and then
 * they show the transport again. The spin box value is kept in DialogState.Displayed, ApplyChange
 * passes DialogState to Session.ApplyTempo and emits TempoApplied only when that returns true, and
 * SongOpened clears the state.
 */
#include "gui/EditTempoForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/GuiTexts.h"
#include "gui/QtDialogs.h"
#include "gui/SignedSpinBox.h"
#include "session/Session.h"

namespace lv {

TEditTempoForm::TEditTempoForm(TSession& session, std::function<void(TCommand, bool)> blockCommand,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Session(session),
      BlockCommand(std::move(blockCommand)) {
    setObjectName("EditTempoForm");
    setModal(false);
    const std::string& lang = session.Language();

    auto* layout = new QVBoxLayout(this);
    MidiBox = new QGroupBox(this);
    MidiBox->setObjectName("MidiBox");
    auto* grid = new QGridLayout(MidiBox);
    L_Tempo = new QLabel(Q(Tr(lang, gui::kTempoLabel)), MidiBox);
    L_Tempo->setObjectName("L_Tempo");
    E_Tempo = new QLineEdit(MidiBox);
    E_Tempo->setObjectName("E_Tempo");
    // The field only shows the loaded tempo: it is read-only and takes no focus, and the
    // difference is entered in the spin box.
    E_Tempo->setReadOnly(true);
    E_Tempo->setAlignment(Qt::AlignRight);
    E_Tempo->setToolTip(Q(Tr(lang, gui::kTempoLoadedHint)));
    E_Tempo->setFocusPolicy(Qt::NoFocus);
    Tempo_UpDown = new TSignedSpinBox(kTempoDifferenceLimit, "E_TempoDiff", MidiBox);
    Tempo_UpDown->setObjectName("Tempo_UpDown");
    Tempo_UpDown->setToolTip(Q(Tr(lang, gui::kTempoDiffHint)));
    E_TempoDiff = Tempo_UpDown->Edit();
    // The width fits "+000" plus a margin, and the spin box is 24 pixels wider than the field.
    const int width = fontMetrics().horizontalAdvance("+000") + 24;
    E_Tempo->setFixedWidth(width);
    Tempo_UpDown->setFixedWidth(width + 24);
    L_Tempo->setBuddy(Tempo_UpDown);
    grid->addWidget(L_Tempo, 0, 0);
    grid->addWidget(E_Tempo, 0, 1);
    grid->addWidget(Tempo_UpDown, 0, 2);
    layout->addWidget(MidiBox);

    QHBoxLayout* buttons = OkCancelRow(this, lang, Btn_OK, Btn_Cancel);
    buttons->insertStretch(0);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border

    // A spin box change only updates DialogState.Displayed; the song changes only on OK.
    connect(Tempo_UpDown, &QSpinBox::valueChanged, this, &TEditTempoForm::ChangeTempoBy);
    connect(Btn_OK, &QPushButton::clicked, this, &TEditTempoForm::ApplyChange);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TEditTempoForm::CancelDialog);
}

void TEditTempoForm::ShowForSong() {
    // Without a loaded song nothing happens: no command is blocked and nothing is shown.
    if (!Session.Loaded()) return;
    BlockCommand(TCommand::EditTranspose, true);
    emit TransportVisible(false);
    setWindowTitle(QString());
    E_Tempo->setText(QString::number(LoadedTempoBpm(Session.Song())));
    // The spin box shows the difference kept in DialogState, so reopening the dialog shows the
    // last value.
    Tempo_UpDown->setValue(DialogState.Displayed);
    CenterOn(this, parentWidget());
    ShowInFront(this);
    Tempo_UpDown->setFocus();
}

void TEditTempoForm::SongOpened() {
    // The differences belong to the song they were applied to; the new song
    // has its tempos as read.
    DialogState = {};
    // Setting 0 emits valueChanged when the value was not 0, which writes 0 into the state that
    // was just cleared.
    Tempo_UpDown->setValue(0);
    if (isVisible()) Leave();
}

void TEditTempoForm::ChangeTempoBy(int value) {
    DialogState.Displayed = static_cast<std::int16_t>(value);
}

void TEditTempoForm::Leave() {
    hide();
    BlockCommand(TCommand::EditTranspose, false);
}

void TEditTempoForm::ApplyChange() {
    // Leave comes first, so the dialog is hidden and Edit > Transpose is on again before the
    // session changes the tempos.
    Leave();
    // The value is taken straight from the spin box for the state that is applied.
    DialogState.Displayed = static_cast<std::int16_t>(Tempo_UpDown->value());
    // The session holds a playing player still while the tempos and times
    // change, and leaves it waiting at the start.
    if (Session.ApplyTempo(DialogState)) emit TempoApplied();
    // The transport is shown again whether or not ApplyTempo succeeded.
    emit TransportVisible(true);
}

void TEditTempoForm::CancelDialog() {
    Leave();
    emit TransportVisible(true);
}

void TEditTempoForm::reject() {
    // Escape and the close button route here, so the command block is lifted and the transport
    // shown, which QDialog's own reject would not do.
    CancelDialog();
}

} // namespace lv
