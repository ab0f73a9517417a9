/*
 * Builds the main window and converts lyric bytes to and from the text the control shows. The
 * constructor sets the language before the Qt translation and menus, and loads the configuration
 * before placement and font. It then creates the MIDI output, the player on it, the dialogs and
 * the transport that drives the player. DisplayText decodes the bytes and maps each byte offset to
 * a text offset. SetViewText keeps both in ShownText and ShownPositions, which ApplyHighlight,
 * ShowSession and PullEditor rely on. EditorBytes turns edited text back into bytes.
 */
#include "gui/MainForm.h"

#include <unordered_map>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTranslator>
#include <algorithm>

#include "gui/AboutForm.h"
#include "gui/EditTempoForm.h"
#include "gui/EditTransposeForm.h"
#include "gui/FindReplaceForm.h"
#include "gui/FontDialog.h"
#include "gui/GuiTexts.h"
#include "gui/HyphenationForm.h"
#include "gui/LyricsView.h"
#include "gui/MultiFileForm.h"
#include "gui/OptionsForm.h"
#include "gui/PrompterPreview.h"
#include "gui/QtDialogs.h"
#include "gui/TransportForm.h"
#include "platform/MidiPorts.h"
#include "platform/Settings.h"
#include "playback/MidiPlayer.h"
#include "settings/Defaults.h"
#include "settings/Language.h"
#include "text/MessagesShell.h"

namespace lv {

namespace {

// The virtual geometry spans every screen. With no primary screen, a 640 by 480 area at the origin
// stands in.
TDesktopRect Desktop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0, 640, 480};
    const QRect r = screen->virtualGeometry();
    return {r.left(), r.top(), r.width(), r.height()};
}

} // namespace

// The translator pointer is static, so each call first removes and deletes the previous one, and
// switching languages never stacks two. Only a German window language loads qtbase_de. If that
// load fails, no translator is left installed.
void TMainForm::UseQtTranslation() {
    // Qt's own texts (dialog buttons, key names) in the window's language.
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    if (!IsGerman(Language())) return;
    auto* t = new QTranslator;
    if (t->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        translator = t;
    } else {
        delete t;
    }
}

QString QtFileFilter(const std::string& pairs) {
    // Parts are taken in pairs, description then patterns; an unpaired trailing part is dropped.
    const QStringList parts = QString::fromStdString(pairs).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(';', ' ');
        // Qt reads the patterns from the trailing parentheses, so they must be
        // the real ones (a description may show others or none).
        if (description.endsWith(')')) {
            const qsizetype open = description.lastIndexOf('(');
            if (open >= 0 && description.mid(open).contains('*'))
                description = description.left(open).trimmed();
        }
        // Example: "Songs (*.kar)|*.mid;*.kar" gives "Songs (*.mid *.kar)", because the old
        // "(*.kar)" holds a "*" and is cut. "Text (UTF-8)|*.txt" keeps its parentheses and gives
        // "Text (UTF-8) (*.txt)".
        filters << description + " (" + patterns + ")";
    }
    return filters.join(";;");
}

QString DisplayText(const std::string& viewText, TCodePage page, std::vector<int>* positions) {
    return DisplayText(viewText, TTextCodec{TTextEncoding::SingleByte, page}, positions);
}

QString DisplayText(const std::string& viewText, TTextCodec codec, std::vector<int>* positions) {
    QString out;
    out.reserve(static_cast<qsizetype>(viewText.size()));
    // The map has one entry more than there are bytes, so the end of the text has a position too.
    // Example: "a\r\nb" shows as "a\nb" with positions 0, 1, 1, 2, 3.
    if (positions) positions->assign(viewText.size() + 1, 0);
    for (std::size_t i = 0; i < viewText.size(); ++i) {
        if (positions) (*positions)[i] = static_cast<int>(out.size());
        const auto b = static_cast<unsigned char>(viewText[i]);
        if (b == '\r') {
            // "\r\n" is one line end in the control; so is a lone "\r".
            if (i + 1 < viewText.size() && viewText[i + 1] == '\n') {
                ++i;
                if (positions) (*positions)[i] = static_cast<int>(out.size());
            }
            out += QChar('\n');
            continue;
        }
        // DecodeCharAt yields a code point and the number of bytes it used. A code point above
        // 0xFFFF takes two UTF-16 units in out, so the positions count QString units.
        const TDecodedChar ch = DecodeCharAt(codec, viewText, i);
        if (ch.CodePoint < 0x10000)
            out += QChar(static_cast<char16_t>(ch.CodePoint));
        else
            out += QString::fromUcs4(&ch.CodePoint, 1);
        // The later bytes of the character land on it as well.
        for (std::size_t k = 1; k < ch.Length; ++k)
            if (positions) (*positions)[i + k] = (*positions)[i];
        // Together with the loop's ++i, this skips the character's remaining bytes.
        i += ch.Length - 1;
    }
    if (positions) positions->back() = static_cast<int>(out.size());
    return out;
}

