#pragma once
// The data source of type "sql": one statement on a database connection of the application, named by
// the connection id, served row by row from its query.
#include "reportkit/reportdatasource.h"

#include <QSqlQuery>
#include <memory>

class RKReportSQLDataSource : public RKReportDataSource
{
    Q_OBJECT
public:
    explicit RKReportSQLDataSource(QObject *parent = nullptr);
    ~RKReportSQLDataSource() override;

    // The text that is executed.
    void setStatement(const QString &statement) { m_statement = statement; }
    QString statement() const { return m_statement; }

    int rowCount() const override;
    int columnCount() const override;
    bool open() override;
    bool close() override;
    bool first() override;
    bool last() override;
    bool next() override;
    bool previous() override;
    bool hasNext() override;
    bool seek(int row) override;
    int size() const override;
    QVariant value(const QString &column, bool *ok = nullptr, int role = -1) const override;
    QVariant value(int column, bool *ok = nullptr, int role = -1) const override;
    bool isValid() const override;
    QString columnName(int column) const override;
    bool columnIndexInRange(int column) const override;
    bool hasColumn(const QString &name) const override;
    int columnIndexByName(const QString &name) const override;

    // The open query (null when closed): its next steps through the rows, its last error tells a
    // failed fetch.
    QSqlQuery *query() const { return m_query.get(); }

private:
    QString m_statement;
    std::unique_ptr<QSqlQuery> m_query;
    bool m_ownsConnection = false;
};
