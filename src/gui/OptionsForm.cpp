#include "gui/OptionsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/GuiTexts.h"
#include "gui/MainForm.h"
#include "gui/OptionsTexts.h"
#include "model/Controller32.h"
#include "model/TimeMap.h"
#include "platform/Settings.h"
#include "playback/EditPause.h"
#include "playback/MidiPlayer.h"
#include "settings/Language.h"
#include "text/CodePage.h"
#include "writer/Prompter.h"

namespace lv {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QComboBox* List(QWidget* parent, const char* name, const QStringList& items,
                const QString& hint = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false); // fixed lists, no typing
    c->addItems(items);
    if (!hint.isEmpty()) c->setToolTip(hint);
    return c;
}

QStringList Numbers(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

// Releasing the mouse over the language check box tells what happens next.
class TMouseUpFilter : public QObject {
  public:
    TMouseUpFilter(QObject* parent, std::function<void()> onUp) : QObject(parent), OnUp(onUp) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* w = static_cast<QWidget*>(watched);
            const auto* me = static_cast<QMouseEvent*>(event);
            if (w->rect().contains(me->position().toPoint()))
                QMetaObject::invokeMethod(this, OnUp, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    std::function<void()> OnUp;
};

} // namespace

int TOptionsForm::MelodyItemOfChannel(int channel) {
    if (channel < 9) return std::max(channel, 0);
    if (channel == 9) return 8; // the drum channel is not offered: the one before it
    return std::min(channel - 1, 14);
}

int TOptionsForm::MelodyChannelOfItem(int item) {
    return item < 9 ? item : item + 1;
}

TOptionsForm::TOptionsForm(TMainForm& form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Form(form) {
    setObjectName("OptionsForm");
    setModal(false);
    const std::string& lang = form.Language();
    auto T = [&](const TMessage& m) { return Q(Tr(lang, m)); };
    setWindowTitle(T(gui::opt::kCaption));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName("Pages");
    layout->addWidget(Pages);

    // --- General ---
    TS_Allgemein = new QWidget(Pages);
    TS_Allgemein->setObjectName("TS_Allgemein");
    auto* general = new QFormLayout(TS_Allgemein);
    E_CopyrightString = new QLineEdit(TS_Allgemein);
    E_CopyrightString->setObjectName("E_CopyrightString");
    E_CopyrightString->setToolTip(T(gui::opt::kCopyrightHint));
    general->addRow(T(gui::opt::kCopyright), E_CopyrightString);
    QStringList channels = Numbers(1, 9);
    channels << Numbers(11, 16);
    CB_MelodyTrack = List(TS_Allgemein, "CB_MelodyTrack", channels, T(gui::opt::kMelodyTrackHint));
    CB_MelodyTrack->setMaxVisibleItems(5);
    general->addRow(T(gui::opt::kMelodyTrack), CB_MelodyTrack);
    QStringList quantize;
    for (const TMessage& m : gui::opt::kQuantizeItems)
        quantize << T(m);
    CB_QuantizeFactor =
        List(TS_Allgemein, "CB_QuantizeFactor", quantize, T(gui::opt::kQuantizeHint));
    general->addRow(T(gui::opt::kQuantize), CB_QuantizeFactor);
    CB_PlaybackSpeed =
        List(TS_Allgemein, "CB_PlaybackSpeed", {"100%", "90%", "80%", "70%", "60%", "50%"},
             T(gui::opt::kPlaybackSpeedHint));
    general->addRow(T(gui::opt::kPlaybackSpeed), CB_PlaybackSpeed);
    GB_MidiOutput = new QGroupBox(T(gui::opt::kMidiOutput), TS_Allgemein);
    GB_MidiOutput->setObjectName("GB_MidiOutput");
    auto* port = new QFormLayout(GB_MidiOutput);
    CB_MidiOutput = List(GB_MidiOutput, "CB_MidiOutput", {}, T(gui::opt::kPortHint));
    CB_MidiOutput->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    port->addRow(T(gui::opt::kPort), CB_MidiOutput);
    general->addRow(GB_MidiOutput);
    Pages->addTab(TS_Allgemein, T(gui::opt::kPageGeneral));

    // --- Options ---
    TS_Options = new QWidget(Pages);
    TS_Options->setObjectName("TS_Options");
    auto* options = new QVBoxLayout(TS_Options);
    auto check = [&](QWidget* parent, const char* name, const TMessage& caption,
                     const TMessage* hint) {
        auto* c = new QCheckBox(T(caption), parent);
        c->setObjectName(name);
        if (hint) c->setToolTip(T(*hint));
        return c;
    };
    CB_XFDeleteChordHelper =
        check(TS_Options, "CB_XFDeleteChordHelper", gui::opt::kXFDeleteChordHelper,
              &gui::opt::kXFDeleteChordHelperHint);
    CB_MultiMode =
        check(TS_Options, "CB_MultiMode", gui::opt::kMultiMode, &gui::opt::kMultiModeHint);
    CB_RememberLayout = check(TS_Options, "CB_RememberLayout", gui::opt::kRememberLayout,
                              &gui::opt::kRememberLayoutHint);
    CB_ConfirmTerminate = check(TS_Options, "CB_ConfirmTerminate", gui::opt::kConfirmTerminate,
                                &gui::opt::kConfirmTerminateHint);
    CB_SwitchToEnglish = check(TS_Options, "CB_SwitchToEnglish", gui::opt::kSwitchToEnglish,
                               &gui::opt::kSwitchToEnglishHint);
    L_Expert = new QLabel(T(gui::opt::kExpert), TS_Options);
    L_Expert->setObjectName("L_Expert");
    CB_DeleteController32 =
        check(TS_Options, "CB_DeleteController32", gui::opt::kDeleteController32,
              &gui::opt::kDeleteController32Hint);
    CB_InsertController32 =
        check(TS_Options, "CB_InsertController32", gui::opt::kInsertController32,
              &gui::opt::kInsertController32Hint);
    L_Controller32Value = new QLabel(T(gui::opt::kController32Value), TS_Options);
    L_Controller32Value->setObjectName("L_Controller32Value");
    CB_Controller32Value = List(TS_Options, "CB_Controller32Value", Numbers(0, 127),
                                T(gui::opt::kController32ValueHint));
    CB_DoNotChangeController32 = check(TS_Options, "CB_DoNotChangeController32",
                                       gui::opt::kDoNotChange, &gui::opt::kDoNotChangeHint);
    CB_VirtualSufflor = check(TS_Options, "CB_VirtualSufflor", gui::opt::kVirtualSufflor, nullptr);
    CB_VirtualSufflor->setVisible(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{CB_XFDeleteChordHelper, CB_MultiMode, CB_RememberLayout,
                                         CB_ConfirmTerminate, CB_SwitchToEnglish, L_Expert})
        options->addWidget(w);
    auto* insertRow = new QHBoxLayout;
    insertRow->addWidget(CB_DeleteController32);
    insertRow->addWidget(CB_InsertController32);
    options->addLayout(insertRow);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(L_Controller32Value);
    valueRow->addWidget(CB_Controller32Value);
    valueRow->addStretch();
    options->addLayout(valueRow);
    options->addWidget(CB_DoNotChangeController32);
    options->addStretch();
    Pages->addTab(TS_Options, T(gui::opt::kPageOptions));

    // --- Sufflör ---
    TS_Sufflor = new QWidget(Pages);
    TS_Sufflor->setObjectName("TS_Sufflor");
    TS_Sufflor->setToolTip(T(gui::opt::kSufflorPageHint));
    auto* sufflor = new QFormLayout(TS_Sufflor);
    CB_SufflorEnabled = check(TS_Sufflor, "CB_SufflorEnabled", gui::opt::kSufflorEnabled,
                              &gui::opt::kSufflorEnabledHint);
    sufflor->addRow(CB_SufflorEnabled);
    CB_SufflorCmdController = List(TS_Sufflor, "CB_SufflorCmdController", Numbers(0, 119),
                                   T(gui::opt::kSufflorCmdController));
    sufflor->addRow(T(gui::opt::kSufflorCmdController), CB_SufflorCmdController);
    CB_SufflorMidiChannel =
        List(TS_Sufflor, "CB_SufflorMidiChannel", Numbers(1, 16), T(gui::opt::kSufflorMidiChannel));
    sufflor->addRow(T(gui::opt::kSufflorMidiChannel), CB_SufflorMidiChannel);
    CB_SufflorFont = List(TS_Sufflor, "CB_SufflorFont", Numbers(1, 6), T(gui::opt::kSufflorFont));
    sufflor->addRow(T(gui::opt::kSufflorFont), CB_SufflorFont);
    CB_SufflorFontHeight =
        List(TS_Sufflor, "CB_SufflorFontHeight", Numbers(1, 6), T(gui::opt::kSufflorFontHeight));
    sufflor->addRow(T(gui::opt::kSufflorFontHeight), CB_SufflorFontHeight);
    E_SufflorTimeOffset = new QLineEdit("0", TS_Sufflor);
    E_SufflorTimeOffset->setObjectName("E_SufflorTimeOffset");
    E_SufflorTimeOffset->setToolTip(T(gui::opt::kSufflorTimeOffsetHint));
    sufflor->addRow(T(gui::opt::kSufflorTimeOffset), E_SufflorTimeOffset);
    CB_SufflorInversVideo =
        check(TS_Sufflor, "CB_SufflorInversVideo", gui::opt::kSufflorInversVideo,
              &gui::opt::kSufflorInversVideoHint);
    CB_SufflorForYamaha = check(TS_Sufflor, "CB_SufflorForYamaha", gui::opt::kSufflorForYamaha,
                                &gui::opt::kSufflorForYamahaHint);
    sufflor->addRow(CB_SufflorInversVideo);
    sufflor->addRow(CB_SufflorForYamaha);
    Pages->addTab(TS_Sufflor, T(gui::opt::kPageSufflor));

    auto* buttons = new QHBoxLayout;
    Btn_Close = new QPushButton(T(gui::opt::kClose), this);
    Btn_Close->setObjectName("Btn_Close");
    Btn_Close->setToolTip(T(gui::opt::kCloseHint));
    Btn_Close->setDefault(true);
    Btn_Cancel = new QPushButton(T(gui::kButtonCancel), this);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Cancel->setToolTip(T(gui::opt::kCancelHint));
    buttons->addStretch();
    buttons->addWidget(Btn_Close);
    buttons->addWidget(Btn_Cancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Pending values follow the controls.
    auto pend = [this](QComboBox* c, auto store) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, store](int i) {
            if (!Filling && i >= 0) store(i);
        });
    };
    auto pendCheck = [this](QCheckBox* c, bool TConfiguration::*field) {
        connect(c, &QCheckBox::clicked, this, [this, field](bool on) { Pending.*field = on; });
    };
    pend(CB_MelodyTrack, [this](int i) {
        Pending.MelodyTrack = static_cast<std::uint8_t>(MelodyChannelOfItem(i));
    });
    pend(CB_QuantizeFactor,
         [this](int i) { Pending.QuantizeFactor = static_cast<std::uint8_t>(i); });
    pend(CB_PlaybackSpeed, [this](int i) { Pending.PlaybackSpeed = static_cast<std::uint8_t>(i); });
    pend(CB_Controller32Value,
         [this](int i) { Pending.Controller32Value = static_cast<std::uint8_t>(i); });
    pend(CB_SufflorCmdController,
         [this](int i) { Pending.SufflorCmdController = static_cast<std::uint8_t>(i); });
    pend(CB_SufflorMidiChannel,
         [this](int i) { Pending.SufflorMidiChannel = static_cast<std::uint8_t>(i); });
    pend(CB_SufflorFont, [this](int i) { Pending.SufflorFont = static_cast<std::uint8_t>(i + 1); });
    pend(CB_SufflorFontHeight,
         [this](int i) { Pending.SufflorFontHeight = static_cast<std::uint8_t>(i + 1); });
    pendCheck(CB_XFDeleteChordHelper, &TConfiguration::XF_DeleteChordHelper);
    pendCheck(CB_MultiMode, &TConfiguration::MultiMode);
    pendCheck(CB_ConfirmTerminate, &TConfiguration::ConfirmTerminate);
    pendCheck(CB_VirtualSufflor, &TConfiguration::VirtualSufflor);
    pendCheck(CB_DoNotChangeController32, &TConfiguration::DoNotChangeController32);
    pendCheck(CB_SufflorInversVideo, &TConfiguration::SufflorInversVideo);
    pendCheck(CB_SufflorForYamaha, &TConfiguration::SufflorForYamaha);
    connect(CB_MidiOutput, &QComboBox::currentIndexChanged, this,
            &TOptionsForm::CB_MidiOutputChange);
    connect(CB_RememberLayout, &QCheckBox::clicked, this, &TOptionsForm::CB_RememberLayoutClick);
    CB_SwitchToEnglish->installEventFilter(
        new TMouseUpFilter(this, [this] { CB_SwitchToEnglishMouseUp(); }));
    connect(E_SufflorTimeOffset, &QLineEdit::textEdited, this,
            &TOptionsForm::E_SufflorTimeOffsetChange);
    connect(CB_DeleteController32, &QCheckBox::clicked, this,
            &TOptionsForm::CB_DeleteController32Click);
    connect(CB_InsertController32, &QCheckBox::clicked, this,
            &TOptionsForm::CB_InsertController32Click);
    connect(CB_SufflorEnabled, &QCheckBox::clicked, this, &TOptionsForm::CB_SufflorEnabledClick);
    connect(Btn_Close, &QPushButton::clicked, this, &TOptionsForm::Btn_CloseClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TOptionsForm::Btn_CancelClick);
}

