/*
 * Implements a bar of the score: the chord symbols written above it, its tempo changes, and the
 * horizontal layout of the columns (divisions) that line up the events of all its measures, one
 * measure per part. TNotationBarChord may own an editor object, which it reaches only through Qt
 * properties, invokeMethod and the chord-widget factory; the bar owns its bar line, its chord list
 * and its division list. layout rebuilds the divisions from the chords and the measures, adds the
 * bar line and ends in spaceColumns, which gives each column its x. applyExtraSpace, spreadEvents
 * and the shift methods move columns that are already placed, and finishLayout hands the final
 * width and rest centre to the measures. Hit testing maps a point first to a column, then to a
 * measure.
 */
#include "notation/notationbar.h"

#include "notation/barchordwidgets.h"
#include "notation/notationhit.h"
#include "notation/notationpart.h"
#include "notation/notationsystem.h"

#include <QMap>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <climits>

using namespace notation;

// ---- TNotationBarChord --------------------------------------------------------------------------

TNotationBarChord::TNotationBarChord() = default;

// The editor is hidden at once but deleted through deleteLater, so the object goes away only when
// control returns to the event loop, not inside the current call.
TNotationBarChord::~TNotationBarChord()
{
    if (editor) {
        QMetaObject::invokeMethod(editor, "hide");
        editor->deleteLater();
    }
}

// Copies the chord's content but never the editor: this chord's own editor is dropped, and
// previousInRow is cleared because layout links each shown chord to the one before it in its row
// anew.
void TNotationBarChord::assign(const TNotationBarChord &other)
{
    if (editor) {
        QMetaObject::invokeMethod(editor, "hide");
        editor->deleteLater();
        editor = nullptr;
    }
    barIndex = other.barIndex;
    barOffset = other.barOffset;
    text = other.text;
    chordNumber = other.chordNumber;
    isCorrect = other.isCorrect;
    isJazz = other.isJazz;
    jazzRootDegree = other.jazzRootDegree;
    jazzRootAccidental = other.jazzRootAccidental;
    jazzSlashDegree = other.jazzSlashDegree;
    jazzSlashAccidental = other.jazzSlashAccidental;
    row = other.row;
    previousInRow = nullptr;
}

// The new chord has no editor, and the caller owns it; TNotationBar::assign hands it to the chord
// list.
TNotationBarChord *TNotationBarChord::clone(const TNotationBarChord &other)
{
    auto *c = new TNotationBarChord;
    c->assign(other);
    return c;
}

void TNotationBarChord::clear()
{
    // Going through setText keeps a shown editor in step with the now empty text.
    chordNumber = 0;
    setText(QString());
}

void TNotationBarChord::setText(const QString &value)
{
    // The text is kept even without an editor; the frame is updated only when the editor is a
    // QWidget and a factory is available.
    text = value;
    if (!editor)
        return;
    // The chord-symbol frame shows the text in its own style and sizes itself to it.
    auto *frame = qobject_cast<QWidget *>(editor.data());
    if (IBarChordWidgetFactory *factory = notation::barChordWidgetFactory(); factory && frame)
        factory->setChordText(frame, value, isJazz);
}

bool TNotationBarChord::isEditorEnabled() const
{
    // Editor state lives only in the editor's Qt properties, so a chord without an editor reads as
    // neither enabled nor selected.
    return editor && editor->property("enabled").toBool();
}

void TNotationBarChord::setEditorEnabled(bool on)
{
    if (!editor)
        return;
    // Each call also sets boxFrame to true, whether the editor is being enabled or disabled.
    editor->setProperty("enabled", on);
    editor->setProperty("boxFrame", true);
}

bool TNotationBarChord::isEditorSelected() const
{
    return editor && editor->property("selected").toBool();
}

void TNotationBarChord::setEditorSelected(bool on)
{
    if (editor)
        editor->setProperty("selected", on);
}

void TNotationBarChord::setEditorMinimumWidth(int width)
{
    if (editor)
        editor->setProperty("minimumWidth", width);
}

int TNotationBarChord::editorHeight() const
{
    // Width and height are 0 without an editor, so such chords take no room when spaceColumns
    // centres chord texts on their columns.
    return editor ? editor->property("height").toInt() : 0;
}

int TNotationBarChord::editorWidth() const
{
    return editor ? editor->property("width").toInt() : 0;
}

// ---- TNotationBar -------------------------------------------------------------------------------

