#pragma once
// THyphenationForm: the language dialog of the hyphenation command. It is
// shown without blocking the main window; "OK" hands the checked language to
// the window and hides the dialog.
#include <QDialog>
#include <functional>
#include <map>

#include "session/Session.h"

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;

namespace lv {

class THyphenationForm : public QDialog {
    Q_OBJECT
  public:
    THyphenationForm(const std::string& language, QWidget* parent = nullptr);

    THyphenLanguage Checked() const;
    void SetChecked(THyphenLanguage lang);
    QRadioButton* Button(THyphenLanguage lang) const { return Buttons.at(lang); }

    // Syllables as sung (checked at start) and the user's own splits, one
    // hyphenated word a line; the window stores the splits with the settings.
    bool Karaoke() const;
    void SetKaraoke(bool on);
    QString UserWords() const;
    void SetUserWords(const QString& text);
    QCheckBox* KaraokeBox() const { return CB_Karaoke; }
    QPlainTextEdit* UserWordsEdit() const { return M_UserWords; }

    // Runs on "OK" with the checked language; the dialog hides afterwards.
    std::function<void(THyphenLanguage)> OnOk;

  public slots:
    void ConfirmLanguage();
    void CancelDialog();

  private:
    std::map<THyphenLanguage, QRadioButton*> Buttons;
    QCheckBox* CB_Karaoke = nullptr;
    QPlainTextEdit* M_UserWords = nullptr;
};

} // namespace lv
