// The sound front's playback of whole sounds: bytes in memory, library media and the microphone's
// recording, recognised from their first bytes and played on the wave output or the MIDI player.
#include "sound/front/audiosystem.h"

#include "core/programsettings.h"
#include "core/taskresult.h"
#include "records/library/contentfile.h"
#include "records/library/libraryhooks.h"
#include "records/library/stores/contentfilestore.h"
#include "sound/midiplay.h"
#include "sound/wave/pcmsource.h"
#include "sound/wave/waverecorder.h"
#include "sound/wave/wavesystem.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTextCodec>
#include <QThreadPool>
#include <QXmlStreamReader>

#include <atomic>

namespace {
// Number of bytes peeked for recognition, which are also the bytes quoted in hex in the
// unknown-data error.
const int kSniffLength = 20;

// The name of the first start element; empty when there is none or the XML is broken before it.
QString xmlRootElementName(QIODevice *device)
{
    // Reads from the device's current position and leaves the position moved; callers seek back
    // afterwards.
    QXmlStreamReader reader(device);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.name().toString();
    }
    return QString();
}

// The first bytes as text: the byte-order mark decides the encoding, else Latin-1.
QString sniffText(const QByteArray &head)
{
    // When head has no byte-order mark, the lookup with a null default returns null, so plain
    // bytes are read as Latin-1.
    if (QTextCodec *codec = QTextCodec::codecForUtfText(head, nullptr))
        return codec->toUnicode(head);
    return QString::fromLatin1(head);
}
} // namespace

TMidiSource *TAudioSystem::makeNotationSource(QIODevice *device, QObject *parent)
{
    // Null when no factory is installed, which callers treat the same as a format that is not
    // recognised.
    return m_notationSourceFactory ? m_notationSourceFactory(device, parent) : nullptr;
}

TMediaSource *TAudioSystem::createMediaSource(TTaskResult &result, QIODevice *device, QObject *parent)
{
    // A closed device is opened read-only first; a device that is still not open ends with the
    // error and an empty quote.
    if (device && !device->isOpen())
        device->open(QIODevice::ReadOnly);
    if (!device || !device->isOpen()) {
        result.set(tr("Unknown sound data starting with %1.").arg(QString()), TTaskResult::etGeneralError);
        return nullptr;
    }
    // peek leaves the position alone, so head stays valid for every attempt below, and start is
    // where each failed attempt rewinds to.
    const qint64 start = device->pos();
    const QByteArray head = device->peek(kSniffLength);
    // Every head first gets a PCM attempt with false. The attempt with true comes only after the
    // notation and MIDI signatures have been ruled out.
    if (TPcmSource *pcm = TPcmSource::create(device, parent, false))
        return pcm;
    // A failed attempt may have read from the device, so it is rewound before the next attempt.
    device->seek(start);
    if (head.startsWith("VNML") || head.startsWith(QByteArray("PK\x03\x04", 4))) {
        if (TMidiSource *notation = makeNotationSource(device, parent))
            return notation;
    } else if (head.startsWith("MThd")) {
        return new TMidiSource(device, parent);
    } else {
        if (TPcmSource *decoded = TPcmSource::create(device, parent, true))
            return decoded;
        device->seek(start);
        // Only text that declares XML within the peeked bytes is parsed for its root element.
        // Example: a root of score-partwise goes to the notation factory, while score-timewise or
        // any other root falls through to the error.
        if (sniffText(head).contains(QLatin1String("<?xml"))) {
            const QString root = xmlRootElementName(device);
            device->seek(start);
            if (root == QLatin1String("notation") || root == QLatin1String("score-partwise"))
                if (TMidiSource *notation = makeNotationSource(device, parent))
                    return notation;
        }
    }
    // Rewound so that a caller keeping the device reads it from where it started.
    device->seek(start);
    result.set(tr("Unknown sound data starting with %1.").arg(QString::fromLatin1(head.toHex())),
               TTaskResult::etGeneralError);
    return nullptr;
}

