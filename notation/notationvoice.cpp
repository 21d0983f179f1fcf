/*
 * Keeps one voice's ordered list of notation events and the start tick of each, stored in
 * barOffset and derived from event lengths by updateEventTimes. Events carry pointers to
 * neighbours for beams, tuplet ends and tie targets, so copying, splitting, merging and removal
 * relink or clear those pointers to keep them inside one voice. The filling routines replace the
 * events with rests built from a grouping or a beat value. prepareLayout runs accidental, beat,
 * beam, tuplet, tie and division setup in a fixed order, and drawBeams then paints the beam
 * entries this produces.
 */
#include "notation/notationvoice.h"

#include "notation/notationdivision.h"
#include "theory/musichelpers.h"

#include <QSet>

#include <algorithm>

using namespace notation;

TNotationVoice::TNotationVoice() = default;

TNotationVoice::~TNotationVoice() = default;

// ---- copying, splitting -------------------------------------------------------------------------

void TNotationVoice::assign(const TNotationVoice &other, bool copyEvents, bool skipGroupLink, bool skipBeams)
{
    // Voice settings are copied even when copyEvents is false, which is how clone(false) gives
    // splitAt an empty voice with the same settings.
    eventColour = other.eventColour;
    percussive = other.percussive;
    stemDirection = other.stemDirection;
    voiceNumber = other.voiceNumber;
    if (!copyEvents)
        return;
    // All copies are added before any relinking, so index i names matching events in both voices
    // during the second pass.
    clearEvents();
    const int n = other.eventCount();
    for (int i = 0; i < n; ++i)
        addEvent(other.event(i)->clone(skipGroupLink));
    for (int i = 0; i < n; ++i) {
        const TNotationEvent *source = other.event(i);
        TNotationEvent *copy = event(i);
        // A group end refers to the copy's own member, never to the source voice.
        if (!skipGroupLink && source->tupletEnd) {
            // The tuplet end is found by its index in the source and mapped to the copy at that
            // index; a negative index clears the link.
            const int end = other.indexOf(source->tupletEnd);
            copy->tupletEnd = end >= 0 ? event(end) : nullptr;
        }
        if (skipBeams)
            continue;
        // Side 0 links to the previous copy and side 1 to the next; only full beams keep a link,
        // so a full left beam on the first event gets no partner.
        for (int side = 0; side < 2; ++side) {
            TNotationEvent *neighbour = nullptr;
            if (side == 0 && i > 0)
                neighbour = event(i - 1);
            else if (side == 1 && i + 1 < n)
                neighbour = event(i + 1);
            for (int level = 0; level < 3; ++level) {
                const TNotationBeamEntry &b = source->beams[side][level];
                copy->beams[side][level].style = b.style;
                copy->beams[side][level].colour = b.colour;
                copy->beams[side][level].other = b.style == bsFull ? neighbour : nullptr;
            }
        }
        // With skipBeams the continue above also skips these, so the copies keep the flags clone
        // gave them.
        copy->hasFlag = source->hasFlag;
        copy->flagMismatch = source->flagMismatch;
    }
}

// The new voice belongs to the caller.
TNotationVoice *TNotationVoice::clone(bool copyEvents, bool skipGroupLink, bool skipBeams) const
{
    auto *v = new TNotationVoice;
    v->assign(*this, copyEvents, skipGroupLink, skipBeams);
    return v;
}

// Returns a new voice, owned by the caller, that holds this voice's events starting at or after
// tick; the events before it stay here.
TNotationVoice *TNotationVoice::splitAt(int tick, bool regroup)
{
    TNotationVoice *v = clone(false);
    moveEventsTo(v, tick, regroup);
    return v;
}

namespace {

// Clears the references of the voice's events to events that are not members of the voice.
void dropForeignReferences(TNotationVoice &voice)
{
    // After a split, beam, tuplet and tie links may cross into the other voice; the member set
    // finds them.
    QSet<const TNotationEvent *> members;
    for (int i = 0; i < voice.eventCount(); ++i)
        members.insert(voice.event(i));
    for (int i = 0; i < voice.eventCount(); ++i) {
        TNotationEvent *e = voice.event(i);
        bool beamsChanged = false;
        for (auto &side : e->beams)
            for (TNotationBeamEntry &b : side)
                if (b.other && !members.contains(b.other)) {
                    // A reset entry may leave the event unbeamed, so its flag is updated
                    // afterwards.
                    b = TNotationBeamEntry();
                    beamsChanged = true;
                }
        if (beamsChanged)
            e->updateFlag();
        if (e->tupletEnd && !members.contains(e->tupletEnd))
            e->tupletEnd = nullptr;
        if (e->tieTarget && !members.contains(e->tieTarget))
            e->tieTarget = nullptr;
    }
}

} // namespace

