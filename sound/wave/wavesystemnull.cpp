/*
 * Simulates wave devices without sound hardware. An output can discard, record or forward what it
 * is given, and an input replays a sample vector or a wave file, each optionally paced in real
 * time on the monotonic clock. A shared TNullLoopback joins the "Loopback" output to the
 * "Loopback" input: writeDevice pushes first-channel samples and captureBlock takes them, under a
 * mutex and condition variable between the writing and reading threads. TWaveSystemNull keeps
 * named device specs that addDevice, removeDevice and renameHardwareDevice edit, and refreshInputs
 * and refreshOutputs rebuild the device objects from them. Pacing is on unless
 * VELNOR_WAVE_NULL_PACED is "0".
 */
#include "sound/wave/wavesystemnull.h"

#include "core/taskresult.h"
#include "sound/wave/wavesource.h"

#include <QFile>

#include <algorithm>
#include <ctime>

namespace {

qint64 monotonicNanos()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Example: 3 s and 250 ns gives 3000000250.
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void sleepUntilNanos(qint64 deadline)
{
    timespec ts;
    // Splits the absolute deadline back into seconds and nanoseconds.
    ts.tv_sec = time_t(deadline / 1000000000LL);
    ts.tv_nsec = long(deadline % 1000000000LL);
    // An absolute deadline keeps a late wake-up from adding up over blocks. clock_nanosleep
    // returns the error number directly, so an interruption by a signal simply sleeps again to the
    // same deadline, and a deadline already passed returns at once.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// These names identify the built-in devices and are the initial defaults.
const QString nullOutputName = QStringLiteral("Null Output");
const QString fileInputName = QStringLiteral("File Input");
const QString loopbackName = QStringLiteral("Loopback");

} // namespace

// ---------------------------------------------------------------------------------------------------

void TNullLoopback::push(const float *interleaved, unsigned frames, unsigned channels)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Keeps only the first channel: three stereo frames a,b,c,d,e,f queue a, c, e.
        for (unsigned i = 0; i < frames; ++i)
            m_samples.push_back(interleaved[size_t(i) * channels]);
    }
    // Notified after the lock is released, so a woken reader can take the lock at once.
    m_ready.notify_all();
}

QVector<float> TNullLoopback::take(int maxFrames, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns early when samples arrive. After the timeout it may hand back fewer frames than
    // asked, or none.
    m_ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_samples.empty(); });
    // A negative maxFrames counts as 0. With 300 queued and 512 asked, 300 are taken.
    const int n = int(std::min<size_t>(size_t(qMax(0, maxFrames)), m_samples.size()));
    QVector<float> out(n);
    std::copy(m_samples.begin(), m_samples.begin() + n, out.begin());
    m_samples.erase(m_samples.begin(), m_samples.begin() + n);
    return out;
}

void TNullLoopback::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_samples.clear();
}

// ---------------------------------------------------------------------------------------------------

void TVolumeControlNull::setVolume(float volume)
{
    // Emits even when the clamped level is unchanged.
    m_volume = qBound(0.0f, volume, 1.0f);
    emit volumeLevelChanged(m_volume);
}

// ---------------------------------------------------------------------------------------------------
// Output

TWaveOutputNull::TWaveOutputNull(const QString &name, unsigned deviceChannels, unsigned periodFrames, bool paced,
                                 bool capture, std::shared_ptr<TNullLoopback> loopback, QObject *parent)
    : TWaveOutputStream(name, parent),
      m_nullChannels(qMax(1u, deviceChannels)),
      m_nullPeriod(qMax(1u, periodFrames)),
      m_paced(paced),
      m_capture(capture),
      m_loopback(std::move(loopback))
{
    m_volumeControl = new TVolumeControlNull;
}

TWaveOutputNull::~TWaveOutputNull()
{
    close();
}

QVector<float> TWaveOutputNull::captured() const
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    // Returns a copy taken under the lock, since writeDevice may append from another thread.
    return m_captured;
}

void TWaveOutputNull::clearCapture()
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    m_captured.clear();
}

