/*
 * Paints the transport's controls with QPainter and turns their mouse and key input into signals
 * or callbacks. A button draws a raised or sunken body and a vector symbol from DrawSymbol,
 * coloured by the symbol and by its pressed state. Only SetDown changes that state; press and
 * release merely emit signals, so the owner decides the look. The slider is two widgets: the track
 * paints the groove and the played part up to the knob offset it is given, and reports mouse x,
 * while the knob drawn over it lets the mouse through. PaintTransportFace draws the window body,
 * display panel and button well at fixed pixel positions for any size.
 */
#include "gui/TransportSkin.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace lv {

namespace {

// The skin's colours.
const QColor kFaceTop(0x3a, 0x3f, 0x48);
const QColor kFaceBottom(0x1d, 0x20, 0x25);
const QColor kPanel(0x0d, 0x17, 0x1c);
const QColor kPanelEdge(0x05, 0x09, 0x0b);
const QColor kDisplayText(0x8c, 0xe6, 0xff);
const QColor kSymbol(0xd8, 0xdd, 0xe4);
const QColor kPlayLit(0x5c, 0xe3, 0x8b);
const QColor kRecLit(0xff, 0x55, 0x55);

// Symbols scale with the box's smaller side: h is 42% of it, so a 40x30 box gives h = 12.6. The
// triangle helper puts its tip at the given point and its flat back w away, to the left for a
// right-pointing triangle and to the right otherwise, hh tall and centred on the tip's y.
void DrawSymbol(QPainter& p, TSkinButton::TSymbol symbol, const QRectF& box, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPointF c = box.center();
    const double h = std::min(box.height(), box.width()) * 0.42;
    auto triangle = [&p](QPointF tip, double w, double hh, bool right) {
        QPainterPath path;
        const double back = right ? tip.x() - w : tip.x() + w;
        path.moveTo(tip);
        path.lineTo(back, tip.y() - hh / 2);
        path.lineTo(back, tip.y() + hh / 2);
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (symbol) {
    case TSkinButton::TSymbol::Rewind:
        // The two left-pointing triangles touch: the first spans c.x - 0.9h to c.x, the second c.x
        // to c.x + 0.9h, so the pair is centred on the box.
        triangle({c.x() - h * 0.9, c.y()}, h * 0.9, h, false);
        triangle({c.x(), c.y()}, h * 0.9, h, false);
        break;
    case TSkinButton::TSymbol::FastForward:
        // Mirror of Rewind: the backs sit at c.x - 0.9h and c.x, the tips at c.x and c.x + 0.9h,
        // again centred.
        triangle({c.x(), c.y()}, h * 0.9, h, true);
        triangle({c.x() + h * 0.9, c.y()}, h * 0.9, h, true);
        break;
    case TSkinButton::TSymbol::Stop:
        p.drawRoundedRect(QRectF(c.x() - h / 2, c.y() - h / 2, h, h), 1.5, 1.5);
        break;
    case TSkinButton::TSymbol::Play:
        // The tip at c.x + 0.5h and a width of h put the back at c.x - 0.5h, so the triangle is
        // centred horizontally.
        triangle({c.x() + h * 0.5, c.y()}, h, h * 1.1, true);
        break;
    case TSkinButton::TSymbol::Record:
        p.drawEllipse(c, h * 0.5, h * 0.5);
        break;
    }
}

} // namespace

// --- TSkinButton --------------------------------------------------------------------

TSkinButton::TSkinButton(TSymbol symbol, QWidget* parent) : QWidget(parent), Symbol(symbol) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TSkinButton::SetDown(bool down) {
    // Repaints only on a real change; repeated calls with the same state cost nothing.
    if (Down == down) return;
    Down = down;
    update();
}

void TSkinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel of inset keeps the 1 px outline inside the widget, which has a translucent
    // background.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A drop shadow under the released look; pressed buttons sit in the face.
    if (!Down) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        // The same rounded shape shifted 1.5 px down and drawn first, so the body covers all but
        // its lower edge.
        p.drawRoundedRect(r.translated(0, 1.5), 7, 7);
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (Down) {
        g.setColorAt(0, QColor(0x1b, 0x1e, 0x23));
        g.setColorAt(1, QColor(0x2b, 0x30, 0x37));
    } else {
        g.setColorAt(0, QColor(0x5a, 0x61, 0x6c));
        g.setColorAt(0.5, QColor(0x43, 0x49, 0x52));
        g.setColorAt(1, QColor(0x33, 0x38, 0x3f));
    }
    p.setPen(QPen(QColor(0x12, 0x14, 0x17), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 7, 7);
    if (!Down) {
        // A thin light edge on top.
        p.setPen(QPen(QColor(255, 255, 255, 50), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
    }
    // Record stays reddish in both states, brighter when pressed. The other symbols are light grey
    // when released; when pressed, Play turns green and the rest take the display colour.
    QColor colour = kSymbol;
    if (Symbol == TSymbol::Record)
        colour = Down ? kRecLit : QColor(0xc8, 0x4b, 0x4b);
    else if (Down)
        colour = Symbol == TSymbol::Play ? kPlayLit : kDisplayText;
    if (Down) {
        // A pressed button glows in its colour.
        QColor glow = colour;
        glow.setAlpha(150);
        p.setPen(QPen(glow, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
        // The halo's radius is half the width, and it fades from 60 alpha at the centre to
        // transparent at the rim.
        QRadialGradient halo(r.center(), r.width() / 2);
        glow.setAlpha(60);
        halo.setColorAt(0, glow);
        halo.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 6, 6);
    }
    // A pressed symbol sits 1 px lower, matching the missing shadow.
    DrawSymbol(p, Symbol, r.translated(0, Down ? 1 : 0), colour);
}

void TSkinButton::mousePressEvent(QMouseEvent* e) {
    // Only the left button counts. The button does not change its own look here; the receiver is
    // expected to call SetDown.
    if (e->button() == Qt::LeftButton) emit Pressed();
}

void TSkinButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit Released();
}

void TPositionLabel::mouseDoubleClickEvent(QMouseEvent*) {
    // Fires for a double-click of any mouse button.
    emit DoubleClicked();
}

// --- Slider -------------------------------------------------------------------------

void TSliderTrack::SetKnobOffset(int offset) {
    // Repaints only when the offset changes, since the owner may set it on every position update.
    if (Knob == offset) return;
    Knob = offset;
    update();
}

void TSliderTrack::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The groove starts 4 px before the knob's centre at offset 0 and ends 4 px past its centre at
    // offset width - kKnobWidth. For a 200 px track it spans 17.5 to 182.5, around knob centres
    // 21.5 and 178.5.
    const QRectF groove(kKnobWidth / 2.0 - 4, height() / 2.0 - 1.5, width() - kKnobWidth + 8, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x25, 0x3a, 0x44));
    p.drawRoundedRect(groove, 1.5, 1.5);
    // What has been played shows in the display colour.
    QRectF played = groove;
    // The played part runs from the groove's left end to the knob's centre: offset 0 gives 21.5 -
    // 17.5 = 4 px. The max keeps the width from going negative for offsets left of the groove.
    played.setWidth(std::max(0.0, Knob + kKnobWidth / 2.0 - groove.left()));
    p.setBrush(kDisplayText.darker(150));
    p.drawRoundedRect(played, 1.5, 1.5);
}

void TSliderTrack::mousePressEvent(QMouseEvent* e) {
    // Only a left press starts a drag. The float position is rounded to whole pixels in track
    // coordinates.
    if (e->button() == Qt::LeftButton) emit PressedAt(e->position().toPoint().x());
}

void TSliderTrack::mouseMoveEvent(QMouseEvent* e) {
    // Not filtered by button. Without mouse tracking, Qt delivers moves only while a button is
    // held, so this reports drags.
    emit DraggedTo(e->position().toPoint().x());
}

void TSliderTrack::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit Released();
}

