/*
 * Converts SQL statements, bind values and result sets to and from an XML wire form, with a DOM
 * variant and a streaming variant of each result-set reader and writer. A single table maps seven
 * QVariant types to wire names. encValueText and encValueFromText do every value conversion.
 * Numbers, dates and date-times go into a "v" attribute, while strings and hex bytes go into
 * element text. A result set is a fields element followed by record elements, each holding one
 * value per column in column order. Readers give the Result its field template before appending
 * rows, can keep only rows matching a key, and check the fieldcount and recordcount attributes.
 * Failures are reported through the TTaskResult helpers at the end of the file or through
 * driver->setError.
 */
#include "httpibase/encoding.h"

#include "core/taskresult.h"
#include "core/texthelpers.h"
#include "httpibase/driver.h"
#include "httpibase/result.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace THttpIBase {

// The writers and readers here name elements and attributes only through these constants, so both
// sides agree as long as they keep using them.
const QString Names::sql = QStringLiteral("sql");
const QString Names::query = QStringLiteral("query");
const QString Names::bind = QStringLiteral("bind");
const QString Names::bindcount = QStringLiteral("bindcount");
const QString Names::name = QStringLiteral("name");
const QString Names::type = QStringLiteral("type");
const QString Names::null_ = QStringLiteral("null");
const QString Names::v = QStringLiteral("v");
const QString Names::fields = QStringLiteral("fields");
const QString Names::field = QStringLiteral("field");
const QString Names::len = QStringLiteral("len");
const QString Names::prec = QStringLiteral("prec");
const QString Names::fieldcount = QStringLiteral("fieldcount");
const QString Names::record = QStringLiteral("record");
const QString Names::value = QStringLiteral("value");
const QString Names::recordcount = QStringLiteral("recordcount");
const QString Names::ltiresult = QStringLiteral("ltiresult");
const QString Names::changepassword = QStringLiteral("changepassword");
const QString Names::userNum = QStringLiteral("userNum");
const QString Names::password = QStringLiteral("password");
const QString Names::newpassword = QStringLiteral("newpassword");
const QString Names::empty = QStringLiteral("EMPTY");
const QString Names::trueText = QStringLiteral("true");

const QString clientProtocolVersion = QStringLiteral("1023");
const QString minimumServerVersion = QStringLiteral("1020");

