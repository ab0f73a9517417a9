// LRC export and import: times through the tempo map, a round trip that keeps
// every tick, an import that changes nothing when lines or syllables do not
// match, and a check of the written times by an independent reader (mido
// reads the MIDI file, a few lines of Python read the LRC).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CliRun.h"
#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "lyrics/Lrc.h"
#include "model/TimeMap.h"
#include "session/Session.h"

namespace {

// 480 ticks per quarter, 120 BPM, then 150 BPM from bar 3 and 90 BPM from
// bar 5, so line times cross tempo changes.
lv::AByte TempoSong() {
    // Every time given to the builder is a delta from the previous event on the same track. The
    // tempo changes therefore fall at ticks 3840 and 7680, which are two 4/4 bars at 480 ticks
    // each.
    lvtest::TSmfBuilder smf(1, 480);
    auto& c = smf.AddTrack();
    // Tempo values are microseconds per quarter: 500000 is 120 BPM, 400000 is 150 BPM and 666667
    // is about 90 BPM. At 120 BPM one quarter, or 480 ticks, lasts 500 ms.
    c.Tempo(0, 500000)
        .TimeSig(0, 4, 2)
        .Tempo(3840, 400000)
        .Tempo(3840, 666667)
        .Control(1920, 9, 7, 100)
        .EndOfTrack();
    auto& l = smf.AddTrack();
    // The header entries, "Title" at tick 108 and "Singer" at 116, are each closed by a "\r"
    // break. The export turns them into the [ti:] and [ar:] tags instead of timed lines.
    l.Lyric(108, "Title").Lyric(4, "\r").Lyric(4, "Singer").Lyric(4, "\r");
    // The first sung line lies in the 120 BPM part: "Hel" at tick 484, "lo " at 964 and "world" at
    // 1444.
    l.Lyric(364, "Hel").Lyric(480, "lo ").Lyric(480, "world").Lyric(4, "\r");
    // "A" at 3448 comes before the change to 150 BPM at 3840, and "and_so " at 4258 comes after
    // it. The export writes the underscore in "and_so " as a blank.
    l.Lyric(2000, "A").Lyric(330, "gain ").Lyric(480, "and_so ").Lyric(480, "more").Lyric(4, "\r");
    // "Last " at 7742 and "line" at 8519 both come after 90 BPM starts at 7680. No break follows
    // the last line.
    l.Lyric(3000, "Last ").Lyric(777, "line");
    l.EndOfTrack(2000);
    return smf.Build();
}

// Each test gets a fresh fixture and session opened on TempoSong, so no edit or undo step carries
// over from one test to the next.
struct LrcTest : ::testing::Test {
    lvtest::TFakeDialogs dialogs;
    // The session keeps the address of dialogs, and members are built in declaration order, so
    // dialogs must stay declared first.
    lv::TSession session{&dialogs};
    void SetUp() override {
        session.OpenImage(TempoSong(), "song.mid");
        ASSERT_TRUE(session.Loaded());
        // The builder wrote fifteen lyric events, counting the breaks. This check only shows that
        // they were read.
        ASSERT_GT(session.Song().Lyrics.Count(), 10);
    }
    // The ticks are indexed like Entries, so two snapshots show any entry that moved. The
    // comparison only holds while the entry count stays the same.
    std::vector<std::int32_t> Ticks() const {
        std::vector<std::int32_t> t;
        for (std::int32_t i = 0; i < session.Song().Lyrics.Count(); ++i)
            t.push_back(session.Song().Lyrics.Entries()[static_cast<std::size_t>(i)].Tick);
        return t;
    }
    // This returns the first entry whose text matches exactly, trailing blank included ("Last ",
    // not "Last"), and -1 if there is none.
    std::int32_t TickOf(const std::string& text) const {
        for (std::int32_t i = 0; i < session.Song().Lyrics.Count(); ++i)
            if (session.Song().Lyrics.Entries()[static_cast<std::size_t>(i)].Text == text)
                return session.Song().Lyrics.Entries()[static_cast<std::size_t>(i)].Tick;
        return -1;
    }
    // The expected time string is built with the library's own tick-to-ms and formatting
    // functions, so the expected text follows their rounding.
    std::string Time(const std::string& text) const {
        return lv::LrcTime(lv::TickToMs(session.Song(), TickOf(text)));
    }
};

TEST_F(LrcTest, ExportWritesHeaderLinesAndTimesFromTheTempoMap) {
    // Passing false asks for standard LRC: one time tag per line, with the syllables joined into
    // plain text.
    const std::string standard = session.LrcText(false);
    EXPECT_EQ(standard, "[ti:Title]\n[ar:Singer]\n"
                        "[" +
                            Time("Hel") +
                            "]Hello world\n"
                            "[" +
                            Time("A") +
                            "]Again and so more\n"
                            "[" +
                            Time("Last ") + "]Last line\n");
    // "Last " stands after both tempo changes: 2 bars at 120 and 150 BPM, then 90.
    const std::int32_t tick = TickOf("Last ");
    ASSERT_GT(tick, 7680);
    // Worked example: tick 7742 is 62 past 7680. The first two bars take 8 quarters at 500 ms,
    // which is 4000 ms, and the next two take 8 at 400 ms, which is 3200 ms. The remainder is 62 ×
    // 666.667 / 480, about 86 ms, for roughly 7286 ms in total.
    const double ms = 4000.0 + 3200.0 + (tick - 7680) * 666.667 / 480.0;
    EXPECT_NEAR(lv::TickToMs(session.Song(), tick), ms, 1.0);

    const std::string enhanced = session.LrcText(true);
    // In the enhanced form, the line tag and the first syllable tag carry the same time, and each
    // later syllable is preceded by its own tag.
    EXPECT_NE(enhanced.find("[" + Time("Hel") + "]<" + Time("Hel") + ">Hel<" + Time("lo ") +
                            ">lo <" + Time("world") + ">world\n"),
              std::string::npos)
        << enhanced;
    // The underscore typed inside "and_so " comes out as a blank within one syllable.
    EXPECT_NE(enhanced.find(">and so <"), std::string::npos) << "the blank inside a syllable";
}

TEST_F(LrcTest, RoundTripKeepsEveryTickAndAddsNoUndoStep) {
    // Both forms run on the same session. An unchanged import must leave the ticks exactly where
    // the previous pass found them.
    for (bool enhanced : {false, true}) {
        const auto before = Ticks();
        const lv::TLrcImportResult r = session.ImportLrc(session.LrcText(enhanced));
        EXPECT_TRUE(r.Applied) << r.Message;
        EXPECT_EQ(Ticks(), before) << (enhanced ? "enhanced" : "standard");
        // Times that map back to the same ticks add no undo step, and this is checked after each
        // form.
        EXPECT_FALSE(session.CanUndo());
    }
}

TEST_F(LrcTest, MovedTimesBecomeTicksWithinOneTickAndUndoAsOneStep) {
    const auto before = Ticks();
    const lv::TSong& song = session.Song();
    // Every syllable 1 s later, written with millisecond precision.
    std::string lrc;
    for (const auto& line : lv::LrcLinesOfSong(song)) {
        // Every line tag is zero here, so only the syllable tags carry time. The order of lines in
        // the text decides which song line each one matches.
        lrc += "[00:00.00]";
        for (std::int32_t e : line) {
            const std::int32_t ms = lv::TickToMs(song, song.Lyrics.Entries()[e].Tick) + 1000;
            char tag[32];
            // The fraction has three digits, thousandths, which the parser accepts (see the
            // "tenths and thousandths" case), so no hundredths rounding enters here.
            std::snprintf(tag, sizeof tag, "<%02d:%02d.%03d>", ms / 60000, ms / 1000 % 60,
                          ms % 1000);
            lrc += tag + song.Lyrics.Entries()[e].Text;
        }
        lrc += "\n";
    }
    // The line tags are all 0 here; lines keep their file order.
    const lv::TLrcImportResult r = session.ImportLrc(lrc);
    ASSERT_TRUE(r.Applied) << r.Message;
    for (const auto& line : lv::LrcLinesOfSong(song))
        for (std::int32_t e : line) {
            // The expected tick is the old time plus 1000 ms, mapped back through the tempo map.
            // The one-tick tolerance covers TickToMs returning whole milliseconds.
            const std::int32_t want =
                lv::MsToTick(song, lv::TickToMs(song, before[static_cast<std::size_t>(e)]) + 1000);
            EXPECT_NEAR(song.Lyrics.Entries()[e].Tick, want, 1) << song.Lyrics.Entries()[e].Text;
        }
    // Entries stay in order, 4 ticks apart at least.
    for (std::int32_t i = 1; i < song.Lyrics.Count(); ++i)
        EXPECT_GE(song.Lyrics.Entries()[i].Tick, song.Lyrics.Entries()[i - 1].Tick + 4) << i;
    ASSERT_TRUE(session.CanUndo());
    // The whole import is a single undo step carrying this caption.
    EXPECT_EQ(session.Command(lv::TCommand::EditUndo).Caption, "Undo Import LRC");
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(Ticks(), before);
}

TEST_F(LrcTest, StandardLrcMovesWholeLinesAndPerformerStaysInFront) {
    const lv::TSong& song = session.Song();
    const std::int32_t helTick = TickOf("Hel"), loTick = TickOf("lo ");
    // The first line 200 ms earlier, the others as they are.
    std::string lrc = session.LrcText(false);
    const std::string old = "[" + Time("Hel") + "]";
    const std::string moved = "[" + lv::LrcTime(lv::TickToMs(song, helTick) - 200) + "]";
    lrc.replace(lrc.find(old), old.size(), moved);
    ASSERT_TRUE(session.ImportLrc(lrc).Applied);
    // 200 ms at 120 BPM, from the time as the LRC holds it (hundredths).
    const std::int32_t delta = TickOf("Hel") - helTick;
    // Worked example: "Hel" at 484 ticks is 504 ms. 304 ms is written as 00:00.30 and read back as
    // 300 ms, which is tick 288, so delta is -196.
    const double heldMs = std::nearbyint((lv::TickToMs(song, helTick) - 200) / 10.0) * 10.0;
    EXPECT_EQ(TickOf("Hel"), lv::MsToTick(song, static_cast<std::int32_t>(heldMs)));
    // 200 ms is 192 ticks at 120 BPM. The tolerance of 5 absorbs the rounding to hundredths, which
    // is worth up to about 4.8 ticks.
    EXPECT_NEAR(delta, -192, 5);
    // Standard LRC has one time per line, so the line's other syllables move by the same delta.
    EXPECT_EQ(TickOf("lo ") - loTick, delta) << "the line keeps its inner timing";
    // Header entries stay in front of the first sung entry.
    for (std::int32_t i = 1; i < song.Lyrics.Count(); ++i)
        EXPECT_GE(song.Lyrics.Entries()[i].Tick, song.Lyrics.Entries()[i - 1].Tick + 4) << i;
}

// Times past the song's end would leave syllables out of the file: they are
// packed just before the end instead.
TEST_F(LrcTest, TimesPastTheSongEndStayInTheSong) {
    const lv::TSong& song = session.Song();
    std::string lrc = session.LrcText(false);
    const std::string last = "[" + Time("Last ") + "]";
    // 59 minutes lies far past the song's last tick.
    lrc.replace(lrc.find(last), last.size(), "[59:00.00]");
    ASSERT_TRUE(session.ImportLrc(lrc).Applied);
    // Syllables are packed backwards from SongEndTick in 4-tick steps: the last syllable sits 4
    // ticks before the end and the one before it 8.
    EXPECT_EQ(TickOf("line"), song.SongEndTick - 4);
    EXPECT_EQ(TickOf("Last "), song.SongEndTick - 8);
    int written = 0;
    // Meta event type 5 is the SMF lyric event. Finding both texts in the lyrics track shows they
    // are really written out, not only kept in the table.
    for (const auto& e : session.Song().Tracks[song.LyricsTrackIndex()].Events.List())
        if (e.IsMeta(5) && (e.Data == "line" || e.Data == "Last ")) ++written;
    EXPECT_EQ(written, 2);
}

TEST_F(LrcTest, CountsThatDifferChangeNothing) {
    const auto before = Ticks();
    // The view text is snapshotted here so each refused import can be shown to leave the display
    // as it was.
    const std::string view = session.ViewText();
    const std::string full = session.LrcText(true);
    struct Case {
        const char* Name;
        std::string Lrc;
        const char* Message;
    } cases[] = {
        {"a line missing", full.substr(0, full.rfind("[")),
         "The LRC file has 2 lyric lines, the song has 3."},
        {"a line too many", full + "[09:00.00]extra\n",
         "The LRC file has 4 lyric lines, the song has 3."},
        {"a syllable too many",
         [&] {
             std::string s = full;
             // Inserting right after the five letters of "world" adds a fourth syllable to the
             // first sung line.
             s.insert(s.find("world") + 5, "<00:04.00>oops");
             return s;
         }(),
         "Line 1: the LRC file has 4 syllables, the song has 3."},
        {"empty file", "", "The LRC file has 0 lyric lines, the song has 3."},
    };
    // All cases share one session, so each case also shows that the case before it left nothing
    // behind.
    for (const Case& c : cases) {
        const lv::TLrcImportResult r = session.ImportLrc(c.Lrc);
        EXPECT_FALSE(r.Applied) << c.Name;
        EXPECT_NE(r.Message.find(c.Message), std::string::npos) << c.Name << ": " << r.Message;
        EXPECT_NE(r.Message.find("Nothing was changed"), std::string::npos) << c.Name;
        EXPECT_EQ(Ticks(), before) << c.Name;
        EXPECT_EQ(session.ViewText(), view) << c.Name;
        EXPECT_FALSE(session.CanUndo()) << c.Name;
    }
    // After the language switch, the same refusal comes in German.
    session.SetLanguage("Deutsch");
    EXPECT_NE(session.ImportLrc("").Message.find("Es wurde nichts geändert."), std::string::npos);
}

TEST(LrcParse, ReadsTheFormsFoundInTheWild) {
    struct Case {
        const char* Name;
        const char* Text;
        std::vector<std::int32_t> LineMs;
        std::vector<std::string> LineText;
    } cases[] = {
        {"hundredths", "[00:01.50]a\n[01:02.05]b\n", {1500, 62050}, {"a", "b"}},
        {"tenths and thousandths", "[00:01.5]a\n[00:02.125]b", {1500, 2125}, {"a", "b"}},
        {"no fraction, colon fraction", "[00:03]a\r\n[00:04:25]b\r\n", {3000, 4250}, {"a", "b"}},
        {"BOM and tags", "\xEF\xBB\xBF[ti:T]\n[ar:A]\n[by:x]\n[00:01.00]a\n", {1000}, {"a"}},
        {"repeated line, sorted",
         "[00:05.00][00:01.00]chorus\n[00:03.00]verse\n",
         {1000, 3000, 5000},
         {"chorus", "verse", "chorus"}},
        {"offset makes lyrics sooner",
         "[offset:+500]\n[00:02.00]a\n[00:00.20]b\n",
         {0, 1500},
         {"b", "a"}},
        {"empty lines and junk skipped",
         "junk\n[00:01.00]\n[xx:yy]c\n[00:02.00]  d  \n[00:03",
         {2000},
         {"d"}},
        {"long minutes", "[123:04.00]a\n", {123 * 60000 + 4000}, {"a"}},
    };
    // Worked example for the offset case: +500 moves 2000 ms to 1500 and 200 ms to 0 rather than
    // below zero, and the sort then puts "b" first. A line with two time tags gives one line per
    // tag.
    for (const Case& c : cases) {
        const lv::TLrcFile f = lv::ParseLrc(c.Text);
        std::vector<std::int32_t> ms;
        std::vector<std::string> text;
        for (const auto& l : f.Lines) {
            ms.push_back(l.Ms);
            text.push_back(l.Text);
        }
        EXPECT_EQ(ms, c.LineMs) << c.Name;
        EXPECT_EQ(text, c.LineText) << c.Name;
    }
    // Tag values lose their surrounding blanks.
    const lv::TLrcFile tags = lv::ParseLrc("[ti: The Song ]\n[ar:Band]\n");
    EXPECT_EQ(tags.Title, "The Song");
    EXPECT_EQ(tags.Artist, "Band");
}

TEST(LrcParse, SyllableTags) {
    // A trailing tag gives no syllable; text before the first tag is a
    // syllable at the line's time; a blank between tags ends the word before.
    const lv::TLrcFile f = lv::ParseLrc("[00:01.00]Hel<00:01.50>lo <00:02.00>world<00:03.00>\n"
                                        "[00:04.00]<00:04.00>A<00:04.50> <00:05.00>b\n");
    ASSERT_EQ(f.Lines.size(), 2u);
    // A single syllable tag is enough to mark the file as enhanced.
    EXPECT_TRUE(f.Enhanced);
    const auto& a = f.Lines[0].Syllables;
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].Ms, 1000);
    EXPECT_EQ(a[0].Text, "Hel");
    EXPECT_EQ(a[1].Ms, 1500);
    EXPECT_EQ(a[1].Text, "lo ");
    EXPECT_EQ(a[2].Ms, 2000);
    // The line text is the syllables joined in order.
    EXPECT_EQ(f.Lines[0].Text, "Hello world");
    const auto& b = f.Lines[1].Syllables;
    // The blank-only piece at 4.50 joins "A", so "b" at 5000 ms is the second syllable, not the
    // third.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].Text, "A ");
    EXPECT_EQ(b[1].Ms, 5000);
}

