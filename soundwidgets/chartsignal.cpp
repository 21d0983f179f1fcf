/*
 * Draws an audio envelope into a cached pixmap and paints the selection, play cursor, top line and
 * zero line over it. paintEvent stores the current plot rectangle in m_plotRect. If that rectangle
 * matches the last render, it copies only the exposed area; otherwise it calls renderPicture.
 * renderPicture reuses a pixmap cached for that exact rectangle, draws a new one, or waits for the
 * resize timer, whose doResize clears m_rendered and repaints. setEnvelope and clear empty the
 * cache. xOfPoint, pointOfX and yOfValue convert between envelope indices, amplitudes and pixels
 * for drawing and for mouse clicks.
 */
#include "soundwidgets/chartsignal.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QtEndian>

#include <algorithm>

// Each of the four ints is written in little-endian order into a fixed 16-byte buffer, so equal
// rectangles always give equal bytes and equal hashes, as PlotKey::operator== requires.
uint qHash(const TChartSignal::PlotKey &key, uint seed)
{
    // The standard byte-array hash of left, top, width and height.
    char bytes[16];
    qToLittleEndian<qint32>(key.rect.left(), bytes);
    qToLittleEndian<qint32>(key.rect.top(), bytes + 4);
    qToLittleEndian<qint32>(key.rect.width(), bytes + 8);
    qToLittleEndian<qint32>(key.rect.height(), bytes + 12);
    return qHash(QByteArray::fromRawData(bytes, 16), seed);
}

TChartSignal::TChartSignal(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    // Strong focus lets the widget take keyboard focus by click or tab, so keyPressEvent can
    // receive the space bar.
    setFocusPolicy(Qt::StrongFocus);
    // The view starts by covering the whole default envelope; setEnvelope resets it for each new
    // data set.
    m_viewEnd = float(m_envelope.envelopeLength());
    m_selectionFillColour = QColor(Qt::gray);
    m_selectionFillColour.setAlphaF(0.3);
    // QTimer::start restarts a running timer, so a run of size changes fires doResize only once,
    // 250 ms after the last change.
    m_resizeTimer.setSingleShot(true);
    connect(&m_resizeTimer, &QTimer::timeout, this, &TChartSignal::doResize);
}

TChartSignal::~TChartSignal() = default;

// ---- positions -------------------------------------------------------------------------------------

void TChartSignal::setStartPos(int position)
{
    // The value is neither clamped nor compared with endPos, and the signal is emitted even when
    // the value is unchanged.
    m_startPos = position;
    emit startPosChanged(position);
    update();
}

void TChartSignal::setEndPos(int position)
{
    m_endPos = position;
    emit endPosChanged(position);
    update();
}

void TChartSignal::setStartPosMSec(int msecs)
{
    // The conversion goes through the current envelope, so the same milliseconds give a different
    // sample after a new envelope is set.
    setStartPos(m_envelope.sampleOfMilliseconds(msecs));
}

void TChartSignal::setEndPosMSec(int msecs)
{
    setEndPos(m_envelope.sampleOfMilliseconds(msecs));
}

void TChartSignal::setPlayPosMSec(int msecs)
{
    // The old column is taken before m_playPos changes; -1 means there was no cursor to erase.
    const int oldX = m_playPos >= 0 ? xOfPoint(float(m_envelope.envelopeIndexOfSample(m_playPos))) : -1;
    m_playPos = m_envelope.sampleOfMilliseconds(msecs);
    const int newX = xOfPoint(float(m_envelope.envelopeIndexOfSample(m_playPos)));
    // Same pixel column as before: nothing visible moves, so no repaint is needed.
    if (newX == oldX)
        return;
    const QRect contents = contentsRect();
    // The strip runs from one pixel left of the leftmost column to one pixel right of the
    // rightmost, at full height. For example, old 100 and new 104 repaint columns 99 to 105. With
    // no old cursor, only the columns around the new one are repainted.
    const int from = std::max(0, (oldX < 0 ? newX : std::min(oldX, newX)) - 1);
    const int to = std::min(contents.right(), std::max(oldX, newX) + 1);
    update(QRect(QPoint(from, contents.top()), QPoint(to, contents.bottom())));
}

int TChartSignal::playPosMSec() const
{
    // A cursor of -1 (none) reports 0 rather than converting the negative sample.
    return m_playPos < 0 ? 0 : m_envelope.millisecondsOfSample(m_playPos);
}

// ---- data --------------------------------------------------------------------------------------------

void TChartSignal::setEnvelope(const TWaveEnvelope &envelope)
{
    // The view is reset to the full envelope. With autoScale set, the vertical range is refitted
    // to the data. The cached pictures show old data, so they are dropped, and m_rendered is
    // cleared to force renderPicture at the next paint.
    m_envelope = envelope;
    m_viewEnd = float(m_envelope.envelopeLength());
    if (m_autoScale) {
        m_bottomValue = m_envelope.minimum();
        m_topValue = m_envelope.maximum();
    }
    m_hasData = true;
    m_rendered = false;
    m_pictures.clear();
    update();
}

