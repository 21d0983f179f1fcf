/*
 * Maps the element-tree reader and writer calls onto nested JSON objects, each side keeping a
 * stack of open elements. The writer pushes an object per started element; ending it moves the
 * object into its parent's children array, or makes it the root when no parent is open. The reader
 * pushes the top object, lists each object's non-reserved keys as attributes, and walks the
 * children array by an index kept per open element. End-of-children, readEndElement, text reads
 * and skipCurrentElement each pop one level, and the first structural error waits for
 * finishDocument.
 */
#include "notation/notationjson.h"

#include <QCoreApplication>
#include <QJsonValue>

#include <cmath>

namespace {

const QString nameKey = QStringLiteral("$");
const QString childrenKey = QStringLiteral("zzz");
const QString cdataKey = QStringLiteral("CDATA");
const QString charactersKey = QStringLiteral("characters");

bool isReservedKey(const QString &key)
{
    return key == nameKey || key == childrenKey || key == cdataKey || key == charactersKey;
}

} // namespace

// ---- writer -------------------------------------------------------------------------------------

void TNotationJsonWriter::startDocument(const QString &, bool)
{
    // Clearing both lets one writer produce several documents in turn.
    m_open.clear();
    m_root = QJsonObject();
}

void TNotationJsonWriter::startElement(const QString &name)
{
    Open element;
    element.object.insert(nameKey, name);
    m_open.append(element);
}

void TNotationJsonWriter::emptyElement(const QString &name)
{
    // The element stays open until endEmptyElement, which ends it like any element without
    // children.
    startElement(name);
}

void TNotationJsonWriter::attribute(const QString &name, const QString &value)
{
    // An attribute with no open element is dropped.
    if (!m_open.isEmpty())
        m_open.last().object.insert(name, value);
}

void TNotationJsonWriter::endEmptyElement()
{
    endElement(false);
}

void TNotationJsonWriter::endElement(bool keepEmptyChildren)
{
    if (m_open.isEmpty())
        return;
    Open element = m_open.takeLast();
    // The top element always gets its "zzz" array, even an empty one; inner elements get one only
    // when they have children or keepEmptyChildren is set.
    if (m_open.isEmpty()) {
        element.object.insert(childrenKey, element.children);
        m_root = element.object;
        return;
    }
    if (!element.children.isEmpty() || keepEmptyChildren)
        element.object.insert(childrenKey, element.children);
    // Children finish before their parent, so each lands in its parent's array in document order.
    m_open.last().children.append(element.object);
}

void TNotationJsonWriter::endDocument()
{
}

void TNotationJsonWriter::textElement(const QString &name, const QString &text)
{
    startElement(name);
    m_open.last().object.insert(charactersKey, text);
    endElement(false);
}

void TNotationJsonWriter::appendText(const QString &key, const QString &text)
{
    if (m_open.isEmpty())
        return;
    QJsonObject &object = m_open.last().object;
    // A missing key reads as an empty string, so successive calls concatenate: "ab" then "c"
    // stores "abc".
    object.insert(key, object.value(key).toString() + text);
}

void TNotationJsonWriter::cdata(const QString &text)
{
    appendText(cdataKey, text);
}

void TNotationJsonWriter::characters(const QString &text)
{
    appendText(charactersKey, text);
}

void TNotationJsonWriter::boolAttribute(const QString &name, bool value, bool defaultValue)
{
    // A value equal to its default writes nothing; the same holds for intAttribute and
    // intTextElement.
    if (value != defaultValue && !m_open.isEmpty())
        m_open.last().object.insert(name, value);
}

void TNotationJsonWriter::intAttribute(const QString &name, int value, int defaultValue)
{
    if (value != defaultValue && !m_open.isEmpty())
        m_open.last().object.insert(name, value);
}

void TNotationJsonWriter::intTextElement(const QString &name, int value, int defaultValue)
{
    if (value == defaultValue)
        return;
    startElement(name);
    // The number is stored as a JSON number and read back in decimal through valueText.
    m_open.last().object.insert(charactersKey, value);
    endElement(false);
}

// ---- reader -------------------------------------------------------------------------------------

TNotationJsonReader::TNotationJsonReader(const QJsonObject &top) : m_top(top) {}

