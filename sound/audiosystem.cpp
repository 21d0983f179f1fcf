#include "sound/audiosystem.h"

#include "sound/mediasource.h"
#include "sound/midiplay.h"
#include "core/taskresult.h"

#include <QCoreApplication>
#include <QtEndian>

namespace {
const int kNominalMediaLengthMs = 2000;
}

TAudioSystem *TAudioSystem::instance()
{
    static QPointer<TAudioSystem> s_instance;
    if (!s_instance)
        s_instance = new TAudioSystem();
    return s_instance;
}

TAudioSystem::TAudioSystem() : QObject(QCoreApplication::instance())
{
    m_midiPlay = new TMidiPlay(this);
    m_waveTimer.setSingleShot(true);
    connect(&m_waveTimer, &QTimer::timeout, this, &TAudioSystem::waveFinished);
}

TAudioSystem::~TAudioSystem()
{
    delete m_mediaSource;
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
    if (!m_wavePlaying)
        return;
    m_wavePlaying = false;
    emit wavePlayStopped(false);
}

int TAudioSystem::soundDataKind(const QByteArray &data)
{
    if (data.startsWith("MThd"))
        return 1;
    if (data.startsWith("PK\x03\x04"))
        return 3;
    if (data.startsWith("RIFF") && data.mid(8, 4) == "WAVE")
        return 5;
    if (data.startsWith("OggS") || data.startsWith("ID3") || data.startsWith("fLaC"))
        return 5;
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
    if (soundDataKind(data) == 5 && data.startsWith("RIFF") && data.size() >= 44) {
        // Canonical wave header: byte rate at 28, data size after the "data" chunk id.
        const auto *p = reinterpret_cast<const uchar *>(data.constData());
        const quint32 byteRate = qFromLittleEndian<quint32>(p + 28);
        const int at = data.indexOf("data", 12);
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
    delete m_mediaSource;
    if (m_mediaBuffer.isOpen())
        m_mediaBuffer.close();
    m_mediaData = data;
    m_mediaBuffer.setBuffer(&m_mediaData);
    m_mediaBuffer.open(QIODevice::ReadOnly);
    if (soundDataKind(data) == 1) {
        m_mediaSource = new TMidiSource(&m_mediaBuffer);
        m_mediaSource->setParent(this);
        return true;
    }
    return result.set(tr("Unknown sound data starting with %1.").arg(QString::fromLatin1(data.left(20).toHex())),
                      TTaskResult::etGeneralError);
}

QString TAudioSystem::playSoundData(const QByteArray &data, int *durationMs, int output, float volume)
{
    if (data.isEmpty())
        return tr("Sound data is empty.");
    stopWavePlay();
    const int kind = soundDataKind(data);
    if (kind == 1) {
        TTaskResult result;
        if (setMediaData(result, data))
            playMediaSource(m_mediaSource, result, durationMs, output != 0, volume);
        if (result.code == TTaskResult::etEndOfData)
            result.clear();
        return result.fullText();
    }
    if (kind == 0)
        return tr("Unknown sound data starting with %1.").arg(QString::fromLatin1(data.left(20).toHex()));
    const int length = soundDataLengthMs(data);
    if (durationMs)
        *durationMs = length;
    if (kind == 5)
        startWave(length);
    else
        m_midiPlay->startPlayback(length);
    return QString();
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
    if (qobject_cast<TMidiSource *>(source))
        m_midiPlay->startPlayback(source->durationMSecs());
    else
        startWave(source->durationMSecs());
    return true;
}
