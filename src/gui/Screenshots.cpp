/*
 * Produces pictures of the program's windows and dialogs, each in a state picked by name, for
 * documentation. For each name, TakeScreenshot sets up the state, either directly or through the
 * main form's commands. It then saves a grab of the window after kSettleMs, or starts a timer that
 * waits for the next modal dialog and grabs that. A modal command is posted with a zero timer only
 * after its grabber has been set up, because the dialog's exec blocks until the dialog closes.
 * Each path ends the event loop with exit code 0 when the picture was saved, 1 when it was not, or
 * 2 for an unknown name.
 */
#include "gui/Screenshots.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>

#include "gui/EditTempoForm.h"
#include "gui/EditTransposeForm.h"
#include "gui/FindReplaceForm.h"
#include "gui/FontDialog.h"
#include "gui/HyphenationForm.h"
#include "gui/LyricsView.h"
#include "gui/MainForm.h"
#include "gui/MultiFileForm.h"
#include "gui/OptionsForm.h"
#include "gui/PrompterPreview.h"
#include "gui/SignedSpinBox.h"
#include "gui/TransportForm.h"
#include "gui/WaitForm.h"
#include "model/Lyrics.h"
#include "model/TimeMap.h"
#include "playback/MidiOutput.h"
#include "text/MessagesBatch.h"
#include "text/UserDialogs.h"

namespace lv {

namespace {

constexpr int kSettleMs = 400; // let layouts and fonts settle before a picture

// The exit code reports the result to the caller: a null picture or a failed save gives 1.
void Finish(const QPixmap& picture, const QString& outFile) {
    const bool ok = !picture.isNull() && picture.save(outFile);
    QCoreApplication::exit(ok ? 0 : 1);
}

// The window with a menu or pop-up window painted where it stands.
QPixmap WithPopup(TMainForm& form, QWidget* popup) {
    // The popup is placed at its offset from the window in global coordinates; any part outside
    // the window is cut off.
    QPixmap base = form.grab();
    if (!popup || !popup->isVisible()) return base;
    const QPixmap top = popup->grab();
    QPainter p(&base);
    p.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - form.mapToGlobal(QPoint(0, 0)), top);
    return base;
}

// The window with the pop-up list that is open over it (which may reach
// beyond the window) painted where it stands.
QPixmap WithOpenPopup(QWidget* w) {
    // The canvas grows to cover both rectangles. For example, a window at (100,100) of 400x300 and
    // a list at (300,350) of 150x100 give a 400x350 picture.
    QPixmap base = w->grab();
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || !popup->isVisible()) return base;
    const QRect own(w->mapToGlobal(QPoint(0, 0)), w->size());
    const QRect list(popup->mapToGlobal(QPoint(0, 0)), popup->size());
    const QRect all = own.united(list);
    // The size is scaled by the device pixel ratio so the picture stays sharp on high-DPI screens.
    const qreal ratio = base.devicePixelRatio();
    QPixmap out(all.size() * ratio);
    out.setDevicePixelRatio(ratio);
    // White fills the corners that neither the window nor the list covers.
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawPixmap(own.topLeft() - all.topLeft(), base);
    p.drawPixmap(list.topLeft() - all.topLeft(), popup->grab());
    p.end();
    // The list is closed after the grab so the dialog can then be closed.
    popup->close();
    return out;
}

// Grabs the next modal dialog once it is up (with a list opened in it by
// prepare), then closes it.
void GrabNextModal(const QString& outFile, const std::function<void(QWidget*)>& prepare = {}) {
    // Polling is needed because the modal dialog is opened later, by a posted command, and its
    // exec blocks. The timer belongs to qApp, so it outlives the dialog.
    auto* poll = new QTimer(qApp);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [poll, outFile, prepare] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        poll->stop();
        if (prepare) prepare(w);
        // This timer's context is the dialog, so the grab is dropped if the dialog goes away
        // first.
        QTimer::singleShot(kSettleMs, w, [w, outFile, poll] {
            const QPixmap picture = WithOpenPopup(w);
            const bool ok = !picture.isNull() && picture.save(outFile);
            poll->deleteLater();
            // A QDialog is rejected, so its exec returns as if cancelled; any other widget is
            // closed.
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
            // The exit is posted after the close, so the dialog's exec can unwind first.
            QTimer::singleShot(0, qApp, [ok] { QCoreApplication::exit(ok ? 0 : 1); });
        });
    });
    poll->start();
}

