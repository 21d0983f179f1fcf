// A voice to and from play notes and play strings, and the comparison of an answer voice with the expected
// one (rhythm cells, beams and highlight marks).
#include "notation/notationvoice.h"

#include "notation/notationcompare.h"
#include "soundmidi/playstring.h"

#include <cmath>

using namespace notation;

// ---- play notes ---------------------------------------------------------------------------------

void TNotationVoice::toPlayNotes(TMidiPlayNoteList &list) const
{
    // Without a bar length no closing rests are added, so the list ends where the last event ends.
    list.clear();
    appendPlayNotes(list, 0);
}

// Each event appends its own play notes, while t follows the voice's time so that a voice ending
// early can be padded. A bar of 1920 ticks whose events end at 1440 gets rests for the remaining
// 480.
void TNotationVoice::appendPlayNotes(TMidiPlayNoteList &list, int barLength) const
{
    int t = 0;
    int groupEnd = 0;
    for (int i = 0; i < eventCount(); ++i) {
        const TNotationEvent *e = event(i);
        e->appendPlayNotes(list);
        // A tuplet group's Start fixes where the group must end: its start tick plus the group's
        // span.
        if (e->tupletPosition == gpStart)
            groupEnd = t + e->tupletSpanTicks();
        // At the group's End, t jumps to that span instead of adding the End's own length, so
        // rounding inside the tuplet cannot shift what follows. An End reached at or past the span
        // just adds its length.
        if (t < groupEnd && e->tupletPosition == gpEnd)
            t = groupEnd;
        else
            t += e->length(true);
    }
    if (barLength > 0 && t < barLength)
        appendRestsForSpan(list, barLength - t);
}

QString TNotationVoice::playString() const
{
    // The whole voice, without bar padding, turned into play-string text.
    TMidiPlayNoteList list;
    toPlayNotes(list);
    return notesToPlayString(list, false);
}

int TNotationVoice::addPlayNotes(const TMidiPlayNoteList &list, int first, int last, int stem)
{
    // The given stem becomes the voice's own and is set on every event built here.
    stemDirection = stem;
    // Both bounds are clamped to the list, so an oversized last or a negative first does no harm.
    // The loop ends with i one past the clamped last.
    last = std::min(last, int(list.size()) - 1);
    int i = std::max(0, first);
    while (i <= last) {
        const TMidiPlayNote &p = list.at(i);
        // Callback entries never become events.
        if (p.callBack) {
            ++i;
            continue;
        }
        int groupEnd = i;
        // A named, sounding note of zero duration opens a chord that runs to the next entry with a
        // non-zero duration, or to last when none follows. Entries C(0), E(0), G(quarter) make one
        // event of three notes.
        if (p.noteName != TNoteNameClass::nnNone && !p.rest && p.duration == 0 && i < last) {
            groupEnd = last;
            for (int k = i + 1; k <= last; ++k)
                if (!list.at(k).callBack && list.at(k).duration != 0) {
                    groupEnd = k;
                    break;
                }
        }
        auto *e = new TNotationEvent;
        e->stemDirection = stem;
        int noteIndex = 0;
        // Callback entries inside the chord are skipped, and noteIndex counts only the notes, so
        // they are numbered 0, 1, 2 ... in list order.
        for (int k = i; k <= groupEnd; ++k)
            if (!list.at(k).callBack)
                e->applyPlayNote(list.at(k), noteIndex++);
        e->updateFlag();
        addEvent(e);
        i = groupEnd + 1;
    }
    // Start ticks are set once, after every event is in place.
    updateEventTimes();
    return i;
}

void TNotationVoice::addAllPlayNotes(const TMidiPlayNoteList &list, int stem)
{
    // An empty list gives last -1, so no event is added.
    addPlayNotes(list, 0, list.size() - 1, stem);
}

void TNotationVoice::addPlayString(const QString &text, int stem)
{
    TMidiPlayNoteList list;
    appendPlayString(list, text, true);
    addAllPlayNotes(list, stem);
}

// ---- answer comparison --------------------------------------------------------------------------

int TNotationVoice::rhythmCells(TNotationRhythmCells &cells, const TNotationCompareResult &result) const
{
    cells.clear();
    // Starts are summed from exact (double) lengths, so tuplet members gather no rounding before
    // cells are matched by start.
    double start = 0;
    int editableCount = 0;
    for (int i = 0; i < eventCount(); ++i) {
        const TNotationEvent *e = event(i);
        TNotationRhythmCell cell;
        cell.first = i;
        cell.length = e->exactLength(true);
        cell.start = start;
        cell.rest = e->rest;
        cell.tiedToNext = e->tiedToNext;
        cell.tiedFromPrevious = e->tiedFromPrevious;
        // Without editableOnly, every event is open to marking and counting.
        cell.editable = result.editableOnly ? e->editable : true;
        cell.notes = e->editableNoteCount();
        start += cell.length;
        if (cell.editable)
            ++editableCount;
        cells << cell;
    }
    // Unless rests are compared apart, neighbouring editable rests merge into one cell, so two
    // eighth rests match one quarter rest. The cell keeps the first rest's index and start, and k
    // stays put after a removal, so a run of three collapses into one.
    if (!result.restsApart && cells.size() >= 2) {
        for (int k = 1; k < cells.size();) {
            TNotationRhythmCell &previous = cells[k - 1];
            const TNotationRhythmCell &cell = cells.at(k);
            if (cell.editable && cell.rest && previous.editable && previous.rest) {
                previous.count += cell.count;
                previous.length += cell.length;
                cells.removeAt(k);
            } else {
                ++k;
            }
        }
    }
    // This counts editable events before merging, so it can exceed the number of editable cells.
    return editableCount;
}

