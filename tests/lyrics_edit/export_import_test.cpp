// The lyric leaves the song as text and comes back unchanged: the lyric text
// (export, then import of the same text), the enhanced LRC and the MTC text
// give back every entry with its text and tick. The songs are small files in
// the shapes that used to come back different: a first line sung at tick 108
// with no title lines, a second line of several syllables after a title,
// trailing blanks, runs of empty lines and line breaks after the last word.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "SongFixture.h"
#include "lyrics/EditorText.h"
#include "lyrics/Lrc.h"
#include "lyrics/MtcEditing.h"
#include "lyrics/TextEditing.h"
#include "lyrics/TextImport.h"
#include "model/LyricHeader.h"
#include "session/ConfirmedCommands.h"
#include "session/OpenSong.h"

namespace {

using Rows = std::vector<std::pair<std::int32_t, std::string>>;
using lvtest::TSmfBuilder;

struct TEvent {
    std::uint32_t Tick;
    std::string Text;
};

// A format-1 song: tempo track, then one track with the lyric events and a
// few notes, ending at bar 12.
lv::AByte LyricSong(const std::vector<TEvent>& events) {
    TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack(0);
    auto& t = smf.AddTrack();
    std::uint32_t now = 0;
    for (const auto& e : events) {
        t.Lyric(e.Tick - now, e.Text);
        now = e.Tick;
    }
    t.NoteOn(0, 0, 60, 100).NoteOff(240, 0, 60).EndOfTrack(480 * 4 * 12 - now - 240);
    return smf.Build();
}

// Syllables from `tick` on, `step` apart, a line break after the last.
void AddLine(std::vector<TEvent>& out, std::uint32_t& tick, std::vector<std::string> syllables,
             std::uint32_t step = 120) {
    for (auto& s : syllables) {
        out.push_back({tick, std::move(s)});
        tick += step;
    }
    out.push_back({tick, "\r"});
    tick += 480;
}

struct TShape {
    const char* Name;
    lv::AByte Image;
};

std::vector<TShape> Shapes() {
    std::vector<TShape> shapes;
    {
        // No title lines: the first words sit at tick 108, the second line
        // holds ten syllables at their own times.
        std::vector<TEvent> e;
        std::uint32_t tick = 108;
        AddLine(e, tick, {"Hel", "lo ", "my ", "dar", "ling"});
        AddLine(e, tick, {"we ", "are ", "sing", "ing ", "e", "ver", "more ", "to", "mor", "row"});
        AddLine(e, tick, {"la ", "la ", "la"});
        shapes.push_back({"sung lines at the title's tick", LyricSong(e)});
    }
    {
        // No title lines, the first syllable at the song's very start.
        std::vector<TEvent> e;
        std::uint32_t tick = 0;
        AddLine(e, tick, {"He", "llo"}, 320);
        AddLine(e, tick, {"Ka", "ra", "o", "ke"}, 160);
        shapes.push_back({"sung from tick 0", LyricSong(e)});
    }
    {
        // A one-entry title at 108, then a second line of several syllables.
        std::vector<TEvent> e = {{108, "Evermore"}, {112, "\r"}};
        std::uint32_t tick = 960;
        AddLine(e, tick, {"we ", "are ", "sing", "ing ", "e", "ver", "more ", "to", "mor", "row"});
        AddLine(e, tick, {"la ", "la ", "la"});
        shapes.push_back({"title and a sung second line", LyricSong(e)});
    }
    {
        // Title and artist as written here, runs of empty lines inside the
        // lyric and line breaks after its last word.
        std::vector<TEvent> e = {{108, "Song"}, {112, "\r"}, {1912, "Band"}, {1916, "\r"}};
        std::uint32_t tick = 1920;
        AddLine(e, tick, {"one ", "two"});
        e.push_back({tick, "\r"});
        e.push_back({tick + 4, "\r"});
        tick += 480;
        AddLine(e, tick, {"three ", "four"});
        e.push_back({tick, "\r"});
        e.push_back({tick + 4, "\r"});
        shapes.push_back({"empty lines inside and at the end", LyricSong(e)});
    }
    {
        // Title and artist each written as two events at one tick.
        std::vector<TEvent> e = {{0, "My "},  {0, "Song"}, {0, "\r"},
                                 {0, "The "}, {0, "Band"}, {0, "\r"}};
        std::uint32_t tick = 1920;
        AddLine(e, tick, {"one ", "two"});
        AddLine(e, tick, {"three ", "four"});
        shapes.push_back({"header lines of two events at one tick", LyricSong(e)});
    }
    {
        // The last word keeps the blank after it; no line break follows.
        std::vector<TEvent> e = {{108, "Song"}, {112, "\r"}, {1912, "Band"}, {1916, "\r"}};
        std::uint32_t tick = 1920;
        AddLine(e, tick, {"one ", "two"});
        e.push_back({tick, "three "});
        e.push_back({tick + 120, "four  "});
        shapes.push_back({"trailing blanks at the end", LyricSong(e)});
    }
    return shapes;
}

struct TOpened {
    lvtest::TFakeDialogs Dialogs;
    lv::TSong Song;
    lv::TSongContext Context;
    explicit TOpened(const lv::AByte& image) {
        Dialogs.DefaultAnswer = true;
        Context.Dialogs = &Dialogs;
        lv::OpenSongFromImage(Song, Context, image, "/nonexistent/song.mid");
    }
};

// The sung syllables with their ticks: entries after the title and artist
// lines, line breaks left out.
Rows Sung(const lv::TSong& song) {
    Rows rows;
    for (std::int32_t i = lv::HeaderEntryCount(song.Lyrics); i < song.Lyrics.Count(); ++i)
        if (song.Lyrics.Entries()[std::size_t(i)].Text != "\r")
            rows.emplace_back(song.Lyrics.Entries()[std::size_t(i)].Tick,
                              song.Lyrics.Entries()[std::size_t(i)].Text);
    return rows;
}

} // namespace

