#pragma once
// What stands inside the tunnel's XML messages: statements with their bound values, result sets
// (field descriptions and rows) and the typed value encoding both directions share.
#include <QDomDocument>
#include <QDomElement>
#include <QEventLoop>
#include <QString>
#include <QVariant>

class QSqlError;
class QSqlQuery;
class QXmlStreamReader;
class QXmlStreamWriter;
class TTaskResult;

namespace THttpIBase {

class Driver;
class Result;

// Element and attribute names of the messages, shared by writers and readers.
struct Names
{
    static const QString sql, query, bind, bindcount, name, type, null_, v, fields, field, len, prec,
        fieldcount, record, value, recordcount, ltiresult, changepassword, userNum, password, newpassword,
        empty, trueText;
};

// Protocol version the client speaks, and the oldest service version it accepts at session start.
extern const QString clientProtocolVersion; // "1023"
extern const QString minimumServerVersion;  // "1020"

// Type names: "int", "longlong", "double", "string", "bytes", "date", "datetime".
QString typeName(QVariant::Type type);
QVariant::Type typeFromName(const QString &name);

// Writes a non-null value into `element` ("v" attribute or text node) as the value table says;
// a double gets `decimals` decimals (a negative count: as many digits as it needs). False for a type
// without a type name.
bool writeValue(QDomDocument &document, QDomElement &element, QVariant::Type type, const QVariant &value,
                int decimals);
// The same encoding written through a streaming writer, into the element the writer has open.
bool writeValue(QXmlStreamWriter &writer, QVariant::Type type, const QVariant &value, int decimals);
void writeIntAttribute(QXmlStreamWriter &writer, const QString &name, qint64 value);
void writeBoolAttribute(QXmlStreamWriter &writer, const QString &name, bool value);
void writeDateAttribute(QXmlStreamWriter &writer, const QString &name, const QDate &date);

// Reads a value element for `type`; false (the text left in `value`) when it does not convert.
bool readValue(const QDomElement &element, QVariant::Type type, QVariant &value);

// Writes the statement and the result's bound values into a statement element; failures go to the
// driver (code 3, statement error).
bool writeStatement(Driver *driver, Result *result, const QString &statement, QDomElement &element);

// Reads a result set element into `result`. A key column of 0 or more keeps only the rows whose value
// in that column equals `keyValue` (and does not check "recordcount").
[[nodiscard]] bool readResultSet(TTaskResult &taskResult, Result *result, const QDomElement &element, int keyColumn = -1,
                   const QVariant &keyValue = QVariant());
// The same reader over a streaming reader positioned at the result set's start element (the select
// path reads the reply body this way, without building a document). A malformed body fails with
// "invalid xml, line %1 %2". Events are processed with `flags` at every tenth record.
[[nodiscard]] bool readResultSet(TTaskResult &taskResult, Result *result, QXmlStreamReader &reader, int keyColumn,
                   const QVariant &keyValue, QEventLoop::ProcessEventsFlags flags);
// Writes the field descriptions and the remaining rows of an executed query into `element`.
[[nodiscard]] bool writeResultSet(TTaskResult &taskResult, QSqlQuery &query, QDomElement &element);
// The same encoding through a streaming writer: a complete result set element named `elementName`.
[[nodiscard]] bool writeResultSet(TTaskResult &taskResult, QSqlQuery &query, QXmlStreamWriter &writer,
                    const QString &elementName);

// Attribute and element helpers.
int attributeInt(const QDomElement &element, const QString &name, int defaultValue);
bool attributeBool(const QDomElement &element, const QString &name, bool defaultValue);
void appendTextElement(QDomElement &parent, const QString &name, const QString &text);
// Appends `text` as CDATA; a "]]>" inside it is split across two sections.
void appendCData(QDomElement &parent, const QString &text);

// True when the trimmed statement begins with "select" or "with" (a query that returns rows).
bool isSelect(const QString &statement);
QString dateTimeText(const QDateTime &dateTime); // "dd/MM/yyyy hh:mm:ss.zzz"

// Task-result helpers of the local side.
bool setResult(TTaskResult &taskResult, const QString &message, int code);
bool setInvalidRequest(TTaskResult &taskResult, const QString &message);
bool setSqlResult(TTaskResult &taskResult, const QSqlError &error);

} // namespace THttpIBase
