// The figures of the course, test and activity reports for a student's course of a drill, a lesson and
// a test, with the rows as the course runner stores them: the drill's answers in the course's own run,
// a lesson's row as the mark that it was read, and the test entry's row as the mark that the test was
// passed, naming the attempt of the test's own run that holds the answers.
#include "reports/reportparams.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Tom's course 1000003: drill (3 questions), lesson, test 1000002 (drills of 3 and 2 questions). He
// answered 2 of the drill's 3 questions right, read the lesson and answered 1 of 3 and 2 of 2 in the
// test. His course 1000004 (a lesson, then a drill) he left after its lesson.
const QStringList &storedRuns()
{
    static const QStringList sql{
        "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, CLASS_NUM) VALUES (1000001, 'TOM', 'TOM', "
        "'JONES', 1)",
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000002, 'Terms test', 1, 2)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000002, 1, 0, 'Tempo')",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, QUESTIONS, LEVEL_DEF_NUM) VALUES (1000002, 1, 3, 160100)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000002, 2, 0, 'Tempo')",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, QUESTIONS, LEVEL_DEF_NUM) VALUES (1000002, 2, 2, 160100)",
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000003, 'Terms', 0, 2)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000003, 1, 0, 'Tempo')",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, QUESTIONS, LEVEL_DEF_NUM) VALUES (1000003, 1, 3, 160100)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000003, 2, 1, 'Reading')",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TEST_NUM) "
        "VALUES (1000003, 3, 2, 'Terms test', 1000002)",
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000004, 'Started', 0, 2)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000004, 1, 1, 'Reading')",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000004, 2, 0, 'Tempo')",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, QUESTIONS, LEVEL_DEF_NUM) VALUES (1000004, 2, 3, 160100)",
        // The course's run: the drill's answers, the lesson read, the test entry passed in the test's attempt 1.
        "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM, LAST_ATTEMPT_NUM, LAST_ENTRY_NUM) "
        "VALUES (2000001, 1000001, 1000003, 1, 3)",
        "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, RESULT_DATE, "
        "DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, COMPLEX_EXPECTED, COMPLEX_CORRECT, COMPLEX_INCORRECT, "
        "TIME_SPENT_MSECS) VALUES (2000001, 1, 1, 1, '2026-03-02 10:00:00', 2, 3, 2, 3, 2, 1, 60000)",
        "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, RESULT_DATE, "
        "DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, TIME_SPENT_MSECS) "
        "VALUES (2000001, 1, 2, 1, '2026-03-02 10:01:00', 1, 1, 2, 30000)",
        "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, RESULT_DATE, "
        "DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, TIME_SPENT_MSECS) "
        "VALUES (2000001, 1, 3, 1, '2026-03-02 10:03:00', 1, 1, 4, 120000)",
        // The test's own run of that course entry, with the answers.
        "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM, COURSE_ENTRY_NUM, TEST_NUM, LAST_ATTEMPT_NUM, "
        "LAST_ENTRY_NUM) VALUES (2000002, 1000001, 1000003, 3, 1000002, 1, 2)",
        "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, RESULT_DATE, "
        "DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, COMPLEX_EXPECTED, COMPLEX_CORRECT, COMPLEX_INCORRECT, "
        "TIME_SPENT_MSECS) VALUES (2000002, 1, 1, 1, '2026-03-02 10:02:00', 1, 3, 2, 3, 1, 2, 70000)",
        "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, RESULT_DATE, "
        "DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, COMPLEX_EXPECTED, COMPLEX_CORRECT, COMPLEX_INCORRECT, "
        "TIME_SPENT_MSECS) VALUES (2000002, 1, 2, 1, '2026-03-02 10:03:00', 2, 2, 4, 2, 2, 0, 40000)",
        // The other course, left after its lesson.
        "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM, LAST_ATTEMPT_NUM, LAST_ENTRY_NUM) "
        "VALUES (2000003, 1000001, 1000004, 1, 2)",
        "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, RESULT_DATE, "
        "DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, TIME_SPENT_MSECS) "
        "VALUES (2000003, 1, 1, 1, '2026-03-02 11:00:00', 1, 1, 2, 45000)",
    };
    return sql;
}

// The figures of the rows of a statement that meet a condition: attempted, correct, detailed correct
// and total, time in seconds (each NULL sum as 0).
QString figures(const QSqlDatabase &db, const QString &statement, const QString &condition, const QString &time)
{
    QSqlQuery q(db);
    const QString sql = QStringLiteral("SELECT COALESCE(SUM(ATTEMPTED), 0), COALESCE(SUM(CORRECT), 0), "
                                       "COALESCE(SUM(COMPLEX_CORRECT), 0), COALESCE(SUM(COMPLEX_TOTAL), 0), "
                                       "COALESCE(SUM(%1), 0), COUNT(*) FROM (%2) r WHERE %3")
                            .arg(time, statement, condition);
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("error: ") + q.lastError().text();
    QStringList values;
    for (int i = 0; i < 6; ++i)
        values << q.value(i).toString();
    return values.join(QLatin1Char(' '));
}

} // namespace

