#include "gui/MainForm.h"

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
#include "gui/FontDialog.h"
#include "gui/GuiTexts.h"
#include "gui/FindReplaceForm.h"
#include "gui/HyphenationForm.h"
#include "gui/LyricsView.h"
#include "gui/MenuTable.h"
#include "gui/MultiFileForm.h"
#include "gui/OptionsForm.h"
#include "gui/PrompterPreview.h"
#include "gui/QtDialogs.h"
#include "gui/TransportForm.h"
#include "lyrics/Hyphen.h"
#include "lyrics/TextCommands.h"
#include "platform/MidiPorts.h"
#include "platform/Settings.h"
#include "playback/MidiPlayer.h"
#include "settings/Defaults.h"
#include "settings/Language.h"
#include "text/MessagesShell.h"

namespace lv {

namespace {

// Commands whose windows come with later work: their items stay disabled.
const std::set<TCommand> kLaterCommands = {};

// The platform's keys for the commands that have one everywhere.
QKeySequence ShortcutOf(TCommand c) {
    switch (c) {
    case TCommand::FileOpen:
        return QKeySequence::Open;
    case TCommand::FileSave:
        return QKeySequence::Save;
    case TCommand::FileSaveAs:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    case TCommand::FileExit:
        return QKeySequence::Quit;
    case TCommand::EditUndo:
        return QKeySequence::Undo;
    case TCommand::EditRedo:
        return QKeySequence::Redo;
    case TCommand::HelpManual:
        return QKeySequence::HelpContents;
    case TCommand::TextFindReplace:
        return QKeySequence::Find;
    default:
        return {};
    }
}

TDesktopRect Desktop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0, 640, 480};
    const QRect r = screen->virtualGeometry();
    return {r.left(), r.top(), r.width(), r.height()};
}

} // namespace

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
        filters << description + " (" + patterns + ")";
    }
    return filters.join(";;");
}

QString DisplayText(const std::string& viewText, TCodePage page, std::vector<int>* positions) {
    QString out;
    out.reserve(static_cast<qsizetype>(viewText.size()));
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
        const char32_t cp = DecodeByte(page, b);
        if (cp < 0x10000)
            out += QChar(static_cast<char16_t>(cp));
        else
            out += QString::fromUcs4(&cp, 1);
    }
    if (positions) positions->back() = static_cast<int>(out.size());
    return out;
}

std::string EditorBytes(const QString& text, TCodePage page) {
    QString t = text;
    t.replace(QChar(0x2029), QChar('\n'));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    const std::string bytes = EncodeFromUtf8(t.toStdString(), page);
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
    Session.SetDialogs(&Dialogs());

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
    MyMemo->KeyPress = [this](QKeyEvent* e) { return TextListKeyPress(e); };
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
    connect(MyMemo->document(), &QTextDocument::modificationChanged, this,
            [this] { RefreshTitle(); });

    StatusText = new QLabel(this);
    StatusText->setObjectName("StatusText");
    statusBar()->addWidget(StatusText, 1);

    // Language: the one asked for, else the stored choice, else the system's.
    const QString system = setup.SystemLanguage.isEmpty() ? QLocale::system().nativeLanguageName()
                                                          : setup.SystemLanguage;
    if (setup.ForceLanguage == "de" || setup.ForceLanguage == "en")
        Session.SetLanguage(setup.ForceLanguage == "de" ? kLanguageGerman : kLanguageEnglish);
    else
        Session.SetLanguage(ResolveLanguage(StoredLanguage(*Registry), system.toStdString()));

    UseQtTranslation();
    CreateMenus();

    Session.Config() = DefaultConfiguration(QDir::toNativeSeparators(Folder).toStdString());
    LoadSettings(*Registry, Session.Config(), Desktop());
    LoadHyphenUserWords(*Registry, Session.Config());
    // The pattern files lie beside the program.
    SetPatternDirectory(QFile::encodeName(Folder).toStdString());

    move(Config().MainFormLeft, Config().MainFormTop);
    resize(Config().MainFormWidth, Config().MainFormHeight);
    ApplyFont();
    Item("MainMenu_DateiMultiOeffnen")->setVisible(Config().MultiMode);
    Item("MainMenu_DateiBar2")->setVisible(Config().MultiMode);

    // The player lists the system's ports with the built-in synthesizer last;
    // SelectMidiDevice takes the port of the settings (or the first one).
    Output = setup.MidiOutput;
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
        std::vector<std::string> names;
        for (const TDeviceEntry& d : OwnPlayer->Devices())
            names.push_back(d.ProductName);
        return names;
    };
    SwitchOutputPort = [this](const std::string& name) {
        for (const TDeviceEntry& d : OwnPlayer->Devices()) {
            if (d.ProductName != name) continue;
            OwnPlayer->ChangeDevice(d.DeviceNumber); // a port that will not open is no error here
            return true;
        }
        return false;
    };

    HyphenForm = new THyphenationForm(Language(), this);
    TempoForm = new TEditTempoForm(*this, this);
    TransposeForm = new TEditTransposeForm(*this, this);
    HyphenForm->OnOk = [this](THyphenLanguage lang) { HyphenateWith(lang); };
    FindForm = new TFindReplaceForm(Language(), this);
    FindForm->SetEditor(MyMemo);
    auto* replaceKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    replaceKey->setObjectName("ReplaceShortcut");
    connect(replaceKey, &QShortcut::activated, this, [this] { MainMenu_TextFindReplaceClick(true); });

    Transport = new TTransportForm(*this, *OwnPlayer);
    TransportKeys = [this](QKeyEvent* e) {
        // Space stamps while recording, also when the lyrics have the focus.
        if (e->key() == Qt::Key_Space && Transport->Recording()) {
            Transport->TrackBarKeyDown(e);
            return true;
        }
        return Transport->TrackBarKeyPress(e->text());
    };

    setWindowIcon(ProgramIcon());
    RefreshCommands();
    RefreshTitle();
}