// Times are refreshed first so the search sees current start ticks. For start ticks 0, 240 and 480
// and a tick of 300, first is 2 and only the last event moves. The moved events keep their order,
// and the target's new total length is returned.
int TNotationVoice::moveEventsTo(TNotationVoice *target, int tick, bool regroup)
{
    updateEventTimes();
    int first = eventCount();
    for (int i = 0; i < eventCount(); ++i)
        if (event(i)->startTick() >= tick) {
            first = i;
            break;
        }
    // Taking from the same index repeatedly works because the list shifts down after each take.
    while (eventCount() > first)
        target->addEvent(static_cast<TNotationEvent *>(take(first)));
    // Both voices are cleaned, because links across the split point now lead into the other voice.
    dropForeignReferences(*this);
    dropForeignReferences(*target);
    if (regroup) {
        regroupTuplets();
        target->regroupTuplets();
    }
    updateEventTimes();
    return target->updateEventTimes();
}

// Places each non-rest event of other into this voice at the same start tick, cloning it or
// copying its notes, so other keeps its events. Returns how many could not be placed.
int TNotationVoice::merge(TNotationVoice *other)
{
    if (!other || other == this)
        return 0;
    updateEventTimes();
    other->updateEventTimes();
    int unplaced = 0;
    for (int i = 0; i < other->eventCount(); ++i) {
        const TNotationEvent *e = other->event(i);
        if (e->isRestOrEmpty())
            continue;
        bool placed = false;
        for (int j = 0; j < eventCount(); ++j) {
            TNotationEvent *mine = event(j);
            if (mine->startTick() != e->startTick())
                continue;
            // A rest of the same length is replaced by a clone without beams or tuplet links; a
            // tuplet member keeps its ratio values and is marked as a group of its own.
            if (mine->rest && mine->length(true) == e->length(true)) {
                TNotationEvent *copy = e->clone(true);
                copy->clearAllBeams();
                copy->clearTuplet();
                if (e->hasTuplet()) {
                    copy->tupletBase = e->tupletBase;
                    copy->tupletLeft = e->tupletLeft;
                    copy->tupletRight = e->tupletRight;
                    copy->tupletPosition = gpOnly;
                }
                // deleteEvent unlinks the old rest from its neighbours before the copy takes its
                // index.
                deleteEvent(j);
                insertEvent(j, copy);
                placed = true;
            } else if (!mine->rest && mine->hasPlainDuration(e->duration, e->dotCount) && !e->hasTuplet()) {
                // The same rhythm: the notes join as a chord.
                for (int k = 0; k < e->noteCount(); ++k)
                    mine->addNote(e->note(k)->noteName, e->note(k)->octave);
                placed = true;
            }
            // Only the first event with a matching start tick is tried; if it is neither a
            // matching rest nor an equal plain duration, the event counts as unplaced.
            break;
        }
        if (!placed)
            ++unplaced;
    }
    updateEventTimes();
    return unplaced;
}

// ---- events -------------------------------------------------------------------------------------

void TNotationVoice::forgetReferences(const TNotationEvent *e)
{
    // Clears every beam, tuplet-end and tie link in the other events that points to e, updating
    // flags where beams were lost.
    for (int i = 0; i < eventCount(); ++i) {
        TNotationEvent *other = event(i);
        if (other == e)
            continue;
        bool changed = false;
        for (auto &side : other->beams)
            for (TNotationBeamEntry &b : side)
                if (b.other == e) {
                    b = TNotationBeamEntry();
                    changed = true;
                }
        if (changed)
            other->updateFlag();
        if (other->tupletEnd == e)
            other->tupletEnd = nullptr;
        if (other->tieTarget == e)
            other->tieTarget = nullptr;
    }
}

void TNotationVoice::deleteEvent(int i)
{
    // takeEvent unlinks the event before the delete, so no other event is left pointing at freed
    // memory.
    TNotationEvent *e = takeEvent(i);
    delete e;
}

