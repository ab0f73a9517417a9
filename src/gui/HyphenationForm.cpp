#include "gui/HyphenationForm.h"

#include <QDialogButtonBox>
#include <QGroupBox>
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
        rb->setToolTip(QString::fromStdString(b.PatternFile));
        inner->addWidget(rb);
        Buttons[b.Language] = rb;
    }
    Buttons.at(f.Checked)->setChecked(true);
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok =
        buttons->addButton(QString::fromStdString(f.OkCaption), QDialogButtonBox::AcceptRole);
    ok->setObjectName("Btn_Ok");
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QString::fromStdString(f.CancelCaption), QDialogButtonBox::RejectRole);
    cancel->setObjectName("Btn_Cancel");
    connect(ok, &QPushButton::clicked, this, &THyphenationForm::Btn_OkClick);
    connect(cancel, &QPushButton::clicked, this, &THyphenationForm::Btn_CancelClick);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border
}

THyphenLanguage THyphenationForm::Checked() const {
    for (const auto& [lang, rb] : Buttons)
        if (rb->isChecked()) return lang;
    return THyphenLanguage::German;
}

void THyphenationForm::SetChecked(THyphenLanguage lang) {
    Buttons.at(lang)->setChecked(true);
}

void THyphenationForm::Btn_OkClick() {
    const THyphenLanguage lang = Checked();
    hide();
    if (OnOk) OnOk(lang);
}

void THyphenationForm::Btn_CancelClick() {
    hide();
}

} // namespace lv
