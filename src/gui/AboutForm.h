#pragma once
// TAboutForm: product name, picture, program version, Qt version and system.
#include <QDialog>
#include <QIcon>
#include <string>

class QLabel;
class QPushButton;

namespace lv {

// The system version text: the operating system's name and version, the
// kernel and the processor (at most 50 characters, as the label's hint).
QString SystemVersionText();

// The program's picture, drawn for every size so it stays sharp at any scale.
QIcon ProgramIcon();

class TAboutForm : public QDialog {
    Q_OBJECT
  public:
    TAboutForm(const std::string& language, QWidget* parent = nullptr);

    QLabel* L_Product = nullptr;
    QLabel* L_Version = nullptr;
    QPushButton* Btn_OK = nullptr;
};

} // namespace lv
