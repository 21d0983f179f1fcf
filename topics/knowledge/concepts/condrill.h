#pragma once
// The concepts topic (133, "M_CON"): a music concept and five definitions to choose from. The level
// lists catalogue concepts (L_CONCEPT); TMConAssessor judges a recorded question later.
#include "records/catalogue/term.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"
#include "topicsframework/topiclevel.h"

class TMConLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    TConceptList concepts{false};
};

class TMConAssessor : public TDrillAssessor
{
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;
};

class TMConDrill : public TDrill
{
    Q_OBJECT
public:
    explicit TMConDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    void resetQuestion();

    TConcept *concept = nullptr;
    QString questionText;
    QString choices[5];
    int correctIndex = 0;
    // -1 until the window stores a choice, so a question closed unanswered is judged as no answer.
    int answerIndex = -1;
};
