// The transport without any window: a session with a song, the player on the
// capture port, and a host that records what the transport tells it. Play,
// record and stop, taps stamped where they were pressed, the song's end
// reported from the player's thread, and the highlight's look-ahead.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "playback/MidiOutput.h"
#include "playback/MidiPlayer.h"
#include "session/Session.h"
#include "session/Transport.h"

namespace {

using namespace std::chrono;
using lv::TPlayState;
using lv::TTransport;

// 120 beats per minute at 480 ticks per quarter: 1 ms is 0.96 ticks. Six
// seconds long; syllables from beat 3 on, two lines.
lv::AByte TransportSong() {
    lvtest::TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack(5760);
    auto& t = smf.AddTrack();
    t.Program(0, 0, 1).Lyric(0, "Title").Lyric(0, "\r").Lyric(0, "Singer").Lyric(0, "\r");
    t.Lyric(960, "one ").NoteOn(0, 0, 60, 90);
    t.Lyric(480, "two ").NoteOn(0, 0, 62, 90);
    t.Lyric(480, "three").NoteOn(0, 0, 64, 90).Lyric(0, "\r");
    t.Lyric(480, "four ").NoteOn(0, 0, 65, 90);
    t.Lyric(480, "five ").NoteOn(0, 0, 67, 90);
    t.Lyric(960, "six").NoteOn(0, 0, 69, 90);
    t.NoteOff(1920, 0, 69).EndOfTrack(0);
    return smf.Build();
}

// What the transport tells; the song's end comes from the player's thread.
struct THostLog : lv::TTransportHost {
    std::vector<std::int32_t> Highlights;
    int StateChanges = 0;
    std::mutex Mutex;
    std::condition_variable Ended;
    bool EndReached = false;
    std::thread::id EndThread;

    void HighlightSyllable(std::int32_t index) override { Highlights.push_back(index); }
    void PlayStateChanged() override { ++StateChanges; }
    void SongEndReached() override {
        std::lock_guard lock(Mutex);
        EndReached = true;
        EndThread = std::this_thread::get_id();
        Ended.notify_all();
    }
    bool WaitForEnd(milliseconds limit) {
        std::unique_lock lock(Mutex);
        return Ended.wait_for(lock, limit, [&] { return EndReached; });
    }
};

struct TransportCore : ::testing::Test {
    lvtest::TFakeDialogs Dialogs;
    lv::TSession Session{&Dialogs};
    lv::TCaptureOutput Port;
    std::unique_ptr<lv::TMidiPlayer> Player;
    THostLog Host;
    std::unique_ptr<TTransport> T;

