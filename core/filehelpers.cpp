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

namespace {
// Quoted: what the reader would otherwise change (an empty field, a comma, a quote, blanks it trims at
// either end) and a line break, which would end the line. Cells beginning with "=", "+", "-" or "@"
// stay as they are: the file is the program's own and its import must read them back unchanged.
bool csvNeedsQuotes(const QString &field)
{
    return field.isEmpty() || field.front().isSpace() || field.back().isSpace() || field.contains(QLatin1Char(','))
           || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'));
}
} // namespace

QString csvLine(const QStringList &fields)
{
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        const QString &field = fields.at(i);
        if (csvNeedsQuotes(field)) {
            QString quoted = field;
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            line += QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            line += field;
        }
    }
    return line;
}

namespace filehelpers_csv {

inline bool isCsvBlank(QChar c)
{
    return c.isSpace();
}

// The one CSV line reader. It reads what csvLine writes: an empty quoted field is a field (also the
// last one), blanks around a field are dropped (also after a closing quote), a trailing comma gives an
// empty last field. Malformed quoting goes to `problem` (first one only) and the split goes on as
// well as it can: an unclosed quote takes the rest of the line, text after a closing quote is dropped
// up to the next comma. A double quote inside an unquoted field is an ordinary character.
QStringList splitFields(const QString &line, TCsvLineProblem *problem)
{
    QStringList fields;
    const int n = line.size();
    int i = 0;
    bool commaPending = false;
    auto skipBlanks = [&]() {
        while (i < n && isCsvBlank(line.at(i)))
            ++i;
    };
    auto report = [&](int position, const char *message) {
        if (problem && problem->column == 0) {
            problem->column = position + 1;
            problem->message = QCoreApplication::translate("splitCsvLine", message);
        }
    };
    skipBlanks();
    if (i >= n)
        return fields;
    while (true) {
        skipBlanks();
        if (i >= n) {
            if (commaPending)
                fields.append(QString());
            break;
        }
        const QChar c = line.at(i);
        if (c == QLatin1Char(',')) {
            fields.append(QString());
            commaPending = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char('"')) {
            const int opening = i;
            QString field;
            bool closed = false;
            ++i;
            int from = i;
            while (i < n) {
                if (line.at(i) != QLatin1Char('"')) {
                    ++i;
                    continue;
                }
                field += line.midRef(from, i - from);
                if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    i += 2;
                    from = i;
                    continue;
                }
                ++i;
                closed = true;
                break;
            }
            if (!closed)
                field += line.midRef(from);
            fields.append(field);
            commaPending = false;
            if (!closed) {
                report(opening, QT_TRANSLATE_NOOP("splitCsvLine", "a quoted field is not closed."));
                break;
            }
            skipBlanks();
            if (i < n && line.at(i) != QLatin1Char(',')) {
                report(i, QT_TRANSLATE_NOOP("splitCsvLine", "text follows a closing quote."));
                while (i < n && line.at(i) != QLatin1Char(','))
                    ++i;
            }
            if (i < n) {
                ++i;
                commaPending = true;
            }
            continue;
        }
        const int end = line.indexOf(QLatin1Char(','), i);
        if (end < 0) {
            fields.append(line.mid(i).trimmed());
            commaPending = false;
            break;
        }
        fields.append(line.mid(i, end - i).trimmed());
        i = end + 1;
        commaPending = true;
    }
    return fields;
}

} // namespace filehelpers_csv

QStringList splitCsvLine(const QString &line)
{
    return filehelpers_csv::splitFields(line, nullptr);
}

