/*
 * Implements the event's copying, its rhythm arithmetic in ticks, its note and beam bookkeeping,
 * its comparison against an expected answer event, its conversion to and from play notes, and the
 * linking of ties to the next event. Every method that changes the value or the beams calls
 * updateFlag, so hasFlag stays consistent with the beams on both sides. The comparison methods
 * mark mismatches by colour and add their counts to a caller's result or tally object.
 * appendPlayNotes and applyPlayNote are inverse paths between the notes and play notes.
 * resolveTies needs the following event and clears this event's outgoing tie state before
 * relinking it.
 */
#include "notation/notationevent.h"

#include "notation/notationcompare.h"
#include "notation/notationdivision.h"
#include "notation/notationfonts.h"
#include "notation/notationhooks.h"
#include "soundmidi/playstring.h"
#include "theory/musichelpers.h"

#include <algorithm>

using namespace notation;

namespace notation {

bool valueShorterOrEqual(int a, int b)
{
    return isShorterOrEqual(a, b);
}

bool valueLongerOrEqual(int a, int b)
{
    return isLongerOrEqual(a, b);
}

int nextShorterValue(int value)
{
    // A breve (code 5) steps to a whole (code 1). Codes outside 1..31 give 0. Any other code
    // doubles: 4 (quarter) gives 8 (eighth), and 16 gives 32.
    if (value == 5)
        return 1;
    if (value <= 0 || value >= 32)
        return 0;
    return value * 2;
}

} // namespace notation

TNotationEvent::TNotationEvent()
{
    updateFlag();
}

TNotationEvent::~TNotationEvent()
{
    // The division keeps a non-owning pointer to this event, so the event unregisters itself
    // before it goes.
    if (division)
        division->forgetEvent(this);
}

// ---- copying ------------------------------------------------------------------------------------

void TNotationEvent::assign(const TNotationEvent &other, bool skipGroupLink)
{
    backgroundColour = other.backgroundColour;
    colour = other.colour;
    highlighted = other.highlighted;
    clef = other.clef;
    dotCount = other.dotCount;
    duration = other.duration;
    editable = other.editable;
    minWidthLeft = other.minWidthLeft;
    minWidthRight = other.minWidthRight;
    offsetXSpecial = other.offsetXSpecial;
    onMiddleLine = other.onMiddleLine;
    rest = other.rest;
    eventColour = other.eventColour;
    drawnStemDirection = other.drawnStemDirection;
    tupletBase = other.tupletBase;
    tupletLeft = other.tupletLeft;
    tupletRight = other.tupletRight;
    tupletPosition = other.tupletPosition;
    stemDirection = other.stemDirection;
    restTakesStemDirection = other.restTakesStemDirection;
    graces = other.graces;
    // When the link is skipped, this event keeps its own tuplet group and end.
    if (!skipGroupLink) {
        tupletGroup = other.tupletGroup;
        tupletEnd = other.tupletEnd;
    }
    // A rest ignores notes but keeps its own.
    if (!rest)
        copyNotes(other);
    // Beams are not copied, so the flag is recomputed from the new value and this event's own
    // beams.
    updateFlag();
}

TNotationEvent *TNotationEvent::clone(bool skipGroupLink) const
{
    auto *e = new TNotationEvent;
    e->assign(*this, skipGroupLink);
    return e;
}

void TNotationEvent::copyNotes(const TNotationEvent &other)
{
    // Deep copy: each note is cloned, and the previous notes are dropped first.
    notes.clear();
    for (int i = 0; i < other.notes.count(); ++i)
        notes.append(other.notes.note(i)->clone());
}

// ---- rhythm -------------------------------------------------------------------------------------

int TNotationEvent::length(bool withTuplet, int *remainder) const
{
    const int plain = durationTicks(duration, dotCount);
    if (remainder)
        *remainder = 0;
    if (!withTuplet || !hasTuplet())
        return plain;
    // The product is widened to 64 bits before the division. A quarter (2400 ticks) in a 7:4
    // tuplet gives 2400*4 = 9600, which is 1371 with remainder 3. An eighth triplet (3:2) gives
    // 1200*2/3 = 800 with remainder 0.
    const qint64 product = qint64(plain) * tupletRight;
    if (remainder)
        *remainder = int(product % tupletLeft);
    return int(product / tupletLeft);
}

