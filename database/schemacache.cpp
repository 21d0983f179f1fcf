/*
 * Builds and shares per-connection table schemas. The first lookup for a connection name reads the
 * catalogue into a TConnectionSchema of TTableSchema entries: Firebird's system tables for
 * Firebird and cloud connections, sqlite_master for SQLite. The cache owns each schema in schemas
 * and finds it by name in byConnection, where several names may point at one schema. aliasSchema
 * and dropSchema delete a schema only when no name is left for it. Every operation locks the
 * recursive mutex, so the free functions can hold it while calling schema and aliasSchema, which
 * lock it again.
 */
#include "database/schemacache.h"

#include "database/dbconstants.h"

#include <QAtomicInt>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QAtomicInt schemaCatalogueReads;

QString schemaSimplified(const QString &text)
{
    return text.simplified();
}

// Maps a catalogue type code and scale to a QVariant type. For the integer codes, a negative scale
// gives Double: code 16 with scale -2 gives Double, and with scale 0 gives LongLong. Unknown codes
// give Invalid.
QVariant::Type firebirdValueType(int nativeType, int scale)
{
    switch (nativeType) {
    case 7: case 8: case 9:
        return scale < 0 ? QVariant::Double : QVariant::Int;
    case 10: case 11: case 27:
        return QVariant::Double;
    case 12:
        return QVariant::Date;
    case 13:
        return QVariant::Time;
    case 14: case 37: case 38: case 40: case 41:
        return QVariant::String;
    case 16:
        return scale < 0 ? QVariant::Double : QVariant::LongLong;
    case 35:
        return QVariant::DateTime;
    case 261:
        return QVariant::ByteArray;
    default:
        return QVariant::Invalid;
    }
}

} // namespace

TConnectionSchema::~TConnectionSchema()
{
    qDeleteAll(tables);
}

bool isPlainIdentifier(const QString &name)
{
    // The pattern is anchored, so "PUPIL_1" matches while "pupil", "1A" and "A B" do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    return pattern.match(name).hasMatch();
}

const TTableSchema *TConnectionSchema::table(const QString &name) const
{
    // The lookup is upper-cased, so "pupils" finds a table stored as "PUPILS".
    return tables.value(name.toUpper(), nullptr);
}

QSqlRecord TConnectionSchema::tableRecord(const QString &name) const
{
    const TTableSchema *t = table(name);
    return t ? t->record : QSqlRecord();
}

QSqlIndex TConnectionSchema::tablePrimaryKey(const QString &name) const
{
    const TTableSchema *t = table(name);
    return t ? t->primaryKey : QSqlIndex();
}

TSchemaCache &TSchemaCache::instance()
{
    static TSchemaCache cache;
    return cache;
}

TSchemaCache::~TSchemaCache()
{
    clear();
}

int TSchemaCache::catalogueReads()
{
    return schemaCatalogueReads.loadRelaxed();
}

void TSchemaCache::clear()
{
    QMutexLocker lock(&mutex);
    // Deleting through schemas rather than byConnection frees each schema once, even when several
    // names share it.
    while (!schemas.isEmpty())
        delete schemas.takeLast();
    byConnection.clear();
}

const TConnectionSchema *TSchemaCache::schema(const QSqlDatabase &connection)
{
    return schema(connection.connectionName(), connection.driver(), connection.driverName());
}

const TTableSchema *TSchemaCache::knownTable(const QSqlDatabase &connection, const QString &name)
{
    // A name that is not plain is refused before the catalogue is read, so it never reaches a
    // statement.
    if (!isPlainIdentifier(name))
        return nullptr;
    const TConnectionSchema *loaded = schema(connection);
    return loaded ? loaded->table(name) : nullptr;
}

const TConnectionSchema *TSchemaCache::schema(const QString &connectionName, QSqlDriver *driver,
                                              const QString &driverName)
{
    Q_UNUSED(driver)
    QMutexLocker lock(&mutex);
    // A hit returns the shared schema as it stands; nothing is read again until the name is
    // dropped or the cache cleared.
    if (TConnectionSchema *found = byConnection.value(connectionName, nullptr))
        return found;
    auto *loaded = new TConnectionSchema(connectionName);
    bool ok = true;
    // Any other driver gets an empty schema that is still cached, so none of its tables is ever
    // found.
    if (driverName == firebirdDriverName || driverName == cloudDriverName)
        ok = loadFirebird(loaded, connectionName);
    else if (driverName == sqliteDriverName)
        ok = loadSqlite(loaded, connectionName);
    if (!ok) {
        delete loaded;
        return nullptr;
    }
    schemas.append(loaded);
    byConnection.insert(connectionName, loaded);
    return loaded;
}

