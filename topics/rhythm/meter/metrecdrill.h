#pragma once
// The meter recognition drill: a rhythm generated in one of the level's time signatures, shown with
// the time signature hidden (name it among up to six) or without barlines (click them in), or a time
// signature alone (name its meter type among up to six).
#include "notation/notationpart.h"
#include "soundmidi/midiplaynote.h"
#include "soundmidi/smf.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "topics/rhythm/meter/metreclevel.h"

#include <QStringList>

class TNotationScore;

class TMMetRecDrill : public TDrill
{
    Q_OBJECT
public:
    explicit TMMetRecDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void resetQuestion();
    TMMetRecLevel *level() const;
    // The question's rhythm split into bars of its time signature, in the score's first free part.
    TNotationPart *addQuestionPart(TNotationScore &score) const;

    int questionType = mqWhichTimeSig;
    int timeSig = TTimeSigClass::tsNone;
    TGroupingPair grouping;
    int barCount = 0;
    int clef = TClefTypeClass::ctNone;
    TKeySignature keySignature;
    TMidiPlayNoteList notes;
    TSMF sequence;
    QString questionText;
    QStringList choices;
    int correctChoice = -1;
    int answerChoice = -1;
    // The student's barlines: the window's part copied with its measures.
    TNotationPart answerPart;
    int answerBars = 0;
    int mismatches = 0;
};
