// Closing the options dialog: the changed settings are copied and take effect
// on the open song at once (playback speed, controller-32 events, prompter
// data), and the outcome tells the window what else to do.
#include <gtest/gtest.h>

#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "SongFixture.h"
#include "session/Session.h"
#include "settings/Defaults.h"
#include "settings/SettingsTable.h"

#include <set>
#include <string>
#include <type_traits>
#include <variant>

namespace {

// Counts control-change events (command 0xB0) with controller number 32 on every track and
// channel. The tests use this count to see controller-32 events being inserted and deleted.
int FineBankSelects(const lv::TSong& song) {
    int n = 0;
    for (const lv::TTrack& track : song.Tracks)
        for (const lv::TMidiEvent& e : track.Events)
            if (e.IsChannel() && e.Command() == 0xB0 && e.Data1 == 32) ++n;
    return n;
}

// Every test starts from the default settings in English, with the shared two-syllable song open.
struct OptionsTest : ::testing::Test {
    lvtest::TFakeDialogs dialogs;
    lv::TSession session{&dialogs};
    void SetUp() override {
        session.Config() = lv::DefaultConfiguration("");
        session.SetLanguage("Englisch");
        session.OpenImage(lvtest::TwoSyllableSongFile(), "song.mid");
    }
    // Mirrors the current settings and the song's prompter controller and channel, so applying
    // this change unaltered changes nothing. Tests edit single fields of it.
    lv::TOptionsChange Pending() const {
        lv::TOptionsChange c;
        c.Pending = session.Config();
        c.PrompterController = session.Song().PrompterController;
        c.PrompterChannel = session.Song().PrompterChannel;
        return c;
    }
};

TEST_F(OptionsTest, NothingChangedChangesNothing) {
    const auto tempo = session.Song().Tempos[0].Tempo;
    const lv::TOptionsOutcome out = session.ApplyOptions(Pending());
    EXPECT_FALSE(out.Changed);
    EXPECT_FALSE(out.MultiModeChanged);
    EXPECT_FALSE(out.LayoutReset);
    EXPECT_EQ(session.Song().Tempos[0].Tempo, tempo);
}

// A non-empty line without a trailing blank gets one added, a line that already ends in a blank is
// kept as typed, and an empty line stays empty. The stored value is reset to "old" each time, so
// every case counts as a change.
TEST_F(OptionsTest, TheCopyrightLineGetsItsTrailingBlank) {
    const struct {
        const char* Typed;
        const char* Stored;
    } cases[] = {{"(c) 2026 Me", "(c) 2026 Me "}, {"(c) Me ", "(c) Me "}, {"", ""}};
    for (const auto& c : cases) {
        session.Config().CopyrightString = "old";
        lv::TOptionsChange change = Pending();
        change.Pending.CopyrightString = c.Typed;
        EXPECT_TRUE(session.ApplyOptions(change).Changed);
        EXPECT_EQ(session.Config().CopyrightString, c.Stored) << c.Typed;
    }
}

// The expected tempo is file * 100 / 70 in integer arithmetic; for example, a 500000 µs quarter
// would become 714285. Going back to setting 0 must give the file's tempo exactly, so no rounding
// from the 70 % step may remain. The track invariants must still hold after both rescales.
TEST_F(OptionsTest, PlaybackSpeedRescalesTheTemposAndOneHundredPercentRestoresThem) {
    const std::int32_t file = session.Song().Tempos[0].Tempo;
    lv::TOptionsChange change = Pending();
    change.Pending.PlaybackSpeed = 3; // 70 %
    EXPECT_TRUE(session.ApplyOptions(change).Changed);
    EXPECT_EQ(session.Song().Tempos[0].Tempo, file * 100 / 70);
    change.Pending.PlaybackSpeed = 0;
    session.ApplyOptions(change);
    EXPECT_EQ(session.Song().Tempos[0].Tempo, file);
    EXPECT_EQ(lvtest::CheckTrackInvariants(session.Song()), "");
}

// The tap offset lives only in the settings, so the song is not marked modified. Applying the same
// value again reports no change, because the settings already hold it.
TEST_F(OptionsTest, TheTapOffsetIsTakenWithoutTouchingTheSong) {
    const auto before = session.Song().Lyrics.Entries();
    lv::TOptionsChange change = Pending();
    change.Pending.TapOffsetMs = -35;
    EXPECT_TRUE(session.ApplyOptions(change).Changed);
    EXPECT_EQ(session.Config().TapOffsetMs, -35);
    EXPECT_FALSE(session.Modified());
    EXPECT_FALSE(session.ApplyOptions(change).Changed);
}

// Insert adds fine bank-select events with the chosen value. Turning insert off and delete on then
// removes every one of them.
TEST_F(OptionsTest, Controller32EventsFollowInsertAndDelete) {
    ASSERT_EQ(FineBankSelects(session.Song()), 0);
    lv::TOptionsChange change = Pending();
    change.Pending.InsertController32 = true;
    change.Pending.Controller32Value = 7;
    session.ApplyOptions(change);
    EXPECT_GT(FineBankSelects(session.Song()), 0);
    EXPECT_TRUE(session.Config().InsertController32);

    change.Pending.InsertController32 = false;
    change.Pending.DeleteController32 = true;
    session.ApplyOptions(change);
    EXPECT_EQ(FineBankSelects(session.Song()), 0);
    EXPECT_EQ(lvtest::CheckTrackInvariants(session.Song()), "");
}

// Switching the prompter on adds events to the model's prompter track and keeps the track
// invariants.
TEST_F(OptionsTest, PrompterDataIsBuiltWhenSwitchedOn) {
    const std::size_t prompter = session.Song().PrompterTrackIndexOfModel();
    const std::size_t before = session.Song().Tracks[prompter].Events.size();
    lv::TOptionsChange change = Pending();
    change.Pending.PrompterEnabled = true;
    session.ApplyOptions(change);
    EXPECT_GT(session.Song().Tracks[prompter].Events.size(), before);
    EXPECT_EQ(lvtest::CheckTrackInvariants(session.Song()), "");
}

// With ResetLayout set, every stored window position goes back to the listed defaults, whatever it
// held before (MainFormLeft was 300). The RememberLayout value from the dialog is taken over as
// well.
TEST_F(OptionsTest, LayoutResetAndMultiModeAreReported) {
    session.Config().RememberLayout = true;
    session.Config().MainFormLeft = 300;
    lv::TOptionsChange change = Pending();
    change.Pending.RememberLayout = false;
    change.ResetLayout = true;
    change.Pending.MultiMode = true;
    const lv::TOptionsOutcome out = session.ApplyOptions(change);
    EXPECT_TRUE(out.LayoutReset);
    EXPECT_TRUE(out.MultiModeChanged);
    const lv::TConfiguration& c = session.Config();
    EXPECT_EQ((std::vector<int>{c.MainFormLeft, c.MainFormTop, c.MainFormWidth, c.MainFormHeight,
                                c.TransportFormLeft, c.TransportFormTop}),
              (std::vector<int>{0, 0, 640, 460, 280, 360}));
    EXPECT_FALSE(c.RememberLayout);
}

// Another value of a setting's field, whatever its type.
void ChangeField(const lv::TSettingKey& key, lv::TConfiguration& c) {
    std::visit(
        [&](auto member) {
            auto& field = c.*member;
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, bool>)
                field = !field;
            else if constexpr (std::is_same_v<T, std::string>)
                field += "x ";
            else
                field = static_cast<T>(field == 1 ? 2 : 1);
        },
        key.Field);
}

