#pragma once
// The waveform view: the amplitude envelope of an audio file with a selected range (start and end, in
// samples), a play cursor and a zero line. Clicks are reported as positions in samples and in
// milliseconds, the space bar as its own signal. The envelope is drawn once per data set and size into
// a cached picture; ordinary repaints copy the exposed part, a moving play cursor repaints a strip a
// few pixels wide, and a change of size is drawn anew only once it has been stable for 250 ms.
#include "records/library/waveenvelope.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;
class QPainter;

class TChartSignal : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int startPos READ startPos WRITE setStartPos NOTIFY startPosChanged)
    Q_PROPERTY(int endPos READ endPos WRITE setEndPos NOTIFY endPosChanged)

public:
    explicit TChartSignal(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TChartSignal() override;

    int startPos() const { return m_startPos; }
    int endPos() const { return m_endPos; }
    // Samples; each emits its changed signal and repaints.
    void setStartPos(int position);
    void setEndPos(int position);
    void setStartPosMSec(int msecs);
    void setEndPosMSec(int msecs);

    // Moves the cursor, repainting only the strip between its old and new places.
    void setPlayPosMSec(int msecs);
    // No cursor (no repaint).
    void clearPlayPos() { m_playPos = -1; }
    // 0 without a cursor.
    int playPosMSec() const;
    int playPos() const { return m_playPos; }

    void setEnvelope(const TWaveEnvelope &envelope);
    // Builds the envelope of mono samples at the rate.
    void setSound(const QVector<float> &samples, int sampleRate);
    const TWaveEnvelope &envelope() const { return m_envelope; }
    void clear();
    bool hasData() const { return m_hasData; }
    // The picture is drawn again from the envelope at the next paint.
    void invalidatePicture() { m_rendered = false; }

    // Amplitudes at the top and bottom of the plot (from the envelope while autoScale is set).
    float topValue() const { return m_topValue; }
    float bottomValue() const { return m_bottomValue; }
    bool autoScale() const { return m_autoScale; }
    void setAutoScale(bool autoScale) { m_autoScale = autoScale; }
    // Envelope points shown from the left to the right edge.
    float viewStart() const { return m_viewStart; }
    float viewEnd() const { return m_viewEnd; }

    // The plot: the contents less a pixel on every side.
    QRect plotRect() const;
    int xOfPoint(float point) const;
    int pointOfX(int x) const;
    int yOfValue(float value) const;
    // Pictures drawn from the envelope so far.
    int renderCount() const { return m_renderCount; }

signals:
    void startPosChanged(int newStartPos);
    void endPosChanged(int newEndPos);
    void mouseClicked(int position, QMouseEvent *event);
    void mouseClickedMSec(int posMS, QMouseEvent *event);
    void spaceBarEvent();

public slots:
    void doResize();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct PlotKey {
        QRect rect;
        bool operator==(const PlotKey &other) const { return rect == other.rect; }
    };
    friend uint qHash(const PlotKey &key, uint seed);

    void renderPicture();

    QRect m_plotRect;
    float m_topValue = 1.0f;
    float m_bottomValue = -1.0f;
    float m_viewStart = 0.0f;
    float m_viewEnd;
    bool m_autoScale = true;
    QColor m_outlineColour = Qt::gray;
    QColor m_fillColour = Qt::lightGray;
    QColor m_selectionLineColour = Qt::black;
    QColor m_cursorColour = Qt::black;
    QColor m_selectionFillColour;
    QColor m_topLineColour = Qt::lightGray;
    int m_startPos = 0;
    int m_endPos = 0;
    int m_playPos = -1;
    TWaveEnvelope m_envelope;
    bool m_hasData = false;
    bool m_rendered = false;
    QRect m_renderedRect;
    QPixmap m_picture;
    QHash<PlotKey, QPixmap> m_pictures;
    QTimer m_resizeTimer;
    int m_renderCount = 0;
};
