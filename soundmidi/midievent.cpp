/*
 * Builds TMidiEvent values from play notes and channel data by packing short messages with the
 * midimessage helpers, renders events as debug text, and converts between tempo forms. Note
 * numbers are shifted by the transposition and clamped to 0-127 before packing. Key-signature,
 * time-signature and tempo events carry a plain value in message rather than a MIDI message, so
 * describe reads message directly for them.
 */
#include "soundmidi/midievent.h"

#include "soundmidi/midimessage.h"
#include "theory/timesig.h"

#include <QStringList>
#include <cmath>

namespace midievent_detail {

// Transposed note numbers stay on the keyboard instead of wrapping round to the other end.
int noteKey(int number, int transposition)
{
    // For example, 120 with a transposition of 12 gives 127, not a wrapped number.
    return qBound(0, number + transposition, 127);
}

TMidiEvent event(int tick, int track, int type, quint32 message)
{
    TMidiEvent e;
    e.tick = tick;
    e.track = track;
    e.type = type;
    e.message = message;
    return e;
}

qint64 roundedQuotient(qint64 numerator, qint64 denominator)
{
    // Rounds halves upward for non-negative inputs: 7/2 gives (14 + 2) / 4 = 4, and 5/4 gives 14 /
    // 8 = 1.
    return (2 * numerator + denominator) / (2 * denominator);
}

} // namespace midievent_detail

using namespace midievent_detail;

TMidiEvent TMidiEvent::makeNoteOn(int tick, int track, const TMidiPlayNote &note, int transposition)
{
    return event(tick, track, TMidiEventClass::meNoteOn,
                 midiNoteOn(note.channel, noteKey(note.noteNum, transposition), note.velocity));
}

TMidiEvent TMidiEvent::makeNoteOff(int tick, int track, const TMidiPlayNote &note, int transposition)
{
    // Note-offs are packed as a note-on with velocity 0, which midiIsNoteOff recognises, while
    // type stays meNoteOff for ordering.
    return event(tick, track, TMidiEventClass::meNoteOff,
                 midiNoteOn(note.channel, noteKey(note.noteNum, transposition), 0));
}

TMidiEvent TMidiEvent::makeNoteOff(int tick, int track, int channel, const TPitch &pitch, int transposition)
{
    return event(tick, track, TMidiEventClass::meNoteOff,
                 midiNoteOn(channel, noteKey(pitch.noteNumber(), transposition), 0));
}

TMidiEvent TMidiEvent::makeControl(int tick, int track, int channel, int controller, int value)
{
    return event(tick, track, TMidiEventClass::meControl, midiControlChange(channel, controller, value));
}

TMidiEvent TMidiEvent::makeProgram(int tick, int track, int channel, int program)
{
    return event(tick, track, TMidiEventClass::meProgram, midiProgramChange(channel, program));
}

TMidiEvent TMidiEvent::makePitchBend(int tick, int track, int channel, int value)
{
    return event(tick, track, TMidiEventClass::mePitchBend, midiPitchBend(channel, value));
}

TMidiEvent TMidiEvent::makeKeySig(int tick, int track, const TKey &key)
{
    // The key's code is stored raw, so status(), channel() and the data accessors have no MIDI
    // meaning for this event; key() decodes it.
    return event(tick, track, TMidiEventClass::meKeySig, quint32(key.toCode()));
}

TMidiEvent TMidiEvent::makeSongSelect(int tick, int track, int number)
{
    return event(tick, track, TMidiEventClass::meSongSelect, midiSongSelect(number));
}

TMidiEvent TMidiEvent::makeCallback(int tick, int track)
{
    return event(tick, track, TMidiEventClass::meCallback, 0);
}

TMidiEvent TMidiEvent::makeSysEx(int tick, int track, const QByteArray &bytes)
{
    TMidiEvent e = event(tick, track, TMidiEventClass::meSysEx, 0);
    e.data = bytes;
    return e;
}

TKey TMidiEvent::key() const
{
    if (type == TMidiEventClass::meKeySig)
        return TKey::fromCode(int(message));
    return TKey::defaultMajor();
}

