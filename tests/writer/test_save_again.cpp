// What this program writes opens exactly as it was saved, and saving it again
// gives the same bytes: in its own format, and after a conversion from format 0
// to 1 or from 1 to 0. The songs are crafted in the shapes real karaoke files
// come in; mido reads what was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Corpus.h"
#include "SmfBuilder.h"
#include "SongFixture.h"
#include "WriterTestSupport.h"
#include "lyrics/TextView.h"
#include "session/OpenSong.h"
#include "writer/Writer.h"

using namespace lvtest;

namespace {

const AByte kLineSysex{0x00, 0x20, 0x24, 0x00, 0x01, 0xF7};

using ARows = std::vector<std::pair<std::int32_t, std::string>>;

lv::TSong Open(const AByte& image) {
    lv::TSong song;
    lv::OpenSongFromImage(song, image, "song.kar");
    EXPECT_TRUE(song.SongLoaded);
    return song;
}

AByte Save(const lv::TSong& song, int format) {
    return format == 0 ? lv::BuildFormat0Image(song, "song.kar") : lv::BuildFormat1Image(song);
}

// Meta events of one type as mido reads them: "tick text" in file order.
std::vector<std::string> MidoMeta(const AByte& image, int type) {
    std::vector<std::string> rows;
    for (const auto& [tick, text] : MidoMetaEvents(image, type))
        rows.push_back(std::to_string(tick) + " " + text);
    return rows;
}

// Every way of saving: in each format, then opened and saved again in the
// format it now has. The entries stay as the first open read them, the second
// save writes the same bytes, and a third open reads the same entries again.
void ExpectStableSaves(const AByte& image, const ARows& expected) {
    const lv::TSong first = Open(image);
    const ARows rows = SyllableRows(first);
    if (!expected.empty()) {
        EXPECT_EQ(rows, expected);
    }
    for (const int format : {0, 1}) {
        SCOPED_TRACE("saved as format " + std::to_string(format) + " from format " +
                     std::to_string(first.SourceFormat));
        const AByte once = Save(first, format);
        const lv::TSong again = Open(once);
        EXPECT_EQ(SyllableRows(again), rows);
        const AByte twice = Save(again, format);
        EXPECT_EQ(Hex(twice), Hex(once));
        const lv::TSong third = Open(twice);
        EXPECT_EQ(SyllableRows(third), rows);
        EXPECT_EQ(Hex(Save(third, format)), Hex(once));
    }
}

// A soft-karaoke song: the lyrics as text events with header lines and
// "\" and "/" marks, and the line-mode system exclusive in the first track.
AByte KarWithLineSysex() {
    TSmfBuilder smf(1, 120);
    smf.AddTrack().Tempo(0, 600000).Sysex(0, kLineSysex).EndOfTrack();
    auto& w = smf.AddTrack();
    w.Name(0, "Words").Text(0, "@KMIDI KARAOKE FILE").Text(0, "@V0100").Text(0, "@Iby us");
    w.Text(0, "@TOld Title").Text(0, "@TOld Band");
    w.Text(240, "\\Hel").Text(120, "lo ").Text(120, "world").Text(240, "/A").Text(120, "gain ");
    w.Text(120, "and ").Text(240, "\\Ver").Text(120, "se ").Text(120, "two").EndOfTrack();
    auto& m = smf.AddTrack();
    for (int i = 0; i < 10; ++i)
        m.NoteOn(i == 0 ? 240 : 20, 0, 60 + i, 100).NoteOff(100, 0, 60 + i);
    m.EndOfTrack(480);
    return smf.Build();
}

// Lyric events that are syllables, with the line-mode system exclusive.
AByte SyllablesWithLineSysex(int format) {
    TSmfBuilder smf(format, 96);
    auto& t = smf.AddTrack();
    t.Tempo(0, 500000).Sysex(0, kLineSysex);
    t.Lyric(0, "Song").Lyric(4, "\r").Lyric(4, "Band").Lyric(4, "\r");
    const char* sung[] = {"Twin", "kle ", "twin", "kle ", "lit",   "tle ", "star", "\r",
                          "how ", "I ",   "won",  "der ", "what ", "you ", "are"};
    for (const char* s : sung)
        t.Lyric(std::string(s) == "\r" ? 4 : 48, s).NoteOn(0, 0, 60, 100).NoteOff(40, 0, 60);
    t.EndOfTrack(96);
    return smf.Build();
}

// One lyric event per line, as the line-mode system exclusive announces.
AByte LinesWithLineSysex() {
    TSmfBuilder smf(0, 96);
    auto& t = smf.AddTrack();
    t.Sysex(0, kLineSysex).Lyric(0, "My Song").Lyric(4, "The Band");
    t.Lyric(200, "Hello my old friend").NoteOn(0, 0, 60, 100).NoteOff(90, 0, 60);
    t.Lyric(100, "good to see you").NoteOn(0, 0, 62, 100).NoteOff(90, 0, 62);
    t.Lyric(100, "").Lyric(4, "once again").NoteOn(0, 0, 64, 100).NoteOff(90, 0, 64);
    t.EndOfTrack(10);
    return smf.Build();
}

// A format-0 song as many karaoke files come: names, copyright, instrument
// names, programs and notes on several channels, drum bank selects, chord
// events, syllables.
AByte ManyChannelsFormat0() {
    TSmfBuilder smf(0, 480);
    auto& t = smf.AddTrack();
    t.Name(0, "Karaoke").Meta(0, 2, "(c) Owner").Tempo(0, 500000).TimeSig(0, 3, 2);
    t.Meta(0, 4, "MO5P_ch.1 Piano").Meta(0, 4, "MO5P_ch.10 Drums").Meta(0, 0x21, "\x01");
    t.Program(0, 0, 5).Program(0, 1, 33).Program(0, 9, 0).Control(0, 9, 0, 0).Control(0, 9, 32, 0);
    t.Meta(0, 0x7F, std::string("\x43\x7B\x01\x31\x00\x31\x00", 7));
    t.Lyric(0, "Song").Lyric(4, "\r").Lyric(4, "Band").Lyric(4, "\r");
    const char* sung[] = {"Hel", "lo ", "there ", "my ", "friend", "\r", "see ", "you"};
    for (const char* s : sung) {
        t.Lyric(std::string(s) == "\r" ? 4 : 240, s).NoteOn(0, 0, 60, 100).NoteOn(0, 1, 40, 90);
        t.NoteOn(0, 9, 36, 100).NoteOff(200, 0, 60).NoteOff(0, 1, 40).NoteOff(0, 9, 36);
    }
    t.Text(10, "the end").EndOfTrack(100);
    return smf.Build();
}

// Format 1 (or 2) with two tracks on channel 1, a text-only track and lyrics
// in the second track.
AByte SharedChannelFormat1(int format = 1) {
    TSmfBuilder smf(format, 96);
    smf.AddTrack().Name(0, "Tempo").Tempo(0, 400000).Tempo(960, 450000).EndOfTrack();
    auto& a = smf.AddTrack();
    a.Name(0, "Voice").Lyric(0, "T").Lyric(4, "\r").Lyric(4, "P").Lyric(4, "\r");
    for (int i = 0; i < 8; ++i)
        a.Lyric(i == 0 ? 100 : 50, i % 2 ? "la " : "li")
            .NoteOn(0, 0, 60 + i, 90)
            .NoteOff(40, 0, 60 + i);
    a.EndOfTrack();
    auto& b = smf.AddTrack();
    b.Name(0, "Second").Program(0, 0, 20);
    for (int i = 0; i < 6; ++i)
        b.NoteOn(i == 0 ? 30 : 60, 0, 70 + i, 80).NoteOff(30, 0, 70 + i);
    b.EndOfTrack(200);
    smf.AddTrack()
        .Name(0, "Notes")
        .Text(0, "arranged by someone")
        .Meta(100, 6, "Verse")
        .EndOfTrack();
    return smf.Build();
}

// Two voices with lyric events in tracks of their own, their syllables
// interleaved in time.
AByte Duet() {
    TSmfBuilder smf(1, 96);
    smf.AddTrack().Tempo(0, 500000).EndOfTrack();
    auto& a = smf.AddTrack();
    a.Lyric(0, "Duet").Lyric(4, "\r").Lyric(4, "Two").Lyric(4, "\r");
    for (int i = 0; i < 6; ++i)
        a.Lyric(i == 0 ? 188 : 92, i == 5 ? "you\r" : "me ").NoteOn(0, 0, 60, 90).NoteOff(4, 0, 60);
    a.EndOfTrack();
    auto& b = smf.AddTrack();
    for (int i = 0; i < 6; ++i)
        b.Lyric(i == 0 ? 248 : 90, i == 5 ? "too\r" : "and ")
            .NoteOn(0, 1, 64, 90)
            .NoteOff(6, 1, 64);
    b.EndOfTrack(30);
    return smf.Build();
}

// Japanese lyrics in Shift-JIS, one character per lyric event and a blank
// event between words.
AByte CharacterPerEvent() {
    TSmfBuilder smf(0, 96);
    auto& t = smf.AddTrack();
    t.Lyric(0, "\x89\xCC").Lyric(4, "\r").Lyric(4, "\x89\xCC\x8E\xE8").Lyric(4, "\r");
    const char* chars[] = {"\x82\xA0", "\x82\xA2", " ",        "\x82\xA4", "\x82\xA6", "\x82\xA8",
                           "\r",       "\x82\xA9", "\x82\xAB", " ",        "\x82\xAD"};
    for (const char* c : chars)
        t.Lyric(48, c).NoteOn(0, 0, 62, 80).NoteOff(40, 0, 62);
    t.EndOfTrack();
    return smf.Build();
}

// A soft-karaoke file with Latin-1 texts and CR LF line ends in its header.
AByte Latin1Kar() {
    TSmfBuilder smf(1, 120);
    smf.AddTrack().Tempo(0, 500000).Text(0, "@KMIDI KARAOKE FILE").EndOfTrack();
    auto& w = smf.AddTrack();
    w.Name(0, "Words").Text(0, "@LDEUT").Text(0, "@TF\xFCr Elise\r\n").Text(0, "@TB\xE4nd");
    w.Text(0, "@IInfo \xA9 1999");
    const char* sung[] = {"\\Gr\xFC",
                          "\xDF ",
                          "Gott ",
                          "/Sch\xF6",
                          "ne ",
                          "Gr\xFC",
                          "\xDF"
                          "e"};
    for (const char* s : sung)
        w.Text(120, s);
    w.EndOfTrack();
    auto& m = smf.AddTrack();
    for (int i = 0; i < 7; ++i)
        m.NoteOn(i == 0 ? 120 : 20, 0, 60 + i, 100).NoteOff(100, 0, 60 + i);
    m.EndOfTrack();
    return smf.Build();
}

// A song saved with the prompter stream and inserted controller-32 events.
AByte PrompterSong() {
    lv::TSong song;
    song.Config.PrompterEnabled = true;
    song.Config.InsertController32 = true;
    lv::TSongContext ctx;
    ctx.BatchMode = true;
    lv::OpenSongFromImage(song, ctx, SharedChannelFormat1(), "p.mid");
    return lv::BuildFormat1Image(song);
}

} // namespace

