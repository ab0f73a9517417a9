#pragma once
// TOptionsForm: the settings on three pages (General, Options, Prompter).
// Not modal: it edits pending values, and Close hands them to the window,
// which applies them to the song in memory; Cancel changes nothing (a port
// already switched stays switched).
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "session/Options.h"
#include "text/UserDialogs.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace lv {

struct TOptionsHost {
    // The names of the MIDI output ports, in the player's device order.
    std::function<std::vector<std::string>()> PortNames;
    // Switches the player's output to the named port at once; false when
    // the name is not in the list.
    std::function<bool(const std::string& name)> SwitchPort;
    // Questions and messages.
    std::function<TUserDialogs&()> Dialogs;
    // Close: the pending settings, and the language the user wishes
    // ("de"/"en", empty when it is the running one).
    std::function<void(const TOptionsChange& change, const std::string& languageWish)> Apply;
};

// The melody channel list leaves out channel 10 (drums): item i names
// channel i + 1 below it and i + 2 from it on. Channels count from 0 here.
int MelodyChannelOfItem(int item);
int MelodyItemOfChannel(int channel); // -1 for the drum channel

class TOptionsForm : public QDialog {
    Q_OBJECT
  public:
    TOptionsForm(const std::string& language, TOptionsHost host, QWidget* parent = nullptr);

    // Fills every control from the settings and shows the first page; a
    // visible dialog is only brought to the front.
    void Open(const TConfiguration& config, std::uint8_t prompterController,
              std::uint8_t prompterChannel);
    // The pending settings as the controls stand.
    const TOptionsChange& Pending() const { return Change; }

    QTabWidget* PageControl = nullptr;
    QWidget* TS_Allgemein = nullptr;
    QWidget* TS_Options = nullptr;
    QWidget* TS_Prompter = nullptr;
    QPushButton* Btn_Close = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    // General
    QLineEdit* E_CopyrightString = nullptr;
    QComboBox* CB_MelodyTrack = nullptr;
    QComboBox* CB_QuantizeFactor = nullptr;
    QComboBox* CB_PlaybackSpeed = nullptr;
    QGroupBox* GB_MidiOutput = nullptr;
    QComboBox* CB_MidiOutput = nullptr;
    QPushButton* Btn_RefreshPorts = nullptr;
    QSpinBox* SE_TapOffset = nullptr; // ms added to every recorded tap
    // Options
    QCheckBox* CB_XFDeleteChordHelper = nullptr;
    QCheckBox* CB_MultiMode = nullptr;
    QCheckBox* CB_RememberLayout = nullptr;
    QCheckBox* CB_ConfirmTerminate = nullptr;
    QCheckBox* CB_SwitchToEnglish = nullptr;
    QCheckBox* CB_SoftKaraoke = nullptr;
    QLabel* L_Expert = nullptr;
    QCheckBox* CB_DeleteController32 = nullptr;
    QCheckBox* CB_InsertController32 = nullptr;
    QLabel* L_Controller32Value = nullptr;
    QComboBox* CB_Controller32Value = nullptr;
    QCheckBox* CB_DoNotChangeController32 = nullptr;
    QCheckBox* CB_VirtualPrompter = nullptr;
    // Prompter
    QCheckBox* CB_PrompterEnabled = nullptr;
    QComboBox* CB_PrompterCmdController = nullptr;
    QComboBox* CB_PrompterMidiChannel = nullptr;
    QComboBox* CB_PrompterFont = nullptr;
    QComboBox* CB_PrompterFontHeight = nullptr;
    QLineEdit* E_PrompterTimeOffset = nullptr;
    QCheckBox* CB_PrompterInversVideo = nullptr;
    QCheckBox* CB_PrompterForYamaha = nullptr;

  public slots:
    void AcceptOptions();
    void CancelDialog();
    // Lists the ports again (they come and go), keeping the chosen one.
    void RefreshPorts();

  private:
    void Build();
    void ChooseMidiOutput(int index);
    void ToggleRememberLayout();
    void ToggleEnglish();
    void ChangePrompterTimeOffset();
    void ToggleDeleteController32();
    void ToggleInsertController32();
    void TogglePrompter();
    void EnableController32Value();
    void EnablePrompterPage();

    std::string Language;
    TOptionsHost Host;
    TOptionsChange Change;
    bool RunningEnglish = false;
    bool Filling = false; // controls are being filled: no change handlers
    QString LastOffset = QStringLiteral("0");
    QList<QWidget*> PrompterControls;
};

} // namespace lv
