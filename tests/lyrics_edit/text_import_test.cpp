// Loading a lyric text (plain, RTF, through a converter) and saving it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "SmfBuilder.h"
#include "SongFixture.h"
#include "lyrics/TextEditing.h"
#include "lyrics/TextImport.h"
#include "session/ConfirmedCommands.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Writes the string's bytes to the file exactly as they are. Callers build strings with an
// explicit length, so NUL bytes and bytes that are not valid UTF-8 reach the file unchanged.
void WriteText(const std::string& path, const std::string& text) {
    lvtest::WriteFileBytes(path, lv::AByte(text.begin(), text.end()));
}

// A converter that writes a fixed RTF document, or fails.
class TFakeConverter : public lv::TOfficeConverter {
  public:
    // These two filters come after the built-in text and RTF filters in the load filter string
    // checked at 265. So load filter 3 asks the converter for number 0, and filter 4 asks for
    // number 1.
    std::vector<lv::TConverterFilter> ImportFilters() const override {
        return {{"Word Document", "*.docx"}, {"Other", "*.xyz"}};
    }
    // The call is recorded before Succeed is checked, so a failed conversion still shows up in
    // Calls. Only a successful call writes Rtf to the target path.
    bool ImportToRtf(int number, const std::string& source, const std::string& target) override {
        Calls.push_back({number, source, target});
        if (!Succeed) return false;
        WriteText(target, Rtf);
        return true;
    }
    struct TCall {
        int Number;
        std::string Source, Target;
    };
    std::vector<TCall> Calls;
    // Set to false to make the converter fail, which sends the load down its error path.
    bool Succeed = true;
    // Replaced with text that is not RTF to check that the converter's output is itself tested for
    // the right type.
    std::string Rtf = "{\\rtf1 Song\\par Artist\\par la-la\\par}";
};

// Each test gets a fresh temp folder, a new song, a context whose dialogs are the fake ones, and
// an editor that already holds text.
struct TImportFixture : ::testing::Test {
    void SetUp() override {
        dir = lvtest::MakeTempDir("lv_textimport");
        song = lvtest::MakeSong();
        // The fixture owns both the context and the fake dialogs, so this pointer stays valid for
        // the whole test; every message the code shows is collected in dialogs.Log.
        ctx.Dialogs = &dialogs;
        // These three lines are a marker: a refused or failed load must leave them exactly as they
        // are.
        editor.Lines = {"typed", "text", "kept"};
    }
    // Writes the contents to dir/name and loads that file. The folder is also passed as the last
    // argument, and the converter's temporary Text.rtf is created there (see 271).
    lv::TTextLoadResult Load(const std::string& name, const std::string& contents, int filter,
                             lv::TOfficeConverter* conv = nullptr) {
        const std::string path = dir + "/" + name;
        WriteText(path, contents);
        return lv::LoadLyricTextFile(song, ctx, editor, path, filter, conv, dir);
    }
    std::string dir;
    lv::TSong song;
    lv::TSongContext ctx;
    lvtest::TFakeDialogs dialogs;
    lv::TEditorText editor;
};

// The input uses CRLF line ends, a trailing blank line, a 0x92 byte and tabs both mid-line and at
// the start of a line. A tab after "la" (2 columns) adds 6 blanks to reach column 8, and a leading
// tab adds all 8.
TEST_F(TImportFixture, PlainTextIsCleanedAndStartsEditing) {
    const auto r =
        Load("a.txt", "\r\n  \r\nSong\r\n\r\n\r\nla\tdi\r\n\r\n\r\n\r\nit\x92s\r\n\tx\r\n\r\n", 1);
    ASSERT_TRUE(r.Loaded);
    // Leading blanks go, the blank artist line stays, the blank after it goes,
    // three blank lines become one, tabs fill up to 8 columns.
    EXPECT_EQ(editor.Lines, (Texts{"Song", "", "la      di", "", "it's", "        x"}));
    // Loading switches the session into editing with the rules question still to be asked; the
    // editor is writable and the cursor is at the start.
    EXPECT_TRUE(ctx.EditMode);
    EXPECT_TRUE(ctx.RulesQuestionPending);
    EXPECT_FALSE(editor.ReadOnly);
    EXPECT_EQ(editor.SelStart, 0);
    EXPECT_TRUE(dialogs.Log.empty());
    EXPECT_EQ(song.Lyrics.Count(), 0); // nothing in the song changes before finishing
    // The first load from the temp folder changes the stored last text folder. A second file from
    // the same folder reports no change.
    EXPECT_TRUE(r.LastTextPathChanged);
    EXPECT_EQ(song.Config.LastTextPath, dir);
    EXPECT_FALSE(Load("b.txt", "x", 1).LastTextPathChanged); // same folder again
}

