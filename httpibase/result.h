#pragma once
// The tunnel's query result: keeps the statement and its bound values in the framework's state, hands
// the statement to the driver, and holds the rows of a SELECT in memory.
#include <QList>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>
#include <QVector>

class QSqlDriver;

namespace THttpIBase {

class Driver;

class Result : public QSqlResult
{
public:
    // `driver` may be null: the level batch fills such results from one table of its reply.
    explicit Result(const QSqlDriver *driver);
    ~Result() override;

    // Drops the rows and the field records; the result becomes inactive, before the first row.
    void clearRows();

    // Filled by the result-set reader.
    void setFieldTemplate(const QSqlRecord &fields);
    const QSqlRecord &fieldTemplate() const { return m_template; }
    // One row: a value per field, in field order (a null value keeps its field's type).
    void appendRow(const QVector<QVariant> &row) { m_rows.append(row); }
    void appendRow(const QSqlRecord &row);
    int rowCount() const { return m_rows.size(); }

    // What the statement writer needs of the framework's bind state.
    int bindCount() const { return boundValueCount(); }
    QString bindName(int index) const { return boundValueName(index); }
    QSql::ParamType bindType(int index) const { return bindValueType(index); }
    QVariant bindValueAt(int index) const { return boundValue(index); }
    bool selectFlag() const { return isSelect(); }
    const QSqlDriver *ownDriver() const { return driver(); }

    // Marks a driverless result as a query over rows already read (the level batch).
    void markActiveQuery()
    {
        setSelect(true);
        setActive(true);
    }

    // The framework's error of this result only (does not reach the driver).
    void setOwnError(const QSqlError &error) { QSqlResult::setLastError(error); }

protected:
    void setLastError(const QSqlError &error) override;
    void setQuery(const QString &query) override;
    bool exec() override;
    bool prepare(const QString &query) override;
    QVariant data(int index) override;
    bool isNull(int index) override;
    bool reset(const QString &query) override;
    bool fetch(int index) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;

private:
    // The rows are kept as plain values; the current record is made only when someone asks for it.
    const QVector<QVariant> *currentRow() const;

    QSqlRecord m_template;
    QVector<QVector<QVariant>> m_rows;
};

} // namespace THttpIBase
