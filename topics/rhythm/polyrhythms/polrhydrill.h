#pragma once
// The polyrhythms drill: a two-part catalogue pattern (upper part the right hand, lower part the left)
// repeated, with the expected taps of the right hand or of both hands. The taps are recorded per hand
// (by the window, through recordTap) and each hand is analysed on its own when the answer is judged.
#include "sound/analysis/tappingquestion.h"
#include "soundmidi/playtracks.h"
#include "soundmidi/smf.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"

class TMPolRhyDrill : public TDrill
{
    Q_OBJECT
public:
    TMPolRhyDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override { return QString(); }
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void reset();
    // Forgets the recorded taps and the start beat.
    void clearTaps();
    // A tap of a hand now, on the player's clock less the output latency: the first tap fixes the beat
    // the taps are counted from; the tap sounds on its hand's drum.
    void recordTap(TTapEnums::TTapKey hand);
    // Ticks since the latest tap, -1 before the first.
    int ticksSinceLastTap();

    TMidiPlayTracks patternTracks;
    QString questionText;
    TSMF sequence;
    int questionType = 0;
    TGroupingPair grouping;
    TMidiPlayTracks playedTracks;
    QList<TTapItem> expectedLeft;
    QList<TTapItem> expectedRight;
    QList<TTapItem> recordedLeft;
    QList<TTapItem> recordedRight;
    QList<TTapItem> resultsLeft;
    QList<TTapItem> resultsRight;
    TTapCounts counts;
    int ticksPerBar = 0;
    int ticksPerBeat = 0;
    int allowedError = 0;
    int shortestNote = 0;
    // Index 0 the left hand, 1 the right hand.
    int drumNumbers[2] = {0, 0};
    QByteArray tapSounds[2];
    int startTick = -1;
    int lastTapTick = -1;
    // The clock and sound of the taps, and each hand's analysis.
    TTappingQuestion tapping;
};
