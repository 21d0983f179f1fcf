// Upgrade task files ("tasks.xml"): SQL scripts, blob loads and the conversion of the older
// interval level columns, run in one engine transaction per file.
#include "database/dbupgrade.h"

#include "core/texthelpers.h"
#include "database/dbconstants.h"
#include "database/fbengine.h"
#include "musicvalues/intervalcolumns.h"

#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>

namespace {

// Keeps non-input events served between long steps.
void taskProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Names that a task file puts into a statement must be plain identifiers.
bool taskIdentifierValid(const QString &name)
{
    // A letter first, then letters, digits, _ or $; L_INTERVAL passes, while "A B" and an empty
    // name fail.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return identifier.match(name).hasMatch();
}

// Binds by the declared type: "string" as text, anything else as a base-10 int, with unparsable
// text becoming 0.
void taskBindKey(FbEngine::Statement &statement, int index, const QString &value, const QString &type)
{
    if (type == QLatin1String("string"))
        statement.setString(index, value);
    else
        statement.setInt(index, value.toInt(nullptr, 10));
}

} // namespace

// Runs the task file's child elements in document order inside one engine transaction. The first
// non-empty result stops the loop and rolls back; otherwise the transaction is committed.
// Non-element nodes and unknown tag names are passed over.
QString TDBUpgrade::runTaskFile()
{
    taskProcessEvents();
    const QString path = taskFolder + upgradeTasksFileName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tr("Cannot open task xml file %1").arg(path);
    taskDocument = QDomDocument();
    if (!taskDocument.setContent(&file, false))
        return tr("Cannot parse task xml file %1").arg(path);
    const QDomElement root = taskDocument.documentElement();
    if (!root.hasChildNodes())
        return tr("Task xml file %1 is empty").arg(path);
    engineTransaction->start();
    QString result;
    for (QDomNode node = root.firstChild(); !node.isNull() && result.isEmpty(); node = node.nextSibling()) {
        taskProcessEvents();
        if (!node.isElement())
            continue;
        taskElement = node.toElement();
        const QString name = taskElement.tagName();
        if (name == QLatin1String("sql")) {
            result = runSqlTask();
        } else if (name == QLatin1String("blob")) {
            result = runBlobTask();
        } else if (name == QLatin1String("intervals")) {
            result = runIntervalsTask();
        }
    }
    if (result.isEmpty())
        engineTransaction->commit();
    else
        engineTransaction->rollback();
    return result;
}

QString TDBUpgrade::runSqlTask()
{
    // A schema attribute names a script in repairSchemaFolder and marks it as a schema script;
    // otherwise resource names a file in taskFolder. tables="a b" limits inserts to A and B.
    const QString schema = taskElement.attribute(QStringLiteral("schema"));
    scriptFile = schema.isEmpty() ? taskFolder + taskElement.attribute(QStringLiteral("resource"))
                                  : repairSchemaFolder + schema;
    schemaScript = !schema.isEmpty();
    redefineObjects = taskElement.attribute(QStringLiteral("redefine")) == QLatin1String("yes");
    insertMissing = taskElement.attribute(QStringLiteral("insert")) == QLatin1String("missing");
    insertTables = taskElement.attribute(QStringLiteral("tables")).toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Names are checked before the script runs, so a bad name stops the task before any statement
    // executes.
    for (const QString &table : qAsConst(insertTables)) {
        if (!taskIdentifierValid(table))
            return tr("Invalid name '%1' in sql task of %2").arg(table, taskFolder + upgradeTasksFileName);
    }
    const QString result = runScript(true);
    schemaScript = false;
    redefineObjects = false;
    insertMissing = false;
    insertTables.clear();
    return result;
}