TNotationEvent *TNotationVoice::takeEvent(int i)
{
    // A null result returns null and changes nothing.
    auto *e = static_cast<TNotationEvent *>(take(i));
    if (!e)
        return nullptr;
    forgetReferences(e);
    bool changed = false;
    for (auto &side : e->beams)
        for (TNotationBeamEntry &b : side)
            if (b.other) {
                b = TNotationBeamEntry();
                changed = true;
            }
    if (changed)
        e->updateFlag();
    // Only a tuplet end that refers to the event itself survives removal; the tie target is always
    // cleared.
    if (e->tupletEnd != e)
        e->tupletEnd = nullptr;
    e->tieTarget = nullptr;
    return e;
}

void TNotationVoice::clearEvents()
{
    clear();
}

// ---- times --------------------------------------------------------------------------------------

int TNotationVoice::updateEventTimes()
{
    // A running tick t sets each barOffset. A group start fixes groupEnd at its start plus its
    // span, and a group end that is reached before groupEnd snaps t to it. For a span of 480 with
    // members at 0, 160 and 320, t becomes 480 whatever length the end member reports. The total
    // is returned.
    int t = 0;
    int groupEnd = 0;
    for (int i = 0; i < eventCount(); ++i) {
        TNotationEvent *e = event(i);
        if (e->tupletPosition == gpStart)
            groupEnd = t + e->tupletSpanTicks();
        e->barOffset = t;
        if (t < groupEnd && e->tupletPosition == gpEnd)
            t = groupEnd;
        else
            t += e->length(true);
    }
    return t;
}

// An empty voice ends at 0; otherwise the voice ends where its last event ends.
int TNotationVoice::endTick() const
{
    if (isEmpty())
        return 0;
    return event(eventCount() - 1)->endTick();
}

// Assumes ascending start ticks and stops once a start passes tick. With events 0–240 and 240–480,
// tick 240 gives index 1; a tick in a gap or past the end gives -1.
int TNotationVoice::eventIndexAt(int tick) const
{
    for (int i = 0; i < eventCount(); ++i) {
        const TNotationEvent *e = event(i);
        if (e->startTick() > tick)
            break;
        if (tick < e->endTick())
            return i;
    }
    return -1;
}

int TNotationVoice::shortestLength() const
{
    // Events of zero length are ignored, and 0 means no event has a positive length.
    int shortest = 0;
    for (int i = 0; i < eventCount(); ++i) {
        const int l = event(i)->length(true);
        if (l > 0 && (shortest == 0 || l < shortest))
            shortest = l;
    }
    return shortest;
}

int TNotationVoice::restTicks() const
{
    int sum = 0;
    for (int i = 0; i < eventCount(); ++i)
        if (event(i)->rest)
            sum += event(i)->length(true);
    return sum;
}

bool TNotationVoice::spanMatchesValue(int first, int last, int code, int dots, int &next) const
{
    return spanMatchesTicks(first, last, durationTicks(code, dots), next);
}

// Sums lengths from first up to last until the sum reaches ticks, and next becomes the index after
// the last one summed. Lengths 240, 240 and 480 with ticks 480 give true and next 2; lengths 360
// and 240 overshoot to 600 and give false.
bool TNotationVoice::spanMatchesTicks(int first, int last, int ticks, int &next) const
{
    int sum = 0;
    int i = first;
    while (i <= last && i < eventCount() && sum < ticks) {
        sum += event(i)->length(true);
        ++i;
    }
    next = i;
    return sum == ticks;
}

// ---- editable flags -----------------------------------------------------------------------------

void TNotationVoice::setEditable(bool on, bool firstOnly)
{
    // With firstOnly only event 0 changes.
    for (int i = 0; i < eventCount(); ++i) {
        event(i)->editable = on;
        if (firstOnly)
            break;
    }
}

void TNotationVoice::setAllEditable(bool on)
{
    setEditable(on, false);
}

bool TNotationVoice::hasMixedEditable() const
{
    // Every event is compared with event 0, so one differing event makes the voice mixed.
    if (eventCount() < 2)
        return false;
    for (int i = 1; i < eventCount(); ++i)
        if (event(i)->editable != event(0)->editable)
            return true;
    return false;
}

