#pragma once
// The instrument recognition topic (145, "M_INSREC"): a recorded sample of one instrument is played
// and the student names the instrument among up to six of the level's instruments with samples.
#include "records/catalogue/instrument.h"
#include "topicsframework/drill.h"
#include "topicsframework/levelblocks/levelinstrument.h"
#include "topicsframework/topiclevel.h"

#include <QByteArray>
#include <QFrame>

class TLabelWidget;

class TMInsRecLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    TLevelInstrument instruments;
};

// The result's pictures: the played instrument, and beside it the chosen one after a wrong answer;
// a click on a picture plays its sample.
class TMInsRecResultWidget : public QFrame
{
    Q_OBJECT
public:
    explicit TMInsRecResultWidget(QWidget *parent = nullptr);

    QFrame *correctAnswer = nullptr;
    TLabelWidget *correctImage = nullptr;
    QFrame *userAnswer = nullptr;
    TLabelWidget *userImage = nullptr;
};

class TMInsRecDrill : public TDrill
{
    Q_OBJECT
public:
    static const int maxChoices = 6;

    explicit TMInsRecDrill(TRegisteredTopic *topic, QObject *parent = nullptr);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;

    void resetQuestion();
    // The path of an instrument's picture in the current language's lessons; empty without a picture.
    static QString imagePath(const TInstrument *instrument);

    int answerIndex = -1;
    TInstrument *answeredInstrument = nullptr;
    QByteArray answerSample;
    TInstrumentList instrumentChoices;
    int correctIndex = -1;
    TInstrument *correctInstrument = nullptr;
    QString resultText;
    QByteArray correctSample;
    int sampleNumber = -1;
};
