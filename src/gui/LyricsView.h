#pragma once
// The lyrics view: a plain text control that hands its key presses to the
// window first (TextListKeyPress), keeps typed and pasted text inside the code
// page of the lyrics, and leaves dropped files to the window.
#include <QPlainTextEdit>
#include <functional>

#include "text/CodePage.h"

namespace lv {

class TLyricsView : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TLyricsView(QWidget* parent = nullptr);

    // The code page the lyric bytes are shown in.
    void SetCodePage(TCodePage page) { Page = page; }
    TCodePage CodePage() const { return Page; }
    // Whether every character of the text has a byte in the code page.
    bool Encodable(const QString& text) const;

    // Sees every key press first; returns true when it took the key.
    std::function<bool(QKeyEvent*)> KeyPress;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    TCodePage Page = TCodePage::Windows1252;
};

} // namespace lv
