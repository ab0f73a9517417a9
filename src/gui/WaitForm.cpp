/*
 * Shows batch progress in a dialog: the step in the caption, a progress bar, the file at work, an
 * estimated time left, and a cancel button. The caller drives it through SetStep, SetRange,
 * SetPosition and, per file, SetFile. The time-left estimate relies on the clock that SetFile
 * starts at file 0 and that Clear invalidates between runs. Cancelling by button, Escape or close
 * hides the window and emits CancelRequested.
 */
#include "gui/WaitForm.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/GuiTexts.h"
#include "gui/QtDialogs.h"
#include "text/MessagesBatch.h"

namespace lv {

QString DurationText(qint64 seconds) {
    // Negative times show as 0:00. For example, 3725 s gives h = 1, m = 2, s = 5, shown as
    // "1:02:05".
    if (seconds < 0) seconds = 0;
    const qint64 h = seconds / 3600;
    const qint64 m = seconds / 60 % 60;
    const qint64 s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(h)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

TWaitForm::TWaitForm(const std::string& language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      Language(language) {
    setObjectName("WaitForm");
    auto* layout = new QVBoxLayout(this);
    L_File = new QLabel(this);
    L_File->setObjectName("L_File");
    L_File->setTextFormat(Qt::PlainText);
    L_File->setMinimumWidth(360);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setTextVisible(true);
    L_TimeLeft = new QLabel(this);
    L_TimeLeft->setObjectName("L_TimeLeft");
    Btn_Cancel = new QPushButton(Q(Tr(language, msg::BatchCancelButton)), this);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Cancel->setToolTip(Q(Tr(language, gui::kBatchCancelHint)));
    Btn_Cancel->setDefault(true);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TWaitForm::CancelDialog);
    layout->addWidget(L_File);
    layout->addWidget(ProgressBar);
    layout->addWidget(L_TimeLeft);
    layout->addWidget(Btn_Cancel, 0, Qt::AlignRight);
    setMinimumWidth(420);
}

void TWaitForm::SetStep(const std::string& caption) {
    setWindowTitle(Q(caption));
}

void TWaitForm::SetRange(int maximum) {
    // A maximum of zero or less yields the range 0 to 0, which QProgressBar shows as a busy
    // indicator instead of a percentage.
    ProgressBar->setRange(0, maximum > 0 ? maximum : 0);
    ProgressBar->setValue(0);
}

void TWaitForm::SetPosition(int position) {
    ProgressBar->setValue(position);
}

void TWaitForm::SetFile(int index, int count, const std::string& path) {
    // The first file restarts the clock. The estimate is elapsed time per finished file times the
    // files left: 30 s after 3 of 10 files gives 30000 * 7 / 3 / 1000 = 70 s. At index 0, or with
    // no valid clock, -1 clears the line.
    if (index == 0) Clock.start();
    L_File->setText(
        QStringLiteral("%1 / %2: %3").arg(index + 1).arg(count).arg(QFileInfo(Q(path)).fileName()));
    SetTimeLeft(index > 0 && Clock.isValid() ? Clock.elapsed() * (count - index) / index / 1000
                                             : -1);
}

void TWaitForm::SetTimeLeft(qint64 seconds) {
    if (seconds < 0)
        L_TimeLeft->clear();
    else
        L_TimeLeft->setText(Q(Tr(Language, gui::kBatchTimeLeft)).arg(DurationText(seconds)));
}

void TWaitForm::Clear() {
    setWindowTitle(QString());
    L_File->clear();
    L_TimeLeft->clear();
    ProgressBar->setValue(0);
    // Invalidating the clock keeps a later run that does not start at index 0 from reusing the old
    // start time.
    Clock.invalidate();
}

void TWaitForm::CancelDialog() {
    hide();
    emit CancelRequested();
}

// Escape and the window's close box cancel as the button does.
void TWaitForm::reject() {
    // Escape and close are ignored while the button is disabled, so the dialog then stays open.
    if (Btn_Cancel->isEnabled()) CancelDialog();
}

} // namespace lv
