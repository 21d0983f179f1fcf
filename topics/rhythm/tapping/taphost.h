#pragma once
// The tapping drills' side of a tapping question: tap sounds from the drum catalogue's samples and the
// counts of the assessment stored as the drill's complex counts.
#include "sound/analysis/tappingquestion.h"
#include "topicsframework/drill.h"

class TDrillTapHost : public TTapHost
{
public:
    explicit TDrillTapHost(TDrill *drill) : m_drill(drill) {}
    QString loadTapSound(QByteArray &sound, int drumNumber) override { return TDrill::drumTapWave(sound, drumNumber); }
    void setComplexCounts(int expected, int incorrect, int correct) override
    {
        m_drill->setComplexCounts(expected, incorrect, correct);
    }

private:
    TDrill *m_drill;
};
