#pragma once
// Two-note melodic intervals written as scale degrees with octaves in C major or C minor
// (C_INTREC_MEL_INTERVALS), checked at load: the two notes must form the interval the row names.
#include "generators/melodynotes.h"
#include "musicvalues/intervalname.h"

#include <QSqlDatabase>
#include <QString>

class TMel_MelInterval
{
public:
    int semitones = 0;
    TIntervalName interval = TIntervalNameClass::intUnison;
    int direction = 0; // 0 up, 1 down
    bool startMel = false;
    int tonality = TTonalityClass::tonMajor;
    TMel_ScaDeg note1;
    TMel_ScaDeg note2;
};

class TMel_MelIntervalList : public TGenPointerList<TMel_MelInterval>
{
public:
    explicit TMel_MelIntervalList(bool owning = true) : TGenPointerList<TMel_MelInterval>(owning) {}
    // A record with that interval, direction, start flag and tonality drawn at random; null when none.
    TMel_MelInterval *randomMatch(TIntervalName interval, int direction, bool startMel, int tonality) const;
};

TMel_MelIntervalList &melodyIntervals();

// Fills the list and returns the check text (one line per inconsistent row), or the query error.
QString loadMelodyIntervals(TMel_MelIntervalList &list, const QSqlDatabase &connection, int &rowCount);
