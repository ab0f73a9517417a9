/*
 * A non-modal find-and-replace dialog working on the text edit held in Editor. FindNext searches
 * forward from the cursor and wraps once to the top. Replace replaces the selection only when it
 * is exactly a match, then moves on to the next match. ReplaceAll works from the top as one undo
 * step. Every action does nothing without an editor or with an empty search text, and the replace
 * actions also do nothing when the editor is read-only. The status label reports "not found" or
 * the number replaced and is cleared whenever the search text changes.
 */
#include "gui/FindReplaceForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "gui/GuiTexts.h"

namespace lv {

namespace {

// Translates a message and converts it to a QString.
QString T(const std::string& language, const TMessage& m) {
    return QString::fromStdString(Tr(language, m));
}

} // namespace

TFindReplaceForm::TFindReplaceForm(const std::string& language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      Lang(language) {
    setObjectName("FindReplaceForm");
    setWindowTitle(T(language, gui::kFindCaption));
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* findLabel = new QLabel(T(language, gui::kFindWhat), this);
    E_Find = new QLineEdit(this);
    E_Find->setObjectName("E_Find");
    findLabel->setBuddy(E_Find);
    auto* replaceLabel = new QLabel(T(language, gui::kFindReplaceWith), this);
    E_Replace = new QLineEdit(this);
    E_Replace->setObjectName("E_Replace");
    replaceLabel->setBuddy(E_Replace);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(E_Find, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(E_Replace, 1, 1);
    layout->addLayout(grid);

    CB_MatchCase = new QCheckBox(T(language, gui::kFindMatchCase), this);
    CB_MatchCase->setObjectName("CB_MatchCase");
    CB_WholeWords = new QCheckBox(T(language, gui::kFindWholeWords), this);
    CB_WholeWords->setObjectName("CB_WholeWords");
    layout->addWidget(CB_MatchCase, 0, Qt::AlignLeft);
    layout->addWidget(CB_WholeWords, 0, Qt::AlignLeft);

    L_Status = new QLabel(this);
    L_Status->setObjectName("L_Status");
    layout->addWidget(L_Status);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const TMessage& caption) {
        auto* b = new QPushButton(T(language, caption), this);
        b->setObjectName(name);
        // With autoDefault off on every button, Enter triggers only the default Find Next, not
        // whichever button has focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    Btn_FindNext = button("Btn_FindNext", gui::kFindNext);
    Btn_FindNext->setDefault(true);
    Btn_Replace = button("Btn_Replace", gui::kFindReplace);
    Btn_ReplaceAll = button("Btn_ReplaceAll", gui::kFindReplaceAll);
    Btn_Close = button("Btn_Close", gui::kFindClose);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Btn_FindNext, &QPushButton::clicked, this, &TFindReplaceForm::FindNext);
    connect(Btn_Replace, &QPushButton::clicked, this, &TFindReplaceForm::Replace);
    connect(Btn_ReplaceAll, &QPushButton::clicked, this, &TFindReplaceForm::ReplaceAll);
    // Close only hides the dialog, so the texts and options stay for the next Open.
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::hide);
    // Editing the search text clears a status that no longer applies.
    connect(E_Find, &QLineEdit::textChanged, this, [this] { L_Status->clear(); });
}

void TFindReplaceForm::Open(bool replace) {
    if (Editor) {
        // A selection within one line is what the user wants to find.
        const QString selected = Editor->textCursor().selectedText();
        if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
            E_Find->setText(selected);
    }
    L_Status->clear();
    show();
    raise();
    activateWindow();
    // When replace is true the replacement field gets the focus; select-all makes typing overwrite
    // the old text.
    QLineEdit* field = replace ? E_Replace : E_Find;
    field->setFocus();
    field->selectAll();
}

void TFindReplaceForm::Status(const QString& text) {
    L_Status->setText(text);
}

namespace {

// With neither box checked the flags are empty: the search ignores case and also matches inside
// words.
QTextDocument::FindFlags Flags(const QCheckBox* matchCase, const QCheckBox* wholeWords) {
    QTextDocument::FindFlags f;
    if (matchCase->isChecked()) f |= QTextDocument::FindCaseSensitively;
    if (wholeWords->isChecked()) f |= QTextDocument::FindWholeWords;
    return f;
}

} // namespace

bool TFindReplaceForm::FindNext() {
    const QString what = E_Find->text();
    if (!Editor || what.isEmpty()) return false;
    QTextDocument* doc = Editor->document();
    const auto flags = Flags(CB_MatchCase, CB_WholeWords);
    // When the cursor has a selection, the search starts after it, so repeated clicks move on
    // through the matches.
    QTextCursor found = doc->find(what, Editor->textCursor(), flags);
    // When the current selection is the only match, the wrap finds it again.
    if (found.isNull()) found = doc->find(what, 0, flags); // from the top again
    if (found.isNull()) {
        Status(T(Lang, gui::kFindNotFound));
        return false;
    }
    L_Status->clear();
    Editor->setTextCursor(found);
    Editor->ensureCursorVisible();
    return true;
}

bool TFindReplaceForm::SelectionMatches() const {
    const QTextCursor c = Editor->textCursor();
    if (!c.hasSelection()) return false;
    // The selection is a match when searching from its start finds exactly it.
    QTextCursor start(Editor->document());
    start.setPosition(c.selectionStart());
    const QTextCursor found =
        Editor->document()->find(E_Find->text(), start, Flags(CB_MatchCase, CB_WholeWords));
    return !found.isNull() && found.selectionStart() == c.selectionStart() &&
           found.selectionEnd() == c.selectionEnd();
}

void TFindReplaceForm::Replace() {
    if (!Editor || E_Find->text().isEmpty() || Editor->isReadOnly()) return;
    if (SelectionMatches()) {
        QTextCursor c = Editor->textCursor();
        // insertText replaces the selection and leaves the cursor after the new text, where
        // FindNext continues.
        c.insertText(E_Replace->text());
        Editor->setTextCursor(c);
    }
    // FindNext runs even when nothing was replaced, so the first Replace click only selects the
    // first match.
    FindNext();
}

int TFindReplaceForm::ReplaceAll() {
    const QString what = E_Find->text();
    if (!Editor || what.isEmpty() || Editor->isReadOnly()) return 0;
    QTextDocument* doc = Editor->document();
    const auto flags = Flags(CB_MatchCase, CB_WholeWords);
    const QString with = E_Replace->text();
    int count = 0;
    QTextCursor edit(doc);
    // Replace All always starts at the top of the document, wherever the cursor is.
    QTextCursor found = doc->find(what, 0, flags);
    if (!found.isNull()) {
        // One edit of the document: Ctrl+Z takes every replacement back.
        edit.beginEditBlock();
        while (!found.isNull()) {
            found.insertText(with);
            ++count;
            // The found cursor sits after the inserted text, so the next search starts there;
            // replacing "a" with "aa" does not match its own output, and the loop ends.
            found = doc->find(what, found, flags); // after the inserted text
        }
        edit.endEditBlock();
    }
    // The count fills the message's placeholder, and zero replacements report "not found".
    Status(count ? T(Lang, gui::kFindReplaced).arg(count) : T(Lang, gui::kFindNotFound));
    return count;
}

} // namespace lv