// Editable events become rests without notes; the ties of a non-editable event just before one are
// reset to tieKind 0, since they would lead into a rest.
void TNotationVoice::blankEditableEvents()
{
    for (int i = 0; i < eventCount(); ++i) {
        TNotationEvent *e = event(i);
        if (!e->editable)
            continue;
        e->rest = true;
        e->notes.clear();
        e->updateFlag();
        if (i > 0 && !event(i - 1)->editable)
            for (int k = 0; k < event(i - 1)->noteCount(); ++k)
                event(i - 1)->note(k)->tieKind = 0;
    }
}

// Both voices are taken as sorted by start tick, and k only moves forward. With all false only the
// non-editable events of other are checked. A match needs the same start, duration, dots, tuplet,
// rest state and notes in order with equal name, octave and tie kind.
bool TNotationVoice::holdsEventsOf(const TNotationVoice &other, bool all) const
{
    int k = 0;
    for (int i = 0; i < other.eventCount(); ++i) {
        const TNotationEvent *e = other.event(i);
        if (!all && e->editable)
            continue;
        while (k < eventCount() && event(k)->startTick() < e->startTick())
            ++k;
        if (k == eventCount())
            return false;
        const TNotationEvent *f = event(k);
        if (f->startTick() != e->startTick() || f->duration != e->duration || f->dotCount != e->dotCount
            || !f->sameTuplet(*e) || f->isRestOrEmpty() != e->isRestOrEmpty() || f->noteCount() != e->noteCount())
            return false;
        for (int n = 0; n < e->noteCount(); ++n)
            if (f->note(n)->noteName != e->note(n)->noteName || f->note(n)->octave != e->note(n)->octave
                || f->note(n)->tieKind != e->note(n)->tieKind)
                return false;
    }
    return true;
}

// Finds the first event with more than one editable note, and sets index to -1 when there is none.
bool TNotationVoice::firstChordIndex(int &index) const
{
    for (int i = 0; i < eventCount(); ++i)
        if (event(i)->editableNoteCount() > 1) {
            index = i;
            return true;
        }
    index = -1;
    return false;
}

int TNotationVoice::editableNoteCount() const
{
    int n = 0;
    for (int i = 0; i < eventCount(); ++i)
        n += event(i)->editableNoteCount();
    return n;
}

// ---- filling ------------------------------------------------------------------------------------

namespace {

// The rest belongs to the caller until it is added to a voice.
TNotationEvent *newRest(int value, int dots, int start, int stemDirection, int beatNumber)
{
    auto *r = new TNotationEvent;
    r->rest = true;
    r->duration = value;
    r->dotCount = dots;
    r->barOffset = start;
    r->drawnStemDirection = sdEither;
    r->stemDirection = stemDirection;
    r->beatNumber = beatNumber;
    r->updateFlag();
    return r;
}

} // namespace

// Replaces all events with rests, one per grouping entry, cycling through the entries, each entry
// counting units of unitCode. Text that does not parse falls back to one rest per unit.
void TNotationVoice::fillRestsByGrouping(int beatCount, const QString &groupingText, int unitCode)
{
    QList<int> groups;
    if (!parseGrouping(groups, groupingText, 0))
        groups = QList<int>{1};
    clearEvents();
    const int unit = durationTicks(unitCode, 0);
    // The events are already cleared, so a unit of no ticks leaves the voice empty.
    if (unit <= 0)
        return;
    int tick = 0;
    int used = 0;
    for (int index = 0; used < beatCount; ++index) {
        // A grouping longer than the bar stops at the bar's end.
        const int entry = std::min(groups.at(index % groups.size()), beatCount - used);
        int value = 0;
        int dots = 0;
        if (noteValueOfTicks(entry * unit, value, dots)) {
            addEvent(newRest(value, dots, tick, stemDirection, used + 1));
        } else {
            // A group no single value expresses is filled with the longest values that fit, so that the
            // bar is never over-full.
            int remaining = entry * unit;
            int start = tick;
            // Starts at value code 5 and steps to shorter values until nextShorterValue gives 0;
            // each rest's beat number is its unit offset from the bar start plus 1.
            for (int v = 5; v != 0 && remaining > 0; v = nextShorterValue(v)) {
                const int l = durationTicks(v, 0);
                while (l > 0 && remaining >= l) {
                    addEvent(newRest(v, 0, start, stemDirection, used + (start - tick) / unit + 1));
                    start += l;
                    remaining -= l;
                }
            }
        }
        tick += entry * unit;
        used += entry;
    }
}

