#pragma once
// The symbols topic (131, "M_SYM"): the picture of a printed music symbol and five names to choose from.
// The level lists catalogue symbols (L_SYMBOL); TMSymAssessor judges a recorded question later.
#include "records/catalogue/symbol.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"
#include "topicsframework/topiclevel.h"

class TMSymLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    TSymbolList symbols{false};
};

class TMSymAssessor : public TDrillAssessor
{
    Q_OBJECT
    Q_PROPERTY(int questionSymbolNum MEMBER questionSymbolNum)
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;
    int questionSymbolNum = 0;
};

class TMSymDrill : public TDrill
{
    Q_OBJECT
public:
    explicit TMSymDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    void resetQuestion();
    static QString symbolImagePath(int symbolNumber);

    TSymbol *symbol = nullptr;
    QString choices[5];
    int correctIndex = -1;
    int answerIndex = -1;
};
