/*
 * Provides the parts of wave inputs and outputs that every back end shares: volume forwarding,
 * play-progress notifications, the fade-in ramp, and the render of one device cycle from a PCM
 * source. A back end calls attachSource when a play starts, then render once per cycle, then
 * detachSource. render holds the source guard's mutex while reading, so a deleted source is seen
 * as not alive instead of being read. It also holds the process-wide registry, which chooses a
 * back end on the first instance() call. When told that the hardware changed, the registry
 * compares name lists and rebuilds a direction's device objects, announcing each change.
 */
#include "sound/wave/wavesystem.h"

#include "core/taskresult.h"
#include "sound/wave/pcmsource.h"
#include "sound/wave/wavesystemalsa.h"
#include "sound/wave/wavesystemnull.h"

#include <QCoreApplication>
#include <QMetaType>

#include <cmath>
#include <cstring>

// With QtCriticalMsg as the default level, only critical messages of this category appear unless
// logging rules enable more.
Q_LOGGING_CATEGORY(lcWave, "sound.wave", QtCriticalMsg)

// ---------------------------------------------------------------------------------------------------
// Inputs

TWaveInput::TWaveInput(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

TWaveInput::~TWaveInput()
{
    // The input owns its volume control.
    delete m_volumeControl;
}

void TWaveInput::setVolume(float volume)
{
    if (m_volumeControl)
        m_volumeControl->setVolume(volume);
}

float TWaveInput::volume()
{
    return m_volumeControl ? m_volumeControl->volume() : 1.0f;
}

// ---------------------------------------------------------------------------------------------------
// Outputs

TWaveOutput::TWaveOutput(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

TWaveOutput::~TWaveOutput()
{
    // The output owns its secondary and its volume control.
    delete m_secondary;
    delete m_volumeControl;
}

bool TWaveOutput::playOnSecondary(TPcmSource *source, TTaskResult &result, float gain)
{
    if (!m_secondary)
        return result.set(tr("Secondary has not been prepared."), TTaskResult::etGeneralError);
    return m_secondary->play(source, result, gain);
}

void TWaveOutput::setFadeIn(bool enabled, int msecs)
{
    // The full gain reset here lasts until the next play's startFade, which builds the ramp from
    // these settings.
    m_fadeIn = enabled;
    m_fadeGain = 1.0f;
    m_fadeMSecs = msecs;
}

void TWaveOutput::setVolume(float volume)
{
    if (m_volumeControl)
        m_volumeControl->setVolume(volume);
}

float TWaveOutput::volume()
{
    return m_volumeControl ? m_volumeControl->volume() : 1.0f;
}

QString TWaveOutput::lastPlayError() const
{
    // Locked because render writes the error on the IO thread.
    std::lock_guard<std::mutex> lock(m_errorMutex);
    return m_lastPlayError;
}

quint32 TWaveOutput::positionMSecs(unsigned frame) const
{
    if (m_sampleRate == 0)
        return 0;
    // The 64-bit product keeps large positions from overflowing; 88200 frames at 44100 Hz give
    // 2000 ms.
    return quint32(quint64(frame) * 1000u / m_sampleRate);
}

void TWaveOutput::notifyStarted(unsigned frame)
{
    m_framePosition = frame;
    m_playing = true;
    m_paused = false;
    emit playProgress(positionMSecs(m_framePosition), wppStarted);
}

void TWaveOutput::notifyProgress(unsigned frame)
{
    // Ignored once the play has ended, so a cycle that completes after a stop reports nothing.
    if (!m_playing)
        return;
    m_framePosition = frame;
    emit playProgress(positionMSecs(m_framePosition), wppPlaying);
}

void TWaveOutput::notifyPaused()
{
    m_paused = true;
    emit playProgress(positionMSecs(m_framePosition), wppPaused);
}

void TWaveOutput::notifyResumed()
{
    m_paused = false;
    m_playing = true;
    emit playProgress(positionMSecs(m_framePosition), wppResumed);
}

void TWaveOutput::notifyFinished(unsigned frame)
{
    m_playing = false;
    m_framePosition = frame;
    emit playProgress(positionMSecs(m_framePosition), wppFinished);
}

void TWaveOutput::notifyStopped()
{
    m_playing = false;
    emit playProgress(positionMSecs(m_framePosition), wppStopped);
}

void TWaveOutput::startFade()
{
    if (!m_fadeIn) {
        m_fadeGain = 1.0f;
        return;
    }
    m_fadeGain = 0.001f; // -60 dB
    // For example, 50 ms at 44100 Hz give 2205 frames, and the factor 1000^(1/2205), about
    // 1.00314, raises the gain from 0.001 to 1.0 over those frames.
    const quint32 rampFrames = quint32(m_fadeMSecs) * m_sampleRate / 1000u;
    // A ramp of no frames gives an infinite factor: the first frame already plays at full gain.
    m_fadeFactor = rampFrames == 0 ? INFINITY : float(std::pow(1000.0, 1.0 / double(rampFrames)));
    m_fadeFrames = 0;
}

float TWaveOutput::nextFadeGain()
{
    if (!m_fadeIn || m_fadeGain >= 1.0f)
        return 1.0f;
    // An infinite factor is clamped to 1.0 on the first frame.
    m_fadeGain = std::min(1.0f, m_fadeGain * m_fadeFactor);
    ++m_fadeFrames;
    // Full gain at the latest about 11 % after the ramp's length, whatever rounding did to the factor.
    if (quint32(m_fadeFrames) > quint32(m_fadeMSecs) * m_sampleRate / 900u) {
        m_fadeGain = 1.0f;
        return 1.0f;
    }
    return m_fadeGain;
}

void TWaveOutput::attachSource(TPcmSource *source)
{
    m_source = source;
    // The shared guard keeps the source's alive flag and mutex reachable even after the source
    // itself is deleted.
    m_sourceGuard = source ? source->guard() : nullptr;
    m_sourceEnded = false;
    // The counter starts at the source's current frame, so positions of a play that starts
    // mid-source count from the source's position.
    m_frameCounter = source ? source->framesRead() : 0;
    std::lock_guard<std::mutex> lock(m_errorMutex);
    m_lastPlayError.clear();
}

void TWaveOutput::detachSource()
{
    m_source = nullptr;
    m_sourceGuard.reset();
}

bool TWaveOutput::render(float *out, unsigned frames, unsigned deviceChannels)
{
    if (!m_opened || !m_sourceGuard || m_sourceEnded || deviceChannels == 0)
        return false;
    // The guard keeps the source from going away while a cycle reads it.
    std::lock_guard<std::mutex> guardLock(m_sourceGuard->mutex);
    // A source deleted since it was attached has cleared alive; the play ends as if the data had
    // run out.
    if (!m_sourceGuard->alive)
        return false;
    TPcmSource *source = m_source;
    const unsigned channels = qMax(1u, m_channels);
    TTaskResult result;
    float silence[1] = {0.0f};
    // The counter is kept in a local and stored once at the end, so readers see only whole cycles.
    unsigned counter = m_frameCounter;
    for (unsigned k = 0; k < frames; ++k) {
        const float *frame = silence;
        unsigned frameChannels = 1;
        if (!m_sourceEnded) {
            if (source->read(result)) {
                frame = source->frame();
                // Only the channels of both the output's format and the source are spread across
                // the device channels.
                frameChannels = qMin(channels, source->channels());
            } else {
                // The end of the data, or a failure: the rest of the cycle is silence and the next
                // cycle ends the play. A failure is kept for the caller and logged.
                m_sourceEnded = true;
                if (result.code != TTaskResult::etEndOfData) {
                    qCCritical(lcWave) << "Play of" << m_name << "ended by a read failure:" << result.fullText();
                    std::lock_guard<std::mutex> lock(m_errorMutex);
                    m_lastPlayError = result.fullText();
                }
            }
        }
        float g = m_gain;
        if (m_fadeIn)
            g *= nextFadeGain();
        float *o = out + size_t(k) * deviceChannels;
        // Silence writes zeros to every device channel, without gain.
        if (frame == silence) {
            std::memset(o, 0, sizeof(float) * deviceChannels);
        } else {
            // A mono source fills every device channel; a stereo source on a mono device gives its first.
            unsigned c = 0;
            // The source channels repeat across the device channels; a stereo source on a
            // four-channel device gives L, R, L, R.
            for (unsigned d = 0; d < deviceChannels; ++d) {
                o[d] = frame[c] * g;
                if (++c >= frameChannels)
                    c = 0;
            }
        }
        ++counter;
    }
    m_frameCounter = counter;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The registry

namespace {
TWaveSystem *g_waveSystem = nullptr;
}

TWaveSystem *TWaveSystem::instance()
{
    if (!g_waveSystem) {
        // "null" forces the null system and "alsa" forces ALSA even when available() is false; any
        // other value, including none, picks ALSA only when it is available.
        const QByteArray choice = qgetenv("VELNOR_WAVE_SYSTEM").trimmed().toLower();
        if (choice == "null")
            g_waveSystem = new TWaveSystemNull(nullptr);
        else if (choice == "alsa" || TWaveSystemAlsa::available())
            g_waveSystem = new TWaveSystemAlsa(nullptr);
        else
            g_waveSystem = new TWaveSystemNull(nullptr);
    }
    return g_waveSystem;
}

void TWaveSystem::destroyInstance()
{
    delete g_waveSystem;
    g_waveSystem = nullptr;
}

TWaveSystem::TWaveSystem(QObject *parent) : QObject(parent)
{
    // The registration lets TWaveMono pass through queued connections, and the queued connection
    // lets back ends emit the change signal from any thread while the slot runs on this object's
    // thread.
    qRegisterMetaType<TWaveMono>("TWaveMono");
    connect(this, &TWaveSystem::signalAudioHardwareChanged, this, &TWaveSystem::AudioHardwareChanged,
            Qt::QueuedConnection);
}

TWaveSystem::~TWaveSystem()
{
    // The connection is cut first, so no queued rebuild reaches an object that is being destroyed.
    disconnect(this, &TWaveSystem::signalAudioHardwareChanged, this, &TWaveSystem::AudioHardwareChanged);
    deleteInputs();
    deleteOutputs();
    // A registry deleted directly also clears the global pointer, so instance() builds a new one.
    if (g_waveSystem == this)
        g_waveSystem = nullptr;
}

QStringList TWaveSystem::inputDeviceNames() const
{
    QStringList names;
    for (const TWaveInput *input : m_inputs)
        names << input->name();
    return names;
}

QStringList TWaveSystem::outputDeviceNames() const
{
    QStringList names;
    for (const TWaveOutput *output : m_outputs)
        names << output->name();
    return names;
}

TWaveInput *TWaveSystem::inputByName(const QString &name) const
{
    for (TWaveInput *input : m_inputs)
        if (input->name() == name)
            return input;
    return nullptr;
}

TWaveOutput *TWaveSystem::outputByName(const QString &name) const
{
    for (TWaveOutput *output : m_outputs)
        if (output->name() == name)
            return output;
    return nullptr;
}

void TWaveSystem::deleteInputs()
{
    // The devices are deleted from the end of the list, and the default index is reset because the
    // list is now empty.
    while (!m_inputs.isEmpty())
        delete m_inputs.takeLast();
    m_defaultInputIndex = -1;
}

void TWaveSystem::deleteOutputs()
{
    while (!m_outputs.isEmpty())
        delete m_outputs.takeLast();
    m_defaultOutputIndex = -1;
}

void TWaveSystem::renameDevice(bool isInput, int index, const QString &newName)
{
    QString oldName;
    if (isInput) {
        // An index out of range changes nothing and emits no signal.
        if (index < 0 || index >= m_inputs.size())
            return;
        oldName = m_inputs[index]->name();
        m_inputs[index]->m_name = newName;
    } else {
        if (index < 0 || index >= m_outputs.size())
            return;
        oldName = m_outputs[index]->name();
        m_outputs[index]->m_name = newName;
    }
    emit audioHardwareNameChanged(isInput, oldName, newName);
}

void TWaveSystem::AudioHardwareChanged()
{
    // Outputs are compared before inputs.
    compareLists(false);
    compareLists(true);
}

// The lists are compared as sets of names, so that a device replaced by another between two
// notifications is noticed too; every device added or removed is announced.
void TWaveSystem::compareLists(bool isInput)
{
    const QStringList oldNames = isInput ? inputDeviceNames() : outputDeviceNames();
    const QStringList newNames = isInput ? currentInputNames() : currentOutputNames();
    QStringList added, removed;
    // A name listed twice by the hardware is announced only once.
    for (const QString &name : newNames)
        if (!oldNames.contains(name) && !added.contains(name))
            added << name;
    for (const QString &name : oldNames)
        if (!newNames.contains(name) && !removed.contains(name))
            removed << name;
    if (added.isEmpty() && removed.isEmpty())
        return;
    auto announce = [this, isInput](const QString &name, bool isAdded) {
        if (isInput)
            emit waveInDeviceChanged(name, isAdded);
        else
            emit waveOutDeviceChanged(name, isAdded);
    };
    // The first announcement has an empty name and comes before the rebuild, so receivers can let
    // go of this direction's objects before refresh deletes them. isAdded is true when at least
    // one device was added.
    announce(QString(), !added.isEmpty());
    if (isInput)
        refreshInputs();
    else
        refreshOutputs();
    // Removals and additions are announced after the rebuild, so objects for the added names
    // already exist when receivers look them up.
    for (const QString &name : qAsConst(removed))
        announce(name, false);
    for (const QString &name : qAsConst(added))
        announce(name, true);
}
