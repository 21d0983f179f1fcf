/*
 * Feeds report rows from an SQL query. Definition attributes choose the connection: either an
 * existing named one, or an external one this object registers and later removes. evaluate
 * resolves tokens in the statement text. open then checks that the statement is a single SELECT or
 * WITH, binds the foreign key and executes it. Navigation either drives a scrollable QSqlQuery
 * directly or, for a forward-only query, keeps one saved record and a stepping state, so that one
 * step back and a look-ahead are possible. close drops the query and any owned connection.
 */
#include "reportkit/reportsqldatasource.h"

#include "reportkit/reportevaluator.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace {
// Skips white space and comments from position; false for a block comment that never ends.
bool skipBlank(const QString &text, int &position)
{
    const int length = text.size();
    while (position < length) {
        if (text.at(position).isSpace()) {
            ++position;
        } else if (text.midRef(position, 2) == QLatin1String("--")) {
            // A line comment with no newline after it runs to the end of the text.
            const int end = text.indexOf(QLatin1Char('\n'), position);
            position = end < 0 ? length : end + 1;
        } else if (text.midRef(position, 2) == QLatin1String("/*")) {
            const int end = text.indexOf(QLatin1String("*/"), position + 2);
            if (end < 0)
                return false;
            position = end + 2;
        } else {
            break;
        }
    }
    return true;
}

bool isWordChar(QChar c)
{
    // Letters, digits, "_" and "$" join a word, so "SELECT_x" is read as one word and fails the
    // keyword test.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Moves past the quoted text (quote doubled inside) or the comment that starts at position; false
// when nothing of the kind starts there.
bool skipQuotedOrComment(const QString &text, int &position)
{
    const QChar c = text.at(position);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        int i = position + 1;
        while (i < text.size()) {
            if (text.at(i) == c) {
                // A doubled quote stays inside the text: 'it''s' is skipped as one literal.
                if (i + 1 < text.size() && text.at(i + 1) == c) {
                    i += 2;
                    continue;
                }
                break;
            }
            ++i;
        }
        // With no closing quote, i stops at the size and position ends one past it; callers' loops
        // test with < and so still stop.
        position = i + 1;
        return true;
    }
    if (text.midRef(position, 2) == QLatin1String("--") || text.midRef(position, 2) == QLatin1String("/*")) {
        // Comments go to skipBlank, which also eats any blanks and comments that follow. An
        // unclosed block comment consumes the rest of the text.
        if (!skipBlank(text, position))
            position = text.size();
        return true;
    }
    return false;
}
} // namespace

RKReportSQLDataSource::RKReportSQLDataSource(QObject *parent) : RKReportDataSource(parent)
{
    setDataSourceType(SqlSource);
    setLocationType(StaticLocation);
}

RKReportSQLDataSource::~RKReportSQLDataSource()
{
    // Closing drops the query and removes any external connection this object registered.
    close();
}

QString RKReportSQLDataSource::connectionName() const
{
    // Connection ID "main" and id "orders" give "main_orders", the name an external connection is
    // registered under, so each data source gets its own.
    return connectionID() + QLatin1Char('_') + id();
}

// Definition

bool RKReportSQLDataSource::read(RKReportXMLReader *reader)
{
    // Absent attributes leave the field as it is, so reading overlays the definition onto the
    // current settings.
    const auto readText = [reader](const char *name, QString &field) {
        const QString attribute = QLatin1String(name);
        if (reader->isAttrib(attribute))
            field = reader->attribValue(attribute);
    };
    if (reader->isAttrib(QStringLiteral("connection"))) {
        const QString mode = reader->attribValue(QStringLiteral("connection"));
        // A mode other than these two leaves the connection mode unchanged.
        if (mode == QLatin1String("internal"))
            setConnectionMode(InternalConnection);
        else if (mode == QLatin1String("external"))
            setConnectionMode(ExternalConnection);
    }
    if (reader->isAttrib(QStringLiteral("connID")))
        setConnectionID(reader->attribValue(QStringLiteral("connID")));
    readText("host", m_host);
    readText("database", m_databaseName);
    readText("user", m_userName);
    readText("password", m_password);
    readText("port", m_port);
    readText("driver", m_driver);
    if (reader->isAttrib(QStringLiteral("recordFilter")))
        setRecordFilter(reader->attribValue(QStringLiteral("recordFilter")));
    if (reader->isAttrib(QStringLiteral("fwOnly")))
        m_forwardOnly = reader->attribToBool(QStringLiteral("fwOnly"));
    readText("connOpt", m_connectOptions);
    if (reader->isAttrib(QStringLiteral("forceUpdateOnStepBackRel")))
        setForceUpdate(reader->attribToBool(QStringLiteral("forceUpdateOnStepBackRel")));
    return true;
}

