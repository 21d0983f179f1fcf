/*
 * Runs a scripted HTTP/1.1 server on localhost for tests. incomingConnection wraps each accepted
 * descriptor in a plain or TLS socket and numbers the connection; onReadyRead gathers bytes per
 * socket and processBuffer cuts out each complete request, records it, and picks a response: a
 * reset once past m_maxRequests, else the queued responses in turn, else the handler, else 404.
 * act then writes the reply or closes, resets, hangs or sends raw bytes, at once or after a delay.
 * TLS uses one self-signed certificate per process made by the openssl tool, which
 * trustCertificate adds to Qt's default CA list until untrustCertificate restores the saved
 * default.
 */
#include "support/httpserver.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace velnor::test {

// ---------------------------------------------------------------------------------------------------
// Requests and responses

QByteArray HttpRequest::header(const QByteArray &name) const
{
    // The first header whose name matches, ignoring case, wins; a missing header gives an empty
    // array, the same as an empty value.
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

QByteArray HttpRequest::path() const
{
    // "/a?b=1" gives "/a"; a target without '?' is returned whole.
    const int q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

HttpResponse HttpResponse::ok(const QByteArray &body, const QByteArray &contentType)
{
    return withStatus(200, body, contentType);
}

HttpResponse HttpResponse::withStatus(int status, const QByteArray &body, const QByteArray &contentType)
{
    HttpResponse r;
    r.status = status;
    r.body = body;
    // An empty content type adds no Content-Type header.
    if (!contentType.isEmpty())
        r.headers.append({"Content-Type", contentType});
    return r;
}

HttpResponse HttpResponse::redirect(int status, const QByteArray &location)
{
    // The body is empty, so act adds "Content-Length: 0".
    HttpResponse r = withStatus(status, QByteArray());
    r.headers.append({"Location", location});
    return r;
}

HttpResponse HttpResponse::close()
{
    HttpResponse r;
    // Only the action matters here: act returns before writing any status line.
    r.action = Action::Close;
    return r;
}

HttpResponse HttpResponse::reset()
{
    HttpResponse r;
    // act aborts the socket, so the client sees the connection drop with no reply.
    r.action = Action::Reset;
    return r;
}

HttpResponse HttpResponse::hang()
{
    HttpResponse r;
    // act writes nothing and keeps the connection open, so the client waits until its own timeout.
    r.action = Action::Hang;
    return r;
}

HttpResponse HttpResponse::raw(const QByteArray &bytes)
{
    HttpResponse r;
    r.action = Action::Raw;
    // The body goes out byte for byte with no status line or headers, so a test can send replies
    // no server would.
    r.body = bytes;
    return r;
}

// ---------------------------------------------------------------------------------------------------
// Self-signed certificate, made once per process with the openssl command-line tool.

namespace {

// One per process, guarded by the mutex; `tried` makes the openssl attempt happen once even when
// it failed, so later calls report the same error without running openssl again.
struct TestCertificateStore
{
    QMutex mutex;
    bool tried = false;
    QString error;
    QSslCertificate certificate;
    QSslKey key;
    bool trusted = false;
    QSslConfiguration savedDefault;
};

TestCertificateStore &testCertificateStore()
{
    static TestCertificateStore store;
    return store;
}

} // namespace

bool HttpServer::ensureCertificate(QString *error)
{
    TestCertificateStore &store = testCertificateStore();
    QMutexLocker lock(&store.mutex);
    if (!store.tried) {
        store.tried = true;
        const QString openssl = QStandardPaths::findExecutable("openssl");
        // The files are removed with the folder when it goes out of scope, after they have been
        // read into memory.
        QTemporaryDir dir;
        if (openssl.isEmpty()) {
            store.error = "openssl not found on PATH";
        } else if (!dir.isValid()) {
            store.error = "no temporary folder for the certificate";
        } else {
            const QString keyFile = dir.filePath("key.pem");
            const QString certFile = dir.filePath("cert.pem");
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                              "-nodes", "-keyout", keyFile, "-out", certFile, "-days", "2", "-subj",
                              "/O=Velnor Test/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1,DNS:localhost"});
            // A run that takes over 30 seconds, crashes or exits non-zero fails with openssl's
            // merged output as the error.
            if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
                store.error = "openssl failed: " + QString::fromLocal8Bit(p.readAll());
            } else {
                QFile c(certFile), k(keyFile);
                // When either file cannot be opened, the certificate or key stays null and the
                // check below reports it.
                if (c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly)) {
                    store.certificate = QSslCertificate(c.readAll(), QSsl::Pem);
                    store.key = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
                }
                if (store.certificate.isNull() || store.key.isNull())
                    store.error = "could not read the certificate made by openssl";
            }
        }
    }
    if (error)
        *error = store.error;
    return store.error.isEmpty();
}

