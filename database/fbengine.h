#pragma once
// A small layer over Firebird's C client API with what the upgrade needs: attach and create a
// database, transactions, statements with parameters and rows, and blobs. Engine failures are thrown
// as FbEngine::Error, carrying the engine's message (with its " line N," for syntax errors).
#include <QByteArray>
#include <QString>
#include <QVector>

#include <ibase.h>

#include <stdexcept>
#include <string>

namespace FbEngine {

// An error reported by the engine.
class Error : public std::runtime_error
{
public:
    Error(const std::string &message, long engineCode, long sqlCode)
        : std::runtime_error(message), engineCode(engineCode), sqlCode(sqlCode) {}
    long engineCode;
    long sqlCode;
};

// A failure of this layer that is not an engine error (misuse, limits).
class LogicError : public std::runtime_error
{
public:
    explicit LogicError(const std::string &message) : std::runtime_error(message) {}
};

class Database
{
public:
    Database(const QString &host, const QString &databaseName, const QString &user, const QString &password);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Attaches; moreParameters are further attachment parameter items (tag, length, value) after the
    // user, password and character set.
    void connect(const QByteArray &moreParameters = QByteArray());
    void disconnect();
    bool isConnected() const { return m_handle != 0; }
    // Creates the database with SQL dialect 3 and the given creation parameters.
    void create(const QString &createParameters);
    isc_db_handle *handle() { return &m_handle; }

private:
    QString connectionString() const;
    QString m_host, m_name, m_user, m_password;
    isc_db_handle m_handle = 0;
};

class Transaction
{
public:
    explicit Transaction(Database &database) : m_db(database) {}
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Write access, concurrency isolation, waiting on lock conflicts.
    void start();
    void commit();
    void rollback();
    bool isStarted() const { return m_handle != 0; }
    isc_tr_handle *handle() { return &m_handle; }
    Database &database() { return m_db; }

private:
    Database &m_db;
    isc_tr_handle m_handle = 0;
};

class Blob
{
public:
    explicit Blob(Transaction &transaction) : m_tr(transaction) {}
    // Writes the bytes as a new blob (in segments; any size) and returns its id.
    ISC_QUAD write(const QByteArray &bytes);

private:
    Transaction &m_tr;
};

class Statement
{
public:
    explicit Statement(Transaction &transaction);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Executes a statement without parameters and without reading rows.
    void executeImmediate(const QString &sql);
    void prepare(const QString &sql);
    // Parameters are numbered from 1, as in the engine's messages.
    void setNull(int index);
    void setInt(int index, qint32 value);
    void setString(int index, const QString &value);
    void setBlob(int index, const ISC_QUAD &blob);
    void execute();
    // Executes a statement text (prepare + execute) and opens its rows when it has any.
    void execute(const QString &sql);
    bool fetch();

    int columnCount() const;
    QString columnName(int index) const; // numbered from 1
    int columnIndex(const QString &name) const; // exact name, 0 when none
    bool isNull(int index) const;
    qint64 intValue(int index) const; // 0 for NULL
    QString stringValue(int index) const;

private:
    void release();
    void describeInput();
    void describeOutput();
    static XSQLDA *allocate(int count);

    Transaction &m_tr;
    isc_stmt_handle m_handle = 0;
    XSQLDA *m_in = nullptr;
    XSQLDA *m_out = nullptr;
    QVector<QByteArray> m_inData;
    QVector<short> m_inNull;
    QVector<QByteArray> m_outData;
    QVector<short> m_outNull;
    bool m_cursorOpen = false;
    bool m_hasRows = false;
};

} // namespace FbEngine
