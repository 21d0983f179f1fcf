#pragma once
// One small file fetched by URL into memory under the shared progress window: the program-information
// document, content-update packages and the browser content come through it. "file:" URLs are read
// from the local file system without an HTTP status. The wait has a time limit, Cancel aborts the
// transfer, and a body larger than the limit is refused.
#include "core/taskresult.h"
#include "ui/progressform.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

class TGetSmallFileFromUrl : public TLongRunningTask
{
    Q_OBJECT
public:
    TGetSmallFileFromUrl(QWidget *parent, const QString &message);
    ~TGetSmallFileFromUrl() override;

    void download(const QString &url);
    const QByteArray &data() const { return m_data; }
    const TTaskResult &result() const { return m_result; }
    // The URL the body finally came from (after redirects); empty after a failure.
    const QUrl &finalUrl() const { return m_finalUrl; }

    // Builds a downloader, runs it and copies its outcome; true exactly when the result's code is 0.
    static bool getFile(TTaskResult &result, QWidget *parent, const QString &message, const QString &url,
                        QByteArray &data, QUrl *finalUrl = nullptr);

    // Limits of every download: the time without progress after which it gives up (ms), and the
    // largest body accepted (bytes).
    static void setLimits(int transferTimeoutMs, qint64 maximumBytes);
    static int transferTimeoutMs();
    static qint64 maximumBytes();

public slots:
    void get_cancelled();

private:
    bool readReply(QNetworkReply *reply);

    QByteArray m_data;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    TTaskResult m_result;
    QUrl m_finalUrl;
    QNetworkReply *m_reply = nullptr;
    bool m_tooLarge = false;
};
