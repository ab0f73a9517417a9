#include "gui/TransportForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "gui/MainForm.h"
#include "gui/QtDialogs.h"
#include "lyrics/LiveRecording.h"
#include "model/Lyrics.h"
#include "playback/MidiPlayer.h"
#include "playback/Position.h"
#include "session/Session.h"
#include "text/MessagesTransport.h"

namespace lv {

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 130;
constexpr QRect kTrackRect{75, 32, 362, 14};
constexpr int kKnobTop = 34;
constexpr int kKnobWidth = 43;
constexpr int kKnobHeight = 14;
constexpr int kCaptionLeftNormal = 204;
constexpr int kCaptionLeftEdit = 145;
constexpr int kSnapDistance = 16; // px from a screen edge at which the window snaps to it
constexpr std::int32_t kLookAheadMs = 50;

// The skin's colours.
const QColor kFaceTop(0x3a, 0x3f, 0x48);
const QColor kFaceBottom(0x1d, 0x20, 0x25);
const QColor kPanel(0x0d, 0x17, 0x1c);
const QColor kPanelEdge(0x05, 0x09, 0x0b);
const QColor kDisplayText(0x8c, 0xe6, 0xff);
const QColor kSymbol(0xd8, 0xdd, 0xe4);
const QColor kPlayLit(0x5c, 0xe3, 0x8b);
const QColor kRecLit(0xff, 0x55, 0x55);

// The slider's track: passes its mouse events to the window.
class TTrackWidget : public QWidget {
  public:
    TTrackWidget(TTransportForm* form, QWidget* parent) : QWidget(parent), Form(form) {
        setMouseTracking(false);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF groove(kKnobWidth / 2.0 - 4, height() / 2.0 - 1.5, width() - kKnobWidth + 8,
                            3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x25, 0x3a, 0x44));
        p.drawRoundedRect(groove, 1.5, 1.5);
        // What has been played shows in the display colour.
        QRectF played = groove;
        played.setWidth(std::max(0.0, Form->KnobOffset() + kKnobWidth / 2.0 - groove.left()));
        p.setBrush(kDisplayText.darker(150));
        p.drawRoundedRect(played, 1.5, 1.5);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) Form->TrackBar2MouseDown(e->position().toPoint().x());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (Form->Dragging()) Form->TrackBar2MouseMove(e->position().toPoint().x());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) Form->TrackBar2MouseUp();
    }

  private:
    TTransportForm* Form;
};

// The slider's knob; the track beneath it gets the mouse.
class TKnobWidget : public QWidget {
  public:
    explicit TKnobWidget(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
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
};

// The hidden control that takes the keys of the transport.
class TKeySink : public QWidget {
  public:
    TKeySink(TTransportForm* form, QWidget* parent) : QWidget(parent), Form(form) {
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        Form->TrackBarKeyDown(e);
        if (!e->isAccepted()) Form->TrackBarKeyPress(e->text());
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        Form->TrackBarKeyUp(e);
        e->accept();
    }

  private:
    TTransportForm* Form;
};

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
        triangle({c.x() - h * 0.9, c.y()}, h * 0.9, h, false);
        triangle({c.x(), c.y()}, h * 0.9, h, false);
        break;
    case TSkinButton::TSymbol::FastForward:
        triangle({c.x(), c.y()}, h * 0.9, h, true);
        triangle({c.x() + h * 0.9, c.y()}, h * 0.9, h, true);
        break;
    case TSkinButton::TSymbol::Stop:
        p.drawRoundedRect(QRectF(c.x() - h / 2, c.y() - h / 2, h, h), 1.5, 1.5);
        break;
    case TSkinButton::TSymbol::Play:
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
    if (Down == down) return;
    Down = down;
    update();
}

void TSkinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A drop shadow under the released look; pressed buttons sit in the face.
    if (!Down) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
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
        QRadialGradient halo(r.center(), r.width() / 2);
        glow.setAlpha(60);
        halo.setColorAt(0, glow);
        halo.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 6, 6);
    }
    DrawSymbol(p, Symbol, r.translated(0, Down ? 1 : 0), colour);
}

void TSkinButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit pressed();
}

void TSkinButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit released();
}

void TPositionLabel::mouseDoubleClickEvent(QMouseEvent*) {
    emit doubleClicked();
}

// --- TTransportForm -----------------------------------------------------------------

