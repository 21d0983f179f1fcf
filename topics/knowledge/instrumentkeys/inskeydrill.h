#pragma once
// The instrument keys topic (144, "M_INSKEY"): the common key of a transposing instrument (question
// type 0), or given one of its keys, which other of the offered keys it is also built in (type 1). The
// answers are the keys C, D, Eb, F, G, A and Bb, in that fixed order.
#include "records/catalogue/instrument.h"
#include "topicsframework/drill.h"
#include "topicsframework/levelblocks/levelinstrument.h"
#include "topicsframework/topiclevel.h"

class TMInsKeyLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    bool question1 = true;
    bool question2 = false;
    TLevelInstrument instruments;
};

class TMInsKeyDrill : public TDrill
{
    Q_OBJECT
public:
    struct KeyChoice {
        TNoteName noteName = TNoteNameClass::nnNone;
        QString text;
    };
    static const int keyCount = 7;

    explicit TMInsKeyDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void resetQuestion();
    // C, D, Eb, F, G, A, Bb.
    static QList<TNoteName> offeredKeys();
    // Whether a question of the type about the instrument can name its answer among the offered keys.
    static bool canAsk(const TInstrument *instrument, int type);

    TInstrument *instrument = nullptr;
    TInstrumentKeyRange *givenKeyRange = nullptr;
    TInstrumentKeyRange *answerKeyRange = nullptr;
    int questionType = -1;
    QString questionText;
    QString answerSentence;
    KeyChoice keyChoices[keyCount];
    int correctAnswer = -1;
    int chosenAnswer = -1;
};
