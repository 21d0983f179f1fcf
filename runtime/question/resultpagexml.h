#pragma once
// The result page's content as an XML document and back: root "resultPage" (version "1") holding one
// element named after the current content page, with its labels (text and "hidden"), its scores (own
// notation bytes as hexadecimal text) and, for the images page, its pictures (PNG bytes as
// hexadecimal text), captions and spacers in layout order.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

class QLabel;
class TNotation;
class TResultPageMobile;
class TTaskResult;

class TResultPageXml
{
public:
    explicit TResultPageXml(TResultPageMobile *page);

    void write(QByteArray &bytes);
    [[nodiscard]] bool read(TTaskResult &result, const QByteArray &bytes);
    QString version() const { return m_version; }

private:
    using Writer = void (TResultPageXml::*)();
    using Reader = bool (TResultPageXml::*)();

    void writeMessage();
    void writeOneScore();
    void writeTwoScore();
    void writeImages();
    void writeGuitarSymbols();
    void writeNothing() {}
    bool readMessage();
    bool readOneScore();
    bool readTwoScore();
    bool readImages();
    bool readGuitarSymbols();
    bool readNothing() { return true; }

    void writeLabel(const QString &name);
    void writeScore(const QString &name);
    bool readLabel(const QString &name);
    bool readScore(const QString &name);
    QLabel *label(const QString &name) const;
    TNotation *score(const QString &name) const;

    QStringList m_names;
    QMap<QString, QPair<Writer, Reader>> m_handlers;
    TResultPageMobile *m_page;
    QXmlStreamReader m_reader;
    QXmlStreamWriter m_writer;
    QString m_version;
    QString m_imageError;
};

void saveResultPageXml(TResultPageMobile *page, QByteArray &bytes);
[[nodiscard]] bool loadResultPageXml(TTaskResult &result, TResultPageMobile *page, const QByteArray &bytes);
