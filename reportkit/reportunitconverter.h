#pragma once
// Millimetres (every length of a definition) to and from device pixels at a resolution, and
// typographic points at 2.8346 points per millimetre. Whole-pixel results round halves upwards:
// floor(x + 0.5), so 2.5 gives 3 and -2.5 gives -2.
#include <QPointF>
#include <QSizeF>

class RKReportUnitConverter
{
public:
    // Takes the screen's logical horizontal resolution (96 when the process has no screen).
    RKReportUnitConverter();

    int mmToPixel(double mm) const;
    double mmToRealPixel(double mm) const;
    QPointF mmToPixelPoint(const QPointF &mm) const;
    QSizeF mmToPixelSize(const QSizeF &mm) const;
    double pixelToMM(double pixels) const;
    QPointF pixelToMMPoint(const QPointF &pixels) const;
    QSizeF pixelToMMSize(const QSizeF &pixels) const;
    int pointToPixel(int points) const;
    double pixelToPoint(double pixels) const;
    // Device resolution over the screen resolution the converter was made with.
    double scaleFactor() const { return m_dpi / m_screenDpi; }

    double dpi() const { return m_dpi; }
    // Replaces the resolution only; the screen resolution keeps its construction value.
    void setDpi(double dpi) { m_dpi = dpi; }
    int screenDpi() const { return m_screenDpi; }

    static int nearest(double x);

private:
    double m_dpi = -1;
    int m_screenDpi = 96;
    double m_factor = 1.0;
    double m_pointsPerMM = 2.8346;
};