// Every syllable of the file is an entry of its own at the file's tick: a
// line of several syllables at times of their own is never taken for the
// title or the artist; several events at one tick still are.
TEST(ExportImport, SungFirstLinesStaySyllables) {
    for (const auto& shape : Shapes()) {
        SCOPED_TRACE(shape.Name);
        TOpened opened(shape.Image);
        const lv::TSong& song = opened.Song;
        const std::int32_t title = lv::TitleEntryCount(song.Lyrics);
        const std::int32_t header = lv::HeaderEntryCount(song.Lyrics);
        const bool oneTick = std::string(shape.Name).find("one tick") != std::string::npos;
        // The title line and the artist line hold one entry each at most.
        EXPECT_EQ(title, oneTick ? 3 : std::min(title, 2));
        EXPECT_EQ(header - title, oneTick ? 3 : std::min(header - title, 2));
    }
    TOpened sung(Shapes()[0].Image);
    const Rows rows = Sung(sung.Song);
    ASSERT_GE(rows.size(), 15u);
    EXPECT_EQ(rows[0], (std::pair<std::int32_t, std::string>{108, "Hel"}));
    EXPECT_EQ(rows[5], (std::pair<std::int32_t, std::string>{1188, "we "}));
    EXPECT_EQ(rows[14], (std::pair<std::int32_t, std::string>{2268, "row"}));
    // The lyric events written from the table are the file's.
    EXPECT_EQ(lvtest::MetaRows(sung.Song, sung.Song.LyricsTrackIndex(), 5).size(), 21u);

    TOpened titled(Shapes()[2].Image);
    EXPECT_EQ(titled.Song.Lyrics.Entries()[0].Text, "Evermore");
    const Rows second = Sung(titled.Song);
    ASSERT_GE(second.size(), 10u);
    EXPECT_EQ(second[0], (std::pair<std::int32_t, std::string>{960, "we "}));
    EXPECT_EQ(second[9], (std::pair<std::int32_t, std::string>{2040, "row"}));
}

// Export, then import of the same text: the same entries, texts and ticks,
// header and line breaks included, and the same lyric events.
TEST(ExportImport, UnchangedLyricTextIsTheIdentity) {
    const std::string dir = lvtest::MakeTempDir("lv_export_import");
    for (const auto& shape : Shapes()) {
        SCOPED_TRACE(shape.Name);
        TOpened opened(shape.Image);
        lv::TSong& song = opened.Song;
        const Rows before = lvtest::SyllableRows(song);
        const Rows events = lvtest::MetaRows(song, song.LyricsTrackIndex(), 5);
        const std::string text = lv::LyricTextFileContents(song);
        const std::string file = dir + "/lyric.txt";
        ASSERT_TRUE(lv::SaveLyricTextFile(song, opened.Context, file));

        lv::TEditorText editor;
        ASSERT_TRUE(
            lv::LoadLyricTextFile(song, opened.Context, editor, file, 1, nullptr, dir).Loaded);
        ASSERT_TRUE(lv::FinishEditing(song, opened.Context, editor));
        EXPECT_EQ(lvtest::SyllableRows(song), before) << text;
        EXPECT_EQ(lvtest::MetaRows(song, song.LyricsTrackIndex(), 5), events);
        EXPECT_EQ(lv::LyricTextFileContents(song), text);
        EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
    }
}

