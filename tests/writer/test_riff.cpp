// Songs in a RIFF wrapper ("RIFF" .. "RMID" .. "data"): they open from the
// MIDI file inside, save back into their own wrapper byte for byte, with the
// sizes fitted when the song grows or shrinks and every other chunk kept, and
// mido reads the inner file. A wrapper without its data is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SmfBuilder.h"
#include "SongFixture.h"
#include "WriterTestSupport.h"
#include "lyrics/TextView.h"
#include "model/Errors.h"
#include "model/Riff.h"
#include "session/OpenSong.h"
#include "writer/Writer.h"

using namespace lvtest;

namespace {

void PutLe32(AByte& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

std::uint32_t Le32(const AByte& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

AByte Chunk(const char* name, const std::string& data) {
    AByte c(name, name + 4);
    PutLe32(c, static_cast<std::uint32_t>(data.size()));
    c.insert(c.end(), data.begin(), data.end());
    if (data.size() % 2) c.push_back(0);
    return c;
}

// "RIFF" size "RMID", the chunks before, "data" with the inner file (padded
// when odd), the chunks after.
AByte Wrap(const AByte& inner, const std::vector<AByte>& before, const std::vector<AByte>& after) {
    AByte body = {'R', 'M', 'I', 'D'};
    for (const AByte& c : before)
        body.insert(body.end(), c.begin(), c.end());
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    PutLe32(body, static_cast<std::uint32_t>(inner.size()));
    body.insert(body.end(), inner.begin(), inner.end());
    if (inner.size() % 2) body.push_back(0);
    for (const AByte& c : after)
        body.insert(body.end(), c.begin(), c.end());
    AByte out = {'R', 'I', 'F', 'F'};
    PutLe32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A song with a lyric; extra makes its length odd or even.
AByte Inner(bool odd) {
    TSmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2).EndOfTrack(0);
    auto& t = smf.AddTrack();
    t.Lyric(0, "Riff").Lyric(0, "\r").Lyric(0, "Band").Lyric(0, "\r");
    t.NoteOn(1920, 0, 60, 100).Lyric(0, "la ").NoteOff(400, 0, 60);
    t.NoteOn(80, 0, 62, 100).Lyric(0, odd ? "lo" : "li").NoteOff(400, 0, 62);
    t.EndOfTrack(480);
    AByte image = smf.Build();
    // Written once by the program, so that saving it again is the same file.
    lv::TSong song;
    lv::OpenSongFromImage(song, image, "song.mid");
    image = lv::BuildFormat1Image(song);
    if ((image.size() % 2 == 1) != odd) {
        // One byte more in the title: the other parity.
        song.Lyrics[0].Text += "!";
        lv::TSongContext ctx;
        lv::RebuildLyricEvents(song, ctx);
        image = lv::BuildFormat1Image(song);
    }
    return image;
}

// The data chunk of a wrapped image, by walking its chunks.
AByte DataOf(const AByte& image) {
    for (std::size_t at = 12; at + 8 <= image.size();) {
        const std::uint32_t size = Le32(image, at + 4);
        if (std::string(image.begin() + at, image.begin() + at + 4) == "data")
            return AByte(image.begin() + at + 8, image.begin() + at + 8 + size);
        at += 8 + size + size % 2;
    }
    return {};
}

TEST(RiffSongs, OpenAndSaveBackInTheirOwnWrapperByteForByte) {
    const AByte info = Chunk("LIST", "INFOINAM\x05\0\0\0Riff\0\0");
    const AByte disp = Chunk("DISP", "\x01\0\0\0odd");
    for (const bool odd : {false, true})
        for (const auto& [before, after] :
             std::vector<std::pair<std::vector<AByte>, std::vector<AByte>>>{
                 {{}, {}}, {{disp}, {info}}, {{info, disp}, {}}}) {
            SCOPED_TRACE(std::string(odd ? "odd" : "even") + " inner file, " +
                         std::to_string(before.size()) + " chunks before, " +
                         std::to_string(after.size()) + " after");
            const AByte inner = Inner(odd);
            ASSERT_EQ(inner.size() % 2, odd ? 1u : 0u);
            const AByte file = Wrap(inner, before, after);
            lv::TSong song;
            lv::OpenSongFromImage(song, file, "song.rmi");
            ASSERT_TRUE(song.SongLoaded);
            EXPECT_TRUE(song.Riff.Present);
            ASSERT_GE(song.Lyrics.Count(), 6);
            EXPECT_EQ(song.Lyrics[4].Text, "la ");
            EXPECT_EQ(lv::BuildFormat1Image(song), file);
            // Format 0 goes into the same wrapper too.
            const AByte format0 = lv::BuildFormat0Image(song, "song.rmi");
            const AByte inner0 = DataOf(format0);
            ASSERT_GE(inner0.size(), 14u);
            EXPECT_EQ(std::string(inner0.begin(), inner0.begin() + 4), "MThd");
            EXPECT_EQ(inner0[9], 0); // format 0
            EXPECT_EQ(Le32(format0, 4), format0.size() - 8);
            EXPECT_EQ(std::string(format0.begin() + 8, format0.begin() + 12), "RMID");
        }
}

// A longer or shorter song: the data chunk and the RIFF size follow it, the
// pad byte comes and goes, the chunk after it stays, and mido reads the new
// lyric from the inner file.
TEST(RiffSongs, EditedSongsFitTheSizesAndMidoReadsTheInnerFile) {
    const AByte info = Chunk("LIST", "INFOICOP\x03\0\0\0me\0\0");
    for (const bool odd : {false, true}) {
        SCOPED_TRACE(odd ? "odd" : "even");
        lv::TSong song;
        lv::OpenSongFromImage(song, Wrap(Inner(odd), {}, {info}), "song.rmi");
        ASSERT_TRUE(song.SongLoaded);
        for (const char* grown : {"lo-o-o", "lo-o-o!", "l"}) {
            song.Lyrics[5].Text = grown;
            lv::TSongContext ctx;
            lv::RebuildLyricEvents(song, ctx);
            const AByte saved = lv::BuildFormat1Image(song);
            const AByte inner = DataOf(saved);
            ASSERT_FALSE(inner.empty());
            EXPECT_EQ(Le32(saved, 4), saved.size() - 8);
            EXPECT_EQ(inner.size() % 2 == 1 ? 1u : 0u,
                      saved.size() - 20 - inner.size() - info.size());
            EXPECT_TRUE(
                std::equal(info.begin(), info.end(), saved.end() - static_cast<long>(info.size())));
            std::vector<std::string> lyrics;
            for (const auto& [tick, text] : MidoMetaEvents(inner, 5))
                lyrics.push_back(text);
            ASSERT_GE(lyrics.size(), 6u);
            EXPECT_EQ(lyrics[4], "la ");
            EXPECT_EQ(lyrics[5], grown);
            // Saved and opened again: the same song.
            lv::TSong again;
            lv::OpenSongFromImage(again, saved, "song.rmi");
            EXPECT_EQ(SyllableRows(again), SyllableRows(song));
            EXPECT_EQ(lv::BuildFormat1Image(again), saved);
        }
    }
}

TEST(RiffSongs, AWrapperWithoutItsDataIsRefusedInBothLanguages) {
    const AByte inner = Inner(false);
    AByte cut = Wrap(inner, {}, {});
    cut.resize(cut.size() - 10);
    AByte noData = Wrap(inner, {}, {});
    noData[12] = 'D'; // "Data" is another chunk
    for (const AByte& file : {cut, noData})
        for (const char* language : {"Deutsch", "Englisch"}) {
            lv::TSong song;
            song.Language = language;
            try {
                lv::OpenSongFromImage(song, file, "song.rmi");
                ADD_FAILURE() << "opened";
            } catch (const lv::EMidiError& e) {
                EXPECT_EQ(std::string(e.what()),
                          std::string(language) == "Deutsch"
                              ? "Fehler in der RIFF-Mididatei: der \"data\"-Block mit dem Song "
                                "fehlt oder ist unvollständig!"
                              : "Error in RIFF midi file: the \"data\" chunk holding the song is "
                                "missing or cut off!");
            }
            EXPECT_FALSE(song.SongLoaded);
            EXPECT_FALSE(song.Riff.Present);
        }
    // A plain file has no wrapper, and saving it adds none.
    lv::TSong plain;
    lv::OpenSongFromImage(plain, inner, "song.mid");
    EXPECT_FALSE(plain.Riff.Present);
    EXPECT_EQ(lv::BuildFormat1Image(plain), inner);
}

} // namespace
