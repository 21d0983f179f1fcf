#include "notation/notationmeasure.h"

TNotationMeasure::TNotationMeasure()
    : clef(new TNotationClef), keySigSymbol(new TNotationKeySig), leftRepeat(new TNotationRepeat),
      rightRepeat(new TNotationRepeat), timeSigSymbol(new TNotationTimeSig)
{
    labelsAbove.position = 0;
    labelsBelow.position = 1;
}

TNotationMeasure::~TNotationMeasure()
{
    delete timeSigSymbol;
    delete rightRepeat;
    delete leftRepeat;
    delete keySigSymbol;
    delete clef;
}

TNotationLabel *TNotationMeasure::addLabel(const QString &text, int listIndex)
{
    auto *label = new TNotationLabel;
    label->text = text;
    return (listIndex == 0 ? labelsAbove : labelsBelow).append(label);
}