// What the text format cannot hold in a typed text stays as the song had it,
// while the user's own changes still count.
TEST(ExportImport, EditedTextKeepsTheSongsEmptyLines) {
    TOpened opened(Shapes()[3].Image);
    lv::TSong& song = opened.Song;
    lv::TEditorText editor;
    lv::StartEditing(song, opened.Context, editor);
    // "one two", a run of two empty lines, "three four", three line breaks at the end.
    ASSERT_EQ(editor.Lines, (std::vector<std::string>{"Song", "Band", "one two", "", "",
                                                      "three four", "", "", ""}));
    editor.Lines[5] = "three five";
    ASSERT_TRUE(lv::FinishEditing(song, opened.Context, editor));
    std::vector<std::string> texts;
    for (const auto& [tick, text] : lvtest::SyllableRows(song))
        texts.push_back(text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Song", "\r", "Band", "\r", "one ", "two", "\r",
                                               "\r", "\r", "three ", "five", "\r", "\r", "\r"}));

    // A blank line the user took out is not put back.
    lv::StartEditing(song, opened.Context, editor);
    editor.Lines.erase(editor.Lines.begin() + 3, editor.Lines.begin() + 5);
    ASSERT_TRUE(lv::FinishEditing(song, opened.Context, editor));
    texts.clear();
    for (const auto& [tick, text] : lvtest::SyllableRows(song))
        texts.push_back(text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Song", "\r", "Band", "\r", "one ", "two", "\r",
                                               "three ", "five", "\r", "\r", "\r"}));

    // A line added after the last one goes near the song's end, as new
    // syllables at the end do; the line breaks after the last word follow it.
    lv::StartEditing(song, opened.Context, editor);
    ASSERT_EQ(editor.Lines[3], "three five");
    editor.Lines.insert(editor.Lines.begin() + 4, "seven eight");
    ASSERT_TRUE(lv::FinishEditing(song, opened.Context, editor));
    const Rows rows = lvtest::SyllableRows(song);
    texts.clear();
    for (const auto& [tick, text] : rows)
        texts.push_back(text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Song", "\r", "Band", "\r", "one ", "two", "\r", "three ",
                                        "five", "\r", "seven ", "eight", "\r", "\r", "\r"}));
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_GE(rows[10].first, song.SongEndTick - 100);
    for (std::size_t i = 11; i < rows.size(); ++i) {
        EXPECT_GT(rows[i].first, rows[i - 1].first) << i;
        EXPECT_LT(rows[i].first, song.SongEndTick) << i << " " << rows[i - 1].first;
    }
}

// Blanks that end a line or stand alone are written as "_" so that reading
// the text back keeps them.
TEST(ExportImport, BlanksAtLineEndsAreWrittenAsUnderscores) {
    lv::TSong song = lvtest::MakeSong();
    lvtest::SetSyllables(song, {{108, "Song "},
                                {112, "\r"},
                                {1912, "Band"},
                                {1916, "\r"},
                                {1920, "a"},
                                {2040, " "},
                                {2160, "b  "},
                                {2280, "\r"},
                                {2760, "c d "}});
    EXPECT_EQ(lv::LyricTextLines(song),
              (std::vector<std::string>{"Song_", "Band", "a-_-b__", "c_d_"}));
    const lv::AHyphens fresh = lv::TokeniseLyricText(lv::LyricTextLines(song));
    std::vector<std::string> texts;
    for (const auto& h : fresh)
        texts.push_back(h.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Song ", "\r", "Band", "\r", "a", " ", "b  ", "\r",
                                               "c d "}));
}

