#include "exchange/exchangeformat.h"

#include "core/scrambler.h"

#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QLocale>
#include <QTime>

namespace exchange {

QString valueText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (int(value.type())) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

bool hasCharacterXmlCannotCarry(const QString &text)
{
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < 0x20) {
            if (c != 0x09 && c != 0x0A && c != 0x0D)
                return true;
        } else if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= n || !text.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if ((c >= 0xDC00 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            return true;
        }
    }
    return false;
}

QByteArray documentText(const QDomDocument &doc)
{
    return doc.toByteArray(1);
}

QByteArray scrambleDocumentText(const QByteArray &text)
{
    QByteArray bytes = text;
    scrambleToHex(bytes, exchangeKey());
    return bytes;
}

bool isScrambledFile(const QByteArray &fileBytes)
{
    return looksLikeHex(fileBytes);
}

QByteArray plainDocumentText(const QByteArray &fileBytes)
{
    if (!isScrambledFile(fileBytes))
        return fileBytes;
    QByteArray bytes = fileBytes;
    unscrambleFromHex(bytes, exchangeKey());
    return bytes;
}

} // namespace exchange
