#pragma once
// TOptionsForm: the user settings on three pages (General, Extras, Sufflör).
// The dialog edits pending values; Close copies the changed ones into the
// settings, stores them and applies them to the song in memory at once
// (playback speed, controller 32, prompter data); Cancel changes nothing.
// The MIDI port is switched as soon as it is chosen. Not modal.
#include <QDialog>

#include "settings/Configuration.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace lv {

class TMainForm;

class TOptionsForm : public QDialog {
    Q_OBJECT
  public:
    TOptionsForm(TMainForm& form, QWidget* parent);

    // Options: fills every control from the settings and shows the General page.
    void MainMenu_OptionsClick();
    // The item of a melody channel (0..15) and back; channel 10 is not offered.
    static int MelodyItemOfChannel(int channel);
    static int MelodyChannelOfItem(int item);

    QTabWidget* Pages = nullptr;
    QWidget* TS_Allgemein = nullptr;
    QWidget* TS_Options = nullptr;
    QWidget* TS_Sufflor = nullptr;
    QLineEdit* E_CopyrightString = nullptr;
    QComboBox* CB_MelodyTrack = nullptr;
    QComboBox* CB_QuantizeFactor = nullptr;
    QComboBox* CB_PlaybackSpeed = nullptr;
    QGroupBox* GB_MidiOutput = nullptr;
    QComboBox* CB_MidiOutput = nullptr;
    QCheckBox* CB_XFDeleteChordHelper = nullptr;
    QCheckBox* CB_MultiMode = nullptr;
    QCheckBox* CB_RememberLayout = nullptr;
    QCheckBox* CB_ConfirmTerminate = nullptr;
    QCheckBox* CB_SwitchToEnglish = nullptr;
    QLabel* L_Expert = nullptr;
    QCheckBox* CB_DeleteController32 = nullptr;
    QCheckBox* CB_InsertController32 = nullptr;
    QLabel* L_Controller32Value = nullptr;
    QComboBox* CB_Controller32Value = nullptr;
    QCheckBox* CB_DoNotChangeController32 = nullptr;
    QCheckBox* CB_VirtualSufflor = nullptr;
    QCheckBox* CB_SufflorEnabled = nullptr;
    QComboBox* CB_SufflorCmdController = nullptr;
    QComboBox* CB_SufflorMidiChannel = nullptr;
    QComboBox* CB_SufflorFont = nullptr;
    QComboBox* CB_SufflorFontHeight = nullptr;
    QLineEdit* E_SufflorTimeOffset = nullptr;
    QCheckBox* CB_SufflorInversVideo = nullptr;
    QCheckBox* CB_SufflorForYamaha = nullptr;
    QPushButton* Btn_Close = nullptr;
    QPushButton* Btn_Cancel = nullptr;

    const TConfiguration& PendingValues() const { return Pending; }

  signals:
    // The playback speed changed the tempos: the transport shows the start.
    void PlaybackSpeedApplied();
    // The layout was reset: the transport goes to its default place.
    void LayoutReset();

  public slots:
    void CB_MidiOutputChange(int index);
    void CB_RememberLayoutClick();
    void CB_SwitchToEnglishMouseUp();
    void E_SufflorTimeOffsetChange(const QString& text);
    void CB_DeleteController32Click();
    void CB_InsertController32Click();
    void CB_SufflorEnabledClick();
    void Btn_CloseClick();
    void Btn_CancelClick();

  protected:
    void reject() override; // Escape is Cancel

  private:
    void Fill();
    void EnableSufflorPage();
    void EnableController32Value();
    TMainForm& Form;
    TConfiguration Pending;
    bool WantsEnglish = false;
    bool ResetLayout = false;
    bool Filling = false;
    std::string NameAtOpening; // the port in the settings when the dialog opened
    std::uint8_t PrompterControllerAtOpening = 0;
    std::uint8_t PrompterChannelAtOpening = 0;
};

} // namespace lv
