// The MIDI reader on small fixtures: structure, storing rules, maps, prompter
// signature, bank selects and melody notes.
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeDialogs.h"
#include "ReaderTestUtil.h"
#include "model/Errors.h"

using namespace lvtest;
using lv::TSong;

namespace {

// Format 1: tempo and time signature in track 0, notes and lyrics in track 1.
AByte TwoTrackSong() {
    // The deltas add up so that track 1 places "Hel" and the first note-on at tick 0, "lo ", the
    // first note-off and the second note-on at 480, and the last note-off at 960. That last tick
    // is the expected song end.
    TSmfBuilder smf(1, 480);
    // A tempo of 500000 microseconds per quarter is 120 BPM. TimeSig takes the denominator as a
    // power of two, so 3, 2 is three-four time.
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 3, 2).EndOfTrack(0);
    // The empty lyric at tick 480 is what the lyric check below expects to disappear.
    smf.AddTrack()
        .Name(0, "Melody")
        .Lyric(0, "Hel")
        .NoteOn(0, 0, 60, 100)
        .Lyric(480, "lo ")
        .NoteOff(0, 0, 60)
        .Lyric(0, "")
        .NoteOn(0, 0, 62, 90)
        .NoteOff(480, 0, 62)
        .EndOfTrack(0);
    return smf.Build();
}

} // namespace

// Lyric events leave their own track and are collected in the extra lyrics track, which the reader
// adds together with a prompter track.
TEST(Reader, LyricsFromAnyTrackGatherInTheLyricsTrack) {
    TSong song;
    ReadImage(song, TwoTrackSong());
    EXPECT_EQ(song.SourceFormat, 1);
    EXPECT_EQ(song.TrackCount, 2);
    EXPECT_EQ(song.Division, 480);
    EXPECT_EQ(song.SongEndTick, 960);
    // The two tracks of the file come first, followed by the lyrics and prompter tracks the reader
    // creates.
    ASSERT_EQ(song.Tracks.size(), 4u);

    // Non-empty lyrics only; the empty one is dropped outside line mode.
    EXPECT_EQ(LyricTexts(song), (std::vector<std::string>{"Hel", "lo "}));
    // Two lyric events were read (their entries are made by the extraction).
    EXPECT_EQ(std::count_if(song.LyricsTrack().Events.begin(), song.LyricsTrack().Events.end(),
                            [](const lv::TMidiEvent& e) { return e.IsMeta(5); }),
              2);

    // The lyrics track holds a head event, its name, the two lyrics and an end of track.
    auto lyrics = EventsOf(song.LyricsTrack());
    ASSERT_EQ(lyrics.size(), 5u);
    // The head is a meta of type 33 with one zero byte, the same type the reader drops when it
    // meets it in a file.
    EXPECT_TRUE(lyrics[0].IsMeta(33));
    EXPECT_EQ(lyrics[0].Data, std::string(1, '\0'));
    EXPECT_TRUE(lyrics[1].IsMeta(3));
    EXPECT_EQ(lyrics[1].Data, "Lyrics");
    // Index 3 is "lo ", whose tick of 480 comes from adding the deltas before it.
    EXPECT_EQ(lyrics[3].Tick, 480);
    // The end of track is moved to the song end, even though the last lyric is at 480.
    EXPECT_TRUE(lyrics[4].IsMeta(47));
    EXPECT_EQ(lyrics[4].Tick, 960);
    // The name event is stored but left out of EventCount, so five events count as four.
    EXPECT_EQ(song.LyricsTrack().EventCount, 4); // head, two lyrics, end; not the name

    // The prompter track gets the same head, name and end shape, with nothing else in it.
    auto prompter = EventsOf(song.PrompterTrack());
    ASSERT_EQ(prompter.size(), 3u);
    EXPECT_EQ(prompter[1].Data, "Suffloer");
    EXPECT_EQ(song.PrompterTrack().EventCount, 2);

    // Track 1 keeps its name (uncounted) and notes, not the lyrics.
    auto t1 = EventsOf(song.Tracks[1]);
    // Track 1 has head, name, four note events and end; the name is the one uncounted event.
    ASSERT_EQ(t1.size(), 7u);
    EXPECT_TRUE(t1[1].IsMeta(3));
    EXPECT_EQ(song.Tracks[1].EventCount, 6);
    // Tuples are tick, status, first data byte and second data byte. The note-offs come back with
    // velocity 64.
    EXPECT_EQ(
        ShortsOf(song.Tracks[1]),
        (std::vector<TShort>{
            {0, 0x90, 60, 100}, {480, 0x80, 60, 64}, {480, 0x90, 62, 90}, {960, 0x80, 62, 64}}));
    // Track 0: head, tempo, time signature, end; all counted.
    EXPECT_EQ(song.Tracks[0].EventCount, 4);
    // Every track, the two generated ones included, ends at the song end tick of 960.
    for (auto& t : song.Tracks)
        EXPECT_EQ(t.Events.back().Tick, 960);
}

TEST(Reader, TempoAndTimeSignatureMapsGetSpareEntries) {
    TSong song;
    TSmfBuilder smf(1, 96);
    // At division 96 the second tempo sits one quarter in, at tick 96. Its value of 0 is what the
    // test expects to read as 500000.
    smf.AddTrack().Tempo(0, 960000).TimeSig(0, 6, 3, 36, 8).Tempo(96, 0).EndOfTrack(0);
    smf.AddTrack().NoteOn(0, 0, 60, 1).NoteOff(192, 0, 60).EndOfTrack(0);
    ReadImage(song, smf.Build());
    // Three entries are two real tempos plus one spare entry. Count() and size() agree here.
    ASSERT_EQ(song.Tempos.Count(), 3);
    ASSERT_EQ(song.Tempos.size(), 3u);
    EXPECT_EQ(song.Tempos[0].Tempo, 960000);
    // 60000000 / 960000 = 62.5, which rounds to the even 62.
    EXPECT_EQ(song.Tempos[0].BPM, 62); // 62.5 rounds to even
    EXPECT_EQ(song.Tempos[0].OrigTempo, 960000);
    EXPECT_EQ(song.Tempos[0].FileTempo, 960000);
    EXPECT_EQ(song.Tempos[1].Tick, 96);
    EXPECT_EQ(song.Tempos[1].Tempo, 500000); // a tempo of 0 reads as 120 BPM
    EXPECT_EQ(song.Tempos[1].BPM, 120);
    EXPECT_EQ(song.Tempos[2].Tick, -1); // spare entry for the sentinel

    // The one time signature plus its spare entry gives a count of two.
    ASSERT_EQ(song.TimeSigns.Count(), 2);
    EXPECT_EQ(song.TimeSigns[0].Numerator, 6);
    // Exponent 3 gives a denominator of 2^3 = 8.
    EXPECT_EQ(song.TimeSigns[0].Denominator, 8);
    EXPECT_EQ(song.TimeSigns[0].ClocksPerClick, 36);
    EXPECT_EQ(song.TimeSigns[0].ThirtySecondsPerQuarter, 8);
    EXPECT_EQ(song.TimeSigns[0].Tick, 0);
    EXPECT_EQ(song.TimeSigns[1].Tick, -1);
}

