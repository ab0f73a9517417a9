/*
 * Gives the transport window its face and wiring: it builds a frameless, rounded panel of skinned
 * buttons, a slider, labels and a hidden entry, and hands presses, keys and drags to the
 * TTransport it owns, which reports back through the three TTransportHost overrides. Two timers
 * drive it. DisplayTimer fires every kDisplayPeriodMs while the player runs and moves the slider,
 * the bar and beat text and the highlight. Timer repeats wind steps of 100 ms of song time.
 * SliderPos (ms) and KnobPos (pixel offset 0..kSliderSteps-1) hold the shown position; winding and
 * dragging change only these and the display, and they reach the core through Seek when the wind
 * or drag ends.
 */
#include "gui/TransportForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <algorithm>

#include "gui/QtDialogs.h"
#include "session/Session.h"
#include "text/MessagesTransport.h"

namespace lv {

namespace {

// The fixed face size; the rounded mask in the constructor is cut from this rectangle.
constexpr int kWidth = 460;
constexpr int kHeight = 130;
// The track's area in window pixels; the knob sits at its left edge plus KnobPos, so with 320
// steps its left side runs from x 75 to 394.
constexpr QRect kTrackRect{75, 32, 362, 14};
constexpr int kKnobTop = 34;
// Left edges of the caption for the normal and the edit-mode text; SetNormalCaption and
// SetEditModeCaption switch between them and keep the label's y.
constexpr int kCaptionLeftNormal = 204;
constexpr int kCaptionLeftEdit = 145;
constexpr int kSnapDistance = 16; // px from a screen edge at which the window snaps to it
// Lead given to BarBeatOfPosition by the display timer while playing; winding, dragging and typed
// positions pass 0 instead.
constexpr std::int32_t kLookAheadMs = TTransport::kLookAheadMs;

} // namespace

// Core takes *this as its TTransportHost, and Session is declared before Core in the class, so
// Session is already bound when Core is built. The last line needs Core, so Core must be made in
// the initializer list and not later.
TTransportForm::TTransportForm(TSession& session, TMidiPlayer& player, TTransportWindowHost host,
                               QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), Session(session), Host(std::move(host)),
      Core(std::make_unique<TTransport>(session, player, static_cast<TTransportHost&>(*this))) {
    setObjectName("TransportForm");
    setWindowTitle(Q(Tr(Session.Language(), msg::kTransportCaption)));
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    BuildControls();

    // The face's rounded corners stay cut also where no compositor draws
    // the transparent background.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), 12, 12);
    // A window mask clips input and drawing to the rounded outline even without translucency
    // support, so clicks in the cut corners fall through.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));

    // Focus given to the window goes on to the off-face key sink, so KeyDown and KeyUp get the
    // keys.
    setFocusProxy(TrackBar);
    // Reopens at the position kept in the configuration.
    move(Session.Config().TransportFormLeft, Session.Config().TransportFormTop);
    ShowTempoTip(Core->FirstBpm());
}

void TTransportForm::BuildControls() {
    const std::string& language = Session.Language();
    const QColor display = TransportDisplayColour();
    QFont displayFont = font();
    displayFont.setPixelSize(13);
    displayFont.setBold(true);

    L_Caption = new QLabel(Q(Tr(language, msg::kTransportCaption)), this);
    L_Caption->setObjectName("L_Caption");
    L_Caption->setFont(displayFont);
    L_Caption->setStyleSheet("color: #c9d3dc;");
    L_Caption->move(kCaptionLeftNormal, 9);
    L_Caption->adjustSize();
    // The filter lets a press on the caption close the position entry and still reach the face,
    // which moves the window.
    L_Caption->installEventFilter(this);

    L_NoSound = new QLabel(this);
    L_NoSound->setObjectName("L_NoSound");
    QFont soundFont = displayFont;
    soundFont.setPixelSize(12);
    L_NoSound->setFont(soundFont);
    L_NoSound->setStyleSheet("color: #ff6b6b;");
    L_NoSound->setGeometry(18, 9, kWidth - 36, 16);
    // Stays hidden until ShowSoundState reports a failed output and swaps it for the caption.
    L_NoSound->hide();

    QFont positionFont = displayFont;
    positionFont.setFamily("monospace");
    positionFont.setStyleHint(QFont::Monospace);
    SongPosition = new TPositionLabel("1:01", this);
    SongPosition->setObjectName("SongPosition");
    SongPosition->setGeometry(16, 32, 50, 16);
    SongPosition->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SongPosition->setFont(positionFont);
    SongPosition->setStyleSheet(QString("color: %1;").arg(display.name()));
    // A double click on bar and beat opens the typed entry over it.
    connect(SongPosition, &TPositionLabel::DoubleClicked, this, [this] { OpenPositionEntry(); });

    TrackBar2 = new TSliderTrack(this);
    TrackBar2->setObjectName("TrackBar2");
    TrackBar2->setGeometry(kTrackRect);
    TrackBar2->setToolTip("0 ms");
    // The track reports x in its own coordinates, which compare directly with KnobPos in GrabKnob
    // and DragKnob.
    connect(TrackBar2, &TSliderTrack::PressedAt, this, [this](int x) { GrabKnob(x); });
    connect(TrackBar2, &TSliderTrack::DraggedTo, this, [this](int x) { DragKnob(x); });
    connect(TrackBar2, &TSliderTrack::Released, this, [this] { DropKnob(); });
    Cursor = new TSliderKnob(this);
    Cursor->setObjectName("Cursor");
    Cursor->setGeometry(kTrackRect.left(), kKnobTop, kKnobWidth, kKnobHeight);

    // Makes one skinned button with its name, place and translated tooltip; the window owns it as
    // a child.
    auto button = [this, &language](TSkinButton::TSymbol s, const char* name, const TMessage& tip,
                                    QRect geometry) {
        auto* b = new TSkinButton(s, this);
        b->setObjectName(name);
        b->setGeometry(geometry);
        b->setToolTip(Q(Tr(language, tip)));
        return b;
    };
    using S = TSkinButton::TSymbol;
    Rewind = button(S::Rewind, "Rewind", msg::kRewindTip, {31, 71, 86, 38});
    FastForward = button(S::FastForward, "FastForward", msg::kFastForwardTip, {129, 71, 88, 37});
    Stop = button(S::Stop, "Stop", msg::kStopTip, {256, 71, 41, 37});
    Play = button(S::Play, "Play", msg::kPlayTip, {309, 72, 63, 36});
    Rec = button(S::Record, "Rec", msg::kRecordTip, {384, 72, 42, 36});
    // Rewind steps -1 and Fast forward +1; each step moves 100 ms of song time (WindOneStep).
    connect(Rewind, &TSkinButton::Pressed, this, [this] { PressWindButton(Rewind, -1); });
    connect(Rewind, &TSkinButton::Released, this, [this] { ReleaseWindButton(Rewind); });
    connect(FastForward, &TSkinButton::Pressed, this, [this] { PressWindButton(FastForward, +1); });
    connect(FastForward, &TSkinButton::Released, this, [this] { ReleaseWindButton(FastForward); });
    connect(Play, &TSkinButton::Pressed, this, [this] { StartPlaying(); });
    connect(Stop, &TSkinButton::Pressed, this, [this] { StopPlaying(); });
    connect(Rec, &TSkinButton::Pressed, this, [this] { StartRecording(); });

    TrackBar = new TKeySink(this);
    TrackBar->setObjectName("TrackBar");
    // At (-20,-20) and 1 px wide the sink lies outside the mask and the face, so it is never seen
    // but can still hold the focus and get keys.
    TrackBar->setGeometry(-20, -20, 1, 1); // outside the face
    TrackBar->OnKeyDown = [this](QKeyEvent* e) { KeyDown(e); };
    TrackBar->OnKeyUp = [this](QKeyEvent* e) { KeyUp(e); };

    AMEdit = new QLineEdit(this);
    AMEdit->setObjectName("AMEdit");
    // The entry covers the position label, 4 px wider on the left and 2 px on the other sides, so
    // it appears in its place.
    AMEdit->setGeometry(SongPosition->geometry().adjusted(-4, -2, 2, 2));
    AMEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AMEdit->setFont(positionFont);
    AMEdit->setStyleSheet(QString("QLineEdit { color: %1; background: #1f3440; border: 1px solid "
                                  "%1; border-radius: 3px; padding: 0 2px; }")
                              .arg(display.name()));
    AMEdit->hide();
    AMEdit->installEventFilter(this);
    // Each edit goes through KeepValidEntryText, which may put back the last accepted text.
    connect(AMEdit, &QLineEdit::textChanged, this, [this] { KeepValidEntryText(); });

    DisplayTimer = new QTimer(this);
    DisplayTimer->setObjectName("DisplayTimer");
    DisplayTimer->setTimerType(Qt::PreciseTimer);
    DisplayTimer->setInterval(kDisplayPeriodMs);
    connect(DisplayTimer, &QTimer::timeout, this, [this] { UpdateDisplay(); });
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setTimerType(Qt::PreciseTimer);
    // Starting value only; StartWinding and each WindOneStep set the interval from RepeatInterval.
    Timer->setInterval(50);
    connect(Timer, &QTimer::timeout, this, [this] { WindOneStep(); });
}

TTransportForm::~TTransportForm() {
    DisplayTimer->stop();
    Timer->stop();
    // The timers stop first so no pending timeout reaches Core once it is gone.
    Core.reset(); // no song-end news after this
}

bool TTransportForm::SongLoaded() const {
    return Session.Loaded();
}

bool TTransportForm::EditMode() const {
    return Session.EditMode();
}

// --- What the transport tells ---------------------------------------------------------

void TTransportForm::HighlightSyllable(std::int32_t index) {
    if (Host.HighlightSyllable) Host.HighlightSyllable(index);
}

void TTransportForm::PlayStateChanged() {
    const TPlayState state = Core->State();
    // Play stays down while playing and while recording; Rec only while recording.
    Play->SetDown(state != TPlayState::Stopped);
    Rec->SetDown(state == TPlayState::Recording);
    if (state == TPlayState::Stopped) ShowTempoTip(Core->FirstBpm());
    if (Host.PlayStateChanged) Host.PlayStateChanged();
}

// Qt drops the queued call if the window is destroyed before the event loop delivers it, since
// this is the context object.
void TTransportForm::SongEndReached() {
    // On the player's thread: the news goes to the window's thread.
    QMetaObject::invokeMethod(
        this, [this] { ShowSongEnded(); }, Qt::QueuedConnection);
}

void TTransportForm::ShowSongEnded() {
    // The end news can arrive after a new Play; then the running player keeps its display.
    if (Core->PlayerRunning()) return; // started again meanwhile
    DisplayTimer->stop();
    Core->SongEnded();
    ResetDisplay();
}

// --- Skin and moving ----------------------------------------------------------------

void TTransportForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintTransportFace(p, size());
}

