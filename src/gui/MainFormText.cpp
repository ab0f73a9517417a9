// The main window's text, view and edit commands that need the window: the
// editors, the text and LRC files, the dialogs.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QThread>
#include <QUrl>

#include "gui/AboutForm.h"
#include "gui/EditTempoForm.h"
#include "gui/EditTransposeForm.h"
#include "gui/FindReplaceForm.h"
#include "gui/FontDialog.h"
#include "gui/GuiTexts.h"
#include "gui/HyphenationForm.h"
#include "gui/LyricsMoveForm.h"
#include "gui/LyricsView.h"
#include "gui/MainForm.h"
#include "gui/MultiFileForm.h"
#include "gui/OfficeImport.h"
#include "gui/OptionsForm.h"
#include "gui/PrompterPreview.h"
#include "gui/QtDialogs.h"
#include "gui/TransportForm.h"
#include "platform/Converter.h"
#include "platform/Settings.h"
#include "settings/Defaults.h"
#include "text/MessagesLyrics.h"
#include "text/MessagesProducer.h"
#include "text/MessagesShell.h"
#include "text/MessagesTiming.h"
#include "text/MessagesWriter.h"

namespace lv {

// --- Text ----------------------------------------------------------------------------

void TMainForm::SetConverter(TOfficeConverter* converter) {
    // A converter given here is used as it is. Without one, ChooseAndLoadText creates its own on
    // first use and keeps it.
    Converter = converter;
}

void TMainForm::ChooseAndLoadText() {
    if (!Converter) {
        if (!OwnConverter) OwnConverter = std::make_unique<TBackgroundConverter>(Language(), this);
        Converter = OwnConverter.get();
    }
    QFileDialog dlg(this, Q(Tr(Language(), msg::TextLoadTitle)), Q(Config().LastTextPath),
                    QtFileFilter(Session.TextLoadFilter(Converter->ImportFilters())));
    dlg.setObjectName("Dlg_TextLaden");
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setSizeGripEnabled(true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    // The chosen filter's position is passed 1-based. A filter not found gives 0, which std::max
    // lifts to 1.
    const int filterIndex =
        static_cast<int>(dlg.nameFilters().indexOf(dlg.selectedNameFilter())) + 1;
    const QString fileName = dlg.selectedFiles().front();
    TTextLoadResult r;
    {
        TWaitCursor wait;
        // An open editor is read back into the session first, so its typed text reaches the
        // session before the loaded text arrives.
        if (Session.TextState() != TTextMenuState::Normal) PullEditor();
        r = Session.LoadText(Bytes(fileName), std::max(1, filterIndex), Converter,
                             platform::ConverterTempFolder());
    }
    // The settings are written when the text folder changed, even if loading then failed.
    if (r.LastTextPathChanged) SaveSettings(*Registry, Config(), KeepInsertController32);
    if (!r.Loaded) return;
    TextFileName = fileName;
    ShowSession();
    // The loaded text is not the song's yet.
    MyMemo->document()->setModified(true);
}

bool TMainForm::SaveTextAs(const QString& fileName) {
    TWaitCursor wait;
    // On failure nothing is remembered. On success the name becomes the target for later plain
    // saves, and the folder is stored if it is new.
    if (!Session.SaveText(Bytes(fileName))) return false;
    TextFileName = fileName;
    const std::string folder =
        QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()).toStdString();
    if (folder != Config().LastTextPath) {
        Config().LastTextPath = folder;
        SaveSettings(*Registry, Config(), KeepInsertController32);
    }
    statusBar()->showMessage(QFileInfo(fileName).fileName(), 3000);
    return true;
}

void TMainForm::SaveText() {
    // Without a remembered text file, Save Text acts as Save As.
    if (TextFileName.isEmpty()) {
        ChooseAndSaveTextAs();
        return;
    }
    SaveTextAs(TextFileName);
}

void TMainForm::ChooseAndSaveTextAs() {
    QFileDialog dlg(this, Q(Tr(Language(), msg::TextSaveTitle)), Q(Config().LastTextPath),
                    QtFileFilter(Tr(Language(), msg::TextSaveFilter)));
    dlg.setObjectName("Dlg_TextSpeichern");
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix("txt");
    dlg.setSizeGripEnabled(true);
    // The suggested name is the text file's own name or, failing that, the song's base name with
    // .txt: "song.mid" suggests "song.txt".
    const QString suggestion =
        TextFileName.isEmpty()
            ? QFileInfo(QFile::decodeName(QByteArray::fromStdString(Session.FileName())))
                      .completeBaseName() +
                  ".txt"
            : QFileInfo(TextFileName).fileName();
    dlg.selectFile(suggestion);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QString fileName = dlg.selectedFiles().front();
    // Only an existing file that cannot be written is refused; a new file name passes this check.
    if (QFileInfo(fileName).exists() && !QFileInfo(fileName).isWritable()) {
        // Read-only files are refused, not overwritten.
        Dialogs().Message(Tr(Language(), msg::UnwritableFilePrefix) + "\"" + Bytes(fileName) +
                              "\"\r" + Tr(Language(), msg::UnwritableFileTail),
                          kAppTitle);
        return;
    }
    SaveTextAs(fileName);
}

void TMainForm::ToggleTextEditing() {
    // This works as a switch: from Editing it tries to finish, from Normal it starts editing, and
    // in MTC editing it does nothing.
    if (Session.TextState() == TTextMenuState::Editing) {
        // The editor's current text is pulled into the session before finishing, so the check sees
        // what was typed.
        PullEditor();
        if (!Session.FinishEditing()) {
            MyMemo->setFocus();
            return; // editing goes on with the text as it is
        }
        FindForm->hide(); // the text is read-only now
        ShowSession();
        return;
    }
    if (Session.TextState() != TTextMenuState::Normal) return;
    const TEditCaret caret = Session.StartEditing();
    // The session reports where the view should scroll when editing starts.
    ShowSession(caret.ScrollCaret);
}

void TMainForm::ToggleMtcEditing() {
    if (Session.TextState() == TTextMenuState::MtcEditing) {
        PullEditor();
        // TooFewLines keeps the editor open as it is. Rejected redraws the text with the caret at
        // the start of the rejected line. Any other status returns to the normal view.
        const TMtcFinishResult r = Session.FinishMtcEditing();
        if (r.Status == TMtcFinishStatus::TooFewLines) {
            MyMemo->setFocus();
            return;
        }
        if (r.Status == TMtcFinishStatus::Rejected) {
            // The clean-up may have removed lines: show them, caret on the wrong one.
            const int vscroll = MyMemo->verticalScrollBar()->value();
            TEditorText& e = Session.Editor();
            std::int32_t pos = 0;
            // The caret offset adds the lengths of the lines before the rejected one plus 2 for
            // each line break. Example: RejectedLine 3 with lines of 5 and 7 characters gives 14.
            // The count stops at the number of lines there are.
            for (int i = 0; i + 1 < r.RejectedLine && i < static_cast<int>(e.Lines.size()); ++i)
                pos += static_cast<std::int32_t>(e.Lines[static_cast<std::size_t>(i)].size()) + 2;
            e.SelStart = pos;
            e.SelLength = 0;
            ShowSession();
            // The scroll position from before the redraw is put back, then moved only as far as
            // needed to show the caret.
            MyMemo->verticalScrollBar()->setValue(vscroll);
            MyMemo->ensureCursorVisible();
            MyMemo->document()->setModified(true);
            return;
        }
        ShowSession();
        return;
    }
    if (Session.TextState() != TTextMenuState::Normal) return;
    const std::int32_t scroll = Session.StartMtcEditing();
    ShowSession(scroll);
}

void TMainForm::ShowHyphenation() {
    // A window that is already visible is only brought forward; its words are not reloaded, so
    // unsaved edits in it stay.
    if (HyphenForm->isVisible()) {
        HyphenForm->raise();
        HyphenForm->activateWindow();
        return;
    }
    // The user's own splits as stored with the settings.
    HyphenForm->SetUserWords(DisplayText(Session.Config().HyphenUserWords, ViewCodec(), nullptr));
    CenterOn(HyphenForm, this);
    HyphenForm->show();
}

void TMainForm::ShowFindReplace(bool replace) {
    // Find and replace work only while the text is being edited; otherwise a message is shown and
    // nothing opens.
    if (Session.TextState() != TTextMenuState::Editing) {
        Dialogs().Message(Tr(Language(), gui::kFindNotEditing), kAppTitle);
        return;
    }
    if (!FindForm->isVisible()) CenterOn(FindForm, this);
    FindForm->Open(replace);
}

void TMainForm::HyphenateWith(THyphenLanguage language) {
    // The dialog's own splits are kept with the settings, one entry a line.
    if (Session.SetHyphenUserWords(EditorBytes(HyphenForm->UserWords(), ViewCodec())))
        SaveHyphenUserWords(*Registry, Config());
    // The user words are stored before this check, so they are kept even when hyphenation is then
    // refused.
    if (Session.TextState() != TTextMenuState::Editing) {
        Dialogs().Message(Tr(Language(), gui::kHyphenNotEditing), kAppTitle);
        return;
    }
    // The editor text is pulled into the session so hyphenation works on what was typed.
    PullEditor();
    try {
        TWaitCursor wait;
        Session.Hyphenate(language, HyphenForm->Karaoke());
    } catch (const std::exception& e) {
        // The pattern file is missing or unreadable; the text stays as it was.
        Dialogs().Message(e.what(), kAppTitle);
        return;
    }
    // One edit of the document: typing Ctrl+Z takes the hyphens back.
    const QTextCursor old = MyMemo->textCursor();
    const int position = old.position();
    const int vscroll = MyMemo->verticalScrollBar()->value();
    std::vector<int> positions;
    // ShownText takes the new editor bytes so it matches what the view is about to show.
    ShownText = Session.Editor().Text();
    const QString text = DisplayText(ShownText, MyMemo->Codec(), &positions);
    // Replacing the whole document inside one edit block makes the change a single undo step.
    QTextCursor all(MyMemo->document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(text);
    all.endEditBlock();
    QTextCursor c = MyMemo->textCursor();
    // The old caret position is kept but clamped to the new text length.
    c.setPosition(std::min(position, static_cast<int>(text.size())));
    MyMemo->setTextCursor(c);
    MyMemo->verticalScrollBar()->setValue(vscroll);
    MyMemo->setFocus();
    RefreshCommands();
}

void TMainForm::LinkSyllables() {
    // The check's result is not needed here; LinkChecked returns it for callers that use it.
    LinkChecked();
}

bool TMainForm::LinkChecked() {
    const TLinkCheck check = Session.CheckLink();
    // A failed check highlights the problem line and asks whether to link anyway; No returns false
    // with nothing linked.
    if (!check.Ok()) {
        ApplyHighlight(Session.HighlightLine(check));
        if (!Dialogs().AskYesNo(check.Report + Tr(Language(), msg::CheckLinkAnyway), kAppTitle))
            return false;
    }
    std::int32_t withoutNote = 0;
    {
        TWaitCursor wait;
        // Link returns the number of syllables left without a note. A count above zero brings a
        // message after the view is redrawn.
        withoutNote = Session.Link();
        ShowSession();
    }
    if (withoutNote > 0)
        Dialogs().Message(
            msg::Fill(Tr(Language(), msg::LinkWithoutNote), "n", std::to_string(withoutNote)),
            kAppTitle);
    return true;
}

// Lines go to the melody's phrases; the lines that skipped or shared notes
// are listed, and the first of them is selected.
void TMainForm::LinkSyllablesByPhrases() {
    TPhraseLinkResult r;
    {
        TWaitCursor wait;
        r = Session.LinkByPhrases();
        ShowSession();
    }
    // Only the first uneven line is highlighted. Its entry is wrapped in a TLinkCheck so the same
    // highlight path as the link check is used.
    if (!r.Uneven.empty()) {
        TLinkCheck line;
        line.FirstEntry = r.Uneven.front().FirstEntry;
        ApplyHighlight(Session.HighlightLine(line));
    }
    std::string message = r.Report;
    // The count of syllables without a note is added to the report on its own line.
    if (r.WithoutNote > 0)
        message += "\r" + msg::Fill(Tr(Language(), msg::LinkWithoutNote), "n",
                                    std::to_string(r.WithoutNote));
    Dialogs().Message(message, kAppTitle);
}

// --- LRC --------------------------------------------------------------------------

bool TMainForm::ExportLrcTo(const QString& fileName, bool enhanced) {
    return Session.ExportLrc(Bytes(fileName), enhanced);
}

bool TMainForm::ImportLrcFrom(const QString& fileName) {
    // The file is read whole and its bytes passed to the session unchanged. An unreadable file and
    // a rejected import each show a message and return false.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs().Message(FillIn(Tr(Language(), msg::LrcNotRead), {Bytes(fileName)}), kAppTitle);
        return false;
    }
    const QByteArray bytes = file.readAll();
    const TLrcImportResult r = Session.ImportLrc(bytes.toStdString());
    if (!r.Applied) {
        Dialogs().Message(r.Message, kAppTitle);
        return false;
    }
    ShowSession();
    return true;
}

void TMainForm::ChooseAndExportLrc() {
    // The second filter writes a time before every syllable.
    QFileDialog dlg(this, Q(Tr(Language(), msg::LrcExportTitle)), Q(Config().LastTextPath),
                    QtFileFilter(Tr(Language(), msg::LrcExportFilter)));
    dlg.setObjectName("Dlg_LrcExport");
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix("lrc");
    // The suggested name is the song's base name with .lrc, in the last text folder.
    dlg.selectFile(QFileInfo(QFile::decodeName(QByteArray::fromStdString(Session.FileName())))
                       .completeBaseName() +
                   ".lrc");
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QStringList filters = dlg.nameFilters();
    // The second filter, index 1, selects the enhanced form; any other index, including none,
    // writes plain LRC.
    const bool enhanced = filters.indexOf(dlg.selectedNameFilter()) == 1;
    ExportLrcTo(dlg.selectedFiles().front(), enhanced);
}

void TMainForm::ChooseAndImportLrc() {
    QFileDialog dlg(this, Q(Tr(Language(), msg::LrcImportTitle)), Q(Config().LastTextPath),
                    QtFileFilter(Tr(Language(), msg::LrcFilter)));
    dlg.setObjectName("Dlg_LrcImport");
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    ImportLrcFrom(dlg.selectedFiles().front());
}

// --- View ---------------------------------------------------------------------------

TPrompterPreviewForm* TMainForm::PrompterPreview() {
    // The preview window is created on the first request and kept; later calls return the same
    // window.
    if (!PreviewForm) PreviewForm = new TPrompterPreviewForm(Session, this);
    return PreviewForm;
}

void TMainForm::ShowPrompterPreview() {
    TPrompterPreviewForm* form = PrompterPreview();
    form->show();
    form->raise();
}

void TMainForm::ChooseAndMoveLyrics() {
    TLyricsMoveForm dlg(Language(), this);
    CenterOn(&dlg, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The session moves the lyrics by the chosen number of milliseconds, then the view is redrawn.
    Session.MoveLyrics(dlg.Milliseconds());
    ShowSession();
}

void TMainForm::ChooseFont() {
    TFontDialog dlg(Language(), this);
    dlg.SetFontSettings(LoadFontSettings(Config()));
    const TTextCodec shown = ViewCodec();
    dlg.SetCodec(shown);
    if (dlg.exec() != QDialog::Accepted) return;
    const bool editing = Session.TextState() != TTextMenuState::Normal;
    // The bytes being edited stay; only how they are shown changes.
    if (editing) PullEditor();
    // The modified flag and the cursor are saved before the view is rebuilt and put back
    // afterwards, so the rebuild does not lose them.
    const bool modified = MyMemo->document()->isModified();
    const QTextCursor cursor = MyMemo->textCursor();
    // The character set is the open song's own: a choice applies to it; the
    // settings keep a chosen code page or Shift-JIS for the songs that leave
    // their encoding open, and a change of the font alone changes no set.
    TFontSettings font = dlg.FontSettings();
    const TTextCodec chosen = dlg.Codec();
    // If the codec stays as shown, the stored charset stays too, so only a real change of encoding
    // changes it.
    if (chosen == shown) font.Charset = Config().FontCharset;
    StoreFontSettings(Config(), font);
    if (Session.Loaded()) Session.Song().TextEncoding = chosen.Encoding;
    SaveSettings(*Registry, Config(), KeepInsertController32);
    ApplyFont();
    if (editing) {
        const int position = cursor.position();
        SetViewText(Session.Editor().Text());
        QTextCursor c = MyMemo->textCursor();
        // The cursor is clamped to characterCount() - 1, because the document counts a final
        // paragraph separator beyond the last valid position.
        c.setPosition(
            std::min(position, static_cast<int>(MyMemo->document()->characterCount() - 1)));
        MyMemo->setTextCursor(c);
        MyMemo->document()->setModified(modified);
    } else {
        // Outside editing, the view text is rebuilt and the selected syllable is highlighted
        // again.
        SetViewText(Session.ViewText());
        HighlightSyllable(Session.Context().SelectedSyllable);
    }
}

// --- Edit ------------------------------------------------------------------------

void TMainForm::ShowTempoDialog() {
    TempoForm->ShowForSong();
}

void TMainForm::ShowTransposeDialog() {
    TransposeForm->ShowForSong();
}

} // namespace lv
