/*
 * Fetches one URL into memory while a progress window shows. download starts the GET and spins a
 * local event loop until the reply finishes; readReply then turns the reply into data or a
 * TTaskResult failure. get_cancelled, connected to the window's Cancel, records code 1 and aborts
 * the reply, so download discards the data instead of reading it. Process-wide limits for the
 * transfer timeout and the largest body live in module variables that setLimits changes for every
 * later download. getFile wraps one whole run for callers that only want the bytes and the
 * outcome.
 */
#include "app/smallfiledownload.h"

#include "core/programversion.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace smallfiledownload_detail {
// Default limits are 60 seconds without progress and 64 MiB of body.
int g_timeoutMs = 60000;
qint64 g_maximumBytes = 64 * 1024 * 1024;
} // namespace smallfiledownload_detail

void TGetSmallFileFromUrl::setLimits(int transferTimeoutMs, qint64 maximumBytes)
{
    smallfiledownload_detail::g_timeoutMs = transferTimeoutMs;
    smallfiledownload_detail::g_maximumBytes = maximumBytes;
}

int TGetSmallFileFromUrl::transferTimeoutMs()
{
    return smallfiledownload_detail::g_timeoutMs;
}

qint64 TGetSmallFileFromUrl::maximumBytes()
{
    return smallfiledownload_detail::g_maximumBytes;
}

TGetSmallFileFromUrl::TGetSmallFileFromUrl(QWidget *parent, const QString &message)
    : TLongRunningTask(true, parent, message, false, 1, 0), m_manager(std::make_unique<QNetworkAccessManager>())
{
    // When the base class made no progress window, there is no Cancel, and the download ends only
    // by finishing, failing or timing out.
    if (TProgressForm *form = progressForm()) {
        form->setMinimumWidth(300);
        form->show();
        connect(form, &TProgressForm::cancelled, this, &TGetSmallFileFromUrl::get_cancelled);
    }
}

TGetSmallFileFromUrl::~TGetSmallFileFromUrl() = default;

void TGetSmallFileFromUrl::get_cancelled()
{
    m_result.set(QString(), 1, QString());
    if (m_reply)
        m_reply->abort();
}

void TGetSmallFileFromUrl::download(const QString &url)
{
    // Each call starts from a cleared state, so one downloader can be used for several URLs in
    // turn.
    m_data.clear();
    m_result.clear();
    m_finalUrl.clear();
    m_tooLarge = false;
    // TolerantMode accepts URLs with common small mistakes, such as unescaped spaces.
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::UserAgentHeader, TProgramVersion::instance()->userAgent().toUtf8());
    // Redirects are followed only to a scheme as safe as the one asked for.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs());
    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        // The transfer stops when either the bytes so far or the announced size passes the limit.
        // total is -1 when the size is unknown, which never trips the limit.
        if (received > maximumBytes() || total > maximumBytes()) {
            m_tooLarge = true;
            reply->abort();
            return;
        }
        setProgressValueMaximum(int(received), int(total));
    });
    // When the reply has already finished, its finished signal will not come again, so no loop is
    // run.
    if (!reply->isFinished()) {
        // Input reaches the progress window so that Cancel takes effect during the transfer.
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    m_reply = nullptr;
    // Code 1 is the cancel mark set by get_cancelled. The aborted reply is not read, so a cancel
    // never turns into a network error message.
    if (!m_result.isOk() && m_result.code == 1) {
        m_data.clear();
    } else {
        readReply(reply);
    }
    // deleteLater rather than delete, because the reply may still have queued signals to deliver.
    reply->deleteLater();
}

bool TGetSmallFileFromUrl::readReply(QNetworkReply *reply)
{
    const int error = reply->error();
    // This is checked before the error code, since the abort for size would otherwise be reported
    // as a plain network failure.
    if (m_tooLarge)
        return m_result.set(tr("The information returned by the server is larger than %1 bytes.").arg(maximumBytes()),
                            16, QString());
    if (error != QNetworkReply::NoError) {
        // Codes 200–299 are QNetworkReply's content errors, where the server answered but refused
        // the request or lacked the resource. All other codes, proxy and protocol errors included,
        // get the connection message.
        if (error >= 200 && error <= 299)
            return m_result.set(tr("We couldn't access the information on the server.  Error code %1.").arg(error), 16,
                                QString());
        return m_result.set(
            tr("We couldn't connect to the server - check your internet connection and try again.  Error code %1.")
                .arg(error),
            16, QString());
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString urlText = reply->request().url().toString();
    // A file: URL has no HTTP status (toInt gives 0), so it passes by scheme. For HTTP, only 200
    // counts, and a status such as 204 falls to the unexpected-status message.
    if (status == 200 || urlText.startsWith(QLatin1String("file:"))) {
        m_data = reply->readAll();
        // A second check on the whole body covers replies whose progress signals did not trip the
        // limit.
        if (m_data.size() > maximumBytes()) {
            m_data.clear();
            return m_result.set(
                tr("The information returned by the server is larger than %1 bytes.").arg(maximumBytes()), 16,
                QString());
        }
        // An empty body is a failure, so a success always hands the caller some bytes.
        if (m_data.isEmpty())
            return m_result.set(tr("Returned information is empty."), 16, QString());
        // reply->url() is used rather than the request URL, because after redirects it names where
        // the body came from.
        m_finalUrl = reply->url();
        return true;
    }
    return m_result.set(tr("Unexpected status %1 returned.").arg(status), 16, QString());
}

bool TGetSmallFileFromUrl::getFile(TTaskResult &result, QWidget *parent, const QString &message, const QString &url,
                                   QByteArray &data, QUrl *finalUrl)
{
    TGetSmallFileFromUrl downloader(parent, message);
    downloader.download(url);
    // The outcome is copied field by field, so the caller's result carries the message, code and
    // details on failure as well.
    result.set(downloader.result().message, downloader.result().code, downloader.result().details);
    data = downloader.data();
    if (finalUrl)
        *finalUrl = downloader.finalUrl();
    return result.code == 0;
}
