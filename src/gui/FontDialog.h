#pragma once
// Dlg_FontDialog: the font of the lyrics view with its character set. Qt's
// font chooser does the font; a list below it picks the character set (the
// code page the lyric bytes are shown and typed in).
#include <QDialog>

#include "lyrics/TextCommands.h"

class QComboBox;
class QFontDialog;

namespace lv {

class TFontDialog : public QDialog {
    Q_OBJECT
  public:
    TFontDialog(const std::string& language, QWidget* parent = nullptr);

    // Presets the dialog from the stored settings.
    void SetFontSettings(const TFontSettings& settings);
    // The choice as the settings keep it.
    TFontSettings FontSettings() const;

    QFontDialog* Chooser() const { return FontChooser; }
    QComboBox* Charset() const { return CB_Charset; }

    // The view font of stored settings (a negative height is pixels).
    static QFont FontOf(const TFontSettings& settings);

  private:
    QFontDialog* FontChooser = nullptr;
    QComboBox* CB_Charset = nullptr;
};

} // namespace lv