QString TWaveOutputNull::openDevice(unsigned &deviceChannels, unsigned &periodFrames)
{
    // A non-empty m_openError makes each open fail with that text.
    if (!m_openError.isEmpty())
        return QStringLiteral("Output open: ") + m_openError;
    // A zero rate is rejected here, which also keeps the pacing division in writeDevice safe.
    if (sampleRate() == 0)
        return QStringLiteral("Output open: Invalid sample rate 0");
    deviceChannels = m_nullChannels;
    periodFrames = m_nullPeriod;
    // The loopback remembers this rate, so the loopback input opens at the rate the output last
    // opened with.
    if (m_loopback)
        m_loopback->setRate(sampleRate());
    return QString();
}

void TWaveOutputNull::closeDevice() {}

QString TWaveOutputNull::startDevice()
{
    // The pacing clock starts at the moment the device starts.
    m_deadlineNanos = monotonicNanos();
    return QString();
}

void TWaveOutputNull::stopDevice(bool drain)
{
    Q_UNUSED(drain)
}

bool TWaveOutputNull::writeDevice(const float *data, unsigned frames)
{
    // The number of floats: frames times the fixed channel count reported at open.
    const size_t count = size_t(frames) * m_nullChannels;
    if (m_capture) {
        std::lock_guard<std::mutex> lock(m_captureMutex);
        const int old = m_captured.size();
        m_captured.resize(old + int(count));
        std::copy(data, data + count, m_captured.begin() + old);
    }
    if (m_loopback)
        m_loopback->push(data, frames, m_nullChannels);
    if (m_paced && sampleRate() > 0) {
        // One block's duration: 512 frames at 48000 Hz gives 10666666 ns.
        const qint64 period = qint64(frames) * 1000000000LL / sampleRate();
        const qint64 now = monotonicNanos();
        // The deadline moves by block durations rather than from the current time, so the average
        // rate matches the sample rate even when writes arrive late.
        m_deadlineNanos += period;
        // Fallen behind by more than a cycle (a stalled process): start the clock again.
        if (m_deadlineNanos < now - period)
            m_deadlineNanos = now;
        sleepUntilNanos(m_deadlineNanos);
    }
    return true;
}

TWaveOutput *TWaveOutputNull::createSecondary()
{
    // Shares this device's loopback buffer and copies its settings.
    return new TWaveOutputNull(name(), m_nullChannels, m_nullPeriod, m_paced, m_capture, m_loopback);
}

// ---------------------------------------------------------------------------------------------------
// Input

TWaveInputNull::TWaveInputNull(const QString &name, bool paced, std::shared_ptr<TNullLoopback> loopback,
                               QObject *parent)
    : TWaveInputStream(name, parent), m_loopback(std::move(loopback)), m_paced(paced)
{
    m_volumeControl = new TVolumeControlNull;
}

TWaveInputNull::~TWaveInputNull()
{
    close();
}

void TWaveInputNull::setSamples(const QVector<float> &samples, unsigned sampleRate)
{
    m_samples = samples;
    m_samplesRate = sampleRate;
}

bool TWaveInputNull::loadWaveFile(const QString &path, TTaskResult &result)
{
    QFile file(path);
    TWaveSource source(&file);
    // Only channel 0 of the file is kept; on failure the current samples are left as they were.
    const QVector<float> samples = source.readChannel(result, 0);
    if (!result.isOk())
        return false;
    setSamples(samples, source.sampleRate());
    return true;
}

void TWaveInputNull::setBlockSizes(const QVector<int> &sizes)
{
    m_blockSizes.clear();
    // Non-positive sizes are dropped, and an empty result falls back to 512, so captureBlock
    // always has a size to use.
    for (int size : sizes)
        if (size > 0)
            m_blockSizes << size;
    if (m_blockSizes.isEmpty())
        m_blockSizes << 512;
}

QString TWaveInputNull::openDevice(unsigned &sampleRate)
{
    // A loopback input takes the output's last opened rate; that is 0 if the output never opened,
    // and then the open fails.
    sampleRate = m_loopback ? m_loopback->rate() : m_samplesRate;
    if (sampleRate == 0)
        return QStringLiteral("Input open: Invalid sample rate 0");
    return QString();
}

