// Songs in Shift-JIS, UTF-8 and every code page in the real window: the view
// shows the lyric as written, typing stores the song's own bytes and leaves
// every untouched syllable byte for byte, and the font dialog offers every
// encoding and changes the open song's alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "GuiApp.h"
#include "MainFormSetup.h"
#include "SmfBuilder.h"
#include "gui/FontDialog.h"
#include "gui/MainForm.h"
#include "session/OpenSong.h"

namespace {

// Title, performer and three syllables on notes; a text event with a mark
// first when one is given.
lv::AByte Song(const std::vector<std::string>& texts, const std::string& mark = "") {
    lvtest::TSmfBuilder smf(0, 480);
    auto& t = smf.AddTrack();
    t.Tempo(0, 500000).TimeSig(0, 4, 2);
    if (!mark.empty()) t.Text(0, mark);
    t.Lyric(108, texts[0]).Lyric(4, "\r").Lyric(4, texts[1]).Lyric(4, "\r");
    std::uint32_t delta = 836;
    for (std::size_t i = 2; i < texts.size(); ++i) {
        t.NoteOn(delta, 0, 60, 100).Lyric(0, texts[i]).NoteOff(400, 0, 60);
        delta = 80;
    }
    t.EndOfTrack(480);
    return smf.Build();
}

struct TCase {
    const char* Name;
    int Charset;                    // configured
    std::string Mark;               // a text event before the lyric
    std::vector<std::string> Texts; // title, performer, syllables
    const char* Shown;              // the view, UTF-8
    const char* Typed;              // typed after the last syllable, UTF-8
    std::string Stored;             // its bytes
};

const std::vector<TCase>& Cases() {
    // さくら / 歌 / ゆ め "\" (a kanji with "\" as second byte: 表)
    static const std::vector<TCase> cases = {
        {"shift-jis found in the bytes",
         0,
         "",
         {"\x82\xB3\x82\xAD\x82\xE7\x82\xB3\x82\xAD\x82\xE7", "\x89\xCC\x82\xC8\x82\xA0",
          "\x82\xE4\x82\xDF ", "\x95\x5C\x82\xCC ", "\x8B\xF3\x82\xE6"},
         "さくらさくら\n歌なあ\nゆめ 表の 空よ",
         "夢",
         "\x96\xB2"},
        {"shift-jis by its tag",
         0,
         "{@JP}",
         {"\x89\x5F", "x", "\x95\x5C"},
         "雲\nx\n表",
         "ｶ",
         "\xB6"},
        {"shift-jis by the xf language",
         0,
         "XFln:L1:JP",
         {"\x89\x5F", "x", "a"},
         "雲\nx\na",
         "の",
         "\x82\xCC"},
        {"shift-jis configured, ascii song",
         128,
         "",
         {"Song", "Band", "la ", "la"},
         "Song\nBand\nla la",
         "歌",
         "\x89\xCC"},
        {"utf-8 found in the bytes",
         0,
         "",
         {"\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89", "\xE6\xAD\x8C", "\xE3\x82\x86\xE3\x82\x81 ",
          "\xE3\x81\x82"},
         "さくら\n歌\nゆめ あ",
         "é",
         "\xC3\xA9"},
        {"utf-8 by its byte-order mark",
         0,
         "",
         {"\xEF\xBB\xBFM\xC3\xA4"
          "dchen",
          "B", "la"},
         "Mädchen\nB\nla",
         "夢",
         "\xE5\xA4\xA2"},
        {"windows-1252",
         0,
         "",
         {"M\xE4"
          "dchen",
          "B", "s\xFC\xDF"},
         "Mädchen\nB\nsüß",
         "é",
         "\xE9"},
        {"windows-1250",
         238,
         "",
         {"\x8Ailj", "B",
          "\xE8"
          "a"},
         "Šilj\nB\nča",
         "ř",
         "\xF8"},
        {"windows-1251", 204, "", {"\xCC\xE8\xF0", "B", "\xE4\xE0"}, "Мир\nB\nда", "Ж", "\xC6"},
        {"windows-1253", 161, "", {"\xC1\xE8", "B", "\xDE"}, "Αθ\nB\nή", "λ", "\xEB"},
        {"windows-1254",
         162,
         "",
         {"\xDE"
          "a",
          "B", "\xF0"},
         "Şa\nB\nğ",
         "ı",
         "\xFD"},
        {"windows-1255", 177, "", {"\xF9\xEC", "B", "\xE5"}, "של\nB\nו", "א", "\xE0"},
        {"windows-1256", 178, "", {"\xD3\xE1", "B", "\xC7"}, "سل\nB\nا", "م", "\xE3"},
        {"windows-1257", 186, "", {"\xD0\xE2", "B", "\xFE"}, "Šā\nB\nž", "ų", "\xF8"},
        {"windows-1258", 163, "", {"Vi\xEA", "B", "\xD0"}, "Viê\nB\nĐ", "ư", "\xFD"},
        {"windows-874", 222, "", {"\xCA\xC7", "B", "\xD1"}, "สว\nB\nั", "ก", "\xA1"},
    };
    return cases;
}

// The view of a case; a byte-order mark stays in the title as its (invisible)
// character, which QString::fromUtf8 would drop.
QString Shown(const TCase& c) {
    QString shown = QString::fromUtf8(c.Shown);
    if (c.Texts[0].rfind("\xEF\xBB\xBF", 0) == 0) shown.prepend(QChar(0xFEFF));
    return shown;
}

class SongEncoding : public ::testing::Test {
  protected:
    void SetUp() override {
        lvtest::GuiApp();
        Dir = lvtest::MakeTempDir("lv_gui_encoding");
        Form = std::make_unique<lv::TMainForm>(lvtest::MainFormSetupIn(Dir));
        Form->SetDialogs(&Dialogs);
        Form->show();
    }
    QString Write(const std::string& name, const lv::AByte& bytes) {
        lvtest::WriteFileBytes(Dir + "/" + name, bytes);
        return QString::fromStdString(Dir + "/" + name);
    }
    void Trigger(const char* item) {
        QAction* a = Form->Item(item);
        ASSERT_NE(a, nullptr) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
    }
    // Characters as a keyboard layout delivers them.
    void Type(const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(Form->MyMemo, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(Form->MyMemo, &release);
        }
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        const lv::TSong& song = Form->Session.Song();
        for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i)
            out.push_back(song.Lyrics[i].Text);
        return out;
    }
    std::string Dir;
    lvtest::TFakeDialogs Dialogs;
    std::unique_ptr<lv::TMainForm> Form;
};

