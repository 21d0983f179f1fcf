#pragma once
// A signed-in student on a fresh copy of the initial database, courses written as rows the way the
// course editor stores them, and a run clock the test moves by hand.
#include "records/appsession.h"
#include "records/curriculum/course.h"
#include "records/curriculum/courselist.h"
#include "records/user.h"
#include "runtime/course/courserunnerstate.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>

namespace coursetest {

class ManualClock : public TRunClock
{
public:
    QDateTime now() const override { return wall; }
    qint64 monotonicMsecs() const override { return mono; }
    void advance(qint64 msecs)
    {
        mono += msecs;
        wall = wall.addMSecs(msecs);
    }

    QDateTime wall = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    qint64 mono = 1000;
};

class TestSession : public TAppSession
{
public:
    TestSession(const QSqlDatabase &db, int userNum) : TAppSession(true), m_db(db)
    {
        TUser user;
        user.userNum = userNum;
        user.loginName = QStringLiteral("student");
        setCurrentUser(user, false, false);
    }
    QSqlDatabase mainDatabase() const override { return m_db; }

private:
    QSqlDatabase m_db;
};

// Entry kinds for the rows written below.
struct EntrySpec {
    int type = 3;             // 0 drill, 1 lesson, 2 test, 3 display, 4 library questions
    int questions = 0;        // drill part's QUESTIONS (types 0 and 4)
    int timeLimitSecs = 0;
    int testNum = 0;
    QString title = QStringLiteral("Entry");
    int lessonNum = 0;
    int level = 0;            // LEVEL_DEF_NUM of a drill entry
};

inline bool addUser(const QSqlDatabase &db, int userNum)
{
    return velnor::test::run(db, QStringLiteral("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) "
                                                "values (%1, 'student%1', '', '')").arg(userNum));
}

// Writes a course (or test, type 1) with its entries; returns false with the error in `error`.
inline bool addCourse(const QSqlDatabase &db, int courseNum, int type, const QList<EntrySpec> &entries,
                      int timeLimit = 0, int retake = 1, bool resume = true, QString *error = nullptr)
{
    using velnor::test::run;
    if (!run(db, QStringLiteral("insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, TIME_LIMIT, RETAKE, RESUME, APP_NUM) "
                                "values (%1, 'Course %1', %2, %3, %4, %5, 2)")
                     .arg(courseNum).arg(type).arg(timeLimit).arg(retake).arg(resume ? 1 : 0), error))
        return false;
    int n = 0;
    for (const EntrySpec &e : entries) {
        ++n;
        if (!run(db, QStringLiteral("insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, "
                                    "TIME_LIMIT_SECS, TEST_NUM, LESSON_NUM) values (%1, %2, %3, '%4', %5, %6, %7)")
                         .arg(courseNum).arg(n).arg(e.type).arg(e.title).arg(e.timeLimitSecs)
                         .arg(e.testNum > 0 ? QString::number(e.testNum) : QStringLiteral("NULL"))
                         .arg(e.lessonNum > 0 ? QString::number(e.lessonNum) : QStringLiteral("NULL")), error))
            return false;
        if ((e.type == 0 || e.type == 4)
            && !run(db, QStringLiteral("insert into G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, QUESTIONS, LEVEL_DEF_NUM) values (%1, %2, %3, %4)")
                            .arg(courseNum).arg(n).arg(e.questions)
                            .arg(e.level > 0 ? QString::number(e.level) : QStringLiteral("NULL")), error))
            return false;
    }
    return true;
}

// Reads the course and its entries into the state and makes a run entry per course entry, as the
// loaders do before the restart load.
inline bool loadInto(TCourseRunnerState &state, int courseNum, TTaskResult &result)
{
    std::unique_ptr<TCourse> course = TCourseList::readCourse(result, state.connection(), courseNum, QString());
    if (!course)
        return false;
    TSqlQuery query(state.connection());
    if (!course->entries.read(result, query, courseNum, false))
        return false;
    state.course = std::move(course);
    state.entries.clear();
    for (TCourseEntry *e : state.course->entries)
        state.entries.append(new TCourseRunnerEntry(e));
    state.entryCount = state.entries.size();
    for (TCourseRunnerEntry *e : state.entries)
        if (!e->prepare(result))
            return false;
    return true;
}

} // namespace coursetest
