#pragma once
// One bar across all parts: it refers to the measures the parts hold at its index (in part order, not
// owned) and owns the bar line drawn across them.
#include "notation/notationmeasure.h"

class TNotationSystem;

class TNotationBar : public TNotationSymbolRefList
{
public:
    TNotationBar();
    // Leaves its system first.
    ~TNotationBar() override;
    TNotationBar(const TNotationBar &) = delete;
    TNotationBar &operator=(const TNotationBar &) = delete;

    int measureCount() const { return count(); }
    TNotationMeasure *measure(int i) const { return static_cast<TNotationMeasure *>(at(i)); }
    void addMeasure(TNotationMeasure *measure) { append(measure); }
    void clearMeasures() { clear(); }

    // Takes the system; the previous one forgets the bar.
    void setSystem(TNotationSystem *newSystem);
    // The bar line's vertical extent, then its layout.
    void setBarLineExtent(int top, int bottom);
    void barLineExtent(int &top, int &bottom) const;

    TNotationBarLine *barLine;
    TNotationSystem *system = nullptr;
    qint32 barLineType = blSingle;
    qint32 timeSigCode = TTimeSigClass::ts44;
};
