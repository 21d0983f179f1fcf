/*
 * Reads an exchange file into a TExchangeNode tree, from a file, a byte array or a parsed DOM,
 * under limits on size, depth, node count, attribute count and value length. File and byte input
 * go in 256 KiB pieces through StreamingParser. The first byte decides whether the pieces are hex
 * text to be unscrambled by HexDecoder; AttributeScanner then checks each piece before
 * QXmlStreamReader sees it, and TreeBuilder turns the reader's tokens into nodes. DOM input is
 * walked by convertDom under the same limits. Each reader clears the root first and again on any
 * error, so callers get a whole tree or an empty one.
 */
#include "exchange/exchangedocument.h"

#include "core/programsettings.h"
#include "core/scrambler.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>

namespace exchange {

// A setting of 20 gives 20 * 1024 * 1024 = 20971520 bytes; the cast to qint64 comes before the
// multiplication so large settings do not overflow int. A missing settings object or a value of 0
// or below keeps the default.
TReadLimits TReadLimits::fromSettings()
{
    TReadLimits limits;
    if (const TProgramSettings *settings = TProgramSettings::instance())
        if (settings->exchangeFileSizeLimitMiB > 0)
            limits.maxFileBytes = qint64(settings->exchangeFileSizeLimitMiB) * 1024 * 1024;
    return limits;
}

// ---------------------------------------------------------------------------------------------
// Nodes

bool TExchangeNode::hasAttribute(const QString &attributeName) const
{
    // The search is linear, and the first attribute with the name wins, as in attribute and
    // intAttribute.
    for (const auto &a : attributes)
        if (a.first == attributeName)
            return true;
    return false;
}

QString TExchangeNode::attribute(const QString &attributeName, const QString &defaultValue) const
{
    for (const auto &a : attributes)
        if (a.first == attributeName)
            return a.second;
    return defaultValue;
}

int TExchangeNode::intAttribute(const QString &attributeName, int defaultValue) const
{
    for (const auto &a : attributes)
        if (a.first == attributeName)
            return a.second.toInt();
    return defaultValue;
}

void TExchangeNode::setAttribute(const QString &attributeName, const QString &value)
{
    // An existing attribute keeps its position; a new one is appended at the end.
    for (auto &a : attributes) {
        if (a.first == attributeName) {
            a.second = value;
            return;
        }
    }
    attributes.append({attributeName, value});
}

void TExchangeNode::settle(const QString &attributeName, const QString &value)
{
    setAttribute(attributeName, value);
    // settled records which attributes were set this way; removeAttribute clears the mark together
    // with the value.
    settled.insert(attributeName);
}

void TExchangeNode::removeAttribute(const QString &attributeName)
{
    // Only the first attribute with the name is removed.
    for (int i = 0; i < attributes.size(); ++i) {
        if (attributes.at(i).first == attributeName) {
            attributes.remove(i);
            break;
        }
    }
    settled.remove(attributeName);
}

// Builds a text that compares trees regardless of attribute order. Attributes are sorted by name
// and then value, and the control characters 0x1f, 0x1e and 0x1d separate attributes, end the
// attributes and end the node. Element "a" with b="1" and no children gives "a\x1fb=1\x1e\x1d".
// Non-element names get a further "#", so "#text" becomes "##text". Line numbers and settled marks
// are left out.
QString TExchangeNode::canonicalText() const
{
    QString text = isElement ? name : QStringLiteral("#") + name;
    QVector<QPair<QString, QString>> sorted = attributes;
    std::sort(sorted.begin(), sorted.end());
    for (const auto &a : qAsConst(sorted)) {
        text += QLatin1Char('\x1f') + a.first + QLatin1Char('=') + a.second;
    }
    text += QLatin1Char('\x1e');
    for (const TExchangeNode &child : children)
        text += child.canonicalText();
    text += QLatin1Char('\x1d');
    return text;
}

TExchangeNode &TExchangeNode::appendChild(const QString &tag)
{
    children.emplace_back();
    TExchangeNode &child = children.back();
    child.name = tag;
    // The child takes the parent's line because it has no position of its own in the file.
    child.line = line;
    return child;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

QString tr(const char *text)
{
    // Messages use the "TXmlImport" context so they share the importer's translations.
    return QCoreApplication::translate("TXmlImport", text);
}

QString doctypeRefused()
{
    return tr("An exchange file may not contain a document type declaration.");
}

QString tooDeep(const TReadLimits &limits, qint64 line)
{
    return tr("LoadFile: The XML is nested deeper than %1 levels (line %2).").arg(limits.maxDepth).arg(line);
}

QString tooMany(const TReadLimits &limits)
{
    return tr("LoadFile: The file holds more than %1 nodes (elements, texts, comments and processing instructions).")
        .arg(limits.maxNodes);
}

QString tooManyAttributes(const TReadLimits &limits, qint64 line)
{
    return tr("LoadFile: An element on line %1 has more than %2 attributes.").arg(line).arg(limits.maxAttributes);
}

QString tooLong(const TReadLimits &limits, qint64 line)
{
    return tr("LoadFile: A value on line %1 is longer than %2 characters.").arg(line).arg(limits.maxValueLength);
}

// Hexadecimal text to bytes XORed with the exchange key, a piece at a time; every character that
// is not a hexadecimal digit is skipped.
class HexDecoder
{
public:
    // m_high keeps a pending high digit between calls and m_count runs over the whole file, so a
    // byte split across pieces decodes the same as an unsplit one. "4" followed later by "1" forms
    // the byte 0x41, which is then XORed with key byte m_count modulo the key length.
    QByteArray decode(const QByteArray &piece)
    {
        const QByteArray &key = exchangeKey();
        QByteArray out;
        out.reserve(piece.size() / 2 + 1);
        for (const char c : piece) {
            int v = -1;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            if (v < 0)
                continue;
            if (m_high < 0) {
                m_high = v;
                continue;
            }
            const char byte = char((m_high << 4) | v);
            m_high = -1;
            out.append(char(byte ^ key.at(int(m_count % key.size()))));
            ++m_count;
        }
        return out;
    }

    // Whether the text read so far ends in half a byte.
    bool halfByte() const { return m_high >= 0; }

private:
    int m_high = -1;
    qint64 m_count = 0;
};

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads the text ahead of the XML reader and counts the attributes of each start tag: the reader
// compares every attribute of an element with all those before it, so that one element of a
// hundred thousand attributes would cost minutes. Comments, processing instructions, character data
// sections and declarations are passed over; NUL bytes are skipped, which keeps the markup of
// UTF-16 text in view.
class AttributeScanner
{
public:
    // The limits are held by reference and must outlive the scanner, as they must for TreeBuilder
    // and StreamingParser.
    explicit AttributeScanner(const TReadLimits &limits) : m_limits(limits) {}

    // An empty text, or the refusal.
    QString scan(const QByteArray &piece)
    {
        // State lives in members, so a tag split across pieces is scanned as one. NULs are skipped
        // before m_last is updated, so UTF-16 "-\0-\0>\0" still closes a comment.
        for (const char c : piece) {
            if (c == '\0')
                continue;
            if (c == '\n')
                ++m_line;
            switch (m_state) {
            case Text:
                if (c == '<')
                    m_state = Open;
                break;
            case Open:
                if (c == '!') {
                    m_state = Bang;
                } else if (c == '?') {
                    m_state = Instruction;
                } else if (c == '/') {
                    m_state = EndTag;
                } else {
                    m_state = Tag;
                    // Each new start tag restarts the count.
                    m_attributes = 0;
                }
                break;
            case Bang:
                // "<!-" begins a comment, "<![" a character data section, and anything else, such
                // as a DOCTYPE, a declaration that ends at the next ">".
                m_state = c == '-' ? Comment : c == '[' ? CData : Declaration;
                break;
            case Tag:
                if (c == '"' || c == '\'') {
                    m_quote = c;
                    m_state = Quoted;
                } else if (c == '=') {
                    if (++m_attributes > m_limits.maxAttributes)
                        return tooManyAttributes(m_limits, m_line);
                } else if (c == '>') {
                    m_state = Text;
                }
                break;
            case Quoted:
                if (c == m_quote)
                    m_state = Tag;
                break;
            case EndTag:
            case Declaration:
                if (c == '>')
                    m_state = Text;
                break;
            case Comment:
                if (c == '>' && m_last == '-' && m_beforeLast == '-')
                    m_state = Text;
                break;
            case Instruction:
                if (c == '>' && m_last == '?')
                    m_state = Text;
                break;
            case CData:
                if (c == '>' && m_last == ']' && m_beforeLast == ']')
                    m_state = Text;
                break;
            }
            m_beforeLast = m_last;
            m_last = c;
        }
        return QString();
    }

private:
    enum State { Text, Open, Bang, Tag, Quoted, EndTag, Declaration, Comment, Instruction, CData };

    const TReadLimits &m_limits;
    State m_state = Text;
    char m_quote = 0;
    char m_last = 0;
    char m_beforeLast = 0;
    int m_attributes = 0;
    qint64 m_line = 1;
};

// Builds the tree from the reader's tokens as data arrives.
class TreeBuilder
{
public:
    // The builder writes into the caller's root. m_stack holds the path of open elements from the
    // root to the current one.
    TreeBuilder(const TReadLimits &limits, TExchangeNode &root) : m_limits(limits), m_root(root) {}

    // Reads the tokens available; an empty text when all is well so far.
    QString pump(QXmlStreamReader &reader)
    {
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            // A premature end only means the data so far runs out; reading resumes after the next
            // addData, and finish decides whether the end really came too soon.
            if (reader.hasError())
                return reader.error() == QXmlStreamReader::PrematureEndOfDocumentError ? QString() : parseError(reader);
            switch (token) {
            case QXmlStreamReader::DTD:
                return doctypeRefused();
            case QXmlStreamReader::StartElement: {
                // The depth includes the new element. With maxDepth 3, a new element is allowed
                // while two elements are open, and refused while three are open.
                if (int(m_stack.size()) + 1 > m_limits.maxDepth)
                    return tooDeep(m_limits, reader.lineNumber());
                if (++m_nodes > m_limits.maxNodes)
                    return tooMany(m_limits);
                TExchangeNode *node = nullptr;
                // The first start element fills the root itself rather than a child.
                if (m_stack.empty()) {
                    node = &m_root;
                } else {
                    TExchangeNode *parent = m_stack.back();
                    parent->children.emplace_back();
                    node = &parent->children.back();
                }
                // intern returns the stored copy of a repeated name, so nodes with the same tag or
                // attribute name share one string's data.
                node->name = intern(reader.name().toString());
                node->line = reader.lineNumber();
                const QXmlStreamAttributes attributes = reader.attributes();
                node->attributes.reserve(attributes.size());
                for (const QXmlStreamAttribute &a : attributes) {
                    if (a.value().size() > m_limits.maxValueLength)
                        return tooLong(m_limits, reader.lineNumber());
                    node->attributes.append({intern(a.qualifiedName().toString()), a.value().toString()});
                }
                m_stack.push_back(node);
                break;
            }
            case QXmlStreamReader::EndElement:
                m_stack.pop_back();
                // Closing the root marks the document complete for finish.
                if (m_stack.empty())
                    m_done = true;
                break;
            case QXmlStreamReader::Characters:
                // Whitespace-only text is neither counted nor stored.
                if (reader.isWhitespace())
                    break;
                if (++m_nodes > m_limits.maxNodes)
                    return tooMany(m_limits);
                // Only the kind and line of text, comment and instruction nodes are kept, never
                // their content; those outside the root are counted but not stored.
                if (!m_stack.empty())
                    appendOther(reader.isCDATA() ? QStringLiteral("#cdata-section") : QStringLiteral("#text"), reader);
                break;
            case QXmlStreamReader::Comment:
                // Counted outside the root too: the reader spends time on each.
                if (++m_nodes > m_limits.maxNodes)
                    return tooMany(m_limits);
                if (!m_stack.empty())
                    appendOther(QStringLiteral("#comment"), reader);
                break;
            case QXmlStreamReader::ProcessingInstruction:
                if (++m_nodes > m_limits.maxNodes)
                    return tooMany(m_limits);
                if (!m_stack.empty())
                    appendOther(QStringLiteral("#processing-instruction"), reader);
                break;
            case QXmlStreamReader::EntityReference:
                // Entity references are refused with the same message as a document type
                // declaration.
                return doctypeRefused();
            default:
                break;
            }
        }
        return QString();
    }

    QString finish(QXmlStreamReader &reader) const
    {
        // A document counts as complete only after its root element has closed.
        if (m_done)
            return QString();
        return parseError(reader);
    }

private:
    static QString parseError(const QXmlStreamReader &reader)
    {
        QString reason = reader.errorString();
        // The reader may give no error text at an unfinished end, so a fixed reason is used
        // instead.
        if (reason.isEmpty())
            reason = QStringLiteral("Premature end of document.");
        return tr("LoadFile: Unable to parse XML") + QLatin1Char('\n')
               + tr("Line %1, column %2: %3").arg(reader.lineNumber()).arg(reader.columnNumber()).arg(reason);
    }

    void appendOther(const QString &kind, const QXmlStreamReader &reader)
    {
        TExchangeNode *parent = m_stack.back();
        parent->children.emplace_back();
        TExchangeNode &node = parent->children.back();
        node.isElement = false;
        node.name = kind;
        node.line = reader.lineNumber();
    }

    QString intern(const QString &text)
    {
        auto it = m_names.constFind(text);
        if (it != m_names.constEnd())
            return *it;
        m_names.insert(text);
        return text;
    }

    const TReadLimits &m_limits;
    TExchangeNode &m_root;
    std::vector<TExchangeNode *> m_stack;
    QSet<QString> m_names;
    int m_nodes = 0;
    bool m_done = false;
};

QString sizeRefused(const TReadLimits &limits)
{
    // The limit is shown in whole MiB by integer division: 20971520 bytes shows as 20.
    return tr("LoadFile: The file is larger than %1 MiB.").arg(limits.maxFileBytes / (1024 * 1024));
}

// Feeds pieces of a file (first piece decides the form) to the builder.
class StreamingParser
{
public:
    StreamingParser(const TReadLimits &limits, TExchangeNode &root)
        : m_limits(limits), m_scanner(limits), m_builder(limits, root)
    {
        m_reader.setNamespaceProcessing(false);
    }