TTransportForm::TTransportForm(TMainForm& main, TMidiPlayer& player)
    : QWidget(&main, Qt::Tool | Qt::FramelessWindowHint), Main(main), Player(player) {
    setObjectName("TransportForm");
    setWindowTitle(Q(Tr(main.Language(), msg::kTransportCaption)));
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_TranslucentBackground);

    QFont displayFont = font();
    displayFont.setPixelSize(13);
    displayFont.setBold(true);

    L_Caption = new QLabel(Q(Tr(main.Language(), msg::kTransportCaption)), this);
    L_Caption->setObjectName("L_Caption");
    L_Caption->setFont(displayFont);
    L_Caption->setStyleSheet("color: #c9d3dc;");
    L_Caption->move(kCaptionLeftNormal, 9);
    L_Caption->adjustSize();
    L_Caption->installEventFilter(this);

    QFont positionFont = displayFont;
    positionFont.setFamily("monospace");
    positionFont.setStyleHint(QFont::Monospace);
    SongPosition = new TPositionLabel("1:01", this);
    SongPosition->setObjectName("SongPosition");
    SongPosition->setGeometry(16, 32, 50, 16);
    SongPosition->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SongPosition->setFont(positionFont);
    SongPosition->setStyleSheet(QString("color: %1;").arg(kDisplayText.name()));
    connect(SongPosition, &TPositionLabel::doubleClicked, this, [this] { SongPositionDblClick(); });

    TrackBar2 = new TTrackWidget(this, this);
    TrackBar2->setObjectName("TrackBar2");
    TrackBar2->setGeometry(kTrackRect);
    TrackBar2->setToolTip("0 ms");
    Cursor = new TKnobWidget(this);
    Cursor->setObjectName("Cursor");
    Cursor->setGeometry(kTrackRect.left(), kKnobTop, kKnobWidth, kKnobHeight);

    auto button = [this](TSkinButton::TSymbol s, const char* name, const TMessage& tip,
                         QRect geometry) {
        auto* b = new TSkinButton(s, this);
        b->setObjectName(name);
        b->setGeometry(geometry);
        b->setToolTip(Q(Tr(Main.Language(), tip)));
        return b;
    };
    using S = TSkinButton::TSymbol;
    Rewind = button(S::Rewind, "Rewind", msg::kRewindTip, {31, 71, 86, 38});
    FastForward = button(S::FastForward, "FastForward", msg::kFastForwardTip, {129, 71, 88, 37});
    Stop = button(S::Stop, "Stop", msg::kStopTip, {256, 71, 41, 37});
    Play = button(S::Play, "Play", msg::kPlayTip, {309, 72, 63, 36});
    Rec = button(S::Record, "Rec", msg::kRecordTip, {384, 72, 42, 36});
    connect(Rewind, &TSkinButton::pressed, this, [this] { RewindMouseDown(); });
    connect(Rewind, &TSkinButton::released, this, [this] { RewindMouseUp(); });
    connect(FastForward, &TSkinButton::pressed, this, [this] { FastForwardMouseDown(); });
    connect(FastForward, &TSkinButton::released, this, [this] { FastForwardMouseUp(); });
    connect(Play, &TSkinButton::pressed, this, [this] { PlayClick(); });
    connect(Stop, &TSkinButton::pressed, this, [this] { StopClick(); });
    connect(Rec, &TSkinButton::pressed, this, [this] { RecClick(); });

    TrackBar = new TKeySink(this, this);
    TrackBar->setObjectName("TrackBar");
    TrackBar->setGeometry(-20, -20, 1, 1); // outside the face

    AMEdit = new QLineEdit(this);
    AMEdit->setObjectName("AMEdit");
    AMEdit->setGeometry(SongPosition->geometry().adjusted(-4, -2, 2, 2));
    AMEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AMEdit->setFont(positionFont);
    AMEdit->setStyleSheet(QString("QLineEdit { color: %1; background: #1f3440; border: 1px solid "
                                  "%1; border-radius: 3px; padding: 0 2px; }")
                              .arg(kDisplayText.name()));
    AMEdit->hide();
    AMEdit->installEventFilter(this);
    connect(AMEdit, &QLineEdit::textChanged, this, [this] { AMEditChange(); });

    DisplayTimer = new QTimer(this);
    DisplayTimer->setObjectName("DisplayTimer");
    DisplayTimer->setTimerType(Qt::PreciseTimer);
    DisplayTimer->setInterval(kDisplayPeriodMs);
    connect(DisplayTimer, &QTimer::timeout, this, [this] { DisplayTimerTimer(); });
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setTimerType(Qt::PreciseTimer);
    Timer->setInterval(50);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });

    // The face's rounded corners stay cut also where no compositor draws
    // the transparent background.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), 12, 12);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));

    setFocusProxy(TrackBar);
    move(Main.Config().TransportFormLeft, Main.Config().TransportFormTop);
    ShowFirstTempoTip();
}

