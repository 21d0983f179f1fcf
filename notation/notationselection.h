#pragma once
// The ranges of a score that an extract selection covers: (part, bar, from tick, to tick), and whether ties
// at the ends of ranges continue into the next range. Measures with a partial selection append their
// ranges here.
#include <QList>

struct TNotationSelectionRange {
    int partIndex = 0;
    int barIndex = 0;
    int fromTick = 0;
    int toTick = 0;
    bool operator==(const TNotationSelectionRange &o) const
    {
        return partIndex == o.partIndex && barIndex == o.barIndex && fromTick == o.fromTick && toTick == o.toTick;
    }
};

class TNotationSelection
{
public:
    void appendRange(int partIndex, int barIndex, int fromTick, int toTick)
    {
        ranges.append(TNotationSelectionRange{partIndex, barIndex, fromTick, toTick});
    }

    QList<TNotationSelectionRange> ranges;
    // Ties at range ends continue into the next range.
    bool tiesAtRangeEnds = false;
};
