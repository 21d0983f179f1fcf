#pragma once
// One timed MIDI event of an event list: a packed short message (or a key, time-signature or tempo
// value, or SysEx bytes), its tick (1024 to a whole note), type, track id and bar number.
#include "soundmidi/midiplaynote.h"
#include "theory/key.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class TMidiEventClass
{
    Q_GADGET
public:
    // The numbers order events at one tick (see TSMF::sortEvents).
    enum Type : qint32 {
        meSysEx = 0, meProgram = 1, meControl = 2, meKeySig = 3, meTimeSig = 4, meTempo = 5, meNoteOff = 6,
        meNoteOn = 7, meCallback = 8, meSongSelect = 9, mePitchBend = 10, mePolyPressure = 11,
        meChannelPressure = 12, meSystem1 = 13, meSystem2 = 14, meSystem3 = 15
    };
    Q_ENUM(Type)
};
using TMidiEventType = TMidiEventClass::Type;

class TMidiEvent
{
public:
    static TMidiEvent makeNoteOn(int tick, int track, const TMidiPlayNote &note, int transposition);
    static TMidiEvent makeNoteOff(int tick, int track, const TMidiPlayNote &note, int transposition);
    static TMidiEvent makeNoteOff(int tick, int track, int channel, const TPitch &pitch, int transposition);
    static TMidiEvent makeControl(int tick, int track, int channel, int controller, int value);
    static TMidiEvent makeProgram(int tick, int track, int channel, int program);
    static TMidiEvent makePitchBend(int tick, int track, int channel, int value);
    static TMidiEvent makeKeySig(int tick, int track, const TKey &key);
    static TMidiEvent makeSongSelect(int tick, int track, int number);
    static TMidiEvent makeCallback(int tick, int track);
    static TMidiEvent makeSysEx(int tick, int track, const QByteArray &bytes);

    quint8 status() const { return quint8(message & 0xFF); }
    int channel() const { return (message & 0x0F) + 1; }
    int data1() const { return (message >> 8) & 0xFF; }
    int data2() const { return (message >> 16) & 0xFF; }
    // The key of a key-signature event; C major for any other event.
    TKey key() const;
    QString describe() const;
    QString dumpLine() const;

    bool operator==(const TMidiEvent &o) const
    {
        return message == o.message && tick == o.tick && type == o.type && track == o.track && bar == o.bar
               && data == o.data;
    }

    quint32 message = 0;
    int tick = 0;
    int type = TMidiEventClass::meNoteOff;
    int track = 1;
    int bar = 1;
    QByteArray data;
};

// Rounded to the nearest integer, halves upward; 0 for 0 microseconds.
int quarterTempoFromMicroseconds(quint32 microseconds);
// A tempo event's microseconds per quarter note, rounded and kept within the event's three bytes (a tempo
// below 3.6 quarter notes per minute gives the slowest the event can hold); 0 for no tempo.
quint32 microsecondsPerQuarter(double quarterTempo);
// Beats of the time signature per minute from quarter notes per minute, and back.
int beatTempoFromQuarterTempo(int quarterTempo, TTimeSig timeSig);
int quarterTempoFromBeatTempo(int beatTempo, TTimeSig timeSig);
