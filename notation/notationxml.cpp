/*
 * Implements the notation reading and writing interfaces over Qt's XML stream classes, and holds
 * the value helpers that the model's element readers and writers share. The reader walks tokens
 * while keeping a stack of open element names in its TXmlStreamReader, so each error it raises
 * carries that context. Element readers call readTopElement first, then read the children, and
 * call finishDocument last. The writer passes each call on to one owned QXmlStreamWriter. The free
 * functions convert attribute texts to booleans, colours, integers and time-signature codes and
 * back, and inflate compressed notation data within size limits.
 */
#include "notation/notationxml.h"

#include "notation/notationtypes.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QXmlStreamWriter>

#include <zlib.h>

namespace {

// Error texts are translated under two contexts: reader messages under the reader's class name and
// data messages under the score's.
QString readerTr(const char *text)
{
    return QCoreApplication::translate("TNotationXmlReader", text);
}

QString dataTr(const char *text)
{
    return QCoreApplication::translate("TNotationScore", text);
}

} // namespace

// ---- writer base --------------------------------------------------------------------------------

void INotationWriter::boolAttribute(const QString &name, bool value, bool defaultValue)
{
    // A value equal to its default is left out of the output, so whoever reads the attribute or
    // element must assume the default when it is absent; for example, intAttribute with value 0
    // and default 0 writes nothing.
    if (value != defaultValue)
        attribute(name, notation::notationBoolText(value));
}

void INotationWriter::intAttribute(const QString &name, int value, int defaultValue)
{
    if (value != defaultValue)
        attribute(name, QString::number(value));
}

void INotationWriter::intTextElement(const QString &name, int value, int defaultValue)
{
    if (value != defaultValue)
        textElement(name, QString::number(value));
}

// ---- XML reader ---------------------------------------------------------------------------------

TNotationXmlReader::TNotationXmlReader(QIODevice *device) : m_reader(device) {}

int TNotationXmlReader::attributeCount() const
{
    return m_reader.stream.attributes().size();
}

void TNotationXmlReader::attribute(int index, QString &name, QString &value) const
{
    const QXmlStreamAttribute &a = m_reader.stream.attributes().at(index);
    name = a.name().toString();
    value = a.value().toString();
}

// White-space-only text tokens are skipped, so callers never see the indentation that an
// auto-formatting writer adds. Each start element pushes its name onto the context and each end
// element pops one, which keeps the context equal to the open elements for located errors. The
// emptiness check stops a stray end element from popping an empty list.
QXmlStreamReader::TokenType TNotationXmlReader::nextToken()
{
    QXmlStreamReader &s = m_reader.stream;
    do
        s.readNext();
    while (s.isWhitespace());
    if (s.isStartElement())
        m_reader.context.append(s.name().toString());
    else if (s.isEndElement() && !m_reader.context.isEmpty())
        m_reader.context.removeLast();
    return s.tokenType();
}

// Closes a leaf element: text, comments and CDATA before its end are passed over, and a child
// start element is an error. An end tag with another name, the end of the document or a stream
// error also gives an error text. An empty result means the reader now sits on this element's end.
QString TNotationXmlReader::readEndElement(const QString &name)
{
    QXmlStreamReader &s = m_reader.stream;
    nextToken();
    while (!s.atEnd() && !s.isEndDocument() && !s.isEndElement() && !s.hasError()) {
        if (s.isStartElement())
            return readerTr("Unexpected %1 sub element name %2").arg(name, s.name().toString());
        nextToken();
    }
    if (s.isEndElement() && !s.hasError()) {
        if (s.name() != name)
            return readerTr("Unexpected %1 end element, name=%2").arg(name, s.name().toString());
        return QString();
    }
    return readerTr("Missing %1 end element, token=%2").arg(name, s.tokenString());
}

// Only CDATA sections are gathered, and plain text between them is dropped. A stream error also
// ends the loop, so a partial text can come back; hasError tells the two cases apart.
QString TNotationXmlReader::readCData()
{
    QXmlStreamReader &s = m_reader.stream;
    QString text;
    nextToken();
    while (!s.atEnd() && !s.isEndDocument() && !s.isEndElement() && !s.hasError()) {
        if (s.isCDATA())
            text += s.text();
        nextToken();
    }
    return text;
}

