/*
 * Holds the behaviour shared by the report outputs: the virtual rendering hooks do nothing by
 * default. The class keeps the unit converter that carries the resolution, a copy of the report
 * options, an owned painter, the page rotation and the pages to emit. The null output borrows a
 * real output's paint device and resolution, so its measurements agree with that output.
 */
#include "reportkit/reportoutput.h"

#include <QPainter>
#include <QStringList>
#include <QTransform>

#include <algorithm>

RKReportOutput::RKReportOutput(QObject *parent) : QObject(parent)
{
}

RKReportOutput::~RKReportOutput()
{
    // The output owns the painter handed to setPainter.
    deletePainter();
}

void RKReportOutput::renderItem(RKReportItem *, const QRectF &)
{
}

int RKReportOutput::resolution() const
{
    return int(m_converter.dpi());
}

void RKReportOutput::setResolution(int dpi)
{
    m_converter.setDpi(dpi);
}

QPaintDevice *RKReportOutput::paintDevice() const
{
    return nullptr;
}

bool RKReportOutput::renderSection(RKReportSection *, RKReportEvaluator *)
{
    return false;
}

void RKReportOutput::sectionStarts(RKReportSection *, RKReportEvaluator *)
{
}

void RKReportOutput::sectionEnds(RKReportSection *, RKReportEvaluator *)
{
}

void RKReportOutput::setPageHeight(double)
{
}

void RKReportOutput::setPainter(QPainter *painter)
{
    // Setting the same painter again must return early; otherwise it would be deleted and then
    // kept.
    if (painter == m_painter)
        return;
    deletePainter();
    m_painter = painter;
}

void RKReportOutput::deletePainter()
{
    delete m_painter;
    m_painter = nullptr;
}

bool RKReportOutput::isRotated() const
{
    // Only these four angles count as rotated; 0, 45 or 360 draw the page unturned.
    return m_rotation == 90 || m_rotation == 180 || m_rotation == 270 || m_rotation == -90;
}

void RKReportOutput::applyRotation(QPainter *painter)
{
    if (!painter || !isRotated())
        return;
    // The options hold the page as it is laid out (already turned for landscape), so W x H is the
    // area the items fill; the translation brings that area back into the turned device.
    const int w = m_converter.mmToPixel(m_options.pageWidth());
    const int h = m_converter.mmToPixel(m_options.pageHeight());
    // Rotation applies first, then the translation: at 90, (x, y) maps to (h - y, x); at 180 to (w
    // - x, h - y); at 270 or -90 to (y, w - x). Each keeps the W x H area inside the turned
    // device.
    QTransform transform;
    if (m_rotation == 90)
        transform.translate(h, 0);
    else if (m_rotation == 180)
        transform.translate(w, h);
    else
        transform.translate(0, w);
    transform.rotate(m_rotation);
    // false replaces any transform the painter had rather than combining with it.
    painter->setTransform(transform, false);
}

void RKReportOutput::customizePainter(QPainter *)
{
}

void RKReportOutput::setOptions(const RKReportOptions &options)
{
    m_options = options;
    // Only switches endless on; options without it never turn it off once set.
    if (options.endless())
        m_endless = true;
}

void RKReportOutput::setPageSelection(const QString &selection)
{
    if (selection.isEmpty()) {
        m_pageSelection.clear();
        return;
    }
    if (selection.contains(QLatin1Char(','))) {
        // Each comma part is parsed on its own and appended, so "1,3-5" selects 1, 3, 4 and 5;
        // empty parts are skipped.
        const QStringList parts = selection.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &part : parts)
            setPageSelection(part);
        return;
    }
    if (selection.contains(QLatin1Char('-'))) {
        const QStringList fields = selection.split(QLatin1Char('-'));
        const int first = fields.value(0).toInt();
        // A range past the last page would only add pages no run produces, by the billion.
        const int last = std::min(fields.value(1).toInt(), kLastPage);
        // A range with no end, such as "5-", gives last 0 and adds nothing.
        for (int page = first; page <= last; ++page)
            m_pageSelection.append(page);
        return;
    }
    // Non-numeric text appends 0. Calls accumulate, and only an empty selection clears the list.
    m_pageSelection.append(selection.toInt());
}

bool RKReportOutput::isPageInRange(int page) const
{
    // Page 0 is counted as page 1.
    const int p = page == 0 ? 1 : page;
    // An empty selection allows every page. The from and to bounds apply in addition, both
    // inclusive.
    if (!m_pageSelection.isEmpty() && !m_pageSelection.contains(p))
        return false;
    if (p < m_fromPage)
        return false;
    return p <= m_toPage;
}

RKReportNullOutput::RKReportNullOutput(RKReportOutput *realOutput, QObject *parent)
    : RKReportOutput(parent), m_realOutput(realOutput)
{
    setOutputType(NullOutput);
    setPageRange(0, 0);
    if (realOutput)
        unitConverter().setDpi(realOutput->unitConverter().dpi());
}

QPaintDevice *RKReportNullOutput::paintDevice() const
{
    return m_realOutput ? m_realOutput->paintDevice() : nullptr;
}
