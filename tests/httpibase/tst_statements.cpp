/*
 * Exercises the HTTPIBASE Qt SQL driver against an in-process TunnelService. Each test builds a
 * CloudFixture and calls start() so a session exists. It then queues canned XML replies with
 * enqueueXml or swaps the server handler, drives the driver through QSqlQuery, QSqlDatabase,
 * TDatabase helpers or the driver object, and inspects what the service recorded. The tests cover
 * bind encoding, result decoding, transaction statements held until commit, retry prompts on
 * network failure, and requests without SQL such as password changes, LTI results, media uploads
 * and topic levels. Retry prompts go through the test UI that init() installs before every test,
 * and cloudUiLog() holds the titles and details shown and the answers to give.
 */
#include "ui/clouddriverui.h"
#include "cloudfixture.h"

#include "database/database.h"
#include "httpibase/mediaserveruploadparams.h"
#include "support/testdatabase.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>

using namespace velnor::test;
using THttpIBase::Driver;

namespace {

// Canned select reply with two fields and two records. The second record's P is null, which
// selectReadsRows checks with isNull(1). P declares prec 2, matching its value text 0.50.
const char *const stmSelectReply =
    "<sqlResponse version=\"1023\" fieldcount=\"2\" recordcount=\"2\"><fields>"
    "<field name=\"A\" type=\"int\" len=\"4\"/><field name=\"P\" type=\"double\" len=\"8\" prec=\"2\"/></fields>"
    "<record><value v=\"5\"/><value v=\"0.50\"/></record>"
    "<record><value v=\"6\"/><value null=\"true\"/></record></sqlResponse>";

// Turns every bind child of a request into one normalised string, so a whole bind list can be
// compared with a single QCOMPARE. It returns an empty list when the request has no bind element.
QStringList stmBinds(const TunnelRequest &r)
{
    QStringList out;
    for (QDomElement b = r.root().firstChildElement("bind"); !b.isNull(); b = b.nextSiblingElement("bind")) {
        // Attribute order is not defined in XML: compare in a fixed order.
        QString line = "<bind";
        // Only these four attributes are compared, in this order; any other attribute on a bind is
        // ignored.
        for (const char *a : {"name", "type", "null", "v"})
            if (b.hasAttribute(a))
                line += QStringLiteral(" %1=\"%2\"").arg(a, b.attribute(a));
        // A bind with text content, such as bytes or a non-empty string, is written as an open and
        // close pair around its text. A bind with no child nodes closes itself, as the
        // empty-string :E bind does.
        line += b.hasChildNodes() ? ">" + b.text() + "</bind>" : "/>";
        out << line;
    }
    return out;
}

} // namespace

// Statements, transactions and the requests without SQL.
class TestTunnelStatements : public QObject
{
    Q_OBJECT
private slots:
    // Reinstalls the test retry UI before each test, so a test starts with it even after
    // programRetryBox has put the program's own prompt in place.
    void init() { installCloudTestUi(); }

    // Checks one prepared select end to end. The request carries the session values from start,
    // the query text unchanged with its :A placeholder, and one bind. The reply's two records are
    // then read forward, seek(-1) fails, and last() still reaches the second record.
    void selectReadsRows()
    {
        CloudFixture f;
        QVERIFY(f.start());
        f.service.enqueueXml(stmSelectReply);
        QSqlQuery q(f.db);
        QVERIFY(q.prepare("SELECT A, P FROM T WHERE A = :A"));
        q.bindValue(":A", 5);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        const TunnelRequest r = f.service.lastRequest();
        QCOMPARE(r.kind, QString("sql"));
        QCOMPARE(r.attribute("userNum"), QString("1000001"));
        QCOMPARE(r.attribute("sessionId"), QString("S1"));
        QCOMPARE(r.attribute("programid"), QString("2"));
        QCOMPARE(r.root().firstChildElement("query").text(), QString("SELECT A, P FROM T WHERE A = :A"));
        QCOMPARE(r.attribute("bindcount"), QString("1"));
        QCOMPARE(stmBinds(r), QStringList{"<bind name=\":A\" type=\"int\" v=\"5\"/>"});
        QVERIFY(q.isActive());
        QVERIFY(q.isSelect());
        QCOMPARE(q.size(), -1); // the driver reports no query size
        QVERIFY(q.next());
        QCOMPARE(q.value(0), QVariant(5));
        QCOMPARE(q.value("P").toDouble(), 0.5);
        QVERIFY(q.next());
        QVERIFY(q.isNull(1));
        QVERIFY(!q.next());
        // Past the last row, the value may be either null or invalid; both are accepted.
        QVERIFY(q.value(0).isNull() || !q.value(0).isValid());
        QCOMPARE(q.record().fieldName(1), QString("P"));
        QVERIFY(!q.seek(-1));
        QVERIFY(q.last());
        QCOMPARE(q.value(0), QVariant(6));
    }

