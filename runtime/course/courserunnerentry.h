#pragma once
// One entry of a course, test or lesson-set run: what the run needs of the course entry (topic,
// syllabus and level of a drill, the lesson, the test runner of a test entry, the plan of library
// questions) and what the run has done with it (attempt, start, scores, time), with the rules that
// grade it and the dialog the student sees after it.
#include "core/taskresult.h"
#include "theory/scorecounts.h"
#include "topicsframework/topic.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TCourse;
class TCourseEntry;
class TDrill;
class TCourseRunnerState;
class TLesson;
class TPitchRange;
class TSyllabus;
class TSyllabusList;
class TTopicLevel;
class TTopicLevelBatch;
class TTopicManager;

class TCourseRunnerEntry
{
    Q_DECLARE_TR_FUNCTIONS(TCourseRunnerEntry)
public:
    explicit TCourseRunnerEntry(TCourseEntry *courseEntry);
    ~TCourseRunnerEntry();

    // Gives the drill this entry's questions: the level (with the syllabus, and the course's drill
    // options where the course applies them to non-fixed levels) or the planned library questions.
    void assignQuestions(TDrill *drill, const TCourse &course) const;
    TCourseRunnerEntry(const TCourseRunnerEntry &) = delete;
    TCourseRunnerEntry &operator=(const TCourseRunnerEntry &) = delete;

    void release();
    void resetScores();
    void reset();
    bool freshPlan() const { return m_freshPlan; }
    void setFreshPlan(bool fresh);

    [[nodiscard]] bool prepare(TTaskResult &result);
    [[nodiscard]] bool build(TTaskResult &result, TTopicLevelBatch &batch, const TTopicList &topics,
                             const TSyllabusList &syllabi, TTopicManager *topicManager, bool &needsSinging);
    [[nodiscard]] bool loadLevel(TTaskResult &result, TTopicLevelBatch &batch, const TPitchRange &vocalRange);

    int entryType() const;
    bool hasDrill() const;
    int grade() const;
    int status() const;
    int outcome() const;
    bool hasResult() const;
    bool isLesson() const { return lesson != nullptr && entryType() == 1; }
    QString pageTitle(int terminology) const;
    QString htmlPage() const;
    QString testSummary() const;
    void collectQuestions(QSet<int> &currentSet, QSet<int> &laterSet, bool current) const;
    // Whether the entry asks library questions (a library entry, or a drill whose level mixes some in).
    bool usesLibraryContent() const;

    int showScore(int firstLessonEntry, QWidget *parent);
    int showDrillScore(int firstLessonEntry, QWidget *parent);
    int showTestScore(int firstLessonEntry, QWidget *parent);

    // The base location of the current language's lesson pages, ending in "/". The shell installs the
    // translation system's answer at start-up; until then the English pages.
    static void setLessonUrlBase(std::function<QString()> base);
    static QString lessonUrlBase();

    // The after-entry choice (heading, message, Continue, Repeat, Review captions) → 0, 1 or 2.
    using AskAction = std::function<int(const QString &, const QString &, const QString &, const QString &,
                                        const QString &, QWidget *)>;
    // Replaces the dialog (tests answer it without a window); an empty function restores it.
    static void setAskAction(AskAction action);

    TCourseEntry *courseEntry = nullptr;
    qint32 ENTRY_ACTION = 0;
    qint32 entryAttemptNum = 0;
    QDateTime entryAttemptStarted;
    // The run clock's monotonic reading at the entry attempt's start; -1 when it did not start in this run.
    qint64 entryStartMonotonic = -1;
    TScoreCounts scores;
    qint64 timeSpentMsecs = 0;
    TLesson *lesson = nullptr;
    // A test entry's runner (owned, deleted later).
    QPointer<TCourseRunnerState> testRunner;
    TSyllabus *syllabus = nullptr;
    TTopicRef topic;
    std::unique_ptr<TTopicLevel> level;
    QList<int> questionPlan;
    QList<int> savedPlan;

private:
    static int ask(const QString &heading, const QString &message, const QString &continueText,
                   const QString &repeatText, const QString &reviewText, QWidget *parent);
    bool m_freshPlan = true;
};
