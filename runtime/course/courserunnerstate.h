#pragma once
// The part of a course, test or lesson-set run that outlives the program: the G_COURSE_USER row of
// this student and course or test, the attempt and entry under way, every entry attempt's scores,
// the library questions planned, the time spent and a learning platform's attempt. Read back at the
// start of a run, written in one transaction at every entry end.
#include "records/curriculum/course.h"
#include "records/ltitask.h"
#include "runtime/task.h"
#include "runtime/course/courserunnerentry.h"
#include "database/datarecord.h"
#include "theory/pitchrange.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QIcon>
#include <QSet>
#include <QSqlDatabase>

#include <functional>
#include <memory>

class TAppSession;
class TSqlQuery;

// Where a run takes its time from. Time spent is measured on a monotonic clock so that setting the
// system clock back never erases it; the wall clock only fills the columns that show dates. Tests
// install a clock they drive.
class TRunClock
{
public:
    virtual ~TRunClock() = default;
    virtual QDateTime now() const;
    virtual qint64 monotonicMsecs() const;
    static TRunClock *system();
};

class TCourseRunnerState : public TAsyncTask
{
    Q_OBJECT
public:
    TCourseRunnerState(TAppSession *session, TLtiTask *ltiTask, bool enforceAttemptLimits, QObject *parent = nullptr);
    ~TCourseRunnerState() override;

    [[nodiscard]] bool loadUserRestart();
    void resetEntries();
    bool isCourseTest() const { return parentCourseNum > 0; }
    int runStatus() const;
    bool isLastEntry() const { return currentEntryNum >= entryCount; }
    void markEntryStart();
    [[nodiscard]] bool saveState(int code);
    [[nodiscard]] virtual bool writeEntryResult(const QDateTime &saveTime);
    [[nodiscard]] virtual bool reportLtiResult();
    TScoreCounts totalScores() const;
    void collectRemainingQuestions(QSet<int> &currentSet, QSet<int> &laterSet) const;
    QString progressText() const;
    bool showsScores() const;
    void entryTreeItem(int index, QString &text, QIcon &icon) const;

    TCourseRunnerEntry *entryAt(int entryNum) const
    {
        return entryNum >= 1 && entryNum <= entries.size() ? entries.at(entryNum - 1) : nullptr;
    }
    // Milliseconds since the current entry attempt (or the period) started, on the run's clock.
    qint64 entryElapsedMsecs() const;
    qint64 periodElapsedMsecs() const;

    void setClock(TRunClock *clock) { m_clock = clock ? clock : TRunClock::system(); }
    TRunClock *clock() const { return m_clock; }
    TAppSession *session() const { return m_session; }
    TLtiTask *ltiTask() const { return m_ltiTask; }
    QSqlDatabase connection() const { return m_connection; }
    int userNum() const;

    // Hook for what a learning-platform launch needs beyond this class (the result document and the
    // cloud tunnel live in the shell): returns true when nothing needs reporting or it was sent.
    using LtiReporter = std::function<bool(TCourseRunnerState &state, TTaskResult &result)>;
    static void setLtiReporter(LtiReporter reporter);

    int courseUserNum = 0;
    int attemptsUsed = 0;
    int attemptNum = 0;
    int nextAttemptNum = 1;
    int currentEntryNum = 0;
    int entryAttemptNum = 0;
    int parentCourseNum = 0;
    int parentEntryNum = 0;
    QString parentCourseName;
    bool resumable = false;
    int furthestEntryNum = 0;
    QDateTime periodStart;
    qint64 timeSpentMsecs = 0;
    int resultsCourseNum = 0;
    bool preview = false;
    bool ltiResultWritten = false;
    bool staleLtiAttempts = false;
    bool enforceAttemptLimits = true;
    int entryCount = 0;
    int startEntryNum = 0;
    std::unique_ptr<TCourse> course;
    TCourseRunnerEntry *currentEntry = nullptr;
    TOwnedPointerList<TCourseRunnerEntry> entries{true};
    TPitchRange vocalRange;

public slots:
    virtual void activateEntryWindow() = 0;

protected:
    [[nodiscard]] bool saveStateInTransaction(TSqlQuery &query, const QDateTime &saveTime);

private:
    TAppSession *m_session = nullptr;
    TLtiTask *m_ltiTask = nullptr;
    QSqlDatabase m_connection;
    TRunClock *m_clock = nullptr;
    qint64 m_periodStartMonotonic = -1;
};
