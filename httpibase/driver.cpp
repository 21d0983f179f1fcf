/*
 * Acts as a Qt SQL driver that sends statements to a remote HTTP service as XML documents. open
 * stores a login name and password, or a token, and calls startSession, which tries the configured
 * URL and then the built-in hosts and keeps the values of the "start" reply. Every exchange goes
 * through roundTrip: it posts the document, scrambled over plain HTTP, and waits in a local event
 * loop that the timeout, cancel and finished slots can end; then it checks the reply's tag and
 * version. Outside a transaction each statement makes its own round trip. Inside one, statements
 * other than SELECT are added to m_transactionDoc and sent together by commitTransaction. Errors
 * are held both as the base class's QSqlError and as m_lastResult. m_pendingResult collects the
 * outcome of the current round trip while slots may change it.
 */
#include "httpibase/driver.h"

#include "core/programversion.h"

#include "core/scrambler.h"
#include "httpibase/encoding.h"
#include "httpibase/mediaserveruploadparams.h"
#include "httpibase/result.h"
#include "httpibase/xmlinputsource.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <QXmlStreamReader>

Q_LOGGING_CATEGORY(lcIbaseClient, "ibase.client")

namespace THttpIBase {

namespace {

// The built-in cloud hosts tried in this order when the configured URL cannot be reached at session
// start (deployment values).
const char *const drvDefaultCloudHosts = "//cloud1.velnor-software.example/httpibase/\n"
                                         "//cloud2.velnor-software.example/httpibase/\n"
                                         "//cloud3.velnor-software.example/httpibase/\n"
                                         "//cloud-eu.velnor-software.example/httpibase/\n"
                                         "//cloud-us.velnor-software.example/httpibase/\n"
                                         "//cloud-ap.velnor-software.example/httpibase/\n";

// Root tags of requests; roundTrip wants the reply's root tag to be this name plus "Response".
const QString drvStart = QStringLiteral("start");
const QString drvTransaction = QStringLiteral("transaction");
const QString drvTopicLevels = QStringLiteral("topiclevels");
const QString drvMediaUpload = QStringLiteral("mediaupload");

// Clears the busy flag of a round trip on every way out.
struct DrvBusyScope
{
    explicit DrvBusyScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~DrvBusyScope() { m_flag = false; }
    bool &m_flag;
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Construction

Driver::Driver(QObject *parent) : QSqlDriver(parent)
{
    // The function-local static runs the registration only once, however many drivers are built.
    static const int sslErrorListType = qRegisterMetaType<QList<QSslError>>("QList<QSslError>");
    Q_UNUSED(sslErrorListType);
    // Fallback hosts for startSession, used when the configured URL cannot be reached.
    m_hostList = defaultCloudHosts();
    m_responseTimer.setSingleShot(true);
    // Seconds turn into milliseconds. roundTrip sets the interval again before each request,
    // because m_responseTimeout can change after a session starts.
    m_responseTimer.setInterval(m_responseTimeout * 1000);
    connect(&m_responseTimer, &QTimer::timeout, this, &Driver::networkKill);
    m_progressDelayTimer.setSingleShot(true);
    // The progress window only appears when a request takes longer than one second (see
    // networkShowProgress).
    m_progressDelayTimer.setInterval(1000);
    connect(&m_progressDelayTimer, &QTimer::timeout, this, &Driver::networkShowProgress);
    connect(&m_network, &QNetworkAccessManager::sslErrors, this, &Driver::networkSslErrors);
    // Stays true until open reads the USE_SSL option.
    m_useSsl = true;
    // Loads the system's certificate store now rather than in the middle of the first request.
    (void)QSslConfiguration::defaultConfiguration().caCertificates();
}

Driver::~Driver()
{
    if (m_ownProgress)
        m_ownProgress->deleteLater();
    if (m_currentReply) {
        // Disconnects first, so the finished signal that abort raises does not call back into a
        // driver being destroyed.
        m_currentReply->disconnect(this);
        m_currentReply->abort();
        m_currentReply->deleteLater();
    }
}

QStringList Driver::defaultCloudHosts()
{
    // Empty pieces are skipped, so the trailing newline adds no empty host.
    return QString::fromLatin1(drvDefaultCloudHosts).split('\n', Qt::SkipEmptyParts);
}

bool Driver::isLoopbackHost(const QString &host)
{
    QString h = host;
    // A bracketed IPv6 literal such as "[::1]" becomes "::1", which QHostAddress can parse.
    if (h.startsWith('[') && h.endsWith(']'))
        h = h.mid(1, h.size() - 2);
    if (h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(h);
    return !address.isNull() && address.isLoopback();
}

// ---------------------------------------------------------------------------------------------------
// Framework operations

bool Driver::hasFeature(DriverFeature feature) const
{
    // Transactions are the only feature reported as supported; every other feature reports false.
    return feature == QSqlDriver::Transactions;
}

QSqlResult *Driver::createResult() const
{
    return new Result(this);
}

bool Driver::open(const QString &db, const QString &user, const QString &password, const QString &host, int port,
                  const QString &connOpts)
{
    clearError();
    setOpen(false);
    setOpenError(false);
    m_url = host;
    // With USE_TOKEN the db argument carries the login token, user and password are not stored,
    // and startSession tries no fallback hosts.
    if (connOpts.contains(QLatin1String("USE_TOKEN"), Qt::CaseSensitive)) {
        m_token = db;
        m_tokenMode = true;
    } else {
        m_session.school = db;
        m_session.loginName = user;
        m_session.password = password;
    }
    // The port argument carries the program id, which every request sends as "programid".
    m_programId = port;
    // SSL is asked for only when the option is given; even then normalizeUrl uses HTTPS for every
    // host that is not loopback.
    m_useSsl = connOpts.contains(QLatin1String("USE_SSL"), Qt::CaseSensitive);
    if (startSession())
        setOpen(true);
    else
        setOpenError(true);
    // The driver counts as open only when the session has started.
    return isOpen();
}

void Driver::close()
{
    clearError();
    // Closing discards the statements of an open transaction without sending them.
    if (m_inTransaction)
        rollbackTransaction();
}

void Driver::setLastError(const QSqlError &error)
{
    // Keeps m_lastResult in step with the QSqlError, giving each error type its own task code;
    // NoError clears the result.
    switch (error.type()) {
    case QSqlError::NoError:
        m_lastResult.clear();
        break;
    case QSqlError::ConnectionError:
        m_lastResult.set(error.databaseText(), TTaskResult::etSqlErrorConnection, QString());
        break;
    case QSqlError::StatementError:
        m_lastResult.set(error.databaseText(), TTaskResult::etSqlErrorStatement, QString());
        break;
    case QSqlError::TransactionError:
        m_lastResult.set(error.databaseText(), TTaskResult::etTransactionLogic, QString());
        break;
    default:
        m_lastResult.set(error.databaseText(), TTaskResult::etSqlErrorUnknown, QString());
        break;
    }
    QSqlDriver::setLastError(error);
}

bool Driver::setError(const QString &text, int code, QSqlError::ErrorType type)
{
    // Calls the base class directly, so this class's setLastError does not replace the caller's
    // code with one derived from the type. Returns what m_lastResult.set returns, which callers
    // pass on as their own result.
    QSqlDriver::setLastError(QSqlError(text, QString(), type));
    return m_lastResult.set(text, code, QString());
}

void Driver::clearError()
{
    // Also drops the SSL texts collected by networkSslErrors.
    setLastError(QSqlError());
    m_sslErrors.clear();
}

void Driver::setTransactionError(const QString &text)
{
    setLastError(QSqlError(text, QString(), QSqlError::TransactionError));
}

namespace {
constexpr int kDefaultResponseTimeout = 30;
constexpr int kLongestResponseTimeout = 600;
constexpr int kShortestSessionTimeout = 5;
} // namespace

void Driver::setResponseTimeout(int seconds)
{
    // Only 1 to 600 seconds is kept: 0 or 900 both give 30. The value takes effect at the next
    // round trip.
    m_responseTimeout = seconds >= 1 && seconds <= kLongestResponseTimeout ? seconds : kDefaultResponseTimeout;
}

int Driver::sessionResponseTimeout(const QString &attribute)
{
    bool ok = false;
    const int seconds = attribute.trimmed().toInt(&ok);
    // The server's value must be an integer from 5 to 600 seconds, spaces allowed: " 120 " gives
    // 120, while "3" or "abc" give 30.
    return ok && seconds >= kShortestSessionTimeout && seconds <= kLongestResponseTimeout ? seconds
                                                                                           : kDefaultResponseTimeout;
}

void Driver::setPendingError(const QString &text, int code, QSqlError::ErrorType type)
{
    // Only records the outcome of the current round trip; roundTrip copies it into the driver's
    // error once the wait is over.
    m_pendingResult.set(text, code, QString());
    m_pendingErrorType = type;
}

// ---------------------------------------------------------------------------------------------------
// User interface hooks

DriverUi defaultDriverUi()
{
    // Only sessionTimeout and userAgent have defaults. With no retryPrompt hook retryPrompt
    // answers false, and with no progress hooks no window is shown.
    DriverUi ui;
    ui.sessionTimeout = [](const QString &title, const QString &message) {
        qCritical("%s: %s", qPrintable(title), qPrintable(message));
    };
    ui.userAgent = []() { return TProgramVersion::instance()->userAgent(); };
    return ui;
}

DriverUi &Driver::ui()
{
    // One set of hooks serves every driver; an application replaces them by assigning through this
    // reference.
    static DriverUi hooks = defaultDriverUi();
    return hooks;
}

bool Driver::retryPrompt(bool select)
{
    const QString title = select ? tr("Cloud network error in query") : tr("Cloud network error committing changes");
    const QString text = tr("We couldn't connect to your Cloud service.  We recommend that you try again by "
                            "clicking the Retry button?");
    const QString details = m_lastResult.message + "\n" + m_lastResult.details;
    // With no hook there is no retry.
    return ui().retryPrompt ? ui().retryPrompt(title, text, details) : false;
}

// ---------------------------------------------------------------------------------------------------
// Round trip

QDomElement Driver::createRequest(QDomDocument &document, const QString &kind)
{
    // Clearing first lets the same document, such as m_transactionDoc, be reused for a new
    // request.
    document.clear();
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(kind);
    // Every request carries the session's identity; before a session starts these come from
    // resetSession.
    root.setAttribute(QStringLiteral("version"), clientProtocolVersion);
    root.setAttribute(QStringLiteral("school"), m_session.school);
    root.setAttribute(QStringLiteral("programid"), QString::number(m_programId));
    root.setAttribute(QStringLiteral("userNum"), QString::number(m_session.userNum));
    root.setAttribute(QStringLiteral("sessionId"), m_session.sessionId);
    document.appendChild(root);
    return root;
}

QString Driver::replyHeadersText(QNetworkReply *reply)
{
    QString text;
    if (!reply)
        return text;
    // One "name: value" line per header, in the order the reply gives them.
    for (const auto &pair : reply->rawHeaderPairs()) {
        // The details can be copied to the clipboard: cookies and credentials stay out of them.
        const QByteArray name = pair.first.toLower();
        if (name == "set-cookie" || name == "cookie" || name == "authorization" || name == "proxy-authorization"
            || name == "www-authenticate" || name == "proxy-authenticate")
            continue;
        text += QString::fromUtf8(pair.first) + ": " + QString::fromUtf8(pair.second) + "\n";
    }
    return text;
}

QString Driver::sslErrorDetails() const
{
    if (m_sslErrors.isEmpty())
        return QString();
    // Lists every CA certificate of the default configuration with issuer, validity and flags, to
    // help diagnose a failed certificate check.
    QString text = "\nSSL errors:\n" + m_sslErrors.join('\n') + "\n\nCertificates:\n";
    for (const QSslCertificate &c : QSslConfiguration::defaultConfiguration().caCertificates()) {
        QString flags;
        if (c.isBlacklisted())
            flags += tr(" blacklisted");
        if (c.isNull())
            flags += tr(" null");
        text += QStringLiteral("O=%1, CN=%2 (%3 - %4)%5\n")
                    .arg(c.issuerInfo(QSslCertificate::Organization).join(", "),
                         c.issuerInfo(QSslCertificate::CommonName).join(", "), c.effectiveDate().toString(),
                         c.expiryDate().toString(), flags);
    }
    return text;
}

bool Driver::sendRequest(QDomDocument &request, QDomDocument &reply)
{
    return roundTrip(request, reply, nullptr);
}

bool Driver::roundTrip(QDomDocument &request, QDomDocument &reply, QByteArray *replyBody)
{
    // The tag names the request kind, used in error texts and in the check of the reply's tag.
    const QString kind = request.documentElement().tagName();
    // 2. One round trip at a time: a request made while another waits (or its reply is being read)
    // fails on its own; the waiting request keeps its own outcome.
    if (m_busy)
        return setError(tr("Recursive cloud request with %1, last %2").arg(kind, m_lastRequestName),
                        TTaskResult::etClientLogic, QSqlError::StatementError);
    // From here on, every return clears m_busy.
    DrvBusyScope busy(m_busy);

    // 3. The SSL error texts are this request's own (requests without an operation of their own, such
    // as the learning-platform result, would otherwise report an earlier request's).
    setLastError(QSqlError());
    m_sslErrors.clear();
    m_lastRequestName = kind;
    m_pendingResult.clear();
    m_pendingErrorType = QSqlError::NoError;

    // 4. Progress and cancelling.
    const bool mainThread = QCoreApplication::instance()
                            && QThread::currentThread() == QCoreApplication::instance()->thread();
    // Progress widgets are only touched from the application's main thread.
    bool offersCancel = false;
    QObject *shared = ui().sharedProgressWindow ? ui().sharedProgressWindow(&offersCancel) : nullptr;
    // A shared window offering Cancel keeps all events flowing during the wait, so its button can
    // be pressed. Its cancelled() signal is connected once per window object and moved when the
    // window changes.
    if (shared && offersCancel) {
        m_waitFlags = QEventLoop::AllEvents;
        if (m_connectedProgress != shared) {
            if (m_connectedProgress)
                disconnect(m_connectedProgress, SIGNAL(cancelled()), this, SLOT(networkCancelled()));
            connect(shared, SIGNAL(cancelled()), this, SLOT(networkCancelled()));
            m_connectedProgress = shared;
        }
    } else {
        // Otherwise user input is held back during the wait; a window of the driver's own is used
        // only in the main thread of a widget application.
        m_waitFlags = QEventLoop::ExcludeUserInputEvents;
        if (!shared && mainThread && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            if (!m_ownProgress && ui().createProgressWindow)
                m_ownProgress = ui().createProgressWindow(tr("Accessing server"));
            if (m_ownProgress) {
                if (ui().resetProgressWindow)
                    ui().resetProgressWindow(m_ownProgress);
                // The delay timer shows the window after one second if the wait is still running.
                m_progressDelayTimer.start();
            }
        }
    }

    // 5. Serialise; plain HTTP carries the body scrambled. Every address the driver speaks to went
    // through normalizeUrl, which gives plain HTTP to loopback hosts only.
    QByteArray body = request.toByteArray(1);
    reply.clear();
    const QUrl url(m_url, QUrl::TolerantMode);
    // Any scheme other than https, http included, counts as plain.
    const bool plain = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
    if (plain)
        scrambleData(body, tunnelKey());

    // 6.-7.
    QNetworkRequest httpRequest(url);
    const QString agent = ui().userAgent ? ui().userAgent() : QString();
    httpRequest.setHeader(QNetworkRequest::UserAgentHeader, agent.toUtf8());
    httpRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    // A reply still recorded from an earlier request is detached and released before the new one
    // takes its place.
    if (m_currentReply) {
        m_currentReply->disconnect(this);
        m_currentReply->deleteLater();
    }
    QNetworkReply *networkReply = m_network.post(httpRequest, body);
    m_currentReply = networkReply;
    // finished ends the wait through networkFinished.
    connect(networkReply, &QNetworkReply::finished, this, &Driver::networkFinished);

    // 8.-9.
    m_responseTimer.stop();
    // Restarted with the current timeout for each request.
    m_responseTimer.setInterval(m_responseTimeout * 1000);
    m_responseTimer.start();
    {
        QEventLoop loop;
        m_waitingLoop = &loop;
        // A reply that has already finished needs no wait.
        if (!networkReply->isFinished())
            loop.exec(m_waitFlags);
        // Cleared before leaving, so networkKill, networkShowProgress and networkFinished do
        // nothing once the wait is over.
        m_waitingLoop = nullptr;
    }
    m_responseTimer.stop();
    m_progressDelayTimer.stop();
    if (mainThread && m_ownProgress && ui().hideProgressWindow)
        ui().hideProgressWindow(m_ownProgress);

    // 10. Reading the reply, unless cancelled or timed out meanwhile.
    QByteArray data;
    // If a cancel or timeout already set the pending result, the reply is not read.
    if (m_pendingResult.isOk() && networkReply) {
        if (networkReply->error() != QNetworkReply::NoError) {
            setPendingError(networkReply->errorString(), TTaskResult::etNetworkError, QSqlError::ConnectionError);
            m_pendingResult.details += sslErrorDetails();
        } else {
            data = networkReply->readAll();
            // A body not starting with '<' is taken as scrambled; an unscrambled XML body passes
            // unchanged.
            if (!data.isEmpty() && data.at(0) != '<')
                unscrambleData(data, tunnelKey());
            if (data.isEmpty()) {
                setPendingError(QStringLiteral("Server response is empty."), TTaskResult::etNetworkError,
                                QSqlError::ConnectionError);
                m_pendingResult.details = "HTTP headers:\n" + replyHeadersText(networkReply) + sslErrorDetails();
            } else if (!data.startsWith("<?xml")) {
                setPendingError(QStringLiteral("Server response is not xml."), TTaskResult::etNetworkError,
                                QSqlError::ConnectionError);
                // At most 10240 bytes of the body go into the details.
                m_pendingResult.details = "HTTP headers:\n" + replyHeadersText(networkReply)
                                          + "\nBody: " + QString::fromUtf8(data.left(10240)) + sslErrorDetails();
            }
        }
    }
    // 11.
    if (networkReply) {
        // Once m_currentReply is cleared, any later signal from this reply fails the sender check
        // in networkFinished.
        networkReply->disconnect(this);
        networkReply->deleteLater();
    }
    m_currentReply = nullptr;

    // 12.
    auto fail = [this]() {
        // setError passes empty details to the result, so they are saved first and put back
        // afterwards.
        const QString details = m_pendingResult.details;
        setError(m_pendingResult.message, m_pendingResult.code, m_pendingErrorType);
        m_lastResult.details = details;
        return false;
    };
    if (!m_pendingResult.isOk())
        return fail();

    // 13.-14.
    QString parseError;
    int parseLine = 0;
    // The driver is passed in, so a cancel while the reply is parsed can show up in
    // m_pendingResult; that is checked on failure and on success alike.
    if (!parseReply(data, reply, this, &parseError, &parseLine, replyBody != nullptr)) {
        if (!m_pendingResult.isOk())
            return fail();
        return setError(QStringLiteral("invalid xml, line %1 %2").arg(parseLine).arg(parseError),
                        TTaskResult::etInvalidServerResponse, QSqlError::StatementError);
    }
    if (!m_pendingResult.isOk())
        return fail();

    const QDomElement root = reply.documentElement();
    // 15. Error replies.
    if (root.tagName().toLower() == QLatin1String("error")) {
        // A missing type, or a code below 1 or above 33, gives etInvalidServerResponse.
        int code = attributeInt(root, QStringLiteral("type"), TTaskResult::etInvalidServerResponse);
        if (code <= 0 || code > 33)
            code = TTaskResult::etInvalidServerResponse;
        const QString text = root.text();
        setError(text, code, QSqlError::StatementError);
        // A session timeout is also shown through the hook.
        if (code == TTaskResult::etSessionTimeout && ui().sessionTimeout)
            ui().sessionTimeout(tr("Cloud session timeout"), text);
        return false;
    }
    // 16.
    const QString version = root.attribute(QStringLiteral("version"));
    // Only the first two characters of the two versions must match.
    if (version.left(2) != clientProtocolVersion.left(2))
        return setError(QStringLiteral("Unexpected server version %2 in document element %1. Client version %3.")
                            .arg(root.tagName(), version, clientProtocolVersion),
                        TTaskResult::etInvalidServerResponse, QSqlError::StatementError);
    // 17.
    if (root.tagName() != kind + QLatin1String("Response"))
        return setError(QStringLiteral("'%1' unexpected response tag '%2'").arg(kind, root.tagName()),
                        TTaskResult::etInvalidServerResponse, QSqlError::StatementError);
    // 18. The outcome is this request's own, whatever happened to the driver meanwhile.
    setLastError(QSqlError());
    // The raw body, already unscrambled, is handed back so the rows of a SELECT can be streamed
    // from it.
    if (replyBody)
        *replyBody = data;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Slots

void Driver::networkCancelled()
{
    // While a round trip runs, the pending result makes roundTrip report the cancel; the driver's
    // error is set in either case.
    const QString text = tr("User cancelled");
    if (m_busy)
        setPendingError(text, TTaskResult::etUserCancelled, QSqlError::ConnectionError);
    setError(text, TTaskResult::etUserCancelled, QSqlError::ConnectionError);
    // Only a running wait is ended. The reply is detached before abort, so its finished signal
    // does not reach networkFinished; roundTrip still releases it.
    if (m_waitingLoop) {
        m_waitingLoop->quit();
        if (m_currentReply) {
            QNetworkReply *r = m_currentReply;
            r->disconnect(this);
            r->abort();
        }
    }
}

void Driver::networkShowProgress()
{
    bool offersCancel = false;
    // The driver's own window is shown only if no shared window exists and the wait is still
    // running when the delay ends.
    const bool sharedExists = ui().sharedProgressWindow && ui().sharedProgressWindow(&offersCancel);
    if (!sharedExists && m_ownProgress && m_waitingLoop)
        m_ownProgress->show();
}

void Driver::networkFinished()
{
    // A reply of an earlier, abandoned request must not end the current wait.
    if (sender() && sender() != m_currentReply.data())
        return;
    // Ends the wait; roundTrip then reads the reply.
    if (m_waitingLoop)
        m_waitingLoop->quit();
}

void Driver::networkKill()
{
    if (!m_waitingLoop)
        return;
    // Recorded as pending, so roundTrip reports etNetworkKilled instead of reading a reply.
    setPendingError(tr("Request has timed-out"), TTaskResult::etNetworkKilled, QSqlError::ConnectionError);
    // A late reply is dropped: it can neither end a later wait nor be read.
    if (m_currentReply) {
        QNetworkReply *r = m_currentReply;
        r->disconnect(this);
        r->abort();
    }
    m_waitingLoop->quit();
}

void Driver::networkSslErrors(QNetworkReply *reply, const QList<QSslError> &errors)
{
    Q_UNUSED(reply);
    for (const QSslError &e : errors) {
        const QSslCertificate c = e.certificate();
        // Each error is kept with the issuer's organisation and common name of its certificate.
        m_sslErrors.append(QStringLiteral("%1 [O: %2, CN: %3]")
                               .arg(e.errorString(), c.issuerInfo(QSslCertificate::Organization).join(", "),
                                    c.issuerInfo(QSslCertificate::CommonName).join(", ")));
    }
    // The errors are not ignored: the reply fails and the round trip reports it with code 4.
}

// ---------------------------------------------------------------------------------------------------
// Session start

QString Driver::normalizeUrl(const QString &entry, bool ssl)
{
    QString rest = entry;
    if (rest.startsWith(QLatin1String("http:")))
        rest = rest.mid(5);
    else if (rest.startsWith(QLatin1String("https:")))
        rest = rest.mid(6);
    if (!rest.startsWith(QLatin1String("//")))
        rest.prepend(QLatin1String("//"));
    // Credentials and data go in the clear only to this computer: any other host is spoken to over HTTPS.
    const QString host = QUrl(QLatin1String("http:") + rest, QUrl::TolerantMode).host();
    // The "http:" prefix is only there so QUrl can find the host of the scheme-relative text.
    if (!ssl && !isLoopbackHost(host))
        ssl = true;
    return (ssl ? QLatin1String("https:") : QLatin1String("http:")) + rest;
}

bool Driver::startSession()
{
    // 1.
    m_session.resetSession();
    // 2.-4.
    QDomDocument request;
    // The values of any earlier session were reset just before, so this request carries no old
    // session id.
    QDomElement root = createRequest(request, drvStart);
    // A token is sent instead of the login name and password.
    if (!m_token.isEmpty()) {
        root.setAttribute(QStringLiteral("loginToken"), m_token);
    } else {
        root.setAttribute(QStringLiteral("loginName"), m_session.loginName);
        root.setAttribute(QStringLiteral("password"), m_session.password);
    }
    // The screen of the active window, else the primary screen; with no screen the size sent is 0
    // x 0.
    QScreen *screen = nullptr;
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        if (QWidget *w = app->activeWindow())
            screen = w->screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect geometry = screen ? screen->geometry() : QRect();
    // devicePixelRatio needs a GUI application; a console application sends 1.
    const qreal ratio = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                            ? qApp->devicePixelRatio()
                            : 1.0;
    appendTextElement(root, QStringLiteral("monitor_width"), QString::number(geometry.width()));
    appendTextElement(root, QStringLiteral("monitor_height"), QString::number(geometry.height()));
    appendTextElement(root, QStringLiteral("device_pixel_ratio"), QString::number(ratio, 'g', 6));

    // 5. Choice of host.
    QDomDocument reply;
    bool ok = false;
    QString tried;
    if (!m_url.isEmpty()) {
        // The configured URL is tried first. A failure other than a network error ends the start,
        // since another host would not help.
        m_url = normalizeUrl(m_url, m_useSsl);
        tried = m_url;
        ok = sendRequest(request, reply);
        if (!ok && !m_lastResult.isNetworkError())
            return false;
    }
    // Token logins never try the fallback list. The URL already tried is skipped.
    if (!ok && !m_tokenMode) {
        for (const QString &entry : qAsConst(m_hostList)) {
            const QString candidate = normalizeUrl(entry, m_useSsl);
            if (candidate == tried)
                continue;
            m_url = candidate;
            ok = sendRequest(request, reply);
            if (ok)
                break;
            if (!m_lastResult.isNetworkError())
                return false;
        }
    }
    if (!ok) {
        // If nothing was sent, for example with no URL and an empty host list, the result is still
        // ok, so a general error is set here.
        if (m_lastResult.isOk())
            setError(tr("No cloud service could be reached."), TTaskResult::etNetworkError,
                     QSqlError::ConnectionError);
        return false;
    }

    // 6. One redirect.
    QDomElement replyRoot = reply.documentElement();
    const QString redirect = replyRoot.attribute(QStringLiteral("redirecturl"));
    // Only one redirect is followed; the redirected reply's own "redirecturl" is not read.
    if (!redirect.isEmpty() && redirect != m_url) {
        const QString target = normalizeUrl(redirect, m_useSsl);
        if (target != m_url) {
            m_url = target;
            if (!sendRequest(request, reply))
                return false;
            replyRoot = reply.documentElement();
        }
    }

    // 7. Version, compared as a number.
    const QString version = replyRoot.attribute(QStringLiteral("version"));
    bool numeric = false;
    // Compared as numbers, so "10" is newer than "9"; a version that is not an integer fails.
    const int versionNumber = version.toInt(&numeric);
    if (!numeric || versionNumber < minimumServerVersion.toInt())
        return setError(tr("Server version %1 is too old for this client. Version %2 is required.")
                            .arg(version, minimumServerVersion),
                        TTaskResult::etInvalidServerResponse, QSqlError::StatementError);

    // 8. Session values.
    m_session.userNum = attributeInt(replyRoot, QStringLiteral("userNum"), -2);
    // A missing "userNum" gives -2.
    m_session.sessionId = replyRoot.attribute(QStringLiteral("sessionId"));
    m_session.mediaItemSizeLimit = attributeInt(replyRoot, QStringLiteral("media_item_size_limit"), 0);
    m_session.mediaItemSizeWarningLimit = attributeInt(replyRoot, QStringLiteral("media_item_size_warning_limit"), 0);
    m_session.browserEnabled = attributeBool(replyRoot, QStringLiteral("browser_enabled"), false);
    m_session.lmsLaunchChooser = attributeBool(replyRoot, QStringLiteral("lms_launch_chooser"), false);
    // The server's timeout, within 5 to 600 seconds, applies to later round trips.
    m_responseTimeout = sessionResponseTimeout(replyRoot.attribute(QStringLiteral("response_timeout_secs")));
    // The reply may change the school's name.
    if (replyRoot.hasAttribute(QStringLiteral("school")))
        m_session.school = replyRoot.attribute(QStringLiteral("school"));
    m_session.downloadUrls.clear();
    const QDomElement urls = replyRoot.firstChildElement(QStringLiteral("download_urls"));
    for (QDomElement v = urls.firstChildElement(QStringLiteral("value")); !v.isNull();
         v = v.nextSiblingElement(QStringLiteral("value")))
        m_session.downloadUrls.append(v.text());
    const QDomElement lti = replyRoot.firstChildElement(QStringLiteral("lti_data"));
    // Kept apart from the text, so an empty element is told from an absent one.
    m_session.ltiDataPresent = !lti.isNull();
    m_session.ltiData = lti.isNull() ? QString() : lti.text();
    m_session.programs.clear();
    for (QDomElement p = replyRoot.firstChildElement(QStringLiteral("program")); !p.isNull();
         p = p.nextSiblingElement(QStringLiteral("program"))) {
        TCloudProgramInfo program;
        program.readElement(p);
        m_session.programs.append(program);
    }
    return true;
}

TCloudSessionInfo Driver::sessionInfo() const
{
    // The copy gets the URL in use, which after a fallback or redirect may differ from the
    // configured one.
    TCloudSessionInfo copy = m_session;
    copy.url = m_url;
    return copy;
}

// ---------------------------------------------------------------------------------------------------
// Statements and transactions

QString Driver::executeStatement(Result *result, const QString &statement)
{
    clearError();
    const bool select = result->selectFlag();
    // A SELECT makes its own round trip even inside a transaction.
    if (!m_inTransaction || select) {
        QDomDocument request;
        QDomElement root = createRequest(request, Names::sql);
        if (writeStatement(this, result, statement, root)) {
            QDomDocument reply;
            // The rows of a SELECT are streamed from the body into the result.
            QByteArray body;
            // Only a SELECT asks roundTrip for the raw body.
            QByteArray *rows = select ? &body : nullptr;
            bool ok = roundTrip(request, reply, rows);
            // Only a SELECT that failed with a network error is sent again: once at once, then as
            // long as the user agrees.
            if (!ok && select && m_lastResult.isNetworkError()) {
                // A SELECT changes nothing: try once more at once, then ask.
                ok = roundTrip(request, reply, rows);
                while (!ok && m_lastResult.isNetworkError() && retryPrompt(true))
                    ok = roundTrip(request, reply, rows);
            }
            if (ok && select)
                readSelectReply(result, body);
        }
    } else {
        QDomElement root = m_transactionDoc.documentElement();
        QDomElement element = m_transactionDoc.createElement(Names::sql);
        root.appendChild(element);
        // A statement that cannot be written is taken out again, so that a commit never runs it half
        // bound.
        if (!writeStatement(this, result, statement, element))
            root.removeChild(element);
    }
    // A failure with no message still gets a text naming its code; otherwise the last result's
    // message is returned.
    if (!m_lastResult.isOk() && m_lastResult.message.isEmpty())
        return tr("Cloud request failed with code %1").arg(m_lastResult.code);
    return m_lastResult.message;
}

bool Driver::beginTransaction()
{
    clearError();
    if (m_inTransaction) {
        setTransactionError(tr("begin: transaction has already begun"));
        return false;
    }
    m_inTransaction = true;
    QDomElement root = createRequest(m_transactionDoc, drvTransaction);
    // One counter per driver, zero-padded to six digits: the seventh transaction gets "000007".
    ++m_transactionCounter;
    root.setAttribute(QStringLiteral("transId"), QStringLiteral("%1").arg(m_transactionCounter, 6, 10, QLatin1Char('0')));
    return true;
}

bool Driver::commitTransaction()
{
    clearError();
    if (!m_inTransaction) {
        setTransactionError(tr("commit: transaction has not begun"));
        return false;
    }
    QDomDocument reply;
    // A resent document keeps its "transId", so the service can recognise a transaction it has applied.
    bool ok = sendRequest(m_transactionDoc, reply);
    // Retries as long as the error is a network error and the user agrees. The document is then
    // cleared and the transaction ended, whatever the outcome.
    while (!ok && m_lastResult.isNetworkError() && retryPrompt(false))
        ok = sendRequest(m_transactionDoc, reply);
    m_transactionDoc.clear();
    m_inTransaction = false;
    return m_lastResult.isOk();
}

bool Driver::rollbackTransaction()
{
    clearError();
    if (!m_inTransaction) {
        setTransactionError(tr("rollback: transaction has not begun"));
        return false;
    }
    // Nothing is sent: the statements collected since begin are dropped.
    m_transactionDoc.clear();
    m_inTransaction = false;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Replies and requests without SQL

bool Driver::readSelectReply(Result *result, const QDomDocument &reply)
{
    // The rows are read into the request's own outcome: a Cancel meanwhile stops the reader, a refused
    // second request does not.
    DrvBusyScope busy(m_busy);
    // The reader reports into the pending result, and m_busy makes any round trip asked for
    // meanwhile fail.
    m_pendingResult.clear();
    m_pendingErrorType = QSqlError::StatementError;
    if (readResultSet(m_pendingResult, result, reply.documentElement(), -1, QVariant())) {
        // A request refused while the rows were read failed on its own: this one succeeded.
        setLastError(QSqlError());
        return true;
    }
    // A cancel is reported as a connection error, any other failure as a statement error.
    const QSqlError::ErrorType type = m_pendingResult.code == TTaskResult::etUserCancelled
                                          ? QSqlError::ConnectionError
                                          : QSqlError::StatementError;
    setError(m_pendingResult.message, m_pendingResult.code, type);
    return false;
}

bool Driver::readSelectReply(Result *result, const QByteArray &body)
{
    DrvBusyScope busy(m_busy);
    m_pendingResult.clear();
    QXmlStreamReader reader(body);
    reader.setNamespaceProcessing(false);
    if (reader.readNextStartElement()
        && readResultSet(m_pendingResult, result, reader, -1, QVariant(), m_waitFlags)) {
        setLastError(QSqlError());
        return true;
    }
    // A reader that stopped without reporting anything gets an XML error naming the line.
    if (m_pendingResult.isOk())
        m_pendingResult.set(QStringLiteral("invalid xml, line %1 %2").arg(reader.lineNumber()).arg(reader.errorString()),
                            TTaskResult::etInvalidServerResponse);
    const QSqlError::ErrorType type = m_pendingResult.code == TTaskResult::etUserCancelled
                                          ? QSqlError::ConnectionError
                                          : QSqlError::StatementError;
    setError(m_pendingResult.message, m_pendingResult.code, type);
    return false;
}

bool Driver::sendLtiResult(TTaskResult &taskResult, const QString &resultText)
{
    QDomDocument request;
    QDomElement root = createRequest(request, Names::ltiresult);
    // The result text goes in as CDATA.
    appendCData(root, resultText);
    QDomDocument reply;
    if (sendRequest(request, reply))
        return true;
    // Every failure is reported, network failures included: the result has not reached the platform.
    return taskResult.set(m_lastResult);
}

bool Driver::changePassword(TTaskResult &taskResult, int userNum, const QString &password, const QString &newPassword)
{
    // Inside a transaction the change is only added to the transaction document; it is sent with
    // commitTransaction, and true is returned at once.
    if (m_inTransaction) {
        QDomElement root = m_transactionDoc.documentElement();
        QDomElement element = m_transactionDoc.createElement(Names::changepassword);
        element.setAttribute(Names::userNum, QString::number(userNum));
        element.setAttribute(Names::password, password);
        element.setAttribute(Names::newpassword, newPassword);
        root.appendChild(element);
        return true;
    }
    QDomDocument request;
    QDomElement root = createRequest(request, Names::changepassword);
    root.setAttribute(Names::userNum, QString::number(userNum));
    root.setAttribute(Names::password, password);
    root.setAttribute(Names::newpassword, newPassword);
    QDomDocument reply;
    if (sendRequest(request, reply))
        return true;
    // A network failure is a failure: the password was neither checked nor changed.
    return taskResult.set(m_lastResult);
}

bool Driver::mediaUpload(TTaskResult &taskResult, const QUuid &uuid, const QString &fileName, const QString &checksum,
                         MediaServerUploadParams *params)
{
    QDomDocument request;
    QDomElement root = createRequest(request, drvMediaUpload);
    root.setAttribute(QStringLiteral("checksum"), checksum);
    root.setAttribute(QStringLiteral("filename"), fileName);
    // A null uuid is left out of the request.
    if (!uuid.isNull())
        root.setAttribute(QStringLiteral("uuid"), uuid.toString(QUuid::WithBraces));
    QDomDocument reply;
    const bool ok = sendRequest(request, reply);
    // A failure other than a network error is reported at once. After a network error the reply
    // has no root, which the next check catches.
    if (!ok && !m_lastResult.isNetworkError())
        return taskResult.set(m_lastResult);
    const QDomElement replyRoot = reply.documentElement();
    if (replyRoot.isNull()) {
        // The network failed or timed out: keep its code, so the caller can offer a retry.
        const int code = m_lastResult.isNetworkError() ? m_lastResult.code : int(TTaskResult::etGeneralError);
        // The network error's message goes in as the third argument of set.
        return taskResult.set(QStringLiteral("invalid upload response"), code, m_lastResult.message);
    }
    if (params) {
        params->url = replyRoot.attribute(QStringLiteral("media_item_url"));
        params->token = replyRoot.attribute(QStringLiteral("media_item_token"));
        params->uuid = QUuid(replyRoot.attribute(QStringLiteral("uuid")));
    }
    return true;
}

TTaskResult Driver::loadTopicLevels(const QString &levelNumbers, const QString &tableNames, QDomDocument &reply)
{
    QDomDocument request;
    QDomElement root = createRequest(request, drvTopicLevels);
    root.setAttribute(QStringLiteral("level_nums"), levelNumbers);
    root.setAttribute(QStringLiteral("topic_tables"), tableNames);
    // The reply is filled only on success; the outcome is returned as a task result either way.
    sendRequest(request, reply);
    return m_lastResult;
}

} // namespace THttpIBase
