/*
 * Holds the process-wide sound front in its plainest form: one TAudioSystem, created on demand,
 * that owns the MIDI player and the current media. Sound bytes are classified by their first
 * bytes. MIDI and notation bytes become a media source that plays on the player. PCM bytes only
 * start a single-shot timer for the length read from their header, and its timeout reports the end
 * through wavePlayStopped(false). Because there is one timer, at most one wave playback runs, and
 * stopWavePlay ends it as aborted.
 */
#include "sound/audiosystem.h"

#include "sound/mediasource.h"
#include "sound/midiplay.h"
#include "sound/mididevices/mididevice.h"
#include "core/programsettings.h"
#include "core/taskresult.h"

#include <QCoreApplication>
#include <QtEndian>

namespace {
// Length reported for bytes whose duration the header parser cannot read, including every kind
// other than a RIFF wave, so the wave timer still ends.
const int kNominalMediaLengthMs = 2000;
}

TAudioSystem *TAudioSystem::instance()
{
    // A QPointer, so an instance deleted by its owner, the application object, reads as null and
    // is created again instead of being returned dangling.
    static QPointer<TAudioSystem> s_instance;
    if (!s_instance)
        s_instance = new TAudioSystem();
    return s_instance;
}

TAudioSystem::TAudioSystem() : QObject(QCoreApplication::instance())
{
    m_midiPlay = new TMidiPlay(this);
    m_midiPlay->setObjectName(QStringLiteral("midiplay"));
    resetTempo();
    m_waveTimer.setSingleShot(true);
    connect(&m_waveTimer, &QTimer::timeout, this, &TAudioSystem::waveFinished);
}

TAudioSystem::~TAudioSystem()
{
    delete m_mediaSource;
}

void TAudioSystem::resetTempo()
{
    m_midiPlay->setTempo(90, TTimeSigClass::ts44, QStringLiteral("S"));
}

bool TAudioSystem::openMidiOutput(QWidget *parent)
{
    TProgramSettings *settings = TProgramSettings::instance();
    const QStringList names = TMidiSystem::instance()->outputNames();
    if (!settings->midiOutput || names.isEmpty())
        return false;
    // indexOf gives -1 for a stored device that is not in the list, and qMax turns that into the
    // first output.
    const int index = qMax(0, names.indexOf(settings->midiOutputDevice));
    m_midiPlay->setOutputIndex(index);
    const QString name = names.at(index);
    if (settings->midiMasterVolumes.contains(name))
        m_midiPlay->setVolume(settings->midiMasterVolumes.value(name));
    // Emphasis is recomputed only when the stored device was not found and another one was picked,
    // from whether that output is a software synth.
    if (name != settings->midiOutputDevice) {
        TMidiOutput *output = TMidiSystem::instance()->output(index);
        settings->setMidiEmphasis(output && output->isSoftwareSynth());
    }
    const QString error = m_midiPlay->setOutputOpen(true);
    // Without a parent the failure is silent, and only the false result tells of it.
    if (parent && !error.isEmpty()) {
        TMidiPlay::showWarning(
            tr("MIDI output"),
            tr("An error occurred opening the MIDI output device.  MIDI will be unavailable this session.  This may "
               "be due to a configuration error, which you can correct in the Administration menu (or notify your "
               "administrator), or another application may be using the device.\n\nThe error message is:\n\n")
                + error);
    }
    return error.isEmpty();
}

void TAudioSystem::stopAll()
{
    // No MIDI input, recorder or clap mode exists on the null device; only the two outputs run.
    m_midiPlay->stop();
    stopWavePlay();
}

void TAudioSystem::stopWavePlay()
{
    m_waveTimer.stop();
    // Cleared before the signal, so waveFinished ignores a timeout that was already queued; this
    // stop reports aborted=true.
    m_wavePlaying = false;
    emit wavePlayStopped(true);
}

void TAudioSystem::startWave(int lengthMs)
{
    m_wavePlaying = true;
    m_waveTimer.start(qMax(0, lengthMs));
}

void TAudioSystem::waveFinished()
{
    // A timeout that arrives after stopWavePlay is not reported a second time.
    if (!m_wavePlaying)
        return;
    m_wavePlaying = false;
    emit wavePlayStopped(false);
}

int TAudioSystem::soundDataKind(const QByteArray &data)
{
    // The checks run in this order, so the first signature that matches wins; RIFF counts only
    // when bytes 8 to 11 read WAVE.
    if (data.startsWith("MThd"))
        return 1;
    if (data.startsWith("PK\x03\x04"))
        return 3;
    if (data.startsWith("RIFF") && data.mid(8, 4) == "WAVE")
        return 5;
    if (data.startsWith("OggS") || data.startsWith("ID3") || data.startsWith("fLaC"))
        return 5;
    // Markup is looked for only in the first 512 bytes; a head holding both a score tag and a
    // notation tag is kind 2, because that test comes first.
    const QByteArray head = data.left(512);
    if (head.contains("<score-partwise") || head.contains("<score-timewise")
        || head.contains("<!DOCTYPE score-"))
        return 2;
    if (head.contains("<notation") || head.contains("<velnor-notation"))
        return 4;
    return 0;
}

