// Note entry into a voice: the entered value overwrites what it covers, a partly covered following event
// is shortened or removed, gaps fill with rests of the beat unit, tuplets are joined or started, chords
// grow and shrink, fixed notes are protected and the bar length is enforced when asked.
#include "notation/notationvoice.h"

#include "notation/notationhooks.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

using namespace notation;

namespace {

// The two reasons warn can give for refusing an entry.
enum Warning { BarLength, FixedNotes };

// One dialog: a shared first line, then a second line naming the reason.
void warn(const TNotationEntryRequest &r, Warning which)
{
    const QString title = QCoreApplication::translate("TNotationVoice", "Notation editor");
    QString text = QCoreApplication::translate("TNotationVoice",
                                               "The selected rhythmic value will not fit in the bar at this position.");
    text += QLatin1Char('\n');
    text += which == BarLength
                ? QCoreApplication::translate("TNotationVoice", "The bar may have been shortened due to anacrusis.")
                : QCoreApplication::translate("TNotationVoice", "The bar has fixed notes that cannot be overwritten.");
    notationhooks::showWarning(r.parent, title, text);
}

// Takes the request's notes: its pitch with the tie, or copies of the source's notes with its editable
// flag, stem request and colours.
void setEntryNotes(TNotationEvent *e, const TNotationEntryRequest &r)
{
    // The notes are cleared even for a rest, which therefore keeps no notes but still takes the
    // source's flags and colours.
    e->notes.clear();
    if (r.source) {
        e->editable = r.source->editable;
        e->stemDirection = r.source->stemDirection;
        e->colour = r.source->colour;
        e->eventColour = r.source->eventColour;
        e->backgroundColour = r.source->backgroundColour;
    }
    if (r.rest)
        return;
    if (r.source) {
        e->copyNotes(*r.source);
    } else {
        e->notes.addNote(r.noteName, r.octave, r.tied);
    }
}

// The note value and dots (at most one for sixteenths and longer, two for eighths and longer) of a length.
bool valueOfLength(int ticks, int &value, int &dots)
{
    return noteValueOfTicks(ticks, value, dots);
}

} // namespace

// Inserts one rest at r.index; r.index and runningTick then move past it.
void TNotationVoice::insertRest(TNotationEntryRequest &r, int length, int &runningTick, bool inTuplet, int groupSpan)
{
    int value = 0;
    int restLength = 0;
    // Candidates run 32, 16, 8, 4, 2, 1 and then 5, and each later match overwrites the earlier
    // one. The rest is the last candidate whose length fits and divides runningTick. With
    // candidate lengths 1, 2 and 4 units, length 3 and runningTick 2, the rest is 2 units long,
    // because 4 neither fits nor divides 2.
    for (int v = 32; v != 0; v = v == 1 ? 5 : (v == 5 ? 0 : v / 2)) {
        const int l = durationTicks(v, 0);
        if (l <= length && l > 0 && runningTick % l == 0) {
            value = v;
            restLength = l;
        }
    }
    // Nothing fits or aligns: nothing is inserted and runningTick stays, which the caller takes as
    // its stop signal.
    if (value == 0)
        return;
    auto *rest = new TNotationEvent;
    rest->rest = true;
    rest->duration = value;
    rest->stemDirection = r.stemDirection;
    if (inTuplet && r.hasTuplet()) {
        rest->tupletBase = r.tupletBase;
        rest->tupletLeft = r.tupletLeft;
        rest->tupletRight = r.tupletRight;
        // Inside a tuplet the rest ends the group only when it reaches groupSpan.
        rest->tupletPosition = runningTick + restLength < groupSpan ? gpMiddle : gpEnd;
        // A rest added after the group's end event continues the group, so that event is demoted
        // to a middle one.
        if (r.index > 0 && r.index <= eventCount() && event(r.index - 1)->tupletPosition == gpEnd)
            event(r.index - 1)->tupletPosition = gpMiddle;
    }
    rest->updateFlag();
    insertEvent(std::max(0, std::min(r.index, eventCount())), rest);
    ++r.index;
    runningTick += restLength;
}