double TNotationEvent::exactLength(bool withTuplet) const
{
    const double plain = durationTicks(duration, dotCount);
    if (!withTuplet || !hasTuplet())
        return plain;
    // Same scaling as length, without truncation.
    return plain * tupletRight / tupletLeft;
}

int TNotationEvent::endTick(int *remainder) const
{
    // barOffset is the event's start within the measure, so the result is the tick just after the
    // event ends.
    return barOffset + length(true, remainder);
}

bool TNotationEvent::startsOnSubdivision() const
{
    // A 32nd is checked on the sixteenth grid (600 ticks), every other value on the eighth grid
    // (1200). A start at 1800 fails for an eighth (1800 % 1200 = 600) but passes for a 32nd.
    const int unit = valueShorterOrEqual(duration, 32) ? durationTicks(16, 0) : durationTicks(8, 0);
    return barOffset % unit == 0;
}

bool TNotationEvent::tupletEquals(int base, int left, int right) const
{
    // Bases of 0 and -1 both count as no base, so they are equal to each other.
    const bool basesEqual = tupletBase == base || (tupletBase <= 0 && base <= 0);
    return basesEqual && tupletLeft == left && tupletRight == right;
}

int TNotationEvent::tupletSpanTicks() const
{
    // An eighth triplet (base 8, left 3, right 2) spans 2*1200 = 2400 ticks and is notated as
    // 3*1200 = 3600.
    return hasTuplet() ? tupletRight * durationTicks(tupletBase, 0) : 0;
}

int TNotationEvent::tupletNotatedTicks() const
{
    return hasTuplet() ? tupletLeft * durationTicks(tupletBase, 0) : 0;
}

void TNotationEvent::clearTuplet()
{
    tupletBase = -1;
    tupletLeft = 0;
    tupletRight = 0;
    // Unlike the request's clearTuplet, this also drops the group link and the bracket kind.
    tupletPosition = gpNone;
    tupletGroup = 0;
    tupletEnd = nullptr;
    tupletBracket = 0;
}

bool TNotationEvent::continuesGroup() const
{
    // beams[0][0] is the primary beam on the left side.
    return tupletPosition == gpMiddle || tupletPosition == gpEnd || beams[0][0].style == bsFull;
}

// ---- notes --------------------------------------------------------------------------------------

void TNotationEvent::addNote(int noteName, int octave)
{
    // Asking for a pitch that is already present does nothing.
    if (notes.indexOfPitch(noteName, octave) < 0)
        notes.addNote(noteName, octave, false);
}

void TNotationEvent::addNoteFromPitch(int semitone, bool preferSharps)
{
    if (notes.indexOfSemitone(semitone) >= 0)
        return;
    // The octave starts at 5 before the semitone is turned into a note name.
    int octave = 5;
    const TNoteName name = noteNameFromNumber(semitone, preferSharps, octave);
    notes.addNote(name, octave, false);
}

int TNotationEvent::firstNoteName() const
{
    return notes.count() > 0 ? notes.note(0)->noteName : int(TNoteNameClass::nnC);
}

int TNotationEvent::firstNoteOctave() const
{
    return notes.count() > 0 ? notes.note(0)->octave : 5;
}

int TNotationEvent::firstPitch() const
{
    if (rest)
        return 0;
    return noteNumber(TNoteName(firstNoteName()), firstNoteOctave());
}

void TNotationEvent::setFirstNoteName(int noteName)
{
    // An empty event gets a first note here: octave 5 when the name is set, C when the octave is
    // set.
    if (notes.count() > 0)
        notes.note(0)->noteName = noteName;
    else
        notes.addNote(noteName, 5, false);
}