TEST(Reader, SongWithoutMapsGetsTwoUnfilledEntries) {
    TSong song;
    // The file has no tempo or time signature event, only a note-on at tick 10.
    TSmfBuilder smf(0, 96);
    smf.AddTrack().NoteOn(10, 0, 60, 1).EndOfTrack(0);
    ReadImage(song, smf.Build());
    // Without any map event each map still gets two entries, and the first already carries the
    // unfilled tick -1.
    ASSERT_EQ(song.Tempos.size(), 2u);
    EXPECT_EQ(song.Tempos[0].Tick, -1);
    ASSERT_EQ(song.TimeSigns.size(), 2u);
    EXPECT_EQ(song.TimeSigns[0].Tick, -1);
}

TEST(Reader, MapEventsWithShortOrOddPayloadKeepTheParseInStep) {
    // A tempo event of four bytes and a time signature whose denominator
    // exponent does not fit: both stay in the track, the events after them are
    // read from the right place, and only fitting values make map entries.
    TSong song;
    // Raw writes the bytes exactly as given, so a meta length that does not match its type goes
    // into the file unchanged.
    TSmfBuilder smf(0, 96);
    smf.AddTrack()
        .Raw(0, {0xFF, 0x51, 4, 0x07, 0xA1, 0x20, 0x00})
        .Raw(0, {0xFF, 0x58, 4, 4, 9, 24, 8})
        .Raw(0, {0xFF, 0x51, 1, 0x07})
        .NoteOn(10, 0, 60, 100)
        .EndOfTrack(0);
    ReadImage(song, smf.Build());
    // The note-on is read intact at tick 10 only if each meta before it was skipped by its own
    // declared length.
    EXPECT_EQ(ShortsOf(song.Tracks[0]), (std::vector<TShort>{{10, 0x90, 60, 100}}));
    // A single tempo entry at tick 0 is made, and no time signature entry.
    EXPECT_EQ(song.Tempos[0].Tempo, 500000);
    EXPECT_EQ(song.Tempos[0].Tick, 0);
    EXPECT_EQ(song.Tempos[1].Tick, -1);
    EXPECT_EQ(song.TimeSigns[0].Tick, -1);
    // Head, the three odd metas, the note-on and end of track make six events; the metas keep
    // their declared payload sizes of 4, 4 and 1.
    auto t = EventsOf(song.Tracks[0]);
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[1].Data.size(), 4u);
    EXPECT_EQ(t[3].Length(), 1);
}

TEST(Reader, StoringRulesForChannelMessages) {
    // Each case feeds one raw channel message and names the single stored message it must become.
    struct Case {
        const char* name;
        std::initializer_list<int> bytes;
        TShort expected;
    };
    const Case cases[] = {
        {"note-on without velocity becomes note-off 17", {0x93, 60, 0}, {0, 0x83, 60, 17}},
        {"controller value 200 becomes 127", {0xB1, 7, 200}, {0, 0xB1, 7, 127}},
        {"note-off velocity 200 becomes 64", {0x82, 60, 200}, {0, 0x82, 60, 64}},
        {"note-on velocity 200 becomes 127", {0x90, 60, 200}, {0, 0x90, 60, 127}},
        {"program change has no second byte", {0xC4, 5}, {0, 0xC4, 5, 0}},
        {"pitch bend keeps both bytes", {0xE0, 1, 64}, {0, 0xE0, 1, 64}},
    };
    // Every case builds its own song, so the rules are checked one message at a time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSong song;
        TSmfBuilder smf(0, 96);
        smf.AddTrack().Raw(0, c.bytes).EndOfTrack(0);
        ReadImage(song, smf.Build());
        auto shorts = ShortsOf(song.Tracks[0]);
        ASSERT_EQ(shorts.size(), 1u);
        EXPECT_EQ(shorts[0], c.expected);
        // The first event is the head, so the stored message is the second one.
        const auto& e = *std::next(song.Tracks[0].Events.begin());
        // OrigData2 matches the stored value after the rules are applied, not the byte in the
        // file. For example, 200 is stored as 127 in both fields.
        EXPECT_EQ(e.OrigData2, c.expected.Data2);
        // Length counts the status byte: 2 for a program change, 3 for the other channel messages
        // here.
        EXPECT_EQ(e.Length(), (c.expected.Status & 0xF0) == 0xC0 ? 2 : 3);
    }
}

TEST(Reader, RunningStatusNoteOnWithoutVelocityIsNoteOff) {
    TSong song;
    TSmfBuilder smf(0, 96);
    // The bytes 64, 0 carry no status, so they reuse 0x92 from the note-on before them.
    smf.AddTrack().NoteOn(0, 2, 64, 80).Raw(96, {64, 0}).EndOfTrack(0);
    ReadImage(song, smf.Build());
    // Under running status as well, a velocity of 0 turns into a note-off with velocity 17.
    EXPECT_EQ(ShortsOf(song.Tracks[0]),
              (std::vector<TShort>{{0, 0x92, 64, 80}, {96, 0x82, 64, 17}}));
}