QString TNotationXmlReader::readElementText()
{
    return m_reader.readElementText();
}

bool TNotationXmlReader::readNextStartElement(QString &name)
{
    if (!m_reader.readNextStartElement())
        return false;
    name = m_reader.stream.name().toString();
    return true;
}

// This uses readNext rather than nextToken, so the context is set here explicitly to the top
// element alone. Both loops stop at the end of the data or at a stream error, and the error text
// names the token reached.
QString TNotationXmlReader::readTopElement(const QString &name)
{
    QXmlStreamReader &s = m_reader.stream;
    while (!s.isStartDocument()) {
        if (s.atEnd() || s.hasError())
            return QStringLiteral("Start of document missing, token is %1").arg(s.tokenString());
        s.readNext();
    }
    while (!s.isStartElement()) {
        if (s.atEnd() || s.hasError())
            return QStringLiteral("Start of top element missing, token is %1").arg(s.tokenString());
        s.readNext();
    }
    m_reader.context = QStringList{s.name().toString()};
    if (s.name() != name)
        return QStringLiteral("Top element is not %1, but %2").arg(name, s.name().toString());
    return QString();
}

void TNotationXmlReader::skipCurrentElement()
{
    m_reader.skipCurrentElement();
}

QString TNotationXmlReader::finishDocument()
{
    QXmlStreamReader &s = m_reader.stream;
    // The top element's children loop stops at its end tag, which empties the context.
    if (!s.hasError() && (!s.isEndElement() || !m_reader.context.isEmpty()))
        m_reader.raiseError(readerTr("The document ends before its top element is complete."));
    // Comments and processing instructions may follow the top element. Any other token raises an
    // error, which ends the loop. An error that the stream already holds is returned as it is
    // rather than replaced.
    while (!s.hasError()) {
        nextToken();
        if (s.isEndDocument())
            return QString();
        if (!s.hasError() && !s.isComment() && !s.isProcessingInstruction())
            m_reader.raiseError(readerTr("Unexpected content after the top element."));
    }
    return m_reader.errorText();
}

QString TNotationXmlReader::located(const QString &text)
{
    // The stream's own error is the cause of whatever an element reader made of it.
    if (!m_reader.stream.hasError())
        m_reader.raiseError(text);
    return m_reader.errorText();
}

// ---- XML writer ---------------------------------------------------------------------------------

TNotationXmlWriter::TNotationXmlWriter(QIODevice *device) : m_stream(new QXmlStreamWriter(device)) {}

// Defined here, where QXmlStreamWriter is a complete type, because the unique_ptr needs it to
// delete the writer.
TNotationXmlWriter::~TNotationXmlWriter() = default;

void TNotationXmlWriter::startDocument(const QString &dtd, bool autoFormatting)
{
    m_stream->setAutoFormatting(autoFormatting);
    m_stream->writeStartDocument();
    if (!dtd.isEmpty())
        m_stream->writeDTD(dtd);
}

void TNotationXmlWriter::startElement(const QString &name)
{
    m_stream->writeStartElement(name);
}

void TNotationXmlWriter::emptyElement(const QString &name)
{
    m_stream->writeEmptyElement(name);
}

void TNotationXmlWriter::attribute(const QString &name, const QString &value)
{
    m_stream->writeAttribute(name, value);
}

// QXmlStreamWriter closes an empty element by itself when the next item is written, so nothing is
// done here.
void TNotationXmlWriter::endEmptyElement() {}

// keepEmptyChildren has no effect on this writer.
void TNotationXmlWriter::endElement(bool)
{
    m_stream->writeEndElement();
}

void TNotationXmlWriter::endDocument()
{
    m_stream->writeEndDocument();
}

void TNotationXmlWriter::textElement(const QString &name, const QString &text)
{
    m_stream->writeTextElement(name, text);
}

void TNotationXmlWriter::cdata(const QString &text)
{
    m_stream->writeCDATA(text);
}

void TNotationXmlWriter::characters(const QString &text)
{
    m_stream->writeCharacters(text);
}

