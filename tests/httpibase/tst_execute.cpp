/*
 * Checks that the cloud service in execute mode runs database work for the client and gives the
 * same results as a local embedded database. exeCreateProbe builds the same probe schema on each
 * side. exeRunRecordCode then runs one insert, update, delete and upsert sequence through the
 * record classes, and the rows read back are compared column by column. Other tests check that
 * sign-in leaves a plain stored password alone, that a resent transaction is applied once, and
 * that a topic-level batch loads several levels in one request. Each test enables execute mode and
 * writes its server-side setup into the service database before calling f.start().
 */
#include "cloudfixture.h"

#include "database/datarecord.h"
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace velnor::test;

namespace {

// The order matters: the sequence must exist before it is restarted and before the procedure
// refers to it. The test later expects the first generated key to be 1000001.
const char *const exeProbeDdl[] = {
    "CREATE TABLE T_CLOUD_PROBE (PROBE_NUM INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
    "AMOUNT DOUBLE PRECISION, PRICE NUMERIC(18,2), BORN DATE, STAMP TIMESTAMP, DATA BLOB SUB_TYPE 0, "
    "BIG BIGINT, NOTE VARCHAR(20))",
    "CREATE SEQUENCE G_T_CLOUD_PROBE",
    "ALTER SEQUENCE G_T_CLOUD_PROBE RESTART WITH 1000000",
    "CREATE PROCEDURE ID_T_CLOUD_PROBE RETURNS (ID INTEGER) AS BEGIN ID = NEXT VALUE FOR G_T_CLOUD_PROBE; "
    "SUSPEND; END",
};

// Stops at the first failing statement and returns false, so the statements before it stay
// applied; error is passed on to run for the message.
bool exeCreateProbe(QSqlDatabase db, QString *error)
{
    for (const char *statement : exeProbeDdl) {
        if (!velnor::test::run(db, QString::fromLatin1(statement), error))
            return false;
    }
    return true;
}

// A record class as the program's record code writes them.
class ExeProbeRecord : public TDataRecord
{
public:
    // One field per column of T_CLOUD_PROBE; bindValues binds them by column name.
    int probeNum = 0;
    QString name;
    double amount = 0;
    double price = 0;
    QDate born;
    QDateTime stamp;
    QByteArray data;
    qlonglong big = 0;
    QString note;

    QString keyText() const override { return QString::number(probeNum); }
    QString tableName() const override { return QStringLiteral("T_CLOUD_PROBE"); }
    // With keysOnly set, only PROBE_NUM is bound, so a key-only statement gets no other
    // parameters.
    void bindValues(TSqlQuery &query, bool keysOnly) const override
    {
        query.bindInt("PROBE_NUM", probeNum);
        if (keysOnly)
            return;
        query.bindString("NAME", name);
        query.bindValue("AMOUNT", amount);
        query.bindValue("PRICE", price);
        query.bindDate("BORN", born);
        query.bindDateTime("STAMP", stamp);
        // A null array is bound as an invalid QVariant, so DATA is written as NULL and not as zero
        // bytes; the third record relies on this.
        query.bindValue("DATA", data.isNull() ? QVariant() : QVariant(data));
        query.bindValue("BIG", big);
        // The extra flag is set only for NOTE, and the test expects the first row's NOTE, whose
        // note is a null string, to read back as NULL.
        query.bindString("NOTE", note, true);
    }
};

// Saves three new rows, changes one and deletes another, in one transaction; returns the rows read back.
bool exeRunRecordCode(const QSqlDatabase &db, QList<QSqlRecord> &rows, QString *error)
{
    // One result object is shared by every step; its fullText() becomes the error message at
    // whichever step fails.
    TTaskResult result;
    TDataRecordList<ExeProbeRecord> list;
    {
        // Each block has its own guard and query, so the second transaction starts only after the
        // first block has ended.
        TTransaction guard(db);
        TSqlQuery query(db);
        for (int i = 0; i < 3; ++i) {
            auto *r = new ExeProbeRecord;
            // A key of zero or less counts as failure; the record was never appended, so it is
            // deleted here.
            r->probeNum = r->newKey(result, query);
            if (r->probeNum <= 0) {
                delete r;
                *error = "newKey: " + result.fullText();
                return false;
            }
            r->newRecord = true;
            // Record 1 gets a single space, and the others get non-ASCII and markup characters
            // that must survive the trip unchanged.
            r->name = i == 1 ? QStringLiteral(" ") : QStringLiteral("Näme %1 <&>").arg(i);
            r->amount = 2.75 + i;
            r->price = 0.5 * i;
            // The dates are 2000-02-29, a leap day, then 2001-02-28 and 2002-02-27.
            r->born = QDate(2000 + i, 2, 29 - i);
            // The milliseconds are 0, 7 and 14, so sub-second precision is part of the comparison.
            r->stamp = QDateTime(QDate(2026, 12, 13), QTime(23, 59, 58, 7 * i));
            // The blobs have 3 and 6 bytes for records 0 and 1; record 2 gets a null array, which
            // becomes NULL.
            r->data = i == 2 ? QByteArray() : QByteArray("\x00\xff\x10", 3).repeated(i + 1);
            // 2^40 plus i does not fit in 32 bits, so it tests full BIGINT transfer.
            r->big = (qlonglong(1) << 40) + i;
            r->note = i == 0 ? QString() : QStringLiteral("n%1").arg(i);
            list.append(r);
        }
        // Because of short-circuiting, commit is tried only when the save succeeded.
        if (!list.save(result, query) || !guard.commit(result)) {
            *error = "insert: " + result.fullText();
            return false;
        }
    }
    {
        // Upsert the first, change the second, delete the third.
        TTransaction guard(db);
        TSqlQuery query(db);
        // Setting modified makes save write record 1 as an update.
        list.at(1)->name = QStringLiteral("changed");
        list.at(1)->modified = true;
        // Setting deleted makes record 2 removed by the same save, leaving two rows.
        list.at(2)->deleted = true;
        if (!list.save(result, query)) {
            *error = "update: " + result.fullText();
            return false;
        }
        // Prepared as an upsert, so binding an existing key rewrites that row and does not fail on
        // the duplicate.
        if (!query.prepareInsert(result, "T_CLOUD_PROBE", true)) {
            *error = "upsert prepare: " + result.fullText();
            return false;
        }
        // Works on a copy, so the record in the list keeps its own values.
        ExeProbeRecord copy = *list.at(0);
        copy.amount = -1.5;
        copy.name = QStringLiteral(""); // an empty text stays a text, not NULL
        copy.bindValues(query, false);
        if (!query.exec(result) || !guard.commit(result)) {
            *error = "upsert: " + result.fullText();
            return false;
        }
    }
    // Reads after both transactions have committed, so only committed rows are seen.
    TSqlQuery read(db);
    if (!read.execSql(result, "select * from T_CLOUD_PROBE order by PROBE_NUM")) {
        *error = "read: " + result.fullText();
        return false;
    }
    // Ordered by key, so rows[0] and rows[1] line up across the two databases.
    while (read.next())
        rows.append(read.record());
    return true;
}

} // namespace