TEST(SaveAgain, LineModeSystemExclusiveSongsOpenAsTheyWereSaved) {
    SCOPED_TRACE("soft karaoke");
    // The performer line goes just before the first sung syllable.
    ExpectStableSaves(KarWithLineSysex(), {{108, "Old Title"},
                                           {112, "\r"},
                                           {232, "Old Band"},
                                           {236, "\r"},
                                           {240, "Hel"},
                                           {360, "lo "},
                                           {480, "world"},
                                           {716, "\r"},
                                           {720, "A"},
                                           {840, "gain "},
                                           {960, "and"},
                                           {1196, "\r"},
                                           {1200, "Ver"},
                                           {1320, "se "},
                                           {1440, "two"}});
    for (const int format : {0, 1}) {
        SCOPED_TRACE("syllables, format " + std::to_string(format));
        const lv::TSong song = Open(SyllablesWithLineSysex(format));
        // Two lines of syllables below the title and performer, not one line each.
        const ARows rows = SyllableRows(song);
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](auto& r) { return r.second == "\r"; }),
                  3);
        EXPECT_EQ(rows.size(), 19u);
        ExpectStableSaves(SyllablesWithLineSysex(format), rows);
    }
    SCOPED_TRACE("a line per event");
    // The empty lyric event is an empty line between two verses.
    ExpectStableSaves(LinesWithLineSysex(), {{108, "My Song"},
                                             {112, "\r"},
                                             {196, "The Band"},
                                             {200, "\r"},
                                             {204, "Hello my old friend"},
                                             {208, "\r"},
                                             {394, "good to see you"},
                                             {398, "\r"},
                                             {584, "\r"},
                                             {588, "once again"},
                                             {592, "\r"}});
}

