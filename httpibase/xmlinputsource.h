#pragma once
// Reading the tunnel's reply bodies: a fast DOM builder over QXmlStreamReader (whitespace-only text
// kept, no namespace processing) and the input policy of the round trip: pending events run every
// 1000 characters, so a Cancel click is seen during a long parse, and the parse ends once the request
// has failed.
#include <QByteArray>
#include <QDomDocument>
#include <QEventLoop>

class QXmlStreamReader;

namespace THttpIBase {

class Driver;

class TXmlInputSource
{
public:
    TXmlInputSource(const Driver *driver, QEventLoop::ProcessEventsFlags flags);
    // Called as the reader advances; false when the parse must stop (the request failed meanwhile).
    bool advance(qint64 characterOffset);

private:
    qint64 m_counter = 0;
    const Driver *m_driver;
    QEventLoop::ProcessEventsFlags m_flags;
};

// Parses a reply body into `document`. With `rootOnly` only the document element, its attributes and
// its own text are built and the parse stops at the root's first child element (the select reader
// streams the rest). `driver` may be null (no event processing, no cancelling).
bool parseReply(const QByteArray &data, QDomDocument &document, const Driver *driver, QString *errorMessage,
                int *errorLine, bool rootOnly = false);

} // namespace THttpIBase
