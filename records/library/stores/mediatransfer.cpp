/*
 * Performs one HTTP GET or POST synchronously. run builds the request, hands it to a send
 * callback, then spins a local event loop until the reply finishes, an idle timer fires or the
 * wait is cancelled. It then copies the status, ETag, error and body into a TMediaReply. Each
 * running wait registers its stack-allocated TMediaTransfer in a process-wide list so cancelAll
 * can reach it, and removes itself before returning. The idle time-out is one shared setting,
 * restarted by every sign of traffic.
 */
#include "records/library/stores/mediatransfer.h"

#include "core/programversion.h"
#include "httpibase/driver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QTimer>

namespace {
// Idle time-out shared by all transfers: 30 seconds until setTimeoutMs changes it.
int g_timeoutMs = 30000;
// Holds pointers to waits living on the stack of running run calls; an entry is valid only while
// its run has not returned.
QList<TMediaTransfer *> &activeWaits()
{
    static QList<TMediaTransfer *> waits;
    return waits;
}
} // namespace

QString TMediaReply::failureText() const
{
    // Checked in this order so that a cancelled or timed-out request reports that cause. Aborting
    // also sets a network error on the reply, and that error text would otherwise be shown.
    if (cancelled)
        return QCoreApplication::translate("TMediaTransfer", "Cancelled.");
    // Example: a 30000 ms time-out reads "No reply within 30 seconds.", while 2500 ms gives 2.5.
    if (timedOut)
        return QCoreApplication::translate("TMediaTransfer", "No reply within %1 seconds.")
            .arg(QString::number(TMediaTransfer::timeoutMs() / 1000.0));
    if (error != QNetworkReply::NoError)
        return errorString;
    return QCoreApplication::translate("TMediaTransfer", "Unexpected HTTP status %1.").arg(status);
}

int TMediaTransfer::timeoutMs()
{
    return g_timeoutMs;
}

void TMediaTransfer::setTimeoutMs(int ms)
{
    // Values below 1 become 1, so the idle timer always has a positive interval.
    g_timeoutMs = qMax(1, ms);
}

void TMediaTransfer::cancelAll()
{
    for (TMediaTransfer *wait : activeWaits())
        wait->cancel();
}

void TMediaTransfer::cancel()
{
    // The flag is set even when the reply is gone or already finished, so run still reports the
    // cancel. Aborting a running reply makes it finish, which quits the loop.
    m_cancelled = true;
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
}

QByteArray TMediaTransfer::userAgent()
{
    return TProgramVersion::instance()->userAgent().toUtf8();
}

TMediaReply TMediaTransfer::get(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers,
                                const Progress &progress)
{
    return run(url, headers, [](QNetworkAccessManager &m, QNetworkRequest &r) { return m.get(r); }, progress);
}

TMediaReply TMediaTransfer::post(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers,
                                 const QByteArray &body, const Progress &progress)
{
    // The body is captured by reference; this holds because run sends the request before
    // returning.
    return run(url, headers, [&body](QNetworkAccessManager &m, QNetworkRequest &r) { return m.post(r, body); },
               progress);
}

TMediaReply TMediaTransfer::postMultipart(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers,
                                          QHttpMultiPart *body, const Progress &progress)
{
    return run(
        url, headers,
        [body](QNetworkAccessManager &m, QNetworkRequest &r) {
            QNetworkReply *reply = m.post(r, body);
            // Reparenting hands the multipart body to the reply, so the body is deleted together
            // with the reply.
            body->setParent(reply);
            return reply;
        },
        progress);
}

TMediaReply TMediaTransfer::run(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers, const Send &send,
                                const Progress &progress)
{
    TMediaReply out;
    // A fresh manager per call, so no manager state is shared between calls.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    // A redirect page is never taken for the medium: only the addressed server's own answer counts.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &header : headers)
        request.setRawHeader(header.first, header.second);

    TMediaTransfer wait;
    // Registered before the request goes out, so cancelAll can reach it for the whole wait.
    activeWaits().append(&wait);
    QNetworkReply *reply = send(manager, request);
    wait.m_reply = reply;

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(g_timeoutMs);
    bool timedOut = false;
    // A time-out aborts the reply, which then emits finished and ends the loop. timedOut lets the
    // caller tell this from other aborts.
    QObject::connect(&idle, &QTimer::timeout, &loop, [&]() {
        timedOut = true;
        reply->abort();
    });
    // Any header, data or progress signal restarts the single-shot timer, so the limit applies to
    // silence rather than to total duration.
    auto moved = [&idle]() { idle.start(); };
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, moved);
    QObject::connect(reply, &QIODevice::readyRead, &loop, moved);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 done, qint64 total) {
        idle.start();
        if (progress)
            progress(done, total);
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&](qint64 done, qint64 total) {
        idle.start();
        if (progress)
            progress(done, total);
    });

    // The shared progress window's Cancel ends the wait; without it user input waits.
    QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents;
    bool offersCancel = false;
    const THttpIBase::DriverUi &ui = THttpIBase::Driver::ui();
    QObject *shared = ui.sharedProgressWindow ? ui.sharedProgressWindow(&offersCancel) : nullptr;
    // The window is used only when it says it offers Cancel and really has a cancelled() signal.
    // That check is needed because the string-based connect is resolved at run time.
    if (shared && offersCancel && shared->metaObject()->indexOfSignal("cancelled()") >= 0) {
        QObject::connect(shared, SIGNAL(cancelled()), &wait, SLOT(cancel()));
        flags = QEventLoop::AllEvents;
    }

    idle.start();
    // Skips the loop when the reply has already finished or a cancel came first, since no finished
    // signal would then arrive to quit it.
    if (!reply->isFinished() && !wait.m_cancelled)
        loop.exec(flags);
    idle.stop();
    if (shared)
        QObject::disconnect(shared, nullptr, &wait, nullptr);
    // Must happen before wait goes out of scope, or cancelAll would call into a destroyed object.
    activeWaits().removeAll(&wait);

    out.timedOut = timedOut;
    out.cancelled = wait.m_cancelled;
    out.error = reply->error();
    out.errorString = reply->errorString();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.hasEntityTag = reply->hasRawHeader("ETag");
    out.entityTag = reply->rawHeader("ETag");
    // The body is read only for a reply that arrived; failed, cancelled or timed-out replies leave
    // it empty.
    if (out.arrived())
        out.body = reply->readAll();
    // Dropping all connections first keeps the lambdas, which capture this frame's locals by
    // reference, from running after return. Deletion is left to the event loop.
    reply->disconnect();
    reply->deleteLater();
    return out;
}