TEST_F(SongEncoding, TheViewShowsTheTextAsWrittenAndTypingStoresTheSongsBytes) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        Form->Config().FontCharset = c.Charset;
        ASSERT_TRUE(Form->OpenSong(Write("song.mid", Song(c.Texts, c.Mark))));
        EXPECT_EQ(Form->MyMemo->toPlainText(), Shown(c));
        const std::vector<std::string> before = Texts();

        // Typed at the end of the last line: a blank and the character.
        Trigger("MainMenu_TextEdit");
        QTextCursor cursor = Form->MyMemo->textCursor();
        cursor.movePosition(QTextCursor::End);
        Form->MyMemo->setTextCursor(cursor);
        Type(" " + QString::fromUtf8(c.Typed));
        EXPECT_EQ(Form->MyMemo->toPlainText(), Shown(c) + " " + QString::fromUtf8(c.Typed));
        Dialogs.DefaultAnswer = true;
        Trigger("MainMenu_TextEdit");
        ASSERT_EQ(Form->Session.TextState(), lv::TTextMenuState::Normal);
        std::vector<std::string> want = before;
        want.back() += " ";
        want.push_back(c.Stored);
        EXPECT_EQ(Texts(), want);

        // Saved and read again: the same bytes, shown the same way.
        ASSERT_TRUE(Form->Session.Save());
        lv::TSong again;
        again.Config.FontCharset = c.Charset;
        lv::OpenSong(again, Dir + "/song.mid");
        std::vector<std::string> read;
        for (std::int32_t i = 0; i < again.Lyrics.Count(); ++i)
            read.push_back(again.Lyrics[i].Text);
        EXPECT_EQ(read, want);
        EXPECT_EQ(again.TextEncoding, Form->Session.Song().TextEncoding);
    }
}

// Where Shift-JIS has two byte pairs for one character (the NEC and IBM
// rows), a line the user did not touch keeps its own pair.
TEST_F(SongEncoding, UntouchedLinesKeepTheirOwnBytesInEditing) {
    const lv::TTextCodec sjis{lv::TTextEncoding::ShiftJis};
    std::string twin;
    for (int trail = 0x40; trail <= 0xFC && twin.empty(); ++trail) {
        const std::string pair = {'\xED', static_cast<char>(trail)};
        if (lv::EncodeText(lv::DecodeText(pair, sjis), sjis) != pair) twin = pair;
    }
    ASSERT_FALSE(twin.empty());
    const std::string shown = "\x82\xA0" + twin + "\r\n" + twin + "x";
    std::vector<int> positions;
    const QString text = lv::DisplayText(shown, sjis, &positions);
    EXPECT_EQ(text.size(), 5);
    EXPECT_EQ(positions, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 5}));
    EXPECT_EQ(lv::EditorBytes(text, sjis, &shown), shown);
    // The changed line is stored as typed, with the converter's pair.
    QString edited = text;
    edited += "y";
    const std::string bytes = lv::EditorBytes(edited, sjis, &shown);
    EXPECT_EQ(bytes.substr(0, 6), shown.substr(0, 6));
    EXPECT_EQ(lv::DecodeText(bytes.substr(6), sjis), lv::DecodeText(twin, sjis) + "xy");
}

