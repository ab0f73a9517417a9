/*
 * Keeps one song's play state and connects the session, the MIDI player and the host that shows
 * them. Every state change goes through Enter: reaching Stopped hands a pending recording to the
 * session, and each change is reported to the host. Record copies the song's syllable table into
 * RecordTable. Each Tap turns a key-press moment into a tick and stamps the next entry of that
 * copy, which replaces the session's table only in FinishRecording. A failed player start is kept
 * in SoundState so the user can be told and the output tried again. The position methods keep the
 * current tempo zone, its BPM and the current tick in step with the player.
 */
#include "session/Transport.h"

#include <algorithm>
#include <cmath>

#include "lyrics/LiveRecording.h"
#include "model/Lyrics.h"
#include "playback/MidiPlayer.h"
#include "playback/Position.h"
#include "session/Session.h"
#include "text/MessagesTransport.h"

namespace lv {

// A zero timestamp gives now. So does one whose wrapped distance back from now exceeds 5000 ms,
// and that includes a timestamp slightly ahead of now, since its difference wraps to nearly 2^32.
// Example: nowMs 1,000,200 and timestamp 1,000,000 give ago 200, so the moment is 1,000,000 ms
// plus 500 µs.
std::chrono::steady_clock::time_point EventMoment(std::uint64_t timestampMs,
                                                  std::chrono::steady_clock::time_point now) {
    using namespace std::chrono;
    constexpr std::uint32_t kLongestWaitMs = 5000;
    if (timestampMs == 0) return now;
    const auto nowMs =
        static_cast<std::uint64_t>(duration_cast<milliseconds>(now.time_since_epoch()).count());
    // How long ago, counted modulo 2^32 so that a 32-bit server time fits too.
    const auto ago = static_cast<std::uint32_t>(nowMs - timestampMs);
    if (ago > kLongestWaitMs) return now;
    // The timestamp counts whole milliseconds: the middle of that one.
    const auto moment = steady_clock::time_point(milliseconds(nowMs - ago)) + microseconds(500);
    // The half-millisecond shift must not put the moment after now, as it would when ago is 0.
    return std::min(moment, now);
}

TTransport::TTransport(TSession& session, TMidiPlayer& player, TTransportHost& host)
    : Session(session), Player(player), Host(host) {
    // The destructor clears this handler, so the player never calls a lambda whose captured this
    // is gone.
    Player.SetSongEndHandler([this] { Host.SongEndReached(); });
}

TTransport::~TTransport() {
    Player.SetSongEndHandler(nullptr);
}

const TSong& TTransport::Song() const {
    return Session.Song();
}

bool TTransport::PlayerRunning() const {
    return Player.IsPlaying();
}

const AHyphens& TTransport::Table() const {
    // While stamps are pending, the highlight follows the recorded copy, not the session's table.
    return RecordPending ? RecordTable : Song().Lyrics.Entries();
}

std::int32_t TTransport::TableCount() const {
    return RecordPending ? RecordCount : Song().Lyrics.Count();
}

// --- State ------------------------------------------------------------------------

void TTransport::Enter(TPlayState next) {
    PlayState = next;
    // The stamps reach the session before the host hears of the change.
    if (next == TPlayState::Stopped) FinishRecording();
    Host.PlayStateChanged();
}

bool TTransport::StartPlayer() {
    const bool started = Player.Start();
    NoteSound(started);
    return started;
}

void TTransport::NoteSound(bool opened) {
    if (opened) {
        // An opened output wipes any earlier failure, its port and its reason.
        SoundState = {};
        return;
    }
    const TMidiPlayer::TSoundFault fault = Player.LastSoundFault();
    if (fault.Reason.empty()) return; // not for want of an output (an edit holds the player)
    SoundState.Failed = true;
    SoundState.Port = fault.Output;
    SoundState.Reason = fault.Reason;
}

void TTransport::TellNoSound() {
    const std::string& language = Session.Language();
    std::string text;
    // With no port named, only the backend's reason and the advice to choose another output are
    // shown; otherwise the first "%1" becomes the port name.
    if (!SoundState.Port.empty()) {
        text = Tr(language, msg::kOutputDoesNotOpen);
        const auto at = text.find("%1");
        if (at != std::string::npos) text.replace(at, 2, SoundState.Port);
        text += "\r\n";
    }
    text += SoundState.Reason + "\r\n\r\n" + Tr(language, msg::kChooseAnotherOutput);
    Session.Dialogs().Message(text, kAppTitle);
}

bool TTransport::RetrySound() {
    // Nothing is tried while no failure is known or the player already runs.
    if (!SoundState.Failed || Player.IsPlaying()) return true;
    const bool opened = Player.TryOutput();
    NoteSound(opened);
    return opened;
}

void TTransport::FinishRecording() {
    if (!RecordPending) return;
    RecordPending = false;
    AHyphens recorded;
    // RecordPending is cleared first and the table is swapped out, so Table() falls back to the
    // song's lyrics and the copy is empty afterwards.
    recorded.swap(RecordTable);
    Session.ApplyRecording(recorded, RecordCount);
}

bool TTransport::Play() {
    if (!Session.Loaded()) return false;
    // Without a port nothing plays, and nothing may look as if it did; the
    // user hears why and how to choose another.
    if (!Player.IsPlaying() && !StartPlayer()) {
        // A failed start with no reason noted returns false without a message.
        if (SoundState.Failed) TellNoSound();
        return false;
    }
    Enter(TPlayState::Playing);
    return true;
}

TTransport::TRecordStart TTransport::Record() {
    if (Session.EditMode()) {
        Session.Dialogs().Message(Tr(Session.Language(), msg::kExitEditModeFirst), kAppTitle);
        return TRecordStart::EditMode;
    }
    if (!Session.Loaded() || Song().Lyrics.Count() <= 0) return TRecordStart::NothingToRecord;
    // A pending recording keeps its own copy, so stamps from an earlier Record survive a second
    // one.
    if (!RecordPending) {
        RecordTable = Song().Lyrics.Entries();
        RecordCount = Song().Lyrics.Count();
    }
    const std::int32_t selected = Session.SelectedSyllable();
    RecordNext = RecordingStartIndex(selected);
    // With no entry past the start selected, the highlight goes back to the start.
    if (selected <= 0) Host.HighlightSyllable(0);
    // Nothing plays (no port): nothing to record to.
    if (!Player.IsPlaying() && !StartPlayer()) {
        if (SoundState.Failed) TellNoSound();
        return TRecordStart::NoSound;
    }
    Enter(TPlayState::Recording);
    return TRecordStart::Started;
}

TTransport::TStopResult TTransport::Stop() {
    if (!Session.Loaded()) return TStopResult::None;
    const bool wasPlaying = Player.IsPlaying();
    Player.Stop(); // playing: pause, the position stays; stopped: back to the start
    Enter(TPlayState::Stopped);
    // A pause keeps the highlight; only a stop while already stopped rewinds it, and not in edit
    // mode.
    if (wasPlaying) return TStopResult::Paused;
    if (!Session.EditMode()) Host.HighlightSyllable(0);
    return TStopResult::Rewound;
}

void TTransport::SongEnded() {
    // A start since the player stopped itself makes the news stale.
    if (Player.IsPlaying()) return;
    // The stamps are handed over first; the Enter below then finds nothing pending.
    FinishRecording();
    Player.Stop(); // stopped: back to the start
    Player.Locate(0);
    Host.HighlightSyllable(0);
    Enter(TPlayState::Stopped);
}

void TTransport::SongOpened() {
    // Pending stamps belong to the previous song and are dropped, not handed to the session.
    RecordPending = false;
    RecordTable.clear();
    if (!Player.IsPlaying()) Player.Stop(); // cursors to the new lists' heads
    ZoneIndex = 0;
    // A song without tempo zones shows 120 BPM.
    ZoneBpm = Song().TimeZones.empty() ? 120 : static_cast<std::uint16_t>(Song().TimeZones[0].BPM);
    CurrentTick = 0;
    Enter(TPlayState::Stopped);
}

// --- Taps ---------------------------------------------------------------------------

TTransport::TTapResult TTransport::Tap(TClock::time_point pressed) {
    TTapResult result;
    // Outside recording the result stays unstamped with tick 0.
    if (PlayState != TPlayState::Recording) return result;
    // The tap counts where the song was when the key went down, not where
    // the last display update saw it: a busy UI thread must not make the
    // stamps late.
    const TSong& song = Song();
    if (!song.TimeZones.empty()) {
        // A tap heard before the song start counts as position 0; without tempo zones CurrentTick
        // stays as last set.
        const std::int32_t pos = std::max(0, TapPosition(pressed));
        CurrentTick = TickOfPosition(song, FindZoneOfMs(song, pos), pos);
    }
    result.Tick = CurrentTick;
    const TStampResult r = StampSyllable(song, RecordTable, RecordCount, RecordNext, CurrentTick);
    // Only an accepted stamp makes the recording pending, so taps that stamp nothing leave Stop
    // with nothing to hand over.
    if (r.Accepted) RecordPending = true;
    result.Stamped = r.Accepted;
    if (r.Highlight >= 0) Host.HighlightSyllable(r.Highlight);
    if (r.Finished) {
        result.Finished = true;
        // The player already runs, so Play only switches the state to Playing; the stamps stay
        // pending until a stop.
        Play(); // recording ends, the song plays on
    }
    return result;
}

std::int32_t TTransport::TapPosition(TClock::time_point pressed) const {
    // What sounds at a moment left the player one output latency earlier.
    const auto heard = pressed - Player.OutputLatency();
    // Example: if the player was at 10,000 ms one latency before the press and TapOffsetMs is -40,
    // the tap stands for 9,960 ms.
    return Player.PositionAt(std::chrono::time_point_cast<TClock::duration>(heard)) +
           Session.Config().TapOffsetMs;
}

// --- Position -----------------------------------------------------------------------

void TTransport::Seek(std::int32_t ms) {
    Player.Locate(ms);
}

std::int32_t TTransport::SeekToBarBeat(const std::string& text) {
    const TSong& song = Song();
    // Text without a dot, or a song without tempo zones, moves nothing and keeps the zone.
    if (text.find('.') == std::string::npos || song.TimeZones.empty()) return -1;
    const TPositionTarget target = PositionEntryTarget(song, text);
    // The zone changes even when the target lies beyond the song; a negative zone of a failed
    // lookup becomes 0.
    SetZone(target.Found ? target.Zone : std::max<std::int32_t>(0, target.Zone));
    if (!target.Found || !target.WithinSong) return -1;
    const auto ms = static_cast<std::int32_t>(target.TargetMs);
    Player.Locate(ms);
    CurrentTick = TickOfPosition(song, ZoneIndex, ms);
    // Outside edit mode, the highlight jumps to the entry at the new position, using the same
    // look-ahead as while playing.
    if (!Session.EditMode() && song.Lyrics.Count() >= 1) {
        const std::int32_t i = SyllableForPosition(ms);
        if (i >= 0 && i != Session.SelectedSyllable()) Host.HighlightSyllable(i);
    }
    return ms;
}

std::int32_t TTransport::PositionMs() const {
    return Player.PositionMs();
}

std::int32_t TTransport::SongLengthMs() const {
    return Player.SongLengthMs();
}

void TTransport::SetZone(std::int32_t zone) {
    const TSong& song = Song();
    // Without zones the BPM shown stays as it was.
    if (song.TimeZones.empty()) {
        ZoneIndex = 0;
        return;
    }
    ZoneIndex =
        std::clamp<std::int32_t>(zone, 0, static_cast<std::int32_t>(song.TimeZones.size()) - 1);
    ZoneBpm = static_cast<std::uint16_t>(song.TimeZones[static_cast<std::size_t>(ZoneIndex)].BPM);
}

TPositionView TTransport::Follow(std::int32_t ms) {
    TPositionView view;
    view.Ms = ms;
    view.Tick = CurrentTick;
    const TSong& song = Song();
    // Without zones the view keeps the last CurrentTick.
    if (song.TimeZones.empty()) return view;
    const std::int32_t zone = FindZoneOfMs(song, ms);
    if (zone != ZoneIndex) {
        SetZone(zone);
        // Only a move into a different zone reports a tempo change.
        view.TempoChanged = true;
    }
    view.Tick = TickOfPosition(song, ZoneIndex, ms);
    return view;
}

std::int32_t TTransport::LookAheadTicks(std::int32_t zone) const {
    const TSong& song = Song();
    if (zone < 0 || static_cast<std::size_t>(zone) >= song.TimeZones.size()) return 0;
    const TTimeZone& z = song.TimeZones[static_cast<std::size_t>(zone)];
    // Example: 50 ms at 2.5 ms per tick is 20 ticks; a zone out of range or without a positive
    // MsPerTick gives no look-ahead.
    return z.MsPerTick > 0.f ? static_cast<std::int32_t>(std::nearbyint(kLookAheadMs / z.MsPerTick))
                             : 0;
}

void TTransport::HighlightAt(std::int32_t tick, bool lookAhead) {
    if (Session.EditMode()) return;
    const std::int32_t count = TableCount();
    if (count < 1) return;
    if (lookAhead) tick += LookAheadTicks(ZoneIndex);
    const std::int32_t i = SyllableAtTick(Table(), count, tick);
    // A negative index means the tick lies before every entry; the host is asked only when the
    // highlighted entry actually changes.
    if (i >= 0) {
        if (i != Session.SelectedSyllable()) Host.HighlightSyllable(i);
    } else if (Session.SelectedSyllable() != 0) {
        Host.HighlightSyllable(0);
    }
}

std::int32_t TTransport::SyllableForPosition(std::int32_t ms) const {
    const TSong& song = Song();
    if (song.TimeZones.empty()) return -1;
    const std::int32_t zone = FindZoneOfMs(song, ms);
    // The zone is found from ms itself rather than ZoneIndex, so positions not yet followed work
    // too.
    return SyllableAtTick(Table(), TableCount(),
                          TickOfPosition(song, zone, ms) + LookAheadTicks(zone));
}

std::uint16_t TTransport::FirstBpm() const {
    const TSong& song = Song();
    // A song without tempos reports 120 BPM.
    return song.Tempos.empty() ? 120 : song.Tempos.front().BPM;
}

} // namespace lv