void TTransportForm::mousePressEvent(QMouseEvent* e) {
    // A press on the face moves the window.
    if (e->button() != Qt::LeftButton) return;
    HideEntry();
    Moving = true;
    // Offset of the cursor inside the window, so the face does not jump to the cursor while
    // dragged.
    MoveGrab = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TTransportForm::mouseMoveEvent(QMouseEvent* e) {
    if (Moving) SnapAndMove(e->globalPosition().toPoint() - MoveGrab);
}

void TTransportForm::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) Moving = false;
}

// The screen is the one under the window's centre; each edge snaps when within kSnapDistance.
// Example: available area x 0..1919, width 460, wanted x 1450: the right side at 1910 is 10 px
// from 1920, so x becomes 1460.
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
    L_Caption->setText(Q(Tr(Session.Language(), msg::kTransportEditCaption)));
    L_Caption->adjustSize();
    L_Caption->move(kCaptionLeftEdit, L_Caption->y());
}

void TTransportForm::SetNormalCaption() {
    L_Caption->setText(Q(Tr(Session.Language(), msg::kTransportCaption)));
    L_Caption->adjustSize();
    L_Caption->move(kCaptionLeftNormal, L_Caption->y());
}

void TTransportForm::ShowTempoTip(std::uint16_t bpm) {
    L_Caption->setToolTip(Q(Tr(Session.Language(), msg::kTempoTip)) + QString::number(bpm));
}

