/*
 * A non-modal transpose dialog that previews at once: each interval change, mode click or toggle
 * of the intelligent box calls Session.Transpose with the interval, the intelligent flag and the
 * mode. ShowForSong turns Edit > Tempo off, and OK and Cancel turn it on again. The Quiet flag
 * lets SongOpened reset the interval to 0 without transposing. Cancel returns the interval to 0,
 * and that change previews the untransposed song through the same path.
 */
#include "gui/EditTransposeForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/GuiTexts.h"
#include "gui/QtDialogs.h"
#include "gui/SignedSpinBox.h"
#include "session/Session.h"

namespace lv {

TEditTransposeForm::TEditTransposeForm(TSession& session,
                                       std::function<void(TCommand, bool)> blockCommand,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Session(session),
      BlockCommand(std::move(blockCommand)) {
    setObjectName("EditTransposeForm");
    setModal(false);
    const std::string& lang = session.Language();

    auto* layout = new QVBoxLayout(this);
    Box1 = new QGroupBox(this);
    Box1->setObjectName("Box1");
    auto* inner = new QVBoxLayout(Box1);
    auto* row = new QHBoxLayout;
    L_Transpose = new QLabel(Q(Tr(lang, gui::kTransposeLabel)), Box1);
    L_Transpose->setObjectName("L_Transpose");
    Transpose_UpDown = new TSignedSpinBox(kTransposeLimit, "E_Transpose", Box1);
    Transpose_UpDown->setObjectName("Transpose_UpDown");
    Transpose_UpDown->setToolTip(Q(Tr(lang, gui::kTransposeHint)));
    // The width fits "+00" plus 48 pixels.
    Transpose_UpDown->setFixedWidth(fontMetrics().horizontalAdvance("+00") + 48);
    E_Transpose = Transpose_UpDown->Edit();
    L_Transpose->setBuddy(Transpose_UpDown);
    row->addWidget(L_Transpose);
    row->addStretch();
    row->addWidget(Transpose_UpDown);
    inner->addLayout(row);
    CB_Intelligent = new QCheckBox(Q(Tr(lang, gui::kIntelligent)), Box1);
    CB_Intelligent->setObjectName("CB_Intelligent");
    CB_Intelligent->setToolTip(Q(Tr(lang, gui::kIntelligentHint)));
    inner->addWidget(CB_Intelligent, 0, Qt::AlignLeft);
    GB_Modes = new QGroupBox(Box1);
    GB_Modes->setObjectName("GB_Modes");
    GB_Modes->setToolTip(Q(Tr(lang, gui::kTransposeModeHint)));
    auto* modes = new QVBoxLayout(GB_Modes);
    // The four radio buttons share one group box, so Qt keeps them mutually exclusive; they are
    // named RB_Mode1 to RB_Mode4.
    for (int m = 0; m < 4; ++m) {
        RB_Mode[m] = new QRadioButton(Q(Tr(lang, gui::kTransposeModes[m])), GB_Modes);
        RB_Mode[m]->setObjectName(QString("RB_Mode%1").arg(m + 1));
        modes->addWidget(RB_Mode[m]);
        connect(RB_Mode[m], &QRadioButton::clicked, this, &TEditTransposeForm::ChangeInterval);
    }
    inner->addWidget(GB_Modes);
    layout->addWidget(Box1);

    layout->addLayout(OkCancelRow(this, lang, Btn_OK, Btn_Cancel));
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border

    // setChecked does not emit clicked, so these defaults cause no preview while the dialog is
    // built.
    CB_Intelligent->setChecked(true);
    RB_Mode[0]->setChecked(true);
    connect(Transpose_UpDown, &QSpinBox::valueChanged, this, &TEditTransposeForm::ChangeInterval);
    connect(CB_Intelligent, &QCheckBox::clicked, this, &TEditTransposeForm::ToggleIntelligent);
    connect(Btn_OK, &QPushButton::clicked, this, &TEditTransposeForm::ApplyChange);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TEditTransposeForm::CancelDialog);
}

int TEditTransposeForm::Interval() const {
    return Transpose_UpDown->value();
}

int TEditTransposeForm::Mode() const {
    // The mode is 1-based: with the third button checked (m == 2) it returns 3.
    for (int m = 0; m < 4; ++m)
        if (RB_Mode[m]->isChecked()) return m + 1;
    return 1;
}

void TEditTransposeForm::ShowForSong() {
    if (!Session.Loaded()) return;
    BlockCommand(TCommand::EditTempo, true);
    setWindowTitle(QString());
    // The intelligent box and mode 1 are reset and every mode is enabled; these setChecked calls
    // emit no clicked, so nothing is previewed, and the interval keeps its value.
    CB_Intelligent->setChecked(true);
    for (int m = 0; m < 4; ++m) {
        RB_Mode[m]->setEnabled(true);
        RB_Mode[m]->setChecked(m == 0);
    }
    CenterOn(this, parentWidget());
    ShowInFront(this);
    Transpose_UpDown->setFocus();
}

void TEditTransposeForm::SongOpened() {
    // Quiet makes the ChangeInterval call caused by valueChanged return at once, so the song is
    // not touched; a value already 0 emits nothing.
    Quiet = true;
    Transpose_UpDown->setValue(0);
    Quiet = false;
}

void TEditTransposeForm::Transpose() {
    // The session pauses a playing song around the change and resumes it at
    // the same place, with each channel's program and controllers sent again.
    Session.Transpose(Interval(), CB_Intelligent->isChecked(), Mode());
}

void TEditTransposeForm::ChangeInterval() {
    if (Quiet || !Session.Loaded()) return;
    Transpose();
}

void TEditTransposeForm::ToggleIntelligent() {
    // The modes can only be chosen with intelligent transposing on, and the preview is redone with
    // the new flag.
    for (QRadioButton* rb : RB_Mode)
        rb->setEnabled(CB_Intelligent->isChecked());
    ChangeInterval();
}

void TEditTransposeForm::ApplyChange() {
    hide();
    BlockCommand(TCommand::EditTempo, false);
    // The current settings are applied once more, but only when a song is loaded and its lyrics
    // are not empty.
    if (Session.Loaded() && Session.Song().Lyrics.Count() != 0) Transpose();
}

void TEditTransposeForm::CancelDialog() {
    hide();
    // Back to the notes as read (the change of the interval transposes).
    if (Transpose_UpDown->value() != 0)
        Transpose_UpDown->setValue(0);
    else
        ChangeInterval();
    BlockCommand(TCommand::EditTempo, false);
    emit TransportVisible(true);
}

void TEditTransposeForm::reject() {
    // Escape and closing the window act as Cancel.
    CancelDialog();
}

} // namespace lv