// Grabs the window with the next modal dialog painted where it stands, then
// closes the dialog.
void GrabNextModalOver(TMainForm& form, const QString& outFile) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(50);
    // The form is captured by reference, so it must outlive the timer.
    QObject::connect(poll, &QTimer::timeout, [poll, outFile, &form] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        poll->stop();
        QTimer::singleShot(kSettleMs, w, [w, outFile, poll, &form] {
            QPixmap base = form.grab();
            {
                QPainter p(&base);
                p.drawPixmap(w->mapToGlobal(QPoint(0, 0)) - form.mapToGlobal(QPoint(0, 0)),
                             w->grab());
            }
            const bool ok = !base.isNull() && base.save(outFile);
            poll->deleteLater();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
            QTimer::singleShot(0, qApp, [ok] { QCoreApplication::exit(ok ? 0 : 1); });
        });
    });
    poll->start();
}

// The song's words as a producer types them, with the syllables of the first
// word split in two in the third sung line written as one: the lyric is
// deleted and the words typed in again, so they wait untimed at the song's
// end, as after loading a text.
void TypeWordsWithASyllableMissing(TMainForm& form) {
    // These dialogs answer every question with yes and drop every message, so the delete command
    // runs without stopping.
    class TYes : public TUserDialogs {
      public:
        void Message(const std::string&, const std::string&) override {}
        bool AskYesNo(const std::string&, const std::string&) override { return true; }
    } yes;
    const auto& song = form.Session.Song();
    const std::int32_t count = song.Lyrics.Count();
    std::string words;
    int breaks = 0;
    bool merged = false;
    // From the second line break on, each syllable that is followed by another syllable and does
    // not end with a space gets a "-", rejoining the parts of a word. For example, "Hel", "lo ",
    // "world" give "Hel-lo world". After the fourth break, the first such syllable is left joined
    // to the next instead.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string& t = song.Lyrics[i].Text;
        if (IsLineBreak(song.Lyrics[i])) {
            words += "\r\n";
            ++breaks;
            continue;
        }
        words += t;
        const bool next = i + 1 < count && !IsLineBreak(song.Lyrics[i + 1]);
        if (breaks >= 2 && next && !t.empty() && t.back() != ' ') {
            if (breaks == 4 && !merged)
                merged = true;
            else
                words += '-';
        }
    }
    // The local TYes is set only for these commands and removed before returning, since it dies
    // with the function.
    form.SetDialogs(&yes);
    form.Run(TCommand::TextDelete);
    // TextEdit is run first only when edit mode is off; the memo is then filled, and TextEdit is
    // run again.
    if (!form.Session.EditMode()) form.Run(TCommand::TextEdit);
    form.MyMemo->setPlainText(QString::fromStdString(words).replace("\r\n", "\n"));
    form.Run(TCommand::TextEdit);
    form.SetDialogs(nullptr);
}

// Highlights a syllable in the second sung line, as during playback.
void HighlightSomething(TMainForm& form) {
    const auto& song = form.Session.Song();
    int lines = 0;
    for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i) {
        // The counter is increased only at line breaks. At the fourth break, the entry two places
        // after it is highlighted.
        if (IsLineBreak(song.Lyrics[i]) && ++lines == 4) {
            form.HighlightSyllable(i + 2);
            return;
        }
    }
}

} // namespace

