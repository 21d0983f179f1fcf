// The voice's beams and tuplet groups: automatic beaming by the bar's beam grouping and beat unit, the
// common stem of a beamed group, beam editing through the input prompt and the clean-up after it, and
// tuplet groups with their numbers and brackets.
#include "notation/notationvoice.h"

#include "notation/notationdivision.h"
#include "notation/notationprompt.h"

#include <algorithm>
#include <cstdlib>

using namespace notation;

namespace {

// The stretch (ticks) inside which a level's beams stay joined, by beat unit class; 0: the beam groups.
// Per level: the value for a run beamed across its beats, then for a run split by beats.
const int beamSpanTable[4][6] = {
    {4800, 2400, 2400, 1200, 1200, 600},
    {0, 2400, 2400, 1200, 1200, 600},
    {0, 0, 0, 1200, 1200, 600},
    {0, 0, 0, 0, 0, 300},
};

int levelValue(int level)
{
    return level == 0 ? 8 : (level == 1 ? 16 : 32);
}

bool isStrictlyShorter(int a, int b)
{
    return a != b && valueShorterOrEqual(a, b);
}

} // namespace

// ---- groups and runs ----------------------------------------------------------------------------

void TNotationVoice::numberBeamGroups(bool sixteenthUnit, const QList<int> &grouping)
{
    // Each grouping entry counts 600 ticks when sixteenthUnit is set, else 1200; for example
    // {3,3,2} with the 600 unit gives group ends at 1800, 3600 and 4800 ticks.
    const int unit = sixteenthUnit ? 600 : 1200;
    int groupEnd = 0;
    int cursor = -1;
    int group = 0;
    // If no entry is positive, groupEnd could never grow and the while loop below would never end;
    // an empty grouping would also make the modulo divide by zero. In both cases every event falls
    // into group 1.
    bool usable = false;
    for (int v : grouping)
        usable = usable || v > 0;
    for (int i = 0; i < eventCount(); ++i) {
        TNotationEvent *e = event(i);
        if (!usable) {
            e->beamGroup = 1;
            continue;
        }
        // Walks the grouping cyclically until the current group ends after the event's start, so
        // numbering starts at 1. An event past several groups skips their numbers, and zero or
        // negative entries use up a number without adding ticks. With {2,2} and unit 1200, an
        // event at tick 3000 lands in group 2.
        while (e->startTick() >= groupEnd) {
            cursor = (cursor + 1) % grouping.size();
            groupEnd += std::max(0, grouping.at(cursor)) * unit;
            ++group;
        }
        e->beamGroup = group;
    }
}

// Maps a 1-based group number cyclically onto the first n entries, with n the smaller of
// beamGroupingCount and the list size. With n = 3, group 4 gives index 0 and group 0 gives index
// 2. The result is 0 when there is no grouping.
int TNotationVoice::beamGroupingEntry(int groupNumber) const
{
    if (beamGroupingCount <= 0 || beamGrouping.isEmpty())
        return 0;
    const int n = std::min(beamGroupingCount, int(beamGrouping.size()));
    const int index = ((groupNumber - 1) % n + n) % n;
    return beamGrouping.at(index);
}

// Extends a run from first while each next event is no longer than value and shares the start's
// groupKey for span. Members of a tuplet begun inside the run may cross key boundaries. Returns
// whether the run may be beamed, and leaves its last index in end.
bool TNotationVoice::findBeamRun(int first, int last, int value, int &end, int span) const
{
    // end is set before any early return, so a caller that continues after max(end, i) always
    // advances by at least one event.
    end = first;
    if (first < 0 || first >= eventCount())
        return false;
    last = std::min(last, eventCount() - 1);
    const TNotationEvent *start = event(first);
    // A run has to open on a sounding event whose duration is no longer than value.
    if (start->isRestOrEmpty() || start->duration < 1 || !valueShorterOrEqual(start->duration, value))
        return false;
    int remembered = 0;
    int rememberedStart = -1;
    // remembered is the tuplet group that the run has entered; only events of that group count as
    // members below.
    if (start->hasTuplet() && start->tupletPosition >= gpStart) {
        remembered = start->tupletGroup;
        rememberedStart = first;
    }
    const int key = start->groupKey(span);
    int i = first;
    while (i + 1 <= last) {
        const TNotationEvent *e = event(i + 1);
        if (e->duration < 1 || !valueShorterOrEqual(e->duration, value))
            break;
        // A rest as long as the level's own value ends the run; shorter rests can stay inside it.
        if (e->rest && e->duration == value)
            break;
        bool member = false;
        if (e->hasTuplet()) {
            // Outside any remembered tuplet, a tuplet event of exactly value ends the run.
            if (remembered == 0 && e->duration == value)
                break;
            // A different tuplet whose base is at least value ends the run.
            if (remembered != 0 && e->tupletGroup != remembered && valueLongerOrEqual(e->tupletBase, value))
                break;
            // A tuplet opening here becomes the remembered one. Its first event is not yet a
            // member, so it must still match the key.
            if (remembered == 0 && e->tupletPosition == gpStart) {
                remembered = e->tupletGroup;
                rememberedStart = i + 1;
            } else {
                member = remembered != 0 && e->tupletGroup == remembered
                         && (e->tupletPosition == gpMiddle || e->tupletPosition == gpEnd);
            }
        }
        if (!member && e->groupKey(span) != key)
            break;
        ++i;
    }
    end = i;
    // Trailing rests are dropped, so a run always ends on a note.
    while (end > first && event(end)->rest)
        --end;
    // A run never ends inside a tuplet that it does not finish.
    while (end > first && event(end)->hasTuplet()
           && (event(end)->tupletPosition == gpStart || event(end)->tupletPosition == gpMiddle))
        --end;
    Q_UNUSED(rememberedStart)
    int rests = 0;
    for (int k = first; k <= end; ++k)
        if (event(k)->rest)
            ++rests;
    // The caller continues after the events looked at.
    const int runEnd = end;
    end = std::max(runEnd, first);
    // The run needs two or more events, and runEnd - first must be at least twice the rest count.
    // Five events with two rests gives 4 >= 4, which passes; four events with two rests gives 3 >=
    // 4, which fails.
    return runEnd - first + 1 >= 2 && (rests == 0 || runEnd - first >= 2 * rests);
}