// Running status after a sysex, meta or real-time byte is allowed only when PrevCommandMode is
// set; without it the bare data bytes are an error.
TEST(Reader, RunningStatusAcrossOtherEventsDependsOnPrevCommandMode) {
    struct Case {
        const char* name;
        AByte between;
    };
    const Case cases[] = {
        {"sysex", {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
        {"meta", {0xFF, 0x01, 0x01, 'x'}},
        {"real-time byte", {0xF8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSmfBuilder smf(0, 96);
        // The data bytes 62, 100 at delta 10 have no status byte of their own.
        smf.AddTrack().NoteOn(0, 0, 60, 100).Raw(0, c.between).Raw(10, {62, 100}).EndOfTrack(0);
        // The same image is read under both settings.
        const AByte image = smf.Build();
        {
            TSong song;
            // With PrevCommandMode on, the bytes take 0x90 from the note-on before the event in
            // between.
            song.Config.PrevCommandMode = true;
            ReadImage(song, image);
            EXPECT_EQ(ShortsOf(song.Tracks[0]),
                      (std::vector<TShort>{{0, 0x90, 60, 100}, {10, 0x90, 62, 100}}));
        }
        // With the mode off the read must throw, and the message language follows song.Language.
        for (const char* lang : {"Deutsch", "English"}) {
            TSong song;
            song.Language = lang;
            song.Config.PrevCommandMode = false;
            try {
                ReadImage(song, image);
                ADD_FAILURE() << "no error";
            } catch (const lv::EMidiError& e) {
                EXPECT_STREQ(e.what(), std::string(lang) == "Deutsch" ? "Fehler in der MidiDatei!"
                                                                      : "Error in midifile!");
            }
        }
    }
}

// A sysex is stored with its status byte apart and the bytes after its length as Data.
TEST(Reader, SysexIsKeptWithItsBytesAfterTheLength) {
    TSong song;
    TSmfBuilder smf(0, 96);
    // Sysex without a third argument writes status 0xF0; the empty one with status 0xF0 leaves no
    // event.
    smf.AddTrack()
        .Sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
        .Sysex(0, {}, 0xF0) // empty: dropped
        .Sysex(5, {0x43, 0x10}, 0xF7)
        .Raw(300, {0xF8}) // a real-time byte is not kept but counts for the song length
        .EndOfTrack(0);
    // The real-time byte sits at 5 + 300 = 305 and the end of track follows at delta 0, so the
    // song ends at 305.
    ReadImage(song, smf.Build());
    auto t = EventsOf(song.Tracks[0]);
    // The four kept events are head, the 0xF0 sysex, the 0xF7 sysex and end.
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1].Status, 0xF0);
    EXPECT_EQ(t[1].Kind, lv::TEventKind::Long);
    EXPECT_EQ(t[1].MetaType, -1);
    // For a sysex Length is the number of data bytes, 5, including the closing 0xF7.
    EXPECT_EQ(t[1].Length(), 5);
    EXPECT_EQ(t[1].Data, std::string("\x7E\x7F\x09\x01\xF7", 5));
    EXPECT_EQ(t[2].Status, 0xF7);
    EXPECT_EQ(t[2].Tick, 5);
    EXPECT_EQ(song.Tracks[0].EventCount, 4);
    EXPECT_EQ(song.SongEndTick, 305);
}

// Each malformed file gets its own clear error.
TEST(Reader, StructuralErrorsAreReported) {
    // Kind tells which exception type a case must raise.
    enum Kind { Midi, Range };
    struct Case {
        const char* name;
        AByte image;
        Kind kind;
        const char* english; // nullptr: only the kind is checked
    };
    // withTrack wraps raw track bytes in a one-track file. The 14-byte header is followed by the
    // track chunk header, whose "MTrk" begins at byte 14.
    auto withTrack = [](std::initializer_list<int> body, int format = 0) {
        TSmfBuilder smf(format, 96);
        smf.AddTrack().Bytes(body);
        return smf.Build();
    };
    AByte badMagic = withTrack({0, 0xFF, 0x2F, 0});
    // Byte 3 is the last letter of "MThd".
    badMagic[3] = 'x';
    AByte badHeaderLength = withTrack({0, 0xFF, 0x2F, 0});
    // Byte 7 is the low byte of the header length, normally 6.
    badHeaderLength[7] = 7;
    AByte badTrackMagic = withTrack({0, 0xFF, 0x2F, 0});
    // Byte 14 is the first letter of the track magic.
    badTrackMagic[14] = 'X';
    AByte format256 = withTrack({0, 0xFF, 0x2F, 0});
    // Byte 8 is the high byte of the format word, so the format becomes 256.
    format256[8] = 1;
    AByte headerOnly = withTrack({0, 0xFF, 0x2F, 0});
    // Cutting at 14 keeps the header and removes the whole track chunk.
    headerOnly.resize(14); // the file ends where the first track should start

    // The English texts come from the default language of a fresh TSong.
    const Case cases[] = {
        {"header magic", badMagic, Midi, "Error in MidiDateiHeader - 1!"},
        {"header length", badHeaderLength, Midi, "Error in MidiDateiHeader - 2!"},
        {"track magic", badTrackMagic, Midi, "Error in TrackHeader - 1!"},
        {"end of track with data", withTrack({0, 0xFF, 0x2F, 2, 0, 0}), Midi,
         "Error in midi file!"},
        {"system common byte", withTrack({0, 0xF2, 0, 0, 0, 0xFF, 0x2F, 0}), Midi,
         "Error in midi file!"},
        {"byte 0xFD", withTrack({0, 0xFD, 0, 0xFF, 0x2F, 0}), Midi, "Error in midi file!"},
        {"data byte without status", withTrack({0, 60, 100, 0, 0xFF, 0x2F, 0}), Midi,
         "Error in midifile!"},
        {"data byte above 127", withTrack({0, 0x90, 0x90, 100, 0, 0xFF, 0x2F, 0}), Midi,
         "Error in Midifile at position: 26\rValue1 = 144\rshouldn't be greater than 127!"},
        {"format above 255", format256, Range, nullptr},
        {"no track at all", headerOnly, Range, nullptr},
        {"delta time beyond 32 bits", withTrack({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 1, 1}), Range,
         nullptr},
        {"ticks adding up past 32 bits",
         withTrack({0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0xF8, 0x01, 0xF8, 0, 0xFF, 0x2F, 0}), Range,
         nullptr},
    };
    // Each image must throw; the exception type must match the case's kind, and the text is
    // compared only when one is given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSong song;
        try {
            ReadImage(song, c.image);
            ADD_FAILURE() << "no error";
        } catch (const lv::EMidiError& e) {
            EXPECT_EQ(c.kind, Midi);
            if (c.english) {
                EXPECT_EQ(std::string(e.what()), c.english);
            }
        } catch (const lv::ERangeError& e) {
            EXPECT_EQ(c.kind, Range);
            // Range errors are checked only for having some message.
            EXPECT_NE(std::string(e.what()), "");
        }
    }
}

// A file cut short (a download broken off, a track without its end) keeps
// every event that can still be read whole; the track ends where its bytes end.
TEST(Reader, DamagedTailKeepsTheEventsBeforeIt) {
    // song(n) builds a format-1 file with a tempo track, a note track ending in a text meta, and n
    // - 2 more tracks. Each extra track holds a channel-1 note that ends at tick 300.
    auto song = [](int tracks) {
        TSmfBuilder smf(1, 96);
        smf.AddTrack().Tempo(0, 600000).EndOfTrack(0);
        auto& t = smf.AddTrack();
        t.NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).NoteOn(0, 0, 62, 90).NoteOff(96, 0, 62);
        t.Meta(0, 0x01, "tail text").EndOfTrack(0);
        for (int i = 2; i < tracks; ++i)
            smf.AddTrack().NoteOn(0, 1, 40, 80).NoteOff(300, 1, 40).EndOfTrack(0);
        return smf.Build();
    };
    // In the uncut file the note track's last four events run to tick 192.
    const AByte whole = song(2);
    const std::vector<TShort> allNotes{
        {0, 0x90, 60, 100}, {96, 0x80, 60, 64}, {96, 0x90, 62, 90}, {192, 0x80, 62, 64}};
    struct Case {
        const char* name;
        AByte image;
        std::vector<TShort> notes; // of the second track
        int tracks;
        int endTick;
    };
    // cut removes the given number of bytes from the end of the image.
    auto cut = [](AByte image, std::size_t drop) {
        image.resize(image.size() - drop);
        return image;
    };
    // Byte 11 is the low byte of the declared track count.
    auto declared = [](AByte image, int tracks) {
        image[11] = static_cast<std::uint8_t>(tracks);
        return image;
    };
    // The second track's chunk claims more bytes than it holds; a chunk
    // after it would start in its missing tail, so it ends the file.
    auto longChunk = [&] {
        TSmfBuilder smf(1, 96);
        smf.AddTrack().Tempo(0, 600000).EndOfTrack(0);
        // DeclaredLength sets the chunk length to 400 without adding bytes, so the chunk runs past
        // the end of the file.
        smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).DeclaredLength(400);
        return smf.Build();
    };
    // A format-0 song whose one track ends in the given bytes.
    auto oneTrack = [](std::initializer_list<int> tail) {
        TSmfBuilder smf(0, 96);
        // The note-off at delta 50 is the last complete event, which gives the expected end tick
        // of 50.
        smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(50, 0, 60).Bytes(tail);
        return smf.Build();
    };
    // firstThree drops the final note-off at tick 192, so the end tick falls back to 96.
    const std::vector<TShort> firstThree{allNotes.begin(), allNotes.end() - 1};
    // In "cut inside the text event", 8 bytes remove the end of track and the last four bytes of
    // the text, so all notes survive.
    const Case cases[] = {
        {"end of track missing", cut(whole, 4), allNotes, 2, 192},
        {"cut inside the text event", cut(whole, 8), allNotes, 2, 192},
        // end of track 4 bytes, text event 13, last note-off 4
        {"cut inside the last note-off", cut(whole, 4 + 13 + 2), firstThree, 2, 96},
        {"cut between two events", cut(whole, 4 + 13 + 4), firstThree, 2, 96},
        {"fewer tracks than declared", declared(whole, 3), allNotes, 2, 192},
        {"last track cut inside its note-off", cut(song(3), 6), allNotes, 3, 192},
        {"chunk longer than the file",
         longChunk(),
         {allNotes.begin(), allNotes.begin() + 2},
         2,
         96},
        {"meta length past the end", oneTrack({0, 0xFF, 0x01, 0x7F, 'a'}), {}, 1, 50},
        {"sysex length past the end", oneTrack({0, 0xF0, 0x81, 0x00, 1}), {}, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSong song;
        // None of these damaged images may throw.
        ASSERT_NO_THROW(ReadImage(song, c.image));
        EXPECT_EQ(song.TrackCount, c.tracks);
        // Each read track is followed by the two tracks the reader adds.
        ASSERT_EQ(song.Tracks.size(), static_cast<std::size_t>(c.tracks) + 2u);
        if (c.tracks == 1) {
            EXPECT_EQ(ShortsOf(song.Tracks[0]),
                      (std::vector<TShort>{{0, 0x90, 60, 100}, {50, 0x80, 60, 64}}));
        } else {
            EXPECT_EQ(ShortsOf(song.Tracks[1]), c.notes);
            EXPECT_EQ(song.Tempos[0].Tempo, 600000);
        }
        // The third track's note-off at tick 300 is cut off, so only its note-on at tick 0 remains
        // and the song end stays at 192.
        if (c.tracks == 3) {
            EXPECT_EQ(ShortsOf(song.Tracks[2]), (std::vector<TShort>{{0, 0x91, 40, 80}}));
        }
        EXPECT_EQ(song.SongEndTick, c.endTick);
        // Even a track that was cut short gets an end-of-track meta.
        for (const auto& t : song.Tracks)
            EXPECT_TRUE(t.Events.back().IsMeta(47));
    }
}

