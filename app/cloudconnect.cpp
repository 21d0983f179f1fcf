// The cloud sign-in of the start-up object: opening the tunnel connection and checking what the
// cloud service answered.
#include "app/contentupdate.h"
#include "app/programstartup.h"
#include "app/smallfiledownload.h"
#include "core/cloudsessioninfo.h"
#include "core/programsettings.h"
#include "core/programversion.h"
#include "database/database.h"
#include "httpibase/driver.h"
#include "ui/messageroutines.h"

#include <QUrl>

// The fixed download page; checkCloudConnection adds the reply's school code to it as a query
// parameter.
QString TProgramStartup::cloudDownloadAddress()
{
    return QStringLiteral("https://www.velnorsoftware.com/cloudsupport/download/");
}

namespace cloudconnect_detail {
// A function-local static, so setBrowserContentAddress can replace the address before
// checkCloudConnection reads it.
QString &browserContentAddress()
{
    static QString address = QStringLiteral("https://www.velnorsoftware.com/support/browser_content.json");
    return address;
}
} // namespace cloudconnect_detail

QString TProgramStartup::browserContentAddress()
{
    return cloudconnect_detail::browserContentAddress();
}

void TProgramStartup::setBrowserContentAddress(const QString &address)
{
    cloudconnect_detail::browserContentAddress() = address;
}

// Sets contactInstructorOnError, registers the cloud connection under connectionName with the
// edition, SSL choice and host from the settings, then leaves opening and checking to
// checkCloudConnection. The handle is replaced even when the check fails.
bool TProgramStartup::connectCloud(QSqlDatabase &handle, QWidget *parent, const QString &connectionName,
                                   const QString &school, const QString &userName, const QString &password,
                                   const QSqlDatabase &local)
{
    TProgramSettings *settings = TProgramSettings::instance();
    settings->contactInstructorOnError = true;
    handle = TDatabase::addCloudConnection(connectionName, school, userName, password, settings->appNum(),
                                           settings->cloudV2UseSSL, settings->cloudHost);
    return checkCloudConnection(handle, parent, local);
}

// Same as connectCloud, but with a cloud address and a token in place of school, user name and
// password; the cloud host setting is not passed.
bool TProgramStartup::connectCloudWithToken(QSqlDatabase &handle, QWidget *parent, const QString &connectionName,
                                            const QString &cloudAddress, const QString &token,
                                            const QSqlDatabase &local)
{
    TProgramSettings *settings = TProgramSettings::instance();
    settings->contactInstructorOnError = true;
    handle = TDatabase::addCloudTokenConnection(connectionName, cloudAddress, token, settings->appNum(),
                                                settings->cloudV2UseSSL);
    return checkCloudConnection(handle, parent, local);
}

void TProgramStartup::showCloudLoginFailure(QWidget *parent, const TTaskResult &result)
{
    const TProgramSettings *settings = TProgramSettings::instance();
    const QString title = tr("Cloud service not available");
    const QString name = settings->programName();
    // Server texts are shown as they read, never interpreted as markup.
    const QString message = velnor::ui::isProgramRichText(result.message)
                                ? QStringLiteral("<html><body>") + result.message.toHtmlEscaped()
                                      + QStringLiteral("</body></html>")
                                : result.message;
    // Codes 1 and 17 show the server's message; 4 lists network checks with the task details; 8
    // and 12 show the wrong-credentials box; 9 and 11 show the server text unless it is the
    // placeholder EMPTY; 25, 28 and 29 have fixed texts. Any other code gets the generic failure
    // with the task details.
    switch (result.code) {
    case 1:
    case 17:
        showErrorBox(parent, title, message, false);
        break;
    case 4:
        showTaskErrorBox(parent, title,
                         tr("%1 couldn't connect to your Cloud service, please check the following items and try again "
                            "later:")
                                 .arg(name)
                             + QStringLiteral("\n\n") + tr("- internet connection is working correctly in your browser,")
                             + QStringLiteral("\n")
                             + tr("- firewall or parental controls are allowing %1 access to the internet,").arg(name)
                             + QStringLiteral("\n")
                             + tr("- proxy server configuration (generally only on school networks)."),
                         result, false);
        break;
    case 8:
    case 12:
        showErrorBox(parent, tr("Login"), tr("Your school code, user name or password are incorrect!"), false);
        break;
    case 9:
        showErrorBox(parent, title,
                     result.message == QLatin1String("EMPTY")
                         ? tr("School code %1 is disabled.").arg(settings->cloudSchool)
                         : message,
                     false);
        break;
    case 11:
        showErrorBox(parent, title,
                     result.message == QLatin1String("EMPTY")
                         ? tr("Program %1 is disabled for school code %2.").arg(name, settings->cloudSchool)
                         : message,
                     false);
        break;
    case 25:
        showErrorBox(parent, title,
                     QStringLiteral("Student logins disabled at school %1 for program %2.")
                         .arg(settings->cloudSchool, name),
                     false);
        break;
    case 28:
        showErrorBox(parent, title, tr("Your account is disabled."), false);
        break;
    case 29:
        showErrorBox(parent, title, tr("Your account has been disabled."), false);
        break;
    default:
        showTaskErrorBox(parent, title, tr("%1 couldn't connect to your Cloud service, please try again later.").arg(name),
                         result, false);
        break;
    }
}

