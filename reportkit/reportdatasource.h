#pragma once
// Report data sources: a source has an id by which report fields refer to it and reports failures
// into the run's error object. The SQL source runs a statement on a named connection of the program.
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>

class RKReportError;

class RKReportDataSource : public QObject
{
    Q_OBJECT
public:
    explicit RKReportDataSource(QObject *parent = nullptr) : QObject(parent) {}
    ~RKReportDataSource() override = default;

    void setId(const QString &id) { m_id = id; }
    QString id() const { return m_id; }
    void setErrorHandler(RKReportError *error) { m_error = error; }
    RKReportError *errorHandler() const { return m_error; }

    virtual bool open() = 0;
    virtual bool close() = 0;
    virtual bool next() = 0;
    virtual int fieldCount() const = 0;
    virtual int fieldIndex(const QString &name) const = 0;
    virtual QString fieldName(int position) const = 0;
    virtual QVariant value(int position) const = 0;

protected:
    void reportError(int code, const QString &message) const;

private:
    QString m_id;
    RKReportError *m_error = nullptr;
};

class RKReportSQLDataSource : public RKReportDataSource
{
    Q_OBJECT
public:
    explicit RKReportSQLDataSource(QObject *parent = nullptr) : RKReportDataSource(parent) {}
    ~RKReportSQLDataSource() override;

    // The statement and the program connection it runs on.
    void setStatement(const QString &statement) { m_statement = statement; }
    QString statement() const { return m_statement; }
    void setConnectionName(const QString &name) { m_connectionName = name; }
    QString connectionName() const { return m_connectionName; }

    bool open() override;
    bool close() override;
    bool next() override;
    int fieldCount() const override;
    int fieldIndex(const QString &name) const override;
    QString fieldName(int position) const override;
    QVariant value(int position) const override;

    // The open query (null when closed): its next steps through the rows, its last error tells a
    // failed fetch.
    QSqlQuery *query() const { return m_query.get(); }
    bool isOpen() const { return m_query != nullptr; }

private:
    QString m_statement;
    QString m_connectionName;
    std::unique_ptr<QSqlQuery> m_query;
    bool m_ownsConnection = false;
};
