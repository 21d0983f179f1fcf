#pragma once
// The value types melodies and rhythms are composed in: a scale degree with an octave, the note of a
// generated melody or rhythm, a bar of notes, the bars of a melody and a note's position in them
// (bar and note counted from 1; (-1, -1) is no position).
#include "soundmidi/midiplaynote.h"
#include "theory/duration.h"
#include "generators/pointerlist.h"
#include "theory/key.h"
#include "theory/scadeg.h"
#include "theory/timesigtype.h"

#include <QList>
#include <QString>

// A scale degree with the octave of its pitch (octave 5 holds middle C). Stepping changes octave at
// the tonic, so in C major and C minor degree 7 of octave 4 lies directly below degree 1 of octave 5.
class TMel_ScaDeg : public TScaDeg
{
public:
    TMel_ScaDeg(int degree = 0, int accidentalSteps = 0, int octaveNumber = 0)
        : TScaDeg(degree, accidentalSteps), octave(octaveNumber)
    {
    }

    bool isEqual(const TMel_ScaDeg *other) const;
    // Height of `other` against this degree: 0 higher, 1 lower, 3 the same (accidentals ignored).
    int compare(const TMel_ScaDeg &other) const;
    // One scale step up (direction 0) or down (1) within the tonality; degree 7 of harmonic minor
    // carries the raised accidental. A source without a degree, or another direction, gives (0, 0, 0).
    static TMel_ScaDeg stepped(const TMel_ScaDeg &source, TTonality tonality, int direction);
    int semitonesTo(const TKey &key, const TMel_ScaDeg &other) const;
    TIntervalName intervalTo(const TKey &key, const TMel_ScaDeg &other) const;
    // Semitone number of the degree's note in the key at its octave; 0 without a note.
    int noteNumberIn(const TKey &key) const;
    // "+3" for octave 6, "-5" for octave 4, "1" for any other octave.
    QString text() const;
    // The 11 maximum intervals of melody levels, "Major 2nd" to "Perfect 8ve" (2 to 12 semitones).
    static QString maxIntervalName(int index);
    static int maxIntervalCount() { return 11; }

    qint32 octave = 0;
};

// Steps of a tonality (7, or 5 for the pentatonic ones), from the loaded tonality data when it is there.
int tonalityStepCount(TTonality tonality);

class TMel_ScaDegList : public TGenPointerList<TMel_ScaDeg>
{
public:
    explicit TMel_ScaDegList(bool owning = true) : TGenPointerList<TMel_ScaDeg>(owning) {}

    TMel_ScaDeg *findDegree(int degree) const;
    TMel_ScaDeg *find(int degree, int octave) const;
    TMel_ScaDeg *findStep(TTonality tonality, int direction, const TMel_ScaDeg *from) const;
    bool sameDegrees(const QList<int> &numbers) const;
    bool degreesWithin(const QList<int> &numbers) const;
};

class TMel_Note
{
public:
    TMel_Note();
    // A note made from a rhythm: no degree chosen yet (degree and octave -1).
    TMel_Note(const TDuration &length, int fragmentIndex);

    TDuration duration;
    TMel_ScaDeg scaDeg;
    int fragment = 0;
    TPitch pitch = TPitch(TNoteNameClass::nnNone, 5);
    QString mark;

    bool isRest() const { return duration.rest; }
};

// One bar: notes in time order.
class TMel_NoteList : public TGenPointerList<TMel_Note>
{
public:
    explicit TMel_NoteList(bool owning = true) : TGenPointerList<TMel_Note>(owning) {}

    void appendRhythm(const QString &text, int fragment = 0);
    void appendPlayNotes(const TMidiPlayNoteList &playNotes, int fragment = 0);
    void copyFrom(const TMel_NoteList &other);
    TMel_Note *take(int i) { return i >= 0 && i < count() ? takeAt(i) : nullptr; }

    // Length in ticks: a tuplet group counts its span once, other notes their plain length.
    int ticks() const;
    static bool fillsBar(TTimeSig timeSig, const TMel_NoteList &bar);
    static bool fillsBar(TTimeSig timeSig, const QString &rhythm);
    bool isAllRests() const;
    bool sameDurations(const QList<TDuration> &durations) const;
    // One play note per note: with a key the degree's note at the note's octave on channel 1,
    // without one the fixed note number on channel 10; rests stay rests.
    void playNotes(TMidiPlayNoteList &out, int noteNumber, const TKey *key) const;
};

struct TMel_Position
{
    TMel_Position(int barNumber = -1, int noteNumber = -1) : bar(barNumber), note(noteNumber) {}
    bool isNone() const { return bar < 1 || note < 1; }
    bool operator==(const TMel_Position &o) const { return bar == o.bar && note == o.note; }
    bool operator!=(const TMel_Position &o) const { return !(*this == o); }
    static TMel_Position none() { return TMel_Position(); }

    int bar = -1;
    int note = -1;
};

// The bars of a melody; with an anacrusis the first bar is the incomplete one.
class TMel_BarList : public TGenPointerList<TMel_NoteList>
{
public:
    explicit TMel_BarList(bool owning = true) : TGenPointerList<TMel_NoteList>(owning) {}

    TMel_NoteList *bar(int i) const { return value(i); }
    void appendRhythm(const QString &text);

    // Bars without notes are stepped over.
    TMel_Position nextPosition(const TMel_Position &p) const;
    TMel_Position prevPosition(const TMel_Position &p) const;
    // Steps until the note there is a rest exactly when `rest` is set; none when the bars run out.
    TMel_Position nextNote(const TMel_Position &p, bool rest) const;
    TMel_Position prevNote(const TMel_Position &p, bool rest) const;
    TMel_Note *noteAt(const TMel_Position &p) const;
    TMel_ScaDeg *scaDegAt(const TMel_Position &p) const;
    // Ticks from the start of bar `barNumber` to the start of note `noteNumber` (both from 1).
    int offsetInBar(int barNumber, int noteNumber) const;
    bool hasRest() const;
    bool hasTripletQuaver() const;
    void octaveUp();
    void octaveDown();
};