bool RKReportSQLDataSource::write(RKReportXMLWriter *writer) const
{
    const bool external = connectionMode() == ExternalConnection;
    writer->writeAttribute(
        QStringLiteral("connection"), external ? QStringLiteral("external") : QStringLiteral("internal"));
    writer->writeAttribute(QStringLiteral("connID"), connectionID());
    // Server settings are written only for external connections, although read takes them whenever
    // they are present.
    if (external) {
        writer->writeAttribute(QStringLiteral("host"), m_host);
        writer->writeAttribute(QStringLiteral("database"), m_databaseName);
        writer->writeAttribute(QStringLiteral("user"), m_userName);
        writer->writeAttribute(QStringLiteral("password"), m_password);
        writer->writeAttribute(QStringLiteral("port"), m_port);
        writer->writeAttribute(QStringLiteral("driver"), m_driver);
    }
    // Flags are written only when true; read leaves a flag as it is when the attribute is missing.
    if (m_forwardOnly)
        writer->writeAttribute(QStringLiteral("fwOnly"), QStringLiteral("true"));
    if (!m_connectOptions.isEmpty())
        writer->writeAttribute(QStringLiteral("connOpt"), m_connectOptions);
    if (forceUpdate())
        writer->writeAttribute(QStringLiteral("forceUpdateOnStepBackRel"), QStringLiteral("true"));
    return true;
}

// Statement

bool RKReportSQLDataSource::isValidStatement(const QString &statement)
{
    // Leading comments are skipped. An unclosed block comment there, or an empty statement, fails.
    int position = 0;
    if (!skipBlank(statement, position))
        return false;
    int end = position;
    while (end < statement.size() && isWordChar(statement.at(end)))
        ++end;
    const QString keyword = statement.mid(position, end - position).toUpper();
    // The keyword test ignores case: "select ..." and "WITH ..." pass, "DELETE ..." does not.
    if (keyword != QLatin1String("SELECT") && keyword != QLatin1String("WITH"))
        return false;
    // One statement: a ";" outside quotes and comments may only end the text.
    position = end;
    while (position < statement.size()) {
        if (skipQuotedOrComment(statement, position))
            continue;
        if (statement.at(position) == QLatin1Char(';')) {
            ++position;
            // Only blanks and comments may follow the semicolon: "SELECT 1; -- end" passes and
            // "SELECT 1; DELETE FROM t" fails. "SELECT ';'" passes because the quoted text is
            // skipped.
            return skipBlank(statement, position) && position >= statement.size();
        }
        ++position;
    }
    return true;
}

void RKReportSQLDataSource::evaluate(RKReportEvaluator *evaluator)
{
    // Starts from the raw spec text each time. Parameters and data source references are resolved
    // in the statement, but only parameters in the connection ID; without an evaluator both stay
    // unchanged.
    QString statement = specText();
    QString connection = connectionID();
    if (evaluator) {
        evaluator->evaluateTokens(statement, RKReportEvaluator::ParameterReference);
        evaluator->evaluateTokens(statement, RKReportEvaluator::DataSourceReference);
        evaluator->evaluateTokens(connection, RKReportEvaluator::ParameterReference);
    }
    m_statement = statement;
    // The evaluated ID replaces the stored one, so open and later calls see the resolved name.
    setConnectionID(connection);
}

