#pragma once
// The data source of type "sql": one SELECT (or WITH) statement served row by row from its query.
//
// Connection: "internal" uses a connection the application opened, named by the connection id (Qt's
// default connection when empty), opened on demand and left open; "external" opens a connection of
// its own named connectionName() ("connID_sourceId") from the definition's driver, host, database,
// user, password and port, and removes it again on close.
//
// Statement: evaluate() builds it from the source text with its "$P{" and then "$D{"
// references replaced. Only one SELECT or WITH statement runs (leading white space and comments
// skipped); anything else is refused with "Not a valid SQL statement: %1". "{ID}" and "{PK}" stand
// for the foreign key value of a child source, which is bound to the query as a value (inside a
// longer string literal it is inserted with its apostrophes doubled), so data never becomes SQL.
//
// Stepping: normal mode scrolls the query; next at the end and previous at the start return false
// and stay on the last / first row. Forward-only mode ("fwOnly") keeps one row of history, so one
// previous works after a next (a group change looks back one row).
//
// Rows: size() and rowCount() are the driver's count when it reports one; otherwise normal mode
// counts the cached result when it opens (the query then stands before the first row again), and
// forward-only mode answers -1 until it knows: 0 after a first fetch that found nothing, the number
// of rows once the end was reached.
#include "reportkit/reportdatasource.h"

#include <QSqlRecord>
#include <QString>

#include <memory>

class QSqlDatabase;
class QSqlQuery;

class RKReportSQLDataSource : public RKReportDataSource
{
    Q_OBJECT
public:
    explicit RKReportSQLDataSource(QObject *parent = nullptr);
    ~RKReportSQLDataSource() override;

    int rowCount() const override;
    int columnCount() const override;
    // "connection", "connID", the external settings, "fwOnly", "connOpt",
    // "forceUpdateOnStepBackRel" and (read only) "recordFilter".
    bool read(RKReportXMLReader *reader) override;
    bool write(RKReportXMLWriter *writer) const override;
    // False when open already or when the source text is empty.
    bool open() override;
    bool close() override;
    bool first() override;
    bool last() override;
    bool next() override;
    bool previous() override;
    bool hasNext() override;
    // A row below -1 succeeds without moving.
    bool seek(int row) override;
    int size() const override;
    // Runs the statement again (a child's new foreign key) or opens the source.
    bool update() override;
    // The columns "0" and "1" read the text "0".
    QVariant value(const QString &column, bool *ok = nullptr, int role = -1) const override;
    QVariant value(int column, bool *ok = nullptr, int role = -1) const override;
    bool isValid() const override;
    void evaluate(RKReportEvaluator *evaluator) override;
    // Taken from the statement text without running it: the words before "from", less "select",
    // "as", "show", repeats and words starting with a digit.
    QStringList columnNames() const override;
    QString columnName(int column) const override;
    bool columnIndexInRange(int column) const override;
    bool hasColumn(const QString &name) const override;
    int columnIndexByName(const QString &name) const override;

    // The open query (null when closed).
    QSqlQuery *query() const { return m_query.get(); }
    QString host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    QString databaseName() const { return m_databaseName; }
    // "{FILE}" in the name makes it an absolute file path from the current folder.
    void setDatabaseName(const QString &name) { m_databaseName = name; }
    QString userName() const { return m_userName; }
    void setUserName(const QString &name) { m_userName = name; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    QString port() const { return m_port; }
    void setPort(const QString &port) { m_port = port; }
    // Qt SQL driver of an external connection.
    QString driver() const { return m_driver; }
    void setDriver(const QString &driver) { m_driver = driver; }
    QString connectOptions() const { return m_connectOptions; }
    void setConnectOptions(const QString &options) { m_connectOptions = options; }
    // The text that is executed.
    QString statement() const { return m_statement; }
    void setStatement(const QString &statement) { m_statement = statement; }
    bool isForwardOnly() const { return m_forwardOnly; }
    void setForwardOnly(bool on) { m_forwardOnly = on; }
    // Forward only: whether each step keeps the row it leaves, so that the source can step back onto
    // it (and stays on the last row at the end). A reader that only walks forward turns it off.
    bool keepsPreviousRow() const { return m_keepPreviousRow; }
    void setKeepsPreviousRow(bool on) { m_keepPreviousRow = on; }
    // Name of the own connection: connection id, "_", source id.
    QString connectionName() const;

    // One SELECT or WITH statement, optionally ended by ";".
    static bool isValidStatement(const QString &statement);
    // Copies the query's current row into the saved record.
    void saveRecord();

protected:
    bool openExternalConnection();
    void closeExternalConnection();
    // Runs the statement with the foreign key in place of "{ID}" and "{PK}", counting the rows.
    bool execStatement();

private:
    enum SteppingState { NoRowRead = 0, OnQueryRow = 1, OnSavedRecord = 2 };
    bool forwardNext();
    bool forwardPrevious();
    void countRows();
    void dropQuery();

    std::unique_ptr<QSqlQuery> m_query;
    int m_steppingState = NoRowRead;
    bool m_forwardOnly = false;
    bool m_keepPreviousRow = true;
    // Forward only: the query has no more rows.
    bool m_atEnd = false;
    // Forward only: hasNext fetched the first row, which the next step takes without fetching.
    bool m_pendingFirst = false;
    // The external connection was added by this source.
    bool m_ownsConnection = false;
    int m_fetched = 0;
    int m_rowCount = 0;
    QString m_driver;
    QString m_host;
    QString m_databaseName;
    QString m_userName;
    QString m_password;
    QString m_port;
    QString m_statement;
    QString m_connectOptions;
    QSqlRecord m_savedRecord;
    // The columns of the last statement run, without values: QSqlQuery::record() copies the current
    // row's values too, which a name lookup per field and row cannot afford.
    QSqlRecord m_columns;
};
