#pragma once
// One part's share of one bar: the signs shown at its start, its labels and the settings that decide how
// its staff and bar line are drawn. The measure's y is its staff's middle line.
#include "notation/notationlabel.h"
#include "notation/notationsigns.h"

class TNotationMeasure : public TNotationSymbolRefList
{
public:
    TNotationMeasure();
    ~TNotationMeasure() override;
    TNotationMeasure(const TNotationMeasure &) = delete;
    TNotationMeasure &operator=(const TNotationMeasure &) = delete;

    // The staff's top line (the line itself on a one-line staff) and one below its bottom line.
    int staffTop() const { return position.y - (isSingleLine() ? 10 : 20); }
    int staffBottom() const { return position.y + (isSingleLine() ? 11 : 21); }
    bool isSingleLine() const { return staffLines == 1; }

    // A new label with the text in the labels above (0) or below (1).
    TNotationLabel *addLabel(const QString &text, int listIndex);

    TNotationClef *clef;
    TNotationKeySig *keySigSymbol;
    TNotationRepeat *leftRepeat;
    TNotationRepeat *rightRepeat;
    TNotationTimeSig *timeSigSymbol;
    // Transparent: the part group starting at this measure draws no bar line.
    QColor barLineColour = Qt::black;
    qint32 clefShift = 0;
    qint32 clefType = TClefTypeClass::ctTreble;
    qint32 keyCount = 0;
    qint32 keyKind = kkNone;
    TNotationLabelList labelsAbove;
    TNotationLabelList labelsBelow;
    // Consecutive parts of one group share one bar line.
    qint32 partGroup = 0;
    qint32 staffLines = 5;
    qint32 timeSigCode = TTimeSigClass::ts44;
};