void TNotationVoice::fillRestsTo(TNotationEntryRequest &r, int limit, int &runningTick, bool inTuplet, int groupSpan)
{
    // Gaps are cut at multiples of the unit: the tuplet base inside a group, the request's fill
    // value otherwise.
    const int unit = durationTicks(inTuplet ? r.tupletBase : r.fillDuration, 0);
    if (unit <= 0)
        return;
    while (runningTick < limit) {
        // With unit 4, a running tick of 2 and limit 11, the pieces end at 4, 8 and 11. insertRest
        // may cover less than a piece, and the next pass starts from where it stopped.
        const int pieceEnd = std::min(limit, (runningTick / unit + 1) * unit);
        const int before = runningTick;
        insertRest(r, pieceEnd - runningTick, runningTick, inTuplet, groupSpan);
        if (runningTick == before)
            break; // less than a thirty-second is left
    }
}

bool TNotationVoice::enterNote(TNotationEntryRequest &r)
{
    // A duration below 1 is refused, and so is a dotted value for which
    // valueShorterOrEqual(duration, 32) holds.
    if (r.duration < 1 || (r.dotCount > 0 && valueShorterOrEqual(r.duration, 32)))
        return false;
    // Start ticks must be current before the target's start, its length and the end tick are read.
    updateEventTimes();
    r.index = std::max(0, std::min(r.index, eventCount()));
    TNotationEvent *target = r.index < eventCount() ? event(r.index) : nullptr;
    const int start = target ? target->startTick() : endTick();
    int targetLength = target ? target->length(true) : 0;
    const bool mixed = testFlag(r.options, eoAllowTupletsMixed);

    // Tuplet context of the target.
    const bool targetTuplet = target && target->hasTuplet();
    bool inGroup = false;
    int groupSpan = 0;
    int tupletOffset = 0;
    if (targetTuplet) {
        groupSpan = target->tupletNotatedTicks();
        // The target opens a tuplet group. A plain entry no longer than the group's base joins the
        // group; it must be exactly the undotted base unless mixed values are allowed. A longer
        // entry stays outside the group and replaces it further down.
        if (target->tupletPosition == gpStart) {
            if (!r.hasTuplet()) {
                if (valueShorterOrEqual(r.duration, target->tupletBase)) {
                    if (!mixed && !(r.duration == target->tupletBase && r.dotCount == 0))
                        return false;
                    r.tupletBase = target->tupletBase;
                    r.tupletLeft = target->tupletLeft;
                    r.tupletRight = target->tupletRight;
                    inGroup = true;
                }
            } else if (r.tupletLeft == target->tupletLeft && r.tupletRight == target->tupletRight) {
                if (r.duration == target->tupletBase && r.duration == target->duration && r.dotCount == target->dotCount) {
                    r.tupletBase = target->tupletBase;
                    inGroup = true;
                } else if (mixed) {
                    r.tupletBase = target->tupletBase;
                    inGroup = true;
                }
            }
        } else {
            // The target is inside a group: the entry takes the group's ratio, or is refused if it
            // has another one, and must be the base value unless mixed values are allowed.
            if (!r.hasTuplet()) {
                r.tupletBase = target->tupletBase;
                r.tupletLeft = target->tupletLeft;
                r.tupletRight = target->tupletRight;
            } else if (r.tupletLeft != target->tupletLeft || r.tupletRight != target->tupletRight) {
                return false;
            } else {
                r.tupletBase = target->tupletBase;
            }
            if (r.duration != r.tupletBase && !mixed)
                return false;
            inGroup = true;
            // Notated ticks from the group's first event to the target: the earlier events'
            // lengths are summed back to the first one with position gpStart or lower. For the
            // third of three equal notes, that is two of them.
            for (int i = r.index - 1; i >= 0; --i) {
                tupletOffset += event(i)->length(false);
                if (event(i)->tupletPosition <= gpStart)
                    break;
            }
        }
    }
    const bool newGroup = r.hasTuplet() && !inGroup;

    // Lengths and position.
    int length = durationTicks(r.duration, r.dotCount);
    // With tupletLeft 3 and tupletRight 2, a value of 12 ticks takes 12 * 2 / 3 = 8 real ticks.
    if (r.hasTuplet())
        length = length * r.tupletRight / r.tupletLeft;
    const int groupLength = r.hasTuplet() ? durationTicks(r.tupletBase, 0) * r.tupletRight : 0;
    bool fillBefore = false;
    // The entry starts at the target's start. A later position is kept only for a plain copy from
    // a source into a plain rest it falls inside; rests then fill in before it.
    if (r.position < start) {
        r.position = start;
    } else if (r.position > start) {
        fillBefore = target && !targetTuplet && !r.hasTuplet() && r.source && target->rest
                     && r.position < target->endTick();
        if (!fillBefore)
            r.position = start;
    }

    if (testFlag(r.options, eoCheckBarLength) && r.position + length > r.barLength) {
        warn(r, BarLength);
        return false;
    }
    // Each event that starts before the new event's end will be overwritten, so every one of them
    // must be editable.
    if (target) {
        for (int i = r.index; i < eventCount(); ++i) {
            const TNotationEvent *e = event(i);
            if (e->startTick() >= r.position + length)
                break;
            if (!e->editable) {
                warn(r, FixedNotes);
                return false;
            }
        }
    }
    if (r.hasTuplet()) {
        if (r.dotCount > 0 && !testFlag(r.options, eoAllowTupletsDotted))
            return false;
        // A joined note is measured in notated ticks from the group's start and must end within
        // the group's span.
        if (inGroup && tupletOffset + durationTicks(r.duration, r.dotCount) > groupSpan)
            return false;
        if (newGroup && testFlag(r.options, eoCheckBarLength) && start + groupLength > r.barLength)
            return false;
    }

    // The same rhythm: a chord edit, a deletion or a replacement in place.
    if (target && target->duration == r.duration && target->dotCount == r.dotCount
        && target->tupletEquals(r.tupletBase, r.tupletLeft, r.tupletRight)) {
        // Chord mode: a pitch that is not there yet is added; one already there is removed, but
        // only while at least one other note remains. A lone matching note falls through to the
        // deletion or replacement below.
        if (r.chordMode && !target->rest && !r.rest) {
            // In single-note mode a new pitch first removes the chord's editable notes, so the
            // added pitch replaces them.
            if (testFlag(r.options, eoChordSingleNote) && target->notes.indexOfPitch(r.noteName, r.octave) < 0)
                for (int i = target->noteCount() - 1; i >= 0; --i)
                    if (target->note(i)->editable)
                        target->notes.removeAt(i);
            const bool baseNotes = testFlag(r.options, eoChordBaseNotes);
            // In base-note mode notes match by letter and octave, so entering a different name on
            // that line renames the found note instead of adding one.
            const int found = baseNotes ? target->notes.indexOfLetter(r.noteName, r.octave)
                                        : target->notes.indexOfPitch(r.noteName, r.octave);
            if (found < 0) {
                target->notes.addNote(r.noteName, r.octave, r.tied);
                r.index = indexOf(target) + 1;
                return true;
            }
            if (baseNotes && target->note(found)->noteName != r.noteName) {
                target->note(found)->noteName = r.noteName;
                r.index = indexOf(target) + 1;
                return true;
            }
            if (target->noteCount() >= 2) {
                target->notes.removeAt(found);
                r.index = indexOf(target) + 1;
                return true;
            }
        }
        if (testFlag(r.options, eoAllowDelete)) {
            // Entering the same first note, or a rest over a rest, removes the event instead of
            // writing it again.
            const bool sameNote = !target->rest && !r.rest && target->noteCount() > 0
                                  && target->note(0)->noteName == r.noteName && target->note(0)->octave == r.octave;
            if (sameNote || (target->rest && r.rest)) {
                deleteEvent(r.index);
                updateEventTimes();
                return true;
            }
        }
        // Otherwise the event is rewritten in place with the new rest flag and notes, and its
        // length stays as it was.
        target->rest = r.rest;
        target->restTakesStemDirection = true;
        setEntryNotes(target, r);
        target->updateFlag();
        r.index = indexOf(target) + 1;
        updateEventTimes();
        return true;
    }

    // The entered event: appended, or the target reused.
    TNotationEvent *entered = target;
    // Nothing at the index: the entry is appended at the voice's end tick.
    if (!entered) {
        entered = new TNotationEvent;
        entered->barOffset = start;
        entered->stemDirection = r.stemDirection;
        if (r.hasTuplet())
            entered->tupletPosition = gpStart;
        addEvent(entered);
        r.index = eventCount() - 1;
    } else if (fillBefore) {
        // The rests go in before the target, since insertRest moves r.index on. The target then
        // loses the filled stretch and starts at the chosen position.
        int running = start;
        fillRestsTo(r, r.position, running, false, 0);
        targetLength -= r.position - start;
        entered->barOffset = r.position;
    }
    const bool reusedStart = target && targetTuplet && target->tupletPosition == gpStart;
    const int groupRealSpan = targetTuplet ? target->tupletSpanTicks() : 0;
    int s = entered->startTick();
    // Inside a group, start and lengths are measured in notated ticks from the group's first
    // event.
    if (inGroup) {
        s = tupletOffset;
        targetLength = target->length(false);
        length = durationTicks(r.duration, r.dotCount);
    }
    // A new group reserves its whole group length, not just the entered note's.
    int end = s + (newGroup ? groupLength : length);
    int groupEnd = -1;
    // An entry outside the group on its first note replaces the whole group. One that joins the group
    // counts in notated ticks and keeps the group's other notes.
    if (reusedStart && !inGroup) {
        groupEnd = s + groupRealSpan;
        end = std::max(end, groupEnd);
    }

    entered->duration = r.duration;
    entered->dotCount = r.dotCount;
    entered->rest = r.rest;
    entered->restTakesStemDirection = true;
    setEntryNotes(entered, r);
    if (r.hasTuplet()) {
        entered->tupletBase = r.tupletBase;
        entered->tupletLeft = r.tupletLeft;
        entered->tupletRight = r.tupletRight;
        if (newGroup)
            entered->tupletPosition = gpStart;
        else if (reusedStart)
            entered->tupletPosition = s + length < groupSpan ? gpStart : gpOnly;
        else
            entered->tupletPosition = s + length < groupSpan ? gpMiddle : gpEnd;
    } else {
        entered->clearTuplet();
    }
    entered->updateFlag();
    r.index = indexOf(entered) + 1;

    // Overwriting what follows.
    int newEnd = s + length;
    // covered is the end of what the entry has used up so far. It begins at the reused target's
    // end, and events after it are removed until covered reaches end.
    int covered = target ? s + targetLength : s;
    while (r.index < eventCount() && covered < end) {
        TNotationEvent *next = event(r.index);
        // From outside a group, every tuplet member that is met goes. The group's start extends
        // end over the whole group's span, and its end event moves covered to that span's end.
        if (!inGroup && next->hasTuplet()) {
            if (next->tupletPosition == gpStart) {
                groupEnd = covered + next->tupletSpanTicks();
                end = std::max(end, groupEnd);
                covered += next->length(true);
            } else if (next->tupletPosition == gpEnd && groupEnd >= 0) {
                covered = groupEnd;
            } else {
                covered += next->length(true);
            }
            deleteEvent(r.index);
            continue;
        }
        covered += inGroup ? next->length(false) : next->length(true);
        int value = 0;
        int dots = 0;
        // With split on, the last partly covered event keeps the part past end when that part has
        // a note value. With covered 24 and end 18, it is cut to 6 ticks starting at 18, and no
        // rests follow.
        if (testFlag(r.options, eoSplitSubsequent) && covered > end && valueOfLength(covered - end, value, dots)) {
            next->duration = value;
            next->dotCount = dots;
            next->barOffset = end;
            next->updateFlag();
            newEnd = covered;
            ++r.index;
            break;
        }
        deleteEvent(r.index);
    }
    if (!inGroup && testFlag(r.options, eoCheckBarLength))
        covered = std::min(covered, r.barLength);

    // The new group's remaining notated span is filled with rests of its base. With tupletLeft 3
    // and base 12, a 12-tick note leaves rests from 12 to 36. The tuplet is then cleared from the
    // request so the outer fill is plain.
    if (newGroup && newEnd < covered) {
        newEnd = s + groupLength;
        int running = durationTicks(r.duration, r.dotCount);
        const int span = r.tupletLeft * durationTicks(r.tupletBase, 0);
        fillRestsTo(r, span, running, true, span);
        r.clearTuplet();
    }
    if (newEnd < covered) {
        // The gap left after the entry becomes rests: in notated ticks inside a group, or with a
        // plain copy of the request otherwise, whose index is copied back.
        if (inGroup) {
            int running = newEnd;
            fillRestsTo(r, covered, running, true, groupSpan);
        } else {
            TNotationEntryRequest plain = r;
            plain.clearTuplet();
            int running = newEnd;
            fillRestsTo(plain, covered, running, false, 0);
            r.index = plain.index;
        }
    }
    updateEventTimes();
    return true;
}

