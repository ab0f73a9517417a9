// Nothing a producer put into a song is lost by the everyday commands: over a
// library of generated real-shaped karaoke songs and every song of the corpus,
//   the first open finds what a generated file holds (lines, syllables,
//     notes, notices);
//   open -> save -> open keeps every lyric entry (tick and text), note and
//     copyright notice, and mido reads the same notes from the saved file;
//   a song read from soft-karaoke text events keeps its text form when saved;
//   a saved song saved again gives the same bytes;
//   the lyric text exported and imported again changes nothing;
//   enhanced and standard LRC exported and imported again change nothing;
//   linking keeps every syllable, also through the next save;
//   format 0 written as format 1 and back keeps entries, notes and notices.
// Every failure names the song and its first difference; at the end of each
// property the failing songs are counted by shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>

#include "Corpus.h"
#include "FakeDialogs.h"
#include "KaraokeSongs.h"
#include "SmfBuilder.h"
#include "lyrics/Linking.h"
#include "model/LyricHeader.h"
#include "session/Session.h"

using namespace lvtest;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kGeneratedSongs = 400;

// A song of the library: generated (with what it holds) or from the corpus.
struct TLibrarySong {
    std::string Name;
    lv::AByte Image;
    std::vector<std::string> Shapes;
    const TKaraokeSong* Generated = nullptr;
};

const std::vector<TKaraokeSong>& Generated() {
    static const std::vector<TKaraokeSong> songs = KaraokeLibrary(kGeneratedSongs);
    return songs;
}

std::vector<TLibrarySong> Library(const std::string& which) {
    std::vector<TLibrarySong> out;
    if (which == "generated") {
        for (const TKaraokeSong& g : Generated())
            out.push_back({g.Name, g.Image, g.Shapes, &g});
    } else {
        for (const std::string& path : CorpusFiles({".mid", ".MID", ".kar", ".KAR"}))
            out.push_back({fs::relative(path, CorpusDir()).string(),
                           ReadFileBytes(path),
                           {"corpus"},
                           nullptr});
    }
    return out;
}

// --- what a round trip must keep --------------------------------------------

using TEntry = std::pair<std::int32_t, std::string>;
using TNote = std::tuple<std::int32_t, int, int, int>; // tick, status, key, velocity

struct TSnapshot {
    std::vector<TEntry> Entries; // the whole syllable table
    std::vector<TNote> Notes;    // every note-on and note-off, sorted
    std::vector<std::string> Copyrights;
    std::int32_t SongEndTick = 0;
};

TSnapshot Snapshot(const lv::TSong& song) {
    TSnapshot s;
    const std::int32_t count = std::min<std::int32_t>(
        song.Lyrics.Count(), static_cast<std::int32_t>(song.Lyrics.Entries().size()));
    for (std::int32_t i = 0; i < count; ++i)
        s.Entries.emplace_back(song.Lyrics.Entries()[static_cast<std::size_t>(i)].Tick,
                               song.Lyrics.Entries()[static_cast<std::size_t>(i)].Text);
    for (std::size_t t = 0; t < song.TrackCount && t < song.Tracks.size(); ++t)
        for (const auto& e : song.Tracks[t].Events) {
            if (e.Kind == lv::TEventKind::Short && (e.Status & 0xE0) == 0x80)
                s.Notes.emplace_back(e.Tick, e.Status, e.Data1, e.Data2);
            if (e.IsMeta(2)) s.Copyrights.push_back(e.Data);
        }
    std::sort(s.Notes.begin(), s.Notes.end());
    std::sort(s.Copyrights.begin(), s.Copyrights.end());
    s.SongEndTick = song.SongEndTick;
    return s;
}