TNotationBar::TNotationBar()
    : barLine(new TNotationBarLine), chords(new TNotationSymbolList), divisions(new TNotationBarDivisionList)
{
    // The bar line points back to its bar; layout sets this again each time it rebuilds the
    // columns.
    barLine->bar = this;
}

TNotationBar::~TNotationBar()
{
    // The system is told that the bar is leaving before the bar's members are deleted.
    setSystem(nullptr);
    delete barLine;
    delete divisions;
    delete chords;
}

void TNotationBar::assign(const TNotationBar &other)
{
    // Copies settings and tempi, then deep-copies the chords through clone; measures, divisions,
    // the bar line and layout results are not copied.
    barLineType = other.barLineType;
    beamGrouping = other.beamGrouping;
    beatGrouping = other.beatGrouping;
    irregularLength = other.irregularLength;
    timeSigCopyPrev = other.timeSigCopyPrev;
    timeSigCode = other.timeSigCode;
    tempos = other.tempos;
    repeatLeft = other.repeatLeft;
    repeatRight = other.repeatRight;
    repeatTimes = other.repeatTimes;
    endingStarts = other.endingStarts;
    endingStartNumber = other.endingStartNumber;
    endingStops = other.endingStops;
    endingStopNumber = other.endingStopNumber;
    endingOpen = other.endingOpen;
    for (int i = 0; i < other.chordCount(); ++i)
        chords->append(TNotationBarChord::clone(*other.chord(i)));
}

TNotationBar *TNotationBar::clone() const
{
    auto *b = new TNotationBar;
    b->assign(*this);
    return b;
}

void TNotationBar::setSystem(TNotationSystem *newSystem)
{
    if (newSystem == system)
        return;
    // The field changes before the old system's removeBar is called, and nothing here adds the bar
    // to newSystem.
    TNotationSystem *previous = system;
    system = newSystem;
    if (previous)
        previous->removeBar(this);
}

bool TNotationBar::hasSettingsToStore(int barIndex, bool automaticBarLines) const
{
    // The bar needs storing when it differs from what a plain bar would restore: a visible
    // background or its own time signature; in the first bar, groupings or a time signature other
    // than 4/4; a hand-set non-single bar line; numbered chords or tempo changes.
    if (!isTransparent(backgroundColour) || !timeSigCopyPrev)
        return true;
    if (barIndex == 0 && (!beamGrouping.isEmpty() || !beatGrouping.isEmpty() || timeSigCode != TTimeSigClass::ts44))
        return true;
    if (!automaticBarLines && barLineType != blSingle)
        return true;
    return numberedChordCount() > 0 || !tempos.isEmpty();
}

// ---- tempo changes ------------------------------------------------------------------------------

void TNotationBar::setTempo(int offset, double quarterTempo)
{
    // Tempi stay sorted by offset with at most one per offset: with offsets 0 and 4800, a tempo at
    // 2400 is inserted at index 1, and a second one at 2400 only replaces the first one's value.
    int i = 0;
    while (i < tempos.size() && tempos.at(i).offset < offset)
        ++i;
    if (i < tempos.size() && tempos.at(i).offset == offset)
        tempos[i].quarterTempo = quarterTempo;
    else
        tempos.insert(i, TNotationTempo{offset, quarterTempo});
}


// ---- measures -----------------------------------------------------------------------------------

void TNotationBar::setMeasuresX()
{
    for (int i = 0; i < measureCount(); ++i)
        measure(i)->setMeasureX(position.x);
}

int TNotationBar::longestMeasure(bool includeLength) const
{
    // With includeLength, the bar's effective length is the floor, so a bar whose voices are all
    // short still reports its full length.
    int longest = includeLength ? effectiveLength() : 0;
    for (int i = 0; i < measureCount(); ++i)
        longest = std::max(longest, measure(i)->longestVoice());
    return longest;
}

int TNotationBar::shortestLength() const
{
    // The shortest positive length over all measures; measures reporting 0 are ignored, so 600, 0
    // and 1200 give 600, and a bar with none gives 0.
    int shortest = 0;
    for (int i = 0; i < measureCount(); ++i) {
        const int l = measure(i)->shortestLength();
        if (l > 0 && (shortest == 0 || l < shortest))
            shortest = l;
    }
    return shortest;
}

