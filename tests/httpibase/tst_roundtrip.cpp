/*
 * Drives single tunnel requests of the cloud driver against a local test service and checks the
 * TTaskResult they leave behind. Each test builds its own CloudFixture, opens the session with
 * start(), queues canned HTTP replies or installs a handler, and sends a fixed SQL request through
 * rtSendSql. It then compares the driver's lastResult, the database's lastError and the record
 * kept by the test UI set up in init. Timers fire inside the driver's wait, which is how the
 * cancel and re-entrance cases are staged. A RoundTripCancelSource placed in the shared-window
 * slot must be cleared again before it goes out of scope.
 */
#include "cloudfixture.h"

#include "core/scrambler.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace velnor::test;
using THttpIBase::Driver;

namespace {

// Emits the cancelled() signal the driver connects to, like the shared progress window's Cancel.
class RoundTripCancelSource : public QObject
{
    Q_OBJECT
signals:
    void cancelled();
};

// Builds an 'sql' request with a fixed query and no bind values, and sends it. Returns
// sendRequest's result, which the tests expect to be true exactly when the result code is 0.
bool rtSendSql(Driver *driver, QDomDocument &reply)
{
    QDomDocument request;
    QDomElement root = driver->createRequest(request, "sql");
    QDomElement q = request.createElement("query");
    q.appendChild(request.createTextNode("select 1 from rdb$database"));
    root.appendChild(q);
    root.setAttribute("bindcount", "0");
    return driver->sendRequest(request, reply);
}

} // namespace