TTransportForm::~TTransportForm() {
    DisplayTimer->stop();
    Timer->stop();
}

TSession& TTransportForm::Session() const {
    return Main.Session;
}

const TSong& TTransportForm::Song() const {
    return Main.Session.Song();
}

bool TTransportForm::SongLoaded() const {
    return Session().Loaded();
}

bool TTransportForm::EditMode() const {
    return Session().EditMode();
}

const AHyphens& TTransportForm::Table() const {
    return RecordPending ? RecordTable : Song().Lyrics.Entries();
}

std::int32_t TTransportForm::TableCount() const {
    return RecordPending ? RecordCount : Song().Lyrics.Count();
}

// --- Skin and moving ----------------------------------------------------------------

void TTransportForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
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
    const QRectF panel(9, 6, kWidth - 18, 50);
    p.setPen(QPen(kPanelEdge, 1));
    QLinearGradient pg(panel.topLeft(), panel.bottomLeft());
    pg.setColorAt(0, kPanel.lighter(125));
    pg.setColorAt(1, kPanel);
    p.setBrush(pg);
    p.drawRoundedRect(panel, 7, 7);
    p.setPen(QPen(QColor(0x8c, 0xe6, 0xff, 40), 1));
    p.drawLine(QPointF(panel.left() + 10, 28.5), QPointF(panel.right() - 10, 28.5));

    // A groove for the buttons.
    const QRectF well(20, 64, kWidth - 40, 52);
    p.setPen(QPen(QColor(0, 0, 0, 110), 1));
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawRoundedRect(well, 10, 10);
}

void TTransportForm::mousePressEvent(QMouseEvent* e) {
    // A press on the face moves the window.
    if (e->button() != Qt::LeftButton) return;
    HideEntry();
    Moving = true;
    MoveGrab = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TTransportForm::mouseMoveEvent(QMouseEvent* e) {
    if (Moving) SnapAndMove(e->globalPosition().toPoint() - MoveGrab);
}

void TTransportForm::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) Moving = false;
}

void TTransportForm::SnapAndMove(QPoint topLeft) {
    const QScreen* screen = QGuiApplication::screenAt(topLeft + QPoint(width() / 2, height() / 2));
    if (!screen) screen = this->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        auto snap = [](int v, int edge) { return std::abs(v - edge) <= kSnapDistance; };
        if (snap(topLeft.x(), area.left())) topLeft.setX(area.left());
        if (snap(topLeft.x() + width(), area.right() + 1)) topLeft.setX(area.right() + 1 - width());
        if (snap(topLeft.y(), area.top())) topLeft.setY(area.top());
        if (snap(topLeft.y() + height(), area.bottom() + 1))
            topLeft.setY(area.bottom() + 1 - height());
    }
    move(topLeft);
}

// --- Captions and tooltips ----------------------------------------------------------

void TTransportForm::SetEditModeCaption() {
    L_Caption->setText(Q(Tr(Main.Language(), msg::kTransportEditCaption)));
    L_Caption->adjustSize();
    L_Caption->move(kCaptionLeftEdit, L_Caption->y());
}

void TTransportForm::SetNormalCaption() {
    L_Caption->setText(Q(Tr(Main.Language(), msg::kTransportCaption)));
    L_Caption->adjustSize();
    L_Caption->move(kCaptionLeftNormal, L_Caption->y());
}

void TTransportForm::ShowTempoTip(std::uint16_t bpm) {
    L_Caption->setToolTip(Q(Tr(Main.Language(), msg::kTempoTip)) + QString::number(bpm));
}

void TTransportForm::ShowFirstTempoTip() {
    const TSong& song = Song();
    ShowTempoTip(song.Tempos.empty() ? 120 : song.Tempos.front().BPM);
}