// Compares one field of two configurations through the same member pointer.
bool SameField(const lv::TSettingKey& key, const lv::TConfiguration& a,
               const lv::TConfiguration& b) {
    return std::visit([&](auto member) { return a.*member == b.*member; }, key.Field);
}

// Each option of the settings table, changed alone in the dialog, is taken
// over and reported as a change; a value the dialog does not own stays as it is.
TEST_F(OptionsTest, EveryOptionOfTheTableIsTakenOverAndNothingElse) {
    std::set<std::string> names;
    for (const lv::TSettingKey& key : lv::SettingKeys()) {
        SCOPED_TRACE(key.Name);
        // insert returns false in .second when the name is already in the set, which marks two
        // keys sharing one stored name.
        EXPECT_TRUE(names.insert(key.Name).second) << "stored twice";
        lv::TOptionsChange change = Pending();
        ChangeField(key, change.Pending);
        const lv::TOptionsOutcome out = session.ApplyOptions(change);
        const bool option = (key.Flags & lv::kOption) != 0;
        EXPECT_EQ(out.Changed, option);
        // ChangeField always yields a new value. An option therefore makes the settings equal the
        // pending copy, while a field the dialog does not own leaves the settings different from
        // it.
        EXPECT_EQ(SameField(key, session.Config(), change.Pending), option);
        EXPECT_EQ(out.MultiModeChanged, key.Effect == lv::TSettingEffect::MultiMode);
        EXPECT_EQ(out.PlaybackSpeedChanged, key.Effect == lv::TSettingEffect::PlaybackSpeed);
    }
    // Each field of the record has one stored name.
    EXPECT_EQ(names.size(), 43u);
}

// Delete and insert changed together: the events are removed first and then
// inserted with the new value, whatever order the table lists them in.
TEST_F(OptionsTest, Controller32EffectsRunInTheirOwnOrder) {
    lv::TOptionsChange change = Pending();
    change.Pending.DeleteController32 = true;
    change.Pending.InsertController32 = true;
    change.Pending.Controller32Value = 9;
    session.ApplyOptions(change);
    EXPECT_GT(FineBankSelects(session.Song()), 0);
    EXPECT_EQ(lvtest::CheckTrackInvariants(session.Song()), "");
}

// A default-constructed session has no dialogs and no song. Settings that act on a song are still
// stored, and applying them does not load anything.
TEST(OptionsWithoutSong, SettingsAreTakenWithoutASong) {
    lv::TSession session;
    session.Config() = lv::DefaultConfiguration("");
    lv::TOptionsChange change;
    change.Pending = session.Config();
    change.Pending.PlaybackSpeed = 2;
    change.Pending.InsertController32 = true;
    change.Pending.PrompterEnabled = true;
    EXPECT_TRUE(session.ApplyOptions(change).Changed);
    EXPECT_EQ(session.Config().PlaybackSpeed, 2);
    EXPECT_FALSE(session.Loaded());
}

} // namespace
