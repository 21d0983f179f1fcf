/*
 * Gives every media source its stored position and beat ranges and default answers, and opens
 * Standard MIDI Files. TMidiSource::open reads the whole file from the device, trims it to the
 * position range and works out the playable length; read and seekToStart do nothing because
 * playback goes through the file's event list.
 */
#include "sound/mediasource.h"

#include "core/taskresult.h"

TMediaSource::TMediaSource(QIODevice *device, QObject *parent) : QObject(parent), m_device(device) {}

TMediaSource::~TMediaSource() = default;

void TMediaSource::setPositionRange(int startMs, int endMs)
{
    m_startPosition = startMs;
    m_endPosition = endMs;
}

void TMediaSource::setBeatRange(int startBeat, int endAfterBeat)
{
    m_startBeat = startBeat;
    m_endAfterBeat = endAfterBeat;
}

bool TMediaSource::mediaInfo(int kind, int &value) const
{
    Q_UNUSED(kind)
    value = 0;
    return false;
}

bool TMediaSource::textInfo(int kind, QString &text) const
{
    Q_UNUSED(kind)
    text.clear();
    return false;
}

// A source that does not encode reports success without writing anything.
bool TMediaSource::encode(QIODevice *output, TTaskResult &result)
{
    Q_UNUSED(output)
    result.clear();
    return true;
}

TMidiSource::TMidiSource(QIODevice *device, QObject *parent) : TMediaSource(device, parent) {}

TMidiSource::~TMidiSource() = default;

bool TMidiSource::open(TTaskResult &result)
{
    QIODevice *dev = device();
    // A device already open is used as it is; otherwise it is opened read-only, and a null device
    // fails.
    if (!dev || (!dev->isOpen() && !dev->open(QIODevice::ReadOnly)))
        return result.set(tr("Unable to open midi source for reading."), TTaskResult::etGeneralError);
    // Reset before reading so a failed read leaves length and start index at 0.
    m_duration = 0;
    m_startIndex = 0;
    const QString error = m_midiFile.read(dev);
    if (!error.isEmpty())
        return result.set(error, TTaskResult::etGeneralError);
    // The file is trimmed only when a range is set; otherwise playback starts at index 0.
    if (startPosition() > 0 || endPosition() > 0)
        m_startIndex = m_midiFile.trimToTime(startPosition(), endPosition());
    m_duration = m_midiFile.durationMs();
    // Example: durationMs 60000 with start 10000 gives 50000; a start at or past 60000 leaves
    // 60000.
    if (startPosition() > 0 && startPosition() < m_duration)
        m_duration -= startPosition();
    return true;
}

bool TMidiSource::read(TTaskResult &result)
{
    Q_UNUSED(result)
    return true;
}

bool TMidiSource::seekToStart(TTaskResult &result)
{
    Q_UNUSED(result)
    return true;
}

bool TMidiSource::mediaInfo(int kind, int &value) const
{
    const TKey key = m_midiFile.key();
    switch (kind) {
    case miTonality:
        value = int(key.keyTonality);
        return true;
    case miKeySignature:
        // Sharps count positive and flats negative.
        value = key.keySignature.signedCount();
        return true;
    case miTempo:
        value = m_midiFile.tempo();
        return true;
    case miTimeSig:
        value = int(m_midiFile.timeSig());
        return true;
    default:
        value = 0;
        return false;
    }
}