TEST(Reader, GermanMessagesFollowTheLanguage) {
    TSmfBuilder smf(0, 96);
    // An end of track that declares two data bytes is an error, as in the English case list.
    smf.AddTrack().Bytes({0, 0xFF, 0x2F, 2, 0, 0});
    // Build can be called again later, so the unchanged image is rebuilt from the same builder
    // below.
    AByte badTrackMagic = smf.Build();
    badTrackMagic[14] = 'X';
    const std::pair<AByte, const char*> cases[] = {
        {smf.Build(), "Fehler in der MidiDatei!"},
        {badTrackMagic, "Fehler im TrackHeader - 1!"},
    };
    for (const auto& [image, german] : cases) {
        TSong song;
        song.Language = "Deutsch";
        // The inner catch checks the German text and rethrows, so EXPECT_THROW still sees the
        // exception type.
        EXPECT_THROW(
            {
                try {
                    ReadImage(song, image);
                } catch (const lv::EMidiError& e) {
                    EXPECT_STREQ(e.what(), german);
                    throw;
                }
            },
            lv::EMidiError);
    }
}

TEST(Reader, TrackOfOnlyANameHasHeadNameAndEnd) {
    TSong song;
    TSmfBuilder smf(0, 96);
    // A track holding only a name and an end.
    smf.AddTrack().Name(0, "Piano").EndOfTrack(0);
    ReadImage(song, smf.Build());
    auto t = EventsOf(song.Tracks[0]);
    // The name stays between head and end, but EventCount leaves it out and counts two.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[0].IsMeta(33));
    EXPECT_EQ(t[1].Data, "Piano");
    EXPECT_TRUE(t[2].IsMeta(47));
    EXPECT_EQ(t[2].Length(), 0);
    EXPECT_EQ(song.Tracks[0].EventCount, 2);
}