QSslCertificate HttpServer::certificate()
{
    // When the certificate could not be made, this returns a null certificate.
    ensureCertificate();
    return testCertificateStore().certificate;
}

QSslKey HttpServer::privateKey()
{
    ensureCertificate();
    return testCertificateStore().key;
}

void HttpServer::trustCertificate()
{
    if (!ensureCertificate())
        return;
    TestCertificateStore &store = testCertificateStore();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // The default is saved only on the first call, so untrustCertificate restores the
    // configuration from before any test certificate was added, however often trust is called.
    if (!store.trusted) {
        store.savedDefault = config;
        store.trusted = true;
    }
    QList<QSslCertificate> cas = config.caCertificates();
    // The certificate is appended only once, so repeated calls leave one copy.
    if (!cas.contains(store.certificate)) {
        cas.append(store.certificate);
        config.setCaCertificates(cas);
        QSslConfiguration::setDefaultConfiguration(config);
    }
}

void HttpServer::untrustCertificate()
{
    TestCertificateStore &store = testCertificateStore();
    // `trusted` stays set, so savedDefault keeps the configuration from before the first trust.
    if (store.trusted)
        QSslConfiguration::setDefaultConfiguration(store.savedDefault);
}

quint16 HttpServer::unusedPort()
{
    // Port 0 lets the system choose a free port; the probe closes before returning so the caller
    // can bind it.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 1; // nothing listens on port 1 on a test machine
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// ---------------------------------------------------------------------------------------------------
// Server

HttpServer::HttpServer(QObject *parent) : QTcpServer(parent) {}

HttpServer::~HttpServer()
{
    shutdown();
}

bool HttpServer::listen(quint16 port)
{
    // Resets the TLS mode, so url() gives "http" after an earlier listenTls.
    m_tls = false;
    return QTcpServer::listen(QHostAddress::LocalHost, port);
}

bool HttpServer::listenTls(QString *error, quint16 port)
{
    if (!QSslSocket::supportsSsl()) {
        if (error)
            *error = "TLS is not supported by this Qt build";
        return false;
    }
    // A certificate failure leaves m_tls unchanged and never listens.
    if (!ensureCertificate(error))
        return false;
    m_tls = true;
    const bool ok = QTcpServer::listen(QHostAddress::LocalHost, port);
    if (!ok && error)
        *error = errorString();
    return ok;
}

QString HttpServer::url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? "https" : "http").arg(serverPort()).arg(path);
}

void HttpServer::enqueue(const HttpResponse &response)
{
    // Each request takes the next queued response before any handler is asked.
    m_queue.append(response);
}

void HttpServer::shutdown()
{
    dropConnections();
    if (isListening())
        close();
}

