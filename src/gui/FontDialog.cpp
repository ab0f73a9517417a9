/*
 * Presets and reads back the lyrics view font and its character set in one dialog. An embedded Qt
 * font chooser holds the font in points. Stored settings keep a negative pixel height, which
 * SetFontSettings and FontSettings convert through the screen's logical DPI, or 96 when there is
 * no screen. The combo box carries each set's number as item data. PresetCharset remembers the
 * stored number, so choosing UTF-8, which has no number of its own, writes the old one back.
 * SetCodec has to come after SetFontSettings, because it compares against the entry that call
 * selected.
 */
#include "gui/FontDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "gui/GuiTexts.h"

namespace lv {

TFontDialog::TFontDialog(const std::string& language, QWidget* parent) : QDialog(parent) {
    setObjectName("Dlg_FontDialog");
    setWindowTitle(QString::fromStdString(Tr(language, gui::kFontDialogTitle)));
    auto* layout = new QVBoxLayout(this);

    // Qt's chooser as a part of this dialog, without its own buttons.
    FontChooser = new QFontDialog(this);
    FontChooser->setObjectName("FontChooser");
    // Without buttons of its own, the chooser leaves OK and Cancel to the button box added below.
    FontChooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    FontChooser->setWindowFlags(Qt::Widget);
    FontChooser->setSizeGripEnabled(false);
    layout->addWidget(FontChooser);

    auto* form = new QFormLayout;
    CB_Charset = new QComboBox(this);
    CB_Charset->setObjectName("CB_Charset");
    for (const auto& c : gui::kCharsetNames)
        CB_Charset->addItem(QString::fromStdString(Tr(language, c.Name)), c.Charset);
    CB_Charset->setToolTip(QString::fromStdString(Tr(language, gui::kFontCharsetHint)));
    auto* label = new QLabel(QString::fromStdString(Tr(language, gui::kFontCharset)), this);
    label->setBuddy(CB_Charset);
    form->addRow(label, CB_Charset);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)
        ->setText(QString::fromStdString(Tr(language, gui::kButtonOk)));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QString::fromStdString(Tr(language, gui::kButtonCancel)));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Changing the window flags hides the chooser, so it must be shown again or the dialog would
    // open without it.
    FontChooser->show();
}

QFont TFontDialog::FontOf(const TFontSettings& s) {
    QFont font(QString::fromStdString(s.Name));
    // A negative height wins, so -16 gives a 16 pixel font. Otherwise a positive Size is taken as
    // points, and with neither Qt's default size stays.
    if (s.Height < 0)
        font.setPixelSize(-s.Height);
    else if (s.Size > 0)
        font.setPointSize(s.Size);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(s.Bold);
    font.setItalic(s.Italic);
    font.setStrikeOut(s.StrikeOut);
    font.setUnderline(s.Underline);
    return font;
}

void TFontDialog::SetFontSettings(const TFontSettings& s) {
    QFont font = FontOf(s);
    // The chooser works in points.
    if (font.pixelSize() > 0) {
        const double dpi = screen() ? screen()->logicalDotsPerInchY() : 96.0;
        // For example, 16 pixels at 96 DPI become 16 × 72 / 96 = 12 points.
        font.setPointSizeF(font.pixelSize() * 72.0 / dpi);
    }
    // The chooser lists only installed families: give it the one the view
    // really uses, so that its style (bold, italic) is found in the list.
    const QFontInfo real(font);
    font.setFamily(real.family());
    font.setStyleName(real.styleName());
    FontChooser->setCurrentFont(font);
    PresetCharset = s.Charset;
    int index = CB_Charset->findData(s.Charset);
    if (index < 0) {
        // A set without a name of ours keeps its number.
        CB_Charset->addItem(QString::number(s.Charset), s.Charset);
        index = CB_Charset->count() - 1;
    }
    CB_Charset->setCurrentIndex(index);
}

TFontSettings TFontDialog::FontSettings() const {
    const QFont f = FontChooser->currentFont();
    TFontSettings s;
    s.Bold = f.bold();
    s.Italic = f.italic();
    s.StrikeOut = f.strikeOut();
    s.Underline = f.underline();
    s.Name = f.family().toStdString();
    // A font sized in pixels reports no point size, so 12 points are assumed for it.
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : 12.0;
    s.Size = static_cast<std::int32_t>(std::lround(points));
    // The height in pixels of the chosen size, as the view uses it.
    const double dpi = screen() ? screen()->logicalDotsPerInchY() : 96.0;
    // 12 points at 96 DPI give Height = -lround(12 × 96 / 72) = -16, which FontOf turns back into
    // 16 pixels. 10.5 points give Size 11 and Height -14.
    s.Height = -static_cast<std::int32_t>(std::lround(points * dpi / 72.0));
    s.Charset = CB_Charset->currentData().toInt();
    // kUtf8Choice is never stored as a set number; the preset one is kept in its place.
    if (s.Charset == gui::kUtf8Choice) s.Charset = PresetCharset;
    return s;
}

void TFontDialog::SetCodec(TTextCodec codec) {
    // The three lines choose with rising precedence, each one overriding the one before: the
    // page's set, then Shift-JIS, then UTF-8.
    int choice = CharsetForCodePage(codec.Page);
    if (codec.Encoding == TTextEncoding::ShiftJis) choice = kShiftJisCharset;
    if (codec.Encoding == TTextEncoding::Utf8) choice = gui::kUtf8Choice;
    // The preset set may name the page by another of its numbers (1 for 0).
    if (codec.Encoding == TTextEncoding::SingleByte &&
        CodecForCharset(CB_Charset->currentData().toInt()) == codec)
        return;
    // This is reached unless the current single-byte entry already stands for the codec. A choice
    // that is not in the list leaves the selection unchanged.
    const int index = CB_Charset->findData(choice);
    if (index >= 0) CB_Charset->setCurrentIndex(index);
}

TTextCodec TFontDialog::Codec() const {
    // For UTF-8, and for Shift-JIS below, the page comes from the preset set rather than from the
    // chosen entry.
    const int choice = CB_Charset->currentData().toInt();
    if (choice == gui::kUtf8Choice)
        return {TTextEncoding::Utf8, CodecForCharset(PresetCharset).Page};
    TTextCodec codec = CodecForCharset(choice);
    if (codec.Encoding == TTextEncoding::ShiftJis) codec.Page = CodecForCharset(PresetCharset).Page;
    return codec;
}

} // namespace lv