bool TNotationVoice::enterEventsInto(TNotationVoice *target, TNotationEntryRequest &r, bool all)
{
    // Both voices need current start ticks, since events are matched by tick.
    updateEventTimes();
    target->updateEventTimes();
    // A tuplet group that keeps a fixed event is entered whole, from its first event: a later member
    // alone would start a group of its own.
    regroupTuplets();
    // Group 0 never enters the set, so editable events outside tuplets are skipped unless all
    // events are asked for.
    QSet<int> fixedGroups;
    for (int i = 0; i < eventCount(); ++i)
        if (!event(i)->editable && event(i)->tupletGroup > 0)
            fixedGroups.insert(event(i)->tupletGroup);
    bool ok = true;
    for (int i = 0; i < eventCount(); ++i) {
        const TNotationEvent *e = event(i);
        if (!all && e->editable && !fixedGroups.contains(e->tupletGroup))
            continue;
        r.duration = e->duration;
        r.dotCount = e->dotCount;
        r.stemDirection = e->stemDirection;
        r.tupletBase = e->tupletBase;
        r.tupletLeft = e->tupletLeft;
        r.tupletRight = e->tupletRight;
        r.rest = e->isRestOrEmpty();
        if (!r.rest) {
            r.noteName = e->firstNoteName();
            r.octave = e->firstNoteOctave();
        }
        // The notes come from the source with their ties.
        r.tied = false;
        r.position = e->startTick();
        r.index = target->eventCount();
        // Each event goes at the target's event that contains its start tick, or at the end when
        // none does.
        for (int k = 0; k < target->eventCount(); ++k)
            if (target->event(k)->containsTick(r.position)) {
                r.index = k;
                break;
            }
        r.source = e;
        // Entering goes on after a failure, but the result stays false.
        ok = target->enterNote(r) && ok;
        target->updateEventTimes();
    }
    // The request stops referring to this voice's event once copying is over.
    r.source = nullptr;
    return ok;
}
