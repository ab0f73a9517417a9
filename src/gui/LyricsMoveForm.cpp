/*
 * Builds a fixed-size dialog that asks for a signed whole number of milliseconds, with its texts
 * taken from Tr in the given language. The constructor lays out a label, one validated line edit
 * and an OK/Cancel box whose buttons end the dialog through QDialog's accept and reject. The
 * number is then read through Milliseconds, which parses the edit's current text.
 */
#include "gui/LyricsMoveForm.h"

#include <QDialogButtonBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "gui/GuiTexts.h"
#include "text/MessagesTiming.h"

namespace lv {

TLyricsMoveForm::TLyricsMoveForm(const std::string& language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("LyricsMoveForm");
    setWindowTitle(QString::fromStdString(Tr(language, msg::LyricsMoveCaption)));
    auto* layout = new QVBoxLayout(this);
    L_Text = new QLabel(QString::fromStdString(Tr(language, msg::LyricsMoveLabel)), this);
    L_Text->setObjectName("L_Text");
    E_LyricsMove = new QLineEdit(QStringLiteral("0"), this);
    E_LyricsMove->setObjectName("E_LyricsMove");
    // The validator keeps typed numbers within half the int32 range: integer division of the
    // limits gives -1073741824 to 1073741823.
    E_LyricsMove->setValidator(new QIntValidator(std::numeric_limits<std::int32_t>::min() / 2,
                                                 std::numeric_limits<std::int32_t>::max() / 2,
                                                 E_LyricsMove));
    E_LyricsMove->setToolTip(QString::fromStdString(Tr(language, gui::kMoveHint)));
    // The "0" starts selected, so the first digit typed replaces it.
    E_LyricsMove->selectAll();
    L_Text->setBuddy(E_LyricsMove);
    layout->addWidget(L_Text);
    layout->addWidget(E_LyricsMove);
    auto* buttons = new QDialogButtonBox(this);
    Btn_OK = buttons->addButton(QString::fromStdString(Tr(language, msg::LyricsMoveOk)),
                                QDialogButtonBox::AcceptRole);
    Btn_OK->setObjectName("Btn_OK");
    // As the default button, OK is what Enter in the line edit triggers.
    Btn_OK->setDefault(true);
    Btn_Cancel = buttons->addButton(QString::fromStdString(Tr(language, msg::LyricsMoveCancel)),
                                    QDialogButtonBox::RejectRole);
    Btn_Cancel->setObjectName("Btn_Cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(260);
}

std::int32_t TLyricsMoveForm::Milliseconds() const {
    bool ok = false;
    // Text the validator still lets stand as intermediate, such as "" or "-", fails toInt and so
    // yields 0. Surrounding spaces are trimmed first.
    const int ms = E_LyricsMove->text().trimmed().toInt(&ok);
    return ok ? ms : 0;
}

} // namespace lv