// Saved many times over, a soft-karaoke song with the line-mode system
// exclusive keeps its entries; the file does not grow.
TEST(SaveAgain, RepeatedSavesNeverGrow) {
    for (const int format : {0, 1}) {
        SCOPED_TRACE(format);
        lv::TSong song = Open(KarWithLineSysex());
        const ARows rows = SyllableRows(song);
        AByte image = Save(song, format);
        const std::size_t size = image.size();
        for (int i = 0; i < 4; ++i) {
            song = Open(image);
            EXPECT_EQ(SyllableRows(song), rows) << i;
            image = Save(song, format);
            EXPECT_EQ(image.size(), size) << i;
        }
    }
}

// A song read from soft-karaoke text events is saved with its "Words" track,
// the setting aside: its header lines and line marks stay for players that read
// only text events.
TEST(SaveAgain, SoftKaraokeSongKeepsItsWordsTrack) {
    for (const int format : {0, 1}) {
        SCOPED_TRACE(format);
        const lv::TSong song = Open(KarWithLineSysex());
        ASSERT_FALSE(song.Config.SoftKaraoke);
        const std::vector<std::string> texts = MidoMeta(Save(song, format), 1);
        for (const char* line :
             {"0 @KMIDI KARAOKE FILE", "0 @V0100", "0 @Iby us", "0 @TOld Title", "0 @TOld Band",
              "240 \\Hel", "360 lo ", "720 /A", "1200 /Ver", "1440 two"})
            EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
        EXPECT_EQ(texts.size(), 14u);
    }

    // A title without a performer, its first line sung right at the start: the
    // words track holds every sung syllable.
    TSmfBuilder smf(1, 96);
    smf.AddTrack().Tempo(0, 500000).EndOfTrack();
    auto& w = smf.AddTrack();
    w.Name(0, "Lyrics").Text(0, "@TMary").Text(0, "\\Ma").Text(75, "ry ").Text(25, "was");
    w.Text(100, "/Lit").Text(50, "tle ").Text(50, "lamb").EndOfTrack();
    const lv::TSong mary = Open(smf.Build());
    for (const int format : {0, 1}) {
        std::vector<std::string> sung;
        for (const std::string& row : MidoMeta(Save(mary, format), 1))
            if (row.find('@') == std::string::npos) sung.push_back(row.substr(row.find(' ') + 1));
        EXPECT_EQ(sung, (std::vector<std::string>{"\\Ma", "ry ", "was", "/Lit", "tle ", "lamb"}))
            << format;
    }

    // A song with lyric events only gets no text track.
    const lv::TSong plain = Open(SyllablesWithLineSysex(1));
    EXPECT_TRUE(MidoMeta(Save(plain, 1), 1).empty());
}

