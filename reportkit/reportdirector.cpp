#include "reportkit/reportdirector.h"

#include "reportkit/reportdef.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportevaluator.h"

RKReportDirector::RKReportDirector(RKReport *report) : m_report(report)
{
    m_evaluator = new RKReportEvaluator;
    m_ownsEvaluator = true;
    m_evaluator->setDirector(this);
}

RKReportDirector::~RKReportDirector()
{
    if (m_ownsEvaluator)
        delete m_evaluator;
    else if (m_evaluator && m_evaluator->director() == this)
        m_evaluator->setDirector(nullptr);
}

void RKReportDirector::setReportDef(RKReportDef *def)
{
    m_reportDef = def;
    if (m_evaluator)
        m_evaluator->setReportDef(def);
}

RKReportSection *RKReportDirector::currentDetail() const
{
    return m_reportDef ? m_reportDef->details().value(m_currentDetail) : nullptr;
}

RKReportDataSource *RKReportDirector::currentDataSource() const
{
    const RKReportSection *detail = currentDetail();
    return detail ? m_reportDef->dataSource(detail->dataSourceID()) : nullptr;
}
