/*
 * Builds the modeless hyphenation dialog from the layout that HyphenationFormLayout returns for
 * the language. It has one radio button per hyphenation language, the karaoke checkbox and a field
 * for the user's own splits. The getters and setters read and preset these three controls. OK
 * hides the dialog and then passes the checked language to the OnOk callback, while Cancel only
 * hides it.
 */
#include "gui/HyphenationForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/GuiTexts.h"

namespace lv {

THyphenationForm::THyphenationForm(const std::string& language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("HyphenationForm");
    const THyphenationFormLayout f = HyphenationFormLayout(language);
    setWindowTitle(QString::fromStdString(f.Caption));
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QString::fromStdString(f.GroupCaption).trimmed(), this);
    group->setObjectName("GB_Language");
    group->setToolTip(QString::fromStdString(Tr(language, gui::kHyphenHint)));
    auto* inner = new QVBoxLayout(group);
    for (const THyphenButton& b : f.Buttons) {
        auto* rb = new QRadioButton(QString::fromStdString(b.Caption), group);
        rb->setObjectName(QString::fromStdString(b.Name));
        // The tooltip shows the pattern file of the button's language.
        rb->setToolTip(QString::fromStdString(b.PatternFile));
        inner->addWidget(rb, 0, Qt::AlignLeft); // a click on the row hits the button
        // The buttons are keyed by language, so Checked and SetChecked can map between radio
        // buttons and THyphenLanguage.
        Buttons[b.Language] = rb;
    }
    // Because at() is used, the layout's checked language must be one of the buttons.
    Buttons.at(f.Checked)->setChecked(true);
    layout->addWidget(group);

    CB_Karaoke = new QCheckBox(QString::fromStdString(Tr(language, gui::kHyphenKaraoke)), this);
    CB_Karaoke->setObjectName("CB_Karaoke");
    CB_Karaoke->setToolTip(QString::fromStdString(Tr(language, gui::kHyphenKaraokeHint)));
    CB_Karaoke->setChecked(true);
    layout->addWidget(CB_Karaoke, 0, Qt::AlignLeft);

    auto* words = new QGroupBox(QString::fromStdString(Tr(language, gui::kHyphenUserWords)), this);
    words->setObjectName("GB_UserWords");
    auto* wordsLayout = new QVBoxLayout(words);
    M_UserWords = new QPlainTextEdit(words);
    M_UserWords->setObjectName("M_UserWords");
    M_UserWords->setToolTip(QString::fromStdString(Tr(language, gui::kHyphenUserWordsHint)));
    M_UserWords->setPlaceholderText(QStringLiteral("ka-ra-o-ke"));
    M_UserWords->setTabChangesFocus(true);
    const QFontMetrics fm(M_UserWords->font());
    // The field is fixed at 18 widths of M by 6 lines; a longer word list scrolls inside it.
    M_UserWords->setFixedSize(fm.horizontalAdvance(QLatin1Char('M')) * 18, fm.lineSpacing() * 6);
    wordsLayout->addWidget(M_UserWords);
    layout->addWidget(words);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok =
        buttons->addButton(QString::fromStdString(f.OkCaption), QDialogButtonBox::AcceptRole);
    ok->setObjectName("Btn_Ok");
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QString::fromStdString(f.CancelCaption), QDialogButtonBox::RejectRole);
    cancel->setObjectName("Btn_Cancel");
    // The buttons are not tied to accept or reject, so the dialog's result code is never set and
    // the callback is the only way the choice leaves the dialog.
    connect(ok, &QPushButton::clicked, this, &THyphenationForm::ConfirmLanguage);
    connect(cancel, &QPushButton::clicked, this, &THyphenationForm::CancelDialog);
    layout->addWidget(buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border
}

THyphenLanguage THyphenationForm::Checked() const {
    for (const auto& [lang, rb] : Buttons)
        if (rb->isChecked()) return lang;
    // Radio buttons in one group exclude each other, so at most one is checked; if none is
    // checked, German is returned.
    return THyphenLanguage::German;
}

void THyphenationForm::SetChecked(THyphenLanguage lang) {
    Buttons.at(lang)->setChecked(true);
}

bool THyphenationForm::Karaoke() const {
    return CB_Karaoke->isChecked();
}

void THyphenationForm::SetKaraoke(bool on) {
    CB_Karaoke->setChecked(on);
}

QString THyphenationForm::UserWords() const {
    return M_UserWords->toPlainText();
}

void THyphenationForm::SetUserWords(const QString& text) {
    M_UserWords->setPlainText(text);
}

void THyphenationForm::ConfirmLanguage() {
    const THyphenLanguage lang = Checked();
    // The dialog is hidden first, so the callback runs with it already closed; without an OnOk
    // callback the choice is dropped.
    hide();
    if (OnOk) OnOk(lang);
}

void THyphenationForm::CancelDialog() {
    hide();
}

} // namespace lv