// The last syllable at the song's last tick, and more syllables at that tick
// that the four-tick spacing puts after it: the end of the song moves, and
// every syllable is in the file.
TEST(SaveAgain, SyllablesAtTheEndAreWritten) {
    for (const int sourceFormat : {0, 1}) {
        TSmfBuilder smf(sourceFormat, 96);
        auto& t = smf.AddTrack();
        t.Lyric(0, "Song").Lyric(4, "\r").Lyric(4, "Band").Lyric(4, "\r");
        t.Lyric(188, "one ").NoteOn(0, 0, 60, 100).Lyric(96, "two ").NoteOff(0, 0, 60);
        t.Lyric(96, "three").Lyric(0, "\r").Lyric(0, "four").EndOfTrack();
        const AByte image = smf.Build();
        SCOPED_TRACE(sourceFormat);
        const lv::TSong song = Open(image);
        EXPECT_EQ(SyllableRows(song), (ARows{{108, "Song"},
                                             {112, "\r"},
                                             {192, "Band"},
                                             {196, "\r"},
                                             {200, "one "},
                                             {296, "two "},
                                             {392, "three"},
                                             {396, "\r"},
                                             {400, "four"}}));
        EXPECT_EQ(song.SongEndTick, 400);
        EXPECT_EQ(CheckInvariants(song), "");
        for (const int format : {0, 1}) {
            const std::vector<std::string> lyrics = MidoMeta(Save(song, format), 5);
            ASSERT_FALSE(lyrics.empty());
            EXPECT_EQ(lyrics.back(), "400 four") << format;
        }
        ExpectStableSaves(image, SyllableRows(song));
    }

    // An entry placed after the end by an edit moves the end when the lyric
    // events are rebuilt.
    lv::TSong song = Open(TwoSyllableSongFile());
    const std::int32_t end = song.SongEndTick;
    song.Lyrics.Entries()[song.Lyrics.Count() - 1].Tick = end + 50;
    lv::TSongContext ctx;
    lv::RebuildLyricEvents(song, ctx);
    EXPECT_EQ(song.SongEndTick, end + 50);
    EXPECT_EQ(CheckInvariants(song), "");
    EXPECT_EQ(MetaRows(song, song.LyricsTrackIndex(), 5).back().first, end + 50);
    EXPECT_EQ(song.TimeZones.back().Tick, end + 51);
}

