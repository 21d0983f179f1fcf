/*
 * Wraps QXmlStreamReader so that every step into or out of an element keeps `context`, the stack
 * of open element names, in step with the stream. A start element pushes its name, and an end
 * element pops it after checking that it matches. The integer readers parse base-10 text and name
 * the attribute or element when they report a range error. Only the first error of a document is
 * kept, and errorText adds the line, column and context path to it.
 */
#include "core/xmlstreamreader.h"

#include <QCoreApplication>

namespace {
inline QString xmlReaderTr(const char *text)
{
    return QCoreApplication::translate("TXmlStreamReader", text);
}
} // namespace

TXmlStreamReader::TXmlStreamReader(QIODevice *device) : stream(device) {}

TXmlStreamReader::TXmlStreamReader(const QByteArray &data) : stream(data) {}

TXmlStreamReader::TXmlStreamReader(const QString &text) : stream(text) {}

// Runs after each stream step. Once the stream holds any error it returns Invalid, so a caller can
// check a single value.
QXmlStreamReader::TokenType TXmlStreamReader::updateContext()
{
    if (stream.tokenType() == QXmlStreamReader::StartElement)
        context.append(stream.name().toString());
    else if (stream.tokenType() == QXmlStreamReader::EndElement)
        popEndElement();
    return stream.hasError() ? QXmlStreamReader::Invalid : stream.tokenType();
}

void TXmlStreamReader::popEndElement()
{
    // Does nothing unless the stream stands on an end element, so after readElementText or
    // skipCurrentElement it pops only where the stream actually stopped. Example: with context A /
    // B, an end element C raises a mismatch error.
    if (stream.tokenType() != QXmlStreamReader::EndElement)
        return;
    const QString name = stream.name().toString();
    if (context.isEmpty())
        raiseError(xmlReaderTr("end element %1: context is empty.").arg(name));
    else if (context.last() != name)
        raiseError(xmlReaderTr("end element %1: does not match context %2.").arg(name, context.last()));
    else
        context.removeLast();
}

bool TXmlStreamReader::readToDocumentElement(const QString &dtdName, QString &publicId)
{
    while (!stream.atEnd()) {
        if (stream.tokenType() == QXmlStreamReader::StartElement)
            break;
        // The public id is taken from the first DTD whose name matches, and only while publicId is
        // still empty.
        if (stream.tokenType() == QXmlStreamReader::DTD && stream.dtdName() == dtdName && publicId.isEmpty())
            publicId = stream.dtdPublicId().toString();
        stream.readNext();
    }
    const bool atStart = stream.tokenType() == QXmlStreamReader::StartElement;
    // True only when a start element was reached without an error; that document element has then
    // been pushed onto the context.
    return updateContext() != QXmlStreamReader::Invalid && atStart;
}

bool TXmlStreamReader::readNextStartElement()
{
    // When Qt's readNextStartElement meets the parent's end element, it returns false;
    // updateContext then pops that parent from the context.
    const bool found = stream.readNextStartElement();
    const QXmlStreamReader::TokenType token = updateContext();
    return found && token != QXmlStreamReader::Invalid;
}

QString TXmlStreamReader::readElementText()
{
    // A child element inside this element puts the stream in error instead of being read as text.
    const QString text = stream.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    popEndElement();
    return text;
}

void TXmlStreamReader::skipCurrentElement()
{
    stream.skipCurrentElement();
    popEndElement();
}

QString TXmlStreamReader::attribute(const QString &name) const
{
    return stream.attributes().value(name).toString();
}

int TXmlStreamReader::attributeInt(const QString &name, int minimum, int maximum, const QString &label)
{
    const QString shown = label.isEmpty() ? name : label;
    const QString text = attribute(name);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // A text that is not a number gives minimum, with an error raised. An out-of-range number is
    // returned unchanged, also with an error: "12" with the range 0 to 10 returns 12.
    if (!ok) {
        raiseError(xmlReaderTr("Invalid number '%1' in attribute %2.").arg(text, shown));
        return minimum;
    }
    if (value < minimum || value > maximum)
        raiseError(xmlReaderTr("Attribute %1 value %2 is outside the allowed range %3 to %4.")
                       .arg(shown).arg(value).arg(minimum).arg(maximum));
    return value;
}

int TXmlStreamReader::elementInt(int minimum, int maximum, const QString &label)
{
    // The name is taken before readElementText, which moves the stream onto the end element.
    const QString shown = label.isEmpty() ? stream.name().toString() : label;
    const QString text = readElementText();
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok) {
        raiseError(xmlReaderTr("Invalid number '%1' in element %2.").arg(text, shown));
        return minimum;
    }
    if (value < minimum || value > maximum)
        raiseError(xmlReaderTr("Element %1 value %2 is outside the allowed range %3 to %4.")
                       .arg(shown).arg(value).arg(minimum).arg(maximum));
    return value;
}

bool TXmlStreamReader::raiseError(const QString &message)
{
    if (!stream.hasError())
        stream.raiseError(message);
    return false;
}

QString TXmlStreamReader::errorText() const
{
    // One pass: the error string may quote document text that holds "%2" and the like.
    return xmlReaderTr("%1\nLine %2, column %3, context %4.")
        .arg(stream.errorString(), QString::number(stream.lineNumber()), QString::number(stream.columnNumber()),
             contextText());
}

QString TXmlStreamReader::contextText() const
{
    return context.join(QStringLiteral(" / "));
}
