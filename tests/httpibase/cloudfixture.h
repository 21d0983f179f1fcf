#pragma once
// A cloud connection on a test tunnel service, with the driver's user-interface hooks answered by the
// test: the Retry box from a list of answers, the fatal session box recorded, progress windows counted.
#include "tunnelservice.h"

#include "database/database.h"
#include "httpibase/driver.h"

#include <QAtomicInt>
#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace velnor::test {

// Records what the driver asked of the user interface.
struct CloudUiLog
{
    QList<bool> retryAnswers; // answers for the next Retry boxes (No when empty)
    QStringList retryTitles;
    QStringList retryDetails;
    QStringList sessionTimeouts;
    QPointer<QObject> sharedWindow; // returned as the shared progress window when set
    bool sharedOffersCancel = true;
    int progressShown = 0;
};

CloudUiLog &cloudUiLog();
// Installs the test hooks (once) and clears the log.
void installCloudTestUi();

class CloudFixture
{
public:
    CloudFixture();
    ~CloudFixture();

    TunnelService service;
    QSqlDatabase db;
    QString name;

    // Adds the connection (user "anna", password "pw", school "SCH", edition 2) without opening it.
    QSqlDatabase add(const QString &host, bool ssl = false);
    QSqlDatabase addToken(const QString &host, const QString &token, bool ssl = false);
    // Starts the service (plain HTTP) and opens a connection to it.
    bool start(QString *error = nullptr);
    THttpIBase::Driver *driver() const;

private:
    static QAtomicInt s_counter;
};

} // namespace velnor::test