// One request and its reply: the checks of the reply, time-out, cancel, re-entrance, progress.
class TestTunnelRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function, so each test starts with the recording UI freshly installed
    // by installCloudTestUi.
    void init() { installCloudTestUi(); }

    void replyChecks_data()
    {
        QTest::addColumn<int>("kind"); // 0 xml body, 1 raw http response, 2 reset
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Prefix of the well-formed bodies. The bom row puts the UTF-8 byte order mark before it,
        // and that reply is refused as not xml.
        const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        QTest::newRow("ok") << 0 << decl + "<sqlResponse version=\"1023\"/>" << 0 << "";
        // A version of 10xx is accepted like 1023, while 1119 further down is refused, so the
        // check is not an exact match on the client version.
        QTest::newRow("ok, other minor") << 0 << decl + "<sqlResponse version=\"10xx\"/>" << 0 << "";
        QTest::newRow("empty") << 0 << QByteArray() << 4 << "Server response is empty.";
        QTest::newRow("html") << 0 << QByteArray("<html><body>proxy says no</body></html>") << 4
                              << "Server response is not xml.";
        QTest::newRow("bom") << 0 << "\xef\xbb\xbf" + decl + "<sqlResponse version=\"1023\"/>" << 4
                             << "Server response is not xml.";
        QTest::newRow("malformed") << 0 << decl + "<sqlResponse version=\"1023\"><a></sqlResponse>" << 7
                                   << "invalid xml, line";
        QTest::newRow("error 8") << 0 << decl + "<error version=\"1023\" type=\"8\">Unknown school</error>" << 8
                                 << "Unknown school";
        // The error element is recognised in either capitalisation, and its type attribute becomes
        // the result code.
        QTest::newRow("Error capitals") << 0 << decl + "<Error version=\"1023\" type=\"12\">Login failed</Error>"
                                        << 12 << "Login failed";
        // Types 40, -1 and 0, or no type at all, all fall back to code 7, and the element text is
        // still kept as the message.
        QTest::newRow("error 40") << 0 << decl + "<error version=\"1023\" type=\"40\">x</error>" << 7 << "x";
        QTest::newRow("error -1") << 0 << decl + "<error version=\"1023\" type=\"-1\">x</error>" << 7 << "x";
        QTest::newRow("error 0") << 0 << decl + "<error version=\"1023\" type=\"0\">x</error>" << 7 << "x";
        QTest::newRow("error no type") << 0 << decl + "<error version=\"1023\">x</error>" << 7 << "x";
        QTest::newRow("wrong tag") << 0 << decl + "<startResponse version=\"1023\"/>" << 7
                                   << "'sql' unexpected response tag 'startResponse'";
        // Unlike the error element, the expected response tag is compared with case.
        QTest::newRow("tag case") << 0 << decl + "<sqlresponse version=\"1023\"/>" << 7
                                  << "'sql' unexpected response tag 'sqlresponse'";
        QTest::newRow("version 1119") << 0 << decl + "<sqlResponse version=\"1119\"/>" << 7
                                      << "Unexpected server version 1119 in document element sqlResponse. Client version 1023.";
        // A missing version is reported as an empty value, which is why the expected text has two
        // spaces after "version".
        QTest::newRow("no version") << 0 << decl + "<sqlResponse/>" << 7
                                    << "Unexpected server version  in document element sqlResponse. Client version 1023.";
        // Rows with an empty message accept any message text. For the HTTP 500 and reset rows only
        // the code is checked.
        QTest::newRow("http 500") << 1 << QByteArray("<html>Internal error</html>") << 4 << "";
        QTest::newRow("reset") << 2 << QByteArray() << 4 << "";
    }
    void replyChecks()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, message);
        CloudFixture f;
        QVERIFY(f.start());
        // Kind 0 queues one reply for the next request. Kinds 1 and 2 replace the handler, which
        // then answers every later request the same way.
        if (kind == 0)
            f.service.enqueue(HttpResponse::ok(body, "text/html"));
        else if (kind == 1)
            f.service.server().setHandler([body](const HttpRequest &) { return HttpResponse::withStatus(500, body); });
        else
            f.service.server().setHandler([](const HttpRequest &) { return HttpResponse::reset(); });
        QDomDocument reply;
        // The return value must agree with the expected code: true only for the code 0 rows.
        QCOMPARE(rtSendSql(f.driver(), reply), code == 0);
        const TTaskResult &r = f.driver()->lastResult();
        QCOMPARE(r.code, code);
        QVERIFY2(message.isEmpty() || r.message.startsWith(message), qPrintable(r.message));
        // A failed request is mirrored into the QSqlDatabase's lastError, whose driverText equals
        // the result message.
        if (code != 0) {
            QVERIFY(f.db.lastError().isValid());
            QCOMPARE(f.db.lastError().driverText(), r.message);
        }
        // Only the html row checks the layout of details: a header block first, then the body
        // after "\nBody: ".
        if (QByteArray(QTest::currentDataTag()) == "html") {
            QVERIFY(r.details.startsWith("HTTP headers:\n"));
            QVERIFY(r.details.contains("Content-Type: text/html"));
            QVERIFY(r.details.contains("\nBody: <html><body>proxy says no"));
        }
        // The session start and this request make at least two requests to the server.
        QVERIFY(f.service.server().requestCount() >= 2);
        // None of these codes reaches the session-timeout handling that sessionTimeoutEndsProgram
        // triggers with code 24.
        QVERIFY(cloudUiLog().sessionTimeouts.isEmpty());
    }

    void notXmlDetailsLeaveOutCookies()
    {
        CloudFixture f;
        QVERIFY(f.start());
        // The Set-Cookie value must be left out of the details, while other headers such as
        // X-Trace are copied.
        f.service.enqueue(HttpResponse::ok("<html>login</html>", "text/html").header("Set-Cookie", "sid=secret")
                              .header("X-Trace", "t1"));
        QDomDocument reply;
        QVERIFY(!rtSendSql(f.driver(), reply));
        const QString details = f.driver()->lastResult().details;
        QVERIFY(details.contains("X-Trace: t1\n"));
        QVERIFY(!details.contains("secret"));
    }

    void notXmlDetailsCut()
    {
        CloudFixture f;
        QVERIFY(f.start());
        f.service.enqueue(HttpResponse::ok(QByteArray(20000, 'x'), "text/plain"));
        QDomDocument reply;
        QVERIFY(!rtSendSql(f.driver(), reply));
        const QString details = f.driver()->lastResult().details;
        const int at = details.indexOf("\nBody: ");
        QVERIFY(at > 0);
        // Adding 7 skips the seven characters of "\nBody: ". Of the 20000-byte body, exactly 10240
        // characters are kept.
        QCOMPARE(details.mid(at + 7).size(), 10240);
    }

    void scrambledReplyRead()
    {
        CloudFixture f;
        QVERIFY(f.start());
        // The second argument asks for a scrambled reply body, which the driver must unscramble
        // before parsing it as XML.
        f.service.enqueueXml("<sqlResponse version=\"1023\"/>", true);
        QDomDocument reply;
        QVERIFY(rtSendSql(f.driver(), reply));
        QCOMPARE(reply.documentElement().tagName(), QString("sqlResponse"));
    }

    void sessionTimeoutEndsProgram()
    {
        CloudFixture f;
        QVERIFY(f.start());
        f.service.enqueueXml(TunnelService::errorXml(24, "Your session has expired"));
        QDomDocument reply;
        QVERIFY(!rtSendSql(f.driver(), reply));
        QCOMPARE(f.driver()->lastResult().code, 24);
        // The UI log entry carries the service's message after a fixed prefix.
        QCOMPARE(cloudUiLog().sessionTimeouts, QStringList{"Cloud session timeout: Your session has expired"});
    }

    void timeoutThenLateReplyIgnored()
    {
        CloudFixture f;
        QVERIFY(f.start());
        // The wait is one second and the reply is delayed 1500 ms, so the wait ends first with
        // etNetworkKilled.
        f.driver()->setResponseTimeout(1);
        f.service.enqueue(HttpResponse::ok(TunnelService::xml("<sqlResponse version=\"1023\"/>")).delayed(1500));
        QDomDocument reply;
        QVERIFY(!rtSendSql(f.driver(), reply));
        QCOMPARE(f.driver()->lastResult().code, int(TTaskResult::etNetworkKilled));
        QCOMPARE(f.driver()->lastResult().message, QString("Request has timed-out"));
        // The next request gets its own answer; the late one cannot end its wait or be read.
        f.service.enqueue(HttpResponse::ok(TunnelService::xml("<sqlResponse version=\"1023\" mark=\"2\"/>")).delayed(700));
        // The second request starts at about 1000 ms. The stale reply lands around 500 ms into its
        // wait and its own reply around 700 ms in. mark="2" shows that only the latter was read.
        QVERIFY2(rtSendSql(f.driver(), reply), qPrintable(f.driver()->lastResult().message));
        QCOMPARE(reply.documentElement().attribute("mark"), QString("2"));
    }

    void cancel()
    {
        CloudFixture f;
        QVERIFY(f.start());
        RoundTripCancelSource window;
        cloudUiLog().sharedWindow = &window;
        // The reply never comes, so only the cancel signal 100 ms later can end the wait.
        f.service.enqueue(HttpResponse::hang());
        QTimer::singleShot(100, &window, &RoundTripCancelSource::cancelled);
        QDomDocument reply;
        QVERIFY(!rtSendSql(f.driver(), reply));
        QCOMPARE(f.driver()->lastResult().code, int(TTaskResult::etUserCancelled));
        QCOMPARE(f.driver()->lastResult().message, QString("User cancelled"));
        // A cancelled request leaves the reply document empty.
        QVERIFY(reply.documentElement().isNull());
        // Cleared before the window is destroyed at the end of scope, so the UI log holds no
        // dangling pointer.
        cloudUiLog().sharedWindow = nullptr;
    }

    void recursiveRequestFailsAlone()
    {
        CloudFixture f;
        QVERIFY(f.start());
        // The 300 ms delay keeps the first request waiting when the timer fires at 50 ms.
        f.service.enqueue(HttpResponse::ok(TunnelService::xml("<sqlResponse version=\"1023\"/>")).delayed(300));
        const int before = f.service.server().requestCount();
        bool secondOk = true;
        int secondCode = -1;
        QString secondMessage;
        // Runs inside the event loop of the first request's wait, so this sendRequest is a nested
        // call.
        QTimer::singleShot(50, [&] {
            QDomDocument r2;
            QDomDocument req;
            f.driver()->createRequest(req, "changepassword");
            secondOk = f.driver()->sendRequest(req, r2);
            secondCode = f.driver()->lastResult().code;
            secondMessage = f.driver()->lastResult().message;
        });
        QDomDocument reply;
        QVERIFY(rtSendSql(f.driver(), reply));
        QVERIFY(!secondOk);
        QCOMPARE(secondCode, int(TTaskResult::etClientLogic));
        // The refusal names the kind of the refused request and the kind of the one in flight.
        QCOMPARE(secondMessage, QString("Recursive cloud request with changepassword, last sql"));
        // The waiting request keeps its own outcome, and the refused one was never posted.
        QVERIFY(f.driver()->lastResult().isOk());
        QCOMPARE(f.service.server().requestCount(), before + 1);
    }

    void recursiveRequestWhileRowsAreReadFailsAlone()
    {
        // Events run while the rows of a SELECT are read; a request made then is refused on its own
        // and the SELECT keeps its rows.
        CloudFixture f;
        QVERIFY(f.start());
        QString rows;
        for (int i = 0; i < 25; ++i)
            rows += QStringLiteral("<record><value v=\"%1\"/></record>").arg(i);
        // Twenty-five one-column rows. Reading them is where events run after the network wait is
        // over.
        f.service.enqueueXml("<sqlResponse version=\"1023\" fieldcount=\"1\" recordcount=\"25\"><fields>"
                             "<field name=\"A\" type=\"int\" len=\"4\"/></fields>" + rows + "</sqlResponse>");
        bool inSelect = true;
        int secondCode = -1;
        QTimer poll;
        poll.setInterval(0);
        // A zero-interval timer fires on every pass of the event loop. The guard lets it act only
        // once, and only after the reply arrived but before exec returns.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!inSelect || f.driver()->isWaiting() || secondCode != -1)
                return;
            QDomDocument req, r2;
            f.driver()->createRequest(req, "changepassword");
            f.driver()->sendRequest(req, r2);
            secondCode = f.driver()->lastResult().code;
        });
        poll.start();
        QSqlQuery q(f.db);
        // exec both waits for the reply and reads the rows. The refused request must not disturb
        // either step.
        const bool ok = q.exec("select A from T");
        inSelect = false;
        poll.stop();
        // A refusal code here proves the timer ran during row reading rather than being skipped.
        QCOMPARE(secondCode, int(TTaskResult::etClientLogic));
        QVERIFY2(ok, qPrintable(q.lastError().text()));
        QVERIFY(f.driver()->lastResult().isOk());
        int count = 0;
        while (q.next())
            ++count;
        QCOMPARE(count, 25);
    }

    void progressWindowOnlyAfterOneSecond()
    {
        CloudFixture f;
        QVERIFY(f.start());
        // A 100 ms reply finishes before one second has passed, so no progress window is shown.
        f.service.enqueue(HttpResponse::ok(TunnelService::xml("<sqlResponse version=\"1023\"/>")).delayed(100));
        QDomDocument reply;
        QVERIFY(rtSendSql(f.driver(), reply));
        QCOMPARE(cloudUiLog().progressShown, 0);
        // A 1300 ms reply crosses the one-second mark, and the progress window is shown once.
        f.service.enqueue(HttpResponse::ok(TunnelService::xml("<sqlResponse version=\"1023\"/>")).delayed(1300));
        QVERIFY(rtSendSql(f.driver(), reply));
        QCOMPARE(cloudUiLog().progressShown, 1);
        // Not at all while the shared window of a long task exists.
        RoundTripCancelSource window;
        cloudUiLog().sharedWindow = &window;
        // Even a shared window without a Cancel button keeps the progress window from appearing.
        cloudUiLog().sharedOffersCancel = false;
        f.service.enqueue(HttpResponse::ok(TunnelService::xml("<sqlResponse version=\"1023\"/>")).delayed(1300));
        QVERIFY(rtSendSql(f.driver(), reply));
        QCOMPARE(cloudUiLog().progressShown, 1);
        cloudUiLog().sharedWindow = nullptr;
    }
};
VELNOR_TEST_CLASS(TestTunnelRoundTrip);

#include "tst_roundtrip.moc"