// The enhanced LRC gives every syllable a time in hundredths of a second;
// read back, a time that matches the syllable's own to the hundredth keeps its
// tick, so every tick comes back exactly.
TEST(ExportImport, EnhancedLrcKeepsEverySyllableAndTick) {
    for (const auto& shape : Shapes()) {
        SCOPED_TRACE(shape.Name);
        TOpened opened(shape.Image);
        lv::TSong& song = opened.Song;
        const Rows before = Sung(song);
        const lv::TLrcFile lrc = lv::ParseLrc(lv::BuildLrc(song, true));
        const lv::TLrcImportResult r = lv::ApplyLrc(song, opened.Context, lrc);
        ASSERT_TRUE(r.Applied) << r.Message;
        EXPECT_EQ(Sung(song), before);
        EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
    }
}

// The MTC text gives every entry its position to the tick (bar, beat and the
// tick within the beat at the song's division): the syllables come back with
// their exact ticks.
TEST(ExportImport, MtcTextKeepsEverySyllableAndTick) {
    for (const auto& shape : Shapes()) {
        SCOPED_TRACE(shape.Name);
        TOpened opened(shape.Image);
        lv::TSong& song = opened.Song;
        const Rows before = Sung(song);
        lv::TEditorText editor;
        lv::StartMtcEditing(song, opened.Context, editor);
        const std::string text = editor.Text();
        editor.SetText(text);
        ASSERT_EQ(lv::FinishMtcEditing(song, opened.Context, editor).Status,
                  lv::TMtcFinishStatus::Done);
        EXPECT_EQ(Sung(song), before) << text;
        EXPECT_EQ(lvtest::CheckTrackInvariants(song), "");
    }
}