// The song ends at the latest end of track: silence after the last note is
// part of it. A tempo event after the end of track keeps its tick.
TEST(Reader, SongEndsAtTheLatestEndOfTrack) {
    TSong song;
    TSmfBuilder smf(1, 480);
    // Track 0 has its note-off at 480, a tempo at 960 and its end at 1440.
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).Tempo(480, 400000).EndOfTrack(480);
    // Track 1 ends at tick 100, followed by a tempo event written after its end of track.
    smf.AddTrack()
        .NoteOn(0, 1, 60, 100)
        .NoteOff(100, 1, 60)
        .EndOfTrack(0)
        .Bytes({0, 0xFF, 0x51, 3, 1, 2, 3});
    ReadImage(song, smf.Build());
    // 1440, the latest end of track, becomes the song end, well after the last note-off.
    EXPECT_EQ(song.SongEndTick, 1440);
    auto t = EventsOf(song.Tracks[0]);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_TRUE(t[3].IsMeta(0x51));
    EXPECT_EQ(t[3].Tick, 960);
    EXPECT_EQ(t[4].Tick, 1440);
    // Track 1, which ended at 100, is stretched to the song end as well.
    EXPECT_EQ(song.Tracks[1].Events.back().Tick, 1440);

    // Events that count but are not kept (an empty lyric, a port) set the end
    // only as far as the end of track does.
    TSong dropped;
    TSmfBuilder two(0, 96);
    // The note-off is at 20, the empty lyric at 25, and the port meta and end at 28.
    two.AddTrack()
        .NoteOn(0, 0, 60, 100)
        .NoteOff(20, 0, 60)
        .Lyric(5, "")
        .Meta(3, 0x21, "\x01")
        .EndOfTrack(0);
    ReadImage(dropped, two.Build());
    // The song end is 28, the tick of the end of track.
    EXPECT_EQ(dropped.SongEndTick, 28);
}

TEST(Reader, BytesAfterEndOfTrackInsideTheChunkAreSkipped) {
    TSong song;
    TSmfBuilder smf(1, 96);
    // The bytes 0x90, 0x33 follow the end of track inside the same chunk.
    smf.AddTrack().NoteOn(0, 0, 60, 100).EndOfTrack(0).Bytes({0x90, 0x33});
    smf.AddTrack().NoteOn(5, 1, 61, 100).EndOfTrack(0);
    ReadImage(song, smf.Build());
    // Track 0 stops at its end of track, and track 1 is still read from its own chunk.
    EXPECT_EQ(ShortsOf(song.Tracks[0]), (std::vector<TShort>{{0, 0x90, 60, 100}}));
    EXPECT_EQ(ShortsOf(song.Tracks[1]), (std::vector<TShort>{{5, 0x91, 61, 100}}));
}

TEST(Reader, NoTracksLeavesLyricsAndPrompterTracks) {
    TSong song;
    // Format 1 with no track chunk at all is accepted here, unlike the image cut inside the header
    // chunks.
    TSmfBuilder smf(1, 96);
    ReadImage(song, smf.Build());
    EXPECT_EQ(song.TrackCount, 0);
    ASSERT_EQ(song.Tracks.size(), 2u);
    for (auto& t : song.Tracks) {
        // Each generated track holds three events, all at tick 0.
        EXPECT_EQ(t.Events.size(), 3u);
        EXPECT_EQ(t.Events.back().Tick, 0);
    }
    // With no notes, the melody list still holds two events.
    EXPECT_EQ(song.MelodyNoteCount(), 2);
}

