/*
 * Builds Standard MIDI File bytes piece by piece. file() writes a header whose track count and
 * division come from its arguments, then one MTrk chunk per event list. Each chunk's length is the
 * size of the events plus the end-of-track meta event that track() appends.
 */
#pragma once
// Hand-assembled Standard MIDI File bytes for tests: exactly the bytes a test means, including the
// malformed ones no writer would make.
#include <QByteArray>
#include <QList>

namespace smftest {

// Big-endian, most significant byte first; be(0x1E0, 2) gives 0x01 0xE0.
inline QByteArray be(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// Seven bits per byte, with the high bit set on every byte but the last. 128 becomes 0x81 0x00.
inline QByteArray varLen(quint32 value)
{
    QByteArray out(1, char(value & 0x7F));
    while ((value >>= 7) != 0)
        out.prepend(char((value & 0x7F) | 0x80));
    return out;
}

inline QByteArray chunk(const char *id, const QByteArray &data)
{
    return QByteArray(id, 4) + be(quint32(data.size()), 4) + data;
}

inline QByteArray header(int tracks, int division, int format = 1)
{
    return chunk("MThd", be(format, 2) + be(tracks, 2) + be(division, 2));
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

inline QByteArray endOfTrack()
{
    return bytes({0x00, 0xFF, 0x2F, 0x00});
}

inline QByteArray track(const QByteArray &events)
{
    return chunk("MTrk", events + endOfTrack());
}

inline QByteArray file(int division, const QList<QByteArray> &trackEvents)
{
    QByteArray out = header(trackEvents.size(), division);
    for (const QByteArray &events : trackEvents)
        out += track(events);
    return out;
}

} // namespace smftest