bool TAudioSystem::setMediaData(TTaskResult &result, const QByteArray &data)
{
    // The old source reads from m_mediaBuffer, so it is deleted before the buffer is closed and
    // pointed at the new copy of the bytes.
    delete m_mediaSource;
    if (m_mediaBuffer.isOpen())
        m_mediaBuffer.close();
    m_mediaData = data;
    m_mediaBuffer.setBuffer(&m_mediaData);
    m_mediaBuffer.open(QIODevice::ReadOnly);
    // Null on failure, in which case result carries the unknown-data error.
    m_mediaSource = createMediaSource(result, &m_mediaBuffer, this);
    return m_mediaSource != nullptr;
}

bool TAudioSystem::playMediaSource(TMediaSource *source, TTaskResult &result, int *durationMs, bool secondary,
                                   float volume)
{
    // The duration is read after the open but before the rewind; a failed open or rewind leaves
    // its reason in result.
    if (!source->open(result))
        return false;
    if (durationMs)
        *durationMs = source->durationMSecs();
    if (!source->seekToStart(result))
        return false;
    if (auto *pcm = qobject_cast<TPcmSource *>(source)) {
        // PCM needs the wave output named in the settings, and the fade-in is set from the
        // settings before each play.
        if (!openWaveOutput(result))
            return false;
        const TProgramSettings *settings = TProgramSettings::instance();
        m_waveOutput->setFadeIn(settings->wavePlayFadeupStart, settings->wavePlayFadeupMs);
        if (secondary)
            return m_waveOutput->playOnSecondary(pcm, result, volume);
        return m_waveOutput->play(pcm, result, volume);
    }
    if (auto *midi = qobject_cast<TMidiSource *>(source)) {
        m_midiPlay->playMidiSource(*midi, true);
        return true;
    }
    // A source that is neither PCM nor MIDI counts as played, without sound.
    return true;
}

