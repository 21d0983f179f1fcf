#include "notation/notationduration.h"

#include <QPainter>
#include <QPainterPath>

TNotationDuration::TNotationDuration(QWidget *parent, int glyph, int bottomMargin, int scale, int noteValue,
                                     bool watchParent)
    : QWidget(parent), m_glyph(glyph), m_bottomMargin(bottomMargin), m_scale(scale > 0 ? scale : 100),
      m_noteValue(noteValue)
{
    Q_UNUSED(watchParent)
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(glyphSize());
}

TNotationDuration::~TNotationDuration() = default;

QSize TNotationDuration::glyphSize() const
{
    // A note head with stem is about 20 x 40 at full scale; every dot adds 6.
    const int w = (20 + 6 * m_dots) * m_scale / 100 + 2;
    const int h = 40 * m_scale / 100 + m_bottomMargin + 2;
    return QSize(w, h);
}

void TNotationDuration::setDuration(int noteValue, int dots, bool rest)
{
    m_noteValue = noteValue;
    m_dots = qMax(0, dots);
    m_rest = rest;
    setFixedSize(glyphSize());
    update();
}

void TNotationDuration::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void TNotationDuration::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(m_scale / 100.0, m_scale / 100.0);
    p.setPen(QPen(m_color, 2));
    const bool hollow = m_noteValue == 1 || m_noteValue == 2 || m_noteValue == 5;
    if (m_rest) {
        p.fillRect(QRectF(4, 14, 12, 6), m_color);
    } else {
        p.setBrush(hollow ? Qt::NoBrush : QBrush(m_color));
        p.save();
        p.translate(9, 33);
        p.rotate(-20);
        p.drawEllipse(QRectF(-7, -4.5, 14, 9));
        p.restore();
        if (m_noteValue != 1 && m_noteValue != 5) {
            p.drawLine(QPointF(15.5, 31), QPointF(15.5, 2));
            int flags = 0;
            for (int v = m_noteValue; v >= 8; v /= 2)
                ++flags;
            for (int i = 0; i < flags; ++i)
                p.drawLine(QPointF(15.5, 2 + 6 * i), QPointF(20, 12 + 6 * i));
        }
    }
    p.setBrush(m_color);
    for (int i = 0; i < m_dots; ++i)
        p.drawEllipse(QPointF(21 + 6 * i, 33), 1.5, 1.5);
}
