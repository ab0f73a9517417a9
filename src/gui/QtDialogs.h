#pragma once
// Questions and messages of core as message boxes.
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <string>

#include "text/UserDialogs.h"

namespace lv {

class TQtDialogs : public TUserDialogs {
  public:
    explicit TQtDialogs(QWidget* owner = nullptr) : Owner(owner) {}
    // An OK box; a caption "Error" or "Achtung"/"Warning" gets the warning icon.
    void Message(const std::string& text, const std::string& caption) override;
    // A Yes/No box; only Yes returns true.
    bool AskYesNo(const std::string& text, const std::string& caption) override;

  private:
    QPointer<QWidget> Owner;
};

// Sizes a window to its contents and centres it on its owner.
void CenterOn(QWidget* dialog, QWidget* owner);
// Shows a window in front of the others, with the keyboard.
void ShowInFront(QWidget* window);
// A dialog's OK (the default button) and Cancel buttons, side by side.
QHBoxLayout* OkCancelRow(QWidget* dialog, const std::string& language, QPushButton*& ok,
                         QPushButton*& cancel);

// A program text (UTF-8) as Qt's string.
inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A file name as the bytes the file system knows it by.
inline std::string Bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Keeps the wait cursor up for one command, on every way out.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Program texts are UTF-8; "\r" line breaks of the messages become "\n".
QString MessageText(const std::string& text);

} // namespace lv