std::string Printable(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Show(const TEntry& e) {
    return std::to_string(e.first) + " " + Printable(e.second);
}
std::string Show(const TNote& n) {
    char text[48];
    std::snprintf(text, sizeof text, "%d %02X %d %d", std::get<0>(n), std::get<1>(n),
                  std::get<2>(n), std::get<3>(n));
    return text;
}
std::string Show(const std::string& s) {
    return Printable(s);
}

// "" when equal, else where the lists first part.
template <typename T>
std::string FirstDifference(const char* what, const std::vector<T>& before,
                            const std::vector<T>& after) {
    if (before == after) return "";
    std::ostringstream out;
    out << what << ": " << before.size() << " before, " << after.size() << " after; ";
    const std::size_t n = std::min(before.size(), after.size());
    std::size_t i = 0;
    while (i < n && before[i] == after[i])
        ++i;
    out << "first difference at " << i << ": ";
    out << (i < before.size() ? Show(before[i]) : std::string("(none)")) << " became "
        << (i < after.size() ? Show(after[i]) : std::string("(none)"));
    return out.str();
}

std::string Compare(const TSnapshot& before, const TSnapshot& after, bool entries = true) {
    std::string d;
    if (entries && !(d = FirstDifference("entries", before.Entries, after.Entries)).empty())
        return d;
    if (!(d = FirstDifference("notes", before.Notes, after.Notes)).empty()) return d;
    return FirstDifference("copyright notices", before.Copyrights, after.Copyrights);
}

// --- running the commands -------------------------------------------------------

// A session as the command line runs one: questions answered No, except
// where a command answers them itself.
struct TOpened {
    TFakeDialogs Dialogs;
    lv::TSession Session{&Dialogs};
    lv::TSong& Song() { return Session.Song(); }
};

// "" when the song opened, else why not.
std::string OpenImage(TOpened& o, const lv::AByte& image, const std::string& name) {
    try {
        o.Session.OpenImage(image, name);
    } catch (const std::exception& e) {
        return std::string("does not open: ") + e.what();
    }
    return o.Session.Loaded() ? "" : "does not open";
}

std::string OpenFile(TOpened& o, const std::string& path) {
    try {
        o.Session.Open(path);
    } catch (const std::exception& e) {
        return std::string("the saved file does not open: ") + e.what();
    }
    return o.Session.Loaded() ? "" : "the saved file does not open";
}

std::string SaveAs(TOpened& o, const std::string& path,
                   lv::TSaveFormat format = lv::TSaveFormat::Source) {
    try {
        if (o.Session.SaveAs(path, format)) return "";
    } catch (const std::exception& e) {
        return std::string("save fails: ") + e.what();
    }
    return "save fails" +
           (o.Dialogs.Log.empty() ? std::string() : ": " + o.Dialogs.Log.back().Text);
}

// Shapes every library has plenty of; the others are the awkward ones.
bool IsPlainShape(const std::string& shape) {
    for (const char* plain :
         {"kar", "lyric", "format0", "format1", "duet", "ascii", "latin1", "corpus"})
        if (shape == plain) return true;
    return false;
}

// Runs a property over the library: check returns "" or the first
// difference; a failure names the song. The failing songs are counted by
// shape at the end.
class SongRoundTrip : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "corpus") LV_NEED_CORPUS();
        Dir = MakeTempDir("lv-song-roundtrip");
    }
    void TearDown() override {
        std::error_code ec;
        if (!Dir.empty()) fs::remove_all(Dir, ec);
    }

    template <typename Check> void ForEverySong(Check check) {
        // Failing and all songs by shape, and by the one awkward shape a song
        // carries alone ("plain": none).
        std::map<std::string, std::pair<int, int>> byShape, alone;
        int failing = 0, songs = 0;
        for (const TLibrarySong& song : Library(GetParam())) {
            // Corpus files that are no readable song at all are not round-tripped.
            if (!song.Generated) {
                TOpened probe;
                if (!OpenImage(probe, song.Image, song.Name).empty()) continue;
            }
            ++songs;
            const std::string work = Dir + "/" + std::to_string(songs);
            fs::create_directories(work);
            std::string difference;
            try {
                difference = check(song, work);
            } catch (const std::exception& e) {
                difference = std::string("throws: ") + e.what();
            }
            std::vector<std::string> awkward;
            for (const std::string& s : song.Shapes) {
                ++byShape[s].second;
                if (!difference.empty()) ++byShape[s].first;
                if (!IsPlainShape(s)) awkward.push_back(s);
            }
            if (awkward.size() <= 1) {
                auto& n = alone[awkward.empty() ? "plain" : awkward[0]];
                ++n.second;
                if (!difference.empty()) ++n.first;
            }
            if (!difference.empty()) {
                ++failing;
                ADD_FAILURE() << song.Name << ": " << difference;
            }
            std::error_code ec;
            fs::remove_all(work, ec);
        }
        if (GetParam() == "generated") {
            EXPECT_EQ(songs, static_cast<int>(kGeneratedSongs));
        }
        std::ostringstream summary;
        summary << failing << " of " << songs << " songs fail";
        if (failing) {
            summary << "; by shape:";
            for (const auto& [shape, n] : byShape)
                if (n.first) summary << " " << shape << " " << n.first << "/" << n.second;
            summary << "; songs with one awkward shape alone:";
            for (const auto& [shape, n] : alone)
                summary << " " << shape << " " << n.first << "/" << n.second;
        }
        std::printf("[ summary  ] %s\n", summary.str().c_str());
    }

    std::string Dir;
};

