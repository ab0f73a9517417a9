#include "gui/OptionsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/QtDialogs.h"
#include "settings/Language.h"
#include "text/Messages.h"

namespace lv {

namespace {

// The dialog's own texts: caption, then tooltip where the control has one.
namespace txt {
// Each message holds the German text first and the English text second; Tr picks one by the
// dialog's Language.
constexpr TMessage kCaption{" Einstellungen", "Options"};
constexpr TMessage kClose{"Schließen", "Close"};
constexpr TMessage kCloseHint{"Fenster schließen", "Close the window and apply the settings"};
constexpr TMessage kCancel{"Abbrechen", "Cancel"};
constexpr TMessage kCancelHint{"Fenster schließen, ohne etwas zu ändern",
                               "Close the window without changing anything"};
constexpr TMessage kGeneral{"Allgemein", "General"};
constexpr TMessage kOptions{"Optionen", "Extras"};
constexpr TMessage kPrompter{"Sufflör", "Sufflör"};

constexpr TMessage kCopyright{"Copyright:", "Copyright:"};
constexpr TMessage kCopyrightHint{"Copyright-Zeichenfolge", "Copyright string"};
constexpr TMessage kMelody{"Midikanal der Melodie:", "Melody midi channel"};
constexpr TMessage kMelodyHint{"Midikanal", "Midi channel"};
constexpr TMessage kQuantize{"Quantisierung:", "Quantize window"};
constexpr TMessage kQuantizeHint{"Quantisierungsauflösung", "Quantize resolution"};
// The list order is the stored value: QuantizeFactor holds the index of the chosen item, so 0 is a
// quarter and 3 a sixteenth.
constexpr TMessage kQuantizeItems[] = {{"Viertel", "quarter"},
                                       {"Achtel", "eigth"},
                                       {"Achteltriole", "eigth triola"},
                                       {"Sechzehntel", "sixteenth"}};
constexpr TMessage kSpeed{"Wiedergabe-Tempo:", "Playback speed"};
constexpr TMessage kSpeedHint{"Tempo der Wiedergabe im Verhältnis zum Tempo der Datei",
                              "Playback tempo relative to the file's tempo"};
constexpr TMessage kMidiOutput{"MIDI-Ausgabe", "Midi output"};
constexpr TMessage kPort{"Port:", "Port:"};
constexpr TMessage kTapOffset{"Tipp-Versatz:", "Tap offset:"};
constexpr TMessage kTapOffsetHint{
    "Wird beim Aufnehmen zu jedem Tipp der Leertaste addiert; negativ, wenn Sie etwas zu spät "
    "tippen",
    "Added to every tap of the space bar while recording; negative when you tap a little late"};
constexpr TMessage kPortHint{"Der Ausgang wird sofort umgeschaltet",
                             "The output is switched at once"};
constexpr TMessage kRefresh{"Aktualisieren", "Refresh"};
constexpr TMessage kRefreshHint{"Die Liste der Ports neu einlesen", "Read the list of ports again"};

// The German caption is used for both languages.
constexpr TMessage kChordHelper{"Yamaha Akkord-Helfer löschen", "Yamaha Akkord-Helfer löschen"};
constexpr TMessage kChordHelperHint{
    "Beim Öffnen die Akkord-Hilfstexte von Yamaha-Dateien nicht als Lyrics lesen",
    "Do not read the chord helper texts of Yamaha files as lyrics when opening"};
constexpr TMessage kMultiMode{"Multi-Mode", "Multi-Mode"};
constexpr TMessage kMultiModeHint{"Zeigt \"Öffnen und gleich speichern\" im Menü Datei",
                                  "Shows \"Multi mode\" in the File menu"};
constexpr TMessage kRememberLayout{"Layout der Fenster speichern", "Remember layout"};
constexpr TMessage kRememberLayoutHint{"Fensterpositionen beim Beenden speichern",
                                       "Store the window positions at exit"};
constexpr TMessage kConfirmTerminate{"Bestätigung beim Beenden", "Confirm termination"};
constexpr TMessage kConfirmTerminateHint{"Vor dem Beenden nachfragen", "Ask before quitting"};
constexpr TMessage kSwitchToEnglish{"Menüs und Texte in Englisch", "Menues and text in english"};
constexpr TMessage kSwitchToEnglishHint{
    "Ausgeschaltet zeigt Lyrivox alle Menüs und Meldungen in Deutsch",
    "Deactivating this setting the Lyrivox will show all menues and messages in german"};
constexpr TMessage kSoftKaraoke{"Auch als Soft-Karaoke speichern", "Also save as soft karaoke"};
constexpr TMessage kSoftKaraokeHint{
    "Schreibt die Lyrics zusätzlich als \"Words\"-Textspur für Player, die nur diese Form lesen",
    "Also writes the lyrics as a \"Words\" text track for players that read only that form"};
constexpr TMessage kExpert{"Experten-Einstellungen:", "Expert options"};
constexpr TMessage kDelete32{"Controller 32 löschen", "Delete ctrl 32"};
constexpr TMessage kDelete32Hint{"Alle Bankwechsel-Befehle löschen",
                                 "Delete all bank select commands"};
constexpr TMessage kInsert32{"Controller 32 einf.", "Insert ctrl 32"};
constexpr TMessage kInsert32Hint{"Auf alle vorhandene Spuren Bankwechsel-Befehle einfügen",
                                 "Insert bank select commands on every track"};
constexpr TMessage kValue32{"Wert:", "Value"};
constexpr TMessage kValue32Hint{"Wert des Controller32", "Value of controller 32"};
constexpr TMessage kKeep32{"vorhand. Controller 32 belassen", "leave found ctrl 32 unchanged"};
constexpr TMessage kKeep32Hint{"Wert der schon vorhandenen Controller 32 nicht ändern",
                               "Do not change the value of controller 32 events already there"};
constexpr TMessage kVirtualPrompter{"Virtual-Sufflör", "Virtual-Sufflör"};

constexpr TMessage kPrompterEnabled{"Sufflör-Daten einfügen", "Insert Sufflör data"};
constexpr TMessage kPrompterEnabledHint{
    "Schreibt die Befehle für ein externes Sufflör-Display in den Song",
    "Writes the commands for an external prompter display into the song"};
constexpr TMessage kCmdController{"Commando-Controller:", "Command controller"};
constexpr TMessage kCmdControllerHint{"Controller-Nummer der Sufflör-Befehle",
                                      "Controller number of the prompter commands"};
constexpr TMessage kPrompterChannel{"Midi Kanal:", "Midi channel"};
constexpr TMessage kPrompterChannelHint{"Midikanal der Sufflör-Befehle",
                                        "Midi channel of the prompter commands"};
constexpr TMessage kPrompterFont{"Schriftart:", "Font style"};
constexpr TMessage kPrompterFontHint{"Schriftart des Displays", "Font style of the display"};
constexpr TMessage kPrompterFontHeight{"Schriftgrösse:", "Font height"};
constexpr TMessage kPrompterFontHeightHint{"Schriftgrösse des Displays",
                                           "Font height of the display"};
constexpr TMessage kOffset{"Offset (ms)", "Offset (ms)"};
constexpr TMessage kOffsetHint{"Vorlauf der Sufflör-Befehle, 0 bis 255 ms",
                               "Lead time of the prompter commands, 0 to 255 ms"};
constexpr TMessage kInvers{"Display Invers", "Display Invers"};
constexpr TMessage kInversHint{"Helle Schrift auf dunklem Grund", "Light text on a dark ground"};
constexpr TMessage kYamaha{"Yamaha:", "Yamaha:"};
constexpr TMessage kYamahaHint{"Befehle für Yamaha-Displays", "Commands for Yamaha displays"};

// Asked only when Remember layout is switched off; a yes sets Change.ResetLayout.
constexpr TMessage kResetLayoutQuestion{"Sollen alle Fenster im Auslieferungszustand angezeigt "
                                        "werden?",
                                        "Should all window position be reseted?"};
} // namespace txt

// Fills a combo box with the numbers first to last inclusive, so item i shows first + i; with
// first = 0 the index equals the number shown.
QComboBox* NumberList(QWidget* parent, int first, int last) {
    auto* box = new QComboBox(parent);
    for (int i = first; i <= last; ++i)
        box->addItem(QString::number(i));
    return box;
}

} // namespace

// Skips index 9 by shifting the upper items up by one: items 0..8 map to channels 0..8, item 9 to
// channel 10, and item 14 to channel 15.
int MelodyChannelOfItem(int item) {
    return item < 9 ? item : item + 1;
}
// Reverses MelodyChannelOfItem: channel 12 gives item 11. For channel 9 it returns -1, which the
// combo box shows as no selection.
int MelodyItemOfChannel(int channel) {
    if (channel < 9) return channel;
    if (channel == 9) return -1;
    return channel - 1;
}

// The window flags give a title bar with only a close button. Build runs once here, and Open only
// refills the controls.
TOptionsForm::TOptionsForm(const std::string& language, TOptionsHost host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                          Qt::WindowCloseButtonHint),
      Language(language), Host(std::move(host)) {
    setObjectName("OptionsForm");
    // Non-modal, so the main window stays usable while the options are open.
    setModal(false);
    Build();
}

void TOptionsForm::Build() {
    // Translates a message into the dialog's language and converts it to a QString.
    auto T = [this](const TMessage& m) { return Q(Tr(Language, m)); };
    // Sets the object name and returns the widget as a plain QWidget*, so the result can be
    // assigned only to QWidget* fields such as the pages.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(name);
        return w;
    };
    setWindowTitle(T(txt::kCaption));
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    layout->addWidget(PageControl);