    QString add(const QByteArray &piece)
    {
        // Empty pieces change nothing, not even the choice of form made on the first byte.
        if (piece.isEmpty())
            return QString();
        // The running total enforces the limit on the bytes actually read, apart from the size
        // checks made before reading.
        m_total += piece.size();
        if (m_total > m_limits.maxFileBytes)
            return sizeRefused(m_limits);
        if (m_first) {
            m_first = false;
            // A piece starting with '3' marks the file as scrambled, and one starting with '<' or
            // a byte order mark leaves it plain; the choice holds for every later piece.
            m_scrambled = isHexDigit(piece.at(0));
        }
        // Scanner and reader both see the decoded XML, never the hex text.
        const QByteArray text = m_scrambled ? m_decoder.decode(piece) : piece;
        // Scanned before the reader sees it.
        const QString refused = m_scanner.scan(text);
        if (!refused.isEmpty())
            return refused;
        m_reader.addData(text);
        return m_builder.pump(m_reader);
    }

    QString finish()
    {
        // Zero bytes read gives its own message instead of a parser error.
        if (m_total == 0)
            return tr("LoadFile: Unable to parse XML") + QLatin1Char('\n') + tr("The file is empty.");
        // Refused like the program's own unscrambling refuses it, even when the whole bytes parse.
        if (m_scrambled && m_decoder.halfByte())
            return tr("LoadFile: Unable to read the scrambled file") + QLatin1Char('\n') + hexHalfByteMessage();
        // A half byte left at the end is refused before the builder is asked whether the root
        // closed.
        return m_builder.finish(m_reader);
    }

private:
    const TReadLimits &m_limits;
    AttributeScanner m_scanner;
    TreeBuilder m_builder;
    QXmlStreamReader m_reader;
    HexDecoder m_decoder;
    qint64 m_total = 0;
    bool m_first = true;
    bool m_scrambled = false;
};

void clearNode(TExchangeNode &root)
{
    // Assigning a new node resets the name, attributes, settled marks and children at once.
    root = TExchangeNode();
}

// Depth starts at 1 for the document element and counts that element and each non-blank child
// against maxNodes. Unlike the stream path, the attribute count is checked before any attribute is
// read, and names are not interned.
QString convertDom(const QDomNode &from, TExchangeNode &to, int depth, int &nodes, const TReadLimits &limits)
{
    if (depth > limits.maxDepth)
        return tooDeep(limits, from.lineNumber());
    if (++nodes > limits.maxNodes)
        return tooMany(limits);
    const QDomElement element = from.toElement();
    to.name = element.tagName();
    to.line = from.lineNumber();
    const QDomNamedNodeMap attributes = element.attributes();
    if (attributes.count() > limits.maxAttributes)
        return tooManyAttributes(limits, from.lineNumber());
    to.attributes.reserve(attributes.count());
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomNode a = attributes.item(i);
        if (a.nodeValue().size() > limits.maxValueLength)
            return tooLong(limits, from.lineNumber());
        to.attributes.append({a.nodeName(), a.nodeValue()});
    }
    for (QDomNode child = from.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement()) {
            to.children.emplace_back();
            const QString error = convertDom(child, to.children.back(), depth + 1, nodes, limits);
            if (!error.isEmpty())
                return error;
            continue;
        }
        // Whitespace-only text is skipped as in the stream path; character data sections are kept
        // even when blank.
        if (child.isText() && !child.isCDATASection() && child.nodeValue().trimmed().isEmpty())
            continue;
        if (++nodes > limits.maxNodes)
            return tooMany(limits);
        to.children.emplace_back();
        TExchangeNode &other = to.children.back();
        other.isElement = false;
        // Non-element children take their DOM node name, such as "#text" or "#comment", and keep
        // no content.
        other.name = child.nodeName();
        other.line = child.lineNumber();
    }
    return QString();
}

} // namespace

