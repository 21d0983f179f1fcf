#pragma once
// A session over a fresh copy of the database with the probe topic's levels in syllabus 15 and a few
// school courses, tests and a lesson set written as rows, read as the program reads them.
#include "core/programsettings.h"
#include "records/appsession.h"
#include "records/curriculum/courselist.h"
#include "support/dbtestutil.h"
#include "support/sessiondatabase.h"
#include "support/topicprobe/testtopic.h"
#include "topicsframework/topicmanager.h"

#include <QTreeWidget>

namespace coursetest {

// Numbers of the rows the world writes.
enum : int {
    kCourseA = 1000101,  // course "Alpha" in group "Grade 1", two display entries
    kCourseB = 1000102,  // course "Beta" in group "Grade 1"
    kTest = 1000103,     // test "Quiz", drill entries of 3 and 7 questions
    kLessons = 1000104,  // lesson set "Readings"
    kLocked = 1000105,   // course "Locked" (CAN_DELETE 0)
    kLevel1 = 990001,
    kLevel2 = 990002,
};

struct CourseWorld
{
    CourseWorld() : db(2)
    {
        if (!db.ok()) {
            error = db.error();
            return;
        }
        TTopicManager::installInSession();
        session = std::make_unique<TAppSession>();
        session->attachDatabases();
        TProgramSettings::instance()->securityLevel = 0;
        QString e;
        if (!probe::createTables(db.main(), &e)) {
            error = e;
            return;
        }
        const QStringList rows = {
            // The supplied lesson sets are left out: the pages list the world's own rows only.
            QStringLiteral("delete from G_COURSE where COURSE_TYPE = 2 and COURSE_NUM < 1000000"),
            QStringLiteral("insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME, "
                           "LEVEL_DESC) values (%1, 15, %2, 1, 'Level One', 'Seconds. Thirds.')")
                .arg(kLevel1)
                .arg(probe::topicNumber),
            QStringLiteral("insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                           "values (%1, 15, %2, 2, 'Level Two')")
                .arg(kLevel2)
                .arg(probe::topicNumber),
            QStringLiteral("insert into %1 (LEVEL_DEF_NUM, CLEF_TREBLE) values (%2, 1)").arg(QLatin1String(probe::mainTable)).arg(kLevel1),
            QStringLiteral("insert into %1 (LEVEL_DEF_NUM, CLEF_TREBLE) values (%2, 1)").arg(QLatin1String(probe::mainTable)).arg(kLevel2),
            course(kCourseA, "Alpha", 0, "Grade 1"),
            course(kCourseB, "Beta", 0, "Grade 1"),
            course(kTest, "Quiz", 1, ""),
            course(kLessons, "Readings", 2, ""),
            course(kLocked, "Locked", 0, "", false),
            QStringLiteral("insert into G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) values (%1, 1)").arg(kCourseA),
            QStringLiteral("insert into G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) values (%1, 1)").arg(kTest),
            entry(kCourseA, 1, 3, "Welcome"),
            entry(kCourseA, 2, 3, "Goodbye"),
            entry(kTest, 1, 0, "Probe"),
            drill(kTest, 1, 3, kLevel1),
            entry(kTest, 2, 0, "Probe"),
            drill(kTest, 2, 7, kLevel2),
        };
        for (const QString &sql : rows)
            if (!run(sql))
                return;
        TTaskResult result;
        if (!TTopicManager::of(*session)->load(result, db.main(), 2)) {
            error = result.fullText();
            return;
        }
        if (!session->readSyllabi(true)) {
            error = session->result().fullText();
            return;
        }
        loaded = true;
    }

    static QString course(int number, const char *name, int type, const char *group, bool canDelete = true)
    {
        return QStringLiteral("insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, GROUP_NAME, "
                              "SORT_KEY, CAN_DELETE, COURSE_DESC) values (%1, '%2', %3, 2, %4, '%2', %5, 'About %2')")
            .arg(number)
            .arg(QLatin1String(name))
            .arg(type)
            .arg(QStringLiteral("'%1'").arg(QLatin1String(group)))
            .arg(canDelete ? 1 : 0);
    }
    static QString entry(int courseNum, int entryNum, int type, const char *title)
    {
        return QStringLiteral("insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, "
                              "DISPLAY_DESC) values (%1, %2, %3, '%4', '%4 text')")
            .arg(courseNum)
            .arg(entryNum)
            .arg(type)
            .arg(QLatin1String(title));
    }
    static QString drill(int courseNum, int entryNum, int questions, int level)
    {
        return QStringLiteral("insert into G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, QUESTIONS, LEVEL_DEF_NUM, "
                              "MARKS_PER_QUESTION, PLAYS) values (%1, %2, %3, %4, 1, 1)")
            .arg(courseNum)
            .arg(entryNum)
            .arg(questions)
            .arg(level);
    }

    bool ok() const { return loaded; }
    bool run(const QString &sql) { return velnor::test::run(db.main(), sql, &error); }
    int count(const QString &sql) const { return velnor::test::count(db.main(), sql); }
    QVariant scalar(const QString &sql) const { return velnor::test::scalar(db.main(), sql); }
    // A student's result for the course or test, so that it counts as having results.
    bool addResult(int courseNum, bool test)
    {
        return run(QStringLiteral("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (5001, "
                                  "'student', '', '')"))
               && run(QStringLiteral("insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, %1) values (7001, 5001, %2)")
                          .arg(test ? QStringLiteral("TEST_NUM") : QStringLiteral("COURSE_NUM"))
                          .arg(courseNum));
    }

    velnor::test::SessionDatabase db;
    std::unique_ptr<TAppSession> session;
    bool loaded = false;
    QString error;
};

// The first line of a message box text (the rest is the task result's).
inline QString firstLine(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

// The values of every course row (group rows give 0), depth first.
inline QList<int> treeValues(const QTreeWidget *tree)
{
    QList<int> values;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
        for (int i = 0; i < item->childCount(); ++i) {
            values << item->child(i)->data(0, 256).toInt();
            walk(item->child(i));
        }
    };
    walk(tree->invisibleRootItem());
    return values;
}

} // namespace coursetest