QStringList RKReportSQLDataSource::columnNames() const
{
    // \W splits on everything but letters, digits and "_", so "a.id" yields "a" and "id".
    static const QRegularExpression separators(QStringLiteral("\\W+"));
    const QStringList words = specText().split(separators, Qt::SkipEmptyParts);
    QStringList names;
    QSet<QString> taken;
    // For "SELECT id, name AS n FROM t" the words are SELECT, id, name, AS, n, FROM, t. SELECT and
    // AS are skipped and FROM stops the scan, giving id, name, n. Repeats, compared without case,
    // and words starting with a digit are dropped.
    for (const QString &word : words) {
        const QString lower = word.toLower();
        if (lower == QLatin1String("from"))
            break;
        if (lower == QLatin1String("select") || lower == QLatin1String("as") || lower == QLatin1String("show"))
            continue;
        if (taken.contains(lower) || word.at(0).isDigit())
            continue;
        taken.insert(lower);
        names << word;
    }
    return names;
}

// Connection

bool RKReportSQLDataSource::openExternalConnection()
{
    const QString name = connectionName();
    // A name that is already registered is refused, so an existing connection under it is not
    // replaced.
    if (QSqlDatabase::contains(name)) {
        reportError(tr("Database connection ID %1 is already used.").arg(name), -1);
        return false;
    }
    QString failure;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(m_driver, name);
        if (!database.isValid()) {
            failure = tr("Could not load database driver: %1").arg(m_driver);
        } else {
            database.setHostName(m_host);
            QString databaseName = m_databaseName;
            // The marker is removed and the rest is made absolute against the current directory:
            // "{FILE}data/r.db" becomes that directory plus "/data/r.db".
            if (databaseName.contains(QLatin1String("{FILE}"))) {
                databaseName.remove(QStringLiteral("{FILE}"));
                databaseName = QFileInfo(databaseName).absoluteFilePath();
            }
            database.setDatabaseName(databaseName);
            database.setUserName(m_userName);
            database.setPassword(m_password);
            if (!m_port.isEmpty())
                database.setPort(m_port.toInt());
            if (!database.open())
                failure = database.lastError().databaseText();
        }
    }
    if (!failure.isNull()) {
        reportError(failure, -1);
        // Removing the failed registration frees the name for a later attempt.
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    // Marks the connection as this object's, so closeExternalConnection may remove it.
    m_ownsConnection = true;
    return true;
}

void RKReportSQLDataSource::closeExternalConnection()
{
    // Connections not added by openExternalConnection are left alone.
    if (!m_ownsConnection)
        return;
    m_ownsConnection = false;
    const QString name = connectionName();
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
}

void RKReportSQLDataSource::dropQuery()
{
    // The query goes first, so it no longer uses the connection when closeExternalConnection
    // removes it.
    m_query.reset();
    m_columns.clear();
    if (connectionMode() == ExternalConnection)
        closeExternalConnection();
}

bool RKReportSQLDataSource::open()
{
    // An already open query or an empty spec text answers false without reporting an error.
    if (m_query || specText().isEmpty())
        return false;
    QSqlDatabase database;
    if (connectionMode() == ExternalConnection) {
        if (!openExternalConnection())
            return false;
        // The external connection was just opened, so it is fetched without opening it again.
        database = QSqlDatabase::database(connectionName(), false);
    } else {
        // An empty ID uses the default connection; a named connection is opened if it is not open
        // yet.
        database = connectionID().isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(connectionID(), true);
    }
    if (!database.isValid()) {
        reportError(tr("Database is not connected or invalid in \"%1\" data source.").arg(id()), -1);
        // The local handle is let go before dropQuery, so it does not hold the connection while it
        // is removed.
        database = QSqlDatabase();
        dropQuery();
        return false;
    }
    if (!m_connectOptions.isEmpty())
        database.setConnectOptions(m_connectOptions);
    m_query = std::make_unique<QSqlQuery>(database);
    // The query keeps its own handle, so the local one is not needed after this.
    database = QSqlDatabase();
    m_query->setForwardOnly(m_forwardOnly);
    // Without an earlier evaluate, the unevaluated spec text is run.
    if (m_statement.isEmpty())
        m_statement = specText();
    if (!isValidStatement(m_statement)) {
        reportError(tr("Not a valid SQL statement: %1").arg(m_statement), -1);
        dropQuery();
        return false;
    }
    if (!execStatement()) {
        dropQuery();
        return false;
    }
    setOpened(true);
    return true;
}

