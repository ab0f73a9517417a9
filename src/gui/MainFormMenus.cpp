// The menus of the main window, built from the command table: items,
// captions with access keys, hints, shortcuts, enabled states, and running a
// command when its item is chosen.
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "gui/GuiTexts.h"
#include "gui/LyricsView.h"
#include "gui/MainForm.h"
#include "gui/PrompterPreview.h"
#include "gui/TransportForm.h"

namespace lv {

namespace {

// Commands whose windows come with later work: their items stay disabled.
const std::set<TCommand> kLaterCommands = {};

QKeySequence KeysOf(TShortcut shortcut) {
    // The table's shortcut is mapped to a key sequence. Most entries use Qt's standard keys, which
    // vary by platform, while Save As is fixed to Ctrl+Shift+S; a value not listed gives an empty
    // sequence.
    switch (shortcut) {
    case TShortcut::None:
        return {};
    case TShortcut::Open:
        return QKeySequence::Open;
    case TShortcut::Save:
        return QKeySequence::Save;
    case TShortcut::SaveAs:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    case TShortcut::Quit:
        return QKeySequence::Quit;
    case TShortcut::Undo:
        return QKeySequence::Undo;
    case TShortcut::Redo:
        return QKeySequence::Redo;
    case TShortcut::HelpContents:
        return QKeySequence::HelpContents;
    case TShortcut::Find:
        return QKeySequence::Find;
    }
    return {};
}

} // namespace

QString WithAccessKey(const QString& caption, const QString& key) {
    // An '&' goes before the first occurrence of the key, ignoring case. Example: "Save as" with
    // key "a" gives "S&ave as". A caption that already holds '&', an empty key or a key not found
    // returns the caption unchanged.
    if (caption.contains('&') || key.isEmpty()) return caption;
    const qsizetype at = caption.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0) return caption;
    QString out = caption;
    out.insert(at, '&');
    return out;
}

void TMainForm::CreateMenus() {
    // The command table is walked in enum order. A Menu entry opens a new top-level menu that the
    // following entries fill, so table order decides which menu each item lands in.
    std::map<TCommand, QMenu*> menus;
    PopupMenu_Text = new QMenu(this);
    PopupMenu_Text->setObjectName("PopupMenu_Text");
    PopupMenu_Text->setToolTipsVisible(true);
    QMenu* current = nullptr;
    // Separators are stored in Items under their own names too, so they can be looked up like
    // items.
    const auto addSeparator = [this](QWidget* owner, const char* name) {
        auto* separator = new QAction(owner);
        separator->setSeparator(true);
        separator->setObjectName(name);
        owner->addAction(separator);
        Items[name] = separator;
    };
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        const TCommand c = static_cast<TCommand>(i);
        const TCommandInfo& info = CommandInfo(c);
        QAction* action = nullptr;
        if (info.Place == TPlace::Menu) {
            current = menuBar()->addMenu(QString());
            current->setObjectName(info.ObjectName);
            current->setToolTipsVisible(true);
            menus[c] = current;
            action = current->menuAction();
        } else {
            // A MenuBarItem goes straight into the bar; any other entry goes into the menu opened
            // last, which must come earlier in the table.
            QWidget* owner = info.Place == TPlace::MenuBarItem ? static_cast<QWidget*>(menuBar())
                                                               : static_cast<QWidget*>(current);
            if (info.SeparatorBefore) addSeparator(owner, info.SeparatorBefore);
            action = new QAction(owner);
            owner->addAction(action);
            action->setShortcut(KeysOf(info.Shortcut));
            // Only entries with a non-empty hint get a status tip and a tool tip.
            if (*info.Hint.De) {
                action->setStatusTip(Q(Tr(Language(), info.Hint)));
                action->setToolTip(Q(Tr(Language(), info.Hint)));
            }
            // Each item goes through Run, which checks the session's enabled state again before
            // doing anything.
            connect(action, &QAction::triggered, this, [this, c] { Run(c); });
        }
        action->setObjectName(info.ObjectName);
        Items[info.ObjectName] = action;
        // Commands listed in kLaterCommands enter PendingCommands, which keeps them disabled in
        // RefreshCommands.
        if (kLaterCommands.count(c)) PendingCommands.insert(c);
    }
    // The text pop-up menu: the same commands, in the same order.
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        const TCommand c = static_cast<TCommand>(i);
        const TCommandInfo& info = CommandInfo(c);
        // Only commands with a pop-up name appear in the pop-up menu. They get no shortcut, and
        // their captions are set later by RefreshCommands.
        if (!info.PopupObjectName) continue;
        if (info.PopupSeparatorBefore) addSeparator(PopupMenu_Text, info.PopupSeparatorBefore);
        auto* action = new QAction(PopupMenu_Text);
        PopupMenu_Text->addAction(action);
        if (*info.Hint.De) {
            action->setStatusTip(Q(Tr(Language(), info.Hint)));
            action->setToolTip(Q(Tr(Language(), info.Hint)));
        }
        connect(action, &QAction::triggered, this, [this, c] { Run(c); });
        action->setObjectName(info.PopupObjectName);
        Items[info.PopupObjectName] = action;
    }
    // F10 opens the first menu that can be used; the arrow keys go on from there.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName("MenuBarKey");
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    // With WindowShortcut, F10 works wherever the focus is inside this window.
    menuKey->setShortcutContext(Qt::WindowShortcut);
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, &TMainForm::FocusMenuBar);

    MyMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click in the text opens the pop-up menu at the click point, mapped to screen
    // coordinates.
    connect(MyMemo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu_Text->popup(MyMemo->mapToGlobal(p)); });
    // Every session state change refreshes the commands and, when it is visible, the prompter
    // preview.
    Session.OnStateChanged = [this] {
        RefreshCommands();
        if (PreviewForm && PreviewForm->isVisible()) PreviewForm->Refresh();
    };
}