void TChartSignal::setSound(const QVector<float> &samples, int sampleRate)
{
    TWaveEnvelope envelope;
    // A negative rate is raised to 0 before the unsigned cast, so it cannot wrap to a huge rate.
    envelope.computeFromSamples(samples, unsigned(std::max(sampleRate, 0)));
    setEnvelope(envelope);
}

void TChartSignal::clear()
{
    // The envelope itself is kept; only m_hasData hides it. paintEvent still draws the top line
    // and the zero line.
    m_hasData = false;
    m_rendered = false;
    m_pictures.clear();
    update();
}

// ---- coordinates -------------------------------------------------------------------------------------

QRect TChartSignal::plotRect() const
{
    return contentsRect().adjusted(1, 1, -1, -1);
}

// Maps an index linearly from the range m_viewStart to m_viewEnd onto the plot width. For example,
// with plot left 1, width 200 and view 0 to 1000, point 500 gives 1 + 200·500/1000 = 101. An empty
// or reversed view puts every point at the left edge.
int TChartSignal::xOfPoint(float point) const
{
    const QRect p = plotRect();
    const float span = m_viewEnd - m_viewStart;
    if (span <= 0.0f)
        return p.left();
    return p.left() + int(float(p.width()) * (point - m_viewStart) / span);
}

int TChartSignal::pointOfX(int x) const
{
    const QRect p = plotRect();
    if (p.width() <= 0)
        return int(m_viewStart);
    // This is the inverse of xOfPoint, rounded by adding 0.5 before truncation. Continuing the
    // example, x 101 gives 1000·100/200 + 0.5 = 500.5, which truncates to 500.
    return int((m_viewEnd - m_viewStart) * float(x - p.left()) / float(p.width()) + m_viewStart + 0.5f);
}

int TChartSignal::yOfValue(float value) const
{
    const QRect p = plotRect();
    const float span = m_topValue - m_bottomValue;
    if (span <= 0.0f)
        return p.bottom() - p.height() / 2;
    // m_bottomValue maps to the bottom edge and m_topValue to the top. For example, bottom 200,
    // height 200 and range -1 to 1 put the value 0 at y 100. A flat range puts every value at
    // mid-height.
    return int(float(p.bottom()) - float(p.height()) * (value - m_bottomValue) / span);
}

// ---- painting ------------------------------------------------------------------------------------------

void TChartSignal::doResize()
{
    // Stopped in case doResize is called directly. Clearing m_rendered lets renderPicture draw at
    // the new size instead of restarting the timer. repaint paints at once rather than queueing.
    m_resizeTimer.stop();
    m_rendered = false;
    repaint();
}

