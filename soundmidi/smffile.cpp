// Standard MIDI Files: reading into and writing from the event list.
#include "soundmidi/smf.h"

#include "theory/timesig.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <cmath>
#include <limits>

namespace smffile_detail {

// Looks up text in the "TSMF" translation context, the same context under which every message
// below is marked with QT_TRANSLATE_NOOP.
QString tr(const char *text)
{
    return QCoreApplication::translate("TSMF", text);
}

// Reads count bytes as an unsigned big-endian number, most significant first, so the bytes 0x01
// 0xE0 give 480. Each byte goes through quint8 so that a byte above 0x7F is not sign-extended into
// the upper bits. Callers pass at most four bytes.
quint32 bigEndian(const char *bytes, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | quint8(bytes[i]);
    return value;
}

// The outcome of reading one chunk from the device.
enum class ChunkRead { Ok, NoMore, CutShort, TooLong };

// Reads an 8-byte chunk head (a 4-byte id and a 4-byte big-endian length), then the body into
// data. Nothing read at all gives NoMore, and a partial head or body gives CutShort. The id and
// length are set before the body is read, so callers can still inspect them on CutShort and
// TooLong.
ChunkRead readChunk(QIODevice *device, QByteArray &id, QByteArray &data, quint32 &length)
{
    const QByteArray head = device->read(8);
    if (head.isEmpty())
        return ChunkRead::NoMore;
    if (head.size() < 8)
        return ChunkRead::CutShort;
    id = head.left(4);
    length = bigEndian(head.constData() + 4, 4);
    // maxChunkLength caps how much one chunk may pull into memory.
    if (length > quint32(TSMF::maxChunkLength)) {
        // Stepped over, so the next chunk is still found where it begins.
        const qint64 target = device->pos() + qint64(length);
        // A sequential device cannot seek, and a target past the end means the body is missing, so
        // both count as cut short.
        if (device->isSequential() || target > device->size())
            return ChunkRead::CutShort;
        device->seek(target);
        return ChunkRead::TooLong;
    }
    data = device->read(length);
    // A short read leaves data holding only the bytes that were present.
    return data.size() == int(length) ? ChunkRead::Ok : ChunkRead::CutShort;
}

// Writes value as a MIDI variable-length number: 7 bits per byte, most significant group first,
// with the top bit set on every byte but the last. For example, 200 becomes 0x81 0x48. Only four
// groups fit, so bits above 28 are dropped; callers check against maxVarLen first.
void appendVarLen(QByteArray &out, quint32 value)
{
    char bytes[4];
    int count = 0;
    bytes[count++] = char(value & 0x7F);
    while ((value >>= 7) != 0 && count < 4)
        bytes[count++] = char((value & 0x7F) | 0x80);
    while (count > 0)
        out.append(bytes[--count]);
}

// Big-endian, most significant byte first.
void append32(QByteArray &out, quint32 value)
{
    out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

// Big-endian, most significant byte first.
void append16(QByteArray &out, quint16 value)
{
    out.append(char(value >> 8)).append(char(value));
}

// Appends the id, the big-endian body length and the body. A body above maxChunkLength, which the
// reader would not take back, is refused and out is left untouched.
bool appendChunk(QByteArray &out, const char *id, const QByteArray &data)
{
    if (data.size() > TSMF::maxChunkLength)
        return false;
    out.append(id, 4);
    append32(out, quint32(data.size()));
    out.append(data);
    return true;
}

// The largest value that four 7-bit groups hold, 268435455.
const quint32 maxVarLen = (1u << 28) - 1;

} // namespace smffile_detail

using namespace smffile_detail;

// ---- reading ------------------------------------------------------------------------------------

QString TSMF::read(QIODevice *device, int maxBar)
{
    // Parses the whole file from device into the event list and returns an empty string on
    // success, or a translated message naming the first problem. The list is cleared first, so
    // after an error it keeps the unsorted events of the tracks read before it. A random-access
    // device is rewound so that reading starts at the header.
    clear();
    if (!device || !device->isReadable() || (!device->isSequential() && !device->seek(0)))
        return tr(QT_TRANSLATE_NOOP("TSMF", "Unable to read MIDI header chunk."));
    QByteArray id;
    QByteArray data;
    quint32 length = 0;
    // The header must be the first chunk. A TooLong header is refused because its fields were
    // stepped over, not read.
    const ChunkRead header = readChunk(device, id, data, length);
    if (header == ChunkRead::NoMore || header == ChunkRead::TooLong
        || (header == ChunkRead::CutShort && id.isEmpty()))
        return tr(QT_TRANSLATE_NOOP("TSMF", "Unable to read MIDI header chunk."));
    // The id and size are checked before CutShort, so a short file that is not MIDI gets the
    // invalid-header message rather than the cut-short one.
    if (id != "MThd" || length < 6 || data.size() < 6)
        return tr(QT_TRANSLATE_NOOP("TSMF", "Invalid MIDI header chunk - not MThd, or at least 6 bytes."));
    if (header == ChunkRead::CutShort)
        return tr(QT_TRANSLATE_NOOP("TSMF", "The MIDI file is cut short in its header chunk."));
    // Bytes 0–1 hold the format, which is not used; bytes 2–3 hold the track count and bytes 4–5
    // the division.
    const int trackCount = int(bigEndian(data.constData() + 2, 2));
    const quint16 division = quint16(bigEndian(data.constData() + 4, 2));
    // Neither a zero division nor a time-code division gives ticks per quarter note to convert from.
    if (division == 0 || (division & 0x8000) != 0)
        return tr(QT_TRANSLATE_NOOP("TSMF",
                                    "Invalid MIDI header chunk - the time division %1 is not in ticks per quarter note."))
            .arg(division);
    // Ticks per quarter note in the file; readTrack converts with it and write puts it back in the
    // header.
    m_division = division;
    m_fromFile = true;

    // The loop counter, from 0, becomes the track id stored on each event.
    for (int track = 0; track < trackCount; ++track) {
        const ChunkRead chunk = readChunk(device, id, data, length);
        if (chunk == ChunkRead::NoMore)
            break; // announced tracks that are not there read as empty
        if (chunk == ChunkRead::CutShort)
            return tr(QT_TRANSLATE_NOOP("TSMF", "The MIDI file is cut short in track %1.")).arg(track);
        if (id != "MTrk")
            return tr(QT_TRANSLATE_NOOP("TSMF", "Invalid MIDI track %1 chunk - not MTrk.")).arg(track);
        if (chunk == ChunkRead::TooLong)
            continue; // too long to hold: an empty track
        const QString error = readTrack(data, track, maxBar);
        if (!error.isEmpty())
            return error;
    }
    // Tracks are appended one after another, so sorting merges them into one time order.
    sortEvents();
    return QString();
}

QString TSMF::readTrack(const QByteArray &chunk, int trackIndex, int maxBar)
{
    // Decodes one MTrk body into events appended to m_events, converting file ticks to the list's
    // 256 ticks per quarter note. Error messages name the track and the byte offset where reading
    // stopped.
    const quint8 *bytes = reinterpret_cast<const quint8 *>(chunk.constData());
    const int size = chunk.size();
    int pos = 0;
    // Running sum of deltas in file ticks, kept in 64 bits so that many large deltas cannot
    // overflow it.
    quint64 fileTick = 0;
    // The last channel status, used for running status; 0 means none is in force.
    quint8 running = 0;
    int bar = 1;

    auto failure = [&](const char *text) {
        return tr(text).arg(trackIndex).arg(pos);
    };
    // A variable-length number of at most four bytes; false when it is longer or cut off.
    bool tooLong = false;
    // Takes 7 bits per byte while the top bit is set and advances pos past what it read. tooLong
    // tells the caller that the failure came from a fifth byte rather than from the end of the
    // data.
    auto varLen = [&](quint32 &value) {
        value = 0;
        for (int count = 0; count < 4; ++count) {
            if (pos >= size)
                return false;
            const quint8 b = bytes[pos++];
            value = value << 7 | (b & 0x7F);
            if ((b & 0x80) == 0)
                return true;
        }
        tooLong = true;
        return false;
    };
    const char *cutShort = QT_TRANSLATE_NOOP("TSMF", "Invalid MIDI track %1 at byte %2 - an event is cut short.");
    const char *longNumber = QT_TRANSLATE_NOOP(
        "TSMF", "Invalid MIDI track %1 at byte %2 - a variable-length number is longer than 4 bytes.");

    // Reserves about one event per three bytes, the size of a typical channel message.
    m_events.reserve(m_events.size() + size / 3);
    while (pos < size) {
        quint32 delta = 0;
        if (!varLen(delta))
            return failure(tooLong ? longNumber : cutShort);
        fileTick += delta;
        // Rounds fileTick × 256 / division to the nearest tick, halves up. At division 480, file
        // tick 240 gives (122880 + 480) / 960 = 128.
        const quint64 listTick = (fileTick * 512 + m_division) / (2 * quint64(m_division));
        // List ticks are stored as int.
        if (listTick > quint64(std::numeric_limits<int>::max()))
            return failure(QT_TRANSLATE_NOOP("TSMF", "Invalid MIDI track %1 at byte %2 - the track is too long."));
        // A delta at the very end, with no status byte after it.
        if (pos >= size)
            return failure(cutShort);
        // The bar of the event, from the time signature in force before it.
        const int barTicks = m_fileBarTicks;
        // m_fileBarTicks stays zero until a time signature is read, so every event before that
        // keeps bar 1.
        if (barTicks > 0)
            bar = int(qMin<quint64>(fileTick / quint64(barTicks) + 1, quint64(std::numeric_limits<int>::max())));

        quint8 status = bytes[pos];
        // A data byte where a status is expected reuses the running status and is not consumed, so
        // it is read again as the first data byte.
        if (status < 0x80) {
            if (running == 0)
                return failure(QT_TRANSLATE_NOOP("TSMF",
                                                 "Invalid MIDI track %1 at byte %2 - a data byte has no status byte."));
            status = running;
        } else {
            ++pos;
            // Channel statuses set the running status. SysEx and system common (0xF0–0xF7) cancel
            // it. Real-time bytes and meta (0xF8–0xFF) leave it in force.
            if (status < 0xF0)
                running = status;
            else if (status <= 0xF7)
                running = 0;
        }

        TMidiEvent event;
        event.tick = int(listTick);
        event.track = trackIndex;
        bool keep = false;
        // Takes count data bytes at pos, refusing them if they run past the track or if any has
        // its top bit set; pos moves only on success.
        auto dataBytes = [&](int count, quint8 &d1, quint8 &d2) {
            d1 = d2 = 0;
            if (pos + count > size)
                return false;
            for (int i = 0; i < count; ++i)
                if (bytes[pos + i] & 0x80)
                    return false;
            d1 = bytes[pos];
            if (count > 1)
                d2 = bytes[pos + 1];
            pos += count;
            return true;
        };
        const char *badData = QT_TRANSLATE_NOOP(
            "TSMF", "Invalid MIDI track %1 at byte %2 - an event is cut short or its data bytes are not data.");

        if (status < 0xF0) {
            const int kind = status & 0xF0;
            // Program change and channel pressure carry one data byte; the other channel messages
            // carry two.
            const int count = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            quint8 d1 = 0, d2 = 0;
            if (!dataBytes(count, d1, d2))
                return failure(badData);
            // Packs the status, first and second data bytes into the low three bytes of message.
            event.message = quint32(status) | quint32(d1) << 8 | quint32(d2) << 16;
            keep = true;
            switch (kind) {
            case 0x80: event.type = TMidiEventClass::meNoteOff; break;
            // A note-on with velocity 0 counts as a note-off.
            case 0x90: event.type = d2 == 0 ? TMidiEventClass::meNoteOff : TMidiEventClass::meNoteOn; break;
            case 0xA0: event.type = TMidiEventClass::mePolyPressure; break;
            case 0xB0: event.type = TMidiEventClass::meControl; break;
            case 0xC0: event.type = TMidiEventClass::meProgram; break;
            case 0xD0: event.type = TMidiEventClass::meChannelPressure; break;
            default: event.type = TMidiEventClass::mePitchBend; break;
            }
        } else if (status == 0xF0 || status == 0xF7) {
            quint32 length = 0;
            if (!varLen(length))
                return failure(tooLong ? longNumber : cutShort);
            if (length > quint32(size - pos))
                return failure(QT_TRANSLATE_NOOP(
                    "TSMF", "Invalid MIDI track %1 at byte %2 - a SysEx event is longer than the track."));
            // Only 0xF0 SysEx is kept, and only when m_keepSysEx is set; 0xF7 packets and empty
            // SysEx are stepped over by their length.
            if (status == 0xF0 && m_keepSysEx && length > 0) {
                event.type = TMidiEventClass::meSysEx;
                // The file's data omits the leading 0xF0, so it is put back to form a complete
                // message.
                event.data = QByteArray(1, char(0xF0)) + chunk.mid(pos, int(length));
                keep = true;
            }
            pos += int(length);
        } else if (status == 0xFF) {
            if (pos >= size)
                return failure(cutShort);
            const quint8 metaType = bytes[pos++];
            quint32 length = 0;
            if (!varLen(length))
                return failure(tooLong ? longNumber : cutShort);
            if (length > quint32(size - pos))
                return failure(QT_TRANSLATE_NOOP(
                    "TSMF", "Invalid MIDI track %1 at byte %2 - a meta event is longer than the track."));
            const quint8 *meta = bytes + pos;
            pos += int(length);
            // A meta event shorter than its fields is dropped; its length still moves past it.
            if (metaType == 0x59 && length >= 2) {
                // A signed count of sharps (positive) or flats (negative) plus a minor flag;
                // values outside these ranges drop the event.
                const int sf = qint8(meta[0]);
                const int mi = meta[1];
                if (sf >= -7 && sf <= 7 && (mi == 0 || mi == 1)) {
                    // Minor is taken as harmonic minor.
                    const TKey key(mi == 0 ? TTonalityClass::tonMajor : TTonalityClass::tonHarmonicMinor, qAbs(sf),
                                   sf > 0);
                    event.type = TMidiEventClass::meKeySig;
                    event.message = quint32(key.toCode());
                    keep = true;
                    // The file-wide key is the last key signature within the first 1000 file
                    // ticks, or otherwise the first one found.
                    if (fileTick < 1000 || m_key.keyTonality == TTonalityClass::tonNone)
                        m_key = key;
                }
            } else if (metaType == 0x58 && length >= 2) {
                const int count = meta[0];
                // The denominator is stored as a power of two, so 2 gives 4; an exponent of 8 or
                // more is refused.
                const int beatType = meta[1] < 8 ? 1 << meta[1] : 0;
                const TTimeSig type = beatType > 0 ? TTimeSigData::instance().typeFor(count, beatType)
                                                   : TTimeSigClass::tsNone;
                if (type != TTimeSigClass::tsNone) {
                    event.type = TMidiEventClass::meTimeSig;
                    event.message = quint32(type);
                    keep = true;
                    if (fileTick < 1000 || m_timeSig == TTimeSigClass::tsNone) {
                        m_timeSig = type;
                        // Bar length in file ticks is numerator × division × 4 / denominator. For
                        // example, 3/4 at division 480 gives 1440, and so does 6/8.
                        m_fileBarTicks = int(qMin<quint64>(quint64(count) * m_division * 4 / quint64(beatType),
                                                           quint64(std::numeric_limits<int>::max())));
                    }
                }
            } else if (metaType == 0x51 && length >= 1 && length <= 4) {
                // Microseconds per quarter note, big-endian; an event holding zero is dropped.
                const quint32 microseconds = bigEndian(reinterpret_cast<const char *>(meta), int(length));
                if (microseconds > 0) {
                    event.type = TMidiEventClass::meTempo;
                    event.message = microseconds;
                    keep = true;
                    // The file tempo is taken only from tempo events in the first 1000 file ticks,
                    // and only once a time signature is known, because it is stored as a beat
                    // tempo of that signature.
                    if (fileTick < 1000 && m_timeSig != TTimeSigClass::tsNone) {
                        const int tempo = beatTempoFromQuarterTempo(
                            int(std::floor(60000000.0 / microseconds + 0.5)), m_timeSig);
                        if (tempo > 0)
                            m_tempo = tempo;
                    }
                }
            }
        } else {
            // System common and real-time bytes.
            quint8 d1 = 0, d2 = 0;
            // Song position (0xF2) has two data bytes, 0xF1 and song select (0xF3) have one, and
            // the other statuses have none.
            const int count = status == 0xF2 ? 2 : (status == 0xF1 || status == 0xF3 ? 1 : 0);
            if (!dataBytes(count, d1, d2))
                return failure(badData);
            event.type = count == 2 ? TMidiEventClass::meSystem3
                                    : (count == 1 ? TMidiEventClass::meSystem2 : TMidiEventClass::meSystem1);
            event.message = quint32(status) | quint32(d1) << 8 | quint32(d2) << 16;
            keep = true;
        }
        // Dropped meta and SysEx events have still advanced pos and fileTick.
        if (!keep)
            continue;
        int eventBar = bar;
        // A note ending exactly on a bar line belongs to the bar it ends.
        if (event.type == TMidiEventClass::meNoteOff && barTicks > 0 && fileTick > 0
            && fileTick % quint64(barTicks) == 0)
            eventBar = qMax(1, bar - 1);
        event.bar = eventBar;
        // m_barCount counts bars even past maxBar.
        m_barCount = qMax(m_barCount, eventBar);
        // A negative maxBar keeps every bar. Events beyond maxBar are parsed but not stored.
        if (maxBar < 0 || eventBar <= maxBar)
            m_events.append(event);
    }
    return QString();
}

// Opens the file read-only and reads it, putting a line that names the file before any read error.
QString TSMF::loadFile(const QString &fileName, int maxBar)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return tr(QT_TRANSLATE_NOOP("TSMF", "Unable to open MIDI file %1")).arg(fileName);
    const QString error = read(&file, maxBar);
    if (!error.isEmpty())
        return tr(QT_TRANSLATE_NOOP("TSMF", "Unable to load MIDI file %1")).arg(fileName) + QLatin1Char('\n') + error;
    return QString();
}

