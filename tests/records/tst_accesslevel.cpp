// Access levels, account flags, agreements and the clearing of one user's results.
#include "records/accesslevel.h"

#include "database/schemacache.h"
#include "database/sqlquery.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

using velnor::test::TestDatabase;

// Each database test opens its own TestDatabase; fillDefaults and setIncluded are checked without
// one.
class AccessLevelTest : public QObject
{
    Q_OBJECT
private slots:
    void defaultsAndInclusion()
    {
        TAccessLevelList list;
        // fillDefaults builds the list without a database, so the four expected values 0 to 3 come
        // from it alone.
        list.fillDefaults();
        QCOMPARE(values(list.intTexts()), (QVector<int>{0, 1, 2, 3}));
        QCOMPARE(list.intTexts().at(3).text, QStringLiteral("System Administrator"));
        // setIncluded returns true only when it changes the state. Excluding 3 succeeds once,
        // excluding it again fails, and including the already included 2 fails as well.
        QVERIFY(list.setIncluded(false, 3));
        QVERIFY(!list.setIncluded(false, 3));
        QVERIFY(!list.setIncluded(true, 2));
        // A re-included value goes to the end. 3 was already last, so the order stays 0, 1, 2, 3,
        // while 2, excluded and re-included below, ends up after 3.
        QVERIFY(list.setIncluded(true, 3));
        QCOMPARE(values(list.intTexts()), (QVector<int>{0, 1, 2, 3}));
        QVERIFY(list.setIncluded(false, 2));
        QVERIFY(list.setIncluded(true, 2));
        QCOMPARE(values(list.intTexts()), (QVector<int>{0, 1, 3, 2}));
    }

    void loadFromDatabase()
    {
        TestDatabase tdb;
        // The initial database already holds four access levels, and the stored name of level 1 is
        // read from it.
        QSqlDatabase db = tdb.open();
        TAccessLevelList list;
        TTaskResult result;
        VERIFY_OK(result, list.load(result, db));
        QCOMPARE(list.count(), 4);
        QCOMPARE(list.find(1)->storedName, QStringLiteral("Teacher"));
    }

    void flagsAndAgreements()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        // Only the number and login are given, and the two setters below must leave both flags at
        // zero.
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME) values (1000001, 'U')");
        TTaskResult result;
        VERIFY_OK(result, setShowCorrectFeedback(result, 1000001, false, db));
        VERIFY_OK(result, setShowFirstLoginScreen(result, 1000001, false, db));
        // count() takes the first column of the query as a number; with the single user row, a sum
        // of zero is expected once both setters have run.
        QCOMPARE(velnor::test::count(db, "select SHOW_CORRECT_FEEDBACK + SHOW_FIRST_LOGIN_SCREEN from G_USER"), 0);
        VERIFY_OK(result, acceptLicenceAgreement(result, 1000001, db));
        VERIFY_OK(result, acceptPrivacyPolicy(result, 1000001, db));
        QCOMPARE(velnor::test::count(db, "select SHOW_LICENSE + SHOW_PRIVACY_POLICY from G_USER"), 0);
        // Each acceptance adds one history row, so two rows are expected.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_AGREEMENT"), 2);
        // The history row for agreement number 0 must carry the same time as the user's
        // LICENSE_TIMESTAMP, so licence acceptance writes one value to both places.
        QCOMPARE(velnor::test::scalar(db, "select ACCEPTANCE_DATE from G_USER_AGREEMENT where AGREEMENT_NUM = 0").toDateTime(),
                 velnor::test::scalar(db, "select LICENSE_TIMESTAMP from G_USER").toDateTime());
    }

    void licenceWithoutHistoryTable()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        // With the history table dropped, licence acceptance must still succeed and still update
        // the user row.
        VERIFY_RUN(db, "drop table G_USER_AGREEMENT");
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME) values (1000001, 'U')");
        TTaskResult result;
        VERIFY_OK(result, acceptLicenceAgreement(result, 1000001, db));
        QCOMPARE(velnor::test::count(db, "select SHOW_LICENSE from G_USER"), 0);
        // The timestamp is still written although no history row can be.
        QVERIFY(!velnor::test::scalar(db, "select LICENSE_TIMESTAMP from G_USER").isNull());
    }

    void clearingOneUsersResults()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        // Two users share course 7 and test 8, so each clearing call can be checked to remove only
        // the named user's rows.
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME) values (12, 'A')");
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME) values (13, 'B')");
        // Course 7 has type 0 and 8 has type 1; the course-user rows below refer to 7 through
        // COURSE_NUM and to 8 through TEST_NUM.
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (7, 'Course', 0, 2)");
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (8, 'Test', 1, 2)");
        VERIFY_RUN(db, "insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM) values (1, 12, 7)");
        VERIFY_RUN(db, "insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM) values (2, 13, 7)");
        VERIFY_RUN(db, "insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, TEST_NUM) values (3, 12, 8)");
        VERIFY_RUN(db, "insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, TEST_NUM) values (4, 13, 8)");
        TTaskResult result;
        // The course procedure takes the course first, the test procedure the user first.
        VERIFY_OK(result, clearUserCourseResults(result, 12, 7, db));
        // User 13's row for course 7 survives the clearing of user 12's.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_USER where COURSE_NUM = 7"), 1);
        VERIFY_OK(result, clearUserTestResults(result, 12, 8, db));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_USER where TEST_NUM = 8"), 1);
        VERIFY_OK(result, clearUserAllTestResults(result, 13, db));
        // After the two all-results calls for user 13 and the two single calls for user 12, no
        // course-user row is left.
        VERIFY_OK(result, clearUserAllCourseResults(result, 13, db));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_USER"), 0);
        // These three only have to succeed; no practice rows are inserted, so they run on empty
        // data.
        VERIFY_OK(result, clearUserPracticeResults(result, 12, db));
        VERIFY_OK(result, clearAllPracticeResults(result, db));
        VERIFY_OK(result, clearAllTestResults(result, db));
    }
};
VELNOR_TEST_CLASS(AccessLevelTest);

#include "tst_accesslevel.moc"