    // --- General ---
    TS_Allgemein = named(new QWidget(PageControl), "TS_Allgemein");
    auto* general = new QFormLayout(TS_Allgemein);
    E_CopyrightString = new QLineEdit(TS_Allgemein);
    named(E_CopyrightString, "E_CopyrightString");
    E_CopyrightString->setToolTip(T(txt::kCopyrightHint));
    general->addRow(T(txt::kCopyright), E_CopyrightString);
    CB_MelodyTrack = new QComboBox(TS_Allgemein);
    named(CB_MelodyTrack, "CB_MelodyTrack");
    // Fifteen items with labels 1..9 and 11..16: item 9 maps to channel 10, shown as "11".
    for (int item = 0; item < 15; ++item)
        CB_MelodyTrack->addItem(QString::number(MelodyChannelOfItem(item) + 1));
    CB_MelodyTrack->setMaxVisibleItems(5);
    CB_MelodyTrack->setToolTip(T(txt::kMelodyHint));
    general->addRow(T(txt::kMelody), CB_MelodyTrack);
    CB_QuantizeFactor = new QComboBox(TS_Allgemein);
    named(CB_QuantizeFactor, "CB_QuantizeFactor");
    for (const TMessage& m : txt::kQuantizeItems)
        CB_QuantizeFactor->addItem(T(m));
    CB_QuantizeFactor->setToolTip(T(txt::kQuantizeHint));
    general->addRow(T(txt::kQuantize), CB_QuantizeFactor);
    CB_PlaybackSpeed = new QComboBox(TS_Allgemein);
    named(CB_PlaybackSpeed, "CB_PlaybackSpeed");
    // Six items, 100% down to 50% in steps of 10. PlaybackSpeed stores the index, so index 2 means
    // 80%.
    for (int p = 100; p >= 50; p -= 10)
        CB_PlaybackSpeed->addItem(QStringLiteral("%1%").arg(p));
    CB_PlaybackSpeed->setToolTip(T(txt::kSpeedHint));
    general->addRow(T(txt::kSpeed), CB_PlaybackSpeed);
    GB_MidiOutput = new QGroupBox(T(txt::kMidiOutput), TS_Allgemein);
    named(GB_MidiOutput, "GB_MidiOutput");
    auto* port = new QFormLayout(GB_MidiOutput);
    auto* portRow = new QHBoxLayout;
    CB_MidiOutput = new QComboBox(GB_MidiOutput);
    named(CB_MidiOutput, "CB_MidiOutput");
    CB_MidiOutput->setToolTip(T(txt::kPortHint));
    // Keeps the port box at least 18 characters wide, however short or long the port names are.
    CB_MidiOutput->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CB_MidiOutput->setMinimumContentsLength(18);
    Btn_RefreshPorts = new QPushButton(T(txt::kRefresh), GB_MidiOutput);
    named(Btn_RefreshPorts, "Btn_RefreshPorts");
    Btn_RefreshPorts->setToolTip(T(txt::kRefreshHint));
    portRow->addWidget(CB_MidiOutput, 1);
    portRow->addWidget(Btn_RefreshPorts);
    port->addRow(T(txt::kPort), portRow);
    SE_TapOffset = new QSpinBox(GB_MidiOutput);
    named(SE_TapOffset, "SE_TapOffset");
    // The tap offset is limited to half a second either way; it is written to TapOffsetMs as it
    // changes.
    SE_TapOffset->setRange(-500, 500);
    SE_TapOffset->setSuffix(" ms");
    SE_TapOffset->setToolTip(T(txt::kTapOffsetHint));
    port->addRow(T(txt::kTapOffset), SE_TapOffset);
    general->addRow(GB_MidiOutput);
    PageControl->addTab(TS_Allgemein, T(txt::kGeneral));