bool TNotationVoice::hasPlainValueAt(int value, int index) const
{
    // Indexes outside the voice give false rather than reading past the events.
    return index >= 0 && index < eventCount() && event(index)->hasPlainDuration(value, 0);
}

bool TNotationVoice::anyPlainOf(int value, int first, int last) const
{
    for (int i = first; i <= last && i < eventCount(); ++i)
        if (hasPlainValueAt(value, i))
            return true;
    return false;
}

bool TNotationVoice::hasShortRest(int value, int first, int last) const
{
    // Only rests strictly shorter than value count; a rest equal to value does not.
    for (int i = first; i <= last && i < eventCount(); ++i)
        if (event(i)->rest && isStrictlyShorter(event(i)->duration, value))
            return true;
    return false;
}

// True for runs of three or more whose two outer events are plain next-shorter values and whose
// inner events are all plain value, as in 16, 8, 8, 16 for value 8.
bool TNotationVoice::isShortLongShort(int value, int first, int last) const
{
    if (last - first + 1 < 3)
        return false;
    const int shorter = nextShorterValue(value);
    if (!hasPlainValueAt(shorter, first) || !hasPlainValueAt(shorter, last))
        return false;
    for (int i = first + 1; i < last; ++i)
        if (!hasPlainValueAt(value, i))
            return false;
    return true;
}

bool TNotationVoice::isDottedPair(int value, int a, int b) const
{
    if (a < 0 || b >= eventCount())
        return false;
    const int shorter = nextShorterValue(value);
    const TNotationEvent *x = event(a);
    const TNotationEvent *y = event(b);
    // Either order is accepted: value with one dot followed by the next shorter plain value, or
    // the reverse.
    return (x->hasPlainDuration(value, 1) && y->hasPlainDuration(shorter, 0))
           || (x->hasPlainDuration(shorter, 0) && y->hasPlainDuration(value, 1));
}

// The count must be even, each consecutive pair must be a dotted pair, and the dotted note must
// sit on the same side as in the first pair. So 8., 16, 8., 16 passes but 8., 16, 16, 8. fails.
bool TNotationVoice::isDottedPairs(int value, int first, int last) const
{
    const int n = last - first + 1;
    if (n < 2 || n % 2 != 0)
        return false;
    const bool dottedFirst = event(first)->dotCount == 1;
    for (int i = first; i < last; i += 2) {
        if (!isDottedPair(value, i, i + 1))
            return false;
        if ((event(i)->dotCount == 1) != dottedFirst)
            return false;
    }
    return true;
}

bool TNotationVoice::isPlainDottedOrHalf(int value, int first, int last) const
{
    // Each event must be value with no dot, value with one dot, or the next shorter value with no
    // dot.
    const int shorter = nextShorterValue(value);
    for (int i = first; i <= last && i < eventCount(); ++i) {
        const TNotationEvent *e = event(i);
        if (!e->hasPlainDuration(value, 0) && !e->hasPlainDuration(value, 1) && !e->hasPlainDuration(shorter, 0))
            return false;
    }
    return true;
}

bool TNotationVoice::allBeamedRight(int first, int last) const
{
    // Only the right-side primary beam of the events before last is checked; an empty or one-event
    // range gives true.
    for (int i = first; i < last && i < eventCount(); ++i)
        if (event(i)->beams[1][0].style != bsFull)
            return false;
    return true;
}