void TNotationEvent::setFirstNoteOctave(int octave)
{
    if (notes.count() > 0)
        notes.note(0)->octave = octave;
    else
        notes.addNote(TNoteNameClass::nnC, octave, false);
}

void TNotationEvent::sortNotes()
{
    // The comparator is three-way: negative, zero or positive.
    notes.sort([](const TNotationSymbol *a, const TNotationSymbol *b) {
        const auto *na = static_cast<const TNotationNote *>(a);
        const auto *nb = static_cast<const TNotationNote *>(b);
        const int sa = na->diatonicStep();
        const int sb = nb->diatonicStep();
        if (sa != sb)
            return sa < sb ? -1 : 1;
        return na->noteName % 5 - nb->noteName % 5;
    });
}

int TNotationEvent::editableNoteCount() const
{
    int n = 0;
    for (int i = 0; i < notes.count(); ++i)
        if (notes.note(i)->editable)
            ++n;
    return n;
}

void TNotationEvent::setNotesEditable(bool on)
{
    for (int i = 0; i < notes.count(); ++i)
        notes.note(i)->editable = on;
}

int TNotationEvent::noteSlots(bool countNotes, int restValue) const
{
    // A rest counts as restValue whatever countNotes says. A note event counts its notes only when
    // asked, otherwise 0.
    if (rest)
        return restValue;
    return countNotes ? notes.count() : 0;
}

// ---- beams --------------------------------------------------------------------------------------

void TNotationEvent::setBeam(int side, int level, int style, int beamColour, TNotationEvent *other)
{
    // A beam can remove the flag, so the flag is recomputed. A change of colour alone, in
    // setBeamColour, leaves the flag as it is.
    TNotationBeamEntry &b = beams[side][level];
    b.style = style;
    b.colour = beamColour;
    b.other = other;
    updateFlag();
}

void TNotationEvent::setBeamColour(int side, int level, int beamColour)
{
    beams[side][level].colour = beamColour;
}

void TNotationEvent::setBeams(int side, const TNotationBeamEntry entries[3])
{
    for (int level = 0; level < 3; ++level)
        beams[side][level] = entries[level];
    updateFlag();
}

bool TNotationEvent::beamsEqual(int side, const TNotationBeamEntry entries[3]) const
{
    // Only style and colour are compared. The linked event is ignored.
    for (int level = 0; level < 3; ++level)
        if (beams[side][level].style != entries[level].style || beams[side][level].colour != entries[level].colour)
            return false;
    return true;
}

void TNotationEvent::clearBeams(int side)
{
    for (TNotationBeamEntry &b : beams[side])
        b = TNotationBeamEntry();
    updateFlag();
}

void TNotationEvent::clearAllBeams()
{
    for (auto &side : beams)
        for (TNotationBeamEntry &b : side)
            b = TNotationBeamEntry();
    updateFlag();
}

void TNotationEvent::updateFlag()
{
    bool anyBeam = false;
    for (const auto &side : beams)
        for (const TNotationBeamEntry &b : side)
            anyBeam = anyBeam || b.style != bsNone;
    // Only values from an eighth downwards with no beam at any level on either side get a flag. An
    // unbeamed eighth has one. A quarter never has one, and neither does an eighth with a left
    // primary beam.
    hasFlag = duration >= 1 && valueShorterOrEqual(duration, 8) && !anyBeam;
}

bool TNotationEvent::hasFullBeam(int side) const
{
    return deepestFullBeam(side) >= 0;
}

int TNotationEvent::deepestFullBeam(int side) const
{
    // Searched from the deepest level up, so the innermost Full beam wins.
    for (int level = 2; level >= 0; --level)
        if (beams[side][level].style == bsFull)
            return level;
    return -1;
}

bool TNotationEvent::hasBeam(int side) const
{
    for (const TNotationBeamEntry &b : beams[side])
        if (b.style != bsNone)
            return true;
    return false;
}

