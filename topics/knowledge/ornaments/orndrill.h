#pragma once
// The ornaments topic (152, "M_ORN"): the written picture of an ornament, and either four played
// examples to choose the right interpretation from (question type 0) or the seven ornament types to
// name it by (question type 1). The level holds the question types, two picture options and the
// catalogue ornaments (L_ORNAMENT).
#include "records/catalogue/symbol.h"
#include "topicsframework/drill.h"
#include "topicsframework/topiclevel.h"

#include <QStringList>

class TMOrnLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    bool questionTypes[2] = {false, false};
    bool accidentals = false;
    bool trillTurns = false;
    TOrnamentList ornaments{false};
};

class TMOrnDrill : public TDrill
{
    Q_OBJECT
public:
    enum QuestionType { Interpretation = 0, Type = 1 };

    explicit TMOrnDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void resetQuestion();
    // Fills the four examples; an error text when the catalogue holds too few other ornaments.
    QString makeInterpretationQuestion();
    QString typeName(int type) const;

    int questionType = Interpretation;
    TOrnament *ornament = nullptr;
    QString questionText;
    bool useAccidentals = false;
    bool turnAfterTrills = false;
    int correctIndex = 0;
    TOrnament *examples[4] = {};
    QStringList typeNames;
    int answerIndex = -1;
};
