#pragma once
// The lyrics view: a plain text control that hands its key presses to the
// window first (TextListKeyPress), keeps typed and pasted text inside the code
// page or encoding of the lyrics, and leaves dropped files to the window.
#include <QPlainTextEdit>
#include <functional>

#include "text/TextCodec.h"

namespace lv {

class TLyricsView : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TLyricsView(QWidget* parent = nullptr);

    // The encoding the lyric bytes are shown and typed in.
    void SetCodec(TTextCodec codec) { Codec_ = codec; }
    TTextCodec Codec() const { return Codec_; }
    // A single-byte code page.
    void SetCodePage(TCodePage page) { Codec_ = {TTextEncoding::SingleByte, page}; }
    TCodePage CodePage() const { return Codec_.Page; }
    // Whether every character of the text has bytes in the encoding.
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
    TTextCodec Codec_;
};

} // namespace lv
