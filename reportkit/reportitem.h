#pragma once
// Base of every printable element of a report section. An item lives in the scene of its section,
// which owns it.
#include <QGraphicsItem>

class RKReportSection;

class RKReportItem : public QGraphicsItem
{
public:
    explicit RKReportItem(QGraphicsItem *parent = nullptr);
    ~RKReportItem() override;

    // The section whose scene holds the item, or null.
    RKReportSection *reportSection() const;
};