bool RKReportSQLDataSource::close()
{
    dropQuery();
    m_steppingState = NoRowRead;
    m_savedRecord.clear();
    setOpened(false);
    return true;
}

bool RKReportSQLDataSource::execStatement()
{
    // The foreign key goes in as a bound value; only inside a longer string literal is it inserted,
    // with its apostrophes doubled.
    const QString key = foreignKeyValue();
    QString sql;
    QVariantList values;
    const QString &text = m_statement;
    int position = 0;
    bool inLiteral = false;
    int literalStart = -1;
    while (position < text.size()) {
        const QChar c = text.at(position);
        // Double-quoted text and comments are copied whole below, so markers in them are never
        // replaced; inside single quotes markers are still found.
        const bool marker =
            text.midRef(position, 4) == QLatin1String("{ID}") || text.midRef(position, 4) == QLatin1String("{PK}");
        if (marker) {
            const int after = position + 4;
            // True when the marker makes up a whole literal, as in '{PK}': the opening quote is
            // the previous character and a single, not doubled, quote follows.
            const bool fillsLiteral = inLiteral && literalStart == position - 1 && after < text.size() &&
                                      text.at(after) == QLatin1Char('\'') &&
                                      (after + 1 >= text.size() || text.at(after + 1) != QLatin1Char('\''));
            // Outside a literal, "id = {ID}" becomes "id = ?" with the key bound.
            if (!inLiteral) {
                sql += QLatin1Char('?');
                values << key;
                position = after;
            } else if (fillsLiteral) {
                // Chops the copied opening quote and skips the closing one, so "id = '{PK}'"
                // becomes "id = ?" with the key bound.
                sql.chop(1);
                sql += QLatin1Char('?');
                values << key;
                position = after + 1;
                inLiteral = false;
            } else {
                // Inside a longer literal the key is pasted in: with key O'Brien, "n LIKE '{PK}%'"
                // becomes "n LIKE 'O''Brien%'".
                sql += QString(key).replace(QLatin1Char('\''), QLatin1String("''"));
                position = after;
            }
            continue;
        }
        if (inLiteral) {
            sql += c;
            if (c == QLatin1Char('\'')) {
                // A doubled quote is copied whole and keeps the literal open.
                if (position + 1 < text.size() && text.at(position + 1) == QLatin1Char('\'')) {
                    sql += c;
                    position += 2;
                    continue;
                }
                inLiteral = false;
            }
            ++position;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            inLiteral = true;
            literalStart = position;
            sql += c;
            ++position;
            continue;
        }
        const int start = position;
        if (skipQuotedOrComment(text, position)) {
            sql += text.midRef(start, position - start);
            continue;
        }
        sql += c;
        ++position;
    }

    m_columns.clear();
    bool executed;
    if (values.isEmpty()) {
        // Without markers the text runs directly; with them it is prepared and the key is bound
        // once per marker, in order.
        executed = m_query->exec(sql);
    } else {
        executed = m_query->prepare(sql);
        if (executed) {
            for (const QVariant &value : values)
                m_query->addBindValue(value);
            executed = m_query->exec();
        }
    }
    if (!executed) {
        const QSqlError error = m_query->lastError();
        // The error carries the rewritten statement. A driver code that is not a number becomes 0.
        reportError(error.text() + QLatin1Char('\n') + sql, error.nativeErrorCode().toInt());
        return false;
    }
    // A fresh result restarts the forward-only stepping and the saved record, so update can rerun
    // the statement on the same query.
    m_steppingState = NoRowRead;
    m_atEnd = false;
    m_pendingFirst = false;
    m_fetched = 0;
    m_savedRecord.clear();
    m_columns = m_query->record();
    countRows();
    return true;
}

