#include "core/filehelpers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextCodec>
#include <QXmlStreamReader>

const QString supportSiteAddress = QStringLiteral("https://downloads.velnorsoftware.com/support/");
const QString licencePageAddress = supportSiteAddress + QStringLiteral("licence_%1.html");
const QString privacyPageAddress = supportSiteAddress + QStringLiteral("privacy_%1.html");

QString csvLine(const QStringList &fields)
{
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        const QString &field = fields.at(i);
        if (field.isEmpty() || field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"'))) {
            QString quoted = field;
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            line += QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            line += field;
        }
    }
    return line;
}

QStringList splitCsvLine(const QString &line)
{
    enum State { Start, AfterComma, Unquoted, Quoted, QuoteInQuoted };
    QStringList result;
    QString field;
    State state = Start;
    int s = 0;
    // A quoted field counts even when empty, so csvLine's "" for an empty last field reads back.
    bool quotedField = false;
    const int n = line.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = line.at(i);
        switch (state) {
        case Start:
        case AfterComma:
            if (c == QLatin1Char(',')) {
                result.append(field);
                field.clear();
                quotedField = false;
                state = AfterComma;
            } else if (c == QLatin1Char('"')) {
                s = i + 1;
                quotedField = true;
                state = Quoted;
            } else if (c.isSpace()) {
                // skip leading white space
            } else {
                s = i;
                state = Unquoted;
            }
            break;
        case Unquoted:
            if (c == QLatin1Char(',')) {
                field = line.mid(s, i - s).trimmed();
                result.append(field);
                field.clear();
                state = AfterComma;
            }
            break;
        case Quoted:
            if (c == QLatin1Char('"')) {
                field += line.midRef(s, i - s);
                state = QuoteInQuoted;
            }
            break;
        case QuoteInQuoted:
            if (c == QLatin1Char('"')) {
                field += QLatin1Char('"');
                s = i + 1;
                state = Quoted;
            } else {
                result.append(field);
                field.clear();
                quotedField = false;
                state = Start;
            }
            break;
        }
    }
    switch (state) {
    case Quoted:
        field += line.midRef(s);
        break;
    case Unquoted:
        field = line.mid(s).trimmed();
        break;
    default:
        break;
    }
    if (state == AfterComma || !field.isEmpty() || (quotedField && (state == Quoted || state == QuoteInQuoted)))
        result.append(field);
    return result;
}

QString xmlRootName(QIODevice *device, bool *ok)
{
    QXmlStreamReader reader(device);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            break;
    }
    const bool started = reader.tokenType() == QXmlStreamReader::StartElement;
    if (ok)
        *ok = started && !reader.hasError();
    return started ? reader.name().toString() : QString();
}

QString xmlDataRootName(const QByteArray &data, bool *ok)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return xmlRootName(&buffer, ok);
}

QString xmlFileRootName(const QString &fileName, bool *ok)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return xmlRootName(&file, ok);
}

QByteArray readFileBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString readUtf8File(const QString &fileName, QStringList &lines, bool loneCrIsLineEnd)
{
    lines.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("readUtf8File", "Cannot open file %1").arg(fileName);

    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec *codec = QTextCodec::codecForUtfText(file.peek(512), utf8);

    QByteArray normalised;
    QBuffer buffer;
    QIODevice *source = &file;
    if (loneCrIsLineEnd) {
        const QByteArray raw = file.readAll();
        normalised.reserve(raw.size());
        for (int i = 0; i < raw.size(); ++i) {
            const char c = raw.at(i);
            if (c == '\r' && (i + 1 >= raw.size() || raw.at(i + 1) != '\n'))
                normalised.append('\n');
            else
                normalised.append(c);
        }
        buffer.setBuffer(&normalised);
        if (!buffer.open(QIODevice::ReadOnly))
            return QCoreApplication::translate("readUtf8File", "Cannot open internal buffer for %1").arg(fileName);
        source = &buffer;
    }

    QTextCodec::ConverterState state;
    while (!source->atEnd()) {
        QByteArray bytes = source->readLine();
        if (bytes.endsWith('\n')) {
            bytes.chop(1);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
        } else if (bytes.endsWith('\r')) {
            bytes.chop(1);
        }
        const QString text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
        if (state.invalidChars != 0) {
            QByteArray shown = bytes;
            const int zero = shown.indexOf('\0');
            if (zero >= 0)
                shown.truncate(zero);
            return QCoreApplication::translate("readUtf8File", "File %1 contains invalid utf-8 on line %2\n%3\nhex %4")
                .arg(fileName)
                .arg(lines.size() + 1)
                .arg(QString::fromLatin1(shown))
                .arg(QString::fromLatin1(bytes.toHex()));
        }
        lines.append(text);
    }
    return QString();
}

bool makeFileFolder(const QString &filePath)
{
    const QString folder = QFileInfo(filePath).path();
    const QDir home = QDir::home();
    if (home.exists(folder))
        return true;
    return home.mkpath(folder);
}

bool removeFolderContents(const QString &folderPath)
{
    QDir dir(folderPath);
    if (!dir.exists())
        return false;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Real sub-folders first, emptied and removed; a link (even to a folder) is removed as a link.
    for (int i = entries.size() - 1; i >= 0; --i) {
        const QFileInfo &info = entries.at(i);
        if (info.isSymLink() || !info.isDir())
            continue;
        const QString path = folderPath + QDir::separator() + info.fileName();
        if (!removeFolderContents(path) || !dir.rmdir(info.fileName()))
            return false;
    }
    for (int i = entries.size() - 1; i >= 0; --i) {
        const QFileInfo &info = entries.at(i);
        if (!info.isSymLink() && info.isDir())
            continue;
        if (!QFile::remove(folderPath + QDir::separator() + info.fileName()))
            return false;
    }
    return true;
}

QString expandHomePath(const QString &path)
{
    if (!path.startsWith(QLatin1Char('~')))
        return path;
    QString home = QDir::homePath();
    while (home.endsWith(QLatin1Char('/')) && home.size() > 1)
        home.chop(1);
    return home + path.mid(1);
}

QString withFileSuffix(const QString &path, const QString &suffix)
{
    const QFileInfo info(path);
    if (info.suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return path;
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') + suffix;
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

QString documentsFilePath(const QString &fileName)
{
    if (QDir::isAbsolutePath(fileName))
        return fileName;
    return documentsFolder() + QLatin1Char('/') + fileName;
}