// The sung lines after the title and performer lines, syllables without
// their blanks, empty lines left out.
std::vector<std::vector<std::string>> BodyLines(const lv::TSong& song) {
    std::vector<std::vector<std::string>> lines(1);
    const std::int32_t count = song.Lyrics.Count();
    for (std::int32_t i = lv::HeaderEntryCount(song.Lyrics.Entries(), count); i < count; ++i) {
        const std::string& text = song.Lyrics.Entries()[static_cast<std::size_t>(i)].Text;
        if (text == "\r") {
            if (!lines.back().empty()) lines.emplace_back();
            continue;
        }
        const auto from = text.find_first_not_of(' ');
        lines.back().push_back(from == std::string::npos
                                   ? std::string()
                                   : text.substr(from, text.find_last_not_of(' ') - from + 1));
    }
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

std::string Trim(const std::string& s) {
    const auto from = s.find_first_not_of(' ');
    return from == std::string::npos ? std::string()
                                     : s.substr(from, s.find_last_not_of(' ') - from + 1);
}

int NoteOns(const lv::TSong& song) {
    int n = 0;
    for (std::size_t t = 0; t < song.TrackCount && t < song.Tracks.size(); ++t)
        for (const auto& e : song.Tracks[t].Events)
            n += e.Kind == lv::TEventKind::Short && (e.Status & 0xF0) == 0x90 && e.Data2 > 0;
    return n;
}

std::vector<std::string> SungTexts(const lv::TSong& song) {
    std::vector<std::string> out;
    for (std::int32_t i = lv::HeaderEntryCount(song.Lyrics); i < song.Lyrics.Count(); ++i) {
        const std::string& text = song.Lyrics.Entries()[static_cast<std::size_t>(i)].Text;
        if (lv::ClassifySyllable(text) == lv::TSyllableClass::Sung) out.push_back(text);
    }
    return out;
}

// What mido reads from a file.
struct TMidoFile {
    std::string Error;
    int NoteOns = 0;
    std::vector<std::string> Copyrights;
    std::vector<std::pair<int, std::string>> Texts; // text events with their track
};

std::map<std::string, TMidoFile> MidoRead(const std::vector<std::string>& files) {
    std::map<std::string, TMidoFile> out;
    if (files.empty()) return out;
    std::istringstream lines(RunMidoScript("tests/song_roundtrip/mido_counts.py", files));
    std::string line;
    TMidoFile* file = nullptr;
    auto bytes = [](const std::string& hex) {
        std::string b;
        for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
            b += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
        return b;
    };
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string tag, hex;
        in >> tag;
        if (tag == "FILE") {
            file = &out[line.substr(5)];
        } else if (!file) {
            continue;
        } else if (tag == "ERROR") {
            file->Error = line.substr(6);
        } else if (tag == "NOTES") {
            in >> file->NoteOns;
        } else if (tag == "COPYRIGHT") {
            in >> hex;
            file->Copyrights.push_back(bytes(hex));
        } else if (tag == "TEXT") {
            int track = 0;
            in >> track >> hex;
            file->Texts.emplace_back(track, bytes(hex));
        }
    }
    return out;
}

