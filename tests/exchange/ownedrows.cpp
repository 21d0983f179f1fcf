/*
 * Collects the rows an object owns by walking the database schema from one starting key, and
 * compares two such collections. Walker reads the foreign keys and table columns once. walk then
 * fetches the starting rows and visits each batch of newly found rows breadth first, fetching
 * their cascading dependants, the level-table rows of owned levels, and the rows they name through
 * followed key maps. m_seen stops a row from being collected twice, which is also what ends the
 * walk. compareOwnedRows writes each row as "column=value" text, translates side A through the
 * importer's key maps, and reports the rows found on one side only.
 */
#include "ownedrows.h"

#include "exchange/exchangeformat.h"
#include "exchangetestutil.h"
#include "support/schemakeys.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace exchangetest {

const QHash<QString, QString> &untravelledTables()
{
    static const QHash<QString, QString> tables{
        // Results belong to the students of the installation that made them.
        {"G_COURSE_USER", "results"},
        {"G_COURSE_ATTEMPT_TIME", "results"},
        {"G_COURSE_RESULT", "results"},
        {"G_COURSE_RESULT_QUESTION", "results"},
        {"G_PROGRESS", "results"},
        {"G_STATS", "results"},
        {"G_STATS_QUESTION", "results"},
        // A course's classes are the receiving school's: the import offers the Default Class.
        {"G_COURSE_CLASS", "classes of the receiving school"},
        // Only supplied courses have countries; the program never writes one for a school's course.
        {"G_COURSE_COUNTRY", "supplied courses only"},
        // Links of a class, which travel with the classes of a transfer.
        {"G_CLASS_SYLLABUS", "a class's link"},
        {"G_CLASSLEVELS", "a class's setting"},
        {"G_CLASSTOPIC", "a class's setting"},
        {"G_LESSON_STATS", "results"},
        {"G_LTI_RESULT", "results"},
        // Messages stay with the school that sent them, agreements with the installation accepted.
        {"G_USER_MESSAGE", "messages"},
        {"G_USER_AGREEMENT", "acceptances of this installation's agreements"}};
    // Only the keys are consulted in this file; the values are the reasons.
    return tables;
}

const QHash<QString, QString> &unowningCascades()
{
    static const QHash<QString, QString> keys{
        // A home key belongs to its scale; the scale it is drawn from only names it.
        {"C_SCALE_HOMEKEYS.SOURCE_SCALE_NUM", "the home key belongs to its own scale"},
        // A user's own practice levels: the transfer's layout has no place for them.
        {"G_LEVEL.USER_NUM", "a user's own practice levels, which no exchange document carries"}};
    // Keys have the form "TABLE.COLUMNS", with the columns of a key joined by commas; visit builds
    // its lookup the same way.
    return keys;
}

int OwnedRows::count() const
{
    // Rows of every table together.
    int n = 0;
    for (const auto &list : rows)
        n += list.size();
    return n;
}

QStringList followedMaps()
{
    // Maps left out here, such as USER_NUM or CLASS_NUM, are never followed by visit from a named
    // reference.
    return {"DRILL_OPTIONS_NUM", "CHORD_NUM", "SCALE_NUM", "CONCEPT_NUM", "TERM_NUM", "SYMBOL_NUM",
            "LEVEL_DEF_NUM", "SYLLABUS_NUM", "COURSE_NUM"};
}

namespace {

using Row = QMap<QString, QString>;

// Row is a QMap, so columns come out in name order. The text is therefore stable, and it serves
// both as a row's identity in m_seen and as the form compareOwnedRows compares.
QString rowText(const Row &row)
{
    QStringList parts;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        parts.append(it.key() + QLatin1Char('=') + it.value());
    return parts.join(QLatin1Char(' '));
}

class Walker
{
public:
    // Both loaders write to one error string, which goes into the result; a set error makes walk
    // return at once without querying.
    Walker(const QSqlDatabase &db, const QStringList &follow) : m_db(db), m_follow(follow)
    {
        QString error;
        m_keys = velnor::test::foreignKeys(db, &error);
        m_columns = velnor::test::tableColumns(db, &error);
        m_result.error = error;
        // Level tables are those prefixed L_, M_ or A_ that have a LEVEL_DEF_NUM column.
        for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) {
            const QString &t = it.key();
            if ((t.startsWith(QLatin1String("L_")) || t.startsWith(QLatin1String("M_")) || t.startsWith(QLatin1String("A_")))
                && it.value().contains(QStringLiteral("LEVEL_DEF_NUM")))
                m_levelTables.append(t);
        }
    }

