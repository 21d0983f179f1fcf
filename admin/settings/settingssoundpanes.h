#pragma once
// The sound settings panes: MIDI output and input, the wave output device with its sound effects, the
// tapping delay calibration and the answer pictures. Each writes its choices into the settings object
// as the user acts; the host form fills them, reopens devices and makes the settings permanent. With
// no device of a kind (a machine without sound hardware) a pane disables what needs one and says so.
#include <QWidget>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpacerItem;
class QGridLayout;
class TButtonGroup;
class TComboBox;

class TSettingsMIDIOut : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool gmResetVisible READ gmResetVisible WRITE setGmResetVisible)
public:
    explicit TSettingsMIDIOut(QWidget *parent = nullptr);
    ~TSettingsMIDIOut() override;

    void setDeviceList(const QStringList &names);
    int deviceCount() const;
    // Shows the named device (ignoring case) with its remembered volume and stores its spelling; a
    // name not in the list (none chosen, or a device not plugged in) shows `inUse` (the first when out
    // of range) and stores nothing, so the user's choice stays until the user picks another. -1 when
    // there is no device.
    int selectDevice(const QString &name, int inUse = 0);
    void setVolume(int value);
    void setGMReset(bool on);
    bool gmResetVisible() const;
    void setGmResetVisible(bool visible);

    QGroupBox *groupBoxOuter = nullptr;
    QLabel *midiOutputLabel = nullptr;
    TComboBox *midiOutputDeviceList = nullptr;
    QPushButton *btnPlayMidiTest = nullptr;
    QLabel *volumeLabel = nullptr;
    QSlider *volume = nullptr;
    QLabel *label = nullptr;
    QCheckBox *cbPlayGMReset = nullptr;
    QLabel *noDevices = nullptr;

signals:
    void midiOutputDeviceList_currentIndexChanged(int index);
    void useMIDIOutput_clicked(bool on);

public slots:
    void on_midiOutputDeviceList_currentIndexChanged(int index);
    void on_btnPlayMidiTest_clicked();
    void on_cbPlayGMReset_clicked();
    void on_volume_valueChanged(int value);

private:
    void showVolumeFor(int index);
    bool m_updating = false;
};

class TSettingsMIDIIn : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool midiThroughVisible READ midiThroughVisible WRITE setMidiThroughVisible)
    Q_PROPERTY(bool allowMIDIInVisible READ allowMIDIInVisible WRITE setAllowMIDIInVisible)
public:
    explicit TSettingsMIDIIn(QWidget *parent = nullptr);
    ~TSettingsMIDIIn() override;

    void setDeviceList(const QStringList &names);
    int deviceCount() const;
    int selectSettingsDevice();
    void setUseMidiInput(bool on);
    void setMidiThrough(bool on);
    void setUseMidiInputEnabled(bool enabled);
    void setIndicator(bool on);
    bool indicatorLit() const;
    bool midiThroughVisible() const;
    void setMidiThroughVisible(bool visible);
    bool allowMIDIInVisible() const;
    void setAllowMIDIInVisible(bool visible);

    QGroupBox *groupBoxOuter = nullptr;
    QCheckBox *cbUseMIDIInput = nullptr;
    QLabel *midiInputLabel = nullptr;
    TComboBox *lbMidiInputDeviceList = nullptr;
    QLabel *midiInIndicator = nullptr;
    QCheckBox *cbUseMidiThrough = nullptr;
    QLabel *noDevices = nullptr;

signals:
    void useMIDIInput_clicked(bool on);
    void midiInputDeviceList_currentIndexChanged(const QString &name);

public slots:
    void on_cbUseMIDIInput_clicked();
    void on_lbMidiInputDeviceList_currentIndexChanged(const QString &name);
    void on_cbUseMidiThrough_clicked();

private:
    QSpacerItem *m_indent = nullptr;
    QGridLayout *m_grid = nullptr;
    bool m_updating = false;
};

class TSettingsWaveOptions : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsWaveOptions(QWidget *parent = nullptr);
    ~TSettingsWaveOptions() override;

    void loadSettings();
    void setDeviceList(const QStringList &names);
    int selectDevice(const QString &name);
    void renameDevice(const QString &oldName, const QString &newName);
    void setSoundsVisible(bool visible);
    void setOverrideVisible(bool visible);
    void retranslate();

    QGroupBox *groupBoxOuter = nullptr;
    QLabel *labelWaveOut = nullptr;
    TComboBox *comboWaveOut = nullptr;
    QPushButton *btnPlayWaveOut = nullptr;
    QLabel *label = nullptr;
    QSlider *volumeSlider = nullptr;
    QLabel *label_2 = nullptr;
    QCheckBox *autoSwitch = nullptr;
    QLabel *noDevices = nullptr;
    QGroupBox *waveSoundsGroup = nullptr;
    QCheckBox *playStartup = nullptr;
    QCheckBox *playCorrect = nullptr;
    QCheckBox *playClosing = nullptr;
    QCheckBox *playIncorrect = nullptr;
    QFrame *playSeparator = nullptr;
    QCheckBox *cloudCanChangeSounds = nullptr;
    TButtonGroup *soundsGroup = nullptr;

public slots:
    void on_btnPlayWaveOut_clicked();
    void on_comboWaveOut_currentIndexChanged(const QString &text);
    void on_cloudCanChangeSounds_clicked();
    void on_autoSwitch_clicked();
    void playSounds_buttonClicked(int id);
    void on_volumeSlider_valueChanged(int value);
    void waveOutVolumeChangedEvent(int value);

private:
    void updateDeviceControls();
    bool m_updating = true;
};

class TSettingsTappingDelay : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsTappingDelay(QWidget *parent = nullptr);
    ~TSettingsTappingDelay() override;

    void loadSettings();
    void stopTest();
    bool testRunning() const;

    QGroupBox *groupBoxOuter = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label_4 = nullptr;
    QLabel *label_3 = nullptr;
    QFrame *indicator = nullptr;
    QLabel *label = nullptr;
    QSlider *delay = nullptr;
    QLabel *label_5 = nullptr;
    QCheckBox *useMIDITapping = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnStartStop = nullptr;
    const QString startText;
    const QString stopText;

public slots:
    void on_btnStartStop_clicked();
    void on_btnReset_clicked();
    void on_delay_valueChanged(int value);
    void on_useMIDITapping_clicked();
    void metronomeSlot();
    void flashOn();
    void flashOff();

private:
    bool m_updating = false;
};

class TSettingsPictures : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsPictures(QWidget *parent = nullptr);
    ~TSettingsPictures() override;

    void loadSettings();

    QGroupBox *groupBoxOuter = nullptr;
    QRadioButton *pictureTickCross = nullptr;
    QRadioButton *pictureAll = nullptr;

public slots:
    void storeSettings();

private:
    bool m_updating = false;
};
