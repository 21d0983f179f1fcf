/*
 * Implements the media-server store. readFile looks in the memory cache first, then in the item's
 * ".item" file in the cache folder, then asks each usable server template in turn. writeFile
 * uploads to an address and token that the database driver hands out, then copies the device into
 * the cache. A successful download or upload records the item in the cache file, the memory cache,
 * verifiedItems and the shared hash table. uncacheFile and clearCache drop only the memory copies
 * and hashes, and leave both the files and the verification marks in place.
 */
#include "records/library/stores/cloudcontentfilestore.h"

#include "core/programsettings.h"
#include "httpibase/driver.h"
#include "httpibase/mediaserveruploadparams.h"
#include "records/library/stores/mediatransfer.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QSaveFile>
#include <QUrl>

namespace {
// Bytes written to a cache file per call, 16 MiB: a 40 MiB item is written as 16, 16 and 8 MiB.
const qint64 kDownloadChunk = 16777216;
const qint64 kCopyChunk = 16384;

QString bracedText(const QUuid &uuid)
{
    // The same braced text names the item in server addresses and in cache file names.
    return uuid.toString(QUuid::WithBraces);
}

// The entity tag as the servers send it, reduced to the hash text they mean: the bytes up to a zero
// byte, without quotes, a weak marker or a "-gzip" ending. A proxy that compresses on the way marks
// the tag weak ("W/"); the hash it names is still the item's.
QString entityTagText(const QByteArray &header)
{
    const int zero = header.indexOf('\0');
    QString tag = QString::fromLatin1(zero >= 0 ? header.left(zero) : header);
    // Example: W/"ab12-gzip" loses "W/", then the quotes, then "-gzip", leaving ab12, which equals
    // a content hash of ab12.
    if (tag.startsWith(QLatin1String("W/")))
        tag.remove(0, 2);
    tag.remove(QLatin1Char('"'));
    if (tag.endsWith(QLatin1String("-gzip")))
        tag.chop(5);
    return tag;
}
} // namespace

TCloudContentFileStore::TCloudContentFileStore(const QSqlDatabase &connection, bool verifyCachedFiles)
    : TContentFileStore(connection),
      m_mediaCacheDir(TProgramSettings::instance()->cacheFolder() + QStringLiteral("/media")),
      m_verifyCachedFiles(verifyCachedFiles)
{
    // The folder is made when the store is built, before any read or write needs it.
    makePrivateFolder(m_mediaCacheDir.path());
}

