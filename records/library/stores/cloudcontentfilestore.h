#pragma once
// The media-server store: downloads an item by its UUID from the first media server that answers,
// keeps every item it downloads or uploads as one ".item" file in the media cache folder and a copy in
// memory, revalidates cached files with entity tags, and uploads new items as multipart form data to
// the address the cloud tunnel hands out. Media-server addresses are URL templates with "%1" where the
// braced UUID goes; only http(s) templates are used.
#include "records/library/stores/contentfilestore.h"

#include <QDir>
#include <QHash>
#include <QStringList>

class TCloudContentFileStore : public TContentFileStore
{
    Q_OBJECT
public:
    // `verifyCachedFiles`: a cached file is revalidated with a server once per store before use.
    TCloudContentFileStore(const QSqlDatabase &connection, bool verifyCachedFiles);

    bool readFile(const QUuid &uuid, QByteArray &bytes, TTaskResult &result) override;
    bool writeFile(QUuid &uuid, QIODevice *device, const QString &fileName, TTaskResult &result) override;
    bool uncacheFile(const QUuid &uuid) override;
    void clearCache() override;

    // The cache file exists, opens, and is verified or needs no verification.
    bool hasUsableCachedFile(const QUuid &uuid) const;
    // Removes the ".item" files of the media cache folder.
    void clearMediaCache();

    QString cacheFilePath(const QUuid &uuid) const;
    const QDir &mediaCacheDir() const { return m_mediaCacheDir; }
    bool verifyCachedFiles() const { return m_verifyCachedFiles; }

    // An http(s) URL template with a host and "%1".
    static bool isUsableTemplate(const QString &urlTemplate);
    // The usable templates of the settings' media-server list, in order.
    static QStringList usableTemplates();
    // The multipart form-data file name as browsers escape it: '"', CR and LF percent-encoded.
    static QByteArray escapedFileName(const QString &fileName);
    // Creates a cache folder (with its parents) readable by its owner only.
    static bool makePrivateFolder(const QString &path);

    TContentMemoryCache memoryCache{32768};
    QHash<QUuid, bool> verifiedItems;

private:
    void keepDownloaded(const QUuid &uuid, const QByteArray &bytes, const QString &hash);

    QDir m_mediaCacheDir;
    bool m_verifyCachedFiles;
};