// Fills length ticks with rests of value code, moving to the next shorter value with half the step
// when the rest of the length no longer fits. A beat of 480 and a length of 1200 give rests at 0
// and 480, then a shorter one of 240 at 960, with beat numbers 1, 2 and 3. Filling stops when
// valueLongerOrEqual(value, 32) fails.
void TNotationVoice::fillRests(int length, int code)
{
    clearEvents();
    const int beat = durationTicks(code, 0);
    if (beat <= 0)
        return;
    int value = code;
    int step = beat;
    int tick = 0;
    int remaining = length;
    while (value != 0 && valueLongerOrEqual(value, 32) && remaining > 0) {
        if (remaining < step) {
            value = nextShorterValue(value);
            step /= 2;
            continue;
        }
        addEvent(newRest(value, 0, tick, stemDirection, tick / beat + 1));
        tick += step;
        remaining -= step;
    }
}

// Chords shrink to their first note, which is set to C in octave 5; rests and empty events only
// get the percussion clef and free stems.
void TNotationVoice::makePercussive()
{
    percussive = true;
    for (int i = 0; i < eventCount(); ++i) {
        TNotationEvent *e = event(i);
        e->clef = TClefTypeClass::ctPercussion;
        e->stemDirection = sdEither;
        if (e->rest || e->noteCount() == 0)
            continue;
        while (e->noteCount() > 1)
            e->notes.removeAt(e->noteCount() - 1);
        e->note(0)->noteName = TNoteNameClass::nnC;
        e->note(0)->octave = 5;
    }
}

void TNotationVoice::dropTiedInAccidentals(TNotationEvent *first, const TNotationEvent *tiedFrom,
                                           const TNotationAccidentalState &before, TNotationAccidentalState &state)
{
    // A note tied over the bar line from the last bar keeps the accidental it was tied with and shows none;
    // it does not set the bar's accidental either, so a later note of that pitch in the bar shows its own.
    for (int k = 0; k < first->noteCount(); ++k) {
        TNotationNote *n = first->note(k);
        if (n->courtesy || !n->hasNoteName())
            continue;
        for (int j = 0; j < tiedFrom->noteCount(); ++j) {
            const TNotationNote *p = tiedFrom->note(j);
            // Only tie kinds 1 and 2 count, and the first match by name and octave wins; the bar's
            // state slot goes back to its value before chooseAccidentals ran.
            if ((p->tieKind == 1 || p->tieKind == 2) && p->noteName == n->noteName && p->octave == n->octave) {
                n->accidentalType = acNone;
                state.set(n->octave, n->noteName / 5, before.at(n->octave, n->noteName / 5));
                break;
            }
        }
    }
}

// An empty voice on either side leaves the ties unresolved.
void TNotationVoice::tieToNextVoice(TNotationVoice *next, int systemDistance)
{
    if (!next || isEmpty() || next->isEmpty())
        return;
    event(eventCount() - 1)->resolveTies(next->event(0), systemDistance);
}

// ---- layout -------------------------------------------------------------------------------------