QString readExchangeFile(const QString &fileName, const TReadLimits &limits, TExchangeNode &root)
{
    clearNode(root);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return tr("LoadFile: Unable to open file");
    // The size is checked before any byte is read, so an oversized file is refused at once.
    if (file.size() > limits.maxFileBytes)
        return sizeRefused(limits);
    StreamingParser parser(limits, root);
    for (;;) {
        const QByteArray piece = file.read(256 * 1024);
        // An empty read ends the loop both at the end of the file and on a failure; the error
        // check below tells them apart.
        if (piece.isEmpty())
            break;
        const QString error = parser.add(piece);
        if (!error.isEmpty()) {
            clearNode(root);
            return error;
        }
    }
    if (file.error() != QFileDevice::NoError) {
        clearNode(root);
        return tr("LoadFile: Unable to read file") + QLatin1Char('\n') + file.errorString();
    }
    const QString error = parser.finish();
    if (!error.isEmpty())
        clearNode(root);
    return error;
}

QString readExchangeBytes(const QByteArray &fileBytes, const TReadLimits &limits, TExchangeNode &root)
{
    clearNode(root);
    if (fileBytes.size() > limits.maxFileBytes)
        return sizeRefused(limits);
    StreamingParser parser(limits, root);
    QString error;
    // The bytes are fed in the same 256 KiB pieces as a file, and the loop stops at the first
    // error.
    for (int at = 0; at < fileBytes.size() && error.isEmpty(); at += 256 * 1024)
        error = parser.add(fileBytes.mid(at, 256 * 1024));
    if (error.isEmpty())
        error = parser.finish();
    if (!error.isEmpty())
        clearNode(root);
    return error;
}

QString readExchangeDom(const QDomDocument &document, const TReadLimits &limits, TExchangeNode &root)
{
    clearNode(root);
    // A document type node without a name passes as no declaration.
    if (!document.doctype().isNull() && !document.doctype().name().isEmpty())
        return doctypeRefused();
    const QDomElement element = document.documentElement();
    if (element.isNull())
        return tr("LoadFile: Unable to parse XML") + QLatin1Char('\n') + tr("The document is empty.");
    int nodes = 0;
    // The document element fills root itself at depth 1, and nodes counts every converted node for
    // the limit.
    const QString error = convertDom(element, root, 1, nodes, limits);
    if (!error.isEmpty())
        clearNode(root);
    return error;
}

} // namespace exchange