QString TSMF::loadResource(const QString &name, int maxBar)
{
    // A Qt resource path under ":/midi/".
    return loadFile(QStringLiteral(":/midi/") + name, maxBar);
}

QString TSMF::loadBlob(const QByteArray &bytes, int maxBar)
{
    // QBuffer takes a non-const QByteArray pointer, hence the local copy of the const argument.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return tr(QT_TRANSLATE_NOOP("TSMF", "Unable to open MIDI blob"));
    return read(&buffer, maxBar);
}

// ---- writing ------------------------------------------------------------------------------------

bool TSMF::hasHeaderEventsOnTrack0() const
{
    // Returns true when track 0 already holds a key, time signature or tempo event; write then
    // adds no separate tempo track.
    for (const TMidiEvent &event : m_events)
        if (event.track == 0
            && (event.type == TMidiEventClass::meKeySig || event.type == TMidiEventClass::meTimeSig
                || event.type == TMidiEventClass::meTempo))
            return true;
    return false;
}

namespace smffile_detail {

// Writes a time-signature meta event with a 4-byte body and no delta. The denominator is written
// as its power of two, and any beat type other than 2, 4, 8 or 16 is written as 4. The 24 and 8
// are the standard MIDI clocks per metronome click and 32nd notes per quarter.
void appendTimeSig(QByteArray &out, TTimeSig type)
{
    const TTimeSigItem &item = TTimeSigData::instance().item(type);
    int dd = 2;
    switch (item.beatType) {
    case 2: dd = 1; break;
    case 4: dd = 2; break;
    case 8: dd = 3; break;
    case 16: dd = 4; break;
    default: break;
    }
    out.append(char(0xFF)).append(char(0x58)).append(char(4)).append(char(item.beatCount)).append(char(dd));
    out.append(char(24)).append(char(8));
}

void appendKeySig(QByteArray &out, const TKey &key)
{
    // A signed accidental count, the same form that readTrack accepts.
    out.append(char(0xFF)).append(char(0x59)).append(char(2)).append(char(qint8(key.keySignature.signedCount())));
    out.append(char(key.keyTonality == TTonalityClass::tonHarmonicMinor ? 1 : 0));
}

void appendTempo(QByteArray &out, quint32 microseconds)
{
    // Three big-endian bytes of microseconds per quarter note; the value's top byte is not
    // written.
    out.append(char(0xFF)).append(char(0x51)).append(char(3));
    out.append(char(microseconds >> 16)).append(char(microseconds >> 8)).append(char(microseconds));
}

// The delta, then meta type 0x2F with zero length.
void appendEndOfTrack(QByteArray &out, quint32 delta = 0)
{
    appendVarLen(out, delta);
    out.append(char(0xFF)).append(char(0x2F)).append(char(0));
}

} // namespace smffile_detail

