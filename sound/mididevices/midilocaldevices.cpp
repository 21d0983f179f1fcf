/*
 * Hardware-free MIDI devices: a null output that only tracks notes, a recording output that stores
 * each message with a monotonic time and the sending thread, and a loopback pair whose output
 * queues each message as bytes on an input. The input's own thread cuts the bytes back into
 * messages and emits them. Each output's open forgets earlier notes. Its close releases sounding
 * notes through reset and then marks it closed under the send lock. The loopback thread is created
 * by the first start and is joined only in the input's destructor.
 */
#include "sound/mididevices/midilocaldevices.h"

#include <QMutexLocker>
#include <QThread>

#include <time.h>

namespace {
// The monotonic clock ignores wall-clock changes, so two record times can be subtracted to give
// the gap between sends.
qint64 monotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds combine in 64 bits: 3 s and 5 ns give 3000000005.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
} // namespace

// ---- null output

TMidiOutputNull::TMidiOutputNull(const QString &name, QObject *parent) : TMidiOutput(name, parent) {}

TMidiOutputNull::~TMidiOutputNull()
{
    // Inside a destructor this call resolves to this class's close, so sounding notes are released
    // while the object is still whole.
    close();
}

QString TMidiOutputNull::open()
{
    QMutexLocker lock(&sendLock());
    // Notes left from an earlier session are forgotten without sending releases.
    clearHeldNotes();
    setOpen(true);
    return QString();
}

void TMidiOutputNull::close()
{
    // Releases are sent before the open flag drops, because releaseHeldNotes acts only while open.
    if (isOpen())
        reset();
    QMutexLocker lock(&sendLock());
    setOpen(false);
}

void TMidiOutputNull::reset()
{
    releaseHeldNotes();
}

void TMidiOutputNull::sendShort(quint32 message)
{
    QMutexLocker lock(&sendLock());
    if (isOpen())
        trackNote(message);
}

void TMidiOutputNull::sendLong(const QByteArray &message)
{
    Q_UNUSED(message)
}

// ---- recording output

TMidiOutputRecording::TMidiOutputRecording(const QString &name, QObject *parent) : TMidiOutput(name, parent) {}

TMidiOutputRecording::~TMidiOutputRecording()
{
    close();
}

QString TMidiOutputRecording::open()
{
    QMutexLocker lock(&sendLock());
    clearHeldNotes();
    setOpen(true);
    // The record lock is taken inside the send lock, in the same order as the sends use, so the
    // two locks cannot deadlock.
    QMutexLocker records(&m_recordLock);
    ++m_opens;
    return QString();
}

void TMidiOutputRecording::close()
{
    if (isOpen())
        reset();
    QMutexLocker lock(&sendLock());
    setOpen(false);
}

void TMidiOutputRecording::reset()
{
    {
        // Scoped so that the record lock is released before releaseHeldNotes takes the send lock;
        // holding both in the reverse order could deadlock against a send.
        QMutexLocker records(&m_recordLock);
        ++m_resets;
    }
    releaseHeldNotes();
}

void TMidiOutputRecording::sendShort(quint32 message)
{
    QMutexLocker lock(&sendLock());
    if (!isOpen())
        return;
    // The wait holds the send lock, so while a hold lasts every other send, reset and close on
    // this output waits behind it. Reading the records needs only the record lock and is not held
    // up.
    waitWhileHeld();
    trackNote(message);
    TMidiRecord record;
    // The time is taken after any hold, so it shows when the send actually went through.
    record.nanoseconds = monotonicNanoseconds();
    record.message = message;
    record.thread = QThread::currentThreadId();
    QMutexLocker records(&m_recordLock);
    m_records.append(record);
}

void TMidiOutputRecording::sendLong(const QByteArray &message)
{
    QMutexLocker lock(&sendLock());
    if (!isOpen() || message.isEmpty())
        return;
    waitWhileHeld();
    TMidiRecord record;
    record.nanoseconds = monotonicNanoseconds();
    record.bytes = message;
    record.thread = QThread::currentThreadId();
    QMutexLocker records(&m_recordLock);
    m_records.append(record);
}

QVector<TMidiRecord> TMidiOutputRecording::records() const
{
    QMutexLocker records(&m_recordLock);
    return m_records;
}

int TMidiOutputRecording::recordCount() const
{
    QMutexLocker records(&m_recordLock);
    return m_records.size();
}

void TMidiOutputRecording::holdSends(int ms)
{
    QMutexLocker lock(&m_holdLock);
    // The hold runs from now; 0 or less ends it at once. Waking the waiters lets each re-check
    // against the new deadline.
    m_holdUntil = QDeadlineTimer(qMax(0, ms));
    m_holdReleased.wakeAll();
}

int TMidiOutputRecording::heldSends() const
{
    QMutexLocker lock(&m_holdLock);
    return m_heldSends;
}

