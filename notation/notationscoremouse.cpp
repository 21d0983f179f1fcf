// The score's answer to the pointer: hit testing, the input prompt and selection of each mouse mode, and
// the click actions (note entry, bar lines, key signatures, beams, highlights, clearing, the rhythm-only
// display and bar chords). A score without a view is driven the same way through clickAt.
#include "notation/notationscore.h"

#include "notation/notationbar.h"
#include "notation/notationdivision.h"
#include "notation/notationpitch.h"
#include "notation/notationsigns.h"
#include "notation/notationvoice.h"

#include <algorithm>
#include <cstdlib>

using namespace notation;

namespace {

// The event column of a bar nearest to x (relative to the bar); null when the bar has none.
TNotationDivision *nearestEventColumn(const TNotationBar *bar, int x)
{
    // Ties keep the earlier column, because only a strictly smaller distance replaces the current
    // best. For example, with event columns at 10 and 30 and x = 20, both are 10 away and the
    // column at 10 is returned.
    TNotationDivision *best = nullptr;
    int bestDistance = 0;
    for (int i = 0; i < bar->columnCount(); ++i) {
        TNotationDivision *c = bar->column(i);
        if (c->kind != dkEvent)
            continue;
        const int d = std::abs(c->position.x - x);
        if (!best || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

// updatePrompt calls this first with the hovered pitch and then again with the pitch from the
// measure's entry target, so the second call overrides the first.
void setPromptNote(TNotationPrompt *prompt, int noteName, int octave)
{
    prompt->note(0);
    prompt->setFirstNoteName(noteName);
    prompt->setFirstNoteOctave(octave);
}

// The absolute position of a hit is the system origin plus the bar and measure offsets. Without a
// hit system the origin counts as 0.
int systemX(const TNotationHit &hit)
{
    return hit.system ? hit.system->position.x : 0;
}

int systemY(const TNotationHit &hit)
{
    return hit.system ? hit.system->position.y : 0;
}

} // namespace

// ---- hit test and hover -------------------------------------------------------------------------------

void TNotationScore::resetHit(int x, int y)
{
    // The hit kind follows the current mouse mode. singleSystem is true only when the score has
    // exactly one system.
    m_hit.reset();
    m_hit.hitKind = m_mouseMode;
    m_hit.point = TNotationPoint(x, y);
    m_hit.singleSystem = systemCount() == 1;
}

void TNotationScore::hitTest(int x, int y)
{
    resetHit(x, y);
    if (m_systems->isEmpty())
        return;
    // A single-system score rejects no y here, so every point reaches resolve.
    if (!m_hit.singleSystem) {
        // Below the last system nothing is hit.
        const TNotationSystem *last = system(systemCount() - 1);
        if (y >= last->position.y + last->bounds.bottom)
            return;
    }
    resolve(x, y);
}

void TNotationScore::hover(int x, int y)
{
    // The hit test runs even while the prompt is hidden, so m_hit stays current for mouseClicked.
    // Only prompt placement and selection are skipped.
    hitTest(x, y);
    // This position is replayed by refreshSelection, setMouseMode, setPromptDuration and
    // mouseClicked. The value (-1, -1) means there is nothing to replay.
    hoverPosition = TNotationPoint(x, y);
    m_oneSystemHover = m_hit.singleSystem;
    // Selection modes are also gated here. setMouseMode makes the prompt visible only for modes
    // above mmHighlightEventBG.
    if (!m_prompt->visible)
        return;
    switch (m_mouseMode) {
    case mmEditingNotes:
    case mmEditingChords:
        updatePrompt();
        break;
    case mmEditingBarLines:
        placeBarLinePrompt();
        break;
    case mmEditingKeySig:
        placeKeySigPrompt();
        break;
    case mmEditingBeamingHard:
    case mmEditingBeamingEasy:
        placeBeamPrompt();
        break;
    case mmSelectToPlay:
        // playMode serves as the mask of allowed selection levels.
        selectLevel(x, y, playMode);
        break;
    case mmSelectToDelete:
        selectLevel(x, y, slBar);
        break;
    case mmSelectToClear:
        // Clearing may pick any level except a single event.
        selectLevel(x, y, slAll | slPart | slBar | slMeasure);
        break;
    case mmSelectSticky:
        selectSticky(x, y);
        break;
    case mmEditingFiguredChords:
        placeChordPrompt();
        break;
    case mmEditingJazzChords:
        placeJazzChordPrompt();
        break;
    case mmDrillFiguredChords:
        placeFiguredAnswerPrompt();
        break;
    case mmDrillJazzChords:
        placeJazzAnswerPrompt();
        break;
    default:
        break;
    }
    repaint();
    // When no placement laid the prompt out, its targets are dropped so nothing from an earlier
    // hover remains.
    if (!m_prompt->laidOut)
        m_prompt->clearTargets();
}

void TNotationScore::mouseMoved(int x, int y)
{
    // Pixel coordinates become score units here. Everything from hover onward works in units.
    hover(toUnits(x), toUnits(y));
}

void TNotationScore::clickAt(int x, int y)
{
    // Hovering first makes m_hit describe the click point before the click action reads it.
    mouseMoved(x, y);
    mouseClicked();
}

void TNotationScore::refreshSelection()
{
    // A negative coordinate means there is no hover to replay, as set by clearSelection.
    if (hoverPosition.x >= 0 && hoverPosition.y >= 0)
        hover(hoverPosition.x, hoverPosition.y);
    repaint();
}

void TNotationScore::clearSelection()
{
    // The selection modes are the enum range mmSelectToPlay..mmSelectSticky, so this depends on
    // their order.
    if (m_mouseMode >= mmSelectToPlay && m_mouseMode <= mmSelectSticky) {
        selectionRange = TNotationRange();
        repaint();
    }
    m_prompt->clearTargets();
    repaint();
    // This marks that there is no hover, so later replays are skipped.
    hoverPosition = TNotationPoint(-1, -1);
    m_oneSystemHover = false;
}

void TNotationScore::setMouseMode(int mode, bool clearHighlights)
{
    if (clearHighlights)
        this->clearHighlights();
    m_mouseMode = mode;
    m_hit.hitKind = mode;
    // Every mode at or below mmHighlightEventBG in enum order works without a prompt.
    m_prompt->visible = mode > mmHighlightEventBG;
    if (mode <= mmHighlightEventBG) {
        // A repaint is needed only when the prompt was drawn, so that it is erased.
        if (m_prompt->laidOut)
            repaint();
        m_prompt->clearTargets();
        return;
    }
    if (hoverPosition.x >= 0 && hoverPosition.y >= 0)
        hover(hoverPosition.x, hoverPosition.y);
    repaint();
}

// ---- prompts --------------------------------------------------------------------------------------------

void TNotationScore::setPromptDuration(int noteValue, int dots)
{
    m_prompt->duration = noteValue;
    m_prompt->dotCount = dots;
    // Re-hovering reshapes the prompt at the last position for the new duration.
    if (hoverPosition.x >= 0 && hoverPosition.y >= 0)
        hover(hoverPosition.x, hoverPosition.y);
    repaint();
}

void TNotationScore::updatePrompt()
{
    TNotationMeasure *m = m_hit.measure;
    // Notes can only be entered into an editable part, inside both a hit measure and a hit bar.
    if (!m || !hitPartEditable() || !m_hit.bar) {
        m_prompt->clearTargets();
        return;
    }
    m_prompt->clef = m->clefType;
    if (!m_prompt->rest && m_hit.noteName != notationNoNoteName) {
        int name = m_hit.noteName;
        // (name / 5) * 5 rounds down to a multiple of five, and the choice, counted from 1, picks
        // a name within that group. For example, name 12 with choice 2 gives 10 + 1 = 11. A choice
        // of 0 keeps the hovered name.
        if (m_prompt->accidentalChoice != 0)
            name = (name / 5) * 5 + m_prompt->accidentalChoice - 1;
        setPromptNote(m_prompt, name, m_hit.octave);
    }
    const int barX = systemX(m_hit) + m_hit.bar->position.x;
    int x = m_hit.point.x;
    if (snapToEvents) {
        // The column search works in bar-relative x, and the chosen column's x is turned back into
        // score units.
        if (TNotationDivision *c = nearestEventColumn(m_hit.bar, m_hit.point.x - barX)) {
            x = barX + c->position.x;
            auto *ec = dynamic_cast<TNotationEventDivision *>(c);
            // The nested hover hits the same point and column and now finds equal duration and
            // dots, so it places the prompt instead of recursing again.
            if (promptFollowsDurations && ec && ec->eventCount() > 0) {
                const TNotationEvent *e = ec->event(0);
                if (e->duration != m_prompt->duration || e->dotCount != m_prompt->dotCount) {
                    // Following the column's duration re-hovers; the prompt is placed there.
                    setPromptDuration(e->duration, e->dotCount);
                    return;
                }
            }
        } else if (m_hit.bar->eventColumnCount() > 0) {
            // No column of kind dkEvent was found, but the bar reports event columns. The prompt
            // then goes 12 units right of the first one, less the prompt's left bound.
            x = barX + m_hit.bar->eventColumn(0)->position.x + 12 - m_prompt->bounds.left;
        }
    }
    int promptX = x;
    int index = 0;
    int time = 0;
    int pitch = notationNoNoteName;
    // entryTarget may rewrite promptX, index, time and pitch. A false result means there is no
    // place to enter, so the prompt is hidden.
    if (!m->entryTarget(m_hit, m_prompt, m_editOptions, promptX, index, time, pitch)) {
        m_prompt->clearTargets();
        return;
    }
    // For notes, the entry target's pitch overrides the hovered one. Rests keep no pitch.
    if (!m_prompt->rest && pitch != notationNoNoteName)
        setPromptNote(m_prompt, pitch, m_hit.octave);
    m_prompt->layoutAt(x, systemY(m_hit) + m_hit.bar->position.y + m->position.y);
}

void TNotationScore::placeBarLinePrompt()
{
    TNotationBar *bar = m_hit.bar;
    if (!bar || !m_hit.measure || !hitPartEditable()) {
        m_prompt->clearTargets();
        return;
    }
    // duration doubles as the prompt's kind. editBarLines acts only when it is pmLine.
    m_prompt->duration = TNotationPrompt::pmLine;
    // targetBar 0 means there is no bar to remove. The removing flag is derived from it below.
    m_prompt->targetBar = 0;
    int top = 0;
    int bottom = 0;
    bar->barLineExtent(top, bottom);
    m_prompt->lineTop = top;
    m_prompt->lineBottom = bottom;
    const int barX = systemX(m_hit) + bar->position.x;
    int x = m_hit.point.x;
    TNotationDivision *column = m_hit.column;
    const int barIndex = m_hit.barIndex;
    if (column && barIndex >= 0) {
        int offset = column->time();
        bool snapped = false;
        if (snapToEvents) {
            // Snapping applies only when the hit column is itself an event column. m_hit.column is
            // replaced so that the click uses the snapped column.
            if (TNotationDivision *c = nearestEventColumn(bar, m_hit.point.x - barX);
                c && column->kind == dkEvent) {
                column = c;
                offset = c->time();
                m_hit.column = c;
                snapped = true;
            }
        }
        m_prompt->splitOffset = offset;
        // For the first bar, or for a point past the bar's start, the prompt may aim at the next
        // bar (removal) or at the split offset (insertion). Otherwise the point sits at the start
        // of a later bar, and its leading bar line is targeted.
        if (barIndex == 0 || offset != 0) {
            // A column beyond the events, in any bar but the last, puts the prompt on this bar's
            // line and targets the following bar.
            if (barIndex < barCount() - 1 && column->kind > dkEvent) {
                x = barX + bar->barLineX();
                m_prompt->targetBar = barIndex + 1;
            } else if (snapped) {
                // A snapped split line sits 6 units left of the column's left bound.
                x = barX + column->position.x + column->bounds.left - 6;
            }
        } else {
            // At a bar's start, the line drawn is the previous bar's line in the same system. A
            // bar that opens its system gets x just left of itself. For example, bar 3 placed
            // second in its system targets bar 3 at the bar line of the bar before it.
            const int inSystem = m_hit.system ? m_hit.system->indexOf(bar) : 0;
            if (inSystem > 0) {
                const TNotationBar *previous = m_hit.system->bar(inSystem - 1);
                x = systemX(m_hit) + previous->position.x + previous->barLineX();
            } else {
                x = barX - 1;
            }
            m_prompt->targetBar = barIndex;
        }
    } else {
        // With no column and targetBar left at 0, the click later inserts and removes nothing.
        m_prompt->splitOffset = 0;
    }
    m_prompt->removing = m_prompt->targetBar > 0;
    m_prompt->layoutAt(x, systemY(m_hit) + bar->position.y);
}

void TNotationScore::placeKeySigPrompt()
{
    TNotationMeasure *m = m_hit.measure;
    if (!m || !m_hit.bar || !hitPartEditable()) {
        m_prompt->clearTargets();
        return;
    }
    // removing is set again only when the key signature reports the same accidental at the
    // insertion point.
    m_prompt->removing = false;
    int name = m_hit.noteName;
    int octave = m_hit.octave;
    int x = m_hit.point.x;
    const bool onKey = m_hit.measureSymbol == m->keySigSymbol;
    // The prompt moves into the key signature only over that symbol, with a pitch, a flat or sharp
    // prompt and an editable signature. Otherwise it follows the pointer.
    if (name != notationNoNoteName && onKey
        && (m_prompt->duration == TNotationPrompt::pmFlat || m_prompt->duration == TNotationPrompt::pmSharp)
        && m->keySigSymbol->editMode == emEditable) {
        TNotationKeySig::clampToStaff(name, octave, m->clefType);
        bool same = false;
        const int offset = m->keySigSymbol->insertionX(name, octave, m_hit.keySigIndex, m_hit.keySigAfter != 0, same);
        x = systemX(m_hit) + m_hit.bar->position.x + m->keySigSymbol->position.x + offset;
        m_prompt->removing = same;
    }
    // Without a pitch, the prompt sits at the measure's top with no staff offset.
    const int staffOffset = name == notationNoNoteName ? 0 : staffPositionOf(name, octave, m->clefType);
    m_prompt->layoutAt(x, systemY(m_hit) + m_hit.bar->position.y + m->position.y + staffOffset);
}

const TNotationVoice *TNotationScore::beamReferenceVoice() const
{
    // The result is null when there is no beamReference, when it has no measure at the hit bar, or
    // when that measure lacks the prompt's voice.
    const TNotationMeasure *m = beamReference ? beamReference->measureOrNull(m_hit.barIndex) : nullptr;
    return m ? m->voiceOrNull(m_prompt->voiceIndex) : nullptr;
}

void TNotationScore::placeBeamPrompt()
{
    TNotationMeasure *m = m_hit.measure;
    if (!m || !m_hit.bar || !hitPartEditable()) {
        m_prompt->clearTargets();
        return;
    }
    // This is cleared so that hover drops the targets when trackBeamEdit lays nothing out.
    m_prompt->laidOut = false;
    // When the input part is valid and has a measure at the hit bar, the hit voice follows the
    // prompt's voice.
    if (m_inputPart >= 0 && m_inputPart < partCount() && part(m_inputPart)->measureOrNull(m_hit.barIndex))
        m_hit.voiceIndex = m_prompt->voiceIndex;
    TNotationBeamEditContext context;
    context.mouseMode = m_mouseMode;
    // Despite its name, this field carries the bar's absolute x: the system origin plus the bar
    // offset.
    context.systemX = systemX(m_hit) + m_hit.bar->position.x;
    context.staffY = systemY(m_hit) + m_hit.bar->position.y + m->position.y;
    context.reference = beamReferenceVoice();
    m->trackBeamEdit(m_hit.point.x, m_hit.point.y, m_hit, m_prompt, context);
}

void TNotationScore::placeChordMarker(bool jazz, bool answerOnly)
{
    TNotationBar *bar = m_hit.bar;
    TNotationDivision *column = m_hit.column;
    // Chord markers attach only to event columns.
    if (!bar || !column || column->kind != dkEvent) {
        m_prompt->clearTargets();
        return;
    }
    // Drill answers may go only onto an existing chord whose editor is enabled. No chord is
    // created here.
    if (answerOnly) {
        const TNotationBarChord *c = bar->findChord(column->time(), jazz, 0);
        if (!c || !c->isEditorEnabled()) {
            m_prompt->clearTargets();
            return;
        }
    }
    m_prompt->duration = TNotationPrompt::pmNothingFirst;
    const int x = systemX(m_hit) + bar->position.x + column->position.x - 10;
    // Jazz markers sit 25 units inside the bar's top bound, and figured ones 5 units inside its
    // bottom bound.
    const int y = systemY(m_hit) + bar->position.y + (jazz ? bar->bounds.top + 25 : bar->bounds.bottom - 5);
    m_prompt->layoutAt(x, y);
}

void TNotationScore::placeChordPrompt()
{
    placeChordMarker(false, false);
}

void TNotationScore::placeJazzChordPrompt()
{
    placeChordMarker(true, false);
}

void TNotationScore::placeFiguredAnswerPrompt()
{
    placeChordMarker(false, true);
}

void TNotationScore::placeJazzAnswerPrompt()
{
    placeChordMarker(true, true);
}

// ---- selection ---------------------------------------------------------------------------------------------

bool TNotationScore::selectSticky(int x, int y)
{
    // A hit on a non-editable part allows no level. selectLevel then resolves to an empty range,
    // which clears the selection.
    const int allowed = (!m_hit.part || m_hit.part->editable) ? stickyLevels : 0;
    return selectLevel(x, y, allowed);
}

bool TNotationScore::selectLevel(int x, int y, int allowed)
{
    const TNotationHit &h = m_hit;
    // Without a hit system the selection is left untouched and false is returned.
    if (!h.system)
        return false;
    const bool partHit = h.part != nullptr;
    const bool barHit = h.bar != nullptr;
    const bool measureHit = h.measure != nullptr;
    const bool eventHit = h.symbol != nullptr;
    bool inHead = false;
    // inHead holds only in a system's first bar, left of its first event column, where the bar's
    // leading signs are drawn.
    if (barHit && h.system->indexOf(h.bar) == 0) {
        const TNotationDivision *first = h.bar->eventColumnCount() > 0 ? h.bar->eventColumn(0) : nullptr;
        inHead = first && x - h.system->position.x < h.bar->position.x + first->position.x;
    }
    bool onEdge = false;
    if (measureHit && barHit) {
        // onEdge means within 5 units below a staff's top, when a part lies above it, or within 5
        // units above its bottom, when a part lies below it.
        const int my = h.system->position.y + h.bar->position.y;
        const int top = my + h.measure->staffTop();
        const int bottom = my + h.measure->staffBottom();
        onEdge = (h.partIndex > 0 && y >= top && y <= top + 5)
                 || (h.partIndex < partCount() - 1 && y <= bottom && y >= bottom - 5);
    }
    const bool onBarLine = h.column && h.column->kind == dkBarLine;
    auto allows = [allowed](int level) { return (allowed & level) != 0; };

    // Levels are tried from the finest hit downward: event, then measure, bar, part and finally
    // the whole score.
    int level = 0;
    if (allows(slEvent) && eventHit && h.column && h.column->kind == dkEvent) {
        level = slEvent;
    } else if (allows(slMeasure) && measureHit) {
        // The whole score is chosen from a staff edge in the head or at a bar line, or when the
        // score is one part of one bar.
        if (allows(slAll) && ((onEdge && (inHead || onBarLine)) || (partCount() == 1 && barCount() == 1)))
            level = slAll;
        else if (allows(slPart) && (inHead || onBarLine) && partHit)
            level = slPart;
        else if (allows(slBar) && (onEdge || onBarLine) && barHit)
            level = slBar;
        else
            level = slMeasure;
    } else if (allows(slBar) && barHit) {
        // proviso is true when the whole score is not allowed, or when the point is off an edge in
        // a score with more than one bar. When it is false, the whole score wins.
        const bool proviso = !allows(slAll) || (!onEdge && barCount() > 1);
        if (allows(slPart) && partHit && inHead && proviso)
            level = slPart;
        else if (proviso)
            level = slBar;
        else
            level = slAll;
    } else if (allows(slPart) && partHit) {
        level = (!allows(slAll) || (!inHead && !onEdge && !onBarLine && partCount() > 1)) ? slPart : slAll;
    } else if (allows(slAll)) {
        level = slAll;
    }

    TNotationRange r;
    // A level of 0 leaves r as a default range.
    if (level != 0) {
        // Part, measure and event levels narrow the parts to the hit part. For example, a measure
        // hit in part 2 at bar 5 gives parts 2..2, bars 5..5 and offsets 0..-1.
        const bool partLevel = level == slPart || level == slMeasure || level == slEvent;
        if (partLevel && partHit) {
            r.firstPart = r.lastPart = h.partIndex;
        } else {
            r.firstPart = 0;
            r.lastPart = partCount() - 1;
        }
        const bool barLevel = level == slBar || level == slMeasure || level == slEvent;
        if (barLevel && barHit) {
            r.firstBar = r.lastBar = h.barIndex;
        } else {
            r.firstBar = 0;
            r.lastBar = barCount() - 1;
        }
        r.firstOffset = 0;
        // Offsets 0..-1 are used for every level except an event, whose range is its column's time
        // at both ends.
        r.lastOffset = -1;
        if (level == slEvent && h.column)
            r.firstOffset = r.lastOffset = h.column->time();
    }
    // An unchanged range returns false without a repaint, and selectionLevel keeps its earlier
    // value.
    if (r == selectionRange)
        return false;
    selectionRange = r;
    selectionLevel = level;
    repaint();
    return true;
}

QString TNotationScore::selectionRangeText() const
{
    const TNotationRange &r = selectionRange;
    // The format is "firstPart,firstBar.firstOffset;lastPart,lastBar.lastOffset". For example, the
    // whole of bar 2 across parts 0–1 reads "0,2.0;1,2.-1".
    return QStringLiteral("%1,%2.%3;%4,%5.%6")
        .arg(r.firstPart)
        .arg(r.firstBar)
        .arg(r.firstOffset)
        .arg(r.lastPart)
        .arg(r.lastBar)
        .arg(r.lastOffset);
}

// ---- clicks ----------------------------------------------------------------------------------------------

void TNotationScore::mouseClicked()
{
    switch (m_mouseMode) {
    case mmHighlightEventFG:
    case mmHighlightEventBG:
        // The mode decides whether the symbol's foreground or background highlight is toggled.
        if (m_hit.symbol)
            toggleHighlight(m_hit.symbol, m_mouseMode == mmHighlightEventFG);
        break;
    case mmEditingNotes:
    case mmEditingChords:
        enterNote();
        break;
    case mmEditingBarLines:
        editBarLines();
        break;
    case mmEditingKeySig:
        editKeySignature();
        break;
    case mmEditingBeamingHard:
    case mmEditingBeamingEasy:
        editBeaming();
        break;
    case mmSelectTimeSig:
        selectTimeSignature();
        break;
    case mmSelectToPlay:
        playSelection();
        break;
    case mmSelectToDelete:
        deleteSelection();
        break;
    case mmSelectToClear:
    case mmSelectSticky:
        toggleSelection();
        break;
    case mmEditingFiguredChords:
        editFiguredChord();
        break;
    case mmEditingJazzChords:
        editJazzChord();
        break;
    case mmDrillFiguredChords:
        selectFiguredChord();
        break;
    case mmDrillJazzChords:
        selectJazzChord();
        break;
    case mmDrillSelectAnswerPart:
        selectAnswerPart();
        break;
    default:
        break;
    }
    // Replaying the hover lays the prompt out again over the changed score.
    if (hoverPosition.x >= 0 && hoverPosition.y >= 0)
        hover(hoverPosition.x, hoverPosition.y);
    repaint();
}

bool TNotationScore::enterNote()
{
    TNotationMeasure *m = m_hit.measure;
    // A hidden prompt or a non-positive duration refuses entry.
    if (!m || !m_prompt->visible || m_prompt->duration <= 0 || !hitPartEditable())
        return false;
    const int partIndex = m_hit.partIndex;
    const int barIndex = m_hit.barIndex;
    const bool entered = m->enterNote(m_hit, m_prompt, m_editOptions);
    if (entered) {
        notesEntered();
        m_modified = true;
        // Only the entered measure changed: the others keep their preparation.
        relayoutMeasure(partIndex, barIndex);
    } else {
        // A failed entry only repaints, and leaves the score unmodified.
        repaint();
    }
    return entered;
}

bool TNotationScore::editBarLines()
{
    // Only a prompt placed by placeBarLinePrompt is acted on.
    if (!m_hit.bar || m_prompt->duration != TNotationPrompt::pmLine)
        return false;
    const int barIndex = m_hit.barIndex;
    // The first bar cannot be split at its start.
    if (barIndex == 0 && m_prompt->splitOffset == 0)
        return false;
    bool changed = false;
    // Without a target bar, a positive split offset inserts a bar line at that offset. A target
    // bar is deleted instead. The two cases never combine.
    if (m_prompt->targetBar <= 0 && m_prompt->splitOffset > 0) {
        insertBarAfter(barIndex, m_prompt->splitOffset);
        changed = true;
    } else if (m_prompt->targetBar > 0) {
        deleteBarAt(m_prompt->targetBar);
        changed = true;
    }
    if (changed)
        m_modified = true;
    m_prompt->clearTargets();
    // Clearing m_laidOut makes refresh lay the whole score out again after the change in bar
    // structure.
    m_laidOut = false;
    refresh();
    return changed;
}

bool TNotationScore::editKeySignature()
{
    TNotationMeasure *m = m_hit.measure;
    // The conditions match placeKeySigPrompt: an editable key signature hit directly.
    if (!m || !m_hit.measureSymbol || m_hit.measureSymbol != m->keySigSymbol || m->keySigSymbol->editMode != emEditable)
        return false;
    int name = m_hit.noteName;
    int octave = m_hit.octave;
    if (name == notationNoNoteName)
        return false;
    // The click inserts when it lands after an accidental or past the last one. For example, with
    // 3 accidentals, index 3 inserts.
    const bool insert = m_hit.keySigAfter != 0 || m_hit.keySigIndex >= m->keySigSymbol->accidentalCount();
    const bool changed = m->keySigSymbol->editAccidental(name, octave, m_hit.keySigIndex, insert);
    if (changed)
        m_modified = true;
    m_laidOut = false;
    refresh();
    return changed;
}

bool TNotationScore::editBeaming()
{
    TNotationMeasure *m = m_hit.measure;
    if (!m || !m_prompt->visible || !hitPartEditable())
        return false;
    const bool changed = m->applyBeamEdit(m_hit, m_prompt, beamReferenceVoice());
    if (changed)
        m_modified = true;
    m_laidOut = false;
    refresh();
    return changed;
}

void TNotationScore::selectTimeSignature()
{
    // The hit measure symbol becomes the only highlight. Its kind is not checked.
    if (!m_hit.measure || !m_hit.measureSymbol)
        return;
    TNotationSymbol *symbol = m_hit.measureSymbol;
    clearHighlights();
    toggleHighlight(symbol, true);
    m_laidOut = false;
    refresh();
}

void TNotationScore::toggleSelection()
{
    if (m_mouseMode == mmSelectToClear) {
        // The level comes from the last selectLevel call.
        switch (selectionLevel) {
        case slAll:
            if (!m_hit.system)
                return;
            // For the whole score and for a part, the layout is dropped before measures are
            // removed, and the bars' measure lists are emptied as well.
            dropLayout();
            for (int i = 0; i < partCount(); ++i)
                part(i)->clearMeasures();
            for (int b = 0; b < barCount(); ++b) {
                barAt(b)->clearMeasures();
                barAt(b)->clearChords();
            }
            break;
        case slPart:
            if (!m_hit.part)
                return;
            dropLayout();
            m_hit.part->clearMeasures();
            for (int b = 0; b < barCount(); ++b)
                barAt(b)->clearMeasures();
            break;
        case slBar:
            if (!m_hit.bar)
                return;
            // A bar keeps its measures and loses only their voices, plus its chords.
            for (int i = 0; i < m_hit.bar->measureCount(); ++i)
                m_hit.bar->measure(i)->clearVoices();
            m_hit.bar->clearChords();
            break;
        case slMeasure:
            if (!m_hit.measure)
                return;
            m_hit.measure->clearVoices();
            break;
        default:
            return;
        }
        m_laidOut = false;
        m_prepared = false;
        refresh();
        return;
    }
    // The rhythm-only display of the sticky selection.
    if (!rangeIsValid(selectionRange) || (m_hit.part && !m_hit.part->editable))
        return;
    const int style = rhythmDisplayStyle;
    // The restriction applies only for rhythm styles 1 and 3 with stickyRestricted set.
    const bool restricted = (style == 1 || style == 3) && stickyRestricted;
    switch (selectionLevel) {
    case slAll: {
        if (!m_hit.system)
            return;
        // The display turns on when any editable part has no rhythm-only measure. Otherwise every
        // editable part is turned off.
        bool on = false;
        for (int i = 0; i < partCount(); ++i)
            if (part(i)->editable && !part(i)->hasRhythmOnlyMeasure())
                on = true;
        for (int i = 0; i < partCount(); ++i)
            if (part(i)->editable)
                part(i)->setRhythmOnly(on, style);
        break;
    }
    case slPart:
        if (m_hit.part)
            m_hit.part->setRhythmOnly(!m_hit.part->hasRhythmOnlyMeasure(), style);
        break;
    case slBar:
        if (m_hit.bar)
            m_hit.bar->setRhythmOnly(!m_hit.bar->isRhythmOnly(m_parts), m_parts, style, !restricted);
        break;
    case slMeasure:
        if (m_hit.measure) {
            // A restricted measure that refuses the display returns early, without a refresh.
            if (restricted && !m_hit.measure->allowsRhythmOnly(0))
                return;
            m_hit.measure->setRhythmOnly(!m_hit.measure->isRhythmOnly(), style);
        }
        break;
    case slEvent:
        // Highlighted measures are skipped. The event's time is both ends of the range that is
        // toggled.
        if (m_hit.measure && !m_hit.measure->highlighted && m_hit.column) {
            const int tick = m_hit.column->time();
            m_hit.measure->setRangeRhythmOnly(tick, tick, !m_hit.measure->isOffsetRhythmOnly(tick), style);
        }
        break;
    default:
        return;
    }
    m_laidOut = false;
    m_prepared = false;
    refresh();
}

void TNotationScore::selectAnswerPart()
{
    if (!hitPartEditable())
        return;
    TNotationPart *p = m_hit.part;
    // Other highlights are cleared first, so only the answer part stands out.
    clearHighlights();
    // The hit part itself, with its background.
    p->setHighlighted(true, false, m_highlightColour, &m_highlights);
    m_laidOut = false;
    refresh();
}

TNotationBarChord *TNotationScore::editBarChord(bool jazz)
{
    TNotationBar *bar = m_hit.bar;
    TNotationDivision *column = m_hit.column;
    if (!bar || !column || column->kind != dkEvent)
        return nullptr;
    const int offset = column->time();
    const int barIndex = m_hit.barIndex;
    TNotationBarChord *chord = bar->findChord(offset, jazz, 0);
    // A missing chord is created at the column's time and announced through barChordCreated before
    // the bar takes it.
    if (!chord) {
        chord = new TNotationBarChord;
        chord->barOffset = offset;
        chord->isJazz = jazz;
        chord->barIndex = barIndex;
        barChordCreated(chord);
        bar->insertChord(chord);
    }
    TNotationBarChord *selected = selectBarChord(barIndex, offset, jazz);
    m_laidOut = false;
    refresh();
    m_prompt->clearTargets();
    // If selectBarChord finds nothing, the chord found or created here is returned.
    return selected ? selected : chord;
}

TNotationBarChord *TNotationScore::selectAnswerChord(bool jazz)
{
    TNotationBar *bar = m_hit.bar;
    TNotationDivision *column = m_hit.column;
    if (!bar || !column || column->kind != dkEvent)
        return nullptr;
    // Unlike editBarChord, no chord is created and only a repaint follows.
    TNotationBarChord *c = bar->findChord(column->time(), jazz, 0);
    if (!c || !c->isEditorEnabled())
        return nullptr;
    TNotationBarChord *selected = selectBarChord(m_hit.barIndex, column->time(), jazz);
    repaint();
    m_prompt->clearTargets();
    return selected;
}