QString TAudioSystem::playSoundData(const QByteArray &data, int *durationMs, bool secondary, float volume)
{
    if (data.isEmpty())
        return tr("Sound data is empty.");
    // Wave playback stops first, even when the bytes then turn out to be unknown.
    stopWavePlayback();
    TTaskResult result;
    if (setMediaData(result, data))
        playMediaSource(m_mediaSource, result, durationMs, secondary, volume);
    // A read that reached the end of the data is the natural end, not a failure.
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

bool TAudioSystem::playRecording(QWidget *parent)
{
    TWaveRecorder *recorder = m_midiHub->waveRecorder();
    if (!recorder) {
        error(parent, tr("Unable to play recording"), tr("Cannot open recorder"));
        return false;
    }
    // A take just stopped has its last buffers and its end queued for the recorder (the input posts
    // them before its stop returns): deliver them, so the whole take plays.
    QCoreApplication::sendPostedEvents(recorder);
    // Nothing recorded yet: nothing to play, and nothing went wrong.
    if (!recorder->source())
        return true;
    // The recording plays on the primary output at full volume; playSource already clears an
    // end-of-data result, so that is not shown as a failure.
    const QString failure = playSource(recorder->source(), false, 1.0f);
    if (!failure.isEmpty()) {
        error(parent, tr("Unable to play recording"), failure);
        return false;
    }
    return true;
}

QString TAudioSystem::fetchContentMedia(TContentExtract *extract, QWidget *parent)
{
    // Wave playback stops before anything else, so even a null extract ends it.
    stopWavePlayback();
    if (!extract)
        return tr("No extract to play.");
    TTaskResult result;
    QByteArray bytes;
    {
        // With no UI installed there is no task and no progress connection.
        std::unique_ptr<TSoundTask> task = ui() ? ui()->beginTask(parent, tr("Fetching media"), 100) : nullptr;
        QObject relay;
        // The relay is the connection's context object, so the progress lambda is dropped when
        // this scope ends; the queued connection lets the store report from any thread.
        if (TContentFileStore *store = TContentFileStore::current(); store && task) {
            TSoundTask *progress = task.get();
            connect(
                store, &TContentFileStore::transferProgress, &relay,
                [progress](qint64 transferred, qint64 total) {
                    // In thousandths when the sizes pass what the window's int range takes.
                    const qint64 scale = total > 0x7fffffff ? 1000 : 1;
                    // Example: a total of 5,000,000,000 with 2,500,000,000 transferred gives
                    // 2,500,000 of 5,000,000.
                    progress->setProgressValueMaximum(int(transferred / scale), int(total / scale));
                },
                Qt::QueuedConnection);
        }
        // An installed fetcher replaces the extract's own read. Its error text is returned at
        // once, while the direct read reports through result.
        if (m_contentFetcher) {
            const QString failure = m_contentFetcher(extract, parent, bytes);
            if (!failure.isEmpty())
                return failure;
        } else {
            bytes = extract->readFileData(result);
        }
    }
    // The closing brace above has already ended the task and the relay. Position and beat ranges
    // are applied only to a source made from good bytes.
    if (result.isOk() && setMediaData(result, bytes)) {
        m_mediaSource->setPositionRange(extract->START_POS, extract->END_POS);
        m_mediaSource->setBeatRange(extract->START_BEAT, extract->END_AFTER_BEAT);
    }
    return result.fullText();
}

bool TAudioSystem::convertMedia(QObject *sourceParent, TTaskResult &result, TContentExtract *extract,
                                QIODevice *input, QIODevice *output, QWidget *progressParent, bool skipExtractData)
{
    // The source is parented to sourceParent and is handed to deleteLater at the end, whatever the
    // outcome.
    TMediaSource *source = createMediaSource(result, input, sourceParent);
    if (!source)
        return false;
    if (source->open(result)) {
        // The extract takes its media information from the opened source unless the caller asks to
        // skip it.
        if (!skipExtractData && extract)
            extract->setFromMediaSource(TContentMediaInfoOf<TMediaSource>(*source));
        // Without an output, only the open and the extract data are done.
        if (output) {
            std::unique_ptr<TSoundTask> task =
                ui() ? ui()->beginTask(progressParent, tr("Converting media"), 0) : nullptr;
            QObject relay;
            if (TSoundTask *progress = task.get())
                connect(source, &TMediaSource::encodingProgress, &relay,
                        [progress](int percent) { progress->setProgressPercent(percent); }, Qt::QueuedConnection);
            // The source belongs to the pool thread until the encoding has finished; the GUI thread
            // goes on with everything but user input meanwhile.
            std::atomic<bool> finished{false};
            TTaskResult encoded;
            QEventLoop loop;
            const QPointer<QEventLoop> wake(&loop);
            // The captured locals stay alive because the wait below does not end until finished is
            // set, which the worker does after its last use of encoded.
            QThreadPool::globalInstance()->start([&finished, &encoded, source, output, wake] {
                source->encode(output, encoded);
                finished = true;
                // Nothing of this frame is touched after the flag: the loop may be gone already.
                QMetaObject::invokeMethod(
                    qApp, [wake] {
                        // The QPointer is null once the loop has been destroyed, so a late quit
                        // does nothing.
                        if (wake)
                            wake->quit();
                    },
                    Qt::QueuedConnection);
            });
            // The flag, not the return of exec, decides when the wait is over; exec is entered
            // again whenever it returns first.
            while (!finished.load())
                loop.exec(QEventLoop::ExcludeUserInputEvents);
            // Progress calls still queued for the relay are delivered now, while the task they
            // update still exists.
            QCoreApplication::sendPostedEvents(&relay);
            // The encoding's result replaces the result of the open.
            result.set(encoded);
        }
    }
    source->deleteLater();
    return result.isOk();
}

QString TAudioSystem::playContentMedia(TContentExtract *extract, QWidget *parent, float volume)
{
    const QString failure = fetchContentMedia(extract, parent);
    if (!failure.isEmpty())
        return failure;
    return playCurrentMedia(false, volume);
}

QString TAudioSystem::playCurrentMedia(bool direct, float volume)
{
    // Without current media there is nothing to play and no error.
    if (!m_mediaSource)
        return QString();
    TTaskResult result;
    auto *pcm = qobject_cast<TPcmSource *>(m_mediaSource.data());
    // Direct play uses the wave output as it stands. It plays only PCM, only on an output already
    // held, with no fade-in and no rewind; MIDI media is not played in this mode.
    if (direct) {
        if (pcm && m_waveOutput)
            m_waveOutput->play(pcm, result, volume);
    } else {
        if (pcm)
            pcm->setAdjustStartToZero(TProgramSettings::instance()->waveExtractAdjustStartZero);
        playMediaSource(m_mediaSource, result, nullptr, false, volume);
    }
    if (result.code == TTaskResult::etEndOfData)
        result.clear();
    return result.fullText();
}
