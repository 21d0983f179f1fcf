/*
 * Moves a report definition between its storage and a definition reader or writer, choosing the
 * path by source type: a file, one database row reached through statements built from the table
 * settings, or text held in memory. load dispatches to the type's loader, then applies the
 * parameter substitutions to the held text. save dispatches to the matching writer path. Failures
 * go to the attached definition's error, and the operation answers false.
 */
#include "reportkit/reportsource.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwords.h"
#include "reportkit/reportxmlwriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextCodec>

namespace {
// An empty name selects Qt's default connection; any other name selects the connection registered
// under it.
QSqlDatabase connectionNamed(const QString &name)
{
    return name.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(name);
}

// Falls back to UTF-8 when no codec matches the name, so callers always get a codec to write with.
QTextCodec *codecNamed(const QString &name)
{
    QTextCodec *codec = QTextCodec::codecForName(name.toLatin1());
    return codec ? codec : QTextCodec::codecForName("UTF-8");
}
} // namespace

RKReportSource::~RKReportSource() = default;

void RKReportSource::copySettings(const RKReportSource &other)
{
    m_sourceType = other.m_sourceType;
    // The definition pointer is shared, not duplicated, so both sources report errors to the same
    // definition.
    m_reportDef = other.m_reportDef;
    m_fileName = other.m_fileName;
    m_xml = other.m_xml;
    m_connectionName = other.m_connectionName;
    m_column = other.m_column;
    m_table = other.m_table;
    m_keyColumn = other.m_keyColumn;
    m_keyValue = other.m_keyValue;
}

void RKReportSource::setError(const QString &message) const
{
    // Without an attached definition the message is dropped, but the failing operation still
    // answers false.
    if (m_reportDef)
        m_reportDef->error().setError(message, -1);
}

void RKReportSource::setParseError(const RKReportXMLDefReader *reader) const
{
    // One pass, so a "%2" in the file name or the stream's text is not filled in again.
    setError(rkQObjectText("Parse error in file %1 at line %2, column %3:\n%4")
                 .arg(m_fileName, QString::number(reader->lineNumber()),
                      QString::number(reader->columnNumber()), reader->errorString()));
}

bool RKReportSource::load(RKReportXMLDefReader *reader)
{
    // Every type but text discards the held text first, so only what this load fetches reaches the
    // substitutions. A text source holding nothing fails before the reader runs.
    if (m_sourceType != XmlTextSource) {
        m_xml.clear();
    } else if (m_xml.isEmpty()) {
        setError(rkQObjectText("Report definition XML string is undefined."));
        return false;
    }
    bool loaded = true;
    // Types outside the listed cases load nothing and still count as success.
    switch (m_sourceType) {
    case FileSource:
        loaded = loadFromFile(reader);
        break;
    case DatabaseSource:
        loaded = loadFromDatabase(reader);
        break;
    case 2:
        loaded = loadReserved2(reader);
        break;
    case 3:
        loaded = loadReserved3(reader);
        break;
    case 4:
        loaded = loadReserved4(reader);
        break;
    case XmlTextSource:
        loaded = loadFromString(reader);
        break;
    default:
        break;
    }
    // Substitutions run only after a successful load and only on the held text, which the reader
    // has already consumed by then.
    if (!loaded)
        return false;
    applyParameters();
    return true;
}

bool RKReportSource::save(RKReportXMLDefWriter *writer)
{
    // Text sources and unknown types have nowhere to write to, so they answer true without calling
    // the writer.
    switch (m_sourceType) {
    case FileSource:
        return saveToFile(writer);
    case DatabaseSource:
        return saveToDatabase(writer);
    case 2:
        return saveReserved2(writer);
    case 3:
        return saveReserved3(writer);
    case 4:
        return saveReserved4(writer);
    default:
        return true;
    }
}

bool RKReportSource::loadFromFile(RKReportXMLDefReader *reader)
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(rkQObjectText("Cannot open file %1").arg(m_fileName));
        return false;
    }
    if (!reader->read(&file)) {
        setParseError(reader);
        return false;
    }
    return true;
}