void TChartSignal::renderPicture()
{
    // The rectangle comes from m_plotRect, which paintEvent sets just before calling here, so this
    // must only run from paintEvent.
    const QRect p = m_plotRect;
    // A size seen before costs no drawing: its picture is taken from the cache.
    const auto cached = m_pictures.constFind(PlotKey{p});
    if (cached != m_pictures.constEnd()) {
        m_picture = cached.value();
    } else {
        // m_rendered and m_renderedRect stay unchanged, so every paint during a resize returns
        // here and restarts the countdown. Meanwhile paintEvent stretches the old picture to the
        // new contents.
        if (m_rendered) {
            // A picture exists and the size has changed: draw anew once the size has settled.
            m_resizeTimer.start(250);
            return;
        }
        // Both outlines start and end on the zero line at the plot edges, so the filled shapes
        // close along zero.
        const int zero = yOfValue(0.0f);
        QPolygon maxima, minima;
        maxima << QPoint(p.left(), zero);
        minima << QPoint(p.left(), zero);
        const int a = p.left();
        const int b = p.right();
        // The index range under the plot, clamped to 0 and to the envelope length.
        int i = std::max(0, pointOfX(a));
        const int n = std::min(m_envelope.envelopeLength(), pointOfX(b));
        // With integer division, 300 points over 200 pixels gives 1, so every point is drawn; 1000
        // points gives 5, so each pixel column takes the highest upper peak and the lowest lower
        // peak of its slice. A plot narrower than two pixels takes the per-pixel branch, whose
        // loop then runs zero times.
        if (b > a && (n - i) / (b - a) < 2) {
            // Fewer than two envelope points per pixel: every point.
            for (int point = i; point < n; ++point) {
                const int x = xOfPoint(float(point));
                maxima << QPoint(x, yOfValue(m_envelope.upperPeak(point)));
                minima << QPoint(x, yOfValue(m_envelope.lowerPeak(point)));
            }
        } else {
            for (int x = a; x < b; ++x) {
                // m is held between i and the envelope length, so the slices are contiguous and
                // never overlap; i then advances to m.
                const int m = std::min(m_envelope.envelopeLength(), std::max(i, pointOfX(x + 1)));
                maxima << QPoint(x, yOfValue(m_envelope.maxUpperPeak(i, m)));
                minima << QPoint(x, yOfValue(m_envelope.minLowerPeak(i, m)));
                i = m;
            }
        }
        maxima << QPoint(p.right(), zero);
        minima << QPoint(p.right(), zero);

        const QRect contents = contentsRect();
        // The pixmap is the size of the contents. The painter is translated so that the widget
        // coordinates from plotRect land inside it.
        QPixmap picture(contents.size());
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.translate(-contents.topLeft());
            // A pen of width 0 is cosmetic: one pixel wide at any scale.
            painter.setPen(QPen(m_outlineColour, 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(m_fillColour);
            // Sparse data leaves fewer vertices than plot columns and is filled as polygons. The
            // per-pixel branch always yields width + 2 vertices, so it draws one rectangle per
            // column between the maximum and the minimum instead. The lower polygon is skipped
            // when the envelope reports isCombined.
            if (maxima.size() < p.right() - p.left()) {
                painter.drawPolygon(maxima);
                if (!m_envelope.isCombined())
                    painter.drawPolygon(minima);
            } else {
                for (int k = 0; k + 1 < maxima.size(); ++k)
                    painter.drawRect(QRect(maxima.at(k), minima.at(k)));
            }
            // Outlines go last so they stay visible over the fills.
            painter.drawPolyline(minima);
            painter.drawPolyline(maxima);
        }
        // The cache grows by one picture per distinct plot size and is emptied only by setEnvelope
        // and clear.
        m_pictures.insert(PlotKey{p}, picture);
        m_picture = picture;
        // Counts real drawings only; cache hits don't add to it.
        ++m_renderCount;
    }
    // Set on a cache hit too, so the next paint with this rectangle takes the cheap copy path.
    m_rendered = true;
    m_renderedRect = p;
}

void TChartSignal::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect e = event->rect();
    const QRect contents = contentsRect();
    // Refreshed on every paint, because renderPicture reads this field rather than the live
    // geometry.
    m_plotRect = plotRect();
    // The envelope indices under the exposed area; the selection and the cursor are drawn only
    // where they fall inside this range.
    const int first = std::max(0, pointOfX(e.left()));
    const int last = std::min(m_envelope.envelopeLength() - 1, pointOfX(e.right()));

    if (m_hasData) {
        if (m_rendered && m_plotRect == m_renderedRect) {
            // The picture's origin is the contents' top-left corner, so the source rectangle is
            // shifted back by that offset.
            painter.drawPixmap(e, m_picture, e.translated(-contents.topLeft()));
        } else {
            renderPicture();
            if (!m_picture.isNull())
                painter.drawPixmap(contents, m_picture);
        }
        const int s = m_envelope.envelopeIndexOfSample(m_startPos);
        const int t = m_envelope.envelopeIndexOfSample(m_endPos);
        // The selection is drawn only when it overlaps the exposed indices.
        if (s <= last && t >= first) {
            const int xs = xOfPoint(float(s));
            const int xt = xOfPoint(float(t));
            painter.fillRect(QRect(QPoint(xs, contents.top()), QPoint(xt, contents.bottom())), m_selectionFillColour);
            painter.setPen(QPen(m_selectionLineColour, 0.25));
            painter.drawLine(xs, contents.top(), xs, contents.bottom());
            painter.drawLine(xt, contents.top(), xt, contents.bottom());
        }
        // Because setPlayPosMSec invalidates only a narrow strip, this is often the only overlay
        // drawn.
        if (m_playPos >= 0) {
            const int point = m_envelope.envelopeIndexOfSample(m_playPos);
            if (point >= first && point <= last) {
                const int x = xOfPoint(float(point));
                painter.setPen(QPen(m_cursorColour, 1));
                painter.drawLine(x, contents.top(), x, contents.bottom());
            }
        }
    }
    // The top line and the zero line are drawn even without data, across the exposed width only.
    painter.setPen(QPen(m_topLineColour, 0.2));
    painter.drawLine(e.left(), e.top(), e.right(), e.top());
    const int zero = yOfValue(0.0f);
    painter.setPen(QPen(Qt::gray, 0.75));
    painter.drawLine(e.left(), zero, e.right(), zero);
}

// ---- input -------------------------------------------------------------------------------------------

void TChartSignal::mousePressEvent(QMouseEvent *event)
{
    // Any column is reported, including those outside the envelope, as both a sample and
    // milliseconds.
    const int x = qRound(event->localPos().x());
    const int point = pointOfX(x);
    emit mouseClicked(m_envelope.sampleOfEnvelopeIndex(point), event);
    emit mouseClickedMSec(m_envelope.millisecondsOfEnvelopeIndex(point), event);
}

void TChartSignal::keyPressEvent(QKeyEvent *event)
{
    // The space bar is consumed; every other key goes to QWidget so the default handling still
    // applies.
    if (event->key() == Qt::Key_Space) {
        emit spaceBarEvent();
        return;
    }
    QWidget::keyPressEvent(event);
}