void TTransportForm::ShowTimeTip(std::int32_t ms) {
    TrackBar2->setToolTip(Q(TimeTooltipText(ms)));
}

void TTransportForm::ShowSliderPosition(std::int32_t ms) {
    SliderPos = ms;
    const std::int64_t length = Session.Song().SongLengthMs;
    // 64-bit keeps ms*320 from overflowing. Example: length 160000 ms, ms 80000 gives 160; ms
    // equal to the length gives 320, clamped to 319; a length of 0 gives 0.
    std::int64_t offset = length > 0 ? static_cast<std::int64_t>(ms) * kSliderSteps / length : 0;
    offset = std::clamp<std::int64_t>(offset, 0, kSliderSteps - 1);
    // SliderPos always takes ms, but the knob only moves when its pixel offset changes.
    if (offset != KnobPos) {
        KnobPos = static_cast<int>(offset);
        Cursor->move(kTrackRect.left() + KnobPos, kKnobTop);
        TrackBar2->SetKnobOffset(KnobPos);
    }
}

void TTransportForm::ShowBarBeat(std::int32_t ms, std::int32_t leadMs, bool onlyOnNewBeat) {
    const TBarBeat bb = BarBeatOfPosition(Session.Song(), ms, leadMs);
    // While playing, the text changes only when the last digit of the shown text differs from the
    // new beat, sparing label updates at every display tick.
    if (onlyOnNewBeat) {
        const QString shown = SongPosition->text();
        const int last = shown.isEmpty() ? -1 : shown.back().digitValue();
        if (last == bb.Beat) return;
    }
    SongPosition->setText(Q(BarBeatText(bb)));
}

