// Upgrade SQL scripts: split into statements in the style of the engine's interactive tool and run
// one at a time; in guarded mode each statement is first checked against the system tables.
#include "database/dbupgrade.h"

#include "core/filehelpers.h"
#include "database/fbengine.h"

#include <QEventLoop>

namespace {

// Doubles single quotes so a name can sit inside '...' in the system-table queries; for example,
// A'B becomes A''B.
QString scriptQuotedName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return quoted;
}

// The engine's refusals of a second row with the same key (a primary or unique key, a unique index).
bool duplicateKey(long engineCode)
{
    return engineCode == 335544665L || engineCode == 335544349L;
}

// The table an "INSERT INTO NAME (..." statement writes, upper case.
QString insertTable(const QStringList &words)
{
    // Needs INSERT, INTO and the name as three words. Words come from simplified text split on
    // spaces, so "INSERT INTO L_KEY(A,B) VALUES ..." gives L_KEY, with the column list cut off at
    // the parenthesis.
    if (words.size() < 3)
        return QString();
    QString name = words.at(2);
    const int paren = name.indexOf(QLatin1Char('('));
    if (paren >= 0)
        name.truncate(paren);
    return name.toUpper();
}

} // namespace

// Returns an empty string once the script has run, and an error text only for an unreadable or
// empty file. Engine errors are not caught here, except duplicate keys in insert-missing mode.
QString TDBUpgrade::runScript(bool guarded)
{
    QStringList lines;
    const QString readError = readUtf8File(scriptFile, lines, false);
    if (!readError.isEmpty())
        return readError;
    if (lines.isEmpty())
        return tr("Sql file %1 is empty").arg(scriptFile);
    // Each script starts in upsert mode; in guarded mode, SET INSERT ONLY and SET INSERT UPDATE
    // switch it.
    insertAsUpsert = true;
    // Starts as ";" and changes with SET TERM, so procedure bodies with inner semicolons can end
    // at another character.
    QString terminator = QStringLiteral(";");
    const int count = lines.size();
    int next = 0;
    while (next < count) {
        // Keeps non-input events flowing during long scripts. Progress is emitted only when a
        // statement starts at line index 0, 500, 1000 and so on.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (next % 500 == 0)
            emit upgradeProgress(next, count);

        // The first line of the next statement; blank lines and comment blocks are passed over.
        int index = next;
        QString line = lines.at(index).trimmed();
        bool inComment = false;
        bool found = false;
        while (index < count - 1) {
            if (!line.isEmpty() && !inComment && !line.startsWith(QLatin1String("/*"))) {
                found = true;
                break;
            }
            if (!line.isEmpty())
                inComment = !line.endsWith(QLatin1String("*/"));
            ++index;
            line = lines.at(index).trimmed();
        }
        // At the last line with nothing found, a blank line or a comment end means the script is
        // done; any other text is taken as the final statement.
        if (!found && (line.isEmpty() || line.endsWith(QLatin1String("*/"))))
            break;

        // One-based line of the statement's first line; it is reset to 0 after the whole script
        // has run.
        statementLine = index + 1;
        statement.clear();
        int current = index;
        // Lines are collected until one ends with the current terminator, or until the last line.
        // With terminator ^, the lines "CREATE PROCEDURE P AS", "BEGIN ...;", "END^" become one
        // statement ending in "END" once the ^ is chopped.
        while (!lines.at(current).trimmed().endsWith(terminator) && current < count - 1) {
            statement += lines.at(current);
            if (!statement.endsWith(QLatin1Char('\n')))
                statement += QLatin1Char('\n');
            ++current;
        }
        statement += lines.at(current);
        statement = statement.trimmed();
        if (statement.endsWith(terminator))
            statement.chop(terminator.size());
        next = current + 1;

        // The new terminator is the tenth character, the one right after "SET TERM "; the
        // statement itself still ended with the old terminator.
        if (statement.startsWith(QLatin1String("SET TERM "))) {
            terminator = statement.mid(9, 1);
            if (!repairOnly)
                commitAndRestart();
        } else if (statement.startsWith(QLatin1String("COMMIT"))) {
            // A repair is one transaction but where its own script must commit (see TSchemaRepair).
            if (!repairOnly || !schemaScript)
                commitAndRestart();
        } else if (statement.isEmpty() || statement.startsWith(QLatin1String("CONNECT"))) {
            // nothing to run
        } else if (guarded && !statementNeeded()) {
            // nothing left to do for this statement
        } else if (statement.startsWith(QLatin1String("RECONNECT"))) {
            // The statement and the transaction are dropped before the disconnect and rebuilt
            // afterwards in reverse order, each built on the one before. A running transaction is
            // committed first and started again afterwards.
            const bool wasStarted = engineTransaction->isStarted();
            if (wasStarted)
                engineTransaction->commit();
            engineStatement.reset();
            engineTransaction.reset();
            engineDatabase->disconnect();
            engineDatabase->connect();
            engineTransaction = std::make_unique<FbEngine::Transaction>(*engineDatabase);
            engineStatement = std::make_unique<FbEngine::Statement>(*engineTransaction);
            if (wasStarted)
                engineTransaction->start();
        } else if (insertMissing && statement.startsWith(QLatin1String("INSERT INTO"))) {
            // In insert-missing mode, a duplicate key skips the row; any other engine error goes
            // on to the caller.
            try {
                engineStatement->executeImmediate(statement);
            } catch (const FbEngine::Error &e) {
                // The row is there already: it stays as the school has it.
                if (!duplicateKey(e.engineCode))
                    throw;
            }
            statementRan();
        } else {
            engineStatement->executeImmediate(statement);
            statementRan();
            // Outside a repair, each ALTER TRIGGER and DROP VIEW is committed at once through
            // commitAndRestart.
            if (!repairOnly
                && (statement.startsWith(QLatin1String("ALTER TRIGGER")) || statement.startsWith(QLatin1String("DROP VIEW"))))
                commitAndRestart();
        }
    }
    statementLine = 0;
    return QString();
}