int TNotationVoice::findRhythmCell(const TNotationRhythmCells &cells, const TNotationRhythmCell &cell, bool startOnly)
{
    // Starts and lengths are sums of doubles, so equality allows a small tolerance.
    const double tolerance = 1e-7;
    for (int i = 0; i < cells.size(); ++i) {
        const TNotationRhythmCell &c = cells.at(i);
        if (std::abs(c.start - cell.start) > tolerance)
            continue;
        // With startOnly, the first cell at the same start is taken whatever its rhythm.
        if (startOnly)
            return i;
        // Otherwise the rest flag, both tie flags and the length must all agree. The result is -1
        // when no cell matches.
        if (c.rest == cell.rest && c.tiedToNext == cell.tiedToNext && c.tiedFromPrevious == cell.tiedFromPrevious
            && std::abs(c.length - cell.length) <= tolerance)
            return i;
    }
    return -1;
}

bool TNotationVoice::compare(const TNotationVoice *expected, TNotationCompareResult &result)
{
    TNotationRhythmCells cells;
    const int d = rhythmCells(cells, result);
    const int e = eventCount();
    TNotationRhythmCells expectedCells;
    int b = 0;
    if (expected) {
        expected->rhythmCells(expectedCells, result);
        // b is how many events the answer should supply: the expected count less this voice's
        // fixed events, never below zero. Expected 6 events against 5 here, 2 of them fixed, gives
        // d 3 and b 4.
        b = std::max(0, expected->eventCount() - (e - d));
    }
    // The outcome follows the counters: a difference in event counts is wrong only when it counts an error
    // (rests merged into one cell compare as that cell).
    bool match = true;
    // With too few editable events, the shortfall (1 in that example) counts as rhythm errors and
    // b counts as expected events.
    if (d < b) {
        result.expectedEvents += b;
        result.rhythmErrors += b - d;
        match = false;
    } else {
        result.expectedEvents += d;
    }
    // When notes are counted by pitch, a cell is matched by its start only, and its differences
    // are left to the event comparison below.
    const bool startOnly = result.countNotes && !result.ignorePitch;
    // An empty answer compares nothing; with marking, every expected event is highlighted to show
    // what is missing.
    if (cells.isEmpty() && expected) {
        if (result.marking)
            for (int i = 0; i < expected->eventCount(); ++i)
                expected->event(i)->setHighlighted(true, true, result.markColour, nullptr);
    } else {
        for (const TNotationRhythmCell &cell : qAsConst(cells)) {
            const int found = expected ? findRhythmCell(expectedCells, cell, startOnly) : -1;
            // A fixed cell adds no error, but the expected cell it matches is marked used, so that
            // cell's notes are not counted as missed.
            if (!cell.editable) {
                if (found >= 0)
                    expectedCells[found].used = true;
                continue;
            }
            // When no expected cell matches, each event merged into the cell is a rhythm error.
            // Its notes are note errors when pitch is counted, and each event is highlighted when
            // marking.
            if (found < 0) {
                result.rhythmErrors += cell.count;
                if (!result.ignorePitch && result.countNotes && !cell.rest) {
                    result.totalNotes += cell.notes;
                    result.noteErrors += cell.notes;
                }
                if (result.marking)
                    for (int k = 0; k < cell.count; ++k)
                        event(cell.first + k)->setHighlighted(true, true, result.markColour, nullptr);
                match = false;
                continue;
            }
            // Merged rests (restsApart off) have nothing beyond rhythm to compare. Otherwise the
            // first events of the two cells are compared, and that comparison adds to result
            // itself.
            if (!result.ignorePitch && (result.restsApart || !cell.rest)) {
                expectedCells[found].used = true;
                if (!event(cell.first)->compare(*expected->event(expectedCells.at(found).first), result))
                    match = false;
            }
        }
    }
    // Expected cells with notes that no answer cell used hold notes the answer left out.
    if (!result.ignorePitch && result.countNotes) {
        for (const TNotationRhythmCell &cell : qAsConst(expectedCells))
            if (!cell.used && !cell.rest && cell.notes > 0) {
                result.totalNotes += cell.notes;
                result.noteErrors += cell.notes;
                match = false;
            }
    }
    return match;
}

bool TNotationVoice::beamsMatch(const TNotationVoice &expected, TNotationBeamTally &tally)
{
    // Voices with different event counts are not compared at all, and the tally is left untouched.
    if (eventCount() != expected.eventCount())
        return false;
    bool result = true;
    for (int i = 0; i < eventCount(); ++i)
        result = event(i)->compareBeaming(*expected.event(i), i > 0 ? event(i - 1) : nullptr, tally) && result;
    return result;
}

bool TNotationVoice::highlightsMatch(const TNotationVoice &expected, TNotationMarkTally &tally)
{
    if (eventCount() != expected.eventCount()) {
        // Here a mismatch in event counts is recorded in the tally as not comparable.
        tally.notComparable = true;
        return false;
    }
    bool result = true;
    for (int i = 0; i < eventCount(); ++i)
        result = event(i)->compareHighlight(*expected.event(i), tally, true) && result;
    return result;
}