// Decides whether a run at this level is beamed across its beats, which picks the span column in
// beamLevel. c is the grouping entry of the run's first event's group.
bool TNotationVoice::beamsAcrossBeats(int level, int value, int first, int last) const
{
    const int c = first < eventCount() ? beamGroupingEntry(event(first)->beamGroup) : 0;
    // Short rests stop beaming across beats at levels 0 and 1 only.
    if (level < 2 && hasShortRest(value, first, last))
        return false;
    int firstOther = -1;
    for (int i = first; i <= last; ++i)
        if (!hasPlainValueAt(value, i)) {
            firstOther = i;
            break;
        }
    // A run made only of plain value events joins across beats. The exception is a level-0 run of
    // three or four events whose group entry is 6 in the ts34 time signature.
    if (firstOther < 0) {
        const int n = last - first + 1;
        return !(level == 0 && (n == 3 || n == 4) && c == 6 && timeSignature == TTimeSigClass::ts34);
    }
    if (isShortLongShort(value, first, last))
        return true;
    // Dotted pairs join across beats at level 0 only when beatUnitClass is 0, and at level 1 only
    // when the group entry is not 3.
    if (isDottedPairs(value, first, last) && ((level == 0 && beatUnitClass == 0) || (level == 1 && c != 3)))
        return true;
    // Every remaining case needs a group entry of 3.
    if (c != 3)
        return false;
    if (level <= 1 && beatUnitClass == 2 && isPlainDottedOrHalf(8, first, last))
        return true;
    if (beatUnitClass == 3 && isPlainDottedOrHalf(16, first, last))
        return true;
    return false;
}

// ---- automatic beaming --------------------------------------------------------------------------

void TNotationVoice::autoBeam(int timeSig, int unitClass, const QList<int> &grouping)
{
    // These members are read later by beamsAcrossBeats, beamGroupingEntry and beamLevel, so they
    // must be stored before rebeam runs.
    timeSignature = timeSig;
    beatUnitClass = unitClass;
    beamGrouping = grouping;
    beamGroupingCount = grouping.size();
    rebeam();
}

void TNotationVoice::rebeam()
{
    // Level-0 runs are found with value 8 and span 0, so they are cut only by the beam groups.
    // Each beamable run is then beamed and subdivided by beamLevel.
    const int last = eventCount() - 1;
    for (int i = 0; i <= last;) {
        int end = i;
        if (findBeamRun(i, last, 8, end, 0))
            beamLevel(0, i, end);
        i = std::max(end, i) + 1;
    }
}

void TNotationVoice::beamLevel(int level, int first, int last)
{
    const int value = levelValue(level);
    // The span comes from row beatUnitClass (clamped to 0..3) and column level*2, plus one when
    // the run is not beamed across beats. For example, class 1 at level 1 split by beats reads
    // column 3, which is 1200 ticks.
    const bool whole = beamsAcrossBeats(level, value, first, last);
    const int unitClass = std::max(0, std::min(3, beatUnitClass));
    const int span = beamSpanTable[unitClass][level * 2 + (whole ? 0 : 1)];
    // Each sub-run is beamed at this level before the next level handles it. Later full beams at
    // level+1 therefore replace the broken stubs that beamRun left there.
    for (int j = first; j < last;) {
        int end = j;
        if (findBeamRun(j, last, value, end, span)) {
            beamRun(level, j, end, value);
            if (level < 2)
                beamLevel(level + 1, j, end);
        }
        j = std::max(end, j) + 1;
    }
}

// Side 0 links to the previous event and side 1 to the next. The two ends of the run get no beam
// on their outer side.
void TNotationVoice::beamRun(int level, int first, int last, int)
{
    for (int k = first; k <= last; ++k) {
        TNotationEvent *e = event(k);
        if (k == first)
            e->setBeam(0, level, bsNone, bcNormal, nullptr);
        else
            e->setBeam(0, level, bsFull, bcNormal, event(k - 1));
        if (k == last)
            e->setBeam(1, level, bsNone, bcNormal, nullptr);
        else
            e->setBeam(1, level, bsFull, bcNormal, event(k + 1));
        e->hasFlag = false;
        if (e->rest)
            continue;
        // A stub goes right on the first event and left on the last. A middle event gets it on the
        // right when it starts on a subdivision, otherwise on the left.
        const int stubSide = k == first ? 1 : (k == last ? 0 : (e->startsOnSubdivision() ? 1 : 0));
        if (level == 0 && valueShorterOrEqual(e->duration, 16)) {
            e->setBeam(stubSide, 1, bsBroken, bcNormal, nullptr);
            if (valueShorterOrEqual(e->duration, 32))
                e->setBeam(stubSide, 2, bsBroken, bcNormal, nullptr);
        } else if (level == 1 && valueShorterOrEqual(e->duration, 32)) {
            e->setBeam(stubSide, 2, bsBroken, bcNormal, nullptr);
            // At level 1 the level-2 stub is set on one side and the other side's level-2 entry is
            // cleared.
            e->setBeam(1 - stubSide, 2, bsNone, bcNormal, nullptr);
        }
        e->hasFlag = false;
    }
    // Stems are aligned once per level-0 run; the higher levels reuse the same stems.
    if (level == 0)
        alignGroupStems(first, last);
}

void TNotationVoice::alignGroupStems(int first, int last)
{
    TNotationStats stats;
    for (int k = first; k <= last; ++k)
        event(k)->collectNotePositions(stats);
    // A run without note positions keeps its stems unchanged.
    if (stats.count == 0)
        return;
    int extension = 34;
    int direction = sdUp;
    // extension and direction start at 34 and up, and chooseStem may replace both.
    chooseStem(stemDirection, stats, false, 8, false, extension, direction);
    // Smaller y is higher here. Up stems put the beam extension units above the highest note, and
    // down stems put it below the lowest note.
    const int beamY = direction == sdUp ? stats.minimum - extension : stats.maximum + extension;
    for (int k = first; k <= last; ++k) {
        TNotationEvent *e = event(k);
        e->drawnStemDirection = direction;
        if (e->rest) {
            // Rests in the run are moved to the beam line instead of having their stems stretched.
            e->stemOffset.y = beamY;
            continue;
        }
        if (!e->hasPitchedNotes() || e->isWholeOrBreve())
            continue;
        TNotationStats own;
        e->collectNotePositions(own);
        // Each stem spans from the event's own outer note to the common beam line. With beamY 6
        // and a lowest note at 50, the stem length is 44.
        e->stemLength = direction == sdUp ? own.maximum - beamY : beamY - own.minimum;
    }
}