void TTransportForm::ShowTimeTip(std::int32_t ms) {
    TrackBar2->setToolTip(Q(TimeTooltipText(ms)));
}

void TTransportForm::ShowSliderPosition(std::int32_t ms) {
    SliderPos = ms;
    const std::int64_t length = Song().SongLengthMs;
    std::int64_t offset = length > 0 ? static_cast<std::int64_t>(ms) * kSliderSteps / length : 0;
    offset = std::clamp<std::int64_t>(offset, 0, kSliderSteps - 1);
    if (offset != KnobPos) {
        KnobPos = static_cast<int>(offset);
        Cursor->move(kTrackRect.left() + KnobPos, kKnobTop);
        TrackBar2->update();
    }
}

void TTransportForm::ShowZoneOf(std::int32_t ms) {
    const TSong& song = Song();
    if (song.TimeZones.empty()) return;
    const std::int32_t zone = FindZoneOfMs(song, ms);
    if (zone == Zone) return;
    Zone = zone;
    Bpm = static_cast<std::uint16_t>(song.TimeZones[static_cast<std::size_t>(zone)].BPM);
    ShowTempoTip(Bpm);
}

void TTransportForm::ShowBarBeat(std::int32_t ms, std::int32_t leadMs, bool onlyOnNewBeat) {
    const TBarBeat bb = BarBeatOfPosition(Song(), ms, leadMs);
    if (onlyOnNewBeat) {
        const QString shown = SongPosition->text();
        const int last = shown.isEmpty() ? -1 : shown.back().digitValue();
        if (last == bb.Beat) return;
    }
    SongPosition->setText(Q(BarBeatText(bb)));
}

void TTransportForm::HighlightAt(std::int32_t tick) {
    const std::int32_t count = TableCount();
    if (count < 1) return;
    const std::int32_t i = SyllableAtTick(Table(), count, tick);
    if (i >= 0) {
        if (i != Session().SelectedSyllable()) Main.HighlightSyllable(i);
    } else if (Session().SelectedSyllable() != 0) {
        Main.HighlightSyllable(0);
    }
}

std::int32_t TTransportForm::SyllableForPosition(std::int32_t ms) const {
    const TSong& song = Song();
    if (song.TimeZones.empty()) return -1;
    const std::int32_t zone = FindZoneOfMs(song, ms);
    const TTimeZone& z = song.TimeZones[static_cast<std::size_t>(zone)];
    const std::int32_t lead =
        z.MsPerTick > 0.f ? static_cast<std::int32_t>(std::nearbyint(kLookAheadMs / z.MsPerTick))
                          : 0;
    return SyllableAtTick(Table(), TableCount(), TickOfPosition(song, zone, ms) + lead);
}

// --- Display ------------------------------------------------------------------------

void TTransportForm::StartDisplay() {
    if (!DisplayTimer->isActive()) DisplayTimer->start();
}

void TTransportForm::StopDisplay() {
    DisplayTimer->stop();
}

void TTransportForm::DisplayTimerTimer() {
    if (DisplayBusy) return;
    DisplayBusy = true;
    const auto started = std::chrono::steady_clock::now();
    const TSong& song = Song();
    const std::int32_t pos = Player.PositionMs();
    if (pos < Player.SongLengthMs() || Player.IsPlaying()) {
        if (!song.TimeZones.empty()) {
            ShowZoneOf(pos);
            const TTimeZone& z = song.TimeZones[static_cast<std::size_t>(Zone)];
            Tick = TickOfPosition(song, Zone, pos);
            const std::int32_t lead =
                z.MsPerTick > 0.f
                    ? static_cast<std::int32_t>(std::nearbyint(kLookAheadMs / z.MsPerTick))
                    : 0;
            if (!RecordingFlag && !EditMode()) HighlightAt(Tick + lead);
        }
        ShowSliderPosition(pos);
        ShowTimeTip(pos);
        ShowBarBeat(pos, kLookAheadMs, true);
    } else {
        // The player stopped itself at the end of the song.
        StopDisplay();
        FinishRecording();
        Player.Stop(); // stopped: back to the start
        Player.Locate(0);
        Play->SetDown(false);
        Rec->SetDown(false);
        RecordingFlag = false;
        Main.HighlightSyllable(0);
        ShowFirstTempoTip();
        Main.PlayStateChanged();
        ResetDisplay();
    }
    LastUpdate = std::chrono::steady_clock::now() - started;
    DisplayBusy = false;
}

