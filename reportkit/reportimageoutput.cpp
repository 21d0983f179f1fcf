/*
 * Paints report pages into images held in memory and saves them when the report ends. begin clears
 * earlier results, creates the painter and opens the first page. Each newPage closes the painter
 * on the previous image, appends a white image and reopens the painter on it. end deletes the
 * painter, then saves either the cropped first image of an endless report or every page image.
 */
#include "reportkit/reportimageoutput.h"

#include <QFileInfo>
#include <QPainter>

RKReportImageOutput::RKReportImageOutput(QObject *parent) : RKReportOutput(parent)
{
    setOutputType(ImageOutput);
}

void RKReportImageOutput::begin()
{
    m_images.clear();
    m_endlessImage = QImage();
    setPainter(new QPainter);
    newPage();
}

void RKReportImageOutput::newPage()
{
    QPainter *p = painter();
    if (!p)
        return;
    if (p->isActive())
        p->end();
    const int width = unitConverter().mmToPixel(options().pageWidth());
    // An endless report uses the fixed pixel height from setEndlessImageHeight instead of the page
    // height.
    const int height = isEndless() ? m_endlessImageHeight : unitConverter().mmToPixel(options().pageHeight());
    m_imageSize = QSize(width, height);
    m_images.append(QImage(m_imageSize, QImage::Format(m_pixelFormat)));
    if (m_images.last().isNull())
        return; // a size no image can take: the page stays empty
    // A fresh image holds whatever memory it got; every page, rotated or not, starts white.
    m_images.last().fill(Qt::white);
    p->begin(&m_images.last());
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    applyRotation(p);
    customizePainter(p);
}

QString RKReportImageOutput::pageFileName(const QString &fileName, int page)
{
    const QFileInfo info(fileName);
    return QStringLiteral("%1_p%2.%3").arg(info.path() + QLatin1Char('/') + info.baseName()).arg(page).arg(info.suffix());
}

void RKReportImageOutput::end()
{
    if (QPainter *p = painter())
        if (p->isActive())
            p->end();
    deletePainter();
    if (isEndless() && !m_images.isEmpty()) {
        // The used height is the last page position plus the bottom margin, converted to pixels;
        // the crop keeps at least one row and never more than the image has.
        const int used = unitConverter().mmToPixel(lastPagePosition().y() + options().bottomMargin());
        const QImage &first = m_images.first();
        m_endlessImage = first.copy(0, 0, first.width(), qBound(1, used, first.height()));
        m_endlessImage.save(fileName(), nullptr, -1);
        return;
    }
    const QByteArray format = QFileInfo(fileName()).suffix().toLatin1();
    // File names count pages from 1, and the first failed save stops the remaining pages.
    for (int i = 0; i < m_images.size(); ++i)
        if (!m_images.at(i).save(pageFileName(fileName(), i + 1), format.constData(), -1))
            break;
}