    // Sends one insert with a bind of every supported type, answered by the service's default
    // empty sqlResponse, and checks each encoding. Worked values: 0.5 is written with six decimals
    // as 0.500000, and 1 shifted left by 40 is 1099511627776. The three bytes 0x00, 0xff and 0x10
    // become the hex text 00ff10. The time 03:04:05 with 60 ms becomes 030405060 after the
    // yyyyMMdd date part.
    void bindEncodings()
    {
        CloudFixture f;
        QVERIFY(f.start());
        QSqlQuery q(f.db);
        QVERIFY(q.prepare("insert into T values (:I, :N, :D, :DT, :B, :E, :S, :L, :TS)"));
        q.bindValue(":I", 7);
        // An invalid QVariant is sent with only null="true" and no type attribute.
        q.bindValue(":N", QVariant());
        q.bindValue(":D", 0.5);
        q.bindValue(":DT", QDate(2026, 1, 2));
        q.bindValue(":B", QByteArray("\x00\xff\x10", 3));
        // The empty string and the single space must stay distinct: the first has no text node,
        // while the second keeps its space as text.
        q.bindValue(":E", QString(""));
        q.bindValue(":S", QString(" "));
        q.bindValue(":L", qlonglong(1) << 40);
        q.bindValue(":TS", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 60)));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        const TunnelRequest r = f.service.lastRequest();
        QCOMPARE(r.attribute("bindcount"), QString("9"));
        QCOMPARE(stmBinds(r), (QStringList{"<bind name=\":I\" type=\"int\" v=\"7\"/>",
                                           "<bind name=\":N\" null=\"true\"/>",
                                           "<bind name=\":D\" type=\"double\" v=\"0.500000\"/>",
                                           "<bind name=\":DT\" type=\"date\" v=\"20260102\"/>",
                                           "<bind name=\":B\" type=\"bytes\">00ff10</bind>",
                                           "<bind name=\":E\" type=\"string\"/>",
                                           "<bind name=\":S\" type=\"string\"> </bind>",
                                           "<bind name=\":L\" type=\"longlong\" v=\"1099511627776\"/>",
                                           "<bind name=\":TS\" type=\"datetime\" v=\"20260102 030405060\"/>"}));
        // A statement without binds.
        QVERIFY(q.exec("delete from T"));
        // bindcount is still sent, as 0, and no bind element appears.
        QCOMPARE(f.service.lastRequest().attribute("bindcount"), QString("0"));
        QVERIFY(f.service.lastRequest().root().firstChildElement("bind").isNull());
    }

    // Variant types for which the driver has no bind encoding.
    void unsupportedBindSendsNothing_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("uint") << QVariant(uint(3));
        QTest::newRow("time") << QVariant(QTime(10, 0));
    }
    // An unencodable bind fails exec before anything is sent. The driver records etClientLogic
    // with the numeric variant type in its message, the QSqlQuery error text adds a " reset error"
    // suffix, and the service request count stays the same.
    void unsupportedBindSendsNothing()
    {
        QFETCH(QVariant, value);
        CloudFixture f;
        QVERIFY(f.start());
        const int before = f.service.requestCount();
        QSqlQuery q(f.db);
        QVERIFY(q.prepare("update T set B = :B"));
        q.bindValue(":B", value);
        QVERIFY(!q.exec());
        // The message embeds int(value.type()), so the expected text differs for each data row.
        const QString expected = QString("bind :B unrecognised variant type %1").arg(int(value.type()));
        QCOMPARE(f.driver()->lastResult().code, int(TTaskResult::etClientLogic));
        QCOMPARE(f.driver()->lastResult().message, expected);
        QCOMPARE(q.lastError().text(), expected + " reset error");
        QCOMPARE(f.service.requestCount(), before);
    }

    // A select with no records still yields a record holding the declared field with its name and
    // type, while first() and last() both fail.
    void zeroRowsKeepFields()
    {
        CloudFixture f;
        QVERIFY(f.start());
        f.service.enqueueXml("<sqlResponse version=\"1023\" fieldcount=\"1\" recordcount=\"0\"><fields>"
                             "<field name=\"A\" type=\"int\" len=\"4\"/></fields></sqlResponse>");
        QSqlQuery q(f.db);
        QVERIFY(q.exec("select A from T"));
        QVERIFY(!q.first());
        QVERIFY(!q.last());
        QCOMPARE(q.record().count(), 1);
        QCOMPARE(q.record().fieldName(0), QString("A"));
        QCOMPARE(q.record().field(0).type(), QVariant::Int);
    }

    // Without a queued reply, the insert gets an empty sqlResponse and succeeds, yet the query is
    // not active because it is not a select. A queued error reply then fails the same insert.
    // Error type 15 becomes the driver's result code, and the reply's text followed by " reset
    // error" becomes the query error.
    void insertAndRejectedStatement()
    {
        CloudFixture f;
        QVERIFY(f.start());
        QSqlQuery q(f.db);
        QVERIFY(q.exec("insert into T values (1)"));
        QVERIFY(!q.isActive());
        QCOMPARE(q.numRowsAffected(), -1); // an inactive query: the framework does not ask the result
        f.service.enqueueXml(TunnelService::errorXml(15, "violation of PRIMARY KEY"));
        QVERIFY(!q.exec("insert into T values (1)"));
        QVERIFY(q.lastError().text().endsWith(" reset error"));
        QCOMPARE(q.lastError().text(), QString("violation of PRIMARY KEY reset error"));
        QCOMPARE(f.driver()->lastResult().code, 15);
    }

    // A record value that does not parse as the declared int makes the whole exec fail with
    // etInvalidServerResponse. The message counts records from 1 and quotes the bad text.
    void badRowsInSelectReply()
    {
        CloudFixture f;
        QVERIFY(f.start());
        f.service.enqueueXml("<sqlResponse version=\"1023\" fieldcount=\"1\" recordcount=\"1\"><fields>"
                             "<field name=\"A\" type=\"int\" len=\"4\"/></fields>"
                             "<record><value v=\"12a\"/></record></sqlResponse>");
        QSqlQuery q(f.db);
        QVERIFY(!q.exec("select A from T"));
        QCOMPARE(f.driver()->lastResult().code, int(TTaskResult::etInvalidServerResponse));
        QCOMPARE(f.driver()->lastResult().message, QString("record 1 field A invalid value '12a' type 2"));
        QVERIFY(!q.isActive());
    }

    // Inside a transaction, non-select statements and password changes are held by the driver and
    // sent together at commit as one transaction request, in the order issued. A select is sent at
    // once. Transaction numbers are six-digit, zero-padded, and not reused after a rollback, so
    // the third commit carries 000003.
    void transactionQueuesUntilCommit()
    {
        CloudFixture f;
        QVERIFY(f.start());
        const int before = f.service.requestCount();
        QVERIFY(f.db.transaction());
        QSqlQuery q(f.db);
        QVERIFY(q.prepare("insert into T values (:A)"));
        q.bindValue(":A", 1);
        QVERIFY(q.exec());
        QCOMPARE(f.service.requestCount(), before); // queued
        // A SELECT goes at once and does not see the queued insert.
        f.service.enqueueXml(stmSelectReply);
        QVERIFY(q.exec("select A, P from T"));
        QCOMPARE(f.service.requestCount(), before + 1);
        TTaskResult tr;
        // changePassword with the transaction open is queued as a changepassword child rather than
        // sent, so the count stays at before + 1.
        QVERIFY(TDatabase::changePassword(tr, f.db, false, 1000001, "old", "new"));
        QCOMPARE(f.service.requestCount(), before + 1);
        QVERIFY(q.exec("update T set A = 2"));
        QVERIFY(f.db.commit());
        QCOMPARE(f.service.requestCount(), before + 2);
        const TunnelRequest t = f.service.lastRequest();
        QCOMPARE(t.kind, QString("transaction"));
        QCOMPARE(t.attribute("transId"), QString("000001"));
        QStringList children;
        for (QDomElement e = t.root().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            children << e.tagName() + ":" + (e.tagName() == "sql" ? e.firstChildElement("query").text()
                                                                  : e.attribute("newpassword"));
        QCOMPARE(children, (QStringList{"sql:insert into T values (:A)", "changepassword:new", "sql:update T set A = 2"}));
        QCOMPARE(t.root().firstChildElement("changepassword").attribute("userNum"), QString("1000001"));

        // The counter goes on; an empty transaction is sent too; a rollback sends nothing.
        QVERIFY(f.db.transaction());
        QVERIFY(f.db.rollback());
        QCOMPARE(f.service.requestCount(), before + 2);
        QVERIFY(f.db.transaction());
        QVERIFY(f.db.commit());
        QCOMPARE(f.service.lastRequest().attribute("transId"), QString("000003"));
        // The empty transaction is still sent, with no child elements.
        QVERIFY(f.service.lastRequest().root().firstChildElement().isNull());
    }

    // A statement whose bind cannot be encoded fails and is not queued. The transaction goes on,
    // and the commit carries only the later insert.
    void unwritableStatementLeavesTransaction()
    {
        CloudFixture f;
        QVERIFY(f.start());
        QVERIFY(f.db.transaction());
        QSqlQuery q(f.db);
        QVERIFY(q.prepare("update T set B = :B"));
        q.bindValue(":B", true);
        QVERIFY(!q.exec());
        QVERIFY(q.exec("insert into T values (1)"));
        QVERIFY(f.db.commit());
        // Only the statement that could be written travels; no half-bound statement is run.
        const TunnelRequest t = f.service.lastRequest();
        QCOMPARE(t.root().elementsByTagName("sql").count(), 1);
        QCOMPARE(t.root().firstChildElement("sql").firstChildElement("query").text(), QString("insert into T values (1)"));
    }

    // A statement starting with WITH is treated as a select inside a transaction: it is sent at
    // once, and its rows can be read.
    void withQueryInTransactionSentAtOnce()
    {
        CloudFixture f;
        QVERIFY(f.start());
        QVERIFY(f.db.transaction());
        const int before = f.service.requestCount();
        f.service.enqueueXml(stmSelectReply);
        QSqlQuery q(f.db);
        QVERIFY(q.exec("WITH x AS (select A, P from T) select * from x"));
        QCOMPARE(f.service.requestCount(), before + 1);
        QVERIFY(q.next());
        QCOMPARE(q.value(0), QVariant(5));
        QVERIFY(f.db.rollback());
    }

    // Commit or rollback with no transaction open, and a second begin, each fail with a driver
    // text naming the step; the commit case is checked for etTransactionLogic. The failed second
    // begin leaves the first transaction open.
    void transactionLogicErrors()
    {
        CloudFixture f;
        QVERIFY(f.start());
        QVERIFY(!f.db.commit());
        QCOMPARE(f.driver()->lastResult().code, int(TTaskResult::etTransactionLogic));
        QCOMPARE(f.db.lastError().driverText(), QString("commit: transaction has not begun"));
        QVERIFY(!f.db.rollback());
        QCOMPARE(f.db.lastError().driverText(), QString("rollback: transaction has not begun"));
        QVERIFY(f.db.transaction());
        QVERIFY(!f.db.transaction());
        QCOMPARE(f.db.lastError().driverText(), QString("begin: transaction has already begun"));
        QVERIFY(f.driver()->inTransaction());
        // Closing drops the queue without sending; the connection still reports itself open.
        QSqlQuery q(f.db);
        QVERIFY(q.exec("insert into T values (1)"));
        const int before = f.service.requestCount();
        f.db.close();
        QVERIFY(!f.driver()->inTransaction());
        QVERIFY(f.db.isOpen());
        QCOMPARE(f.service.requestCount(), before);
    }

    // An error reply to the commit fails it with the reply's type and text, and the driver is no
    // longer in a transaction afterwards.
    void commitErrorReply()
    {
        CloudFixture f;
        QVERIFY(f.start());
        QVERIFY(f.db.transaction());
        f.service.enqueueXml(TunnelService::errorXml(15, "lock conflict"));
        QVERIFY(!f.db.commit());
        QCOMPARE(f.driver()->lastResult().code, 15);
        QCOMPARE(f.driver()->lastResult().message, QString("lock conflict"));
        QVERIFY(!f.driver()->inTransaction());
    }

    // Every HTTP request is reset at the connection, so the service's handle() never runs and
    // nothing new is recorded. The test UI's answer is No, so exec fails with etNetworkError after
    // a single box.
    void selectNetworkFailureRetry()
    {
        CloudFixture f;
        QVERIFY(f.start());
        f.service.server().setHandler([](const HttpRequest &) { return HttpResponse::reset(); });
        QSqlQuery q(f.db);
        QVERIFY(!q.exec("select A from T"));
        // Sent twice without asking, then the box; No returns the network failure.
        QCOMPARE(cloudUiLog().retryTitles, QStringList{"Cloud network error in query"});
        QCOMPARE(f.driver()->lastResult().code, int(TTaskResult::etNetworkError));
        QCOMPARE(f.service.requestCount(), 1); // only the start ever reached the service
        // Retry once more, then the service answers.
        f.service.server().setHandler([](const HttpRequest &) {
            if (cloudUiLog().retryTitles.size() < 2)
                return HttpResponse::reset();
            return HttpResponse::ok(TunnelService::xml("<sqlResponse version=\"1023\" fieldcount=\"0\" recordcount=\"0\"><fields/></sqlResponse>"));
        });
        cloudUiLog().retryAnswers = {true};
        QVERIFY2(q.exec("select A from T"), qPrintable(q.lastError().text()));
        QCOMPARE(cloudUiLog().retryTitles.size(), 2);
    }

    // Puts the program's real retry prompt in place of the test one and lets MessageBoxAnswerer
    // answer the box with No. It checks the title, the text, and that the details start with the
    // driver's failure message plus a newline.
    void programRetryBox()
    {
        // The program's own box: title, text, details, Retry and No; answering No ends the retrying.
        THttpIBase::Driver::ui().retryPrompt = cloudDriverUi().retryPrompt;
        CloudFixture f;
        QVERIFY(f.start());
        f.service.server().setHandler([](const HttpRequest &) { return HttpResponse::reset(); });
        MessageBoxAnswerer answer(QMessageBox::No);
        QSqlQuery q(f.db);
        QVERIFY(!q.exec("select A from T"));
        QVERIFY(answer.answered());
        QCOMPARE(answer.title(), QString("Cloud network error in query"));
        QCOMPARE(answer.text(), QString("We couldn't connect to your Cloud service.  We recommend that you try again "
                                        "by clicking the Retry button?"));
        QVERIFY(answer.detailedText().startsWith(f.driver()->lastResult().message + "\n"));
        // Restores the test prompt so that later tests do not get the program's message box.
        installCloudTestUi();
    }

    // A network failure on a non-select is not retried: no box is shown, and exec fails at once
    // with etNetworkError.
    void insertNetworkFailureNotRetried()
    {
        CloudFixture f;
        QVERIFY(f.start());
        f.service.server().setHandler([](const HttpRequest &) { return HttpResponse::reset(); });
        QSqlQuery q(f.db);
        QVERIFY(!q.exec("insert into T values (1)"));
        QVERIFY(cloudUiLog().retryTitles.isEmpty());
        QCOMPARE(f.driver()->lastResult().code, int(TTaskResult::etNetworkError));
    }

    // A response timeout of 1 and a hanging reply make the first commit time out; answering Retry
    // resends it, and the default answer then succeeds. The three recorded requests are start and
    // two commits with the same transId, which execute mode uses to spot a resent transaction.
    void commitRetryKeepsTransId()
    {
        CloudFixture f;
        QVERIFY(f.start());
        f.driver()->setResponseTimeout(1);
        QVERIFY(f.db.transaction());
        QSqlQuery q(f.db);
        QVERIFY(q.exec("insert into T values (1)"));
        // The first send times out (the service may have applied it); Retry resends the same document.
        f.service.enqueue(HttpResponse::hang());
        cloudUiLog().retryAnswers = {true};
        QVERIFY2(f.db.commit(), qPrintable(f.driver()->lastResult().message));
        QCOMPARE(cloudUiLog().retryTitles, QStringList{"Cloud network error committing changes"});
        const QList<TunnelRequest> all = f.service.requests();
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[1].attribute("transId"), QString("000001"));
        QCOMPARE(all[2].attribute("transId"), QString("000001"));
        QVERIFY(cloudUiLog().retryDetails.first().startsWith("Request has timed-out\n"));
    }

    // verifyCurrentPassword sends a changepassword request with an empty newpassword, which the
    // service only checks, and a wrong password maps to etLoginFailed. Once the handler resets
    // connections, both the driver's changePassword and verifyCurrentPassword fail with a
    // network-error result.
    void passwordRequests()
    {
        CloudFixture f;
        QVERIFY(f.start());
        TTaskResult r;
        QVERIFY(TDatabase::verifyCurrentPassword(r, f.db, 1000001, "old"));
        TunnelRequest req = f.service.lastRequest();
        QCOMPARE(req.kind, QString("changepassword"));
        QCOMPARE(req.attribute("userNum"), QString("1000001"));
        QCOMPARE(req.attribute("newpassword"), QString(""));
        QVERIFY(!TDatabase::verifyCurrentPassword(r, f.db, 1000001, "wrong"));
        QCOMPARE(r.code, int(TTaskResult::etLoginFailed));
        r.clear();
        QVERIFY(TDatabase::changePassword(r, f.db, false, 1000001, "old", "new2"));
        QCOMPARE(f.service.currentPassword, QString("new2"));
        // A network failure is a failure, with its code.
        f.service.server().setHandler([](const HttpRequest &) { return HttpResponse::reset(); });
        r.clear();
        QVERIFY(!f.driver()->changePassword(r, 1000001, "new2", "x"));
        QCOMPARE(r.code, int(TTaskResult::etNetworkError));
        r.clear();
        QVERIFY(!TDatabase::verifyCurrentPassword(r, f.db, 1000001, "new2"));
        QVERIFY(r.isNetworkError());
    }

    // The LTI text travels as the request root's text and arrives unchanged, including its ]]>
    // sequence. Under the resetting handler, the same call fails with etNetworkError.
    void ltiResult()
    {
        CloudFixture f;
        QVERIFY(f.start());
        TTaskResult r;
        const QString text = "<result><score>0.75</score><note>]]></note></result>";
        QVERIFY(TDatabase::sendLtiResult(r, f.db, text));
        const TunnelRequest req = f.service.lastRequest();
        QCOMPARE(req.kind, QString("ltiresult"));
        QCOMPARE(req.root().text(), text);
        f.service.server().setHandler([](const HttpRequest &) { return HttpResponse::reset(); });
        QVERIFY(!TDatabase::sendLtiResult(r, f.db, text));
        QCOMPARE(r.code, int(TTaskResult::etNetworkError));
    }

    // sendLtiResult on a connection that uses another driver fails with etDatabaseError and a
    // fixed message.
    void ltiResultOtherDriver()
    {
        TestDatabase tdb;
        QVERIFY(tdb.ok());
        QSqlDatabase local = tdb.open();
        TTaskResult r;
        QVERIFY(!TDatabase::sendLtiResult(r, local, "x"));
        QCOMPARE(r.message, QString("Cannot return LTI results with this driver"));
        QCOMPARE(r.code, int(TTaskResult::etDatabaseError));
    }

    // Each row pairs the token and SSL flags with the expected connectOptions string. Options are
    // joined by "; " with the token option first.
    void connectionOptions_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<QString>("options");
        QTest::newRow("user") << false << false << "";
        QTest::newRow("user ssl") << false << true << "USE_SSL";
        QTest::newRow("token") << true << false << "USE_TOKEN";
        QTest::newRow("token ssl") << true << true << "USE_TOKEN; USE_SSL";
    }
    // Adding a connection through the fixture, without starting it, must give the HTTPIBASE driver
    // name and the row's options. cloudDriver() finds the driver, and setCloudResponseTimeout
    // passes the value through to it.
    void connectionOptions()
    {
        QFETCH(bool, token);
        QFETCH(bool, ssl);
        QFETCH(QString, options);
        CloudFixture f;
        QSqlDatabase db = token ? f.addToken("https://x.example/httpibase/", "T", ssl)
                                : f.add("https://x.example/httpibase/", ssl);
        QCOMPARE(db.driverName(), QString("HTTPIBASE"));
        QCOMPARE(db.connectOptions(), options);
        QCOMPARE(db.port(), 2);
        QVERIFY(TDatabase::cloudDriver(db));
        TDatabase::setCloudResponseTimeout(9, db);
        QCOMPARE(TDatabase::cloudDriver(db)->responseTimeout(), 9);
    }

    // The first upload uses the service's default answer, which fills url, token and uuid in
    // params; a null QUuid leaves the uuid attribute off the request. A later reply with no
    // attributes empties url and nulls uuid, yet succeeds. An error reply gives its type and text,
    // and a hang past the timeout gives etNetworkKilled with a fixed message.
    void mediaUpload()
    {
        CloudFixture f;
        QVERIFY(f.start());
        TTaskResult r;
        THttpIBase::MediaServerUploadParams params;
        QVERIFY(f.driver()->mediaUpload(r, QUuid(), "song.mp3", "abc", &params));
        QCOMPARE(f.service.lastRequest().attribute("filename"), QString("song.mp3"));
        QCOMPARE(f.service.lastRequest().attribute("checksum"), QString("abc"));
        QVERIFY(!f.service.lastRequest().root().hasAttribute("uuid"));
        QCOMPARE(params.url, QString("http://127.0.0.1:1/upload"));
        QCOMPARE(params.token, QString("T"));
        QCOMPARE(params.uuid, QUuid("{6f1e0a52-3c2b-4d7e-9a11-0b5f3e2d4c10}"));
        const QUuid id = QUuid::createUuid();
        f.service.enqueueXml("<mediauploadResponse version=\"1023\"/>");
        QVERIFY(f.driver()->mediaUpload(r, id, "a", "b", &params));
        // A non-null id is sent in its braced text form.
        QCOMPARE(f.service.lastRequest().attribute("uuid"), id.toString(QUuid::WithBraces));
        QVERIFY(params.url.isEmpty());
        QVERIFY(params.uuid.isNull());
        QVERIFY(r.isOk());
        f.service.enqueueXml(TunnelService::errorXml(8, "no school"));
        QVERIFY(!f.driver()->mediaUpload(r, id, "a", "b", &params));
        QCOMPARE(r.code, 8);
        QCOMPARE(r.message, QString("no school"));
        f.driver()->setResponseTimeout(1);
        f.service.enqueue(HttpResponse::hang());
        QVERIFY(!f.driver()->mediaUpload(r, id, "a", "b", &params));
        QCOMPARE(r.message, QString("invalid upload response"));
        QCOMPARE(r.code, int(TTaskResult::etNetworkKilled));
    }

    // The reply document is handed back to the caller, so the L_KEY result set element from the
    // queued reply is found under its root. The level numbers and table names travel unchanged as
    // attributes.
    void topicLevelsRequest()
    {
        CloudFixture f;
        QVERIFY(f.start());
        f.service.enqueueXml("<topiclevelsResponse version=\"1023\"><L_KEY fieldcount=\"1\" recordcount=\"0\"><fields>"
                             "<field name=\"LEVEL_DEF_NUM\" type=\"int\" len=\"4\"/></fields></L_KEY></topiclevelsResponse>");
        QDomDocument reply;
        const TTaskResult r = f.driver()->loadTopicLevels("12,1000004", "M_CHO,L_KEY", reply);
        QVERIFY2(r.isOk(), qPrintable(r.message));
        const TunnelRequest req = f.service.lastRequest();
        QCOMPARE(req.kind, QString("topiclevels"));
        QCOMPARE(req.attribute("level_nums"), QString("12,1000004"));
        QCOMPARE(req.attribute("topic_tables"), QString("M_CHO,L_KEY"));
        QVERIFY(!reply.documentElement().firstChildElement("L_KEY").isNull());
    }
};
VELNOR_TEST_CLASS(TestTunnelStatements);

#include "tst_statements.moc"
