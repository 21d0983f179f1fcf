// The content file stores: the database store on the embedded database; the media-server store, the
// hybrid store and the locator against loopback media, locator and tunnel peers.
#include "core/programversion.h"
#include "httpibase/driver.h"
#include "records/library/stores/cloudcontentfilestore.h"
#include "records/library/stores/contentfilestore.h"
#include "records/library/stores/hybridcontentfilestore.h"

#include "cloudfixture.h"
#include "librarytestutil.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using velnor::test::HttpServer;
using velnor::test::MediaPeer;
using velnor::test::TestDatabase;

namespace {

// Fills each byte with seed + 7·i + i/251, truncated to char. The i/251 term keeps the pattern
// from repeating every 256 bytes: bytes 256 apart differ by 1792 plus 1 or 2, which is 1 or 2
// modulo 256. For example, with seed 1, byte 0 is 1 and byte 1 is 8.
QByteArray bytesOf(int size, char seed)
{
    // Uninitialized allocation is fine here because the loop below writes every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + i / 251);
    return bytes;
}

// Writes through the store's device interface and returns its success flag. uuid is in/out: a null
// one comes back with the assigned id, while a set one is kept and its content is replaced, as
// writeAndReadBack checks.
bool writeStore(TContentFileStore &store, QUuid &uuid, const QByteArray &bytes, TTaskResult &r,
                const QString &name = QStringLiteral("item.bin"))
{
    // QBuffer needs a mutable QByteArray, so the const input is copied. The copy must outlive the
    // buffer, and it does because both are locals of this call.
    QByteArray copy(bytes);
    QBuffer buffer(&copy);
    return store.writeFile(uuid, &buffer, name, r);
}

// Plants bytes straight at the path the store uses for its cached copy of uuid, with no download.
// It reports failure on a short write as well as on a failed open.
bool writeCacheFile(const TCloudContentFileStore &store, const QUuid &uuid, const QByteArray &bytes)
{
    QFile file(store.cacheFilePath(uuid));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray cacheFileBytes(const TCloudContentFileStore &store, const QUuid &uuid)
{
    QFile file(store.cacheFilePath(uuid));
    // The "<missing>" marker keeps an absent file apart from an empty one; largeAndEmptyBodies
    // relies on this when it compares against an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A database store whose reads report progress half way, as a network store does.
class HalfwayStore : public TLocalContentFileStore
{
public:
    using TLocalContentFileStore::TLocalContentFileStore;
    // Emits one halfway report before each database read, so fetchFiles has per-item progress to
    // fold into its batch signal.
    bool readFile(const QUuid &uuid, QByteArray &bytes, TTaskResult &result) override
    {
        emit transferProgress(50, 100);
        return TLocalContentFileStore::readFile(uuid, bytes, result);
    }
};

} // namespace

// Stands in for the program's shared progress window and its Cancel button.
class CancelWindow : public QObject
{
    Q_OBJECT
signals:
    // Fired by a timer in cancelEndsTheWait to act as a press of Cancel.
    void cancelled();
};

class DatabaseStoreTest : public QObject
{
    Q_OBJECT

private:
    // One embedded test database shared by every slot of this class; rows written by earlier slots
    // stay in it.
    TestDatabase m_fixture;
    QSqlDatabase m_db;

private slots:
    void initTestCase() { VERIFY_OPEN(m_fixture, m_db); }

    // The content-hash map is static and shared by all stores. Clearing it keeps hashes recorded
    // by one slot from satisfying checks in the next.
    void init() { TContentFileStore::contentHashes().clear(); }

    void hashOfEmptyDevice()
    {
        QBuffer empty;
        TTaskResult r;
        // An empty device must give the fixed digest for zero bytes and still leave the result OK.
        // The second check then covers a 40000-byte array against the helper's SHA-256.
        QCOMPARE(TContentFileStore::contentHash(&empty, r),
                 QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        QVERIFY(r.isOk());
        const QByteArray bytes = bytesOf(40000, 3);
        QCOMPARE(TContentFileStore::contentHash(bytes, r), velnor::test::sha256(bytes));
    }

    void writeAndReadBack()
    {
        TLocalContentFileStore store(m_db);
        TTaskResult r;
        QUuid uuid;
        const QByteArray bytes = bytesOf(5000, 1);
        VERIFY_OK(r, writeStore(store, uuid, bytes, r));
        QVERIFY(!uuid.isNull());
        // The UUID is stored in its braced text form, and exactly one row must exist for it.
        QCOMPARE(velnor::test::count(m_db, QStringLiteral("select count(*) from C_CONTENT_FILE_DATA where UUID = '%1'")
                                               .arg(uuid.toString(QUuid::WithBraces))),
                 1);
        QCOMPARE(TContentFileStore::contentHashes().value(uuid), velnor::test::sha256(bytes));

        // A new instance starts with an empty memory cache, so this read has to come from the
        // database row.
        TLocalContentFileStore fresh(m_db);
        QByteArray read;
        VERIFY_OK(r, fresh.readFile(uuid, read, r));
        QCOMPARE(read, bytes);

        // The same UUID again replaces the bytes.
        const QUuid kept = uuid;
        // Writing again with a non-null UUID keeps that UUID and replaces the stored bytes rather
        // than adding a row under a new id.
        VERIFY_OK(r, writeStore(store, uuid, "replaced", r));
        QCOMPARE(uuid, kept);
        TLocalContentFileStore third(m_db);
        VERIFY_OK(r, third.readFile(uuid, read, r));
        QCOMPARE(read, QByteArray("replaced"));
    }

    void missingRowKeepsSuccess()
    {
        TLocalContentFileStore store(m_db);
        TTaskResult r;
        QByteArray read;
        // A missing row makes the read return false while the result stays OK. Callers must
        // therefore treat "false with OK" as absence, not as an error.
        QVERIFY(!store.readFile(QUuid::createUuid(), read, r));
        QVERIFY(r.isOk());
    }

    void memoryCacheServesUntilUncached()
    {
        TLocalContentFileStore store(m_db);
        TTaskResult r;
        QUuid uuid;
        VERIFY_OK(r, writeStore(store, uuid, bytesOf(1023, 5), r));
        // Changes the blob behind the store's back, so the next read shows whether it came from
        // memory or from the table.
        VERIFY_RUN(m_db, QStringLiteral("update C_CONTENT_FILE_DATA set FILE_BLOB = 'changed' where UUID = '%1'")
                             .arg(uuid.toString(QUuid::WithBraces)));
        QByteArray read;
        VERIFY_OK(r, store.readFile(uuid, read, r));
        QCOMPARE(read, bytesOf(1023, 5)); // from memory
        // Uncaching drops both the memory entry and the recorded hash, which forces the next read
        // back to the database.
        QVERIFY(store.uncacheFile(uuid));
        QVERIFY(!TContentFileStore::contentHashes().contains(uuid));
        VERIFY_OK(r, store.readFile(uuid, read, r));
        QCOMPARE(read, QByteArray("changed"));
        store.clearCache();
        QVERIFY(TContentFileStore::contentHashes().isEmpty());
    }

    void memoryCacheCosts()
    {
        // Limit of 2. The asserted totals fit a cost of size/1024 rounded down: 2048 bytes costs
        // 2, 1023 bytes costs 0, and 3072 bytes costs 3, which exceeds the limit and is refused.
        TContentMemoryCache cache(2);
        QVERIFY(cache.insert(QUuid::createUuid(), bytesOf(2048, 1)));
        // Under 1 KiB costs nothing and is always taken.
        const QUuid small = QUuid::createUuid();
        QVERIFY(cache.insert(small, bytesOf(1023, 2)));
        QCOMPARE(cache.totalCost(), 2);
        // Beyond the limit an item is never kept.
        const QUuid big = QUuid::createUuid();
        QVERIFY(!cache.insert(big, bytesOf(3 * 1024, 3)));
        QVERIFY(!cache.contains(big));
        QByteArray found;
        QVERIFY(cache.find(small, found));
        QCOMPARE(found, bytesOf(1023, 2));
        // The database store's cache allows 65536 and the media-server store's allows 32768, under
        // the same cost measure.
        QCOMPARE(TLocalContentFileStore(m_db).memoryCache.maxCost(), 65536);
        QCOMPARE(TCloudContentFileStore(m_db, false).memoryCache.maxCost(), 32768);
    }

    void fetchFilesReportsBatchProgress()
    {
        HalfwayStore store(m_db);
        TTaskResult r;
        QSet<QUuid> first, second;
        for (int i = 0; i < 4; ++i) {
            QUuid uuid;
            // Four items are split two and two between the two sets that fetchFiles takes. The
            // sizes 100 to 103 keep their contents distinct.
            VERIFY_OK(r, writeStore(store, uuid, bytesOf(100 + i, char(i)), r));
            (i < 2 ? first : second).insert(uuid);
        }
        // Without this, reads would come from memory, skipping HalfwayStore's read and its
        // progress report.
        store.clearCache();
        QSignalSpy batch(&store, &TContentFileStore::batchTransferProgress);
        VERIFY_OK(r, store.fetchFiles(first, second, r));
        QList<int> percents;
        for (const QList<QVariant> &args : qAsConst(batch))
            percents << args.at(0).toInt();
        // These eight values fit a start report of 25·k and a halfway report of (100·k+50)/4,
        // truncated, for item k of 4. For example, item 1 gives 25 and then 150/4 = 37. No final
        // 100 is emitted.
        QCOMPARE(percents, QList<int>({0, 12, 25, 37, 50, 62, 75, 87}));

        batch.clear();
        VERIFY_OK(r, store.fetchFiles({}, {}, r));
        // Empty sets produce no batch signal at all, not even a 0.
        QCOMPARE(batch.count(), 0);
    }

    void isContentCurrent()
    {
        TLocalContentFileStore store(m_db);
        TTaskResult r;
        QUuid uuid;
        VERIFY_OK(r, writeStore(store, uuid, "first", r));
        QVERIFY(store.isContentCurrent(uuid, velnor::test::sha256("first")));
        // The hash comparison is case-sensitive, so an upper-case digest of the same bytes does
        // not count as current.
        QVERIFY(!store.isContentCurrent(uuid, velnor::test::sha256("first").toUpper()));
        QVERIFY(!store.isContentCurrent(QUuid::createUuid(), velnor::test::sha256("first")));
        VERIFY_RUN(m_db, QStringLiteral("update C_CONTENT_FILE_DATA set FILE_BLOB = 'second' where UUID = '%1'")
                             .arg(uuid.toString(QUuid::WithBraces)));
        // The database now holds "second", but the recorded hash is trusted until the item is
        // uncached. After uncaching, the new content is read and hashed.
        QVERIFY(store.isContentCurrent(uuid, velnor::test::sha256("first"))); // known hash, not read again
        store.uncacheFile(uuid);
        QVERIFY(store.isContentCurrent(uuid, velnor::test::sha256("second")));
    }
};

class MediaServerStoreTest : public QObject
{
    Q_OBJECT

private:
    // A loopback peer serving media, locator and upload replies, with counters the tests inspect.
    MediaPeer m_peer;

    // Download templates live in the program-wide settings. Each entry is a URL with %1 where the
    // item's UUID goes.
    void useTemplates(const QStringList &templates) { TProgramSettings::instance()->cloudDownloadUrls = templates; }

private slots:
    void initTestCase()
    {
        velnor::test::privateDataHome();
        QVERIFY(m_peer.listen());
        // Tests below shorten or lengthen the static network timeout, so init sets it back as
        // well.
        TContentFileStore::setNetworkTimeoutMs(3000);
    }

    void init()
    {
        useTemplates({m_peer.mediaTemplate()});
        m_peer.server.clearRequests();
        m_peer.items.clear();
        m_peer.ignoreIfNoneMatch = false;
        // Resets the peer's reply counters and its If-None-Match behaviour so counts start from
        // zero in every slot.
        m_peer.notModifiedReplies = m_peer.bodyReplies = 0;
        TContentFileStore::contentHashes().clear();
        TContentFileStore::setNetworkTimeoutMs(3000);
    }

    void downloadThenRevalidateOnce()
    {
        const QUuid uuid = QUuid::createUuid();
        const QByteArray body = bytesOf(9000, 4);
        m_peer.addItem(uuid, body);
        {
            // The second argument turns on verification of cached files against the server. A
            // default QSqlDatabase shows this store downloads over HTTP without a database.
            TCloudContentFileStore store(QSqlDatabase(), true);
            QSignalSpy progress(&store, &TContentFileStore::transferProgress);
            TTaskResult r;
            QByteArray read;
            VERIFY_OK(r, store.readFile(uuid, read, r));
            QCOMPARE(read, body);
            QVERIFY(progress.count() > 0);
            QCOMPARE(cacheFileBytes(store, uuid), body);
            QVERIFY(store.verifiedItems.value(uuid));
            QCOMPARE(TContentFileStore::contentHashes().value(uuid), velnor::test::sha256(body));
            // No cached file exists yet, so the first request carries no validator.
            QVERIFY(m_peer.server.lastRequest().header("If-None-Match").isEmpty());
            QCOMPARE(m_peer.server.lastRequest().header("User-Agent"),
                     TProgramVersion::instance()->userAgent().toUtf8());
            VERIFY_OK(r, store.readFile(uuid, read, r));
            // The repeat read is served from memory, so the peer still counts one GET.
            QCOMPARE(m_peer.mediaGets(), 1);
        }
        // A new store revalidates its cached file once: one request answered 304, no body.
        TCloudContentFileStore store(QSqlDatabase(), true);
        TTaskResult r;
        QByteArray read;
        VERIFY_OK(r, store.readFile(uuid, read, r));
        QCOMPARE(read, body);
        // The new store sends its cached file's hash, as lowercase hex, as the validator. The peer
        // answers 304, so the body is sent only once across both stores.
        QCOMPARE(m_peer.server.lastRequest().header("If-None-Match"), velnor::test::sha256(body).toLatin1());
        QCOMPARE(m_peer.notModifiedReplies, 1);
        QCOMPARE(m_peer.bodyReplies, 1);
        store.memoryCache.clear();
        // After the 304 the item is marked verified, so even with memory cleared the cache file is
        // read without a request. That makes the total two GETs.
        VERIFY_OK(r, store.readFile(uuid, read, r)); // verified file, no request
        QCOMPARE(m_peer.mediaGets(), 2);
        QVERIFY(store.hasUsableCachedFile(uuid));
    }

    void changedItemIsDownloadedAgain()
    {
        const QUuid uuid = QUuid::createUuid();
        TCloudContentFileStore store(QSqlDatabase(), true);
        QVERIFY(writeCacheFile(store, uuid, "stale bytes"));
        // A verifying store does not trust a cache file it has not yet checked with the server.
        QVERIFY(!store.hasUsableCachedFile(uuid));
        m_peer.addItem(uuid, "fresh bytes", MediaPeer::TagQuoted);
        TTaskResult r;
        QByteArray read;
        VERIFY_OK(r, store.readFile(uuid, read, r));
        QCOMPARE(read, QByteArray("fresh bytes"));
        QCOMPARE(cacheFileBytes(store, uuid), QByteArray("fresh bytes"));
        // The stale file's hash is sent as the validator. Because it does not match, the peer
        // sends a full body, which replaces the cache file.
        QCOMPARE(m_peer.server.lastRequest().header("If-None-Match"), velnor::test::sha256("stale bytes").toLatin1());
    }

    void entityTags_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("cached");
        // Each row pairs a tag style from the peer with whether the read succeeds and whether the
        // item ends up cached in the file, in memory and in the hash map.
        QTest::newRow("plain") << int(MediaPeer::TagPlain) << true << true;
        QTest::newRow("quoted") << int(MediaPeer::TagQuoted) << true << true;
        QTest::newRow("gzip") << int(MediaPeer::TagGzip) << true << true;
        QTest::newRow("weak") << int(MediaPeer::TagWeak) << true << true;
        QTest::newRow("upper case") << int(MediaPeer::TagUpper) << false << false;
        QTest::newRow("wrong hash") << int(MediaPeer::TagWrong) << false << false;
        // A reply without a tag is still returned to the caller, but nothing is cached, since
        // there is nothing to check the body against.
        QTest::newRow("no tag") << int(MediaPeer::TagNone) << true << false;
    }

    void entityTags()
    {
        QFETCH(int, mode);
        QFETCH(bool, ok);
        QFETCH(bool, cached);
        const QUuid uuid = QUuid::createUuid();
        m_peer.addItem(uuid, "content", MediaPeer::TagMode(mode));
        TCloudContentFileStore store(QSqlDatabase(), true);
        TTaskResult r;
        QByteArray read;
        QCOMPARE(store.readFile(uuid, read, r), ok);
        QCOMPARE(QFile::exists(store.cacheFilePath(uuid)), cached);
        QCOMPARE(store.memoryCache.contains(uuid), cached);
        QCOMPARE(TContentFileStore::contentHashes().contains(uuid), cached);
        if (ok) {
            QVERIFY(r.isOk());
            QCOMPARE(read, QByteArray("content"));
        } else {
            // A tag that does not match the body is a download failure, code 4, with "does not
            // match" in the details. The bytes are not kept anywhere.
            QCOMPARE(r.code, 4);
            QCOMPARE(r.message, QStringLiteral("Failed to download media"));
            QVERIFY(r.details.contains(QStringLiteral("does not match")));
        }
    }

    void cachedFileUsedWithoutServersWhenNotVerifying()
    {
        useTemplates({});
        const QUuid uuid = QUuid::createUuid();
        // With verification off, an existing cache file is usable at once, so no template and no
        // request are needed.
        TCloudContentFileStore store(QSqlDatabase(), false);
        QVERIFY(writeCacheFile(store, uuid, "cached"));
        QVERIFY(store.hasUsableCachedFile(uuid));
        TTaskResult r;
        QByteArray read;
        VERIFY_OK(r, store.readFile(uuid, read, r));
        QCOMPARE(read, QByteArray("cached"));
        QCOMPARE(m_peer.server.requestCount(), 0);
    }

    void noUsableServers_data()
    {
        QTest::addColumn<QStringList>("templates");
        QTest::newRow("none") << QStringList();
        // File and resource URLs, and a template without the %1 placeholder, are all treated as no
        // server. The read fails with code 16 before any request is made.
        QTest::newRow("local file") << QStringList{"file:///etc/%1"};
        QTest::newRow("resource") << QStringList{"qrc:/media/%1"};
        QTest::newRow("no placeholder") << QStringList{m_peer.server.url("/media/item")};
    }

    void noUsableServers()
    {
        QFETCH(QStringList, templates);
        useTemplates(templates);
        TCloudContentFileStore store(QSqlDatabase(), true);
        TTaskResult r;
        QByteArray read;
        QVERIFY(!store.readFile(QUuid::createUuid(), read, r));
        QCOMPARE(r.code, 16);
        QCOMPARE(r.message, QStringLiteral("No media servers are available to download the media item."));
        QCOMPARE(m_peer.server.requestCount(), 0);
        // A null UUID fails as well, while r still holds the earlier result.
        QVERIFY(!store.readFile(QUuid(), read, r)); // a null UUID names nothing
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("404") << "missing";
        QTest::newRow("500") << "500";
        QTest::newRow("refused") << "refused";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("redirect") << "redirect";
        QTest::newRow("stalled") << "hang";
    }

    void failures()
    {
        QFETCH(QString, kind);
        const QUuid uuid = QUuid::createUuid();
        MediaPeer::Item item;
        item.body = "body";
        // Builds one misbehaving item per row. The 404 row adds nothing, so the peer has no such
        // item.
        item.status = kind == "500" ? 500 : 200;
        item.cutShort = kind == "cut";
        item.redirect = kind == "redirect";
        item.hang = kind == "hang";
        if (kind != "missing")
            m_peer.addItem(uuid, item);
        if (kind == "refused")
            useTemplates({QStringLiteral("http://127.0.0.1:%1/media/%2").arg(HttpServer::unusedPort()).arg("%1")});
        if (kind == "hang")
            TContentFileStore::setNetworkTimeoutMs(400);
        TCloudContentFileStore store(QSqlDatabase(), true);
        TTaskResult r;
        QByteArray read;
        QVERIFY(!store.readFile(uuid, read, r));
        QCOMPARE(r.code, 4);
        QCOMPARE(r.message, QStringLiteral("Failed to download media"));
        QVERIFY(!r.details.isEmpty());
        // A failed or partial transfer must leave no cache file behind.
        QVERIFY(!QFile::exists(store.cacheFilePath(uuid)));
        // Closes any connection still held open, such as the stalled one, before the next row.
        m_peer.server.dropConnections();
    }

    void nextTemplateAfterFailure()
    {
        const QUuid uuid = QUuid::createUuid();
        m_peer.addItem(uuid, "second server");
        // The first template is refused, so the store must go on to the next template in order and
        // succeed there.
        useTemplates({QStringLiteral("http://127.0.0.1:%1/media/%2").arg(HttpServer::unusedPort()).arg("%1"),
                      m_peer.mediaTemplate()});
        TCloudContentFileStore store(QSqlDatabase(), true);
        TTaskResult r;
        QByteArray read;
        VERIFY_OK(r, store.readFile(uuid, read, r));
        QCOMPARE(read, QByteArray("second server"));
    }

    void largeAndEmptyBodies()
    {
        const QUuid large = QUuid::createUuid(), empty = QUuid::createUuid();
        // 20 MiB costs 20480 under the size/1024 measure. That is under the media-server cache's
        // 32768 limit, so the item is also kept in memory.
        const QByteArray body = bytesOf(20 * 1024 * 1024, 9);
        m_peer.addItem(large, body);
        m_peer.addItem(empty, QByteArray());
        TCloudContentFileStore store(QSqlDatabase(), true);
        TTaskResult r;
        QByteArray read;
        VERIFY_OK(r, store.readFile(large, read, r));
        QCOMPARE(read.size(), body.size());
        QVERIFY(cacheFileBytes(store, large) == body);
        QVERIFY(store.memoryCache.contains(large));
        VERIFY_OK(r, store.readFile(empty, read, r));
        QVERIFY(read.isEmpty());
        // An empty body still produces a cache file, of zero bytes. The "<missing>" marker would
        // make an absent file fail this check.
        QCOMPARE(cacheFileBytes(store, empty), QByteArray());
    }

    void https()
    {
        MediaPeer secure;
        QString error;
        // The test is skipped on systems that cannot run a TLS listener; the reason is included.
        if (!secure.listenTls(&error))
            QSKIP(qPrintable("no TLS here: " + error));
        const QUuid uuid = QUuid::createUuid();
        secure.addItem(uuid, "over tls");
        useTemplates({secure.mediaTemplate()});
        {
            // A peer whose certificate nobody vouches for is refused.
            HttpServer::untrustCertificate();
            TCloudContentFileStore store(QSqlDatabase(), true);
            TTaskResult r;
            QByteArray read;
            QVERIFY(!store.readFile(uuid, read, r));
            QCOMPARE(r.code, 4);
        }
        // Trust is a process-wide setting in the test server helper, so it is withdrawn again at
        // the end for the slots that follow.
        HttpServer::trustCertificate();
        TCloudContentFileStore store(QSqlDatabase(), true);
        TTaskResult r;
        QByteArray read;
        VERIFY_OK(r, store.readFile(uuid, read, r));
        QCOMPARE(read, QByteArray("over tls"));
        HttpServer::untrustCertificate();
    }

    void cancelEndsTheWait()
    {
        const QUuid uuid = QUuid::createUuid();
        MediaPeer::Item item;
        item.hang = true;
        m_peer.addItem(uuid, item);
        // A 60 s timeout means only cancellation can end the wait before the 30 s bound checked
        // below.
        TContentFileStore::setNetworkTimeoutMs(60000);
        TCloudContentFileStore store(QSqlDatabase(), true);
        QTimer::singleShot(200, [] { TContentFileStore::cancelTransfers(); });
        TTaskResult r;
        QByteArray read;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!store.readFile(uuid, read, r));
        // Cancellation is reported as code 1, which is distinct from the download failure code 4.
        QCOMPARE(r.code, 1);
        QVERIFY(clock.elapsed() < 30000);

        // The Cancel of the shared progress window does the same.
        CancelWindow window;
        // The driver asks this hook for a progress window and whether that window offers Cancel.
        // The store then ends the transfer when the window's cancelled signal fires.
        THttpIBase::DriverUi &ui = THttpIBase::Driver::ui();
        const auto saved = ui.sharedProgressWindow;
        // The lambda holds window by reference, so the saved hook must be put back before window
        // goes out of scope, as it is two lines down.
        ui.sharedProgressWindow = [&window](bool *offersCancel) -> QObject * {
            *offersCancel = true;
            return &window;
        };
        QTimer::singleShot(200, &window, &CancelWindow::cancelled);
        QVERIFY(!store.readFile(uuid, read, r));
        QCOMPARE(r.code, 1);
        ui.sharedProgressWindow = saved;
        m_peer.server.dropConnections();
    }

    void clearMediaCacheRemovesItemsOnly()
    {
        TCloudContentFileStore store(QSqlDatabase(), true);
        const QUuid uuid = QUuid::createUuid();
        QVERIFY(writeCacheFile(store, uuid, "x"));
        QFile other(store.mediaCacheDir().filePath(QStringLiteral("notes.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        // Clearing removes the item's cached file but leaves other files in the directory alone.
        store.clearMediaCache();
        QVERIFY(!QFile::exists(store.cacheFilePath(uuid)));
        QVERIFY(QFile::exists(other.fileName()));
        // The cache directory must be readable by its owner and not by others.
        QVERIFY(QFileInfo(store.mediaCacheDir().path()).permissions().testFlag(QFileDevice::ReadOwner));
        QVERIFY(!QFileInfo(store.mediaCacheDir().path()).permissions().testFlag(QFileDevice::ReadOther));
    }
};

class MediaUploadTest : public QObject
{
    Q_OBJECT

private:
    MediaPeer m_peer;

    // Builds the tunnel's upload reply: the upload address, HTML-escaped, a fixed token "TOKEN",
    // and the server-assigned uuid only when one is given.
    static QString uploadReply(const QString &url, const QString &uuid)
    {
        QString attributes = QStringLiteral("media_item_url=\"%1\" media_item_token=\"TOKEN\"").arg(url.toHtmlEscaped());
        if (!uuid.isEmpty())
            attributes += QStringLiteral(" uuid=\"%1\"").arg(uuid);
        return QStringLiteral("<mediauploadResponse version=\"1023\" %1/>").arg(attributes);
    }

private slots:
    void initTestCase()
    {
        velnor::test::privateDataHome();
        velnor::test::installCloudTestUi();
        QVERIFY(m_peer.listen());
        TContentFileStore::setNetworkTimeoutMs(3000);
    }

    void init()
    {
        m_peer.server.clearRequests();
        m_peer.uploads.clear();
        m_peer.uploadStatus = 200;
        // Downloads go to the peer, so a read after an upload can be counted as a GET.
        TProgramSettings::instance()->cloudDownloadUrls = QStringList{m_peer.mediaTemplate()};
    }

    void uploadThroughTunnel()
    {
        // The fixture supplies a database connection plus a tunnel service with a queue of
        // scripted XML replies. Each store request takes the next reply.
        velnor::test::CloudFixture f;
        QVERIFY(f.start());
        const QUuid given = QUuid::createUuid();
        f.service.enqueueXml(uploadReply(m_peer.uploadUrl(), given.toString(QUuid::WithBraces)));
        TCloudContentFileStore store(f.db, true);
        const QByteArray bytes = bytesOf(70000, 2);
        QUuid uuid;
        TTaskResult r;
        // The file name holds quotes and a CR/LF pair, to check how it is carried both in the
        // tunnel request and in the upload's part header.
        const QString name = QStringLiteral("take \"1\"\r\nX-Injected: yes.ogg");
        VERIFY_OK(r, writeStore(store, uuid, bytes, r, name));
        // The writer passed a null UUID, so the one named in the server's reply is returned.
        QCOMPARE(uuid, given);

        const velnor::test::TunnelRequest tunnel = f.service.lastRequest();
        QCOMPARE(tunnel.kind, QStringLiteral("mediaupload"));
        QCOMPARE(tunnel.attribute("checksum"), velnor::test::sha256(bytes));
        QCOMPARE(tunnel.attribute("filename"), name);
        // A null UUID from the caller is left out of the tunnel request rather than being sent
        // empty.
        QVERIFY(!tunnel.root().hasAttribute("uuid"));

        QCOMPARE(m_peer.uploads.size(), 1);
        const MediaPeer::Upload &upload = m_peer.uploads.first();
        // The multipart body carries the token part first and the file part second; the token is
        // the one from the tunnel reply.
        QCOMPARE(upload.partNames, QList<QByteArray>({"auth", "file"}));
        QCOMPARE(upload.auth, QByteArray("TOKEN"));
        QCOMPARE(upload.fileBody, bytes);
        // In the header, quote, CR and LF are percent-encoded as %22, %0D and %0A. The name
        // therefore cannot end the quoted value or start a new header line.
        QCOMPARE(upload.fileDisposition,
                 QByteArray("form-data; name=\"file\"; filename=\"take %221%22%0D%0AX-Injected: yes.ogg\""));

        // Kept in the cache: an immediate read needs no download.
        QCOMPARE(cacheFileBytes(store, uuid), bytes);
        QByteArray read;
        VERIFY_OK(r, store.readFile(uuid, read, r));
        QCOMPARE(read, bytes);
        // The uploaded bytes are put in the cache at once, so this read makes no GET.
        QCOMPARE(m_peer.mediaGets(), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString uuid = QUuid::createUuid().toString(QUuid::WithBraces);
        const QString none = QStringLiteral("No media servers are available to upload the file.");
        // The first three rows give an address that is empty, is http on a non-loopback host, or
        // uses the file scheme. All are refused as no server, code 16, before anything is sent.
        QTest::newRow("no address") << QString() << uuid << 200 << none;
        QTest::newRow("plain http elsewhere") << "http://media.example.org/upload" << uuid << 200 << none;
        QTest::newRow("local file") << "file:///tmp/upload" << uuid << 200 << none;
        // A reply without a uuid is refused, also with code 16. The zero-upload check below shows
        // this happens before the upload.
        QTest::newRow("no uuid") << "LOOPBACK" << QString() << 200 << "The media server did not name the uploaded file.";
        // Only this row reaches the peer. Its 500 answer becomes code 4 with the file name in the
        // message.
        QTest::newRow("server error") << "LOOPBACK" << uuid << 500 << "Upload of 'a.png' failed";
    }

    void refusals()
    {
        QFETCH(QString, url);
        QFETCH(QString, uuid);
        QFETCH(int, status);
        QFETCH(QString, message);
        velnor::test::CloudFixture f;
        QVERIFY(f.start());
        f.service.enqueueXml(uploadReply(url == "LOOPBACK" ? m_peer.uploadUrl() : url, uuid));
        m_peer.uploadStatus = status;
        TCloudContentFileStore store(f.db, true);
        QUuid written;
        TTaskResult r;
        QVERIFY(!writeStore(store, written, "png bytes", r, QStringLiteral("a.png")));
        QCOMPARE(r.message, message);
        QCOMPARE(r.code, status == 200 ? 16 : 4);
        // On every refusal the caller's UUID stays null.
        QVERIFY(written.isNull());
        QCOMPARE(m_peer.uploads.size(), status == 200 ? 0 : 1);
    }

    void tunnelRefusal()
    {
        velnor::test::CloudFixture f;
        QVERIFY(f.start());
        // The tunnel answers with its own error. Its code, 8, is passed through unchanged in
        // r.code.
        f.service.enqueueXml(velnor::test::TunnelService::errorXml(8, "no school"));
        TCloudContentFileStore store(f.db, true);
        QUuid uuid = QUuid::createUuid();
        TTaskResult r;
        QVERIFY(!writeStore(store, uuid, "bytes", r));
        QCOMPARE(r.code, 8);
        // A UUID the caller already has is sent to the tunnel in braced form.
        QCOMPARE(f.service.lastRequest().attribute("uuid"), uuid.toString(QUuid::WithBraces));
        QCOMPARE(m_peer.uploads.size(), 0);
    }

    void uploadNeedsTheTunnel()
    {
        TestDatabase fixture;
        QSqlDatabase db;
        // A plain test database with no tunnel gives the upload nowhere to ask, so it ends in the
        // no-server message.
        VERIFY_OPEN(fixture, db);
        TCloudContentFileStore store(db, true);
        QUuid uuid;
        TTaskResult r;
        QVERIFY(!writeStore(store, uuid, "bytes", r));
        QCOMPARE(r.message, QStringLiteral("No media servers are available to upload the file."));
    }
};

class HybridStoreTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_fixture;
    QSqlDatabase m_db;
    MediaPeer m_peer;

private slots:
    void initTestCase()
    {
        velnor::test::privateDataHome();
        VERIFY_OPEN(m_fixture, m_db);
        QVERIFY(m_peer.listen());
        TContentFileStore::setNetworkTimeoutMs(3000);
        // The locator address comes from this environment variable. It is set before any store
        // runs because the endpoint list is read once and kept until reset.
        qputenv("MSLOCATOR_SERVER", m_peer.locatorUrl().toLatin1());
    }

    void init()
    {
        TProgramSettings::instance()->cloudDownloadUrls.clear();
        // Forgetting the endpoints and templates makes each slot run location from scratch.
        TLocalHybridContentFileStore::resetLocatorEndpoints();
        m_peer.server.clearRequests();
        m_peer.locatorRequests.clear();
        m_peer.locatorMode = MediaPeer::LocatorList;
        TContentFileStore::contentHashes().clear();
    }

    void databaseRowWins()
    {
        TLocalHybridContentFileStore store(m_db);
        TTaskResult r;
        QUuid uuid;
        VERIFY_OK(r, writeStore(store, uuid, "database bytes", r));
        // mediaServerHalf exposes the media-server store inside the hybrid, so a cache file can be
        // planted where it would look.
        QVERIFY(writeCacheFile(store.mediaServerHalf(), uuid, "cached bytes"));
        TLocalHybridContentFileStore fresh(m_db);
        QByteArray read;
        VERIFY_OK(r, fresh.readFile(uuid, read, r));
        // When both exist, the database row is read and the cache file is ignored, with no network
        // use.
        QCOMPARE(read, QByteArray("database bytes"));
        QCOMPARE(m_peer.server.requestCount(), 0);
    }

    void cachedFileWithoutRowNeedsNoServer()
    {
        TLocalHybridContentFileStore store(m_db);
        const QUuid uuid = QUuid::createUuid();
        QVERIFY(writeCacheFile(store.mediaServerHalf(), uuid, "from cache"));
        TTaskResult r;
        QByteArray read;
        // With no database row, a cache file is used without a request. The hybrid's half does not
        // wait for server verification here.
        VERIFY_OK(r, store.readFile(uuid, read, r));
        QCOMPARE(read, QByteArray("from cache"));
        QCOMPARE(m_peer.server.requestCount(), 0);
        // Dropping an item drops it from both halves.
        QVERIFY(store.mediaServerHalf().memoryCache.contains(uuid));
        store.uncacheFile(uuid);
        QVERIFY(!store.mediaServerHalf().memoryCache.contains(uuid));
    }

    void locatorRunsOnceThenDownloads()
    {
        const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
        m_peer.addItem(first, "first item");
        m_peer.addItem(second, "second item");
        TLocalHybridContentFileStore store(m_db);
        QSignalSpy progress(&store, &TContentFileStore::transferProgress);
        TTaskResult r;
        QByteArray read;
        VERIFY_OK(r, store.readFile(first, read, r));
        QCOMPARE(read, QByteArray("first item"));
        // The first read finds no templates, so it asks the locator once. The answer is stored in
        // the program settings as the download templates.
        QCOMPARE(m_peer.locatorCalls(), 1);
        QCOMPARE(TProgramSettings::instance()->cloudDownloadUrls, QStringList{m_peer.mediaTemplate()});
        QVERIFY(progress.count() > 0);
        VERIFY_OK(r, store.readFile(second, read, r));
        QCOMPARE(read, QByteArray("second item"));
        // The second read reuses the stored templates, so the locator count stays at one while
        // GETs reach two.
        QCOMPARE(m_peer.locatorCalls(), 1);
        QCOMPARE(m_peer.mediaGets(), 2);
    }

    void nothingFoundAnywhere()
    {
        m_peer.locatorMode = MediaPeer::LocatorEmpty;
        TLocalHybridContentFileStore store(m_db);
        TTaskResult r;
        QByteArray read;
        QVERIFY(!store.readFile(QUuid::createUuid(), read, r));
        // An empty locator answer is reported as code 16 with its own message, not as a download
        // failure.
        QCOMPARE(r.message, QStringLiteral("No media servers could be located."));
        QCOMPARE(r.code, 16);
    }

    void writeStaysLocal()
    {
        TLocalHybridContentFileStore store(m_db);
        TTaskResult r;
        QUuid uuid;
        VERIFY_OK(r, writeStore(store, uuid, "kept here", r));
        QVERIFY(!uuid.isNull());
        // Writes go only into the database table; nothing is sent to the peer.
        QCOMPARE(m_peer.server.requestCount(), 0);
        QCOMPARE(velnor::test::count(m_db, QStringLiteral("select count(*) from C_CONTENT_FILE_DATA where UUID = '%1'")
                                               .arg(uuid.toString(QUuid::WithBraces))),
                 1);
    }

    // A database failure does not turn a cached item into a failure.
    void databaseFailureThenCacheHit()
    {
        // Braces avoid the declaration being parsed as a function. The default QSqlDatabase is not
        // a usable connection.
        TLocalHybridContentFileStore store{QSqlDatabase()};
        const QUuid uuid = QUuid::createUuid();
        QVERIFY(writeCacheFile(store.mediaServerHalf(), uuid, "still here"));
        TTaskResult r;
        QByteArray read;
        // The database lookup fails, yet the read still ends OK because the media-server cache
        // holds the item.
        VERIFY_OK(r, store.readFile(uuid, read, r));
        QCOMPARE(read, QByteArray("still here"));
    }

    void currentStoreFollowsTheSettings()
    {
        TProgramSettings::instance()->databaseCloud = false;
        // The databaseCloud setting decides which kind of store installCurrent creates: hybrid
        // when it is false, media-server when it is true.
        QVERIFY(qobject_cast<TLocalHybridContentFileStore *>(TContentFileStore::installCurrent(m_db)));
        TProgramSettings::instance()->databaseCloud = true;
        auto *cloud = qobject_cast<TCloudContentFileStore *>(TContentFileStore::installCurrent(m_db));
        // The media-server store installed this way checks its cached files with the server.
        QVERIFY(cloud && cloud->verifyCachedFiles());
        QCOMPARE(currentContentFileStore(), cloud);
        TContentFileStore::destroyCurrent();
        // After destroyCurrent, the global accessor returns null.
        QVERIFY(!currentContentFileStore());
    }
};

class LocatorTest : public QObject
{
    Q_OBJECT

private:
    MediaPeer m_peer;

    bool locate(TTaskResult &r)
    {
        // Clears remembered endpoints so the environment variable is read again on each call.
        TLocalHybridContentFileStore::resetLocatorEndpoints();
        return TLocalHybridContentFileStore::locateMediaServers(r);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_peer.listen());
        TContentFileStore::setNetworkTimeoutMs(3000);
    }

    void init()
    {
        // Reset in every slot because the nothingLocated rows point the variable elsewhere.
        qputenv("MSLOCATOR_SERVER", m_peer.locatorUrl().toLatin1());
        TProgramSettings::instance()->cloudDownloadUrls.clear();
        m_peer.locatorRequests.clear();
        m_peer.locatorValues.clear();
        m_peer.locatorMode = MediaPeer::LocatorList;
    }

    void requestAndAnswer()
    {
        m_peer.locatorValues = QStringList{m_peer.mediaTemplate(), QStringLiteral("https://media.example.org/items/%1"),
                                QStringLiteral("file:///etc/%1")};
        TTaskResult r;
        VERIFY_OK(r, locate(r));
        // The endpoint list holds just the address from the environment variable.
        QCOMPARE(TLocalHybridContentFileStore::locatorEndpoints(), QStringList{m_peer.locatorUrl()});
        // Only http(s) templates are kept.
        QCOMPARE(TProgramSettings::instance()->cloudDownloadUrls,
                 QStringList({m_peer.mediaTemplate(), QStringLiteral("https://media.example.org/items/%1")}));
        QCOMPARE(m_peer.locatorRequests.size(), 1);
        const velnor::test::HttpRequest &request = m_peer.locatorRequests.first();
        QCOMPARE(request.header("Content-Type"), QByteArray("text/xml"));
        QCOMPARE(request.header("User-Agent"), TProgramVersion::instance()->userAgent().toUtf8());
        QDomDocument document;
        QVERIFY(document.setContent(request.body));
        const QDomElement root = document.documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("media_server_request"));
        QStringList children;
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            children << e.tagName();
        // The request body is a media_server_request element whose children are application,
        // version and system, in that order. version carries the short program version.
        QCOMPARE(children, QStringList({"application", "version", "system"}));
        QCOMPARE(root.firstChildElement("version").text(), TProgramVersion::instance()->shortVersion());
    }

    void nothingLocated_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("other root") << int(MediaPeer::LocatorOtherRoot) << QString();
        QTest::newRow("malformed") << int(MediaPeer::LocatorMalformed) << QString();
        QTest::newRow("empty list") << int(MediaPeer::LocatorEmpty) << QString();
        QTest::newRow("500") << int(MediaPeer::Locator500) << QString();
        // These two rows keep the peer answering normally but point the variable at a closed port
        // or at a file URL.
        QTest::newRow("nothing listening")
            << int(MediaPeer::LocatorList) << QStringLiteral("http://127.0.0.1:%1/mslocator/").arg(HttpServer::unusedPort());
        QTest::newRow("not a web address") << int(MediaPeer::LocatorList) << QStringLiteral("file:///tmp/mslocator");
    }

    void nothingLocated()
    {
        QFETCH(int, mode);
        QFETCH(QString, endpoint);
        m_peer.locatorMode = MediaPeer::LocatorMode(mode);
        if (!endpoint.isEmpty())
            qputenv("MSLOCATOR_SERVER", endpoint.toLatin1());
        TTaskResult r;
        QVERIFY(!locate(r));
        QCOMPARE(r.code, 16);
        QCOMPARE(r.message, QStringLiteral("No media servers could be located."));
        // A failed location leaves the download templates empty rather than partly filled.
        QVERIFY(TProgramSettings::instance()->cloudDownloadUrls.isEmpty());
        if (endpoint.startsWith(QLatin1String("file:")))
            QVERIFY(TLocalHybridContentFileStore::locatorEndpoints().isEmpty());
    }

    void onlyTheOverrideIsAsked()
    {
        TTaskResult r;
        VERIFY_OK(r, locate(r));
        // Read once per process: a later change of the variable is not seen until a reset.
        qputenv("MSLOCATOR_SERVER", "http://127.0.0.1:1/mslocator/");
        // The list still names the peer even though the variable now points elsewhere.
        QCOMPARE(TLocalHybridContentFileStore::locatorEndpoints(), QStringList{m_peer.locatorUrl()});
    }
};

VELNOR_TEST_CLASS(DatabaseStoreTest);
VELNOR_TEST_CLASS(MediaServerStoreTest);
VELNOR_TEST_CLASS(MediaUploadTest);
VELNOR_TEST_CLASS(HybridStoreTest);
VELNOR_TEST_CLASS(LocatorTest);

#include "tst_stores.moc"