void TNotationBar::addToPlayTracks(TMidiPlayTracks &tracks, const TNotationPartList *parts) const
{
    for (int i = 0; i < measureCount(); ++i)
        measure(i)->addToPlayTracks(tracks, parts && i < parts->count() ? parts->part(i) : nullptr, i + 1);
    applyTrackChannels(tracks.tracks);
}

int TNotationBar::firstSelectedMeasure(const TNotationPartList *parts) const
{
    for (int i = 0; i < measureCount(); ++i) {
        // A measure beyond the end of the part list counts as editable here.
        const bool editablePart = !parts || i >= parts->count() || parts->part(i)->editable;
        if (editablePart && measure(i)->isSelected())
            return i;
    }
    return -1;
}

void TNotationBar::setSelected(bool selected, const TNotationPartList *parts, int style, bool all)
{
    for (int i = 0; i < measureCount(); ++i) {
        const bool editablePart = !parts || i >= parts->count() || parts->part(i)->editable;
        // Unless all is set, measures without events are left as they are.
        if (!editablePart || (!all && !measure(i)->hasEvents(-1)))
            continue;
        measure(i)->setSelected(selected, style);
    }
}

// ---- chords -------------------------------------------------------------------------------------

int TNotationBar::insertChord(TNotationBarChord *c)
{
    // Keeps chords sorted by offset, then by row, with non-jazz chords before jazz ones at the
    // same offset and row; a chord equal in all three goes after those already present.
    int i = 0;
    for (; i < chordCount(); ++i) {
        const TNotationBarChord *o = chord(i);
        if (o->barOffset > c->barOffset)
            break;
        if (o->barOffset == c->barOffset && o->row > c->row)
            break;
        if (o->barOffset == c->barOffset && o->row == c->row && o->isJazz && !c->isJazz)
            break;
    }
    chords->insert(i, c);
    return i;
}

TNotationBarChord *TNotationBar::findChord(int offset, bool jazz, int chordRow) const
{
    const int i = chordIndex(offset, jazz, chordRow);
    return i >= 0 ? chord(i) : nullptr;
}

int TNotationBar::chordIndex(int offset, bool jazz, int chordRow) const
{
    // Only an exact match of offset, kind and row counts; -1 when there is none.
    for (int i = 0; i < chordCount(); ++i) {
        const TNotationBarChord *c = chord(i);
        if (c->barOffset == offset && c->isJazz == jazz && c->row == chordRow)
            return i;
    }
    return -1;
}

int TNotationBar::numberedChordCount() const
{
    int n = 0;
    // Only chords that report isSet are counted, so blank chord slots add no settings to store.
    for (int i = 0; i < chordCount(); ++i)
        if (chord(i)->isSet())
            ++n;
    return n;
}

void TNotationBar::clearChordTexts(bool jazz)
{
    for (int i = 0; i < chordCount(); ++i)
        if (chord(i)->isJazz == jazz)
            chord(i)->clear();
}

void TNotationBar::clearChordRange(bool jazz, int fromTick, int toTick)
{
    for (int i = 0; i < chordCount(); ++i) {
        TNotationBarChord *c = chord(i);
        // Both ends of the tick range are inclusive.
        if (c->isJazz == jazz && c->barOffset >= fromTick && c->barOffset <= toTick)
            c->clear();
    }
}

// ---- bar line -----------------------------------------------------------------------------------

void TNotationBar::setBarLineExtent(int top, int bottom)
{
    barLine->top = top;
    barLine->bottom = bottom;
    // The bar line is laid out again so that its drawing follows the new extent.
    barLine->layout(false);
}

void TNotationBar::barLineExtent(int &top, int &bottom) const
{
    top = barLine->top;
    bottom = barLine->bottom;
}

// ---- columns ------------------------------------------------------------------------------------

TNotationDivision *TNotationBar::nextColumn(int &index) const
{
    // Pre-increments the caller's index, so walking from -1 yields column 0 first; past the end it
    // returns null while the index stays advanced.
    ++index;
    return index >= 0 && index < columnCount() ? column(index) : nullptr;
}

int TNotationBar::eventColumnCount() const
{
    int n = 0;
    for (int i = 0; i < columnCount(); ++i)
        if (column(i)->kind == dkEvent)
            ++n;
    return n;
}

TNotationDivision *TNotationBar::eventColumn(int n) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (column(i)->kind == dkEvent && n-- == 0)
            return column(i);
    return nullptr;
}