    // --- Options ---
    TS_Options = named(new QWidget(PageControl), "TS_Options");
    auto* options = new QVBoxLayout(TS_Options);
    // Makes a checkbox on the given page. The tooltip is optional: a null hint, as for the hidden
    // prompter box, leaves it without one.
    auto check = [&](QWidget* page, const char* name, const TMessage& caption,
                     const TMessage* hint) {
        auto* box = new QCheckBox(T(caption), page);
        box->setObjectName(name);
        if (hint) box->setToolTip(T(*hint));
        return box;
    };
    CB_XFDeleteChordHelper =
        check(TS_Options, "CB_XFDeleteChordHelper", txt::kChordHelper, &txt::kChordHelperHint);
    CB_MultiMode = check(TS_Options, "CB_MultiMode", txt::kMultiMode, &txt::kMultiModeHint);
    CB_RememberLayout =
        check(TS_Options, "CB_RememberLayout", txt::kRememberLayout, &txt::kRememberLayoutHint);
    CB_ConfirmTerminate = check(TS_Options, "CB_ConfirmTerminate", txt::kConfirmTerminate,
                                &txt::kConfirmTerminateHint);
    CB_SwitchToEnglish =
        check(TS_Options, "CB_SwitchToEnglish", txt::kSwitchToEnglish, &txt::kSwitchToEnglishHint);
    CB_SoftKaraoke = check(TS_Options, "CB_SoftKaraoke", txt::kSoftKaraoke, &txt::kSoftKaraokeHint);
    L_Expert = new QLabel(T(txt::kExpert), TS_Options);
    L_Expert->setObjectName("L_Expert");
    QFont bold = L_Expert->font();
    bold.setBold(true);
    L_Expert->setFont(bold);
    CB_DeleteController32 =
        check(TS_Options, "CB_DeleteController32", txt::kDelete32, &txt::kDelete32Hint);
    CB_InsertController32 =
        check(TS_Options, "CB_InsertController32", txt::kInsert32, &txt::kInsert32Hint);
    L_Controller32Value = new QLabel(T(txt::kValue32), TS_Options);
    L_Controller32Value->setObjectName("L_Controller32Value");
    // Values 0..127, so the index stored in Controller32Value is the value itself.
    CB_Controller32Value = NumberList(TS_Options, 0, 127);
    CB_Controller32Value->setObjectName("CB_Controller32Value");
    CB_Controller32Value->setToolTip(T(txt::kValue32Hint));
    L_Controller32Value->setBuddy(CB_Controller32Value);
    CB_DoNotChangeController32 =
        check(TS_Options, "CB_DoNotChangeController32", txt::kKeep32, &txt::kKeep32Hint);
    CB_VirtualPrompter = check(TS_Options, "CB_VirtualSufflor", txt::kVirtualPrompter, nullptr);
    // This box is created hidden and never placed in a layout. It is still filled in Open and
    // listed in PrompterControls.
    CB_VirtualPrompter->setVisible(false);
    for (QWidget* w :
         {static_cast<QWidget*>(CB_XFDeleteChordHelper), static_cast<QWidget*>(CB_MultiMode),
          static_cast<QWidget*>(CB_RememberLayout), static_cast<QWidget*>(CB_ConfirmTerminate),
          static_cast<QWidget*>(CB_SwitchToEnglish), static_cast<QWidget*>(CB_SoftKaraoke)})
        options->addWidget(w);
    options->addSpacing(8);
    options->addWidget(L_Expert);
    // Row 0: delete spans both columns. Row 1: insert, with the value row beside it. Row 2: the
    // keep box spans both columns.
    auto* expert = new QGridLayout;
    expert->addWidget(CB_DeleteController32, 0, 0, 1, 2);
    expert->addWidget(CB_InsertController32, 1, 0);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(L_Controller32Value);
    valueRow->addWidget(CB_Controller32Value);
    expert->addLayout(valueRow, 1, 1);
    expert->addWidget(CB_DoNotChangeController32, 2, 0, 1, 2);
    options->addLayout(expert);
    options->addStretch(1);
    PageControl->addTab(TS_Options, T(txt::kOptions));