void TMainForm::FocusMenuBar() {
    // The first visible, enabled entry in the bar becomes active; when there is none, F10 does
    // nothing.
    for (QAction* a : menuBar()->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
        menuBar()->setFocus(Qt::MenuBarFocusReason);
        menuBar()->setActiveAction(a);
        return;
    }
}

void TMainForm::RefreshCommands() {
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        const TCommand c = static_cast<TCommand>(i);
        const TCommandInfo& info = CommandInfo(c);
        // Captions come from the session on each refresh, so they can change with its state. The
        // translated access key is marked in both the menu caption and the pop-up caption.
        const TCommandView view = Session.Command(c);
        const QString key = Q(Tr(Language(), info.AccessKey));
        // An item is enabled only when the session allows it and it is neither pending nor
        // blocked.
        const bool enabled = view.Enabled && !PendingCommands.count(c) && !BlockedCommands.count(c);
        QAction* a = Item(info.ObjectName);
        a->setText(WithAccessKey(QString::fromStdString(view.Caption), key));
        a->setEnabled(enabled);
        if (!info.PopupObjectName) continue;
        QAction* p = Item(info.PopupObjectName);
        p->setText(WithAccessKey(QString::fromStdString(view.PopupCaption), key));
        p->setEnabled(enabled);
    }
    // The status line is written only once StatusText exists.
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
            status = Q(Tr(Language(), gui::kStatusSyllables)).arg(Session.Song().Lyrics.Count());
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

QAction* TMainForm::Item(const std::string& name) const {
    // An unknown name gives nullptr. RefreshCommands uses the result directly, so CreateMenus must
    // have made every table entry first.
    const auto it = Items.find(name);
    return it == Items.end() ? nullptr : it->second;
}

void TMainForm::BlockCommand(TCommand command, bool blocked) {
    // Blocked commands form a set: blocking twice is the same as once, and one unblock releases
    // the command.
    if (blocked)
        BlockedCommands.insert(command);
    else
        BlockedCommands.erase(command);
    RefreshCommands();
}

void TMainForm::PlayStateChanged() {
    RefreshCommands();
    const bool playing = Session.Playing();
    // Recording locks the whole Edit menu; the text's pop-up menu rests while playing.
    if (Transport && Transport->Recording()) Item("MainMenu_Edit")->setEnabled(false);
    MyMemo->setContextMenuPolicy(playing ? Qt::NoContextMenu : Qt::CustomContextMenu);
}

void TMainForm::Dispatch(TCommand c) {
    // A command with a window slot runs that member function of this form. Any other command runs
    // the table's session handler, and a true result redraws the view.
    const auto slot = WindowSlots().find(c);
    if (slot != WindowSlots().end()) {
        (this->*slot->second)();
        return;
    }
    if (const TSessionHandler handler = CommandInfo(c).Handler; handler && handler(Session))
        ShowSession();
}

void TMainForm::Run(TCommand c) {
    // A disabled command is ignored, except FileExit, which always reaches Dispatch.
    if (!Session.Command(c).Enabled && c != TCommand::FileExit) return;
    // Busy is restored to its earlier value rather than cleared, so a nested run leaves the outer
    // one busy. Only a run that ends with Busy false starts a queued file, one per run, through
    // the event loop.
    const bool wasBusy = Busy;
    Busy = true;
    Dispatch(c);
    Busy = wasBusy;
    if (!Busy && !QueuedStarts.isEmpty()) {
        const QString next = QueuedStarts.takeFirst();
        QMetaObject::invokeMethod(
            this, [this, next] { SecondStart(next); }, Qt::QueuedConnection);
    }
}

} // namespace lv
