#pragma once
// A rounded percentage bar: the track is the widget's style-sheet background, the fill its foreground
// colour, so style sheets may give both as gradients.
#include <QPainterPath>
#include <QWidget>

class TScoreBarWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double percent READ percent WRITE setPercent)
    Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(int borderRadius READ borderRadius WRITE setBorderRadius)
    Q_PROPERTY(bool antiAlias READ antiAlias WRITE setAntiAlias)
public:
    explicit TScoreBarWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    double percent() const { return m_percent; }
    // Stored as a whole number, truncated toward zero.
    void setPercent(double percent);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    int borderRadius() const { return m_borderRadius; }
    void setBorderRadius(int radius);
    bool antiAlias() const { return m_antiAlias; }
    void setAntiAlias(bool on);

    // The track: the rectangle inset by half the border on every side, corners of radius r - b/2.
    static QPainterPath barPath(const QRectF &rect, double border, double radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_percent = 50;
    int m_borderWidth = 0;
    int m_borderRadius = 15;
    bool m_antiAlias = true;
};
