#pragma once
// Data derived from a content file at some cost (the wave envelope of an audio file), cached on disk as
// one XML file per item, marked with the UUID and the content hash of the file it was derived from,
// so that it is computed once and read back while the file's bytes stay the same.
#include "core/taskresult.h"

#include <QDir>
#include <QString>
#include <QUuid>

class QIODevice;
class QXmlStreamReader;
class QXmlStreamWriter;

class TDerivedDataItem
{
public:
    TDerivedDataItem() = default;
    explicit TDerivedDataItem(const QString &sourceUuid) : m_sourceUuid(sourceUuid) {}
    TDerivedDataItem(const TDerivedDataItem &) = default;
    TDerivedDataItem &operator=(const TDerivedDataItem &) = default;
    virtual ~TDerivedDataItem();

    // The text names the cache file, so only a UUID's text (braced or not) gives the item a file.
    void setOriginalContentUuid(const QString &uuid) { m_sourceUuid = uuid; }
    void setOriginalContentUuid(const QUuid &uuid) { m_sourceUuid = uuid.toString(QUuid::WithBraces); }
    void setOriginalContentHash(const QString &hash) { m_sourceHash = hash; }
    const QString &originalContentUuid() const { return m_sourceUuid; }
    const QString &originalContentHash() const { return m_sourceHash; }
    bool isRead() const { return m_read; }
    const QString &typeLabel() const { return m_typeLabel; }

    bool writeXml(QIODevice *device, TTaskResult &result);
    bool readXml(QIODevice *device, TTaskResult &result);

    // The cache file's name: source UUID text, ".", type label; empty when the UUID text is no UUID.
    QString cacheFileName() const;

    // The cache folder "<cache>/DerivedDataCache", created (owner only) on first use.
    static const QDir &cacheDir();
    static bool readFile(const QDir &dir, TDerivedDataItem &item);
    static bool writeFile(const QDir &dir, TDerivedDataItem &item);
    static bool isCurrent(const QDir &dir, TDerivedDataItem &item, const QString &hash);
    static void clearWaveEnvelopeCache(const QDir &dir);

protected:
    virtual bool writeContent(QXmlStreamWriter &writer, TTaskResult &result) = 0;
    // Called with the reader on the "DerivedDataContentContainer" start element.
    virtual bool readContent(QXmlStreamReader &reader, TTaskResult &result) = 0;

    QString m_sourceUuid;
    QString m_sourceHash;
    bool m_read = false;
    QString m_typeLabel;

private:
    bool readHeader(QXmlStreamReader &reader, TTaskResult &result);
};