void TOptionsForm::Fill() {
    Filling = true;
    TConfiguration& c = Form.Config();
    Pending = c;
    ResetLayout = false;
    WantsEnglish = !IsGerman(Form.Language());
    E_CopyrightString->setText(Q(DecodeToUtf8(c.CopyrightString)));
    CB_MelodyTrack->setCurrentIndex(MelodyItemOfChannel(c.MelodyTrack));
    CB_QuantizeFactor->setCurrentIndex(std::min<int>(c.QuantizeFactor, 3));
    CB_PlaybackSpeed->setCurrentIndex(std::min<int>(c.PlaybackSpeed, 5));
    CB_MidiOutput->clear();
    int chosen = -1;
    if (TMidiPlayer* player = Form.Player()) {
        for (const TDeviceEntry& d : player->Devices()) {
            CB_MidiOutput->addItem(Q(d.ProductName), d.DeviceNumber);
            if (chosen < 0 && d.ProductName == c.MidiOutputDeviceName)
                chosen = CB_MidiOutput->count() - 1;
        }
    }
    if (chosen < 0 && CB_MidiOutput->count() > 0) {
        chosen = 0;
        c.MidiOutputDeviceName = CB_MidiOutput->itemText(0).toStdString();
        Pending.MidiOutputDeviceName = c.MidiOutputDeviceName;
    }
    CB_MidiOutput->setCurrentIndex(chosen);
    NameAtOpening = c.MidiOutputDeviceName;
    CB_XFDeleteChordHelper->setChecked(c.XF_DeleteChordHelper);
    CB_MultiMode->setChecked(c.MultiMode);
    CB_RememberLayout->setChecked(c.RememberLayout);
    CB_ConfirmTerminate->setChecked(c.ConfirmTerminate);
    CB_SwitchToEnglish->setChecked(WantsEnglish);
    CB_DeleteController32->setChecked(c.DeleteController32);
    CB_InsertController32->setChecked(c.InsertController32);
    CB_Controller32Value->setCurrentIndex(std::min<int>(c.Controller32Value, 127));
    CB_DoNotChangeController32->setChecked(c.DoNotChangeController32);
    CB_VirtualSufflor->setChecked(c.VirtualSufflor);
    CB_SufflorEnabled->setChecked(c.SufflorEnabled);
    CB_SufflorCmdController->setCurrentIndex(std::min<int>(c.SufflorCmdController, 119));
    CB_SufflorMidiChannel->setCurrentIndex(std::min<int>(c.SufflorMidiChannel, 15));
    CB_SufflorFont->setCurrentIndex(std::clamp<int>(c.SufflorFont - 1, 0, 5));
    CB_SufflorFontHeight->setCurrentIndex(std::clamp<int>(c.SufflorFontHeight - 1, 0, 5));
    E_SufflorTimeOffset->setText(QString::number(c.SufflorTimeOffset));
    CB_SufflorInversVideo->setChecked(c.SufflorInversVideo);
    CB_SufflorForYamaha->setChecked(c.SufflorForYamaha);
    EnableController32Value();
    EnableSufflorPage();
    PrompterControllerAtOpening = Form.Session.Song().PrompterController;
    PrompterChannelAtOpening = Form.Session.Song().PrompterChannel;
    Pages->setCurrentWidget(TS_Allgemein);
    Filling = false;
}