// Each name here needs a branch in TakeScreenshot; a name that none of them handles ends the
// program with code 2.
QStringList ScreenshotNames() {
    QStringList names = {
        "main",      "edit",      "mtc",      "popup",    "menu-file",    "menu-text", "menu-edit",
        "menu-help", "hyphenate", "find",     "font",     "font-choices", "move",      "about",
        "open",      "save",      "textload", "textsave", "unsaved",      "rules",     "delete"};
    // The transport window in its states, and its position entry.
    names << "transport"
          << "transport-playing"
          << "transport-recording"
          << "transport-edit"
          << "position-entry"
          << "transport-nosound"
          << "nosound-message";
    // The song edit dialogs, the batch window, its progress window and the option pages.
    names << "tempo"
          << "transpose";
    names << "batch"
          << "batch-progress"
          << "options-general"
          << "options-extras"
          << "options-prompter";
    names << "prompter";
    // The check before linking naming the line where words and melody part,
    // and the report of the link by phrases.
    names << "link-check"
          << "link-phrases";
    return names;
}

void TakeScreenshot(TMainForm& form, const QString& name, const QString& outFile) {
    // The timer has the form as its context, so a grab scheduled this way never runs on a
    // destroyed form.
    auto later = [&form](std::function<void()> f) {
        QTimer::singleShot(kSettleMs, &form, std::move(f));
    };
    if (name == "transport-nosound" || name == "nosound-message") {
        // The output does not open, as when the built-in synthesizer finds no
        // audio device.
        TTransportForm* t = form.TransportForm();
        t->move(form.frameGeometry().left() + 40, form.frameGeometry().bottom() - 180);
        t->show();
        // The failure can only be injected when the output is a TCaptureOutput; with any other
        // output, playback starts as usual.
        if (auto* capture = dynamic_cast<TCaptureOutput*>(&form.MidiOutput())) {
            capture->FailOpen = true;
            capture->FailReason =
                "no audio output can be opened (pulseaudio: not available; alsa: no such device)";
        }
        if (name == "nosound-message") {
            // The grabber is set up before playback starts, because the failed open shows its
            // message in a modal box.
            GrabNextModal(outFile);
            later([t] { t->StartPlaying(); });
            return;
        }
        // The dialogs are static so they outlive this call while the form keeps a pointer to them;
        // they silence the failure message.
        static TSilentDialogs silent;
        form.SetDialogs(&silent);
        t->StartPlaying();
        later([t, outFile] { Finish(t->grab(), outFile); });
        return;
    }
    // This branch comes after the no-sound one, which also starts with "transport", so those two
    // names never reach it.
    if (name.startsWith("transport") || name == "position-entry") {
        TTransportForm* t = form.TransportForm();
        // Beside the main window, where the user sees it.
        t->move(form.frameGeometry().left() + 40, form.frameGeometry().bottom() - 180);
        t->show();
        int wait = kSettleMs;
        if (name == "transport-playing") {
            t->StartPlaying();
            // The longer waits let playback, or the recording, move on before the grab.
            wait = 2600;
        } else if (name == "transport-recording") {
            HighlightSomething(form);
            t->StartRecording();
            wait = 1800;
        } else if (name == "transport-edit") {
            form.Run(TCommand::TextEdit);
        } else if (name == "position-entry") {
            // The slider is placed at a third of the song, and a typed position is shown in the
            // entry field.
            t->ShowSliderPosition(form.Session.Song().SongLengthMs / 3);
            t->SongPosition->setText("12.03");
            t->OpenPositionEntry();
        }
        QTimer::singleShot(wait, &form, [t, outFile] { Finish(t->grab(), outFile); });
        return;
    }
    if (name == "main") {
        HighlightSomething(form);
        later([&form, outFile] { Finish(form.grab(), outFile); });
    } else if (name == "edit" || name == "mtc") {
        form.Run(name == "edit" ? TCommand::TextEdit : TCommand::TextEditMtc);
        later([&form, outFile] { Finish(form.grab(), outFile); });
    } else if (name == "popup") {
        HighlightSomething(form);
        form.PopupMenu_Text->popup(form.MyMemo->mapToGlobal(QPoint(120, 90)));
        later([&form, outFile] { Finish(WithPopup(form, form.PopupMenu_Text), outFile); });
    } else if (name.startsWith("menu-")) {
        static const std::map<QString, const char*> menus = {{"menu-file", "MainMenu_Datei"},
                                                             {"menu-text", "MainMenu_Text"},
                                                             {"menu-edit", "MainMenu_Edit"},
                                                             {"menu-help", "MainMenu_Help"}};
        // Linking first puts something in the Edit menu to undo.
        if (name == "menu-edit") form.Run(TCommand::TextLink); // something to undo
        // at() throws for a name not in the map, so only the four listed menu names may reach this
        // branch.
        QMenu* menu = form.findChild<QMenu*>(menus.at(name));
        if (menu) {
            const QRect r = form.menuBar()->actionGeometry(menu->menuAction());
            menu->popup(form.menuBar()->mapToGlobal(r.bottomLeft()));
        }
        later([&form, outFile, menu] { Finish(WithPopup(form, menu), outFile); });
    } else if (name == "batch" || name == "batch-progress") {
        form.Run(TCommand::FileBatch);
        TMultiFileForm* w = form.MultiFileForm();
        w->E_Hauptverzeichniss->setText(QStringLiteral("/home/karaoke/Songs"));
        if (name == "batch") {
            later([w, outFile] { Finish(w->grab(), outFile); });
            return;
        }
        // A run as it looks a third of the way through.
        TWaitForm* wait = w->WaitForm;
        // The progress window is filled in as if 41 of 120 files were done, with 95 left for the
        // time remaining.
        wait->SetStep(Tr(form.Language(), msg::BatchSaving));
        wait->SetRange(120);
        wait->SetFile(0, 120, "/home/karaoke/Songs/Abba/Dancing Queen.kar");
        wait->SetFile(41, 120, "/home/karaoke/Songs/Queen/Bohemian Rhapsody.kar");
        wait->SetPosition(41);
        wait->SetTimeLeft(95);
        wait->show();
        later([wait, outFile] { Finish(wait->grab(), outFile); });
    } else if (name.startsWith("options-")) {
        // The port list is replaced with fixed names, so the picture does not depend on the
        // machine's MIDI ports.
        form.OutputPortNames = [] {
            return std::vector<std::string>{"Built-in synthesizer", "Midi Through:Port-0"};
        };
        form.Run(TCommand::Options);
        TOptionsForm* options = form.OptionsForm();
        // The page index follows the name: general is 0, extras is 1, and any other options name
        // shows 2.
        options->PageControl->setCurrentIndex(name == "options-general"  ? 0
                                              : name == "options-extras" ? 1
                                                                         : 2);
        later([options, outFile] { Finish(options->grab(), outFile); });
    } else if (name == "prompter") {
        // The demo song with the prompter stream on, a few lines into the song.
        form.Config().PrompterEnabled = true;
        form.Session.RebuildLyrics();
        TPrompterPreviewForm* preview = form.PrompterPreview();
        // Removing the source makes Poll return early, so the player does not overwrite the
        // position set below.
        preview->PositionSource = nullptr;
        form.Run(TCommand::ViewPrompterPreview);
        const auto& song = form.Session.Song();
        int lines = 0;
        for (std::int32_t i = 0; i < song.Lyrics.Count(); ++i)
            if (IsLineBreak(song.Lyrics[i]) && ++lines == 4) {
                // The position is the tick of the second entry after the fourth line break,
                // converted to ms through the song's tempo map.
                preview->ShowPosition(TickToMs(song, song.Lyrics[i + 2].Tick));
                break;
            }
        later([preview, outFile] { Finish(preview->grab(), outFile); });
    } else if (name == "link-check" || name == "link-phrases") {
        TypeWordsWithASyllableMissing(form);
        // The grabber is set up first, and the link command is posted afterwards because its modal
        // check would block here.
        GrabNextModalOver(form, outFile);
        const TCommand c = name == "link-check" ? TCommand::TextLink : TCommand::TextLinkByPhrases;
        QTimer::singleShot(0, &form, [&form, c] { form.Run(c); });
    } else if (name == "hyphenate") {
        // A few of the user's own splits in the list.
        form.Config().HyphenUserWords = "ka-ra-o-ke\nhal-le-lu-jah\nev-ery\n";
        form.Run(TCommand::TextEdit);
        form.Run(TCommand::TextHyphenate);
        later([&form, outFile] { Finish(form.HyphenationForm()->grab(), outFile); });
    } else if (name == "find") {
        form.Run(TCommand::TextEdit);
        form.Run(TCommand::TextFindReplace);
        TFindReplaceForm* find = form.FindReplaceForm();
        find->E_Find->setText(QStringLiteral("the"));
        find->E_Replace->setText(QStringLiteral("a"));
        find->CB_WholeWords->setChecked(true);
        // ReplaceAll runs before the grab, so the dialog shows the result of a replace.
        find->ReplaceAll();
        later([find, outFile] { Finish(find->grab(), outFile); });
    } else if (name == "tempo") {
        form.Run(TCommand::EditTempo);
        // A set value of 5 for the tempo and -3 for the transposition show the controls in use.
        form.EditTempoForm()->Tempo_UpDown->setValue(5);
        later([&form, outFile] { Finish(form.EditTempoForm()->grab(), outFile); });
    } else if (name == "transpose") {
        form.Run(TCommand::EditTranspose);
        form.EditTransposeForm()->Transpose_UpDown->setValue(-3);
        later([&form, outFile] { Finish(form.EditTransposeForm()->grab(), outFile); });
    } else {
        static const std::map<QString, TCommand> dialogs = {
            {"font", TCommand::TextFont},       {"move", TCommand::TextMove},
            {"about", TCommand::HelpAbout},     {"open", TCommand::FileOpen},
            {"save", TCommand::FileSaveAs},     {"textload", TCommand::TextLoad},
            {"textsave", TCommand::TextSaveAs}, {"delete", TCommand::TextDelete}};
        if (name == "unsaved") {
            // The link marks the song as changed, so closing the form brings up the
            // unsaved-changes question that is grabbed.
            form.Run(TCommand::TextLink);
            GrabNextModal(outFile);
            QTimer::singleShot(0, &form, [&form] { form.close(); });
            return;
        }
        if (name == "font-choices") {
            // The list of character sets open, the song's own chosen.
            GrabNextModal(outFile, [](QWidget* w) {
                // The character set list is opened once the dialog is up, and WithOpenPopup then
                // paints it, even where it reaches beyond the dialog.
                if (auto* d = qobject_cast<TFontDialog*>(w)) d->Charset()->showPopup();
            });
            QTimer::singleShot(0, &form, [&form] { form.Run(TCommand::TextFont); });
            return;
        }
        if (name == "rules") {
            form.Run(TCommand::TextEdit);
            GrabNextModal(outFile);
            // The first TextEdit enters edit mode directly. The second, posted after the grabber
            // is set up, brings up the modal dialog that is grabbed.
            QTimer::singleShot(0, &form, [&form] { form.Run(TCommand::TextEdit); });
            return;
        }
        const auto it = dialogs.find(name);
        if (it == dialogs.end()) {
            // Code 2 tells an unknown name apart from a failed save.
            QCoreApplication::exit(2);
            return;
        }
        GrabNextModal(outFile);
        const TCommand c = it->second;
        QTimer::singleShot(0, &form, [&form, c] { form.Run(c); });
    }
}

} // namespace lv
