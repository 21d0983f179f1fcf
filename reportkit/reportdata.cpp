/*
 * Converts a value's numeric type code to and from its short lower-case name through one shared
 * table indexed by the code. It also assigns ids, replacing the placeholder id with a random one.
 */
#include "reportkit/reportdata.h"

#include "reportkit/reportutils.h"

#include <array>

namespace {
const std::array<const char *, 8> kTypeNames = {"txt", "num", "date", "datetime", "time", "bool", "img", "cust"};
}

RKReportData::RKReportData(const QString &id, const QVariant &value, int dataType)
{
    setId(id);
    setValue(value, dataType);
}

QString RKReportData::dataTypeName() const
{
    // A code outside the table, such as -1 or 9, is read as Custom, so the table index always
    // stays within its eight entries.
    const int code = m_dataType >= 0 && m_dataType < int(kTypeNames.size()) ? m_dataType : Custom;
    return QLatin1String(kTypeNames[size_t(code)]);
}

void RKReportData::setDataTypeName(const QString &name)
{
    // Looked up in the order num, txt, date, datetime, time, bool, img, cust; names are exact words.
    static const std::array<int, 8> order = {Number, Text, Date, DateTime, Time, Bool, Image, Custom};
    // Only the input is lower-cased, because the table already holds lower-case words. For
    // example, "NUM" and "Num" both select Number.
    const QString lower = name.toLower();
    for (int code : order)
        if (lower == QLatin1String(kTypeNames[size_t(code)])) {
            m_dataType = code;
            return;
        }
}

void RKReportData::setId(const QString &id)
{
    m_id = id == QLatin1String("%") ? randomId(5) : id;
}