// "abcdefg" fills columns 0 to 6, so the tab at column 7 adds a single blank to reach column 8.
TEST_F(TImportFixture, TabAtColumnEightIsOneBlank) {
    ASSERT_TRUE(Load("a.txt", "abcdefg\tx\nA\nl", 1).Loaded);
    EXPECT_EQ(editor.Lines[0], "abcdefg x");
}

// The byte-order mark is dropped and each UTF-8 character becomes one code page byte. A character
// the code page cannot hold becomes "?".
TEST_F(TImportFixture, Utf8TextBecomesCodePageBytes) {
    ASSERT_TRUE(Load("a.txt",
                     "\xEF\xBB\xBFM\xC3\xA4"
                     "dchen\nA\nit\xE2\x80\x99s \xE2\x82\xAC \xE4\xB8\x80",
                     1)
                    .Loaded);
    EXPECT_EQ(editor.Lines, (Texts{"M\xE4"
                                   "dchen",
                                   "A", "it's \x80 ?"}));
}

// A UTF-8 text goes into the song's own encoding: the configured code page
// of a single-byte song, Shift-JIS; a Shift-JIS text for a Shift-JIS song and
// a code page text stay as they are.
TEST_F(TImportFixture, Utf8TextBecomesTheSongsEncoding) {
    struct TCase {
        lv::TTextEncoding Encoding;
        int Charset;
        std::string File;
        Texts Lines;
    };
    // Each case gives the song's encoding, its font charset, the file bytes and the lines expected
    // in the editor. A case whose expected lines equal its input shows that text already in the
    // song's encoding is left alone.
    const std::vector<TCase> cases = {
        {lv::TTextEncoding::SingleByte,
         204,
         "\xD0\x9C\xD0\xB8\xD1\x80\nB\n\xD0\xB4\xD0\xB0 \xC3\xA9",
         {"\xCC\xE8\xF0", "B", "\xE4\xE0 ?"}},
        {lv::TTextEncoding::SingleByte, 204, "\xCC\xE8\xF0\nB\nx", {"\xCC\xE8\xF0", "B", "x"}},
        {lv::TTextEncoding::ShiftJis,
         0,
         "\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89\nB\n\xE5\xA4\xA2\xE3\x81\xAE \xC3\xA9",
         {"\x82\xB3\x82\xAD\x82\xE7", "B", "\x96\xB2\x82\xCC ?"}},
        {lv::TTextEncoding::ShiftJis, 0, "\xEF\xBB\xBF\xE9\x9B\xB2\nB\nx", {"\x89\x5F", "B", "x"}},
        {lv::TTextEncoding::ShiftJis,
         0,
         "\x82\xB3\x82\xAD\x82\xE7\x82\xB3\x82\xAD\x82\xE7\nB\n\x96\xB2",
         {"\x82\xB3\x82\xAD\x82\xE7\x82\xB3\x82\xAD\x82\xE7", "B", "\x96\xB2"}},
        // UTF-16 with its mark, into Shift-JIS: 雲 B x.
        {lv::TTextEncoding::ShiftJis,
         0,
         std::string("\xFF\xFE\xF2\x96\n\0B\0\n\0x\0", 12),
         {"\x89\x5F", "B", "x"}},
    };
    // The same fixture editor is reused; each successful load replaces its lines, so every case is
    // checked on its own result.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        // Encoding and charset are set before Load because the conversion target is chosen from
        // them at load time.
        song.TextEncoding = c.Encoding;
        song.Config.FontCharset = c.Charset;
        ASSERT_TRUE(Load("a.txt", c.File, 1).Loaded);
        EXPECT_EQ(editor.Lines, c.Lines);
    }
}

