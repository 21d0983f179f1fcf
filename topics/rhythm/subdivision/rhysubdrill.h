#pragma once
// The rhythmic subdivision drill: one value of the level on a treble staff and the question how many
// of another value of the level would equal it, answered with one of ten fixed counts.
#include "soundmidi/midiplaynote.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"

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
    bool prepareAssessment(Question &question, QObject *assessor) override;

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

// Judges a stored subdivision answer without the drill: the filling value's name, the counts and the
// index of the right one.
class TMRhySubAssessor : public TDrillAssessor
{
    Q_OBJECT
    Q_PROPERTY(QString questionDesc MEMBER questionDesc)
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;

    QString questionDesc;
};
