#include "reportkit/reportsqldatasource.h"

#include <QSqlError>
#include <QSqlRecord>

RKReportSQLDataSource::RKReportSQLDataSource(QObject *parent) : RKReportDataSource(parent)
{
    setDataSourceType(SqlSource);
    setLocationType(StaticLocation);
}

RKReportSQLDataSource::~RKReportSQLDataSource()
{
    close();
}

bool RKReportSQLDataSource::open()
{
    close();
    QSqlDatabase connection = QSqlDatabase::database(connectionID(), false);
    if (!connection.isValid()) {
        reportError(tr("Data source %1: no connection named %2.").arg(id(), connectionID()), 1);
        return false;
    }
    if (!connection.isOpen()) {
        if (!connection.open()) {
            reportError(tr("Data source %1: %2").arg(id(), connection.lastError().text()), 1);
            return false;
        }
        m_ownsConnection = true;
    }
    auto query = std::make_unique<QSqlQuery>(connection);
    query->setForwardOnly(true);
    if (!query->exec(m_statement)) {
        reportError(tr("Data source %1: %2").arg(id(), query->lastError().text()), 1);
        if (m_ownsConnection) {
            connection.close();
            m_ownsConnection = false;
        }
        return false;
    }
    m_query = std::move(query);
    setOpened(true);
    return true;
}

bool RKReportSQLDataSource::close()
{
    m_query.reset();
    setOpened(false);
    if (m_ownsConnection) {
        QSqlDatabase connection = QSqlDatabase::database(connectionID(), false);
        if (connection.isValid())
            connection.close();
        m_ownsConnection = false;
    }
    return true;
}

int RKReportSQLDataSource::rowCount() const
{
    return size();
}

int RKReportSQLDataSource::size() const
{
    return m_query ? m_query->size() : 0;
}

bool RKReportSQLDataSource::first()
{
    return m_query && m_query->first();
}

bool RKReportSQLDataSource::last()
{
    return m_query && m_query->last();
}

bool RKReportSQLDataSource::next()
{
    return m_query && m_query->next();
}

bool RKReportSQLDataSource::previous()
{
    return m_query && m_query->previous();
}

bool RKReportSQLDataSource::hasNext()
{
    if (!m_query || m_query->isForwardOnly())
        return false;
    if (!m_query->next())
        return false;
    m_query->previous();
    return true;
}

bool RKReportSQLDataSource::seek(int row)
{
    if (row < -1)
        return true;
    return m_query && m_query->seek(row);
}

bool RKReportSQLDataSource::isValid() const
{
    return m_query && m_query->isValid();
}

int RKReportSQLDataSource::columnCount() const
{
    return m_query ? m_query->record().count() : -1;
}

int RKReportSQLDataSource::columnIndexByName(const QString &name) const
{
    return m_query ? m_query->record().indexOf(name) : -1;
}

bool RKReportSQLDataSource::hasColumn(const QString &name) const
{
    return m_query && m_query->record().contains(name);
}

bool RKReportSQLDataSource::columnIndexInRange(int column) const
{
    return m_query && column >= 0 && column < m_query->record().count();
}

QString RKReportSQLDataSource::columnName(int column) const
{
    return m_query ? m_query->record().fieldName(column) : QString();
}

QVariant RKReportSQLDataSource::value(const QString &column, bool *ok, int role) const
{
    const int index = columnIndexByName(column);
    if (index < 0) {
        if (ok)
            *ok = false;
        return QVariant();
    }
    return value(index, ok, role);
}

QVariant RKReportSQLDataSource::value(int column, bool *ok, int role) const
{
    if (!m_query)
        return QVariant();
    if (role == -5)
        return columnName(column);
    if (ok)
        *ok = true;
    return m_query->isValid() ? m_query->value(column) : QVariant();
}