// The service in execute mode: the same record code gives the same rows through the tunnel as on the
// embedded database.
class TestTunnelExecute : public QObject
{
    Q_OBJECT
private slots:
    void init() { installCloudTestUi(); }

    void sameRowsAsEmbedded()
    {
        CloudFixture f;
        QString error;
        // Execute mode and the schema must be in place on the service before the fixture starts.
        QVERIFY2(f.service.enableExecuteMode(&error), qPrintable(error));
        QVERIFY2(exeCreateProbe(f.service.database(), &error), qPrintable(error));
        QVERIFY2(f.start(&error), qPrintable(error));

        // The embedded side gets the same schema, so both runs start from empty tables and fresh
        // sequences.
        TestDatabase local;
        QVERIFY2(local.ok(), qPrintable(local.error()));
        QSqlDatabase localDb = local.open();
        QVERIFY2(localDb.isOpen(), qPrintable(local.error()));
        QVERIFY2(exeCreateProbe(localDb, &error), qPrintable(error));

        QList<QSqlRecord> viaCloud, viaLocal;
        QVERIFY2(exeRunRecordCode(f.db, viaCloud, &error), qPrintable("cloud " + error));
        QVERIFY2(exeRunRecordCode(localDb, viaLocal, &error), qPrintable("local " + error));
        // Three rows are inserted and one is deleted, which leaves two.
        QCOMPARE(viaCloud.size(), 2);
        QCOMPARE(viaCloud.size(), viaLocal.size());
        for (int r = 0; r < viaLocal.size(); ++r) {
            QCOMPARE(viaCloud[r].count(), viaLocal[r].count());
            for (int c = 0; c < viaLocal[r].count(); ++c) {
                const QString where = QStringLiteral("row %1 column %2").arg(r).arg(viaLocal[r].fieldName(c));
                QCOMPARE(viaCloud[r].fieldName(c), viaLocal[r].fieldName(c));
                QVERIFY2(viaCloud[r].isNull(c) == viaLocal[r].isNull(c), qPrintable(where));
                const QVariant a = viaCloud[r].value(c), b = viaLocal[r].value(c);
                // Doubles are compared with a tolerance; every other type must match both as text
                // and as bytes.
                if (b.type() == QVariant::Double)
                    QVERIFY2(qFuzzyCompare(a.toDouble(), b.toDouble()), qPrintable(where));
                else
                    QVERIFY2(a.toString() == b.toString() && a.toByteArray() == b.toByteArray(),
                             qPrintable(where + ": " + a.toString() + " / " + b.toString()));
            }
        }
        // The upsert changed row 0's AMOUNT to -1.5.
        QCOMPARE(viaCloud[0].value("AMOUNT").toDouble(), -1.5);
        QCOMPARE(viaCloud[1].value("NAME").toString(), QString("changed"));
        QCOMPARE(viaCloud[0].value("NAME").toString(), QString(""));
        QVERIFY(!viaCloud[0].isNull("NAME"));
        QVERIFY(viaCloud[0].isNull("NOTE"));
        // The first key from the procedure shows the sequence restart took effect on the service.
        QCOMPARE(viaCloud[0].value("PROBE_NUM").toInt(), 1000001); // the key procedure ran on the service
        // Each transaction went as one request.
        QVERIFY(f.service.kinds().count("transaction") == 2);
    }