TNotationDivision *TNotationBar::eventColumnAt(int tick, int &ordinal) const
{
    // Returns the last event column whose time is at or before tick, with its 0-based rank among
    // the event columns; it stops at the first later one, so it relies on columns being in time
    // order, and gives null with ordinal -1 when the first event column is already later.
    TNotationDivision *found = nullptr;
    ordinal = -1;
    int n = 0;
    for (int i = 0; i < columnCount(); ++i) {
        TNotationDivision *c = column(i);
        if (c->kind != dkEvent)
            continue;
        if (c->time() > tick)
            break;
        found = c;
        ordinal = n++;
    }
    return found;
}

TNotationDivision *TNotationBar::columnAfterTick(int tick) const
{
    // Returns the column of any kind that directly follows the last event column at or before
    // tick; null when the bar has fewer than two columns, no such event column exists, or that
    // column is the last.
    if (columnCount() < 2)
        return nullptr;
    int last = -1;
    for (int i = 0; i < columnCount(); ++i) {
        const TNotationDivision *c = column(i);
        if (c->kind != dkEvent)
            continue;
        if (c->time() > tick)
            break;
        last = i;
    }
    return last >= 0 && last + 1 < columnCount() ? column(last + 1) : nullptr;
}

TNotationDivision *TNotationBar::promptColumn(TNotationDivision *c, bool groupStart) const
{
    TNotationDivision *result;
    // A missing or leading column is replaced by the first event column, a trailing one by the
    // last; with groupStart, an event column is replaced by the start of its group.
    if (!c || c->isLeading())
        result = divisions->firstEventDivision();
    else if (c->isTrailing())
        result = divisions->lastEventDivision();
    else
        result = c;
    if (groupStart && result && result->kind == dkEvent)
        result = divisions->groupStart(result);
    return result;
}

void TNotationBar::addSpacingColumns(TNotationSpacingList &spacing) const
{
    int i = 0;
    // Leading columns are skipped; if event columns follow, the whole run of consecutive event
    // columns is added, otherwise a single column stands for the bar: the last leading one, or
    // column 0 when there is none.
    while (i < columnCount() && column(i)->isLeading())
        ++i;
    if (i < columnCount() && column(i)->kind == dkEvent) {
        for (; i < columnCount() && column(i)->kind == dkEvent; ++i)
            spacing.append(column(i));
        return;
    }
    if (columnCount() > 0)
        spacing.append(column(std::max(0, i - 1)));
}

void TNotationBar::shiftTrailing(int dx)
{
    // Only columns whose kind comes after dkEvent in the enum are moved, which the trailing kinds
    // (bar line, repeats) do.
    for (int i = 0; i < columnCount(); ++i)
        if (column(i)->kind > dkEvent)
            column(i)->shift(dx);
}

void TNotationBar::spreadEvents(int dx)
{
    // A bar with no events yet (one the student is to write in) widens all the same: its bar line
    // moves, so the staff spans the width before the first note as after it.
    bool seenEvents = eventColumnCount() == 0;
    for (int i = 0; i < columnCount(); ++i) {
        TNotationDivision *c = column(i);
        if (c->kind == dkEvent) {
            seenEvents = true;
            c->shift(dx / 2);
        } else if (seenEvents && !c->isLeading()) {
            c->shift(dx);
        }
    }
}

void TNotationBar::shiftAfterKeySignature(int dx)
{
    // Finds the first column whose kind comes after dkKeySig; when there is none, or it is a time
    // signature, nothing moves.
    int first = -1;
    for (int i = 0; i < columnCount(); ++i)
        if (column(i)->kind > dkKeySig) {
            first = i;
            break;
        }
    if (first < 0 || column(first)->kind == dkTimeSig)
        return;
    for (int i = first; i < columnCount(); ++i)
        column(i)->shift(dx);
    // The notes' start and the bar's end follow the moved columns, so widths computed from them
    // stay right.
    notesStartX += dx;
    endX += dx;
}

void TNotationBar::applyExtraSpace()
{
    int sum = 0;
    // Each column is shifted by the sum of the positive extraSpace values before it, and a
    // trailing column also counts its own: events with 5 and 3 and a trailing column with 4 shift
    // by 0, 5 and 12; negative values add nothing.
    for (int i = 0; i < columnCount(); ++i) {
        TNotationDivision *c = column(i);
        if (c->isTrailing())
            sum += std::max(0, int(c->extraSpace));
        c->shift(sum);
        if (!c->isTrailing())
            sum += std::max(0, int(c->extraSpace));
    }
}

