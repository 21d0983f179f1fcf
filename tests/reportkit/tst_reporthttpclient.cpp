// The kit's HTTP client against a loopback server: content, error codes, redirects (relative, and a
// loop cut off by the redirect limit), refused authentication, a stalled server ended by the transfer
// time limit, and a download replaced by the next one.
#include "reportkit/reporthttpclient.h"
#include "support/httpserver.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>

using velnor::test::HttpRequest;
using velnor::test::HttpResponse;
using velnor::test::HttpServer;

// Registers the reply list as a metatype so the QTest data column below can hold it.
Q_DECLARE_METATYPE(QList<velnor::test::HttpResponse>)

class ReportHttpClientTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row lists the server's replies, the bytes the client must end with, the error code as
    // these rows use it (0 for content, -1 for a failed download, -3 for refused authentication)
    // and the path of the last request on success.
    void downloadEndsWithContentOrError_data()
    {
        QTest::addColumn<QList<HttpResponse>>("replies");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("finalPath");

        QTest::newRow("content") << QList<HttpResponse>{HttpResponse::ok("a\tb\n1\t2")} << QByteArray("a\tb\n1\t2") << 0
                                 << "/start";
        QTest::newRow("not found") << QList<HttpResponse>{HttpResponse::withStatus(404, "missing")} << QByteArray() << -1
                                   << "/start";
        QTest::newRow("server error") << QList<HttpResponse>{HttpResponse::withStatus(500, "oops")} << QByteArray()
                                      << -1 << "/start";
        // The target has no leading slash, so it resolves against /start to /moved/here; the
        // handler gives the second reply to that path.
        QTest::newRow("relative redirect")
            << QList<HttpResponse>{HttpResponse::redirect(302, "moved/here"), HttpResponse::ok("there")}
            << QByteArray("there") << 0 << "/moved/here";
        // The 401 carries a Basic challenge for realm kit; the test later requires the error text
        // to name both that realm and the loopback address 127.0.0.1.
        QTest::newRow("authentication refused")
            << QList<HttpResponse>{HttpResponse::withStatus(401, "no").header("WWW-Authenticate",
                                                                               "Basic realm=\"kit\"")}
            << QByteArray() << -3 << "/start";
        // The connection ends without any reply, which the client must also report as code -1.
        QTest::newRow("connection dropped") << QList<HttpResponse>{HttpResponse::close()} << QByteArray() << -1
                                            << "/start";
    }
    void downloadEndsWithContentOrError()
    {
        QFETCH(QList<HttpResponse>, replies);
        HttpServer server;
        QVERIFY(server.listen());
        // The first reply answers the start address, the second any other: a client that opens a
        // second connection cannot take them out of order.
        server.setHandler([replies](const HttpRequest &request) {
            // With one reply every request gets it; with two, only /start gets the first and any
            // other path the second, so a redirect target always receives the content.
            return request.path() == "/start" || replies.size() < 2 ? replies.first() : replies.at(1);
        });
        RKReportHttpClient client;
        // The spy exists before the download starts so an emission made inside downloadSync is
        // counted.
        QSignalSpy finished(&client, &RKReportHttpClient::finished);
        // Every check below runs straight after downloadSync without waiting, so the call must
        // return with the download already over.
        client.downloadSync(server.url("/start"));
        QTEST(client.data(), "data");
        QTEST(client.errorCode(), "code");
        QVERIFY(client.isFinished());
        // Error rows keep /start as finalPath, but it is compared only on success.
        if (client.errorCode() == 0)
            QTEST(client.url().path(), "finalPath");
        if (client.errorCode() == -1) {
            QVERIFY(client.errorText().startsWith("Download failed: "));
            QCOMPARE(finished.count(), 1);
        }
        // Code -3 errors must carry the realm and the host; the text is printed when the check
        // fails.
        if (client.errorCode() == -3)
            QVERIFY2(client.errorText().contains("kit") && client.errorText().contains("127.0.0.1"),
                     qPrintable(client.errorText()));
    }

    // The server answers every path with a redirect to /again, so only the client's redirect limit
    // can end the download.
    void redirectLoopStopsAtTheLimit()
    {
        HttpServer server;
        QVERIFY(server.listen());
        server.setHandler([](const HttpRequest &) { return HttpResponse::redirect(302, "/again"); });
        RKReportHttpClient client;
        client.downloadSync(server.url("/again"));
        QCOMPARE(client.errorCode(), -1);
        QVERIFY(client.data().isEmpty());
        // The bound allows two requests for each of kMaxRedirects + 1 attempts; the real count is
        // printed if it is exceeded.
        QVERIFY2(server.requestCount() <= 2 * (RKReportHttpClient::kMaxRedirects + 1),
                 qPrintable(QString::number(server.requestCount())));
    }

    void stalledServerEndsByTransferTimeout()
    {
        HttpServer server;
        QVERIFY(server.listen());
        server.enqueue(HttpResponse::hang());
        RKReportHttpClient client;
        // A 300 ms transfer limit against a reply that never comes: downloadSync must still
        // return, with code -1 and no data.
        client.setTransferTimeout(300);
        client.downloadSync(server.url("/slow"));
        QCOMPARE(client.errorCode(), -1);
        QVERIFY(client.isFinished());
        QVERIFY(client.data().isEmpty());
    }

    void newDownloadCancelsTheRunningOne()
    {
        HttpServer server;
        QVERIFY(server.listen());
        server.enqueue(HttpResponse::hang());
        // The queued replies are used in order: the hanging one answers /first and the later
        // download gets "second".
        server.enqueue(HttpResponse::ok("second"));
        RKReportHttpClient client;
        client.download(server.url("/first"));
        // Waits until the server has the first request, so the cancel below stops a download
        // already in flight.
        QTRY_COMPARE(server.requestCount(), 1);
        // Created after the first download started, so its count covers only the cancel and the
        // second download.
        QSignalSpy finished(&client, &RKReportHttpClient::finished);
        client.cancelDownload();
        QCOMPARE(client.errorCode(), -2);
        QCOMPARE(client.errorText(), QString("Download canceled."));
        client.downloadSync(server.url("/second"));
        QCOMPARE(client.errorCode(), 0);
        QCOMPARE(client.data(), QByteArray("second"));
        QCOMPARE(finished.count(), 1); // the cancelled download ends without the signal
    }

    void cancelOnIdleClientSetsTheState()
    {
        RKReportHttpClient client;
        // No download is needed before cancelDownload; its state change happens on an idle client
        // too.
        client.cancelDownload();
        QCOMPARE(client.errorCode(), -2);
        QVERIFY(client.isAborted());
        QVERIFY(client.isFinished());
    }
};

VELNOR_TEST_CLASS(ReportHttpClientTest);
#include "tst_reporthttpclient.moc"