std::int32_t TTransportForm::FollowShown(std::int32_t ms) {
    // Follow runs even without time zones; the highlight and the returned tick then come from
    // whatever the core gives.
    const TPositionView view = Core->Follow(ms);
    if (view.TempoChanged) ShowTempoTip(Core->Bpm());
    if (!Session.Song().TimeZones.empty()) Core->HighlightAt(view.Tick, false);
    return view.Tick;
}

// --- Display ------------------------------------------------------------------------

void TTransportForm::UpdateDisplay() {
    // Guard against a new update starting before the last one has finished.
    if (DisplayBusy) return;
    DisplayBusy = true;
    const auto started = std::chrono::steady_clock::now();
    const std::int32_t pos = Core->PositionMs();
    // Once the player has stopped itself at the end, its news brings the
    // window back to the start (ShowSongEnded).
    if (pos < Core->SongLengthMs() || Core->PlayerRunning()) {
        // Without time zones there is no tick to set and no highlight; while recording the
        // highlight is left to the taps.
        if (!Session.Song().TimeZones.empty()) {
            const TPositionView view = Core->Follow(pos);
            if (view.TempoChanged) ShowTempoTip(Core->Bpm());
            Core->SetTick(view.Tick);
            if (!Core->Recording()) Core->HighlightAt(view.Tick, true);
        }
        ShowSliderPosition(pos);
        ShowTimeTip(pos);
        ShowBarBeat(pos, kLookAheadMs, true);
    }
    // Kept for LastDisplayUpdate, the duration of this whole update.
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

void TTransportForm::StartPlaying() {
    HideEntry();
    const bool started = Core->Play();
    ShowSoundState();
    // The sound state is shown also when Play fails, so the reason appears; the display only runs
    // for a real start.
    if (started) DisplayTimer->start();
}

void TTransportForm::RetrySound() {
    Core->RetrySound();
    ShowSoundState();
}

void TTransportForm::ShowSoundState() {
    // A failed output swaps the caption for the no-sound line, e.g. the message, then ": port"
    // when a port is named, then " – reason", cut with an ellipsis to the label width; the tooltip
    // carries the full text and a hint to pick another output.
    const TSoundState& sound = Core->Sound();
    L_Caption->setVisible(!sound.Failed);
    L_NoSound->setVisible(sound.Failed);
    if (!sound.Failed) return;
    const std::string& language = Session.Language();
    QString text = Q(Tr(language, msg::kNoSound));
    if (!sound.Port.empty()) text += ": " + Q(sound.Port);
    text += " – " + Q(sound.Reason);
    L_NoSound->setText(
        L_NoSound->fontMetrics().elidedText(text, Qt::ElideRight, L_NoSound->width()));
    L_NoSound->setToolTip(text + "\n" + Q(Tr(language, msg::kChooseAnotherOutput)));
}

void TTransportForm::StopPlaying() {
    if (!SongLoaded()) return;
    HideEntry();
    DisplayTimer->stop();
    // When the stop only pauses, the display keeps showing the paused position; only a rewind
    // resets it.
    if (Core->Stop() == TTransport::TStopResult::Rewound) ResetDisplay();
}

void TTransportForm::StartRecording() {
    HideEntry();
    const TTransport::TRecordStart started = Core->Record();
    ShowSoundState();
    // For these two results the focus is left where it was and no display runs.
    if (started == TTransport::TRecordStart::EditMode ||
        started == TTransport::TRecordStart::NothingToRecord)
        return;
    // The focus moves to the key sink so space bar taps reach KeyDown and stamp syllables.
    TrackBar->setFocus();
    if (started == TTransport::TRecordStart::Started) DisplayTimer->start();
}

// --- Rewind and fast forward --------------------------------------------------------

void TTransportForm::PressWindButton(TSkinButton* button, int step) {
    if (!SongLoaded()) return;
    HideEntry();
    button->SetDown(true);
    // Play and Rec are shown up since winding stops the player.
    Play->SetDown(false);
    Rec->SetDown(false);
    // Holding the other wind button too does not start a second wind.
    if (!Timer->isActive()) StartWinding(step);
}

void TTransportForm::ReleaseWindButton(TSkinButton* button) {
    if (SongLoaded()) {
        button->SetDown(false);
        StopWinding();
    }
    // The key sink gets the focus back even when no song is loaded.
    TrackBar->setFocus();
}

void TTransportForm::StartWinding(int step) {
    // The player is stopped first so winding starts from the stopped position and the core is not
    // playing while SliderPos moves.
    if (Core->PlayerRunning()) StopPlaying();
    Step = step;
    Timer->setInterval(RepeatInterval());
    Timer->start();
}

int TTransportForm::RepeatInterval() const {
    // The modifier keys count also while another window has the keyboard
    // (winding with the mouse while the lyrics have the focus).
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    // Ctrl wins over Shift; Faster and Fast come from keys seen in this window, the queried
    // modifiers from any window.
    if (Faster || (held & Qt::ControlModifier)) return 5;
    if (Fast || (held & Qt::ShiftModifier)) return 20;
    return 50;
}

void TTransportForm::StopWinding() {
    // A release without a running wind does not seek.
    if (!Timer->isActive()) return;
    Timer->stop();
    Core->Seek(SliderPos);
}

void TTransportForm::WindOneStep() {
    if (TimerBusy) return;
    TimerBusy = true;
    // 100 ms of song per step, clamped to 0..song length; example: SliderPos 1000 and Step -1 give
    // 900. At 50 ms steps the song moves 2 s per second, at 5 ms 20 s.
    const std::int32_t pos = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(SliderPos) + Step * 100, 0, Session.Song().SongLengthMs));
    ShowSliderPosition(pos);
    ShowTimeTip(pos);
    FollowShown(pos);
    ShowBarBeat(pos, 0, false);
    // Re-read each step, so pressing or releasing Shift or Ctrl mid-wind changes the speed.
    Timer->setInterval(RepeatInterval());
    TimerBusy = false;
}

