#pragma once
// The drum sticking drill: one stored pattern, or stored patterns joined into whole 4/4 bars, tapped a
// number of times with both hands; the sequence sounds left and right strokes on two drums; the taps
// are judged for time and hand by the drill's tapping question.
#include "records/catalogue/rhythmcatalogues.h"
#include "sound/analysis/tappingquestion.h"
#include "soundmidi/midiplaynote.h"
#include "soundmidi/smf.h"
#include "theory/key.h"
#include "theory/notename.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "topics/rhythm/tapping/taphost.h"

class TNotationPart;

class TMDruStiDrill : public TDrill
{
    Q_OBJECT
public:
    TMDruStiDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override { return QString(); }
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void reset();
    // A bold "L" or "R" below every note of voice 0, by the hand of the matching expected tap; no label
    // past the last expected tap.
    void addStickingLabels(TNotationPart *part) const;
    // A single pattern without a time signature: timed in 4/4, drawn and clicked without bars.
    bool isUnmetered() const { return single && patternTimeSig == TTimeSigClass::tsNone; }

    TClefType clef = TClefTypeClass::ctPercussion;
    TKeySignature keySignature;
    TMidiPlayNoteList shownNotes;
    TDruStiPattern pattern;
    QString questionText;
    int repetitions = 1;
    bool single = true;
    TSMF questionSequence;
    int staffLines = 1;
    int tempo = 90;
    TTimeSig timeSig = TTimeSigClass::ts44;
    TGroupingPair grouping;
    TTimeSig patternTimeSig = TTimeSigClass::tsNone;
    TMidiPlayNoteList allNotes;
    int leftDrum = 56;
    int rightDrum = 39;
    TTappingQuestion tapping;
    TDrillTapHost tapHost{this};
};
