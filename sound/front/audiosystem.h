#pragma once
// The one sound object of the process. Every window, drill, page and settings form that makes or
// receives sound reaches the sound machinery through it: it owns the MIDI player and the note-input
// hub, chooses and opens the MIDI output, MIDI input, microphone and wave output named in the settings,
// reports device failures in fixed words, follows devices that come and go while the program runs,
// keeps the current wave output and media source, and plays whole sounds: bytes in memory, library
// media, the microphone's recording. TAudioActivationCharm closes the devices when the application is
// deactivated and restores them when it becomes active again.
//
// Everything here runs on the GUI thread; progress and volume reports of the audio threads arrive
// queued.
#include "core/scopeguards.h"
#include "sound/front/midihub.h"
#include "sound/front/soundui.h"
#include "sound/mediasource.h"

#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QWidget;
class TContentExtract;
class TMidiPlay;
class TTaskResult;
class TWaveOutput;

class TAudioSystem : public QObject
{
    Q_OBJECT
public:
    // Made on the first call, which must come from the GUI thread.
    static TAudioSystem *instance();
    ~TAudioSystem() override;

    // The user interface's message boxes and progress window (installed at start-up; null removes).
    static void setUi(std::shared_ptr<TSoundUi> ui);
    static TSoundUi *ui();

    TMidiPlay *midiPlay() const { return m_midiPlay; }
    TMidiHub *midiHub() const { return m_midiHub; }

    // ---- devices (a parent widget owns the message boxes; may be null)
    // Activates the hub and opens the MIDI output, the MIDI input and the microphone test in that
    // order; the microphone test's result.
    bool openDevices(QWidget *parent);
    bool devicesOpened() const { return m_devicesOpened; }
    // The output named in the settings (the first when it is missing); true when it opened.
    bool openMidiOutput(QWidget *parent);
    bool openMidiInput(QWidget *parent);
    // Opens the configured microphone as a test and closes it again.
    bool openWaveInput(QWidget *parent);
    // After the application became active again.
    void restoreDevices(QWidget *parent);
    // All notes off, MIDI input closed, the hub inactive.
    void closeDevices();
    // Inputs closed, pitch mode, MIDI and wave playback stopped; when windows, drills and pages end or
    // change question.
    void stopAll();
    void stopWavePlayback();
    bool isWavePlaying() const;
    // Chooses the current wave output: the current wave output name, else the system's default.
    bool openWaveOutput(TTaskResult &result);
    TWaveOutput *currentWaveOutput() const { return m_waveOutput; }
    // A second output on the current device (the polyrhythm drill's second layer); an error text.
    QString prepareSecondaryOutput();
    // Closes MIDI input first when asked; a failure shows "Unable to open microphone".
    bool openMicrophone(QWidget *parent, bool closeMidiInput);
    // Listening on, keeping the samples when record is set.
    void startRecording(bool record);
    // Listening off; delayed: microphone notes stop at once and listening stops after
    // "program/delay_after_stop_msecs", so the end of a sung answer is still recorded.
    void stopRecording(bool delayed);
    bool isDelayedStopPending() const { return m_delayedStopTimer.isActive(); }
    void setMidiOutputVolume(int volume, bool store);
    void setWaveOutputVolume(int percent, bool store);
    int waveOutputVolume();
    // The player back at 90 beats per minute in 4/4.
    void resetTempo();
    // Plays the General MIDI set-up file ":/midi/gmsetup.mid" with every channel volume at 100.
    void sendGmSetup();
    bool gmSetupSent() const { return m_gmSetupSent; }

    // ---- whole sounds (error texts are empty on success)
    // Bytes recognised from their first bytes: WAVE, Ogg, system-decoded audio, MIDI, notation.
    QString playSoundData(const QByteArray &data, int *durationMs, bool secondary, float volume);
    // A given source (may be null); a code-26 result counts as success.
    QString playSource(TMediaSource *source, bool secondary, float volume);
    // The microphone's last take; failures are shown in a box. Whether it played.
    bool playRecording(QWidget *parent);
    QString playContentMedia(TContentExtract *extract, QWidget *parent, float volume);
    // The extract's file bytes become the current media source.
    QString fetchContentMedia(TContentExtract *extract, QWidget *parent);
    // The current media source; direct hands a PCM source to the current output as it stands.
    QString playCurrentMedia(bool direct, float volume);
    bool setMediaData(TTaskResult &result, const QByteArray &data);
    TMediaSource *currentMediaSource() const { return m_mediaSource; }
    // Reads imported media: fills the extract's musical data from it (unless asked not to) and, with
    // an output device, encodes it there (lossless audio becomes Ogg Opus) on the global thread pool
    // while a progress window shows. The source made for it is deleted afterwards.
    bool convertMedia(QObject *sourceParent, TTaskResult &result, TContentExtract *extract, QIODevice *input,
                      QIODevice *output, QWidget *progressParent, bool skipExtractData);
    // Sniffs the device's first bytes and builds the matching source, unopened (the caller owns it);
    // null with code 16 "Unknown sound data starting with %1." when nothing matches.
    TMediaSource *createMediaSource(TTaskResult &result, QIODevice *device, QObject *parent);
    // Opens, rewinds and plays: PCM media on the wave output, MIDI and notation on the player.
    bool playMediaSource(TMediaSource *source, TTaskResult &result, int *durationMs, bool secondary, float volume);

