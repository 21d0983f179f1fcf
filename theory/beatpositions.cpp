/*
 * For each duration in a list, decides against a time signature's beat, half-beat, quarter-beat,
 * group and bar lengths (all in whole notes) whether it sits awkwardly. When it does, the index of
 * a non-rest list entry that would complete it is stored in its complementIndex. The constructor
 * derives the lengths from the time-signature data and the grouping text, then runs the predicates
 * on each entry. The predicates share currentLength and can set foundGroup, which complementOf
 * reads afterwards.
 */
#include "theory/beatpositions.h"

#include "theory/musichelpers.h"
#include "theory/timesig.h"

TBeatPositions::TBeatPositions(TDurationList &list, TTimeSig type, QString &grouping)
    : current(1, 0, false)
{
    const TTimeSigItem &item = TTimeSigData::instance().item(type);
    beatType = item.beatType;
    // With beatType 0 every length stays 0 and the list is left untouched.
    if (beatType == 0)
        return;
    beatLength = 1.0 / beatType;
    halfBeat = 0.5 * beatLength;
    quarterBeat = 0.25 * beatLength;
    // For example, in 6/8 the beat is 0.125 and the bar 0.75.
    barLength = double(item.beatCount) / double(beatType);
    foundGroup = 0;
    if (grouping == QLatin1String("S"))
        grouping = item.defaultGrouping();
    QList<int> groups;
    parseGrouping(groups, grouping, item.beatCount);
    removeDuplicateGroups(groups);
    groupCount = groups.size();
    hasThreeGroup = groups.contains(3);
    for (int g : groups)
        groupLengths << g * beatLength;

    for (int i = 0; i < list.size(); ++i) {
        current = list.at(i);
        currentLength = current.wholeNotes();
        // foundGroup is reset for each entry. Because of short-circuiting, only the predicates up
        // to the first one that holds run, so foundGroup comes from them.
        foundGroup = -1;
        const bool holds = isLongerThanAGroup() || isOffBeatMultiple() || isOffBeatDivisor() || dividesNoGroup()
                           || isOffBarDivisor();
        if (holds)
            list[i].complementIndex = complementOf(list);
    }
}

// Steps 2y, 3y and so on until reaching x, and keeps the first step not below x in workMultiple.
// For x = 0.75 and y = 0.25, t goes 0.5, 0.75, which returns true.
bool TBeatPositions::isMultiple(double x, double y)
{
    if (!(x > y && y > 0.0))
        return false;
    double t = 2.0 * y;
    while (t < x)
        t += y;
    workMultiple = t;
    return t == x;
}

bool TBeatPositions::isLongerThanAGroup()
{
    if (currentLength == barLength)
        return false;
    for (int i = 0; i < groupLengths.size(); ++i) {
        if (currentLength > groupLengths.at(i)) {
            foundGroup = i;
            return true;
        }
    }
    return false;
}

bool TBeatPositions::isOffBeatMultiple()
{
    return currentLength > beatLength && !isMultiple(currentLength, beatLength);
}

bool TBeatPositions::isOffBeatDivisor()
{
    return currentLength < beatLength && !isMultiple(beatLength, currentLength);
}

// Holds only when no group is equal to or shorter than the duration and none is an exact multiple
// of it. foundGroup keeps the last group that failed the test.
bool TBeatPositions::dividesNoGroup()
{
    bool all = true;
    for (int i = 0; i < groupLengths.size(); ++i) {
        workGroup = groupLengths.at(i);
        if (workGroup <= currentLength) {
            all = false;
            continue;
        }
        if (isMultiple(workGroup, currentLength))
            all = false;
        else
            foundGroup = i;
    }
    return all;
}

bool TBeatPositions::isOffBarDivisor()
{
    return currentLength < barLength && groupCount <= 1 && !isMultiple(barLength, currentLength);
}

// Tries the gaps in order: to the next quarter-beat, then the half-beat, the beat, the half beat
// in a three-beat group, group-based gaps and finally the rest of the bar. With a beat of 0.25 and
// m = 0.1875, m lies between the half-beat and the beat, so it looks for an entry of 0.0625.
int TBeatPositions::complementOf(const TDurationList &list) const
{
    const double m = currentLength;
    auto find = [&list](double x) { return indexOfWholeNotes(list, float(x)); };
    int index = -1;
    if (m < quarterBeat && (index = find(quarterBeat - m)) >= 0)
        return index;
    if (quarterBeat < m && m < halfBeat && (index = find(halfBeat - m)) >= 0)
        return index;
    if (halfBeat < m && m < beatLength && (index = find(beatLength - m)) >= 0)
        return index;
    if (hasThreeGroup && m == 1.5 * beatLength && (index = find(halfBeat)) >= 0)
        return index;
    if (m > beatLength) {
        for (double d : groupLengths) {
            if (d > m && (index = find(d - m)) >= 0)
                return index;
            if (d < m && groupLengths.size() >= 2 && (index = find(d)) >= 0)
                return index;
        }
    }
    if (foundGroup >= 0 && foundGroup < groupLengths.size() && groupLengths.at(foundGroup) <= m
        && (index = find(barLength - m)) >= 0)
        return index;
    return -1;
}
