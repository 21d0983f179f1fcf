#pragma once
// Input source of the tunnel's reply parser: lets pending events run every 1000 characters (so a
// Cancel click is seen during a long parse) and ends the parse once the request has failed.
#include <QByteArray>
#include <QDomDocument>
#include <QEventLoop>
#include <QXmlInputSource>

namespace THttpIBase {

class Driver;

class TXmlInputSource : public QXmlInputSource
{
public:
    TXmlInputSource(const Driver *driver, QEventLoop::ProcessEventsFlags flags);
    QChar next() override;

private:
    qint32 m_counter = 0;
    const Driver *m_driver;
    QEventLoop::ProcessEventsFlags m_flags;
};

// Parses a reply body into `document` (no namespace processing, whitespace-only text kept).
// `driver` may be null (no event processing, no cancelling).
bool parseReply(const QByteArray &data, QDomDocument &document, const Driver *driver, QString *errorMessage,
                int *errorLine);

} // namespace THttpIBase
