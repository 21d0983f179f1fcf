/*
 * Records each produced page as a QPicture. begin creates the painter and the first picture,
 * newPage finishes the current picture and starts another, and end finishes the last one and drops
 * the painter. Each finished picture is stored as bytes, next to the page size the options held
 * when that page started.
 */
#include "reportkit/reportpreviewoutput.h"

#include "reportkit/reportpreviewpage.h"

#include <QPainter>
#include <QPicture>

RKReportPreviewOutput::RKReportPreviewOutput(QObject *parent) : RKReportOutput(parent)
{
    setOutputType(PreviewOutput);
}

RKReportPreviewOutput::~RKReportPreviewOutput()
{
    deletePainter();
    delete m_picture;
}

QSizeF RKReportPreviewOutput::pageSize(int number) const
{
    if (number < 1 || number > m_pageSizes.size())
        return QSizeF(-1, -1);
    return m_pageSizes.at(number - 1);
}

void RKReportPreviewOutput::clear()
{
    m_pages.clear();
    m_pageSizes.clear();
    m_reportStartPages.clear();
}

void RKReportPreviewOutput::startPage()
{
    // -1 selects the current picture format; the painter is begun on this picture right after, and
    // the rotation transform is applied.
    m_picture = new QPicture(-1);
    m_pages.append(QByteArray());
    m_pageSizes.append(options().pageSize());
    painter()->begin(m_picture);
    applyRotation(painter());
    // The run ends after the output's last page: keep that page ahead, so a preview is never cut.
    if (m_pages.size() >= toPage())
        setToPage(m_pages.size() + 1);
}

void RKReportPreviewOutput::finishPage()
{
    // The painter is ended before saving, so the picture holds the complete recording.
    if (painter() && painter()->isActive())
        painter()->end();
    if (m_picture) {
        savePictureData(*m_picture, m_pages.last());
        delete m_picture;
        m_picture = nullptr;
    }
}

void RKReportPreviewOutput::begin()
{
    auto *p = new QPainter;
    setPainter(p);
    startPage();
    // Stores the page count so far, which is the 1-based number of this report's first page.
    if (m_lastReportIndex < reportIndex()) {
        m_reportStartPages.append(m_pages.size());
        m_lastReportIndex = reportIndex();
    }
}

void RKReportPreviewOutput::newPage()
{
    finishPage();
    startPage();
}

void RKReportPreviewOutput::end()
{
    finishPage();
    deletePainter();
}

void RKReportPreviewOutput::setPageHeight(double mm)
{
    options().setPageHeight(mm);
}
