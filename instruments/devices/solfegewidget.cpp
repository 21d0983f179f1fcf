/*
 * Builds and drives the solfege ladder. buildRungs lays out one hexagon per syllable from the
 * options' syllable set, and each rung keeps its pitch, text, box and a Normal, Hover or Down
 * state. The mouse handlers move the hover mark and put rungs down or release them, emitting
 * solfegeEvent, which the constructor forwards to the instrument events object. Highlight calls
 * from the drill put rungs down without emitting anything. m_downRungs lists the down rungs by
 * index in the order they went down, so every rebuild clears it first; m_hoverRung is the rung
 * under the pointer, or -1.
 */
#include "instruments/devices/solfegewidget.h"

#include "ui/uiutils.h"

#include <QMouseEvent>
#include <QPainter>

const QColor TSolfegeWidget::downColour = QColor(QStringLiteral("#73C05B"));
const QColor TSolfegeWidget::greyColour = QColor(QStringLiteral("#A2A8Af"));
const QColor TSolfegeWidget::lightGreyColour = QColor(QStringLiteral("#CCD0D7"));

namespace {
// A set whose notes were never fixed to a key gets the notes of its do.
TSolfegeSyllables withNotes(TSolfegeSyllables syllables)
{
    // Degree 1 in its base form with no note means the set was never fixed to a key; a set that
    // already has a note for its do is kept as given.
    if (syllables.degreeNote(1, TSolfegeSyllables::Base) == TNoteNameClass::nnNone)
        syllables.updateNotes();
    return syllables;
}
} // namespace

TSolfegeLadderOptions::TSolfegeLadderOptions() : syllables(withNotes(TSolfegeSyllables()))
{
}

TSolfegeLadderOptions::TSolfegeLadderOptions(const TSolfegeSyllables &syllables) : syllables(withNotes(syllables))
{
}

TSolfegeWidget::TSolfegeWidget(QWidget *parent, Qt::WindowFlags flags) : TToolWindow(parent, flags)
{
    // Registering the type lets TNoteName values travel through queued connections of
    // solfegeEvent.
    qRegisterMetaType<TNoteName>("TNoteName");
    setObjectName(QStringLiteral("SolfegeWidget"));
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // With uiScale 1 a rung has w = 26 and h = qRound(10.4) = 10. The hexagon below then runs from
    // its left point at the origin to x = 2w = 52, and from -h to h, so it is 20 pixels tall.
    m_rungWidth = int(uiScale() * 26);
    m_rungHalfHeight = qRound(m_rungWidth * 0.4);
    const int w = m_rungWidth;
    const int h = m_rungHalfHeight;
    m_rungShape << QPoint(0, 0) << QPoint(w / 2, -h) << QPoint(3 * w / 2, -h) << QPoint(2 * w, 0)
                << QPoint(3 * w / 2, h) << QPoint(w / 2, h);
    // The events object is a child of the widget, so it lives as long as the window;
    // instrumentEvents hands it out.
    m_events = new TInstrumentEvents(this);
    connect(this, &TSolfegeWidget::solfegeEvent, m_events, &TInstrumentEvents::solfegeEvent);
    // Built once here with default options, so the window has a fixed size and rungs before any
    // set arrives.
    buildRungs();
}

void TSolfegeWidget::setSolfegeOptions(const TSolfegeLadderOptions &options)
{
    // Down and hover states are undone while the old rungs still exist, because m_downRungs and
    // m_hoverRung index the list that buildRungs is about to replace.
    releaseAll();
    endHover();
    update();
    m_options = options;
    // The copied set is passed through withNotes, so the rungs below are built from a set whose do
    // has a note.
    m_options.syllables = withNotes(options.syllables);
    setEnabled(m_options.ladderEnabled);
    setShown(m_options.ladderShown);
    buildRungs();
}

void TSolfegeWidget::addRung(int degree, int form, int octave, int x, int y)
{
    TSolfegeRung rung;
    // The shared hexagon is shifted so that its left point sits at (x, y); its bounding box is
    // kept for drawing the syllable centred.
    rung.shape = m_rungShape.translated(x, y);
    rung.bounds = rung.shape.boundingRect();
    // The pitch is the note of this degree and form in the set's key, at the given octave; only
    // base forms count as natural when painting.
    rung.pitch = TPitch(m_options.syllables.degreeNote(degree, form), octave);
    rung.text = m_options.syllables.syllable(degree, form);
    rung.natural = form == TSolfegeSyllables::Base;
    m_rungs.append(rung);
}