    void SetUp() override {
        Session.SetLanguage("Englisch");
        Session.OpenImage(TransportSong(), "song.mid");
        ASSERT_TRUE(Session.Loaded());
        Player = std::make_unique<lv::TMidiPlayer>(Session.Song(), Port);
        Player->SilenceWait = milliseconds(2);
        Player->SelectDevice();
        Session.AttachPlayer(Player.get());
        T = std::make_unique<TTransport>(Session, *Player, Host);
        T->SongOpened();
    }
    void TearDown() override {
        T.reset();
        Player->Stop();
        Session.AttachPlayer(nullptr);
    }
    const lv::TSong& Song() const { return Session.Song(); }
    // The moment of the player's clock at which the song stands at ms.
    TTransport::TClock::time_point At(std::int32_t ms) const {
        return Player->StartTime() + milliseconds(ms);
    }
    void WaitUntil(std::int32_t ms) const {
        while (Player->PositionMs() < ms)
            std::this_thread::sleep_for(milliseconds(1));
    }
    std::int32_t IndexOfText(const std::string& text) const {
        for (std::int32_t i = 0; i < Song().Lyrics.Count(); ++i)
            if (Song().Lyrics[i].Text == text) return i;
        return -1;
    }
};

TEST_F(TransportCore, RecordingStampsEachTapAtTheMomentItWasPressedAndHandsItOverAtStop) {
    const lv::AHyphens before = Song().Lyrics.Entries();
    ASSERT_EQ(T->Record(), TTransport::TRecordStart::Started);
    EXPECT_EQ(T->State(), TPlayState::Recording);
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_EQ(T->NextToStamp(), 0);
    // Taps handed over late (as a busy window would) still count where they
    // were pressed. The fifth one lands on "four", then "five" and "six" remain.
    const std::int32_t pressed[] = {700, 1100, 1500, 1900, 2300};
    for (std::int32_t ms : pressed) {
        WaitUntil(ms + 40);
        const TTransport::TTapResult r = T->Tap(At(ms));
        EXPECT_TRUE(r.Stamped) << ms;
        EXPECT_EQ(r.Tick, ms * 480 / 500) << ms;
    }
    // Nothing is handed to the session while recording.
    EXPECT_EQ(Song().Lyrics[IndexOfText("one ")].Tick,
              before[static_cast<std::size_t>(IndexOfText("one "))].Tick);
    EXPECT_FALSE(Session.CanUndo());
    EXPECT_EQ(T->Stop(), TTransport::TStopResult::Paused);
    EXPECT_EQ(T->State(), TPlayState::Stopped);
    EXPECT_FALSE(Player->IsPlaying());
    const char* texts[] = {"one ", "two ", "three", "four ", "five "};
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(Song().Lyrics[IndexOfText(texts[k])].Tick, pressed[k] * 480 / 500) << texts[k];
    ASSERT_TRUE(Session.CanUndo());
    ASSERT_TRUE(Session.Undo());
    EXPECT_EQ(Song().Lyrics[IndexOfText("one ")].Tick,
              before[static_cast<std::size_t>(IndexOfText("one "))].Tick);
    EXPECT_FALSE(Session.CanUndo());
}

TEST_F(TransportCore, TheLastTapEndsRecordingAndTheSongPlaysOn) {
    ASSERT_EQ(T->Record(), TTransport::TRecordStart::Started);
    TTransport::TTapResult last;
    for (std::int32_t ms = 600; T->Recording() && ms < 5000; ms += 300) {
        WaitUntil(ms);
        last = T->Tap(At(ms));
    }
    EXPECT_TRUE(last.Finished);
    EXPECT_EQ(T->State(), TPlayState::Playing);
    EXPECT_TRUE(Player->IsPlaying());
    // A tap while only playing stamps nothing.
    EXPECT_FALSE(T->Tap(TTransport::TClock::now()).Stamped);
}

TEST_F(TransportCore, TheStateMachine) {
    // Stop while stopped goes back to the start and clears the highlight.
    Player->Locate(1000);
    EXPECT_EQ(T->Stop(), TTransport::TStopResult::Rewound);
    EXPECT_EQ(Player->PositionMs(), 0);
    ASSERT_FALSE(Host.Highlights.empty());
    EXPECT_EQ(Host.Highlights.back(), 0);
    // Play, then record while playing, then play on: one player start.
    const int opens = Port.OpenCount();
    ASSERT_TRUE(T->Play());
    EXPECT_EQ(T->State(), TPlayState::Playing);
    ASSERT_EQ(T->Record(), TTransport::TRecordStart::Started);
    EXPECT_EQ(T->State(), TPlayState::Recording);
    ASSERT_TRUE(T->Play());
    EXPECT_EQ(T->State(), TPlayState::Playing);
    EXPECT_EQ(Port.OpenCount(), opens + 1);
    EXPECT_EQ(T->Stop(), TTransport::TStopResult::Paused);
    // A port that does not open leaves everything stopped.
    Port.FailOpen = true;
    EXPECT_FALSE(T->Play());
    EXPECT_EQ(T->Record(), TTransport::TRecordStart::NoSound);
    EXPECT_EQ(T->State(), TPlayState::Stopped);
    Port.FailOpen = false;
    // In edit mode recording is refused with a message.
    Session.StartEditing();
    EXPECT_EQ(T->Record(), TTransport::TRecordStart::EditMode);
    ASSERT_FALSE(Dialogs.Log.empty());
    EXPECT_EQ(Dialogs.Log.back().Text, "Please exit edit mode first!");
    EXPECT_EQ(T->State(), TPlayState::Stopped);
}

TEST_F(TransportCore, TheEndOfTheSongIsReportedFromThePlayersThreadAndRewinds) {
    Player->Locate(5600);
    Host.Highlights.clear();
    ASSERT_EQ(T->Record(), TTransport::TRecordStart::Started);
    WaitUntil(5700);
    ASSERT_TRUE(T->Tap(At(5650)).Stamped);
    ASSERT_TRUE(Host.WaitForEnd(seconds(3)));
    EXPECT_NE(Host.EndThread, std::this_thread::get_id());
    EXPECT_FALSE(Player->IsPlaying());
    // On the host's thread the transport goes back to the start and hands
    // the stamp over.
    T->SongEnded();
    EXPECT_EQ(T->State(), TPlayState::Stopped);
    EXPECT_EQ(Player->PositionMs(), 0);
    EXPECT_EQ(Host.Highlights.back(), 0);
    EXPECT_TRUE(Session.CanUndo());
    EXPECT_EQ(Song().Lyrics[IndexOfText("one ")].Tick, 5650 * 480 / 500);
}

TEST_F(TransportCore, ANewStartMakesTheNewsOfAnEarlierEndStale) {
    Player->Locate(5900);
    ASSERT_TRUE(T->Play());
    ASSERT_TRUE(Host.WaitForEnd(seconds(3)));
    Player->Locate(1000);
    ASSERT_TRUE(T->Play());
    T->SongEnded(); // arrives late
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_EQ(T->State(), TPlayState::Playing);
}

TEST_F(TransportCore, TheHighlightLooksFiftyMillisecondsAhead) {
    // 50 ms are 48 ticks at 120 beats per minute.
    EXPECT_EQ(T->LookAheadTicks(0), 48);
    const std::int32_t one = IndexOfText("one ");
    const std::int32_t two = IndexOfText("two ");
    // "one" at 1000 ms, "two" at 1500 ms.
    EXPECT_NE(T->SyllableForPosition(949), one);
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases{
        {950, one}, {1449, one}, {1450, two}};
    for (const auto& [ms, index] : cases) {
        EXPECT_EQ(T->SyllableForPosition(ms), index) << ms;
        // The display follows the same look-ahead.
        Host.Highlights.clear();
        const lv::TPositionView view = T->Follow(ms);
        EXPECT_EQ(view.Tick, ms * 480 / 500) << ms;
        T->HighlightAt(view.Tick, true);
        ASSERT_FALSE(Host.Highlights.empty()) << ms;
        EXPECT_EQ(Host.Highlights.back(), index) << ms;
    }
}

// Keeps both cores busy while it lives, as a loaded machine would.
class TBusyMachine {
  public:
    explicit TBusyMachine(int threads) {
        for (int i = 0; i < threads; ++i)
            Threads.emplace_back([this] {
                volatile std::uint64_t x = 0;
                while (!Quit.load(std::memory_order_relaxed))
                    x = x + 1;
            });
    }
    ~TBusyMachine() {
        Quit = true;
        for (auto& t : Threads)
            t.join();
    }