void TTransportForm::ResetDisplay() {
    SongPosition->setText("1:01");
    ShowSliderPosition(0);
    ShowTimeTip(0);
}

// --- Buttons ------------------------------------------------------------------------

void TTransportForm::HideEntry() {
    if (!AMEdit->isVisible()) return;
    AMEdit->hide();
    SongPosition->show();
}

void TTransportForm::PlayClick() {
    HideEntry();
    if (!SongLoaded()) return;
    // Without a port nothing plays, and the window does not pretend otherwise.
    if (!Player.IsPlaying() && !Player.Start()) return;
    Play->SetDown(true);
    Rec->SetDown(false);
    RecordingFlag = false;
    Main.PlayStateChanged();
    StartDisplay();
}

void TTransportForm::StoppedLooks() {
    Play->SetDown(false);
    Rec->SetDown(false);
    ShowFirstTempoTip();
    RecordingFlag = false;
    FinishRecording();
    Main.PlayStateChanged();
}

void TTransportForm::StopClick() {
    if (!SongLoaded()) return;
    HideEntry();
    StopDisplay();
    if (Player.IsPlaying()) {
        Player.Stop(); // pause, the position stays
        StoppedLooks();
    } else {
        Player.Stop(); // back to the start
        StoppedLooks();
        ResetDisplay();
        if (!EditMode()) Main.HighlightSyllable(0);
    }
}

void TTransportForm::FinishRecording() {
    if (!RecordPending) return;
    RecordPending = false;
    AHyphens recorded;
    recorded.swap(RecordTable);
    Session().ApplyRecording(recorded, RecordCount);
}

void TTransportForm::RecClick() {
    HideEntry();
    if (EditMode()) {
        Session().Dialogs().Message(Tr(Main.Language(), msg::kExitEditModeFirst), kAppTitle);
        return;
    }
    if (!SongLoaded() || Song().Lyrics.Count() <= 0) return;
    if (!RecordPending) {
        RecordTable = Song().Lyrics.Entries();
        RecordCount = Song().Lyrics.Count();
    }
    const std::int32_t selected = Session().SelectedSyllable();
    RecordNext = RecordingStartIndex(selected);
    if (selected <= 0) Main.HighlightSyllable(0);
    TrackBar->setFocus();
    // Nothing plays (no port): nothing to record to.
    if (!Player.IsPlaying() && !Player.Start()) return;
    RecordingFlag = true;
    Play->SetDown(true);
    Rec->SetDown(true);
    Main.PlayStateChanged();
    StartDisplay();
}

void TTransportForm::Stamp() {
    if (!RecordingFlag) return;
    // The tap counts where the song is now, not where the last display
    // update saw it: a busy UI thread must not make the stamps late.
    const TSong& song = Song();
    if (!song.TimeZones.empty()) {
        const std::int32_t pos = Player.PositionMs();
        Tick = TickOfPosition(song, FindZoneOfMs(song, pos), pos);
    }
    const TStampResult r = StampSyllable(song, RecordTable, RecordCount, RecordNext, Tick);
    if (r.Accepted) RecordPending = true;
    if (r.Highlight >= 0) Main.HighlightSyllable(r.Highlight);
    if (r.Finished) PlayClick(); // recording ends, the song plays on
}

// --- Rewind and fast forward --------------------------------------------------------

void TTransportForm::StartWinding(int step) {
    if (Player.IsPlaying()) StopClick();
    Step = step;
    Timer->setInterval(RepeatInterval());
    Timer->start();
}

int TTransportForm::RepeatInterval() const {
    // The modifier keys count also while another window has the keyboard
    // (winding with the mouse while the lyrics have the focus).
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    if (Faster || (held & Qt::ControlModifier)) return 5;
    if (Fast || (held & Qt::ShiftModifier)) return 20;
    return 50;
}

void TTransportForm::StopWinding() {
    if (!Timer->isActive()) return;
    Timer->stop();
    Player.Locate(SliderPos);
}

void TTransportForm::RewindMouseDown() {
    if (!SongLoaded()) return;
    HideEntry();
    Rewind->SetDown(true);
    Play->SetDown(false);
    Rec->SetDown(false);
    if (Timer->isActive()) return;
    StartWinding(-1);
}