void TSolfegeWidget::buildRungs()
{
    m_rungs.clear();
    m_downRungs.clear();
    m_hoverRung = -1;
    const int w = m_rungWidth;
    const int h = m_rungHalfHeight;
    const int s = m_rungSpacing;
    // With w = 26, h = 10 and s = 2: step = 24 between natural rows, a = 42, xNatural = 54, xSharp
    // = 98 and xFlat = 10. Flats therefore stand left of the naturals and sharps right of them,
    // each overlapping them in x by 8 pixels.
    const int step = 2 * h + 2 + s;
    const int a = (3 * w + 6) / 2;
    const int xNatural = a + s + 10;
    const int xSharp = a + s + xNatural;
    const int xFlat = 10;
    const int octaveCount = qMax(1, m_options.syllables.octaves);
    // e: do's letter as a degree of C major, counted down as the degrees go down.
    int e = qMin(noteLetter(m_options.syllables.doNote), 6) + 1;
    // g starts one octave above the lowest do: with doOctave 4 and 2 octaves it is 6, the octave
    // of the top do.
    int g = m_options.syllables.doOctave + octaveCount;
    int y = h + 11;
    // Only a ladder of two or more octaves gets a top do; a one-octave ladder starts at ti.
    if (octaveCount >= 2) {
        addRung(1, TSolfegeSyllables::Base, g, xNatural, y);
        y += step;
    }
    for (int block = 0; block < octaveCount; ++block) {
        int m = 1;
        // Degrees run from ti down to do. For do = C, doOctave 4 and one octave: g = 5, and the
        // first step sees e = 1, so ti gets t = 4 and e becomes 7. Every later degree keeps octave
        // 4, giving B4 at the top down to C4 at the bottom.
        for (int u = 7; u >= 1; --u) {
            // The octave drops below every C.
            const int t = e == 1 ? g - 1 : g;
            e = e == 1 ? 7 : e - 1;
            // No chromatic pair sits between mi and fa or between ti and do. Otherwise a pair
            // shares one row, h + s = 12 pixels (half a step) above this natural. The flat of the
            // degree above (m, at that degree's octave g) goes on the left, and the sharp of this
            // degree (at t) on the right.
            if (u != 3 && u != 7) {
                addRung(m, TSolfegeSyllables::Flat, g, xFlat, y - h - s);
                addRung(u, TSolfegeSyllables::Sharp, t, xSharp, y - h - s);
            }
            addRung(u, TSolfegeSyllables::Base, t, xNatural, y);
            y += step;
            g = t;
            m = u;
        }
    }
    // The extra row is the top do. With two octaves and the numbers above, there are 15 rows and
    // the window is 160 by 15 * 24 + 21 = 381 pixels.
    const int rows = octaveCount > 1 ? 7 * octaveCount + 1 : 7 * octaveCount;
    setFixedSize(5 * w + 2 * s + 26, rows * step + 21);
    update();
}

int TSolfegeWidget::rungAt(const QPoint &point) const
{
    for (int i = 0; i < m_rungs.size(); ++i)
        if (m_rungs.at(i).shape.containsPoint(point, Qt::OddEvenFill))
            return i;
    return -1;
}

// A pitch not on the ladder, such as a note outside its octaves, gives -1, so highlighting it does
// nothing.
int TSolfegeWidget::indexOfPitch(const TPitch &pitch) const
{
    for (int i = 0; i < m_rungs.size(); ++i)
        if (m_rungs.at(i).pitch == pitch)
            return i;
    return -1;
}

void TSolfegeWidget::putDown(int index)
{
    TSolfegeRung &rung = m_rungs[index];
    // A rung that is already down is not listed twice, which keeps m_downRungs free of duplicates
    // and in first-down order.
    if (rung.state == TSolfegeRung::Down)
        return;
    rung.state = TSolfegeRung::Down;
    m_downRungs.append(index);
    update();
}

void TSolfegeWidget::release(int index)
{
    TSolfegeRung &rung = m_rungs[index];
    // Only a down rung is released, and it goes back to Normal, not Hover, even when the pointer
    // is still on it.
    if (rung.state != TSolfegeRung::Down)
        return;
    rung.state = TSolfegeRung::Normal;
    m_downRungs.removeAll(index);
    update();
}

void TSolfegeWidget::releaseAll()
{
    // Iterates over a copy, because release removes each index from m_downRungs.
    const QList<int> down = m_downRungs;
    for (int index : down)
        release(index);
}