void HttpServer::dropConnections()
{
    // Iterates a copy: abort emits disconnected, whose handler removes the socket from m_sockets.
    // The QPointers skip sockets already deleted, and all are aborted before any is scheduled for
    // deletion.
    const auto sockets = m_sockets;
    for (const QPointer<QTcpSocket> &s : sockets)
        if (s)
            s->abort();
    for (const QPointer<QTcpSocket> &s : sockets)
        if (s)
            s->deleteLater();
    m_sockets.clear();
    m_buffers.clear();
    m_connectionIds.clear();
}

void HttpServer::incomingConnection(qintptr socketDescriptor)
{
    QTcpSocket *socket = nullptr;
    if (m_tls) {
        auto *ssl = new QSslSocket(this);
        if (!ssl->setSocketDescriptor(socketDescriptor)) {
            delete ssl;
            return;
        }
        ssl->setLocalCertificate(certificate());
        ssl->setPrivateKey(privateKey());
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        // A client that rejects the certificate just goes away; nothing to report here.
        connect(ssl, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), ssl, [] {});
        socket = ssl;
        ssl->startServerEncryption();
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(socketDescriptor)) {
            delete socket;
            return;
        }
    }
    // Ids start at 1 and keep counting across dropConnections, since the counter is never reset.
    ++m_connectionCount;
    m_connectionIds.insert(socket, m_connectionCount);
    m_sockets.append(socket);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    // Clears every per-socket entry, so processBuffer can tell a socket went away by its missing
    // buffer.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        m_connectionIds.remove(socket);
        m_sockets.removeAll(socket);
        socket->deleteLater();
    });
}

void HttpServer::onReadyRead(QTcpSocket *socket)
{
    // For a TLS socket these are the decrypted bytes.
    const QByteArray bytes = socket->readAll();
    // Qt's HTTP client writes a request's headers and its body to an unbuffered socket in two sends,
    // without TCP_NODELAY: the body waits for the headers' acknowledgement, which Linux delays by 40 ms
    // on a connection in use. Acknowledging at once spares each plain request those 40 ms.
    const qintptr descriptor = socket->socketDescriptor();
    if (descriptor >= 0) {
        const int on = 1;
        ::setsockopt(int(descriptor), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }
    // The count covers what the socket handed over, across all connections.
    m_bytesReceived += bytes.size();
    m_buffers[socket].append(bytes);
    processBuffer(socket);
}

void HttpServer::processBuffer(QTcpSocket *socket)
{
    // The loop handles several requests that arrived in one read; an incomplete one stays in the
    // buffer until more bytes come.
    QByteArray &buffer = m_buffers[socket];
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        HttpRequest request;
        // Lines are split on '\n' and trimmed, so CRLF and bare LF both work; "GET /a HTTP/1.1"
        // gives the method, target and version.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        request.version = first.value(2);
        qint64 length = 0;
        bool chunked = false;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            // Lines with no colon, or one at the start, have no header name and are skipped.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
            if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0
                && value.toLower().contains("chunked"))
                chunked = true;
        }
        // Chunked encoding wins over Content-Length when both are sent.
        if (chunked) {
            // Chunks: "<hex size>\r\n<data>\r\n" ... "0\r\n" [trailers] "\r\n".
            int at = headerEnd + 4;
            QByteArray body;
            bool complete = false;
            for (;;) {
                const int lineEnd = buffer.indexOf("\r\n", at);
                if (lineEnd < 0)
                    break;
                bool ok = false;
                // Extensions after ';' are dropped, and the size is read as hex: "1a;x=y" gives
                // 26.
                const int size = buffer.mid(at, lineEnd - at).split(';').value(0).trimmed().toInt(&ok, 16);
                if (!ok)
                    break;
                // The last chunk ends at a bare CRLF when there are no trailers, else at the blank
                // line after them; without either, the request is not complete yet.
                if (size == 0) {
                    const int end = buffer.indexOf("\r\n\r\n", lineEnd);
                    const int bare = lineEnd + 2;
                    if (buffer.mid(bare, 2) == "\r\n") {
                        at = bare + 2;
                        complete = true;
                    } else if (end >= 0) {
                        at = end + 4;
                        complete = true;
                    }
                    break;
                }
                // The whole chunk and its closing CRLF must be there: size 5 with its line ending
                // at 100 needs at least 109 bytes.
                if (buffer.size() < lineEnd + 2 + size + 2)
                    break;
                body += buffer.mid(lineEnd + 2, size);
                at = lineEnd + 2 + size + 2;
            }
            // The buffer is left as it is, so the next read parses the request again from its
            // headers.
            if (!complete)
                return; // wait for the rest of the chunks
            request.body = body;
            buffer.remove(0, at);
        } else {
            // Header end 50 and length 10 need 64 bytes: the headers, the blank line and the body.
            if (buffer.size() < headerEnd + 4 + length)
                return; // wait for the rest of the body
            request.body = buffer.mid(headerEnd + 4, int(length));
            buffer.remove(0, headerEnd + 4 + int(length));
        }
        request.connection = m_connectionIds.value(socket);
        // The index counts requests from 1 across every connection, while `connection` tells which
        // connection sent it.
        request.index = m_requests.size() + 1;
        m_requests.append(request);
        // A slot connected directly runs now, before the response is picked, so it can enqueue the
        // response for this very request.
        emit requestReceived(request);

        HttpResponse response;
        // Once more than m_maxRequests requests are recorded, every later one is reset.
        if (m_requests.size() > m_maxRequests)
            response = HttpResponse::reset();
        else if (!m_queue.isEmpty())
            response = m_queue.takeFirst();
        else if (m_handler)
            response = m_handler(request);
        else
            response = HttpResponse::withStatus(404, "not found");

        if (response.delayMs > 0) {
            QPointer<QTcpSocket> guard(socket);
            // The timer belongs to the server and the socket is guarded, so a delayed response is
            // dropped when either is gone or the socket has disconnected. The loop goes on at
            // once, so a later request can be answered before a delayed one.
            QTimer::singleShot(response.delayMs, this, [this, guard, response] {
                if (guard && guard->state() == QAbstractSocket::ConnectedState)
                    act(guard, response);
            });
        } else {
            act(socket, response);
        }
        // When act aborted or closed the socket, the disconnected handler has removed its buffer,
        // and `buffer` must not be read again.
        if (!m_buffers.contains(socket))
            return; // the socket went away while acting
    }
}

