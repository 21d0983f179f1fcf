/*
 * Implements the parts the stores share: a size-limited memory cache of item bytes, SHA-256
 * hashing of devices and byte arrays, a process-wide hash table, the one current store, and the
 * database store. fetchFiles and isContentCurrent work through each store's readFile, so they
 * reach whatever storage the subclass uses. Reads and writes record hashes in the shared table,
 * and isContentCurrent consults that table first.
 */
#include "records/library/stores/contentfilestore.h"

#include "core/programsettings.h"
#include "database/sqlquery.h"
#include "records/library/stores/cloudcontentfilestore.h"
#include "records/library/stores/hybridcontentfilestore.h"
#include "records/library/stores/mediatransfer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QPointer>

Q_LOGGING_CATEGORY(lcContentFileStore, "content_file_store", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcContentFileStoreLocal, "content_file_store.local", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcContentFileStoreCloud, "content_file_store.cloud", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcContentFileStoreHybrid, "content_file_store.hybrid", QtCriticalMsg)

namespace {
QPointer<TContentFileStore> &currentStore()
{
    // Held in a QPointer, so the slot reads null once the store is deleted by any path.
    static QPointer<TContentFileStore> store;
    return store;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Memory cache

bool TContentMemoryCache::find(const QUuid &uuid, QByteArray &bytes)
{
    const QByteArray *cached = m_cache.object(uuid);
    if (!cached)
        return false;
    bytes = *cached;
    return true;
}

bool TContentMemoryCache::insert(const QUuid &uuid, const QByteArray &bytes)
{
    // Cost is the size in whole KiB, rounded down: a 3000-byte item costs 2, and one under 1024
    // bytes costs 0. QCache deletes the copy and returns false when a single cost exceeds the
    // maximum.
    return m_cache.insert(uuid, new QByteArray(bytes), int(qMin<qint64>(bytes.size() / 1024, INT_MAX)));
}

// ---------------------------------------------------------------------------------------------------
// Store interface

TContentFileStore::TContentFileStore(const QSqlDatabase &connection) : m_connection(connection) {}

TContentFileStore::~TContentFileStore() = default;

QHash<QUuid, QString> &TContentFileStore::contentHashes()
{
    // One static table, so a hash recorded by one store is seen by every store, including the
    // store that replaces it.
    static QHash<QUuid, QString> hashes;
    return hashes;
}

QString TContentFileStore::contentHash(QIODevice *device, TTaskResult &result)
{
    result.clear();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // With no device, the hash of no bytes is returned and result stays clear.
    if (!device)
        return QString::fromLatin1(hash.result().toHex());
    if (!device->isOpen())
        device->open(QIODevice::ReadOnly);
    // Hashing starts at the device's first byte, whatever its position was, and leaves it at the
    // end.
    device->reset();
    QByteArray chunk(16384, Qt::Uninitialized);
    // Reads 16 KiB at a time until a read returns zero or an error sets result. On error the hash
    // of the bytes read so far is still returned, so callers must check result.
    while (result.isOk()) {
        const qint64 read = device->read(chunk.data(), chunk.size());
        if (read == 0)
            break;
        if (read < 0) {
            result.set(tr("An error occurred reading file"), TTaskResult::etGeneralError, device->errorString());
            break;
        }
        hash.addData(chunk.constData(), int(read));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString TContentFileStore::contentHash(const QByteArray &bytes, TTaskResult &result)
{
    QByteArray copy(bytes);
    QBuffer buffer(&copy);
    return contentHash(&buffer, result);
}

bool TContentFileStore::fetchFiles(const QSet<QUuid> &first, const QSet<QUuid> &second, TTaskResult &result)
{
    // The union holds each UUID once, even if it is in both sets.
    const QList<QUuid> items = (first + second).values();
    const int count = items.size();
    if (count == 0)
        return true;
    int index = 0;
    // Progress of the batch from the item's own progress; 64-bit, so items beyond 2 GiB count right.
    const QMetaObject::Connection connection =
        connect(this, &TContentFileStore::transferProgress, this, [this, &index, count](qint64 done, qint64 total) {
            const double fraction = total > 0 ? double(done) / double(total) : 0.0;
            // Example: with 4 items and the second one (index 1) half transferred, (1 + 0.5) × 25
            // gives 37 percent.
            emit batchTransferProgress(int((index + fraction) * (100.0 / count)));
        });
    QByteArray scratch;
    for (index = 0; index < count; ++index) {
        // Each item starts from zero, so the batch shows index × 100 / count until real progress
        // arrives.
        emit transferProgress(0, 0);
        // The first failure stops the batch; items already read stay in their caches.
        if (!readFile(items.at(index), scratch, result))
            break;
    }
    // Disconnected before returning, because the lambda holds a reference to the local index.
    disconnect(connection);
    return result.isOk();
}

bool TContentFileStore::isContentCurrent(const QUuid &uuid, const QString &hash)
{
    QHash<QUuid, QString> &hashes = contentHashes();
    const auto known = hashes.constFind(uuid);
    if (known != hashes.constEnd())
        return known.value() == hash;
    TTaskResult readResult;
    QByteArray bytes;
    if (!readFile(uuid, bytes, readResult))
        return false;
    // readFile usually records the hash itself; it is computed here only when it did not, and a
    // failed hash is not recorded.
    if (!hashes.contains(uuid)) {
        TTaskResult hashResult;
        const QString computed = contentHash(bytes, hashResult);
        if (hashResult.isOk())
            hashes.insert(uuid, computed);
    }
    return hashes.value(uuid) == hash;
}

// ---- the current store

TContentFileStore *TContentFileStore::current()
{
    return currentStore().data();
}

TContentFileStore *currentContentFileStore()
{
    return TContentFileStore::current();
}

void TContentFileStore::setCurrent(TContentFileStore *store)
{
    QPointer<TContentFileStore> &slot = currentStore();
    // The old store is deleted later rather than at once, so a caller still inside its methods is
    // not cut off; passing the same store again keeps it.
    if (slot && slot != store)
        slot->deleteLater();
    slot = store;
}

TContentFileStore *TContentFileStore::installCurrent(const QSqlDatabase &connection)
{
    TContentFileStore *store = nullptr;
    // Cloud database settings choose the media-server store with verification on; otherwise the
    // hybrid store is used.
    if (TProgramSettings::instance()->databaseCloud)
        store = new TCloudContentFileStore(connection, true);
    else
        store = new TLocalHybridContentFileStore(connection);
    setCurrent(store);
    return store;
}

void TContentFileStore::destroyCurrent()
{
    QPointer<TContentFileStore> &slot = currentStore();
    // Deleted at once, unlike in setCurrent.
    delete slot.data();
    slot = nullptr;
}

int TContentFileStore::networkTimeoutMs()
{
    return TMediaTransfer::timeoutMs();
}

void TContentFileStore::setNetworkTimeoutMs(int ms)
{
    TMediaTransfer::setTimeoutMs(ms);
}

void TContentFileStore::cancelTransfers()
{
    TMediaTransfer::cancelAll();
}

// ---------------------------------------------------------------------------------------------------
// Database store

TLocalContentFileStore::TLocalContentFileStore(const QSqlDatabase &connection) : TContentFileStore(connection) {}

bool TLocalContentFileStore::readFile(const QUuid &uuid, QByteArray &bytes, TTaskResult &result)
{
    // A memory hit returns at once and leaves result as it was.
    if (memoryCache.find(uuid, bytes))
        return true;
    TSqlQuery query(m_connection);
    if (!query.prepare(result, QStringLiteral("SELECT FILE_BLOB FROM C_CONTENT_FILE_DATA WHERE UUID = :UUID")))
        return false;
    query.bindString(QStringLiteral(":UUID"), uuid.toString(QUuid::WithBraces));
    if (!query.exec(result))
        return false;
    // No matching row gives false with result untouched, so result is the only way callers can
    // tell this from a query failure.
    if (!query.next())
        return false;
    bytes = query.value(0).toByteArray();
    memoryCache.insert(uuid, bytes);
    TTaskResult hashResult;
    const QString hash = contentHash(bytes, hashResult);
    if (hashResult.isOk())
        contentHashes().insert(uuid, hash);
    return true;
}

bool TLocalContentFileStore::writeFile(QUuid &uuid, QIODevice *device, const QString &fileName, TTaskResult &result)
{
    Q_UNUSED(fileName)
    if (uuid.isNull())
        uuid = QUuid::createUuid();
    TSqlQuery query(m_connection);
    if (!query.prepare(result, QStringLiteral("UPDATE OR INSERT INTO C_CONTENT_FILE_DATA (UUID, FILE_BLOB) "
                                              "VALUES (:UUID, :BLOB)")))
        return false;
    if (device && !device->isOpen())
        device->open(QIODevice::ReadOnly);
    // readAll reads from the device's current position; a null device stores an empty blob.
    const QByteArray bytes = device ? device->readAll() : QByteArray();
    query.bindString(QStringLiteral(":UUID"), uuid.toString(QUuid::WithBraces));
    query.bindValue(QStringLiteral(":BLOB"), bytes);
    if (!query.exec(result))
        return false;
    // The same bytes go to memory and the hash table, so an immediate read needs no query.
    memoryCache.insert(uuid, bytes);
    TTaskResult hashResult;
    const QString hash = contentHash(bytes, hashResult);
    if (hashResult.isOk())
        contentHashes().insert(uuid, hash);
    return true;
}

bool TLocalContentFileStore::uncacheFile(const QUuid &uuid)
{
    memoryCache.remove(uuid);
    contentHashes().remove(uuid);
    return true;
}

void TLocalContentFileStore::clearCache()
{
    memoryCache.clear();
    contentHashes().clear();
}