bool RKReportSource::loadFromString(RKReportXMLDefReader *reader)
{
    if (!reader->read(nullptr, m_xml)) {
        setParseError(reader);
        return false;
    }
    return true;
}

QString RKReportSource::loadQuery() const
{
    if (m_column.isEmpty() || m_table.isEmpty())
        return QString();
    // Column "xml", table "reports" and key column "id" give "SELECT xml FROM reports WHERE id=?";
    // the key value is bound later, not inserted.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(m_column, m_table, m_keyColumn);
}

QString RKReportSource::saveQuery() const
{
    if (m_column.isEmpty() || m_table.isEmpty())
        return QString();
    // The same settings give "UPDATE reports SET xml=? WHERE id=?". saveToDatabase binds the text
    // first and then the key, matching the placeholder order.
    return QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?").arg(m_table, m_column, m_keyColumn);
}

bool RKReportSource::loadFromDatabase(RKReportXMLDefReader *reader)
{
    const QString statement = loadQuery();
    if (statement.isEmpty()) {
        setError(rkQObjectText("Report load sql query is undefined."));
        return false;
    }
    QSqlQuery query(connectionNamed(m_connectionName));
    // Only the first column of the first row is read, so a one-way cursor is enough.
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        setError(query.lastError().text());
        return false;
    }
    query.addBindValue(m_keyValue);
    if (!query.exec()) {
        setError(query.lastError().text());
        return false;
    }
    // Drivers that cannot tell a result's size (Firebird among them) answer -1, so the row is looked
    // for instead of counted.
    if (!query.next()) {
        setError(rkQObjectText("No report definition found!"));
        return false;
    }
    // The fetched text is kept, so applyParameters works on it after the parse.
    m_xml = query.value(0).toString();
    if (m_xml.isEmpty()) {
        setError(rkQObjectText("Report definition is empty!"));
        return false;
    }
    return loadFromString(reader);
}

bool RKReportSource::saveToFile(RKReportXMLDefWriter *writer)
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        setError(rkQObjectText("Cannot write file %1:\n%2.").arg(m_fileName, file.errorString()));
        return false;
    }
    if (m_reportDef)
        writer->setCodec(codecNamed(m_reportDef->options().encoding()));
    return writer->write(&file);
}

bool RKReportSource::saveToDatabase(RKReportXMLDefWriter *writer)
{
    // Refuses when no text is held, whatever the writer would produce.
    if (m_xml.isEmpty()) {
        setError(rkQObjectText("Report definition is empty!"));
        return false;
    }
    const QString statement = saveQuery();
    if (statement.isEmpty()) {
        setError(rkQObjectText("Report save sql query is undefined."));
        return false;
    }
    // The writer fills an in-memory buffer, so the bytes can be decoded back into text for
    // binding.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextCodec *codec = codecNamed(m_reportDef ? m_reportDef->options().encoding() : QString());
    writer->setCodec(codec);
    const bool written = writer->write(&buffer);
    QByteArray bytes = buffer.data();
    // Bytes from the first NUL onward are dropped before decoding.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // Decoded with the codec it was written in, so a report in another encoding keeps its letters.
    const QString text = codec->toUnicode(bytes);
    QSqlQuery query(connectionNamed(m_connectionName));
    if (query.prepare(statement)) {
        query.addBindValue(text);
        query.addBindValue(m_keyValue);
    }
    // A failed statement wins over the writer's result; otherwise the writer's own result is
    // returned after the row has been updated.
    if (!query.exec()) {
        setError(query.lastError().text());
        return false;
    }
    return written;
}

void RKReportSource::applyParameters()
{
    // Each parameter replaces both token forms: name "title" with value "Sales" turns "{{title}}"
    // and "$P{title}" into "Sales". Parameters are visited in the hash's unspecified order.
    for (auto it = m_parameters.cbegin(); it != m_parameters.cend(); ++it) {
        m_xml.replace(QStringLiteral("{{%1}}").arg(it.key()), it.value());
        m_xml.replace(QStringLiteral("$P{%1}").arg(it.key()), it.value());
    }
}
