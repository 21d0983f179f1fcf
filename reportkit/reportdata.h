#pragma once
// A typed report value with an id: the base of every item's data record and of report variables.
#include <QString>
#include <QVariant>

class RKReportData
{
public:
    // Kinds of value; their lower-case names ("txt", "num", ...) are what definitions write.
    enum DataType { Text = 0, Number = 1, Date = 2, DateTime = 3, Time = 4, Bool = 5, Image = 6, Custom = 7 };

    RKReportData() = default;
    explicit RKReportData(int dataType) : m_dataType(dataType) {}
    RKReportData(const QString &id, const QVariant &value, int dataType);

    QVariant value() const { return m_value; }
    QVariant &valueRef() { return m_value; }
    const QVariant &valueRef() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    void setValue(const QVariant &value, int dataType)
    {
        m_value = value;
        m_dataType = dataType;
    }

    int dataType() const { return m_dataType; }
    void setDataType(int dataType) { m_dataType = dataType; }
    // "cust" for any code outside 0-6.
    QString dataTypeName() const;
    // Case-insensitive; a name outside the table leaves the type as it was.
    void setDataTypeName(const QString &name);

    QString id() const { return m_id; }
    // The id "%" draws a fresh random 5-character id, so items and variables written with it are unique.
    void setId(const QString &id);

private:
    QVariant m_value;
    int m_dataType = Custom;
    QString m_id = QStringLiteral("0");
};