bool TNotationEvent::compareBeaming(const TNotationEvent &expected, const TNotationEvent *previous,
                                    TNotationBeamTally &tally)
{
    bool result = true;
    // A flag that differs from the expected one fails the event even when every beam matches.
    if (hasFlag != expected.hasFlag) {
        result = false;
        if (tally.markErrors)
            flagMismatch = true;
    }
    bool answerBeamed = false;
    bool expectedBeamed = false;
    auto compareEntry = [&](int side, int level) {
        const int mine = beams[side][level].style;
        const int theirs = expected.beams[side][level].style;
        answerBeamed = answerBeamed || mine != bsNone;
        expectedBeamed = expectedBeamed || theirs != bsNone;
        if (mine != theirs) {
            result = false;
            if (tally.markErrors)
                beams[side][level].colour = bcHighlight;
        }
    };
    for (int level = 0; level < 3; ++level) {
        // When the previous event's right beam at this level is Full, the left entry is not
        // compared, so a join between two events is judged once, at the previous event's right
        // side.
        if (!previous || previous->beams[1][level].style != bsFull)
            compareEntry(0, level);
        compareEntry(1, level);
    }
    // Only events with notes turn red. Rests keep their colour.
    if (!result && tally.markErrors && notes.count() > 0) {
        colour = notationRed();
        highlighted = true;
    }
    // Tally rule: an expected beam or flag gives matched or wrong. No expected beam or flag, but
    // the answer has one, gives extra. Neither gives matched.
    if (expectedBeamed || expected.hasFlag) {
        if (result)
            ++tally.matched;
        else
            ++tally.wrong;
    } else if (answerBeamed || hasFlag) {
        ++tally.extra;
    } else {
        ++tally.matched;
    }
    return result;
}

// ---- answer comparison --------------------------------------------------------------------------

bool TNotationEvent::compare(const TNotationEvent &expected, TNotationCompareResult &result)
{
    // The tuplet test follows tupletEquals: bases of 0 and -1 count as equal.
    const bool tupletsEqual = (tupletBase == expected.tupletBase || (tupletBase <= 0 && expected.tupletBase <= 0))
                              && tupletLeft == expected.tupletLeft && tupletRight == expected.tupletRight;
    const bool rhythmMatched = duration == expected.duration && dotCount == expected.dotCount
                               && rest == expected.rest && tupletsEqual && tiedToNext == expected.tiedToNext
                               && tiedFromPrevious == expected.tiedFromPrevious;
    // A tie mismatch also counts as a rhythm error. noEventErrors suppresses the count but not the
    // failure.
    if (!rhythmMatched && !result.noEventErrors)
        ++result.rhythmErrors;
    bool matched = rhythmMatched;
    bool pitchesWrong = false;
    if (result.perNoteScoring) {
        int answered = 0;
        int found = 0;
        int fixedNotes = 0;
        bool missing = false;
        if (!rest) {
            for (int i = 0; i < notes.count(); ++i) {
                TNotationNote *n = notes.note(i);
                // Fixed notes are neither scored nor required, and they are subtracted from the
                // expected count below. Example: expected C E G with C fixed, answer C (fixed) and
                // E. That gives fixedNotes 1, answered 1, found 1 and expectedCount 2, so the
                // event fails. With n = 2, countNotes adds 2 to the total and 1 to the errors.
                if (!n->editable) {
                    ++fixedNotes;
                    continue;
                }
                ++answered;
                if (!expected.rest && expected.notes.contains(*n, result)) {
                    ++found;
                } else {
                    missing = true;
                    if (result.marking)
                        n->setHighlighted(true, true, result.markColour, nullptr);
                }
            }
        }
        const int expectedCount = (expected.rest ? 0 : expected.notes.count()) - fixedNotes;
        matched = rhythmMatched && !missing && found == expectedCount;
        const int n = std::max(answered, expectedCount);
        if (result.countNotes) {
            result.totalNotes += n;
            if (!matched)
                result.noteErrors += n - found;
        } else if (!matched && rhythmMatched) {
            ++result.noteErrors;
        }
    } else if (rhythmMatched && !result.ignorePitch && !rest) {
        // Outside per-note scoring, notes are compared pairwise in list order, so the counts must
        // agree and a chord stored in another order fails.
        bool equal = notes.count() == expected.notes.count();
        for (int i = 0; equal && i < notes.count(); ++i)
            equal = notes.note(i)->equals(*expected.notes.note(i), result);
        if (!equal) {
            matched = false;
            pitchesWrong = true;
            if (!result.noEventErrors)
                ++result.noteErrors;
        }
    }
    // Per-note misses are already marked on the notes themselves. The whole event is marked only
    // for a wrong rhythm or for wrong pitches in list order.
    if (!matched && (!rhythmMatched || pitchesWrong) && result.marking)
        setHighlighted(true, true, result.markColour, nullptr);
    return matched;
}

