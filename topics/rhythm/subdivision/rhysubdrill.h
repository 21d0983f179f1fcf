#pragma once
// The rhythmic subdivision drill: one value of the level on a treble staff and the question how many
// of another value of the level would equal it, answered with one of ten fixed counts.
#include "sound/midi/midiplaynote.h"
#include "topics/framework/drill.h"

class TMRhySubLevel;

class TMRhySubDrill : public TDrill
{
    Q_OBJECT
public:
    explicit TMRhySubDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void resetQuestion();
    TMRhySubLevel *level() const;

    QString questionText;
    QString fillingName;
    TDuration displayed;
    TDuration filling;
    TMidiPlayNoteList notes;
    int answerChoice = -1;
    int correctChoice = -1;
    QString explanation;
};
