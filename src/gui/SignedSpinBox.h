#pragma once
// An up-down control over a read-only number that always shows its sign
// ("+0", "+5", "-12"): the arrows and the Up/Down keys step it, typing does not.
#include <QLineEdit>
#include <QSpinBox>

namespace lv {

class TSignedSpinBox : public QSpinBox {
  public:
    TSignedSpinBox(int limit, const QString& editName, QWidget* parent = nullptr)
        : QSpinBox(parent) {
        setRange(-limit, limit);
        setSingleStep(1);
        setValue(0);
        setAccelerated(false);
        lineEdit()->setObjectName(editName);
        lineEdit()->setReadOnly(true);
        setAlignment(Qt::AlignRight);
    }
    QLineEdit* Edit() const { return lineEdit(); }

  protected:
    QString textFromValue(int value) const override {
        return value >= 0 ? "+" + QString::number(value) : QString::number(value);
    }
    int valueFromText(const QString& text) const override {
        QString t = text;
        if (t.startsWith('+')) t.remove(0, 1);
        return t.toInt();
    }
    QValidator::State validate(QString& text, int&) const override {
        bool ok = false;
        QString t = text;
        if (t.startsWith('+')) t.remove(0, 1);
        t.toInt(&ok);
        return ok || t.isEmpty() || t == "-" ? QValidator::Acceptable : QValidator::Invalid;
    }
};

} // namespace lv