bool TNotationXmlWriter::hasError() const
{
    return m_stream->hasError();
}

// ---- shared values ------------------------------------------------------------------------------

namespace notation {

bool notationBool(const QString &text)
{
    // Any other text, such as "no", "Yes" or an empty text, reads as false.
    return text == QLatin1String("yes");
}

bool notationColor(const QString &text, QColor &colour)
{
    QColor c;
    c.setNamedColor(text);
    if (!c.isValid())
        return false;
    colour = c;
    return true;
}

bool notationInt(const QString &text, int &value, int minimum, int maximum)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok)
        return false;
    // Example: with minimum 1 and maximum 16, "0" and "17" are refused. With minimum 0 and maximum
    // 0 there is no range check, so "-5" is accepted.
    if (minimum != maximum && (v < minimum || v > maximum))
        return false;
    value = v;
    return true;
}

void writeTimeSigAttributes(INotationWriter *writer, int timeSigCode)
{
    // Common time, cut time and none are written by name alone. Every other code is written as a
    // meter with its count and unit, and each number is left out when it is zero because of
    // intAttribute's default.
    switch (timeSigCode) {
    case TTimeSigClass::tsC: writer->attribute(QStringLiteral("time-sig-type"), QStringLiteral("common")); break;
    case TTimeSigClass::tsCC: writer->attribute(QStringLiteral("time-sig-type"), QStringLiteral("cut-common")); break;
    case TTimeSigClass::tsNone: writer->attribute(QStringLiteral("time-sig-type"), QStringLiteral("none")); break;
    default: {
        writer->attribute(QStringLiteral("time-sig-type"), QStringLiteral("meter"));
        writer->intAttribute(QStringLiteral("meter-count"), timeSigCount(timeSigCode), 0);
        writer->intAttribute(QStringLiteral("meter-unit"), timeSigUnit(timeSigCode), 0);
        break;
    }
    }
}

bool readTimeSig(int meterCount, int meterUnit, const QString &typeText, int &code, bool &badType)
{
    badType = false;
    // When both numbers are non-zero they decide alone and the type text is ignored.
    if (meterCount != 0 && meterUnit != 0) {
        // The metered codes spell their numbers (4/4 and 2/2 rather than common and cut time); the table
        // is the model's own, so that files read the same whether or not the catalogue is loaded.
        code = TTimeSigClass::tsNone;
        // Codes from ts22 through ts1216 are scanned, and the first one whose count and unit both
        // match is taken. If none matches, code stays tsNone and the result is false.
        for (int c = TTimeSigClass::ts22; c <= TTimeSigClass::ts1216; ++c)
            if (timeSigCount(c) == meterCount && timeSigUnit(c) == meterUnit) {
                code = c;
                break;
            }
        return code != TTimeSigClass::tsNone;
    }
    // When either number is zero the type text decides; for example, "common" gives tsC. An empty
    // text leaves code as the caller set it and returns true.
    if (typeText == QLatin1String("common"))
        code = TTimeSigClass::tsC;
    else if (typeText == QLatin1String("cut-common"))
        code = TTimeSigClass::tsCC;
    else if (typeText == QLatin1String("none"))
        code = TTimeSigClass::tsNone;
    else if (!typeText.isEmpty())
        badType = true;
    return !badType;
}

QString colourListText(const QList<QColor> &colours)
{
    QStringList names;
    // QColor::name gives the #rrggbb form, which notationColor reads back.
    for (const QColor &c : colours)
        names << c.name();
    return names.join(QLatin1Char(' '));
}

bool parseColourList(const QString &text, QList<QColor> &colours, QString &badName, int &badIndex)
{
    // Runs of blanks give no empty names. colours is not cleared first, and colours read before a
    // bad name stay appended. Example: "red nocolour blue" appends red, then fails with badName
    // "nocolour" and badIndex 1.
    const QStringList names = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < names.size(); ++i) {
        QColor c;
        if (!notationColor(names.at(i), c)) {
            badName = names.at(i);
            badIndex = i;
            return false;
        }
        colours.append(c);
    }
    return true;
}