bool TNotationVoice::groupStemsUp(int first, int last) const
{
    // A fixed voice direction wins. Otherwise the drawn directions of pitched, non-whole events
    // vote and a tie counts as up, so two up and one down gives up.
    if (stemDirection == sdDown)
        return false;
    if (stemDirection == sdUp)
        return true;
    int sum = 0;
    for (int k = first; k <= last && k < eventCount(); ++k) {
        const TNotationEvent *e = event(k);
        if (!e->hasPitchedNotes() || e->isWholeOrBreve())
            continue;
        sum += e->drawnStemDirection == sdDown ? -1 : 1;
    }
    return sum >= 0;
}

void TNotationVoice::clearBeams()
{
    for (int i = 0; i < eventCount(); ++i)
        event(i)->clearAllBeams();
}

void TNotationVoice::clearBeamColours()
{
    for (int i = 0; i < eventCount(); ++i)
        for (auto &side : event(i)->beams)
            for (TNotationBeamEntry &b : side)
                b.colour = bcNormal;
}

bool TNotationVoice::hasBeams() const
{
    for (int i = 0; i < eventCount(); ++i)
        if (event(i)->hasBeam(0) || event(i)->hasBeam(1))
            return true;
    return false;
}

// ---- beam editing -------------------------------------------------------------------------------

namespace {

int stemX(const TNotationEvent *e)
{
    // The stem's x in staff terms: division x (0 with no division), plus event x, plus stem
    // offset.
    return (e->division ? e->division->position.x : 0) + e->position.x + e->stemOffset.x;
}

int stemEndY(const TNotationEvent *e)
{
    const int base = (e->division ? e->division->position.y : 0) + e->position.y;
    // The free end of the stem: y1 for an up stem, y2 for a down stem.
    return base + (e->drawnStemDirection == sdUp ? e->stem.y1 : e->stem.y2);
}

void findTargets(const TNotationVoice &voice, int x, int &left, int &right)
{
    // right is the first event whose stem is at or after x, and left is the event before it. Past
    // the last stem, right is -1 and left is the last event; before the first stem, left is -1.
    right = -1;
    for (int i = 0; i < voice.eventCount(); ++i)
        if (stemX(voice.event(i)) >= x) {
            right = i;
            break;
        }
    left = right < 0 ? voice.eventCount() - 1 : right - 1;
}

bool isShortNote(const TNotationEvent *e, int value)
{
    // Sounding events with a set duration no longer than value.
    return !e->rest && e->duration >= 1 && valueShorterOrEqual(e->duration, value);
}

} // namespace

// Stacks three bands, each 6 units deep, from the stem end inward: downward for up stems and
// upward for down stems. With stemEnd 100 and an up stem, y 106 gives level 1 and y 118 gives -1.
// With a down stem, y 95 gives level 0.
int TNotationVoice::stemSideLevel(int y, int stemEnd, int direction)
{
    for (int level = 0; level < 3; ++level) {
        if (direction == sdUp) {
            if (y >= stemEnd + 6 * level && y < stemEnd + 6 * (level + 1))
                return level;
        } else if (y <= stemEnd - 6 * level && y > stemEnd - 6 * (level + 1)) {
            return level;
        }
    }
    return -1;
}

void TNotationVoice::trackBeamEdit(int x, int y, const TNotationBeamEditContext &context, TNotationPrompt *prompt)
{
    // Pointer coordinates are made relative to the system and staff before previewing. On failure
    // both prompt targets are released.
    const int rx = x - context.systemX;
    const int ry = y - context.staffY;
    const bool previewed = context.mouseMode == mmEditingBeamingHard ? previewBeamHard(rx, ry, prompt)
                                                                       : previewBeamEasy(rx, ry, context.reference, prompt);
    if (previewed) {
        prompt->layoutAt(context.systemX, context.staffY);
    } else {
        prompt->setTarget(0, nullptr);
        prompt->setTarget(1, nullptr);
    }
}