void RKReportSQLDataSource::countRows()
{
    // A size the driver reports is used as it is.
    if (m_query->driver() && m_query->driver()->hasFeature(QSqlDriver::QuerySize) && m_query->size() >= 0) {
        m_rowCount = m_query->size();
        return;
    }
    if (m_forwardOnly) {
        // -1 marks the count as unknown until forwardNext reaches the end and fills in the number
        // of rows fetched.
        m_rowCount = -1;
        return;
    }
    // The driver keeps the rows of a scrollable result, so counting them costs no second trip.
    m_rowCount = m_query->last() ? m_query->at() + 1 : 0;
    // Returns before the first row, so the next call to next yields row 0. With 3 rows, last stops
    // at index 2, giving a count of 3.
    m_query->seek(-1);
}

// Rows

int RKReportSQLDataSource::rowCount() const
{
    return size();
}

int RKReportSQLDataSource::size() const
{
    // Zero when not open, while columnCount answers -1 in that case.
    return m_query ? m_rowCount : 0;
}

int RKReportSQLDataSource::columnCount() const
{
    return m_query ? m_columns.count() : -1;
}

bool RKReportSQLDataSource::update()
{
    // An open source reruns its statement with the current foreign key value; a closed one is
    // opened.
    if (m_query)
        return execStatement();
    return open();
}

bool RKReportSQLDataSource::forwardNext()
{
    // hasNext already fetched the first row, so this claims it without fetching again.
    if (m_pendingFirst) {
        m_pendingFirst = false;
        m_steppingState = OnQueryRow;
        return true;
    }
    // After a step back, the next row is the one the query already stands on.
    if (m_steppingState == OnSavedRecord && !m_atEnd) {
        m_steppingState = OnQueryRow;
        return true;
    }
    if (m_atEnd)
        return false;
    // Keeping the current row before moving is what lets forwardPrevious step back one row.
    if (m_keepPreviousRow)
        m_savedRecord = m_query->isValid() ? m_query->record() : QSqlRecord();
    if (m_query->next()) {
        ++m_fetched;
        m_steppingState = OnQueryRow;
        return true;
    }
    const QSqlError error = m_query->lastError();
    if (error.isValid()) {
        reportError(error.text(), error.nativeErrorCode().toInt());
        return false;
    }
    m_atEnd = true;
    // With 3 rows fetched and no size from the driver, the count becomes 3 here.
    if (m_rowCount < 0)
        m_rowCount = m_fetched;
    // Back onto the last row, whose values stay readable from the saved record.
    forwardPrevious();
    return false;
}

bool RKReportSQLDataSource::forwardPrevious()
{
    // Only one step back is possible, from the query row to the saved record, and only when a
    // record was kept.
    if (m_steppingState != OnQueryRow || m_savedRecord.isEmpty())
        return false;
    m_steppingState = OnSavedRecord;
    return true;
}

bool RKReportSQLDataSource::next()
{
    if (!m_query)
        return false;
    if (m_forwardOnly)
        return forwardNext();
    if (m_query->next())
        return true;
    const QSqlError error = m_query->lastError();
    if (error.isValid()) {
        reportError(error.text(), error.nativeErrorCode().toInt());
        return false;
    }
    // Past the end, stepping back leaves the cursor on the last row.
    m_query->previous();
    return false;
}

bool RKReportSQLDataSource::previous()
{
    if (!m_query)
        return false;
    if (m_forwardOnly)
        return forwardPrevious();
    if (m_query->previous())
        return true;
    // Before the start, stepping forward leaves the cursor on the first row.
    m_query->next();
    return false;
}

