#pragma once
// TLyricsMoveForm: asks by how many milliseconds the lyrics move.
#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lv {

class TLyricsMoveForm : public QDialog {
    Q_OBJECT
  public:
    TLyricsMoveForm(const std::string& language, QWidget* parent = nullptr);
    // The number typed; text that is not a number counts as 0.
    std::int32_t Milliseconds() const;

    QLabel* L_Text = nullptr;
    QLineEdit* E_LyricsMove = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
};

} // namespace lv