// The font dialog lists every encoding, presets the open song's own, and a
// choice changes that song; the settings keep a code page or Shift-JIS only
// when the set was changed, never UTF-8 (which has no set number).
TEST_F(SongEncoding, TheFontDialogListsTheEncodingsAndChangesTheOpenSong) {
    ASSERT_TRUE(Form->OpenSong(Write("jp.mid", Song(Cases()[0].Texts))));
    ASSERT_EQ(Form->Session.Song().TextEncoding, lv::TTextEncoding::ShiftJis);
    const QString japanese = QString::fromUtf8(Cases()[0].Shown);
    EXPECT_EQ(Form->MyMemo->toPlainText(), japanese);

    // Runs the dialog: checks, then picks the set with this number (none: keep).
    const auto choose = [this](int charset, std::function<void(lv::TFontDialog*)> check) {
        auto* poll = new QTimer(qApp);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, charset, check] {
            auto* dlg = qobject_cast<lv::TFontDialog*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            check(dlg);
            if (charset >= 0) dlg->Charset()->setCurrentIndex(dlg->Charset()->findData(charset));
            dlg->accept();
        });
        poll->start();
        Trigger("MainMenu_TextSchriftAuswahl");
    };
    const auto stored = [this] {
        QSettings ini(QString::fromStdString(Dir + "/Lyrivox.ini"), QSettings::IniFormat);
        return ini.value("FontCharset", -1).toInt();
    };

    choose(0, [](lv::TFontDialog* dlg) {
        std::vector<int> listed;
        for (int i = 0; i < dlg->Charset()->count(); ++i)
            listed.push_back(dlg->Charset()->itemData(i).toInt());
        EXPECT_EQ(listed,
                  (std::vector<int>{0, 238, 204, 161, 162, 177, 178, 186, 163, 222, 128, 65001}));
        EXPECT_EQ(dlg->Charset()->currentData().toInt(), 128); // the song's own
        EXPECT_EQ(dlg->Charset()->currentText(), "Japanese (Shift-JIS, 932)");
    });
    // Windows-1252 now: the same bytes, read as that page.
    EXPECT_EQ(Form->Session.Song().TextEncoding, lv::TTextEncoding::SingleByte);
    EXPECT_TRUE(Form->MyMemo->toPlainText().startsWith(QString::fromUtf8("‚³‚­‚ç")));
    EXPECT_EQ(Form->Config().FontCharset, 0);

    choose(128, [](lv::TFontDialog* dlg) { EXPECT_EQ(dlg->Charset()->currentData().toInt(), 0); });
    EXPECT_EQ(Form->MyMemo->toPlainText(), japanese);
    EXPECT_EQ(Form->Config().FontCharset, 128);
    EXPECT_EQ(stored(), 128);

    // UTF-8 changes the song alone.
    choose(65001, [](lv::TFontDialog*) {});
    EXPECT_EQ(Form->Session.Song().TextEncoding, lv::TTextEncoding::Utf8);
    EXPECT_EQ(Form->Config().FontCharset, 128);
    EXPECT_EQ(stored(), 128);

    // A song whose bytes say Shift-JIS opens as such again; a font change
    // alone keeps the set the settings have.
    Form->Config().FontCharset = 204;
    ASSERT_TRUE(Form->OpenSong(Write("jp2.mid", Song(Cases()[0].Texts))));
    EXPECT_EQ(Form->MyMemo->toPlainText(), japanese);
    choose(-1, [](lv::TFontDialog* dlg) { EXPECT_EQ(dlg->Charset()->currentData().toInt(), 128); });
    EXPECT_EQ(Form->Config().FontCharset, 204);
    EXPECT_EQ(Form->Session.Song().TextEncoding, lv::TTextEncoding::ShiftJis);
    EXPECT_FALSE(Form->Session.Modified()); // how bytes are shown is no change of the song
}

} // namespace
