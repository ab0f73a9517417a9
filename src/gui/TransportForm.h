#pragma once
// The transport window: the player's remote control. Play, Stop, Record,
// Rewind and Fast forward, the position slider, bar and beat, the typed
// position entry, and live recording of syllable times from the space bar.
// While the song plays, a display timer on the UI thread reads the player's
// position and moves the slider, the position text and the lyrics highlight.
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <string>

#include "model/Song.h"

namespace lv {

class TMainForm;
class TMidiPlayer;
class TSession;

// A button of the skin: paints its released or pressed look itself, so it
// stays sharp at every screen scale.
class TSkinButton : public QWidget {
    Q_OBJECT
  public:
    enum class TSymbol { Rewind, FastForward, Stop, Play, Record };
    TSkinButton(TSymbol symbol, QWidget* parent);
    // Shows the pressed (true) or released look.
    void SetDown(bool down);
    bool IsDown() const { return Down; }

  signals:
    void pressed();
    void released();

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
    void doubleClicked();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TTransportForm : public QWidget {
    Q_OBJECT
  public:
    // The window belongs to the main window (it stays above it) and drives
    // the main window's player.
    TTransportForm(TMainForm& main, TMidiPlayer& player);
    ~TTransportForm() override;

    // Controls, by the names of the window definition.
    QLabel* L_Caption = nullptr;
    TPositionLabel* SongPosition = nullptr;
    QWidget* TrackBar2 = nullptr; // the slider's track
    QWidget* Cursor = nullptr;    // the slider's knob
    TSkinButton* Rewind = nullptr;
    TSkinButton* FastForward = nullptr;
    TSkinButton* Play = nullptr;
    TSkinButton* Rec = nullptr;
    TSkinButton* Stop = nullptr;
    QWidget* TrackBar = nullptr; // keyboard focus sink
    QLineEdit* AMEdit = nullptr;
    QTimer* DisplayTimer = nullptr; // the display update while playing or recording
    QTimer* Timer = nullptr;        // repeat timer of Rewind and Fast forward

    // The display period in ms.
    static constexpr int kDisplayPeriodMs = 10;
    // The knob moves over this many pixel positions.
    static constexpr int kSliderSteps = 320;

    // --- Operations of the other windows ------------------------------------
    void SetEditModeCaption();
    void SetNormalCaption();
    // A song has been opened: everything back to its start.
    void SongOpened();
    void ShowSliderPosition(std::int32_t ms);
    // Config.PlaybackSpeed changed: rescale the tempos and reset the display.
    void ApplyPlaybackSpeedAndRecompute();
    // The song's tempos were rescaled elsewhere (options): the display starts over.
    void SpeedChanged();

    // --- Event handlers -------------------------------------------------------
    void PlayClick();
    void StopClick();
    void RecClick();
    void RewindMouseDown();
    void RewindMouseUp();
    void FastForwardMouseDown();
    void FastForwardMouseUp();
    // x in the track's coordinates.
    void TrackBar2MouseDown(int x);
    void TrackBar2MouseMove(int x);
    void TrackBar2MouseUp();
    // Key-down and key-up of the transport (the hidden TrackBar and the window).
    void TrackBarKeyDown(QKeyEvent* event);
    void TrackBarKeyUp(QKeyEvent* event);
    // A typed character (also those the lyrics view forwards); true when taken.
    bool TrackBarKeyPress(const QString& text);
    void TimerTimer();
    void DisplayTimerTimer();
    void SongPositionDblClick();
    void AMEditChange();
    void AMEditKeyPress(int key);
    void AMEditExit();
    void L_CaptionClick();

    // --- State, for the main window and for tests ---------------------------
    bool Recording() const { return RecordingFlag; }
    bool Winding() const { return Timer->isActive(); }
    bool Dragging() const { return DraggingFlag; }
    bool DisplayRunning() const { return DisplayTimer->isActive(); }
    std::int32_t SliderMs() const { return SliderPos; }
    int KnobOffset() const { return KnobPos; }
    std::int32_t CurrentTick() const { return Tick; }
    std::uint16_t CurrentBPM() const { return Bpm; }
    // The entry the next tap stamps.
    std::int32_t NextToStamp() const { return RecordNext; }
    // How long the last display update took.
    std::chrono::nanoseconds LastDisplayUpdate() const { return LastUpdate; }
    // The entry a Locate to ms highlights (with the 50 ms look-ahead); -1 none.
    std::int32_t SyllableForPosition(std::int32_t ms) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TSession& Session() const;
    const TSong& Song() const;
    bool SongLoaded() const;
    bool EditMode() const;
    // The table whose ticks the highlight follows: the recorded one until it
    // has been handed to the session.
    const AHyphens& Table() const;
    std::int32_t TableCount() const;
    void HideEntry();
    void StartDisplay();
    void StopDisplay();
    // Back to a stopped look: buttons, menus, caption tooltip; hands over a recording.
    void StoppedLooks();
    void FinishRecording();
    void ShowTempoTip(std::uint16_t bpm);
    void ShowFirstTempoTip();
    void ShowTimeTip(std::int32_t ms);
    void ShowZoneOf(std::int32_t ms);
    void ShowBarBeat(std::int32_t ms, std::int32_t leadMs, bool onlyOnNewBeat);
    void HighlightAt(std::int32_t tick);
    void StartWinding(int step);
    // ms between two steps of winding: 50, 20 with Shift, 5 with Ctrl.
    int RepeatInterval() const;
    void StopWinding();
    void Stamp();
    void ResetDisplay();
    void SnapAndMove(QPoint topLeft);

    TMainForm& Main;
    TMidiPlayer& Player;

    bool RecordingFlag = false;
    bool RecordPending = false; // stamps not yet handed to the session
    AHyphens RecordTable;
    std::int32_t RecordCount = 0;
    std::int32_t RecordNext = 0;

    bool DraggingFlag = false;
    int GrabOffset = 0;
    int Step = 0;
    bool Fast = false;
    bool Faster = false;
    bool DisplayBusy = false;
    bool TimerBusy = false;
    std::int32_t SliderPos = 0;
    int KnobPos = 0;
    std::int32_t Zone = 0;
    std::uint16_t Bpm = 120;
    std::int32_t Tick = 0;
    std::string LastAccepted;
    std::chrono::nanoseconds LastUpdate{0};

    bool Moving = false;
    QPoint MoveGrab;
};

} // namespace lv