void TSMF::writeTempoTrack(QByteArray &out) const
{
    // Every event here is at delta 0, all at the track's start, in the order time signature, key,
    // tempo.
    if (m_timeSig != TTimeSigClass::tsNone) {
        out.append(char(0));
        appendTimeSig(out, m_timeSig);
    }
    if (m_key.keyTonality != TTonalityClass::tonNone) {
        out.append(char(0));
        appendKeySig(out, m_key);
    }
    if (m_tempo > 0) {
        // m_tempo is a beat tempo, so it is converted back to quarter notes per minute when a time
        // signature is known.
        const int quarter = m_timeSig != TTimeSigClass::tsNone ? quarterTempoFromBeatTempo(m_tempo, m_timeSig) : m_tempo;
        if (quarter > 0) {
            out.append(char(0));
            appendTempo(out, microsecondsPerQuarter(quarter));
        }
    }
    appendEndOfTrack(out);
}

bool TSMF::writeTrackEvents(QByteArray &out, int trackId) const
{
    // previous is the file tick of the last written event; last is the latest file tick of any
    // event on the track, written or not.
    quint64 previous = 0;
    quint64 last = 0;
    // Notes sounding per channel and key. The list marks a rest with a note-off that no note-on
    // opened (so that the list's end covers a trailing rest); a file holds only note-offs that end a
    // note, and its End of Track keeps the rest's length.
    QVector<int> sounding(16 * 128, 0);
    for (const TMidiEvent &event : m_events) {
        // Callback events exist only in the list and are not written.
        if (event.track != trackId || event.type == TMidiEventClass::meCallback)
            continue;
        // A SysEx event makes this track, and so the whole write, fail.
        if (event.type == TMidiEventClass::meSysEx)
            return false;
        // Rounded, as reading rounds back: cut down, a triplet note at 341 of 256 to the quarter would be
        // written at 319 of 240 instead of 320, a tick early in the file and one tick off when read again.
        const quint64 fileTick = (quint64(qMax(0, event.tick)) * m_division + 128) / 256;
        // last is updated before any event is skipped, so a skipped rest note-off still sets where
        // End of Track falls.
        last = qMax(last, fileTick);
        const quint8 status = quint8(event.message & 0xFF);
        if (event.type == TMidiEventClass::meNoteOn || event.type == TMidiEventClass::meNoteOff) {
            // The index is channel × 128 + key number.
            const int key = (status & 0x0F) * 128 + int((event.message >> 8) & 0x7F);
            const bool ends = event.type == TMidiEventClass::meNoteOff || ((event.message >> 16) & 0x7F) == 0;
            if (ends) {
                // A note-off that closes no note is a rest marker and is left out.
                if (sounding[key] == 0)
                    continue;
                --sounding[key];
            } else {
                ++sounding[key];
            }
        }
        // An event whose tick is earlier than previous is written with delta 0.
        const quint64 delta = fileTick > previous ? fileTick - previous : 0;
        // A larger gap cannot be written as a four-byte delta.
        if (delta > maxVarLen)
            return false;
        // A status that would read back as SysEx or meta would corrupt the track.
        if (event.type != TMidiEventClass::meKeySig && event.type != TMidiEventClass::meTimeSig
            && event.type != TMidiEventClass::meTempo && (status < 0x80 || status == 0xF0 || status == 0xF7 || status == 0xFF))
            continue;
        appendVarLen(out, quint32(delta));
        previous = qMax(previous, fileTick);
        switch (event.type) {
        case TMidiEventClass::meKeySig: appendKeySig(out, event.key()); break;
        case TMidiEventClass::meTimeSig: appendTimeSig(out, TTimeSig(event.message)); break;
        case TMidiEventClass::meTempo: appendTempo(out, event.message); break;
        default: {
            out.append(char(status));
            // meSystem1 events carry only the status byte.
            if (event.type == TMidiEventClass::meSystem1)
                break;
            out.append(char((event.message >> 8) & 0x7F));
            // Channel messages from 0x80 to 0xBF and pitch bend take a second data byte; program
            // change and channel pressure do not. For system statuses the event type decides.
            const bool second = (status >= 0x80 && status <= 0xBF) || status >= 0xE0;
            if (second && event.type != TMidiEventClass::meSongSelect && event.type != TMidiEventClass::meSystem2)
                out.append(char((event.message >> 16) & 0x7F));
            break;
        }
        }
    }
    // The End of Track delta carries the gap up to the last event, which keeps a trailing rest's
    // length. For example, last 2048 and previous 1536 give a delta of 512.
    if (last - previous > maxVarLen)
        return false;
    appendEndOfTrack(out, quint32(last - previous));
    return true;
}

