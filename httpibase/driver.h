#pragma once
// The cloud SQL tunnel as an ordinary Qt SQL driver ("HTTPIBASE"): every statement becomes an XML
// request posted over HTTPS (plain HTTP with a scrambled body is allowed for loopback hosts only) and
// every reply is an XML document.
#include "core/taskresult.h"
#include "core/cloudsessioninfo.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QList>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSslError>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <functional>

class QNetworkReply;
class QWidget;

Q_DECLARE_LOGGING_CATEGORY(lcIbaseClient)

namespace THttpIBase {

class MediaServerUploadParams;
class Result;

// What the driver needs of the user interface; the program installs the real windows, tests their own.
struct DriverUi
{
    // The shared progress window of a long-running task, or null; `offersCancel` tells whether its
    // Cancel button is offered. The window must have a signal "cancelled()".
    std::function<QObject *(bool *offersCancel)> sharedProgressWindow;
    // The driver's own "Accessing server" window (created on first need, shown after one second).
    std::function<QWidget *(const QString &message)> createProgressWindow;
    std::function<void(QWidget *)> resetProgressWindow;
    std::function<void(QWidget *)> hideProgressWindow;
    // The Retry box: true when the user chose Retry.
    std::function<bool(const QString &title, const QString &text, const QString &details)> retryPrompt;
    // The fatal box of a timed-out cloud session; the program ends after it.
    std::function<void(const QString &title, const QString &message)> sessionTimeout;
    // The HTTP User-Agent text.
    std::function<QString()> userAgent;
};

// The hooks in force until the program installs its windows (ui/clouddriverui.h): no window, no
// Retry, the build's User-Agent.
DriverUi defaultDriverUi();

class Driver : public QSqlDriver
{
    Q_OBJECT
    friend class Result;

public:
    explicit Driver(QObject *parent = nullptr);
    ~Driver() override;

    // Framework operations.
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    bool hasFeature(DriverFeature feature) const override;
    void close() override;
    QSqlResult *createResult() const override;
    bool open(const QString &db, const QString &user, const QString &password, const QString &host, int port,
              const QString &connOpts) override;

    // Error recording: the framework's last error and the driver's task result.
    bool setError(const QString &text, int code, QSqlError::ErrorType type);
    void clearError();
    void setTransactionError(const QString &text);
    const TTaskResult &lastResult() const { return m_lastResult; }
    QString lastRequestName() const { return m_lastRequestName; }

    // How long a request waits for its reply, in seconds; a value below 1 or above the longest
    // allowed wait (600) sets the default of 30, so no wait is unbounded.
    void setResponseTimeout(int seconds);
    int responseTimeout() const { return m_responseTimeout; }
    // The wait a session reply may ask for: 5 to 600 seconds, anything else (negative, zero, absurdly
    // long, or not a number) gives the default of 30.
    static int sessionResponseTimeout(const QString &attribute);

    // Round trip.
    QDomElement createRequest(QDomDocument &document, const QString &kind);
    bool sendRequest(QDomDocument &request, QDomDocument &reply);
    bool isWaiting() const { return m_waitingLoop != nullptr; }

    // Session, statements and transactions.
    bool startSession();
    QString executeStatement(Result *result, const QString &statement);
    static QString normalizeUrl(const QString &entry, bool ssl);
    TCloudSessionInfo sessionInfo() const;
    bool inTransaction() const { return m_inTransaction; }
    QString url() const { return m_url; }
    bool usesSsl() const { return m_useSsl; }
    bool tokenMode() const { return m_tokenMode; }
    int programId() const { return m_programId; }
    QStringList hostList() const { return m_hostList; }
    void setHostList(const QStringList &hosts) { m_hostList = hosts; }

    // Requests without SQL.
    bool readSelectReply(Result *result, const QDomDocument &reply);
    // The same from the reply body, streamed into the result without building a document.
    bool readSelectReply(Result *result, const QByteArray &body);
    [[nodiscard]] bool sendLtiResult(TTaskResult &taskResult, const QString &resultText);
    [[nodiscard]] bool changePassword(TTaskResult &taskResult, int userNum, const QString &password, const QString &newPassword);
    [[nodiscard]] bool mediaUpload(TTaskResult &taskResult, const QUuid &uuid, const QString &fileName, const QString &checksum,
                     MediaServerUploadParams *params);
    // One "topiclevels" request for every level and table of the batch; the reply is stored in the
    // batch whatever the outcome.
    // The same request from its two attribute texts; the reply document is filled whatever the outcome.
    TTaskResult loadTopicLevels(const QString &levelNumbers, const QString &tableNames, QDomDocument &reply);

    // Texts of the failure details.
    QString sslErrorDetails() const;
    static QString replyHeadersText(QNetworkReply *reply);

    // Hooks into the user interface, process-wide.
    static DriverUi &ui();
    // The built-in cloud hosts, "//" + host + "/httpibase/" each.
    static QStringList defaultCloudHosts();
    // Whether plain HTTP may carry the session to this host (loopback only).
    static bool isLoopbackHost(const QString &host);

    // Events processed while rows are read (the round trip's wait flags).
    QEventLoop::ProcessEventsFlags waitFlags() const { return m_waitFlags; }
    // The outcome of the request being read, for the reply parser.
    const TTaskResult &pendingResult() const { return m_pendingResult; }

public slots:
    void networkCancelled();
    void networkShowProgress();
    void networkFinished();
    void networkKill();
    void networkSslErrors(QNetworkReply *reply, const QList<QSslError> &errors);

protected:
    void setLastError(const QSqlError &error) override;

private:
    // The round trip; with `body` set only the reply's document element is built and the body is handed
    // back for streaming.
    bool roundTrip(QDomDocument &request, QDomDocument &reply, QByteArray *body);
    bool retryPrompt(bool select);
    void setPendingError(const QString &text, int code, QSqlError::ErrorType type);

    bool m_inTransaction = false;
    TTaskResult m_lastResult;
    QString m_lastRequestName;
    qint32 m_transactionCounter = 0;
    qint32 m_programId = 0;
    qint32 m_responseTimeout = 30;
    TCloudSessionInfo m_session;
    QString m_url;
    QStringList m_hostList;
    QDomDocument m_transactionDoc;
    QEventLoop *m_waitingLoop = nullptr;
    QTimer m_responseTimer;
    QNetworkAccessManager m_network;
    QPointer<QWidget> m_ownProgress;
    QPointer<QObject> m_connectedProgress;
    QTimer m_progressDelayTimer;
    QPointer<QNetworkReply> m_currentReply;
    bool m_useSsl = true;
    QStringList m_sslErrors;
    QString m_token;
    bool m_tokenMode = false;

    // The request in flight keeps its own outcome, so that a refused second request or a late reply
    // cannot change it.
    bool m_busy = false;
    TTaskResult m_pendingResult;
    QSqlError::ErrorType m_pendingErrorType = QSqlError::NoError;
    QEventLoop::ProcessEventsFlags m_waitFlags = QEventLoop::AllEvents;
};

} // namespace THttpIBase
