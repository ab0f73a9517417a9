#pragma once
// TFindReplaceForm: find and replace in the lyrics editor while its text is
// being edited. The dialog stays open beside the editor; "Find next" selects
// the next match after the cursor (from the top again after the end),
// "Replace" replaces the selected match and finds the next one, "Replace all"
// replaces every match as one step that Ctrl+Z takes back.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lv {

class TFindReplaceForm : public QDialog {
    Q_OBJECT
  public:
    TFindReplaceForm(const std::string& language, QWidget* parent = nullptr);

    // The editor the dialog works on.
    void SetEditor(QPlainTextEdit* editor) { Editor = editor; }
    // Shows the dialog with the search text taken from the editor's
    // selection, the focus in the search field or, with replace, in the
    // replacement field.
    void Open(bool replace);

    QLineEdit* E_Find = nullptr;
    QLineEdit* E_Replace = nullptr;
    QCheckBox* CB_MatchCase = nullptr;
    QCheckBox* CB_WholeWords = nullptr;
    QPushButton* Btn_FindNext = nullptr;
    QPushButton* Btn_Replace = nullptr;
    QPushButton* Btn_ReplaceAll = nullptr;
    QPushButton* Btn_Close = nullptr;
    QLabel* L_Status = nullptr;

  public slots:
    bool FindNext();
    void Replace();
    int ReplaceAll();

  private:
    bool SelectionMatches() const;
    void Status(const QString& text);
    std::string Lang;
    QPlainTextEdit* Editor = nullptr;
};

} // namespace lv
