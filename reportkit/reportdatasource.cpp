/*
 * Supplies the abstract row source's default behaviour: no row or column count, no type-specific
 * attributes, generated column names, and name lookups by linear scan. keywordList, columnNames,
 * hasColumn and columnIndexByName all go through the virtual columnCount and columnName. A
 * subclass that overrides those two therefore gets consistent lookups without reimplementing them.
 * update only emits a signal, leaving the actual refill to whatever the host connects to it.
 */
#include "reportkit/reportdatasource.h"

#include "reportkit/reporterror.h"
#include "reportkit/reportutils.h"

RKReportDataSource::RKReportDataSource(QObject *parent) : QObject(parent)
{
}

RKReportDataSource::~RKReportDataSource() = default;

int RKReportDataSource::rowCount() const
{
    // -1 makes the loops in columnNames and columnIndexByName run zero times, so the base source
    // exposes no columns.
    return -1;
}

int RKReportDataSource::columnCount() const
{
    return -1;
}

bool RKReportDataSource::read(RKReportXMLReader *)
{
    return true;
}

bool RKReportDataSource::write(RKReportXMLWriter *) const
{
    return true;
}

bool RKReportDataSource::update()
{
    // The base reports success whether or not anything is connected to the signal. The foreign key
    // sent is the one set before the refresh.
    emit updateRequestFKey(m_id, m_foreignKeyValue);
    return true;
}

void RKReportDataSource::evaluate(RKReportEvaluator *)
{
}

QStringList RKReportDataSource::keywordList() const
{
    QStringList keywords;
    const QStringList names = columnNames();
    keywords.reserve(names.size());
    // For example, a source with id "orders" and columns "nr" and "date" yields "orders.nr" and
    // "orders.date".
    for (const QString &name : names)
        keywords << m_id + QLatin1Char('.') + name;
    return keywords;
}

QStringList RKReportDataSource::columnNames() const
{
    QStringList names;
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        const QString name = columnName(i);
        // Empty names are skipped, so a list position can differ from the column index when a
        // subclass returns an empty name for some column.
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QString RKReportDataSource::infoText() const
{
    return QString();
}

QString RKReportDataSource::columnName(int column) const
{
    return QStringLiteral("col%1").arg(column);
}

QString RKReportDataSource::columnTitle(int column) const
{
    return columnName(column);
}

QString RKReportDataSource::rowTitle(int) const
{
    return QString();
}

bool RKReportDataSource::columnIndexInRange(int column) const
{
    return column >= 0 && column < columnCount();
}

bool RKReportDataSource::hasColumn(const QString &name) const
{
    return columnIndexByName(name) >= 0;
}

int RKReportDataSource::columnIndexByName(const QString &name) const
{
    const int count = columnCount();
    // Names are compared exactly. When two columns share a name, the lower index wins.
    for (int i = 0; i < count; ++i)
        if (columnName(i) == name)
            return i;
    return -1;
}

bool RKReportDataSource::hasParameters() const
{
    return !m_parameters.isEmpty();
}

QHash<QString, QVariant> &RKReportDataSource::parameters()
{
    return m_parameters;
}

QVariant RKReportDataSource::userFunctionValue(const QVariant &, const QString &) const
{
    return QVariant();
}

QString RKReportDataSource::columnToolTip(int column) const
{
    return columnName(column);
}

QString RKReportDataSource::primaryKeyValue() const
{
    // Reads the plain value (role -1) of the column stored as the primary key column, which
    // defaults to 0. The relation tree passes this text to child sources as their foreign key.
    return value(m_primaryKeyColumn, nullptr, -1).toString();
}

QString RKReportDataSource::locationExpanded() const
{
    return expandedPath(m_location);
}

void RKReportDataSource::reportError(const QString &message, int code) const
{
    // Without a handler, both the message and the code are dropped.
    if (m_errorHandler)
        m_errorHandler->setError(message, code);
}