void TNotationBar::finishLayout(bool keepBarRests)
{
    if (columnCount() > 0) {
        // The right edge of the last column becomes every measure's staff width, and a bar rest is
        // centred on the divisions laid out from a left bound of 0.
        const TNotationDivision *last = column(columnCount() - 1);
        const int e = last->position.x + last->bounds.right;
        divisions->TNotationSymbolList::layout(false);
        divisions->bounds.left = 0;
        const int centre = divisions->restCentre(e);
        for (int i = 0; i < measureCount(); ++i) {
            measure(i)->staffWidth = e;
            measure(i)->barRestX = centre;
        }
    }
    // Unless the caller keeps them, bar rests are switched off in all measures after layout.
    if (!keepBarRests)
        for (int i = 0; i < measureCount(); ++i)
            measure(i)->drawBarRest = false;
    TNotationSymbolList::layout(true);
}

// ---- rhythm-only display ------------------------------------------------------------------------

bool TNotationBar::isRhythmOnly(const TNotationPartList *parts) const
{
    // True only when at least one editable measure exists and all editable measures are
    // rhythm-only; unlike selection, measures beyond the part list are skipped here.
    bool any = false;
    for (int i = 0; i < measureCount(); ++i) {
        if (parts && (i >= parts->count() || !parts->part(i)->editable))
            continue;
        if (!measure(i)->isRhythmOnly())
            return false;
        any = true;
    }
    return any;
}

void TNotationBar::setRhythmOnly(bool on, const TNotationPartList *parts, int style, bool askMeasures)
{
    for (int i = 0; i < measureCount(); ++i) {
        if (parts && (i >= parts->count() || !parts->part(i)->editable))
            continue;
        TNotationMeasure *m = measure(i);
        // With askMeasures, turning rhythm-only on skips measures that do not allow it; turning it
        // off always applies.
        if (on && askMeasures && !m->allowsRhythmOnly(0))
            continue;
        m->setRhythmOnly(on, style);
    }
}

// ---- layout -------------------------------------------------------------------------------------

void TNotationBar::layout(const TNotationPartList *parts, bool addEndColumn, bool widenEmpty, int fixedWidth,
                          int minimumGap)
{
    // The layout length is the longest voice, but never less than the bar's effective length.
    actualLength = longestMeasure(true);
    divisions->clear();
    barLine->highlighted = false;
    tiesOut = false;
    endColumn = nullptr;
    QMap<QPair<bool, int>, TNotationBarChord *> rows;
    for (int i = 0; i < chordCount(); ++i) {
        TNotationBarChord *c = chord(i);
        // Each chord gets an event column at its offset even when it shows nothing, so its
        // position keeps a column.
        auto *c8 = static_cast<TNotationBarEventDivision *>(divisions->findOrCreate(dkEvent, c->barOffset));
        c->previousInRow = nullptr;
        // A chord with neither text nor editor is not attached to the column and is not linked
        // into its row.
        if (c->text.isEmpty() && !c->editor)
            continue;
        const QPair<bool, int> key(c->isJazz, c->row);
        // Chords come in offset order, so each shown chord is linked to the previous shown chord
        // with the same kind and row; spaceColumns uses the link to keep their editors apart.
        c->previousInRow = rows.value(key, nullptr);
        rows.insert(key, c);
        c8->chords.append(c);
    }
    for (int j = 0; j < measureCount(); ++j) {
        TNotationMeasure *m = measure(j);
        const TNotationPart *p = parts && j < parts->count() ? parts->part(j) : nullptr;
        m->position.y = 0;
        // Clefs, keys and time signatures show only when the bar asks for them and the measure's
        // part, if any, allows them.
        m->showClef = drawClefs && (!p || p->clefDraw);
        m->showKeySignature = drawKeys && (!p || p->keySigDraw);
        m->showTimeSignature = drawTimeSig && (!p || p->timeSigDraw);
        m->repeatLeft = repeatLeft;
        m->repeatRight = repeatRight;
        m->collectSymbols(divisions, actualLength);
        // Any measure with a non-black bar line colour marks the whole bar line as highlighted.
        if (m->barLineColour != QColor(Qt::black))
            barLine->highlighted = true;
        if (m->tiesOut)
            tiesOut = true;
    }
    // An extra event column at the bar's end is created only when asked.
    if (addEndColumn)
        endColumn = divisions->findOrCreate(dkEvent, actualLength);
    barLine->bar = this;
    barLine->position = TNotationPoint();
    barLine->barOffset = actualLength;
    barLine->barLineType = barLineType;
    // The bar line is rebuilt with a unit extent; the real top and bottom come later through
    // setBarLineExtent.
    barLine->top = 0;
    barLine->bottom = 1;
    barLine->layout(false);
    divisions->findOrCreate(dkBarLine, actualLength)->append(barLine);
    // Columns are created in chord and measure order, so they must be sorted by time before layout
    // and gap computation.
    divisions->sortByTime();
    divisions->layout(true);
    divisions->computeGaps();
    spaceColumns(widenEmpty, fixedWidth, minimumGap);
}

