// The settings store on a temporary settings file: defaults, round trip,
// the values that are never written, and the store's error reports.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <string>
#include <vector>

#include "SmfBuilder.h"
#include "platform/MyRegistry.h"
#include "platform/Settings.h"
#include "settings/Defaults.h"

namespace {

using lv::TConfiguration;

// Desktop that Load checks placements against by default; the clamping case expects 1920 - 800
// from its width.
const lv::TDesktopRect kDesktop{0, 0, 1920, 1080};

// One call of a store's OnError: whether the store asked for a box, and the message it gave.
struct TReport {
    bool IsBox;
    std::string Text;
};

// Each test gets its own temporary directory, so File never carries values over from another test.
// Every store made by Store reports into the same Reports, so a test sees the reports of all its
// stores together.
class SettingsStore : public ::testing::Test {
  protected:
    void SetUp() override {
        Dir = lvtest::MakeTempDir("lv_settings");
        File = QString::fromStdString(Dir + "/Lyrivox.ini");
    }
    // A store as the main window uses it, reporting into Reports.
    std::unique_ptr<lv::TMyRegistry> Store() {
        // A new store on the same file for each call, so a value written by one store reaches the
        // next one only through the file.
        auto reg = std::make_unique<lv::TMyRegistry>(File);
        // Sets the program's key path before any read or write; KeysOfOtherPathsAndRootsStayApart
        // checks the path it gives.
        lv::UseProgramKey(*reg);
        // The handler captures this, so a store from Store must not outlive the fixture.
        reg->OnError = [this](lv::TMyRegistry&, bool isBox, const std::string& text) {
            Reports.push_back({isBox, text});
        };
        return reg;
    }
    // Reads the file past the store. An absent key gives an invalid QVariant, which the tests use
    // to prove a value was never written or was deleted. Values under the program key appear here
    // as top-level keys.
    QVariant Raw(const char* name) { return QSettings(File, QSettings::IniFormat).value(name); }
    // Plants a value past the store, for instance one of the wrong type or range. The QSettings is
    // destroyed at the end of the call, which writes it to the file before a store reads it.
    void PutRaw(const char* name, const QVariant& v) {
        QSettings s(File, QSettings::IniFormat);
        s.setValue(name, v);
    }
    // Copies start so the caller's configuration stays unchanged, and loads through a fresh store.
    // d lets a test try a smaller desktop.
    TConfiguration Load(const TConfiguration& start, const lv::TDesktopRect& d = kDesktop) {
        TConfiguration c = start;
        lv::LoadSettings(*Store(), c, d);
        return c;
    }
    std::string Dir;
    QString File;
    std::vector<TReport> Reports;
};

// Every field, so a round trip that drops or mixes up one shows which.
std::vector<std::pair<std::string, std::string>> Fields(const TConfiguration& c) {
    // Turns every number or bool into decimal text through long long, so false gives "0", true
    // gives "1" and -250 stays "-250". Strings are compared as they stand.
    auto s = [](auto v) { return std::to_string(static_cast<long long>(v)); };
    // The names are the stored keys, not the field names, for example SufflorTimeOffset for
    // PrompterTimeOffset and TapOffset for TapOffsetMs. A mismatch therefore names the key in the
    // file.
    return {{"ConfirmTerminate", s(c.ConfirmTerminate)},
            {"Controller32Value", s(c.Controller32Value)},
            {"CopyrightString", c.CopyrightString},
            {"DeleteController32", s(c.DeleteController32)},
            {"DoNotChangeController32", s(c.DoNotChangeController32)},
            {"FontBold", s(c.FontBold)},
            {"FontCharset", s(c.FontCharset)},
            {"FontHeight", s(c.FontHeight)},
            {"FontItalic", s(c.FontItalic)},
            {"FontName", c.FontName},
            {"FontSize", s(c.FontSize)},
            {"FontStrikeOut", s(c.FontStrikeOut)},
            {"FontUnderline", s(c.FontUnderline)},
            {"InsertController32", s(c.InsertController32)},
            {"LastMidiPathDest", c.LastMidiPathDest},
            {"LastMidiPathSource", c.LastMidiPathSource},
            {"LastTextPath", c.LastTextPath},
            {"MainFormHeight", s(c.MainFormHeight)},
            {"MainFormLeft", s(c.MainFormLeft)},
            {"MainFormTop", s(c.MainFormTop)},
            {"MainFormWidth", s(c.MainFormWidth)},
            {"MelodyTrack", s(c.MelodyTrack)},
            {"MidiOutputDeviceName", c.MidiOutputDeviceName},
            {"MultiMode", s(c.MultiMode)},
            {"QuantizeFactor", s(c.QuantizeFactor)},
            {"PlaybackSpeed", s(c.PlaybackSpeed)},
            {"PrevCommandMode", s(c.PrevCommandMode)},
            {"RememberLayout", s(c.RememberLayout)},
            {"SoundFont", c.SoundFont},
            {"SoftKaraoke", s(c.SoftKaraoke)},
            {"SufflorCmdController", s(c.PrompterCmdController)},
            {"SufflorEnabled", s(c.PrompterEnabled)},
            {"SufflorFont", s(c.PrompterFont)},
            {"SufflorFontHeight", s(c.PrompterFontHeight)},
            {"SufflorForYamaha", s(c.PrompterForYamaha)},
            {"SufflorInversVideo", s(c.PrompterInversVideo)},
            {"SufflorMidiChannel", s(c.PrompterMidiChannel)},
            {"SufflorTimeOffset", s(c.PrompterTimeOffset)},
            {"TapOffset", s(c.TapOffsetMs)},
            {"TransportFormLeft", s(c.TransportFormLeft)},
            {"TransportFormTop", s(c.TransportFormTop)},
            {"VirtualSufflor", s(c.VirtualPrompter)},
            {"XF_DeleteChordHelper", s(c.XF_DeleteChordHelper)}};
}

// Every saved value changed away from its default.
TConfiguration Changed() {
    // PrevCommandMode and XF_DeleteChordHelper keep their defaults here, because SaveSettings
    // never writes them. HyphenUserWords is not part of Fields and is tested on its own.
    TConfiguration c = lv::DefaultConfiguration("/opt/Lyrivox");
    c.ConfirmTerminate = false;
    c.Controller32Value = 77;
    // Bytes above 0x7F, some of them in the range 0x80 to 0x9F, so the round trip is checked byte
    // for byte and not only for printable text.
    c.CopyrightString = "(c) J\xE9r\xF4me \x81\x8D\x8F\x90\x9D \x80"; // every byte must survive
    c.DeleteController32 = true;
    c.DoNotChangeController32 = true;
    c.FontBold = false;
    c.FontCharset = 238;
    c.FontHeight = -21;
    c.FontItalic = true;
    c.FontName = "DejaVu Sans Mono";
    c.FontSize = 15;
    c.FontStrikeOut = true;
    c.FontUnderline = true;
    c.InsertController32 = true;
    c.LastMidiPathDest = "/home/Anna/Ausgabe";
    c.LastMidiPathSource = "/home/Anna/Lieder";
    c.LastTextPath = "/home/Anna/Texte mit Ümlaut";
    c.MainFormHeight = 700;
    c.MainFormLeft = 100;
    c.MainFormTop = 50;
    c.MainFormWidth = 900;
    c.MelodyTrack = 9;
    c.MidiOutputDeviceName = "Midi Through Port-0";
    c.MultiMode = true;
    c.QuantizeFactor = 4;
    c.PlaybackSpeed = 3;
    c.RememberLayout = true;
    c.SoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    c.PrompterCmdController = 99;
    c.PrompterEnabled = true;
    c.PrompterFont = 2;
    c.PrompterFontHeight = 3;
    c.PrompterForYamaha = true;
    c.PrompterInversVideo = true;
    c.PrompterMidiChannel = 14;
    // Negative values check that signed numbers keep their sign in the file.
    c.PrompterTimeOffset = -250;
    c.TapOffsetMs = -40;
    c.TransportFormLeft = 300;
    c.TransportFormTop = 400;
    c.VirtualPrompter = true;
    return c;
}

// Loading without a file must return the start configuration unchanged, must not create the file
// and must not report anything.
TEST_F(SettingsStore, FirstStartGivesTheDefaultsAndWritesNothing) {
    const TConfiguration defaults = lv::DefaultConfiguration("/opt/Lyrivox");
    const TConfiguration c = Load(defaults);
    EXPECT_EQ(Fields(c), Fields(defaults));
    // Defaults that the placement check keeps on a 1920 by 1080 desktop: main window at left 0 and
    // 640 wide, transport window at top 482.
    EXPECT_EQ(c.MainFormLeft, 0);
    EXPECT_EQ(c.MainFormWidth, 640);
    EXPECT_EQ(c.TransportFormTop, 482);
    // A load only reads, so the file must still be missing afterwards.
    EXPECT_FALSE(QFile::exists(File));
    EXPECT_TRUE(Reports.empty());
    // On a desktop lower than 502 pixels the transport window moves to the top.
    EXPECT_EQ(Load(defaults, {0, 0, 640, 480}).TransportFormTop, 0);
}

// With false as the last argument SaveSettings also writes InsertController32, so every field in
// Fields is expected back.
TEST_F(SettingsStore, EverySavedValueSurvivesTheRoundTrip) {
    const TConfiguration saved = Changed();
    lv::SaveSettings(*Store(), saved, false);
    // Loading into the defaults of a different directory proves that each value comes from the
    // file and not from the start configuration.
    const TConfiguration loaded = Load(lv::DefaultConfiguration("/elsewhere"));
    auto expected = Fields(saved);
    // Read-only values are never written, so they come back as their defaults.
    for (auto& [name, value] : expected) {
        // "1" and "0" are how Fields renders the defaults of these two flags, true and false.
        if (name == "PrevCommandMode") value = "1";
        if (name == "XF_DeleteChordHelper") value = "0";
    }
    EXPECT_EQ(Fields(loaded), expected);
    EXPECT_TRUE(Reports.empty());
    // Booleans are the integers 0 and 1.
    EXPECT_EQ(Raw("FontBold").toString(), "0");
    EXPECT_EQ(Raw("MultiMode").toString(), "1");
    EXPECT_EQ(Raw("SufflorTimeOffset").toString(), "-250");
}

// Both read-only values are planted with the opposite of their defaults. Loading must pick them
// up, and a save with changed fields must leave the stored values as they were.
TEST_F(SettingsStore, ReadOnlyValuesAreReadButNeverWritten) {
    PutRaw("PrevCommandMode", 0);
    PutRaw("XF_DeleteChordHelper", 1);
    TConfiguration c = Load(lv::DefaultConfiguration("/p"));
    EXPECT_FALSE(c.PrevCommandMode);
    EXPECT_TRUE(c.XF_DeleteChordHelper);
    c.PrevCommandMode = true;
    c.XF_DeleteChordHelper = false;
    lv::SaveSettings(*Store(), c, false);
    EXPECT_EQ(Raw("PrevCommandMode").toString(), "0");
    EXPECT_EQ(Raw("XF_DeleteChordHelper").toString(), "1");
    // SaveSettings never writes Lang; only WriteSetting does, as
    // SingleValuesNeverCreateTheKeyWhenReading shows.
    EXPECT_FALSE(Raw("Lang").isValid());
}

// With true as the last argument SaveSettings leaves the stored InsertController32 alone and still
// writes the other values. With false it writes the field's value.
TEST_F(SettingsStore, CommandLineWordKeepsInsertController32AsStored) {
    PutRaw("InsertController32", 0);
    TConfiguration c = lv::DefaultConfiguration("/p");
    c.InsertController32 = true;
    lv::SaveSettings(*Store(), c, true);
    EXPECT_EQ(Raw("InsertController32").toString(), "0");
    EXPECT_TRUE(Raw("FontBold").isValid()); // the others are written
    lv::SaveSettings(*Store(), c, false);
    EXPECT_EQ(Raw("InsertController32").toString(), "1");
}

TEST_F(SettingsStore, EmptyCopyrightDeletesTheValueAndASecondClearingStaysQuiet) {
    TConfiguration c = lv::DefaultConfiguration("/p");
    c.CopyrightString = "(c) Sonarvell";
    lv::SaveSettings(*Store(), c, false);
    EXPECT_EQ(Raw("CopyrightString").toString(), "(c) Sonarvell");
    c.CopyrightString.clear();
    lv::SaveSettings(*Store(), c, false);
    EXPECT_FALSE(Raw("CopyrightString").isValid());
    EXPECT_TRUE(Reports.empty());
    // The key is already absent now, so this save's deletion fails and is reported.
    lv::SaveSettings(*Store(), c, false);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_FALSE(Reports[0].IsBox);
    EXPECT_EQ(Reports[0].Text, "The Value CopyrightString was not deleted!");
}

// Out-of-range integers keep their low byte: 258 is 256 + 2, so the value becomes 2, and -1
// becomes 0xFF, which is 255. A value of the wrong type falls back to the default: FontSize
// becomes 12 and ConfirmTerminate becomes true. Any nonzero integer reads as true.
TEST_F(SettingsStore, StoredValuesAreNarrowedOrReplacedByTheirDefaults) {
    PutRaw("MelodyTrack", 258);        // 8-bit field: low byte 2
    PutRaw("SufflorMidiChannel", -1);  // low byte 255
    PutRaw("FontSize", "twelve");      // wrong type: default
    PutRaw("ConfirmTerminate", "yes"); // wrong type: default
    PutRaw("FontItalic", 5);           // any integer but 0 is true
    const TConfiguration c = Load(lv::DefaultConfiguration("/p"));
    EXPECT_EQ(c.MelodyTrack, 2);
    EXPECT_EQ(c.PrompterMidiChannel, 255);
    EXPECT_EQ(c.FontSize, 12);
    EXPECT_TRUE(c.ConfirmTerminate);
    EXPECT_TRUE(c.FontItalic);
    // Bad types are reported, but not as boxes.
    EXPECT_EQ(Reports.size(), 2u);
    for (const auto& r : Reports)
        EXPECT_FALSE(r.IsBox);
}

// A left edge of 5000 with a width of 800 is pulled back to 1920 - 800 = 1120, so the window's
// right edge meets the desktop's. A negative left edge of -400 becomes 0.
TEST_F(SettingsStore, StoredPlacementPassesTheDesktopCheckOnLoad) {
    PutRaw("MainFormLeft", 5000);
    PutRaw("MainFormWidth", 800);
    PutRaw("TransportFormLeft", -400);
    const TConfiguration c = Load(lv::DefaultConfiguration("/p"));
    EXPECT_EQ(c.MainFormLeft, 1920 - 800);
    EXPECT_EQ(c.TransportFormLeft, 0);
}

// Reading a missing value returns the caller's fallback and does not create the file. After
// WriteSetting the same calls see the typed values.
TEST_F(SettingsStore, SingleValuesNeverCreateTheKeyWhenReading) {
    auto reg = Store();
    EXPECT_FALSE(lv::SettingExists(*reg, "Lang"));
    EXPECT_EQ(lv::ReadSetting(*reg, "Lang", "fallback"), "fallback");
    EXPECT_EQ(lv::ReadSetting(*reg, "FontSize", std::int32_t{7}), 7);
    EXPECT_FALSE(lv::StoredLanguage(*reg).has_value());
    EXPECT_FALSE(QFile::exists(File));
    lv::WriteSetting(*reg, "Lang", "de");
    EXPECT_TRUE(lv::SettingExists(*reg, "Lang"));
    EXPECT_EQ(lv::StoredLanguage(*reg).value_or(""), "de");
    lv::WriteSetting(*reg, "FontSize", std::int32_t{20});
    lv::WriteSetting(*reg, "FontBold", false);
    EXPECT_EQ(lv::ReadSetting(*reg, "FontSize", std::int32_t{7}), 20);
    EXPECT_FALSE(lv::ReadSetting(*reg, "FontBold", true));
}

// The left and top of the given rectangle and the transport position are always written. With
// VirtualPrompter on, the stored size is 640 by 480 instead of the rectangle's 1000 by 600.
TEST_F(SettingsStore, WindowPlacementKeepsTheSizeForTheVirtualPrompter) {
    for (bool virtualPrompter : {false, true}) {
        TConfiguration c = lv::DefaultConfiguration("/p");
        c.VirtualPrompter = virtualPrompter;
        lv::SaveWindowPlacement(*Store(), c, {10, 20, 1000, 600}, 30, 40);
        EXPECT_EQ(Raw("MainFormLeft").toInt(), 10);
        EXPECT_EQ(Raw("MainFormTop").toInt(), 20);
        EXPECT_EQ(Raw("MainFormWidth").toInt(), virtualPrompter ? 640 : 1000);
        EXPECT_EQ(Raw("MainFormHeight").toInt(), virtualPrompter ? 480 : 600);
        EXPECT_EQ(Raw("TransportFormLeft").toInt(), 30);
        EXPECT_EQ(Raw("TransportFormTop").toInt(), 40);
        // Removes the file so the second round cannot pass on values left by the first.
        QFile::remove(File);
    }
}

// With SaveNewKey false, a read that falls back to its default writes nothing. With SaveNewKey
// true, the default is written into the file.
TEST_F(SettingsStore, ReadEqualToTheDefaultIsWrittenBackOnlyWithSaveNewKey) {
    auto reg = Store();
    // CanCreate is set before Open; the file does not exist yet when the store is opened.
    reg->CanCreate = true;
    ASSERT_TRUE(reg->Open());
    reg->SaveNewKey = false;
    EXPECT_EQ(reg->ReadInteger("", "QuantizeFactor", 1), 1);
    reg->SaveNewKey = true;
    EXPECT_EQ(reg->ReadString("", "FontName", "Courier"), "Courier");
    reg->Close();
    EXPECT_FALSE(Raw("QuantizeFactor").isValid());
    EXPECT_EQ(Raw("FontName").toString(), "Courier");
}

// A RegPath of spaces only is refused by Open with a box report. Reads on the unopened store then
// return their defaults.
TEST_F(SettingsStore, BlankPathAndUnwritableStoreAreReportedAsBoxes) {
    auto reg = Store();
    reg->RegPath = "   ";
    EXPECT_FALSE(reg->Open());
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_TRUE(Reports[0].IsBox);
    EXPECT_EQ(Reports[0].Text, "You must insert a registry string !!");
    EXPECT_EQ(reg->ReadInteger("", "FontSize", 12), 12); // no store: the default

    // A store below a plain file can never be written; every value is tried
    // and reported, nothing stops half way.
    lvtest::WriteFileBytes(Dir + "/plain", {'x'});
    // The directory for this path would have to be the plain file written above, so the store can
    // never write it.
    lv::TMyRegistry blocked(QString::fromStdString(Dir + "/plain/Lyrivox.ini"));
    lv::UseProgramKey(blocked);
    int boxes = 0;
    blocked.OnError = [&](lv::TMyRegistry&, bool isBox, const std::string&) { boxes += isBox; };
    lv::SaveSettings(blocked, Changed(), false);
    // The number of boxes shows that SaveSettings goes on after a failed write instead of stopping
    // at the first one.
    EXPECT_GE(boxes, 38);
}

TEST_F(SettingsStore, SaveWritesTheValuesInTheirOrderAndSkipsTheKeptOne) {
    // On a store that cannot be written every write is reported in turn, so
    // the reports show the order of the writes.
    const std::vector<std::string> order{"CopyrightString",
                                         "ConfirmTerminate",
                                         "Controller32Value",
                                         "DeleteController32",
                                         "DoNotChangeController32",
                                         "FontBold",
                                         "FontCharset",
                                         "FontHeight",
                                         "FontItalic",
                                         "FontName",
                                         "FontSize",
                                         "FontStrikeOut",
                                         "FontUnderline",
                                         "InsertController32",
                                         "LastMidiPathDest",
                                         "LastMidiPathSource",
                                         "LastTextPath",
                                         "MainFormHeight",
                                         "MainFormLeft",
                                         "MainFormTop",
                                         "MainFormWidth",
                                         "MidiOutputDeviceName",
                                         "MelodyTrack",
                                         "MultiMode",
                                         "PlaybackSpeed",
                                         "QuantizeFactor",
                                         "RememberLayout",
                                         "SoundFont",
                                         "SoftKaraoke",
                                         "SufflorCmdController",
                                         "SufflorEnabled",
                                         "SufflorFont",
                                         "SufflorFontHeight",
                                         "SufflorForYamaha",
                                         "SufflorInversVideo",
                                         "SufflorMidiChannel",
                                         "SufflorTimeOffset",
                                         "TapOffset",
                                         "TransportFormLeft",
                                         "TransportFormTop",
                                         "VirtualSufflor"};
    // The plain file is written once; both rounds open a store below it.
    lvtest::WriteFileBytes(Dir + "/plain", {'x'});
    for (bool keep : {false, true}) {
        lv::TMyRegistry blocked(QString::fromStdString(Dir + "/plain/Lyrivox.ini"));
        lv::UseProgramKey(blocked);
        std::vector<std::string> written;
        blocked.OnError = [&](lv::TMyRegistry&, bool isBox, const std::string& text) {
            const std::string prefix = "Failed to set data for '";
            if (isBox && text.rfind(prefix, 0) == 0)
                written.push_back(text.substr(prefix.size(), text.size() - prefix.size() - 1));
        };
        lv::SaveSettings(blocked, Changed(), keep);
        std::vector<std::string> expected = order;
        // With keep true the stored InsertController32 is left alone, so its write and its report
        // must be missing from the sequence.
        if (keep) std::erase(expected, std::string("InsertController32"));
        EXPECT_EQ(written, expected) << "keep " << keep;
    }
}

// Writes to the key itself (an empty sub-key name) and to its sub-key "Sub". The other root key
// must not see them. The key path written with a leading backslash and no trailing one must reach
// the same values.
TEST_F(SettingsStore, KeysOfOtherPathsAndRootsStayApart) {
    auto reg = Store();
    reg->CanCreate = true;
    ASSERT_TRUE(reg->Open());
    EXPECT_EQ(reg->RegPath, "SOFTWARE\\Sonarvell\\Lyrivox\\");
    reg->WriteInteger("", "FontSize", 20);
    reg->WriteInteger("Sub", "FontSize", 30);
    reg->Close();
    // The root key is changed only while the store is closed, and takes effect at the next Open.
    reg->RootKey = lv::HKeys::kHKEY_LOCAL_MACHINE;
    ASSERT_TRUE(reg->Open());
    EXPECT_FALSE(reg->ValueExists("", "FontSize"));
    reg->Close();
    reg->RootKey = lv::HKeys::kHKEY_CURRENT_USER;
    reg->RegPath = "\\SOFTWARE\\Sonarvell\\Lyrivox"; // leading "\" names the same key
    ASSERT_TRUE(reg->Open());
    EXPECT_EQ(reg->ReadInteger("", "FontSize", 0), 20);
    EXPECT_EQ(reg->ReadInteger("Sub", "FontSize", 0), 30);
    reg->Close();
}

} // namespace

