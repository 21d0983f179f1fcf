/*
 * Serves the tunnel protocol over a local HTTP server for the driver tests. handle() unscrambles
 * each request body when it does not start with '<', parses it as XML, records it in m_requests
 * and then picks an answer. A queued responder from m_responders comes first, then a pending
 * refusal or delay for transaction requests; otherwise defaultAnswer() answers start, password,
 * LTI and media requests itself and checks the session. After enableExecuteMode(), execute() runs
 * SQL, transaction and topiclevels requests against a local TestDatabase, and encodeResultSet()
 * writes the rows back in the reply format.
 */
#include "tunnelservice.h"

#include "core/scrambler.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QXmlSimpleReader>
#include <QXmlStreamWriter>

namespace velnor::test {

TunnelService::TunnelService()
{
    m_server.setMaxRequests(200);
    // The handler captures this, which is why the destructor shuts the server down before any
    // member is destroyed.
    m_server.setHandler([this](const HttpRequest &http) { return handle(http); });
}

TunnelService::~TunnelService()
{
    m_server.shutdown();
}

bool TunnelService::listen()
{
    return m_server.listen();
}

bool TunnelService::listenTls(QString *error)
{
    return m_server.listenTls(error);
}

QStringList TunnelService::kinds() const
{
    QStringList out;
    for (const auto &r : m_requests)
        out << r.kind;
    return out;
}

// Prefixes the XML declaration and UTF-8 encodes the body; both queued and default replies are
// built this way.
QByteArray TunnelService::xml(const QString &body)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body.toUtf8();
}

// The text is HTML-escaped so characters such as < and & in a message keep the reply well formed.
QString TunnelService::errorXml(int type, const QString &text)
{
    return QStringLiteral("<error version=\"1023\" type=\"%1\">%2</error>").arg(type).arg(text.toHtmlEscaped());
}

QString TunnelService::startXml(const QString &attributes, const QString &children)
{
    return QStringLiteral("<startResponse version=\"1023\" %1>%2</startResponse>").arg(attributes, children);
}

// The reply is scrambled here only when the caller asks, whatever scrambleReplies says.
void TunnelService::enqueueXml(const QString &xmlText, bool scramble)
{
    QByteArray body = xml(xmlText);
    if (scramble)
        scrambleData(body, tunnelKey());
    enqueue(HttpResponse::ok(body, "application/octet-stream"));
}

// Default, refusal and parse-error answers from handle() all come through here, so scrambleReplies
// covers every one of them.
HttpResponse TunnelService::reply(const QString &xmlText) const
{
    QByteArray body = xml(xmlText);
    if (scrambleReplies)
        scrambleData(body, tunnelKey());
    return HttpResponse::ok(body, "application/octet-stream");
}

// If the database fails to open, execute mode stays off (m_db is reset) and the error is reported.
// On success, later SQL requests run against it.
bool TunnelService::enableExecuteMode(QString *error)
{
    m_db = std::make_unique<TestDatabase>();
    if (m_db->ok())
        m_db->open();
    if (!m_db->ok()) {
        if (error)
            *error = m_db->error();
        m_db.reset();
        return false;
    }
    return true;
}