// Bytes that do not form valid UTF-8 are taken to be in the code page already and are kept.
TEST_F(TImportFixture, SingleByteTextStaysAsItIs) {
    ASSERT_TRUE(Load("a.txt",
                     "M\xE4"
                     "dchen\nA\nx",
                     1)
                    .Loaded);
    EXPECT_EQ(editor.Lines[0], "M\xE4"
                               "dchen");
}

// A song or other binary data chosen as a text is refused with a message
// that says what it is, in both languages; editor and song stay as they were.
TEST_F(TImportFixture, MidiAndBinaryFilesAreRefusedAndChangeNothing) {
    // Built with explicit lengths because the bytes contain NULs that a plain string literal would
    // cut off.
    const std::string smf = std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0\x04", 22) +
                            std::string("\0\xFF\x2F\0", 4);
    // The same MIDI data inside a RIFF container; the .rmi case checks that this wrapped form is
    // also recognised as a song.
    const std::string riff = std::string("RIFF\x1E\0\0\0RMIDdata\x1A\0\0\0", 20) + smf;
    struct TCase {
        const char* Name;
        std::string Contents;
        int Filter;
        const char* German;
        const char* English;
    };
    const char* midiDe = "ist ein MIDI-Song und kein Text - öffnen Sie ihn mit Datei ▸ Öffnen. "
                         "Vorgang wird abgebrochen.";
    const char* midiEn =
        "is a MIDI song, not a text - open it with File ▸ Open. Procedure aborted.";
    const char* binDe = "ist keine Textdatei (sie enthält Binärdaten) - Vorgang wird abgebrochen.";
    const char* binEn = "is no text file (it holds binary data) - procedure aborted.";
    // Detection goes by content, not by name or filter: MIDI data is refused under .rtf with
    // filter 2, and a .txt file starting with "MThd" is refused too. One NUL or a run of control
    // bytes in a short text marks binary data.
    const std::vector<TCase> cases = {
        {"song.mid", smf, 1, midiDe, midiEn},
        {"song.rtf", smf, 2, midiDe, midiEn},
        {"song.rmi", riff, 1, midiDe, midiEn},
        {"song.txt", "MThd" + std::string(40, 'x'), 1, midiDe, midiEn},
        {"image.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), 1, binDe, binEn},
        {"zero.txt", std::string("Song\nArtist\nla\0la", 18), 1, binDe, binEn},
        {"controls.txt", "Song\x01\x02\x03\nArtist\nla la la la la la la la\x04", 1, binDe, binEn},
    };
    // Every case runs in both languages. The log is cleared each round, so exactly one message is
    // expected from each refused load.
    for (const TCase& c : cases)
        for (const char* language : {"Deutsch", "Englisch"}) {
            SCOPED_TRACE(std::string(c.Name) + " " + language);
            song.Language = language;
            dialogs.Log.clear();
            const auto r = Load(c.Name, c.Contents, c.Filter);
            EXPECT_FALSE(r.Loaded);
            ASSERT_EQ(dialogs.Log.size(), 1u);
            const bool german = std::string(language) == "Deutsch";
            // The message puts the quoted path on its own line, separated by "\r", followed by the
            // reason in the song's language.
            EXPECT_EQ(dialogs.Log[0].Text, std::string(german ? "Die Datei \"" : "The file \"") +
                                               dir + "/" + c.Name + "\"\r" +
                                               (german ? c.German : c.English));
            // A refused file changes nothing: the editor keeps its text, editing does not start,
            // and the song gets no lyrics.
            EXPECT_EQ(editor.Lines, (Texts{"typed", "text", "kept"}));
            EXPECT_FALSE(ctx.EditMode);
            EXPECT_EQ(song.Lyrics.Count(), 0);
        }
}

// Texts that are no binary data load: a stray control character in a long
// text, the end-of-file mark of old editors, and UTF-16 with its mark.
TEST_F(TImportFixture, TextWithFewControlsAndUtf16Load) {
    // One \x01 in a long text, plus a closing \x1A, still counts as text, unlike controls.txt at
    // 176, which is refused.
    ASSERT_TRUE(
        Load("a.txt", "Song\nArtist\nla la la la la la la la la la la la la la\x01\x1A", 1).Loaded);
    EXPECT_EQ(editor.Lines[0], "Song");
    // "M\u00e4dchen\nA\nx \u20ac" in UTF-16, both byte orders.
    const std::string le("\xFF\xFEM\0\xE4\0d\0c\0h\0e\0n\0\n\0A\0\n\0x\0 \0\xAC\x20", 28);
    std::string be = le;
    for (std::size_t i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    // Both byte orders must give the same code page lines, so the byte order is taken from the
    // mark.
    for (const std::string& text : {le, be}) {
        ASSERT_TRUE(Load("u.txt", text, 1).Loaded);
        EXPECT_EQ(editor.Lines, (Texts{"M\xE4"
                                       "dchen",
                                       "A", "x \x80"}));
    }
}

// Declared at namespace scope so the braced list in the range-for at 221 can name the type.
struct TEmptyCase {
    const char* Contents;
    int Filter;
};

// Three ways to be empty: no bytes at all, only blanks and line breaks, and RTF whose text is only
// paragraph marks, since the font table does not count as text.
TEST_F(TImportFixture, EmptyFilesGiveTheEmptyMessageAndKeepTheEditor) {
    for (const TEmptyCase& c : {TEmptyCase{"", 1}, TEmptyCase{"  \r\n\r\n \n", 1},
                                TEmptyCase{"{\\rtf1{\\fonttbl x}\\par\\par}", 2}}) {
        dialogs.Log.clear();
        const std::string path = dir + "/empty.txt";
        EXPECT_FALSE(Load("empty.txt", c.Contents, c.Filter).Loaded) << c.Contents;
        ASSERT_EQ(dialogs.Log.size(), 1u);
        // The message is in English because the fixture song's language is not set to German.
        EXPECT_EQ(dialogs.Log[0].Text, "The file \"" + path + "\"\ris empty - converting aborted!");
        EXPECT_EQ(dialogs.Log[0].Caption, "Lyrivox");
        EXPECT_EQ(editor.Lines, (Texts{"typed", "text", "kept"}));
        EXPECT_FALSE(ctx.EditMode);
    }
}

// The system's own error text follows the message after a further "\r"; here it comes in German
// along with the message.
TEST_F(TImportFixture, MissingFileIsReportedAndLosesNothing) {
    song.Language = "Deutsch";
    const auto r = lv::LoadLyricTextFile(song, ctx, editor, dir + "/nope.txt", 1, nullptr, dir);
    EXPECT_FALSE(r.Loaded);
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0].Text, "Die Datei \"" + dir +
                                       "/nope.txt\"\rkann nicht gelesen werden - Vorgang wird "
                                       "abgebrochen.\rDatei oder Verzeichnis nicht gefunden");
    EXPECT_EQ(editor.Lines, (Texts{"typed", "text", "kept"}));
    // A folder is no text file either; the message says why.
    EXPECT_FALSE(lv::LoadLyricTextFile(song, ctx, editor, dir, 1, nullptr, dir).Loaded);
    ASSERT_EQ(dialogs.Log.size(), 2u);
    EXPECT_EQ(dialogs.Log[1].Text.substr(dialogs.Log[1].Text.rfind('\r')), "\rIst ein Verzeichnis");
}

