/*
 * Previews what an external prompter display would show for the open song. Refresh takes the
 * session's prompter stream and splits its text at "\r" into lines, decoding each line with the
 * code page of the song's font charset. Update turns a position in milliseconds into a tick and
 * walks the stream's cursor commands to find the current line and column. It then copies that
 * state into TPrompterScreen, which only paints it. While the window is visible, a timer asks
 * PositionSource every 40 ms and calls ShowPosition when the time has changed. Showing the window
 * decodes the stream again; hiding it stops the timer.
 */
#include "gui/PrompterPreview.h"
#include "gui/QtDialogs.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "model/TimeMap.h"
#include "text/CodePage.h"
#include "text/MessagesProducer.h"

namespace lv {

namespace {

// This count sets both the number of lines painted and the font height.
constexpr int kVisibleLines = 4; // the display shows the sung line and three after it
// A 40 ms interval gives 25 polls per second, enough for the cursor to follow the music smoothly.
constexpr int kPollMs = 40;

} // namespace

// The display itself: dark glass, the lines from the cursor's line on, the
// sung part of the cursor's line lit, a bar where the cursor stands.
class TPrompterScreen : public QWidget {
  public:
    explicit TPrompterScreen(QWidget* parent) : QWidget(parent) {
        setObjectName("PrompterScreen");
        // The minimum height of 156 px fits four lines of about 34 px, plus 20 px of margin.
        setMinimumSize(480, 4 * 34 + 20);
    }
    // These fields are copies filled in by TPrompterPreviewForm::Update; the widget never computes
    // them itself.
    QStringList Lines;
    int Line = 0;
    int Column = 0;
    bool Inverse = false;
    // When Empty is not empty, it replaces the lines: the text is painted word-wrapped over the
    // whole widget instead.
    QString Empty;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor glass = Inverse ? QColor(230, 230, 220) : QColor(16, 20, 28);
        const QColor ink = Inverse ? QColor(20, 20, 20) : QColor(200, 205, 215);
        const QColor sung(255, 196, 0);
        p.fillRect(rect(), glass);
        QFont f("Monospace");
        f.setStyleHint(QFont::TypeWriter);
        f.setBold(true);
        // As large as four lines allow, and small enough for the longest line.
        int size = std::max(10, height() / (kVisibleLines + 2));
        // The +1 leaves room for the cursor bar after a line's last character. For example, a
        // 20-character line counts as 21.
        int longest = 1;
        for (const QString& l : Lines)
            longest = std::max(longest, static_cast<int>(l.size()) + 1);
        f.setPixelSize(size);
        // The width is measured with 'M', a wide glyph, so the real text of that length is not
        // wider.
        const int width = QFontMetrics(f).horizontalAdvance(QString(longest, QChar('M')));
        // The 28 px are the side margins of 14 px each. If too wide, the size shrinks in
        // proportion: size 26, room 572 and measured 900 give 26*572/900 = 16, but never below 8.
        if (width > this->width() - 28)
            size = std::max(8, size * (this->width() - 28) / std::max(1, width));
        f.setPixelSize(size);
        p.setFont(f);
        const QFontMetrics m(f);
        const int step = m.lineSpacing() + 6;
        int y = 10 + m.ascent();
        // This check comes after the font is set, so the notice uses the same font as the lines.
        if (!Empty.isEmpty()) {
            p.setPen(ink);
            p.drawText(rect().adjusted(12, 12, -12, -12), Qt::TextWordWrap, Empty);
            return;
        }
        // At most four lines are painted from Line on; painting stops early at the end of the
        // list.
        for (int i = 0; i < kVisibleLines && Line + i < Lines.size(); ++i, y += step) {
            const QString text = Lines[Line + i];
            const int x = 14;
            if (i == 0) {
                // Column counts characters of the decoded line. The part before it is painted in
                // the sung colour, the rest in ink, starting right after it.
                const QString done = text.left(Column);
                p.setPen(sung);
                p.drawText(x, y, done);
                const int cx = x + m.horizontalAdvance(done);
                p.setPen(ink);
                p.drawText(cx, y, text.mid(Column));
                // The bar sits under the next character to be sung and is as wide as a space, but
                // at least 2 px.
                p.fillRect(cx, y + 3, std::max(2, m.horizontalAdvance(' ')), 3, sung);
            } else {
                p.setPen(ink);
                p.drawText(x, y, text);
            }
        }
    }
};

