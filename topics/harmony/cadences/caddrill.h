#pragma once
// The cadence drill: a notated passage in a random key of up to three sharps or flats (a cadence alone,
// a phrase ending in one, or a passage with an inner and a final cadence) whose cadences the student
// names. After a wrong answer the cadence the student named is prepared in the same key, so that the
// result page shows and plays both. TMCadAssessor judges a recorded question later.
#include "core/inttext.h"
#include "notation/notationscore.h"
#include "soundmidi/smf.h"
#include "topicsframework/drillassessor.h"
#include "topics/harmony/cadences/cadencebase.h"

class TMCadLevel;

class TMCadAssessor : public TDrillAssessor
{
    Q_OBJECT
    Q_PROPERTY(QSharedPointer<TSMF> questionSMF MEMBER questionSMF)
    Q_PROPERTY(TGroupingPair questionGrouping READ getQuestionGrouping WRITE setQuestionGrouping)
    Q_PROPERTY(TKey questionKey MEMBER questionKey)
    Q_PROPERTY(TCadenceFilter cadenceFilter MEMBER cadenceFilter)
    Q_PROPERTY(QList<int> answerGroupingNums MEMBER answerGroupingNums)
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;
    TGroupingPair getQuestionGrouping() const { return questionGrouping; }
    void setQuestionGrouping(const TGroupingPair &grouping) { questionGrouping = grouping; }

    QSharedPointer<TSMF> questionSMF;
    TGroupingPair questionGrouping;
    TKey questionKey = TKey::defaultMajor();
    TCadenceFilter cadenceFilter;
    QList<int> answerGroupingNums;
    // The cadence list the student's cadence is taken from; the process-wide list unless a test sets another.
    const TCadenceMidiFileList *files = nullptr;
};

class TMCadDrill : public TDrillCadence
{
    Q_OBJECT
public:
    TMCadDrill(TRegisteredTopic *topic, QObject *parent);

    QString generateQuestion() override;
    QString drillInfo() override;
    QString isAnswerCorrect() override;
    IDrillResultPage *buildResultForm(QWidget *parent) override;
    bool prepareAssessment(Question &question, QObject *assessor) override;

    void resetQuestion();

    QString questionFile;
    QString instructions;
    TSMF questionSequence;
    int playMode = 0;
    TKey key = TKey::defaultMajor();
    TNotationScore questionScore;
    int firstCadence = 0;
    QList<TIntText> firstChoices;
    int firstCorrect = -1;
    int firstAnswer = -1;
    int secondCadence = 0;
    QList<TIntText> secondChoices;
    int secondCorrect = -1;
    int secondAnswer = -1;
    QString correctText;
    QString answerText;
    QString answerFile;
    TNotationScore answerScore;
    TSMF answerSequence;
};