namespace {

QColor tapColourOf(const char *name)
{
    return notationhooks::namedColour(QString::fromLatin1(name));
}

} // namespace

bool TNotationEvent::compareHighlight(const TNotationEvent &expected, TNotationMarkTally &tally, bool countMarked)
{
    if (tally.perNote) {
        // Events with different note counts cannot be compared note by note, so nothing is counted
        // and the comparison fails.
        if (notes.count() != expected.notes.count()) {
            tally.notComparable = true;
            return false;
        }
        bool result = true;
        for (int i = 0; i < notes.count(); ++i) {
            const bool wanted = expected.notes.note(i)->highlighted;
            if (wanted)
                ++tally.expected;
            if (notes.note(i)->highlighted != wanted) {
                result = false;
                if (wanted)
                    ++tally.missed;
                else
                    ++tally.extra;
            }
        }
        return result;
    }
    // With countMarked false the tally stays untouched, but a mismatch is still marked when
    // marking is on.
    if (expected.highlighted && countMarked)
        ++tally.expected;
    if (highlighted == expected.highlighted)
        return true;
    const bool missed = expected.highlighted;
    if (countMarked) {
        if (missed)
            ++tally.missed;
        else
            ++tally.extra;
    }
    if (tally.marking)
        setHighlighted(true, true, missed ? tapColourOf("Tap_Early") : tapColourOf("Tap_Extra"),
                       nullptr);
    return false;
}

// ---- play notes ---------------------------------------------------------------------------------

TMidiPlayNote TNotationEvent::playNote(int i) const
{
    TMidiPlayNote p(TNoteNameClass::nnC, 5, duration, rest, dotCount, tupletBase, tupletLeft, tupletRight,
                    TDuration::NotationPosition(tupletPosition));
    // An index out of range, a rest, or a note without a name gives a nameless play note with
    // pitch number 0.
    const bool pitched = !rest && i >= 0 && i < notes.count() && notes.note(i)->hasNoteName();
    if (pitched) {
        const TNotationNote *n = notes.note(i);
        p.noteName = TNoteName(n->noteName);
        p.octave = n->octave;
        p.noteNum = noteNumber(p.noteName, p.octave);
        // Both tie kinds (1 and 2) play as tied.
        p.tied = n->tieKind != 0;
    } else {
        p.noteName = TNoteNameClass::nnNone;
        p.octave = 5;
        p.noteNum = 0;
    }
    p.rest = rest;
    return p;
}

void TNotationEvent::appendPlayNotes(TMidiPlayNoteList &list) const
{
    // A rest or an empty event still yields one entry, so that it carries the event's value.
    const int n = rest ? 1 : std::max(1, notes.count());
    for (int i = 0; i < n; ++i) {
        TMidiPlayNote p = playNote(i);
        if (i < n - 1)
            p.duration = 0;
        list.append(p);
    }
}

QString TNotationEvent::playString(bool withDetails) const
{
    TMidiPlayNoteList list;
    appendPlayNotes(list);
    return withDetails ? notesToRelativePlayString(list, true) : notesToPlayString(list, false);
}

