// Classes on the embedded database: loading with details and the syllabus repair, saving with links
// and child rows, the course links of a new class, the helpers and the class procedures.
#include "records/schoolclass.h"

#include "database/sqlquery.h"
#include "records/catalogue/country.h"
#include "support/dbtestutil.h"
#include "support/recordtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Builds an unsaved class on the heap with only a number, a name and the single syllabus 15,
// flagged newRecord. Every test that calls it appends the result to a TClassList.
TClass *newClass(int number, const QString &name)
{
    auto *c = new TClass;
    c->CLASS_NUM = number;
    c->CLASS_NAME = name;
    c->syllabi = {15};
    c->newRecord = true;
    return c;
}

} // namespace

// Each database test opens its own TestDatabase, so rows inserted in one test are not seen by
// another. namesAndValidation, topicRowsOnlyWhenNotDefault and levelRowRevives work in memory
// only.
class ClassRecordTest : public QObject
{
    Q_OBJECT
private slots:
    // Loading with the third argument true brings in the details. Class 1 arrives with its stored
    // name, SYLLABUS_NUM 15 and the syllabus list {15}. It cannot be deleted and reports no change
    // straight after the load.
    void defaultClassLoadsWithDetails()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        QVERIFY2(db.isOpen(), qPrintable(tdb.error()));
        TClassList list;
        TTaskResult result;
        VERIFY_OK(result, list.load(result, db, true));
        TClass *c = list.find(1);
        QVERIFY(c);
        QCOMPARE(c->CLASS_NAME, QStringLiteral("Default Class"));
        QCOMPARE(c->SYLLABUS_NUM, 15);
        QCOMPARE(c->syllabi, QList<int>{15});
        QVERIFY(!c->CAN_DELETE);
        QVERIFY(!c->isChanged());
    }

    // Sets a value of each kind a class stores (plain columns, a level row, two topic rows), saves
    // and commits. It then reads the class back into a separate object, so every value checked
    // comes from the database rather than from the saved object.
    void newClassRoundTripWithChildren()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        TClassList list;
        TClass *c = newClass(1000001, "Year 7");
        c->EXTERNAL_ID = "";
        c->RETRYWRONG = false;
        c->PERC_UP = 90;
        // The test expects USE_GUITAR to come back through usesController(1) and HIDDEN through
        // flag(0).
        c->USE_GUITAR = false;
        c->HIDDEN = true;
        c->setLevel(114, 15, 150013);
        c->setTopicActiveAndRetries(114, true, 3);
        // Of the three threshold values, only 70 (read back as PERC_UP) and 10 (read back as
        // MIN_ATTEMPTED) are checked below.
        c->setTopicThresholds(112, 70, 20, 10);
        list.append(c);
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, list));
        // After a committed save the list reports nothing left to write.
        QVERIFY(!list.anyChanged());
        // An empty EXTERNAL_ID must be stored as an empty string. toString() of a NULL also gives
        // an empty string, so the isNull check on the next line is what tells the two apart.
        QCOMPARE(velnor::test::scalar(db, "select EXTERNAL_ID from G_CLASS where CLASS_NUM = 1000001").toString(), QString(""));
        QVERIFY(!velnor::test::scalar(db, "select EXTERNAL_ID from G_CLASS where CLASS_NUM = 1000001").isNull());

        TClass reread;
        VERIFY_OK(result, reread.reload(result, db, 1000001));
        QCOMPARE(reread.CLASS_NAME, QStringLiteral("Year 7"));
        QVERIFY(!reread.RETRYWRONG);
        QCOMPARE(reread.PERC_UP, 90);
        QVERIFY(!reread.usesController(1));
        QVERIFY(reread.flag(0));
        QCOMPARE(reread.syllabi, QList<int>{15});
        QCOMPARE(reread.levelOf(114, 15), 150013);
        QCOMPARE(reread.findTopic(114)->NUMRETRIES, 3);
        QCOMPARE(reread.findTopic(112)->PERC_UP, 70);
        QCOMPARE(reread.findTopic(112)->MIN_ATTEMPTED, 10);
    }

    // Four courses probe the rule for new links. 1000101 has type 0 and no country rows; 1000102
    // has type 1 and is tied to the system's country; 1000103 is tied to another country; 1000104
    // has type 2. The new class is expected to link 1000101 and 1000102 only, so neither a course
    // tied to another country nor a type 2 course gets a link.
    void newClassLinksCoursesOfItsCountry()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        const QString here = systemCountryCode();
        // Picks a second code that always differs from the system's: FR, unless the system is FR,
        // in which case DE.
        const QString elsewhere = here == "FR" ? "DE" : "FR";
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (1000101, 'Everywhere', 0, 2)");
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (1000102, 'Here', 1, 2)");
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (1000103, 'Elsewhere', 0, 2)");
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (1000104, 'Lessons', 2, 2)");
        VERIFY_RUN(db, QString("insert into G_COURSE_COUNTRY (COURSE_NUM, COUNTRY) values (1000102, '%1')").arg(here));
        VERIFY_RUN(db, QString("insert into G_COURSE_COUNTRY (COURSE_NUM, COUNTRY) values (1000103, '%1')").arg(elsewhere));
        // Other courses in the database may be linked too, so the count is taken before the save
        // and only compared as a difference.
        const int before = velnor::test::count(db, "select count(*) from G_COURSE_CLASS");
        TClassList list;
        list.append(newClass(1000001, "Linked"));
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, list));
        // Every link row added by the save belongs to the new class; no other class gains links.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_CLASS") - before,
                 velnor::test::count(db, "select count(*) from G_COURSE_CLASS where CLASS_NUM = 1000001"));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_CLASS where CLASS_NUM = 1000001 and COURSE_NUM in (1000101, 1000102)"), 2);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_CLASS where CLASS_NUM = 1000001 and COURSE_NUM in (1000103, 1000104)"), 0);
    }

    // The class is first stored, then given a second syllabus and a level and marked deleted in
    // the same step. The save must remove the class and its syllabus rows and write none of the
    // pending level rows, and the list drops the entry.
    void deletedClassWritesNoLinks()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        TClassList list;
        list.append(newClass(1000001, "Short-lived"));
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, list));
        TClass *c = list.find(1000001);
        c->setSyllabi({15, 3}, 15);
        c->setLevel(114, 15, 150012);
        c->deleted = true;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, list));
        QCOMPARE(list.count(), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_CLASS where CLASS_NUM = 1000001"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_CLASS_SYLLABUS where CLASS_NUM = 1000001"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_CLASSLEVELS"), 0);

        // A class that was never stored and is already deleted must leave neither syllabus rows
        // nor course links behind.
        TClass *never = newClass(1000002, "Never saved");
        never->deleted = true;
        list.append(never);
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, list));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_CLASS_SYLLABUS where CLASS_NUM = 1000002"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_CLASS where CLASS_NUM = 1000002"), 0);
    }

    // Class 1 is renamed and flagged modified, yet the stored name stays "Default Class". PERC_UP
    // is changed too so the row has something else to write, though only the name is checked.
    void defaultClassSavedUnderStoredName()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        TClassList list;
        TTaskResult result;
        VERIFY_OK(result, list.load(result, db, true));
        TClass *c = list.find(1);
        c->CLASS_NAME = "Standardklasse";
        c->PERC_UP = 85;
        c->modified = true;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, list));
        QCOMPARE(velnor::test::scalar(db, "select CLASS_NAME from G_CLASS where CLASS_NUM = 1").toString(),
                 QStringLiteral("Default Class"));
    }

    // Two broken rows: 1000001 has no syllabus at all, and 1000002 has SYLLABUS_NUM 3 while its
    // syllabus rows list only 15. A load without details leaves the NULL as 0. A load with details
    // repairs both and writes the repair back: 1000001 gets 15, and 1000002 gets {3, 15} with two
    // syllabus rows stored.
    void syllabusRepairOnLoad()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        VERIFY_RUN(db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM) values (1000001, 'No syllabus', null)");
        VERIFY_RUN(db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM) values (1000002, 'Outside list', 3)");
        // Positional values: the class number first, then the syllabus number.
        VERIFY_RUN(db, "insert into G_CLASS_SYLLABUS values (1000002, 15)");
        TClassList plain;
        TTaskResult result;
        VERIFY_OK(result, plain.load(result, db, false));
        QCOMPARE(plain.find(1000001)->SYLLABUS_NUM, 0);

        TClassList list;
        VERIFY_OK(result, list.load(result, db, true));
        QCOMPARE(list.find(1000001)->SYLLABUS_NUM, 15);
        QCOMPARE(list.find(1000001)->syllabi, QList<int>{15});
        QCOMPARE(list.find(1000002)->syllabi, (QList<int>{3, 15}));
        // count() returns the first column of the first row, so here it reads the stored
        // SYLLABUS_NUM, expected to be 15 after the repair.
        QCOMPARE(velnor::test::count(db, "select SYLLABUS_NUM from G_CLASS where CLASS_NUM = 1000001"), 15);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_CLASS_SYLLABUS where CLASS_NUM = 1000002"), 2);
    }

    // Reloading a number with no row succeeds and leaves the object's fields as they were.
    void reloadOfMissingClassKeepsIt()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        TClass c;
        c.CLASS_NUM = 4242;
        c.CLASS_NAME = "Kept";
        TTaskResult result;
        VERIFY_OK(result, c.reload(result, db, 4242));
        QCOMPARE(c.CLASS_NAME, QStringLiteral("Kept"));
    }

    // indexOfOtherName compares names without regard to case and skips the entry whose number is
    // passed first, so a class never clashes with itself. Deleted entries are skipped as well.
    void namesAndValidation()
    {
        TClassList list;
        list.append(newClass(1000001, "Alpha"));
        list.append(newClass(1000002, "beta"));
        list.at(1)->HIDDEN = true;
        QCOMPARE(list.indexOfOtherName(1000003, "ALPHA"), 0);
        QCOMPARE(list.indexOfOtherName(1000001, "alpha"), -1);
        list.at(0)->deleted = true;
        QCOMPARE(list.indexOfOtherName(1000003, "alpha"), -1);
        // With one class deleted and the other hidden, classNames(false) yields one name and
        // classNames(true) yields two.
        QCOMPARE(list.classNames(false).size(), 1);
        QCOMPARE(list.classNames(true).size(), 2);
        // Number 77 belongs to no class and adds nothing; 1000002 adds its syllabus 15.
        QCOMPARE(list.syllabusNumbers({1000002, 77}), QSet<int>{15});

        TClass c;
        // A name of only spaces counts as missing.
        c.CLASS_NAME = "   ";
        QCOMPARE(c.validate(), QStringLiteral("Each class must have a name!"));
        c.CLASS_NAME = "Named";
        c.syllabi = {15};
        // A non-empty syllabus list is not enough: SYLLABUS_NUM 0 still fails the check.
        c.SYLLABUS_NUM = 0;
        QCOMPARE(c.validate(), QStringLiteral("Each class must use at least one syllabus."));
        c.SYLLABUS_NUM = 15;
        QCOMPARE(c.validate(), QString());
        // On a fresh class, flag 1 and controller 4 read false, and setFlag and setUsesController
        // return false for them.
        QVERIFY(!c.flag(1));
        QVERIFY(!c.setFlag(1, true));
        QVERIFY(!c.usesController(4));
        QVERIFY(!c.setUsesController(4, false));
    }

    // Topic rows are kept only for settings that differ from the default. Active with one retry
    // adds no row, while making the topic inactive adds one. Turning it active again does not
    // remove that row; removeDefaultRows marks it deleted instead of taking it out of the list.
    void topicRowsOnlyWhenNotDefault()
    {
        TClass c;
        c.CLASS_NUM = 9;
        c.setTopicActiveAndRetries(114, true, 1);
        QCOMPARE(c.classTopics.count(), 0);
        // The first argument is the class number, the same 9 as CLASS_NUM.
        c.classTopics.setTopicActive(9, 114, false);
        QCOMPARE(c.classTopics.count(), 1);
        QCOMPARE(c.inactiveTopics(), QList<int>{114});
        c.classTopics.setTopicActive(9, 114, true);
        QCOMPARE(c.classTopics.count(), 1);  // kept until removeDefaultRows and a save
        c.classTopics.removeDefaultRows();
        QVERIFY(c.classTopics.at(0)->deleted);
        // The test expects the row count still to be one after thresholds are set for topic 112.
        c.setTopicThresholds(112, 80, 30, 15);
        QCOMPARE(c.classTopics.count(), 1);
    }

    // A level row is created only for a non-zero level. Once a row counts as stored, setting 0
    // marks it deleted rather than dropping it. Setting a level again brings back that same row,
    // undeleted and modified, with the new value.
    void levelRowRevives()
    {
        TClass c;
        c.CLASS_NUM = 9;
        c.setLevel(114, 15, 0);
        QCOMPARE(c.classLevels.count(), 0);
        c.setLevel(114, 15, 150012);
        TClassLevel *row = c.findLevel(114, 15);
        // Pretends the row is already stored, so the 0 below takes the delete path instead of
        // discarding a new row.
        row->newRecord = false;
        c.setLevel(114, 15, 0);
        QVERIFY(row->deleted);
        c.setLevel(114, 15, 150013);
        QCOMPARE(c.findLevel(114, 15), row);
        QVERIFY(!row->deleted && row->modified);
        QCOMPARE(row->LEVEL_DEF_NUM, 150013);
    }

    // Names match without regard to case. An unknown name gives 1, the default class, with the
    // result still OK.
    void classNumberByName()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        VERIFY_RUN(db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000009, 'Choir')");
        TTaskResult result;
        QCOMPARE(classNumberOfName(result, db, "CHOIR"), 1000009);
        QCOMPARE(classNumberOfName(result, db, "Orchestra"), 1);
        QVERIFY(result.isOk());

        // A failing statement must not pass for the default class.
        db.close();
        QCOMPARE(classNumberOfName(result, db, "Choir"), -1);
        QVERIFY(!result.isOk());
    }
};
VELNOR_TEST_CLASS(ClassRecordTest);

