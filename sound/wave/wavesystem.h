#pragma once
// The abstract face of wave audio: a process-wide registry of input and output devices that
// announces when devices come and go or change their names; inputs that deliver the microphone as
// buffers of mono float samples; outputs that play a PCM source with progress, gain, an optional
// fade-in and an optional second output on the same device; and a volume control per device.
// Back ends: a null system (always available: paced or unpaced outputs that can capture what they
// played, an input fed from a WAVE file or samples, a loopback) and ALSA PCM, which reaches the
// desktop's sound server through ALSA's default device where one runs.
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <memory>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcWave)

class TPcmSource;
class TPcmSourceGuard;
class TTaskResult;

// One buffer of mono float samples from a wave input, at the input's rate; its length is whatever
// the device delivered in one cycle. Registered as "TWaveMono" so that it travels through queued
// connections (implicitly shared: no sample is copied on the way).
typedef QVector<float> TWaveMono;

// Progress types of TWaveOutput::playProgress.
enum TWavePlayProgress {
    wppStarted = 0,  // play has started the device
    wppPlaying = 1,  // after each device cycle while playing
    wppPaused = 2,
    wppResumed = 3,
    wppFinished = 4, // the source ran out, failed or disappeared
    wppStopped = 5   // stop ended a play
};

// The volume of one device, 0.0 ... 1.0.
class TVolumeControl : public QObject
{
    Q_OBJECT
public:
    explicit TVolumeControl(QObject *parent = nullptr) : QObject(parent) {}
    virtual void setVolume(float volume) = 0;
    virtual float volume() = 0;

signals:
    // Emitted when the device reports a change, on the thread that learns of it.
    void volumeLevelChanged(float newVol);
};

class TWaveInput : public QObject
{
    Q_OBJECT
public:
    explicit TWaveInput(const QString &name, QObject *parent = nullptr);
    ~TWaveInput() override;

    QString name() const { return m_name; }
    bool isOpened() const { return m_opened; }
    // Between a successful start and stop.
    bool isRecording() const { return m_recording; }
    // Hz; set by open.
    unsigned sampleRate() const { return m_sampleRate; }

    // Empty text on success, else the operation's name, ": " and the system's error text. open on an
    // open input and start on a recording input do nothing.
    virtual QString open() = 0;
    virtual void close() = 0;
    virtual QString start() = 0;
    virtual void stop() = 0;

    // Forwarded to the volume control; without one setVolume does nothing and volume is 1.0.
    void setVolume(float volume);
    float volume();
    TVolumeControl *volumeControl() const { return m_volumeControl; }

signals:
    // bufferIn, recordingStarted and recordingStopped are all emitted on the input's audio thread, in
    // this order for one take, so that receivers on the GUI thread get them queued and in order: a
    // take's last buffers arrive before its stop, a previous take's buffers before the next start.
    void bufferIn(TWaveMono buffer);
    void recordingStarted(uint sampleRate);
    void recordingStopped();

protected:
    friend class TWaveSystem;

    QString m_name;
    bool m_opened = false;
    std::atomic<bool> m_recording{false};
    unsigned m_sampleRate = 0;
    TVolumeControl *m_volumeControl = nullptr;
};

class TWaveOutput : public QObject
{
    Q_OBJECT
public:
    explicit TWaveOutput(const QString &name, QObject *parent = nullptr);
    ~TWaveOutput() override;

    bool isSecondary() const { return m_isSecondary; }
    QString name() const { return m_name; }
    // Channels of the source being played.
    unsigned channels() const { return m_channels; }
    bool isOpened() const { return m_opened; }
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    // Frames played, counted like the source's framesRead.
    unsigned framePosition() const { return m_framePosition; }
    // The rate at which the device is (or will be) opened.
    unsigned sampleRate() const { return m_sampleRate; }
    void setSampleRate(unsigned rate) { m_sampleRate = rate; }
    TWaveOutput *secondary() const { return m_secondary; }
    float gain() const { return m_gain; }

    // Empty text on success.
    virtual QString open() = 0;
    // Closes the secondary, stops, releases the device.
    virtual void close() = 0;
    // Returns only when the output no longer touches its source.
    virtual void stop(bool alsoSecondary) = 0;
    // Plays an opened, positioned source from its current frame; failures with code 16.
    virtual bool play(TPcmSource *source, TTaskResult &result, float gain) = 0;
    virtual void pause(bool alsoSecondary) = 0;
    virtual void resume() = 0;
    // Creates the secondary output (same device) when there is none.
    virtual void prepareSecondary() = 0;

    // Plays on the secondary; code 16 "Secondary has not been prepared." without one.
    bool playOnSecondary(TPcmSource *source, TTaskResult &result, float gain);