QString TNotationEvent::pitchString() const
{
    TMidiPlayNoteList list;
    appendPlayNotes(list);
    // Only the first entry's value is forced to code 32.
    if (!list.isEmpty())
        list[0].duration = 32;
    return notesToPlayString(list, false);
}

void TNotationEvent::applyPlayNote(const TMidiPlayNote &p, int i)
{
    rest = p.rest;
    // A value code below 1 leaves the value and dots as they are. The tuplet is replaced only when
    // the play note carries one.
    if (p.duration >= 1) {
        duration = p.duration;
        dotCount = p.dotted;
        if (p.tupletBase != -1) {
            tupletBase = p.tupletBase;
            tupletLeft = p.tupletLeft;
            tupletRight = p.tupletRight;
            tupletPosition = p.tupletPosition;
        }
    }
    // Rests and nameless play notes set only the rest flag and the rhythm.
    if (p.rest || p.noteName == TNoteNameClass::nnNone)
        return;
    while (notes.count() <= i)
        notes.noteAt(notes.count());
    TNotationNote *n = notes.note(i);
    n->noteName = p.noteName;
    n->octave = p.octave;
    // Any tied play note becomes kind 1, so a cross-system kind 2 reverts until resolveTies runs
    // again.
    n->tieKind = p.tied ? 1 : 0;
    updateFlag();
}

void TNotationEvent::setFromPlayNotes(const TMidiPlayNoteList &list, int first, int last, int stem)
{
    stemDirection = stem;
    for (int k = first; k <= last; ++k)
        if (k >= 1 && k <= list.size())
            applyPlayNote(list.at(k - 1), k - first);
}

void TNotationEvent::setFromPlayString(const QString &text, int stem)
{
    TMidiPlayNoteList list;
    appendPlayString(list, text, true);
    // The tuplet is cleared first, so only the string's own tuplet remains.
    clearTuplet();
    stemDirection = stem;
    int index = 0;
    for (const TMidiPlayNote &p : qAsConst(list))
        if (!p.callBack)
            applyPlayNote(p, index++);
}

void TNotationEvent::addPlayNote(const TMidiPlayNote &p)
{
    // Only a new pitched note is added, and the event's tuplet is cleared before it is applied.
    if (p.noteName == TNoteNameClass::nnNone || p.rest || notes.indexOfPitch(p.noteName, p.octave) >= 0)
        return;
    clearTuplet();
    applyPlayNote(p, notes.count());
}

// ---- ties ---------------------------------------------------------------------------------------

bool TNotationEvent::resolveTies(TNotationEvent *next, int systemDistance)
{
    // The outgoing tie state is reset on every call. next->tiedFromPrevious is only ever set here,
    // never cleared.
    tiedToNext = false;
    tieOffset = 0;
    tieTarget = nullptr;
    if (rest)
        return false;
    bool any = false;
    for (int i = 0; i < notes.count(); ++i) {
        TNotationNote *n = notes.note(i);
        if (n->tieKind != 1 && n->tieKind != 2)
            continue;
        n->tieTarget = nullptr;
        // A tied note without a name loses its tie.
        if (!n->hasNoteName()) {
            n->tieKind = 0;
            continue;
        }
        // With no next event, the tie stays open: tiedToNext is set but there is no target.
        if (!next) {
            tiedToNext = true;
            any = true;
            continue;
        }
        // A tie into a rest, or into an event without the same name and octave, keeps its kind but
        // is left unlinked and does not count.
        if (next->rest)
            continue;
        const int index = next->notes.indexOfPitch(n->noteName, n->octave);
        if (index < 0)
            continue;
        TNotationNote *target = next->notes.note(index);
        n->tieTarget = target;
        // A tie that crosses systems becomes kind 2 and records the distance. The target note is
        // also flagged as tied from the previous event.
        if (systemDistance > 0) {
            n->tieKind = 2;
            target->tiedFromPrevious = true;
            tieOffset = systemDistance;
        } else {
            n->tieKind = 1;
        }
        tiedToNext = true;
        tieTarget = next;
        next->tiedFromPrevious = true;
        any = true;
    }
    return any;
}
