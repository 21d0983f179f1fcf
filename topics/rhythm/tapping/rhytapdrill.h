#pragma once
// The rhythm tapping drill: a rhythm of one of the level's time signatures, percussive (one staff line,
// every note at MIDI 60 on the staff, the tap drum in the sequence) or a melody on it; the question
// sequence adds accents, a metronome under every bar and one count-in bar. The taps are judged by the
// drill's tapping question.
#include "sound/analysis/tappingquestion.h"
#include "soundmidi/midiplaynote.h"
#include "soundmidi/smf.h"
#include "theory/notename.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "topics/rhythm/tapping/taphost.h"

class TMRhyTapDrill : public TDrill
{
    Q_OBJECT
public:
    TMRhyTapDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override { return QString(); }
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void reset();

    int barCount = 0;
    TClefType clef = TClefTypeClass::ctNone;
    TKeySignature keySignature;
    bool melodic = false;
    TMidiPlayNoteList notes;
    TSMF questionSequence;
    int staffLines = 5;
    int tempo = 90;
    TTimeSig timeSig = TTimeSigClass::ts44;
    TGroupingPair grouping;
    TTappingQuestion tapping;
    TDrillTapHost tapHost{this};
};
