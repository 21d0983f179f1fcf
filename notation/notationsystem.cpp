/*
 * Lays out and draws one line of music. layoutSystem does the work in a fixed order: it makes one
 * staff per part over the system's bars and fills each staff with that part's measures for those
 * bars. It then places the bars left to right, aligns each staff's measures and stacks the staves
 * downward. Last it sets the system line and the bar-line extent. Bars are only referenced, and
 * each points back through its system field; the staff list and the braces are owned. drawVisible
 * draws only the bars near a horizontal range, and hitTest maps a point to a bar and what lies in
 * it.
 */
#include "notation/notationsystem.h"

#include "notation/notationcanvas.h"
#include "notation/notationhit.h"
#include "notation/notationpart.h"

#include <QPoint>
#include <QVariant>

#include <algorithm>

using namespace notation;

// ---- TNotationStaff -----------------------------------------------------------------------------

TNotationStaff::TNotationStaff()
{
    nameText.textKind = tkPartName;
}

void TNotationStaff::draw(TCanvas *canvas, int x, int y)
{
    TNotationSymbol::draw(canvas, x, y);
    if (!nameText.text.isEmpty())
        drawTextElementRecord(canvas, x + position.x, y + position.y, nameText, nameColour);
}

// Bounds start empty and take in each measure's bounds, offset by its own position plus a running
// x that starts at barsX and grows by each measure's width. With barsX 10 and widths 100 and 80,
// the second measure is offset by 110.
void TNotationStaff::layout(bool recurse)
{
    bounds = TNotationRect();
    int running = barsX;
    for (int i = 0; i < count(); ++i) {
        TNotationMeasure *m = measure(i);
        if (recurse)
            m->layout(false);
        uniteBounds(m->bounds.movedBy(m->position).movedBy(running, 0));
        running += m->width();
    }
}

// An empty staff only resets its bounds. top and bottom start at 0, so the common extremes always
// include y 0. Labels are placed first and the bounds recomputed, so every measure's fixed extent
// covers the labels too.
void TNotationStaff::alignMeasures()
{
    if (isEmpty()) {
        layout(false);
        return;
    }
    int top = 0;
    int bottom = 0;
    for (int i = 0; i < count(); ++i) {
        top = std::min(top, measure(i)->bounds.top);
        bottom = std::max(bottom, measure(i)->bounds.bottom);
    }
    for (int i = 0; i < count(); ++i)
        measure(i)->placeLabels(bottom, top);
    layout(false);
    for (int i = 0; i < count(); ++i)
        measure(i)->setFixedExtent(bounds.bottom, bounds.top);
}

// When the previous staff is braced and named, its name moves by half the distance between the two
// staves minus its current y. With the staves at 0 and 80 and the name at 30, it moves by 40 - 30
// = 10, to midway between the two staves.
void TNotationStaff::stackBelow(TNotationStaff *previous, int gap)
{
    placeBelow(previous, gap);
    if (previous && previous->braced && !previous->nameText.text.isEmpty()) {
        TNotationTextElement &t = previous->nameText;
        moveTextElementRecord(t, 0, (position.y - previous->position.y) / 2 - t.y);
    }
    if (partWidget)
        partWidget->setProperty("pos", QPoint(nameX + position.x, position.y + nameText.y - 9));
    // Measures are shifted by the staff's y so they hold system coordinates; this adds to their y,
    // so layoutSystem zeroes it first and a second call without that reset would shift them twice.
    for (int i = 0; i < count(); ++i)
        measure(i)->position.y += position.y;
}

// ---- TNotationSystem ----------------------------------------------------------------------------

TNotationSystem::TNotationSystem() : staves(new TNotationStaffList) {}

TNotationSystem::~TNotationSystem()
{
    // Bars are detached before the staves go, so no bar keeps pointing at a deleted system.
    clearBars();
    delete braces;
    delete staves;
}

void TNotationSystem::draw(TCanvas *, int, int) {}