// The lines of the table as shown, blanks at either end left out, empty
// lines left out; from the entry `from` on.
std::vector<std::string> ShownLines(const lv::TSong& song, std::int32_t from) {
    std::vector<std::string> lines;
    std::int32_t start = from;
    for (std::int32_t i = from; i <= song.Lyrics.Count(); ++i) {
        if (i < song.Lyrics.Count() &&
            song.Lyrics.Entries()[static_cast<std::size_t>(i)].Text != "\r")
            continue;
        const std::string line =
            Trim(lv::ShownText(song.Lyrics.Entries(), start, i, song.TextEncoding));
        if (!line.empty()) lines.push_back(line);
        start = i + 1;
    }
    return lines;
}

} // namespace

// The first open finds what the generated file holds: the title and
// performer lines, every sung line syllable by syllable, every note that can
// be read and every copyright notice.
TEST_P(SongRoundTrip, OpenFindsWhatTheFileHolds) {
    if (GetParam() != "generated") GTEST_SKIP() << "only generated songs say what they hold";
    ForEverySong([](const TLibrarySong& song, const std::string&) -> std::string {
        const TKaraokeSong& g = *song.Generated;
        TOpened o;
        if (std::string e = OpenImage(o, song.Image, song.Name + ".mid"); !e.empty()) return e;
        const lv::TSong& s = o.Song();
        // The notes and notices first, then the shape of the lyric (lines and
        // syllables), then its texts.
        if (NoteOns(s) != g.NoteOns)
            return "note-ons: " + std::to_string(NoteOns(s)) + ", not " + std::to_string(g.NoteOns);
        if (s.MelodyNoteCount() - 2 != g.MelodyNotes)
            return "melody notes: " + std::to_string(s.MelodyNoteCount() - 2) + ", not " +
                   std::to_string(g.MelodyNotes);
        std::vector<std::string> notices = Snapshot(s).Copyrights, expected = g.Copyrights;
        std::sort(expected.begin(), expected.end());
        if (std::string d = FirstDifference("copyright notices", expected, notices); !d.empty())
            return d;
        const auto lines = BodyLines(s);
        for (std::size_t l = 0; l < std::max(lines.size(), g.Lines.size()); ++l) {
            if (l >= lines.size() || l >= g.Lines.size())
                return "sung lines: " + std::to_string(lines.size()) + ", not " +
                       std::to_string(g.Lines.size());
            if (lines[l].size() != g.Lines[l].size())
                return "line " + std::to_string(l) + ": " + std::to_string(lines[l].size()) +
                       " syllables, not " + std::to_string(g.Lines[l].size());
        }
        const std::int32_t titleEnd = lv::TitleEntryCount(s.Lyrics);
        const std::int32_t headerEnd = lv::HeaderEntryCount(s.Lyrics);
        const std::string title =
            Trim(lv::ShownText(s.Lyrics.Entries(), 0, titleEnd, s.TextEncoding));
        const std::string performer =
            Trim(lv::ShownText(s.Lyrics.Entries(), titleEnd, headerEnd, s.TextEncoding));
        if (title != g.Title) return "title " + Printable(title) + ", not " + Printable(g.Title);
        if (performer != g.Performer)
            return "performer " + Printable(performer) + ", not " + Printable(g.Performer);
        for (std::size_t l = 0; l < lines.size(); ++l)
            if (std::string d =
                    FirstDifference(("line " + std::to_string(l)).c_str(), g.Lines[l], lines[l]);
                !d.empty())
                return d;
        return "";
    });
}

