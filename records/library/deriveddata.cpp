/*
 * Writes and reads cached derived data as XML: a header with the source UUID, content hash and
 * type label, then a content section that the subclass fills and parses. Each item lives in one
 * file in a private cache folder, named by cacheFileName, so readFile and writeFile touch no file
 * when that name is empty. writeFile goes through QSaveFile, so a failed write leaves the earlier
 * file in place, and readFile deletes a file that fails to parse. isCurrent reads the file if the
 * item has not been read yet, then compares the stored hash with the caller's.
 */
#include "records/library/deriveddata.h"

#include "core/programsettings.h"
#include "records/library/stores/cloudcontentfilestore.h"

#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
// These names are both written and expected: readXml rejects a file whose top element is not
// kContainer and skips any child element it does not know.
const QString kContainer = QStringLiteral("DerivedDataContainer");
const QString kHeader = QStringLiteral("DerivedDataHeaderContainer");
const QString kContent = QStringLiteral("DerivedDataContentContainer");
const QString kUuid = QStringLiteral("OriginalContentUuid");
const QString kHash = QStringLiteral("OriginalContentHash");
const QString kLabel = QStringLiteral("DerivedDataTypeLabel");
} // namespace

TDerivedDataItem::~TDerivedDataItem() = default;

bool TDerivedDataItem::writeXml(QIODevice *device, TTaskResult &result)
{
    QXmlStreamWriter writer(device);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(kContainer);
    // readXml accepts only version "1", so a file of any other version fails to read and readFile
    // deletes it.
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    writer.writeStartElement(kHeader);
    writer.writeTextElement(kUuid, m_sourceUuid);
    writer.writeTextElement(kHash, m_sourceHash);
    writer.writeTextElement(kLabel, m_typeLabel);
    writer.writeEndElement();
    writer.writeStartElement(kContent);
    // Its return value is not checked here; writeFile checks result.isOk() after this returns.
    writeContent(writer, result);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError())
        return result.set(QObject::tr("Error writing derived data xml"), TTaskResult::etGeneralError);
    return true;
}

bool TDerivedDataItem::readXml(QIODevice *device, TTaskResult &result)
{
    QXmlStreamReader reader(device);
    // Moves to the first start element unless the reader is already on one, so an empty or non-XML
    // device fails here.
    if (reader.tokenType() != QXmlStreamReader::StartElement && !reader.readNextStartElement())
        return result.set(QObject::tr("Can't read xml start element"), TTaskResult::etGeneralError);
    // raiseError does not return, but the loop below checks hasError first, so no child is read
    // and errorString carries this message.
    if (reader.name() != kContainer)
        reader.raiseError(QObject::tr("Missing top-level element."));
    if (reader.attributes().value(QStringLiteral("version")) != QLatin1String("1"))
        reader.raiseError(QObject::tr("cache data is incompatible version."));
    while (!reader.hasError() && reader.readNextStartElement()) {
        if (reader.name() == kHeader)
            readHeader(reader, result);
        else if (reader.name() == kContent)
            readContent(reader, result);
        else
            reader.skipCurrentElement();
    }
    if (reader.hasError())
        return result.set(reader.errorString(), TTaskResult::etGeneralError);
    // readHeader or readContent can put an error in result without any reader error, so result
    // decides the return value.
    return result.isOk();
}

bool TDerivedDataItem::readHeader(QXmlStreamReader &reader, TTaskResult &result)
{
    result.clear();
    QString hash;
    // Returns false at the header's end element, which leaves the reader where the outer loop in
    // readXml goes on.
    while (reader.readNextStartElement()) {
        if (reader.name() == kUuid || reader.name() == kLabel)
            reader.readElementText();
        else if (reader.name() == kHash)
            hash = reader.readElementText();
        else
            reader.skipCurrentElement();
    }
    if (reader.hasError())
        return result.set(reader.errorString(), TTaskResult::etGeneralError);
    // The UUID and label read are not kept: the item's own named the file.
    m_sourceHash = hash;
    return true;
}

QString TDerivedDataItem::cacheFileName() const
{
    // The name lies inside the cache folder only when it is a UUID's text and a plain label.
    static const QRegularExpression uuidText(
        QStringLiteral("^\\{?[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\}?$"));
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9_]+$"));
    // Braces must come as a pair or not at all: "{…}" and a bare UUID pass, but a UUID with only
    // the opening brace fails even though the pattern alone accepts it.
    const bool braced = m_sourceUuid.startsWith(QLatin1Char('{'));
    if (!uuidText.match(m_sourceUuid).hasMatch() || braced != m_sourceUuid.endsWith(QLatin1Char('}'))
        || !label.match(m_typeLabel).hasMatch())
        return QString();
    return m_sourceUuid + QLatin1Char('.') + m_typeLabel;
}

const QDir &TDerivedDataItem::cacheDir()
{
    // Built on the first call only, so the folder path stays fixed for the life of the process.
    static const QDir dir = [] {
        const QString path = TProgramSettings::instance()->cacheFolder() + QStringLiteral("/DerivedDataCache");
        TCloudContentFileStore::makePrivateFolder(path);
        return QDir(path);
    }();
    return dir;
}

bool TDerivedDataItem::readFile(const QDir &dir, TDerivedDataItem &item)
{
    const QString name = item.cacheFileName();
    if (name.isEmpty())
        return false;
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TTaskResult result;
    if (item.readXml(&file, result))
        return true;
    // What cannot be read is never trusted: the item is computed and written again.
    file.close();
    file.remove();
    return false;
}

bool TDerivedDataItem::writeFile(const QDir &dir, TDerivedDataItem &item)
{
    const QString name = item.cacheFileName();
    if (name.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    TTaskResult result;
    if (!item.writeXml(&file, result) || !result.isOk()) {
        // Drops the temporary file; any cache file already there is kept.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TDerivedDataItem::isCurrent(const QDir &dir, TDerivedDataItem &item, const QString &hash)
{
    // The disk is read only for an item not read yet; a missing or unreadable file returns false,
    // which tells the caller to compute the data again.
    if (!item.m_read && !readFile(dir, item))
        return false;
    // With stored hash "ab12" and a caller hash of "ab12" the item is current; after the content
    // file changes, the hashes differ and this returns false.
    return item.m_sourceHash == hash;
}

void TDerivedDataItem::clearWaveEnvelopeCache(const QDir &dir)
{
    // A missing folder is left alone; otherwise every "*.waveenv" file is removed, whatever its
    // UUID, and files with other labels stay.
    if (!dir.exists())
        return;
    QDir folder(dir);
    const QStringList names = folder.entryList({QStringLiteral("*.waveenv")}, QDir::Files);
    for (const QString &name : names)
        folder.remove(name);
}