// mido reads the song, a separate Python reader reads the enhanced LRC: every
// syllable's LRC time is its lyric event's time within the rounding to whole
// milliseconds and then to 1/100 s.
TEST_F(LrcTest, IndependentReaderSeesTheSameTimes) {
    const std::string dir = lvtest::MakeTempDir("lv-lrc");
    const std::string mid = dir + "/song.mid", lrc = dir + "/song.lrc";
    // mido reads this saved MIDI file, and the enhanced LRC is written next to it.
    ASSERT_TRUE(session.SaveAs(mid));
    lvtest::WriteText(lrc, session.LrcText(true));
    // The script sorts every track's events by absolute tick and adds seconds segment by segment
    // under the tempo in force, starting from the SMF default of 500000. Break events are skipped,
    // and only LRC lines that begin with a hundredths line tag are read.
    const std::string script = R"PY(
import re, sys, mido
m = mido.MidiFile(sys.argv[1])
events = []
for track in m.tracks:
    tick = 0
    for e in track:
        tick += e.time
        events.append((tick, e))
events.sort(key=lambda p: p[0])
tempo, last_tick, seconds, sung = 500000, 0, 0.0, []
for tick, e in events:
    seconds += mido.tick2second(tick - last_tick, m.ticks_per_beat, tempo)
    last_tick = tick
    if e.type == 'set_tempo':
        tempo = e.tempo
    elif e.type == 'lyrics' and e.text != '\r':
        sung.append((seconds, e.text))
lrc = []
for line in open(sys.argv[2], encoding='latin-1'):
    if not re.match(r'\[\d+:\d\d\.\d\d\]', line):
        continue
    for mm, ss, text in re.findall(r'<(\d+):(\d\d\.\d\d)>([^<\n]*)', line):
        lrc.append((int(mm) * 60 + float(ss), text))
sung = sung[len(sung) - len(lrc):]  # title and performer lines are no LRC syllables
assert len(lrc) == len(sung) and len(lrc) > 5, (len(lrc), len(sung))
for (t1, a), (t2, b) in zip(lrc, sung):
    assert abs(t1 - t2) <= 0.0056, (a, t1, b, t2)  # whole ms, then 1/100 s
    assert a.strip() == b.strip(), (a, b)
print('ok', len(lrc))
)PY";
    lvtest::WriteText(dir + "/check.py", script);
    const lvtest::TRun r =
        lvtest::RunShell("/usr/bin/python3 " + dir + "/check.py " + mid + " " + lrc + " 2>&1");
    EXPECT_EQ(r.Exit, 0) << r.Out;
    // Nine syllables in all: three, four and two across the sung lines, with "and so " counting as
    // one.
    EXPECT_EQ(r.Out, "ok 9\n");
}

} // namespace