// The Qt::Tool flag makes this a small tool window over its parent rather than a child inside it.
TPrompterPreviewForm::TPrompterPreviewForm(TSession& session, QWidget* parent)
    : QWidget(parent, Qt::Tool), Session(session) {
    setObjectName("PrompterPreviewForm");
    setWindowTitle(Q(Tr(Session.Language(), msg::PreviewCaption)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    Screen = new TPrompterScreen(this);
    layout->addWidget(Screen, 1);
    Status = new QLabel(this);
    Status->setObjectName("L_PrompterPosition");
    layout->addWidget(Status);
    Timer = new QTimer(this);
    Timer->setTimerType(Qt::PreciseTimer);
    Timer->setInterval(kPollMs);
    connect(Timer, &QTimer::timeout, this, [this] { Poll(); });
    // The default source is the player's position; it can be replaced, and when it is null Poll
    // does nothing.
    PositionSource = [this]() -> std::int32_t { return Session.PlayerPositionMs(); };
    resize(640, 230);
}

void TPrompterPreviewForm::Refresh() {
    // The stream is copied, so later edits to the song appear only after the next Refresh.
    Stream = Session.PrompterStream();
    Lines.clear();
    const TSong& song = Session.Song();
    // The stream holds bytes in the song's charset, so the charset chooses the code page used to
    // turn them into UTF-8.
    const TCodePage page = CodePageForCharset(song.Config.FontCharset);
    std::string line;
    // The text "ab\rcd" gives two lines, "ab" and "cd". A trailing "\r" leaves an empty last line,
    // and empty text still gives one empty line.
    for (char c : Stream.Text) {
        if (c == '\r') {
            Lines << Q(DecodeToUtf8(line, page));
            line.clear();
        } else {
            line += c;
        }
    }
    Lines << Q(DecodeToUtf8(line, page));
    Update();
}

int TPrompterPreviewForm::LineCount() const {
    return static_cast<int>(Lines.size());
}

QString TPrompterPreviewForm::LineText(int line) const {
    // Any index outside the list gives an empty string instead of reading out of range.
    return line >= 0 && line < Lines.size() ? Lines[line] : QString();
}

void TPrompterPreviewForm::ShowPosition(std::int32_t ms) {
    Ms = ms;
    Update();
}

void TPrompterPreviewForm::Update() {
    // The cursor stands where the last command due by now put it.
    Line = 0;
    Column = 0;
    if (HasStream() && Session.Loaded()) {
        const std::int32_t tick = MsToTick(Session.Song(), Ms);
        for (const TPrompterCursor& c : Stream.Cursors) {
            // The loop stops at the first command later than the position, so it relies on the
            // cursors being in ascending tick order.
            if (c.Tick > tick) break;
            Line = c.Line;
            Column = c.Column;
        }
    }
    Screen->Lines = Lines;
    // Only the painted line is clamped to the decoded lines; CursorLine still reports the value
    // taken from the stream.
    Screen->Line = std::clamp(Line, 0, std::max(0, static_cast<int>(Lines.size()) - 1));
    Screen->Column = Column;
    Screen->Inverse = Stream.InverseVideo;
    // A stream without a signature and a complete header shows the no-stream notice instead of
    // lines.
    Screen->Empty = HasStream() ? QString() : Q(Tr(Session.Language(), msg::PreviewNoStream));
    Screen->update();
    // The time is shown in centiseconds as mm:ss.cc. For example, 83456 ms gives cs 8345, which
    // shows as 01:23.45; a negative time shows as zero.
    const std::int32_t cs = std::max(Ms, 0) / 10;
    Status->setText(Q(FillIn(
        Tr(Session.Language(), msg::PreviewPosition),
        {std::to_string(Line + 1), std::to_string(Column),
         QString::asprintf("%02d:%02d.%02d", cs / 6000, cs / 100 % 60, cs % 100).toStdString()})));
}

void TPrompterPreviewForm::Poll() {
    if (!PositionSource) return;
    const std::int32_t ms = PositionSource();
    // A negative or unchanged time is skipped, so a stopped player causes no repaint.
    if (ms >= 0 && ms != Ms) ShowPosition(ms);
}

void TPrompterPreviewForm::showEvent(QShowEvent* e) {
    // Decoding again on each show picks up lyric changes made while the window was hidden.
    Refresh();
    Timer->start();
    QWidget::showEvent(e);
}

void TPrompterPreviewForm::hideEvent(QHideEvent* e) {
    // Stopping the timer means a hidden preview neither polls the player nor repaints.
    Timer->stop();
    QWidget::hideEvent(e);
}

} // namespace lv
