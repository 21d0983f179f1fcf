#pragma once
// Devices every machine has, whatever its MIDI hardware: a null output that swallows everything, a
// recording output that keeps every message with the time it was sent (the reference for timing
// and echo checks), and a loopback pair whose output's bytes come back through its input, delivered
// on the input's own thread as a host's MIDI thread delivers them.
#include "sound/mididevices/midibytecutter.h"
#include "sound/mididevices/mididevice.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QPointer>
#include <QVector>
#include <QWaitCondition>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class TMidiOutputNull : public TMidiOutput
{
    Q_OBJECT
public:
    explicit TMidiOutputNull(const QString &name, QObject *parent = nullptr);
    ~TMidiOutputNull() override;

    QString open() override;
    void close() override;
    void reset() override;
    void sendShort(quint32 message) override;
    void sendLong(const QByteArray &message) override;
    bool supportsGmReset() const override { return false; }
    int latencyMSecs() const override { return 0; }
};

// One message as the recording output received it.
struct TMidiRecord {
    qint64 nanoseconds = 0; // CLOCK_MONOTONIC
    quint32 message = 0;    // packed short message; 0 for a long one
    QByteArray bytes;       // a system-exclusive message
    Qt::HANDLE thread = nullptr;

    bool isLong() const { return !bytes.isEmpty(); }
};

class TMidiOutputRecording : public TMidiOutput
{
    Q_OBJECT
public:
    explicit TMidiOutputRecording(const QString &name, QObject *parent = nullptr);
    ~TMidiOutputRecording() override;

    QString open() override;
    void close() override;
    void reset() override;
    void sendShort(quint32 message) override;
    void sendLong(const QByteArray &message) override;
    bool supportsGmReset() const override { return true; }
    int latencyMSecs() const override { return 0; }

    QVector<TMidiRecord> records() const;
    int recordCount() const;
    void clearRecords();
    // How often open and reset were called (reset also runs inside close).
    int openCount() const;
    int resetCount() const;

    // Plays a device that stops taking messages: for up to `ms` from now each send waits, as a writer
    // to such a device does (with the send lock held), unless the hold is let go sooner (0).
    // heldSends counts the sends waiting.
    void holdSends(int ms);
    int heldSends() const;

private:
    void waitWhileHeld();

    mutable QMutex m_holdLock;
    QWaitCondition m_holdReleased;
    QDeadlineTimer m_holdUntil{0};
    int m_heldSends = 0;
    mutable QMutex m_recordLock;
    QVector<TMidiRecord> m_records;
    int m_opens = 0;
    int m_resets = 0;
};

class TMidiInputLoopback;

class TMidiOutputLoopback : public TMidiOutput
{
    Q_OBJECT
public:
    explicit TMidiOutputLoopback(const QString &name, QObject *parent = nullptr);
    ~TMidiOutputLoopback() override;

    // The input that receives what this output sends (not owned; may be null).
    void setInput(TMidiInputLoopback *input);

    QString open() override;
    void close() override;
    void reset() override;
    // Sends as many bytes as the status calls for.
    void sendShort(quint32 message) override;
    void sendLong(const QByteArray &message) override;
    bool supportsGmReset() const override { return true; }
    int latencyMSecs() const override { return 0; }

private:
    QPointer<TMidiInputLoopback> m_input;
};

class TMidiInputLoopback : public TMidiInput
{
    Q_OBJECT
public:
    explicit TMidiInputLoopback(const QString &name, QObject *parent = nullptr);
    ~TMidiInputLoopback() override;

    QString open() override;
    void close() override;
    QString start() override;
    void stop() override;

    // Hands one packet of raw bytes to the delivery thread, as a host hands over what a device sent;
    // ignored while not listening. Callable from any thread.
    void injectPacket(const QByteArray &packet);

private:
    void deliveryLoop();
    void stopThread();

    std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    std::deque<QByteArray> m_queue;
    bool m_quit = false;
    bool m_resetCutter = false;
    std::thread m_thread;
    TMidiByteCutter m_cutter; // delivery thread only
};
