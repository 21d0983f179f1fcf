#include "reportkit/reportsection.h"

#include "reportkit/reportgroup.h"
#include "reportkit/reportitem.h"

#include <QCoreApplication>

#include <cstdlib>

RKReportSection::RKReportSection(QObject *parent) : QGraphicsScene(parent)
{
    // Nothing searches the scene by position while a report runs.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

RKReportSection::~RKReportSection()
{
    qDeleteAll(m_groups);
    m_groups.clear();
    const QList<RKReportItem *> items = m_items;
    m_items.clear();
    // Items wait in the scene's polish list until the event loop runs, and each deleted item is
    // searched for there: with no event loop between reading and deleting, a large section took time
    // growing with the square of its items. The pending polish runs first, then the scene deletes
    // its items all at once.
    QList<RKReportItem *> outside;
    for (RKReportItem *item : items)
        if (item->scene() != this)
            outside.append(item);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    clear();
    qDeleteAll(outside);
}

void RKReportSection::itemAboutToBeAdded(RKReportItem *, bool)
{
}

void RKReportSection::addReportItem(RKReportItem *item)
{
    if (!item)
        return;
    if (item->scene() != this)
        addItem(item);
    m_items.append(item);
}

void RKReportSection::contentChanged()
{
}

void RKReportSection::itemPositionChanged(RKReportItem *)
{
}

QString RKReportSection::sectionTitle() const
{
    switch (m_type) {
    case PageHeader:
        return tr("Page header");
    case PageFooter:
        return tr("Page footer");
    case GroupHeader:
    case GroupFooter: {
        const bool header = m_type == GroupHeader;
        if (!m_group)
            return header ? tr("Group header") : tr("Group footer");
        const QString detailId = m_group->detail() ? m_group->detail()->id() : QString();
        return (header ? tr("Group header [%1.%2]") : tr("Group footer [%1.%2]")).arg(detailId, m_group->groupId());
    }
    case Detail:
        return tr("Detail [%1]").arg(m_id);
    case ReportHeader:
        return tr("Report header");
    case ReportFooter:
        return tr("Report footer");
    case Custom:
        return tr("Custom section");
    default:
        return QString();
    }
}

int RKReportSection::snap(double value, bool on, int step) const
{
    const int whole = int(value);
    if (!on || step <= 0)
        return whole;
    const int q = whole / step;
    const int r = whole % step;
    int result = step * q;
    if (2 * std::abs(r) > step)
        result += r > 0 ? step : -step;
    return result;
}

double RKReportSection::snapX(double x) const
{
    return snap(x, m_snapToGridX, m_gridX);
}

double RKReportSection::snapY(double y) const
{
    return snap(y, m_snapToGridY, m_gridY);
}

QPointF RKReportSection::snapPoint(const QPointF &point) const
{
    return QPointF(snapX(point.x()), snapY(point.y()));
}
