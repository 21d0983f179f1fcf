#pragma once
// "Sound Settings": the wave output and sound effects, the MIDI output and input, input options, the
// tapping delay and the playback emphasis, on tabs (the answer pictures tab is built but not offered;
// its value passes through). Closing reopens the devices, writes the ini file and the form's own
// changed G_SETTINGS columns. Students on the cloud see only what they may change.
#include "admin/settings/settingsform.h"
#include "core/programsettings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class TSettingsMIDIIn;
class TSettingsMIDIOut;
class TSettingsPictures;
class TSettingsTappingDelay;
class TSettingsWaveOptions;

class TfrmAdminSoundPic : public TSettingsForm
{
    Q_OBJECT
public:
    TfrmAdminSoundPic(int formId, int tab, QObject *owner, QWidget *parent);
    ~TfrmAdminSoundPic() override;

    void retranslate() override;
    // The G_SETTINGS columns the form owns.
    static QStringList columns();
    bool studentView() const;
    void reloadEmphasis();
    void connectNoteInput();
    void disconnectNoteInput();

    QString currentTabName;
    bool hasMidiInputDevices = false;
    bool noteInputConnected = false;
    bool loading = true;
    bool fillingControls = true;

    QTabWidget *adminPage = nullptr;
    QWidget *Output = nullptr;
    TSettingsWaveOptions *settingsWaveOptions = nullptr;
    TSettingsMIDIOut *settingsMIDIOut = nullptr;
    QGroupBox *groupLibraryCache = nullptr;
    QPushButton *btnClearLibraryCache = nullptr;
    QWidget *Input = nullptr;
    TSettingsMIDIIn *settingsMIDIIn = nullptr;
    QGroupBox *groupMIDIQuestionOptions = nullptr;
    QCheckBox *useMicInput = nullptr;
    QCheckBox *stopMIDIuponInput = nullptr;
    TSettingsTappingDelay *settingsTappingDelay = nullptr;
    QWidget *Emphasis = nullptr;
    QSlider *rhythmScale = nullptr;
    QSlider *metronomeScale = nullptr;
    QSlider *chordScale = nullptr;
    QSlider *melodyScale = nullptr;
    QPushButton *btnPlayTestRhythm = nullptr;
    QPushButton *btnPlayTestChord = nullptr;
    QPushButton *btnPlayTestMelody = nullptr;
    QWidget *Pictures = nullptr;
    QLabel *LMDSimpleLabel1 = nullptr;
    TSettingsPictures *settingsPictures = nullptr;

public slots:
    void on_adminPage_currentChanged(int index);
    void on_btnClearLibraryCache_clicked();
    void on_settingsMIDIOut_useMIDIOutput_clicked();
    void on_settingsMIDIOut_midiOutputDeviceList_currentIndexChanged();
    void on_settingsMIDIIn_useMIDIInput_clicked();
    void on_settingsMIDIIn_midiInputDeviceList_currentIndexChanged();
    void on_stopMIDIuponInput_clicked();
    void noteOff();
    void noteOn();
    void on_rhythmScale_valueChanged(int value);
    void on_metronomeScale_valueChanged(int value);
    void on_btnPlayTestRhythm_clicked();
    void on_chordScale_valueChanged(int value);
    void on_btnPlayTestChord_clicked();
    void on_melodyScale_valueChanged(int value);
    void on_btnPlayTestMelody_clicked();
    void on_useMicInput_clicked();
    void waveOutDeviceChanged();
    void waveDeviceNameChanged(bool isInput, const QString &oldName, const QString &newName);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildEmphasisTab();
    void applyVisibility();
    // The settings as the form opened them: only the owned columns that differ from them are written.
    const TProgramSettings m_opened;
    QList<QLabel *> m_emphasisLabels;
};