// \par ends a line, \'f6 gives that byte, \rquote gives an apostrophe and the font table is
// dropped. "Hel-lo w?rld" is 12 columns, so \tab adds 4 blanks to reach 16.
TEST_F(TImportFixture, RtfKeepsItsPlainText) {
    ASSERT_TRUE(Load("a.rtf",
                     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Song\\par Artist\\par "
                     "Hel-lo w\\'f6rld\\tab x\\par it\\rquote s\\par}",
                     2)
                    .Loaded);
    EXPECT_EQ(editor.Lines, (Texts{"Song", "Artist", "Hel-lo w\xF6rld    x", "it's"}));
}

// With the RTF filter but content that is not RTF, the file is read as plain text and its braces
// are kept.
TEST_F(TImportFixture, PlainTextChosenAsRtfIsReadAsText) {
    ASSERT_TRUE(Load("a.rtf", "Song\nArtist\n{la}", 2).Loaded);
    EXPECT_EQ(editor.Lines, (Texts{"Song", "Artist", "{la}"}));
}

// Filter 4 minus 3 gives converter number 1. The converter writes Text.rtf into the folder given
// to the load, and the file is removed after it is read.
TEST_F(TImportFixture, ConverterNumberIsFilterIndexMinusThreeAndTheTempFileGoes) {
    TFakeConverter conv;
    EXPECT_EQ(lv::TextLoadFilter("Deutsch", conv.ImportFilters()),
              "Text-Dokument|*.txt|RTF-Dokument|*.rtf|Word Document|*.docx|Other|*.xyz");
    ASSERT_TRUE(Load("a.xyz", "binary stuff", 4, &conv).Loaded);
    ASSERT_EQ(conv.Calls.size(), 1u);
    EXPECT_EQ(conv.Calls[0].Number, 1);
    EXPECT_EQ(conv.Calls[0].Source, dir + "/a.xyz");
    EXPECT_EQ(conv.Calls[0].Target, dir + "/Text.rtf");
    EXPECT_FALSE(fs::exists(dir + "/Text.rtf"));
    EXPECT_EQ(editor.Lines, (Texts{"Song", "Artist", "la-la"}));
}