void TNotationVoice::prepareLayout(TNotationEventDivisionList *divisions, int clef,
                                   const TNotationAccidentalState &keyAccidentals, const QList<int> &beatGrouping,
                                   const QList<int> &grouping, int timeSig, int unitClass, int beatTicks,
                                   bool isPercussive, bool everyAccidental, bool beamAuto, bool tupletAuto,
                                   bool shortStems, const std::function<bool(int)> &middleLineAt,
                                   const TNotationEvent *tiedFrom)
{
    // Times are refreshed first because the beat numbers and divisions below read start ticks.
    updateEventTimes();
    percussive = isPercussive;
    tiesOut = false;
    // The accidental state runs through the bar from the key, so an accidental shown earlier
    // affects later notes of that pitch.
    TNotationAccidentalState working = keyAccidentals;
    for (int i = 0; i < eventCount(); ++i) {
        TNotationEvent *e = event(i);
        e->clef = clef;
        e->stemDirection = stemDirection;
        e->normalColour = eventColour;
        e->sortNotes();
        if (!e->rest) {
            const TNotationAccidentalState before = working;
            e->notes.chooseAccidentals(working, everyAccidental);
            if (i == 0 && tiedFrom && !everyAccidental)
                dropTiedInAccidentals(e, tiedFrom, before, working);
            e->notes.showClashingAccidentals();
        }
        if (!e->highlighted)
            e->colour = e->normalColour;
        // Beats count from 1; a beat of 480 ticks puts an event at 960 on beat 3, and without a
        // beat length every event is on beat 1.
        e->beatNumber = beatTicks > 0 ? e->startTick() / beatTicks + 1 : 1;
        e->prepareLayout(percussive || (middleLineAt && middleLineAt(e->startTick())), beamAuto, tupletAuto, shortStems);
    }
    // Beam numbering and beat groups need the beat numbers from the loop above, and automatic
    // tuplets and beams run after them.
    numberBeamGroups(unitClass == 3, grouping);
    updateBeatGroups(beatGrouping);
    if (tupletAuto)
        autoTuplets();
    if (beamAuto)
        autoBeam(timeSig, unitClass, grouping);
    // Ties resolve against the next event; a tie on the last event has no partner here and sets
    // tiesOut. Divisions gather events by start tick and are created as needed.
    for (int i = 0; i < eventCount(); ++i) {
        TNotationEvent *e = event(i);
        e->position = TNotationPoint();
        e->layoutParts();
        const bool last = i + 1 == eventCount();
        const bool tied = e->resolveTies(last ? nullptr : event(i + 1), 0);
        if (last && tied)
            tiesOut = true;
        if (divisions) {
            TNotationEventDivision *d = divisions->getOrCreate(e->startTick());
            d->addEvent(e);
            if (e->tieTarget)
                d->hasTie = true;
        }
    }
    // Tuplet numbers are placed once all parts are laid out, and the final layout runs after that.
    if (tupletAuto)
        placeTupletNumbers();
    for (int i = 0; i < eventCount(); ++i) {
        event(i)->layout(true);
        event(i)->layoutTupletNumber();
    }
}

// The beat group is how many grouping entries, cycling, are needed for their sum to reach the beat
// number. With a grouping of 2 and 3, beat 4 needs sums 2 and 5, giving 2. A non-positive entry
// stops the count, and an empty grouping gives 0.
void TNotationVoice::updateBeatGroups(const QList<int> &beatGrouping)
{
    for (int i = 0; i < eventCount(); ++i) {
        TNotationEvent *e = event(i);
        if (beatGrouping.isEmpty()) {
            e->beatGroup = 0;
            continue;
        }
        int sum = 0;
        int groups = 0;
        for (int k = 0; sum < e->beatNumber; ++k) {
            const int entry = beatGrouping.at(k % beatGrouping.size());
            if (entry <= 0)
                break;
            sum += entry;
            ++groups;
        }
        e->beatGroup = groups;
    }
}

// ---- drawing beams ------------------------------------------------------------------------------

void TNotationVoice::drawBeams(TCanvas *canvas, int x, int y)
{
    // The event's own colour wins, then the linked event's colour, then the colour that the
    // entry's colour kind maps to.
    auto colourOf = [](const TNotationEvent *e, const TNotationBeamEntry &b) {
        if (e->eventColour.isValid())
            return e->eventColour;
        if (b.other && b.other->eventColour.isValid())
            return b.other->eventColour;
        switch (b.colour) {
        case bcPrompt:
        case bcDeleting: return QColor(Qt::darkGray);
        case bcHighlight: return QColor(Qt::red);
        default: return QColor(Qt::black);
        }
    };
    // A full beam is drawn once, from its left event's right side, so the partner's left entry is
    // not drawn again; broken stubs are drawn on either side.
    for (int i = 0; i < eventCount(); ++i) {
        const TNotationEvent *e = event(i);
        for (int level = 0; level < 3; ++level) {
            const TNotationBeamEntry &left = e->beams[0][level];
            if (left.style == bsBroken)
                e->drawBeamStub(canvas, x, y, level, false, colourOf(e, left), left.colour == bcDeleting);
            const TNotationBeamEntry &right = e->beams[1][level];
            if (right.style == bsFull && right.other)
                e->drawBeamTo(canvas, x, y, level, right.other, colourOf(e, right), right.colour == bcDeleting);
            else if (right.style == bsBroken)
                e->drawBeamStub(canvas, x, y, level, true, colourOf(e, right), right.colour == bcDeleting);
        }
    }
}