// --- Slider -------------------------------------------------------------------------

void TTransportForm::GrabKnob(int x) {
    if (!SongLoaded()) return;
    HideEntry();
    // Only a press on the knob itself starts a drag; a press elsewhere on the track does nothing.
    // GrabOffset keeps the grabbed point under the cursor.
    if (x < KnobPos || x >= KnobPos + kKnobWidth) return;
    DraggingKnob = true;
    GrabOffset = x - KnobPos;
}

void TTransportForm::DragKnob(int x) {
    if (!DraggingKnob) return;
    if (Core->PlayerRunning()) StopPlaying();
    // Example: offset 160 and a 160000 ms song give 80000 ms; length is 64-bit, so the product
    // does not overflow.
    const int offset = std::clamp(x - GrabOffset, 0, kSliderSteps - 1);
    const std::int64_t length = Session.Song().SongLengthMs;
    const auto pos = static_cast<std::int32_t>(offset * length / kSliderSteps);
    SliderPos = pos;
    KnobPos = offset;
    Cursor->move(kTrackRect.left() + KnobPos, kKnobTop);
    TrackBar2->SetKnobOffset(KnobPos);
    if (!Session.Song().TimeZones.empty()) Core->SetTick(FollowShown(pos));
    ShowBarBeat(pos, 0, false);
    ShowTimeTip(pos);
}