    // --- Prompter ---
    TS_Prompter = named(new QWidget(PageControl), "TS_Sufflor");
    auto* sufflor = new QFormLayout(TS_Prompter);
    CB_PrompterEnabled =
        check(TS_Prompter, "CB_SufflorEnabled", txt::kPrompterEnabled, &txt::kPrompterEnabledHint);
    sufflor->addRow(CB_PrompterEnabled);
    auto list = [&](const char* name, int first, int last, const TMessage& hint) {
        QComboBox* box = NumberList(TS_Prompter, first, last);
        box->setObjectName(name);
        box->setToolTip(T(hint));
        return box;
    };
    // The index is stored as the controller number, 0..119.
    CB_PrompterCmdController = list("CB_SufflorCmdController", 0, 119, txt::kCmdControllerHint);
    // Shows channels 1..16 but stores the index, so the pending channel counts from 0.
    CB_PrompterMidiChannel = list("CB_SufflorMidiChannel", 1, 16, txt::kPrompterChannelHint);
    // Font and font height show 1..6; the change handlers store index + 1, and Open sets index
    // value - 1.
    CB_PrompterFont = list("CB_SufflorFont", 1, 6, txt::kPrompterFontHint);
    CB_PrompterFontHeight = list("CB_SufflorFontHeight", 1, 6, txt::kPrompterFontHeightHint);
    E_PrompterTimeOffset = new QLineEdit(QStringLiteral("0"), TS_Prompter);
    E_PrompterTimeOffset->setObjectName("E_SufflorTimeOffset");
    E_PrompterTimeOffset->setToolTip(T(txt::kOffsetHint));
    // Four characters fit "255" and a sign; ChangePrompterTimeOffset does the range check.
    E_PrompterTimeOffset->setMaxLength(4);
    CB_PrompterInversVideo =
        check(TS_Prompter, "CB_SufflorInversVideo", txt::kInvers, &txt::kInversHint);
    CB_PrompterForYamaha =
        check(TS_Prompter, "CB_SufflorForYamaha", txt::kYamaha, &txt::kYamahaHint);
    const std::pair<const TMessage*, QWidget*> rows[] = {
        {&txt::kCmdController, CB_PrompterCmdController},
        {&txt::kPrompterChannel, CB_PrompterMidiChannel},
        {&txt::kPrompterFont, CB_PrompterFont},
        {&txt::kPrompterFontHeight, CB_PrompterFontHeight},
        {&txt::kOffset, E_PrompterTimeOffset}};
    // Both the caption and the field go into PrompterControls, so turning the prompter off greys
    // out the labels as well. CB_PrompterEnabled is never added to the list, so it stays usable.
    for (const auto& [caption, field] : rows) {
        auto* label = new QLabel(T(*caption), TS_Prompter);
        label->setBuddy(field);
        sufflor->addRow(label, field);
        PrompterControls << label << field;
    }
    sufflor->addRow(CB_PrompterInversVideo);
    sufflor->addRow(CB_PrompterForYamaha);
    PrompterControls << CB_PrompterInversVideo << CB_PrompterForYamaha << CB_VirtualPrompter;
    PageControl->addTab(TS_Prompter, T(txt::kPrompter));