bool TProgramStartup::checkCloudConnection(QSqlDatabase &handle, QWidget *parent, const QSqlDatabase &local)
{
    TProgramSettings *settings = TProgramSettings::instance();
    settings->applyProxy();
    TTaskResult result;
    TCloudSessionInfo session;
    // Only a cloud driver can report the login result and session; without one, nothing is opened
    // and the sign-in fails with code 18.
    if (THttpIBase::Driver *driver = TDatabase::cloudDriver(handle)) {
        handle.open();
        result.set(driver->lastResult());
        session = driver->sessionInfo();
    } else {
        result.set(tr("No database driver for cloud connection."), 18, QString());
    }
    if (!result.isOk()) {
        // The saved cloud hosts stay: a failed or refused login is no reason to forget them.
        if (result.message.isEmpty())
            result.set(tr("Error type %1 received without error message.").arg(result.code), 16, QString());
        // An error without a message gets one naming its code and becomes code 16. Example: code 9
        // with no message turns into code 16, "Error type 9 received without error message.", and
        // takes the default branch.
        showCloudLoginFailure(parent, result);
        return false;
    }
    // Both start at -1 until readVersions fills them.
    int cloudVersion = -1, contentVersion = -1;
    if (!TDatabase::readVersions(result, handle, cloudVersion, contentVersion)) {
        showTaskErrorBox(parent, tr("Cloud Service Error"), tr("Cannot get cloud service version."), result, true);
        return false;
    }
    // The school code of the reply goes into the link percent-encoded, never as markup.
    const QString link = (cloudDownloadAddress() + QStringLiteral("?schoolcode=")
                          + QString::fromLatin1(QUrl::toPercentEncoding(session.school)))
                             .toHtmlEscaped();
    // The link target carries the school code while the visible text is the bare address; both are
    // escaped because they sit inside an html message.
    const QString shown = cloudDownloadAddress().toHtmlEscaped();
    const QString name = settings->programName();
    // The cloud's database version must equal this program's; a lower or a higher one each gets
    // its own download message and ends the sign-in.
    if (cloudVersion < TProgramStartup::databaseVersion) {
        showErrorBox(parent, tr("Cloud Service Error"),
                     QStringLiteral("<html><body>")
                         + tr("You have a later version of %1 than your cloud service supports.<p>Your cloud service "
                              "needs to be upgraded to suit this version of %1 (%2).<p>Download the correct version of "
                              "%1 for your cloud service from <a href=\"%3\">%4</a>.<p>")
                               .arg(name, TProgramVersion::instance()->shortVersion().toHtmlEscaped(), link, shown)
                         + QStringLiteral("</body></html>"),
                     false);
        return false;
    }
    if (cloudVersion > TProgramStartup::databaseVersion) {
        showErrorBox(parent, tr("Cloud Service Error"),
                     QStringLiteral("<html><body>")
                         + tr("Your cloud service requires a later version of %1.<p>Download the correct version of %1 "
                              "for your cloud service from <a href=\"%2\">%3</a>.<p>")
                               .arg(name, link, shown)
                         + QStringLiteral("</body></html>"),
                     false);
        return false;
    }
    // The session reaches the settings only once the database versions agree, before the content
    // checks, which can still end the sign-in with false.
    settings->takeCloudSession(session);
    const int localContent = settings->localContentVersion;
    // Example: local content 12 with cloud content 10 fails here; cloud content 14 updates the
    // local database to 14; equal versions skip both checks.
    if (contentVersion < localContent) {
        showTaskErrorBox(parent, tr("Cloud Service Error"),
                         tr("Cloud content version %1, precedes local content version %2.")
                             .arg(contentVersion)
                             .arg(localContent),
                         result, true);
        return false;
    }
    if (contentVersion > localContent) {
        // The content update works on the local database connection, not the cloud one.
        TContentUpdate update(parent, local);
        result = update.run(contentVersion);
        if (!result.isOk()) {
            showTaskErrorBox(parent, tr("Cloud Service Error"), tr("An error has occurred while updating content."),
                             result, true);
            return false;
        }
    }
    // A failed download leaves its error in result, and a failed load does too, since the load's
    // return value is ignored and only result is checked afterwards.
    if (settings->needsBrowserContent()) {
        QByteArray bytes;
        if (TGetSmallFileFromUrl::getFile(result, parent, tr("Checking browser content"), browserContentAddress(),
                                          bytes))
            (void)settings->loadBrowserContent(result, bytes);
        if (!result.isOk()) {
            showTaskErrorBox(parent, tr("Cloud Service Error"), tr("An error has occurred while fetching browser content."),
                             result, true);
            return false;
        }
    }
    return true;
}
