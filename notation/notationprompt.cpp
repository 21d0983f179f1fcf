/*
 * Lays out and draws the grey prompt. A marker code (0 or a negative duration) is placed straight
 * at the given point and drawn as one glyph, line or square. A note value is prepared like an
 * event and laid out inside a division the prompt owns, and that division carries the drawing
 * offset. setTarget links the prompt to the events on either side by borrowing their beams, and
 * clearTargets releases both and marks the prompt for layout again.
 */
#include "notation/notationprompt.h"

#include "notation/notationcanvas.h"
#include "notation/notationdivision.h"

using namespace notation;

// The prompt is the only event of the division it owns, and the destructor deletes that division.
TNotationPrompt::TNotationPrompt() : m_division(new TNotationEventDivision)
{
    duration = 0;
    eventColour = promptGrey();
    m_division->addEvent(this);
    updateFlag();
}

TNotationPrompt::~TNotationPrompt()
{
    delete m_division;
}

void TNotationPrompt::layoutAt(int x, int y)
{
    // Markers need no note layout: the given point becomes their position, and draw adds it to the
    // canvas offset.
    if (duration <= 0) {
        position = TNotationPoint(x, y);
        laidOut = true;
        return;
    }
    prepareLayout(onMiddleLine, false, true, false);
    layoutParts();
    // With a range set, a first note outside the low-to-high range gets a default QColor instead
    // of grey. Notes are compared by octave, then by name, and both ends of the range count as
    // inside.
    if (rangeHighName != notationNoNoteName) {
        const int name = firstNoteName();
        const int octave = firstNoteOctave();
        const bool aboveLow = rangeLowOctave < octave || (rangeLowOctave == octave && rangeLowName <= name);
        const bool belowHigh = octave < rangeHighOctave || (octave == rangeHighOctave && name <= rangeHighName);
        eventColour = aboveLow && belowHigh ? promptGrey() : QColor();
    }
    // The event and the division are laid out at the origin. Only afterwards does the division
    // move to (x, y), which is why drawWithDivision draws at 0, 0.
    position = TNotationPoint();
    m_division->position = TNotationPoint();
    m_division->layoutEvents(onMiddleLine);
    m_division->position = TNotationPoint(x, y);
    laidOut = true;
}

void TNotationPrompt::drawWithDivision(TCanvas *canvas)
{
    if (!visible || !laidOut)
        return;
    if (duration > 0) {
        // Ledger lines are drawn first, so the notes are drawn over them.
        m_division->drawLedgerLines(canvas, 0, 0);
        m_division->draw(canvas, 0, 0);
    } else {
        draw(canvas, 0, 0);
    }
}

void TNotationPrompt::draw(TCanvas *canvas, int x, int y)
{
    const QColor grey = promptGrey();
    const int ox = x + position.x;
    const int oy = y + position.y;
    int crossX = ox;
    int crossY = oy;
    switch (duration) {
    case pmHead:
        canvas->drawGlyph(ox, oy, 24, grey);
        break;
    case pmFlat:
    case pmNatural:
    case pmSharp:
        // Accidental markers use the negated code as the glyph index: pmFlat draws glyph 2 and
        // pmSharp glyph 4.
        canvas->drawGlyph(ox, oy, -duration, grey);
        break;
    case pmLine:
        canvas->drawLine(ox, oy + lineTop, ox, oy + lineBottom, 2, grey);
        // On a line marker the cross sits halfway along the line rather than at its anchor.
        crossY = oy + midpoint(lineTop, lineBottom);
        break;
    case pmSquare:
        canvas->drawRect(ox - 10, oy - 10, 20, 20, 1, grey, QColor(Qt::white));
        canvas->drawLine(ox, oy - 10, ox, oy + 10, 1, grey);
        canvas->drawLine(ox - 10, oy, ox + 10, oy, 1, grey);
        break;
    default:
        if (duration > 0) {
            TNotationEvent::draw(canvas, x, y);
            if (hasPitchedNotes()) {
                const TNotationGlyph &head = notes.note(0)->head;
                if (tied) {
                    // The tie stroke starts right of the first head. It starts 2 units further
                    // right when the stem is drawn up and has a length.
                    const int sx = ox + head.bounds.right + (drawnStemDirection == sdUp && stemLength > 0 ? 2 : 0);
                    const int sy = oy + head.bounds.top;
                    canvas->drawLine(sx, sy, sx + 5, sy - 5, 2, grey);
                }
                // The cross follows the first note's staff position, not the event's origin.
                crossY = oy + notes.note(0)->staffPosition;
            }
        }
        break;
    }
    if (showCross)
        drawCross(canvas, crossX, crossY, 10, 2, grey);
}

void TNotationPrompt::setTarget(int i, TNotationEvent *event)
{
    // Indexes other than 0 and 1 are ignored.
    if (i != 0 && i != 1)
        return;
    if (targets[i] == event)
        return;
    // Target 0 lends its right side (index 1) and target 1 its left (index 0). side is the index
    // of the borrowed beams on both the prompt and the event.
    const int side = i == 0 ? 1 : 0;
    if (TNotationEvent *old = targets[i]) {
        old->promptLinked[side] = false;
        // The released event stops counting as prompt-linked and gets back the beams the prompt
        // held for that side.
        old->setBeams(side, beams[side]);
    }
    targets[i] = event;
    if (event)
        setBeams(side, event->beams[side]);
    else
        clearBeams(side);
}

void TNotationPrompt::clearTargets()
{
    setTarget(0, nullptr);
    setTarget(1, nullptr);
    laidOut = false;
}

void TNotationPrompt::setTuplet(int left, int right)
{
    if (left >= 1 && right >= 1) {
        tupletLeft = left;
        tupletRight = right;
        // The base is the prompt's current duration, and the prompt forms a tuplet group of its
        // own. Either count below 1 clears the tuplet instead.
        tupletBase = duration;
        tupletGroup = 1;
        tupletPosition = gpOnly;
    } else {
        clearTuplet();
    }
}