void TTransportForm::DropKnob() {
    if (!DraggingKnob) return;
    DraggingKnob = false;
    // The core moves only now, once, to the dropped position.
    Core->Seek(SliderPos);
}

// --- Keys ---------------------------------------------------------------------------

void TTransportForm::keyPressEvent(QKeyEvent* e) {
    KeyDown(e);
    // Accepted so the keys do not go on to the parent window.
    e->accept();
}

void TTransportForm::keyReleaseEvent(QKeyEvent* e) {
    KeyUp(e);
    e->accept();
}

void TTransportForm::KeyDown(QKeyEvent* e) {
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    const int key = e->key();
    if (key == Qt::Key_Shift) {
        Fast = true;
    } else if (key == Qt::Key_Control) {
        Faster = true;
    } else if (key == Qt::Key_PageUp || (keypad && key == Qt::Key_Plus)) {
        // Key repeats are ignored because Timer already repeats the steps; forward winding is
        // refused while recording.
        if (e->isAutoRepeat() || Core->Recording() || Timer->isActive() || !SongLoaded()) return;
        StartWinding(+1);
    } else if (key == Qt::Key_PageDown || (keypad && key == Qt::Key_Minus)) {
        // Winding back ends a recording; the pause hands the stamps over.
        if (e->isAutoRepeat() || Timer->isActive() || !SongLoaded()) return;
        StartWinding(-1);
    } else if (key == Qt::Key_Space) {
        // The tap counts when the key went down, not when the window got to
        // it; a held key's repeats are no taps.
        if (!e->isAutoRepeat())
            Core->Tap(EventMoment(e->timestamp(), std::chrono::steady_clock::now()));
    } else {
        // Any other key may be a typed command (Enter or P plays, * records, 0 or S stops).
        TypedCharacter(e->text());
    }
}

