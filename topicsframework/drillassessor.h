#pragma once
// The base of the objects that judge a student's answer without the drill that made the question: the
// drill copies what the judgement needs into the assessor's properties, and assess() later turns an
// answer into feedback.
#include "topicsframework/drillrecords.h"

#include "core/taskresult.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QUuid>
#include <QVector>

class TDrillAssessor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int topicNum MEMBER topicNum)
    Q_PROPERTY(QString topicCode MEMBER topicCode)
    Q_PROPERTY(int levelDefNum MEMBER levelDefNum)
    Q_PROPERTY(bool evaluateAnswerLater MEMBER evaluateAnswerLater)
    Q_PROPERTY(int allowedRetries MEMBER allowedRetries)
    Q_PROPERTY(bool isTest MEMBER isTest)
    Q_PROPERTY(QUuid taskAttemptId MEMBER taskAttemptId)
    Q_PROPERTY(int taskEntryNum MEMBER taskEntryNum)
    Q_PROPERTY(int taskSubEntryNum MEMBER taskSubEntryNum)
    Q_PROPERTY(bool giveFeedback MEMBER giveFeedback)
    Q_PROPERTY(int questionType MEMBER questionType)
    Q_PROPERTY(int questionValue MEMBER questionValue)
    Q_PROPERTY(QSharedPointer<TDrillChoices> choices MEMBER choices)
    Q_PROPERTY(QSharedPointer<TDrillChoices> choices2 MEMBER choices2)
    Q_PROPERTY(QVector<int> values MEMBER values)
    Q_PROPERTY(QVector<int> values2 MEMBER values2)
    Q_PROPERTY(int choice MEMBER choice)
    Q_PROPERTY(int choice2 MEMBER choice2)
    Q_PROPERTY(QSharedPointer<TNotationScore> notation MEMBER notation)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(int tempo MEMBER tempo)
    Q_PROPERTY(int tempoNote MEMBER tempoNote)
    Q_PROPERTY(bool timeSigCompound MEMBER timeSigCompound)
    Q_PROPERTY(bool wordWrap MEMBER wordWrap)
public:
    TDrillAssessor();
    ~TDrillAssessor() override;

    // Judges the answer against the properties and fills the feedback; false with the result set on
    // bad data.
    virtual bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) = 0;

    int topicNum = 0;
    QString topicCode;
    int levelDefNum = 0;
    bool evaluateAnswerLater = false;
    int allowedRetries = 0;
    bool isTest = false;
    QUuid taskAttemptId;
    int taskEntryNum = -1;
    int taskSubEntryNum = -1;
    bool giveFeedback = true;
    int questionType = -1;
    int questionValue = -1;
    QSharedPointer<TDrillChoices> choices;
    QSharedPointer<TDrillChoices> choices2;
    QVector<int> values;
    QVector<int> values2;
    int choice = -1;
    int choice2 = -1;
    QSharedPointer<TNotationScore> notation;
    QString text;
    int tempo = 0;
    int tempoNote = 0;
    bool timeSigCompound = false;
    bool wordWrap = false;
};

// Answers every request with a failure.
class TDrillDummyAssessor : public TDrillAssessor
{
public:
    bool assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result) override;
};