bool TNotationVoice::previewBeamHard(int x, int y, TNotationPrompt *prompt)
{
    int li = -1;
    int ri = -1;
    findTargets(*this, x, li, ri);
    // Rests, empty events and durations for which valueLongerOrEqual(duration, 1) holds cannot be
    // beamed in this mode.
    auto usable = [this](int i) {
        return i >= 0 && i < eventCount() && !event(i)->isRestOrEmpty() && !valueLongerOrEqual(event(i)->duration, 1);
    };
    TNotationEvent *left = usable(li) ? event(li) : nullptr;
    TNotationEvent *right = usable(ri) ? event(ri) : nullptr;
    if (!left && !right)
        return false;
    const TNotationEvent *reference = left ? left : right;
    // The band level is measured on the left target when there is one, otherwise on the right.
    const int level = stemSideLevel(y, stemEndY(reference), reference->drawnStemDirection);
    if (level < 0)
        return false;
    prompt->setTarget(0, left);
    prompt->setTarget(1, right);
    // The previews start from prompt->beams as read after setTarget: the left target's right side
    // and the right target's left side.
    TNotationBeamEntry leftSide[3];
    TNotationBeamEntry rightSide[3];
    for (int l = 0; l < 3; ++l) {
        leftSide[l] = prompt->beams[1][l];
        rightSide[l] = prompt->beams[0][l];
    }
    // Re-applying the style already saved at that level marks the entry as deleting, so a second
    // click on the same spot undoes it.
    auto colourFor = [](const TNotationBeamEntry &saved, int style) { return saved.style == style ? bcDeleting : bcPrompt; };
    // Within 9 units right of the left stem, the left target gets a broken stub, and a full beam
    // at that level on the right target is dropped.
    if (left && x <= stemX(left) + 9) {
        leftSide[level] = TNotationBeamEntry{colourFor(prompt->beams[1][level], bsBroken), bsBroken, nullptr};
        if (right && rightSide[level].style == bsFull)
            rightSide[level] = TNotationBeamEntry();
    } else if (right && x >= stemX(right) - 9) {
        rightSide[level] = TNotationBeamEntry{colourFor(prompt->beams[0][level], bsBroken), bsBroken, nullptr};
        if (left && leftSide[level].style == bsFull)
            leftSide[level] = TNotationBeamEntry();
    } else if (left && right) {
        const int c = colourFor(prompt->beams[1][level], bsFull);
        leftSide[level] = TNotationBeamEntry{c, bsFull, right};
        rightSide[level] = TNotationBeamEntry{c, bsFull, left};
    } else {
        return false;
    }
    if (left) {
        left->setBeams(1, leftSide);
        left->promptLinked[1] = true;
    }
    if (right) {
        right->setBeams(0, rightSide);
        right->promptLinked[0] = true;
    }
    return true;
}

bool TNotationVoice::previewBeamEasy(int x, int y, const TNotationVoice *reference, TNotationPrompt *prompt)
{
    int li = -1;
    int ri = -1;
    findTargets(*this, x, li, ri);
    // Easy mode needs two neighbouring eighth-or-shorter notes and a pointer within 18 units of
    // the left stem end.
    if (li < 0 || ri < 0)
        return false;
    TNotationEvent *left = event(li);
    TNotationEvent *right = event(ri);
    if (!isShortNote(left, 8) || !isShortNote(right, 8))
        return false;
    if (std::abs(y - stemEndY(left)) > 18)
        return false;
    prompt->setTarget(0, left);
    prompt->setTarget(1, right);
    TNotationBeamEntry leftSide[3];
    TNotationBeamEntry rightSide[3];
    // When the targets are already joined at the primary level, the preview shows every existing
    // entry on both facing sides as deleting.
    if (prompt->beams[1][0].style == bsFull) {
        for (int l = 0; l < 3; ++l) {
            leftSide[l] = prompt->beams[1][l];
            rightSide[l] = prompt->beams[0][l];
            if (leftSide[l].style != bsNone)
                leftSide[l].colour = bcDeleting;
            if (rightSide[l].style != bsNone)
                rightSide[l].colour = bcDeleting;
        }
    } else {
        leftSide[0] = TNotationBeamEntry{bcPrompt, bsFull, right};
        rightSide[0] = TNotationBeamEntry{bcPrompt, bsFull, left};
        // Higher levels are copied from the reference only if it has the same number of events,
        // and both outer sides plus the reference's link between these events are joined at level
        // 0.
        const bool fromReference = reference && reference->eventCount() == eventCount() && left->beams[0][0].style == bsFull
                                   && right->beams[1][0].style == bsFull
                                   && reference->event(li)->beams[1][0].style == bsFull;
        if (fromReference) {
            const TNotationEvent *refLeft = reference->event(li);
            const TNotationEvent *refRight = reference->event(ri);
            // take gives a full beam where the reference has one, a broken stub only where the
            // target's other side is empty at that level, and nothing otherwise.
            auto take = [](const TNotationBeamEntry &ref, const TNotationEvent *target, int otherSide, int level,
                           TNotationEvent *towards) {
                if (ref.style == bsFull)
                    return TNotationBeamEntry{bcPrompt, bsFull, towards};
                if (ref.style == bsBroken && target->beams[otherSide][level].style == bsNone)
                    return TNotationBeamEntry{bcPrompt, bsBroken, nullptr};
                return TNotationBeamEntry();
            };
            for (int l = 1; l < 3; ++l) {
                leftSide[l] = take(refLeft->beams[1][l], left, 0, l, right);
                rightSide[l] = take(refRight->beams[0][l], right, 1, l, left);
            }
            // The right target's primary entry is also taken from the reference, which replaces
            // the full join set above.
            rightSide[0] = take(refRight->beams[0][0], right, 1, 0, left);
        } else {
            const bool left16 = valueShorterOrEqual(left->duration, 16);
            const bool right16 = valueShorterOrEqual(right->duration, 16);
            const bool left32 = valueShorterOrEqual(left->duration, 32);
            const bool right32 = valueShorterOrEqual(right->duration, 32);
            // Without a usable reference, a level is joined when both notes are short enough for
            // it. Otherwise a single stub goes on the left note, or on the right one, if its other
            // side at that level is empty.
            for (int l = 1; l < 3; ++l) {
                const bool leftShort = l == 1 ? left16 : left32;
                const bool rightShort = l == 1 ? right16 : right32;
                if (leftShort && rightShort) {
                    leftSide[l] = TNotationBeamEntry{bcPrompt, bsFull, right};
                    rightSide[l] = TNotationBeamEntry{bcPrompt, bsFull, left};
                } else if (leftShort && left->beams[0][l].style == bsNone) {
                    leftSide[l] = TNotationBeamEntry{bcPrompt, bsBroken, nullptr};
                } else if (rightShort && right->beams[1][l].style == bsNone) {
                    rightSide[l] = TNotationBeamEntry{bcPrompt, bsBroken, nullptr};
                }
            }
        }
    }
    left->setBeams(1, leftSide);
    right->setBeams(0, rightSide);
    left->promptLinked[1] = true;
    right->promptLinked[0] = true;
    return true;
}