QString TDBUpgrade::runBlobTask()
{
    const QString table = taskElement.attribute(QStringLiteral("table"));
    const QString key1Field = taskElement.attribute(QStringLiteral("key1_field"));
    const QString key2Field = taskElement.attribute(QStringLiteral("key2_field"));
    const QString blobField = taskElement.attribute(QStringLiteral("blob_field"));
    const QString langCode = taskElement.attribute(QStringLiteral("lang_code"));
    // Table, key1 and blob field are always checked. key2 is checked whenever key2 or a language
    // code is given, since both of those statement forms put key2 into the text, so a language
    // code without key2 is an error.
    for (const QString &name : {table, key1Field, blobField}) {
        if (!taskIdentifierValid(name))
            return tr("Invalid name '%1' in blob task of %2").arg(name, taskFolder + upgradeTasksFileName);
    }
    if ((!key2Field.isEmpty() || !langCode.isEmpty()) && !taskIdentifierValid(key2Field))
        return tr("Invalid name '%1' in blob task of %2").arg(key2Field, taskFolder + upgradeTasksFileName);
    // The language code is a value: it is bound, never put into the statement text.
    if (!langCode.isEmpty())
        statement = QStringLiteral("UPDATE %1 t SET t.%2 = ? WHERE t.%3 = ? AND t.%4 = ? AND t.language_code = ?")
                        .arg(table, blobField, key1Field, key2Field);
    else if (!key2Field.isEmpty())
        statement = QStringLiteral("UPDATE %1 t SET t.%2 = ? WHERE t.%3 = ? AND t.%4 = ?")
                        .arg(table, blobField, key1Field, key2Field);
    else
        statement = QStringLiteral("UPDATE %1 t SET t.%2 = ? WHERE t.%3 = ?").arg(table, blobField, key1Field);
    // Prepared once and executed per item with new bindings; the parameter order is blob, key1,
    // key2, language code.
    engineStatement->prepare(statement);
    // One blob writer on the engine transaction serves every item; each write's value is bound to
    // parameter 1.
    FbEngine::Blob blob(*engineTransaction);
    for (QDomNode node = taskElement.firstChild(); !node.isNull(); node = node.nextSibling()) {
        taskProcessEvents();
        // Only item children are loaded. A missing resource file stops the task with an error,
        // which makes runTaskFile roll back.
        if (!node.isElement() || node.toElement().tagName() != QLatin1String("item"))
            continue;
        const QDomElement item = node.toElement();
        const QString path = blobFolder + item.attribute(QStringLiteral("resource"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return tr("Couldn't find resource %1").arg(path);
        const QByteArray bytes = file.readAll();
        file.close();
        engineStatement->setBlob(1, blob.write(bytes));
        taskBindKey(*engineStatement, 2, item.attribute(QStringLiteral("key1_value")),
                    item.attribute(QStringLiteral("key1_type")));
        if (!key2Field.isEmpty())
            taskBindKey(*engineStatement, 3, item.attribute(QStringLiteral("key2_value")),
                        item.attribute(QStringLiteral("key2_type")));
        if (!langCode.isEmpty())
            engineStatement->setString(4, langCode);
        engineStatement->execute();
        statementRan();
    }
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Older interval level columns into L_INTERVAL rows

bool TDBUpgrade::hasColumn(const QString &name) const
{
    // A column counts as present only for an index above 0.
    return engineStatement->columnIndex(name) > 0;
}

namespace {
// Reads a flag of the current row as a short, with null as 0. A missing column throws, so the task
// fails instead of reading nothing.
int intervalFlag(const FbEngine::Statement &statement, const QString &column)
{
    const int index = statement.columnIndex(column);
    if (index <= 0)
        throw FbEngine::LogicError(("Column " + column + " not found").toStdString());
    return statement.isNull(index) ? 0 : int(short(statement.intValue(index)));
}
} // namespace

// Converts the flag columns of five older tables into L_INTERVAL rows of level, group and
// interval, using update or insert. Group 1 is up, 2 down, 3 chord; in M_INT, 4 and 5 are random
// ascending and descending, and 6 to 9 are major and minor, ascending and descending, from the
// tonic.
QString TDBUpgrade::runIntervalsTask()
{
    FbEngine::Statement insert(*engineTransaction);
    insert.prepare(QStringLiteral("update or insert into L_INTERVAL(level_def_num,group_num,interval_num) values (?,?,?)"));
    // Per table: the marker column that must exist for conversion, and the compound and unison
    // switches passed to intervalColumnCount.
    struct Source {
        const char *table;
        const char *marker;
        bool compound, unison, numbered;
    };
    const Source sources[] = {
        {"A_INTCOM", "MIN2", false, false, false}, {"A_INTIMI", "MIN2", false, false, false},
        {"A_INTREC", "MIN2", true, true, false},   {"A_INTSIN", "MIN2", false, false, false},
        {"M_INT", "INT_RND_ASC_0", true, false, true}};
    for (const Source &source : sources) {
        compoundColumns = source.compound;
        unisonColumn = source.unison;
        // Cleared for each table; only M_INT sets a prefix, and an empty prefix also turns off the
        // tritone split.
        columnPrefix.clear();
        const QString table = QLatin1String(source.table);
        engineStatement->execute(QStringLiteral("select * from ") + table + QStringLiteral(" where")
                                 + userNumberFilter(QStringLiteral("LEVEL_DEF_NUM")));
        // A table whose select lacks the marker column is skipped entirely.
        if (!hasColumn(QLatin1String(source.marker)))
            continue;
        while (engineStatement->fetch()) {
            const FbEngine::Statement &row = *engineStatement;
            // A_INTCOM and A_INTREC need the melody flag together with a direction for groups 1
            // and 2; the chord flag alone gives group 3.
            if (table == QLatin1String("A_INTCOM") || table == QLatin1String("A_INTREC")) {
                const int melody = intervalFlag(row, QStringLiteral("INT_MELODY"));
                const int up = intervalFlag(row, QStringLiteral("INT_UP"));
                const int down = intervalFlag(row, QStringLiteral("INT_DOWN"));
                const int chord = intervalFlag(row, QStringLiteral("INT_CHORD"));
                if (melody && up)
                    insertIntervalRows(insert, 1);
                if (melody && down)
                    insertIntervalRows(insert, 2);
                if (chord)
                    insertIntervalRows(insert, 3);
            } else if (table == QLatin1String("A_INTIMI")) {
                const int up = intervalFlag(row, QStringLiteral("AS_MELODY_UP"));
                const int down = intervalFlag(row, QStringLiteral("AS_MELODY_DOWN"));
                const int chord = intervalFlag(row, QStringLiteral("AS_CHORD"));
                if (up)
                    insertIntervalRows(insert, 1);
                if (down)
                    insertIntervalRows(insert, 2);
                if (chord)
                    insertIntervalRows(insert, 3);
            } else if (table == QLatin1String("A_INTSIN")) {
                const int up = intervalFlag(row, QStringLiteral("INT_UP"));
                const int down = intervalFlag(row, QStringLiteral("INT_DOWN"));
                if (up)
                    insertIntervalRows(insert, 1);
                if (down)
                    insertIntervalRows(insert, 2);
            } else {
                // M_INT: each flag fills groups from its own prefixed column set, random giving
                // groups 4 and 5 and tonic giving 6 to 9.
                const int random = intervalFlag(row, QStringLiteral("START_RANDOM"));
                const int tonic = intervalFlag(row, QStringLiteral("START_TONIC"));
                if (random) {
                    columnPrefix = QStringLiteral("INT_RND_ASC_");
                    insertIntervalRows(insert, 4);
                    columnPrefix = QStringLiteral("INT_RND_DESC_");
                    insertIntervalRows(insert, 5);
                }
                if (tonic) {
                    const char *prefixes[] = {"INT_MAJ_ASC_", "INT_MAJ_DESC_", "INT_MIN_ASC_", "INT_MIN_DESC_"};
                    for (int g = 0; g < 4; ++g) {
                        columnPrefix = QLatin1String(prefixes[g]);
                        insertIntervalRows(insert, 6 + g);
                    }
                }
            }
        }
    }
    return QString();
}

// Writes one L_INTERVAL row for each set interval column of the current row, using
// compoundColumns, unisonColumn and columnPrefix as runIntervalsTask left them. Level and group
// are bound once; only the interval changes between executes.
void TDBUpgrade::insertIntervalRows(FbEngine::Statement &insert, int group)
{
    const int levelIndex = engineStatement->columnIndex(QStringLiteral("LEVEL_DEF_NUM"));
    if (levelIndex <= 0)
        throw FbEngine::LogicError("Column LEVEL_DEF_NUM not found");
    const int level = int(engineStatement->intValue(levelIndex));
    insert.setInt(1, level);
    insert.setInt(2, group);
    taskProcessEvents();
    const int count = intervalColumnCount(compoundColumns, unisonColumn);
    for (int i = 0; i < count; ++i) {
        // Column i's name comes from intervalColumnName with the current prefix; a 0 or null flag
        // skips it.
        if (!intervalFlag(*engineStatement, intervalColumnName(i, columnPrefix)))
            continue;
        const TIntervalName n = intervalColumnInterval(i);
        // The numbered columns mean both spellings of a tritone; the level table keeps each spelling.
        QList<int> rows{int(n)};
        // With prefix INT_RND_ASC_, a set tritone column gives two rows, augmented fourth and
        // diminished fifth; without a prefix it gives one row of the column's own interval.
        if (!columnPrefix.isEmpty() && n == TIntervalNameClass::intTritone)
            rows = {TIntervalNameClass::intAug4, TIntervalNameClass::intDim5};
        else if (!columnPrefix.isEmpty() && n == TIntervalNameClass::intCompTritone)
            rows = {TIntervalNameClass::intAug11, TIntervalNameClass::intDim12};
        for (int interval : rows) {
            insert.setInt(3, interval);
            insert.execute();
        }
    }
}
