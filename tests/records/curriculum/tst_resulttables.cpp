// The student's course and test result tables, read from the stored report types.
#include "core/programsettings.h"
#include "records/curriculum/courselist.h"
#include "reportkit/reporterror.h"
#include "reports/reportparams.h"
#include "reports/reportsqldatasourcevn.h"
#include "reports/reporttypes.h"

#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>
#include <QTranslator>

using velnor::test::TestDatabase;

namespace {
// The one topic name the derived column test translates.
class TopicWords : public QTranslator
{
public:
    // Reports content although no translation file is loaded, since the base class counts a
    // translator without a loaded file as empty.
    bool isEmpty() const override { return false; }
    // Answers one lookup, the "Intervals" topic in the "g_topics.topic_name" context; a null
    // string for every other lookup lets Qt fall back to the source text or to other installed
    // translators.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "g_topics.topic_name") == 0 && qstrcmp(sourceText, "Intervals") == 0)
            return QStringLiteral("Intervalle");
        return QString();
    }
};

// Stands in for the caller of loadCourseResults and loadTestResults when a result row names a
// course the list lacks: it records each course number and kind it is asked about, then either
// reads the course and adds it to the list, or fails with "refused" and code 16.
class ReadingHandler : public TCourseList::IMissingCourseHandler
{
public:
    ReadingHandler(TCourseList &list, const QSqlDatabase &db, bool answer) : m_list(list), m_db(db), m_answer(answer) {}
    bool courseMissing(TTaskResult &result, int courseNumber, int kind) override
    {
        // Kept before any answer, so tests can check which courses were asked for even when the
        // handler refuses.
        asked << courseNumber;
        kinds << kind;
        if (!m_answer)
            return result.set(QStringLiteral("refused"), 16);
        // The course is read with the same "US" country that fill and the tests use for loading
        // lists.
        std::unique_ptr<TCourse> course = TCourseList::readCourse(result, m_db, courseNumber, QStringLiteral("US"));
        if (!course)
            return false;
        // release hands ownership of the course to the list, and the list is sorted again after
        // each addition.
        m_list.append(course.release());
        m_list.sort();
        return true;
    }
    // Public so tests can compare the calls made: kind 0 came for the course 1000003 and kind 1
    // for the test 1000002, matching their COURSE_TYPE values.
    QList<int> asked;
    QList<int> kinds;

private:
    // Held by reference, so the list must outlive the handler.
    TCourseList &m_list;
    QSqlDatabase m_db;
    bool m_answer;
};
} // namespace

class ResultTableTest : public QObject
{
    Q_OBJECT

private:
    // TestDatabase sets up the test store; db is the connection VERIFY_OPEN opens on it and every
    // query below uses.
    TestDatabase m_db;
    QSqlDatabase db;

