#pragma once
// The MIDI device layer: outputs that play packed short and system-exclusive messages, inputs that
// deliver them from a keyboard, and the process-wide registry that lists the machine's devices.
//
// Outputs are called from the GUI thread and from the MIDI timer thread. Each output serialises its
// sends (with their note tracking) behind one lock, so the two threads never interleave a message
// and the record of what is sounding. The registry deletes devices only under the device lock, which
// the MIDI timer thread also holds for each of its calls: a device is never deleted under a send.
#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class TTaskResult;

Q_DECLARE_LOGGING_CATEGORY(lcMidi)

class TMidiOutput : public QObject
{
    Q_OBJECT
public:
    explicit TMidiOutput(const QString &name, QObject *parent = nullptr);
    ~TMidiOutput() override;

    QString name() const { return m_name; }
    bool isOpen() const { return m_open.load(); }

    // Error text, empty on success.
    virtual QString open() = 0;
    virtual void close() = 0;
    // Silences the device.
    virtual void reset() = 0;
    // Ignored while closed; otherwise tracked (trackNote) and sent.
    virtual void sendShort(quint32 message) = 0;
    // One system-exclusive message, F0 to F7 inclusive.
    virtual void sendLong(const QByteArray &message) = 0;
    // Whether the General MIDI reset option applies to this device.
    virtual bool supportsGmReset() const = 0;
    // Default: the Universal Real Time master volume F0 7F 7F 04 01 7F vv F7; a volume outside
    // 0-127 is ignored.
    virtual void setVolume(int volume);
    // Milliseconds between sending and hearing.
    virtual int latencyMSecs() const = 0;
    virtual bool isSoftwareSynth() const { return false; }

    // Only while open: a note-on with a velocity marks its channel and key as sounding; a note-off
    // or a note-on with velocity 0 clears them.
    void trackNote(quint32 message);
    // Only while open: a note-off for every sounding key of each channel in turn, then All Sound Off
    // (controller 120) on that channel; then a pause of 10 ms so the device can act on them.
    void releaseHeldNotes();
    // The same without the pause, for a caller that neither closes nor resets the device next.
    void sendNoteReleases();
    // Runs `sends` (calls of sendShort and sendLong) as one block under the send lock, unless
    // `stillWanted`, asked once the lock is held, answers false: a block that lost a race with a reset
    // is never heard after it. True when it ran.
    bool sendBlock(const std::function<bool()> &stillWanted, const std::function<void()> &sends);
    // Forgets what is sounding without sending anything.
    void clearHeldNotes();
    bool isNoteSounding(int channelIndex, int key) const;
    void sendShortBytes(int status, int data1, int data2);

protected:
    void setOpen(bool open) { m_open.store(open); }
    // Held by every send, note tracking and change of the open state.
    QRecursiveMutex &sendLock() const { return m_sendLock; }

private:
    QString m_name;
    std::atomic<bool> m_open{false};
    mutable QRecursiveMutex m_sendLock;
    quint8 m_sounding[16][128] = {};
};

class TMidiInput : public QObject
{
    Q_OBJECT
public:
    explicit TMidiInput(const QString &name, QObject *parent = nullptr);
    ~TMidiInput() override;

    QString name() const { return m_name; }
    bool isOpen() const { return m_open.load(); }
    bool isListening() const { return m_listening.load(); }

    // Error texts, empty on success.
    virtual QString open() = 0;
    virtual void close() = 0;
    // Begins delivering messages through the signals.
    virtual QString start() = 0;
    virtual void stop() = 0;

signals:
    // Emitted on the delivering thread; receivers in the GUI thread get them queued.
    void msgShort(quint32 msg, quint32 msecSinceStarted);
    void msgLong(QByteArray msg, quint32 msecSinceStarted);

protected:
    void setOpen(bool open) { m_open.store(open); }
    void setListening(bool listening) { m_listening.store(listening); }

private:
    QString m_name;
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_listening{false};
};

class TMidiSystem : public QObject
{
    Q_OBJECT
public:
    // Created on first call (from the GUI thread); destroyed by the application shell at the end.
    static TMidiSystem *instance();
    static void destroyInstance();
    // Held by the MIDI timer thread for each call and by every deletion of devices.
    static QRecursiveMutex &deviceLock();

    ~TMidiSystem() override;

    QStringList inputNames() const;
    QStringList outputNames() const;
    const QList<TMidiInput *> &inputs() const { return m_inputs; }
    const QList<TMidiOutput *> &outputs() const { return m_outputs; }
    // Null outside the list.
    TMidiInput *input(int index) const { return m_inputs.value(index, nullptr); }
    TMidiOutput *output(int index) const { return m_outputs.value(index, nullptr); }

    void closeAll();

    int dlsVolumeDecibels() const { return m_dlsVolumeDecibels; }
    void setDlsVolumeDecibels(int decibels) { m_dlsVolumeDecibels = decibels; }
    // Whether the host reported a change of its MIDI set-up since the lists were last rebuilt; the
    // lists change only through the refresh operations.
    bool setupChanged() const { return m_setupChanged.load(); }

    virtual void refreshInputs() = 0;
    virtual void refreshOutputs() = 0;
    // What the software synthesizer needs; true on success or when there is nothing to load.
    virtual bool loadSoundFonts(TTaskResult &result) = 0;

protected:
    TMidiSystem();
    void noteSetupChanged() { m_setupChanged.store(true); }
    void clearSetupChanged() { m_setupChanged.store(false); }
    // Deletes every input, then every output, each from the front of its list, under the device lock.
    void deleteAllDevices();

    QList<TMidiInput *> m_inputs;
    QList<TMidiOutput *> m_outputs;

private:
    int m_dlsVolumeDecibels = 0;
    std::atomic<bool> m_setupChanged{false};
};

// The host's registry (defined by the back end that this build uses).
TMidiSystem *createHostMidiSystem();