void TOptionsForm::MainMenu_OptionsClick() {
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    Fill();
    adjustSize();
    move(Form.geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void TOptionsForm::EnableController32Value() {
    const bool on = CB_InsertController32->isChecked();
    CB_Controller32Value->setEnabled(on);
    L_Controller32Value->setEnabled(on);
    CB_DoNotChangeController32->setEnabled(on);
}

void TOptionsForm::EnableSufflorPage() {
    const bool on = CB_SufflorEnabled->isChecked();
    for (QWidget* w : TS_Sufflor->findChildren<QWidget*>())
        if (w != CB_SufflorEnabled) w->setEnabled(on);
    CB_VirtualSufflor->setEnabled(on);
}

void TOptionsForm::CB_MidiOutputChange(int index) {
    if (Filling || index < 0) return;
    TMidiPlayer* player = Form.Player();
    const int device = CB_MidiOutput->itemData(index).toInt();
    // The port is switched at once (one that does not open is noticed at
    // Play); the setting takes its name only on Close.
    const std::string setting = Form.Config().MidiOutputDeviceName;
    const bool switched = player && player->ChangeDevice(device);
    Form.Config().MidiOutputDeviceName = setting;
    if (!switched) {
        Filling = true;
        CB_MidiOutput->setCurrentIndex(CB_MidiOutput->findText(Q(Pending.MidiOutputDeviceName)));
        Filling = false;
        return;
    }
    Pending.MidiOutputDeviceName = CB_MidiOutput->itemText(index).toStdString();
}

void TOptionsForm::CB_RememberLayoutClick() {
    Pending.RememberLayout = CB_RememberLayout->isChecked();
    if (!Pending.RememberLayout &&
        Form.Dialogs().AskYesNo(Tr(Form.Language(), gui::opt::kResetLayoutQuestion), kAppTitle))
        ResetLayout = true;
}

void TOptionsForm::CB_SwitchToEnglishMouseUp() {
    WantsEnglish = CB_SwitchToEnglish->isChecked();
    Form.Dialogs().Message(WantsEnglish ? gui::opt::kToEnglishMessage : gui::opt::kToGermanMessage,
                           kAppTitle);
}

void TOptionsForm::E_SufflorTimeOffsetChange(const QString& text) {
    QString t = text;
    if (t.isEmpty()) {
        t = "0";
        E_SufflorTimeOffset->setText(t);
    }
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok || value < 0 || value > 255) {
        E_SufflorTimeOffset->setText(QString::number(Pending.SufflorTimeOffset));
        return;
    }
    Pending.SufflorTimeOffset = value;
}

void TOptionsForm::CB_DeleteController32Click() {
    Pending.DeleteController32 = CB_DeleteController32->isChecked();
    if (Pending.DeleteController32 && CB_InsertController32->isChecked()) {
        CB_InsertController32->setChecked(false);
        Pending.InsertController32 = false;
        CB_DoNotChangeController32->setChecked(false);
        Pending.DoNotChangeController32 = false;
        EnableController32Value();
    }
}

void TOptionsForm::CB_InsertController32Click() {
    Pending.InsertController32 = CB_InsertController32->isChecked();
    if (Pending.InsertController32 && CB_DeleteController32->isChecked()) {
        CB_DeleteController32->setChecked(false);
        Pending.DeleteController32 = false;
    }
    EnableController32Value();
}

void TOptionsForm::CB_SufflorEnabledClick() {
    Pending.SufflorEnabled = CB_SufflorEnabled->isChecked();
    EnableSufflorPage();
}

void TOptionsForm::Btn_CloseClick() {
    TConfiguration& c = Form.Config();
    TSong& song = Form.Session.Song();
    bool changed = false;
    auto copy = [&](auto TConfiguration::*field) {
        if (c.*field == Pending.*field) return false;
        c.*field = Pending.*field;
        changed = true;
        return true;
    };
    // 1. The language is only wished for; it changes at the next start.
    if (WantsEnglish != !IsGerman(Form.Language()))
        WriteSetting(Form.MyRegistry(), "Lang", WantsEnglish ? "en" : "de");
    // 2. Copyright text: one blank after it.
    std::string copyright = EncodeFromUtf8(E_CopyrightString->text().toStdString());
    if (copyright != c.CopyrightString) {
        if (!copyright.empty() && copyright.back() != ' ') copyright += ' ';
        Pending.CopyrightString = copyright;
        copy(&TConfiguration::CopyrightString);
    }
    copy(&TConfiguration::MelodyTrack);
    copy(&TConfiguration::QuantizeFactor);
    // 4. Playback speed: the tempos and times change at once (the session
    // holds a playing player still and leaves it paused).
    if (copy(&TConfiguration::PlaybackSpeed)) {
        Form.Session.ApplyPlaybackSpeed();
        if (Form.Player()) Form.Player()->Locate(0);
        emit PlaybackSpeedApplied();
    }
    copy(&TConfiguration::MidiOutputDeviceName);
    copy(&TConfiguration::XF_DeleteChordHelper);
    if (copy(&TConfiguration::MultiMode)) {
        Form.Item("MainMenu_DateiMultiOeffnen")->setVisible(c.MultiMode);
        Form.Item("MainMenu_DateiBar2")->setVisible(c.MultiMode);
    }
    if (copy(&TConfiguration::RememberLayout) && ResetLayout) {
        Form.setGeometry(0, 0, 640, 460);
        Form.move(0, 0);
        c.MainFormLeft = 0;
        c.MainFormTop = 0;
        c.MainFormWidth = 640;
        c.MainFormHeight = 460;
        c.TransportFormLeft = 280;
        c.TransportFormTop = 360;
        emit LayoutReset();
    }
    copy(&TConfiguration::VirtualSufflor);
    copy(&TConfiguration::ConfirmTerminate);
    {
        // Controller 32 events change the lists the player walks.
        TEditPause pause(Form.Player());
        if (copy(&TConfiguration::DeleteController32) && c.DeleteController32 && song.SongLoaded)
            RemoveController32Events(song);
        copy(&TConfiguration::DoNotChangeController32);
        if (copy(&TConfiguration::Controller32Value) && CB_InsertController32->isChecked() &&
            song.SongLoaded)
            InsertController32Events(song);
        if (copy(&TConfiguration::InsertController32) && song.SongLoaded) {
            if (CB_InsertController32->isChecked())
                InsertController32Events(song);
            else
                RemoveController32Events(song);
        }
    }
    copy(&TConfiguration::SufflorCmdController);
    copy(&TConfiguration::SufflorEnabled);
    copy(&TConfiguration::SufflorFont);
    copy(&TConfiguration::SufflorFontHeight);
    copy(&TConfiguration::SufflorForYamaha);
    copy(&TConfiguration::SufflorInversVideo);
    copy(&TConfiguration::SufflorMidiChannel);
    copy(&TConfiguration::SufflorTimeOffset);
    if (changed) SaveSettings(Form.MyRegistry(), c, Form.KeepsInsertController32());
    if (changed && song.SongLoaded && song.SyllableCount > 0) {
        // The player goes on from where it stood once the prompter data and
        // the times are rebuilt.
        TEditPause pause(Form.Player());
        if (c.SufflorEnabled) {
            song.PrompterController = PrompterControllerAtOpening;
            song.PrompterChannel = PrompterChannelAtOpening;
            BuildPrompterTrack(song);
        } else {
            ComputeEventTimes(song);
        }
    }
    hide();
}

void TOptionsForm::Btn_CancelClick() {
    // A port already switched stays in use; the setting keeps its name.
    Form.Config().MidiOutputDeviceName = NameAtOpening;
    hide();
}

void TOptionsForm::reject() {
    Btn_CancelClick();
}

} // namespace lv