void TTransportForm::FastForwardMouseDown() {
    if (!SongLoaded()) return;
    HideEntry();
    FastForward->SetDown(true);
    Play->SetDown(false);
    Rec->SetDown(false);
    if (Timer->isActive()) return;
    StartWinding(+1);
}

void TTransportForm::RewindMouseUp() {
    if (SongLoaded()) {
        Rewind->SetDown(false);
        StopWinding();
    }
    TrackBar->setFocus();
}

void TTransportForm::FastForwardMouseUp() {
    if (SongLoaded()) {
        FastForward->SetDown(false);
        StopWinding();
    }
    TrackBar->setFocus();
}

void TTransportForm::TimerTimer() {
    if (TimerBusy) return;
    TimerBusy = true;
    const TSong& song = Song();
    const std::int32_t pos = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(SliderPos) + Step * 100, 0, song.SongLengthMs));
    ShowSliderPosition(pos);
    ShowTimeTip(pos);
    if (!song.TimeZones.empty()) {
        ShowZoneOf(pos);
        const std::int32_t tick = TickOfPosition(song, Zone, pos);
        if (!EditMode()) HighlightAt(tick);
    }
    ShowBarBeat(pos, 0, false);
    Timer->setInterval(RepeatInterval());
    TimerBusy = false;
}

// --- Slider -------------------------------------------------------------------------

void TTransportForm::TrackBar2MouseDown(int x) {
    if (!SongLoaded()) return;
    HideEntry();
    if (x < KnobPos || x >= KnobPos + kKnobWidth) return;
    DraggingFlag = true;
    GrabOffset = x - KnobPos;
}

void TTransportForm::TrackBar2MouseMove(int x) {
    if (!DraggingFlag) return;
    if (Player.IsPlaying()) StopClick();
    const int offset = std::clamp(x - GrabOffset, 0, kSliderSteps - 1);
    const std::int64_t length = Song().SongLengthMs;
    const auto pos = static_cast<std::int32_t>(offset * length / kSliderSteps);
    SliderPos = pos;
    KnobPos = offset;
    Cursor->move(kTrackRect.left() + KnobPos, kKnobTop);
    TrackBar2->update();
    const TSong& song = Song();
    if (!song.TimeZones.empty()) {
        ShowZoneOf(pos);
        Tick = TickOfPosition(song, Zone, pos);
        if (!EditMode()) HighlightAt(Tick);
    }
    ShowBarBeat(pos, 0, false);
    ShowTimeTip(pos);
}

void TTransportForm::TrackBar2MouseUp() {
    if (!DraggingFlag) return;
    DraggingFlag = false;
    Player.Locate(SliderPos);
}

// --- Keys ---------------------------------------------------------------------------

void TTransportForm::keyPressEvent(QKeyEvent* e) {
    TrackBarKeyDown(e);
    if (!e->isAccepted()) TrackBarKeyPress(e->text());
    e->accept();
}

void TTransportForm::keyReleaseEvent(QKeyEvent* e) {
    TrackBarKeyUp(e);
    e->accept();
}

void TTransportForm::TrackBarKeyDown(QKeyEvent* e) {
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    const int key = e->key();
    e->ignore(); // taken below, or left to the character handling
    if (key == Qt::Key_Shift) {
        Fast = true;
        e->accept();
    } else if (key == Qt::Key_Control) {
        Faster = true;
        e->accept();
    } else if (key == Qt::Key_PageUp || (keypad && key == Qt::Key_Plus)) {
        e->accept();
        if (e->isAutoRepeat() || RecordingFlag || Timer->isActive() || !SongLoaded()) return;
        StartWinding(+1);
    } else if (key == Qt::Key_PageDown || (keypad && key == Qt::Key_Minus)) {
        e->accept();
        if (e->isAutoRepeat() || Timer->isActive() || !SongLoaded()) return;
        RecordingFlag = false; // the pause below hands the stamps over
        StartWinding(-1);
    } else if (key == Qt::Key_Space) {
        e->accept();
        Stamp();
    }
}

void TTransportForm::TrackBarKeyUp(QKeyEvent* e) {
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    const int key = e->key();
    if (key == Qt::Key_Shift) {
        Fast = false;
    } else if (key == Qt::Key_Control) {
        Faster = false;
    } else if (key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
               (keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus))) {
        if (!e->isAutoRepeat()) StopWinding();
    }
}

