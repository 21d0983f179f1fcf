#pragma once
// The rows a course holds for the signed-in student: a summary per entry and, per attempt, a result
// per entry. Entry n sits at position n - 1, attempt a at position a - 1.
#include <QList>
#include <QString>

class TCourseEntrySummary
{
public:
    qint32 entryNumber = 0;
    qint32 entryType = 0;
    QString title;
    qint32 questions = 0;
    qint32 syllabusNumber = 0;
    QString syllabusName;
    QString topicName;
    QString levelName;
    QString entryTypeDescription;
    qint32 testNumber = 0;
    QString testName;
    qint32 testEntryCount = 0;
    qint32 marksPerQuestion = 0;
    qint32 totalMarks = 0;
    qint32 plays = 0;
    qint32 plays2 = 0;
    qint32 timeLimit = 0;
};

class TCourseEntryResult
{
public:
    qint32 entryNumber = 0;
    qint32 attempted = 0;
    qint32 correct = 0;
    qint32 complexCorrect = 0;
    qint32 complexTotal = 0;
    bool entryCompleted = false;
    qint32 correctMarks = 0;
    qint32 complexMarks = 0;
    qint32 timeSpent = 0;
};

class TCourseAttemptResult
{
public:
    TCourseAttemptResult() = default;
    TCourseAttemptResult(const TCourseAttemptResult &) = delete;
    TCourseAttemptResult &operator=(const TCourseAttemptResult &) = delete;
    ~TCourseAttemptResult() { qDeleteAll(entryResults); }

    qint32 attemptNumber = 0;
    qint32 outcome = 0;
    QList<TCourseEntryResult *> entryResults;   // owned
};