TSliderKnob::TSliderKnob(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through the knob to the track beneath, so a press on the knob still
    // reaches TSliderTrack.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TSliderKnob::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xe9, 0xed, 0xf2));
    g.setColorAt(1, QColor(0x9a, 0xa3, 0xae));
    p.setPen(QPen(QColor(0x20, 0x24, 0x2a), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 5, 5);
    // Grip lines in the middle.
    p.setPen(QPen(QColor(0x55, 0x5d, 0x68), 1));
    const double cx = r.center().x();
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(cx + 4 * i, r.top() + 4), QPointF(cx + 4 * i, r.bottom() - 4));
}

// --- Keys ---------------------------------------------------------------------------

TKeySink::TKeySink(QWidget* parent) : QWidget(parent) {
    // StrongFocus lets the sink take focus by tab or click; without focus it would receive no key
    // events.
    setFocusPolicy(Qt::StrongFocus);
}

void TKeySink::keyPressEvent(QKeyEvent* e) {
    if (OnKeyDown) OnKeyDown(e);
    // Every key is accepted, even with no callback set, so keys never travel on to the parent
    // widgets.
    e->accept();
}

void TKeySink::keyReleaseEvent(QKeyEvent* e) {
    if (OnKeyUp) OnKeyUp(e);
    e->accept();
}

// --- Face ---------------------------------------------------------------------------

QColor TransportDisplayColour() {
    return kDisplayText;
}

void PaintTransportFace(QPainter& p, QSize size) {
    const int width = size.width();
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset lets the 1 px outline fall on whole pixels and stay sharp.
    const QRectF face = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, kFaceTop);
    g.setColorAt(1, kFaceBottom);
    p.setPen(QPen(QColor(0x0b, 0x0c, 0x0e), 1));
    p.setBrush(g);
    p.drawRoundedRect(face, 12, 12);
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face.adjusted(1, 1, -1, -1), 11, 11);

    // The display: caption, position and slider behind glass.
    const QRectF panel(9, 6, width - 18, 50);
    // The panel keeps 9 px margins on both sides and spans y = 6 to 56. Its faint divider sits at
    // y = 28.5, a half pixel, so the line stays crisp.
    p.setPen(QPen(kPanelEdge, 1));
    QLinearGradient pg(panel.topLeft(), panel.bottomLeft());
    pg.setColorAt(0, kPanel.lighter(125));
    pg.setColorAt(1, kPanel);
    p.setBrush(pg);
    p.drawRoundedRect(panel, 7, 7);
    p.setPen(QPen(QColor(0x8c, 0xe6, 0xff, 40), 1));
    p.drawLine(QPointF(panel.left() + 10, 28.5), QPointF(panel.right() - 10, 28.5));

    // A groove for the buttons.
    const QRectF well(20, 64, width - 40, 52);
    // The well keeps 20 px side margins, runs from y = 64 to 116, and is darkened by a translucent
    // black fill.
    p.setPen(QPen(QColor(0, 0, 0, 110), 1));
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawRoundedRect(well, 10, 10);
}

} // namespace lv