namespace {

// The column that holds a chord.
const TNotationDivision *columnOfChord(const TNotationBarDivisionList *divisions, const TNotationBarChord *c)
{
    // Linear search over the event columns for the one whose chord list holds c; null when the
    // chord was not attached.
    for (int i = 0; i < divisions->count(); ++i) {
        const TNotationDivision *d = divisions->division(i);
        if (d->kind == dkEvent && static_cast<const TNotationBarEventDivision *>(d)->chords.indexOf(c) >= 0)
            return d;
    }
    return nullptr;
}

void placeColumn(TNotationDivision *d, int x)
{
    // Moves the column by the difference, so its position.x becomes exactly x.
    d->shift(x - d->position.x);
}

} // namespace

void TNotationBar::spaceColumns(bool widenEmpty, int fixedWidth, int minimumGap)
{
    // The spacing length is the irregular length when set, else the bar length, raised to the
    // longest voice of any measure.
    int L = irregularLength != 0 ? irregularLength : barLength();
    for (int i = 0; i < measureCount(); ++i)
        L = std::max(L, measure(i)->longestVoice());
    const int S = shortestLength();
    notesStartX = 0;
    const int n = columnCount();
    int i = 0;
    TNotationDivision *previous = nullptr;
    for (; i < n && column(i)->isLeading(); ++i) {
        TNotationDivision *d = column(i);
        // A time signature stands a staff space clear of the key signature before it.
        const int gap = d->kind == dkRepeatLeft                                   ? 3
                         : d->kind == dkTimeSig && previous && previous->kind == dkKeySig ? 10
                                                                                 : 6;
        // Leading columns are packed left to right, each left bound placed the gap past the right
        // edge of the one before it (3 after a left repeat, 10 for a time signature after a key,
        // else 6).
        const int previousRight = previous ? previous->position.x + previous->bounds.right : 0;
        placeColumn(d, previousRight + gap - d->bounds.left);
        previous = d;
    }
    const TNotationDivision *lastLeading = previous;
    const bool haveEvents = i < n && column(i)->kind == dkEvent;
    const bool fixed = fixedWidth >= 1;
    int chordTextEnd = INT_MIN;
    int trailingGap = 6;
    int fixedEnd = 0;
    if (haveEvents) {
        auto *first = static_cast<TNotationBarEventDivision *>(column(i));
        if (lastLeading)
            notesStartX = lastLeading->position.x + std::max(lastLeading->bounds.right, lastLeading->rightExtent());
        const int base = notesStartX + 6;
        // The first event column sits at least 6 past its left overhang and far enough in that its
        // left bound is at x 2 or more.
        int o = std::max(first->leftExtent() + 6, 2 - first->bounds.left);
        for (int k = 0; k < first->chords.count(); ++k) {
            const int w = static_cast<const TNotationBarChord *>(first->chords.at(k))->editorWidth();
            int v = base + o - w / 2;
            // A chord editor centred on the first column must begin at x 4 or more: with base 20,
            // o 8 and width 60, v is -2, so o grows by 6 to 14 and v becomes 4.
            if (v <= 3) {
                o += 4 - v;
                v = 4;
            }
            chordTextEnd = std::max(chordTextEnd, v + w);
        }
        placeColumn(first, base + o);
        previous = first;
        int j = i + 1;
        if (!fixed) {
            for (; j < n && column(j)->kind == dkEvent; ++j) {
                auto *e = static_cast<TNotationBarEventDivision *>(column(j));
                auto *before = static_cast<TNotationBarEventDivision *>(previous);
                int gap = 6;
                // Gaps are proportional to time: the shortest length gets 6, so with S = 600 a
                // step of 1200 ticks gives 12; a column with ties gets at least 18, and minimumGap
                // is always kept.
                if (S >= 1 && e->time() > before->time())
                    gap = (e->time() - before->time()) * 6 / S;
                if (gap < 18 && before->hasTies())
                    gap = 18;
                gap = std::max(gap, minimumGap);
                const int planned = before->position.x + std::max(before->bounds.right, before->rightExtent()) + gap
                                    + e->leftExtent();
                int x = planned;
                // avoidCollisions can change x, so the place is taken from x from here on, while
                // planned keeps the first estimate.
                e->avoidCollisions(x);
                for (int k = 0; k < e->chords.count(); ++k) {
                    const auto *c = static_cast<const TNotationBarChord *>(e->chords.at(k));
                    if (!c->previousInRow)
                        continue;
                    const TNotationDivision *earlier = columnOfChord(divisions, c->previousInRow);
                    if (!earlier)
                        continue;
                    const int w = c->editorWidth();
                    const int ew = c->previousInRow->editorWidth();
                    // A chord editor must start at least 4 past the right half of the previous
                    // editor in its row: earlier at 100 with width 41 gives a limit of 125, so an
                    // editor of width 30 at x 130 starts at 115 and x moves to 140.
                    const int limit = earlier->position.x + (ew - ew / 2) + 4;
                    if (x - w / 2 < limit)
                        x += limit - (x - w / 2);
                }
                for (int k = 0; k < e->chords.count(); ++k) {
                    const int w = static_cast<const TNotationBarChord *>(e->chords.at(k))->editorWidth();
                    chordTextEnd = std::max(chordTextEnd, x - w / 2 + w);
                }
                // The difference between the first estimate and the place finally used is kept on
                // the previous column for applyExtraSpace.
                before->extraSpace = planned - x;
                placeColumn(e, x);
                previous = e;
            }
            const TNotationDivision *last = previous;
            const TNotationDivision *next = j < n ? column(j) : nullptr;
            if (S >= 1) {
                // The last event column's gap is proportional to its shortest event, cut to the
                // time left before the next column.
                int span = last->shortestLength();
                if (next)
                    span = std::min(span, next->time() - last->time());
                trailingGap = span >= 1 ? span * 6 / S : 6;
            } else {
                trailingGap = 6;
            }
            // The gap also covers the last column's overhang beyond its bounds, at least 6.
            trailingGap += std::max(6, last->rightExtent() - last->bounds.right);
            // When chord texts reach further than the gap, it is widened so that they end before
            // the trailing columns.
            if (chordTextEnd != INT_MIN && last->position.x + last->rightExtent() + trailingGap < chordTextEnd)
                trailingGap = chordTextEnd - last->position.x - last->rightExtent();
        } else {
            int W = fixedWidth;
            // A bar of irregular length gets a proportional share of the fixed width: 300 for a
            // 9600-tick bar becomes 150 for 4800 ticks.
            if (irregularLength != 0 && barLength() > 0)
                W = W * irregularLength / barLength();
            const int start = first->position.x;
            for (; j < n && column(j)->kind == dkEvent; ++j) {
                // Columns are placed by their time as a fraction of L, multiplied in 64 bits so
                // large times and widths do not overflow: time 4800 with W 300 and L 9600 lands
                // 150 past the first column.
                placeColumn(column(j), start + int(qint64(column(j)->time()) * W / std::max(1, L)));
                previous = column(j);
            }
            // The fixed area ends at the full width, or 12 past the last column's overhang when
            // the notes reach further.
            fixedEnd = std::max(previous->position.x + previous->rightExtent() + 12, start + W);
        }
        i = j;
    } else if (lastLeading) {
        // Without events, the notes are taken to start right after the last leading column.
        notesStartX = lastLeading->position.x + lastLeading->bounds.right;
    }
    bool firstTrailing = true;
    for (; i < n; ++i) {
        TNotationDivision *t = column(i);
        const int previousRight = previous ? previous->position.x + previous->bounds.right : 0;
        int x;
        // Only the first trailing column carries the space after the notes; in a bar without
        // events this is the fixed width, 40 for a widened empty bar, or 6.
        if (firstTrailing) {
            if (haveEvents && fixed)
                x = fixedEnd;
            else if (haveEvents)
                x = previousRight + trailingGap - t->bounds.left;
            else
                x = previousRight + (fixed ? fixedWidth : (widenEmpty ? 40 : 6)) - t->bounds.left;
            firstTrailing = false;
        } else {
            // Later trailing columns are packed with a gap of 6, or 3 after a right repeat.
            x = previousRight + (previous && previous->kind == dkRepeatRight ? 3 : 6) - t->bounds.left;
        }
        placeColumn(t, x);
        previous = t;
    }
    // The bar ends at the last column's right edge or overhang, whichever is larger; an empty bar
    // ends at 0.
    if (previous)
        endX = previous->position.x + std::max(previous->bounds.right, previous->rightExtent());
    else
        endX = 0;
}

