// The curriculum schema: supplied rows, cascading deletes, result clearing and the two-connection
// syllabus load.
#include "core/programsettings.h"
#include "records/curriculum/syllabuslist.h"
#include "topicsframework/topicmanager.h"

#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;

// Every slot shares the one test database that initTestCase opens. Each slot's own rows use
// distinct keys from 1000010 up, so rows one slot leaves behind do not meet the next slot's
// inserts.
class CurriculumSchemaTest : public QObject
{
    Q_OBJECT

private:
    // m_db holds the test database; db is the connection that every slot queries, set up by
    // VERIFY_OPEN in initTestCase.
    TestDatabase m_db;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
    }

    void suppliedRows()
    {
        QCOMPARE(velnor::test::count(db, "select count(*) from G_SYLLABUS where SYLLABUS_NUM in (3, 15)"), 2);
        // The count helper returns the first column of the first row, so here it yields class 1's
        // syllabus number rather than a row count, and that number must be 15.
        QCOMPARE(velnor::test::count(db, "select SYLLABUS_NUM from G_CLASS where CLASS_NUM = 1"), 15);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_CLASS_SYLLABUS where CLASS_NUM = 1 and SYLLABUS_NUM = 15"), 1);
        // Syllabus 15 is offered in every country: its country rows number exactly as many as
        // G_COUNTRY holds.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_SYLLABUS_COUNTRY where SYLLABUS_NUM = 15"),
                 velnor::test::count(db, "select count(*) from G_COUNTRY"));
        // Every level of syllabus 15 belongs to a topic of the music-theory edition's groups.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_LEVEL L where L.SYLLABUS_NUM = 15 and not exists "
                                           "(select 1 from G_TOPIC_GROUPS TG where TG.APP_NUM = 2 and TG.TOPIC_NUM = L.TOPIC_NUM)"),
                 0);
        // Each topic's levels run 1, 2, 3 ... without gaps.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_LEVEL L where L.SYLLABUS_NUM = 15 and L.LEVEL_SEQ_NUM > "
                                           "(select count(*) from G_LEVEL M where M.SYLLABUS_NUM = 15 and M.TOPIC_NUM = L.TOPIC_NUM)"),
                 0);
        // Offsets are in minutes, so the allowed range is UTC-12:00 (-720) to UTC+14:00 (840).
        QCOMPARE(velnor::test::count(db, "select count(*) from G_TIME_ZONE where UTC_OFFSET_MINS < -720 or UTC_OFFSET_MINS > 840"), 0);
    }

    // A level's sub-table rows travel with it (level batch, curriculum exchange) only through the
    // topic's G_TOPIC_LINK rows: every supplied level's list table is linked to its topic.
    void suppliedLevelListsAreLinked()
    {
        QStringList tables;
        QSqlQuery relations(db);
        // Reads the Firebird system tables for every relation named L_… that has a LEVEL_DEF_NUM
        // column. trim is needed because RDB$RELATION_NAME is a blank-padded CHAR, and the padded
        // name would not match the link names compared below.
        QVERIFY(relations.exec("select trim(R.RDB$RELATION_NAME) from RDB$RELATIONS R where R.RDB$RELATION_NAME "
                               "starting with 'L_' and exists (select 1 from RDB$RELATION_FIELDS F where "
                               "F.RDB$RELATION_NAME = R.RDB$RELATION_NAME and F.RDB$FIELD_NAME = 'LEVEL_DEF_NUM')"));
        while (relations.next())
            tables << relations.value(0).toString();
        // Without this guard, an empty catalogue result would let the loop below pass with nothing
        // checked.
        QVERIFY(tables.contains("L_SYMBOL") && tables.contains("L_INTERVAL"));
        QStringList unlinked;
        for (const QString &table : qAsConst(tables)) {
            QSqlQuery topics(db);
            // For one list table, this finds the topics that own rows in it but have no
            // G_TOPIC_LINK row naming that table. The quoted identifier keeps the stored
            // upper-case name exactly.
            QVERIFY2(topics.exec(QStringLiteral("select distinct L.TOPIC_NUM from \"%1\" S join G_LEVEL L on "
                                                "L.LEVEL_DEF_NUM = S.LEVEL_DEF_NUM where not exists (select 1 from "
                                                "G_TOPIC_LINK K where K.TOPIC_NUM = L.TOPIC_NUM and K.LINK_TABLE_NAME = '%1')")
                                     .arg(table)),
                     qPrintable(table));
            while (topics.next())
                unlinked << QStringLiteral("%1 of topic %2").arg(table, topics.value(0).toString());
        }
        // Missing links are gathered across all tables first, so one run reports every gap instead
        // of stopping at the first.
        QVERIFY2(unlinked.isEmpty(), qPrintable(unlinked.join(", ")));
    }

    void keysStartAtOneMillion()
    {
        for (const char *table : {"G_LEVEL", "G_SYLLABUS", "G_COURSE", "G_COURSE_USER", "G_DATE_RANGE"}) {
            TTaskResult result;
            TSqlQuery query(db);
            // Each table's next key, as getTableKey hands it out, must be at least 1,000,000.
            const int key = query.getTableKey(result, QLatin1String(table));
            QVERIFY2(key >= 1000000, table);
        }
    }

    void cascadingDeletes()
    {
        // Builds a syllabus with a country, a level, the level's content question and a class
        // link. Deleting the syllabus row alone must then remove the level, the question hanging
        // off the level and the class link.
        VERIFY_RUN(db, "INSERT INTO G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME) VALUES (1000010, 'Gone')");
        VERIFY_RUN(db, "INSERT INTO G_SYLLABUS_COUNTRY (SYLLABUS_NUM, COUNTRY) VALUES (1000010, 'NZ')");
        VERIFY_RUN(db, "INSERT INTO G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_NAME) VALUES (1000011, 1000010, 114, 'L')");
        VERIFY_RUN(db, "INSERT INTO L_CONTENT_QUESTION (LEVEL_DEF_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) VALUES (1000011, 1, 5)");
        VERIFY_RUN(db, "INSERT INTO G_CLASS_SYLLABUS (CLASS_NUM, SYLLABUS_NUM) VALUES (1, 1000010)");
        VERIFY_RUN(db, "DELETE FROM G_SYLLABUS WHERE SYLLABUS_NUM = 1000010");
        QCOMPARE(velnor::test::count(db, "select count(*) from G_LEVEL where SYLLABUS_NUM = 1000010"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from L_CONTENT_QUESTION where LEVEL_DEF_NUM = 1000011"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_CLASS_SYLLABUS where SYLLABUS_NUM = 1000010"), 0);

        // G_COURSE_RESULT is keyed by course user, not course. Deleting course 1000020 must
        // therefore cascade two steps: course to user 1000021 to the result row.
        VERIFY_RUN(db, "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME) VALUES (1000020, 'Gone')");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM) VALUES (1000020, 1)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM) VALUES (1000020, 1)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ENTRY_QUESTION VALUES (1000020, 1, 1, 5)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_TIMESLOT (COURSE_NUM) VALUES (1000020)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (1000020, 1)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, COURSE_NUM) VALUES (1000021, 1000020)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM) VALUES (1000021, 1, 1, 1)");
        VERIFY_RUN(db, "DELETE FROM G_COURSE WHERE COURSE_NUM = 1000020");
        for (const char *table : {"G_COURSE_ENTRY", "G_COURSE_ENTRY_DRILL", "G_COURSE_ENTRY_QUESTION", "G_COURSE_TIMESLOT",
                                  "G_COURSE_CLASS", "G_COURSE_USER"})
            QCOMPARE(velnor::test::count(db, QString("select count(*) from %1 where COURSE_NUM = 1000020").arg(table)), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_RESULT where COURSE_USER_NUM = 1000021"), 0);
    }

    void clearingResults()
    {
        // Course 1000030 has type 0 and 1000031 has type 1. User 1000032 is on the course only,
        // 1000033 is on both, and 1000034 is on 1000031 only. CLEARRES_COURSE_ALL must remove
        // 1000032, 1000033 and 1000032's attempt time, yet keep 1000034. Only
        // CLEARRES_COURSE(1000031) then removes 1000034.
        VERIFY_RUN(db, "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE) VALUES (1000030, 'C', 0)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE) VALUES (1000031, 'T', 1)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, COURSE_NUM) VALUES (1000032, 1000030)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, COURSE_NUM, TEST_NUM) VALUES (1000033, 1000030, 1000031)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, TEST_NUM) VALUES (1000034, 1000031)");
        VERIFY_RUN(db, "INSERT INTO G_COURSE_ATTEMPT_TIME (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ATTEMPT_STARTED) VALUES (1000032, 1, CURRENT_TIMESTAMP)");
        VERIFY_RUN(db, "EXECUTE PROCEDURE CLEARRES_COURSE_ALL");
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_USER where COURSE_USER_NUM in (1000032, 1000033)"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_ATTEMPT_TIME where COURSE_USER_NUM = 1000032"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_USER where COURSE_USER_NUM = 1000034"), 1);
        VERIFY_RUN(db, "EXECUTE PROCEDURE CLEARRES_COURSE(1000031)");
        QCOMPARE(velnor::test::count(db, "select count(*) from G_COURSE_USER where COURSE_USER_NUM = 1000034"), 0);
    }

    void syllabiFromTwoConnections()
    {
        // A second, separate test database whose clone is registered under the connection name
        // "velnor5local" while the syllabus list loads.
        TestDatabase local;
        QVERIFY2(local.ok(), qPrintable(local.error()));
        QSqlDatabase localDb = local.open();
        QVERIFY(localDb.isOpen());
        QSqlDatabase::cloneDatabase(localDb, "velnor5local").open();
        // The loaded list must mix both connections. Syllabus 1000040 exists only in the main
        // database, and syllabus 15 keeps its supplied name only in the local one.
        VERIFY_RUN(db, "INSERT INTO G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME, SORT_KEY) VALUES (1000040, 'School', '001')");
        // The main database's copy of syllabus 15 differs: the local one must be read.
        VERIFY_RUN(db, "UPDATE G_SYLLABUS SET SYLLABUS_NAME = 'Changed' WHERE SYLLABUS_NUM = 15");
        TProgramSettings *settings = TProgramSettings::instance();
        // The singleton's flags are saved here and restored before any check of the load, so a
        // failing comparison cannot leave them changed for later tests.
        const bool cloud = settings->databaseCloud, fromCloud = settings->loadVelnorDataFromCloud;
        settings->databaseCloud = true;
        settings->loadVelnorDataFromCloud = false;
        velnor::test::EditionScope scope(2);
        // Resets the cloud program info to a default-constructed value before the topics and
        // syllabi load.
        TProgramSettings::instance()->cloudProgram = TCloudProgramInfo();
        TTopicManager topics;
        TTaskResult result;
        VERIFY_OK(result, topics.load(result, db, 2));
        TSyllabusList list;
        const bool ok = list.load(result, db, &topics, false);
        settings->databaseCloud = cloud;
        settings->loadVelnorDataFromCloud = fromCloud;
        // Drops the cloned connection again once the load no longer needs it.
        QSqlDatabase::removeDatabase("velnor5local");
        VERIFY_OK(result, ok);
        QCOMPARE(list.count(), 2);
        // Sort key '001' puts 1000040 ahead of syllabus 15.
        QCOMPARE(list.at(0)->SYLLABUS_NUM, 1000040); // sorted by sort key
        QCOMPARE(list.find(15)->SYLLABUS_NAME, QString("Music Theory"));
        QCOMPARE(list.find(15)->countries.size(), 249);
        QCOMPARE(list.find(15)->drillOptions.drillOptionsNum, 15);
    }
};
VELNOR_TEST_CLASS(CurriculumSchemaTest);

#include "tst_schema.moc"