namespace {

// Turns the previewed facing side of a target into the prompt's saved entries; true when it changed.
bool commitSide(TNotationPrompt *prompt, int targetIndex, bool easy)
{
    TNotationEvent *t = prompt->target(targetIndex);
    if (!t)
        return false;
    // Target 0 is the left event, whose facing side is its right side (1); target 1 faces left
    // (0).
    const int side = targetIndex == 0 ? 1 : 0;
    const int otherSide = 1 - side;
    bool differs = false;
    // A side counts as changed if any level's style differs from the saved one, or any preview
    // colour is still present.
    for (int l = 0; l < 3; ++l)
        differs = differs || t->beams[side][l].style != prompt->beams[side][l].style
                  || t->beams[side][l].colour == bcDeleting || t->beams[side][l].colour == bcPrompt;
    if (!differs) {
        prompt->setTarget(targetIndex, nullptr);
        return false;
    }
    TNotationBeamEntry committed[3];
    // Deleting and empty entries commit as empty. Kept entries become normal colour, and only full
    // ones keep their partner pointer.
    for (int l = 0; l < 3; ++l) {
        const TNotationBeamEntry &preview = t->beams[side][l];
        if (preview.colour != bcDeleting && preview.style != bsNone)
            committed[l] = TNotationBeamEntry{bcNormal, preview.style, preview.style == bsFull ? preview.other : nullptr};
    }
    if (easy) {
        // In easy mode, removing the primary join while the far side stays joined gives the far
        // side broken stubs at levels the note is short enough for. Far-side stubs are dropped
        // wherever the facing side now holds a beam.
        const bool primaryRemoved = committed[0].style == bsNone && t->beams[otherSide][0].style == bsFull;
        for (int l = 1; l < 3; ++l) {
            const bool shortEnough = valueShorterOrEqual(t->duration, l == 1 ? 16 : 32);
            if (primaryRemoved && shortEnough && t->beams[otherSide][l].style == bsNone)
                t->beams[otherSide][l] = TNotationBeamEntry{bcNormal, bsBroken, nullptr};
            if (committed[l].style != bsNone && t->beams[otherSide][l].style == bsBroken)
                t->beams[otherSide][l] = TNotationBeamEntry();
        }
    }
    // The committed entries are written into the prompt before the target is released.
    for (int l = 0; l < 3; ++l)
        prompt->beams[side][l] = committed[l];
    prompt->setTarget(targetIndex, nullptr);
    t->updateFlag();
    return true;
}

} // namespace

bool TNotationVoice::commitBeamEditHard(TNotationPrompt *prompt)
{
    // Both sides are committed before the results are combined, so a change on the first side
    // never skips the second.
    const bool a = commitSide(prompt, 0, false);
    const bool b = commitSide(prompt, 1, false);
    return a || b;
}

bool TNotationVoice::commitBeamEditEasy(const TNotationVoice *reference, TNotationPrompt *prompt)
{
    const bool a = commitSide(prompt, 0, true);
    const bool b = commitSide(prompt, 1, true);
    const bool changed = a || b;
    // Clean-up needs a reference with the same number of events, because normaliseRun pairs events
    // by index.
    if (changed && reference && reference->eventCount() == eventCount())
        normaliseBeams(reference);
    return changed;
}

void TNotationVoice::normaliseBeams(const TNotationVoice *reference)
{
    for (int i = 0; i < eventCount();) {
        int j = i;
        // A chain continues while an event's right primary beam is full and points at the very
        // next event. Only chains of two or more are normalised.
        while (j + 1 < eventCount() && event(j)->beams[1][0].style == bsFull && event(j)->beams[1][0].other == event(j + 1))
            ++j;
        if (j > i)
            normaliseRun(reference, i, j);
        i = j + 1;
    }
}