std::string EditorBytes(const QString& text, TCodePage page) {
    return EditorBytes(text, TTextCodec{TTextEncoding::SingleByte, page});
}

std::string EditorBytes(const QString& text, TTextCodec codec, const std::string* shownBytes) {
    QString t = text;
    // Line ends are unified first: U+2029, "\r\n" and a lone "\r" each become one "\n".
    t.replace(QChar(0x2029), QChar('\n'));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    // The shown lines by the text they read as.
    std::unordered_map<std::string, std::string> known;
    if (shownBytes) {
        const std::string& b = *shownBytes;
        // Shown lines end at "\r\n", a lone "\r" or "\n". The loop runs up to from == size, so a
        // trailing line end yields a last, empty line. emplace keeps the first of two lines that
        // decode alike.
        for (std::size_t from = 0; from <= b.size();) {
            std::size_t end = b.find_first_of("\r\n", from);
            if (end == std::string::npos) end = b.size();
            const std::string line = b.substr(from, end - from);
            // Keys are compared with the UTF-8 lines from toStdString below, so a line is reused
            // only when DecodeText gives exactly that text.
            known.emplace(DecodeText(line, codec), line);
            if (end + 1 < b.size() && b[end] == '\r' && b[end + 1] == '\n') ++end;
            from = end + 1;
        }
    }
    std::string bytes;
    const std::string utf8 = t.toStdString();
    for (std::size_t from = 0; from <= utf8.size();) {
        std::size_t end = utf8.find('\n', from);
        if (end == std::string::npos) end = utf8.size();
        const std::string line = utf8.substr(from, end - from);
        const auto it = known.find(line);
        bytes += it != known.end() ? it->second : EncodeText(line, codec);
        // A "\n" goes only between lines, so none follows the last line. The loop below then makes
        // "ab\ncd" into "ab\r\ncd".
        if (end < utf8.size()) bytes += '\n';
        from = end + 1;
    }
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TMainForm::TMainForm(const TMainFormSetup& setup, QWidget* parent)
    : QMainWindow(parent), BoxDialogs(this), KeepInsertController32(setup.KeepInsertController32) {
    setObjectName("MainForm");
    Folder = setup.ProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                           : setup.ProgramFolder;
    Registry = setup.SettingsFile.isEmpty() ? std::make_unique<TMyRegistry>()
                                            : std::make_unique<TMyRegistry>(setup.SettingsFile);
    UseProgramKey(*Registry);
    Registry->CanCreate = false;
    // No test dialogs are set yet, so the session starts with the message boxes; SetDialogs
    // re-points it later.
    Session.SetDialogs(&Dialogs());

    // ShowMemo switches between a read-only, unfocusable empty control and the lyrics view. The
    // view stays read-only until ShowSession shows an editable editor.
    MemoStack = new QStackedWidget(this);
    MyMemoDummy = new QPlainTextEdit(MemoStack);
    MyMemoDummy->setObjectName("MyMemoDummy");
    MyMemoDummy->setReadOnly(true);
    MyMemoDummy->setFocusPolicy(Qt::NoFocus);
    MyMemo = new TLyricsView(MemoStack);
    MyMemo->setObjectName("MyMemo");
    MyMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    MyMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MyMemo->setReadOnly(true);
    MyMemo->setTabChangesFocus(false);
    MyMemo->KeyPress = [this](QKeyEvent* e) { return ViewKeyPress(e); };
    // The sung part stays visible while another window has the focus.
    QPalette pal = MyMemo->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    MyMemo->setPalette(pal);
    MemoStack->addWidget(MyMemoDummy);
    MemoStack->addWidget(MyMemo);
    MemoStack->setCurrentWidget(MyMemo);
    setCentralWidget(MemoStack);
    setAcceptDrops(true);
    // The title's "[*]" follows the editor's modified flag through RefreshTitle.
    connect(MyMemo->document(), &QTextDocument::modificationChanged, this,
            [this] { RefreshTitle(); });

    StatusText = new QLabel(this);
    StatusText->setObjectName("StatusText");
    statusBar()->addWidget(StatusText, 1);

    // Language: the one asked for, else the stored choice, else the system's.
    const QString system = setup.SystemLanguage.isEmpty() ? QLocale::system().nativeLanguageName()
                                                          : setup.SystemLanguage;
    // Only "de" and "en" force a language; any other value falls through to the stored choice and
    // the system language.
    if (setup.ForceLanguage == "de" || setup.ForceLanguage == "en")
        Session.SetLanguage(setup.ForceLanguage == "de" ? kLanguageGerman : kLanguageEnglish);
    else
        Session.SetLanguage(ResolveLanguage(StoredLanguage(*Registry), system.toStdString()));

    // UseQtTranslation reads Language(), so the language is set before it.
    UseQtTranslation();
    CreateMenus();

    // The defaults built from the program folder come first. The stored settings and hyphenation
    // words are then loaded into the same configuration.
    Session.Config() = DefaultConfiguration(QDir::toNativeSeparators(Folder).toStdString());
    LoadSettings(*Registry, Session.Config(), Desktop());
    LoadHyphenUserWords(*Registry, Session.Config());
    // The pattern files lie beside the program.
    TSession::SetPatternFolder(QFile::encodeName(Folder).toStdString());

    move(Config().MainFormLeft, Config().MainFormTop);
    resize(Config().MainFormWidth, Config().MainFormHeight);
    ApplyFont();
    Item("MainMenu_DateiMultiOeffnen")->setVisible(Config().MultiMode);
    Item("MainMenu_DateiBar2")->setVisible(Config().MultiMode);

    // The player lists the system's ports with the built-in synthesizer last;
    // SelectMidiDevice takes the port of the settings (or the first one).
    Output = setup.MidiOutput;
    // Without an output from the setup, the window creates and owns the system ports. It then
    // stores the name CurrentName gives for the configured device.
    if (!Output) {
        OwnOutput = std::make_unique<TMidiPorts>(Language(), Config().SoundFont);
        Output = OwnOutput.get();
        Config().MidiOutputDeviceName =
            TMidiPorts::CurrentName(Config().MidiOutputDeviceName, Language());
    }
    OwnPlayer = std::make_unique<TMidiPlayer>(Session.Song(), *Output);
    Session.AttachPlayer(OwnPlayer.get());
    // The options dialog lists the ports afresh each time and switches at once.
    OutputPortNames = [this] {
        OwnPlayer->RefreshDevices();
        if (Transport) Transport->RetrySound(); // a device may have come back
        std::vector<std::string> names;
        for (const TDeviceEntry& d : OwnPlayer->Devices())
            names.push_back(d.ProductName);
        return names;
    };
    // The first device whose product name matches is chosen; false means no device has that name.
    SwitchOutputPort = [this](const std::string& name) {
        for (const TDeviceEntry& d : OwnPlayer->Devices()) {
            if (d.ProductName != name) continue;
            OwnPlayer->ChangeDevice(d.DeviceNumber); // a port that will not open is no error here
            if (Transport) Transport->RetrySound();
            return true;
        }
        return false;
    };

    HyphenForm = new THyphenationForm(Language(), this);
    // The tempo and transpose dialogs switch commands off and on through this callback.
    const auto block = [this](TCommand c, bool blocked) { BlockCommand(c, blocked); };
    TempoForm = new TEditTempoForm(Session, block, this);
    TransposeForm = new TEditTransposeForm(Session, block, this);
    HyphenForm->OnOk = [this](THyphenLanguage lang) { HyphenateWith(lang); };
    FindForm = new TFindReplaceForm(Language(), this);
    FindForm->SetEditor(MyMemo);
    auto* replaceKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    replaceKey->setObjectName("ReplaceShortcut");
    connect(replaceKey, &QShortcut::activated, this, [this] { ShowFindReplace(true); });

    TTransportWindowHost transportHost;
    transportHost.HighlightSyllable = [this](std::int32_t i) { HighlightSyllable(i); };
    transportHost.PlayStateChanged = [this] { PlayStateChanged(); };
    Transport = new TTransportForm(Session, *OwnPlayer, std::move(transportHost), this);
    // A space while recording goes to KeyDown. Any other key goes to TypedCharacter, whose answer
    // decides whether the view still sees it.
    TransportKeys = [this](QKeyEvent* e) {
        // Space stamps while recording, also when the lyrics have the focus.
        if (e->key() == Qt::Key_Space && Transport->Recording()) {
            Transport->KeyDown(e);
            return true;
        }
        return Transport->TypedCharacter(e->text());
    };

    setWindowIcon(ProgramIcon());
    RefreshCommands();
    RefreshTitle();
}

TMainForm::~TMainForm() {
    // The state callback is cleared first, so the session cannot call into the window while its
    // parts are torn down.
    Session.OnStateChanged = nullptr;
    // The transport drives the player: it goes first, then the player stops.
    delete Transport;
    Transport = nullptr;
    Session.AttachPlayer(nullptr);
    OwnPlayer.reset();
}

void TMainForm::SelectMidiDevice() {
    OwnPlayer->SelectDevice();
}

void TMainForm::RefreshTitle() {
    // After a failed open the title keeps naming the file last shown.
    if (Session.Loaded())
        TitleFile = QFile::decodeName(QByteArray::fromStdString(Session.FileName()));
    QString title = QString::fromUtf8(kAppTitle);
    if (!TitleFile.isEmpty()) title += " - " + TitleFile;
    // Qt shows its modified marker in place of "[*]" only while windowModified is set, as
    // HasUnsavedChanges decides.
    setWindowTitle(title + "[*]");
    setWindowModified(HasUnsavedChanges());
}

// The session is pointed at whatever Dialogs() now returns, so the window and the session share
// one set of dialogs.
void TMainForm::SetDialogs(TUserDialogs* dialogs) {
    TestDialogs = dialogs;
    Session.SetDialogs(&Dialogs());
}

TUserDialogs& TMainForm::Dialogs() {
    return TestDialogs ? *TestDialogs : static_cast<TUserDialogs&>(BoxDialogs);
}

// The code page comes from the configured font charset; a loaded song replaces only the encoding.
TTextCodec TMainForm::ViewCodec() const {
    TTextCodec codec = CodecForCharset(Session.Config().FontCharset);
    if (Session.Loaded()) codec.Encoding = Session.Song().TextEncoding;
    return codec;
}

void TMainForm::ApplyFont() {
    QFont font = TFontDialog::FontOf(LoadFontSettings(Config()));
    // Positions line up in columns: MTC editing is always bold.
    if (Session.TextState() == TTextMenuState::MtcEditing) font.setBold(true);
    MyMemo->setFont(font);
    // The view's codec is renewed here, so typing and pasting are checked against the encoding of
    // the text now shown.
    MyMemo->SetCodec(ViewCodec());
    QPalette pal = MyMemo->palette();
    pal.setColor(QPalette::Text, pal.color(QPalette::WindowText));
    MyMemo->setPalette(pal);
}

void TMainForm::ShowMemo(bool visible) {
    MemoStack->setCurrentWidget(visible ? MyMemo : MyMemoDummy);
    MyMemo->setVisible(visible);
}

void TMainForm::SetViewText(const std::string& bytes) {
    // The control's text, the bytes and the position map change together here. Highlighting and
    // PullEditor depend on all three matching.
    ShownText = bytes;
    MyMemo->setPlainText(DisplayText(bytes, ViewCodec(), &ShownPositions));
    QTextCursor c = MyMemo->textCursor();
    c.setPosition(0);
    MyMemo->setTextCursor(c);
}

void TMainForm::ApplyHighlight(const THighlight& h) {
    if (!h.Apply || ShownPositions.empty()) return;
    const auto at = [this](std::int32_t pos) {
        // Offsets are clamped to the map, whose last entry is the text end. Example: with 4 bytes
        // the map has 5 entries, so offset 10 lands on entry 4 and offset -3 on entry 0.
        const auto last = static_cast<std::int32_t>(ShownPositions.size()) - 1;
        return ShownPositions[static_cast<std::size_t>(std::clamp(pos, 0, last))];
    };
    QTextCursor c = MyMemo->textCursor();
    // The caret goes to ScrollCaret and is made visible first, scrolling that point into view
    // before the selection is laid.
    c.setPosition(at(h.ScrollCaret));
    MyMemo->setTextCursor(c);
    MyMemo->ensureCursorVisible();
    c.setPosition(at(h.SelStart));
    c.setPosition(at(h.SelEnd), QTextCursor::KeepAnchor);
    MyMemo->setTextCursor(c);
}

void TMainForm::HighlightSyllable(std::int32_t index) {
    // Outside the normal state the editor's own selection is left alone.
    if (Session.TextState() != TTextMenuState::Normal) return;
    ApplyHighlight(Session.Highlight(index));
}

void TMainForm::ShowSession(std::int32_t scrollFirst) {
    ApplyFont();
    // Without a song, everything shown is cleared and the empty control takes the view's place.
    if (!Session.Loaded()) {
        ShownText.clear();
        ShownPositions.clear();
        MyMemo->clear();
        ShowMemo(false);
        RefreshCommands();
        return;
    }
    if (Session.TextState() == TTextMenuState::Normal) {
        SetViewText(Session.ViewText());
        MyMemo->setReadOnly(true);
        HighlightSyllable(Session.Context().SelectedSyllable);
    } else {
        const TEditorText& e = Session.Editor();
        SetViewText(e.Text());
        MyMemo->setReadOnly(e.ReadOnly);
        const auto at = [this](std::int32_t pos) {
            const auto last = static_cast<std::int32_t>(ShownPositions.size()) - 1;
            return ShownPositions[static_cast<std::size_t>(std::clamp(pos, 0, last))];
        };
        QTextCursor c = MyMemo->textCursor();
        // A scroll target brings its line into view first. The selection is then made visible,
        // which scrolls further only if needed.
        if (scrollFirst >= 0) {
            c.setPosition(at(scrollFirst));
            MyMemo->setTextCursor(c);
            MyMemo->ensureCursorVisible();
        }
        c.setPosition(at(e.SelStart));
        // With a length of zero or less, only the caret is placed at SelStart.
        if (e.SelLength > 0) c.setPosition(at(e.SelStart + e.SelLength), QTextCursor::KeepAnchor);
        MyMemo->setTextCursor(c);
        MyMemo->ensureCursorVisible();
    }
    // The modified flag is cleared after the fill, so HasUnsavedChanges counts only edits made
    // since the text was shown.
    MyMemo->document()->setModified(false);
    ShowMemo(true);
    if (Session.TextState() != TTextMenuState::Normal) MyMemo->setFocus();
    RefreshCommands();
}

void TMainForm::PullEditor() {
    // Passing the shown bytes lets unchanged lines keep their exact bytes.
    Session.Editor().SetText(EditorBytes(MyMemo->toPlainText(), ViewCodec(), &ShownText));
}

bool TMainForm::HasUnsavedChanges() const {
    if (!Session.Loaded()) return false;
    if (Session.Modified()) return true;
    // Edits in the control count only outside the normal state.
    return Session.TextState() != TTextMenuState::Normal && MyMemo->document()->isModified();
}

// In the normal state keys go only to the transport. With no handler set, the control gets them.
bool TMainForm::ViewKeyPress(QKeyEvent* event) {
    if (Session.TextState() == TTextMenuState::Normal) {
        // The keys of playback and recording work from the lyrics view.
        return TransportKeys && TransportKeys(event);
    }
    const QString text = event->text();
    // Only printable typed text is checked; empty text and control characters such as Backspace
    // pass to the control.
    if (!text.isEmpty() && text.at(0).isPrint() && !MyMemo->Encodable(text)) {
        // A character the lyrics' code page has no byte for.
        QApplication::beep();
        return true;
    }
    return false;
}

} // namespace lv
