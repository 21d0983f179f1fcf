#include "reportkit/reportgroup.h"

void RKReportGroup::reset()
{
    // A marker that ordinary data values do not equal.
    m_currentValue = QStringLiteral("**CC**");
    m_changed = true;
}

void RKReportGroup::checkValue(const QString &value)
{
    m_changed = value != m_currentValue;
    m_currentValue = value;
}
