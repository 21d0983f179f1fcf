#pragma once
// A cloud tunnel service for tests, on the loopback HTTP(S) server. It answers either from scripted
// replies (golden XML, written by hand or by its own small encoder below, never the client's) or, in
// execute mode, by running the received statements on a temporary embedded Firebird database.
#include "support/httpserver.h"
#include "support/testdatabase.h"

#include <QDomDocument>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <memory>

namespace velnor::test {

struct TunnelRequest
{
    QString kind;           // root element name
    QDomDocument document;  // the unscrambled request
    QByteArray rawBody;     // as posted (scrambled on plain HTTP)
    bool scrambled = false;
    HttpRequest http;
    QDomElement root() const { return document.documentElement(); }
    QString attribute(const QString &name) const { return root().attribute(name); }
};

class TunnelService
{
public:
    using Responder = std::function<HttpResponse(const TunnelRequest &)>;

    TunnelService();
    ~TunnelService();

    bool listen();
    bool listenTls(QString *error = nullptr);
    HttpServer &server() { return m_server; }
    // "http(s)://127.0.0.1:<port>/httpibase/"
    QString url() const { return m_server.url("/httpibase/"); }

    // Replies for the next requests, in order, before the default behaviour.
    void enqueue(const HttpResponse &response)
    {
        m_responders.append([response](const TunnelRequest &) { return response; });
    }
    void enqueueXml(const QString &xml, bool scramble = false);
    void enqueue(Responder responder) { m_responders.append(std::move(responder)); }

    // Runs statements on a temporary copy of the initial database (opened here).
    bool enableExecuteMode(QString *error = nullptr);
    QSqlDatabase database() const { return m_db ? m_db->open() : QSqlDatabase(); }
    int executedStatements() const { return m_executed; }
    int duplicateTransactions() const { return m_duplicates; }

    // Values of the default "start" reply.
    QString sessionId = QStringLiteral("S1");
    int userNum = 1000001;
    int responseTimeoutSecs = 5;
    QString school;             // reply's "school" attribute when not empty
    QString extraStartAttributes;
    QString extraStartChildren;
    // Password that the default "changepassword" answer accepts as the current one.
    QString currentPassword = QStringLiteral("old");
    bool scrambleReplies = false;
    // The next "transaction" is applied but answered only after this delay (a reply lost in time-out).
    int delayNextTransactionReplyMs = 0;
    // The next so many "transaction" requests are not applied and answered with a failed commit.
    int refuseTransactions = 0;
    static QString refusedCommitText() { return QStringLiteral("Commit refused by the test service"); }

    QList<TunnelRequest> requests() const { return m_requests; }
    TunnelRequest lastRequest() const { return m_requests.isEmpty() ? TunnelRequest() : m_requests.last(); }
    int requestCount() const { return m_requests.size(); }
    QStringList kinds() const;

    // Reply documents.
    static QByteArray xml(const QString &body);
    static QString errorXml(int type, const QString &text);
    static QString startXml(const QString &attributes = QString(), const QString &children = QString());

    // The service's own result-set encoder (QXmlStreamWriter, independent of the client's writer).
    static QString encodeResultSet(const QString &elementName, QSqlQuery &query, const QString &extraAttributes,
                                   QString *error);

private:
    HttpResponse handle(const HttpRequest &http);
    HttpResponse reply(const QString &xmlText) const;
    QString defaultAnswer(const TunnelRequest &request);
    QString execute(const TunnelRequest &request);
    bool runStatement(const QDomElement &sql, QSqlQuery &query, QString *error);

    HttpServer m_server;
    QList<Responder> m_responders;
    QList<TunnelRequest> m_requests;
    std::unique_ptr<TestDatabase> m_db;
    int m_executed = 0;
    int m_duplicates = 0;
    QSet<QString> m_seenTransactions;
};

} // namespace velnor::test
