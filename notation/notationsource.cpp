/*
 * Turns a notation file into a MIDI source. open resets the stored results, reads the whole
 * device, loads it into a score, cuts the score to the extract range and builds the MIDI tracks
 * whose length becomes the duration. Text queries ask the MIDI base first and fall back to three
 * stored texts. encode writes the converted bytes, and install registers a factory so the sound
 * front can create this source.
 */
#include "notation/notationsource.h"

#include "core/taskresult.h"
#include "notation/notationscore.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/playtracks.h"

TNotationSource::TNotationSource(QIODevice *device, QObject *parent) : TMidiSource(device, parent) {}

TNotationSource::~TNotationSource() = default;

bool TNotationSource::open(TTaskResult &result)
{
    // Resetting first means a failed open leaves no counts or conversion from an earlier open.
    m_barCount = 0;
    m_duration = 0;
    m_startIndex = 0;
    m_converted.clear();
    QIODevice *dev = device();
    // The device is opened read-only here only when the caller has not opened it already.
    if (!dev || (!dev->isOpen() && !dev->open(QIODevice::ReadOnly)))
        return result.set(tr("Unable to open notation source for reading."), TTaskResult::etGeneralError);
    const QByteArray bytes = dev->readAll();
    TNotationScore score;
    const QString error = score.loadFromData(bytes);
    if (!error.isEmpty())
        return result.set(error, TTaskResult::etGeneralError);
    // Counting bars after the cut means the bar count covers only the extract.
    score.extract(startPosition(), endPosition(), startBeat(), endAfterBeat());
    m_barCount = score.barCountWithoutAnacrusis();
    // Only a foreign format keeps its conversion, so encode writes nothing for own-format files.
    if (!TNotationScore::isOwnFormat(bytes))
        m_converted = score.toData();
    TMidiPlayTracks tracks;
    score.toPlayTracks(tracks);
    m_midiFile.clear();
    m_midiFile.setTracks(tracks);
    m_duration = m_midiFile.durationMs();
    return true;
}

bool TNotationSource::mediaInfo(int kind, int &value) const
{
    return TMidiSource::mediaInfo(kind, value);
}

bool TNotationSource::textInfo(int kind, QString &text) const
{
    if (TMidiSource::textInfo(kind, text))
        return true;
    switch (kind) {
    case tiCopyright:
        text = m_texts[0];
        break;
    case tiSecondText:
        text = m_texts[1];
        break;
    case tiTitle:
        text = m_texts[2];
        break;
    default:
        text.clear();
        break;
    }
    return !text.isEmpty();
}

bool TNotationSource::encode(QIODevice *output, TTaskResult &result)
{
    if (output && !m_converted.isEmpty())
        output->write(m_converted);
    result.clear();
    return true;
}

void TNotationSource::install()
{
    TAudioSystem::instance()->setNotationSourceFactory(
        [](QIODevice *device, QObject *parent) -> TMidiSource * { return new TNotationSource(device, parent); });
}