HttpResponse TunnelService::handle(const HttpRequest &http)
{
    TunnelRequest request;
    request.http = http;
    request.rawBody = http.body;
    QByteArray body = http.body;
    // A body that does not start with '<' is taken as scrambled; an empty body is left as is and
    // then fails to parse.
    if (!body.isEmpty() && body.at(0) != '<') {
        unscrambleData(body, tunnelKey());
        request.scrambled = true;
    }
    QString parseError;
    QXmlInputSource source;
    source.setData(body);
    QXmlSimpleReader reader;
    // Whitespace-only text is kept, so a string bind holding one space arrives as that space
    // instead of as an empty element.
    reader.setFeature("http://qt-project.org/xml/features/report-whitespace-only-CharData", true);
    // An unparsable body is answered with error type 6 and is not recorded, so it adds nothing to
    // the request list.
    if (!request.document.setContent(&source, &reader, &parseError))
        return reply(errorXml(6, "request is not xml: " + parseError));
    request.kind = request.document.documentElement().tagName();
    m_requests.append(request);
    // A queued responder answers before any session or kind check; each responder is used once,
    // oldest first.
    if (!m_responders.isEmpty())
        return m_responders.takeFirst()(request);
    // refuseTransactions makes that many transaction requests fail with error type 15 before
    // transactions go on normally.
    if (request.kind == "transaction" && refuseTransactions > 0) {
        --refuseTransactions;
        return reply(errorXml(15, refusedCommitText()));
    }
    HttpResponse response = reply(defaultAnswer(request));
    // The delay applies to one transaction reply only and is then cleared.
    if (request.kind == "transaction" && delayNextTransactionReplyMs > 0) {
        response.delayed(delayNextTransactionReplyMs);
        delayNextTransactionReplyMs = 0;
    }
    return response;
}

// Builds the reply text for a request that no responder took. Only start is answered without a
// session check; every other kind must carry the current sessionId or gets error type 24.
QString TunnelService::defaultAnswer(const TunnelRequest &request)
{
    const QString kind = request.kind;
    if (kind == "start") {
        QString attrs = QStringLiteral("userNum=\"%1\" sessionId=\"%2\" response_timeout_secs=\"%3\" "
                                       "media_item_size_limit=\"5000\" media_item_size_warning_limit=\"1000\" "
                                       "browser_enabled=\"1\" lms_launch_chooser=\"0\"")
                            .arg(userNum)
                            .arg(sessionId)
                            .arg(responseTimeoutSecs);
        if (!school.isEmpty())
            attrs += QStringLiteral(" school=\"%1\"").arg(school);
        // extraStartAttributes and extraStartChildren let a test add to the start reply.
        return startXml(attrs + " " + extraStartAttributes,
                        "<download_urls><value>http://127.0.0.1:1/media/</value></download_urls>" + extraStartChildren);
    }
    if (request.attribute("sessionId") != sessionId)
        return errorXml(24, "Session has timed out");
    if (kind == "changepassword") {
        if (request.attribute("password") != currentPassword)
            return errorXml(12, "Your current password was not correct.");
        // An empty newpassword only checks the password and keeps it, which is how the verify-only
        // request is answered.
        if (!request.attribute("newpassword").isEmpty())
            currentPassword = request.attribute("newpassword");
        return "<changepasswordResponse version=\"1023\"/>";
    }
    if (kind == "ltiresult")
        return "<ltiresultResponse version=\"1023\"/>";
    if (kind == "mediaupload")
        return "<mediauploadResponse version=\"1023\" media_item_url=\"http://127.0.0.1:1/upload\" "
               "media_item_token=\"T\" uuid=\"{6f1e0a52-3c2b-4d7e-9a11-0b5f3e2d4c10}\"/>";
    // In execute mode every remaining kind goes to execute(); otherwise transaction and sql get
    // empty success replies, and anything else gets error type 6.
    if (m_db)
        return execute(request);
    if (kind == "transaction")
        return "<transactionResponse version=\"1023\"/>";
    if (kind == "sql")
        return "<sqlResponse version=\"1023\"/>";
    return errorXml(6, "unknown request " + kind);
}

// ---------------------------------------------------------------------------------------------------
// Execute mode

