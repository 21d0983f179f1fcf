#pragma once
// The solfege hand-sign drill: shows the hand sign of a scale degree drawn from the level and asks
// for its syllable among the seven of the drill options. TMSolAssessor judges a recorded question
// by its choice index.
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"

class TMSolLevel;
class TSolfege;

class TMSolAssessor : public TDrillAssessor
{
    Q_OBJECT
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;
};

class TMSolDrill : public TDrill
{
    Q_OBJECT
public:
    explicit TMSolDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    void resetQuestion();
    TMSolLevel *level() const;
    // The base-form syllable of a degree from the drill options (fixed or movable table by do style).
    QString syllable(int degree) const;
    static QString handSignImagePath(int degree);
    // The catalogue's hand sign of a degree; null when the catalogue has none.
    static TSolfege *handSign(int degree);

    int questionDegree = 0;
    TSolfege *sign = nullptr;
    // Stored by the drill window; -1 when no syllable was chosen.
    int answeredDegree = 0;
};