// A stale Text.rtf is written first to show that a failed conversion neither reads the old file
// nor leaves it behind.
TEST_F(TImportFixture, FailedConversionShowsErrorThenWrongType) {
    TFakeConverter conv;
    conv.Succeed = false;
    WriteText(dir + "/Text.rtf", "{\\rtf1 stale}"); // left over from an earlier run
    EXPECT_FALSE(Load("a.docx", "x", 3, &conv).Loaded);
    // The failure gives two messages: a plain "Error" box, then the wrong-type message for the
    // source file.
    ASSERT_EQ(dialogs.Log.size(), 2u);
    EXPECT_EQ(dialogs.Log[0].Text, "Error");
    EXPECT_EQ(dialogs.Log[0].Caption, "Error");
    EXPECT_EQ(dialogs.Log[1].Text, "The file \"" + dir +
                                       "/a.docx\"\rdoesn't correspond to chosen file type - "
                                       "procedure aborted.");
    EXPECT_FALSE(fs::exists(dir + "/Text.rtf"));
    EXPECT_EQ(editor.Lines, (Texts{"typed", "text", "kept"}));
}

// A conversion that succeeds but writes something that is not RTF is reported as the wrong file
// type, and the temporary file is still removed.
TEST_F(TImportFixture, ConverterResultThatIsNoRtfIsTheWrongType) {
    TFakeConverter conv;
    conv.Rtf = "not rtf";
    EXPECT_FALSE(Load("a.docx", "x", 3, &conv).Loaded);
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_NE(dialogs.Log[0].Text.find("doesn't correspond"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir + "/Text.rtf"));
}