namespace {

// These formats are used only as the fallback for dates that are invalid or whose year lies
// outside 0..9999. The fast digit-building path produces the same layout.
const QString encDateFormat = QStringLiteral("yyyyMMdd");
const QString encDateTimeFormat = QStringLiteral("yyyyMMdd hhmmsszzz");

// Text of a double: fixed-point with the given decimals; with a negative count (a column that reports
// no precision, such as DOUBLE PRECISION) the shortest text that reads back as the same number, so
// the fraction is never lost.
QString encDoubleText(double d, int decimals)
{
    // With decimals 2, the value 1.5 gives "1.50". With -1 it gives "1.5", and 0.1 stays "0.1"
    // instead of a long binary expansion.
    if (decimals >= 0)
        return QString::number(d, 'f', decimals);
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

QString encDateText(const QDate &d)
{
    // Inside the range, each part is written as fixed-width digits, so the text is always exactly
    // eight characters, the only length the Date reader accepts.
    if (!d.isValid() || d.year() < 0 || d.year() > 9999)
        return d.toString(encDateFormat);
    char buf[9];
    const int y = d.year(), m = d.month(), day = d.day();
    // Each digit comes from division and remainder. For year 1987, y / 100 % 10 is 9 and y / 10 %
    // 10 is 8.
    buf[0] = char('0' + y / 1000);
    buf[1] = char('0' + y / 100 % 10);
    buf[2] = char('0' + y / 10 % 10);
    buf[3] = char('0' + y % 10);
    buf[4] = char('0' + m / 10);
    buf[5] = char('0' + m % 10);
    buf[6] = char('0' + day / 10);
    buf[7] = char('0' + day % 10);
    return QString::fromLatin1(buf, 8);
}

QString encDateTimeText(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // This uses the same fallback rule as encDateText, judged on the date part. The fast path
    // yields 8 date digits, a space and nine time digits, 18 characters in all, which is the
    // length the DateTime reader checks.
    if (!d.isValid() || !t.isValid() || d.year() < 0 || d.year() > 9999)
        return dt.toString(encDateTimeFormat);
    char buf[10];
    const int h = t.hour(), mi = t.minute(), sec = t.second(), ms = t.msec();
    buf[0] = ' ';
    buf[1] = char('0' + h / 10);
    buf[2] = char('0' + h % 10);
    buf[3] = char('0' + mi / 10);
    buf[4] = char('0' + mi % 10);
    buf[5] = char('0' + sec / 10);
    buf[6] = char('0' + sec % 10);
    // Milliseconds 0..999 always take three digits, so 45 ms becomes "045".
    buf[7] = char('0' + ms / 100);
    buf[8] = char('0' + ms / 10 % 10);
    buf[9] = char('0' + ms % 10);
    return encDateText(d) + QString::fromLatin1(buf, 10);
}

bool encValueText(QVariant::Type type, const QVariant &value, int decimals, QString &text, bool &asAttribute)
{
    // asAttribute stays true for numbers and dates. String and ByteArray clear it so their text
    // becomes element content. Any type outside the seven returns false, and the callers turn that
    // into an error.
    asAttribute = true;
    switch (type) {
    case QVariant::Int:
        text = QString::number(value.toInt());
        return true;
    case QVariant::LongLong:
        text = QString::number(value.toLongLong());
        return true;
    case QVariant::Double:
        text = encDoubleText(value.toDouble(), decimals);
        return true;
    case QVariant::String:
        asAttribute = false;
        text = value.toString();
        return true;
    case QVariant::ByteArray:
        asAttribute = false;
        // Each byte becomes two lowercase hex characters, so the bytes 0x0A 0xFF give "0aff".
        text = QString::fromLatin1(value.toByteArray().toHex());
        return true;
    case QVariant::Date:
        text = encDateText(value.toDate());
        return true;
    case QVariant::DateTime:
        text = encDateTimeText(value.toDateTime());
        return true;
    default:
        return false;
    }
}

bool encIsHexText(const QString &text)
{
    // An odd length cannot be whole bytes. Empty text passes and decodes to an empty byte array.
    if (text.size() % 2 != 0)
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Only ASCII digits and the letters a to f in either case are accepted.
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

bool encIsIntegerVariant(const QVariant &v)
{
    // Every signed and unsigned integer meta type counts, so integers of different widths can be
    // compared by value.
    switch (v.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool encKeyEquals(const QVariant &a, const QVariant &b)
{
    // A null on either side never matches. A key filter therefore drops rows with a NULL key, even
    // when keyValue itself is null.
    if (a.isNull() || b.isNull())
        return false;
    // Integers compare as 64-bit values, so an Int 5 cell equals a LongLong 5 key. Any other pair
    // falls back to QVariant equality.
    if (encIsIntegerVariant(a) && encIsIntegerVariant(b))
        return a.toLongLong() == b.toLongLong();
    return a == b;
}

// The protocol's value types with their names, in the order of its table.
struct EncTypeName
{
    QVariant::Type type;
    QLatin1String name;
};
// Keep this table in step with encValueText. Each of the seven types here has a case there, so a
// type that gets a name from typeName can always be encoded.
const EncTypeName encTypeNames[] = {
    {QVariant::Int, QLatin1String("int")},
    {QVariant::String, QLatin1String("string")},
    {QVariant::Date, QLatin1String("date")},
    {QVariant::DateTime, QLatin1String("datetime")},
    {QVariant::Double, QLatin1String("double")},
    {QVariant::LongLong, QLatin1String("longlong")},
    {QVariant::ByteArray, QLatin1String("bytes")},
};

} // namespace

QString typeName(QVariant::Type type)
{
    // This is a linear search. An unlisted type such as Bool or UInt gives an empty string, which
    // every caller treats as unsupported.
    for (const EncTypeName &t : encTypeNames) {
        if (t.type == type)
            return QString(t.name);
    }
    return QString();
}

QVariant::Type typeFromName(const QString &name)
{
    // Exact and case-sensitive.
    for (const EncTypeName &t : encTypeNames) {
        if (name == t.name)
            return t.type;
    }
    // Unknown names, including other casings such as "Int", give Invalid, and the readers reject
    // the field.
    return QVariant::Invalid;
}

// This is the DOM form. It returns false without touching element when the type is unsupported,
// and decimals affects only doubles.
bool writeValue(QDomDocument &document, QDomElement &element, QVariant::Type type, const QVariant &value,
                int decimals)
{
    QString text;
    bool asAttribute = true;
    if (!encValueText(type, value, decimals, text, asAttribute))
        return false;
    if (asAttribute)
        element.setAttribute(Names::v, text);
    else
        element.appendChild(document.createTextNode(text));
    return true;
}

// This is the streaming form. For attribute types the v attribute must be written while the value
// element's start tag is still open, before any content.
bool writeValue(QXmlStreamWriter &writer, QVariant::Type type, const QVariant &value, int decimals)
{
    QString text;
    bool asAttribute = true;
    if (!encValueText(type, value, decimals, text, asAttribute))
        return false;
    if (asAttribute)
        writer.writeAttribute(Names::v, text);
    else
        writer.writeCharacters(text);
    return true;
}

void writeIntAttribute(QXmlStreamWriter &writer, const QString &name, qint64 value)
{
    // The value is written as plain base-10 digits, with a minus sign when negative.
    writer.writeAttribute(name, QString::number(value));
}

void writeBoolAttribute(QXmlStreamWriter &writer, const QString &name, bool value)
{
    // Booleans go on the wire as "1" or "0".
    writer.writeAttribute(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void writeDateAttribute(QXmlStreamWriter &writer, const QString &name, const QDate &date)
{
    // An invalid date still writes the attribute, but with an empty value.
    writer.writeAttribute(name, date.isValid() ? date.toString(encDateFormat) : QString());
}

namespace {
// This is declared ahead so readValue, which sits outside the anonymous namespace, can call it.
bool encValueFromText(const QString &text, QVariant::Type type, QVariant &value);
}

bool readValue(const QDomElement &element, QVariant::Type type, QVariant &value)
{
    // Attribute v takes precedence. An absent or empty v falls back to the element's text, so
    // those two cases read the same.
    QString text = element.attribute(Names::v);
    if (text.isEmpty())
        text = element.text();
    return encValueFromText(text, type, value);
}

namespace {

// Two decimal digits at `at`, or -1.
inline int encTwoDigits(const QChar *p)
{
    // Subtracting '0' from a character below '0' wraps the unsigned result far above 9, so a
    // single < 10 test rejects every non-digit. For example, '/' gives 65535.
    const ushort a = p[0].unicode() - '0', b = p[1].unicode() - '0';
    return a < 10 && b < 10 ? int(a * 10 + b) : -1;
}

// "yyyyMMdd" without the general date parser (it is slow for hundreds of thousands of values).
QDate encParseDate(const QChar *p)
{
    // The four-digit year is read as two pairs: "19" and "87" give 19 * 100 + 87 = 1987.
    const int c = encTwoDigits(p), y = encTwoDigits(p + 2), m = encTwoDigits(p + 4), d = encTwoDigits(p + 6);
    if (c < 0 || y < 0 || m < 0 || d < 0)
        return QDate();
    // QDate yields an invalid date for impossible parts, such as month 13 or day 31 in a 30-day
    // month. The callers check isValid.
    return QDate(c * 100 + y, m, d);
}

bool encValueFromText(const QString &text, QVariant::Type type, QVariant &value)
{
    // ok starts false, so types without a case, and parses that fail, end in the failure path
    // below.
    bool ok = false;
    switch (type) {
    case QVariant::Int: {
        // Parsing is base 10, so a "0x" prefix is not accepted. Values outside the int range fail.
        const int i = text.toInt(&ok, 10);
        if (ok)
            value = i;
        break;
    }
    case QVariant::LongLong: {
        const qlonglong l = text.toLongLong(&ok, 10);
        if (ok)
            value = l;
        break;
    }
    case QVariant::Double: {
        const double d = text.toDouble(&ok);
        if (ok)
            value = d;
        break;
    }
    case QVariant::String:
        value = text;
        ok = true;
        break;
    case QVariant::ByteArray:
        // Odd-length or non-hex text fails here, before QByteArray::fromHex could skip bad
        // characters.
        if (encIsHexText(text)) {
            value = QByteArray::fromHex(text.toLatin1());
            ok = true;
        }
        break;
    case QVariant::Date:
        // Only the exact eight-digit form is accepted. Texts of other lengths, such as those from
        // the toString fallback, fail.
        if (text.size() == 8) {
            const QDate d = encParseDate(text.constData());
            if (d.isValid()) {
                value = d;
                ok = true;
            }
        }
        break;
    case QVariant::DateTime:
        // The 18 characters are 8 date digits, a space at index 8, then hhmmss and three
        // millisecond digits at indexes 9..17.
        if (text.size() == 18 && text.at(8) == QLatin1Char(' ')) {
            const QChar *p = text.constData();
            const QDate d = encParseDate(p);
            const int h = encTwoDigits(p + 9), mi = encTwoDigits(p + 11), sec = encTwoDigits(p + 13);
            // Milliseconds are read as a pair plus one digit: "123" gives 12 * 10 + 3 = 123. ms2
            // is an int, so a character below '0' goes negative and is caught by the >= 0 test.
            const int ms1 = encTwoDigits(p + 15), ms2 = p[17].unicode() - '0';
            if (d.isValid() && h >= 0 && mi >= 0 && sec >= 0 && ms1 >= 0 && ms2 >= 0 && ms2 < 10) {
                const QTime t(h, mi, sec, ms1 * 10 + ms2);
                // QTime rejects out-of-range parts such as hour 24 or minute 60, even when all
                // digits are present.
                if (t.isValid()) {
                    value = QDateTime(d, t);
                    ok = true;
                }
            }
        }
        break;
    default:
        break;
    }
    // On failure, value holds the raw text, which lets callers quote it in their error message.
    if (!ok)
        value = text;
    return ok;
}

} // namespace

bool writeStatement(Driver *driver, Result *result, const QString &statement, QDomElement &element)
{
    // The bind elements must come from the document that owns element, or appendChild cannot take
    // them.
    QDomDocument document = element.ownerDocument();
    // The statement text comes first, followed by one bind element per placeholder in bind order.
    appendTextElement(element, Names::query, statement);
    // A null result is treated as a statement with no binds.
    const int count = result ? result->bindCount() : 0;
    for (int i = 0; i < count; ++i) {
        const QString name = result->bindName(i);
        // Only input binds can be sent. The first output or in/out bind stops the loop with an
        // error.
        if (result->bindType(i) != QSql::In)
            return driver->setError(QStringLiteral("bind %1 is not type QSql::In").arg(name),
                                    TTaskResult::etClientLogic, QSqlError::StatementError);
        QDomElement bind = document.createElement(Names::bind);
        bind.setAttribute(Names::name, name);
        element.appendChild(bind);
        const QVariant value = result->bindValueAt(i);
        // A null bind carries only null="true". Neither the null variant's type nor a value is
        // sent.
        if (value.isNull()) {
            bind.setAttribute(Names::null_, Names::trueText);
            continue;
        }
        // The wire type comes from the value itself, not from the placeholder, so a Bool or UInt
        // bind has no name and fails here.
        const QVariant::Type type = value.type();
        const QString tn = typeName(type);
        if (tn.isEmpty())
            return driver->setError(QStringLiteral("bind %1 unrecognised variant type %2").arg(name).arg(int(type)),
                                    TTaskResult::etClientLogic, QSqlError::StatementError);
        bind.setAttribute(Names::type, tn);
        // Doubles in binds always use six decimals, so 0.1234567 is sent as "0.123457".
        if (!writeValue(document, bind, type, value, 6))
            return driver->setError(QStringLiteral("bind %1 unhandled variant type %2").arg(name).arg(int(type)),
                                    TTaskResult::etClientLogic, QSqlError::StatementError);
    }
    // bindcount is set only after every bind succeeded. On an earlier error, the element keeps the
    // binds already appended and has no bindcount.
    element.setAttribute(Names::bindcount, QString::number(count));
    return true;
}

bool readResultSet(TTaskResult &taskResult, Result *result, const QDomElement &element, int keyColumn,
                   const QVariant &keyValue)
{
    // element is the result-set element whose shape writeResultSet produces.
    const QDomElement fieldsElement = element.firstChildElement(Names::fields);
    if (fieldsElement.isNull())
        return setResult(taskResult, QStringLiteral("select missing fields node"),
                         TTaskResult::etInvalidServerResponse);
    QSqlRecord fields;
    QVector<QVariant::Type> types;
    for (QDomElement f = fieldsElement.firstChildElement(Names::field); !f.isNull();
         f = f.nextSiblingElement(Names::field)) {
        // When taskResult is no longer ok, the read stops at once and returns false without
        // overwriting it. The same test runs for each record after events are processed.
        if (!taskResult.isOk())
            return false;
        const QString name = f.attribute(Names::name);
        const QString typeText = f.attribute(Names::type);
        const QVariant::Type type = typeFromName(typeText);
        if (type == QVariant::Invalid)
            return setResult(taskResult, QStringLiteral("field '%1' unrecognised type '%2'").arg(name, typeText),
                             TTaskResult::etInvalidServerResponse);
        QSqlField field(name, type);
        // A missing or non-numeric len or prec reads as 0.
        field.setLength(attributeInt(f, Names::len, 0));
        field.setPrecision(attributeInt(f, Names::prec, 0));
        fields.append(field);
        types.append(type);
    }
    // A missing fieldcount counts as 0, so without it only a response with no field elements
    // passes.
    const int expectedFields = attributeInt(element, Names::fieldcount, 0);
    if (expectedFields != fields.count())
        return setResult(taskResult,
                         QStringLiteral("mismatching field count, expected %1, received %2")
                             .arg(expectedFields)
                             .arg(fields.count()),
                         TTaskResult::etInvalidServerResponse);
    // The template must be on the Result before any row is appended below.
    result->setFieldTemplate(fields);

    const int fieldCount = fields.count();
    const Driver *driver = result->ownDriver() ? qobject_cast<const Driver *>(result->ownDriver()) : nullptr;
    // Events are processed with the driver's waitFlags, or with user input excluded when the
    // result has no Driver.
    const QEventLoop::ProcessEventsFlags flags = driver ? driver->waitFlags() : QEventLoop::ExcludeUserInputEvents;
    int number = 0;
    for (QDomElement rec = element.firstChildElement(Names::record); !rec.isNull();
         rec = rec.nextSiblingElement(Names::record)) {
        ++number;
        // Events are processed on every tenth record (10, 20, 30 and so on), keeping the cost low
        // on large result sets.
        if (number % 10 == 0)
            QCoreApplication::processEvents(flags);
        if (!taskResult.isOk())
            return false;
        QVector<QVariant> row(fieldCount);
        QDomElement val = rec.firstChildElement(Names::value);
        for (int i = 0; i < fieldCount; ++i) {
            if (val.isNull())
                return setResult(taskResult,
                                 QStringLiteral("record %1 field %2 missing").arg(number).arg(fields.fieldName(i)),
                                 TTaskResult::etInvalidServerResponse);
            if (val.hasAttribute(Names::null_)) {
                // A NULL cell becomes a null QVariant of the column's type, so the cell still
                // reports the column type.
                row[i] = QVariant(types.at(i));
            } else {
                QVariant v;
                // On failure, v holds the raw text (see encValueFromText), which is quoted in the
                // message.
                if (!readValue(val, types.at(i), v)) {
                    const QString text = v.toString();
                    return setResult(taskResult,
                                     QStringLiteral("record %1 field %2 invalid value '%3' type %4")
                                         .arg(number)
                                         .arg(fields.fieldName(i), text)
                                         .arg(int(types.at(i))),
                                     TTaskResult::etInvalidServerResponse);
                }
                row[i] = v;
            }
            // Values match columns purely by position. No name on a value element is checked.
            val = val.nextSiblingElement(Names::value);
        }
        // Any value left after the last column is an error. Its name attribute is quoted, or an
        // empty text when it has none.
        if (!val.isNull())
            return setResult(taskResult,
                             QStringLiteral("record %1 field %2 extra").arg(number).arg(val.attribute(Names::name)),
                             TTaskResult::etInvalidServerResponse);
        bool keep = true;
        // A key filter keeps only rows whose keyColumn cell equals keyValue under encKeyEquals. A
        // keyColumn past the last column drops every row.
        if (keyColumn >= 0)
            keep = keyColumn < fieldCount && encKeyEquals(row.at(keyColumn), keyValue);
        if (keep)
            result->appendRow(row);
    }
    // With a filter, the kept rows legitimately differ from recordcount, so the count is only
    // checked when unfiltered.
    if (keyColumn < 0) {
        const int expectedRows = attributeInt(element, Names::recordcount, 0);
        if (expectedRows != result->rowCount())
            return setResult(taskResult,
                             QStringLiteral("mismatching record count, expected %1, received %2")
                                 .arg(expectedRows)
                                 .arg(result->rowCount()),
                             TTaskResult::etInvalidServerResponse);
    }
    return true;
}

bool writeResultSet(TTaskResult &taskResult, QSqlQuery &query, QDomElement &element)
{
    // New nodes must come from the owner document. The fields element is appended first, then
    // records, and the counts last.
    QDomDocument document = element.ownerDocument();
    const QSqlRecord fields = query.record();
    const int fieldCount = fields.count();
    // A statement that returns no columns, such as an UPDATE, cannot be encoded as a result set.
    if (fieldCount == 0)
        return setInvalidRequest(taskResult, QStringLiteral("query has not returned any fields"));
    QVector<QVariant::Type> types(fieldCount);
    QVector<int> decimals(fieldCount);
    QDomElement fieldsElement = document.createElement(Names::fields);
    element.appendChild(fieldsElement);
    for (int i = 0; i < fieldCount; ++i) {
        const QSqlField f = fields.field(i);
        QDomElement fe = document.createElement(Names::field);
        fe.setAttribute(Names::name, f.name());
        fieldsElement.appendChild(fe);
        const QString tn = typeName(f.type());
        // An unsupported column type fails here, leaving the field elements built so far in place.
        if (tn.isEmpty())
            return setInvalidRequest(taskResult,
                                     QStringLiteral("field %1 unrecognised variant type %2").arg(f.name()).arg(int(f.type())));
        fe.setAttribute(Names::type, tn);
        // len is always written, while prec is written only when nonzero. The readers default a
        // missing prec to 0.
        fe.setAttribute(Names::len, QString::number(f.length()));
        if (f.precision() != 0)
            fe.setAttribute(Names::prec, QString::number(f.precision()));
        types[i] = f.type();
        // A double column without a precision keeps every digit it has.
        decimals[i] = f.precision() > 0 ? f.precision() : -1;
    }
    int records = 0;
    // Each row becomes one record holding one value element per column, in the same column order
    // the readers match by position.
    while (query.next()) {
        QDomElement rec = document.createElement(Names::record);
        element.appendChild(rec);
        for (int i = 0; i < fieldCount; ++i) {
            QDomElement val = document.createElement(Names::value);
            rec.appendChild(val);
            const QVariant v = query.value(i);
            if (v.isNull()) {
                val.setAttribute(Names::null_, Names::trueText);
            } else if (!writeValue(document, val, types.at(i), v, decimals.at(i))) {
                return setInvalidRequest(
                    taskResult,
                    QStringLiteral("field %1 unhandled variant type %2").arg(fields.fieldName(i)).arg(int(types.at(i))));
            }
        }
        ++records;
    }
    // A fetch error ends the loop just as the last row does. lastError is what tells them apart.
    if (query.lastError().isValid())
        return setSqlResult(taskResult, query.lastError());
    // The counts are added after the rows because records is known only now, and attributes may be
    // set at any time in DOM.
    element.setAttribute(Names::fieldcount, QString::number(fieldCount));
    element.setAttribute(Names::recordcount, QString::number(records));
    return true;
}

int attributeInt(const QDomElement &element, const QString &name, int defaultValue)
{
    bool ok = false;
    // A missing attribute gives an empty string, which fails toInt and yields defaultValue, and so
    // does text such as "12a".
    const int i = element.attribute(name).toInt(&ok, 10);
    return ok ? i : defaultValue;
}

bool attributeBool(const QDomElement &element, const QString &name, bool defaultValue)
{
    const QString text = element.attribute(name);
    // An empty or missing attribute gives defaultValue. Any other text is decided by textToBool.
    if (text.isEmpty())
        return defaultValue;
    return textToBool(text);
}

void appendTextElement(QDomElement &parent, const QString &name, const QString &text)
{
    QDomDocument document = parent.ownerDocument();
    QDomElement e = document.createElement(name);
    // The text is stored as a text node, so the serializer escapes markup characters in it.
    e.appendChild(document.createTextNode(text));
    parent.appendChild(e);
}

void appendCData(QDomElement &parent, const QString &text)
{
    QDomDocument document = parent.ownerDocument();
    // "]]>" cannot stand inside one CDATA section: end the section after "]]" and start a new one
    // with ">"; every XML parser joins the sections again.
    int start = 0;
    for (;;) {
        // Example: for "a]]>b", at is 1, so "a]]" (text.mid(0, 3)) is written and start moves to
        // 3. The next pass finds nothing and writes ">b". Text without "]]>" gives a single
        // section, and empty text gives one empty section.
        const int at = text.indexOf(QLatin1String("]]>"), start);
        if (at < 0) {
            parent.appendChild(document.createCDATASection(text.mid(start)));
            return;
        }
        parent.appendChild(document.createCDATASection(text.mid(start, at + 2 - start)));
        start = at + 2;
    }
}

bool isSelect(const QString &statement)
{
    // Leading and trailing whitespace is ignored, and the match is a case-insensitive prefix.
    // "WITH" must be followed by a space or '(' so that a word such as "without" does not count,
    // and the size check guards at(4).
    const QString s = statement.trimmed();
    if (s.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return true;
    // A common table expression ("WITH x AS (...) SELECT ...") returns rows as well.
    return s.size() > 4 && s.startsWith(QLatin1String("with"), Qt::CaseInsensitive) && (s.at(4).isSpace() || s.at(4) == '(');
}

QString dateTimeText(const QDateTime &dateTime)
{
    // This is a day-first display format with milliseconds, separate from the compact wire formats
    // above.
    return dateTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz"));
}

bool setResult(TTaskResult &taskResult, const QString &message, int code)
{
    // These wrappers pass an empty third argument to TTaskResult::set and return its result, so
    // callers can write return setResult(...) in one step.
    return taskResult.set(message, code, QString());
}

bool setInvalidRequest(TTaskResult &taskResult, const QString &message)
{
    return taskResult.set(message, TTaskResult::etInvalidRequest, QString());
}

bool setSqlResult(TTaskResult &taskResult, const QSqlError &error)
{
    // The driver's error text becomes the message under the database-error code.
    return taskResult.set(error.text(), TTaskResult::etDatabaseError, QString());
}

// ---------------------------------------------------------------------------------------------------
// Streaming forms

namespace {

bool encXmlFailure(TTaskResult &taskResult, const QXmlStreamReader &reader)
{
    // The message gives the reader's current line number and its error text.
    return setResult(taskResult,
                     QStringLiteral("invalid xml, line %1 %2").arg(reader.lineNumber()).arg(reader.errorString()),
                     TTaskResult::etInvalidServerResponse);
}

} // namespace

// The reader must be positioned on the result-set start element, because its attributes are read
// before any child. Errors and the key filter follow the same rules as the DOM form.
bool readResultSet(TTaskResult &taskResult, Result *result, QXmlStreamReader &reader, int keyColumn,
                   const QVariant &keyValue, QEventLoop::ProcessEventsFlags flags)
{
    const QXmlStreamAttributes rootAttributes = reader.attributes();
    bool ok = false;
    // A missing or non-numeric fieldcount or recordcount counts as 0, the same default the DOM
    // form uses.
    const int expectedFields = rootAttributes.value(Names::fieldcount).toInt(&ok);
    const int fieldcountAttr = ok ? expectedFields : 0;
    const int expectedRows = rootAttributes.value(Names::recordcount).toInt(&ok);
    const int recordcountAttr = ok ? expectedRows : 0;

    QSqlRecord fields;
    QVector<QVariant::Type> types;
    bool haveFields = false;
    int number = 0;
    // readNextStartElement returns false at the end of the current element or on an error, so this
    // loop walks only the result-set element's children.
    while (reader.readNextStartElement()) {
        const QStringRef name = reader.name();
        // Only the first fields element is used. A later one fails this test and is skipped as a
        // non-record.
        if (name == Names::fields && !haveFields) {
            haveFields = true;
            while (reader.readNextStartElement()) {
                // Children of fields other than field elements are skipped whole.
                if (reader.name() != Names::field) {
                    reader.skipCurrentElement();
                    continue;
                }
                if (!taskResult.isOk())
                    return false;
                const QXmlStreamAttributes a = reader.attributes();
                const QString fieldName = a.value(Names::name).toString();
                const QString typeText = a.value(Names::type).toString();
                const QVariant::Type type = typeFromName(typeText);
                if (type == QVariant::Invalid)
                    return setResult(taskResult,
                                     QStringLiteral("field '%1' unrecognised type '%2'").arg(fieldName, typeText),
                                     TTaskResult::etInvalidServerResponse);
                QSqlField field(fieldName, type);
                const int len = a.value(Names::len).toInt(&ok);
                field.setLength(ok ? len : 0);
                const int prec = a.value(Names::prec).toInt(&ok);
                field.setPrecision(ok ? prec : 0);
                fields.append(field);
                types.append(type);
                // Skipping the field element's content moves the next readNextStartElement on to
                // its sibling.
                reader.skipCurrentElement();
            }
            // A parse error also ends the inner loop. It is reported first so that it is not
            // mistaken for a field-count mismatch.
            if (reader.hasError())
                return encXmlFailure(taskResult, reader);
            if (fieldcountAttr != fields.count())
                return setResult(taskResult,
                                 QStringLiteral("mismatching field count, expected %1, received %2")
                                     .arg(fieldcountAttr)
                                     .arg(fields.count()),
                                 TTaskResult::etInvalidServerResponse);
            result->setFieldTemplate(fields);
            continue;
        }
        // Elements other than fields and record are skipped whole. A record that appears before
        // fields is an error.
        if (name != Names::record) {
            reader.skipCurrentElement();
            continue;
        }
        if (!haveFields)
            return setResult(taskResult, QStringLiteral("select missing fields node"),
                             TTaskResult::etInvalidServerResponse);
        ++number;
        if (number % 10 == 0)
            QCoreApplication::processEvents(flags);
        if (!taskResult.isOk())
            return false;
        const int fieldCount = fields.count();
        QVector<QVariant> row(fieldCount);
        int column = 0;
        while (reader.readNextStartElement()) {
            if (reader.name() != Names::value) {
                reader.skipCurrentElement();
                continue;
            }
            // More values than columns fail at the first extra one, before it is parsed.
            if (column >= fieldCount)
                return setResult(taskResult,
                                 QStringLiteral("record %1 field %2 extra").arg(number).arg(reader.attributes().value(Names::name)),
                                 TTaskResult::etInvalidServerResponse);
            const QXmlStreamAttributes &a = reader.attributes();
            // A null cell becomes a typed null, and its element content is skipped.
            if (a.hasAttribute(Names::null_)) {
                row[column] = QVariant(types.at(column));
                reader.skipCurrentElement();
            } else {
                // As in readValue, the v attribute comes first, otherwise the element's text,
                // including text inside any child elements.
                QString text = a.value(Names::v).toString();
                if (text.isEmpty())
                    text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                else
                    reader.skipCurrentElement();
                // An element without text is an empty text, not a null one (a null QString would
                // make the column read as NULL).
                if (text.isNull())
                    text = QStringLiteral("");
                // The cell is parsed in place. On failure it holds the raw text, but the whole
                // read stops anyway.
                QVariant &v = row[column];
                if (!encValueFromText(text, types.at(column), v))
                    return setResult(taskResult,
                                     QStringLiteral("record %1 field %2 invalid value '%3' type %4")
                                         .arg(number)
                                         .arg(fields.fieldName(column), text)
                                         .arg(int(types.at(column))),
                                     TTaskResult::etInvalidServerResponse);
            }
            ++column;
        }
        // A parse error also ends the value loop, so it is checked before the column count to
        // avoid reporting a missing field instead.
        if (reader.hasError())
            return encXmlFailure(taskResult, reader);
        // Fewer values than columns names the first missing column. With 3 columns and 2 values,
        // that is column index 2.
        if (column < fields.count())
            return setResult(taskResult,
                             QStringLiteral("record %1 field %2 missing").arg(number).arg(fields.fieldName(column)),
                             TTaskResult::etInvalidServerResponse);
        bool keep = true;
        if (keyColumn >= 0)
            keep = keyColumn < fieldCount && encKeyEquals(row.at(keyColumn), keyValue);
        if (keep)
            result->appendRow(row);
    }
    if (reader.hasError())
        return encXmlFailure(taskResult, reader);
    // A response with no fields element is rejected even when it has no records.
    if (!haveFields)
        return setResult(taskResult, QStringLiteral("select missing fields node"),
                         TTaskResult::etInvalidServerResponse);
    if (keyColumn < 0 && recordcountAttr != result->rowCount())
        return setResult(taskResult,
                         QStringLiteral("mismatching record count, expected %1, received %2")
                             .arg(recordcountAttr)
                             .arg(result->rowCount()),
                         TTaskResult::etInvalidServerResponse);
    // The rest of the document must be well formed too.
    while (!reader.atEnd())
        reader.readNext();
    // The loop above drains the document to its end so that any malformed XML after the result set
    // is reported too.
    if (reader.hasError())
        return encXmlFailure(taskResult, reader);
    return true;
}

// Writes one complete element named elementName, with counts, fields and records, or writes
// nothing when a column type or a fetch fails.
bool writeResultSet(TTaskResult &taskResult, QSqlQuery &query, QXmlStreamWriter &writer, const QString &elementName)
{
    const QSqlRecord fields = query.record();
    const int fieldCount = fields.count();
    if (fieldCount == 0)
        return setInvalidRequest(taskResult, QStringLiteral("query has not returned any fields"));
    QVector<QVariant::Type> types(fieldCount);
    QVector<int> decimals(fieldCount);
    for (int i = 0; i < fieldCount; ++i) {
        const QSqlField f = fields.field(i);
        // Types are checked before any row is fetched or any XML is written, so an unsupported
        // column leaves the writer untouched.
        if (typeName(f.type()).isEmpty())
            return setInvalidRequest(taskResult, QStringLiteral("field %1 unrecognised variant type %2")
                                                     .arg(f.name())
                                                     .arg(int(f.type())));
        types[i] = f.type();
        decimals[i] = f.precision() > 0 ? f.precision() : -1;
    }
    // The counts stand on the element itself: the rows are collected first.
    QVector<QVariant> values;
    // values holds every row flattened in order, so memory grows with rows times columns until
    // writing ends.
    int records = 0;
    while (query.next()) {
        for (int i = 0; i < fieldCount; ++i)
            values.append(query.value(i));
        ++records;
    }
    // A fetch error is reported before any XML is written.
    if (query.lastError().isValid())
        return setSqlResult(taskResult, query.lastError());
    writer.writeStartElement(elementName);
    writer.writeAttribute(Names::fieldcount, QString::number(fieldCount));
    writer.writeAttribute(Names::recordcount, QString::number(records));
    writer.writeStartElement(Names::fields);
    for (int i = 0; i < fieldCount; ++i) {
        const QSqlField f = fields.field(i);
        writer.writeStartElement(Names::field);
        writer.writeAttribute(Names::name, f.name());
        writer.writeAttribute(Names::type, typeName(f.type()));
        writer.writeAttribute(Names::len, QString::number(f.length()));
        if (f.precision() != 0)
            writer.writeAttribute(Names::prec, QString::number(f.precision()));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    for (int r = 0; r < records; ++r) {
        writer.writeStartElement(Names::record);
        for (int i = 0; i < fieldCount; ++i) {
            writer.writeStartElement(Names::value);
            // The index is row-major: with 3 columns, row 2 column 1 is at 2 * 3 + 1 = 7.
            const QVariant &v = values.at(r * fieldCount + i);
            if (v.isNull())
                writer.writeAttribute(Names::null_, Names::trueText);
            else if (!writeValue(writer, types.at(i), v, decimals.at(i)))
                return setInvalidRequest(taskResult, QStringLiteral("field %1 unhandled variant type %2")
                                                         .arg(fields.fieldName(i))
                                                         .arg(int(types.at(i))));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    // This closes the elementName element opened before the counts.
    writer.writeEndElement();
    return true;
}

} // namespace THttpIBase