TMainForm::~TMainForm() {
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

void TMainForm::PlayStateChanged() {
    RefreshCommands();
    const bool playing = Session.Playing();
    // Recording locks the whole Edit menu; the text's pop-up menu rests while playing.
    if (Transport && Transport->Recording()) Item("MainMenu_Edit")->setEnabled(false);
    MyMemo->setContextMenuPolicy(playing ? Qt::NoContextMenu : Qt::CustomContextMenu);
}

void TMainForm::CreateMenus() {
    std::map<std::string, QMenu*> menus;
    PopupMenu_Text = new QMenu(this);
    PopupMenu_Text->setObjectName("PopupMenu_Text");
    PopupMenu_Text->setToolTipsVisible(true);
    for (const TMenuItemDef& e : kMenuItems) {
        const std::string name = e.Name;
        const std::string parent = e.Parent;
        const bool isMenu = !e.Popup && parent.empty() && e.Command != TCommand::Options;
        QAction* action = nullptr;
        if (isMenu) {
            QMenu* menu = menuBar()->addMenu(QString());
            menu->setObjectName(QString::fromStdString(name));
            menu->setToolTipsVisible(true);
            menus[name] = menu;
            action = menu->menuAction();
        } else {
            QWidget* owner = e.Popup          ? static_cast<QWidget*>(PopupMenu_Text)
                             : parent.empty() ? static_cast<QWidget*>(menuBar())
                                              : static_cast<QWidget*>(menus.at(parent));
            action = new QAction(owner);
            action->setSeparator(!e.Command);
            owner->addAction(action);
            if (e.Command) {
                const TCommand c = *e.Command;
                if (!e.Popup) action->setShortcut(ShortcutOf(c));
                const TMessage hint = gui::CommandHint(c);
                if (hint.De && *hint.De) {
                    action->setStatusTip(Q(Tr(Language(), hint)));
                    action->setToolTip(Q(Tr(Language(), hint)));
                }
                connect(action, &QAction::triggered, this, [this, c] { Run(c); });
            }
        }
        action->setObjectName(QString::fromStdString(name));
        Items[name] = action;
        if (e.Command && kLaterCommands.count(*e.Command)) PendingCommands.insert(*e.Command);
    }
    MyMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MyMemo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu_Text->popup(MyMemo->mapToGlobal(p)); });
    Session.OnStateChanged = [this] {
        RefreshCommands();
        if (PreviewForm && PreviewForm->isVisible()) PreviewForm->Refresh();
    };
}