// ---- drawing and hit testing --------------------------------------------------------------------

void TNotationBar::draw(TCanvas *canvas, int x, int y)
{
    // Members are drawn at the bar's own offset and the bar line last, so it lies on top of them.
    TNotationSymbol::draw(canvas, x, y);
    const int ox = x + position.x;
    const int oy = y + position.y;
    drawMembers(canvas, ox, oy);
    barLine->draw(canvas, ox, oy);
}

bool TNotationBar::measureAtY(int y, int gap, int &index, bool &betweenStaves) const
{
    betweenStaves = false;
    // Measures are walked from the top, so they must be in vertical order; a point above a
    // measure's top lies between staves and yields that measure's index, and a point below all of
    // them yields measureCount.
    for (int i = 0; i < measureCount(); ++i) {
        const TNotationMeasure *m = measure(i);
        int top = m->position.y + m->bounds.top;
        int bottom = m->position.y + m->bounds.bottom;
        // The gap is the answer widgets' band, which the view added to the system margin above the first
        // staff (gap > 0) or below the last (gap < 0): it lies inside that measure's bounds, and a point on
        // it is not on the staff.
        if (i == 0 && gap > 0)
            top += gap;
        if (i == measureCount() - 1 && gap < 0)
            bottom += gap;
        // With a gap of 30 and a first top of -40, the top becomes -10, so y = -20 gives index 0,
        // betweenStaves and false.
        if (y < top) {
            index = i;
            betweenStaves = true;
            return false;
        }
        if (y <= bottom) {
            index = i;
            return true;
        }
    }
    index = measureCount();
    return false;
}