void TSolfegeWidget::endHover()
{
    // Only a Hover state is undone, so a rung that went down while hovered stays down. The bound
    // check covers an index left over from a longer rung list.
    if (m_hoverRung >= 0 && m_hoverRung < m_rungs.size() && m_rungs.at(m_hoverRung).state == TSolfegeRung::Hover)
        m_rungs[m_hoverRung].state = TSolfegeRung::Normal;
    m_hoverRung = -1;
}

void TSolfegeWidget::clearHighlights()
{
    releaseAll();
    endHover();
    update();
}

void TSolfegeWidget::highlightNote(const TPitch &pitch, bool removable)
{
    const int index = indexOfPitch(pitch);
    if (index < 0)
        return;
    m_rungs[index].removable = removable;
    putDown(index);
}

void TSolfegeWidget::unhighlightNote(const TPitch &pitch)
{
    const int index = indexOfPitch(pitch);
    if (index >= 0)
        release(index);
}

void TSolfegeWidget::highlightNotes(const TPitchList &pitches, bool firstNoteRemovable)
{
    clearHighlights();
    // Every note after the first is removable; only the first follows the flag.
    for (int i = 0; i < pitches.size(); ++i)
        highlightNote(pitches.at(i), i > 0 || firstNoteRemovable);
}

void TSolfegeWidget::highlightedPitches(TPitchList &pitches) const
{
    pitches.clear();
    for (int index : m_downRungs) {
        const TPitch &pitch = m_rungs.at(index).pitch;
        // Two down rungs with equal pitches give that pitch once.
        if (!pitches.contains(pitch))
            pitches.append(pitch);
    }
}

void TSolfegeWidget::hoverAt(const QPoint &point)
{
    const int index = rungAt(point);
    // Staying on the same rung, or staying off all rungs, repaints nothing.
    if (index == m_hoverRung)
        return;
    endHover();
    m_hoverRung = index;
    // A down rung keeps its Down look while hovered.
    if (index >= 0 && m_rungs.at(index).state == TSolfegeRung::Normal)
        m_rungs[index].state = TSolfegeRung::Hover;
    update();
}

void TSolfegeWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking is on, so this runs without a button held; a disabled ladder shows no hover.
    if (isEnabled())
        hoverAt(event->pos());
}

void TSolfegeWidget::leaveEvent(QEvent *event)
{
    endHover();
    update();
    TToolWindow::leaveEvent(event);
}

void TSolfegeWidget::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    hoverAt(event->pos());
    const int index = m_hoverRung;
    if (index < 0)
        return;
    const TSolfegeRung &rung = m_rungs.at(index);
    const TPitch pitch = rung.pitch;
    // In sticky mode a click toggles: a down rung is released and reported off only if it is
    // removable, and a click on a non-removable down rung does nothing. Otherwise the rung goes
    // down and is reported on, even if it was already down.
    if (m_options.ladderSticky && rung.state == TSolfegeRung::Down) {
        if (rung.removable) {
            release(index);
            emit solfegeEvent(pitch.noteName, pitch.octave, false);
        }
        return;
    }
    putDown(index);
    emit solfegeEvent(pitch.noteName, pitch.octave, true);
}

void TSolfegeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    hoverAt(event->pos());
    const int index = m_hoverRung;
    // The rung under the pointer where the button comes up is released and reported off. In sticky
    // mode rungs stay down until they are clicked again.
    if (index < 0 || m_options.ladderSticky)
        return;
    const TPitch pitch = m_rungs.at(index).pitch;
    release(index);
    emit solfegeEvent(pitch.noteName, pitch.octave, false);
}

void TSolfegeWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font(QStringLiteral("arial"), 12);
    font.setBold(true);
    painter.setFont(font);
    for (const TSolfegeRung &rung : m_rungs) {
        QColor outline, fill, text;
        // Down rungs are filled with the down colour. Natural rungs are grey, with text that dims
        // on hover. Chromatic rungs are white, and their outline and text take the down colour on
        // hover.
        if (rung.state == TSolfegeRung::Down) {
            outline = downColour;
            fill = downColour;
            text = Qt::white;
        } else if (rung.natural) {
            outline = lightGreyColour;
            fill = greyColour;
            text = rung.state == TSolfegeRung::Hover ? lightGreyColour : QColor(Qt::white);
        } else {
            outline = rung.state == TSolfegeRung::Hover ? downColour : greyColour;
            fill = Qt::white;
            text = rung.state == TSolfegeRung::Hover ? downColour : greyColour;
        }
        painter.setPen(QPen(outline, 1));
        painter.setBrush(fill);
        painter.drawPolygon(rung.shape);
        painter.setPen(text);
        painter.drawText(rung.bounds, Qt::AlignCenter, rung.text);
    }
}
