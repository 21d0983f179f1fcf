// Databases of the program's version in an older shape: question extract options still a short text
// column, report procedures, lessons, help rows and chord rows from before their mends. The repairs bring
// them to the built database's shape, keep the version and every school row and result, and leave a
// database of the present shape alone.
#include "database/database.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include "database/dbupgrade.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

using velnor::test::TestDatabase;

namespace {

// The options column's stored type (261 BLOB, 37 VARCHAR), whether it is NOT NULL and its position.
struct OptionsColumn
{
    int type = -1;
    bool notNull = false;
    int position = -1;
};

// Reads the OPTIONS column's traits from the Firebird catalogue, joining the table's field to its
// domain in RDB$FIELDS, which holds the stored type. Only the first row is read. If the query
// fails or finds no such column, every field keeps its default of -1 or false, so a comparison
// with 261 or 37 cannot match by chance.
OptionsColumn optionsColumn(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    OptionsColumn c;
    if (q.exec(QStringLiteral("select f.RDB$FIELD_TYPE, coalesce(rf.RDB$NULL_FLAG, 0), rf.RDB$FIELD_POSITION "
                              "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                              "where rf.RDB$RELATION_NAME = 'C_QUESTION_EXTRACT' and rf.RDB$FIELD_NAME = 'OPTIONS'"))
        && q.next()) {
        c.type = q.value(0).toInt();
        // Only a flag of 1 counts as NOT NULL; the coalesce turns a missing flag into 0, which
        // reads as nullable.
        c.notNull = q.value(1).toInt() == 1;
        // The position is compared with the built database's, so a repair that appended the column
        // at the end of the table would fail the check.
        c.position = q.value(2).toInt();
    }
    return c;
}

// simplified() trims the source and folds every run of whitespace into one space, so the built and
// repaired procedure texts compare equal when they differ only in line breaks or indentation.
QString copyProcedureSource(const QSqlDatabase &db)
{
    return velnor::test::scalar(db, QStringLiteral("select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                                                   "where RDB$PROCEDURE_NAME = 'PROC_CONTENT_QUESTION_COPY'"))
        .toString()
        .simplified();
}

using velnor::test::rows;

// What the content mends brought: the supplied rows (below the school's numbers) and the definitions
// of the report objects.
const QStringList &mendedContent()
{
    // Built once and read by index: olderContentIsBroughtUp pairs each query with its expected
    // rows by position, and courseReportsCountTheTestRun finds the RDB$PROCEDURES query with
    // indexOf, so that entry's text must stay identical to the literal there. The "< 1000000"
    // filters keep the school's own rows, numbered from 1000001, out of the supplied content.
    static const QStringList queries{
        QStringLiteral("select * from G_LESSON where LESSON_NUM < 1000000 order by 1"),
        QStringLiteral("select * from G_COURSE where LESSON_TOPIC_NUM is not null and COURSE_NUM < 1000000 order by 1"),
        QStringLiteral("select * from G_COURSE_ENTRY where COURSE_NUM in (select COURSE_NUM from G_COURSE "
                       "where LESSON_TOPIC_NUM is not null and COURSE_NUM < 1000000) order by 1, 2"),
        QStringLiteral("select * from G_ADMIN order by 1"),
        QStringLiteral("select * from G_TOPICS order by 1"),
        QStringLiteral("select * from C_GUITAR_SYMBOL order by 1"),
        QStringLiteral("select * from C_CHOPRO_CHORD order by 1"),
        QStringLiteral("select * from C_CHOPRO_CHORD_GROUP_PERC order by 1, 2"),
        QStringLiteral("select * from C_CHOPRO_NO_PAIR_MIN order by 1, 2"),
        QStringLiteral("select * from C_CHOPRO_VOCAB_CHORD order by 1, 2"),
        QStringLiteral("select * from L_GUITAR_SYMBOL order by 1, 2"),
        QStringLiteral("select * from L_HARMONY_CHORD order by 1, 2, 3"),
        QStringLiteral("select RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE from RDB$PROCEDURES order by 1"),
        QStringLiteral("select RDB$PROCEDURE_NAME, RDB$PARAMETER_NAME, RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER "
                       "from RDB$PROCEDURE_PARAMETERS order by 1, 3, 4"),
        QStringLiteral("select RDB$FUNCTION_NAME, RDB$FUNCTION_SOURCE from RDB$FUNCTIONS order by 1"),
        QStringLiteral("select RDB$RELATION_NAME, RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$VIEW_SOURCE is not null "
                       "order by 1"),
        QStringLiteral("select RDB$EXCEPTION_NAME, RDB$MESSAGE from RDB$EXCEPTIONS order by 1"),
        QStringLiteral("select LEVEL_DEF_NUM, LEVEL_NAME, LEVEL_DESC from G_LEVEL order by 1"),
        QStringLiteral("select * from C_SYMBOL order by 1"),
        QStringLiteral("select * from C_CONCEPT order by 1"),
        QStringLiteral("select * from C_ORNAMENT order by 1"),
        QStringLiteral("select * from C_INSTRUMENT_KEY_RANGE order by 1"),
        QStringLiteral("select * from C_INSTRUMENT_BUILT_KEY order by 1, 2, 3"),
        QStringLiteral("select RDB$CONSTRAINT_NAME, RDB$CONSTRAINT_TYPE from RDB$RELATION_CONSTRAINTS "
                       "where RDB$RELATION_NAME = 'C_INSTRUMENT_BUILT_KEY' and RDB$CONSTRAINT_NAME starting with 'FK_'"),
        QStringLiteral("select RDB$TRIGGER_NAME, RDB$TRIGGER_SOURCE from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                       "order by 1"),
        QStringLiteral("select RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'G_STATS' order by 1"),
        QStringLiteral("select RDB$INDEX_NAME, RDB$UNIQUE_FLAG, RDB$EXPRESSION_SOURCE from RDB$INDICES "
                       "where RDB$RELATION_NAME = 'G_USER' and RDB$INDEX_NAME starting with 'IX_' order by 1")};
    return queries;
}

using velnor::test::repairsDue;

// A school's own rows: a student who ran a one-page course to its end (the runner stores the page as
// read and the state 4 with it), a lesson and a lesson set of its own.
const QStringList &schoolRows()
{
    // Every number starts at 1000001, so these rows fall outside mendedContent's "< 1000000"
    // filters and inside schoolState's ">= 1000000" ones. The result row, with 1 of 1 correct and
    // action 4, is the run that onePageCompleted reads. Course 1000002 carries a LESSON_TOPIC_NUM,
    // so it is a lesson set, and its entry points at the school's own lesson 1000001.
    static const QStringList sql{
        QStringLiteral("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) VALUES (1000001, 'ANNA', 1)"),
        QStringLiteral("INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) "
                       "VALUES (1000001, 'One page', 0, 2)"),
        QStringLiteral("INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) "
                       "VALUES (1000001, 1, 3, 'Welcome')"),
        QStringLiteral("INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM, LAST_ATTEMPT_NUM) "
                       "VALUES (1000001, 1000001, 1000001, 1)"),
        QStringLiteral("INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, "
                       "RESULT_DATE, DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, TIME_SPENT_MSECS) "
                       "VALUES (1000001, 1, 1, 1, '2026-03-02 10:00:00', 1, 1, 4, 4000)"),
        QStringLiteral("INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_FILENAME) "
                       "VALUES (1000001, 'Our scales', 'ours.html')"),
        QStringLiteral("INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, LESSON_TOPIC_NUM) "
                       "VALUES (1000002, 'Our lessons', 2, 2, 112)"),
        QStringLiteral("INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, LESSON_NUM) "
                       "VALUES (1000002, 1, 1, 'Our scales', 1000001)")};
    return sql;
}

// The school's rows as stored, results included.
QStringList schoolState(const QSqlDatabase &db)
{
    // The rows of all six tables are joined into one list, so a single comparison catches any
    // changed, lost or added row, though it does not say which table it came from.
    QStringList all;
    // G_COURSE_USER and G_COURSE_RESULT are read without a number filter, so every row in them
    // counts.
    for (const char *sql : {"select * from G_USER where USER_NUM >= 1000000 order by 1",
                            "select * from G_COURSE where COURSE_NUM >= 1000000 order by 1",
                            "select * from G_COURSE_ENTRY where COURSE_NUM >= 1000000 order by 1, 2",
                            "select * from G_COURSE_USER order by 1", "select * from G_COURSE_RESULT order by 1, 2, 3, 4",
                            "select * from G_LESSON where LESSON_NUM >= 1000000 order by 1"})
        all << rows(db, QLatin1String(sql));
    return all;
}

// Whether the one-page course run counts as completed, as the course results and home page read it.
int onePageCompleted(const QSqlDatabase &db)
{
    // Runs REP_COURSE_ATTEMPTS for user 1000001 on course 1000001 from schoolRows and returns
    // ATTEMPT_COMPLETED. Before the repairs the older rule gives 0; after them it gives 1.
    return velnor::test::count(db, QStringLiteral("select ATTEMPT_COMPLETED from REP_COURSE_ATTEMPTS(1000001, 1000001, "
                                                  "null, 0, 0, 2, 0, '', '', 0)"));
}

} // namespace

// Each test slot builds its own database, either the built one or the older content copy, so
// repairs in one test never reach another. freshDb stays open for the whole run and is only read,
// as the reference for the present shape.
class SchemaRepairTest : public QObject
{
    Q_OBJECT

    // The built database as it comes, only read: the present shape the repairs must reach.
    std::unique_ptr<TestDatabase> m_fresh;
    // Connection to m_fresh, opened in initTestCase and dropped in cleanupTestCase.
    QSqlDatabase freshDb;

    // A copy of the built database in the older content shape (made once, copied for each test).
    static TestDatabase *olderContent()
    {
        // Each call builds a new object, and the caller takes ownership of it, which every caller
        // does by holding it in a unique_ptr.
        return new TestDatabase(QStringLiteral("older content shape"),
                                TestDatabase::statements(velnor::test::olderContentShape()));
    }

private slots:
    void initTestCase()
    {
        // initTestCase runs before every test slot, so freshDb is open for any test that reads it.
        m_fresh = std::make_unique<TestDatabase>();
        VERIFY_OPEN(*m_fresh, freshDb);
    }
    void cleanupTestCase()
    {
        // The handle is cleared before m_fresh is destroyed, so no handle to its connection
        // outlives the database.
        freshDb = QSqlDatabase();
        m_fresh.reset();
    }

    void presentShapeIsLeftAlone()
    {
        // A default TestDatabase is the built database, already in the present shape.
        TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        // Every check finds the present shape, so nothing runs.
        QCOMPARE(repairsDue(db), QStringList());
        // repairSchema returns a text that is empty when every step succeeded; QVERIFY2 shows any
        // other text as the failure message. The later tests use this same pattern.
        const QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        // The options column stays BLOB, so no step has rebuilt it.
        QCOMPARE(optionsColumn(db).type, 261);
    }

    // A database of this version made before the report, lesson, help and chord mends gets them, as the
    // built database has them, and keeps the school's rows and results and its version.
    void olderContentIsBroughtUp()
    {
        // The expected rows come from the built database, one row list per mendedContent query at
        // the same index, and are taken before the older copy is touched.
        QList<QStringList> expected;
        for (const QString &sql : mendedContent())
            expected << rows(freshDb, sql);

        const std::unique_ptr<TestDatabase> fixture(olderContent());
        QSqlDatabase db;
        VERIFY_OPEN(*fixture, db);
        // The school rows go in before the repair, so the later comparisons show the repairs keep
        // them.
        for (const QString &sql : schoolRows())
            VERIFY_RUN(db, sql);
        const QStringList school = schoolState(db);
        // The older shape as each step sees it, and the earlier completion rule.
        QCOMPARE(repairsDue(db), (QStringList{"report_practice_order", "report_practice_rows", "practice_time",
                                              "report_completion", "lessons", "admin_help", "content_chords",
                                              "content_names", "report_course_tests", "login_names", "report_layout",
                                              "content_terms", "ornament_pictures",
                                              "instrument_keys", "report_test_entry_names"}));
        // Under the older completion rule, the run stored with state 4 is not counted as
        // completed.
        QCOMPARE(onePageCompleted(db), 0);
        // The version is read beforehand to show that the repairs leave it unchanged.
        const int version = velnor::test::count(db, QStringLiteral("select VERSION_NUM from G_VERSION"));

        const QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        // The connection must still be open and usable once the repairs have run.
        QVERIFY(db.isOpen());
        QCOMPARE(onePageCompleted(db), 1);
        // Each mended query must now return exactly the rows the built database returned for it.
        for (int i = 0; i < mendedContent().size(); ++i)
            QCOMPARE(rows(db, mendedContent().at(i)), expected.at(i));
        QCOMPARE(schoolState(db), school);
        QCOMPARE(velnor::test::count(db, QStringLiteral("select VERSION_NUM from G_VERSION")), version);
        // The practice report is called on the repaired database. value(0) gives an empty string
        // when there are no rows, so the check passes on an empty result and fails only when the
        // first line begins with "error".
        const QStringList practice =
            rows(db, QStringLiteral("select USER_NUM from RES_PRAC_DETAILED(2, null, null, 0, 0, 0, 0, 0, '', '', 0, 0)"));
        QVERIFY2(!practice.value(0).startsWith(QLatin1String("error")), qPrintable(practice.value(0)));

        // Done once: the next start finds nothing to do.
        QCOMPARE(repairsDue(db), QStringList());
        // A second call must succeed with nothing to do and leave the lessons as the first call
        // left them.
        const QString again = TDatabase::repairSchema(db);
        QVERIFY2(again.isEmpty(), qPrintable(again));
        QCOMPARE(rows(db, mendedContent().at(0)), expected.at(0));
    }

    // Supplied rows a school changed stay as the school left them; the rest is mended.
    void schoolChangesAreKept()
    {
        const std::unique_ptr<TestDatabase> fixture(olderContent());
        QSqlDatabase db;
        VERIFY_OPEN(*fixture, db);
        // Each statement changes a supplied row that a mend would otherwise set: a guitar chord
        // string, a removed level link, an added harmony chord, a help URL, the name of lesson
        // 101, a topic name, a level name, a symbol answer and a level description.
        const QStringList changes{
            QStringLiteral("UPDATE C_GUITAR_SYMBOL SET E_STRING_LOW = 'P3' WHERE GS_NUM = 31"),
            QStringLiteral("DELETE FROM L_GUITAR_SYMBOL WHERE LEVEL_DEF_NUM = 162005 AND GS_NUM = 27"),
            QStringLiteral("INSERT INTO L_HARMONY_CHORD (LEVEL_DEF_NUM, TONALITY, CHORD_NUM) VALUES (154200, 2, 103)"),
            QStringLiteral("UPDATE G_ADMIN SET HELP_URL = '/ours/topic_groups.html' WHERE ADMIN_FORM_ID = 41"),
            QStringLiteral("INSERT INTO G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_FILENAME) "
                           "VALUES (101, 'Intervals as we teach them', 'our-intervals.html')"),
            QStringLiteral("UPDATE G_TOPICS SET TOPIC_NAME_FORMATTED = 'Modes' WHERE TOPIC_NUM = 117"),
            QStringLiteral("UPDATE G_LEVEL SET LEVEL_NAME = 'Our Crotchets' WHERE LEVEL_DEF_NUM = 157101"),
            QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'Four crotchets in every bar' WHERE SYMBOL_NUM = 2"),
            QStringLiteral("UPDATE G_LEVEL SET LEVEL_DESC = 'Tap our own rhythms.' WHERE LEVEL_DEF_NUM = 156001")};
        for (const QString &sql : changes)
            VERIFY_RUN(db, sql);

        const QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        // GS_NUM 31 keeps the school's 'P3', while its neighbour 32 holds the supplied value
        // "B|U".
        QCOMPARE(rows(db, QStringLiteral("select CHORD, E_STRING_LOW from C_GUITAR_SYMBOL where GS_NUM in (31, 32) "
                                         "order by GS_NUM")),
                 (QStringList{"G|P3", "B|U"}));
        // The link the school deleted, GS_NUM 27, stays gone, and the other links of level 162005
        // remain.
        QCOMPARE(rows(db, QStringLiteral("select GS_NUM from L_GUITAR_SYMBOL where LEVEL_DEF_NUM = 162005 order by 1")),
                 (QStringList{"28", "29", "30", "33"}));
        // The school's added chord 103 stays beside the supplied chords 100 to 102.
        QCOMPARE(rows(db, QStringLiteral("select CHORD_NUM from L_HARMONY_CHORD where LEVEL_DEF_NUM = 154200 "
                                         "and TONALITY = 2 order by 1")),
                 (QStringList{"100", "101", "102", "103"}));
        // Form 41 keeps the school's URL, while forms 40, 43, 44 and 46 carry the supplied ones.
        // Forms 42 and 45 return no row.
        QCOMPARE(rows(db, QStringLiteral("select ADMIN_FORM_ID, HELP_URL from G_ADMIN where ADMIN_FORM_ID between 40 and 46 "
                                         "order by 1")),
                 (QStringList{"40|/admin/html_viewer.html", "41|/ours/topic_groups.html", "43|/main/settings.html",
                              "44|/admin/messages.html", "46|/admin/question_list.html"}));
        // Lesson 101 keeps the school's name and file, while lesson 102 carries the supplied
        // lesson.
        QCOMPARE(rows(db, QStringLiteral("select LESSON_NAME, LESSON_FILENAME from G_LESSON where LESSON_NUM in (101, 102) "
                                         "order by LESSON_NUM")),
                 (QStringList{"Intervals as we teach them|our-intervals.html", "Inverting intervals|interval-inversion.html"}));
        QCOMPARE(velnor::test::count(db, QStringLiteral("select count(*) from G_COURSE_ENTRY where COURSE_NUM = 200114")), 2);
        // The rows are sorted by name, not number, so topic 122's "Meter^Recognition" comes before
        // topic 117's kept "Modes".
        QCOMPARE(rows(db, QStringLiteral("select TOPIC_NAME_FORMATTED from G_TOPICS where TOPIC_NUM in (117, 122) "
                                         "order by 1")),
                 (QStringList{"Meter^Recognition", "Modes"}));
        // Level 157101 keeps the school's name, while 157102 holds the supplied text with its
        // [[...]] markers.
        QCOMPARE(rows(db, QStringLiteral("select LEVEL_NAME from G_LEVEL where LEVEL_DEF_NUM in (157101, 157102) "
                                         "order by LEVEL_DEF_NUM")),
                 (QStringList{"Our Crotchets", "[[duration=8 plural heading]] and [[duration=16 plural heading]]"}));
        // Symbol 2 keeps the school's answer, and symbol 6 shows the supplied answers beside it.
        QCOMPARE(rows(db, QStringLiteral("select SYMBOL_NUM, ANSWER_1 from C_SYMBOL where SYMBOL_NUM in (2, 6) order by 1")),
                 (QStringList{"2|Four crotchets in every bar", "6|Soft"}));
        QCOMPARE(rows(db, QStringLiteral("select ANSWER_4 from C_SYMBOL where SYMBOL_NUM = 6")),
                 QStringList{"Four [[duration=4]] beats in a [[bar]]"});
        // Here the school changed only LEVEL_DESC. The description stays, while the name holds the
        // supplied text, so a change in one column does not stop the mend of the row's other
        // columns.
        QCOMPARE(rows(db, QStringLiteral("select LEVEL_NAME, LEVEL_DESC from G_LEVEL where LEVEL_DEF_NUM = 156001")),
                 QStringList{"[[duration=4 plural heading]] and [[duration=2 plural heading]]|Tap our own rhythms."});
        // No check is due afterwards, even though the school's rows still differ from the supplied
        // ones.
        QCOMPARE(repairsDue(db), QStringList());
    }

    // A database whose course reports took a test entry's figures from the course's own row gets the
    // reports that read the test's run, and keeps its rows.
    void courseReportsCountTheTestRun()
    {
        // The test starts from the present shape, and courseReportsBeforeTestRuns later puts the
        // older report procedures back.
        TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        // Course 1000002 is a test with a four-question drill entry, and course 1000003's entry 1
        // points at it by TEST_NUM. Course-user row 2000001 is the course's own run, holding the
        // runner's passed mark of 1 of 1 with action 4. Row 2000002 is the test's own run, with 3
        // correct of 4.
        const QStringList run{
            QStringLiteral("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) VALUES (1000001, 'ANNA', 1)"),
            QStringLiteral("INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000002, 'Quiz', 1, 2)"),
            QStringLiteral("INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) "
                           "VALUES (1000002, 1, 0, 'Tempo')"),
            QStringLiteral("INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, QUESTIONS, LEVEL_DEF_NUM) "
                           "VALUES (1000002, 1, 4, 160100)"),
            QStringLiteral("INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000003, 'Course', 0, 2)"),
            QStringLiteral("INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TEST_NUM) "
                           "VALUES (1000003, 1, 2, 'Quiz', 1000002)"),
            QStringLiteral("INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM, LAST_ATTEMPT_NUM) "
                           "VALUES (2000001, 1000001, 1000003, 1)"),
            QStringLiteral("INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, "
                           "RESULT_DATE, DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION) "
                           "VALUES (2000001, 1, 1, 1, '2026-03-02 10:00:00', 1, 1, 4)"),
            QStringLiteral("INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM, COURSE_ENTRY_NUM, TEST_NUM, "
                           "LAST_ATTEMPT_NUM) VALUES (2000002, 1000001, 1000003, 1, 1000002, 1)"),
            QStringLiteral("INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, "
                           "RESULT_DATE, DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, COMPLEX_EXPECTED, COMPLEX_CORRECT) "
                           "VALUES (2000002, 1, 1, 1, '2026-03-02 10:00:00', 3, 4, 4, 4, 3)")};
        for (const QString &sql : run)
            VERIFY_RUN(db, sql);
        // This takes the procedure sources of the present shape. The literal must equal the
        // mendedContent entry exactly, or indexOf finds nothing.
        const QStringList present = rows(db, mendedContent().at(mendedContent().indexOf(
            QStringLiteral("select RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE from RDB$PROCEDURES order by 1"))));
        const QString figures = QStringLiteral("select ATTEMPTED, CORRECT from RES_COURSE_ENTRY(1000001, 1000003, 0, 1, 0, "
                                               "2, 0, '', '', 0)");
        // The present reports take the figures from the test's run, row 2000002, which gives 4
        // attempted and 3 correct.
        QCOMPARE(rows(db, figures), QStringList{"4|3"});
        for (const QString &sql : velnor::test::courseReportsBeforeTestRuns())
            VERIFY_RUN(db, sql);
        // Swapping in the older procedures makes exactly these two checks due.
        QCOMPARE(repairsDue(db), (QStringList{"report_course_tests", "report_test_entry_names"}));
        // The runner's mark of a passed test, counted as one answer.
        QCOMPARE(rows(db, figures), QStringList{"1|1"});
        // The snapshot is taken once the older procedures are in place, so the comparison spans
        // only the repair.
        const QStringList school = schoolState(db);

        const QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QCOMPARE(repairsDue(db), QStringList());
        QCOMPARE(rows(db, figures), QStringList{"4|3"});
        QCOMPARE(schoolState(db), school);
        // After the repair, the stored procedure sources equal those of the present shape captured
        // earlier.
        QCOMPARE(rows(db, QStringLiteral("select RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE from RDB$PROCEDURES order by 1")),
                 present);
    }

    // A database whose course results and course entries named a test entry by its stored title (empty,
    // or an older name of the test) gets them named after the test, and keeps its rows.
    void testEntriesTakeTheirTestsNames()
    {
        TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        // Course 1000003 has a welcome page and two entries that both point at test course
        // 1000002: one with an empty title and one titled 'Old quiz'.
        const QStringList course{
            QStringLiteral("INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000002, 'Quiz', 1, 2)"),
            QStringLiteral("INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000003, 'Course', 0, 2)"),
            QStringLiteral("INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) "
                           "VALUES (1000003, 1, 3, 'Welcome')"),
            QStringLiteral("INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TEST_NUM) "
                           "VALUES (1000003, 2, 2, '', 1000002)"),
            QStringLiteral("INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TEST_NUM) "
                           "VALUES (1000003, 3, 2, 'Old quiz', 1000002)")};
        for (const QString &sql : course)
            VERIFY_RUN(db, sql);
        const QString results = QStringLiteral("select ENTRY_TITLE from REP_COURSE_ENTRY_STATS(0, 1000003, 1) "
                                               "order by ENTRY_NUM");
        const QString entries = QStringLiteral("select ENTRY_TITLE from VIEW_COURSE_ENTRIES where COURSE_NUM = 1000003 "
                                               "order by ENTRY_NUM");
        // In the present shape, the stats procedure and the view both name each test entry after
        // its test course, 'Quiz', whatever title is stored.
        const QStringList named{"Welcome", "Quiz", "Quiz"};
        QCOMPARE(rows(db, results), named);
        QCOMPARE(rows(db, entries), named);

        for (const QString &sql : velnor::test::courseEntriesBeforeTestNames(db))
            VERIFY_RUN(db, sql);
        QCOMPARE(repairsDue(db), QStringList{"report_test_entry_names"});
        // The older definitions return the stored titles as they are: an empty one and 'Old quiz'.
        QCOMPARE(rows(db, results), (QStringList{"Welcome", "", "Old quiz"}));
        const QStringList school = schoolState(db);
        const QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QCOMPARE(repairsDue(db), QStringList());
        QCOMPARE(rows(db, results), named);
        QCOMPARE(rows(db, entries), named);
        QCOMPARE(schoolState(db), school);
    }

    // Login names of an older database become unique regardless of letter case once no two users hold
    // names that differ only in case; until then the repair changes nothing, fails nothing, and is due
    // again at the next start.
    void loginNamesBecomeUniqueOncePairsAreGone()
    {
        TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        // Dropping the index lets names that differ only in case go in, the way an older database
        // could hold them.
        VERIFY_RUN(db, "DROP INDEX IX_G_USER_LOGIN_UNIQUE");
        // 'anna' and 'ANNA' differ only in case; 'ben' has no such partner.
        VERIFY_RUN(db, "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) VALUES (1000001, 'anna', 1)");
        VERIFY_RUN(db, "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) VALUES (1000002, 'ANNA', 1)");
        VERIFY_RUN(db, "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) VALUES (1000003, 'ben', 1)");
        // This returns no row while the index is absent.
        const QString uniqueIndex = QStringLiteral("select RDB$UNIQUE_FLAG from RDB$INDICES where RDB$INDEX_NAME = "
                                                   "'IX_G_USER_LOGIN_UNIQUE'");
        QCOMPARE(repairsDue(db), QStringList{"login_names"});
        // With the pair still present, the repair reports no failure, stays due, does not create
        // the index and removes none of the three users.
        QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QCOMPARE(repairsDue(db), QStringList{"login_names"});
        QVERIFY(!velnor::test::scalar(db, uniqueIndex).isValid());
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER where USER_NUM > 1000000"), 3);

        // Renaming one of the pair to 'ANNA2' leaves no two names that differ only in case.
        VERIFY_RUN(db, "UPDATE G_USER SET LOGIN_NAME = 'ANNA2' WHERE USER_NUM = 1000002");
        text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QCOMPARE(repairsDue(db), QStringList());
        // The index now exists and is unique.
        QCOMPARE(velnor::test::count(db, uniqueIndex), 1);
        // 'Ben' differs from 'ben' only in case, so the insert must be refused and run reports
        // false.
        QVERIFY(!velnor::test::run(db, "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) VALUES (1000004, 'Ben', 1)"));
    }

    void shortTextBecomesBlob()
    {
        // The built database's column traits and copy procedure source are the targets the
        // repaired database must match.
        const OptionsColumn present = optionsColumn(freshDb);
        const QString presentProcedure = copyProcedureSource(freshDb);
        QVERIFY(presentProcedure.contains(QLatin1String("C_QUESTION_EXTRACT")));

        TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        // These statements turn OPTIONS back into the short text column, type 37.
        for (const QString &sql : velnor::test::shortQuestionExtractOptions())
            VERIFY_RUN(db, sql);
        VERIFY_RUN(db, "insert into C_CONTENT_QUESTION (QUESTION_NUM, APP_NUM, QUESTION_NAME) values (1000001, 2, 'Old')");
        // One row has short options text and one has none, so the conversion is tested on both a
        // value and a null.
        VERIFY_RUN(db, "insert into C_QUESTION_EXTRACT (QUESTION_NUM, EXTRACT_USAGE, CHOICE_SEQ_NUM, EXTRACT_NUM, OPTIONS) "
                       "values (1000001, 24, 0, 7, 'View 0;Edit 0;0,0,1;')");
        VERIFY_RUN(db, "insert into C_QUESTION_EXTRACT (QUESTION_NUM, EXTRACT_USAGE, CHOICE_SEQ_NUM, EXTRACT_NUM) "
                       "values (1000001, 26, 0, 7)");
        // This confirms the database is in the older shape before the repair runs.
        QCOMPARE(optionsColumn(db).type, 37);
        const int version = velnor::test::count(db, QStringLiteral("select VERSION_NUM from G_VERSION"));

        const QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QVERIFY(db.isOpen());
        QCOMPARE(velnor::test::count(db, QStringLiteral("select VERSION_NUM from G_VERSION")), version);
        const OptionsColumn repaired = optionsColumn(db);
        QCOMPARE(repaired.type, 261);
        QCOMPARE(repaired.notNull, present.notNull);
        // Nullability and position must match the built column, not just the type.
        QCOMPARE(repaired.position, present.position);
        QCOMPARE(copyProcedureSource(db), presentProcedure);

        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select OPTIONS from C_QUESTION_EXTRACT where QUESTION_NUM = 1000001 "
                                      "order by EXTRACT_USAGE")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("View 0;Edit 0;0,0,1;"));
        QVERIFY(q.next());
        // The row inserted without options still reads as empty after the conversion.
        QCOMPARE(q.value(0).toString(), QString());

        // Long options are stored and copied whole.
        const QString written = QStringLiteral("<notation>") + QString(40000, QLatin1Char('x')) + QStringLiteral("</notation>");
        QSqlQuery update(db);
        QVERIFY(update.prepare(QStringLiteral("update C_QUESTION_EXTRACT set OPTIONS = :o where QUESTION_NUM = 1000001 "
                                              "and EXTRACT_USAGE = 26")));
        update.bindValue(QStringLiteral(":o"), written);
        QVERIFY2(update.exec(), qPrintable(update.lastError().text()));
        // This copies question 1000001 to 1000002. The copied usage-26 row must carry the full
        // 40021-character text, which checks that the copy procedure handles the BLOB.
        VERIFY_RUN(db, "execute procedure PROC_CONTENT_QUESTION_COPY(1000001, 1000002)");
        QVERIFY(q.exec(QStringLiteral("select OPTIONS from C_QUESTION_EXTRACT where QUESTION_NUM = 1000002 "
                                      "and EXTRACT_USAGE = 26")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), written);

        // Done once: the next start finds the present shape.
        const QString again = TDatabase::repairSchema(db);
        QVERIFY2(again.isEmpty(), qPrintable(again));
        // The column is still BLOB after the second call, so it was not rebuilt.
        QCOMPARE(optionsColumn(db).type, 261);
    }

    // Report definitions stored before their fields wrapped are stored again as supplied; a definition
    // in another language stays, and a database already holding the present ones is left alone.
    void olderReportDefinitionsAreStoredAgain()
    {
        // The rows are ordered by type, index and language, so the comparison with the supplied
        // set is by position.
        const QString definitions = QStringLiteral("select REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, "
                                                   "REPORT_FILENAME, REPORT_XML from G_REPORT_XML order by 1, 2, 3");
        const QStringList supplied = rows(freshDb, definitions);
        // The built database holds 24 definitions, which fixes the supplied set this test compares
        // against.
        QCOMPARE(supplied.size(), 24);

        TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        // The update has no WHERE clause, so every supplied definition is overwritten with an
        // older layout.
        VERIFY_RUN(db, "update G_REPORT_XML set REPORT_XML = '<RKReport version=\"2.19.0\" name=\"older\" "
                       "type=\"report\"><details><detail id=\"Detail1\" height=\"4.500\"/></details></RKReport>'");
        // A German definition that the built database lacks must survive the repair.
        VERIFY_RUN(db, "insert into G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME, "
                       "REPORT_XML) values (1, 0, 'de_DE', 'users_classes', '<RKReport name=\"Benutzer\"/>')");
        // Only the report-definition check is due here.
        QCOMPARE(repairsDue(db), QStringList{"report_layout"});

        const QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QStringList expected = supplied;
        // The German row goes at the front because (1, 0, 'de_DE') sorts before every supplied row
        // under the query's order.
        expected.insert(0, QStringLiteral("1|0|de_DE|users_classes|<RKReport name=\"Benutzer\"/>"));
        QCOMPARE(rows(db, definitions), expected);
        QCOMPARE(repairsDue(db), QStringList());
    }

    // Practice rows read user by user (a cursor and a sort for every student) are read in one walk
    // again, with the same rows in the same order, the school's practice kept.
    void practiceRowsReadInOneWalk()
    {
        const QString source = QStringLiteral("select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                                              "where RDB$PROCEDURE_NAME = 'REP_PRAC_ROWS'");
        const QStringList present = rows(freshDb, source);

        TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        // Class 1000005 has two students, one without a first name, and three practice rows
        // between them.
        const QStringList school{
            QStringLiteral("INSERT INTO G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM) VALUES (1000005, 'Year 7', 15)"),
            QStringLiteral("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, FIRST_NAME, LAST_NAME) "
                           "VALUES (1000100, 'anna', 1000005, 'Anna', 'Smith')"),
            QStringLiteral("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, LAST_NAME) "
                           "VALUES (1000101, 'bob', 1000005, 'Able')"),
            QStringLiteral("INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT) "
                           "VALUES (150012, 1000100, '2024-03-05', 10, 7)"),
            QStringLiteral("INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT) "
                           "VALUES (150001, 1000100, '2024-03-06', 4, 4)"),
            QStringLiteral("INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT) "
                           "VALUES (150013, 1000101, '2024-03-05', 5, 2)")};
        for (const QString &sql : school)
            VERIFY_RUN(db, sql);
        const QString practice = QStringLiteral(
            "select USER_ORDER, USER_NUM, USER_REPORT_NAME, LEVEL_DEF_NUM, PRAC_ATTEMPTED from "
            "REP_PRAC_ROWS(2, null, null, 0, 1000005, 0, 0, 0, '', '')");
        // The expected rows come from the present procedure, before the older one goes in. The
        // three practice rows give three lines, and user 1000101 comes first with order 1 even
        // though its number is higher.
        const QStringList expected = rows(db, practice);
        QCOMPARE(expected.size(), 3);
        QVERIFY(expected.first().startsWith(QLatin1String("1|1000101|")));
        // This installs the older procedure, which reads the rows user by user.
        for (const QString &sql : velnor::test::practiceRowsUserByUser())
            VERIFY_RUN(db, sql);
        QCOMPARE(repairsDue(db), QStringList{"report_practice_rows"});

        const QString text = TDatabase::repairSchema(db);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        // The procedure source returns to the built database's, and its output keeps the same rows
        // in the same order.
        QCOMPARE(rows(db, source), present);
        QCOMPARE(rows(db, practice), expected);
        QCOMPARE(repairsDue(db), QStringList());
    }
};

VELNOR_TEST_CLASS(SchemaRepairTest);
#include "tst_schemarepair.moc"