bool splitCsvLine(const QString &line, QStringList &fields, TCsvLineProblem &problem)
{
    problem = TCsvLineProblem();
    fields = filehelpers_csv::splitFields(line, &problem);
    return problem.column == 0;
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

namespace filehelpers_text {

inline ushort unitAt(const QByteArray &text, int i)
{
    return uchar(text.at(i));
}

inline ushort unitAt(const QString &text, int i)
{
    return text.at(i).unicode();
}

// Calls take(start, length) for each line of the text from `from` on: a line ends at LF, CR LF or
// (when asked) a lone CR; a CR that ends the text is dropped too. A line end before the end of the
// text does not start an empty last line. Stops when take returns false.
template <typename Text, typename Take>
void forEachLine(const Text &text, int from, bool loneCrIsLineEnd, Take take)
{
    const int size = text.size();
    int start = from;
    while (start < size) {
        int end = start;
        int next = size;
        for (; end < size; ++end) {
            const ushort unit = unitAt(text, end);
            if (unit == '\n') {
                next = end + 1;
                break;
            }
            if (unit == '\r') {
                if (end + 1 < size && unitAt(text, end + 1) == '\n') {
                    next = end + 2;
                    break;
                }
                if (loneCrIsLineEnd || end + 1 == size) {
                    next = end + 1;
                    break;
                }
            }
        }
        if (!take(start, end - start))
            return;
        start = next;
    }
}

// Position of the first byte that is not well-formed UTF-8 (overlong forms, surrogates and values
// above U+10FFFF included), -1 when every byte is.
int invalidUtf8Offset(const char *data, int size)
{
    int i = 0;
    while (i < size) {
        const uchar lead = uchar(data[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        uchar low = 0x80;
        uchar high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        for (int k = 1; k < length; ++k) {
            if (i + k >= size)
                return i;
            const uchar next = uchar(data[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return i;
        }
        i += length;
    }
    return -1;
}

QString invalidLineMessage(const QString &fileName, int lineNumber, const QByteArray &bytes, int offset,
                           bool showBadLine)
{
    if (!showBadLine)
        return QCoreApplication::translate("readUtf8File", "File %1 contains invalid utf-8 on line %2 at byte %3.")
            .arg(fileName, QString::number(lineNumber), QString::number(offset + 1));
    QByteArray shown = bytes;
    const int zero = shown.indexOf('\0');
    if (zero >= 0)
        shown.truncate(zero);
    // One pass: the file name and the line may hold "%1" and the like.
    return QCoreApplication::translate("readUtf8File", "File %1 contains invalid utf-8 on line %2\n%3\nhex %4")
        .arg(fileName, QString::number(lineNumber), QString::fromLatin1(shown), QString::fromLatin1(bytes.toHex()));
}

} // namespace filehelpers_text

QString readUtf8File(const QString &fileName, QStringList &lines, bool loneCrIsLineEnd, bool showBadLine)
{
    using namespace filehelpers_text;
    lines.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("readUtf8File", "Cannot open file %1").arg(fileName);
    const QByteArray raw = file.readAll();
    QString problem;

    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec *codec = QTextCodec::codecForUtfText(raw.left(512), utf8);
    if (codec == utf8) {
        const int from = raw.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        forEachLine(raw, from, loneCrIsLineEnd, [&](int start, int length) {
            const char *bytes = raw.constData() + start;
            const int offset = invalidUtf8Offset(bytes, length);
            if (offset >= 0) {
                problem = invalidLineMessage(fileName, lines.size() + 1, QByteArray(bytes, length), offset, showBadLine);
                return false;
            }
            lines.append(QString::fromUtf8(bytes, length));
            return true;
        });
        return problem;
    }

    // UTF-16 or UTF-32 marked by its byte-order mark: decoded as a whole, then cut into lines, so that
    // a line feed is never looked for inside a wider character.
    QTextCodec::ConverterState state;
    const QString text = codec->toUnicode(raw.constData(), raw.size(), &state);
    const bool invalid = state.invalidChars != 0 || state.remainingChars != 0;
    forEachLine(text, 0, loneCrIsLineEnd, [&](int start, int length) {
        const QString line = text.mid(start, length);
        const int bad = invalid ? line.indexOf(QChar(QChar::ReplacementCharacter)) : -1;
        if (bad >= 0) {
            QTextCodec::ConverterState plain(QTextCodec::IgnoreHeader);
            const QByteArray bytes = codec->fromUnicode(line.constData(), line.size(), &plain);
            QTextCodec::ConverterState before(QTextCodec::IgnoreHeader);
            const int offset = codec->fromUnicode(line.constData(), bad, &before).size();
            problem = invalidLineMessage(fileName, lines.size() + 1, bytes, offset, showBadLine);
            return false;
        }
        lines.append(line);
        return true;
    });
    return problem;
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