void TNotationSystem::clearBars()
{
    // Runs backward so each take(i) leaves the indices still to visit unchanged; a bar already
    // moved to another system keeps its pointer.
    for (int i = count() - 1; i >= 0; --i) {
        TNotationBar *b = bar(i);
        take(i);
        if (b->system == this)
            b->system = nullptr;
    }
}

int TNotationSystem::addBar(TNotationBar *b)
{
    const int index = append(b);
    b->setSystem(this);
    return index;
}

void TNotationSystem::insertBar(int i, TNotationBar *b)
{
    insert(i, b);
    b->setSystem(this);
}

void TNotationSystem::removeBar(TNotationBar *b)
{
    const int index = indexOf(b);
    if (index < 0)
        return;
    take(index);
    if (b->system == this)
        b->system = nullptr;
}

TNotationStaff *TNotationSystem::addStaff()
{
    auto *staff = new TNotationStaff;
    staves->append(staff);
    return staff;
}

// Uses each bar's last measure, that of the lowest staff, and skips bars without measures. The
// first contributing bar seeds the extent so a negative bottom is not masked by the initial 0;
// with no such bar the result is position.y.
int TNotationSystem::bottomEdge() const
{
    int extent = 0;
    bool any = false;
    for (int i = 0; i < barCount(); ++i) {
        const TNotationBar *b = bar(i);
        if (b->measureCount() == 0)
            continue;
        const TNotationMeasure *m = b->measure(b->measureCount() - 1);
        const int bottom = m->position.y + m->bounds.bottom;
        extent = any ? std::max(extent, bottom) : bottom;
        any = true;
    }
    return position.y + extent;
}

void TNotationSystem::layoutSystem(TNotationPartList *parts, int x, int firstBar, int nameSpace)
{
    // The system line takes one unit left of x, and braces another 20 left of that. With x 100,
    // line and braces shown and nameSpace 50, f is 99, g is 79 and nameX is 29.
    const int f = showSystemLine ? x - 1 : x;
    int bracedIndex = -1;
    const bool anyBrace = parts && parts->firstBracedPart(bracedIndex);
    const int g = showBraces && anyBrace ? f - 20 : f;
    nameX = g - nameSpace;
    staves->clear();
    // With no bars or no parts the system keeps no staves, but nameX is still set.
    if (barCount() == 0 || !parts)
        return;
    bool pairOpen = false;
    for (int j = 0; j < parts->count(); ++j) {
        const TNotationPart *p = parts->part(j);
        TNotationStaff *staff = addStaff();
        staff->backgroundColour = p->backgroundColour;
        staff->barsX = x;
        staff->nameX = nameX;
        staff->braced = showBraces && p->hasBrace;
        staff->partWidget = p->partWidget;
        if (showPartNames) {
            staff->nameColour = p->highlighted ? p->colour : p->partNameColour;
            // After a braced part with a nonempty name, the next staff gets no name text; the flag
            // then resets, so a third part gets its own name again.
            if (pairOpen) {
                // The second part of a braced pair shares the first one's name.
                pairOpen = false;
            } else {
                staff->nameText = p->nameLabel;
                // Shifts the label horizontally by nameX - 6 minus its x, so its x ends at nameX -
                // 6 whatever x the part gave it.
                moveTextElementRecord(staff->nameText, nameX - 6 - staff->nameText.x, 0);
                pairOpen = p->hasBrace && !staff->nameText.text.isEmpty();
            }
        }
    }
    // Braces are rebuilt on every layout and the old ones deleted.
    if (anyBrace) {
        delete braces;
        braces = new TNotationBraces;
        braces->system = this;
        braces->position.x = g;
        braces->layout(false);
    }
    for (int i = 0; i < barCount(); ++i) {
        TNotationBar *b = bar(i);
        b->position.x = 0;
        int tieEnd = 0;
        // Only the last bar gets a tie end: 6 left of the left edge of the column found after tick
        // 10000000, or 0 when there is none.
        if (i == barCount() - 1) {
            const TNotationDivision *c = b->columnAfterTick(10000000);
            tieEnd = c ? c->position.x + c->bounds.left - 6 : 0;
        }
        for (int j = 0; j < parts->count() && j < staffCount(); ++j) {
            TNotationPart *p = parts->part(j);
            TNotationMeasure *m = p->measure(firstBar + i);
            if (!m)
                continue;
            // A tie reaches into the next measure only when the bar ties out and the part has a
            // measure after this one.
            if (b->tiesOut && firstBar + i + 1 < p->measureCount())
                m->tieToNextMeasure(p->measureAt(firstBar + i + 1), tieEnd);
            m->showTaps = !p->taps.isEmpty();
            // Reset so that stackBelow, which adds the staff's y, starts from zero.
            m->position.y = 0;
            staff(j)->append(m);
        }
    }
    for (int i = 0; i < barCount(); ++i) {
        TNotationBar *b = bar(i);
        if (i == 0)
            b->position.x += x;
        else
            b->placeRightOf(bar(i - 1), 0);
        b->setMeasuresX();
    }
    // Alignment comes before stacking because stacking places each staff by the bounds alignment
    // sets.
    for (int j = 0; j < staffCount(); ++j)
        staff(j)->alignMeasures();
    for (int j = 0; j < staffCount(); ++j) {
        staff(j)->position.y = 0;
        staff(j)->stackBelow(j > 0 ? staff(j - 1) : nullptr, 0);
    }
    layout(true);
    const TNotationBar *first = bar(0);
    // The extent runs from the first bar's top staff to its bottom staff, and every bar's lines
    // share it.
    if (first->measureCount() > 0) {
        const int top = first->measure(0)->staffTop();
        const int bottom = first->measure(first->measureCount() - 1)->staffBottom();
        if (staffCount() > 0 && showSystemLine)
            setVLine(systemLine, f, top, bottom - 1, 1);
        for (int i = 0; i < barCount(); ++i)
            bar(i)->setBarLineExtent(top, bottom);
    }
}