// A format-0 song with copyright notices keeps every one of them when it is
// split into format 1 (they go to the first track), and the split song saves
// again to the same bytes.
TEST(SaveAgain, ConversionToFormat1KeepsEveryCopyrightNotice) {
    TSmfBuilder smf(0, 96);
    auto& t = smf.AddTrack();
    t.Name(0, "Song").Meta(0, 2, "(c) 1999 First Owner").Tempo(0, 500000).Program(0, 0, 5);
    t.Meta(0, 2, "(p) 2001 Second Owner").NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60);
    t.Meta(10, 2, "arrangement (c) Third").NoteOn(0, 1, 40, 100).NoteOff(96, 1, 40).EndOfTrack();
    const AByte image = smf.Build();
    const std::vector<std::string> notices{"0 (c) 1999 First Owner", "0 (p) 2001 Second Owner",
                                           "106 arrangement (c) Third"};
    const lv::TSong song = Open(image);
    for (const int format : {0, 1}) {
        const AByte out = Save(song, format);
        EXPECT_EQ(MidoMeta(out, 2), notices) << format;
        EXPECT_EQ(Hex(Save(Open(out), format)), Hex(out)) << format;
    }

    // Format 1 to 0: each track's notice once; one that repeats the notice of
    // an earlier track is written once.
    TSmfBuilder tracks(1, 96);
    tracks.AddTrack().Meta(0, 2, "(c) Owner").Tempo(0, 500000).EndOfTrack();
    tracks.AddTrack().Meta(0, 2, "(c) Owner").NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).EndOfTrack();
    tracks.AddTrack().Meta(0, 2, "(p) Label").NoteOn(0, 1, 60, 100).NoteOff(96, 1, 60).EndOfTrack();
    const AByte merged = Save(Open(tracks.Build()), 0);
    EXPECT_EQ(MidoMeta(merged, 2), (std::vector<std::string>{"0 (c) Owner", "0 (p) Label"}));
    EXPECT_EQ(Hex(Save(Open(merged), 0)), Hex(merged));
}