bool TCloudContentFileStore::makePrivateFolder(const QString &path)
{
    // School media and derived data are the user's alone, whatever the umask says.
    if (!QDir().mkpath(path))
        return false;
    // Owner read, write and search only, applied even when mkpath found the folder already there.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString TCloudContentFileStore::cacheFilePath(const QUuid &uuid) const
{
    return m_mediaCacheDir.filePath(bracedText(uuid) + QStringLiteral(".item"));
}

bool TCloudContentFileStore::isUsableTemplate(const QString &urlTemplate)
{
    // A template without the placeholder would send every item to one address, so it is rejected.
    if (!urlTemplate.contains(QLatin1String("%1")))
        return false;
    QString probe = urlTemplate;
    // A fresh UUID goes into the placeholder, so the parsed URL has the same braced shape that
    // readFile later builds.
    probe.replace(QLatin1String("%1"), bracedText(QUuid::createUuid()));
    const QUrl url(probe, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

QStringList TCloudContentFileStore::usableTemplates()
{
    QStringList usable;
    // The settings' order is kept, and readFile tries servers in that order.
    for (const QString &urlTemplate : qAsConst(TProgramSettings::instance()->cloudDownloadUrls))
        if (isUsableTemplate(urlTemplate))
            usable << urlTemplate;
    return usable;
}

QByteArray TCloudContentFileStore::escapedFileName(const QString &fileName)
{
    QByteArray name = fileName.toUtf8();
    // These replacements keep the name from closing the quoted filename parameter or breaking the
    // header line.
    name.replace('"', "%22");
    name.replace('\r', "%0D");
    name.replace('\n', "%0A");
    return name;
}

bool TCloudContentFileStore::hasUsableCachedFile(const QUuid &uuid) const
{
    QFile file(cacheFilePath(uuid));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    // A file that opens still counts only if this store has verified it or the store does not
    // verify.
    return verifiedItems.value(uuid, false) || !m_verifyCachedFiles;
}

void TCloudContentFileStore::clearMediaCache()
{
    if (!m_mediaCacheDir.exists())
        return;
    const QStringList names = m_mediaCacheDir.entryList({QStringLiteral("*.item")}, QDir::Files);
    for (const QString &name : names)
        m_mediaCacheDir.remove(name);
}

void TCloudContentFileStore::keepDownloaded(const QUuid &uuid, const QByteArray &bytes, const QString &hash)
{
    // All three are filled together, so later reads take the memory copy and isContentCurrent
    // answers from the hash.
    verifiedItems.insert(uuid, true);
    contentHashes().insert(uuid, hash);
    memoryCache.insert(uuid, bytes);
}

bool TCloudContentFileStore::readFile(const QUuid &uuid, QByteArray &bytes, TTaskResult &result)
{
    // Emptied first, so a failed read never leaves earlier bytes in the output.
    bytes.clear();
    if (uuid.isNull())
        return result.set(tr("The media item has no identity."), TTaskResult::etGeneralError);
    // A hit is a success, whatever an earlier step (the hybrid store's database half) reported.
    if (memoryCache.find(uuid, bytes)) {
        result.clear();
        return true;
    }
    QString entityTag;
    {
        QFile cached(cacheFilePath(uuid));
        if (cached.exists() && cached.open(QIODevice::ReadOnly)) {
            bytes = cached.readAll();
            if (verifiedItems.value(uuid, false) || !m_verifyCachedFiles) {
                memoryCache.insert(uuid, bytes);
                result.clear();
                return true;
            }
            TTaskResult hashResult;
            // An unverified file's own hash becomes the If-None-Match tag, so a server with the
            // same bytes can answer 304; bytes keeps the file for that case.
            entityTag = contentHash(bytes, hashResult);
        }
    }
    const QStringList templates = usableTemplates();
    if (templates.isEmpty())
        return result.set(tr("No media servers are available to download the media item."),
                          TTaskResult::etGeneralError);
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!entityTag.isEmpty())
        headers.append({QByteArrayLiteral("If-None-Match"), entityTag.toLatin1()});
    // Servers are tried in order; each failure overwrites result and the loop moves on, so result
    // ends up holding the last server's failure.
    for (const QString &urlTemplate : templates) {
        QString address = urlTemplate;
        address.replace(QLatin1String("%1"), bracedText(uuid));
        const TMediaReply reply = TMediaTransfer::get(QUrl(address, QUrl::TolerantMode), headers,
                                                      [this](qint64 done, qint64 total) { emit transferProgress(done, total); });
        // A cancelled transfer ends the whole read without trying other servers.
        if (reply.cancelled)
            return result.setCancelled();
        // A 304 counts only when a tag was sent; otherwise any status but 200 is a failure.
        const bool notModified = reply.arrived() && reply.status == 304 && !entityTag.isEmpty();
        if (!reply.arrived() || (reply.status != 200 && !notModified)) {
            result.set(QStringLiteral("Failed to download media"), TTaskResult::etNetworkError, reply.failureText());
            continue;
        }
        if (notModified) {
            result.clear();
            // The cached bytes and their hash are kept and marked verified, so later reads in this
            // store skip the server.
            keepDownloaded(uuid, bytes, entityTag);
            return true;
        }
        TTaskResult hashResult;
        const QString hash = contentHash(reply.body, hashResult);
        if (!reply.hasEntityTag) {
            // Nothing to check the body against: returned, but neither cached nor recorded.
            result.clear();
            bytes = reply.body;
            return true;
        }
        // The servers' tag is the hash of the item's bytes. A body whose tag names another hash is not
        // the item (a transfer cut short or altered on the way, a server's wrong file): returning it
        // as a success would hand damaged media to the caller, and no later request would repair
        // it. It counts as a failed download, and the next server is tried.
        const QString tag = entityTagText(reply.entityTag);
        if (tag != hash) {
            result.set(QStringLiteral("Failed to download media"), TTaskResult::etNetworkError,
                       tr("The entity tag %1 does not match the content hash %2.").arg(tag, hash));
            continue;
        }
        result.clear();
        bytes = reply.body;
        // QSaveFile replaces the cache file only on commit, so an incomplete write leaves the
        // earlier file in place.
        QSaveFile file(cacheFilePath(uuid));
        if (file.open(QIODevice::WriteOnly)) {
            bool whole = true;
            for (qint64 at = 0; at < bytes.size() && whole; at += kDownloadChunk) {
                const qint64 size = qMin(kDownloadChunk, qint64(bytes.size()) - at);
                // A short write ends the loop, and cancelWriting below discards the partial file.
                whole = file.write(bytes.constData() + at, size) == size;
            }
            if (whole)
                file.commit();
            else
                file.cancelWriting();
            // If the cache file cannot be opened, nothing is recorded, though the bytes are still
            // returned.
            keepDownloaded(uuid, bytes, hash);
        }
        return true;
    }
    // Reached only when every server failed.
    return false;
}

bool TCloudContentFileStore::writeFile(QUuid &uuid, QIODevice *device, const QString &fileName, TTaskResult &result)
{
    // Hashing reads the device to its end; the device is reset before the upload.
    const QString hash = contentHash(device, result);
    if (!result.isOk())
        return false;
    // Uploads need the HTTP database driver, which hands out the upload address; any other driver
    // means no media server.
    auto *driver = qobject_cast<THttpIBase::Driver *>(m_connection.driver());
    if (!driver)
        return result.set(tr("No media servers are available to upload the file."), TTaskResult::etGeneralError);
    THttpIBase::MediaServerUploadParams params;
    if (!driver->mediaUpload(result, uuid, fileName, hash, &params) || !result.isOk())
        return false;
    // The token travels only over HTTPS, or to this machine.
    const QUrl address(params.url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // Plain http passes only when the driver judges the host a loopback host.
    const bool secure = scheme == QLatin1String("https")
                        || (scheme == QLatin1String("http") && THttpIBase::Driver::isLoopbackHost(address.host()));
    if (params.url.isEmpty() || !address.isValid() || address.host().isEmpty() || !secure)
        return result.set(tr("No media servers are available to upload the file."), TTaskResult::etGeneralError);
    if (params.uuid.isNull())
        return result.set(tr("The media server did not name the uploaded file."), TTaskResult::etGeneralError);

    device->reset();
    // The form has two parts: the token as "auth", then the file under its escaped name, read from
    // the device during the transfer.
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart auth;
    auth.setRawHeader("Content-Disposition", "form-data; name=\"auth\"");
    auth.setBody(params.token.toUtf8());
    multipart->append(auth);
    QHttpPart filePart;
    filePart.setRawHeader("Content-Disposition",
                          "form-data; name=\"file\"; filename=\"" + escapedFileName(fileName) + '"');
    filePart.setBodyDevice(device);
    multipart->append(filePart);
    const TMediaReply reply =
        TMediaTransfer::postMultipart(address, {}, multipart,
                                      [this](qint64 done, qint64 total) { emit transferProgress(done, total); });
    if (reply.cancelled)
        return result.setCancelled();
    if (!reply.arrived() || reply.status < 200 || reply.status > 299)
        return result.set(tr("Upload of '%1' failed").arg(fileName), TTaskResult::etNetworkError, reply.failureText());

    // From here on the item has the server's UUID, even if caching below fails, and the cache file
    // is named by it.
    uuid = params.uuid;
    device->reset();
    QSaveFile file(cacheFilePath(uuid));
    // If the file cannot be opened, the upload still succeeds, only uncached.
    if (!file.open(QIODevice::WriteOnly))
        return true;
    QByteArray bytes;
    QByteArray chunk(int(kCopyChunk), Qt::Uninitialized);
    for (;;) {
        const qint64 read = device->read(chunk.data(), kCopyChunk);
        // A read error abandons the cache file and is reported in result, although the upload has
        // gone through and uuid has already changed.
        if (read < 0) {
            file.cancelWriting();
            return result.set(tr("An error occurred copying the file to cache"), TTaskResult::etGeneralError,
                              device->errorString());
        }
        if (read == 0)
            break;
        bytes.append(chunk.constData(), int(read));
        if (file.write(chunk.constData(), read) != read) {
            // A cache file holds the whole item or nothing: the upload stands, uncached.
            file.cancelWriting();
            return true;
        }
    }
    // A failed commit leaves no file and records nothing; the upload still counts as done.
    if (!file.commit())
        return true;
    // Recorded like a verified download, so this store never asks a server about an item it
    // uploaded itself.
    verifiedItems.insert(uuid, true);
    contentHashes().insert(uuid, hash);
    memoryCache.insert(uuid, bytes);
    return true;
}

bool TCloudContentFileStore::uncacheFile(const QUuid &uuid)
{
    // The cache file and its verification mark stay, so a file verified before is read from disk
    // without asking a server.
    memoryCache.remove(uuid);
    contentHashes().remove(uuid);
    return true;
}

void TCloudContentFileStore::clearCache()
{
    // Files stay on disk; clearMediaCache is what removes them.
    memoryCache.clear();
    contentHashes().clear();
}
