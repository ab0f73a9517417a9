#pragma once
// Dlg_FontDialog: the font of the lyrics view with its character set. Qt's
// font chooser does the font; a list below it picks the character set the
// lyric bytes are shown and typed in: a Windows code page, Japanese
// (Shift-JIS) or UTF-8.
#include <QDialog>

#include "session/Session.h"
#include "text/TextCodec.h"

class QComboBox;
class QFontDialog;

namespace lv {

class TFontDialog : public QDialog {
    Q_OBJECT
  public:
    TFontDialog(const std::string& language, QWidget* parent = nullptr);

    // Presets the dialog from the stored settings.
    void SetFontSettings(const TFontSettings& settings);
    // The choice as the settings keep it. UTF-8 has no character set number:
    // with it chosen, the preset one stays.
    TFontSettings FontSettings() const;

    // Presets the list with the encoding the lyrics are shown in now (an
    // open song's own); after SetFontSettings.
    void SetCodec(TTextCodec codec);
    // The chosen encoding; a code page for a single-byte one.
    TTextCodec Codec() const;

    QFontDialog* Chooser() const { return FontChooser; }
    QComboBox* Charset() const { return CB_Charset; }

    // The view font of stored settings (a negative height is pixels).
    static QFont FontOf(const TFontSettings& settings);

  private:
    QFontDialog* FontChooser = nullptr;
    QComboBox* CB_Charset = nullptr;
    std::int32_t PresetCharset = 0;
};

} // namespace lv