    // --- Buttons ---
    auto* buttons = new QDialogButtonBox(this);
    Btn_Close = buttons->addButton(T(txt::kClose), QDialogButtonBox::AcceptRole);
    Btn_Close->setObjectName("Btn_Close");
    Btn_Close->setToolTip(T(txt::kCloseHint));
    // The default button, so Enter in a field means Close.
    Btn_Close->setDefault(true);
    Btn_Cancel = buttons->addButton(T(txt::kCancel), QDialogButtonBox::RejectRole);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Cancel->setToolTip(T(txt::kCancelHint));
    layout->addWidget(buttons);
    // The buttons' own clicked signals are used, not the box's accepted or rejected, so both paths
    // end in hide() rather than accept() or reject().
    connect(Btn_Close, &QPushButton::clicked, this, &TOptionsForm::AcceptOptions);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TOptionsForm::CancelDialog);

    // --- Change handlers: each keeps its pending value ---
    TConfiguration& p = Change.Pending;
    // Guards against two cases: Filling, because setCurrentIndex in Open emits
    // currentIndexChanged; and index -1, which a cleared or empty box reports.
    auto onIndex = [this](QComboBox* box, auto apply) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, apply](int i) {
            if (!Filling && i >= 0) apply(i);
        });
    };
    // QCheckBox::clicked fires only on user clicks, not on setChecked; the Filling guard is kept
    // anyway.
    auto onCheck = [this](QCheckBox* box, auto apply) {
        connect(box, &QCheckBox::clicked, this, [this, apply](bool on) {
            if (!Filling) apply(on);
        });
    };
    auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };
    onIndex(CB_MelodyTrack, [&p, u8](int i) { p.MelodyTrack = u8(MelodyChannelOfItem(i)); });
    onIndex(CB_QuantizeFactor, [&p, u8](int i) { p.QuantizeFactor = u8(i); });
    onIndex(CB_PlaybackSpeed, [&p, u8](int i) { p.PlaybackSpeed = u8(i); });
    onIndex(CB_Controller32Value, [&p, u8](int i) { p.Controller32Value = u8(i); });
    onIndex(CB_PrompterCmdController, [&p, u8](int i) { p.PrompterCmdController = u8(i); });
    onIndex(CB_PrompterMidiChannel, [&p, u8](int i) { p.PrompterMidiChannel = u8(i); });
    onIndex(CB_PrompterFont, [&p, u8](int i) { p.PrompterFont = u8(i + 1); });
    onIndex(CB_PrompterFontHeight, [&p, u8](int i) { p.PrompterFontHeight = u8(i + 1); });
    // setValue in Open emits valueChanged, so this handler needs its own Filling check.
    connect(SE_TapOffset, &QSpinBox::valueChanged, this, [this, &p](int ms) {
        if (!Filling) p.TapOffsetMs = ms;
    });
    onCheck(CB_XFDeleteChordHelper, [&p](bool on) { p.XF_DeleteChordHelper = on; });
    onCheck(CB_MultiMode, [&p](bool on) { p.MultiMode = on; });
    onCheck(CB_SoftKaraoke, [&p](bool on) { p.SoftKaraoke = on; });
    onCheck(CB_ConfirmTerminate, [&p](bool on) { p.ConfirmTerminate = on; });
    onCheck(CB_VirtualPrompter, [&p](bool on) { p.VirtualPrompter = on; });
    onCheck(CB_DoNotChangeController32, [&p](bool on) { p.DoNotChangeController32 = on; });
    onCheck(CB_PrompterInversVideo, [&p](bool on) { p.PrompterInversVideo = on; });
    onCheck(CB_PrompterForYamaha, [&p](bool on) { p.PrompterForYamaha = on; });
    // textEdited fires only on typing, not on setText in Open, so this handler needs no Filling
    // guard.
    connect(E_CopyrightString, &QLineEdit::textEdited, this,
            [&p](const QString& t) { p.CopyrightString = t.toStdString(); });
    // activated fires only when the user picks an item, so RefreshPorts filling the list does not
    // switch ports.
    connect(CB_MidiOutput, &QComboBox::activated, this, &TOptionsForm::ChooseMidiOutput);
    connect(Btn_RefreshPorts, &QPushButton::clicked, this, &TOptionsForm::RefreshPorts);
    connect(CB_RememberLayout, &QCheckBox::clicked, this, &TOptionsForm::ToggleRememberLayout);
    connect(CB_SwitchToEnglish, &QCheckBox::clicked, this, &TOptionsForm::ToggleEnglish);
    connect(E_PrompterTimeOffset, &QLineEdit::textEdited, this,
            &TOptionsForm::ChangePrompterTimeOffset);
    connect(CB_DeleteController32, &QCheckBox::clicked, this,
            &TOptionsForm::ToggleDeleteController32);
    connect(CB_InsertController32, &QCheckBox::clicked, this,
            &TOptionsForm::ToggleInsertController32);
    connect(CB_PrompterEnabled, &QCheckBox::clicked, this, &TOptionsForm::TogglePrompter);
}

