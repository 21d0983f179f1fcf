#include "reportkit/reportdatasource.h"

#include "reportkit/reporterror.h"

#include <QSqlError>
#include <QSqlRecord>

void RKReportDataSource::reportError(int code, const QString &message) const
{
    if (m_error)
        m_error->setError(code, message);
}

RKReportSQLDataSource::~RKReportSQLDataSource()
{
    close();
}

bool RKReportSQLDataSource::open()
{
    close();
    QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
    if (!connection.isValid()) {
        reportError(1, tr("Data source %1: no connection named %2.").arg(id(), m_connectionName));
        return false;
    }
    if (!connection.isOpen()) {
        if (!connection.open()) {
            reportError(1, tr("Data source %1: %2").arg(id(), connection.lastError().text()));
            return false;
        }
        m_ownsConnection = true;
    }
    auto query = std::make_unique<QSqlQuery>(connection);
    query->setForwardOnly(true);
    if (!query->exec(m_statement)) {
        reportError(1, tr("Data source %1: %2").arg(id(), query->lastError().text()));
        if (m_ownsConnection) {
            connection.close();
            m_ownsConnection = false;
        }
        return false;
    }
    m_query = std::move(query);
    return true;
}

bool RKReportSQLDataSource::close()
{
    m_query.reset();
    if (m_ownsConnection) {
        QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
        if (connection.isValid())
            connection.close();
        m_ownsConnection = false;
    }
    return true;
}

bool RKReportSQLDataSource::next()
{
    return m_query && m_query->next();
}

int RKReportSQLDataSource::fieldCount() const
{
    return m_query ? m_query->record().count() : 0;
}

int RKReportSQLDataSource::fieldIndex(const QString &name) const
{
    return m_query ? m_query->record().indexOf(name) : -1;
}

QString RKReportSQLDataSource::fieldName(int position) const
{
    return m_query ? m_query->record().fieldName(position) : QString();
}

QVariant RKReportSQLDataSource::value(int position) const
{
    return m_query ? m_query->value(position) : QVariant();
}