bool isNoteValueCode(int value)
{
    switch (value) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 8:
    case 16:
    case 32: return true;
    default: return false;
    }
}

QByteArray boundedUncompress(const QByteArray &compressed, QString &error, qint64 maxBytes)
{
    error.clear();
    if (compressed.isEmpty())
        return QByteArray();
    if (compressed.size() < 4) {
        error = dataTr("The compressed notation data is too short.");
        return QByteArray();
    }
    const auto *bytes = reinterpret_cast<const uchar *>(compressed.constData());
    // The first four bytes hold the announced size, most significant byte first, as qCompress
    // writes it; the zlib stream follows.
    const quint32 expected = (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8)
                             | quint32(bytes[3]);
    const qint64 streamSize = compressed.size() - 4;
    if (expected > maxBytes) {
        error = dataTr("The compressed notation data would expand to %1 bytes, more than the %2 allowed.")
                    .arg(expected)
                    .arg(maxBytes);
        return QByteArray();
    }
    // Example: a 104-byte input leaves a 100-byte stream, so at ratio 1000 any announced size
    // above 100000 is refused, even when maxBytes would allow it. A 4-byte input that announces a
    // non-zero size fails here, with the size itself reported as the ratio because streamSize is
    // 0.
    if (qint64(expected) > qint64(maxInflationRatio) * streamSize) {
        error = dataTr("The compressed notation data would expand %1 times, more than the %2 times allowed.")
                    .arg(streamSize > 0 ? qint64(expected) / streamSize : qint64(expected))
                    .arg(maxInflationRatio);
        return QByteArray();
    }
    // An announced size of zero gives an empty result with no error, just like an empty input.
    if (expected == 0)
        return QByteArray();
    // The output buffer is exactly the announced size, and avail_out limits inflate to it.
    QByteArray out(int(expected), Qt::Uninitialized);
    z_stream z{};
    z.next_in = const_cast<Bytef *>(bytes + 4);
    z.avail_in = uInt(streamSize);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(expected);
    if (inflateInit(&z) != Z_OK) {
        error = dataTr("The compressed notation data cannot be expanded.");
        return QByteArray();
    }
    // Z_FINISH inflates in one call into the preallocated buffer. Success needs the stream to end
    // and fill the buffer exactly. Z_BUF_ERROR with a full buffer means the stream still had
    // output to give, so it expands past its header. A stream that ends short, or any other zlib
    // result, counts as damage.
    const int result = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    inflateEnd(&z);
    if (result == Z_STREAM_END && produced == expected)
        return out;
    if (result == Z_BUF_ERROR && produced == expected)
        error = dataTr("The compressed notation data expands beyond the %1 bytes it announces.").arg(expected);
    else
        error = dataTr("The compressed notation data is damaged.");
    return QByteArray();
}

QString xmlTopElementName(const QByteArray &bytes, bool &wellFormed, QString *error)
{
    TXmlStreamReader reader(bytes);
    QXmlStreamReader &s = reader.stream;
    // Only the part up to the first start element is read, so a document that is malformed after
    // that point still reports wellFormed as true.
    while (!s.atEnd() && !s.hasError()) {
        s.readNext();
        if (s.isStartElement())
            break;
    }
    wellFormed = !s.hasError() && s.isStartElement();
    // When the stream holds no error, the failure is a document with no element at all, and that
    // case gets its own located text.
    if (!wellFormed && error) {
        if (!s.hasError())
            reader.raiseError(readerTr("The document has no element."));
        *error = reader.errorText();
    }
    return s.isStartElement() ? s.name().toString() : QString();
}

QString locatedAtTopElement(const QByteArray &bytes, const QString &text)
{
    TXmlStreamReader reader(bytes);
    QXmlStreamReader &s = reader.stream;
    // Moving to the first start element lets the located text name it as the open element. A
    // document without one leaves the context as constructed and locates the text wherever reading
    // stopped.
    while (!s.atEnd() && !s.hasError() && !s.isStartElement())
        s.readNext();
    if (s.isStartElement())
        reader.context = QStringList{s.name().toString()};
    reader.raiseError(text);
    return reader.errorText();
}

} // namespace notation
