// Learning-platform tasks on a real database: their type rule, targets, NULL handling, loading by
// link, the case-sensitive look-up and the results check; and the result report's XML.
#include "records/ltitask.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;

// The value tests of TLtiTask need no database; savedAndLoaded and hasResults each open their own.
class LtiTaskTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows show a priority: the first set number, in the order course, test, level, topic,
    // lesson, decides the type (1 to 5), and the type is 0 when none is set. Both -1 and 0 count
    // as unset, 0 being what a NULL column reads back as.
    void taskType_data()
    {
        QTest::addColumn<QList<int>>("numbers"); // course, test, level, topic, lesson
        QTest::addColumn<int>("type");
        QTest::newRow("none") << QList<int>{-1, -1, -1, -1, -1} << 0;
        QTest::newRow("read back unset") << QList<int>{0, 0, 0, 0, 0} << 0;
        QTest::newRow("course and test") << QList<int>{3, 4, -1, -1, -1} << 1;
        QTest::newRow("test") << QList<int>{0, 4, 2, -1, -1} << 2;
        QTest::newRow("level") << QList<int>{-1, -1, 2, 9, -1} << 3;
        QTest::newRow("topic") << QList<int>{-1, -1, -1, 9, 1} << 4;
        QTest::newRow("lesson") << QList<int>{-1, -1, -1, -1, 1} << 5;
    }
    void taskType()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(int, type);
        TLtiTask task;
        task.courseNum = numbers[0];
        task.testNum = numbers[1];
        task.levelDefNum = numbers[2];
        task.topicNum = numbers[3];
        task.lessonNum = numbers[4];
        QCOMPARE(task.taskType(), type);
    }

    // setTarget(type, 7) puts 7 in the one field of that type and -1 in the other four. Type 0
    // clears all five, and an unknown type 6 leaves every field as it was.
    void setTarget_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("clear") << 0 << QList<int>{-1, -1, -1, -1, -1};
        QTest::newRow("course") << 1 << QList<int>{7, -1, -1, -1, -1};
        QTest::newRow("lesson") << 5 << QList<int>{-1, -1, -1, -1, 7};
        QTest::newRow("unknown") << 6 << QList<int>{1, 2, 3, 4, 5};
    }
    void setTarget()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, numbers);
        TLtiTask task;
        task.courseNum = 1;
        task.testNum = 2;
        task.levelDefNum = 3;
        task.topicNum = 4;
        task.lessonNum = 5;
        task.setTarget(type, 7);
        QCOMPARE((QList<int>{task.courseNum, task.testNum, task.levelDefNum, task.topicNum, task.lessonNum}), numbers);
        // Setting a target does not flag the task as modified.
        QVERIFY(!task.modified);
    }

    // Two tasks of type 2 are saved through one query object. Their -1 fields are stored as NULL,
    // which reads back as 0. The type still comes out as 2 because 0 counts as unset. An empty
    // link id loads every task; a given link id loads only its own row.
    void savedAndLoaded()
    {
        TestDatabase db;
        QSqlDatabase connection = db.open();
        TLtiTaskList list;
        for (const char *id : {"link-A", "link-b"}) {
            auto *task = new TLtiTask;
            task->resourceLinkId = id;
            task->setTarget(2, 31);
            task->newRecord = true;
            list.append(task);
        }
        TTaskResult result;
        TSqlQuery query(connection);
        QVERIFY2(list.save(result, query), qPrintable(result.fullText()));
        QSqlQuery nulls(connection);
        QVERIFY(nulls.exec("SELECT COUNT(*) FROM G_LTI_TASK WHERE COURSE_NUM IS NULL AND TEST_NUM = 31") && nulls.next());
        QCOMPARE(nulls.value(0).toInt(), 2);

        TLtiTaskList all;
        QVERIFY(all.load(result, connection, QString()));
        QCOMPARE(all.size(), 2);
        const TLtiTask *read = all.find("link-A");
        QVERIFY(read);
        QCOMPARE(read->courseNum, 0); // NULL reads back as 0
        QCOMPARE(read->testNum, 31);
        QCOMPARE(read->taskType(), 2);
        // Look-up by link id is case-sensitive, so "LINK-A" finds nothing.
        QVERIFY(!all.find("LINK-A"));
        QCOMPARE(all.indexOf("link-b"), 1);

        TLtiTaskList one;
        QVERIFY(one.load(result, connection, "link-b"));
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.at(0)->resourceLinkId, QString("link-b"));
    }

    // hasResults looks for a result row under the task's link id. User 5 is inserted first because
    // the result row names that user.
    void hasResults()
    {
        TestDatabase db;
        QSqlDatabase connection = db.open();
        QSqlQuery ddl(connection);
        QVERIFY2(ddl.exec("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) "
                          "VALUES (5, 'lti', 'Lee', 'Tee')"),
                 qPrintable(ddl.lastError().text()));
        QVERIFY2(ddl.exec("INSERT INTO G_LTI_RESULT (USER_NUM, LTI_RESOURCE_LINK_ID, ATTEMPT_NUM) VALUES (5, 'L1', 1)"),
                 qPrintable(ddl.lastError().text()));
        TTaskResult result;
        // found starts true, so the L2 check shows the call itself sets it to false.
        bool found = true;
        TLtiTask task;
        task.resourceLinkId = "L1";
        task.setTarget(1, 3);
        QVERIFY(task.hasResults(result, connection, found));
        QVERIFY(found);
        task.resourceLinkId = "L2";
        QVERIFY(task.hasResults(result, connection, found));
        QVERIFY(!found);
        // A lesson task is never asked, not even of a connection that is closed.
        task.resourceLinkId = "L1";
        task.setTarget(5, 3);
        QVERIFY(task.hasResults(result, QSqlDatabase(), found));
        QVERIFY(!found);
    }

    // The link id holds an ampersand, which must come out escaped. Course type 0 adds a
    // course_result element and type 1 a test_result element. Type 2 and a missing run both give
    // the bare root element.
    void resultReport_data()
    {
        QTest::addColumn<int>("courseType");
        QTest::addColumn<bool>("withRun");
        QTest::addColumn<QString>("xml");
        const QString head = "<?xml version=\"1.0\"?><lti_result resource_link_id=\"L&amp;1\" user_num=\"1000002\"";
        QTest::newRow("course") << 0 << true << head + "><course_result attempt_num=\"2\" course_num=\"40\"/></lti_result>";
        QTest::newRow("test") << 1 << true << head + "><test_result attempt_num=\"2\" test_num=\"40\"/></lti_result>";
        QTest::newRow("lesson set") << 2 << true << head + "/>";
        QTest::newRow("no run") << 0 << false << head + "/>";
    }
    void resultReport()
    {
        QFETCH(int, courseType);
        QFETCH(bool, withRun);
        QFETCH(QString, xml);
        TLtiRunInfo run;
        run.attemptNum = 2;
        run.courseType = courseType;
        run.courseNum = 40;
        QCOMPARE(TLtiResultMessage("L&1", 1000002, withRun ? &run : nullptr).toXml(), xml);
    }
};

VELNOR_TEST_CLASS(LtiTaskTest);
#include "tst_ltitask.moc"