namespace {

// Decodes one bind element back to a QVariant. A null attribute gives an invalid variant, and the
// value comes from the v attribute or, when that is empty, the element text. An unknown type falls
// back to the string. Example: type bytes with text 00ff10 becomes the bytes 0x00, 0xff and 0x10.
QVariant tsBindValue(const QDomElement &bind)
{
    if (bind.hasAttribute("null"))
        return QVariant();
    const QString type = bind.attribute("type");
    QString text = bind.attribute("v");
    if (text.isEmpty())
        text = bind.text();
    if (type == "int")
        return text.toInt();
    if (type == "longlong")
        return text.toLongLong();
    if (type == "double")
        return text.toDouble();
    if (type == "string")
        return text;
    if (type == "bytes")
        return QByteArray::fromHex(text.toLatin1());
    if (type == "date")
        return QDate::fromString(text, "yyyyMMdd");
    if (type == "datetime")
        return QDateTime::fromString(text, "yyyyMMdd hhmmsszzz");
    return text;
}

// Maps a column type to the protocol name written in a field element; these are the same names
// that tsBindValue reads.
QString tsTypeName(const QVariant::Type type)
{
    switch (type) {
    case QVariant::Int: return "int";
    case QVariant::LongLong: return "longlong";
    case QVariant::Double: return "double";
    case QVariant::ByteArray: return "bytes";
    case QVariant::Date: return "date";
    case QVariant::DateTime: return "datetime";
    default: return "string"; // text, and anything the protocol has no name for
    }
}

} // namespace

// Prepares the query text, binds every bind child by name and executes; on failure the database
// error text goes to *error. m_executed counts every statement that prepared, whether or not exec
// then succeeds.
bool TunnelService::runStatement(const QDomElement &sql, QSqlQuery &query, QString *error)
{
    const QString statement = sql.firstChildElement("query").text();
    if (!query.prepare(statement)) {
        *error = query.lastError().text();
        return false;
    }
    for (QDomElement b = sql.firstChildElement("bind"); !b.isNull(); b = b.nextSiblingElement("bind"))
        query.bindValue(b.attribute("name"), tsBindValue(b));
    ++m_executed;
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

// Runs a request on the local database. sql executes one statement and returns rows for a select;
// transaction runs every child inside one database transaction and rolls back on the first
// failure; topiclevels selects from each named table. Database failures come back as error type
// 15, and bad input as type 6.
QString TunnelService::execute(const TunnelRequest &request)
{
    QSqlDatabase db = m_db->open();
    const QString kind = request.kind;
    if (kind == "sql") {
        QSqlQuery query(db);
        // Forward-only is enough because encodeResultSet reads the rows once with next().
        query.setForwardOnly(true);
        QString error;
        if (!runStatement(request.root(), query, &error))
            return errorXml(15, error);
        if (!query.isSelect())
            return "<sqlResponse version=\"1023\"/>";
        const QString out = encodeResultSet("sqlResponse", query, "version=\"1023\"", &error);
        return out.isEmpty() ? errorXml(15, error) : out;
    }
    if (kind == "transaction") {
        // A resent transaction (same session and number) is answered without running it again.
        const QString key = request.attribute("sessionId") + "/" + request.attribute("transId");
        if (m_seenTransactions.contains(key)) {
            ++m_duplicates;
            return "<transactionResponse version=\"1023\"/>";
        }
        if (!db.transaction())
            return errorXml(15, db.lastError().text());
        for (QDomElement e = request.root().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() == "changepassword") {
                // A changepassword child with a wrong current password rolls the whole transaction
                // back with error type 12.
                if (e.attribute("password") != currentPassword) {
                    db.rollback();
                    return errorXml(12, "Your current password was not correct.");
                }
                currentPassword = e.attribute("newpassword");
                continue;
            }
            QSqlQuery query(db);
            QString error;
            if (!runStatement(e, query, &error)) {
                db.rollback();
                return errorXml(15, error);
            }
        }
        if (!db.commit())
            return errorXml(15, db.lastError().text());
        // The key is stored only after a successful commit, so a transaction that failed can be
        // sent again and run.
        m_seenTransactions.insert(key);
        return "<transactionResponse version=\"1023\"/>";
    }
    if (kind == "topiclevels") {
        // Level numbers must be numbers and table names plain names; the IN list is rebuilt from them.
        QStringList levels;
        // Example: "12,1000004" gives levels 12 and 1000004. An empty attribute splits into one
        // empty part, which fails toInt and gives error type 6.
        for (const QString &part : request.attribute("level_nums").split(',')) {
            bool ok = false;
            const int n = part.trimmed().toInt(&ok);
            if (!ok)
                return errorXml(6, "invalid level number");
            levels << QString::number(n);
        }
        QString out = "<topiclevelsResponse version=\"1023\">";
        static const QRegularExpression plainName("^[A-Z0-9_]+$");
        for (const QString &part : request.attribute("topic_tables").split(',')) {
            const QString table = part.trimmed().toUpper();
            // Names are upper-cased first and must then consist only of A-Z, digits and underscore
            // before they go into the statement.
            if (!plainName.match(table).hasMatch())
                return errorXml(6, "invalid table name");
            QSqlQuery query(db);
            query.setForwardOnly(true);
            const QString statement = QStringLiteral("select X.* from %1 X where X.LEVEL_DEF_NUM in (%2) order by %3")
                                          .arg(table, levels.join(','), table.startsWith("L_") ? "1, 2" : "1");
            if (!query.exec(statement))
                return errorXml(15, query.lastError().text());
            QString error;
            const QString set = encodeResultSet(table, query, QString(), &error);
            if (set.isEmpty())
                return errorXml(15, error);
            out += set;
        }
        return out + "</topiclevelsResponse>";
    }
    return errorXml(6, "unknown request " + kind);
}

