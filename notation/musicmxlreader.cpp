#include "notation/musicmxlreader.h"

#include "notation/notationscore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>

namespace {

QString mxlTr(const char *text)
{
    return QCoreApplication::translate("TMusicMxlReader", text);
}

// The same cap as the own format's inflation: an archive member may not unpack to more than this.
constexpr qint64 maxMemberBytes = 64 * 1024 * 1024;

// The member's bytes, as many as its size in the archive says and no more than the cap; a member that holds
// more or fewer bytes than it declares is damaged. Reading by the declared size keeps the request as small as
// the member instead of asking for the whole cap each time.
bool readMember(QuaZip &zip, QByteArray &bytes, bool &tooLarge)
{
    tooLarge = false;
    bytes.clear();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.usize();
    if (size > maxMemberBytes) {
        tooLarge = true;
        return false;
    }
    if (size < 0)
        return false;
    bytes = file.read(size);
    char extra = 0;
    const bool longer = file.read(&extra, 1) > 0;
    const bool ok = bytes.size() == size && !longer && file.getZipError() == UNZ_OK;
    file.close();
    if (!ok || file.getZipError() != UNZ_OK) {
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace

TMusicMxlReader::TMusicMxlReader(QIODevice *device)
    : m_device(device)
{
}

QString TMusicMxlReader::read(TNotationScore *score)
{
    score->reset();
    score->justified = TNotationScore::jMulti;
    QuaZip zip(m_device);
    if (!zip.open(QuaZip::mdUnzip))
        return mxlTr("Unable to open compressed MusicXml. Zip error %1.").arg(zip.getZipError());

    QByteArray container;
    bool tooLarge = false;
    if (!zip.setCurrentFile(QStringLiteral("META-INF/container.xml")) || !readMember(zip, container, tooLarge)) {
        if (tooLarge)
            return mxlTr("Compressed MusicXml file %1 is larger than %2 bytes.")
                .arg(QStringLiteral("META-INF/container.xml"))
                .arg(maxMemberBytes);
        return mxlTr("Unable to find or open compressed MusicXml file container.xml. Zip error %1.")
            .arg(zip.getZipError());
    }

    QXmlStreamReader xml(container);
    static const char *const path[] = {"container", "rootfiles", "rootfile"};
    for (const char *expected : path) {
        if (!xml.readNextStartElement() || xml.name() != QLatin1String(expected))
            return mxlTr("container.xml invalid structure, name is '%1'.").arg(xml.name().toString());
    }
    const QString fullPath = xml.attributes().value(QStringLiteral("full-path")).toString();
    const QString mediaType = xml.attributes().value(QStringLiteral("media-type")).toString();
    if (fullPath.isEmpty())
        return mxlTr("container.xml first rootfile full-path is missing or empty.");
    if (!mediaType.isEmpty() && mediaType != QLatin1String("application/vnd.recordare.musicxml+xml"))
        return mxlTr("container.xml first rootfile '%1' unexpected media-type '%2'.").arg(fullPath, mediaType);

    QByteArray root;
    if (!zip.setCurrentFile(fullPath) || !readMember(zip, root, tooLarge)) {
        if (tooLarge)
            return mxlTr("Compressed MusicXml file %1 is larger than %2 bytes.").arg(fullPath).arg(maxMemberBytes);
        return mxlTr("Unable to find or open compressed MusicXml file %1. Zip error %2.")
            .arg(fullPath)
            .arg(zip.getZipError());
    }
    QBuffer buffer(&root);
    buffer.open(QIODevice::ReadOnly);
    return score->loadMusicXml(&buffer, key);
}

// ---- the score's entry ----------------------------------------------------------------------------

QString TNotationScore::loadCompressedMusicXml(QIODevice *device, const TKey &key)
{
    TMusicMxlReader reader(device);
    reader.key = key;
    return reader.read(this);
}