void HttpServer::act(QTcpSocket *socket, const HttpResponse &response)
{
    switch (response.action) {
    case HttpResponse::Action::Hang:
        return;
    case HttpResponse::Action::Close:
        // disconnectFromHost closes once pending bytes are written; abort under Reset drops them.
        socket->disconnectFromHost();
        return;
    case HttpResponse::Action::Reset:
        socket->abort();
        return;
    case HttpResponse::Action::Raw:
        socket->write(response.body);
        // Flushes before a possible disconnect so the bytes are handed to the system first.
        socket->flush();
        if (response.closeAfter)
            socket->disconnectFromHost();
        return;
    case HttpResponse::Action::Reply:
        break;
    }
    // An empty reason takes the standard phrase for the status.
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                     + (response.reason.isEmpty() ? statusPhrase(response.status) : response.reason) + "\r\n";
    bool hasLength = false;
    for (const auto &h : response.headers) {
        // A Content-Length the response sets is kept as it is, even when it differs from the body
        // size; only when none is set is one added.
        if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            hasLength = true;
        out += h.first + ": " + h.second + "\r\n";
    }
    if (!hasLength)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (response.closeAfter)
        out += "Connection: close\r\n";
    out += "\r\n";
    out += response.body;
    socket->write(out);
    socket->flush();
    if (response.closeAfter)
        socket->disconnectFromHost();
}

QByteArray HttpServer::statusPhrase(int status)
{
    // Codes not listed get the phrase "Status"; clients read the number.
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace velnor::test