  private:
    std::atomic<bool> Quit{false};
    std::vector<std::thread> Threads;
};

TEST_F(TransportCore, TapsLandWhereTheyWereHeardOnEveryPassOfALoadedMachine) {
    // Each tap is handed over 0 to 45 ms after its key went down; the output
    // sounds 40 ms after the player sends, and the user taps 15 ms late.
    Port.SimulatedLatency = milliseconds(40);
    Session.Config().TapOffsetMs = -15;
    const std::int32_t heard[] = {650, 1010, 1480, 1920, 2330};
    const std::int32_t handedLate[] = {0, 45, 12, 30, 7};
    TBusyMachine busy(3);
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_EQ(T->Record(), TTransport::TRecordStart::Started) << pass;
        std::vector<std::int32_t> ticks;
        for (std::size_t k = 0; k < 5; ++k) {
            // The key goes down when the user hears the song at heard[k] (and a
            // little later, by how late the user is).
            const auto pressed = At(heard[k] + 15) + milliseconds(40);
            std::this_thread::sleep_until(pressed + milliseconds(handedLate[k]));
            ticks.push_back(T->Tap(pressed).Tick);
        }
        T->Stop();
        T->Stop();
        for (std::size_t k = 0; k < 5; ++k) {
            const double stampedMs = ticks[k] * 500.0 / 480.0;
            EXPECT_NEAR(stampedMs, heard[k], 5.0) << "pass " << pass << ", tap " << k;
        }
    }
}

