#pragma once
// An exchange document as the import holds it: a tree of nodes read by a streaming reader with caps
// (file size, nesting depth, nodes of every kind, attributes per element, value length), no document
// type and no entities beyond those XML predefines. Every cap refuses the file with a message that
// names it; no real file comes near one. Every node that is not an element (comment, processing instruction,
// character data other than blanks) is kept, so that the import can refuse it where it stands.
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

#include <vector>

class QDomDocument;

namespace exchange {

struct TReadLimits
{
    qint64 maxFileBytes = qint64(64) * 1024 * 1024;
    // The deepest legal nesting (older files: root, syllabus, level, settings row, its rows, their
    // relations) is 6.
    int maxDepth = 8;
    // Elements, text, comments and processing instructions, wherever they stand.
    int maxNodes = 1000000;
    // The widest table of the schema has fewer than a hundred columns.
    int maxAttributes = 1000;
    // The longest text column of the schema.
    int maxValueLength = 32765;
    // Rows one file imports (identical repeats written once count once): each is a statement in
    // the document's one transaction, a fraction of a millisecond apiece. A transfer, which the
    // program builds itself from an older database, has no such cap.
    int maxRows = 50000;

    // The file size from the program settings, the rest as above.
    static TReadLimits fromSettings();
};

class TExchangeNode
{
public:
    bool isElement = true;
    // The tag of an element; for any other node a description ("#comment", "#text" ...).
    QString name;
    QVector<QPair<QString, QString>> attributes;
    std::vector<TExchangeNode> children;
    // Attributes whose values the import has set or remapped itself: the row writer leaves them
    // as they are, and remaps every other reference.
    QSet<QString> settled;
    qint64 line = 0;

    bool hasAttribute(const QString &attributeName) const;
    QString attribute(const QString &attributeName, const QString &defaultValue = QString()) const;
    // Decimal integer; a missing attribute gives the default, text that is no number 0.
    int intAttribute(const QString &attributeName, int defaultValue = 0) const;
    void setAttribute(const QString &attributeName, const QString &value);
    void setAttribute(const QString &attributeName, int value) { setAttribute(attributeName, QString::number(value)); }
    // Sets the value and marks the attribute settled.
    void settle(const QString &attributeName, const QString &value);
    void settle(const QString &attributeName, int value) { settle(attributeName, QString::number(value)); }
    void removeAttribute(const QString &attributeName);
    bool hasChildNodes() const { return !children.empty(); }
    int childCount() const { return int(children.size()); }
    // Element, attribute names and values (sorted by name) and children, for comparing repeats.
    QString canonicalText() const;
    // A child element with the tag, appended.
    TExchangeNode &appendChild(const QString &tag);
};

// Reads a file in plain or scrambled form (told apart by its first byte) into the root element.
// Returns an empty text, or what is wrong with the file.
QString readExchangeFile(const QString &fileName, const TReadLimits &limits, TExchangeNode &root);
// The same from the bytes of a file.
QString readExchangeBytes(const QByteArray &fileBytes, const TReadLimits &limits, TExchangeNode &root);
// A document built in memory (the transfer's), under the same caps.
QString readExchangeDom(const QDomDocument &document, const TReadLimits &limits, TExchangeNode &root);

} // namespace exchange