void TTransportForm::KeyUp(QKeyEvent* e) {
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    const int key = e->key();
    if (key == Qt::Key_Shift) {
        Fast = false;
    } else if (key == Qt::Key_Control) {
        Faster = false;
    } else if (key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
               (keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus))) {
        // A repeat's release does not end a held wind; only the real release does.
        if (!e->isAutoRepeat()) StopWinding();
    }
}

bool TTransportForm::TypedCharacter(const QString& text) {
    if (text.isEmpty()) return false;
    // Only the first character of the text counts.
    const QChar c = text.at(0);
    if (c == '\r' || c == '\n' || c == 'P' || c == 'p') {
        StartPlaying();
        return true;
    }
    if (c == '*') {
        StartRecording();
        return true;
    }
    if (c == '0' || c == 'S' || c == 's') {
        StopPlaying();
        return true;
    }
    return false;
}

bool TTransportForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == AMEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Escape cancels and Return or Enter confirms; the key is consumed so it reaches
            // neither the entry nor the window.
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                ConfirmPositionEntry(key);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the entry closes it without seeking.
            HideEntry();
        }
    } else if (watched == L_Caption && event->type() == QEvent::MouseButtonPress) {
        HideEntry();
        return false; // the face still moves the window
    }
    return QWidget::eventFilter(watched, event);
}

// --- Position entry -----------------------------------------------------------------

void TTransportForm::OpenPositionEntry() {
    if (Core->PlayerRunning()) return;
    // Seeded with the shown text, so the setText below passes KeepValidEntryText unchanged.
    LastAccepted = SongPosition->text().toStdString();
    AMEdit->setText(SongPosition->text());
    AMEdit->selectAll();
    AMEdit->show();
    AMEdit->raise();
    AMEdit->setFocus();
}

void TTransportForm::KeepValidEntryText() {
    const std::string text = AMEdit->text().toStdString();
    if (text == LastAccepted) return;
    // AcceptPositionEntry decides what stays; a rejected edit puts back the previous text. The
    // setText fires textChanged again, but then the text equals LastAccepted and the call returns
    // at once.
    const std::string kept = AcceptPositionEntry(text, LastAccepted);
    LastAccepted = kept;
    if (kept != text) AMEdit->setText(Q(kept));
}

void TTransportForm::ConfirmPositionEntry(int key) {
    if (key != Qt::Key_Escape) {
        const QString text = AMEdit->text();
        const std::int32_t ms = Core->SeekToBarBeat(text.toStdString());
        // A negative result means the typed position was refused; the display then keeps its old
        // position.
        if (ms >= 0) {
            ShowSliderPosition(ms);
            ShowTimeTip(ms);
            SongPosition->setText(text);
        }
    }
    HideEntry();
    TrackBar->setFocus();
}

// --- Song and speed -----------------------------------------------------------------

void TTransportForm::SongOpened() {
    // The timers stop and the drag and entry are cleared before the core starts over, so no step
    // or display tick acts on the new song with old state.
    DisplayTimer->stop();
    Timer->stop();
    DraggingKnob = false;
    HideEntry();
    Core->SongOpened();
    ShowSliderPosition(0);
    ShowTimeTip(0);
    SongPosition->setText("1.01");
    if (EditMode())
        SetEditModeCaption();
    else
        SetNormalCaption();
}

void TTransportForm::ApplyPlaybackSpeedAndRecompute() {
    // The session rescales the tempos first, so SpeedChanged reads the new first tempo.
    Session.ApplyPlaybackSpeed();
    SpeedChanged();
}

void TTransportForm::SpeedChanged() {
    // Back to the first zone and its tempo; outside edit mode the highlight returns to the first
    // syllable.
    Core->SetZone(0);
    ShowTempoTip(Core->FirstBpm());
    if (!EditMode()) HighlightSyllable(0);
    ResetDisplay();
}

} // namespace lv
