#pragma once
// The note values drill: one note (on a line or space of the treble staff) or rest of the level, and
// up to six named values to choose its name from, in British or American terms.
#include "soundmidi/midiplaynote.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"

#include <QList>

class TMRhyNotLevel;

class TMRhyNotDrill : public TDrill
{
    Q_OBJECT
public:
    static constexpr int maxChoices = 6;

    explicit TMRhyNotDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    void resetQuestion();
    TMRhyNotLevel *level() const;
    // The name of choice i in the question's naming form; empty for an index out of range.
    QString choiceName(int index) const;

    TMidiPlayNote questionNote;
    bool usNames = true;
    QList<TDuration> choices;
    int answerIndex = -1;
    int chosenIndex = -1;
};

// Judges a stored note values answer without the drill: the choices as rhythm letters, the question
// note as a play string, the answer's index in `choice`.
class TMRhyNotAssessor : public TDrillAssessor
{
    Q_OBJECT
    Q_PROPERTY(QString choicesRhythm MEMBER choicesRhythm)
    Q_PROPERTY(QString questionMP MEMBER questionMP)
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;

    QString choicesRhythm;
    QString questionMP;
};
