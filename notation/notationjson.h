#pragma once
// The notation element tree as JSON objects, through the same reader and writer interfaces as the XML
// form: one object per element, its name under "$", its attributes as members, its child elements in an
// array under "zzz", CDATA and character data under "CDATA" and "characters". Booleans and integers are
// JSON booleans and numbers; every other value is a string.
#include "notation/notationxml.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class TNotationJsonWriter : public INotationWriter
{
public:
    void startDocument(const QString &dtd, bool autoFormatting) override;
    void startElement(const QString &name) override;
    void emptyElement(const QString &name) override;
    void attribute(const QString &name, const QString &value) override;
    void endEmptyElement() override;
    void endElement(bool keepEmptyChildren) override;
    void endDocument() override;
    // A child element holding only the text under "characters", so that the reader gives it back through
    // readElementText; a member of the parent would read back as one of its attributes.
    void textElement(const QString &name, const QString &text) override;
    void cdata(const QString &text) override;
    void characters(const QString &text) override;

    void boolAttribute(const QString &name, bool value, bool defaultValue) override;
    void intAttribute(const QString &name, int value, int defaultValue) override;
    void intTextElement(const QString &name, int value, int defaultValue) override;

    // The top element's object, complete once the top element has ended.
    QJsonObject rootObject() const { return m_root; }

private:
    struct Open {
        QJsonObject object;
        QJsonArray children;
    };
    void appendText(const QString &key, const QString &text);

    QList<Open> m_open;
    QJsonObject m_root;
};

class TNotationJsonReader : public INotationReader
{
public:
    explicit TNotationJsonReader(const QJsonObject &top);

    int attributeCount() const override;
    void attribute(int index, QString &name, QString &value) const override;
    QString readEndElement(const QString &name) override;
    QString readCData() override;
    QString readElementText() override;
    bool readNextStartElement(QString &name) override;
    QString readTopElement(const QString &name) override;
    void skipCurrentElement() override;
    // An array member that is not an object, met on the way.
    QString finishDocument() override { return m_error; }

    // The text an attribute or text member reads as: strings as they stand, booleans "yes" and "no",
    // integral numbers in decimal, other numbers with six significant digits; empty for other types.
    static bool valueText(const QJsonValue &value, QString &text);

private:
    struct Open {
        QJsonObject object;
        QStringList attributes;
        int nextChild = 0;
    };
    void open(const QJsonObject &object);
    QString takeMember(const QString &key);

    QJsonObject m_top;
    QList<Open> m_open;
    QString m_error;
};
