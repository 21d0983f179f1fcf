#pragma once
// Pull reader for the hand-written XML readers: a stack of the open element names (the context),
// ranged integer attributes and element texts, and one located error text.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

class QIODevice;

class TXmlStreamReader
{
public:
    TXmlStreamReader() = default;
    explicit TXmlStreamReader(QIODevice *device);
    explicit TXmlStreamReader(const QByteArray &data);
    explicit TXmlStreamReader(const QString &text);

    bool readToDocumentElement(const QString &dtdName, QString &publicId);
    bool readNextStartElement();
    QString readElementText();
    void skipCurrentElement();

    QString attribute(const QString &name) const;
    int attributeInt(const QString &name, int minimum, int maximum, const QString &label = QString());
    int elementInt(int minimum, int maximum, const QString &label = QString());

    // Keeps the first error of a document; always false so a failing branch can return it.
    bool raiseError(const QString &message);
    QString errorText() const;
    QString contextText() const;

    QStringList context;
    QXmlStreamReader stream;

private:
    QXmlStreamReader::TokenType updateContext();
    void popEndElement();
};
