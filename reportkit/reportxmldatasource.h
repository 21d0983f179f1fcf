#pragma once
// Rows of a small XML data document ("datasource" with "columns"/"column", "row"/"d", and
// "parameters"/"d id=..." for report parameters) kept in memory. The document comes from the
// definition, a parameter, a file or an HTTP download; one document may hold several sources, each
// reading only the "datasource" element with its own id.
#include "reportkit/reportdatasource.h"

#include <QList>
#include <QStringList>

class QXmlStreamReader;

class RKReportXMLDataSource : public RKReportDataSource
{
    Q_OBJECT
public:
    explicit RKReportXMLDataSource(QObject *parent = nullptr);

    int rowCount() const override { return m_rows.size(); }
    int columnCount() const override { return m_columnNames.size(); }
    bool open() override;
    bool close() override;
    bool first() override;
    bool last() override;
    bool next() override;
    bool previous() override;
    bool hasNext() override;
    bool seek(int row) override;
    int size() const override { return m_rows.size(); }
    QVariant value(const QString &column, bool *ok = nullptr, int role = -1) const override;
    QVariant value(int column, bool *ok = nullptr, int role = -1) const override;
    bool isValid() const override;
    void evaluate(RKReportEvaluator *evaluator) override;
    QStringList keywordList() const override;
    QStringList columnNames() const override { return m_columnNames; }
    QString columnName(int column) const override { return m_columnNames.value(column); }
    int columnIndexByName(const QString &name) const override;

    void clearRows() { m_rows.clear(); }

private:
    enum State { Closed = 0, InParameters = 1, InDataSources = 3, InDataSource = 4, InColumns = 5, InColumn = 6,
                 InRow = 7 };
    bool parse(QXmlStreamReader &reader);

    int m_state = Closed;
    QStringList m_columnNames;
    QList<QStringList> m_rows;
    QStringList m_row;
};