void TNotationVoice::normaliseRun(const TNotationVoice *reference, int first, int last)
{
    // Sounding events longer than 16 lose every secondary and tertiary entry.
    for (int k = first; k <= last; ++k) {
        TNotationEvent *e = event(k);
        if (!e->rest && !valueShorterOrEqual(e->duration, 16))
            for (int side = 0; side < 2; ++side)
                for (int l = 1; l < 3; ++l)
                    e->beams[side][l] = TNotationBeamEntry();
    }
    auto shortAt = [this](int k, int value) { return isShortNote(event(k), value); };
    for (int k = first; k < last; ++k) {
        TNotationEvent *a = event(k);
        TNotationEvent *b = event(k + 1);
        if (!shortAt(k, 16) || !shortAt(k + 1, 16))
            continue;
        bool keepApart = false;
        // A pair stays apart at levels 1 and 2 when its outer primary links are joined and the
        // reference has these two short notes joined at level 0 but not at level 1.
        if (reference && reference->eventCount() == eventCount()) {
            const TNotationEvent *ra = reference->event(k);
            const TNotationEvent *rb = reference->event(k + 1);
            const bool outerJoined = a->beams[0][0].style == bsFull && b->beams[1][0].style == bsFull;
            keepApart = outerJoined && isShortNote(ra, 16) && isShortNote(rb, 16) && ra->beams[1][0].style == bsFull
                        && ra->beams[1][1].style != bsFull;
        }
        for (int l = 1; l < 3; ++l) {
            const bool join = !keepApart && shortAt(k, levelValue(l)) && shortAt(k + 1, levelValue(l));
            a->beams[1][l] = join ? TNotationBeamEntry{bcNormal, bsFull, b} : TNotationBeamEntry();
            b->beams[0][l] = join ? TNotationBeamEntry{bcNormal, bsFull, a} : TNotationBeamEntry();
        }
    }
    for (int k = first; k <= last; ++k) {
        TNotationEvent *e = event(k);
        // Rests and notes directly before a rest get no stub.
        if (e->rest || (k < last && event(k + 1)->rest))
            continue;
        for (int l = 1; l < 3; ++l) {
            if (!shortAt(k, levelValue(l)) || e->beams[0][l].style == bsFull || e->beams[1][l].style == bsFull)
                continue;
            // Unjoined short notes get a stub on the same side rule as beamRun: right on the run's
            // first event or on a subdivision start, otherwise left.
            const int side = (k == first || e->startsOnSubdivision()) ? 1 : 0;
            e->beams[side][l] = TNotationBeamEntry{bcNormal, bsBroken, nullptr};
            e->beams[1 - side][l] = TNotationBeamEntry();
        }
    }
    for (int k = first; k <= last; ++k) {
        event(k)->updateFlag();
        // hasFlag is cleared after updateFlag, so beamed events end without a flag whatever
        // updateFlag set.
        event(k)->hasFlag = false;
    }
}

// ---- tuplets ------------------------------------------------------------------------------------

void TNotationVoice::regroupTuplets()
{
    // Groups and end pointers are rebuilt from scratch, numbering groups from 1.
    for (int i = 0; i < eventCount(); ++i) {
        event(i)->tupletGroup = 0;
        event(i)->tupletEnd = nullptr;
    }
    int counter = 0;
    for (int i = 0; i < eventCount();) {
        TNotationEvent *e = event(i);
        if (!e->hasTuplet()) {
            ++i;
            continue;
        }
        e->tupletGroup = ++counter;
        // Following events of the same tuplet are collected until the notated ticks are used up.
        // With 1200 notated ticks and events of 400, the group closes after three events.
        int remaining = e->tupletNotatedTicks() - e->length(false);
        int j = i + 1;
        while (j < eventCount() && remaining > 0 && event(j)->hasTuplet() && event(j)->sameTuplet(*e)) {
            event(j)->tupletGroup = counter;
            event(j)->tupletPosition = gpMiddle;
            remaining -= event(j)->length(false);
            ++j;
        }
        // A group of several events gets start and end positions; a lone event is gpOnly.
        if (j - i > 1) {
            e->tupletPosition = gpStart;
            e->tupletEnd = event(j - 1);
            event(j - 1)->tupletPosition = gpEnd;
        } else {
            e->tupletPosition = gpOnly;
            e->tupletEnd = nullptr;
        }
        i = j;
    }
}