    // The report as the student's course and test pages ask for it: every attempt, lesson and
    // display entries shown, regular tests graded on the attempted questions.
    void fill(TReportParams &p, int type)
    {
        p.reportType = type;
        p.appNum = 2;
        p.country = QStringLiteral("US");
        p.userNum = 1000100;
        p.studentView = true;
        // Attempts of every kind are included for both tests and courses; the third argument
        // applies only to tests.
        p.setTestAttemptType(TReportParams::akAll, 0, true);
        p.setCourseAttemptType(TReportParams::akAll, 0);
        p.hideLessonEntries = false;
        p.incompleteGrading = 0;
        // A build failure only warns, because failingSource replaces p.sql anyway and the other
        // tests find a bad query when they run it.
        TTaskResult result;
        if (!p.buildReportSql(result))
            qWarning("report SQL: %s", qPrintable(result.fullText()));
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        // The cloud program info is reset to a default value and the app number fixed at 2,
        // matching APP_NUM in the rows below and p.appNum in fill.
        TProgramSettings::instance()->cloudProgram = TCloudProgramInfo();
        TProgramSettings::instance()->setAppNum(2);
        TTaskResult loaded;
        // The report types must be loaded before any buildReportSql call, since it looks the
        // requested type up in this list.
        VERIFY_OK(loaded, TReportTypeList::instance().load(loaded, db));
        VERIFY_RUN(db, "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) VALUES (1000100, 'STUDENT', 1)");
        // A course of four entries and a test of two drill entries, both offered to class 1.
        VERIFY_RUN(db, "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000001, 'Course', 0, 2)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000002, 'Test', 1, 2)");
        // Course 1000003 is offered and has results but is left out of lists loaded for 1000001,
        // so the missing-course handling can be tested.
        VERIFY_RUN(db, "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000003, 'Other', 0, 2)");
        for (int c : {1000001, 1000002, 1000003})
            VERIFY_RUN(db, QString("INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (%1, 1)").arg(c));
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000001, 1, 0, 'Drill')");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000001, 2, 3, 'Page')");
        // TEST_NUM links this entry to test 1000002, which courseEntrySummaries reads back as
        // testNumber with testName "Test" and testEntryCount 2.
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TEST_NUM) VALUES (1000001, 3, 2, 'Test entry', 1000002)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000001, 4, 3, 'End')");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, QUESTIONS) VALUES (1000001, 1, 150012, 4)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000002, 1, 0, 'T1')");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000002, 2, 0, 'T2')");
        // Five questions at two marks each give the totalMarks of 10 checked in
        // testEntrySummaries; PLAYS is read back as plays 3.
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, QUESTIONS, MARKS_PER_QUESTION, PLAYS) VALUES (1000002, 1, 150013, 5, 2, 3)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, QUESTIONS, MARKS_PER_QUESTION) VALUES (1000002, 2, 150013, 1, 1)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000003, 1, 3, 'Only')");
        // Course run: attempt 3 holds results, attempts 1 and 2 none; test: one completed attempt.
        VERIFY_RUN(db, "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM) VALUES (1000001, 1000100, 1000001)");
        // Two entry attempts for entry 1 in course attempt 3; the second, 4 of 4, is the one read
        // as the entry's result.
        VERIFY_RUN(db, "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION) VALUES (1000001, 3, 1, 1, 2, 4, 1)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION) VALUES (1000001, 3, 1, 2, 4, 4, 0)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, TEST_NUM) VALUES (1000002, 1000100, 1000002)");
        // 4 correct at 2 marks per question gives correctMarks 8, and 42000 milliseconds come back
        // as timeSpent 42.
        VERIFY_RUN(db, "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, TIME_SPENT_MSECS) VALUES (1000002, 1, 1, 1, 4, 5, 0, 42000)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION) VALUES (1000002, 1, 2, 1, 1, 1, 4)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM) VALUES (1000003, 1000100, 1000003)");
        // The only result row for course 1000003, read back as one attempt with outcome 1.
        VERIFY_RUN(db, "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION) VALUES (1000003, 1, 1, 1, 1, 1, 4)");
    }

    void unknownReportType()
    {
        TReportParams p;
        // No report type has number 99, so the build fails and names the type in its message.
        p.reportType = 99;
        TTaskResult result;
        QVERIFY(!p.buildReportSql(result));
        QCOMPARE(result.message, QString("Unknown report type 99"));
    }

    // A name placeholder is passed as the literal it is, also when it holds "%" signs.
    void placeholdersWithPercentSigns_data()
    {
        QTest::addColumn<int>("type");
        // Type 17 serves the course results, type 11 the test results.
        QTest::newRow("course results") << 17;
        QTest::newRow("test results") << 11;
    }
    void placeholdersWithPercentSigns()
    {
        QFETCH(int, type);
        TReportParams p;
        fill(p, type);
        // "%1" would be replaced if the placeholder went through QString::arg; the check expects
        // it unchanged in the SQL.
        p.firstNamePlaceholder = QStringLiteral("%1");
        // The apostrophe must be doubled inside the SQL literal, giving 'it''s', and the "%" signs
        // kept as they are.
        p.lastNamePlaceholder = QStringLiteral("50% %2 it's");
        TTaskResult result;
        VERIFY_OK(result, p.buildReportSql(result));
        QVERIFY2(p.sql.contains("'%1', '50% %2 it''s'"), qPrintable(p.sql));
        // Running the query shows that the quoted placeholders still give valid SQL.
        TSqlQuery query(db);
        VERIFY_OK(result, query.execSql(result, p.sql));
    }

    void courseEntrySummaries()
    {
        TTaskResult result;
        TCourseList courses;
        // Loaded for user 1000100 with the last argument 0, the list holds the two courses of type
        // 0, 1000001 and 1000003.
        VERIFY_OK(result, courses.load(result, db, 2, "US", 0, 1000100, 0));
        QCOMPARE(courses.count(), 2);
        TReportParams p;
        fill(p, 16);
        VERIFY_OK(result, courses.loadCourseEntrySummaries(result, db, p));
        const TCourse *course = courses.find(1000001);
        QCOMPARE(course->entrySummaries.size(), 4);
        // Summaries are in entry order, one for each of the four entries, including the page
        // entries.
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(course->entrySummaries.at(n - 1)->entryNumber, n);
        const TCourseEntrySummary *drill = course->entrySummaries.at(0);
        QCOMPARE(drill->questions, 4);
        QCOMPARE(drill->syllabusNumber, 15);
        QCOMPARE(drill->syllabusName, QString("Music Theory"));
        QCOMPARE(drill->levelName, QString("Major and Minor Seconds"));
        QCOMPARE(drill->entryTypeDescription, QString("Level Drill"));
        // The third entry is the one linked to the test.
        const TCourseEntrySummary *test = course->entrySummaries.at(2);
        QCOMPARE(test->testNumber, 1000002);
        QCOMPARE(test->testName, QString("Test"));
        QCOMPARE(test->testEntryCount, 2);
    }

    void testEntrySummaries()
    {
        TTaskResult result;
        TCourseList tests;
        // With the last argument 1, only the test 1000002 is loaded.
        VERIFY_OK(result, tests.load(result, db, 2, "US", 0, 1000100, 1));
        QCOMPARE(tests.count(), 1);
        TReportParams p;
        fill(p, 5);
        VERIFY_OK(result, tests.loadTestEntrySummaries(result, db, p));
        const TCourse *test = tests.find(1000002);
        QCOMPARE(test->entrySummaries.size(), 2);
        const TCourseEntrySummary *first = test->entrySummaries.at(0);
        QCOMPARE(first->questions, 5);
        QCOMPARE(first->marksPerQuestion, 2);
        QCOMPARE(first->totalMarks, 10);
        QCOMPARE(first->plays, 3);
        QCOMPARE(first->topicName, QString("Intervals"));
        QCOMPARE(first->levelName, QString("Major and Minor Thirds"));
    }

    void courseResultsWithSparseAttempts()
    {
        TTaskResult result;
        TCourseList courses;
        // Loaded for course 1000001 alone, so the results of course 1000003 have no course to go
        // to.
        VERIFY_OK(result, courses.load(result, db, 2, "US", 1000001, 0, 0));
        TReportParams p;
        fill(p, 17);
        VERIFY_OK(result, courses.loadCourseResults(result, db, p, nullptr));
        const TCourse *course = courses.find(1000001);
        // The attempt list grows to the highest attempt number, 3, so attempts 1 and 2 exist with
        // no rows behind them.
        QCOMPARE(course->attempts.size(), 3);
        QCOMPARE(course->attempts.at(0)->attemptNumber, 0); // empty until its rows come
        const TCourseAttemptResult *third = course->attempts.at(2);
        QCOMPARE(third->attemptNumber, 3);
        QCOMPARE(third->outcome, 0);
        // All four entries get a result although only entry 1 has rows.
        QCOMPARE(third->entryResults.size(), 4);
        QCOMPARE(third->entryResults.at(0)->correct, 4);   // the latest entry attempt
        QCOMPARE(third->entryResults.at(0)->attempted, 4);
        QVERIFY(third->entryResults.at(0)->entryCompleted);
        QVERIFY(!third->entryResults.at(1)->entryCompleted);
        // Course 1000003 is not in the list and no handler was given: skipped.
        QVERIFY(!courses.find(1000003));
    }

    void missingCourseHandler()
    {
        TTaskResult result;
        TCourseList courses;
        VERIFY_OK(result, courses.load(result, db, 2, "US", 1000001, 0, 0));
        // This handler adds every course it is asked about, so course 1000003 is read in during
        // loading.
        ReadingHandler adding(courses, db, true);
        TReportParams p;
        fill(p, 17);
        VERIFY_OK(result, courses.loadCourseResults(result, db, p, &adding));
        // Asked once, although course 1000003 stays in the results afterwards, since the added
        // course is found from then on.
        QCOMPARE(adding.asked, QList<int>{1000003});
        QCOMPARE(adding.kinds, QList<int>{0});
        QVERIFY(courses.find(1000003));
        QCOMPARE(courses.find(1000003)->attempts.size(), 1);
        QCOMPARE(courses.find(1000003)->attempts.at(0)->outcome, 1); // completed

        TCourseList other;
        VERIFY_OK(result, other.load(result, db, 2, "US", 1000001, 0, 0));
        ReadingHandler refusing(other, db, false);
        // The result still holds the earlier success, so it is cleared before the refusal is
        // checked.
        result.clear();
        QVERIFY(!other.loadCourseResults(result, db, p, &refusing));
        QCOMPARE(result.message, QString("refused"));
    }

    void testResults()
    {
        TTaskResult result;
        TCourseList tests;
        TReportParams p;
        fill(p, 11);
        // The list starts empty, so the test's rows make the handler read test 1000002 with kind
        // 1.
        ReadingHandler adding(tests, db, true);
        VERIFY_OK(result, tests.loadTestResults(result, db, p, &adding));
        QCOMPARE(adding.kinds, QList<int>{1});
        const TCourse *test = tests.find(1000002);
        QVERIFY(test);
        QCOMPARE(test->attempts.size(), 1);
        const TCourseAttemptResult *attempt = test->attempts.at(0);
        QCOMPARE(attempt->outcome, 1);
        QCOMPARE(attempt->entryResults.size(), 2);
        QCOMPARE(attempt->entryResults.at(0)->correctMarks, 8);
        QCOMPARE(attempt->entryResults.at(0)->timeSpent, 42);
    }

    void failingSource()
    {
        TTaskResult result;
        TCourseList tests;
        TReportParams p;
        fill(p, 11);
        // p.sql is replaced after fill built it, so the load runs this text and fails.
        p.sql = QStringLiteral("select * from NO_SUCH_PROCEDURE");
        QVERIFY(!tests.loadTestResults(result, db, p, nullptr));
        // The failure is reported with code 16 and a fixed message, while the database error goes
        // into the details.
        QCOMPARE(result.code, 16);
        QCOMPARE(result.message, QString("Unable to execute test results."));
        QVERIFY(result.details.contains("NO_SUCH_PROCEDURE", Qt::CaseInsensitive)
                || !result.details.isEmpty());
        result.clear();
        TCourseList courses;
        // The same query makes loadCourseEntrySummaries fail with the same code.
        QVERIFY(!courses.loadCourseEntrySummaries(result, db, p));
        QCOMPARE(result.code, 16);
    }

    void noRows()
    {
        TTaskResult result;
        TCourseList courses;
        VERIFY_OK(result, courses.load(result, db, 2, "US", 1000001, 0, 0));
        TReportParams p;
        fill(p, 17);
        // The SQL is built again after the user number changes, since fill built it for user
        // 1000100; user 4242 has no rows.
        p.userNum = 4242;
        VERIFY_OK(result, p.buildReportSql(result));
        VERIFY_OK(result, courses.loadCourseResults(result, db, p, nullptr));
        // With no rows, the course keeps an empty attempt list.
        QVERIFY(courses.find(1000001)->attempts.isEmpty());
    }

    // ENTRY_TYPE_DESC and the translated TOPIC_NAME are read through the report data source, as a
    // report would read them, not straight from the query.
    void derivedColumns()
    {
        RKReportError error;
        RKReportSQLDataSourceVN source;
        TReportParams p;
        fill(p, 5);
        source.setId("probe");
        source.setErrorHandler(&error);
        // The data source takes its query from the params built by fill and runs it on this test's
        // connection.
        source.setQuery(&p, db.connectionName());
        QVERIFY(source.open());
        const int desc = source.columnIndexByName("ENTRY_TYPE_DESC");
        QVERIFY(desc >= 0);
        QCOMPARE(source.columnName(desc), QString("ENTRY_TYPE_DESC"));
        QVERIFY(source.query()->next());
        QCOMPARE(source.value(desc).toString(), QString("Level Drill"));
        QVERIFY(source.close());
        // Closing drops the query, so the next open runs it again and picks up the translator
        // installed below.
        QVERIFY(!source.query());

        // Topic names are the program's texts: translated like the topic list shows them.
        TopicWords words;
        QCoreApplication::installTranslator(&words);
        QVERIFY(source.open());
        QVERIFY(source.query()->next());
        const QString topic = source.value(source.columnIndexByName("TOPIC_NAME")).toString();
        // The translator is removed before the comparison, because a failing QCOMPARE returns at
        // once and would leave this stack object installed.
        QCoreApplication::removeTranslator(&words);
        QCOMPARE(topic, QString("Intervalle"));
        QVERIFY(source.close());
        QVERIFY(!source.query());
    }
};
VELNOR_TEST_CLASS(ResultTableTest);

#include "tst_resulttables.moc"