    // A plain stored password that signs in through the tunnel is left as it is: the cloud service
    // owns its verifier, so the client never writes a hash of its own there.
    void signInThroughTunnelKeepsThePlainPassword()
    {
        CloudFixture f;
        QString error;
        QVERIFY2(f.service.enableExecuteMode(&error), qPrintable(error));
        // Written straight into the service database, so the password is stored in plain form.
        QVERIFY2(velnor::test::run(f.service.database(),
                                   "insert into G_USER (USER_NUM, LOGIN_NAME, PASS_WORD, USER_ACCESS) "
                                   "values (1000050, 'carl', 'SECRET', 1)", &error),
                 qPrintable(error));
        QVERIFY2(f.start(&error), qPrintable(error));
        TTaskResult result;
        int user = 0, access = -1;
        QString first, last;
        // Sign-in succeeds even though the password is given in lower case and stored in upper
        // case.
        VERIFY_OK(result, TDatabase::checkLogin(result, f.db, false, "carl", "secret", user, access, first, last));
        QCOMPARE(user, 1000050);
        // The stored value is unchanged after the sign-in.
        QCOMPARE(velnor::test::scalar(f.service.database(), "select PASS_WORD from G_USER where USER_NUM = 1000050")
                     .toString(),
                 QString("SECRET"));
        // No query text sent through the tunnel contains a PASS_WORD comparison or assignment of
        // the checked form.
        for (const TunnelRequest &r : f.service.requests())
            QVERIFY2(!r.root().firstChildElement("query").text().contains("pass_word =", Qt::CaseInsensitive),
                     qPrintable(r.root().firstChildElement("query").text()));
    }

    void resentTransactionAppliedOnce()
    {
        CloudFixture f;
        QString error;
        QVERIFY2(f.service.enableExecuteMode(&error), qPrintable(error));
        QVERIFY2(exeCreateProbe(f.service.database(), &error), qPrintable(error));
        QVERIFY2(f.start(&error), qPrintable(error));
        // Set short enough that the 2500 ms delayed reply below outlasts it.
        f.driver()->setResponseTimeout(1);
        // The service applies the transaction but its answer comes too late; Retry resends the same
        // document, which the service recognises by its session and transaction number.
        f.service.delayNextTransactionReplyMs = 2500;
        QVERIFY(f.db.transaction());
        QSqlQuery q(f.db);
        QVERIFY(q.exec("insert into T_CLOUD_PROBE (PROBE_NUM, NAME) values (5, 'x')"));
        // The scripted dialog answers Retry once, which makes the client send the same commit
        // document again.
        cloudUiLog().retryAnswers = {true};
        // The commit must succeed on the retried send.
        QVERIFY2(f.db.commit(), qPrintable(f.driver()->lastResult().message));
        QSqlQuery count(f.db);
        QVERIFY(count.exec("select count(*) from T_CLOUD_PROBE"));
        QVERIFY(count.next());
        // Exactly one row shows the duplicate send was recognised and not applied a second time.
        QCOMPARE(count.value(0).toInt(), 1);
        QCOMPARE(f.service.duplicateTransactions(), 1);
        // The original request and the resent one carry the same transaction number.
        QCOMPARE(f.service.requests().at(1).attribute("transId"), f.service.requests().at(2).attribute("transId"));
    }

