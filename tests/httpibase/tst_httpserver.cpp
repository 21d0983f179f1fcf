/*
 * Tests the loopback HttpServer helper through Qt's network client and through a raw socket. A
 * response queued with enqueue is served before the handler takes over, and a chunked body counts
 * as a request only once it is complete. Reset, close, status 500 and refused connections map to
 * the expected QNetworkReply errors, delayed and hanging replies keep their timing, and TLS works
 * only while the certificate is trusted. post blocks in a local event loop and returns the reply
 * to a caller that owns it.
 */
#include "support/httpserver.h"
#include "support/testmain.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QHostAddress>
#include <QTcpSocket>

using velnor::test::HttpRequest;
using velnor::test::HttpResponse;
using velnor::test::HttpServer;

// The loopback server itself: what other tests rely on when they script it.
class TestHttpServer : public QObject
{
    Q_OBJECT

    static QNetworkReply *post(QNetworkAccessManager &nam, const QString &url, const QByteArray &body,
                               int timeoutMs = 60000)
    {
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        QNetworkReply *reply = nam.post(request, body);
        QEventLoop loop;
        // The loop ends on whichever comes first, the reply finishing or the timeout, so the
        // returned reply may still be running.
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        return reply;
    }

private slots:
    void cannedThenHandler()
    {
        HttpServer server;
        QVERIFY(server.listen());
        QVERIFY(server.port() != 0);
        // The queued response answers the first request, and the handler answers every later one.
        server.enqueue(HttpResponse::ok("first"));
        server.setHandler([](const HttpRequest &r) { return HttpResponse::ok("echo:" + r.body); });
        QNetworkAccessManager nam;
        QScopedPointer<QNetworkReply> a(post(nam, server.url("/x/"), "one"));
        QScopedPointer<QNetworkReply> b(post(nam, server.url("/x/"), "two"));
        QCOMPARE(a->readAll(), QByteArray("first"));
        QCOMPARE(b->readAll(), QByteArray("echo:two"));
        QCOMPARE(server.requestCount(), 2);
        QCOMPARE(server.requests().at(0).body, QByteArray("one"));
        QCOMPARE(server.requests().at(0).path(), QByteArray("/x/"));
        QCOMPARE(server.requests().at(0).method, QByteArray("POST"));
        // Headers are looked up by lower-case name.
        QCOMPARE(server.requests().at(1).header("content-type"), QByteArray("application/octet-stream"));
    }

    void chunkedRequestBody()
    {
        HttpServer server;
        QVERIFY(server.listen());
        server.setHandler([](const HttpRequest &r) { return HttpResponse::ok("got " + QByteArray::number(r.body.size())); });
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(30000));
        // This holds the headers and only the first chunk, so the body is not yet complete.
        const QByteArray firstPart = "POST /up HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n";
        socket.write(firstPart);
        socket.flush();
        // Waiting until the server has received every byte makes the zero count below mean the
        // request is incomplete, not that it has not arrived yet.
        QTRY_COMPARE(server.bytesReceived(), qint64(firstPart.size()));
        QCOMPARE(server.requestCount(), 0); // not complete yet
        // The second chunk and the zero-length terminator complete the body: 5 + 6 = 11 bytes.
        socket.write("6\r\n world\r\n0\r\n\r\n");
        QTRY_COMPARE(server.requestCount(), 1);
        QCOMPARE(server.lastRequest().body, QByteArray("hello world"));
        QTRY_VERIFY_WITH_TIMEOUT(socket.bytesAvailable() > 0 || socket.waitForReadyRead(100), 30000);
        QVERIFY(socket.readAll().endsWith("got 11"));
    }

    void failures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("expectedError");
        // kind picks the failure: 0 reset, 1 close, 2 status 500, 3 a port with nothing listening.
        QTest::newRow("reset") << 0 << int(QNetworkReply::RemoteHostClosedError);
        QTest::newRow("close") << 1 << int(QNetworkReply::RemoteHostClosedError);
        QTest::newRow("status 500") << 2 << int(QNetworkReply::InternalServerError);
        QTest::newRow("refused") << 3 << int(QNetworkReply::ConnectionRefusedError);
    }
    void failures()
    {
        QFETCH(int, kind);
        QFETCH(int, expectedError);
        HttpServer server;
        QVERIFY(server.listen());
        QString url = server.url("/");
        // Qt's HTTP client sends a request again once when the connection drops before any reply, so
        // a dropped connection is scripted for every request.
        if (kind == 0)
            server.setHandler([](const HttpRequest &) { return HttpResponse::reset(); });
        else if (kind == 1)
            server.setHandler([](const HttpRequest &) { return HttpResponse::close(); });
        else if (kind == 2)
            server.enqueue(HttpResponse::withStatus(500, "<html>boom</html>"));
        else
            url = QStringLiteral("http://127.0.0.1:%1/").arg(HttpServer::unusedPort());
        QNetworkAccessManager nam;
        QScopedPointer<QNetworkReply> reply(post(nam, url, "x"));
        // The reply must have finished well within post's 60-second default rather than timed out.
        QVERIFY(reply->isFinished());
        QCOMPARE(int(reply->error()), expectedError);
    }

    void delayAndHang()
    {
        HttpServer server;
        QVERIFY(server.listen());
        // The first reply is held for 300 ms, and the check below allows 250 ms for timer slack.
        server.enqueue(HttpResponse::ok("late").delayed(300));
        server.enqueue(HttpResponse::hang());
        QNetworkAccessManager nam;
        QElapsedTimer t;
        t.start();
        QScopedPointer<QNetworkReply> a(post(nam, server.url("/"), "a"));
        QVERIFY(t.elapsed() >= 250);
        QCOMPARE(a->readAll(), QByteArray("late"));
        // With a 400 ms limit and a hanging reply, post returns while the request is still open.
        QScopedPointer<QNetworkReply> b(post(nam, server.url("/"), "b", 400));
        QVERIFY(!b->isFinished());
        // Aborting first leaves no open request when the server shuts down.
        b->abort();
        server.shutdown();
        QVERIFY(!server.isListening());
    }

    void tls()
    {
        HttpServer server;
        QString error;
        // Skipped where the TLS listener cannot start.
        if (!server.listenTls(&error))
            QSKIP(qPrintable("no TLS here: " + error));
        server.setHandler([](const HttpRequest &) { return HttpResponse::ok("secret"); });
        QNetworkAccessManager nam;
        {
            // Not trusted yet: the client refuses the self-signed certificate.
            QScopedPointer<QNetworkReply> reply(post(nam, server.url("/"), "x"));
            // The self-signed certificate is refused by a client that does not trust it.
            QCOMPARE(int(reply->error()), int(QNetworkReply::SslHandshakeFailedError));
        }
        // The trust setting is global, so it is removed right after the trusted request has
        // finished.
        HttpServer::trustCertificate();
        QNetworkAccessManager trusting;
        QScopedPointer<QNetworkReply> reply(post(trusting, server.url("/"), "x"));
        HttpServer::untrustCertificate();
        QCOMPARE(int(reply->error()), int(QNetworkReply::NoError));
        QCOMPARE(reply->readAll(), QByteArray("secret"));
        QVERIFY(server.url().startsWith("https://127.0.0.1:"));
    }
};
VELNOR_TEST_CLASS(TestHttpServer);

#include "tst_httpserver.moc"