bool TNotationJsonReader::valueText(const QJsonValue &value, QString &text)
{
    switch (value.type()) {
    case QJsonValue::String:
        text = value.toString();
        return true;
    case QJsonValue::Bool:
        text = value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
        return true;
    case QJsonValue::Double: {
        // Integers in decimal: six significant digits would turn a chord number of a million into
        // "1e+06", which no integer attribute accepts.
        const double v = value.toDouble();
        // The bound keeps the qint64 cast in range. For example, 1000000.0 becomes "1000000" and
        // 2.5 falls through to "2.5".
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9007199254740992.0)
            text = QString::number(qint64(v));
        else
            text = QString::number(v, 'g', 6);
        return true;
    }
    // Null, array and object values give false with empty text.
    default:
        text.clear();
        return false;
    }
}

void TNotationJsonReader::open(const QJsonObject &object)
{
    Open element;
    element.object = object;
    // QJsonObject keeps its keys sorted, which is the attribute order.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        if (!isReservedKey(it.key()))
            element.attributes << it.key();
    m_open.append(element);
}

int TNotationJsonReader::attributeCount() const
{
    return m_open.isEmpty() ? 0 : m_open.last().attributes.size();
}

void TNotationJsonReader::attribute(int index, QString &name, QString &value) const
{
    name.clear();
    value.clear();
    if (m_open.isEmpty() || index < 0 || index >= m_open.last().attributes.size())
        return;
    name = m_open.last().attributes.at(index);
    // A value of another type gives the message itself as the attribute's value, so the caller's
    // parse of it fails.
    if (!valueText(m_open.last().object.value(name), value))
        value = QStringLiteral("Unexpected JSON type for attribute ") + name;
}

QString TNotationJsonReader::readEndElement(const QString &name)
{
    if (m_open.isEmpty())
        return QString();
    const QJsonArray children = m_open.last().object.value(childrenKey).toArray();
    // Any child at all in the array makes this an error naming the first child, and the element
    // stays open.
    if (!children.isEmpty())
        return QCoreApplication::translate("TNotationJsonReader", "Unexpected %1 sub element name %2")
            .arg(name, children.first().toObject().value(nameKey).toString());
    m_open.removeLast();
    return QString();
}

QString TNotationJsonReader::takeMember(const QString &key)
{
    if (m_open.isEmpty())
        return QString();
    QString text;
    // A missing or unconvertible member leaves text empty.
    valueText(m_open.last().object.value(key), text);
    // The element is read to its end, as the XML reader's text reads are.
    m_open.removeLast();
    return text;
}

QString TNotationJsonReader::readCData()
{
    return takeMember(cdataKey);
}

QString TNotationJsonReader::readElementText()
{
    return takeMember(charactersKey);
}

bool TNotationJsonReader::readNextStartElement(QString &name)
{
    if (m_open.isEmpty())
        return false;
    Open &current = m_open.last();
    const QJsonArray children = current.object.value(childrenKey).toArray();
    // With two children, the first two calls return true and the third pops this element and
    // returns false.
    if (current.nextChild >= children.size()) {
        // The element's end: the caller's loop is over and its parent reads on.
        m_open.removeLast();
        return false;
    }
    const QJsonValue child = children.at(current.nextChild++);
    // Only the first such error is kept. An empty object is opened under the name "zzz[i]", so the
    // caller's loop meets an element with no attributes or children and goes on.
    if (!child.isObject()) {
        if (m_error.isEmpty())
            m_error = QCoreApplication::translate("TNotationJsonReader",
                                                  "Element %1 holds a child that is not an object")
                          .arg(current.object.value(nameKey).toString());
        name = QStringLiteral("zzz[%1]").arg(current.nextChild - 1);
        open(QJsonObject());
        return true;
    }
    name = child.toObject().value(nameKey).toString();
    open(child.toObject());
    return true;
}

QString TNotationJsonReader::readTopElement(const QString &name)
{
    // This drops whatever stack an earlier read left behind.
    m_open.clear();
    const QString found = m_top.value(nameKey).toString();
    // On a name mismatch nothing is opened, and the message carries both names.
    if (found != name)
        return QStringLiteral("Top element is not %1, but '%2'").arg(name, found);
    open(m_top);
    return QString();
}

void TNotationJsonReader::skipCurrentElement()
{
    // Nothing to read past in an object tree; the element is done with.
    if (!m_open.isEmpty())
        m_open.removeLast();
}
