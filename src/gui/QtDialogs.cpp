/*
 * Shows the core's messages and yes/no questions as Qt message boxes over an owner window. Also
 * provides small helpers that centre, raise and lay out dialogs.
 */
#include "gui/QtDialogs.h"

#include <QMessageBox>

#include "gui/GuiTexts.h"

namespace lv {

QString MessageText(const std::string& text) {
    QString t = QString::fromStdString(text);
    // "\r\n" is replaced before a lone "\r", so a Windows line break becomes one break instead of
    // two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace('\r', '\n');
    return t;
}

void TQtDialogs::Message(const std::string& text, const std::string& caption) {
    // The caption has to match exactly, in either language, to get the warning icon; every other
    // caption shows the information icon.
    const bool warning = caption == "Error" || caption == "Achtung" || caption == "Warning";
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Information,
                    QString::fromStdString(caption), MessageText(text), QMessageBox::Ok,
                    Owner.data());
    box.exec();
}

bool TQtDialogs::AskYesNo(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), MessageText(text),
                    QMessageBox::Yes | QMessageBox::No, Owner.data());
    // Yes is the default button, so Enter answers yes; any other way of closing the box returns
    // false.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void CenterOn(QWidget* dialog, QWidget* owner) {
    // The dialog is sized first, so the width and height used for centring are final.
    dialog->adjustSize();
    const QRect o = owner->frameGeometry();
    dialog->move(o.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

void ShowInFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

QHBoxLayout* OkCancelRow(QWidget* dialog, const std::string& language, QPushButton*& ok,
                         QPushButton*& cancel) {
    auto* row = new QHBoxLayout;
    ok = new QPushButton(Q(Tr(language, gui::kButtonOk)), dialog);
    ok->setObjectName("Btn_OK");
    ok->setDefault(true);
    cancel = new QPushButton(Q(Tr(language, gui::kButtonCancel)), dialog);
    cancel->setObjectName("Btn_Cancel");
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace lv
