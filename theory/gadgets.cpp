/*
 * Converts between JSON and the Qt properties of objects and gadgets through their meta-objects.
 * Going out, each readable property is read and turned into JSON by variantToJson. Coming in, each
 * member is matched to a property by name and written when convertsFromJson can bring it to that
 * property's type. Members with no matching writable property, and values that fit no type, are
 * skipped without error, so a partial JSON object leaves the other properties as they were.
 */
#include "theory/gadgets.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMetaProperty>
#include <QUuid>

namespace gadgets_detail {

// Tries plain QVariant conversion first, then, for enum properties, a number or a key name; e.g.
// the key "npStart" of an enumerator like TDuration::NotationPosition gives 2. Returns false and
// leaves out untouched when neither works.
bool convertsFromJson(const QVariant &source, const QMetaProperty &property, QVariant &out)
{
    const int type = property.userType();
    QVariant converted = source;
    // The conversion runs on a copy because a failed convert leaves the variant null; that is why
    // the enum branch below reads source.
    if (converted.userType() == type || converted.convert(type)) {
        out = converted;
        return true;
    }
    // Enumerations arrive as numbers or names.
    if (property.isEnumType()) {
        const QMetaEnum e = property.enumerator();
        bool ok = false;
        int v = source.toInt(&ok);
        if (!ok && source.userType() == QMetaType::QString)
            v = e.keyToValue(source.toString().toLatin1().constData(), &ok);
        if (ok) {
            out = QVariant(v);
            return true;
        }
    }
    return false;
}

} // namespace gadgets_detail

// Returns Null for a value with no JSON form. The callers drop Null members, so such properties
// are left out of the result.
QJsonValue variantToJson(const QVariant &value)
{
    const int type = value.userType();
    if (type == QMetaType::QJsonObject || type == QMetaType::QJsonArray || type == QMetaType::QJsonValue)
        return value.toJsonValue();
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QDateTime:
    case QMetaType::QUuid:
    case QMetaType::QUrl:
        return QJsonValue::fromVariant(value);
    default:
        break;
    }
    if (value.canConvert<QJsonValue>())
        return value.value<QJsonValue>();
    // Enumerations of gadgets convert to their number.
    if (QMetaType::typeFlags(type) & QMetaType::IsEnumeration) {
        bool ok = false;
        const int v = value.toInt(&ok);
        if (ok)
            return QJsonValue(v);
    }
    return QJsonValue(QJsonValue::Null);
}

QJsonValue objectToJson(const QObject *object, const QStringList &excluded)
{
    if (!object)
        return QJsonValue(QJsonValue::Null);
    QJsonObject json;
    const QMetaObject *meta = object->metaObject();
    // propertyCount includes inherited properties, so QObject's own objectName is written too
    // unless it is excluded.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (!p.isReadable() || excluded.contains(QLatin1String(p.name())))
            continue;
        const QJsonValue v = variantToJson(p.read(object));
        if (!v.isNull())
            json.insert(QLatin1String(p.name()), v);
    }
    return json;
}

QJsonValue gadgetToJson(const void *gadget, const QMetaObject &metaObject, const QStringList &excluded)
{
    if (!gadget)
        return QJsonValue(QJsonValue::Null);
    QJsonObject json;
    for (int i = 0; i < metaObject.propertyCount(); ++i) {
        const QMetaProperty p = metaObject.property(i);
        if (!p.isReadable() || excluded.contains(QLatin1String(p.name())))
            continue;
        const QJsonValue v = variantToJson(p.readOnGadget(gadget));
        if (!v.isNull())
            json.insert(QLatin1String(p.name()), v);
    }
    return json;
}

void jsonToObject(const QJsonValue &json, QObject *object)
{
    if (!object || !json.isObject())
        return;
    const QJsonObject members = json.toObject();
    const QMetaObject *meta = object->metaObject();
    // Keys are matched as Latin-1 against property names, and unknown keys are ignored.
    for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
        const int index = meta->indexOfProperty(it.key().toLatin1().constData());
        if (index < 0)
            continue;
        const QMetaProperty p = meta->property(index);
        if (!p.isWritable())
            continue;
        QVariant value;
        // The first try uses the member's plain Qt form (an object becomes a QVariantMap, an array
        // a QVariantList). The second passes the QJsonValue itself, for properties that take a
        // JSON type or convert from one.
        if (gadgets_detail::convertsFromJson(it.value().toVariant(), p, value))
            p.write(object, value);
        else if (gadgets_detail::convertsFromJson(QVariant::fromValue(it.value()), p, value))
            p.write(object, value);
    }
}

// Follows the same steps as jsonToObject, but reads properties from the given meta-object and
// writes through writeOnGadget, because a gadget has no metaObject() of its own.
void jsonToGadget(const QJsonValue &json, void *gadget, const QMetaObject &metaObject)
{
    if (!gadget || !json.isObject())
        return;
    const QJsonObject members = json.toObject();
    for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
        const int index = metaObject.indexOfProperty(it.key().toLatin1().constData());
        if (index < 0)
            continue;
        const QMetaProperty p = metaObject.property(index);
        if (!p.isWritable())
            continue;
        QVariant value;
        if (gadgets_detail::convertsFromJson(it.value().toVariant(), p, value))
            p.writeOnGadget(gadget, value);
        else if (gadgets_detail::convertsFromJson(QVariant::fromValue(it.value()), p, value))
            p.writeOnGadget(gadget, value);
    }
}