bool TSchemaCache::loadFirebird(TConnectionSchema *schema, const QString &connectionName)
{
    // This opens the connection if needed. When it cannot be opened, nothing is cached and a later
    // call tries again.
    QSqlDatabase db = QSqlDatabase::database(connectionName, true);
    if (!db.isOpen())
        return false;
    schemaCatalogueReads.fetchAndAddRelaxed(1);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Returns one row per column. The LEFT joins keep tables without columns (column null) and
    // columns outside the primary key (index fields null). Ordering by table and then column
    // position groups each table's rows together.
    const QString statement = QStringLiteral(
        "SELECT rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$FIELD_LENGTH, f.RDB$FIELD_SCALE, "
        "f.RDB$FIELD_PRECISION, rf.RDB$NULL_FLAG, rf.RDB$RELATION_NAME, xs.RDB$INDEX_NAME, "
        "xs.RDB$FIELD_POSITION "
        "FROM RDB$RELATIONS r "
        "LEFT OUTER JOIN RDB$RELATION_FIELDS rf ON rf.RDB$RELATION_NAME = r.RDB$RELATION_NAME "
        "LEFT OUTER JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "LEFT OUTER JOIN RDB$RELATION_CONSTRAINTS rc ON rc.RDB$RELATION_NAME = r.RDB$RELATION_NAME "
        "AND rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "LEFT OUTER JOIN RDB$INDEX_SEGMENTS xs ON xs.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
        "AND xs.RDB$FIELD_NAME = rf.RDB$FIELD_NAME "
        "WHERE r.RDB$SYSTEM_FLAG = 0 AND r.RDB$VIEW_BLR IS NULL"
        " ORDER BY rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION");
    if (!q.exec(statement))
        return false;
    TTableSchema *current = nullptr;
    while (q.next()) {
        const QString relation = schemaSimplified(q.value(6).toString());
        // A new table entry starts whenever the relation name changes; because rows arrive
        // grouped, each table is built once.
        if (!current || current->name != relation) {
            current = new TTableSchema;
            current->name = relation;
            // If a name comes round again, the earlier entry is deleted before it is replaced, so
            // it is not left unowned.
            delete schema->tables.value(relation, nullptr);
            schema->tables.insert(relation, current);
        }
        if (q.value(0).isNull())
            continue; // a table without columns
        const QString column = schemaSimplified(q.value(0).toString());
        const int nativeType = q.value(1).toInt();
        const int scale = q.value(3).toInt();
        QSqlField field(column, firebirdValueType(nativeType, scale), relation);
        // A negative scale marks a fractional column. Its precision is the scale's magnitude
        // (scale -2 gives precision 2), and its length comes from the precision column instead of
        // the byte length.
        if (scale < 0) {
            field.setLength(q.value(4).toInt());
            field.setPrecision(-scale);
        } else {
            field.setLength(q.value(2).toInt());
            field.setPrecision(0);
        }
        field.setRequired(q.value(5).toInt() > 0);
        field.setSqlType(nativeType);
        current->fieldIndex.insert(column, current->record.count());
        current->record.append(field);
        if (!q.value(7).isNull())
            current->primaryKey.setName(schemaSimplified(q.value(7).toString()));
        // Key fields arrive in column order but must sit at their key position. The list is padded
        // up to the position, then the field is appended or written over the padding. For example,
        // position 1 arriving first yields [f, f]; index 0 is later overwritten by the position-0
        // field.
        if (!q.value(8).isNull()) {
            const int position = q.value(8).toInt();
            while (current->keyFields.size() < position)
                current->keyFields.append(field);
            if (current->keyFields.size() == position)
                current->keyFields.append(field);
            else
                current->keyFields[position] = field;
        }
    }
    if (q.lastError().isValid())
        return false;
    // Key fields are appended to primaryKey in key order only after every row is read, and the
    // work list is then emptied.
    for (TTableSchema *table : qAsConst(schema->tables)) {
        for (const QSqlField &key : qAsConst(table->keyFields))
            table->primaryKey.append(key);
        table->keyFields.clear();
    }
    return true;
}

