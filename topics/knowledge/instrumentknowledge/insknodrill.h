#pragma once
// The instrument knowledge topic (151, "M_INSKNO"): one of the nine catalogue questions about an
// instrument (family, sound production, clef, body shape, pitch change, holding, body material and, for
// bowed strings, number of strings and tuning), answered from the question's answer list.
#include "records/catalogue/instrument.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"
#include "topicsframework/levelblocks/levelinstrument.h"
#include "topicsframework/topiclevel.h"

#include <QStringList>

class TMInsKnoLevel : public TTopicLevel
{
    Q_OBJECT
public:
    static const int typeCount = 9;

    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    bool questionTypes[typeCount] = {};
    TLevelInstrument instruments;
};

class TMInsKnoAssessor : public TDrillAssessor
{
    Q_OBJECT
    Q_PROPERTY(QString questionPrompt MEMBER questionPrompt)
    Q_PROPERTY(int instrumentNum MEMBER instrumentNum)
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;

    QString questionPrompt;
    int instrumentNum = 0;
};

class TMInsKnoDrill : public TDrill
{
    Q_OBJECT
public:
    enum QuestionType { Family = 0, SoundProduction = 1, StringCount = 7, StringTuning = 8 };
    // The window has this many answer buttons.
    static const int maxAnswers = 10;

    explicit TMInsKnoDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    void resetQuestion();
    // Whether both family answers are right (the instrument is both percussion and keyboard).
    bool twoFamilyAnswers() const;
    // The correct answer as the result page names it.
    QString correctText() const;
    static bool isBowedString(const TInstrument *instrument);

    TInstrument *instrument = nullptr;
    QString questionText;
    int questionType = -1;
    int correctIndex = -1;
    QStringList answerTexts;
    int chosenAnswer = -1;
    // Positions in the catalogue's answer list of the offered answers.
    QList<int> answerPositions;
};
