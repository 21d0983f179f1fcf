/*
 * Saves a settings page's columns by comparing the live settings object with a snapshot taken at
 * construction. The chosen columns are written and committed inside one transaction. On any
 * failure the snapshot's values for those columns are copied back before the caller learns the
 * outcome.
 */
#include "adminframework/settingssave.h"

#include "database/sqlquery.h"
#include "ui/messageroutines.h"

#include <QCoreApplication>

// The snapshot is taken here, so the object must be built before the page copies its controls into
// the settings; built afterwards, changed() would compare the edited object with itself and report
// nothing.
TSettingsSave::TSettingsSave(const QStringList &columns)
    : m_columns(columns), m_before(*TProgramSettings::instance())
{
}

bool TSettingsSave::changed() const
{
    return TProgramSettings::instance()->databaseColumnsDiffer(m_before, m_columns);
}

void TSettingsSave::restore() const
{
    TProgramSettings::instance()->copyDatabaseColumns(m_before, m_columns);
}

bool TSettingsSave::write(TTaskResult &result, const QSqlDatabase &connection, bool *commitFailed) const
{
    if (commitFailed)
        *commitFailed = false;
    bool ok = false;
    {
        TTransaction transaction(connection);
        if (!transaction.isActive()) {
            result.setSqlError(QStringLiteral("Transaction could not be started: ") + transaction.beginError(), QString());
        } else if (TProgramSettings::instance()->saveDatabaseColumns(result, connection, m_columns)) {
            ok = transaction.commit(result);
            if (!ok && commitFailed)
                *commitFailed = true;
        }
    }
    // Every failure path ends here: a transaction that would not start, a failed column write, or
    // a failed commit.
    if (!ok)
        restore();
    return ok;
}

TSettingsSave::Outcome TSettingsSave::save(const IMessageRoutines &messages, const QSqlDatabase &connection,
                                           const QString &saveText, const QString &commitText, bool mayLeave) const
{
    if (!changed())
        return Unchanged;
    TTaskResult result;
    bool commitFailed = false;
    if (write(result, connection, &commitFailed))
        return Saved;
    // commitFailed is true only when the columns were written but the commit failed, and it picks
    // commitText over saveText.
    messages.showTaskError(commitFailed ? commitText : saveText, result);
    if (mayLeave && messages.askQuestion(leaveQuestion()))
        return Discarded;
    return Failed;
}

QString TSettingsSave::leaveQuestion()
{
    return QCoreApplication::translate("TSettingsSave", "Your changes have not been saved.  Close without saving them?");
}