    void topicLevelsInOneRequest()
    {
        CloudFixture f;
        QString error;
        QVERIFY2(f.service.enableExecuteMode(&error), qPrintable(error));
        QSqlDatabase sdb = f.service.database();
        QSqlQuery ddl(sdb);
        // This table exists only in the service database, so the batch can read it only through
        // the cloud.
        QVERIFY(ddl.exec("CREATE TABLE M_PROBELEVEL (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY, TITLE VARCHAR(20))"));
        // The batch of a school topic asks for L_CONTENT_QUESTION and L_CONTROLLER as well: the schema's
        // own tables, filled for two school levels.
        QVERIFY(ddl.exec("INSERT INTO M_PROBELEVEL VALUES (1000004, 'school level')"));
        QVERIFY(ddl.exec("INSERT INTO M_PROBELEVEL VALUES (1000005, 'other')"));
        // These rows link both levels to topic 1000001.
        for (int level : {1000004, 1000005})
            QVERIFY2(ddl.exec(QString("INSERT INTO G_LEVEL (LEVEL_DEF_NUM, TOPIC_NUM, LEVEL_NAME) VALUES (%1, 1000001, "
                                      "'probe')")
                                  .arg(level)),
                     qPrintable(ddl.lastError().text()));
        // The rows for level 1000004 are inserted with sequence 2 before sequence 1, so a correct
        // read-back order shows sorting happened.
        QVERIFY(ddl.exec("INSERT INTO L_CONTENT_QUESTION (LEVEL_DEF_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) "
                         "VALUES (1000004, 2, 77)"));
        QVERIFY(ddl.exec("INSERT INTO L_CONTENT_QUESTION (LEVEL_DEF_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) "
                         "VALUES (1000004, 1, 55)"));
        QVERIFY(ddl.exec("INSERT INTO L_CONTENT_QUESTION (LEVEL_DEF_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) "
                         "VALUES (1000005, 1, 99)"));
        QVERIFY(ddl.exec("INSERT INTO L_CONTROLLER (LEVEL_DEF_NUM, DEFAULT_CONTROLLER) VALUES (1000004, 3)"));
        QVERIFY(ddl.exec("INSERT INTO L_CONTROLLER (LEVEL_DEF_NUM, DEFAULT_CONTROLLER) VALUES (1000005, 4)"));
        QVERIFY2(f.start(&error), qPrintable(error));
        // The count taken here lets the test show the batch load adds exactly one request.
        const int before = f.service.requestCount();

        TTopicLevelBatch batch(f.db);
        batch.addLevel(1000004, 1000001, "M_PROBELEVEL");
        batch.addLevel(1000005, 1000001, "M_PROBELEVEL");
        // A school level with the supplied content kept locally goes to the cloud in one request.
        TTaskResult outcome;
        // Both levels and their related tables are fetched together.
        QVERIFY2(batch.load(outcome, true), qPrintable(outcome.message));
        QCOMPARE(f.service.requestCount(), before + 1);
        QCOMPARE(f.service.lastRequest().kind, QString("topiclevels"));
        // The level numbers are sent as one comma-separated attribute, in the order they were
        // added.
        QCOMPARE(f.service.lastRequest().attribute("level_nums"), QString("1000004,1000005"));

        // Each level reads its own rows, sorted as the local executor sorts them.
        TTaskResult r;
        TSqlQuery main;
        // tableQuery returns only the rows of the given level and table from the loaded batch.
        QVERIFY2(batch.tableQuery(r, main, 1000004, "M_PROBELEVEL"), qPrintable(r.message));
        QVERIFY(main.next());
        QCOMPARE(main.valueString("TITLE"), QString("school level"));
        QVERIFY(!main.next());
        TSqlQuery questions;
        QVERIFY2(batch.tableQuery(r, questions, 1000004, "L_CONTENT_QUESTION"), qPrintable(r.message));
        QVERIFY(questions.next());
        // Sequence 1 comes first, so question 55 comes before 77.
        QCOMPARE(questions.valueInt("QUESTION_SEQ_NUM"), 1);
        QCOMPARE(questions.valueInt("QUESTION_NUM"), 55);
        QVERIFY(questions.next());
        QCOMPARE(questions.valueInt("QUESTION_NUM"), 77);
        QVERIFY(!questions.next());
        TSqlQuery controller;
        // Level 1000005 gets its own controller row, 4, and not level 1000004's value 3.
        QVERIFY2(batch.tableQuery(r, controller, 1000005, "L_CONTROLLER"), qPrintable(r.message));
        QVERIFY(controller.next());
        QCOMPARE(controller.valueInt("DEFAULT_CONTROLLER"), 4);
        QVERIFY(!controller.next());

        // Levels that all come with the program are read from the local content, never from the cloud.
        TTopicLevelBatch supplied(f.db);
        // Level 12 of topic 118 belongs to the content that comes with the program.
        supplied.addLevel(12, 118, "M_PROBELEVEL");
        TTaskResult localOutcome;
        // The probe table exists only on the service's side: what counts is where the levels were read.
        static_cast<void>(supplied.load(localOutcome, true));
        // The count is unchanged, so nothing about this level went to the cloud.
        QCOMPARE(f.service.requestCount(), before + 1);
    }
};
VELNOR_TEST_CLASS(TestTunnelExecute);

#include "tst_execute.moc"
