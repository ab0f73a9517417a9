#pragma once
// The transport's skin: buttons, slider and face that paint themselves, so
// they stay sharp at every screen scale. They report presses and keys; what
// a press does is the transport window's business.
#include <QLabel>
#include <QWidget>
#include <functional>

class QPainter;

namespace lv {

// A button of the skin: paints its released or pressed look itself.
class TSkinButton : public QWidget {
    Q_OBJECT
  public:
    enum class TSymbol { Rewind, FastForward, Stop, Play, Record };
    TSkinButton(TSymbol symbol, QWidget* parent);
    // Shows the pressed (true) or released look.
    void SetDown(bool down);
    bool IsDown() const { return Down; }

  signals:
    void Pressed();
    void Released();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    TSymbol Symbol;
    bool Down = false;
};

// The bar-and-beat label: a double-click opens the position entry.
class TPositionLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
  signals:
    void DoubleClicked();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The slider's track: shows how much has been played and reports the mouse
// (x in the track's coordinates).
class TSliderTrack : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
    // The knob's offset, up to which the track shows the played part.
    void SetKnobOffset(int offset);

  signals:
    void PressedAt(int x);
    void DraggedTo(int x);
    void Released();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int Knob = 0;
};

// The slider's knob; the track beneath it gets the mouse.
class TSliderKnob : public QWidget {
  public:
    explicit TSliderKnob(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The hidden control that takes the keys of the transport.
class TKeySink : public QWidget {
  public:
    explicit TKeySink(QWidget* parent);
    std::function<void(QKeyEvent*)> OnKeyDown;
    std::function<void(QKeyEvent*)> OnKeyUp;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// The knob's size.
inline constexpr int kKnobWidth = 43;
inline constexpr int kKnobHeight = 14;

// The face of a transport window of the size: body, display glass, button well.
void PaintTransportFace(QPainter& p, QSize size);
// The colour of the display's text.
QColor TransportDisplayColour();

} // namespace lv
