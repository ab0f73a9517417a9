#pragma once
// The transport window: the player's remote control. Play, Stop, Record,
// Rewind and Fast forward, the position slider, bar and beat, the typed
// position entry, and live recording of syllable times from the space bar.
// What plays and what is recorded is the transport's (session/Transport.h);
// the window draws its state and forwards buttons and keys to it. While the
// song plays, a display timer reads the position and moves the slider, the
// position text and the lyrics highlight.
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gui/TransportSkin.h"
#include "session/Transport.h"

namespace lv {

class TMidiPlayer;
class TSession;

// What the transport window needs of the window around it.
struct TTransportWindowHost {
    // Highlights an entry of the syllable table in the lyrics view.
    std::function<void(std::int32_t)> HighlightSyllable;
    // Playing or recording began or ended: menus follow.
    std::function<void()> PlayStateChanged;
};

class TTransportForm : public QWidget, private TTransportHost {
    Q_OBJECT
  public:
    // The window stays above parent and drives the player.
    TTransportForm(TSession& session, TMidiPlayer& player, TTransportWindowHost host,
                   QWidget* parent);
    ~TTransportForm() override;

    // Controls, by the names of the window definition.
    QLabel* L_Caption = nullptr;
    QLabel* L_NoSound = nullptr; // in place of the caption while no sound comes, with the reason
    TPositionLabel* SongPosition = nullptr;
    TSliderTrack* TrackBar2 = nullptr; // the slider's track
    QWidget* Cursor = nullptr;         // the slider's knob
    TSkinButton* Rewind = nullptr;
    TSkinButton* FastForward = nullptr;
    TSkinButton* Play = nullptr;
    TSkinButton* Rec = nullptr;
    TSkinButton* Stop = nullptr;
    TKeySink* TrackBar = nullptr; // keyboard focus sink
    QLineEdit* AMEdit = nullptr;
    QTimer* DisplayTimer = nullptr; // the display update while playing or recording
    QTimer* Timer = nullptr;        // repeat timer of Rewind and Fast forward

    // The display period in ms.
    static constexpr int kDisplayPeriodMs = 10;
    // The knob moves over this many pixel positions.
    static constexpr int kSliderSteps = 320;

    // The state the window draws.
    TTransport& Transport() { return *Core; }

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
    void StartPlaying();
    // Playing: pause. Stopped: back to the start.
    void StopPlaying();
    void StartRecording();
    // A key went down or up in the transport (or in the lyrics view, which
    // forwards the space bar while recording).
    void KeyDown(QKeyEvent* event);
    void KeyUp(QKeyEvent* event);
    // A typed character (also those the lyrics view forwards); true when taken.
    bool TypedCharacter(const QString& text);
    // Opens the typed position entry over bar and beat (not while playing).
    void OpenPositionEntry();
    // The port list was read again: tries the output once more and shows
    // whether sound comes.
    void RetrySound();

    // --- State, for the main window and for tests ---------------------------
    bool Recording() const { return Core->Recording(); }
    bool Winding() const { return Timer->isActive(); }
    bool Dragging() const { return DraggingKnob; }
    bool DisplayRunning() const { return DisplayTimer->isActive(); }
    std::int32_t SliderMs() const { return SliderPos; }
    int KnobOffset() const { return KnobPos; }
    std::int32_t CurrentTick() const { return Core->Tick(); }
    std::uint16_t CurrentBPM() const { return Core->Bpm(); }
    // The entry the next tap stamps.
    std::int32_t NextToStamp() const { return Core->NextToStamp(); }
    // How long the last display update took.
    std::chrono::nanoseconds LastDisplayUpdate() const { return LastUpdate; }
    // The entry a Locate to ms highlights (with the 50 ms look-ahead); -1 none.
    std::int32_t SyllableForPosition(std::int32_t ms) const {
        return Core->SyllableForPosition(ms);
    }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // TTransportHost
    void HighlightSyllable(std::int32_t index) override;
    void PlayStateChanged() override;
    void SongEndReached() override;

    void BuildControls();
    bool SongLoaded() const;
    bool EditMode() const;
    // The player stopped itself at the end of the song (on the UI thread).
    void ShowSongEnded();
    void UpdateDisplay();
    void ResetDisplay();
    void HideEntry();
    // Shows the no-sound state with its reason, or the caption when sound works.
    void ShowSoundState();
    void ShowTempoTip(std::uint16_t bpm);
    void ShowTimeTip(std::int32_t ms);
    void ShowBarBeat(std::int32_t ms, std::int32_t leadMs, bool onlyOnNewBeat);
    // Follows a position shown by winding or dragging: zone, highlight, tick.
    std::int32_t FollowShown(std::int32_t ms);
    void PressWindButton(TSkinButton* button, int step);
    void ReleaseWindButton(TSkinButton* button);
    void StartWinding(int step);
    // ms between two steps of winding: 50, 20 with Shift, 5 with Ctrl.
    int RepeatInterval() const;
    void WindOneStep();
    void StopWinding();
    void GrabKnob(int x);
    void DragKnob(int x);
    void DropKnob();
    void KeepValidEntryText();
    void ConfirmPositionEntry(int key);
    void SnapAndMove(QPoint topLeft);

    TSession& Session;
    TTransportWindowHost Host;
    std::unique_ptr<TTransport> Core;

    bool DraggingKnob = false;
    int GrabOffset = 0;
    int Step = 0;
    bool Fast = false;
    bool Faster = false;
    bool DisplayBusy = false;
    bool TimerBusy = false;
    std::int32_t SliderPos = 0;
    int KnobPos = 0;
    std::string LastAccepted;
    std::chrono::nanoseconds LastUpdate{0};

    bool Moving = false;
    QPoint MoveGrab;
};

} // namespace lv