void TMainForm::RefreshCommands() {
    for (const TMenuItemDef& e : kMenuItems) {
        if (!e.Command) continue;
        QAction* a = Item(e.Name);
        const TCommandView view = Session.Command(*e.Command);
        a->setText(QString::fromStdString(e.Popup ? view.PopupCaption : view.Caption));
        a->setEnabled(view.Enabled && !PendingCommands.count(*e.Command) &&
                      !BlockedCommands.count(*e.Command));
    }
    if (!StatusText) return;
    QString status;
    if (!Session.Loaded()) {
        status = Q(Tr(Language(), gui::kStatusNoSong));
    } else {
        switch (Session.TextState()) {
        case TTextMenuState::Editing:
            status = Q(Tr(Language(), gui::kStatusEditing));
            break;
        case TTextMenuState::MtcEditing:
            status = Q(Tr(Language(), gui::kStatusMtcEditing));
            break;
        case TTextMenuState::Normal:
            status = Q(Tr(Language(), gui::kStatusSyllables)).arg(Session.Song().SyllableCount);
            break;
        }
    }
    StatusText->setText(status);
    if (Transport) {
        if (Session.EditMode())
            Transport->SetEditModeCaption();
        else
            Transport->SetNormalCaption();
    }
    RefreshTitle();
}

void TMainForm::RefreshTitle() {
    // After a failed open the title keeps naming the file last shown.
    if (Session.Loaded())
        TitleFile = QFile::decodeName(QByteArray::fromStdString(Session.FileName()));
    QString title = QString::fromUtf8(kAppTitle);
    if (!TitleFile.isEmpty()) title += " - " + TitleFile;
    setWindowTitle(title + "[*]");
    setWindowModified(HasUnsavedChanges());
}

QAction* TMainForm::Item(const std::string& name) const {
    const auto it = Items.find(name);
    return it == Items.end() ? nullptr : it->second;
}

void TMainForm::SetDialogs(TUserDialogs* dialogs) {
    TestDialogs = dialogs;
    Session.SetDialogs(&Dialogs());
}

TUserDialogs& TMainForm::Dialogs() {
    return TestDialogs ? *TestDialogs : static_cast<TUserDialogs&>(BoxDialogs);
}

TCodePage TMainForm::Page() const {
    return CodePageForCharset(Session.Config().FontCharset);
}

void TMainForm::ApplyFont() {
    QFont font = TFontDialog::FontOf(LoadFontSettings(Config()));
    // Positions line up in columns: MTC editing is always bold.
    if (Session.TextState() == TTextMenuState::MtcEditing) font.setBold(true);
    MyMemo->setFont(font);
    MyMemo->SetCodePage(Page());
    QPalette pal = MyMemo->palette();
    pal.setColor(QPalette::Text, pal.color(QPalette::WindowText));
    MyMemo->setPalette(pal);
}

void TMainForm::ShowMemo(bool visible) {
    MemoStack->setCurrentWidget(visible ? MyMemo : MyMemoDummy);
    MyMemo->setVisible(visible);
}

void TMainForm::SetViewText(const std::string& bytes) {
    ShownText = bytes;
    MyMemo->setPlainText(DisplayText(bytes, Page(), &ShownPositions));
    QTextCursor c = MyMemo->textCursor();
    c.setPosition(0);
    MyMemo->setTextCursor(c);
}

void TMainForm::ApplyHighlight(const THighlight& h) {
    if (!h.Apply || ShownPositions.empty()) return;
    const auto at = [this](std::int32_t pos) {
        const auto last = static_cast<std::int32_t>(ShownPositions.size()) - 1;
        return ShownPositions[static_cast<std::size_t>(std::clamp(pos, 0, last))];
    };
    QTextCursor c = MyMemo->textCursor();
    c.setPosition(at(h.ScrollCaret));
    MyMemo->setTextCursor(c);
    MyMemo->ensureCursorVisible();
    c.setPosition(at(h.SelStart));
    c.setPosition(at(h.SelEnd), QTextCursor::KeepAnchor);
    MyMemo->setTextCursor(c);
}

void TMainForm::HighlightSyllable(std::int32_t index) {
    if (Session.TextState() != TTextMenuState::Normal) return;
    ApplyHighlight(Session.Highlight(index));
}

void TMainForm::ShowSession(std::int32_t scrollFirst) {
    ApplyFont();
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
        if (scrollFirst >= 0) {
            c.setPosition(at(scrollFirst));
            MyMemo->setTextCursor(c);
            MyMemo->ensureCursorVisible();
        }
        c.setPosition(at(e.SelStart));
        if (e.SelLength > 0) c.setPosition(at(e.SelStart + e.SelLength), QTextCursor::KeepAnchor);
        MyMemo->setTextCursor(c);
        MyMemo->ensureCursorVisible();
    }
    MyMemo->document()->setModified(false);
    ShowMemo(true);
    if (Session.TextState() != TTextMenuState::Normal) MyMemo->setFocus();
    RefreshCommands();
}

