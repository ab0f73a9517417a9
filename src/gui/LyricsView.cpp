#include "gui/LyricsView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace lv {

TLyricsView::TLyricsView(QWidget* parent) : QPlainTextEdit(parent) {}

bool TLyricsView::Encodable(const QString& text) const {
    for (char32_t cp : text.toUcs4()) {
        if (cp == '\n' || cp == '\r' || cp == '\t') continue;
        if (cp == 0x2029 || cp == 0x2028) continue; // paragraph and line separators
        if (EncodeCodePoint(Codec_, cp).empty()) return false;
    }
    return true;
}

void TLyricsView::keyPressEvent(QKeyEvent* event) {
    if (KeyPress && KeyPress(event)) return;
    QPlainTextEdit::keyPressEvent(event);
}

void TLyricsView::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    // Pasted characters the encoding cannot hold would be stored as "?";
    // show that at once instead of after editing.
    QString text;
    for (char32_t cp : source->text().toUcs4()) {
        const bool keep = cp == '\n' || cp == '\t' || !EncodeCodePoint(Codec_, cp).empty();
        if (cp == '\r') continue;
        text += keep ? QString::fromUcs4(&cp, 1) : QStringLiteral("?");
    }
    textCursor().insertText(text);
    ensureCursorVisible();
}

// Files dropped on the view belong to the window, which opens them.
void TLyricsView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void TLyricsView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void TLyricsView::dropEvent(QDropEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

} // namespace lv
