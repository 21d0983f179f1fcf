/*
 * Sets up each test's cloud database connection against a local tunnel service. It also replaces
 * the driver's user-interface hooks with lambdas that write into one shared log instead of showing
 * anything. installCloudTestUi resets that log and installs the hooks: the Retry hook answers from
 * queued answers, and each progress window it creates counts its Show events into the log. Each
 * CloudFixture takes a distinct connection name from a shared atomic counter. start() makes the
 * service listen, adds a connection to its URL with no other hosts and opens it, and the
 * destructor closes and removes that named connection.
 */
#include "cloudfixture.h"

#include <QEvent>
#include <QSqlError>

namespace velnor::test {

// This counter is shared by all fixtures, and fetchAndAddRelaxed gives each new fixture its own
// number, e.g. the first two are named cloudtest_0 and cloudtest_1.
QAtomicInt CloudFixture::s_counter;

CloudUiLog &cloudUiLog()
{
    // A function-local static gives one log for the whole run, so the hook lambdas, which capture
    // nothing, all reach the same object.
    static CloudUiLog log;
    return log;
}

namespace {

// Counts how often a progress window becomes visible.
class FixtureShowCounter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++cloudUiLog().progressShown;
        // The base implementation's result is returned, so the Show event is only counted and
        // still reaches the window.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void installCloudTestUi()
{
    CloudUiLog &log = cloudUiLog();
    // Assigning a fresh log drops the answers, records, shared window and count left by an earlier
    // test.
    log = CloudUiLog();
    THttpIBase::DriverUi &ui = THttpIBase::Driver::ui();
    ui.retryPrompt = [](const QString &title, const QString &, const QString &details) {
        CloudUiLog &l = cloudUiLog();
        l.retryTitles << title;
        l.retryDetails << details;
        // Each Retry box consumes the oldest queued answer, and with none left it answers false.
        return l.retryAnswers.isEmpty() ? false : l.retryAnswers.takeFirst();
    };
    ui.sessionTimeout = [](const QString &title, const QString &message) {
        cloudUiLog().sessionTimeouts << title + ": " + message;
    };
    ui.sharedProgressWindow = [](bool *offersCancel) -> QObject * {
        CloudUiLog &l = cloudUiLog();
        // offersCancel may be null, and then only the window is returned; an unset or destroyed
        // shared window yields null.
        if (offersCancel)
            *offersCancel = l.sharedOffersCancel;
        return l.sharedWindow.data();
    };
    ui.createProgressWindow = [](const QString &) -> QWidget * {
        auto *w = new QWidget;
        // The filter is parented to the window, so it goes away with it.
        w->installEventFilter(new FixtureShowCounter(w));
        return w;
    };
    ui.userAgent = [] { return QStringLiteral("TheorantCloud/5.1.0.0 (Test OS)"); };
}

CloudFixture::CloudFixture()
{
    name = QStringLiteral("cloudtest_%1").arg(s_counter.fetchAndAddRelaxed(1));
}

CloudFixture::~CloudFixture()
{
    if (QSqlDatabase::contains(name)) {
        {
            QSqlDatabase d = QSqlDatabase::database(name, false);
            d.close();
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
}

QSqlDatabase CloudFixture::add(const QString &host, bool ssl)
{
    db = TDatabase::addCloudConnection(name, "SCH", "anna", "pw", 2, ssl, host);
    return db;
}

QSqlDatabase CloudFixture::addToken(const QString &host, const QString &token, bool ssl)
{
    db = TDatabase::addCloudTokenConnection(name, host, token, 2, ssl);
    return db;
}

bool CloudFixture::start(QString *error)
{
    // Listening is started only if it has not been already, so a service the caller started is
    // reused.
    if (!service.server().isListening() && !service.listen()) {
        if (error)
            *error = "service does not listen";
        return false;
    }
    add(service.url());
    // Nothing beyond the test service: the built-in hosts are never tried.
    driver()->setHostList({});
    const bool ok = db.open();
    if (!ok && error)
        *error = db.lastError().text();
    return ok;
}

THttpIBase::Driver *CloudFixture::driver() const
{
    return qobject_cast<THttpIBase::Driver *>(db.driver());
}

} // namespace velnor::test
