/*
 * Holds one event in a private event division and paints that division, or a music-font glyph
 * instead, scaled by the zoom (zero or less counts as 100). setDuration changes the event's value,
 * dots and rest flag, lays it out alone and calls fixSize, which sizes the widget to the laid-out
 * bounds plus the contents margins. paintEvent moves the bounds' top-left to the margin corner
 * before drawing. With followParent, the event filter centres the widget at the bottom of the
 * parent each time the parent is resized.
 */
#include "notation/notationduration.h"

#include "notation/notationcanvas.h"
#include "notation/notationdivision.h"
#include "notation/notationevent.h"
#include "notation/notationfonts.h"
#include "notation/notationpitch.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

TNotationDuration::TNotationDuration(QWidget *parent, int glyph, int bottomMargin, int zoom, int noteValue,
                                     bool followParent)
    : QWidget(parent), m_glyph(glyph), m_event(new TNotationEvent), m_division(new TNotationEventDivision),
      m_zoom(zoom)
{
    setContentsMargins(0, 0, 0, bottomMargin);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    notation::initMusicFonts();
    // B natural in octave 5: the middle line of a treble staff.
    m_event->addNote(TNoteNameClass::nnB, 5);
    // The event is drawn only through the division, so it must be a member before any painting.
    m_division->addEvent(m_event);
    m_event->eventColour = QColor();
    // A glyph picture is sized from the glyph's bounds; a note picture gets its size from
    // setDuration, which lays the event out first.
    if (glyph != 0) {
        fixSize();
        update();
    } else {
        setDuration(noteValue, 0, false);
    }
    if (followParent && parent)
        parent->installEventFilter(this);
}

TNotationDuration::~TNotationDuration()
{
    // The division goes first: its destructor makes its events forget it, so the event must still
    // exist at that point.
    delete m_division;
    delete m_event;
}

bool TNotationDuration::wholeOrBreve() const
{
    return m_glyph == 0 && (m_event->duration == 1 || m_event->duration == 5);
}

TNotationRect TNotationDuration::box() const
{
    if (m_glyph != 0)
        return notation::musicGlyphBounds(m_glyph);
    // The event's bounds are relative to its position; shifting them by it gives the box in
    // division coordinates that paintEvent draws from.
    TNotationRect r = m_event->bounds;
    r.left += m_event->position.x;
    r.right += m_event->position.x;
    r.top += m_event->position.y;
    r.bottom += m_event->position.y;
    return r;
}

void TNotationDuration::setDuration(int noteValue, int dots, bool rest)
{
    m_glyph = 0;
    m_event->duration = noteValue;
    m_event->dotCount = dots;
    m_event->rest = rest;
    TNotationAccidentalState state;
    m_event->layoutStandalone(state);
    fixSize();
    update();
}

int TNotationDuration::noteValue() const
{
    return m_event->duration;
}

int TNotationDuration::dots() const
{
    return m_event->dotCount;
}

bool TNotationDuration::isRest() const
{
    return m_event->rest;
}

QColor TNotationDuration::color() const
{
    return m_event->mainColour();
}

void TNotationDuration::setColour(const QColor &colour)
{
    m_event->eventColour = colour;
    update();
}

void TNotationDuration::fixSize()
{
    const TNotationRect b = box();
    const QMargins m = contentsMargins();
    // At zoom 150, a box 20 wide becomes ceil(30.0) = 30 pixels, plus the left and right margins.
    const int w = int(std::ceil((b.right - b.left) * scale())) + m.left() + m.right();
    int h = int(std::ceil((b.bottom - b.top) * scale())) + m.top() + m.bottom();
    // A duration 1 or 5 picture is drawn 4 lower in paintEvent, so the widget gets 4 more pixels
    // of height.
    if (wholeOrBreve())
        h += 4;
    setFixedSize(w, h);
}

void TNotationDuration::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QMargins m = contentsMargins();
    painter.translate(m.left(), m.top());
    painter.scale(scale(), scale());
    TCanvasQt canvas(&painter);
    const TNotationRect b = box();
    const int x = -b.left;
    const int y = -b.top + (wholeOrBreve() ? 4 : 0);
    if (m_glyph != 0) {
        if (!isEnabled()) {
            canvas.drawGlyph(x + 1, y + 1, m_glyph, Qt::white);
            canvas.drawGlyph(x, y, m_glyph, Qt::darkGray);
        } else {
            canvas.drawGlyph(x, y, m_glyph, m_event->mainColour());
        }
        return;
    }
    // The engraved look draws the division twice with temporary colours, so the event's own colour
    // is saved here and put back at the end.
    const QColor own = m_event->eventColour;
    if (!isEnabled()) {
        m_event->eventColour = Qt::white;
        m_division->draw(&canvas, x + 1, y + 1);
        m_event->eventColour = Qt::darkGray;
    }
    m_division->draw(&canvas, x, y);
    m_event->eventColour = own;
}

bool TNotationDuration::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        auto *p = static_cast<QWidget *>(parent());
        const QRect r = p->contentsRect();
        // A parent contents width of 100 and a widget width of 30 give x = 35; the widget's bottom
        // meets the bottom of the parent's contents height.
        move((r.width() - width()) / 2, r.height() - height());
    }
    // The base result is passed on, so the resize still reaches the parent.
    return QWidget::eventFilter(watched, event);
}
