#include "support/testdatabase.h"

#include <QAtomicInt>
#include <QFile>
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
    const QString source = initialDatabasePath();
    if (source.isEmpty() || !QFile::exists(source)) {
        m_error = QStringLiteral("initial database not found (VELNOR_INIT_DB=%1)").arg(source);
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_dir.errorString());
        return;
    }
    m_path = m_dir.path() + "/velnor5.fdb";
    if (!QFile::copy(source, m_path)) {
        m_error = QStringLiteral("could not copy %1 to %2").arg(source, m_path);
        return;
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TestDatabase::~TestDatabase()
{
    if (!m_connection.isEmpty()) {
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
    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", m_connection);
    db.setDatabaseName(m_path);
    db.setUserName("SYSDBA");
    db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    if (!db.open())
        m_error = db.lastError().text();
    return db;
}

} // namespace velnor::test