void TNotationSystem::drawVisible(TCanvas *canvas, int x, int y, int left, int right)
{
    TNotationSymbol::draw(canvas, x, y);
    const int ox = x + position.x;
    const int oy = y + position.y;
    if (showPartNames)
        staves->drawMembers(canvas, ox, oy);
    if (showBraces && braces)
        braces->draw(canvas, ox, oy);
    if (showSystemLine && staffCount() > 0)
        drawVLineRecord(canvas, ox, oy, systemLine, QColor(Qt::black));
    // Finds the first bar whose right edge reaches left, then draws one more to its left. If none
    // reaches left, first starts at barCount and so only the last bar is tried. Drawing stops at
    // the first bar whose left edge is past right.
    int first = barCount();
    for (int i = 0; i < barCount(); ++i) {
        const TNotationBar *b = bar(i);
        if (ox + b->position.x + b->bounds.right >= left) {
            first = i;
            break;
        }
    }
    if (first > 0)
        --first;
    for (int i = first; i < barCount(); ++i) {
        TNotationBar *b = bar(i);
        if (ox + b->position.x + b->bounds.left > right)
            break;
        b->draw(canvas, ox, oy);
    }
}

void TNotationSystem::hitTest(int x, int y, TNotationHit &hit, const TNotationSymbolList &scoreBars)
{
    const int rx = x - position.x;
    const int ry = y - position.y;
    int index = 0;
    bool outside = true;
    // hitTestX reports a bar index even when it finds no bar, so barInSystem is set before the
    // early return.
    const bool found = hitTestX(rx, index, outside, 0, true);
    hit.barInSystem = index;
    if (!found)
        return;
    TNotationBar *b = bar(index);
    hit.bar = b;
    hit.barIndex = scoreBars.indexOf(b);
    b->hitTest(rx, ry, hit);
}
