#pragma once
// Fetches one resource by HTTP GET and keeps its bytes in memory, for the definitions that name a web
// address (text and XML data sources, text and image items). Callers wait with downloadSync and read
// a failed download as empty data. Redirects are followed by the network layer, never to a less safe
// scheme and at most kMaxRedirects in a row; a transfer that stalls for kTransferTimeoutMs ends as a
// failure, so a dead server cannot keep a report waiting.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

class QAuthenticator;
class QNetworkReply;

class RKReportHttpClient : public QObject
{
    Q_OBJECT
public:
    enum { NoError = 0, TransferError = -1, Canceled = -2, AuthenticationRequired = -3 };
    static constexpr int kMaxRedirects = 10;
    static constexpr int kTransferTimeoutMs = 30000;

    explicit RKReportHttpClient(QObject *parent = nullptr);
    ~RKReportHttpClient() override;

    // Starts a download and returns at once; a running one is cancelled first.
    void download(const QString &url);
    // Starts a download and processes events until it has ended.
    void downloadSync(const QString &url);
    QByteArray &data() { return m_data; }
    // The address of the running or last download; after redirects the final one.
    QUrl url() const { return m_url; }
    QString errorText() const { return m_errorText; }
    int errorCode() const { return m_errorCode; }
    void setError(const QString &text, int code);
    bool isFinished() const { return m_finished; }
    bool isAborted() const { return m_aborted; }
    void clear();
    // Stall limit of later downloads (milliseconds); tests shorten it.
    void setTransferTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

public slots:
    void cancelDownload();

signals:
    void readBytes(qlonglong bytesRead, qlonglong totalBytes);
    void finished();

private slots:
    void httpFinished();
    void httpReadyRead();
    void updateDataReadProgress(qlonglong bytesRead, qlonglong totalBytes);
    void slotAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator);

private:
    void startRequest();

    QUrl m_url;
    QNetworkAccessManager m_manager;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_data;
    bool m_aborted = false;
    bool m_finished = true;
    QString m_errorText;
    int m_errorCode = NoError;
    int m_timeoutMs = kTransferTimeoutMs;
};