    void setFadeIn(bool enabled, int msecs);
    bool fadeIn() const { return m_fadeIn; }

    void setVolume(float volume);
    float volume();
    TVolumeControl *volumeControl() const { return m_volumeControl; }

    // The message of the last read failure that ended a play (other than the end of the data).
    QString lastPlayError() const;

    // Milliseconds of a frame position at this output's rate (0 when the rate is 0).
    quint32 positionMSecs(unsigned frame) const;

signals:
    // Types 1 and 4 come from the device thread; the others from the caller's.
    void playProgress(uint msecsOffset, int progressType);

protected:
    void notifyStarted(unsigned frame);
    void notifyProgress(unsigned frame);
    void notifyPaused();
    void notifyResumed();
    void notifyFinished(unsigned frame);
    void notifyStopped();

    // The fade-in ramp: startFade when a play starts, nextFadeGain once per output frame.
    void startFade();
    float nextFadeGain();

    // What back ends share of a play: the source to read (with its guard), the frame counter and the
    // render of one device cycle into an interleaved float buffer of deviceChannels channels.
    void attachSource(TPcmSource *source);
    void detachSource();
    // Fills frames frames; false when the output cannot render (not open, source gone or ended). The
    // end of the data, or a read failure, fills the rest of the cycle with silence and ends the play at
    // the next cycle.
    bool render(float *out, unsigned frames, unsigned deviceChannels);
    unsigned frameCounter() const { return m_frameCounter; }
    static void markSecondary(TWaveOutput *output) { output->m_isSecondary = true; }
    friend class TWaveSystem;

    bool m_isSecondary = false;
    QString m_name;
    unsigned m_channels = 1;
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_paused{false};
    std::atomic<unsigned> m_framePosition{0};
    unsigned m_sampleRate = 44100;
    TWaveOutput *m_secondary = nullptr;
    TVolumeControl *m_volumeControl = nullptr;
    float m_gain = 1.0f;
    bool m_fadeIn = false;
    float m_fadeFactor = 1.0f;
    float m_fadeGain = 1.0f;
    int m_fadeFrames = 0;
    int m_fadeMSecs = 0;

private:
    TPcmSource *m_source = nullptr;
    std::shared_ptr<TPcmSourceGuard> m_sourceGuard;
    bool m_sourceEnded = false;
    std::atomic<unsigned> m_frameCounter{0};
    mutable std::mutex m_errorMutex;
    QString m_lastPlayError;
};

class TWaveSystem : public QObject
{
    Q_OBJECT
public:
    // The process-wide registry, made on first call (GUI thread). The environment variable
    // VELNOR_WAVE_SYSTEM chooses the back end ("null" or "alsa"); otherwise ALSA when its default
    // playback device opens, else the null system.
    static TWaveSystem *instance();
    // Deletes the registry; at shutdown, after all sound has stopped.
    static void destroyInstance();

    explicit TWaveSystem(QObject *parent = nullptr);
    ~TWaveSystem() override;

    // Names of the current device objects, in list order.
    QStringList inputDeviceNames() const;
    QStringList outputDeviceNames() const;

    const QList<TWaveInput *> &inputs() const { return m_inputs; }
    const QList<TWaveOutput *> &outputs() const { return m_outputs; }
    // Positions of the system's default devices; -1 when the list is empty.
    int defaultInputIndex() const { return m_defaultInputIndex; }
    int defaultOutputIndex() const { return m_defaultOutputIndex; }

    TWaveInput *inputByName(const QString &name) const;
    TWaveOutput *outputByName(const QString &name) const;

    // Deletes every device object of the direction and builds the list again from the hardware.
    virtual void refreshInputs() = 0;
    virtual void refreshOutputs() = 0;
    // Device names the hardware has now (no objects are built).
    virtual QStringList currentInputNames() = 0;
    virtual QStringList currentOutputNames() = 0;

signals:
    // Around a rebuild of a direction's list: first with an empty name (let go of that direction's
    // device objects), then once for each device added or removed.
    void waveOutDeviceChanged(const QString &name, bool isAdded);
    void waveInDeviceChanged(const QString &name, bool isAdded);
    void audioHardwareNameChanged(bool isInput, const QString &oldName, const QString &newName);
    // Back ends emit it from any thread when the hardware's device list may have changed.
    void signalAudioHardwareChanged();

public slots:
    void AudioHardwareChanged();

protected:
    void deleteInputs();
    void deleteOutputs();
    // Renames a device object and announces it.
    void renameDevice(bool isInput, int index, const QString &newName);

    QList<TWaveInput *> m_inputs;
    QList<TWaveOutput *> m_outputs;
    int m_defaultInputIndex = -1;
    int m_defaultOutputIndex = -1;

private:
    void compareLists(bool isInput);
};