class CourseFiguresTest : public QObject
{
    Q_OBJECT
    velnor::test::TestDatabase tdb;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        for (const QString &sql : storedRuns())
            VERIFY_RUN(db, sql);
    }

    // Each report as the reports page builds it for Tom; the figures are attempted, correct, detailed
    // correct and total, seconds (or milliseconds for the activity reports) and the number of rows.
    void reportsCountWhatTheStudentAnswered_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("course");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("expected");
        const QString seconds = QStringLiteral("TIME_SPENT_SECONDS");
        const QString msecs = QStringLiteral("TIME_SPENT_MSECS");
        QTest::newRow("by entry: the drill") << 17 << 1000003 << "COURSE_ENTRY_NUM = 1" << seconds << "3 2 2 3 60 1";
        QTest::newRow("by entry: the test, its run's answers") << 17 << 1000003 << "COURSE_ENTRY_NUM = 3" << seconds
                                                               << "5 3 3 5 120 1";
        QTest::newRow("overall: drill and test, no lesson") << 19 << 1000003 << "1 = 1" << seconds << "8 5 5 8 210 1";
        QTest::newRow("overall: a course left after its lesson") << 19 << 1000004 << "1 = 1" << seconds << "0 0 0 0 45 1";
        QTest::newRow("test overall, taken in the course") << 13 << 0 << "1 = 1" << seconds << "5 3 3 5 110 1";
    }
    void reportsCountWhatTheStudentAnswered()
    {
        QFETCH(int, type);
        QFETCH(int, course);
        QFETCH(QString, condition);
        QFETCH(QString, time);
        QFETCH(QString, expected);
        TReportParams params;
        params.appNum = 2;
        params.userNum = 1000001;
        params.courseNum = course;
        params.regularTests = false;
        params.courseTests = true;
        if (type == 17)
            params.buildCourseEntrySql();
        else if (type == 19)
            params.buildCourseOverallSql();
        else
            params.buildTestOverallSql();
        QCOMPARE(figures(db, params.sql, condition, time), expected);
    }

    // The student's course page reads the report of each entry with the lessons shown: a lesson is no
    // question answered.
    void studentsCoursePageCountsNoLessonQuestion()
    {
        TReportParams params;
        params.appNum = 2;
        params.userNum = 1000001;
        params.courseNum = 1000003;
        params.studentView = true;
        params.hideLessonEntries = false;
        params.setCourseAttemptType(TReportParams::akAll, 0);
        params.buildCourseEntrySql();
        // Student view only for courses whose results the student may see.
        VERIFY_RUN(db, "UPDATE G_COURSE SET RESULTS_USER_VIEW = 1 WHERE COURSE_NUM = 1000003");
        QCOMPARE(figures(db, params.sql, "COURSE_ENTRY_NUM = 2", "TIME_SPENT_SECONDS"), QStringLiteral("0 0 0 0 30 1"));
        QCOMPARE(figures(db, params.sql, "1 = 1", "TIME_SPENT_SECONDS"), QStringLiteral("8 5 5 8 210 3"));
    }

    // The activity reports list a test taken in a course as a test, with its own time and answers; the
    // course's row adds neither its test entry nor its lessons as questions.
    void activityCountsTheTestOnce_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("expected");
        QTest::newRow("summary: the course") << 23 << "ACTIVITY_TYPE = 3 AND COURSE_NUM = 1000003" << "3 2 90000 1";
        QTest::newRow("summary: its test") << 23 << "ACTIVITY_TYPE = 2 AND COURSE_NUM = 1000002" << "5 3 110000 1";
        QTest::newRow("summary: a course left after its lesson") << 23 << "ACTIVITY_TYPE = 3 AND COURSE_NUM = 1000004"
                                                                 << "0 0 45000 1";
        QTest::newRow("summary: all") << 23 << "1 = 1" << "8 5 245000 3";
        QTest::newRow("by date: all") << 24 << "1 = 1" << "8 5 245000 3";
    }
    void activityCountsTheTestOnce()
    {
        QFETCH(int, type);
        QFETCH(QString, condition);
        QFETCH(QString, expected);
        TReportParams params;
        params.appNum = 2;
        params.userNum = 1000001;
        if (type == 23)
            params.buildActivitySummarySql();
        else
            params.buildActivityByDateSql();
        QSqlQuery q(db);
        const QString sql = QStringLiteral("SELECT COALESCE(SUM(QUESTIONS_ATTEMPTED), 0), COALESCE(SUM(QUESTIONS_CORRECT), "
                                           "0), COALESCE(SUM(TIME_SPENT_MSECS), 0), COUNT(*) FROM (%1) r WHERE %2")
                                .arg(params.sql, condition);
        QVERIFY2(q.exec(sql) && q.next(), qPrintable(q.lastError().text() + " " + sql));
        QCOMPARE(QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                   q.value(3).toString()),
                 expected);
    }
};

VELNOR_TEST_CLASS(CourseFiguresTest);
#include "tst_coursefigures.moc"
