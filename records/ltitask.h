#pragma once
// Learning-platform tasks (G_LTI_TASK): what a launch from one resource link of a learning platform
// runs (a course, a test, a level, a topic or a lesson), and the result report a course or test run
// sends back for such a link.
#include "core/taskresult.h"
#include "database/datarecord.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

template <typename R>
class TColumnTable;

class TLtiTask : public TDataRecord
{
public:
    enum TaskType { NoTask = 0, CourseTask = 1, TestTask = 2, LevelTask = 3, TopicTask = 4, LessonTask = 5 };

    QString keyText() const override { return resourceLinkId; }
    QString tableName() const override { return QStringLiteral("G_LTI_TASK"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    void readFromQuery(const TSqlQuery &query);
    static const TColumnTable<TLtiTask> &columns();

    // The first set number decides: course, test, level, topic, lesson.
    int taskType() const;
    // Makes the task run `number` of that type (0 clears it); an unknown type changes nothing. The
    // modified flag is the caller's.
    void setTarget(int type, int number);
    void clearTarget();
    // Whether results exist for the link; asked only of course and test tasks.
    [[nodiscard]] bool hasResults(TTaskResult &result, const QSqlDatabase &connection, bool &found) const;

    // Unset numbers are -1 in memory (written as NULL) and 0 when read back.
    QString resourceLinkId;
    int courseNum = -1;
    int testNum = -1;
    int levelDefNum = -1;
    int topicNum = -1;
    int lessonNum = -1;
};

class TLtiTaskList : public TDataRecordList<TLtiTask>
{
public:
    TLtiTaskList() : TDataRecordList<TLtiTask>(true) {}

    // Every task, or only the link's task when `resourceLinkId` is not empty. The list is emptied
    // first, so it is empty after a failure.
    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &connection, const QString &resourceLinkId);
    // Exact (case-sensitive) match of the link id.
    TLtiTask *find(const QString &resourceLinkId) const;
    int indexOf(const QString &resourceLinkId) const;

    // The process-wide list that the data load fills. It owns its tasks; callers that keep a task
    // across a reload keep its link id and look it up again.
    static TLtiTaskList &processTasks();
};

// The run a result report is about: its attempt and its course record's type (0 course, 1 test,
// 2 lesson set) and number.
struct TLtiRunInfo
{
    int attemptNum = 0;
    int courseType = 0;
    int courseNum = 0;
};

class TLtiResultMessage
{
public:
    TLtiResultMessage(const QString &resourceLinkId, int userNum, const TLtiRunInfo *run);
    // "<?xml version=\"1.0\"?><lti_result ...>", without indentation.
    QString toXml() const;

private:
    QString m_resourceLinkId;
    int m_userNum;
    bool m_hasRun;
    TLtiRunInfo m_run;
};