// Open, save in the song's own format, open again: every lyric entry keeps
// its tick and text, every note and copyright notice stays. mido reads the
// saved files too, and finds the notes and notices of the song.
TEST_P(SongRoundTrip, OpenSaveOpenKeepsEntriesNotesAndNotices) {
    std::vector<std::string> saved;
    std::map<std::string, std::pair<std::string, TSnapshot>> expected; // song name, what it holds
    ForEverySong([&](const TLibrarySong& song, const std::string& work) -> std::string {
        TOpened first;
        if (std::string e = OpenImage(first, song.Image, song.Name + ".mid"); !e.empty()) return e;
        const TSnapshot before = Snapshot(first.Song());
        const std::string path = work + "/song.mid";
        if (std::string e = SaveAs(first, path); !e.empty()) return e;
        TOpened again;
        if (std::string e = OpenFile(again, path); !e.empty()) return e;
        // A copy for mido, read after the loop.
        const std::string copy = Dir + "/" + std::to_string(saved.size()) + ".mid";
        fs::copy_file(path, copy);
        saved.push_back(copy);
        expected[copy] = {song.Name, before};
        return Compare(before, Snapshot(again.Song()));
    });

    // mido reads every saved file and finds the notes and notices.
    std::map<std::string, TMidoFile> mido = MidoRead(saved);
    for (const std::string& f : saved) {
        const auto& [name, before] = expected[f];
        SCOPED_TRACE(name + " saved as " + f);
        ASSERT_TRUE(mido.count(f)) << "mido did not run";
        EXPECT_EQ(mido[f].Error, "") << "mido refuses the saved file";
        const int noteOns = static_cast<int>(
            std::count_if(before.Notes.begin(), before.Notes.end(), [](const TNote& n) {
                return (std::get<1>(n) & 0xF0) == 0x90 && std::get<3>(n) > 0;
            }));
        EXPECT_EQ(mido[f].NoteOns, noteOns) << "note-ons mido reads";
        std::vector<std::string> notices = mido[f].Copyrights;
        std::sort(notices.begin(), notices.end());
        EXPECT_EQ(notices, before.Copyrights) << "copyright notices mido reads";
    }
}

// A song read from soft-karaoke text events keeps its text form when it is
// saved, for players that read nothing else: mido finds the "@K" header, the
// title and performer as "@T" lines, and in the track with the most text
// events the sung lines, each once, a "\" or "/" at the start of an event
// starting a line.
TEST_P(SongRoundTrip, SoftKaraokeSongKeepsItsTextForm) {
    std::vector<std::string> saved;
    std::map<std::string, std::tuple<std::string, std::vector<std::string>,
                                     std::vector<std::string>>>
        expected; // song, @T lines, lines
    ForEverySong([&](const TLibrarySong& song, const std::string& work) -> std::string {
        TOpened o;
        if (std::string e = OpenImage(o, song.Image, song.Name + ".mid"); !e.empty()) return e;
        const lv::TSong& s = o.Song();
        if (s.LyricSourceType != 1 || s.Lyrics.Count() == 0) return "";
        const std::int32_t titleEnd = lv::TitleEntryCount(s.Lyrics);
        const std::int32_t headerEnd = lv::HeaderEntryCount(s.Lyrics);
        std::vector<std::string> titles;
        for (const std::string& t :
             {Trim(lv::ShownText(s.Lyrics.Entries(), 0, titleEnd, s.TextEncoding)),
              Trim(lv::ShownText(s.Lyrics.Entries(), titleEnd, headerEnd, s.TextEncoding))})
            if (!t.empty()) titles.push_back("@T" + t);
        const std::vector<std::string> lines = ShownLines(s, headerEnd);
        if (std::string e = SaveAs(o, work + "/song.mid"); !e.empty()) return e;
        const std::string copy = Dir + "/" + std::to_string(saved.size()) + ".mid";
        fs::copy_file(work + "/song.mid", copy);
        saved.push_back(copy);
        expected[copy] = {song.Name, titles, lines};
        return "";
    });

    std::map<std::string, TMidoFile> mido = MidoRead(saved);
    int failing = 0;
    for (const std::string& f : saved) {
        const auto& [name, titles, lines] = expected[f];
        ASSERT_TRUE(mido.count(f)) << "mido did not run";
        const auto& texts = mido[f].Texts;
        std::map<int, int> perTrack;
        for (const auto& [track, t] : texts)
            ++perTrack[track];
        int wordsTrack = -1;
        for (const auto& [track, n] : perTrack)
            if (wordsTrack < 0 || n > perTrack[wordsTrack]) wordsTrack = track;
        std::vector<std::string> foundTitles, foundLines;
        std::string current;
        auto endLine = [&] {
            if (!Trim(current).empty()) foundLines.push_back(Trim(current));
            current.clear();
        };
        for (const auto& [track, t] : texts) {
            if (t.rfind("@T", 0) == 0) foundTitles.push_back(Trim(t));
            if (track != wordsTrack || t.empty() || t[0] == '@' || t[0] == '%') continue;
            if (t[0] == '\\' || t[0] == '/') {
                endLine();
                current += t.substr(1);
            } else {
                current += t;
            }
        }
        endLine();
        std::string difference;
        if (!std::any_of(texts.begin(), texts.end(),
                         [](const auto& t) { return t.second.rfind("@K", 0) == 0; }))
            difference = "no @K header line";
        else
            difference = FirstDifference("@T lines", titles, foundTitles);
        if (difference.empty()) difference = FirstDifference("sung lines", lines, foundLines);
        if (!difference.empty()) {
            ++failing;
            ADD_FAILURE() << name << " saved: " << difference;
        }
    }
    std::printf("[ summary  ] %d of %zu songs read from text events lose their text form\n",
                failing, saved.size());
}

