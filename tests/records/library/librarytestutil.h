/*
 * Helpers that content-library tests include. privateDataHome points XDG_DATA_HOME at a temporary
 * folder on its first call, so it must run before code reads the data location. The builders
 * create TContentFile records with extracts, and catalogueFile hands them to the shared
 * TContentFileData instance. MediaPeer wraps an HttpServer whose single handler routes each
 * request by method and path to a media, upload or locator reply. Tests set MediaPeer's public
 * fields before making requests and read its counters and records afterwards.
 */
#pragma once
// Shared pieces of the content library tests: a private data folder for the process (the media and
// derived-data caches lie below it), the reference data the records read, small record builders, and
// a loopback media server that also answers the locator request.
#include "core/programsettings.h"
#include "records/catalogue/composer.h"
#include "records/library/contentfile.h"
#include "records/library/contentfiledata.h"
#include "theory/key.h"
#include "theory/timesig.h"

#include "support/httpserver.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

namespace velnor::test {

// Every test process keeps its caches in its own folder (processes run in parallel).
inline const QTemporaryDir &privateDataHome()
{
    // Function-local statics are created once per process, and the language makes that creation
    // thread-safe. The temporary folder is removed when statics are destroyed at exit.
    static QTemporaryDir dir;
    // The immediately-invoked lambda makes the setenv run exactly once, at the first call.
    static const bool set = [] {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        return true;
    }();
    Q_UNUSED(set)
    return dir;
}

// Time signatures, tonalities and composers as the records need them.
inline bool loadReferenceData(const QSqlDatabase &db, TTaskResult &r)
{
    // The three loads run in this order and && stops at the first failure. r then holds that
    // failure, and the later data sets stay unloaded.
    return TTimeSigData::instance().readDB(r, db) && TTonalityData::instance().load(r, db)
           && TComposerData::instance().load(r, db);
}

inline QString sha256(const QByteArray &bytes)
{
    // toHex gives lower-case hex, the same form MediaPeer compares If-None-Match against.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A file of the given type with a default extract (not registered anywhere).
inline TContentFile *makeFile(int number, int type, const QString &title, int length, int composer = 0)
{
    // The default extract takes the file's number as its own, starts at the default START_POS and
    // ends at length. It points back to its file, and FILE_NAME is the title with ".dat" added.
    auto *file = new TContentFile;
    file->FILE_NUM = number;
    file->CONTENT_TYPE = type;
    file->COMPOSER_NUM = composer;
    file->FILE_NAME = title + QStringLiteral(".dat");
    auto *extract = new TContentExtract;
    extract->EXTRACT_NUM = number;
    extract->FILE_NUM = number;
    extract->IS_DEFAULT = true;
    extract->END_POS = length;
    extract->EXTRACT_NAME = title;
    extract->file = file;
    file->extracts.append(extract);
    file->setTitle(title);
    return file;
}

// Adds a non-default extract with explicit bounds. catalogueFile indexes only the extracts present
// when it is called, so add extracts before cataloguing the file.
inline TContentExtract *addExtract(TContentFile *file, int number, int start, int end)
{
    auto *extract = new TContentExtract;
    extract->EXTRACT_NUM = number;
    extract->FILE_NUM = file->FILE_NUM;
    extract->START_POS = start;
    extract->END_POS = end;
    extract->file = file;
    file->extracts.append(extract);
    return extract;
}

// Puts a file into the catalogue and its extracts into the index.
inline TContentFile *catalogueFile(TContentFile *file)
{
    // Appends straight to the shared instance's file list, and each extract is indexed through
    // addExtract.
    TContentFileData &data = TContentFileData::instance();
    data.files.append(file);
    for (TContentExtract *extract : file->extracts.items)
        data.addExtract(extract);
    return file;
}

// A loopback media server: items by UUID at "/media/<braced uuid>" with entity tags and conditional
// requests, multipart uploads at "/upload", and the locator at "/mslocator/". It counts what it serves.
class MediaPeer
{
public:
    // Each mode decides the ETag sent for an item's body, starting from the lower-case SHA-256
    // hex. TagWrong hashes the body with "x" appended, so it never equals the body's hash. TagNone
    // sends no ETag on a 200 reply, and on a 304 it sends an empty value.
    enum TagMode { TagPlain, TagQuoted, TagGzip, TagUpper, TagWeak, TagWrong, TagNone };
    // Selects the locator reply. The modes are a proper list, a list under another root element, a
    // list with no closing tag, an empty list, or status 500.
    enum LocatorMode { LocatorList, LocatorOtherRoot, LocatorMalformed, LocatorEmpty, Locator500 };

    // media() checks hang first, then redirect, then a non-200 status, so a hanging item never
    // redirects. The redirect target "/elsewhere" has no route and gets 404. cutShort promises 100
    // more bytes than it sends, and delayMs delays both 200 and 304 replies.
    struct Item
    {
        QByteArray body;
        TagMode tag = TagPlain;
        int status = 200;
        bool cutShort = false;
        bool redirect = false;
        int delayMs = 0;
        bool hang = false;
    };

    // partNames lists the recognised parts ("auth", "file") in the order they arrived in the body.
    struct Upload
    {
        QByteArray auth;
        QByteArray fileDisposition;
        QByteArray fileBody;
        QList<QByteArray> partNames;
    };

    MediaPeer()
    {
        // The handler captures this, so every request is served against this object's current
        // fields.
        server.setHandler([this](const HttpRequest &r) { return handle(r); });
    }

    bool listen() { return server.listen(); }
    bool listenTls(QString *error = nullptr) { return server.listenTls(error); }
    // "%1" is left for the caller to replace with the braced UUID, which is the form addItem keys
    // items by.
    QString mediaTemplate() const { return server.url(QStringLiteral("/media/%1")); }
    QString uploadUrl() const { return server.url(QStringLiteral("/upload")); }
    QString locatorUrl() const { return server.url(QStringLiteral("/mslocator/")); }

    void addItem(const QUuid &uuid, const Item &item) { items.insert(uuid.toString(QUuid::WithBraces), item); }
    void addItem(const QUuid &uuid, const QByteArray &body, TagMode tag = TagPlain)
    {
        Item item;
        item.body = body;
        item.tag = tag;
        addItem(uuid, item);
    }

    // Counts over every request the server has recorded, comparing the method exactly and the
    // percent-decoded path as a prefix.
    int count(const QByteArray &method, const QString &pathStart) const
    {
        int n = 0;
        for (const HttpRequest &r : server.requests())
            if (r.method == method && QUrl::fromPercentEncoding(r.path()).startsWith(pathStart))
                ++n;
        return n;
    }
    int mediaGets() const { return count("GET", QStringLiteral("/media/")); }
    int locatorCalls() const { return count("POST", QStringLiteral("/mslocator/")); }

    HttpServer server;
    QHash<QString, Item> items;
    // When set, every media GET gets the full body even if If-None-Match matches.
    bool ignoreIfNoneMatch = false;
    int notModifiedReplies = 0;
    int bodyReplies = 0;
    // An upload is accepted only when its auth part equals this token byte for byte.
    QByteArray expectedToken = "TOKEN";
    // The status returned for an accepted upload, which lets tests simulate a storage failure
    // after the checks pass.
    int uploadStatus = 200;
    QList<Upload> uploads;
    LocatorMode locatorMode = LocatorList;
    // When empty, the locator lists mediaTemplate() alone.
    QStringList locatorValues;
    QList<HttpRequest> locatorRequests;

private:
    static QByteArray tagFor(const QByteArray &body, TagMode mode)
    {
        const QByteArray hash = QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
        switch (mode) {
        case TagPlain: return hash;
        case TagQuoted: return '"' + hash + '"';
        case TagGzip: return '"' + hash + "-gzip\"";
        case TagUpper: return hash.toUpper();
        case TagWeak: return "W/\"" + hash + '"';
        case TagWrong: return QCryptographicHash::hash(body + "x", QCryptographicHash::Sha256).toHex();
        case TagNone: return QByteArray();
        }
        return hash;
    }

    HttpResponse handle(const HttpRequest &r)
    {
        // Paths are percent-decoded first, so "%7B…%7D" braces in a request match the braced keys.
        // mid(7) strips "/media/" (7 characters), leaving the item id.
        const QString path = QUrl::fromPercentEncoding(r.path());
        if (r.method == "GET" && path.startsWith(QStringLiteral("/media/")))
            return media(r, path.mid(7));
        if (r.method == "POST" && path == QStringLiteral("/upload"))
            return upload(r);
        if (r.method == "POST" && path == QStringLiteral("/mslocator/"))
            return locator(r);
        return HttpResponse::withStatus(404, "not here");
    }

    HttpResponse media(const HttpRequest &r, const QString &id)
    {
        const auto it = items.constFind(id);
        if (it == items.constEnd())
            return HttpResponse::withStatus(404, "no such item");
        const Item &item = it.value();
        if (item.hang)
            return HttpResponse::hang();
        if (item.redirect)
            return HttpResponse::redirect(302, server.url(QStringLiteral("/elsewhere")).toLatin1());
        if (item.status != 200)
            return HttpResponse::withStatus(item.status, "failure page");
        const QByteArray hash = QCryptographicHash::hash(item.body, QCryptographicHash::Sha256).toHex();
        // The header is compared with the bare lower-case hash. A client that echoes a quoted or
        // weak tag, such as "\"abc\"", therefore gets the full body again. An empty header never
        // counts as a match.
        if (!ignoreIfNoneMatch && !r.header("If-None-Match").isEmpty() && r.header("If-None-Match") == hash) {
            ++notModifiedReplies;
            // The 304 reply still carries an ETag in the item's mode.
            HttpResponse notModified = HttpResponse::withStatus(304, QByteArray(), QByteArray());
            notModified.header("ETag", tagFor(item.body, item.tag));
            return notModified.delayed(item.delayMs);
        }
        ++bodyReplies;
        if (item.cutShort) {
            // The declared length is the body size plus 100 and the connection closes after
            // sending. For a 10-byte body, Content-Length is 110, so the client sees the body end
            // early. This reply ignores delayMs.
            HttpResponse raw = HttpResponse::raw("HTTP/1.1 200 OK\r\nContent-Length: "
                                                 + QByteArray::number(item.body.size() + 100) + "\r\n\r\n" + item.body);
            raw.closeAfter = true;
            return raw;
        }
        HttpResponse ok = HttpResponse::ok(item.body, "application/octet-stream");
        if (item.tag != TagNone)
            ok.header("ETag", tagFor(item.body, item.tag));
        return ok.delayed(item.delayMs);
    }

    HttpResponse upload(const HttpRequest &r)
    {
        Upload u;
        const QByteArray type = r.header("Content-Type");
        const int at = type.indexOf("boundary=");
        if (at < 0)
            return HttpResponse::withStatus(400, "no boundary");
        // Everything after "boundary=" (9 characters) is taken as the boundary, and surrounding
        // double quotes are removed by dropping the first and last byte.
        QByteArray boundary = type.mid(at + 9);
        if (boundary.startsWith('"'))
            boundary = boundary.mid(1, boundary.size() - 2);
        const QByteArray delimiter = "--" + boundary;
        const QList<QByteArray> pieces = splitParts(r.body, delimiter);
        for (const QByteArray &part : pieces) {
            // Part headers end at the first blank line, and a part without one is skipped. mid(20)
            // drops "content-disposition:" (20 characters), leaving its parameters.
            const int end = part.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            const QByteArray headers = part.left(end);
            const QByteArray body = part.mid(end + 4);
            QByteArray disposition;
            for (const QByteArray &line : headers.split('\n'))
                if (line.trimmed().toLower().startsWith("content-disposition:"))
                    disposition = line.trimmed().mid(20).trimmed();
            if (disposition.contains("name=\"auth\"")) {
                u.partNames << "auth";
                u.auth = body;
            } else if (disposition.contains("name=\"file\"")) {
                u.partNames << "file";
                u.fileDisposition = disposition;
                u.fileBody = body;
            }
        }
        // The upload is recorded before it is checked, so refused uploads also appear in uploads.
        uploads << u;
        // The recognised parts must be exactly auth then file, in that order. A body with file
        // before auth, or with two auth parts, gets 403.
        if (u.partNames != QList<QByteArray>{"auth", "file"} || u.auth != expectedToken)
            return HttpResponse::withStatus(403, "refused");
        return HttpResponse::withStatus(uploadStatus, "stored", "text/plain");
    }

    // Steps from delimiter to delimiter. A delimiter followed by "--" is the closing one and ends
    // the walk. Each part starts after the CRLF that follows its delimiter and ends before the
    // CRLF that comes before the next delimiter, and neither CRLF is kept. If no next delimiter is
    // found, the walk stops without that part. from = next + 2 places the next pass at the
    // delimiter itself.
    static QList<QByteArray> splitParts(const QByteArray &body, const QByteArray &delimiter)
    {
        QList<QByteArray> parts;
        int from = body.indexOf(delimiter);
        while (from >= 0) {
            from += delimiter.size();
            if (body.mid(from, 2) == "--")
                break;
            from += 2; // CRLF after the delimiter
            const int next = body.indexOf("\r\n" + delimiter, from);
            if (next < 0)
                break;
            parts << body.mid(from, next - from);
            from = next + 2;
        }
        return parts;
    }

    HttpResponse locator(const HttpRequest &r)
    {
        // Every locator request is kept, whatever the mode, so tests can inspect what was posted.
        locatorRequests << r;
        switch (locatorMode) {
        case LocatorOtherRoot:
            return HttpResponse::ok("<servers><value>" + mediaTemplate().toUtf8() + "</value></servers>");
        case LocatorMalformed:
            return HttpResponse::ok("<download_urls><value>" + mediaTemplate().toUtf8() + "</value>");
        case LocatorEmpty:
            return HttpResponse::ok("<download_urls/>");
        case Locator500:
            return HttpResponse::withStatus(500, "broken");
        case LocatorList:
            break;
        }
        // Each value is HTML-escaped inside its own <value> element. An extra <other> element is
        // added beside the values in the same root.
        QByteArray body = "<?xml version=\"1.0\"?>\n<download_urls>";
        const QStringList values = locatorValues.isEmpty() ? QStringList{mediaTemplate()} : locatorValues;
        for (const QString &v : values)
            body += "<value>" + v.toHtmlEscaped().toUtf8() + "</value>";
        body += "<other>ignored</other></download_urls>";
        return HttpResponse::ok(body);
    }
};

} // namespace velnor::test