void TNotationBar::hitTest(int x, int y, TNotationHit &hit)
{
    const int rx = x - position.x;
    const int ry = y - position.y;
    int index = -1;
    // When bar lines are edited, the hit is an insertion place between columns; a place past the
    // last column counts as no column.
    if (hit.hitKind == mmEditingBarLines) {
        bool after = false;
        const bool found = divisions->insertionIndexX(rx, index, after);
        if (found || index < columnCount()) {
            hit.columnAfter = after ? 1 : 0;
        } else {
            index = -1;
        }
    } else {
        bool outside = true;
        if (!divisions->hitTestX(rx, index, outside, 6, false))
            index = -1;
        // A point more than 6 right of the last event column before the end column is given to the
        // end column.
        if (index >= 0 && endColumn) {
            const TNotationDivision *lastOther = divisions->lastEventDivision(endColumn);
            if (lastOther && lastOther->position.x + lastOther->bounds.right + 6 < rx)
                index = divisions->indexOf(endColumn);
        }
        hit.columnAfter = 0;
    }
    if (index >= 0 && index < columnCount()) {
        // The chosen column's own index, whichever column was chosen.
        hit.column = column(index);
        hit.columnIndex = index;
        hit.columnTime = column(index)->time();
    }
    int measureIndex = 0;
    // With a part gap, a point off every staff records only the measure index, which may equal
    // measureCount, and no measure.
    if (hit.partGap != 0) {
        bool between = false;
        if (!measureAtY(ry, hit.partGap, measureIndex, between)) {
            hit.measureIndex = measureIndex;
            return;
        }
    } else if (measureCount() == 1 && hit.singleSystem) {
        measureIndex = 0;
    } else {
        bool outside = true;
        if (!hitTestY(ry, measureIndex, outside, 0))
            return;
    }
    // The vertical search may give an index outside the measures; the hit is then left without a
    // measure.
    if (measureIndex < 0 || measureIndex >= measureCount())
        return;
    TNotationMeasure *m = measure(measureIndex);
    hit.measure = m;
    hit.measureIndex = measureIndex;
    // The measure gets bar-relative coordinates, the same space its position is in.
    m->hitTest(rx, ry, hit);
}
