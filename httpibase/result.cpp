/*
 * Holds a statement's result for the tunnel's SQL driver: the rows of a SELECT are kept in memory
 * as plain value vectors next to a field template, and the current record is assembled only on
 * request. Execution goes through reset, which clears the old rows and hands the statement and
 * this result to the driver's executeStatement; the result-set reader fills the template and rows
 * through setFieldTemplate and appendRow. Row access then works over the framework's position:
 * fetch moves it, and data, isNull and record read the row it points at, falling back to the
 * template's typed nulls when no row is current.
 */
#include "httpibase/result.h"

#include "httpibase/driver.h"
#include "httpibase/encoding.h"

#include <QSqlDriver>
#include <QSqlError>

namespace THttpIBase {

Result::Result(const QSqlDriver *driver) : QSqlResult(driver) {}

Result::~Result() = default;

void Result::clearRows()
{
    // The template goes too, so a new execution that returns different columns never shows the old
    // field list.
    m_template = QSqlRecord();
    m_rows.clear();
    setActive(false);
    // The framework's before-first position is negative, so currentRow yields no row until a fetch
    // succeeds.
    setAt(QSql::BeforeFirstRow);
}

void Result::setFieldTemplate(const QSqlRecord &fields)
{
    m_template = fields;
    // A template without values: null values of the fields' types.
    m_template.clearValues();
}

void Result::appendRow(const QSqlRecord &row)
{
    // Values are copied in field order; a null value keeps its field's type as the record held it.
    QVector<QVariant> values(row.count());
    for (int i = 0; i < row.count(); ++i)
        values[i] = row.value(i);
    m_rows.append(values);
}

const QVector<QVariant> *Result::currentRow() const
{
    const int position = at();
    // The framework's before-first and after-last positions are both negative, so they and any
    // position past the stored rows give null.
    return position >= 0 && position < m_rows.size() ? &m_rows.at(position) : nullptr;
}

void Result::setLastError(const QSqlError &error)
{
    QSqlResult::setLastError(error);
    // The driver's task result follows every error set on a query (also the empty one that starts each
    // execution).
    if (const QSqlDriver *d = driver()) {
        // A driverless result (the level batch) skips this, so only the result's own framework
        // error is set.
        if (auto *tunnel = qobject_cast<Driver *>(const_cast<QSqlDriver *>(d)))
            tunnel->setLastError(error);
    }
}

void Result::setQuery(const QString &query)
{
    QSqlResult::setQuery(query);
    // The flag comes from the statement text alone, e.g. "  with t as (...) select ..." counts as
    // a select, while "update ..." does not.
    setSelect(THttpIBase::isSelect(query));
}

bool Result::exec()
{
    // The bound values stay in the framework's state, so the statement writer reads them during
    // reset.
    return reset(lastQuery());
}

bool Result::prepare(const QString &query)
{
    clearRows();
    setQuery(query);
    return QSqlResult::prepare(query);
}

QVariant Result::data(int index)
{
    if (const QVector<QVariant> *row = currentRow())
        return row->value(index);
    // Without a current row, the template's typed null is returned, e.g. a null of the second
    // field's type for index 1.
    return m_template.value(index);
}

bool Result::isNull(int index)
{
    // An index outside the row counts as null rather than failing.
    if (const QVector<QVariant> *row = currentRow())
        return index < 0 || index >= row->size() || row->at(index).isNull();
    return m_template.isNull(index);
}

bool Result::reset(const QString &query)
{
    // Old rows are dropped before the driver runs, so a failing execution leaves an empty,
    // inactive result.
    clearRows();
    auto *tunnel = qobject_cast<Driver *>(const_cast<QSqlDriver *>(driver()));
    if (!tunnel) {
        setOwnError(QSqlError(QStringLiteral("reset error"), QStringLiteral("no cloud driver"),
                              QSqlError::StatementError));
        return false;
    }
    const QString message = tunnel->executeStatement(this, query);
    if (!message.isEmpty()) {
        // The driver's message becomes this result's error through setOwnError, which does not
        // pass it on to the driver.
        setOwnError(QSqlError(QStringLiteral("reset error"), message, QSqlError::StatementError));
        return false;
    }
    // Only a select becomes active; other statements succeed without rows to fetch.
    if (isSelect())
        setActive(true);
    return true;
}

bool Result::fetch(int index)
{
    // A negative index fails without moving the position, so fetchLast on no rows (index -1)
    // returns false.
    if (index < 0)
        return false;
    if (index >= m_rows.size()) {
        // Moving past the end leaves the position after the last row, which ends a next() loop.
        setAt(QSql::AfterLastRow);
        return false;
    }
    setAt(index);
    return true;
}

bool Result::fetchFirst()
{
    return fetch(0);
}

bool Result::fetchLast()
{
    return fetch(m_rows.size() - 1);
}

int Result::size()
{
    return m_rows.size();
}

int Result::numRowsAffected()
{
    // The tunnel reports no affected-row count, so this is always 0.
    return 0;
}

QSqlRecord Result::record() const
{
    // A row shorter than the template leaves the remaining fields as the template's typed nulls.
    QSqlRecord record = m_template;
    if (const QVector<QVariant> *row = currentRow()) {
        for (int i = 0; i < row->size() && i < record.count(); ++i)
            record.setValue(i, row->at(i));
    }
    return record;
}

} // namespace THttpIBase