void TOptionsForm::Open(const TConfiguration& config, std::uint8_t prompterController,
                        std::uint8_t prompterChannel) {
    // A second Open while the dialog is shown keeps the pending edits and only raises the window.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // Set before any control is touched, so none of the index or value handlers overwrite Pending
    // while the fields are filled.
    Filling = true;
    // Clears any ResetLayout or other state left over from the previous opening, including an
    // opening that ended with Cancel.
    Change = TOptionsChange{};
    Change.Pending = config;
    Change.PrompterController = prompterController;
    Change.PrompterChannel = prompterChannel;
    const TConfiguration& c = config;
    // The checkbox means "English is running", so any language other than German counts as
    // English.
    RunningEnglish = Language != kLanguageGerman;
    E_CopyrightString->setText(Q(c.CopyrightString));
    // A stored channel of 9 gives index -1, which leaves the box empty.
    CB_MelodyTrack->setCurrentIndex(MelodyItemOfChannel(c.MelodyTrack));
    CB_QuantizeFactor->setCurrentIndex(c.QuantizeFactor);
    CB_PlaybackSpeed->setCurrentIndex(c.PlaybackSpeed);
    SE_TapOffset->setValue(c.TapOffsetMs);
    CB_XFDeleteChordHelper->setChecked(c.XF_DeleteChordHelper);
    CB_MultiMode->setChecked(c.MultiMode);
    CB_RememberLayout->setChecked(c.RememberLayout);
    CB_ConfirmTerminate->setChecked(c.ConfirmTerminate);
    CB_SwitchToEnglish->setChecked(RunningEnglish);
    CB_SoftKaraoke->setChecked(c.SoftKaraoke);
    CB_DeleteController32->setChecked(c.DeleteController32);
    CB_InsertController32->setChecked(c.InsertController32);
    CB_Controller32Value->setCurrentIndex(c.Controller32Value);
    CB_DoNotChangeController32->setChecked(c.DoNotChangeController32);
    CB_VirtualPrompter->setChecked(c.VirtualPrompter);
    CB_PrompterEnabled->setChecked(c.PrompterEnabled);
    CB_PrompterCmdController->setCurrentIndex(c.PrompterCmdController);
    CB_PrompterMidiChannel->setCurrentIndex(c.PrompterMidiChannel);
    // The font lists start at 1, so a stored font of 3 selects index 2, which shows "3".
    CB_PrompterFont->setCurrentIndex(c.PrompterFont - 1);
    CB_PrompterFontHeight->setCurrentIndex(c.PrompterFontHeight - 1);
    // LastOffset is the value the field falls back to when the user types something out of range.
    LastOffset = QString::number(c.PrompterTimeOffset);
    E_PrompterTimeOffset->setText(LastOffset);
    CB_PrompterInversVideo->setChecked(c.PrompterInversVideo);
    CB_PrompterForYamaha->setChecked(c.PrompterForYamaha);
    // Runs while Filling is still true. If the stored port is missing, RefreshPorts may change
    // MidiOutputDeviceName to the first port.
    RefreshPorts();
    // The enable states depend on the checkboxes just set, so they are recomputed after filling.
    EnableController32Value();
    EnablePrompterPage();
    // Cleared only after every control is set; from here on, user edits reach Pending.
    Filling = false;
    PageControl->setCurrentIndex(0);
    ShowInFront(this);
}

