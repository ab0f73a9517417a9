#pragma once
// The player's remote control without a window: whether the song plays or
// records, the live recording's table and its stamps, the position shown and
// the entry the highlight follows. The transport window draws this state and
// forwards its buttons and keys here; a test drives it the same way.
#include <chrono>
#include <cstdint>
#include <string>

#include "model/Song.h"
// The position texts the window shows (bar and beat, the time tooltip, the
// typed entry's rules) come with the transport.
#include "playback/Position.h"

namespace lv {

class TMidiPlayer;
class TSession;

enum class TPlayState { Stopped, Playing, Recording };

// What the transport tells whoever shows it.
class TTransportHost {
  public:
    virtual ~TTransportHost() = default;
    // Highlights an entry of the syllable table (0: back to the start).
    virtual void HighlightSyllable(std::int32_t index) = 0;
    // Playing or recording began or ended.
    virtual void PlayStateChanged() = 0;
    // Called on the player's thread when the song has played to its end and
    // the player stopped itself. The host hands this to its own thread, which
    // then calls TTransport::SongEnded(); it must not touch the player here.
    virtual void SongEndReached() = 0;
};

// Where a position lies in the song.
struct TPositionView {
    std::int32_t Ms = 0;
    std::int32_t Tick = 0;
    bool TempoChanged = false; // the position lies in another tempo zone than the last one
};

// Why no sound comes (empty Reason: sound works, as far as is known).
struct TSoundState {
    bool Failed = false;
    std::string Port;   // the port that did not open
    std::string Reason; // what its backend said
};

// The moment an input event happened, on the steady clock, from its
// timestamp: milliseconds of the monotonic clock as the display servers count
// them (X servers in 32 bits, which wrap). A timestamp that is not of this
// clock (or lies more than a few seconds back) gives now, the moment it is
// handled.
std::chrono::steady_clock::time_point EventMoment(std::uint64_t timestampMs,
                                                  std::chrono::steady_clock::time_point now);

class TTransport {
  public:
    using TClock = std::chrono::steady_clock;
    // The highlight runs this far ahead of the song while it plays.
    static constexpr std::int32_t kLookAheadMs = 50;

    TTransport(TSession& session, TMidiPlayer& player, TTransportHost& host);
    ~TTransport();
    TTransport(const TTransport&) = delete;
    TTransport& operator=(const TTransport&) = delete;

    TPlayState State() const { return PlayState; }
    bool Recording() const { return PlayState == TPlayState::Recording; }
    bool PlayerRunning() const;

    // --- Buttons ---------------------------------------------------------------
    // Starts playing (or lets a recording play on without stamping). False
    // when nothing plays: no song, or the port does not open (Sound() says why).
    bool Play();
    enum class TRecordStart { Started, EditMode, NothingToRecord, NoSound };
    // Starts recording after the highlighted entry. In edit mode the user is
    // told to leave it first.
    TRecordStart Record();
    enum class TStopResult { None, Paused, Rewound };
    // Playing: pause (the position stays). Stopped: back to the start. A
    // recording's stamps are handed to the session as one undoable step.
    TStopResult Stop();
    // The player stopped itself at the end of the song: back to the start.
    // Call on the host's thread after SongEndReached.
    void SongEnded();
    // A song has been opened: everything back to its start.
    void SongOpened();

    // --- Taps -------------------------------------------------------------------
    struct TTapResult {
        bool Stamped = false;
        std::int32_t Tick = 0; // the song position of the tap, in ticks
        bool Finished = false; // the last entry has been stamped: the song plays on
    };
    // A tap of the space bar at the moment it was pressed (on the steady
    // clock), only while recording. It stamps the song position that was
    // heard then: the player's position at that moment less the output's
    // latency, plus the user's tap offset.
    TTapResult Tap(TClock::time_point pressed);
    // The song position (ms) a tap at that moment stands for.
    std::int32_t TapPosition(TClock::time_point pressed) const;
    // The entry the next tap stamps.
    std::int32_t NextToStamp() const { return RecordNext; }

    // --- Position ---------------------------------------------------------------
    // Moves the player there (ignored beyond the song).
    void Seek(std::int32_t ms);
    // Enter in the position entry: the zone of the typed "bar.beat" becomes
    // the current one and the player moves there when it lies within the
    // song. Returns the position moved to, or -1 when nothing moved.
    std::int32_t SeekToBarBeat(const std::string& text);
    std::int32_t PositionMs() const;
    std::int32_t SongLengthMs() const;
    // Follows a position: tempo zone and tick.
    TPositionView Follow(std::int32_t ms);
    // Highlights the entry at the tick (the tick of Follow, with the look-ahead
    // when lookAhead), unless the lyrics are edited.
    void HighlightAt(std::int32_t tick, bool lookAhead);
    // The entry a Locate to ms highlights (with the look-ahead); -1 none.
    std::int32_t SyllableForPosition(std::int32_t ms) const;
    // The look-ahead in ticks of a tempo zone.
    std::int32_t LookAheadTicks(std::int32_t zone) const;
    std::int32_t Zone() const { return ZoneIndex; }
    void SetZone(std::int32_t zone);
    std::uint16_t Bpm() const { return ZoneBpm; }
    std::int32_t Tick() const { return CurrentTick; }
    void SetTick(std::int32_t tick) { CurrentTick = tick; }
    // The first tempo of the song (the caption's tooltip while stopped).
    std::uint16_t FirstBpm() const;

    // --- Sound ------------------------------------------------------------------
    // Whether the output opened at the last try, and why not.
    const TSoundState& Sound() const { return SoundState; }
    // After the port list was read again or another port was chosen: tries
    // a failed output once more while stopped. True when sound works (as far
    // as can be seen).
    bool RetrySound();

  private:
    // The one place the play state changes: leaving for Stopped hands a
    // recording over; the host hears of every change.
    void Enter(TPlayState next);
    bool StartPlayer();
    // Notes whether the output opened at the last try, and why not.
    void NoteSound(bool opened);
    // Tells the user that no sound comes, why, and how to choose another output.
    void TellNoSound();
    void FinishRecording();
    // The table whose ticks the highlight follows: the recorded one until it
    // has been handed to the session.
    const AHyphens& Table() const;
    std::int32_t TableCount() const;
    const TSong& Song() const;

    TSession& Session;
    TMidiPlayer& Player;
    TTransportHost& Host;
    TPlayState PlayState = TPlayState::Stopped;

    bool RecordPending = false; // stamps not yet handed to the session
    AHyphens RecordTable;
    std::int32_t RecordCount = 0;
    std::int32_t RecordNext = 0;

    std::int32_t ZoneIndex = 0;
    std::uint16_t ZoneBpm = 120;
    std::int32_t CurrentTick = 0;
    TSoundState SoundState;
};

} // namespace lv
