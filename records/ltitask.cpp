/*
 * Describes the learning-platform tasks of G_LTI_TASK and the report for a single run. Each task
 * row is keyed by its resource link id and holds up to five target numbers. The first positive
 * number among them decides what the link launches. TLtiTaskList loads the rows into a
 * process-wide list that can be searched by link id. TLtiResultMessage copies the run's details
 * when it is built and later turns them into a single-line XML report.
 */
#include "records/ltitask.h"

#include "database/columntable.h"

#include <QXmlStreamWriter>

const TColumnTable<TLtiTask> &TLtiTask::columns()
{
    // The immediately invoked lambda builds the table once, on the first call; every later call
    // reuses it for binding and reading.
    static const TColumnTable<TLtiTask> table = [] {
        TColumnTable<TLtiTask> t;
        t.key("LTI_RESOURCE_LINK_ID", &TLtiTask::resourceLinkId);
        // nullIf(-1) writes the in-memory "unset" value -1 as NULL, so an untargeted task stores
        // no number.
        t.integer("COURSE_NUM", &TLtiTask::courseNum).nullIf(-1);
        t.integer("TEST_NUM", &TLtiTask::testNum).nullIf(-1);
        t.integer("LEVEL_DEF_NUM", &TLtiTask::levelDefNum).nullIf(-1);
        t.integer("TOPIC_NUM", &TLtiTask::topicNum).nullIf(-1);
        t.integer("LESSON_NUM", &TLtiTask::lessonNum).nullIf(-1);
        return t;
    }();
    return table;
}

void TLtiTask::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

void TLtiTask::readFromQuery(const TSqlQuery &query)
{
    columns().read(query, *this);
}

int TLtiTask::taskType() const
{
    // The order of these checks matters when several numbers are positive: a task with courseNum 4
    // and testNum 7 reports CourseTask.
    if (courseNum > 0)
        return CourseTask;
    if (testNum > 0)
        return TestTask;
    if (levelDefNum > 0)
        return LevelTask;
    if (topicNum > 0)
        return TopicTask;
    if (lessonNum > 0)
        return LessonTask;
    return NoTask;
}

void TLtiTask::clearTarget()
{
    courseNum = testNum = levelDefNum = topicNum = lessonNum = -1;
}

void TLtiTask::setTarget(int type, int number)
{
    // NoTask passes this check, so setTarget(NoTask, n) only clears every target through the
    // default branch.
    if (type < NoTask || type > LessonTask)
        return;
    clearTarget();
    switch (type) {
    case CourseTask:
        courseNum = number;
        break;
    case TestTask:
        testNum = number;
        break;
    case LevelTask:
        levelDefNum = number;
        break;
    case TopicTask:
        topicNum = number;
        break;
    case LessonTask:
        lessonNum = number;
        break;
    default:
        break;
    }
}

bool TLtiTask::hasResults(TTaskResult &result, const QSqlDatabase &connection, bool &found) const
{
    found = false;
    const int type = taskType();
    // Tasks of other types get true with found left false: the call worked, and no result is
    // counted for them.
    if (type != CourseTask && type != TestTask)
        return true;
    TSqlQuery query(connection);
    // Asks for at most one row, because only whether a result exists matters.
    if (!query.prepare(result, QStringLiteral("select first 1 1 from G_LTI_RESULT lr "
                                              "where lr.lti_resource_link_id = :LTI_RESOURCE_LINK_ID")))
        return false;
    query.bindString(QStringLiteral("LTI_RESOURCE_LINK_ID"), resourceLinkId);
    if (!query.exec(result))
        return false;
    // One returned row is enough to set found.
    found = query.next();
    return true;
}

bool TLtiTaskList::load(TTaskResult &result, const QSqlDatabase &connection, const QString &resourceLinkId)
{
    // Clearing first means the list is empty after a failed prepare or exec.
    clear();
    QString statement = QStringLiteral("select * from G_LTI_TASK");
    if (!resourceLinkId.isEmpty())
        statement += QStringLiteral(" WHERE LTI_RESOURCE_LINK_ID = :LTI_RESOURCE_LINK_ID");
    TSqlQuery query(connection);
    if (!query.prepare(result, statement))
        return false;
    if (!resourceLinkId.isEmpty())
        query.bindString(QStringLiteral("LTI_RESOURCE_LINK_ID"), resourceLinkId);
    if (!query.exec(result))
        return false;
    // Column positions are looked up once from the result record and reused for every row.
    const TColumnPositions positions = TLtiTask::columns().positions(query.record());
    while (query.next()) {
        // Each row becomes its own heap task that is handed to the list.
        auto *task = new TLtiTask;
        TLtiTask::columns().read(query, positions, *task);
        append(task);
    }
    return true;
}

int TLtiTaskList::indexOf(const QString &resourceLinkId) const
{
    // A linear scan that returns the first task whose link id is equal, or -1.
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->resourceLinkId == resourceLinkId)
            return i;
    return -1;
}

TLtiTask *TLtiTaskList::find(const QString &resourceLinkId) const
{
    const int i = indexOf(resourceLinkId);
    return i < 0 ? nullptr : items.at(i);
}

TLtiTaskList &TLtiTaskList::processTasks()
{
    // A function-local static is built on first use and shared for the rest of the process.
    static TLtiTaskList list;
    return list;
}

TLtiResultMessage::TLtiResultMessage(const QString &resourceLinkId, int userNum, const TLtiRunInfo *run)
    : m_resourceLinkId(resourceLinkId), m_userNum(userNum), m_hasRun(run != nullptr), m_run(run ? *run : TLtiRunInfo())
{
}

QString TLtiResultMessage::toXml() const
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("lti_result"));
    writer.writeAttribute(QStringLiteral("resource_link_id"), m_resourceLinkId);
    writer.writeAttribute(QStringLiteral("user_num"), QString::number(m_userNum));
    // Only course (0) and test (1) runs add a child element; a lesson-set run or a missing run
    // gives the bare lti_result element.
    if (m_hasRun && (m_run.courseType == 0 || m_run.courseType == 1)) {
        const bool test = m_run.courseType == 1;
        writer.writeStartElement(test ? QStringLiteral("test_result") : QStringLiteral("course_result"));
        writer.writeAttribute(QStringLiteral("attempt_num"), QString::number(m_run.attemptNum));
        writer.writeAttribute(test ? QStringLiteral("test_num") : QStringLiteral("course_num"),
                              QString::number(m_run.courseNum));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    // Written on one line: no trailing line break either.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}
