#pragma once
// The microphone set-up dialog: the student chooses the microphone, sets its gain against a live level
// meter and tries the pitch recognition: in "Single pitch" every sung note shows on a grand staff; in
// the "Scale", "Interval" and "Chord" exercises the notes to sing show above the notes heard, the
// singing is recorded and can be played back. What it changes goes into the program settings, which it
// saves when it closes.
#include "soundmidi/midiplaynote.h"
#include "theory/pitchrange.h"
#include "ui/velnorform.h"

#include <QMetaObject>
#include <QString>

#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class TChartVolume;
class TComboBox;
class TNotation;

class TfrmMicSetup : public TVelnorForm
{
    Q_OBJECT
public:
    TfrmMicSetup(int voiceType, QWidget *parent, const TPitchRange &voiceRange);
    ~TfrmMicSetup() override;

    void retranslate() override;

    // Shows a help page ("/general/microphone_setup.html"); installed by the application shell.
    // Without it the help button stays hidden.
    static void setHelpHook(std::function<void(const QString &page)> hook);

    bool isListening() const { return m_listening; }
    bool isReplaying() const { return m_replaying; }
    bool isSinglePitch() const { return m_singlePitch; }
    int gain() const { return m_gain; }
    const TMidiPlayNoteList &expectedNotes() const { return m_expectedNotes; }
    const TMidiPlayNoteList &sungNotes() const { return m_sungNotes; }
    TChartVolume *levelMeter() const { return m_levelMeter; }
    TNotation *notation() const { return m_notation; }

private slots:
    void on_btnHelp_clicked();
    void on_btnStart_clicked();
    void on_gain_valueChanged(int val);
    void noteOn(TNoteName noteName, int octave);
    void playOption_clicked();
    void on_btnReplay_clicked();
    void on_comboVoice_currentIndexChanged(int index);
    void on_comboPractise_currentIndexChanged(int index);
    void on_micInputDeviceList_currentIndexChanged(int index);
    void on_playDeviceList_currentIndexChanged(int index);
    void pitchDetected(int time, int noteNum, float noteError, float confidence);
    void soundDetected(int time, float soundDB, float smoothDB);
    void volumeLevelChanged(float vol);
    void replayFinished();
    void waveInputRecordingHasStopped();
    void waveInDeviceChanged(const QString &name, bool isAdded);
    void waveOutDeviceChanged(const QString &name, bool isAdded);
    void audioHardwareNameChanged(bool isInput, const QString &oldName, const QString &newName);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setupUi();
    void buildExercise();
    void startListening();
    void stopListening();
    void replay();
    void stopReplay();
    void fillInputList();
    void fillOutputList();
    void readGain();
    void disconnectSound();

    bool m_initialising = true;
    bool m_listening = false;
    bool m_resumeListening = false;
    bool m_singlePitch = true;
    bool m_hasInputDevices = false;
    bool m_replaying = false;
    TPitchRange m_voiceRange;
    TMidiPlayNoteList m_expectedNotes;
    TMidiPlayNoteList m_sungNotes;
    TChartVolume *m_levelMeter = nullptr;
    int m_gain = 0;

    QLabel *windowCaption = nullptr;
    QToolButton *btnHelp = nullptr;
    QLabel *labelInstructions = nullptr;
    QGroupBox *grpMicrophone = nullptr;
    TComboBox *micInputDeviceList = nullptr;
    QGroupBox *grpVolume = nullptr;
    QSlider *gainSlider = nullptr;
    QWidget *loudness = nullptr;
    QFrame *legendLoudColour = nullptr;
    QFrame *legendGoodColour = nullptr;
    QFrame *legendSoftColour = nullptr;
    QLabel *legendLoud = nullptr;
    QLabel *legendGood = nullptr;
    QLabel *legendSoft = nullptr;
    QGroupBox *grpPractise = nullptr;
    QComboBox *comboPractise = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnReplay = nullptr;
    TNotation *m_notation = nullptr;
    TComboBox *playDeviceList = nullptr;
    QLabel *labelVoice = nullptr;
    TComboBox *comboVoice = nullptr;
    QList<QMetaObject::Connection> m_soundConnections;
};