// The line-mode system exclusive ends every lyric with a line break, but only
// when the lyric events are whole lines; syllables and lyrics that carry their
// own line breaks are read as they are.
TEST(Reader, LineModeOnlyForLyricEventsThatAreWholeLines) {
    // The line-mode sysex bytes are written after the default 0xF0 status.
    const AByte lineSysex{0x00, 0x20, 0x24, 0x00, 0x01, 0xF7};
    struct Case {
        const char* name;
        std::vector<std::string> lyrics; // 10 ticks apart, after the system exclusive
        std::vector<std::string> read;
    };
    // Each case lists the lyric texts written and the texts expected back.
    const Case cases[] = {
        {"a line per event, an empty one between verses",
         {"My Song", "The Band", "Hello my old friend", "", "Good to see you", "once again"},
         {"My Song\r", "The Band\r", "Hello my old friend\r", "\r", "Good to see you\r",
          "once again\r"}},
        {"syllables",
         {"Hel", "lo ", "my ", "old ", "friend", "good ", "to ", "see ", "you"},
         {"Hel", "lo ", "my ", "old ", "friend", "good ", "to ", "see ", "you"}},
        {"lines, then empty lines and a blank at the end",
         {"Hello my old friend", "good to see you", "\r", "\r", " "},
         {"Hello my old friend\r", "good to see you\r", "\r", "\r", " \r"}},
        {"syllables with line-break events, as this program writes them",
         {"Hello my", "\r", "old friend", "\r", "Good to see", "\r"},
         {"Hello my", "\r", "old friend", "\r", "Good to see", "\r"}},
        {"lines with their own line ends",
         {"Hello my friend\r", "Good to see you\r", "once again\r"},
         {"Hello my friend\r", "Good to see you\r", "once again\r"}},
        {"lines, one with its own line end",
         {"Hello my friend", "Good to see you\n", "once again"},
         {"Hello my friend\r", "Good to see you\n", "once again\r"}},
        {"lines with line marks",
         {"/Hello my friend", "/Good to see you", "/once again"},
         {"/Hello my friend", "/Good to see you", "/once again"}},
        {"mostly single words",
         {"Oh", "yeah", "baby", "come on", "now"},
         {"Oh", "yeah", "baby", "come on", "now"}},
        {"lines without blanks (Shift-JIS)",
         {"\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9",
          "\x82\xAB\x82\xAD\x82\xAF\x82\xB1\x82\xB3\x82\xB5"},
         {"\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9\r",
          "\x82\xAB\x82\xAD\x82\xAF\x82\xB1\x82\xB3\x82\xB5\r"}},
        {"characters without blanks (Shift-JIS)",
         {"\x82\xA0", "\x82\xA2", "\x82\xA4\x82\xA6"},
         {"\x82\xA0", "\x82\xA2", "\x82\xA4\x82\xA6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSmfBuilder smf(0, 96);
        auto& t = smf.AddTrack();
        t.Sysex(0, lineSysex);
        // The lyrics follow the sysex at 10-tick steps.
        for (const std::string& l : c.lyrics)
            t.Lyric(10, l);
        t.EndOfTrack(0);
        TSong song;
        ReadImage(song, smf.Build());
        EXPECT_EQ(LyricTexts(song), c.read);
    }

    // The decision covers the whole file: a lyric before the system exclusive
    // of another track is a line as well.
    TSmfBuilder smf(1, 96);
    smf.AddTrack().Lyric(0, "").Lyric(0, "First line here").EndOfTrack(0);
    smf.AddTrack().Sysex(0, lineSysex).Lyric(20, "Second line here").EndOfTrack(0);
    TSong song;
    ReadImage(song, smf.Build());
    EXPECT_EQ(LyricTexts(song),
              (std::vector<std::string>{"\r", "First line here\r", "Second line here\r"}));
}

TEST(Reader, KeptAndDroppedMetaTypes) {
    TSong song;
    TSmfBuilder smf(0, 96);
    // The inline notes say which metas stay and which of those EventCount includes.
    smf.AddTrack()
        .Meta(0, 0x21, std::string(1, '\x02'))     // port: dropped
        .Meta(0, 0x20, std::string(1, '\x01'))     // channel prefix: dropped
        .Meta(0, 0x01, "text")                     // kept, not counted
        .Meta(0, 0x01, "")                         // empty: dropped
        .Meta(0, 0x54, std::string(5, '\x00'))     // SMPTE offset: counted
        .Meta(0, 0x59, std::string("\x00\x00", 2)) // key signature: counted
        .Meta(0, 0x7F,
              std::string("\x43\x7B\x01\x00\x00\x00\x00", 7)) // sequencer specific, not counted
        .Meta(0, 0x4B, "x")                                   // unknown: dropped
        .EndOfTrack(0);
    ReadImage(song, smf.Build());
    std::vector<int> types;
    for (auto& e : song.Tracks[0].Events)
        types.push_back(e.MetaType);
    // Only the kept metas remain between the head (33) and the end (47).
    EXPECT_EQ(types, (std::vector<int>{33, 1, 0x54, 0x59, 0x7F, 47}));
    // Of the six kept events, head, 0x54, 0x59 and end are counted; the text and
    // sequencer-specific events are not.
    EXPECT_EQ(song.Tracks[0].EventCount, 4);
    // The head keeps its single zero byte whatever port value the file had.
    EXPECT_EQ(song.Tracks[0].Events.front().Data, std::string(1, '\0'));
    // The sequencer-specific event in this format-0 track gives one chord count, attached to track
    // 0.
    EXPECT_EQ(song.XFChordCount, 1);
    EXPECT_EQ(song.XFChordTrack, 0);
}

TEST(Reader, XFChordsCountOnlyInFormat0) {
    TSong song;
    TSmfBuilder smf(1, 96);
    // The same sequencer-specific meta in a format-1 file.
    smf.AddTrack().Meta(0, 0x7F, std::string("\x43\x7B\x01\x00\x00\x00\x00", 7)).EndOfTrack(0);
    ReadImage(song, smf.Build());
    // The chord count stays 0 and the chord track stays -1.
    EXPECT_EQ(song.XFChordCount, 0);
    EXPECT_EQ(song.XFChordTrack, -1);
}

TEST(Reader, BassProgramsMarkTheirChannels) {
    TSong song;
    TSmfBuilder smf(0, 96);
    // Programs 33 and 40 on channels 1 and 2 mark their channels; 41 on channel 3 and 32 on
    // channel 4 do not.
    smf.AddTrack()
        .Program(0, 1, 33)
        .Program(0, 2, 40)
        .Program(0, 3, 41)
        .Program(0, 4, 32)
        .EndOfTrack(0);
    ReadImage(song, smf.Build());
    std::array<bool, 16> expected{};
    expected[1] = expected[2] = true;
    EXPECT_EQ(song.BassChannels, expected);
}

TEST(Reader, MelodyNotesComeFromTheFirstTrackWithMelodyNotes) {
    TSong song;
    // MelodyTrack 3 matches the notes on channel 3 below.
    song.Config.MelodyTrack = 3;
    TSmfBuilder smf(1, 96);
    // Track 0's only channel-3 note has velocity 0, so it gives no melody notes.
    smf.AddTrack().NoteOn(0, 0, 40, 100).NoteOn(0, 3, 41, 0).EndOfTrack(0); // vel 0 only
    // Track 1 has note-ons at 10 and 30 with a note-off between them at 20.
    smf.AddTrack().NoteOn(10, 3, 60, 90).NoteOff(10, 3, 60).NoteOn(10, 3, 62, 80).EndOfTrack(5);
    // Track 2's note-on at 200 is not collected, because an earlier track already supplied melody
    // notes.
    smf.AddTrack().NoteOn(200, 3, 70, 90).EndOfTrack(0);
    ReadImage(song, smf.Build());
    auto notes = std::vector<lv::TMidiEvent>(song.MelodyNotes.begin(), song.MelodyNotes.end());
    // The melody list holds head, the two note-ons of track 1 and an end; the note-off is not
    // listed.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(song.MelodyNoteCount(), 4);
    EXPECT_TRUE(notes[0].IsMeta(33));
    EXPECT_EQ(notes[1].Tick, 10);
    EXPECT_EQ(notes[1].OrigData1, 60);
    EXPECT_EQ(notes[2].Tick, 30);
    EXPECT_EQ(notes[2].Data2, 80);
    EXPECT_TRUE(notes[3].IsMeta(47));
    // The melody end lies at the song end of 200, not at track 1's end at 35.
    EXPECT_EQ(notes[3].Tick, 200);
}

TEST(Reader, DrumBankSelectIsDroppedUnlessTheTrackHasAFineOne) {
    TSong song;
    TSmfBuilder smf(1, 96);
    // Two coarse drum bank selects on channel 9 before a note.
    smf.AddTrack().Control(0, 9, 0, 1).Control(0, 9, 0, 2).NoteOn(0, 9, 36, 100).EndOfTrack(0);
    // Here a fine select on controller 32 follows the coarse one.
    smf.AddTrack().Control(0, 9, 0, 1).Control(0, 9, 32, 2).NoteOn(0, 9, 36, 100).EndOfTrack(0);
    // A coarse drum select alone.
    smf.AddTrack().Control(0, 9, 0, 1).EndOfTrack(0);
    ReadImage(song, smf.Build());
    // Only the second coarse select, value 2, remains in track 0.
    EXPECT_EQ(ShortsOf(song.Tracks[0]), (std::vector<TShort>{{0, 0xB9, 0, 2}, {0, 0x99, 36, 100}}));
    EXPECT_EQ(song.Tracks[0].EventCount, 4);
    // With the fine select present, all three messages are kept.
    EXPECT_EQ(ShortsOf(song.Tracks[1]).size(), 3u);
    EXPECT_TRUE(ShortsOf(song.Tracks[2]).empty());
    // The dropped select leaves only head and end to count.
    EXPECT_EQ(song.Tracks[2].EventCount, 2);
}

// ---- prompter signature -----------------------------------------------------

namespace {

// The signature on one controller and channel, starting at the given delta.
TTrackBuilder& Signature(TTrackBuilder& t, int ch, int controller, std::uint32_t firstDelta = 0,
                         std::uint32_t lastDelta = 0) {
    // The signature opens with the value 24 on the given controller and channel.
    t.Control(firstDelta, ch, controller, 24);
    // Each character of the text follows at delta 0 as one controller value.
    for (char c : std::string("Quillet MX-40"))
        t.Control(0, ch, controller, c);
    // The value 25 closes the signature; firstDelta and lastDelta set where it starts and how long
    // it lasts.
    return t.Control(lastDelta, ch, controller, 25);
}

} // namespace

// The whole signature must fit before tick 300, as the three border cases show.
TEST(Reader, PrompterSignatureIsRecognised) {
    struct Case {
        const char* name;
        std::uint32_t firstDelta, lastDelta;
        int expectedTrack;
    };
    const Case cases[] = {
        {"complete within 300 ticks", 0, 299, 1},
        {"end value at tick 300", 0, 300, -1},
        {"start at tick 300", 300, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSong song;
        TSmfBuilder smf(1, 96);
        smf.AddTrack().EndOfTrack(0);
        // The signature sits in track 1 on channel 15, controller 98.
        Signature(smf.AddTrack(), 15, 98, c.firstDelta, c.lastDelta).EndOfTrack(0);
        ReadImage(song, smf.Build());
        // -1 means no prompter track was found.
        EXPECT_EQ(song.PrompterTrackIndex, c.expectedTrack);
        if (c.expectedTrack >= 0) {
            EXPECT_EQ(song.PrompterController, 98);
            EXPECT_EQ(song.PrompterChannel, 15);
        }
    }
}

TEST(Reader, FirstCompleteSignatureOfATrackWins) {
    TSong song;
    TSmfBuilder smf(0, 96);
    auto& t = smf.AddTrack();
    // Two complete signatures in one track: controller 80 on channel 2 first, then controller 81
    // on channel 3.
    Signature(t, 2, 80);
    Signature(t, 3, 81);
    t.EndOfTrack(0);
    ReadImage(song, smf.Build());
    // The one found first fixes controller and channel.
    EXPECT_EQ(song.PrompterTrackIndex, 0);
    EXPECT_EQ(song.PrompterController, 80);
    EXPECT_EQ(song.PrompterChannel, 2);
}

TEST(Reader, RestartValueMovesTheSignatureToAnotherController) {
    // A 24 on another controller before the first character restarts there.
    TSong song;
    TSmfBuilder smf(0, 96);
    auto& t = smf.AddTrack();
    // A lone 24 on controller 10, channel 0.
    t.Control(0, 0, 10, 24);
    // The full signature on controller 20, channel 1 comes right after.
    Signature(t, 1, 20);
    t.EndOfTrack(0);
    ReadImage(song, smf.Build());
    EXPECT_EQ(song.PrompterTrackIndex, 0);
    EXPECT_EQ(song.PrompterController, 20);
    EXPECT_EQ(song.PrompterChannel, 1);
}

namespace {

// Track 1 holds a channel-15 note pair at ticks 0 and 3, the signature at 3, a melody note at 3,
// and at 53 controller 98 with value 65 plus a volume change on channel 15.
AByte SongWithOldPrompterData() {
    TSmfBuilder smf(1, 96);
    smf.AddTrack().Tempo(0, 500000).EndOfTrack(0);
    auto& t = smf.AddTrack();
    t.NoteOn(0, 15, 36, 3).NoteOn(3, 15, 36, 0);
    Signature(t, 15, 98);
    t.NoteOn(0, 0, 60, 100).Control(50, 15, 98, 65).Control(0, 15, 7, 100).EndOfTrack(0);
    return smf.Build();
}

} // namespace

TEST(Reader, OldPrompterCommandsAreRemovedOnYes) {
    // The question shows track 1 and, for channel 15, the midi channel 16.
    const std::pair<const char*, const char*> cases[] = {
        {"English", "Sufflör support is switched off!\rBut Sufflör commands were found:\r"
                    "Track: 1, midi channel: 16\rShall they be removed?"},
        {"Deutsch", "Die Unterstützung für den Sufflör ist ausgeschaltet!\rEs wurden aber "
                    "Sufflör-Befehle gefunden:\rSpur: 1, Midikanal: 16\rSollen diese entfernt "
                    "werden?"},
    };
    // Each language gets its own fake dialog, which answers yes once.
    for (const auto& [language, question] : cases) {
        TFakeDialogs dialogs;
        dialogs.Answers = {true};
        TSong song;
        lv::TSongContext ctx;
        ctx.Dialogs = &dialogs;
        song.Language = language;
        ReadImage(song, ctx, SongWithOldPrompterData());
        ASSERT_EQ(dialogs.Log.size(), 1u);
        EXPECT_TRUE(dialogs.Log[0].IsQuestion);
        EXPECT_EQ(dialogs.Log[0].Caption, "Lyrivox");
        EXPECT_EQ(dialogs.Log[0].Text, question);
        // After a yes, only the channel-0 note and the volume controller remain; the channel-15
        // note pair, the signature and controller 98 are gone.
        EXPECT_EQ(ShortsOf(song.Tracks[1]),
                  (std::vector<TShort>{{3, 0x90, 60, 100}, {53, 0xBF, 7, 100}}));
        // Head, the two remaining messages and end make four.
        EXPECT_EQ(song.Tracks[1].EventCount, 4);
    }
}

TEST(Reader, OldPrompterCommandsStayOnNo) {
    TFakeDialogs dialogs;
    dialogs.Answers = {false};
    TSong song;
    lv::TSongContext ctx;
    ctx.Dialogs = &dialogs;
    ReadImage(song, ctx, SongWithOldPrompterData());
    EXPECT_EQ(dialogs.Log.size(), 1u);
    // With a no, 2 note events, 15 signature values, controller 98, the melody note and the volume
    // controller make 20 messages.
    EXPECT_EQ(ShortsOf(song.Tracks[1]).size(), 20u);
}

TEST(Reader, OldPrompterCommandsGoWithoutAskingWhenPrompterSupportIsOn) {
    for (int mode = 0; mode < 2; ++mode) {
        TFakeDialogs dialogs;
        TSong song;
        lv::TSongContext ctx;
        ctx.Dialogs = &dialogs;
        // In both modes the commands are removed without any question: with prompter support on,
        // or in batch mode.
        if (mode == 0)
            song.Config.PrompterEnabled = true;
        else
            ctx.BatchMode = true;
        ReadImage(song, ctx, SongWithOldPrompterData());
        EXPECT_TRUE(dialogs.Log.empty());
        // The same two messages as after a yes remain.
        EXPECT_EQ(ShortsOf(song.Tracks[1]).size(), 2u);
    }
}

TEST(Reader, PrompterQuestionNamesTheTrackInFormat0) {
    TFakeDialogs dialogs;
    TSong song;
    lv::TSongContext ctx;
    ctx.Dialogs = &dialogs;
    TSmfBuilder smf(0, 96);
    // Signature on channel 4 in the one track of a format-0 file.
    Signature(smf.AddTrack(), 4, 98).EndOfTrack(0);
    ReadImage(song, ctx, smf.Build());
    ASSERT_EQ(dialogs.Log.size(), 1u);
    // The question counts this track from 0 and the channel from 1.
    EXPECT_NE(dialogs.Log[0].Text.find("Track: 0, midi channel: 5"), std::string::npos);
}

TEST(Reader, PrompterStartNoteIsOnlySoughtNearTheStart) {
    // The start note at tick 101 lies after a non-matching event past tick 100.
    TSong song;
    song.Config.PrompterEnabled = true;
    TSmfBuilder smf(0, 96);
    auto& t = smf.AddTrack();
    Signature(t, 15, 98);
    // The channel-0 note at tick 101 comes before the channel-15 start note at the same tick.
    t.NoteOn(101, 0, 60, 100).NoteOn(0, 15, 36, 3).NoteOff(10, 15, 36).EndOfTrack(0);
    ReadImage(song, smf.Build());
    // The start note and its note-off stay, while the signature is removed.
    EXPECT_EQ(ShortsOf(song.Tracks[0]),
              (std::vector<TShort>{{101, 0x90, 60, 100}, {101, 0x9F, 36, 3}, {111, 0x8F, 36, 64}}));
}

TEST(Reader, OldPrompterCommandsAreRemovedFromAnyTrackNumber) {
    // Track numbers above 254 are as good as any other.
    TSong song;
    song.Config.PrompterEnabled = true;
    TSmfBuilder smf(1, 96);
    // 300 empty tracks come first, so the signature track has index 300.
    for (int k = 0; k < 300; ++k)
        smf.AddTrack().EndOfTrack(0);
    Signature(smf.AddTrack(), 15, 98).NoteOn(0, 0, 60, 100).EndOfTrack(0);
    ReadImage(song, smf.Build());
    EXPECT_EQ(song.PrompterTrackIndex, 300);
    // The signature is removed from that track, leaving only the note.
    EXPECT_EQ(ShortsOf(song.Tracks[300]), (std::vector<TShort>{{0, 0x90, 60, 100}}));
}

TEST(Reader, BeatsPerMinuteRoundHalvesToEvenAndStayInTheirField) {
    struct Case {
        std::uint32_t tempo;
        int bpm;
    };
    // 60000000 / 480000 = 125 exactly. Tempo 1 would give 60000000 and is capped at 65535.
    // 60000000 / 16777215 is about 3.58, giving 4. Tempo 0 reads as 120.
    const Case cases[] = {{960000, 62}, {480000, 125}, {1, 65535}, {0xFFFFFF, 4}, {0, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tempo);
        TSong song;
        TSmfBuilder smf(0, 96);
        // Each tempo is the only map event of its file, so it lands in Tempos[0].
        smf.AddTrack().Tempo(0, c.tempo).EndOfTrack(0);
        ReadImage(song, smf.Build());
        EXPECT_EQ(song.Tempos[0].BPM, c.bpm);
    }
}
