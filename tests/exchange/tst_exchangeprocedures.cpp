// The procedures that replace a syllabus, course or test by its imported version, called on their
// own: which results, entries and links move, which are lost, and what is left alone.
#include "exchangetestutil.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace exchangetest;
using velnor::test::count;
using velnor::test::scalar;

namespace {

// Prepares the statement, binds the values by position in list order and executes it. On a failed
// prepare or exec it writes the driver's error text through error and returns false, so error must
// not be null.
bool call(const QSqlDatabase &db, const QString &statement, const QVariantList &values, QString *error)
{
    QSqlQuery query(db);
    if (!query.prepare(statement)) {
        *error = query.lastError().text();
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    // Releases the statement's result before the next statement runs on the same connection.
    query.finish();
    return true;
}

// The level lists are comma-separated text that is passed through as given. In the paired case the
// results on 1000300 end up on 1000951, so the nth old level is matched with the nth new one.
bool replaceSyllabus(const QSqlDatabase &db, int oldId, int newId, const QString &name, const QString &oldLevels,
                     const QString &newLevels, QString *error)
{
    return call(db, QStringLiteral("execute procedure PROC_REPLACE_SYLLABUS(?, ?, ?, ?, ?)"), {oldId, newId, name, oldLevels, newLevels},
                error);
}

// Used for tests as well as courses, as in testReplacement.
bool replaceCourse(const QSqlDatabase &db, int oldId, int newId, const QString &name, QString *error)
{
    return call(db, QStringLiteral("execute procedure PROC_REPLACE_COURSE(?, ?, ?)"), {oldId, newId, name}, error);
}

} // namespace

class ExchangeProceduresTest : public QObject
{
    Q_OBJECT

private slots:
    void syllabusReplacement_data()
    {
        QTest::addColumn<QString>("oldLevels");
        QTest::addColumn<QString>("newLevels");
        QTest::addColumn<bool>("scalesMoved");
        // The two old levels are paired with the new syllabus's two levels, 1000951 and 1000952.
        QTest::newRow("paired") << "1000300,1000301" << "1000951,1000952" << true;
        // A pair naming a level of another syllabus is no pair of these two.
        QTest::newRow("level of another syllabus") << "1000310" << "1000951" << false;
        // Empty lists: the procedure must cope with no pairs at all.
        QTest::newRow("no pairs") << "" << "" << false;
    }
    void syllabusReplacement()
    {
        QFETCH(QString, oldLevels);
        QFETCH(QString, newLevels);
        QFETCH(bool, scalesMoved);
        // A fresh database for each row, so what one row moves or deletes cannot affect the next.
        ExchangeDatabase data;
        QVERIFY2(data.ok(), qPrintable(data.error()));
        const QSqlDatabase db = data.db;
        // Sets up the imported syllabus 1000950 with two levels, results on old level 1000300 and
        // on level 1000310 of another syllabus, progress and a class level on 1000300, and class
        // 1000501 already linked to the new syllabus.
        for (const char *statement :
             {"insert into G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME) values (1000950, 'Year 7 theory <Imported>')",
              "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_NAME) values (1000951, 1000950, 112, 'Scales 1')",
              "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_NAME) values (1000952, 1000950, 124, 'Chords 1')",
              "insert into G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED) values (1000300, 1000600, '2024-01-01', 4)",
              "insert into G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED) values (1000310, 1000600, '2024-01-01', 9)",
              "insert into G_PROGRESS (USER_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_DEF_NUM) values (1000600, 1000100, 112, 1000300)",
              "insert into G_CLASSLEVELS (CLASS_NUM, TOPIC_NUM, SYLLABUS_NUM, LEVEL_DEF_NUM) values (1000500, 112, 1000100, 1000300)",
              "insert into G_CLASS_SYLLABUS (CLASS_NUM, SYLLABUS_NUM) values (1000501, 1000950)"})
            VERIFY_RUN(db, statement);
        QString error;
        QVERIFY2(replaceSyllabus(db, Year7, 1000950, QStringLiteral("Year 7 theory"), oldLevels, newLevels, &error), qPrintable(error));

        // The old syllabus is gone with its levels; the new one takes its name and its classes.
        QCOMPARE(count(db, "select count(*) from G_SYLLABUS where SYLLABUS_NUM = 1000100"), 0);
        QCOMPARE(count(db, "select count(*) from G_LEVEL where SYLLABUS_NUM = 1000100"), 0);
        QCOMPARE(scalar(db, "select SYLLABUS_NAME from G_SYLLABUS where SYLLABUS_NUM = 1000950").toString(), QStringLiteral("Year 7 theory"));
        // count returns the first integer of the result, so here it reads the class's syllabus
        // number, which must be 1000950.
        QCOMPARE(count(db, "select SYLLABUS_NUM from G_CLASS where CLASS_NUM = 1000500"), 1000950);
        // Band and the supplied class 2 had the old syllabus, alpha class the new one.
        QCOMPARE(count(db, "select count(*) from G_CLASS_SYLLABUS where SYLLABUS_NUM = 1000950"), 3);
        QCOMPARE(count(db, "select count(*) from G_CLASS_SYLLABUS where SYLLABUS_NUM = 1000100"), 0);
        // Another syllabus's results stay where they are.
        QCOMPARE(count(db, "select PRAC_ATTEMPTED from G_STATS where LEVEL_DEF_NUM = 1000310"), 9);
        if (scalesMoved) {
            // The 4 attempts recorded on 1000300 now sit on its partner level 1000951.
            QCOMPARE(count(db, "select PRAC_ATTEMPTED from G_STATS where LEVEL_DEF_NUM = 1000951"), 4);
            QCOMPARE(count(db, "select LEVEL_DEF_NUM from G_PROGRESS where USER_NUM = 1000600 and SYLLABUS_NUM = 1000950"), 1000951);
            QCOMPARE(count(db, "select LEVEL_DEF_NUM from G_CLASSLEVELS where CLASS_NUM = 1000500 and SYLLABUS_NUM = 1000950"), 1000951);
            // Course drills that used the old levels now name the paired new ones.
            QCOMPARE(count(db, "select LEVEL_DEF_NUM from G_COURSE_ENTRY_DRILL where COURSE_NUM = 1000400 and ENTRY_NUM = 1"), 1000951);
            QCOMPARE(count(db, "select LEVEL_DEF_NUM from G_COURSE_ENTRY_DRILL where COURSE_NUM = 1000400 and ENTRY_NUM = 2"), 1000952);
        } else {
            // Nothing could be matched: lost with the old syllabus.
            QCOMPARE(count(db, "select count(*) from G_STATS where LEVEL_DEF_NUM in (1000300, 1000951)"), 0);
            QCOMPARE(count(db, "select count(*) from G_PROGRESS where USER_NUM = 1000600"), 0);
            QCOMPARE(count(db, "select count(*) from G_CLASSLEVELS where CLASS_NUM = 1000500"), 0);
            // The course entry survives, but its drill no longer names a level.
            QVERIFY(scalar(db, "select LEVEL_DEF_NUM from G_COURSE_ENTRY_DRILL where COURSE_NUM = 1000400 and ENTRY_NUM = 1").isNull());
        }
    }

