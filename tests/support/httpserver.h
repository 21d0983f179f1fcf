#pragma once
// A scriptable HTTP/1.1 (or HTTPS) server on 127.0.0.1 with a random port, for tests that need a real
// network peer: canned replies in order, a handler callback for the rest, delays, dropped or reset
// connections and requests that are never answered. It runs on the test's own event loop, so the code
// under test must wait in an event loop (as every network client here does).
//
// Typical use:
//   HttpServer server;
//   QVERIFY(server.listen());                       // or server.listenTls()
//   server.enqueue(HttpResponse::ok("<x/>"));        // first request
//   server.setHandler([](const HttpRequest &r) { return HttpResponse::ok(r.body); });  // the rest
//   ... client talks to server.url("/path/") ...
//   QCOMPARE(server.requests().size(), 2);
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

namespace velnor::test {

struct HttpRequest
{
    QByteArray method;
    QByteArray target;  // path and query as sent
    QByteArray version; // "HTTP/1.1"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int connection = 0; // serial number of the connection it came on (1, 2, ...)
    int index = 0;      // serial number of the request on this server (1, 2, ...)

    // First header of that name (case-insensitive), empty when absent.
    QByteArray header(const QByteArray &name) const;
    QByteArray path() const; // target without the query
};

struct HttpResponse
{
    enum class Action {
        Reply, // send status, headers and body
        Close, // close the connection without a reply (orderly FIN)
        Reset, // abort the connection without a reply (RST)
        Hang,  // never answer; the connection stays open until the client or the server closes it
        Raw,   // send `body` as the complete raw bytes of the reply, then keep the connection
    };

    Action action = Action::Reply;
    int status = 200;
    QByteArray reason;                              // empty: the standard phrase of the status
    QList<QPair<QByteArray, QByteArray>> headers;   // Content-Length is added when missing
    QByteArray body;
    int delayMs = 0;                                // wait this long before acting
    bool closeAfter = false;                        // close the connection after the reply

    static HttpResponse ok(const QByteArray &body, const QByteArray &contentType = "text/xml; charset=utf-8");
    static HttpResponse withStatus(int status, const QByteArray &body,
                                   const QByteArray &contentType = "text/html; charset=utf-8");
    static HttpResponse redirect(int status, const QByteArray &location);
    static HttpResponse close();
    static HttpResponse reset();
    static HttpResponse hang();
    static HttpResponse raw(const QByteArray &bytes);

    HttpResponse &delayed(int ms)
    {
        delayMs = ms;
        return *this;
    }
    HttpResponse &header(const QByteArray &name, const QByteArray &value)
    {
        headers.append({name, value});
        return *this;
    }
};

class HttpServer : public QTcpServer
{
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    explicit HttpServer(QObject *parent = nullptr);
    ~HttpServer() override;

    // Plain HTTP on 127.0.0.1, a free port chosen by the system (or `port` when not 0).
    bool listen(quint16 port = 0);
    // HTTPS with a self-signed certificate for 127.0.0.1 made at test time (see certificate()).
    // `error` says why it failed (openssl missing, ...).
    bool listenTls(QString *error = nullptr, quint16 port = 0);
    bool isTls() const { return m_tls; }

    quint16 port() const { return serverPort(); }
    // "http(s)://127.0.0.1:<port>" followed by the path.
    QString url(const QString &path = QString()) const;

    // Replies used for the next requests, in order; when none is queued the handler answers; without
    // handler the server answers 404.
    void enqueue(const HttpResponse &response);
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    int queued() const { return m_queue.size(); }

    // Upper bound on requests served (a safety net against a client looping); later ones are reset.
    void setMaxRequests(int max) { m_maxRequests = max; }

    QList<HttpRequest> requests() const { return m_requests; }
    HttpRequest lastRequest() const { return m_requests.isEmpty() ? HttpRequest() : m_requests.last(); }
    int requestCount() const { return m_requests.size(); }
    int connectionCount() const { return m_connectionCount; }
    // Bytes read from all connections so far (requests complete or not).
    qint64 bytesReceived() const { return m_bytesReceived; }
    void clearRequests() { m_requests.clear(); }

    // Closes every open connection (hanging ones included) and stops listening.
    void shutdown();
    // Closes every open connection but keeps listening.
    void dropConnections();

    // The certificate and key of listenTls (made once per process and shared by all servers).
    static QSslCertificate certificate();
    static QSslKey privateKey();
    // Makes the self-signed certificate (cached); false with a reason when that is impossible.
    static bool ensureCertificate(QString *error = nullptr);
    // Adds the test certificate to the process-wide default TLS configuration, so clients trust it.
    static void trustCertificate();
    // Restores the default configuration saved by the first trustCertificate().
    static void untrustCertificate();

    // A port on 127.0.0.1 on which nothing listens right now (connections are refused).
    static quint16 unusedPort();

signals:
    void requestReceived(const velnor::test::HttpRequest &request);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Connection;
    void onReadyRead(QTcpSocket *socket);
    void processBuffer(QTcpSocket *socket);
    void act(QTcpSocket *socket, const HttpResponse &response);
    static QByteArray statusPhrase(int status);

    bool m_tls = false;
    Handler m_handler;
    QList<HttpResponse> m_queue;
    QList<HttpRequest> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QTcpSocket *, int> m_connectionIds;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_connectionCount = 0;
    qint64 m_bytesReceived = 0;
    int m_maxRequests = 1000;
};

} // namespace velnor::test
