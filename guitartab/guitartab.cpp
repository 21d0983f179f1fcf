/*
 * Draws a six-string chord diagram as a Qt widget from one code string per string. Every setter
 * stores the codes and calls update(), so Qt later calls paintEvent, which hands its painter to
 * paintDiagram; callers can also pass their own painter to paintDiagram. All positions come from
 * fixed pixel arithmetic in stringX and markRect, so the diagram keeps one size whatever the
 * widget's size.
 */
#include "guitartab/guitartab.h"

#include <QChar>
#include <QPainter>
#include <QPainterPath>

namespace {

// The x of string s's line (1 high E at 120 ... 6 low E at 20).
int stringX(int s)
{
    // Lines lie 20 pixels apart: string 1 gives 120 and string 6 gives 20.
    return 140 - 20 * s;
}

// The 16 x 16 square of a mark of string s: above the nut (fret 0) or in fret f's space.
QRect markRect(int s, int fret)
{
    // For string 1 at fret 0 this is (112, 12, 16, 16), centred at (120, 20), above the nut line
    // at y 30. Fret 1 is centred at y 40, between the lines at 30 and 50. A fret above 4 lands
    // below the last line at 110.
    return QRect(132 - 20 * s, 20 * fret + 12, 16, 16);
}

// A decimal digit of any script by its value; -1 for any other character.
int digitAt(const QString &code, int i)
{
    // Reading past the end gives -1, so a bare "P" or a two-character "B3" draws no mark.
    if (i >= code.size())
        return -1;
    const QChar c = code.at(i);
    // Only one character is read, so a fret or string number is a single digit from 0 to 9.
    return c.isDigit() ? c.digitValue() : -1;
}

} // namespace

TGuitarTab::TGuitarTab(QWidget *parent) : QWidget(parent)
{
    // The grid reaches x 121 and y 111; the marks of string 1 reach x 128.
    setMinimumSize(140, 130);
}

TGuitarTab::~TGuitarTab() = default;

void TGuitarTab::setCode(int s, const QString &code)
{
    // A number outside 1 to 6 is ignored, and nothing is repainted.
    if (s < 1 || s > 6)
        return;
    m_codes[s - 1] = code;
    update();
}

void TGuitarTab::setStrings(const QString &s1, const QString &s2, const QString &s3, const QString &s4,
                            const QString &s5, const QString &s6)
{
    m_codes[0] = s1;
    m_codes[1] = s2;
    m_codes[2] = s3;
    m_codes[3] = s4;
    m_codes[4] = s5;
    m_codes[5] = s6;
    update();
}

void TGuitarTab::setStrings(const QStringList &codes)
{
    // Entries past the sixth are ignored.
    for (int i = 0; i < 6; ++i)
        m_codes[i] = i < codes.size() ? codes.at(i) : QString();
    update();
}

void TGuitarTab::clearStrings()
{
    for (QString &c : m_codes)
        c.clear();
    update();
}

void TGuitarTab::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    paintDiagram(painter);
}

void TGuitarTab::paintDiagram(QPainter &painter) const
{
    // The painter may come from a caller, so its pen, brush and render hints are handed back
    // unchanged by the matching restore.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPen defaultPen(Qt::black, 1);
    painter.setPen(defaultPen);
    painter.setBrush(Qt::NoBrush);
    for (int s = 1; s <= 6; ++s)
        painter.drawLine(stringX(s), 30, stringX(s), 111);
    // Five lines at y 30, 50, 70, 90 and 110: the nut and four frets.
    for (int y = 30; y <= 110; y += 20)
        painter.drawLine(20, y, 121, y);

    for (int s = 1; s <= 6; ++s) {
        const QString &code = m_codes[s - 1];
        if (code.isEmpty())
            continue;
        // Only the first character picks the kind, so "O" followed by anything still draws an open
        // circle.
        const QChar kind = code.at(0);
        if (kind == QLatin1Char('O')) {
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(markRect(s, 0));
        } else if (kind == QLatin1Char('U')) {
            // The cross fills the same 16 x 16 square as markRect(s, 0).
            painter.drawLine(132 - 20 * s, 12, 148 - 20 * s, 28);
            painter.drawLine(132 - 20 * s, 28, 148 - 20 * s, 12);
        } else if (kind == QLatin1Char('P')) {
            const int fret = digitAt(code, 1);
            if (fret < 0)
                continue;
            painter.setBrush(Qt::black);
            painter.drawEllipse(markRect(s, fret));
        } else if (kind == QLatin1Char('B')) {
            // "B24" on string 6 draws filled circles at fret 2 on strings 6 and 4.
            const int fret = digitAt(code, 1);
            const int other = digitAt(code, 2);
            if (fret < 0 || other < 0)
                continue;
            painter.setBrush(Qt::black);
            painter.drawEllipse(markRect(s, fret));
            painter.drawEllipse(markRect(other, fret));
            // The arc ends at y 20f + 10, just above the tops of both circles, and its control
            // point at 20f - 20 bows it upward. For fret 2 it runs from y 50 up towards 20 and
            // back.
            const int y = 20 * fret + 10;
            const int x1 = stringX(s);
            const int x2 = stringX(other);
            QPainterPath arc(QPointF(x1, y));
            arc.quadTo(QPointF((x1 + x2) / 2.0, 20 * fret - 20), QPointF(x2, y));
            // A cosmetic pen of width 0 always draws one device pixel, whatever the painter's
            // transform.
            QPen arcPen(Qt::black, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            arcPen.setCosmetic(true);
            painter.setPen(arcPen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(arc);
            // Sets the black pen again for the marks of the strings that follow.
            painter.setPen(defaultPen);
        }
    }
    painter.restore();
}
