#pragma once
// Cuts incoming MIDI bytes into packed short messages and complete system-exclusive messages, packet
// by packet, keeping an unfinished system-exclusive message across packets. Lives on the thread that
// delivers the bytes.
//
// Beyond the plain length table: channel messages in running status (data bytes after a complete
// channel message, as raw MIDI streams send them) are expanded; a stray data byte outside a system-
// exclusive message is dropped instead of collecting; the time-code quarter frame (F1) carries its
// data byte; real-time bytes are passed on wherever they come, even inside another message; any
// other status byte cuts short the message it interrupts (which is dropped), an unfinished system-
// exclusive message included; a system-exclusive message longer than maxSysExBytes is dropped.
#include <QByteArray>
#include <QtGlobal>

#include <functional>

class TMidiByteCutter
{
public:
    using ShortHandler = std::function<void(quint32 message)>;
    using LongHandler = std::function<void(const QByteArray &message)>;

    static const int maxSysExBytes = 1 << 20;

    // Bytes of the message that starts with this byte: a data byte 1, 0x8n-0xBn 3, 0xCn-0xDn 2,
    // 0xEn 3, F0 1, F1 2, F2 3, F3 2, F4-FF 1.
    static int messageLength(quint8 status);

    // A packet whose first byte is a timing clock (F8) or active sensing (FE) is ignored whole; a
    // message cut short by the end of the packet is ignored.
    void cutPacket(const QByteArray &packet, const ShortHandler &onShort, const LongHandler &onLong);
    // Forgets an unfinished system-exclusive message and the running status.
    void reset();
    bool inSysEx() const { return m_inSysEx; }

private:
    QByteArray m_sysEx;
    bool m_inSysEx = false;
    bool m_sysExTooLong = false;
    quint8 m_runningStatus = 0;
};