namespace {

// The hyphenation's own splits: several lines of lyric bytes survive the
// store, an empty list clears them, and a fresh store keeps the record's value.
TEST_F(SettingsStore, HyphenUserWordsRoundTrip) {
    TConfiguration c = lv::DefaultConfiguration("/p");
    // The literal is split because a hex escape takes every hex digit that follows, and "d" is
    // one; written in one piece, \xE4d would be read as a single escape.
    c.HyphenUserWords = "ka-ra-o-ke\nM\xE4"
                        "d-chen\n";
    lv::SaveHyphenUserWords(*Store(), c);
    // The store holds the words as Unicode text, so the byte \xE4 appears in the file as the
    // character in the expected string. Loading turns it back into the same bytes.
    EXPECT_EQ(Raw("HyphenUserWords").toString(), QString::fromUtf8("ka-ra-o-ke\nMäd-chen\n"));
    TConfiguration back = lv::DefaultConfiguration("/p");
    lv::LoadHyphenUserWords(*Store(), back);
    EXPECT_EQ(back.HyphenUserWords, c.HyphenUserWords);

    // After an empty list is saved, loading replaces the record's "stale" value with an empty one
    // and reports nothing.
    c.HyphenUserWords.clear();
    lv::SaveHyphenUserWords(*Store(), c);
    back.HyphenUserWords = "stale";
    lv::LoadHyphenUserWords(*Store(), back);
    EXPECT_EQ(back.HyphenUserWords, "");
    EXPECT_TRUE(Reports.empty());
}

} // namespace
