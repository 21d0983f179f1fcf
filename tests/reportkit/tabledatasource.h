#pragma once
// A data source over rows held in memory, for the kit's tests: columns by name, a cursor before the
// first row after opening, and values that show the role they were read with (a role of 0 or more
// reads "value#role", a header role "column#role").
#include "reportkit/reportdatasource.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class TableDataSource : public RKReportDataSource
{
public:
    TableDataSource(const QString &id, const QStringList &columns, const QList<QVariantList> &rows,
                    QObject *parent = nullptr)
        : RKReportDataSource(parent), m_columns(columns), m_rows(rows)
    {
        setId(id);
    }

    int updates = 0;
    int evaluations = 0;
    // The source looks names up itself (columnIndexByName answers -2).
    bool resolvesNames = false;

    int rowCount() const override { return m_rows.size(); }
    int columnCount() const override { return m_columns.size(); }
    bool open() override
    {
        m_row = -1;
        setOpened(true);
        return true;
    }
    bool close() override
    {
        setOpened(false);
        return true;
    }
    bool first() override { return seek(0); }
    bool last() override { return seek(m_rows.size() - 1); }
    bool next() override
    {
        if (m_row + 1 >= m_rows.size())
            return false;
        ++m_row;
        return true;
    }
    bool previous() override
    {
        if (m_row <= 0)
            return false;
        --m_row;
        return true;
    }
    bool hasNext() override { return m_row + 1 < m_rows.size(); }
    bool seek(int row) override
    {
        if (row < -1 || row >= m_rows.size())
            return false;
        m_row = row;
        return true;
    }
    int size() const override { return m_rows.size(); }
    bool update() override
    {
        ++updates;
        return RKReportDataSource::update();
    }
    void evaluate(RKReportEvaluator *) override { ++evaluations; }
    QVariant value(const QString &column, bool *ok, int role) const override
    {
        return value(m_columns.indexOf(column), ok, role);
    }
    QVariant value(int column, bool *ok, int role) const override
    {
        if (column < 0 || column >= m_columns.size()) {
            if (ok)
                *ok = false;
            return QVariant();
        }
        if (role < -1)
            return QStringLiteral("%1#%2").arg(m_columns.at(column)).arg(role);
        if (!isValid())
            return QVariant();
        const QVariant raw = m_rows.at(m_row).value(column);
        return role >= 0 ? QVariant(QStringLiteral("%1#%2").arg(raw.toString()).arg(role)) : raw;
    }
    bool isValid() const override { return m_row >= 0 && m_row < m_rows.size(); }
    QString columnName(int column) const override { return m_columns.value(column); }
    int columnIndexByName(const QString &name) const override
    {
        return resolvesNames ? -2 : RKReportDataSource::columnIndexByName(name);
    }
    QVariant userFunctionValue(const QVariant &value, const QString &arguments) const override
    {
        return QStringLiteral("%1|%2").arg(value.toString(), arguments);
    }

    int row() const { return m_row; }
    // Replaces the rows; the cursor goes before the first.
    void setRows(const QList<QVariantList> &rows)
    {
        m_rows = rows;
        m_row = -1;
    }

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_row = -1;
};
