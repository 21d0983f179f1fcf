/*
 * Builds the note the sound system plays and keeps its spelling, octave, MIDI number and rest flag
 * in step, whichever setter changes them. exactTicks turns the value, dots and tuplet ratio into
 * ticks. The free functions append ready-made notes, rests and callback markers to a list.
 */
#include "sound/midi/midiplaynote.h"

TMidiPlayNote::TMidiPlayNote(TNoteName name, int oct, int value, bool isRest, int dots, int base, int left,
                             int right, NotationPosition position)
    : TDuration(value, dots, isRest)
{
    tupletBase = base;
    tupletLeft = left;
    tupletRight = right;
    tupletPosition = position;
    octave = oct;
    // A rest keeps its octave but drops the given name, so nnNone and noteNum 0 mark it whatever
    // the caller passed.
    if (isRest) {
        noteName = TNoteNameClass::nnNone;
        noteNum = 0;
    } else {
        noteName = name;
        noteNum = ::noteNumber(name, oct);
    }
}

void TMidiPlayNote::setNote(TNoteName name, int oct)
{
    noteName = name;
    octave = oct;
    // Setting nnNone turns the note into a rest; any real name clears the rest flag and recomputes
    // noteNum.
    if (name == TNoteNameClass::nnNone) {
        rest = true;
        noteNum = 0;
    } else {
        rest = false;
        noteNum = ::noteNumber(name, oct);
    }
}

void TMidiPlayNote::setNoteNumber(int number, bool preferSharps)
{
    // Zero or a negative number clears the note into a rest with octave 0. Otherwise the spelling
    // and octave come from the number, with preferSharps passed on.
    if (number <= 0) {
        rest = true;
        noteNum = 0;
        octave = 0;
        noteName = TNoteNameClass::nnNone;
        return;
    }
    rest = false;
    noteNum = number;
    int oct = 0;
    noteName = noteNameFromNumber(number, preferSharps, oct);
    octave = oct;
}

TPitch TMidiPlayNote::pitch() const
{
    if (!isSounding())
        return TPitch::none();
    return TPitch(noteName, octave);
}

// Markers and notes with no value last 0 ticks. Code 1 gives 1024 and code 5 gives 2048. Each dot
// adds half the previous addition, so a dotted quarter is 256 + 128 = 384. A tuplet scales by
// right/left, so an eighth in 3:2 gives 128 * 2 / 3 ≈ 85.33.
double TMidiPlayNote::exactTicks() const
{
    if (callBack || duration == 0)
        return 0.0;
    const double base = duration == 5 ? 2048.0 : 1024.0 / duration;
    double length = base;
    double added = base / 2.0;
    for (int dot = 0; dot < dotted; ++dot) {
        length += added;
        added /= 2.0;
    }
    if (tupletBase != -1 && tupletLeft != 0 && tupletRight != 0)
        length = length * tupletRight / tupletLeft;
    return length;
}

QString TMidiPlayNote::playToken() const
{
    if (!isSounding() || noteName == TNoteNameClass::nnNone)
        return QString();
    return QStringLiteral("O") + QString::number(octave) + playStringNoteText(noteName);
}

bool TMidiPlayNote::operator==(const TMidiPlayNote &other) const
{
    return callBack == other.callBack && channel == other.channel && noteNum == other.noteNum
           && noteName == other.noteName && octave == other.octave && tied == other.tied
           && velocity == other.velocity && TDuration::operator==(other);
}

void appendNote(TMidiPlayNoteList &list, TNoteName name, int octave, int value, bool isRest, int dots)
{
    list.append(TMidiPlayNote(name, octave, value, isRest, dots));
}

void appendPitch(TMidiPlayNoteList &list, const TPitch &pitch, int value, int dots)
{
    list.append(TMidiPlayNote(pitch.noteName, pitch.octave, value, false, dots));
}

void appendRest(TMidiPlayNoteList &list, int value, int dots)
{
    list.append(TMidiPlayNote(TNoteNameClass::nnNone, 0, value, true, dots));
}

void appendCallback(TMidiPlayNoteList &list)
{
    TMidiPlayNote marker;
    marker.callBack = true;
    list.append(marker);
}
