#pragma once
// For each duration of a list, the duration of the same list that completes it to the next
// quarter-beat, half-beat, beat, group or bar boundary of a time signature (its complementIndex).
#include "theory/duration.h"

#include <QList>
#include <QString>

class TBeatPositions
{
public:
    // Runs the analysis on the list in place; "S" (replaced in the caller's text) is the default grouping.
    TBeatPositions(TDurationList &list, TTimeSig type, QString &grouping);

    int complementOf(const TDurationList &list) const;
    bool isLongerThanAGroup();
    bool isOffBeatMultiple();
    bool isOffBeatDivisor();
    bool dividesNoGroup();
    bool isOffBarDivisor();

    QList<double> groupLengths;
    int foundGroup = -1;
    int groupCount = 0;
    int beatType = 0;
    double beatLength = 0.0;
    double halfBeat = 0.0;
    double quarterBeat = 0.0;
    double barLength = 0.0;
    double currentLength = 0.0;
    TDuration current;
    double workGroup = 0.0;
    double workMultiple = 0.0;
    bool hasThreeGroup = false;

private:
    // x is a whole multiple of y (x > y > 0), stepping 2y, 3y, ... while below x.
    bool isMultiple(double x, double y);
};