int TAudioSystem::soundDataLengthMs(const QByteArray &data)
{
    // Requiring 44 bytes covers the canonical header, so the byte rate read at offset 28 stays
    // inside the data.
    if (soundDataKind(data) == 5 && data.startsWith("RIFF") && data.size() >= 44) {
        // Canonical wave header: byte rate at 28, data size after the "data" chunk id.
        const auto *p = reinterpret_cast<const uchar *>(data.constData());
        const quint32 byteRate = qFromLittleEndian<quint32>(p + 28);
        const int at = data.indexOf("data", 12);
        // The "data" id must be followed by its four size bytes inside the buffer. Example: a byte
        // rate of 176400 and a data size of 352800 give 352800 * 1000 / 176400 = 2000 ms. The
        // qint64 product keeps sizes above 4,294,967 bytes from overflowing 32 bits.
        if (byteRate > 0 && at >= 0 && at + 8 <= data.size()) {
            const quint32 size = qFromLittleEndian<quint32>(p + at + 4);
            return int(qint64(size) * 1000 / byteRate);
        }
    }
    return kNominalMediaLengthMs;
}

QString TAudioSystem::playContentMedia(TContentExtract *extract, QWidget *progressParent, float volume)
{
    Q_UNUSED(volume)
    stopWavePlay();
    if (!extract)
        return tr("No extract to play.");
    if (!m_contentFetcher)
        return tr("The content library is not available.");
    QByteArray bytes;
    const QString error = m_contentFetcher(extract, progressParent, bytes);
    if (!error.isEmpty())
        return error;
    return playSoundData(bytes, nullptr, 0, volume);
}

bool TAudioSystem::setMediaData(TTaskResult &result, const QByteArray &data)
{
    // The old source reads from m_mediaBuffer, so it is deleted before the buffer is closed and
    // given the new bytes.
    delete m_mediaSource;
    if (m_mediaBuffer.isOpen())
        m_mediaBuffer.close();
    m_mediaData = data;
    m_mediaBuffer.setBuffer(&m_mediaData);
    m_mediaBuffer.open(QIODevice::ReadOnly);
    const int kind = soundDataKind(data);
    // Kinds 2 to 4 need the installed notation factory. Without it, and for kinds 0 and 5, no
    // source is made, and the error quotes the first 20 bytes in hex.
    if (kind == 1)
        m_mediaSource = new TMidiSource(&m_mediaBuffer, this);
    else if (kind >= 2 && kind <= 4 && m_notationSourceFactory)
        m_mediaSource = m_notationSourceFactory(&m_mediaBuffer, this);
    if (m_mediaSource)
        return true;
    return result.set(tr("Unknown sound data starting with %1.").arg(QString::fromLatin1(data.left(20).toHex())),
                      TTaskResult::etGeneralError);
}

QString TAudioSystem::playSoundData(const QByteArray &data, int *durationMs, int output, float volume)
{
    if (data.isEmpty())
        return tr("Sound data is empty.");
    stopWavePlay();
    // PCM bytes never become a media source: only their length is taken and the timer is started,
    // and durationMs receives that length.
    if (soundDataKind(data) == 5) {
        // PCM audio: the wave output is still the null device.
        const int length = soundDataLengthMs(data);
        if (durationMs)
            *durationMs = length;
        startWave(length);
        return QString();
    }
    TTaskResult result;
    if (setMediaData(result, data))
        playMediaSource(m_mediaSource, result, durationMs, output != 0, volume);
    // End-of-data reported by the source is the natural end, so it is cleared instead of being
    // returned as an error text.
    if (result.code == TTaskResult::etEndOfData)
        result.clear();
    return result.fullText();
}

QString TAudioSystem::playSource(TMediaSource *source, bool secondary, float volume)
{
    if (!source)
        return tr("No media to play.");
    TTaskResult result;
    playMediaSource(source, result, nullptr, secondary, volume);
    if (result.code == TTaskResult::etEndOfData)
        result.clear();
    return result.fullText();
}

bool TAudioSystem::playMediaSource(TMediaSource *source, TTaskResult &result, int *durationMs, bool secondary,
                                   float volume)
{
    Q_UNUSED(secondary)
    Q_UNUSED(volume)
    if (!source->open(result))
        return false;
    if (durationMs)
        *durationMs = source->durationMSecs();
    if (!source->seekToStart(result))
        return false;
    // Notation sources are TMidiSource objects too, so they go to the player; any other source
    // only runs the wave timer for its duration.
    if (auto *midi = qobject_cast<TMidiSource *>(source))
        m_midiPlay->playMidiSource(*midi, true);
    else
        startWave(source->durationMSecs());
    return true;
}