// Writes the query's columns as a fields element and every remaining row as a record, then wraps
// both in elementName with fieldcount and recordcount. On a query error it returns an empty
// string, which callers treat as failure, with *error set.
QString TunnelService::encodeResultSet(const QString &elementName, QSqlQuery &query, const QString &extraAttributes,
                                       QString *error)
{
    const QSqlRecord rec = query.record();
    QString fieldsXml;
    QXmlStreamWriter fw(&fieldsXml);
    fw.writeStartElement("fields");
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        fw.writeStartElement("field");
        fw.writeAttribute("name", f.name());
        fw.writeAttribute("type", tsTypeName(f.type()));
        fw.writeAttribute("len", QString::number(f.length()));
        if (f.precision() > 0)
            fw.writeAttribute("prec", QString::number(f.precision()));
        fw.writeEndElement();
    }
    fw.writeEndElement();

    QString rows;
    QXmlStreamWriter rw(&rows);
    int count = 0;
    while (query.next()) {
        ++count;
        rw.writeStartElement("record");
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = query.value(i);
            rw.writeStartElement("value");
            // A null value carries only null="true", whatever the column type.
            if (v.isNull()) {
                rw.writeAttribute("null", "true");
            } else {
                const QSqlField f = rec.field(i);
                switch (f.type()) {
                case QVariant::Int:
                case QVariant::LongLong:
                    rw.writeAttribute("v", QString::number(v.toLongLong()));
                    break;
                case QVariant::Double:
                    // A column with a precision prints that many decimals, so 0.5 at precision 2
                    // gives 0.50; otherwise 17 significant digits keep the double exact.
                    rw.writeAttribute("v", f.precision() > 0 ? QString::number(v.toDouble(), 'f', f.precision())
                                                             : QString::number(v.toDouble(), 'g', 17));
                    break;
                case QVariant::ByteArray:
                    // Bytes, like the default text case, go in the element text rather than in v.
                    rw.writeCharacters(QString::fromLatin1(v.toByteArray().toHex()));
                    break;
                case QVariant::Date:
                    rw.writeAttribute("v", v.toDate().toString("yyyyMMdd"));
                    break;
                case QVariant::DateTime:
                    rw.writeAttribute("v", v.toDateTime().toString("yyyyMMdd hhmmsszzz"));
                    break;
                default:
                    rw.writeCharacters(v.toString());
                    break;
                }
            }
            rw.writeEndElement();
        }
        rw.writeEndElement();
    }
    // This check runs after the loop, so an error that stopped next() early fails the whole set
    // instead of returning a short recordcount.
    if (query.lastError().isValid()) {
        if (error)
            *error = query.lastError().text();
        return QString();
    }
    return QStringLiteral("<%1 %2 fieldcount=\"%3\" recordcount=\"%4\">%5%6</%1>")
        .arg(elementName, extraAttributes)
        .arg(rec.count())
        .arg(count)
        .arg(fieldsXml, rows);
}

} // namespace velnor::test
