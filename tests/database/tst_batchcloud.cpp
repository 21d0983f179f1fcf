// The level batch on a cloud connection: school levels go to the service in one "topiclevels"
// request; levels supplied with the program are read from the local content without asking it.
#include "database/dbconstants.h"
#include "database/database.h"
#include "database/schemacache.h"
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"

#include "support/dbtestutil.h"
#include "tests/httpibase/cloudfixture.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

using velnor::test::CloudFixture;
using velnor::test::TestDatabase;

// Each test starts its own CloudFixture and compares the service's request count with the count
// taken just before the batch loads.
class TopicLevelBatchCloudTest : public QObject
{
    Q_OBJECT
    TestDatabase m_localFixture;
    // The local Firebird connection holding M_CLOUDMAIN. Its row 12 titled 'local' is what
    // suppliedLevelsStayLocal expects to read back without any request.
    QSqlDatabase m_local;

private slots:
    void initTestCase()
    {
        velnor::test::installCloudTestUi();
        QVERIFY(m_localFixture.ok());
        // Registered under localConnectionName, the name that cleanupTestCase removes.
        m_local = TDatabase::addFirebirdConnection(localConnectionName, QString(), m_localFixture.path(), firebirdUser,
                                                   QString());
        QVERIFY(m_local.open());
        QVERIFY(velnor::test::run(m_local, "CREATE TABLE M_CLOUDMAIN (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY, TITLE VARCHAR(20))"));
        QVERIFY(velnor::test::run(m_local, "INSERT INTO M_CLOUDMAIN VALUES (12, 'local')"));
    }
    void cleanupTestCase()
    {
        dropSchema(localConnectionName);
        m_local.close();
        // The handle is cleared before removeDatabase so that no copy of the connection is still
        // held when it is removed.
        m_local = QSqlDatabase();
        QSqlDatabase::removeDatabase(localConnectionName);
    }

    void schoolLevelGoesToTheCloud()
    {
        CloudFixture f;
        QVERIFY(f.start());
        const int before = f.service.requestCount();
        // The queued reply answers the next request: field definitions, then one record per
        // requested level for M_CLOUDMAIN, and an empty L_CONTENT_QUESTION.
        f.service.enqueueXml(
            "<topiclevelsResponse version=\"1023\">"
            "<M_CLOUDMAIN fieldcount=\"2\" recordcount=\"2\"><fields>"
            "<field name=\"LEVEL_DEF_NUM\" type=\"int\" len=\"4\"/><field name=\"TITLE\" type=\"string\" len=\"80\"/>"
            "</fields>"
            "<record><value type=\"int\" v=\"12\"/><value>cloud twelve</value></record>"
            "<record><value v=\"1000004\"/><value>school</value></record>"
            "</M_CLOUDMAIN>"
            "<L_CONTENT_QUESTION fieldcount=\"1\" recordcount=\"0\"><fields>"
            "<field name=\"LEVEL_DEF_NUM\" type=\"int\" len=\"4\"/></fields></L_CONTENT_QUESTION>"
            "</topiclevelsResponse>");
        TTopicLevelBatch batch(f.db);
        // With a school level in the batch, the single request names both level numbers, 12 and
        // 1000004. It also names L_CONTENT_QUESTION besides the table that was added.
        batch.addLevel(12, 118, "M_CLOUDMAIN");
        batch.addLevel(1000004, 118, "M_CLOUDMAIN");
        TTaskResult result;
        QVERIFY2(batch.load(result, true), qPrintable(result.fullText()));
        // Both levels go in exactly one request.
        QCOMPARE(f.service.requestCount(), before + 1);
        const velnor::test::TunnelRequest request = f.service.lastRequest();
        QCOMPARE(request.kind, QString("topiclevels"));
        QCOMPARE(request.attribute("level_nums"), QString("12,1000004"));
        QCOMPARE(request.attribute("topic_tables"), QString("M_CLOUDMAIN,L_CONTENT_QUESTION"));
        TSqlQuery q;
        // The school record must come from the reply: one row, titled "school".
        QVERIFY(batch.tableQuery(result, q, 1000004, "M_CLOUDMAIN"));
        QVERIFY(q.next());
        QCOMPARE(q.valueString("TITLE"), QString("school"));
        QVERIFY(!q.next());
    }

    // With level 12 alone, no request goes out. Its title comes from the local table set up in
    // initTestCase, not from the service.
    void suppliedLevelsStayLocal()
    {
        CloudFixture f;
        QVERIFY(f.start());
        const int before = f.service.requestCount();
        TTopicLevelBatch batch(f.db);
        batch.addLevel(12, 118, "M_CLOUDMAIN");
        TTaskResult result;
        QVERIFY2(batch.load(result, true), qPrintable(result.fullText()));
        QCOMPARE(f.service.requestCount(), before); // nothing sent to the cloud
        TSqlQuery q;
        QVERIFY(batch.tableQuery(result, q, 12, "M_CLOUDMAIN"));
        QVERIFY(q.next());
        QCOMPARE(q.valueString("TITLE"), QString("local"));
    }
};
VELNOR_TEST_CLASS(TopicLevelBatchCloudTest);

#include "tst_batchcloud.moc"
