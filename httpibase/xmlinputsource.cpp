/*
 * Builds a QDomDocument from a reply body with QXmlStreamReader, reading it token by token while
 * TXmlInputSource checks the driver after each token. The input source runs pending events each
 * time the reader crosses a 1000-character boundary and stops the parse once the driver's pending
 * result is no longer ok. parseReply keeps a current node and a depth, appends each start element
 * under the current node (the first one directly to the document), and decides about
 * whitespace-only text only when the next token arrives. With rootOnly, building stops at the
 * first element below the root.
 */
#include "httpibase/xmlinputsource.h"

#include "httpibase/driver.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace THttpIBase {

TXmlInputSource::TXmlInputSource(const Driver *driver, QEventLoop::ProcessEventsFlags flags)
    : m_driver(driver), m_flags(flags)
{
}

// With no driver the parse is never stopped and no events run.
bool TXmlInputSource::advance(qint64 characterOffset)
{
    if (!m_driver)
        return true;
    // Events run when the offset crosses a multiple of 1000, e.g. from 1980 to 2010 (1 to 2), but
    // not from 2010 to 2990.
    if (characterOffset / 1000 != m_counter / 1000)
        QCoreApplication::processEvents(m_flags);
    m_counter = characterOffset;
    // A request that failed while events ran (e.g. after a cancel) stops the parse on the next
    // token.
    return m_driver->pendingResult().isOk();
}

bool parseReply(const QByteArray &data, QDomDocument &document, const Driver *driver, QString *errorMessage,
                int *errorLine, bool rootOnly)
{
    document.clear();
    // Without a driver the flags are never used, since advance returns before processing events.
    TXmlInputSource source(driver, driver ? driver->waitFlags() : QEventLoop::AllEvents);
    QXmlStreamReader reader(data);
    // Names are taken as written, so a prefixed name such as "a:b" stays a qualified name on the
    // element.
    reader.setNamespaceProcessing(false);
    // The document's own node exists only after its first createElement: the root is appended to the
    // document directly.
    QDomNode current;
    int depth = 0;
    // Blanks between elements only lay the document out; blanks that are an element's whole text are
    // a value. So whitespace is kept back until the next token shows which it is.
    QString pendingBlanks;
    bool havePendingBlanks = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The check runs after every token, including the last, so a cancel is reported as "parse
        // stopped" with the reader's line.
        if (!source.advance(reader.characterOffset())) {
            if (errorMessage)
                *errorMessage = QStringLiteral("parse stopped");
            if (errorLine)
                *errorLine = int(reader.lineNumber());
            return false;
        }
        switch (token) {
        case QXmlStreamReader::StartElement: {
            havePendingBlanks = false;
            ++depth;
            // The document then holds the root, its attributes and any text read before that
            // child; the child itself is never built.
            if (rootOnly && depth > 1)
                return true; // the caller reads the children itself
            QDomElement element = document.createElement(reader.qualifiedName().toString());
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &a : attributes)
                element.setAttribute(a.qualifiedName().toString(), a.value().toString());
            // The first element must be appended to the document itself, since current is still a
            // null node at that point.
            if (depth == 1)
                document.appendChild(element);
            else
                current.appendChild(element);
            current = element;
            break;
        }
        case QXmlStreamReader::EndElement:
            // Whitespace right before an end tag is kept, e.g. "<v>  </v>" gives v a text node of
            // two blanks.
            if (havePendingBlanks) {
                current.appendChild(document.createTextNode(pendingBlanks));
                havePendingBlanks = false;
            }
            --depth;
            current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            if (depth > 0) {
                // Whitespace in a CDATA section is never held back and is added at once as CDATA.
                if (reader.isWhitespace() && !reader.isCDATA()) {
                    if (havePendingBlanks)
                        pendingBlanks += reader.text();
                    else
                        pendingBlanks = reader.text().toString();
                    havePendingBlanks = true;
                    break;
                }
                // Held-back blanks are flushed first so that text split over several tokens keeps
                // its order, e.g. "  x" stays "  x".
                if (havePendingBlanks) {
                    current.appendChild(document.createTextNode(pendingBlanks));
                    havePendingBlanks = false;
                }
                if (reader.isCDATA())
                    current.appendChild(document.createCDATASection(reader.text().toString()));
                else
                    current.appendChild(document.createTextNode(reader.text().toString()));
            }
            break;
        default:
            break;
        }
    }
    // Errors from malformed input surface only after the loop, with the reader's message and line.
    if (reader.hasError()) {
        if (errorMessage)
            *errorMessage = reader.errorString();
        if (errorLine)
            *errorLine = int(reader.lineNumber());
        return false;
    }
    return true;
}

} // namespace THttpIBase
