/*
 * Raises the connection's content version, one version at a time, from the version the settings
 * record up to a target. run loads the program-information document if it is not already loaded.
 * It reads the content range allowed for the program's database version, checks the current and
 * target versions against that range, and then loops. For each next version it downloads the named
 * package and passes it to applyUpdate. applyUpdate applies the package through the database layer
 * and checks the version the database then reports before it writes that version to the settings.
 * m_result carries the outcome, and the cancel slot puts code 1 into it.
 */
#include "app/contentupdate.h"

#include "app/checkupdate.h"
#include "app/programstartup.h"
#include "core/programsettings.h"
#include "database/database.h"
#include "database/versionsfile.h"

TContentUpdate::TContentUpdate(QWidget *parent, const QSqlDatabase &database)
    : TLongRunningTask(true, parent, tr("Processing content updates"), false, 1, 0), m_database(database),
      m_parent(parent)
{
    // progressForm() may be null; the form is widened, shown and connected to cancelling only when
    // one exists.
    if (TProgressForm *form = progressForm()) {
        form->setMinimumWidth(300);
        form->show();
        connect(form, &TProgressForm::cancelled, this, &TContentUpdate::update_cancelled);
    }
}

TContentUpdate::~TContentUpdate() = default;

void TContentUpdate::update_cancelled()
{
    // Cancelling only records a result. run looks at m_result only after a step has been applied,
    // so the step under way finishes first.
    m_result.set(QString(), 1, QString());
}

TTaskResult TContentUpdate::run(int targetVersion)
{
    TProgramSettings *settings = TProgramSettings::instance();
    const int databaseVersion = TProgramStartup::databaseVersion;
    m_currentVersion = settings->localContentVersion;
    // The document is fetched only when it does not already hold program information; a failed
    // fetch returns the fetch's own result.
    if (!isProgramInfo(versionsDocument)) {
        TTaskResult fetched;
        if (!TGetProgramVersions::fetch(fetched, m_parent, tr("Checking for updates")))
            return fetched;
    }
    int minimum = 0, maximum = 0;
    const bool found = dbVersionContentRange(versionsDocument, databaseVersion, minimum, maximum);
    // With no entry for this database version the range is forced to 0 to 0, and the check below
    // fails.
    if (!found) {
        minimum = 0;
        maximum = 0;
    }
    // A maximum of 0 or less allows a single version. Range 5 to 8 accepts a current version from
    // 5 to 8, while range 5 to 0 accepts only 5.
    const bool fits = found && m_currentVersion >= minimum
                      && (maximum > 0 ? m_currentVersion <= maximum : m_currentVersion == minimum);
    if (!fits) {
        m_result.set(tr("Internal error: Content version %1 does not match the range of %2 to %3 for database version %4.")
                         .arg(m_currentVersion)
                         .arg(minimum)
                         .arg(maximum)
                         .arg(databaseVersion),
                     16, QString());
        return m_result;
    }
    // Range 5 to 8 with current 6: a target of 0 becomes 8, a target of 7 is kept, and a target of
    // 9 or 5 is an error.
    if (targetVersion <= 0) {
        targetVersion = maximum > 0 ? maximum : minimum;
    } else if ((maximum > 0 && targetVersion > maximum) || (maximum <= 0 && targetVersion != minimum)
               || targetVersion < m_currentVersion) {
        m_result.set(tr("Internal error: To-version %1 does not match the range of %2 to %3 for database version %4.")
                         .arg(targetVersion)
                         .arg(minimum)
                         .arg(maximum)
                         .arg(databaseVersion),
                     16, QString());
        return m_result;
    }
    m_targetVersion = targetVersion;
    while (m_currentVersion < m_targetVersion) {
        const int next = m_currentVersion + 1;
        const QString url = contentVersionUrl(versionsDocument, next);
        if (url.isEmpty()) {
            // A version without a package is passed over without a message: the next package brings
            // the database to its own version (applyUpdate checks that it does), and until one has
            // the settings keep the last version that was applied.
            m_currentVersion = next;
            continue;
        }
        QByteArray bytes;
        QUrl source;
        TTaskResult downloaded;
        if (!TGetSmallFileFromUrl::getFile(downloaded, m_parent, tr("Getting content update %1").arg(next), url, bytes,
                                           &source)) {
            m_result.set(downloaded);
            break;
        }
        // The version is advanced before applyUpdate because the database layer is given the
        // version being applied. applyUpdate steps it back when the apply or the check fails.
        m_currentVersion = next;
        if (!applyUpdate(bytes, source))
            break;
        // Stops on a result that is not OK, such as the one set by a cancel, even though the step
        // succeeded.
        if (!m_result.isOk())
            break;
    }
    return m_result;
}

// Returns false with m_result holding the error. m_currentVersion ends at the last version that
// was applied and confirmed, or at the new version if reading the versions fails.
bool TContentUpdate::applyUpdate(const QByteArray &bytes, const QUrl &source)
{
    const QString error = TDatabase::applyContentUpdate(m_database, m_currentVersion, bytes, source,
                                                        TProgressForm::exists() ? TProgressForm::shared() : nullptr);
    if (!error.isEmpty()) {
        // The package did not take, so the current version goes back to the last one applied.
        m_currentVersion -= 1;
        return m_result.set(error, 16, QString());
    }
    int databaseVersion = -1, contentVersion = -1;
    TTaskResult read;
    if (!TDatabase::readVersions(read, m_database, databaseVersion, contentVersion))
        return m_result.set(read);
    if (contentVersion != m_currentVersion) {
        const int applied = m_currentVersion;
        // The settings keep the last version that was applied and verified.
        m_currentVersion = applied - 1;
        return m_result.set(tr("Applying content update %1 has left the database with value %2.")
                                .arg(applied)
                                .arg(contentVersion),
                            16, QString());
    }
    // The settings are written only after the database confirms the version.
    TProgramSettings::instance()->localContentVersion = m_currentVersion;
    return true;
}