void TMainForm::PullEditor() {
    Session.Editor().SetText(EditorBytes(MyMemo->toPlainText(), Page()));
}

bool TMainForm::HasUnsavedChanges() const {
    if (!Session.Loaded()) return false;
    if (Session.Modified()) return true;
    return Session.TextState() != TTextMenuState::Normal && MyMemo->document()->isModified();
}

bool TMainForm::TextListKeyPress(QKeyEvent* event) {
    if (Session.TextState() == TTextMenuState::Normal) {
        // The keys of playback and recording work from the lyrics view.
        return TransportKeys && TransportKeys(event);
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !MyMemo->Encodable(text)) {
        // A character the lyrics' code page has no byte for.
        QApplication::beep();
        return true;
    }
    return false;
}

void TMainForm::BlockCommand(TCommand command, bool blocked) {
    if (blocked)
        BlockedCommands.insert(command);
    else
        BlockedCommands.erase(command);
    RefreshCommands();
}

void TMainForm::Run(TCommand c) {
    if (!Session.Command(c).Enabled && c != TCommand::FileExit) return;
    const bool wasBusy = Busy;
    Busy = true;
    switch (c) {
    case TCommand::FileOpen:
        MainMenu_DateiOeffnenClick();
        break;
    case TCommand::FileSave:
        MainMenu_DateiSpeichernClick();
        break;
    case TCommand::FileSaveAs:
        MainMenu_DateiSpeichernUnterClick();
        break;
    case TCommand::FileExit:
        MainMenu_DateiProgrammBeendenClick();
        break;
    case TCommand::TextLoad:
        MainMenu_TextLadenClick();
        break;
    case TCommand::TextSave:
        MainMenu_TextSpeichernClick();
        break;
    case TCommand::TextSaveAs:
        MainMenu_TextSpeichernUnterClick();
        break;
    case TCommand::TextEdit:
        MainMenu_TextEditClick();
        break;
    case TCommand::TextEditMtc:
        MainMenu_TextEditMTCClick();
        break;
    case TCommand::TextFindReplace:
        MainMenu_TextFindReplaceClick(false);
        break;
    case TCommand::TextHyphenate:
        MainMenu_TextHyphenateClick();
        break;
    case TCommand::TextRemovePunctuation:
        MainMenu_TextExtractPunctuationClick();
        break;
    case TCommand::TextUpperCase:
        MainMenu_TextUpperCaseClick();
        break;
    case TCommand::TextHideNote:
        MainMenu_TextHideNoteClick();
        break;
    case TCommand::TextUndoHideNote:
        MainMenu_TextUndoHideNoteClick();
        break;
    case TCommand::TextLink:
        MainMenu_TextAssignClick();
        break;
    case TCommand::TextQuantize:
        MainMenu_TextQuantizeClick();
        break;
    case TCommand::TextUndoQuantize:
        MainMenu_TextUndoQuantizeClick();
        break;
    case TCommand::TextMove:
        MainMenu_TextMoveClick();
        break;
    case TCommand::TextDelete:
        MainMenu_TextDeleteClick();
        break;
    case TCommand::TextFont:
        MainMenu_TextSchriftAuswahlClick();
        break;
    case TCommand::TextExportLrc:
        MainMenu_TextExportLrcClick();
        break;
    case TCommand::TextImportLrc:
        MainMenu_TextImportLrcClick();
        break;
    case TCommand::ViewPrompterPreview:
        MainMenu_ViewPrompterPreviewClick();
        break;
    case TCommand::EditUndo:
        MainMenu_EditUndoClick();
        break;
    case TCommand::EditRedo:
        MainMenu_EditRedoClick();
        break;
    case TCommand::EditTempo:
        MainMenu_EditTempoClick();
        break;
    case TCommand::EditTranspose:
        MainMenu_EditTransposeClick();
        break;
    case TCommand::Options:
        MainMenu_OptionsClick();
        break;
    case TCommand::HelpManual:
        MainMenu_HelpManualClick();
        break;
    case TCommand::HelpAbout:
        MainMenu_HelpInfoClick();
        break;
    case TCommand::FileBatch:
        MainMenu_DateiMultiOeffnenClick();
        break;
    default:
        break;
    }
    Busy = wasBusy;
    if (!Busy && !QueuedStarts.isEmpty()) {
        const QString next = QueuedStarts.takeFirst();
        QMetaObject::invokeMethod(
            this, [this, next] { SecondStart(next); }, Qt::QueuedConnection);
    }
}

} // namespace lv
