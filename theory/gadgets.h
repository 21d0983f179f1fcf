#pragma once
// Value gadgets of no other home (the cadence filter) and the property-based JSON conversion of any
// gadget or object: members are exchanged by property name, so no code per type is needed.
#include "core/inttext.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QVariant>

// The cadence a question asks for: (cadType1, cadType2) is compared with the chord-number ids of the
// supplied cadences when useNames is false, else with the ids of the terminology (0 UK, 1 US performance
// authority, any other US authority). The cadence catalogue and its drill share this one class.
class TCadenceFilter
{
    Q_GADGET
    Q_PROPERTY(qint32 cadType1 READ getCadType1 WRITE setCadType1)
    Q_PROPERTY(qint32 cadType2 READ getCadType2 WRITE setCadType2)
    Q_PROPERTY(qint32 terminology READ getTerminology WRITE setTerminology)
    Q_PROPERTY(bool useMajor READ getUseMajor WRITE setUseMajor)
    Q_PROPERTY(bool useMelody READ getUseMelody WRITE setUseMelody)
    Q_PROPERTY(bool useNames READ getUseNames WRITE setUseNames)
public:
    qint32 getCadType1() const { return cadType1; }
    void setCadType1(qint32 v) { if (cadType1 != v) cadType1 = v; }
    qint32 getCadType2() const { return cadType2; }
    void setCadType2(qint32 v) { if (cadType2 != v) cadType2 = v; }
    qint32 getTerminology() const { return terminology; }
    void setTerminology(qint32 v) { if (terminology != v) terminology = v; }
    bool getUseMajor() const { return useMajor; }
    void setUseMajor(bool v) { if (useMajor != v) useMajor = v; }
    bool getUseMelody() const { return useMelody; }
    void setUseMelody(bool v) { if (useMelody != v) useMelody = v; }
    bool getUseNames() const { return useNames; }
    void setUseNames(bool v) { if (useNames != v) useNames = v; }

    bool operator==(const TCadenceFilter &o) const
    {
        return cadType1 == o.cadType1 && cadType2 == o.cadType2 && terminology == o.terminology
               && useMajor == o.useMajor && useMelody == o.useMelody && useNames == o.useNames;
    }
    bool operator!=(const TCadenceFilter &o) const { return !(*this == o); }

    qint32 cadType1 = 0;
    qint32 cadType2 = 0;
    qint32 terminology = 0;
    bool useMajor = true;
    bool useMelody = false;
    bool useNames = true;
};
Q_DECLARE_METATYPE(TCadenceFilter)

QJsonValue variantToJson(const QVariant &value);
// One member per readable property (by name), leaving out excluded names and null values.
QJsonValue objectToJson(const QObject *object, const QStringList &excluded = QStringList());
QJsonValue gadgetToJson(const void *gadget, const QMetaObject &metaObject,
                        const QStringList &excluded = QStringList());
template <typename T>
QJsonValue gadgetToJson(const T &gadget, const QStringList &excluded = QStringList())
{
    return gadgetToJson(&gadget, T::staticMetaObject, excluded);
}
// Writes every member that names a writable property and converts to its type; others are skipped.
void jsonToObject(const QJsonValue &json, QObject *object);
void jsonToGadget(const QJsonValue &json, void *gadget, const QMetaObject &metaObject);
template <typename T>
void jsonToGadget(const QJsonValue &json, T &gadget)
{
    jsonToGadget(json, &gadget, T::staticMetaObject);
}