    // A replacement that names no existing pair of syllabi changes nothing.
    void replacementWithoutTarget_data()
    {
        QTest::addColumn<int>("oldId");
        QTest::addColumn<int>("newId");
        // Old and new being the same syllabus must be treated as having no target and left alone.
        QTest::newRow("same syllabus") << int(Year7) << int(Year7);
        // 1000999 does not exist, so there is nothing to replace with.
        QTest::newRow("new one missing") << int(Year7) << 1000999;
    }
    void replacementWithoutTarget()
    {
        QFETCH(int, oldId);
        QFETCH(int, newId);
        ExchangeDatabase data;
        QVERIFY2(data.ok(), qPrintable(data.error()));
        // The snapshot covers the tables, so an empty difference means no row changed anywhere.
        const QString before = tableSnapshot(data.db);
        QString error;
        // The call must succeed without error and still change nothing.
        QVERIFY2(replaceSyllabus(data.db, oldId, newId, QStringLiteral("X"), QStringLiteral("1000300"), QStringLiteral("1000301"), &error),
                 qPrintable(error));
        // The course call follows the same pattern: CourseA replaced by itself in the first row,
        // and by a missing course in the second.
        QVERIFY2(replaceCourse(data.db, CourseA, newId == Year7 ? int(CourseA) : 1000999, QStringLiteral("X"), &error), qPrintable(error));
        QCOMPARE(snapshotDifference(before, tableSnapshot(data.db)), QString());
    }

