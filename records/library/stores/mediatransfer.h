#pragma once
// One HTTP request of the content stores, waited for in a local event loop: a network access manager
// made for the call, the User-Agent header, no redirects followed, a time-out when no byte moves for
// the configured time, and cancelling through the shared progress window's Cancel or cancelAll().
// While no Cancel is offered, user input is excluded from the wait.
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QHttpMultiPart;
class QNetworkAccessManager;

struct TMediaReply
{
    bool timedOut = false;
    bool cancelled = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    int status = 0;
    bool hasEntityTag = false;
    QByteArray entityTag;
    QByteArray body;

    // A reply that arrived without a network error (the status still needs checking).
    bool arrived() const { return !timedOut && !cancelled && error == QNetworkReply::NoError; }
    // The failure as a details text: the network's error string, the time-out or the HTTP status.
    QString failureText() const;
};

class TMediaTransfer : public QObject
{
    Q_OBJECT
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Milliseconds without any transfer after which a request is abandoned.
    static int timeoutMs();
    static void setTimeoutMs(int ms);
    // Cancels every wait in progress.
    static void cancelAll();

    static TMediaReply get(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers,
                           const Progress &progress = Progress());
    static TMediaReply post(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers,
                            const QByteArray &body, const Progress &progress = Progress());
    // The multipart body becomes the reply's.
    static TMediaReply postMultipart(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers,
                                     QHttpMultiPart *body, const Progress &progress = Progress());

    // The program's User-Agent text.
    static QByteArray userAgent();

public slots:
    void cancel();

private:
    explicit TMediaTransfer(QObject *parent = nullptr) : QObject(parent) {}
    using Send = std::function<QNetworkReply *(QNetworkAccessManager &, QNetworkRequest &)>;
    static TMediaReply run(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers, const Send &send,
                           const Progress &progress);

    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
};
