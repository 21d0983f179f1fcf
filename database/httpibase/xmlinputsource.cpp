/*
 * Parses tunnel reply bodies into DOM documents through an input source. While a driver is set,
 * the source runs pending events with the driver's wait flags every 1000 characters. It stops
 * reading as soon as the driver's pending result is no longer OK.
 */
#include "database/httpibase/xmlinputsource.h"

#include "database/httpibase/driver.h"

#include <QCoreApplication>
#include <QXmlSimpleReader>

namespace THttpIBase {

TXmlInputSource::TXmlInputSource(const Driver *driver, QEventLoop::ProcessEventsFlags flags)
    : m_driver(driver), m_flags(flags)
{
}

QChar TXmlInputSource::next()
{
    ++m_counter;
    if (m_driver) {
        if (m_counter % 1000 == 0)
            QCoreApplication::processEvents(m_flags);
        // Returning EndOfDocument cuts the input short, so the parser stops at this character
        // instead of reading the rest of the reply.
        if (!m_driver->pendingResult().isOk())
            return QChar(QXmlInputSource::EndOfDocument);
    }
    return QXmlInputSource::next();
}

bool parseReply(const QByteArray &data, QDomDocument &document, const Driver *driver, QString *errorMessage,
                int *errorLine)
{
    TXmlInputSource source(driver, driver ? driver->waitFlags() : QEventLoop::AllEvents);
    source.setData(data);
    QXmlSimpleReader reader;
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), false);
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), true);
    // A value of blanks only is a value: keep whitespace-only text.
    reader.setFeature(QStringLiteral("http://qt-project.org/xml/features/report-whitespace-only-CharData"), true);
    int column = 0;
    return document.setContent(&source, &reader, errorMessage, errorLine, &column);
}

} // namespace THttpIBase