void TMidiOutputRecording::waitWhileHeld()
{
    QMutexLocker lock(&m_holdLock);
    if (m_holdUntil.hasExpired())
        return;
    // Counts the senders that are waiting now, for heldSends.
    ++m_heldSends;
    // The loop covers spurious wakeups and a hold that was extended during the wait.
    while (!m_holdUntil.hasExpired())
        m_holdReleased.wait(&m_holdLock, m_holdUntil);
    --m_heldSends;
}

void TMidiOutputRecording::clearRecords()
{
    QMutexLocker records(&m_recordLock);
    m_records.clear();
    // Clearing also zeroes the open and reset counters.
    m_opens = 0;
    m_resets = 0;
}

int TMidiOutputRecording::openCount() const
{
    QMutexLocker records(&m_recordLock);
    return m_opens;
}

int TMidiOutputRecording::resetCount() const
{
    QMutexLocker records(&m_recordLock);
    return m_resets;
}

// ---- loopback output

TMidiOutputLoopback::TMidiOutputLoopback(const QString &name, QObject *parent) : TMidiOutput(name, parent) {}

TMidiOutputLoopback::~TMidiOutputLoopback()
{
    close();
}

void TMidiOutputLoopback::setInput(TMidiInputLoopback *input)
{
    QMutexLocker lock(&sendLock());
    // Set under the send lock, so a send in progress always finishes with the input it started
    // with.
    m_input = input;
}

QString TMidiOutputLoopback::open()
{
    QMutexLocker lock(&sendLock());
    clearHeldNotes();
    setOpen(true);
    return QString();
}

void TMidiOutputLoopback::close()
{
    if (isOpen())
        reset();
    QMutexLocker lock(&sendLock());
    setOpen(false);
}

void TMidiOutputLoopback::reset()
{
    releaseHeldNotes();
}

void TMidiOutputLoopback::sendShort(quint32 message)
{
    QMutexLocker lock(&sendLock());
    if (!isOpen())
        return;
    trackNote(message);
    if (!m_input)
        return;
    // The packed message holds its bytes low byte first. For 0x00403C90 with a length of 3, the
    // bytes are 90 3C 40.
    const int length = TMidiByteCutter::messageLength(quint8(message & 0xFF));
    QByteArray bytes;
    for (int i = 0; i < length; ++i)
        bytes.append(char((message >> (8 * i)) & 0xFF));
    m_input->injectPacket(bytes);
}

void TMidiOutputLoopback::sendLong(const QByteArray &message)
{
    QMutexLocker lock(&sendLock());
    if (isOpen() && m_input)
        m_input->injectPacket(message);
}

// ---- loopback input

TMidiInputLoopback::TMidiInputLoopback(const QString &name, QObject *parent) : TMidiInput(name, parent) {}

TMidiInputLoopback::~TMidiInputLoopback()
{
    close();
    stopThread();
}

QString TMidiInputLoopback::open()
{
    // Opening only marks the input; delivery begins with start.
    setOpen(true);
    return QString();
}

void TMidiInputLoopback::close()
{
    if (isOpen())
        stop();
    setOpen(false);
}

QString TMidiInputLoopback::start()
{
    if (isListening())
        return QString();
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // The cutter belongs to the delivery thread: it starts afresh before the next packet.
        m_resetCutter = true;
        m_quit = false;
        // The thread outlives stop; a later start reuses it.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { deliveryLoop(); });
    }
    setListening(true);
    return QString();
}

void TMidiInputLoopback::stop()
{
    if (!isListening())
        return;
    setListening(false);
    std::lock_guard<std::mutex> lock(m_queueLock);
    // Queued packets that were not yet delivered are dropped.
    m_queue.clear();
}

void TMidiInputLoopback::injectPacket(const QByteArray &packet)
{
    // While not listening, injected packets are dropped.
    if (!isListening())
        return;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.push_back(packet);
    }
    m_queueChanged.notify_one();
}

void TMidiInputLoopback::stopThread()
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Set under the queue lock, so the waiting thread cannot check its condition, miss the
        // flag and then sleep.
        m_quit = true;
    }
    m_queueChanged.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void TMidiInputLoopback::deliveryLoop()
{
    const auto onShort = [this](quint32 message) { emit msgShort(message, 0); };
    const auto onLong = [this](const QByteArray &message) { emit msgLong(message, 0); };
    for (;;) {
        QByteArray packet;
        {
            std::unique_lock<std::mutex> lock(m_queueLock);
            m_queueChanged.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            // On quit, any packets still queued are never delivered.
            if (m_quit)
                return;
            packet = m_queue.front();
            m_queue.pop_front();
            if (m_resetCutter) {
                m_cutter.reset();
                m_resetCutter = false;
            }
        }
        // The packet is cut outside the lock so that injecting senders are not held up by the
        // emits. A packet taken just before stop is dropped here.
        if (isListening())
            m_cutter.cutPacket(packet, onShort, onLong);
    }
}