// A song this program saved gives the same bytes when it is opened and saved
// again.
TEST_P(SongRoundTrip, SecondSaveGivesTheSameBytes) {
    ForEverySong([](const TLibrarySong& song, const std::string& work) -> std::string {
        fs::create_directories(work + "/a");
        fs::create_directories(work + "/b");
        TOpened first;
        if (std::string e = OpenImage(first, song.Image, song.Name + ".mid"); !e.empty()) return e;
        if (std::string e = SaveAs(first, work + "/a/song.mid"); !e.empty()) return e;
        TOpened again;
        if (std::string e = OpenFile(again, work + "/a/song.mid"); !e.empty()) return e;
        if (std::string e = SaveAs(again, work + "/b/song.mid"); !e.empty()) return e;
        const lv::AByte once = ReadFileBytes(work + "/a/song.mid");
        const lv::AByte twice = ReadFileBytes(work + "/b/song.mid");
        if (once == twice) return "";
        std::size_t at = 0;
        while (at < once.size() && at < twice.size() && once[at] == twice[at])
            ++at;
        TOpened third;
        std::string entries;
        if (OpenFile(third, work + "/b/song.mid").empty())
            entries = FirstDifference("entries", Snapshot(again.Song()).Entries,
                                      Snapshot(third.Song()).Entries);
        if (!entries.empty()) entries = "; " + entries;
        return "the second save differs from byte " + std::to_string(at) + " (" +
               std::to_string(once.size()) + " bytes, then " + std::to_string(twice.size()) + ")" +
               entries;
    });
}

// The lyric text as exported, imported again unchanged, leaves every entry
// with its tick and text.
TEST_P(SongRoundTrip, LyricsExportThenImportChangesNothing) {
    ForEverySong([](const TLibrarySong& song, const std::string& work) -> std::string {
        TOpened o;
        if (std::string e = OpenImage(o, song.Image, song.Name + ".mid"); !e.empty()) return e;
        if (o.Song().Lyrics.Count() == 0) return "";
        const TSnapshot before = Snapshot(o.Song());
        const std::string text = work + "/lyrics.txt";
        if (!o.Session.SaveText(text)) return "lyrics export fails";
        if (!o.Session.LoadText(text, static_cast<int>(lv::TTextFileKind::Plain), nullptr, work)
                 .Loaded)
            return "the exported text does not load" +
                   (o.Dialogs.Log.empty() ? std::string() : ": " + o.Dialogs.Log.back().Text);
        // The import accepts the text rules, as the command line does.
        o.Dialogs.DefaultAnswer = true;
        if (!o.Session.FinishEditing()) return "the exported text is not taken";
        return Compare(before, Snapshot(o.Song()));
    });
}

// LRC, enhanced and standard, as exported and imported again unchanged, is
// taken and leaves every entry with its tick.
TEST_P(SongRoundTrip, LrcExportThenImportChangesNothing) {
    ForEverySong([](const TLibrarySong& song, const std::string&) -> std::string {
        TOpened o;
        if (std::string e = OpenImage(o, song.Image, song.Name + ".mid"); !e.empty()) return e;
        if (o.Song().Lyrics.Count() == 0) return "";
        const TSnapshot before = Snapshot(o.Song());
        for (const bool enhanced : {true, false}) {
            const char* form = enhanced ? "enhanced LRC: " : "standard LRC: ";
            const std::string lrc = o.Session.LrcText(enhanced);
            const lv::TLrcImportResult r = o.Session.ImportLrc(lrc);
            // An LRC without a single timed line has nothing to give back.
            if (!r.Applied && !lv::ParseLrc(lrc).Lines.empty())
                return form + ("not taken: " + r.Message);
            if (std::string d = Compare(before, Snapshot(o.Song())); !d.empty()) return form + d;
        }
        return "";
    });
}