bool TTransportForm::TrackBarKeyPress(const QString& text) {
    if (text.isEmpty()) return false;
    const QChar c = text.at(0);
    if (c == '\r' || c == '\n' || c == 'P' || c == 'p') {
        PlayClick();
        return true;
    }
    if (c == '*') {
        RecClick();
        return true;
    }
    if (c == '0' || c == 'S' || c == 's') {
        StopClick();
        return true;
    }
    return false;
}

bool TTransportForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == AMEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                AMEditKeyPress(key);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            AMEditExit();
        }
    } else if (watched == L_Caption && event->type() == QEvent::MouseButtonPress) {
        L_CaptionClick();
        return false; // the face still moves the window
    }
    return QWidget::eventFilter(watched, event);
}

// --- Position entry -----------------------------------------------------------------

void TTransportForm::SongPositionDblClick() {
    if (Player.IsPlaying()) return;
    LastAccepted = SongPosition->text().toStdString();
    AMEdit->setText(SongPosition->text());
    AMEdit->selectAll();
    AMEdit->show();
    AMEdit->raise();
    AMEdit->setFocus();
}

void TTransportForm::AMEditChange() {
    const std::string text = AMEdit->text().toStdString();
    if (text == LastAccepted) return;
    const std::string kept = AcceptPositionEntry(text, LastAccepted);
    LastAccepted = kept;
    if (kept != text) AMEdit->setText(Q(kept));
}

void TTransportForm::AMEditKeyPress(int key) {
    if (key == Qt::Key_Escape) {
        HideEntry();
        TrackBar->setFocus();
        return;
    }
    const std::string text = AMEdit->text().toStdString();
    const TSong& song = Song();
    const TPositionTarget target =
        text.find('.') == std::string::npos ? TPositionTarget{} : PositionEntryTarget(song, text);
    if (text.find('.') != std::string::npos && !song.TimeZones.empty()) {
        if (target.Found) {
            Zone = target.Zone;
        } else {
            Zone = std::max<std::int32_t>(0, target.Zone);
        }
        Zone = std::min<std::int32_t>(Zone, static_cast<std::int32_t>(song.TimeZones.size()) - 1);
        Bpm = static_cast<std::uint16_t>(song.TimeZones[static_cast<std::size_t>(Zone)].BPM);
        if (target.Found && target.WithinSong) {
            const auto ms = static_cast<std::int32_t>(target.TargetMs);
            Player.Locate(ms);
            ShowSliderPosition(ms);
            ShowTimeTip(ms);
            SongPosition->setText(Q(text));
            Tick = TickOfPosition(song, Zone, ms);
            if (!EditMode() && Song().Lyrics.Count() >= 1) {
                const std::int32_t i = SyllableForPosition(ms);
                if (i >= 0 && i != Session().SelectedSyllable()) Main.HighlightSyllable(i);
            }
        }
    }
    HideEntry();
    TrackBar->setFocus();
}

void TTransportForm::AMEditExit() {
    HideEntry();
}

void TTransportForm::L_CaptionClick() {
    HideEntry();
}

// --- Song and speed -----------------------------------------------------------------

void TTransportForm::SongOpened() {
    StopDisplay();
    Timer->stop();
    DraggingFlag = false;
    RecordingFlag = false;
    RecordPending = false;
    RecordTable.clear();
    Play->SetDown(false);
    Rec->SetDown(false);
    HideEntry();
    if (!Player.IsPlaying()) Player.Stop(); // cursors to the new lists' heads
    Zone = 0;
    Bpm = Song().TimeZones.empty() ? 120 : static_cast<std::uint16_t>(Song().TimeZones[0].BPM);
    Tick = 0;
    ShowFirstTempoTip();
    ShowSliderPosition(0);
    ShowTimeTip(0);
    SongPosition->setText("1.01");
    if (EditMode())
        SetEditModeCaption();
    else
        SetNormalCaption();
}

void TTransportForm::ApplyPlaybackSpeedAndRecompute() {
    Session().ApplyPlaybackSpeed();
    SpeedChanged();
}

void TTransportForm::SpeedChanged() {
    Zone = 0;
    ShowFirstTempoTip();
    if (!EditMode()) Main.HighlightSyllable(0);
    ResetDisplay();
}

} // namespace lv
