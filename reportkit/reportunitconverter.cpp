/*
 * Converts lengths between millimetres, device pixels and typographic points using one resolution,
 * m_dpi, which every conversion reads. The constructor takes it from the primary screen when a GUI
 * application runs. setDpi can later replace it for another device, while the screen value stays
 * fixed so scaleFactor can compare the two.
 */
#include "reportkit/reportunitconverter.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

RKReportUnitConverter::RKReportUnitConverter()
{
    double screen = 96;
    // Only a QGuiApplication has screens, so a core-only process keeps 96.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (const QScreen *primary = QGuiApplication::primaryScreen())
            if (primary->logicalDotsPerInchX() > 0)
                screen = primary->logicalDotsPerInchX();
    // With m_factor at 1.0 the resolution equals the screen value, e.g. 96.
    m_dpi = screen * m_factor;
    m_screenDpi = int(m_dpi);
    // A resolution below 1 truncates to 0, which would leave scaleFactor dividing by zero, hence
    // the fallback.
    if (m_screenDpi <= 0)
        m_screenDpi = 96;
}

int RKReportUnitConverter::nearest(double x)
{
    return int(std::floor(x + 0.5));
}

int RKReportUnitConverter::mmToPixel(double mm) const
{
    // At 96 dpi, 10 mm gives 10 * 96 / 25.4 = 37.80, which rounds to 38.
    return nearest(mm * m_dpi / 25.4);
}

double RKReportUnitConverter::mmToRealPixel(double mm) const
{
    return mm * m_dpi / 25.4;
}

QPointF RKReportUnitConverter::mmToPixelPoint(const QPointF &mm) const
{
    return QPointF(mmToPixel(mm.x()), mmToPixel(mm.y()));
}

QSizeF RKReportUnitConverter::mmToPixelSize(const QSizeF &mm) const
{
    return QSizeF(mmToPixel(mm.width()), mmToPixel(mm.height()));
}

double RKReportUnitConverter::pixelToMM(double pixels) const
{
    return pixels / m_dpi * 25.4;
}

QPointF RKReportUnitConverter::pixelToMMPoint(const QPointF &pixels) const
{
    return QPointF(pixelToMM(pixels.x()), pixelToMM(pixels.y()));
}

QSizeF RKReportUnitConverter::pixelToMMSize(const QSizeF &pixels) const
{
    return QSizeF(pixelToMM(pixels.width()), pixelToMM(pixels.height()));
}

int RKReportUnitConverter::pointToPixel(int points) const
{
    // Points become millimetres first: at 96 dpi, 12 points / 2.8346 = 4.233 mm, times 96 / 25.4,
    // gives 16.
    return nearest(points / m_pointsPerMM * m_dpi / 25.4);
}

double RKReportUnitConverter::pixelToPoint(double pixels) const
{
    return pixels / m_dpi * 25.4 * m_pointsPerMM;
}