// Linking times the syllables anew but keeps every one of them, in the table
// and through the next save, whatever the number of melody notes. (Opening
// places the title and performer lines anew, so only the ticks of the lines
// after them are compared.)
TEST_P(SongRoundTrip, LinkKeepsEverySyllable) {
    ForEverySong([](const TLibrarySong& song, const std::string& work) -> std::string {
        TOpened o;
        if (std::string e = OpenImage(o, song.Image, song.Name + ".mid"); !e.empty()) return e;
        if (o.Song().Lyrics.Count() == 0) return "";
        const std::vector<std::string> sung = SungTexts(o.Song());
        const std::int32_t entries = o.Song().Lyrics.Count();
        o.Session.Link();
        if (o.Song().Lyrics.Count() != entries)
            return "link: " + std::to_string(entries) + " entries became " +
                   std::to_string(o.Song().Lyrics.Count());
        TSnapshot linked = Snapshot(o.Song());
        for (const TEntry& e : linked.Entries)
            if (e.first > o.Song().SongEndTick)
                return "link puts " + Show(e) + " after the song's end at " +
                       std::to_string(o.Song().SongEndTick);
        if (std::string e = SaveAs(o, work + "/linked.mid"); !e.empty()) return e;
        TOpened again;
        if (std::string e = OpenFile(again, work + "/linked.mid"); !e.empty()) return e;
        if (std::string d = FirstDifference("sung syllables after link and save", sung,
                                            SungTexts(again.Song()));
            !d.empty())
            return d;
        TSnapshot reopened = Snapshot(again.Song());
        const auto header =
            static_cast<std::size_t>(lv::HeaderEntryCount(o.Song().Lyrics.Entries(), entries));
        for (std::size_t i = 0; i < header; ++i) {
            if (i < linked.Entries.size()) linked.Entries[i].first = 0;
            if (i < reopened.Entries.size()) reopened.Entries[i].first = 0;
        }
        return Compare(linked, reopened);
    });
}

// A song written in the other format (format 0 as format 1, every other song
// as format 0) and opened again keeps its entries, notes and notices.
TEST_P(SongRoundTrip, OtherFormatKeepsEntriesNotesAndNotices) {
    ForEverySong([](const TLibrarySong& song, const std::string& work) -> std::string {
        TOpened o;
        if (std::string e = OpenImage(o, song.Image, song.Name + ".mid"); !e.empty()) return e;
        const TSnapshot before = Snapshot(o.Song());
        const bool toFormat1 = o.Song().SourceFormat == 0;
        const std::string path = work + "/converted.mid";
        if (std::string e =
                SaveAs(o, path, toFormat1 ? lv::TSaveFormat::Format1 : lv::TSaveFormat::Format0);
            !e.empty())
            return e;
        TOpened again;
        if (std::string e = OpenFile(again, path); !e.empty()) return e;
        const std::string d = Compare(before, Snapshot(again.Song()));
        return d.empty() ? d : (toFormat1 ? "as format 1: " : "as format 0: ") + d;
    });
}

INSTANTIATE_TEST_SUITE_P(Library, SongRoundTrip, ::testing::Values("generated", "corpus"),
                         [](const auto& info) { return info.param; });

// The generator itself: the same number gives the same bytes, and every
// shape turns up in the library.
TEST(KaraokeSongs, SameNumberSameSongAndEveryShapeInTheLibrary) {
    EXPECT_EQ(MakeKaraokeSong(17).Image, MakeKaraokeSong(17).Image);
    EXPECT_NE(MakeKaraokeSong(17).Image, MakeKaraokeSong(18).Image);
    for (const std::string& shape : KaraokeShapeNames()) {
        const auto n = std::count_if(Generated().begin(), Generated().end(),
                                     [&](const TKaraokeSong& s) { return s.Has(shape); });
        EXPECT_GE(n, 3) << shape;
    }
    const auto f0Copyright =
        std::count_if(Generated().begin(), Generated().end(),
                      [](const auto& s) { return s.Has("format0") && s.Has("copyright"); });
    EXPECT_GE(f0Copyright, 3);
}