    OwnedRows walk(const QString &table, const QString &column, int key)
    {
        if (!m_result.error.isEmpty())
            return m_result;
        // The starting key is bound as text, like every other value.
        fetch(table, {column}, {{QString::number(key)}});
        // Breadth first, a table's new rows at a time, so that one statement serves many rows.
        while (!m_pending.isEmpty() && m_result.error.isEmpty()) {
            // The batch is copied and then cleared, because fetches made inside visit add new rows
            // to m_pending. Each round handles only the rows the previous round found. The loop
            // stops when a round finds no unseen row, or on an error.
            const QMap<QString, QList<Row>> pending = m_pending;
            m_pending.clear();
            for (auto it = pending.cbegin(); it != pending.cend(); ++it)
                visit(it.key(), it.value());
        }
        return m_result;
    }

private:
    // The rows of a table whose columns hold one of the value tuples.
    void fetch(const QString &table, const QStringList &columns, const QList<QStringList> &tuples)
    {
        // Only tables the schema listed are queried. Untravelled tables and empty tuple lists are
        // skipped without an error.
        if (untravelledTables().contains(table) || !m_columns.contains(table) || tuples.isEmpty())
            return;
        // At most 200 tuples go into one statement, so a two-column key binds up to 400 values.
        // For example, 450 tuples make statements of 200, 200 and 50.
        constexpr int chunk = 200;
        for (int start = 0; start < tuples.size() && m_result.error.isEmpty(); start += chunk) {
            QStringList conditions;
            QStringList values;
            for (int i = start; i < tuples.size() && i < start + chunk; ++i) {
                QStringList parts;
                for (int c = 0; c < columns.size(); ++c) {
                    parts.append(columns.at(c) + QStringLiteral(" = ?"));
                    values.append(tuples.at(i).value(c));
                }
                conditions.append(QLatin1Char('(') + parts.join(QStringLiteral(" and ")) + QLatin1Char(')'));
            }
            QSqlQuery query(m_db);
            query.prepare(QStringLiteral("select * from ") + table + QStringLiteral(" where ") + conditions.join(QStringLiteral(" or ")));
            for (const QString &v : qAsConst(values))
                query.addBindValue(v);
            if (!query.exec()) {
                m_result.error = table + QStringLiteral(": ") + query.lastError().text();
                return;
            }
            while (query.next()) {
                Row row;
                const QSqlRecord record = query.record();
                for (int i = 0; i < record.count(); ++i)
                    row.insert(record.fieldName(i), databaseText(query.value(i)));
                // The identity is the table plus the whole row's text, so rows that are identical
                // in every column are collected once.
                const QString id = table + QLatin1Char('|') + rowText(row);
                if (m_seen.contains(id))
                    continue;
                m_seen.insert(id);
                m_result.rows[table].append(row);
                // A new row goes both into the result and into the next round.
                m_pending[table].append(row);
            }
        }
    }

    // Key tuples for the next fetch: a tuple with any empty column is dropped, and duplicate
    // tuples collapse. Rows with LEVEL_DEF_NUM 5, 5 and 7 give the tuples [5] and [7].
    static QList<QStringList> tuplesOf(const QList<Row> &rows, const QStringList &columns)
    {
        QList<QStringList> tuples;
        QSet<QString> seen;
        for (const Row &row : rows) {
            QStringList tuple;
            for (const QString &c : columns)
                tuple.append(row.value(c));
            if (std::any_of(tuple.cbegin(), tuple.cend(), [](const QString &v) { return v.isEmpty(); }))
                continue;
            const QString id = tuple.join(QLatin1Char('|'));
            if (!seen.contains(id)) {
                seen.insert(id);
                tuples.append(tuple);
            }
        }
        return tuples;
    }