void TOptionsForm::RefreshPorts() {
    // Saves and restores Filling instead of clearing it, because Open calls this while Filling is
    // already true.
    const bool wasFilling = Filling;
    Filling = true;
    // clear() emits index changes; Filling is set, and the activated signal is not emitted here,
    // so no port switch follows.
    CB_MidiOutput->clear();
    const std::vector<std::string> names =
        Host.PortNames ? Host.PortNames() : std::vector<std::string>{};
    for (const std::string& n : names)
        CB_MidiOutput->addItem(Q(n));
    // Keeps the chosen port if its name is still listed.
    int index = CB_MidiOutput->findText(Q(Change.Pending.MidiOutputDeviceName));
    if (index < 0 && !names.empty()) {
        // The stored port is gone: the first one takes its place.
        index = 0;
        Change.Pending.MidiOutputDeviceName = names.front();
    }
    // With no ports at all, index stays -1 and the box shows nothing; the stored name is left as
    // it was.
    CB_MidiOutput->setCurrentIndex(index);
    Filling = wasFilling;
}

void TOptionsForm::ChooseMidiOutput(int index) {
    // Switches the port at once, even before Close; Cancel does not undo it.
    const std::string name = CB_MidiOutput->itemText(index).toStdString();
    // With no SwitchPort callback, the choice is treated like a port that has gone.
    if (!Host.SwitchPort || !Host.SwitchPort(name)) {
        // The port is gone: show the one in use again.
        CB_MidiOutput->setCurrentIndex(
            CB_MidiOutput->findText(Q(Change.Pending.MidiOutputDeviceName)));
        return;
    }
    Change.Pending.MidiOutputDeviceName = name;
}

void TOptionsForm::ToggleRememberLayout() {
    // Checking the box only records it. Unchecking it also offers to reset the window layout, if a
    // dialog host is set.
    Change.Pending.RememberLayout = CB_RememberLayout->isChecked();
    if (!CB_RememberLayout->isChecked() && Host.Dialogs &&
        Host.Dialogs().AskYesNo(Tr(Language, txt::kResetLayoutQuestion), kAppTitle))
        Change.ResetLayout = true;
}

