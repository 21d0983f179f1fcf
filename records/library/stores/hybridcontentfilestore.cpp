/*
 * Serves content files from a local database store first and falls back to a media-server store
 * when the database lacks the bytes, while writes go to the database only. When the media store
 * has neither a usable cached copy nor any usable URL template, locateMediaServers posts an XML
 * request to each locator endpoint in turn. It stores the first non-empty list of usable download
 * URLs in the program settings. Endpoints are worked out once per process and kept in a
 * function-local static until resetLocatorEndpoints clears it.
 */
#include "records/library/stores/hybridcontentfilestore.h"

#include "core/programsettings.h"
#include "core/programversion.h"
#include "records/library/stores/mediatransfer.h"

#include <QSysInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
// No locator service is deployed for this program: without MSLOCATOR_SERVER nothing is asked.
const QStringList kBuiltInLocatorEndpoints;

// Lazily built endpoint list. built stays true after the first lookup even when the list ends up
// empty, so the environment is read only once until a reset.
struct LocatorEndpoints
{
    bool built = false;
    QStringList list;
};

LocatorEndpoints &locatorState()
{
    static LocatorEndpoints state;
    return state;
}

bool isHttpUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The "value" children of a "download_urls" reply that are usable media-server templates.
QStringList readDownloadUrls(const QByteArray &body)
{
    QStringList found;
    // Text after the first NUL byte is dropped before parsing, and the bytes are read as Latin-1,
    // so each byte becomes one character.
    const int zero = body.indexOf('\0');
    QXmlStreamReader reader(QString::fromLatin1(zero >= 0 ? body.left(zero) : body));
    // Any other root element, or none at all, gives an empty list.
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("download_urls"))
        return found;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("value")) {
            const QString value = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            if (TCloudContentFileStore::isUsableTemplate(value))
                found << value;
        } else {
            // Unknown children are skipped whole, so value elements nested inside them are never
            // picked up.
            reader.skipCurrentElement();
        }
    }
    // A document that breaks off names nothing.
    return reader.hasError() ? QStringList() : found;
}
} // namespace

TLocalHybridContentFileStore::TLocalHybridContentFileStore(const QSqlDatabase &connection)
    : TContentFileStore(connection), m_database(connection), m_mediaServer(connection, false)
{
    // Progress of media-server transfers is re-emitted as this store's own progress.
    connect(&m_mediaServer, &TContentFileStore::transferProgress, this, &TContentFileStore::transferProgress);
}

bool TLocalHybridContentFileStore::readFile(const QUuid &uuid, QByteArray &bytes, TTaskResult &result)
{
    if (m_database.readFile(uuid, bytes, result))
        return true;
    // Short-circuit order: the locator is asked only when there is no usable cached copy and no
    // usable template; if it fails, result carries its error and nothing is fetched.
    if (!m_mediaServer.hasUsableCachedFile(uuid) && TCloudContentFileStore::usableTemplates().isEmpty()
        && !locateMediaServers(result))
        return false;
    return m_mediaServer.readFile(uuid, bytes, result);
}

bool TLocalHybridContentFileStore::writeFile(QUuid &uuid, QIODevice *device, const QString &fileName,
                                             TTaskResult &result)
{
    // Writes never touch the media-server half.
    return m_database.writeFile(uuid, device, fileName, result);
}

bool TLocalHybridContentFileStore::uncacheFile(const QUuid &uuid)
{
    // Both halves: the media-server half must not keep serving bytes the caller has dropped.
    m_database.uncacheFile(uuid);
    m_mediaServer.uncacheFile(uuid);
    // Reports success whatever the two halves did.
    return true;
}

void TLocalHybridContentFileStore::clearCache()
{
    m_database.clearCache();
    m_mediaServer.clearCache();
}

// ---- locator

QStringList TLocalHybridContentFileStore::locatorEndpoints()
{
    LocatorEndpoints &state = locatorState();
    if (!state.built) {
        state.built = true;
        // An unset, empty or non-http(s) value falls back to the built-in list.
        const QString override = QString::fromLocal8Bit(qgetenv("MSLOCATOR_SERVER"));
        if (!override.isEmpty() && isHttpUrl(override))
            state.list = QStringList{override};
        else
            state.list = kBuiltInLocatorEndpoints;
    }
    return state.list;
}

void TLocalHybridContentFileStore::resetLocatorEndpoints()
{
    // Resets built to false, so the next locatorEndpoints call reads MSLOCATOR_SERVER again.
    locatorState() = LocatorEndpoints();
}

QByteArray TLocalHybridContentFileStore::locatorRequest()
{
    // Builds a small auto-formatted XML document holding the program name, short version and
    // operating system name under media_server_request.
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("media_server_request"));
    writer.writeTextElement(QStringLiteral("application"), TProgramSettings::instance()->programName());
    writer.writeTextElement(QStringLiteral("version"), TProgramVersion::instance()->shortVersion());
    writer.writeTextElement(QStringLiteral("system"), QSysInfo::prettyProductName());
    writer.writeEndElement();
    writer.writeEndDocument();
    return document;
}

bool TLocalHybridContentFileStore::locateMediaServers(TTaskResult &result)
{
    const QByteArray request = locatorRequest();
    QStringList found;
    // Endpoints are tried in order. A cancel stops at once, a transfer failure or a non-200 status
    // moves on, and the first reply naming at least one usable template ends the loop.
    for (const QString &endpoint : locatorEndpoints()) {
        const TMediaReply reply =
            TMediaTransfer::post(QUrl(endpoint), {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/xml")}},
                                 request);
        // setCancelled's return value is passed straight back to the caller.
        if (reply.cancelled)
            return result.setCancelled();
        if (!reply.arrived() || reply.status != 200)
            continue;
        found = readDownloadUrls(reply.body);
        if (!found.isEmpty())
            break;
    }
    // Also reached when the endpoint list is empty, since the loop then never runs.
    if (found.isEmpty())
        return result.set(tr("No media servers could be located."), TTaskResult::etGeneralError);
    // Only a non-empty list replaces the stored download URLs.
    TProgramSettings::instance()->cloudDownloadUrls = found;
    result.clear();
    return true;
}
