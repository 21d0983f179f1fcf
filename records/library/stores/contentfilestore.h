#pragma once
// The one interface through which the bytes of content files are read and written by the file's
// UUID, fetched ahead of use, dropped from memory and checked against a content hash (the SHA-256 of
// the bytes as 64 lower-case hexadecimal characters). The database store keeps the bytes in
// C_CONTENT_FILE_DATA; the media-server and hybrid stores are in their own headers.
#include "core/taskresult.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>

class QIODevice;

Q_DECLARE_LOGGING_CATEGORY(lcContentFileStore)
Q_DECLARE_LOGGING_CATEGORY(lcContentFileStoreLocal)
Q_DECLARE_LOGGING_CATEGORY(lcContentFileStoreCloud)
Q_DECLARE_LOGGING_CATEGORY(lcContentFileStoreHybrid)

// Copies of items' bytes, least recently used first out; an entry costs its size in whole KiB.
class TContentMemoryCache
{
public:
    explicit TContentMemoryCache(int maxCostKiB) : m_cache(maxCostKiB) {}

    bool find(const QUuid &uuid, QByteArray &bytes);
    // False when the item alone costs more than the cache holds (it is then not kept).
    bool insert(const QUuid &uuid, const QByteArray &bytes);
    void remove(const QUuid &uuid) { m_cache.remove(uuid); }
    void clear() { m_cache.clear(); }
    bool contains(const QUuid &uuid) const { return m_cache.contains(uuid); }
    int maxCost() const { return m_cache.maxCost(); }
    int totalCost() const { return m_cache.totalCost(); }

private:
    QCache<QUuid, QByteArray> m_cache;
};

class TContentFileStore : public QObject
{
    Q_OBJECT
public:
    explicit TContentFileStore(const QSqlDatabase &connection);
    ~TContentFileStore() override;

    // False with the failure in `result`; the database store also answers false, leaving `result` as
    // it was, when no row has the UUID.
    virtual bool readFile(const QUuid &uuid, QByteArray &bytes, TTaskResult &result) = 0;
    // Stores the device's content; a null UUID is given one, written back to `uuid`.
    virtual bool writeFile(QUuid &uuid, QIODevice *device, const QString &fileName, TTaskResult &result) = 0;
    virtual bool uncacheFile(const QUuid &uuid) = 0;
    virtual void clearCache() = 0;
    // Reads every item of both sets so that later reads find them at hand; progress in
    // batchTransferProgress.
    virtual bool fetchFiles(const QSet<QUuid> &first, const QSet<QUuid> &second, TTaskResult &result);
    // Whether the item's content hash equals the text.
    virtual bool isContentCurrent(const QUuid &uuid, const QString &hash);

    static QString contentHash(QIODevice *device, TTaskResult &result);
    static QString contentHash(const QByteArray &bytes, TTaskResult &result);
    // Process-wide, shared by every store: UUID to content hash of the bytes last read or written.
    static QHash<QUuid, QString> &contentHashes();

    // The one current store (null until the data load creates it).
    static TContentFileStore *current();
    // Replaces the current store (the old one is deleted later): a media-server store verifying its
    // cache with the cloud database, the hybrid store otherwise.
    static TContentFileStore *installCurrent(const QSqlDatabase &connection);
    // Takes a store the caller made as the current one (the old one is deleted later).
    static void setCurrent(TContentFileStore *store);
    // Deletes the current store at shutdown.
    static void destroyCurrent();

    // Network waits of the stores: time-out without any transfer, and cancelling.
    static int networkTimeoutMs();
    static void setNetworkTimeoutMs(int ms);
    static void cancelTransfers();

    const QSqlDatabase &connection() const { return m_connection; }

signals:
    void transferProgress(qint64 transferred, qint64 total);
    void batchTransferProgress(int percent);

protected:
    QSqlDatabase m_connection;
};

// The current store of the process.
TContentFileStore *currentContentFileStore();

class TLocalContentFileStore : public TContentFileStore
{
    Q_OBJECT
public:
    explicit TLocalContentFileStore(const QSqlDatabase &connection);

    bool readFile(const QUuid &uuid, QByteArray &bytes, TTaskResult &result) override;
    bool writeFile(QUuid &uuid, QIODevice *device, const QString &fileName, TTaskResult &result) override;
    bool uncacheFile(const QUuid &uuid) override;
    void clearCache() override;

    TContentMemoryCache memoryCache{65536};
};
