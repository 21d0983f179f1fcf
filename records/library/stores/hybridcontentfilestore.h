#pragma once
// The store outside the cloud: bytes from the database first, then from the media cache or the media
// servers (whose addresses the locator finds when none are known); writes go to the database only.
#include "records/library/stores/cloudcontentfilestore.h"

class TLocalHybridContentFileStore : public TContentFileStore
{
    Q_OBJECT
public:
    explicit TLocalHybridContentFileStore(const QSqlDatabase &connection);

    bool readFile(const QUuid &uuid, QByteArray &bytes, TTaskResult &result) override;
    bool writeFile(QUuid &uuid, QIODevice *device, const QString &fileName, TTaskResult &result) override;
    bool uncacheFile(const QUuid &uuid) override;
    void clearCache() override;

    TLocalContentFileStore &databaseHalf() { return m_database; }
    TCloudContentFileStore &mediaServerHalf() { return m_mediaServer; }

    // Fills the settings' media-server list from the locator service; code 16 "No media servers could
    // be located." when no endpoint names one.
    static bool locateMediaServers(TTaskResult &result);
    // The locator endpoints: MSLOCATOR_SERVER when it holds an http(s) URL, else the built-in list;
    // read once per process.
    static QStringList locatorEndpoints();
    // Reads the endpoints again on the next call (tests change MSLOCATOR_SERVER).
    static void resetLocatorEndpoints();
    static QByteArray locatorRequest();

private:
    TLocalContentFileStore m_database;
    TCloudContentFileStore m_mediaServer;
};
