#include "support/testdatabase.h"

#include "core/taskresult.h"
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/resourcefiles.h"
#include "database/schemacache.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

namespace velnor::test {

static QAtomicInt s_counter;

QString TestDatabase::initialDatabasePath()
{
    const QString env = QString::fromLocal8Bit(qgetenv("VELNOR_INIT_DB"));
    return env.isEmpty() ? QStringLiteral(VELNOR_INIT_DB_DEFAULT) : env;
}

QString TestDatabase::databaseResourcePath()
{
    const QString env = QString::fromLocal8Bit(qgetenv("VELNOR_DATABASE_RCC"));
    return env.isEmpty() ? QStringLiteral(VELNOR_DATABASE_RCC_DEFAULT) : env;
}

TestDatabase::TestDatabase()
{
    const QString resource = databaseResourcePath();
    if (resource.isEmpty() || !QFile::exists(resource)) {
        m_error = QStringLiteral("database resource not found (VELNOR_DATABASE_RCC=%1)").arg(resource);
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_dir.errorString());
        return;
    }
    setResourceFolder(QFileInfo(resource).absolutePath());
    m_path = m_dir.path() + "/" + localDatabaseFileName;
    TTaskResult result;
    if (!TDatabase::extractDatabase(result, m_path, localDatabaseFileName, true))
        m_error = result.fullText();
}

TestDatabase::~TestDatabase()
{
    if (!m_connection.isEmpty()) {
        dropSchema(m_connection);
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QSqlDatabase TestDatabase::open()
{
    if (!m_connection.isEmpty())
        return QSqlDatabase::database(m_connection);
    m_connection = QStringLiteral("testdb_%1").arg(s_counter.fetchAndAddRelaxed(1));
    QSqlDatabase db = TDatabase::addFirebirdConnection(m_connection, TDatabase::serverHost(), m_path, firebirdUser,
                                                       TDatabase::serverHost().isEmpty() ? QString() : firebirdPassword());
    if (!db.open())
        m_error = db.lastError().text();
    return db;
}

} // namespace velnor::test
