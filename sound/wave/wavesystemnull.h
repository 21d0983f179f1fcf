#pragma once
// The null wave system: devices that need no sound hardware. Outputs consume device cycles on their
// own thread, paced in real time or as fast as the source renders, and can keep what they played;
// the file input delivers a WAVE file or given samples in blocks of chosen sizes; the loopback output
// feeds the loopback input. Tests add, remove and rename devices to drive the device-change logic.
//
// Default devices: outputs "Null Output" (the default) and "Loopback"; inputs "File Input" (the
// default) and "Loopback". VELNOR_WAVE_NULL_PACED=0 in the environment makes new devices unpaced.
#include "sound/wave/wavestream.h"

#include <deque>
#include <memory>
#include <mutex>

class TTaskResult;

// What the loopback output has played and the loopback input has not yet delivered (first channel).
class TNullLoopback
{
public:
    void push(const float *interleaved, unsigned frames, unsigned channels);
    // Takes up to maxFrames samples, waiting up to timeoutMs for the first.
    QVector<float> take(int maxFrames, int timeoutMs);
    void clear();
    unsigned rate() const { return m_rate; }
    void setRate(unsigned rate) { m_rate = rate; }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<float> m_samples;
    std::atomic<unsigned> m_rate{44100};
};

class TVolumeControlNull : public TVolumeControl
{
    Q_OBJECT
public:
    explicit TVolumeControlNull(QObject *parent = nullptr) : TVolumeControl(parent) {}
    // Stores the value and reports the change, as a device does.
    void setVolume(float volume) override;
    float volume() override { return m_volume; }

private:
    std::atomic<float> m_volume{1.0f};
};

class TWaveOutputNull : public TWaveOutputStream
{
    Q_OBJECT
public:
    TWaveOutputNull(const QString &name, unsigned deviceChannels, unsigned periodFrames, bool paced, bool capture,
                    std::shared_ptr<TNullLoopback> loopback = nullptr, QObject *parent = nullptr);
    ~TWaveOutputNull() override;

    // Real-time pacing of the device cycles (the next play).
    void setPaced(bool paced) { m_paced = paced; }
    bool isPaced() const { return m_paced; }
    // Keeping what the device played, interleaved in the device's channels.
    void setCapture(bool capture) { m_capture = capture; }
    QVector<float> captured() const;
    unsigned capturedChannels() const { return m_nullChannels; }
    void clearCapture();
    // Makes the next open fail with this text (empty: opens normally).
    void setOpenError(const QString &error) { m_openError = error; }

protected:
    QString openDevice(unsigned &deviceChannels, unsigned &periodFrames) override;
    void closeDevice() override;
    QString startDevice() override;
    void stopDevice(bool drain) override;
    bool writeDevice(const float *data, unsigned frames) override;
    TWaveOutput *createSecondary() override;

private:
    unsigned m_nullChannels;
    unsigned m_nullPeriod;
    std::atomic<bool> m_paced;
    std::atomic<bool> m_capture;
    std::shared_ptr<TNullLoopback> m_loopback;
    QString m_openError;
    mutable std::mutex m_captureMutex;
    QVector<float> m_captured;
    qint64 m_deadlineNanos = 0;
};

class TWaveInputNull : public TWaveInputStream
{
    Q_OBJECT
public:
    TWaveInputNull(const QString &name, bool paced, std::shared_ptr<TNullLoopback> loopback = nullptr,
                   QObject *parent = nullptr);
    ~TWaveInputNull() override;

    // The samples to deliver (mono) and their rate; takes effect at the next open.
    void setSamples(const QVector<float> &samples, unsigned sampleRate);
    // Channel 0 of a WAVE file; false with the reader's message when it cannot be read.
    bool loadWaveFile(const QString &path, TTaskResult &result);
    // Block lengths, used in turn (default 512).
    void setBlockSizes(const QVector<int> &sizes);
    void setPaced(bool paced) { m_paced = paced; }
    // After the samples: start again from the first (else paced inputs deliver silence, unpaced ones
    // nothing).
    void setLoop(bool loop) { m_loop = loop; }
    bool isLoopback() const { return bool(m_loopback); }

signals:
    // The last block of the samples has been delivered (emitted on the input's thread).
    void samplesDelivered();

protected:
    QString openDevice(unsigned &sampleRate) override;
    void closeDevice() override;
    QString startDevice() override;
    void stopDevice() override;
    bool captureBlock(TWaveMono &buffer) override;

private:
    void waitUntil(qint64 deadlineNanos);

    std::shared_ptr<TNullLoopback> m_loopback;
    std::atomic<bool> m_paced;
    std::atomic<bool> m_loop{false};
    QVector<float> m_samples;
    unsigned m_samplesRate = 44100;
    QVector<int> m_blockSizes{512};
    int m_blockIndex = 0;
    int m_position = 0;
    bool m_endAnnounced = false;
    qint64 m_deadlineNanos = 0;
};

class TWaveSystemNull : public TWaveSystem
{
    Q_OBJECT
public:
    enum DeviceKind { dkNull, dkLoopback };

    explicit TWaveSystemNull(QObject *parent = nullptr);
    ~TWaveSystemNull() override;

    void refreshInputs() override;
    void refreshOutputs() override;
    QStringList currentInputNames() override;
    QStringList currentOutputNames() override;

    // Settings of devices made from now on (refreshes rebuild the objects).
    void setPaced(bool paced) { m_paced = paced; }
    void setCapture(bool capture) { m_capture = capture; }
    void setDeviceChannels(unsigned channels) { m_deviceChannels = qMax(1u, channels); }
    void setPeriodFrames(unsigned frames) { m_periodFrames = qMax(1u, frames); }

    // Scripted hardware changes: the list changes at once, the registry learns of it as from a
    // device notification (queued).
    void addDevice(bool isInput, const QString &name, DeviceKind kind = dkNull);
    void removeDevice(bool isInput, const QString &name);
    void setDefaultDevice(bool isInput, const QString &name);
    // A device's name changes without the list changing (as when a built-in output switches from
    // speakers to headphones).
    void renameHardwareDevice(bool isInput, const QString &oldName, const QString &newName);

    TWaveOutputNull *nullOutput(int index) const;
    TWaveInputNull *nullInput(int index) const;
    const std::shared_ptr<TNullLoopback> &loopback() const { return m_loopbackBuffer; }

private:
    struct DeviceSpec {
        QString name;
        DeviceKind kind;
    };

    QList<DeviceSpec> m_inputSpecs;
    QList<DeviceSpec> m_outputSpecs;
    QString m_defaultInput;
    QString m_defaultOutput;
    bool m_paced;
    bool m_capture = false;
    unsigned m_deviceChannels = 2;
    unsigned m_periodFrames = 512;
    std::shared_ptr<TNullLoopback> m_loopbackBuffer;
};