// The notes before a damaged track tail are opened and written.
TEST(SaveAgain, DamagedTailIsSavedWithTheNotesBeforeIt) {
    TSmfBuilder smf(1, 96);
    smf.AddTrack().Tempo(0, 500000).EndOfTrack();
    smf.AddTrack()
        .NoteOn(0, 0, 60, 100)
        .NoteOff(96, 0, 60)
        .NoteOn(0, 0, 62, 100)
        .NoteOff(96, 0, 62)
        .EndOfTrack();
    AByte image = smf.Build();
    image.resize(image.size() - 6); // the end of track and half the last note-off
    const lv::TSong song = Open(image);
    for (const int format : {0, 1}) {
        const AByte out = Save(song, format);
        const std::string dir = MakeTempDir("lv-damaged");
        WriteFileBytes(dir + "/song.mid", out);
        const std::string dump = RunMidoScript("tests/model/mido_dump.py", {dir + "/song.mid"});
        std::filesystem::remove_all(dir);
        EXPECT_EQ(dump.find("ERROR"), std::string::npos) << dump;
        EXPECT_NE(dump.find("C 0 903c64"), std::string::npos) << dump;
        EXPECT_NE(dump.find("C 96 803c40"), std::string::npos) << dump;
        EXPECT_NE(dump.find("C 96 903e64"), std::string::npos) << dump;
    }
}

namespace {

// Songs of every shape above, and the corpus when it is there.
std::vector<std::pair<std::string, AByte>> ShapedSongs() {
    std::vector<std::pair<std::string, AByte>> songs{
        {"soft karaoke", KarWithLineSysex()},
        {"syllables, format 0", SyllablesWithLineSysex(0)},
        {"syllables, format 1", SyllablesWithLineSysex(1)},
        {"a line per event", LinesWithLineSysex()},
        {"two syllables", TwoSyllableSongFile()},
        {"format 0, many channels", ManyChannelsFormat0()},
        {"format 1, two tracks on one channel", SharedChannelFormat1()},
        {"format 2", SharedChannelFormat1(2)},
        {"controller 32 and a prompter stream", PrompterSong()},
        {"duet", Duet()},
        {"one character per event", CharacterPerEvent()},
        {"Latin-1 text events", Latin1Kar()},
    };
    for (const std::string& path : CorpusFiles({".mid", ".kar"}))
        songs.emplace_back(path, ReadFileBytes(path));
    return songs;
}

} // namespace

// Whatever the settings a song is opened and saved with (prompter stream,
// controller 32 inserted or removed, copyright line, soft karaoke), the second
// save writes the bytes of the first, in each format and after a conversion.
TEST(SaveAgain, EverySettingSavesTheSameBytesTwice) {
    struct TSetting {
        const char* Name;
        void (*Apply)(lv::TConfiguration&);
    };
    const TSetting settings[] = {
        {"defaults", [](lv::TConfiguration&) {}},
        {"prompter", [](lv::TConfiguration& c) { c.PrompterEnabled = true; }},
        {"insert controller 32",
         [](lv::TConfiguration& c) {
             c.InsertController32 = true;
             c.Controller32Value = 3;
         }},
        {"delete controller 32", [](lv::TConfiguration& c) { c.DeleteController32 = true; }},
        {"copyright line", [](lv::TConfiguration& c) { c.CopyrightString = "(c) Us"; }},
        {"soft karaoke", [](lv::TConfiguration& c) { c.SoftKaraoke = true; }},
    };
    for (const auto& [name, image] : ShapedSongs()) {
        for (const TSetting& setting : settings) {
            auto open = [&](const AByte& bytes) {
                lv::TSong song;
                setting.Apply(song.Config);
                lv::TSongContext ctx;
                ctx.BatchMode = true; // the prompter question is not asked
                lv::OpenSongFromImage(song, ctx, bytes, "song.kar");
                return song;
            };
            lv::TSong first;
            try {
                first = open(image);
            } catch (const std::exception& e) {
                // Corpus files the reader refuses; every crafted song opens.
                EXPECT_NE(name.find('/'), std::string::npos) << name << ": " << e.what();
                continue;
            }
            for (const int format : {0, 1}) {
                SCOPED_TRACE(name + ", " + setting.Name + ", format " + std::to_string(format));
                const AByte once = Save(first, format);
                const lv::TSong again = open(once);
                EXPECT_EQ(SyllableRows(again), SyllableRows(first));
                EXPECT_EQ(Hex(Save(again, format)), Hex(once));
            }
        }
    }
}