    void visit(const QString &table, const QList<Row> &rows)
    {
        // Rows that delete with these.
        for (const velnor::test::ForeignKey &key : qAsConst(m_keys)) {
            // Only keys aimed at this table that delete by CASCADE are followed, minus
            // unowningCascades. The child's key columns are matched, in order, against the
            // parent's target columns.
            if (key.target != table || key.deleteRule != QLatin1String("CASCADE")
                || unowningCascades().contains(key.table + QLatin1Char('.') + key.columns.join(QLatin1Char(','))))
                continue;
            fetch(key.table, key.columns, tuplesOf(rows, key.targetColumns));
        }
        // A level's settings.
        if (table == QLatin1String("G_LEVEL")) {
            // Every level table is searched by LEVEL_DEF_NUM, whether or not a foreign key ties it
            // to G_LEVEL.
            const QList<QStringList> levels = tuplesOf(rows, {QStringLiteral("LEVEL_DEF_NUM")});
            for (const QString &t : qAsConst(m_levelTables))
                fetch(t, {QStringLiteral("LEVEL_DEF_NUM")}, levels);
        }
        // What the rows name, by the table and key named.
        QMap<QPair<QString, QString>, QList<QStringList>> named;
        for (const Row &row : rows) {
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                const exchange::TReference reference = exchange::referenceOf(table, it.key());
                // referenceOf gives the table, key and map that a column names; an empty map means
                // the column is no reference.
                if (reference.map.isEmpty() || !m_follow.contains(reference.map) || it.value().isEmpty())
                    continue;
                const int number = it.value().toInt();
                const bool options = reference.map == QLatin1String("DRILL_OPTIONS_NUM");
                // Drill options are followed at any positive number, everything else only from
                // 1000000 up. A non-number parses as 0 and is not followed. SCALE_NUM 40 is not
                // followed, 1000040 is, and DRILL_OPTIONS_NUM 3 is.
                if ((options && number > 0) || number >= 1000000)
                    named[{reference.table, reference.key}].append({it.value()});
            }
        }
        for (auto it = named.cbegin(); it != named.cend(); ++it)
            fetch(it.key().first, {it.key().second}, it.value());
    }

    QSqlDatabase m_db;
    QStringList m_follow;
    QList<velnor::test::ForeignKey> m_keys;
    QMap<QString, QStringList> m_columns;
    // Filled once in the constructor and used for every G_LEVEL batch.
    QStringList m_levelTables;
    // Rows found since the last round, by table.
    QMap<QString, QList<Row>> m_pending;
    // Identity texts of every row collected so far.
    QSet<QString> m_seen;
    // Accumulates the rows. Its error, once set, stops all further queries.
    OwnedRows m_result;
};

} // namespace

OwnedRows ownedRows(const QSqlDatabase &db, const QString &table, const QString &column, int key, const QStringList &follow)
{
    // A new Walker for each call, so the seen set starts empty.
    Walker walker(db, follow);
    return walker.walk(table, column, key);
}

QString compareOwnedRows(const OwnedRows &a, const OwnedRows &b, const TXmlImport &importer, const QSet<QString> &skip)
{
    // Either side's error returns both errors joined, without comparing.
    if (!a.error.isEmpty() || !b.error.isEmpty())
        return a.error + b.error;
    // Each row is taken by copy, so erasing skipped columns and translating values leave the
    // inputs untouched. Only side A is translated.
    auto texts = [&](const QString &table, const QList<Row> &rows, bool translate) {
        QStringList out;
        for (Row row : rows) {
            for (auto it = row.begin(); it != row.end();) {
                if (skip.contains(table + QLatin1Char('.') + it.key())) {
                    it = row.erase(it);
                    continue;
                }
                const QString map = exchange::referenceOf(table, it.key()).map;
                bool ok = false;
                const int number = it.value().toInt(&ok);
                // The same rule as the import's check, but the map comes from referenceOf rather
                // than from a column-name table.
                if (translate && ok && !map.isEmpty() && importer.keyMap(map).contains(number))
                    it.value() = QString::number(importer.keyMap(map).value(number));
                ++it;
            }
            out.append(rowText(row));
        }
        // Sorted so that row order does not count.
        out.sort();
        return out;
    };
    QStringList differences;
    QSet<QString> tables;
    // The union of both sides' tables, so a table found on one side only reports all of its rows.
    for (const QString &t : a.tables())
        tables.insert(t);
    for (const QString &t : b.tables())
        tables.insert(t);
    QStringList sorted = tables.values();
    sorted.sort();
    for (const QString &table : qAsConst(sorted)) {
        QStringList left = texts(table, a.rows.value(table), true);
        QStringList right = texts(table, b.rows.value(table), false);
        if (left == right)
            continue;
        // Take out the rows both sides have; what stays differs.
        for (int i = left.size() - 1; i >= 0; --i) {
            const int at = right.indexOf(left.at(i));
            if (at >= 0) {
                right.removeAt(at);
                left.removeAt(i);
            }
        }
        for (const QString &row : qAsConst(left))
            differences.append(table + QStringLiteral(" lost: ") + row);
        for (const QString &row : qAsConst(right))
            differences.append(table + QStringLiteral(" gained: ") + row);
    }
    // Empty when no table differs.
    return differences.join(QLatin1Char('\n'));
}

} // namespace exchangetest