// Tables that end in line breaks: the breaks after the last sung syllable
// come back with their ticks, a table of title and artist lines only keeps
// the artist's line break where it was, and a line added after the last one
// does not take the ticks of the breaks after it.
TEST(ExportImport, LineBreaksAtTheEndKeepTheirTicks) {
    struct TCase {
        const char* Name;
        Rows Table;
    };
    const std::vector<TCase> cases = {
        {"title and artist only", {{108, "A"}, {112, "\r"}, {348, "M"}, {468, "\r"}}},
        {"breaks after the last word",
         {{108, "A"},
          {112, "\r"},
          {952, "M"},
          {956, "\r"},
          {960, "la"},
          {1000, "\r"},
          {1004, "\r"}}},
        {"no title lines",
         {{100, "\r"}, {104, "\r"}, {108, "la "}, {228, "di"}, {348, "\r"}, {900, "\r"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        lvtest::TFakeDialogs dialogs;
        dialogs.DefaultAnswer = true;
        lv::TSongContext ctx;
        ctx.Dialogs = &dialogs;
        lv::TSong song = lvtest::MakeSong();
        lvtest::SetSyllables(song, c.Table);
        lv::TEditorText editor;
        lv::StartEditing(song, ctx, editor);
        ASSERT_TRUE(lv::FinishEditing(song, ctx, editor));
        EXPECT_EQ(lvtest::SyllableRows(song), c.Table);
    }
}

namespace {

// A song of the given division with tempo and metre changes in its conductor
// track and a lyric at uneven ticks: what the timed text formats must carry
// across bar lines, odd metres and divisions of other digit counts.
lv::AByte MeteredSong(int division, unsigned draw) {
    std::mt19937 rng(draw);
    TSmfBuilder smf(1, division);
    auto& conductor = smf.AddTrack();
    conductor.Tempo(0, 500000).TimeSig(0, 3, 2);
    const std::uint32_t bar = std::uint32_t(division) * 3;
    conductor.Tempo(bar * 2 + std::uint32_t(division) / 3, 431000)
        .TimeSig(bar * 2 - std::uint32_t(division) / 3, 6, 3)
        .Tempo(std::uint32_t(division) * 7, 702000)
        .EndOfTrack(0);
    auto& t = smf.AddTrack();
    std::uint32_t now = 0, tick = std::uint32_t(division) * 2 + rng() % 97;
    t.Lyric(108, "Song").Lyric(4, "\r").Lyric(tick - 112 - 4, "Band").Lyric(4, "\r");
    now = tick;
    for (int line = 0; line < 12; ++line) {
        const int syllables = 2 + int(rng() % 6);
        for (int s = 0; s < syllables; ++s) {
            tick += 5 + rng() % std::uint32_t(division);
            t.Lyric(tick - now, "s" + std::to_string(line) + "." + std::to_string(s) +
                                    (s + 1 < syllables && rng() % 2 ? " " : ""));
            now = tick;
        }
        tick += 4 + rng() % 13;
        t.Lyric(tick - now, "\r");
        now = tick;
    }
    t.NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60).EndOfTrack(std::uint32_t(division) * 4);
    return smf.Build();
}

} // namespace

// The timed formats on songs of several divisions, tempo and metre changes:
// the MTC text gives every syllable its tick exactly, the enhanced LRC to its
// hundredth of a second, which reading it back takes for the syllable's own
// tick; the lyric text keeps the ticks of unchanged syllables.
TEST(ExportImport, TimedFormatsKeepTicksAcrossDivisionsAndMetres) {
    const std::string dir = lvtest::MakeTempDir("lv_export_import_metres");
    for (int division : {96, 120, 192, 384, 480, 960, 1000}) {
        for (unsigned draw = 1; draw <= 3; ++draw) {
            SCOPED_TRACE("division " + std::to_string(division) + ", draw " + std::to_string(draw));
            const lv::AByte image = MeteredSong(division, draw);
            {
                TOpened opened(image);
                const Rows before = lvtest::SyllableRows(opened.Song);
                ASSERT_GT(before.size(), 30u);
                lv::TEditorText editor;
                lv::StartMtcEditing(opened.Song, opened.Context, editor);
                editor.SetText(editor.Text());
                ASSERT_EQ(lv::FinishMtcEditing(opened.Song, opened.Context, editor).Status,
                          lv::TMtcFinishStatus::Done);
                EXPECT_EQ(lvtest::SyllableRows(opened.Song), before);
            }
            {
                TOpened opened(image);
                const Rows before = Sung(opened.Song);
                const lv::TLrcImportResult r = lv::ApplyLrc(
                    opened.Song, opened.Context, lv::ParseLrc(lv::BuildLrc(opened.Song, true)));
                ASSERT_TRUE(r.Applied) << r.Message;
                EXPECT_EQ(Sung(opened.Song), before);
            }
            {
                TOpened opened(image);
                const Rows before = lvtest::SyllableRows(opened.Song);
                const std::string file = dir + "/lyric.txt";
                ASSERT_TRUE(lv::SaveLyricTextFile(opened.Song, opened.Context, file));
                lv::TEditorText editor;
                ASSERT_TRUE(lv::LoadLyricTextFile(opened.Song, opened.Context, editor, file, 1,
                                                  nullptr, dir)
                                .Loaded);
                ASSERT_TRUE(lv::FinishEditing(opened.Song, opened.Context, editor));
                EXPECT_EQ(lvtest::SyllableRows(opened.Song), before);
            }
        }
    }
}

// Generated lyrics of awkward pieces (blanks before and after words, hyphens
// inside syllables, attached syllables, line breaks inside an event, runs of
// empty lines, a lyric starting at tick 0, at the title's tick or later):
// the lyric text, the MTC text and the enhanced LRC each read back as the
// same table. Songs without a sung syllable after the title and artist
// lines are left out.
TEST(ExportImport, GeneratedLyricsComeBackUnchanged) {
    const char* const pieces[] = {"la",  "di ",      "da",   " x",   "a-b",       "q",
                                  "  ",  "o ",       "\r",   "\r",   "\r",        "end  ",
                                  "-at", "Hi there", "x\ry", "\r\r", "two words "};
    int checked = 0;
    for (unsigned draw = 0; draw < 2000; ++draw) {
        std::mt19937 rng(draw);
        TSmfBuilder smf(1, 480);
        smf.AddTrack().Tempo(0, 500000).EndOfTrack(0);
        auto& t = smf.AddTrack();
        std::uint32_t now = 0, tick = rng() % 3 == 0 ? 108 : (rng() % 2 ? 0 : 2000);
        const int events = 6 + int(rng() % 30);
        for (int i = 0; i < events; ++i) {
            t.Lyric(tick - now, pieces[rng() % (sizeof pieces / sizeof *pieces)]);
            now = tick;
            tick += rng() % 3 == 0 ? 0 : 1 + rng() % 200;
        }
        t.NoteOn(0, 0, 60, 100).NoteOff(3000, 0, 60).EndOfTrack(0);
        const lv::AByte image = smf.Build();
        for (int format = 0; format < 3; ++format) {
            TOpened opened(image);
            lv::TSong& song = opened.Song;
            const Rows sung = Sung(song);
            if (sung.empty()) break; // title and artist lines only

            const Rows before = lvtest::SyllableRows(song);
            lv::TEditorText editor;
            bool done = false;
            if (format == 0) {
                std::vector<std::string> lines =
                    lv::TextFileLines(lv::LyricTextFileContents(song), false);
                ASSERT_TRUE(lv::PrepareLoadedLines(lines, lv::LeadingBlankLinesToKeep(song)));
                editor.Lines = lines;
                opened.Context.EditMode = true;
                done = lv::FinishEditing(song, opened.Context, editor);
            } else if (format == 1) {
                lv::StartMtcEditing(song, opened.Context, editor);
                editor.SetText(editor.Text());
                done = lv::FinishMtcEditing(song, opened.Context, editor).Status ==
                       lv::TMtcFinishStatus::Done;
            } else {
                done = lv::ApplyLrc(song, opened.Context, lv::ParseLrc(lv::BuildLrc(song, true)))
                           .Applied;
            }
            ASSERT_TRUE(done) << "draw " << draw << ", format " << format << ", "
                              << ::testing::PrintToString(before);
            ASSERT_EQ(lvtest::SyllableRows(song), before)
                << "draw " << draw << ", format " << format;
            ++checked;
        }
    }
    EXPECT_GT(checked, 4000);
}

// A syllable that sits right at the song's end keeps its tick when the song's
// own enhanced LRC is read back; one the LRC moves past the end is packed
// just before it.
TEST(ExportImport, EnhancedLrcLeavesASyllableAtTheEndWhereItIs) {
    lvtest::TFakeDialogs dialogs;
    lv::TSongContext ctx;
    ctx.Dialogs = &dialogs;
    lv::TSong song = lvtest::MakeSong(); // ends at 7680, 120 per minute
    const Rows table = {{108, "Song"}, {112, "\r"},  {952, "Band"}, {956, "\r"},
                        {960, "la "},  {1440, "di"}, {4000, "\r"},  {7680, "end"}};
    lvtest::SetSyllables(song, table);
    const std::string lrc = lv::BuildLrc(song, true);
    ASSERT_TRUE(lv::ApplyLrc(song, ctx, lv::ParseLrc(lrc)).Applied);
    EXPECT_EQ(lvtest::SyllableRows(song), table);

    // "end" 100 ms later than the song: packed 4 ticks before the end.
    std::string later = lrc;
    const std::string at = lv::LrcTime(8000);
    ASSERT_NE(later.find("<" + at + ">end"), std::string::npos) << later;
    later.replace(later.find("<" + at + ">end"), at.size() + 2, "<" + lv::LrcTime(8100) + ">");
    ASSERT_TRUE(lv::ApplyLrc(song, ctx, lv::ParseLrc(later)).Applied);
    EXPECT_EQ(lvtest::SyllableRows(song).back(),
              (std::pair<std::int32_t, std::string>{7676, "end"}));
}

// A song with an artist line but no song name (as MTC editing can leave it):
// its text starts with a blank line, which reading it back keeps, so the
// artist does not move up into the song name.
TEST(ExportImport, ArtistWithoutSongNameStaysTheArtist) {
    lvtest::TFakeDialogs dialogs;
    dialogs.DefaultAnswer = true;
    lv::TSongContext ctx;
    ctx.Dialogs = &dialogs;
    lv::TSong song = lvtest::MakeSong();
    const Rows table = {{108, "\r"}, {948, "Band"}, {952, "\r"}, {960, "la "}, {1440, "di"}};
    lvtest::SetSyllables(song, table);
    const std::string dir = lvtest::MakeTempDir("lv_export_import_artist");
    const std::string file = dir + "/lyric.txt";
    ASSERT_TRUE(lv::SaveLyricTextFile(song, ctx, file));
    lv::TEditorText editor;
    ASSERT_TRUE(lv::LoadLyricTextFile(song, ctx, editor, file, 1, nullptr, dir).Loaded);
    EXPECT_EQ(editor.Lines, (std::vector<std::string>{"", "Band", "la di"}));
    ASSERT_TRUE(lv::FinishEditing(song, ctx, editor));
    EXPECT_EQ(lvtest::SyllableRows(song), table);
}