// For guarded scripts, decides whether the statement still has work to do, and may rewrite it in
// place through s, an alias of the member statement. Tests run in order and the first match
// decides: insert filters, upsert rewrite, redefinition, procedure rewrite, ALTER TABLE checks,
// other existence checks, then the SET INSERT switches.
bool TDBUpgrade::statementNeeded()
{
    QString &s = statement;
    // With insert="missing" or a tables list, an INSERT runs only when there is no list or its
    // table is on it. With a list, every other statement is skipped. These inserts are never
    // turned into upserts.
    if (insertMissing || !insertTables.isEmpty()) {
        if (s.startsWith(QLatin1String("INSERT INTO")))
            return insertTables.isEmpty() || insertTables.contains(insertTable(s.simplified().split(QLatin1Char(' '))));
        if (!insertTables.isEmpty())
            return false;
    }
    // INSERT INTO becomes UPDATE OR INSERT INTO, so a row with an existing key is updated instead
    // of failing.
    if (s.startsWith(QLatin1String("INSERT INTO")) && insertAsUpsert) {
        s.prepend(QStringLiteral("UPDATE OR "));
        return true;
    }
    if (redefineObjects && s.startsWith(QLatin1String("CREATE "))) {
        static const QStringList kinds{QStringLiteral("VIEW"), QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"),
                                       QStringLiteral("TRIGGER"), QStringLiteral("EXCEPTION")};
        // The kind is the second word: "CREATE VIEW V AS" gives VIEW and becomes "CREATE OR ALTER
        // VIEW V AS".
        const QString kind = s.simplified().section(QLatin1Char(' '), 1, 1).toUpper();
        if (kinds.contains(kind)) {
            s.replace(0, int(qstrlen("CREATE")), QStringLiteral("CREATE OR ALTER"));
            return true;
        }
    }
    // Procedures are always redefined, whether the script creates or alters them, with no
    // existence check.
    if (s.startsWith(QLatin1String("CREATE PROCEDURE"))) {
        s.replace(0, int(qstrlen("CREATE PROCEDURE")), QStringLiteral("CREATE OR ALTER PROCEDURE"));
        return true;
    }
    if (s.startsWith(QLatin1String("ALTER PROCEDURE"))) {
        s.replace(0, int(qstrlen("ALTER PROCEDURE")), QStringLiteral("CREATE OR ALTER PROCEDURE"));
        return true;
    }
    // Whitespace runs are collapsed first, so "ALTER  TABLE T ADD C INTEGER" gives ALTER, TABLE,
    // T, ADD, C, INTEGER.
    const QStringList w = s.simplified().split(QLatin1Char(' '));
    auto columnExists = [this](const QString &table, const QString &column) {
        return objectExists(QStringLiteral("select 1 from RDB$RELATION_FIELDS rf where rf.RDB$RELATION_NAME = '%1' "
                                           "and rf.RDB$FIELD_NAME = '%2'")
                                .arg(scriptQuotedName(table), scriptQuotedName(column)));
    };
    if (s.startsWith(QLatin1String("ALTER TABLE"))) {
        // Fewer than five words cannot be checked below, so the statement runs.
        if (w.size() < 5)
            return true;
        const QString table = w.at(2).toUpper();
        const QString action = w.at(3).toUpper();
        const QString x = w.at(4).toUpper();
        // ADD runs only when the column or constraint is absent, and DROP only when it is present;
        // for example, ALTER TABLE T ADD C INTEGER is skipped when T already has C.
        if (action == QLatin1String("ADD") || action == QLatin1String("DROP")) {
            bool exists;
            if (w.size() >= 6 && x == QLatin1String("CONSTRAINT"))
                exists = objectExists(QStringLiteral("select 1 from RDB$RELATION_CONSTRAINTS rc where "
                                                     "rc.RDB$RELATION_NAME = '%1' and rc.RDB$CONSTRAINT_NAME = '%2'")
                                          .arg(scriptQuotedName(table), scriptQuotedName(w.at(5).toUpper())));
            else
                exists = columnExists(table, x);
            return action == QLatin1String("ADD") ? !exists : exists;
        }
        // ALTER TABLE T ALTER COLUMN A TO B runs only while A exists.
        if (action == QLatin1String("ALTER") && x == QLatin1String("COLUMN") && w.size() >= 8
            && w.at(6) == QLatin1String("TO"))
            return columnExists(table, w.at(5).toUpper());
        // The short form ALTER TABLE T ALTER A TO B runs only when A exists and B does not yet.
        if (action == QLatin1String("ALTER") && w.size() >= 7 && w.at(5) == QLatin1String("TO"))
            return columnExists(table, w.at(4).toUpper()) && !columnExists(table, w.at(6).toUpper());
        // Any other ALTER TABLE action always runs.
        return true;
    }
    // For other CREATE, DROP or ALTER statements, existence in the matching system table decides:
    // CREATE runs when the object is absent, DROP or ALTER when it is present.
    if (s.startsWith(QLatin1String("CREATE")) || s.startsWith(QLatin1String("DROP")) || s.startsWith(QLatin1String("ALTER"))) {
        if (w.size() < 3)
            return true;
        const QString verb = w.at(0);
        const QString kind = w.at(1).toUpper();
        QString name = w.at(2).toUpper();
        const int paren = name.indexOf(QLatin1Char('('));
        // A name written as P(A INTEGER) is cut at the parenthesis.
        if (paren > 0)
            name = name.left(paren).trimmed();
        QString query;
        if (kind == QLatin1String("TABLE") || kind == QLatin1String("VIEW"))
            query = QStringLiteral("select 1 from RDB$RELATIONS r where r.RDB$RELATION_NAME = '%1'");
        else if (kind == QLatin1String("PROCEDURE"))
            query = QStringLiteral("select 1 from RDB$PROCEDURES r where r.RDB$PROCEDURE_NAME = '%1'");
        else if (kind == QLatin1String("TRIGGER"))
            query = QStringLiteral("select 1 from RDB$TRIGGERS r where r.RDB$TRIGGER_NAME = '%1'");
        else if (kind == QLatin1String("DOMAIN"))
            query = QStringLiteral("select 1 from RDB$FIELDS r where r.RDB$FIELD_NAME = '%1'");
        else if (kind == QLatin1String("FUNCTION"))
            query = QStringLiteral("select 1 from RDB$FUNCTIONS r where r.RDB$FUNCTION_NAME = '%1'");
        else if (kind == QLatin1String("EXCEPTION"))
            query = QStringLiteral("select 1 from RDB$EXCEPTIONS r where r.RDB$EXCEPTION_NAME = '%1'");
        else if (kind == QLatin1String("GENERATOR"))
            query = QStringLiteral("select 1 from RDB$GENERATORS r where r.RDB$GENERATOR_NAME = '%1'");
        if (!query.isEmpty()) {
            query = query.arg(scriptQuotedName(name));
        } else if (w.contains(QStringLiteral("INDEX"))) {
            int at = w.at(1) == QLatin1String("UNIQUE") ? 2 : 1;
            if (at < w.size()
                && (QStringLiteral("ASCENDING").startsWith(w.at(at)) || QStringLiteral("DESCENDING").startsWith(w.at(at))))
                ++at;
            if (at + 1 < w.size() && w.at(at) == QLatin1String("INDEX"))
                query = QStringLiteral("select 1 from RDB$INDICES r where r.RDB$INDEX_NAME = '%1'")
                            .arg(scriptQuotedName(w.at(at + 1)));
        }
        // Kinds with no known system table always run.
        if (query.isEmpty())
            return true;
        const bool exists = objectExists(query);
        return verb == QLatin1String("CREATE") ? !exists : exists;
    }
    // Both SET INSERT forms only switch the mode and are never sent to the engine.
    if (s.startsWith(QLatin1String("SET INSERT ONLY"))) {
        insertAsUpsert = false;
        return false;
    }
    if (s.startsWith(QLatin1String("SET INSERT UPDATE"))) {
        insertAsUpsert = true;
        return false;
    }
    return true;
}
