/*
 * Splits MIDI byte packets into messages with a small state machine. m_inSysEx and m_sysEx carry a
 * system-exclusive message across packets, and m_runningStatus lets bare data bytes repeat the
 * last channel message. messageLength tells how many data bytes each status needs, and cutPacket
 * walks each packet once from start to end.
 */
#include "sound/mididevices/midibytecutter.h"

int TMidiByteCutter::messageLength(quint8 status)
{
    // Example: 0x93 gives 3, 0xC5 gives 2, 0xF2 gives 3 and 0xF6 gives 1.
    if (status < 0x80)
        return 1;
    switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
        return 3;
    case 0xC0:
    case 0xD0:
        return 2;
    default:
        break;
    }
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    default:
        return 1;
    }
}

void TMidiByteCutter::reset()
{
    m_sysEx.clear();
    m_inSysEx = false;
    m_sysExTooLong = false;
    m_runningStatus = 0;
}

void TMidiByteCutter::cutPacket(const QByteArray &packet, const ShortHandler &onShort, const LongHandler &onLong)
{
    const int size = packet.size();
    if (size == 0)
        return;
    const auto *p = reinterpret_cast<const quint8 *>(packet.constData());
    // Only the first byte is tested; the rest of such a packet is dropped with it.
    if (p[0] == 0xF8 || p[0] == 0xFE)
        return;
    // Gathers the data bytes of a message from offset on; real-time bytes among them are passed on
    // as they come. False (offset left at the byte that stopped it) when the packet ends first or
    // another status byte cuts the message short.
    auto gather = [&](int &offset, int count, quint32 &message) {
        // The status fills the low byte, so data bytes land at bits 8 and 16: 90 3C 40 packs to
        // 0x00403C90.
        int shift = 8;
        while (count > 0) {
            if (offset >= size)
                return false;
            const quint8 b = p[offset];
            if (b >= 0xF8) {
                onShort(b);
                ++offset;
                continue;
            }
            if (b >= 0x80)
                return false;
            message |= quint32(b) << shift;
            shift += 8;
            --count;
            ++offset;
        }
        return true;
    };
    auto endSysEx = [this] {
        m_sysEx.clear();
        m_inSysEx = false;
        m_sysExTooLong = false;
    };
    int offset = 0;
    while (offset < size) {
        const quint8 b = p[offset];
        if (b < 0x80) {
            if (m_inSysEx) {
                if (!m_sysExTooLong) {
                    m_sysEx.append(char(b));
                    // Once over the limit, the bytes gathered so far are cleared and later bytes
                    // are ignored until F7 or another status ends the message.
                    if (m_sysEx.size() >= maxSysExBytes) {
                        m_sysExTooLong = true;
                        m_sysEx.clear();
                    }
                }
                ++offset;
            } else if (m_runningStatus) {
                // Running status: after 90 3C 40, the bytes 3E 40 give 0x00403E90.
                quint32 message = m_runningStatus;
                if (gather(offset, messageLength(m_runningStatus) - 1, message))
                    onShort(message);
                else if (offset >= size)
                    return;
            } else {
                // A data byte with no status to belong to is skipped.
                ++offset;
            }
            continue;
        }
        if (b >= 0xF8) {
            // Real time: may come anywhere, even inside a system-exclusive message.
            onShort(b);
            ++offset;
            continue;
        }
        if (b == 0xF7) {
            if (m_inSysEx && !m_sysExTooLong) {
                m_sysEx.append(char(b));
                onLong(m_sysEx);
            }
            endSysEx();
            m_runningStatus = 0;
            ++offset;
            continue;
        }
        // Any other status ends an unfinished system-exclusive message.
        endSysEx();
        ++offset;
        if (b == 0xF0) {
            m_inSysEx = true;
            m_sysEx.append(char(b));
            m_runningStatus = 0;
            continue;
        }
        // Only channel statuses (below F0) are kept as running status; F1 to F6 clear it.
        m_runningStatus = b < 0xF0 ? b : 0;
        quint32 message = b;
        if (gather(offset, messageLength(b) - 1, message))
            onShort(message);
        else if (offset >= size)
            return;
    }
}