bool TSchemaCache::loadSqlite(TConnectionSchema *schema, const QString &connectionName)
{
    // SQLite is not opened here. A closed connection or a failed query still returns true, which
    // caches an empty or partial schema.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen())
        return true;
    schemaCatalogueReads.fetchAndAddRelaxed(1);
    QSqlQuery q(db);
    const QString kinds = QStringLiteral("type='table' OR type='view'");
    // The union also lists the tables and views of the schema named userdata, so both catalogues
    // are read in one query.
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE %1 UNION ALL SELECT name FROM "
                               "userdata.sqlite_master WHERE %1 ").arg(kinds)))
        return true;
    while (q.next()) {
        auto *table = new TTableSchema;
        table->name = q.value(0).toString();
        // Columns and the primary key come from the SQLite driver itself rather than from
        // catalogue rows.
        table->record = db.driver()->record(table->name);
        for (int i = 0; i < table->record.count(); ++i)
            table->fieldIndex.insert(table->record.fieldName(i), i);
        table->primaryKey = db.driver()->primaryIndex(table->name);
        delete schema->tables.value(table->name, nullptr);
        schema->tables.insert(table->name, table);
    }
    return true;
}

void loadSchema(const QSqlDatabase &connection)
{
    TSchemaCache::instance().schema(connection);
}

void shareSchema(const QSqlDatabase &connection, const QSqlDatabase &other)
{
    TSchemaCache &cache = TSchemaCache::instance();
    QMutexLocker lock(&cache.mutex);
    cache.schema(connection);
    // The second name gets the first connection's schema unless it is the same name or already has
    // a schema of its own.
    if (other.connectionName() != connection.connectionName()
        && !cache.byConnection.contains(other.connectionName()))
        aliasSchema(connection.connectionName(), other.connectionName());
}

void useSchema(const QSqlDatabase &connection, const QString &name)
{
    TSchemaCache &cache = TSchemaCache::instance();
    QMutexLocker lock(&cache.mutex);
    // An existing schema under name is given to the connection. Otherwise the connection's own
    // schema is loaded and published under name.
    if (cache.byConnection.contains(name)) {
        aliasSchema(name, connection.connectionName());
    } else {
        cache.schema(connection);
        aliasSchema(connection.connectionName(), name);
    }
}

bool aliasSchema(const QString &existingName, const QString &newName)
{
    TSchemaCache &cache = TSchemaCache::instance();
    QMutexLocker lock(&cache.mutex);
    TConnectionSchema *existing = cache.byConnection.value(existingName, nullptr);
    if (!existing)
        return false;
    // Aliasing a name to itself succeeds and changes nothing.
    if (existingName == newName)
        return true;
    TConnectionSchema *previous = cache.byConnection.value(newName, nullptr);
    cache.byConnection.insert(newName, existing);
    // A schema that lost its last name is no longer reachable: destroy it.
    if (previous && previous != existing) {
        bool stillNamed = false;
        for (TConnectionSchema *s : qAsConst(cache.byConnection))
            stillNamed = stillNamed || s == previous;
        if (!stillNamed) {
            cache.schemas.removeAll(previous);
            delete previous;
        }
    }
    return true;
}

void dropSchema(const QString &connectionName)
{
    TSchemaCache &cache = TSchemaCache::instance();
    QMutexLocker lock(&cache.mutex);
    TConnectionSchema *schema = cache.byConnection.take(connectionName);
    if (!schema)
        return;
    // If another name still uses the schema, it stays alive; only the last name's drop deletes it.
    for (TConnectionSchema *s : qAsConst(cache.byConnection))
        if (s == schema)
            return;
    cache.schemas.removeAll(schema);
    delete schema;
}

void clearSchemas()
{
    TSchemaCache::instance().clear();
}

QSqlIndex primaryIndex(const QSqlDatabase &connection, const QString &table)
{
    const TConnectionSchema *schema = TSchemaCache::instance().schema(connection);
    return schema ? schema->tablePrimaryKey(table) : QSqlIndex();
}

bool tableExists(const QSqlDatabase &connection, const QString &table)
{
    const TConnectionSchema *schema = TSchemaCache::instance().schema(connection);
    return schema && schema->table(table);
}

int fieldByteLength(const QSqlDatabase &connection, const QString &table, const QString &column)
{
    const TConnectionSchema *schema = TSchemaCache::instance().schema(connection);
    const TTableSchema *t = schema ? schema->table(table) : nullptr;
    if (!t)
        return 0;
    // Column names are looked up upper-cased, and an unknown table or column gives 0.
    const int index = t->fieldIndex.value(column.toUpper(), -1);
    return index < 0 ? 0 : t->record.field(index).length();
}

int fieldLength(const QSqlDatabase &connection, const QString &table, const QString &column)
{
    // Uses integer division by 4: 80 bytes give 20, and the 0 of an unknown column stays 0.
    return fieldByteLength(connection, table, column) / 4;
}
