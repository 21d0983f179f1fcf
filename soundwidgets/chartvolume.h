#pragma once
// The input level meter: a bar that shows the microphone's level in decibels against a chart range,
// coloured by whether the level lies below, inside or above a good band, with segment lines over the
// filled part and two indicator lines at the band's edges. Setters only store; the owner repaints.
#include <QColor>
#include <QWidget>

class TChartVolume : public QWidget
{
    Q_OBJECT
public:
    enum TOrientation { oVertical = 0, oHorizontal = 1 };
    Q_ENUM(TOrientation)

private:
    Q_PROPERTY(float volume READ volume WRITE setVolume)
    Q_PROPERTY(float smoothVolume READ smoothVolume WRITE setSmoothVolume)
    Q_PROPERTY(float chartMin READ chartMin WRITE setChartMin)
    Q_PROPERTY(float chartMax READ chartMax WRITE setChartMax)
    Q_PROPERTY(float minGoodVolume READ minGoodVolume WRITE setMinGoodVolume)
    Q_PROPERTY(float maxGoodVolume READ maxGoodVolume WRITE setMaxGoodVolume)
    Q_PROPERTY(TOrientation orientation READ orientation WRITE setOrientation)

public:
    explicit TChartVolume(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    float volume() const { return m_volume; }
    // Stored and exposed; the bar shows volume.
    float smoothVolume() const { return m_smoothVolume; }
    float chartMin() const { return m_chartMin; }
    float chartMax() const { return m_chartMax; }
    float minGoodVolume() const { return m_minGoodVolume; }
    float maxGoodVolume() const { return m_maxGoodVolume; }
    TOrientation orientation() const { return m_orientation; }
    // 0 in the band, 1 too loud, 2 too quiet, 3 indicator lines; any other index the band's colour.
    QColor colourAt(int index) const;

public slots:
    void setVolume(float vol) { m_volume = vol; }
    void setSmoothVolume(float vol) { m_smoothVolume = vol; }
    void setMinGoodVolume(float val) { m_minGoodVolume = val; }
    void setMaxGoodVolume(float val) { m_maxGoodVolume = val; }
    void setChartMin(float val) { m_chartMin = val; }
    void setChartMax(float val) { m_chartMax = val; }
    void setVertical() { m_orientation = oVertical; }
    void setHorizontal() { m_orientation = oHorizontal; }
    void setColour(const QColor &newCol) { m_colour = newCol; }
    void setTooLoudColour(const QColor &newCol) { m_tooLoud = newCol; }
    void setTooQuietColour(const QColor &newCol) { m_tooQuiet = newCol; }
    void setIndicatorLineColour(const QColor &newCol) { m_indicatorLine = newCol; }
    void setOrientation(TOrientation orientation) { m_orientation = orientation; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Share of the chart range up to the level, clamped to 0 ... 1.
    double fraction(float level) const;
    void drawIndicatorLine(QPainter &painter, const QRect &r, float level) const;

    float m_volume = -60.0f;
    float m_smoothVolume = -60.0f;
    float m_chartMin = -60.0f;
    float m_chartMax = 0.0f;
    float m_minGoodVolume = -30.0f;
    float m_maxGoodVolume = -12.0f;
    TOrientation m_orientation = oVertical;
    QColor m_colour{QStringLiteral("#66cc00")};
    QColor m_tooLoud{QStringLiteral("#ff3333")};
    QColor m_tooQuiet{QStringLiteral("#cccccc")};
    QColor m_indicatorLine{QStringLiteral("#333333")};
};
