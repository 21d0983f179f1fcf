/*
 * Parses the bytes of a Standard MIDI File into one note list per track, plus the file's time
 * signature, key signature and division. readSmf checks the header, then walks each MTrk chunk in
 * turn, adding up delta times, following running status and pairing each note-on with its note-off
 * by channel and key. At the first malformed structure it sets error and returns, keeping the
 * tracks already read. endTick and barTicks then derive lengths from the collected notes and
 * meter.
 */
#pragma once
// A plain Standard MIDI File reader for checking the supplied files, written apart from the
// program's own reader: notes with their start, length, key, channel and velocity per track, the
// meter and key signature of the file, and the division.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <algorithm>

namespace cataloguetest {

struct SmfNote {
    int start;  // in ticks of the file's division
    int length;
    int key;
    int channel; // 1 to 16
    int velocity;
};

struct SmfFile {
    QString error; // empty when the bytes are a well-formed file
    int format = 0;
    int division = 0;
    int meterCount = 0; // 0 when the file has no time signature
    int meterType = 0;
    int keySharps = 0;
    bool keyMinor = false;
    bool hasKey = false;
    QList<QList<SmfNote>> tracks; // in file order, the tempo track first

    int endTick() const
    {
        // Stays 0 when no track holds a note.
        int end = 0;
        for (const auto &track : tracks)
            for (const SmfNote &n : track)
                end = qMax(end, n.start + n.length);
        return end;
    }
    // division counts ticks per quarter, so 6/8 at division 480 gives 6 * 480 * 4 / 8 = 1440 ticks
    // per bar.
    int barTicks() const { return meterType > 0 ? meterCount * division * 4 / meterType : 0; }
};

inline SmfFile readSmf(const QByteArray &bytes)
{
    SmfFile file;
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const int size = bytes.size();
    // Reads count bytes big-endian from offset at, for example 0x01 0xE0 gives 480.
    auto be = [&](int at, int count) {
        int v = 0;
        for (int i = 0; i < count; ++i)
            v = v << 8 | b[at + i];
        return v;
    };
    // The header chunk must declare a length of exactly 6 bytes.
    if (size < 14 || bytes.left(4) != "MThd" || be(4, 4) != 6) {
        file.error = QStringLiteral("no header");
        return file;
    }
    file.format = be(8, 2);
    const int tracks = be(10, 2);
    file.division = be(12, 2);
    int at = 14;
    for (int t = 0; t < tracks; ++t) {
        if (at + 8 > size || bytes.mid(at, 4) != "MTrk") {
            file.error = QStringLiteral("track %1 missing").arg(t);
            return file;
        }
        const int length = be(at + 4, 4);
        const int end = at + 8 + length;
        if (end > size) {
            file.error = QStringLiteral("track %1 cut short").arg(t);
            return file;
        }
        int pos = at + 8, tick = 0, running = 0;
        bool ended = false;
        // Key 60 on channel 1 gives 1 * 128 + 60 = 188, so each channel and key pair has its own
        // slot.
        QMap<int, SmfNote> open; // channel * 128 + key
        QList<SmfNote> notes;
        // Each byte adds seven bits and a set high bit means more follow: 0x81 0x00 gives 128. It
        // returns -1 when no closing byte comes within four bytes or before the chunk ends.
        auto varLen = [&]() {
            int v = 0;
            for (int i = 0; i < 4 && pos < end; ++i) {
                const int c = b[pos++];
                v = v << 7 | (c & 0x7F);
                if (!(c & 0x80))
                    return v;
            }
            return -1;
        };
        while (pos < end && !ended) {
            const int delta = varLen();
            if (delta < 0) {
                file.error = QStringLiteral("bad delta in track %1").arg(t);
                return file;
            }
            // Deltas are summed so that note starts are absolute ticks from the track's beginning.
            tick += delta;
            int status = b[pos];
            if (status == 0xFF) {
                const int type = b[pos + 1];
                pos += 2;
                const int len = varLen();
                // The meter's second byte is a power of two, so 3 gives eighths; a later signature
                // in any track overwrites an earlier one.
                if (type == 0x58 && len == 4) {
                    file.meterCount = b[pos];
                    file.meterType = 1 << b[pos + 1];
                } else if (type == 0x59 && len == 2) {
                    // The sharps byte is signed, so flats come out negative.
                    file.keySharps = qint8(b[pos]);
                    file.keyMinor = b[pos + 1] != 0;
                    file.hasKey = true;
                } else if (type == 0x2F) {
                    ended = true;
                }
                pos += len;
                continue;
            }
            // System exclusive data is skipped by its stated length.
            if (status == 0xF0 || status == 0xF7) {
                ++pos;
                pos += varLen();
                continue;
            }
            // A data byte in status position reuses the last channel status and is left for
            // reading as the first data byte.
            if (status & 0x80) {
                running = status;
                ++pos;
            } else {
                status = running;
            }
            const int kind = status & 0xF0, channel = (status & 0x0F) + 1;
            // Program change and channel pressure carry one data byte, all other channel messages
            // two.
            const int d1 = b[pos], d2 = (kind == 0xC0 || kind == 0xD0) ? 0 : b[pos + 1];
            pos += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            const int id = channel * 128 + d1;
            // A note-on with velocity 0 counts as a note-off.
            if (kind == 0x90 && d2 > 0) {
                if (open.contains(id)) {
                    file.error = QStringLiteral("note %1 struck while sounding").arg(d1);
                    return file;
                }
                open.insert(id, {tick, 0, d1, channel, d2});
            } else if (kind == 0x80 || (kind == 0x90 && d2 == 0)) {
                if (!open.contains(id)) {
                    file.error = QStringLiteral("note %1 released unstruck").arg(d1);
                    return file;
                }
                SmfNote n = open.take(id);
                n.length = tick - n.start;
                notes.append(n);
            }
        }
        // Every track must reach its end-of-track event with no note still sounding.
        if (!ended || !open.isEmpty()) {
            file.error = QStringLiteral("track %1 not closed").arg(t);
            return file;
        }
        // Sorting by start, then key, makes chords compare the same whatever the event order in
        // the file.
        std::sort(notes.begin(), notes.end(), [](const SmfNote &x, const SmfNote &y) {
            return x.start != y.start ? x.start < y.start : x.key < y.key;
        });
        file.tracks.append(notes);
        // The next chunk starts at the declared end, even if bytes remain after end-of-track.
        at = end;
    }
    return file;
}

} // namespace cataloguetest