void TOptionsForm::ToggleEnglish() {
    // The message is in the language the user is switching to.
    if (!Host.Dialogs) return;
    // Nothing else changes here; the language wish is worked out in AcceptOptions from the
    // checkbox and RunningEnglish.
    if (CB_SwitchToEnglish->isChecked())
        Host.Dialogs().Message("Der Wechsel zur englischen Sprache erfolgt\rnach einem Neustart "
                               "vom Lyrivox.",
                               kAppTitle);
    else
        Host.Dialogs().Message("Please restart the Lyrivox to switch to german language.",
                               kAppTitle);
}

void TOptionsForm::ChangePrompterTimeOffset() {
    QString text = E_PrompterTimeOffset->text();
    // textEdited is not emitted by setText, so setting "0" here does not call this handler again.
    if (text.isEmpty()) {
        // An emptied field stands for 0; the next digit typed replaces it.
        E_PrompterTimeOffset->setText(QStringLiteral("0"));
        E_PrompterTimeOffset->selectAll();
        LastOffset = QStringLiteral("0");
        Change.Pending.PrompterTimeOffset = 0;
        return;
    }
    bool ok = false;
    // Examples: "-5" parses but fails the range check, "300" is over 255, and "12a" fails to
    // parse; in each case the field falls back to LastOffset.
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > 255) {
        E_PrompterTimeOffset->setText(LastOffset);
        return;
    }
    LastOffset = QString::number(value);
    // Writes back the normalised number: typing "007" gives value 7, so the field becomes "7".
    if (text != LastOffset) E_PrompterTimeOffset->setText(LastOffset);
    Change.Pending.PrompterTimeOffset = value;
}

void TOptionsForm::ToggleDeleteController32() {
    Change.Pending.DeleteController32 = CB_DeleteController32->isChecked();
    // Delete and insert exclude each other. Checking delete while insert is on unchecks insert and
    // also clears the keep option, which only applies to insert. setChecked does not emit clicked,
    // so Pending is updated by hand.
    if (CB_DeleteController32->isChecked() && CB_InsertController32->isChecked()) {
        CB_DoNotChangeController32->setChecked(false);
        Change.Pending.DoNotChangeController32 = false;
        CB_InsertController32->setChecked(false);
        Change.Pending.InsertController32 = false;
    }
    EnableController32Value();
}

void TOptionsForm::ToggleInsertController32() {
    Change.Pending.InsertController32 = CB_InsertController32->isChecked();
    // The mirror rule: checking insert unchecks delete. The keep option is left as it stands.
    if (CB_InsertController32->isChecked() && CB_DeleteController32->isChecked()) {
        CB_DeleteController32->setChecked(false);
        Change.Pending.DeleteController32 = false;
    }
    EnableController32Value();
}

void TOptionsForm::EnableController32Value() {
    // The value, its label and the keep option only matter when controller 32 events are inserted,
    // so all three follow the insert box.
    const bool on = CB_InsertController32->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(CB_Controller32Value), static_cast<QWidget*>(L_Controller32Value),
          static_cast<QWidget*>(CB_DoNotChangeController32)})
        w->setEnabled(on);
}

void TOptionsForm::TogglePrompter() {
    Change.Pending.PrompterEnabled = CB_PrompterEnabled->isChecked();
    EnablePrompterPage();
}

void TOptionsForm::EnablePrompterPage() {
    // Every prompter field, including its label, follows the enable box; the hidden virtual
    // prompter box is in the list too.
    for (QWidget* w : PrompterControls)
        w->setEnabled(CB_PrompterEnabled->isChecked());
}

void TOptionsForm::AcceptOptions() {
    std::string wish;
    // The wish stays empty when the checkbox matches the running language. Otherwise it names the
    // language chosen: checked gives "en" and unchecked gives "de".
    if (CB_SwitchToEnglish->isChecked() != RunningEnglish)
        wish = CB_SwitchToEnglish->isChecked() ? "en" : "de";
    // A copyright text typed but not confirmed by a key still counts.
    Change.Pending.CopyrightString = E_CopyrightString->text().toStdString();
    // Without an Apply callback the dialog just hides, and the pending values stay readable
    // through Pending().
    if (Host.Apply) Host.Apply(Change, wish);
    hide();
}

void TOptionsForm::CancelDialog() {
    // Pending is not rolled back here; the next Open replaces it with the configuration passed in.
    hide();
}

} // namespace lv