void TWaveInputNull::closeDevice() {}

QString TWaveInputNull::startDevice()
{
    // Each start replays from the beginning, walks the block sizes from the first, and can
    // announce the end again.
    m_position = 0;
    m_blockIndex = 0;
    m_endAnnounced = false;
    m_deadlineNanos = monotonicNanos();
    return QString();
}

void TWaveInputNull::stopDevice() {}

void TWaveInputNull::waitUntil(qint64 deadlineNanos)
{
    // In short steps, so that a stop is not held up by a long block.
    const qint64 step = 5000000;
    // keepCapturing is checked about every 5 ms, so a stop waits at most one step.
    for (qint64 now = monotonicNanos(); now < deadlineNanos && keepCapturing(); now = monotonicNanos())
        sleepUntilNanos(qMin(deadlineNanos, now + step));
}

bool TWaveInputNull::captureBlock(TWaveMono &buffer)
{
    // The sizes cycle: {256, 512} gives 256, 512, 256, and so on.
    const int size = m_blockSizes.at(m_blockIndex);
    m_blockIndex = (m_blockIndex + 1) % m_blockSizes.size();
    const unsigned rate = sampleRate();
    // Example: 512 frames at 44100 Hz gives 11609977 ns. qMax keeps a zero rate from dividing by
    // zero.
    const qint64 blockNanos = qint64(size) * 1000000000LL / qMax(1u, rate);

    if (m_loopback) {
        // The timeout is the block's duration in milliseconds, at least 1 (11 ms above). The block
        // may come back shorter or empty.
        buffer = m_loopback->take(size, int(qMax<qint64>(1, blockNanos / 1000000)));
        return true;
    }
    if (m_position >= m_samples.size()) {
        // Looping rewinds only when there is data, so an empty vector never loops.
        if (m_loop && !m_samples.isEmpty()) {
            m_position = 0;
        } else {
            if (!m_endAnnounced) {
                // samplesDelivered is emitted once per start, when the data first runs out.
                m_endAnnounced = true;
                emit samplesDelivered();
            }
            if (!m_paced) {
                // Nothing more to deliver: wait for the stop.
                waitUntil(monotonicNanos() + 2000000);
                return true;
            }
            // When paced, silent blocks keep time after the data ends.
            buffer.fill(0.0f, size);
            m_deadlineNanos += blockNanos;
            waitUntil(m_deadlineNanos);
            return true;
        }
    }
    buffer.resize(size);
    int filled = 0;
    while (filled < size) {
        // Limited by what is left. With 100 left and size 256: looping copies 100, rewinds and
        // copies 156; otherwise the block ends at 100.
        const int n = qMin(size - filled, m_samples.size() - m_position);
        std::copy(m_samples.constBegin() + m_position, m_samples.constBegin() + m_position + n, buffer.begin() + filled);
        filled += n;
        m_position += n;
        if (m_position >= m_samples.size()) {
            if (!m_loop)
                break;
            m_position = 0;
        }
    }
    buffer.resize(filled);
    if (m_paced) {
        // The deadline advances only by the frames delivered, so a short final block costs only
        // its own duration.
        m_deadlineNanos += qint64(filled) * 1000000000LL / qMax(1u, rate);
        const qint64 now = monotonicNanos();
        // More than one block behind, the clock restarts from now instead of racing to catch up.
        if (m_deadlineNanos < now - blockNanos)
            m_deadlineNanos = now;
        waitUntil(m_deadlineNanos);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The registry

TWaveSystemNull::TWaveSystemNull(QObject *parent)
    : TWaveSystem(parent),
      m_defaultInput(fileInputName),
      m_defaultOutput(nullOutputName),
      m_paced(qgetenv("VELNOR_WAVE_NULL_PACED").trimmed() != "0"),
      m_loopbackBuffer(std::make_shared<TNullLoopback>())
{
    // Both lists start with a plain device and a loopback device under the same loopback name.
    m_outputSpecs = {{nullOutputName, dkNull}, {loopbackName, dkLoopback}};
    m_inputSpecs = {{fileInputName, dkNull}, {loopbackName, dkLoopback}};
    refreshInputs();
    refreshOutputs();
}

TWaveSystemNull::~TWaveSystemNull() = default;

void TWaveSystemNull::refreshInputs()
{
    deleteInputs();
    for (const DeviceSpec &spec : qAsConst(m_inputSpecs)) {
        // Only loopback specs share the buffer; the others get none.
        auto *input = new TWaveInputNull(spec.name, m_paced, spec.kind == dkLoopback ? m_loopbackBuffer : nullptr);
        if (spec.name == m_defaultInput)
            m_defaultInputIndex = m_inputs.size();
        m_inputs << input;
    }
    // If no spec matches the default name, the first device becomes the default.
    if (m_defaultInputIndex < 0 && !m_inputs.isEmpty())
        m_defaultInputIndex = 0;
}

void TWaveSystemNull::refreshOutputs()
{
    deleteOutputs();
    for (const DeviceSpec &spec : qAsConst(m_outputSpecs)) {
        auto *output = new TWaveOutputNull(spec.name, m_deviceChannels, m_periodFrames, m_paced, m_capture,
                                           spec.kind == dkLoopback ? m_loopbackBuffer : nullptr);
        if (spec.name == m_defaultOutput)
            m_defaultOutputIndex = m_outputs.size();
        m_outputs << output;
    }
    if (m_defaultOutputIndex < 0 && !m_outputs.isEmpty())
        m_defaultOutputIndex = 0;
}

QStringList TWaveSystemNull::currentInputNames()
{
    QStringList names;
    for (const DeviceSpec &spec : qAsConst(m_inputSpecs))
        names << spec.name;
    return names;
}

QStringList TWaveSystemNull::currentOutputNames()
{
    QStringList names;
    for (const DeviceSpec &spec : qAsConst(m_outputSpecs))
        names << spec.name;
    return names;
}

void TWaveSystemNull::addDevice(bool isInput, const QString &name, DeviceKind kind)
{
    QList<DeviceSpec> &specs = isInput ? m_inputSpecs : m_outputSpecs;
    // A duplicate name is ignored, and no signal is sent.
    for (const DeviceSpec &spec : qAsConst(specs))
        if (spec.name == name)
            return;
    specs.append({name, kind});
    emit signalAudioHardwareChanged();
}

void TWaveSystemNull::removeDevice(bool isInput, const QString &name)
{
    QList<DeviceSpec> &specs = isInput ? m_inputSpecs : m_outputSpecs;
    for (int i = 0; i < specs.size(); ++i) {
        if (specs[i].name == name) {
            // Only the first match is removed; an unknown name changes nothing and signals
            // nothing.
            specs.removeAt(i);
            emit signalAudioHardwareChanged();
            return;
        }
    }
}

void TWaveSystemNull::setDefaultDevice(bool isInput, const QString &name)
{
    (isInput ? m_defaultInput : m_defaultOutput) = name;
}

void TWaveSystemNull::renameHardwareDevice(bool isInput, const QString &oldName, const QString &newName)
{
    QList<DeviceSpec> &specs = isInput ? m_inputSpecs : m_outputSpecs;
    // Each spec with the old name is renamed, as is the default name when it matches.
    for (DeviceSpec &spec : specs)
        if (spec.name == oldName)
            spec.name = newName;
    QString &defaultName = isInput ? m_defaultInput : m_defaultOutput;
    if (defaultName == oldName)
        defaultName = newName;
    // Also renames the live device, found by its current name among the device names.
    const int index = (isInput ? inputDeviceNames() : outputDeviceNames()).indexOf(oldName);
    if (index >= 0)
        renameDevice(isInput, index, newName);
}

TWaveOutputNull *TWaveSystemNull::nullOutput(int index) const
{
    // Null when the index is out of range or the device is not a TWaveOutputNull.
    return index >= 0 && index < m_outputs.size() ? qobject_cast<TWaveOutputNull *>(m_outputs.at(index)) : nullptr;
}

TWaveInputNull *TWaveSystemNull::nullInput(int index) const
{
    return index >= 0 && index < m_inputs.size() ? qobject_cast<TWaveInputNull *>(m_inputs.at(index)) : nullptr;
}
