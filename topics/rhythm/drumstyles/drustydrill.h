#pragma once
// The drum styles drill: a recording of an allowed style with the part to tap taken out (its bars 1 to
// 4 shown on one staff line), the rest played after one count-in bar; every note-on of the part is an
// expected tap, counted from the end of the count-in.
#include "sound/analysis/tappingquestion.h"
#include "soundmidi/midiplaynote.h"
#include "soundmidi/smf.h"
#include "theory/key.h"
#include "theory/notename.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "topics/rhythm/tapping/taphost.h"

class TDrumFile;

class TMDruStyDrill : public TDrill
{
    Q_OBJECT
public:
    TMDruStyDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void reset();

    TClefType clef = TClefTypeClass::ctNone;
    const TDrumFile *drumFile = nullptr;
    TKeySignature keySignature;
    TMidiPlayNoteList expectedNotes;
    QString questionText;
    TSMF playedSequence;
    int staffLines = 5;
    TTimeSig timeSig = TTimeSigClass::ts44;
    TGroupingPair grouping;
    TSMF recording;
    TTappingQuestion tapping;
    TDrillTapHost tapHost{this};
};
