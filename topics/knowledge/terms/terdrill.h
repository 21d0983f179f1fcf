#pragma once
// The terms topic (132, "M_TER"): a musical term in its own language and five meanings to choose from.
// The level lists catalogue terms (L_TERM); German terms are not asked under a German interface.
#include "records/catalogue/term.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"
#include "topicsframework/topiclevel.h"

class TMTerLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;
    // A random term of the level that may be asked in the interface language (and can make a question);
    // null when there is none.
    TTerm *randomTerm() const;

    TTermList terms{false};
};

class TMTerAssessor : public TDrillAssessor
{
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;
};

class TMTerDrill : public TDrill
{
    Q_OBJECT
public:
    explicit TMTerDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    void resetQuestion();

    TTerm *term = nullptr;
    QString choices[5];
    int correctIndex = 0;
    // -1 until the window stores a choice, so a question closed unanswered is judged as no answer.
    int answerIndex = -1;
};
