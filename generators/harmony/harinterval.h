#pragma once
// Intervals measured in steps of the key's scale rather than semitones: an interval number (1 unison,
// 8 octave, above 8 compound) with an alteration of the upper note against the lower one; a scale
// degree placed in an octave; and the directed motion from one placed degree to another.
#include "theory/scadeg.h"

#include <QList>
#include <QPair>
#include <QString>

// The interval number lives in the degree field, the alteration in the accidental field.
class THar_Interval : public TScaDeg
{
public:
    THar_Interval(int number = 1, int alteration = 0) : TScaDeg(number, alteration) {}

    int number() const { return scaleDegree; }
    int alteration() const { return accidental; }

    bool isCompound() const { return scaleDegree > 8; }
    // Unison, fourth, fifth, octave and their compounds, unaltered.
    bool isPerfect() const;
    bool isWithinOctave() const { return scaleDegree >= 1 && scaleDegree <= 8; }
    bool isSimple() const { return scaleDegree >= 1 && scaleDegree <= 7; }
    bool isTritone() const;
    // Numbers of 9 and more fold into the octave; the octave itself stays.
    void foldAboveOctave();
    // Numbers of 8 and more fold to 1..7.
    void foldToSimple();
    static THar_Interval foldedAboveOctave(const THar_Interval &other);
    static THar_Interval foldedToSimple(const THar_Interval &other);
    // The number as a digit string, then the alteration in brackets when it is not 0: "3(-1)".
    QString numberText() const;

    static const THar_Interval Unison;
    static const THar_Interval LoweredSecond;
    static const THar_Interval Second;
    static const THar_Interval RaisedSecond;
    static const THar_Interval LoweredThird;
    static const THar_Interval Third;
    static const THar_Interval Fourth;
    static const THar_Interval RaisedFourth;
    static const THar_Interval LoweredFifth;
    static const THar_Interval Fifth;
    static const THar_Interval LoweredSixth;
    static const THar_Interval Sixth;
    static const THar_Interval LoweredSeventh;
    static const THar_Interval Seventh;
    static const THar_Interval Octave;
};

// A scale degree in an octave that runs from degree 1 up to degree 7; ordered by octave, degree and
// accidental. The flag travels with every copy and means nothing here.
class THar_PlacedDegree
{
public:
    THar_PlacedDegree() = default;
    THar_PlacedDegree(const TScaDeg &degree, int octave, bool flag = false)
        : degree(degree), octave(octave), flag(flag)
    {
    }

    // Steps the degree up (down) by the interval's number less one and adds (subtracts) its
    // alteration; nothing happens unless both the degree and the interval number lie in 1..7.
    void moveUp(const THar_Interval &interval);
    void moveDown(const THar_Interval &interval);
    // "4.5": octave, a point, the degree; "3.7(-1)" for a lowered seventh degree in octave 3.
    QString text() const;

    static QList<THar_PlacedDegree> makeChord();
    static QList<QPair<THar_PlacedDegree, THar_PlacedDegree>> makeRanges();
    // Two blanks before each of the first four placed degrees' texts.
    static QString chordText(const QList<THar_PlacedDegree> &list);

    bool operator<(const THar_PlacedDegree &other) const;
    bool operator==(const THar_PlacedDegree &other) const;
    bool operator!=(const THar_PlacedDegree &other) const { return !(*this == other); }

    TScaDeg degree;
    int octave = 0;
    bool flag = false;
};

// The motion between two placed degrees: an interval and a direction (0 up, 1 down, 2 none).
class THar_DirectedInterval
{
public:
    enum Direction { up = 0, down = 1, none = 2 };

    THar_DirectedInterval() = default;
    THar_DirectedInterval(const THar_PlacedDegree &from, const THar_PlacedDegree &to);

    // One number wider; a motion without direction becomes upward. Nothing for a number of 0 or less.
    void widen();
    // "+5", "-3(-1)", " 1".
    QString text() const;

    THar_Interval interval = THar_Interval::Unison;
    int direction = none;
};
