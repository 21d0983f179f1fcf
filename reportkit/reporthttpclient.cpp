/*
 * Drives one GET at a time through a private QNetworkAccessManager. download stores the address
 * and resets state, startRequest issues the request and connects the reply's readyRead, finished
 * and progress signals, and httpFinished records the outcome and emits finished. m_reply points
 * only at the running reply. cancelDownload and an authentication challenge detach that reply, set
 * the error and mark the download finished and aborted, so later signals from it no longer reach
 * this client. downloadSync runs the event loop until m_finished turns true.
 */
#include "reportkit/reporthttpclient.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>

RKReportHttpClient::RKReportHttpClient(QObject *parent) : QObject(parent)
{
    connect(&m_manager, &QNetworkAccessManager::authenticationRequired, this,
            &RKReportHttpClient::slotAuthenticationRequired);
}

// The reply is disconnected before abort, so no signal it emits while aborting reaches an object
// that is being destroyed.
RKReportHttpClient::~RKReportHttpClient()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void RKReportHttpClient::download(const QString &url)
{
    // A running download is cancelled first, so its bytes cannot mix into the new buffer.
    if (!m_finished)
        cancelDownload();
    m_data.clear();
    m_url = QUrl(url);
    m_aborted = false;
    m_finished = false;
    startRequest();
}

void RKReportHttpClient::downloadSync(const QString &url)
{
    download(url);
    // WaitForMoreEvents blocks until events arrive, so the wait does not spin. It ends only when
    // httpFinished, cancelDownload, clear or an authentication challenge sets m_finished.
    while (!m_finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void RKReportHttpClient::setError(const QString &text, int code)
{
    m_errorText = text;
    m_errorCode = code;
}

void RKReportHttpClient::clear()
{
    m_data.clear();
    m_aborted = true;
    m_finished = true;
}

void RKReportHttpClient::startRequest()
{
    m_errorText.clear();
    m_errorCode = NoError;
    QNetworkRequest request(m_url);
    // The network layer refuses redirects to a less safe scheme, such as from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // The timeout counts time without any data transferred, not the total length of the download.
    request.setTransferTimeout(m_timeoutMs);
    m_reply = m_manager.get(request);
    connect(m_reply, &QNetworkReply::finished, this, &RKReportHttpClient::httpFinished);
    connect(m_reply, &QIODevice::readyRead, this, &RKReportHttpClient::httpReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &RKReportHttpClient::updateDataReadProgress);
}

void RKReportHttpClient::httpReadyRead()
{
    if (auto *reply = qobject_cast<QNetworkReply *>(sender()))
        m_data += reply->readAll();
}

void RKReportHttpClient::updateDataReadProgress(qlonglong bytesRead, qlonglong totalBytes)
{
    if (!m_aborted)
        emit readBytes(bytesRead, totalBytes);
}

void RKReportHttpClient::httpFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    if (reply != m_reply)
        return; // a reply cancelled earlier
    m_reply = nullptr;
    // After an abort the buffer is emptied and finished is not emitted.
    if (m_aborted) {
        m_data.clear();
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        m_data.clear();
        setError(tr("Download failed: %1.").arg(reply->errorString()), TransferError);
    } else {
        // Bytes not yet taken by httpReadyRead are appended here. The reply's url is the one
        // reached after any redirects.
        m_data += reply->readAll();
        m_url = reply->url();
    }
    m_finished = true;
    emit finished();
}

void RKReportHttpClient::cancelDownload()
{
    setError(tr("Download canceled."), Canceled);
    m_aborted = true;
    m_finished = true;
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void RKReportHttpClient::slotAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator)
{
    Q_UNUSED(reply)
    // No credentials are offered: a protected resource ends the download as refused.
    setError(tr("Authentication required: %1 at %2")
                 .arg(authenticator->realm(), m_url.host(QUrl::FullyDecoded)),
             AuthenticationRequired);
    m_aborted = true;
    m_finished = true;
    if (m_reply) {
        QNetworkReply *pending = m_reply;
        m_reply = nullptr;
        pending->disconnect(this);
        pending->abort();
        pending->deleteLater();
    }
}