void TNotationVoice::autoTuplets()
{
    // Relies on the positions already stored on the events, renumbers the groups and sets the
    // bracket codes: 1 for a lone event, 3 for a group start, and 0 for the other members.
    int counter = 0;
    bool split = false;
    for (int i = 0; i < eventCount();) {
        TNotationEvent *e = event(i);
        if (!e->hasTuplet()) {
            e->tupletPosition = gpNone;
            e->tupletBracket = 0;
            e->tupletGroup = 0;
            e->tupletEnd = nullptr;
            ++i;
            continue;
        }
        e->tupletGroup = ++counter;
        // An event marked only or end with no start before it becomes a group of its own.
        if (e->tupletPosition == gpOnly || e->tupletPosition == gpEnd) {
            e->tupletPosition = gpOnly;
            e->tupletBracket = 1;
            e->tupletEnd = nullptr;
            ++i;
            continue;
        }
        e->tupletPosition = gpStart;
        e->tupletBracket = 3;
        int lastMember = i;
        int j = i + 1;
        while (j < eventCount() && event(j)->hasTuplet() && event(j)->tupletPosition == gpMiddle) {
            event(j)->tupletGroup = counter;
            event(j)->tupletBracket = 0;
            lastMember = j++;
        }
        if (j < eventCount() && event(j)->hasTuplet() && event(j)->tupletPosition == gpEnd) {
            event(j)->tupletGroup = counter;
            event(j)->tupletBracket = 0;
            lastMember = j;
        } else if (lastMember > i) {
            event(lastMember)->tupletPosition = gpEnd;
        }
        if (lastMember == i) {
            e->tupletPosition = gpOnly;
            e->tupletBracket = 1;
            e->tupletEnd = nullptr;
        } else {
            e->tupletEnd = event(lastMember);
            // The split can use further group numbers, so counting continues from the last number
            // it returns.
            counter = splitEvenTuplet(i, lastMember, split);
        }
        i = lastMember + 1;
    }
    // Event times are recomputed only when a split changed tuplet bases.
    if (split)
        updateEventTimes();
}

// Halves a group while its first event's base is set and not already 32 or shorter, tupletLeft is
// even, and the event lengths reach exactly half of the notated ticks. With six events of 200 in
// 1200 ticks, the first three form one half. Returns the last group number used.
int TNotationVoice::splitEvenTuplet(int first, int last, bool &changed)
{
    int group = event(first)->tupletGroup;
    while (first < last) {
        TNotationEvent *start = event(first);
        if (start->tupletPosition < gpStart || start->tupletBase < 1 || valueShorterOrEqual(start->tupletBase, 32)
            || start->tupletLeft % 2 != 0)
            break;
        const int half = start->tupletNotatedTicks() / 2;
        int sum = 0;
        int k = first;
        while (k <= last && sum < half)
            sum += event(k++)->length(false);
        const int mid = k - 1;
        // No split happens if the half is missed, or would leave one side empty, or would leave
        // the first half with a single event.
        if (sum != half || mid >= last || mid == first)
            break;
        // Each event in the range moves to the next shorter base, so the halves can be split again
        // until the base check stops them.
        for (int i = first; i <= last; ++i)
            event(i)->tupletBase = nextShorterValue(event(i)->tupletBase);
        changed = true;
        start->tupletPosition = gpStart;
        start->tupletBracket = 3;
        start->tupletEnd = event(mid);
        event(mid)->tupletPosition = gpEnd;
        for (int i = first + 1; i < mid; ++i)
            event(i)->tupletPosition = gpMiddle;
        TNotationEvent *second = event(mid + 1);
        second->tupletPosition = gpStart;
        second->tupletBracket = 3;
        second->tupletEnd = event(last);
        event(last)->tupletPosition = gpEnd;
        for (int i = mid + 2; i < last; ++i)
            event(i)->tupletPosition = gpMiddle;
        for (int i = first; i <= mid; ++i)
            event(i)->tupletGroup = group;
        // The first half is split recursively first, and the second half is numbered after the
        // first half's last group.
        const int firstHalfLast = splitEvenTuplet(first, mid, changed);
        group = firstHalfLast + 1;
        for (int i = mid + 1; i <= last; ++i) {
            event(i)->tupletGroup = group;
            if (i > mid + 1)
                event(i)->tupletBracket = 0;
        }
        // The loop then tries to split the second half in turn.
        first = mid + 1;
    }
    return group;
}

void TNotationVoice::placeTupletNumbers()
{
    placeTupletNumbersTo(eventCount());
}

void TNotationVoice::placeTupletNumbersTo(int limit)
{
    // Only group starts whose end event is found later in the voice are placed, and only those
    // before limit.
    for (int i = 0; i < eventCount() && i < limit; ++i) {
        const TNotationEvent *e = event(i);
        if (e->tupletPosition != gpStart || !e->tupletEnd)
            continue;
        const int last = indexOf(e->tupletEnd);
        if (last > i)
            placeTupletNumber(i, last);
    }
}

void TNotationVoice::placeTupletNumber(int first, int last)
{
    TNotationEvent *start = event(first);
    // When the group is not beamed throughout, the number goes outside the group's extents. Below
    // uses the lowest bottom (largest y) and above uses the highest top.
    if (!allBeamedRight(first, last)) {
        const bool below = stemDirection == sdDown || (stemDirection == sdEither && !groupStemsUp(first, last));
        if (below) {
            int y = event(first)->bottomExtent();
            for (int k = first + 1; k <= last; ++k)
                y = std::max(y, event(k)->bottomExtent());
            start->setTupletTextPosition(y, tkTupletBelow);
        } else {
            int y = event(first)->topExtent();
            for (int k = first + 1; k <= last; ++k)
                y = std::min(y, event(k)->topExtent());
            start->setTupletTextPosition(y, tkTupletAbove);
        }
        return;
    }
    // A fully beamed group uses bracket code 2, with its number placed 5 units beyond the start's
    // stem end.
    start->tupletBracket = 2;
    if (start->drawnStemDirection == sdUp)
        start->setTupletTextPosition(start->stem.y1 - 5, tkTupletAbove);
    else
        start->setTupletTextPosition(start->stem.y2 + 5, tkTupletBelow);
}
