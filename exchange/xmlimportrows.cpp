// Rows, keys, references and the schema the import checks them against.
#include "core/texthelpers.h"
#include "database/schemacache.h"
#include "exchange/exchangeformat.h"
#include "exchange/xmlimport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QTime>

#include <climits>

namespace {

// Only upper-case names pass, starting with a letter, at most 63 characters long. "L_SCALE" passes
// and "l_scale" does not.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Z0-9_$]{0,62}$"));
    return pattern.match(name).hasMatch();
}

// Callers pass only names that checkColumns has matched against the upper-case schema columns.
QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// Only used in messages: text over 40 characters becomes its first 40 characters followed by
// "...".
QString shortened(const QString &text)
{
    return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Schema

const TXmlImport::TTableInfo &TXmlImport::tableInfo(const QString &table)
{
    // Every name is cached, including unknown ones, so a failed lookup is not repeated.
    auto found = m_tables.constFind(table);
    if (found != m_tables.constEnd())
        return *found;
    TTableInfo info;
    // Names are compared as the file spells them: the schema's are upper case.
    if (isIdentifier(table)) {
        QSqlRecord record;
        QSqlIndex key;
        bool bytes = false;
        // The cached schema comes first. For text columns its lengths are divided by 4, so 280
        // gives 70 characters, while a record read straight from the database is taken as it
        // stands.
        const TConnectionSchema *schema = TSchemaCache::instance().schema(query.database);
        if (const TTableSchema *t = schema ? schema->table(table) : nullptr) {
            record = t->record;
            key = t->primaryKey;
            bytes = true;
        } else {
            // A table made after the schema was read.
            record = query.database.record(table);
            key = query.database.primaryIndex(table);
        }
        // An empty record means the table does not exist, and checkColumns refuses its rows.
        info.exists = !record.isEmpty();
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            // The column name maps to an index into the parallel lists types, required and
            // lengths, which are all filled in record order.
            info.columns.insert(field.name().toUpper(), i);
            info.types.append(int(field.type()));
            info.required.append(field.requiredStatus() == QSqlField::Required);
            info.lengths.append(bytes && field.type() == QVariant::String ? field.length() / 4 : field.length());
        }
        for (int i = 0; i < key.count(); ++i)
            info.primaryKey.append(key.fieldName(i).toUpper());
        // Where the catalogue cannot be read, a number left empty takes 0. A query of its own: the
        // caller may hold a prepared statement in the shared one.
        TSqlQuery defaults(query.database);
        // The Firebird catalogue query lists the columns that have a default on the column or on
        // its domain. trim removes the blank padding of the catalogue names. If prepare or exec
        // fails, defaults stays empty.
        if (info.exists
            && defaults.prepare(taskResult, QStringLiteral("select trim(rf.RDB$FIELD_NAME) from RDB$RELATION_FIELDS rf "
                                                        "left join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                                        "where rf.RDB$RELATION_NAME = :relation and (rf.RDB$DEFAULT_SOURCE is not null "
                                                        "or f.RDB$DEFAULT_SOURCE is not null)"))) {
            defaults.bindString(QStringLiteral(":relation"), table);
            if (defaults.exec(taskResult))
                while (defaults.next())
                    info.defaults.insert(defaults.valueStringAt(0).toUpper());
        }
    }
    // The entry is stored even when the name failed isIdentifier or the table is missing, with
    // exists false.
    return *m_tables.insert(table, info);
}

// Compares each attribute name exactly against the upper-case column names and throws on the first
// unknown one. With withChildren set, each child is checked against its own table.
const TXmlImport::TTableInfo &TXmlImport::checkColumns(const TExchangeNode &element, bool withChildren)
{
    // G_SYLLABUS_SOLFEGE rows are checked against G_DRILL_SOLFEGE, as InsertNode writes them
    // there.
    const QString table =
        element.name == QLatin1String("G_SYLLABUS_SOLFEGE") ? QStringLiteral("G_DRILL_SOLFEGE") : element.name;
    const TTableInfo &info = tableInfo(table);
    if (!info.exists)
        throw EXmlError(tr("Unknown table '%1'").arg(table));
    for (const auto &a : element.attributes)
        if (!info.columns.contains(a.first))
            throw EXmlError(tr("Unknown column '%1' of table '%2'").arg(a.first, table));
    if (withChildren)
        for (const TExchangeNode &child : element.children)
            checkColumns(child, true);
    return info;
}

bool TXmlImport::isLevelTable(const QString &table)
{
    // A table counts as a level table only with an L_, M_ or A_ prefix and a LEVEL_DEF_NUM column.
    if (!table.startsWith(QLatin1String("L_")) && !table.startsWith(QLatin1String("M_"))
        && !table.startsWith(QLatin1String("A_")))
        return false;
    const TTableInfo &info = tableInfo(table);
    return info.exists && info.columns.contains(QStringLiteral("LEVEL_DEF_NUM"));
}

void TXmlImport::loadTopicTables()
{
    // The flag is set only after both reads succeed, so a call after a failure reads the topics
    // again.
    if (m_topicsLoaded)
        return;
    if (!query.execSql(taskResult, QStringLiteral("select TOPIC_NUM, TOPIC_NAME, DATABASE_NAME from G_TOPICS")))
        throw EXmlError(tr("Unable to read the topics"), taskResult);
    while (query.next()) {
        const int topic = query.valueIntAt(0);
        m_topicNames.insert(topic, query.valueStringAt(1));
        // Each topic listed here gets an entry even if it has no tables of its own.
        QSet<QString> &tables = m_topicTables[topic];
        // Any level may draw questions from the teachers' library, as the topic framework has it.
        tables.insert(QStringLiteral("L_CONTENT_QUESTION"));
        // The topic's main table is trimmed and upper-cased to match the tags. An empty name adds
        // nothing.
        const QString main = query.valueStringAt(2).trimmed().toUpper();
        if (!main.isEmpty())
            tables.insert(main);
    }
    if (!query.execSql(taskResult, QStringLiteral("select TOPIC_NUM, LINK_TABLE_NAME from G_TOPIC_LINK")))
        throw EXmlError(tr("Unable to read the topics"), taskResult);
    // Link tables are added under their topic number, which creates an entry even for a number
    // G_TOPICS lacks.
    while (query.next())
        m_topicTables[query.valueIntAt(0)].insert(query.valueStringAt(1).trimmed().toUpper());
    m_topicsLoaded = true;
}

bool TXmlImport::topicAllowsTable(int topicNumber, const QString &table)
{
    loadTopicTables();
    // The table must be both listed for the topic and a level table in the database.
    return m_topicTables.value(topicNumber).contains(table) && isLevelTable(table);
}

int TXmlImport::levelTopic(int levelNum) const
{
    // The topic comes from the G_LEVEL rows recordWritten saw during this import. A level not
    // written yet gives topic 0.
    return m_writtenLevels.value(levelNum, {QString(), 0}).second;
}

QString TXmlImport::nameColumnOf(const QString &table) const
{
    // Only the tables listed here have their written names recorded by recordWritten.
    static const QHash<QString, QString> names{{"C_CHORD", "CHORD_NAME"},       {"C_SCALE", "SCALE_NAME"},
                                               {"C_CONCEPT", "QUESTION"},       {"C_TERM", "QUESTION"},
                                               {"G_SYLLABUS", "SYLLABUS_NAME"}, {"G_COURSE", "COURSE_NAME"},
                                               {"G_CLASS", "CLASS_NAME"},       {"G_USER", "LOGIN_NAME"}};
    return names.value(table);
}

QString TXmlImport::keyColumnOf(const QString &table) const
{
    // Key columns for the same tables as nameColumnOf. recordWritten and clearedFilter rely on the
    // two lists matching.
    static const QHash<QString, QString> keys{{"C_CHORD", "CHORD_NUM"},       {"C_SCALE", "SCALE_NUM"},
                                              {"C_CONCEPT", "CONCEPT_NUM"},   {"C_TERM", "TERM_NUM"},
                                              {"G_SYLLABUS", "SYLLABUS_NUM"}, {"G_COURSE", "COURSE_NUM"},
                                              {"G_CLASS", "CLASS_NUM"},       {"G_USER", "USER_NUM"}};
    return keys.value(table);
}

QString TXmlImport::clearedFilter(const QString &table) const
{
    // The transfer deletes the school's rows of these tables in its own transaction: on the tunnel
    // a select still sees them until the commit.
    if (!m_clearedTables.contains(table))
        return QString();
    // Example: for C_CHORD this gives " and CHORD_NUM < 1000000", which is appended to a where
    // clause.
    return QStringLiteral(" and ") + keyColumnOf(table) + QStringLiteral(" < 1000000");
}

// ---------------------------------------------------------------------------------------------
// Rows

QVariant TXmlImport::boundValue(const QString &table, const QString &column, const QString &text, int type)
{
    // Converts the text by the column's type and throws with kind in the message when parsing
    // fails.
    bool ok = true;
    QVariant value;
    QString kind;
    switch (type) {
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong: {
        const qlonglong n = text.toLongLong(&ok);
        // An Int column keeps a value outside int range as a 64-bit number rather than failing
        // here. "3000000000" stays a qlonglong.
        value = type == QVariant::Int && n >= INT_MIN && n <= INT_MAX ? QVariant(int(n)) : QVariant(n);
        kind = tr("number");
        break;
    }
    case QVariant::Double:
        value = text.toDouble(&ok);
        kind = tr("number");
        break;
    case QVariant::Bool:
        // Only 1, 0, true and false are accepted, the last two in any case. "yes" is refused.
        ok = text == QLatin1String("1") || text == QLatin1String("0") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
             || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
        value = text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        kind = tr("truth value");
        break;
    case QVariant::Date: {
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        // The first ten characters must form an ISO date, followed by nothing, a "T" or a blank.
        ok = date.isValid() && (text.size() == 10 || text.at(10) == QLatin1Char('T') || text.at(10) == QLatin1Char(' '));
        value = date;
        kind = tr("date");
        break;
    }
    case QVariant::Time: {
        // The form with milliseconds is tried first, then the plain ISO form.
        QTime time = QTime::fromString(text, Qt::ISODateWithMs);
        if (!time.isValid())
            time = QTime::fromString(text, Qt::ISODate);
        ok = time.isValid();
        value = time;
        kind = tr("time");
        break;
    }
    case QVariant::DateTime: {
        // Written with a "T" between date and time; a blank is taken too.
        QString iso = text;
        if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
            iso[10] = QLatin1Char('T');
        QDateTime dateTime = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (!dateTime.isValid())
            dateTime = QDateTime::fromString(iso, Qt::ISODate);
        ok = dateTime.isValid();
        value = dateTime;
        kind = tr("timestamp");
        break;
    }
    // Bytes are the UTF-8 encoding of the text and are never refused.
    case QVariant::ByteArray:
        value = text.toUtf8();
        break;
    default:
        value = text;
        break;
    }
    if (!ok)
        throw EXmlError(tr("Column '%1' of table '%2' holds '%3', which is not a %4").arg(column, table, shortened(text), kind));
    return value;
}

// Checks the row, resolves its references and binds every value by its column type. In the Write
// pass it executes insert, or update or insert. Both passes count the row and record it for later
// lookups.
void TXmlImport::InsertNode(TExchangeNode &element, bool updateOrInsert)
{
    processEvents();
    // The same table alias as in checkColumns.
    const QString table =
        element.name == QLatin1String("G_SYLLABUS_SOLFEGE") ? QStringLiteral("G_DRILL_SOLFEGE") : element.name;
    const QString verb = updateOrInsert ? QStringLiteral("update or insert") : QStringLiteral("insert");
    // Child rows are not checked here, because each one reaches InsertNode on its own.
    const TTableInfo &info = checkColumns(element, false);
    if (element.attributes.isEmpty())
        throw EXmlError(tr("Unable to prepare %2 for '%1'").arg(table, verb) + QLatin1Char('\n') + tr("The row has no columns."));
    // References are resolved before values are built, so the mapped keys are the ones bound.
    resolveReferences(element, table);

    // Identifiers come from the schema; every value is bound, typed by its column.
    QStringList columns;
    QStringList parameters;
    QList<QVariant> values;
    for (const auto &a : qAsConst(element.attributes)) {
        const int index = info.columns.value(a.first);
        const int type = info.types.at(index);
        QVariant value;
        // For an empty value: a nullable column gets a typed NULL, and a required text column gets
        // an empty text. A required column with a default, or of date or time type, is left out of
        // the statement. Any other required column gets 0.
        if (a.second.isEmpty()) {
            if (!info.required.at(index)) {
                value = QVariant(type == QVariant::Invalid ? QVariant::String : QVariant::Type(type));
            } else if (type == QVariant::String || type == QVariant::ByteArray || type == QVariant::Invalid) {
                // An empty text and NULL are one thing in a file.
                value = type == QVariant::ByteArray ? QVariant(QByteArray("")) : QVariant(QStringLiteral(""));
            } else if (info.defaults.contains(a.first) || type == QVariant::Date || type == QVariant::Time
                       || type == QVariant::DateTime) {
                // Left to the column's default.
                continue;
            } else {
                value = type == QVariant::Double ? QVariant(0.0) : QVariant(0);
            }
        } else {
            value = boundValue(table, a.first, a.second, type);
        }
        columns.append(quoted(a.first));
        parameters.append(QStringLiteral(":p") + a.first);
        values.append(value);
    }
    // The Check pass skips the database but still counts and records the row, so the lookups that
    // follow behave as if it had been written.
    if (m_pass == Pass::Write) {
        // Example: update or insert into "L_SCALE"("LEVEL_DEF_NUM","SCALE_NUM") values
        // (:pLEVEL_DEF_NUM,:pSCALE_NUM). Firebird matches update or insert on the primary key.
        const QString statement = verb + QStringLiteral(" into ") + quoted(table) + QLatin1Char('(')
                                  + columns.join(QLatin1Char(',')) + QStringLiteral(") values (")
                                  + parameters.join(QLatin1Char(',')) + QLatin1Char(')');
        if (!query.prepare(taskResult, statement))
            throw EXmlError(tr("Unable to prepare %2 for '%1'").arg(table, verb), taskResult);
        for (int i = 0; i < parameters.size(); ++i)
            query.bindValue(parameters.at(i), values.at(i));
        if (!query.exec(taskResult))
            throw EXmlError(tr("Unable to execute %2 for '%1'").arg(table, verb), taskResult);
    }
    rowsPerTable[table] += 1;
    recordWritten(table, element);
}

// Records what later lookups need: names for FindName and FixupName, and levels for levelTopic. It
// also records link pairs in the same "table|first|second" form that linkExists and insertLink
// use.
void TXmlImport::recordWritten(const QString &table, const TExchangeNode &element)
{
    const QString nameColumn = nameColumnOf(table);
    if (!nameColumn.isEmpty()) {
        const int key = element.intAttribute(keyColumnOf(table));
        // Names are stored upper case, and a later row with the same name replaces the earlier
        // key.
        m_writtenNames[table].insert(element.attribute(nameColumn).toUpper(), key);
        // Only C_ tables keep their whole row, under its key.
        if (table.startsWith(QLatin1String("C_")))
            m_writtenRows[table].insert(key, element.attributes);
    }
    if (table == QLatin1String("G_LEVEL"))
        m_writtenLevels.insert(element.intAttribute(QStringLiteral("LEVEL_DEF_NUM")),
                               {element.attribute(QStringLiteral("LEVEL_NAME")), element.intAttribute(QStringLiteral("TOPIC_NUM"))});
    static const QHash<QString, QPair<QString, QString>> links{
        {"C_CHORDSCALE_RELATION", {"CHORD_NUM", "SCALE_NUM"}},
        {"G_USER_CLASS", {"USER_NUM", "CLASS_NUM"}},
        {"G_COURSE_CLASS", {"COURSE_NUM", "CLASS_NUM"}},
        {"G_CLASS_SYLLABUS", {"CLASS_NUM", "SYLLABUS_NUM"}}};
    const auto link = links.constFind(table);
    if (link != links.constEnd())
        m_writtenLinks.insert(table + QLatin1Char('|') + element.attribute(link->first) + QLatin1Char('|')
                              + element.attribute(link->second));
}

// Goes through the columns in attribute order. A mapped column is marked settled by
// FixupReference, so it is never handled twice.
void TXmlImport::resolveReferences(TExchangeNode &element, const QString &table)
{
    // Every number a row holds for another row goes through the key maps, unless the importer
    // settled it already; a school number that no map holds, and that no map could hold, is refused,
    // and a supplied number must be a row of this database.
    for (int i = 0; i < element.attributes.size(); ++i) {
        const QString column = element.attributes.at(i).first;
        const QString value = element.attributes.at(i).second;
        // Empty values are NULL and reference nothing.
        if (element.settled.contains(column) || value.isEmpty())
            continue;
        const exchange::TReference reference = exchange::referenceOf(table, column);
        if (!reference.map.isEmpty()) {
            FixupReference(element, column, reference.map, true);
            continue;
        }
        // A column with no reference whose name ends in _NUM is still checked for a school number.
        if (reference.isEmpty() && !column.endsWith(QLatin1String("_NUM")))
            continue;
        bool ok = false;
        const int number = value.toInt(&ok);
        // A school number is noted rather than thrown, so the import can report every missing row
        // together.
        if (ok && !isSuppliedNumber(number))
            noteMissing(tr("Column '%1' of table '%2' names the school's row %3, which an exchange file cannot carry")
                            .arg(column, table)
                            .arg(number));
        else if (ok && number > 0 && !reference.isEmpty())
            m_suppliedReferences[reference.table + QLatin1Char('.') + reference.key].insert(number, table + QLatin1Char('.') + column);
    }
}

int TXmlImport::GetID(const QString &table)
{
    // The Check pass makes no database call: it returns 2000000001, then 2000000002, and so on.
    if (m_pass == Pass::Check)
        return 2000000000 + ++m_fakeKey;
    // Drill options take their key from the generator alone: the procedure that also makes a row
    // would commit it on the tunnel, outside the document's transaction.
    const int key = query.getTableKey(taskResult, table);
    // A key below 1 from the generator is refused.
    if (key < 1)
        throw EXmlError(tr("GetID: Unexpected result %1 for '%2'").arg(key).arg(table), taskResult);
    return key;
}

// Returns the first column of the first row, or 0 when there is no row. An empty parameter binds
// nothing. Any statement prepared on the shared query is replaced.
int TXmlImport::selectInt(const QString &statement, const QString &parameter, const QVariant &value, const QString &failure)
{
    if (!query.prepare(taskResult, statement))
        throw EXmlError(failure, taskResult);
    if (!parameter.isEmpty())
        query.bindValue(parameter, value);
    if (!query.exec(taskResult))
        throw EXmlError(failure, taskResult);
    return query.next() ? query.valueIntAt(0) : 0;
}

// Names written during this import come first, compared upper case. Otherwise the lowest database
// key with that name in any case is returned, or 0 when there is none.
int TXmlImport::FindName(const TExchangeNode &element, const QString &keyColumn, const QString &nameColumn)
{
    const QString table = element.name;
    const QString name = element.attribute(nameColumn);
    const int written = m_writtenNames.value(table).value(name.toUpper(), 0);
    if (written > 0)
        return written;
    const QString statement = QStringLiteral("select ") + keyColumn + QStringLiteral(" from ") + table
                              + QStringLiteral(" where upper(") + nameColumn + QStringLiteral(") = upper(:name)")
                              + clearedFilter(table) + QStringLiteral(" order by ") + keyColumn;
    if (!query.prepare(taskResult, statement))
        throw EXmlError(tr("FindName: Unable to prepare select for table '%1' key '%2' name '%3'").arg(table, keyColumn, nameColumn),
                        taskResult);
    query.bindString(QStringLiteral(":name"), name);
    if (!query.exec(taskResult))
        throw EXmlError(tr("FindName: Unable to execute select for table '%1'").arg(table), taskResult);
    return query.next() ? query.valueIntAt(0) : 0;
}

// Changes the row's name until neither this import nor the database holds it. The select is
// prepared once and run again for each candidate.
void TXmlImport::FixupName(TExchangeNode &element, const QString &nameColumn)
{
    const QString table = element.name;
    const QString statement = QStringLiteral("select ") + nameColumn + QStringLiteral(" from ") + table
                              + QStringLiteral(" where upper(") + nameColumn + QStringLiteral(") = upper(:name)")
                              + clearedFilter(table);
    if (!query.prepare(taskResult, statement))
        throw EXmlError(tr("FixupName: Unable to prepare select for table '%1' name '%2'").arg(table, nameColumn), taskResult);
    // Every candidate starts from the first 70 characters of the file's name.
    const QString base = element.attribute(nameColumn).left(70);
    const QString word = tr("Imported");
    const TTableInfo &info = tableInfo(table);
    const int maxLength = info.columns.contains(nameColumn) ? info.lengths.at(info.columns.value(nameColumn)) : 0;
    const QHash<QString, int> written = m_writtenNames.value(table);
    QString candidate = base;
    for (int n = 1;; ++n) {
        // Names of this import are checked first, because in the Check pass they are not in the
        // database.
        bool taken = written.contains(candidate.toUpper());
        if (!taken) {
            query.bindString(QStringLiteral(":name"), candidate);
            if (!query.exec(taskResult))
                throw EXmlError(tr("FixupName: Unable to execute select for table '%1'").arg(table), taskResult);
            taken = query.next();
        }
        if (!taken)
            break;
        // The first clash adds " <Imported>", and later clashes add " <Imported 2>", " <Imported
        // 3>", and so on, each replacing the previous suffix.
        const QString suffix = n == 1 ? QStringLiteral(" <%1>").arg(word) : QStringLiteral(" <%1 %2>").arg(word).arg(n);
        // The changed name must fit the column as well.
        const int room = maxLength > 0 ? maxLength - suffix.size() : base.size();
        candidate = base.left(qMax(0, room)) + suffix;
    }
    element.setAttribute(nameColumn, candidate);
}

void TXmlImport::ClearZeroReference(TExchangeNode &element, const QString &column)
{
    // Only an exact "0" clears the reference. A missing column reads "x" and is left alone. The
    // settled empty value reaches InsertNode as an empty value.
    if (element.attribute(column, QStringLiteral("x")) == QLatin1String("0"))
        element.settle(column, QString());
}

void TXmlImport::MapKey(TExchangeNode &element, const QString &column, const QString &mapColumn, int oldKey, int newKey)
{
    // Each old key may be mapped once per map. A second row with the same key throws.
    QHash<int, int> &map = keyMap(mapColumn);
    if (map.contains(oldKey))
        throw EXmlError(tr("Old key %1 already in map for field '%2.%3' ").arg(oldKey).arg(element.name, column));
    map.insert(oldKey, newKey);
    element.settle(column, newKey);
}

namespace {

// The line number is carried into the message so the row can be found in the file.
int keyOf(const TXmlImport::TExchangeNode &element, const QString &column)
{
    // A row that defines a number must carry it: read as 0 it would come in under a key of its own.
    if (!element.hasAttribute(column))
        throw EXmlError(QCoreApplication::translate("TXmlImport", "The row '%1' on line %2 has no key column '%3'")
                            .arg(element.name)
                            .arg(element.line)
                            .arg(column));
    const QString text = element.attribute(column);
    bool ok = false;
    const int key = text.toInt(&ok);
    if (!ok)
        throw EXmlError(QCoreApplication::translate("TXmlImport", "The key '%3' of '%1' column '%2' is not a number")
                            .arg(element.name, column, shortened(text)));
    return key;
}

} // namespace

// The row keeps its own key, which is still entered in the map so references to it resolve.
int TXmlImport::KeepKey(TExchangeNode &element, const QString &column, const QString &mapColumn)
{
    const int oldKey = keyOf(element, column);
    MapKey(element, column, mapColumn, oldKey, oldKey);
    return oldKey;
}

int TXmlImport::RemapKey(TExchangeNode &element, const QString &column, const QString &mapColumn, int newKey)
{
    const int oldKey = keyOf(element, column);
    MapKey(element, column, mapColumn, oldKey, newKey);
    return oldKey;
}

// In the Check pass the new key is one of the keys GetID makes without the database.
int TXmlImport::AssignNewKey(TExchangeNode &element, const QString &column, const QString &mapColumn, const QString &table)
{
    const int newKey = GetID(table);
    RemapKey(element, column, mapColumn, newKey);
    return newKey;
}

// Returns the name of the database row with the row's key, or an empty text when there is none. A
// missing or non-numeric key throws through keyOf.
QString TXmlImport::KeyExists(const TExchangeNode &element, const QString &keyColumn, const QString &nameColumn,
                              const QString &table)
{
    const QString statement = QStringLiteral("select ") + nameColumn + QStringLiteral(" from ") + table + QStringLiteral(" where ")
                              + keyColumn + QStringLiteral(" = :key_field") + clearedFilter(table);
    if (!query.prepare(taskResult, statement))
        throw EXmlError(tr("KeyExists: Unable to prepare select for table '%1' key '%2' name '%3'").arg(table, keyColumn, nameColumn),
                        taskResult);
    query.bindInt(QStringLiteral(":key_field"), keyOf(element, keyColumn));
    if (!query.exec(taskResult))
        throw EXmlError(tr("KeyExists: Unable to execute select for table '%1'").arg(table), taskResult);
    return query.next() ? query.valueStringAt(0) : QString();
}

int TXmlImport::FixupReference(TExchangeNode &element, const QString &column, const QString &mapColumn, bool required,
                               int *newKey)
{
    // A missing column reads "0" and is treated as key 0, while an empty value is NULL. The column
    // is settled first, so resolveReferences skips it even when a check below fails.
    const QString text = element.attribute(column, QStringLiteral("0"));
    element.settled.insert(column);
    if (text.isEmpty()) {
        // NULL: no reference.
        if (newKey)
            *newKey = 0;
        return 0;
    }
    bool ok = false;
    const int oldKey = text.toInt(&ok);
    if (!ok)
        throw EXmlError(tr("FixupReference: Value '%3' of node '%1' field '%2' is not a number").arg(element.name, column, shortened(text)));
    const QHash<int, int> &map = keyMap(mapColumn);
    // Example: with the map holding 5 to 1000123, the text "5" becomes 1000123, the call returns
    // 5, and *newKey gets 1000123. An unmapped key leaves mapped equal to the old key.
    int mapped = oldKey;
    const auto found = map.constFind(oldKey);
    if (found != map.constEnd()) {
        mapped = *found;
        element.setAttribute(column, mapped);
    } else if (isSuppliedNumber(oldKey) && mapColumn != QLatin1String("LEVEL_DEF_NUM")) {
        // A supplied row is the same everywhere, once this database has it.
        if (required && oldKey > 0) {
            const exchange::TReference target = exchange::referenceOfMap(mapColumn);
            if (!target.isEmpty())
                m_suppliedReferences[target.table + QLatin1Char('.') + target.key].insert(oldKey, element.name + QLatin1Char('.') + column);
        }
    } else if (required) {
        // Noted rather than thrown, so every missing key is reported together.
        noteMissing(tr("FixupReference: Old key for node '%1' field '%2' value %3 not found").arg(element.name, column).arg(oldKey));
    } else if (element.hasAttribute(column)) {
        // An optional unmapped key is written back as the parsed number.
        element.setAttribute(column, oldKey);
    }
    if (newKey)
        *newKey = mapped;
    return oldKey;
}

void TXmlImport::FixupChordScale(TExchangeNode &element, int levelKey, const QString &expectedTag, const QString &keyColumn)
{
    if (!element.isElement || element.name != expectedTag)
        throw EXmlError(tr("FixupChordScale: Node is '%1', expected '%2'").arg(element.name, expectedTag));
    // Nested relations are allowed only in files older than kDrillOptionsVersion that are not
    // transfers.
    const bool relations = fileVersion < exchange::kDrillOptionsVersion && rootName != exchange::kTransferRoot;
    // Older files nest the relations of the row's scale or chord; nothing else may stand here.
    for (const TExchangeNode &child : element.children) {
        if (!relations)
            throw EXmlError(tr("InsertSubLevel: Node '%1' has unexpected sub-nodes").arg(element.name));
        if (!child.isElement || child.name != QLatin1String("C_CHORDSCALE_RELATION"))
            throw EXmlError(tr("FixupChordScale: Found sub-node '%1', expected C_CHORDSCALE_RELATION").arg(child.name));
        if (child.hasChildNodes())
            throw EXmlError(tr("InputChordScale: Has unexpected sub-nodes"));
    }
    element.settle(QStringLiteral("LEVEL_DEF_NUM"), levelKey);
    // The key column also names its map: SCALE_NUM uses the scale map, and any other column uses
    // the chord map.
    FixupReference(element, keyColumn, keyColumn == QLatin1String("SCALE_NUM") ? QStringLiteral("SCALE_NUM") : QStringLiteral("CHORD_NUM"),
                   true);
    InsertNode(element, false);
    if (!relations)
        return;
    for (TExchangeNode &child : element.children) {
        FixupReference(child, QStringLiteral("SCALE_NUM"), QStringLiteral("SCALE_NUM"), true);
        FixupReference(child, QStringLiteral("CHORD_NUM"), QStringLiteral("CHORD_NUM"), true);
    }
    // Relations between two supplied rows are the program's: a file neither deletes nor adds them.
    for (TExchangeNode &child : element.children) {
        // These are the keys after the mapping above.
        const int chord = child.intAttribute(QStringLiteral("CHORD_NUM"));
        const int scale = child.intAttribute(QStringLiteral("SCALE_NUM"));
        // A relation already written during this import, or already in the database, is skipped.
        if ((isSuppliedNumber(chord) && isSuppliedNumber(scale))
            || linkExists(QStringLiteral("C_CHORDSCALE_RELATION"), QStringLiteral("CHORD_NUM"), chord, QStringLiteral("SCALE_NUM"),
                          scale))
            continue;
        InsertNode(child, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Link rows

bool TXmlImport::linkExists(const QString &table, const QString &firstColumn, int first, const QString &secondColumn, int second)
{
    // Pairs this import has written are found without a query. This matters in the Check pass,
    // where nothing is in the database.
    if (m_writtenLinks.contains(table + QLatin1Char('|') + QString::number(first) + QLatin1Char('|') + QString::number(second)))
        return true;
    const QString statement = QStringLiteral("select ") + firstColumn + QStringLiteral(" from ") + table + QStringLiteral(" where ")
                              + firstColumn + QStringLiteral(" = :first and ") + secondColumn + QStringLiteral(" = :second");
    if (!query.prepare(taskResult, statement))
        throw EXmlError(tr("Unable to prepare select on %1").arg(table), taskResult);
    query.bindInt(QStringLiteral(":first"), first);
    query.bindInt(QStringLiteral(":second"), second);
    if (!query.exec(taskResult))
        throw EXmlError(tr("Unable to execute select on %1").arg(table), taskResult);
    return query.next();
}

void TXmlImport::insertLink(const QString &table, const QString &firstColumn, int first, const QString &secondColumn, int second,
                            const QString &failure)
{
    // A link the database already holds is not inserted again.
    if (linkExists(table, firstColumn, first, secondColumn, second))
        return;
    // The Check pass inserts nothing but still records the pair, so a repeated link is skipped as
    // it would be when written.
    if (m_pass == Pass::Write) {
        if (!query.prepare(taskResult, QStringLiteral("insert into ") + table + QLatin1Char('(') + firstColumn + QLatin1Char(',')
                                           + secondColumn + QStringLiteral(") values (:first, :second)")))
            throw EXmlError(failure, taskResult);
        query.bindInt(QStringLiteral(":first"), first);
        query.bindInt(QStringLiteral(":second"), second);
        if (!query.exec(taskResult))
            throw EXmlError(failure, taskResult);
    }
    m_writtenLinks.insert(table + QLatin1Char('|') + QString::number(first) + QLatin1Char('|') + QString::number(second));
}