// Runs the static procedures of TClass straight against the database, with source rows inserted by
// SQL rather than through the record classes.
class ClassProcedureTest : public QObject
{
    Q_OBJECT
private slots:
    // A copy gets a new number of at least 1000000 and the name "Copy of " plus the source name.
    // It takes the source's settings, syllabus, topic and level rows, and it can be deleted.
    // Copying a number with no class returns -1 and leaves the result in error.
    void copyClassCopiesSettingsAndRows()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        VERIFY_RUN(db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME, PERC_UP, SYLLABUS_NUM) values (1000001, 'Source', 95, 15)");
        VERIFY_RUN(db, "insert into G_CLASS_SYLLABUS values (1000001, 15)");
        VERIFY_RUN(db, "insert into G_CLASSTOPIC (CLASS_NUM, TOPIC_NUM, NUMRETRIES) values (1000001, 114, 4)");
        // Positional values: the class, the two numbers levelOf takes (114 and 15), then the level
        // read back (150012).
        VERIFY_RUN(db, "insert into G_CLASSLEVELS values (1000001, 114, 15, 150012)");
        TTaskResult result;
        const int copy = TClass::copyClass(result, 1000001, db);
        QVERIFY2(copy >= 1000000, qPrintable(result.fullText()));
        TClass c;
        VERIFY_OK(result, c.reload(result, db, copy));
        QCOMPARE(c.CLASS_NAME, QStringLiteral("Copy of Source"));
        QCOMPARE(c.PERC_UP, 95);
        QVERIFY(c.CAN_DELETE);
        QCOMPARE(c.syllabi, QList<int>{15});
        QCOMPARE(c.findTopic(114)->NUMRETRIES, 4);
        QCOMPARE(c.levelOf(114, 15), 150012);