QString TMidiEvent::describe() const
{
    // chan, d1 and d2 are read for every type but mean something only for channel messages.
    const int chan = (message & 0x0F) + 1;
    const int d1 = data1();
    const int d2 = data2();
    auto other = [&](int count) {
        // Prints the status byte, then as many data bytes as count asks for.
        QString text = QStringLiteral("Othr%1: [1] %2").arg(count).arg(int(status()), 2);
        if (count > 1)
            text += QStringLiteral(" [2] %1").arg(d1, 3);
        if (count > 2)
            text += QStringLiteral(" [3] %1").arg(d2, 3);
        return text;
    };
    switch (type) {
    case TMidiEventClass::meSysEx:
        return QStringLiteral("Sysex: [len] %1 [First 20 hex] ").arg(data.size())
               + QString::fromLatin1(data.left(20).toHex());
    case TMidiEventClass::meProgram:
        // The program is shown as 1-128, matching midiProgramChange, which stores program - 1.
        return QStringLiteral("PrgCh: [Chan] %1 [Inst] %2").arg(chan, 2).arg(d1 + 1, 3);
    case TMidiEventClass::meControl:
        return QStringLiteral("CtlCh: [Chan] %1 [Ctrl] %2 [Data] %3").arg(chan, 2).arg(d1).arg(d2);
    case TMidiEventClass::meKeySig:
        return QStringLiteral("KeySg: %1 %2").arg(message).arg(key().name());
    case TMidiEventClass::meTimeSig:
        return QStringLiteral("TimSg: %1").arg(TTimeSigData::instance().timeSigText(TTimeSig(message)));
    case TMidiEventClass::meTempo:
        // A tempo event's message holds microseconds per quarter note.
        return QStringLiteral("Tempo: %1 crotchets / minute").arg(quarterTempoFromMicroseconds(message));
    case TMidiEventClass::meNoteOff:
        return QStringLiteral("Off:   [Chan] %1 [Note] %2 [Vel] %3").arg(chan, 2).arg(d1, 3).arg(d2, 3);
    case TMidiEventClass::meNoteOn:
        return QStringLiteral("On:    [Chan] %1 [Note] %2 [Vel] %3").arg(chan, 2).arg(d1, 3).arg(d2, 3);
    case TMidiEventClass::meCallback:
        return QStringLiteral("Callback");
    case TMidiEventClass::meSongSelect:
        return QStringLiteral("SgSel: %1").arg(d1);
    case TMidiEventClass::meSystem1:
        return other(1);
    case TMidiEventClass::meSystem2:
        return other(2);
    // Pitch bend and pressure events are shown as raw bytes.
    case TMidiEventClass::mePitchBend:
    case TMidiEventClass::mePolyPressure:
    case TMidiEventClass::meChannelPressure:
    case TMidiEventClass::meSystem3:
        return other(3);
    default:
        return QStringLiteral("Unexpected type %1").arg(type);
    }
}

QString TMidiEvent::dumpLine() const
{
    // The tick is padded to 6 places and the message to 8 hexadecimal places.
    return QStringLiteral("Time: %1 Msg: %2 %3").arg(tick, 6).arg(message, 8, 16).arg(describe());
}

int quarterTempoFromMicroseconds(quint32 microseconds)
{
    if (microseconds == 0)
        return 0;
    // A minute is 60,000,000 microseconds, so 500000 gives 120.
    return int(std::floor(60000000.0 / microseconds + 0.5));
}

quint32 microsecondsPerQuarter(double quarterTempo)
{
    // Written as a negated test so that NaN, as well as zero and negatives, returns 0.
    if (!(quarterTempo > 0))
        return 0;
    const double microseconds = std::floor(60000000.0 / quarterTempo + 0.5);
    // Tempo 120 gives 500000. Tempo 3 would need 20,000,000, which is held at 16,777,215.
    return quint32(qBound(1.0, microseconds, double(0xFFFFFF)));
}

int beatTempoFromQuarterTempo(int quarterTempo, TTimeSig timeSig)
{
    const TTimeSigItem &item = TTimeSigData::instance().item(timeSig);
    // A table entry without a beat type returns the tempo unchanged.
    if (item.beatType <= 0)
        return quarterTempo;
    // Multiplies quarters per minute by beatType, then divides by 4, or by 12 in compound time
    // where one beat spans three units. With beatType 8 and compound set, 60 gives 60 * 8 / 12 =
    // 40.
    return int(roundedQuotient(qint64(quarterTempo) * item.beatType, item.compound ? 12 : 4));
}

int quarterTempoFromBeatTempo(int beatTempo, TTimeSig timeSig)
{
    const TTimeSigItem &item = TTimeSigData::instance().item(timeSig);
    if (item.beatType <= 0)
        return beatTempo;
    // The inverse: with beatType 8 and compound set, 40 gives 40 * 3 * 4 / 8 = 60. Each direction
    // rounds, so a round trip can end one away; 61 goes to 41 and back to 62.
    const qint64 beats = item.compound ? qint64(beatTempo) * 3 : beatTempo;
    return int(roundedQuotient(beats * 4, item.beatType));
}