bool RKReportSQLDataSource::first()
{
    if (!m_query)
        return false;
    if (m_forwardOnly)
        return m_steppingState == NoRowRead ? forwardNext() : false;
    return m_query->first();
}

bool RKReportSQLDataSource::last()
{
    if (!m_query)
        return false;
    if (m_forwardOnly) {
        // Past the end, the view switches to the saved last row; the answer is true either way.
        if (!m_query->isValid())
            forwardPrevious();
        return true;
    }
    return m_query->last();
}

bool RKReportSQLDataSource::hasNext()
{
    if (!m_query)
        return false;
    bool found;
    if (m_forwardOnly) {
        // While on the saved record, the query's own row is still ahead.
        if (m_steppingState == OnSavedRecord && !m_atEnd) {
            found = true;
        } else if (m_steppingState == NoRowRead && !m_atEnd) {
            // Looking at the first row must not count as having read it.
            found = forwardNext();
            if (found) {
                m_steppingState = NoRowRead;
                m_pendingFirst = true;
            }
        } else {
            // Fetches the next row and then views the saved one again, so the caller stays on the
            // row it had.
            found = forwardNext();
            if (found)
                forwardPrevious();
        }
    } else {
        found = m_query->next();
        // Scrollable results look ahead by stepping forward and back.
        m_query->previous();
    }
    if (found)
        return true;
    // With no row ahead, a parent data source is asked instead.
    return parentDataSource() ? parentDataSource()->hasNext() : false;
}

bool RKReportSQLDataSource::seek(int row)
{
    // Rows below -1 are not sought and count as success; -1 places the query before the first row.
    if (row < -1)
        return true;
    return m_query && m_query->seek(row);
}

bool RKReportSQLDataSource::isValid() const
{
    return m_query && m_query->isValid();
}

QVariant RKReportSQLDataSource::value(const QString &column, bool *ok, int role) const
{
    // Column names "0" and "1" both answer the text "0" with ok set, without looking at the
    // result.
    if (column == QLatin1String("0") || column == QLatin1String("1")) {
        if (ok)
            *ok = true;
        return QStringLiteral("0");
    }
    const int index = columnIndexByName(column);
    if (index < 0) {
        if (ok)
            *ok = false;
        return QVariant();
    }
    return value(index, ok, role);
}

QVariant RKReportSQLDataSource::value(int column, bool *ok, int role) const
{
    if (!m_query)
        return QVariant();
    // Role -5 answers the column's name instead of a value.
    if (role == -5)
        return columnName(column);
    // Forward-only reads take the row the stepping state points to. With no row read, the answer
    // is invalid and ok is left untouched.
    if (m_forwardOnly) {
        switch (m_steppingState) {
        case OnSavedRecord:
            if (ok)
                *ok = !m_savedRecord.isEmpty();
            return m_savedRecord.isEmpty() ? QVariant() : m_savedRecord.value(column);
        case OnQueryRow:
            if (ok)
                *ok = m_query->isValid();
            return m_query->isValid() ? m_query->value(column) : QVariant();
        default:
            return QVariant();
        }
    }
    // Here ok is set even when the query is not on a row.
    if (ok)
        *ok = true;
    return m_query->isValid() ? m_query->value(column) : QVariant();
}

void RKReportSQLDataSource::saveRecord()
{
    // Captures the current row as the record that forward-only reads fall back on.
    if (m_query)
        m_savedRecord = m_query->record();
}

QString RKReportSQLDataSource::columnName(int column) const
{
    // Names and indexes come from the record captured at execution, not from the current row.
    return m_query ? m_columns.fieldName(column) : QString();
}

bool RKReportSQLDataSource::columnIndexInRange(int column) const
{
    return m_query && column >= 0 && column < m_columns.count();
}

bool RKReportSQLDataSource::hasColumn(const QString &name) const
{
    return m_query && m_columns.contains(name);
}

int RKReportSQLDataSource::columnIndexByName(const QString &name) const
{
    return m_query ? m_columns.indexOf(name) : -1;
}