bool TSMF::write(QIODevice *device)
{
    // Builds the whole file in memory first, so nothing reaches the device unless every track
    // encodes. Returns true only if all the bytes were written.
    if (!device || !device->isWritable())
        return false;
    const QList<int> ids = trackIds();
    const bool tempoTrack = !hasHeaderEventsOnTrack0();
    QByteArray out;
    QByteArray header;
    // Format 1: several tracks played together.
    append16(header, 1);
    append16(header, quint16(ids.size() + (tempoTrack ? 1 : 0)));
    append16(header, m_division);
    // The header is 6 bytes, so appendChunk cannot refuse it.
    appendChunk(out, "MThd", header);
    if (tempoTrack) {
        QByteArray track;
        writeTempoTrack(track);
        appendChunk(out, "MTrk", track);
    }
    // Track ids are not stored in the file, so on reading the tracks are renumbered from 0, or
    // from 1 after an added tempo track.
    for (int id : ids) {
        QByteArray track;
        if (!writeTrackEvents(track, id) || !appendChunk(out, "MTrk", track))
            return false;
    }
    return device->write(out) == out.size();
}

bool TSMF::saveFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const bool ok = write(&file);
    // Closing flushes buffered data, so the error is checked afterwards.
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

// Encodes into memory. *ok, when given, reports success, and an empty array is returned on
// failure.
QByteArray TSMF::toBytes(bool *ok)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool written = write(&buffer);
    if (ok)
        *ok = written;
    return written ? bytes : QByteArray();
}
