#pragma once
// Process-wide cache of the table schemas of every connection: read once per connection from the
// database's own catalogue and never changed afterwards.
#include <QHash>
#include <QList>
#include <QMap>
#include <QRecursiveMutex>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QString>

class QSqlDriver;

struct TTableSchema
{
    QString name;
    QSqlRecord record;
    QSqlIndex primaryKey;
    QHash<QString, int> fieldIndex;
    QList<QSqlField> keyFields;
};

class TConnectionSchema
{
public:
    explicit TConnectionSchema(const QString &connectionName) : connectionName(connectionName) {}
    ~TConnectionSchema();
    TConnectionSchema(const TConnectionSchema &) = delete;
    TConnectionSchema &operator=(const TConnectionSchema &) = delete;

    const TTableSchema *table(const QString &name) const;
    QSqlRecord tableRecord(const QString &table) const;
    QSqlIndex tablePrimaryKey(const QString &table) const;

    QString connectionName;
    QMap<QString, TTableSchema *> tables;
};

// Whether a name can stand unquoted in a statement: an upper-case letter, then upper-case letters,
// digits, "_" or "$".
bool isPlainIdentifier(const QString &name);

class TSchemaCache
{
public:
    static TSchemaCache &instance();
    ~TSchemaCache();

    // Get or load; nullptr when the catalogue could not be read (nothing is cached then).
    const TConnectionSchema *schema(const QString &connectionName, QSqlDriver *driver, const QString &driverName);
    const TConnectionSchema *schema(const QSqlDatabase &connection);
    // The connection's table of that name when the name is plain and the catalogue holds it, else
    // nullptr: a table name read from a stored row goes into a statement only when this finds it.
    const TTableSchema *knownTable(const QSqlDatabase &connection, const QString &name);

    void clear();
    // Number of catalogue reads made by this process (one per loaded connection).
    static int catalogueReads();

    QRecursiveMutex mutex;
    QList<TConnectionSchema *> schemas;
    QHash<QString, TConnectionSchema *> byConnection;

private:
    TSchemaCache() = default;
    bool loadFirebird(TConnectionSchema *schema, const QString &connectionName);
    bool loadSqlite(TConnectionSchema *schema, const QString &connectionName);
};

void loadSchema(const QSqlDatabase &connection);
void shareSchema(const QSqlDatabase &connection, const QSqlDatabase &other);
void useSchema(const QSqlDatabase &connection, const QString &name);
bool aliasSchema(const QString &existingName, const QString &newName);
void dropSchema(const QString &connectionName);
void clearSchemas();
QSqlIndex primaryIndex(const QSqlDatabase &connection, const QString &table);
bool tableExists(const QSqlDatabase &connection, const QString &table);
int fieldByteLength(const QSqlDatabase &connection, const QString &table, const QString &column);
int fieldLength(const QSqlDatabase &connection, const QString &table, const QString &column);