    // Builds the notation source of notation bytes; installed by the notation score view.
    using NotationSourceFactory = std::function<TMidiSource *(QIODevice *device, QObject *parent)>;
    void setNotationSourceFactory(NotationSourceFactory factory) { m_notationSourceFactory = std::move(factory); }
    // Fetches an extract's file bytes (error text, empty on success) in place of the current content
    // file store; the extract's positions still apply.
    using ContentFetcher = std::function<QString(TContentExtract *, QWidget *, QByteArray &)>;
    void setContentFetcher(ContentFetcher fetcher) { m_contentFetcher = std::move(fetcher); }

signals:
    void wavePlayProgress(uint msecsElapsed, int progressType);
    void wavePlayStopped(bool aborted);
    void waveOutVolumeChangedEvent(int val);

private slots:
    void wavePlayProgressSlot(uint msecsElapsed, int progressType);
    void waveOutDeviceChanged(const QString &name, bool isAdded);
    void waveOutVolumeChangedSlot(float val);
    void waveInDeviceChanged(const QString &name, bool isAdded);
    void waveDeviceNameChanged(bool isInput, const QString &oldName, const QString &newName);
    void delayedStopWaveInRecordingSlot();

private:
    TAudioSystem();
    void warn(QWidget *parent, const QString &title, const QString &text);
    void error(QWidget *parent, const QString &title, const QString &text);
    TMidiSource *makeNotationSource(QIODevice *device, QObject *parent);

    bool m_devicesOpened = false;
    bool m_noInputWarningShown = false;
    // The MIDI output and error last reported, so that a failing output is reported once.
    QString m_midiOutputFailureShown;
    // The errors last reported when the application came back (MIDI output, microphone, MIDI input):
    // closing the box activates the application again, so an error is reported once, until the device
    // restores or fails differently.
    QString m_restoreFailureShown[3];
    bool m_gmSetupSent = false;
    bool m_savedWaveInputState = false;
    QPointer<TWaveOutput> m_waveOutput;
    QByteArray m_mediaData;
    QBuffer m_mediaBuffer;
    QPointer<TMediaSource> m_mediaSource;
    QTimer m_delayedStopTimer;
    TMidiPlay *m_midiPlay = nullptr;
    TMidiHub *m_midiHub = nullptr;
    NotationSourceFactory m_notationSourceFactory;
    ContentFetcher m_contentFetcher;
};

// The application event filter that closes the devices when the application is deactivated and
// restores them when it is activated again; nested activations are ignored. The main window makes
// one as its child.
class TAudioActivationCharm : public QObject
{
    Q_OBJECT
public:
    explicit TAudioActivationCharm(QObject *parent = nullptr);
    ~TAudioActivationCharm() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TRecursionFlag m_busy;
};

// The platform's audio session: whether recording is available. Only the null session exists here.
class TAudioSession : public QObject
{
    Q_OBJECT
public:
    explicit TAudioSession(QObject *parent = nullptr) : QObject(parent) {}
    bool recordingAvailable() const { return m_recordingAvailable; }

    virtual bool activate(int options) = 0;
    virtual bool deactivate() = 0;

signals:
    void interrupted();
    void resumed();
    void recordingAvailableChanged(bool available);

protected:
    bool m_recordingAvailable = false;
};

class TAudioSessionNull : public TAudioSession
{
    Q_OBJECT
public:
    static TAudioSessionNull *instance();
    // Bit 3 (8) of the options makes recording available.
    bool activate(int options) override;
    bool deactivate() override;

private:
    explicit TAudioSessionNull(QObject *parent = nullptr) : TAudioSession(parent) {}
};