    // A test replaced: its runs on their own and from courses move, results of entries the new
    // version lacks go, courses that run it run the new one, its classes follow.
    void testReplacement()
    {
        ExchangeDatabase data;
        QVERIFY2(data.ok(), qPrintable(data.error()));
        const QSqlDatabase db = data.db;
        // Sets up the imported test 1000960 with entries 1 and 2, class links for the old test to
        // 1000500 and class 1, and a link for the new test to class 1.
        for (const char *statement :
             {"insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE) values (1000960, 'Test B <Imported>', 1)",
              "insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE) values (1000960, 1, 0)",
              "insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE) values (1000960, 2, 0)",
              "insert into G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) values (1000401, 1000500)",
              "insert into G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) values (1000401, 1)",
              "insert into G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) values (1000960, 1)",
              // A run of the test on its own and one from course A's test entry.
              "insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, TEST_NUM) values (1000961, 1000600, 1000401)",
              "insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM, COURSE_ENTRY_NUM, TEST_NUM) "
              "values (1000962, 1000601, 1000400, 3, 1000401)",
              "insert into G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM) values (1000961, 1, 1, 1)",
              "insert into G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM) values (1000961, 1, 3, 1)",
              "insert into G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM) values (1000962, 1, 2, 1)",
              // A run of course A itself keeps its results: its entries are not the test's.
              "insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM) values (1000963, 1000600, 1000400)",
              "insert into G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM) values (1000963, 1, 5, 1)"})
            VERIFY_RUN(db, statement);
        QString error;
        QVERIFY2(replaceCourse(db, TestB, 1000960, QStringLiteral("Test B"), &error), qPrintable(error));

        QCOMPARE(count(db, "select count(*) from G_COURSE where COURSE_NUM = 1000401"), 0);
        QCOMPARE(scalar(db, "select COURSE_NAME from G_COURSE where COURSE_NUM = 1000960").toString(), QStringLiteral("Test B"));
        QCOMPARE(count(db, "select TEST_NUM from G_COURSE_USER where COURSE_USER_NUM = 1000961"), 1000960);
        QCOMPARE(count(db, "select TEST_NUM from G_COURSE_USER where COURSE_USER_NUM = 1000962"), 1000960);
        QCOMPARE(count(db, "select COURSE_NUM from G_COURSE_USER where COURSE_USER_NUM = 1000962"), 1000400);
        // Run 1000961 had results on entries 1 and 3; the new test has only entries 1 and 2, so
        // the entry-3 result goes.
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT where COURSE_USER_NUM = 1000961"), 1);
        QCOMPARE(count(db, "select ENTRY_NUM from G_COURSE_RESULT where COURSE_USER_NUM = 1000961"), 1);
        // The entry-2 result stays because the new version has an entry 2.
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT where COURSE_USER_NUM = 1000962"), 1);
        // The course's own run keeps its entry-5 result.
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT where COURSE_USER_NUM = 1000963"), 1);
        QCOMPARE(count(db, "select TEST_NUM from G_COURSE_ENTRY where COURSE_NUM = 1000400 and ENTRY_NUM = 3"), 1000960);
        // Class 1000500 moves from the old test, and class 1, held by both tests, is counted once:
        // two links in all.
        QCOMPARE(count(db, "select count(*) from G_COURSE_CLASS where COURSE_NUM = 1000960"), 2);
    }
};

VELNOR_TEST_CLASS(ExchangeProceduresTest);
#include "tst_exchangeprocedures.moc"
