#pragma once
// The notation file vocabulary: every class of the model reads its own element through INotationReader and
// writes it through INotationWriter, never touching XML itself. The XML pair reads with located errors (line,
// column and the open elements) and writes UTF-8 with auto-formatting. Shared value decoders, the writer of
// time-signature attributes, and the capped inflation of compressed notation data live here too.
//
// Reading protocol: an element reader is called when readNextStartElement has just given its name; it reads
// its attributes, then its children until readNextStartElement gives false, or closes a leaf with
// readEndElement; every failure is a returned text (empty: success) that ends the whole read.
#include "core/xmlstreamreader.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

#include <memory>

class QIODevice;
class QXmlStreamWriter;

class INotationReader
{
public:
    virtual ~INotationReader() = default;

    virtual int attributeCount() const = 0;
    // The local name and the value of attribute index of the current start element.
    virtual void attribute(int index, QString &name, QString &value) const = 0;
    // Reads on past the end of the element; an error text for a child element, another end or none.
    virtual QString readEndElement(const QString &name) = 0;
    // The CDATA sections of the current element, read up to its end.
    virtual QString readCData() = 0;
    virtual QString readElementText() = 0;
    virtual bool readNextStartElement(QString &name) = 0;
    // Positions on the document's top element; an error text when it is not there or has another name.
    virtual QString readTopElement(const QString &name) = 0;
    virtual void skipCurrentElement() = 0;
    // After the top element's children: whether the document ends properly; the located error otherwise.
    virtual QString finishDocument() { return QString(); }

    // The format version of the document (its top element's "version"); 0 until read.
    int version = 0;
};

class INotationWriter
{
public:
    virtual ~INotationWriter() = default;

    virtual void startDocument(const QString &dtd, bool autoFormatting) = 0;
    virtual void startElement(const QString &name) = 0;
    virtual void emptyElement(const QString &name) = 0;
    virtual void attribute(const QString &name, const QString &value) = 0;
    virtual void endEmptyElement() = 0;
    virtual void endElement(bool keepEmptyChildren) = 0;
    virtual void endDocument() = 0;
    virtual void textElement(const QString &name, const QString &text) = 0;
    virtual void cdata(const QString &text) = 0;
    virtual void characters(const QString &text) = 0;

    // Written through attribute and textElement only when the value is not the default.
    virtual void boolAttribute(const QString &name, bool value, bool defaultValue);
    virtual void intAttribute(const QString &name, int value, int defaultValue);
    virtual void intTextElement(const QString &name, int value, int defaultValue);
};

class TNotationXmlReader : public INotationReader
{
public:
    // The device is opened and owned by the caller.
    explicit TNotationXmlReader(QIODevice *device);

    int attributeCount() const override;
    void attribute(int index, QString &name, QString &value) const override;
    QString readEndElement(const QString &name) override;
    QString readCData() override;
    QString readElementText() override;
    bool readNextStartElement(QString &name) override;
    QString readTopElement(const QString &name) override;
    void skipCurrentElement() override;

    // Reads to the end of the document: an error (located) when the stream holds one, the document lacks
    // its end or anything but comments follows the top element.
    QString finishDocument() override;
    bool hasError() const { return m_reader.stream.hasError(); }
    // The text with the reader's line, column and open elements; the stream's own error when it has one.
    QString located(const QString &text);
    // The stream's error, located.
    QString streamError() const { return m_reader.errorText(); }

private:
    // The next token that is not white space; the context follows start and end elements.
    QXmlStreamReader::TokenType nextToken();

    TXmlStreamReader m_reader;
};

class TNotationXmlWriter : public INotationWriter
{
public:
    // The device is opened and owned by the caller.
    explicit TNotationXmlWriter(QIODevice *device);
    ~TNotationXmlWriter() override;

    void startDocument(const QString &dtd, bool autoFormatting) override;
    void startElement(const QString &name) override;
    void emptyElement(const QString &name) override;
    void attribute(const QString &name, const QString &value) override;
    void endEmptyElement() override;
    void endElement(bool keepEmptyChildren) override;
    void endDocument() override;
    void textElement(const QString &name, const QString &text) override;
    void cdata(const QString &text) override;
    void characters(const QString &text) override;

    // The device could not take everything written.
    bool hasError() const;

private:
    std::unique_ptr<QXmlStreamWriter> m_stream;
};

namespace notation {

// True exactly for "yes".
bool notationBool(const QString &text);
// QColor's name rules; false and the colour unchanged for a text that names no valid colour.
bool notationColor(const QString &text, QColor &colour);
// Base 10, within minimum ... maximum unless both are equal; false and the value unchanged otherwise.
bool notationInt(const QString &text, int &value, int minimum, int maximum);
inline QString notationBoolText(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }

// "time-sig-type" and, for a metered code, "meter-count" and "meter-unit".
void writeTimeSigAttributes(INotationWriter *writer, int timeSigCode);
// The time signature read from those attributes: both numbers give the code of that meter (false when none
// exists), else the type text ("common", "cut-common", "none"; empty leaves the code); false for any other
// type text, with badType set.
bool readTimeSig(int meterCount, int meterUnit, const QString &typeText, int &code, bool &badType);

// Colour names joined by single blanks.
QString colourListText(const QList<QColor> &colours);
// Appends the colours of the blank-separated names; on a name that is no colour, false with its text and
// its index among the names.
bool parseColourList(const QString &text, QList<QColor> &colours, QString &badName, int &badIndex);

// Note values the model codes: 0 none, 1 whole ... 32, 5 breve.
bool isNoteValueCode(int value);

// Bytes compressed by qCompress, inflated with a cap: a length header above maxBytes or above 1,000 times
// the compressed size is refused, and so is a stream that inflates to more or less than its header says.
// Empty with the reason in error (empty error for an empty input).
QByteArray boundedUncompress(const QByteArray &compressed, QString &error, qint64 maxBytes = 64 * 1024 * 1024);
constexpr int maxInflationRatio = 1000;

// The local name of the first start element and whether the XML is well formed up to it; a located error
// text when it is not.
QString xmlTopElementName(const QByteArray &bytes, bool &wellFormed, QString *error = nullptr);
// The text located at the document's top element.
QString locatedAtTopElement(const QByteArray &bytes, const QString &text);

} // namespace notation
