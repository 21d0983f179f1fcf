#include "reportkit/reportitem.h"

#include "reportkit/reportsection.h"

RKReportItem::RKReportItem(QGraphicsItem *parent) : QGraphicsItem(parent)
{
}

RKReportItem::~RKReportItem() = default;

RKReportSection *RKReportItem::reportSection() const
{
    return qobject_cast<RKReportSection *>(scene());
}