TEST(EventMoment, TakesTheKeysOwnTimestampWhenItIsOfTheSteadyClock) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    const auto nowMs =
        static_cast<std::uint64_t>(duration_cast<milliseconds>(now.time_since_epoch()).count());
    struct TCase {
        const char* What;
        std::uint64_t Timestamp;
        double ExpectedAgoMs; // < 0: now
    };
    const TCase cases[] = {
        {"30 ms ago", nowMs - 30, 30},
        {"a server counting in 32 bits", (nowMs - 120) & 0xFFFFFFFFu, 120},
        {"no timestamp", 0, -1},
        {"another clock (ms since the program started)", 1234, -1},
        {"ahead of now", nowMs + 50, -1},
        {"a minute back", nowMs - 60000, -1},
    };
    for (const TCase& c : cases) {
        const Clock::time_point moment = lv::EventMoment(c.Timestamp, now);
        const double agoMs = duration<double, std::milli>(now - moment).count();
        if (c.ExpectedAgoMs < 0)
            EXPECT_EQ(moment, now) << c.What;
        else
            EXPECT_NEAR(agoMs, c.ExpectedAgoMs, 1.0) << c.What;
    }
}

TEST_F(TransportCore, AnOutputThatDoesNotOpenIsShownWithItsReasonAndTriedAgain) {
    Port.FailOpen = true;
    Port.FailReason = "no audio output can be opened (alsa: no such device)";
    EXPECT_FALSE(T->Play());
    ASSERT_TRUE(T->Sound().Failed);
    EXPECT_EQ(T->Sound().Port, "Capture");
    EXPECT_EQ(T->Sound().Reason, Port.FailReason);
    EXPECT_EQ(T->State(), TPlayState::Stopped);
    // Play says why and where another output is chosen.
    ASSERT_FALSE(Dialogs.Log.empty());
    const std::string told = Dialogs.Log.back().Text;
    EXPECT_NE(told.find("\"Capture\" cannot be opened"), std::string::npos) << told;
    EXPECT_NE(told.find(Port.FailReason), std::string::npos) << told;
    EXPECT_NE(told.find("Options > General > Midi output"), std::string::npos) << told;
    // A retry while the output still fails keeps the state; once it opens the
    // state clears, and no port was left open.
    EXPECT_FALSE(T->RetrySound());
    EXPECT_TRUE(T->Sound().Failed);
    Port.FailOpen = false;
    EXPECT_TRUE(T->RetrySound());
    EXPECT_FALSE(T->Sound().Failed);
    EXPECT_FALSE(Port.IsOpen());
    // The next Play also tries again by itself.
    Port.FailOpen = true;
    EXPECT_EQ(T->Record(), TTransport::TRecordStart::NoSound);
    EXPECT_TRUE(T->Sound().Failed);
    Port.FailOpen = false;
    EXPECT_TRUE(T->Play());
    EXPECT_FALSE(T->Sound().Failed);
}

TEST(TransportWithoutOutputs, SaysThatThereIsNoOutputAtAll) {
    lvtest::TFakeDialogs dialogs;
    lv::TSession session{&dialogs};
    session.SetLanguage("Deutsch");
    session.OpenImage(TransportSong(), "song.mid");
    lv::TCaptureOutput none{std::vector<std::string>{}};
    lv::TMidiPlayer player(session.Song(), none);
    player.SelectDevice();
    THostLog host;
    TTransport transport(session, player, host);
    EXPECT_FALSE(transport.Play());
    ASSERT_TRUE(transport.Sound().Failed);
    EXPECT_EQ(transport.Sound().Port, "");
    EXPECT_EQ(transport.Sound().Reason, "Es ist kein MIDI-Ausgang vorhanden.");
    ASSERT_FALSE(dialogs.Log.empty());
    EXPECT_NE(dialogs.Log.back().Text.find("Einstellungen > Allgemein > MIDI-Ausgabe"),
              std::string::npos);
}

} // namespace