        QCOMPARE(TClass::copyClass(result, 777, db), -1);
        QVERIFY(!result.isOk());
    }

    // Three users: 1000001 has the class as CLASS_NUM, 1000002 belongs to class 1 but is linked to
    // the class through G_USER_CLASS, and 1000003 has no tie to it. Each gets a course row and a
    // test row. Clearing for the class removes the rows of both tied users and keeps both rows of
    // 1000003, so membership counts both by CLASS_NUM and by link.
    void clearResultsOfClassUsers()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        VERIFY_RUN(db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000001, 'C')");
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) values (1000001, 'IN', 1000001)");
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) values (1000002, 'LINKED', 1)");
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) values (1000003, 'OUT', 1)");
        VERIFY_RUN(db, "insert into G_USER_CLASS values (1000002, 1000001)");
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (1000101, 'Course', 0, 2)");
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (1000102, 'Test', 1, 2)");
        // Run numbers go two per user, course row then test row. User 1000001 gets 1000200 and
        // 1000201, so the result row below hangs off that user's course row.
        int run = 1000200;
        for (int user : {1000001, 1000002, 1000003}) {
            VERIFY_RUN(db, QString("insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM) values (%1, %2, 1000101)").arg(run++).arg(user));
            VERIFY_RUN(db, QString("insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, TEST_NUM) values (%1, %2, 1000102)").arg(run++).arg(user));
        }
        VERIFY_RUN(db, "insert into G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM) values (1000200, 1, 1, 1)");
        TTaskResult result;
        VERIFY_OK(result, TClass::clearCourseResults(result, 1000001, db));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_USER where COURSE_NUM is not null"), 1);
        // Clearing course results also removes the result rows of the cleared course rows.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_RESULT"), 0);
        VERIFY_OK(result, TClass::clearTestResults(result, 1000001, db));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_USER where TEST_NUM is not null"), 1);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_USER where USER_NUM = 1000003"), 2);
        // clearPracticeResults is only checked for reporting success.
        VERIFY_OK(result, TClass::clearPracticeResults(result, 1000001, db));
    }
};
VELNOR_TEST_CLASS(ClassProcedureTest);

#include "tst_class.moc"