// The rows cover a title, an artist with a blank, dashes, hyphenated syllables, a syllable with a
// blank inside, an inner hyphen, a double break and an attached "-dchen".
TEST_F(TImportFixture, SavedTextLoadsBackUnchangedAndFinishesToTheSameTable) {
    lvtest::SetSyllables(song, {{108, "Song"},
                                {112, "\r"},
                                {952, "The Artist"},
                                {956, "\r"},
                                {960, "---- "},
                                {1000, "Hel"},
                                {1100, "lo "},
                                {1200, "two words "},
                                {1300, "x-y"},
                                {1304, "\r"},
                                {1310, "\r"},
                                {1400, "M\xE4"},
                                {1500, "-dchen"}});
    const auto before = lvtest::SyllableRows(song);
    const std::string path = dir + "/lyric.txt";
    ASSERT_TRUE(lv::SaveLyricTextFile(song, ctx, path));
    const lv::AByte bytes = lvtest::ReadFileBytes(path);
    const std::string saved(bytes.begin(), bytes.end());
    // On save, a blank inside a syllable becomes "_", a hyphen in a syllable's own text becomes
    // "=", syllables are joined with "-", and each break ends a line with CRLF.
    EXPECT_EQ(saved, "Song\r\nThe_Artist\r\n==== Hel-lo two_words x=y\r\n\r\nM\xE4-=dchen\r\n");

    ASSERT_TRUE(lv::LoadLyricTextFile(song, ctx, editor, path, 1, nullptr, dir).Loaded);
    // The editor's text has no final line end, so one is added before comparing it with the file.
    EXPECT_EQ(editor.Text() + "\r\n", saved);
    // Answers yes to every question that finishing asks. The check after it shows that finishing
    // the reloaded text gives back the same texts and the same ticks.
    dialogs.DefaultAnswer = true;
    ASSERT_TRUE(lv::FinishEditing(song, ctx, editor));
    EXPECT_EQ(lvtest::SyllableRows(song), before);
}

// Saving is refused whenever the target is the song's own file: by its exact name, through "..",
// through "." and through a symbolic link or a hard link.
TEST_F(TImportFixture, TextIsNeverSavedOverTheSongItself) {
    lvtest::SetSyllables(song, {{108, "S"}, {112, "\r"}, {116, "A"}, {120, "\r"}, {960, "la"}});
    const lv::AByte songBytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0};
    lvtest::WriteFileBytes(dir + "/song.mid", songBytes);
    fs::create_directory(dir + "/sub");
    fs::create_symlink(dir + "/song.mid", dir + "/link.mid");
    fs::create_hard_link(dir + "/song.mid", dir + "/hard.mid");
    song.FileName = dir + "/song.mid";
    // The same file by its own name, another spelling, a link and a hard link.
    for (const std::string& target : {dir + "/song.mid", dir + "/sub/../song.mid",
                                      dir + "/./song.mid", dir + "/link.mid", dir + "/hard.mid"}) {
        SCOPED_TRACE(target);
        dialogs.Log.clear();
        EXPECT_FALSE(lv::SaveLyricTextFile(song, ctx, target));
        // After every refusal the song file still holds exactly its original bytes.
        EXPECT_EQ(lvtest::ReadFileBytes(dir + "/song.mid"), songBytes);
        ASSERT_EQ(dialogs.Log.size(), 1u);
        EXPECT_EQ(dialogs.Log[0].Text, "The file \"" + target +
                                           "\"\ris the song itself - the text is not written "
                                           "over it.");
    }
    // The symbolic link itself is not replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(dir + "/link.mid"));
    // Beside the song it is written as always.
    EXPECT_TRUE(lv::SaveLyricTextFile(song, ctx, dir + "/song.txt"));
    song.Language = "Deutsch";
    dialogs.Log.clear();
    EXPECT_FALSE(lv::SaveLyricTextFile(song, ctx, dir + "/song.mid"));
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0].Text, "Die Datei \"" + dir +
                                       "/song.mid\"\rist das Lied selbst - der Text wird nicht "
                                       "darüber geschrieben.");
}

// The folder does not exist, so writing fails; the system reason follows after "\r" and no file is
// created.
TEST_F(TImportFixture, FailedSaveKeepsTheOldFile) {
    lvtest::SetSyllables(song, {{108, "S"}, {112, "\r"}, {116, "A"}, {120, "\r"}, {960, "la"}});
    const std::string path = dir + "/missing_folder/lyric.txt";
    EXPECT_FALSE(lv::SaveLyricTextFile(song, ctx, path));
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0].Text, "The file \"" + path +
                                       "\"\rcannot be saved - procedure aborted.\r"
                                       "No such file or directory");
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
