/*
 * Scale degrees with octaves, lists of them, and bars of melody notes are worked on here. Degrees
 * step through a tonality's step count, wrapping the octave at the tonic, and map through a TKey
 * to note numbers and intervals. Notes built from rhythm letters keep only the parsed durations
 * and the index of the fragment they came from; their degree and pitch are filled in afterwards. A
 * bar list addresses notes by (bar, note) positions counted from 1, walking across bars and
 * stepping over empty ones. It measures ticks by counting each tuplet group as one span.
 */
#include "generators/melodynotes.h"

#include "soundmidi/notelistqueries.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/rhythmletters.h"
#include "theory/interval.h"
#include "theory/timesig.h"

#include <QCoreApplication>

// ---- TMel_ScaDeg --------------------------------------------------------------------------------

int tonalityStepCount(TTonality tonality)
{
    const TTonalityData &data = TTonalityData::instance();
    // The loaded data wins when it lists the tonality. With no data, or a tonality the data lacks,
    // the count falls back to 5 for the two pentatonic tonalities and 7 for every other.
    if (data.count() > 0 && data.items().size() > 0) {
        for (const TTonalityItem *item : data.items())
            if (item->tonalityNum == int(tonality))
                return item->stepCount;
    }
    return (tonality == TTonalityClass::tonMinorPentatonic || tonality == TTonalityClass::tonMajorPentatonic) ? 5 : 7;
}

bool TMel_ScaDeg::isEqual(const TMel_ScaDeg *other) const
{
    // A null other is never equal; unlike compare, the accidental has to match too.
    return other && other->octave == octave && other->scaleDegree == scaleDegree && other->accidental == accidental;
}

int TMel_ScaDeg::compare(const TMel_ScaDeg &other) const
{
    // Octave decides before degree: this degree 7 in octave 4 against other degree 1 in octave 5
    // gives 0, other higher.
    if (other.octave != octave)
        return other.octave > octave ? 0 : 1;
    if (other.scaleDegree != scaleDegree)
        return other.scaleDegree > scaleDegree ? 0 : 1;
    return 3;
}

TMel_ScaDeg TMel_ScaDeg::stepped(const TMel_ScaDeg &source, TTonality tonality, int direction)
{
    // A degree of 0 or below cannot be stepped. Such a source, like any direction but 0 or 1,
    // yields degree 0, which findStep treats as no step.
    if (source.scaleDegree <= 0 || (direction != 0 && direction != 1))
        return TMel_ScaDeg(0, 0, 0);
    const int n = tonalityStepCount(tonality);
    int degree = source.scaleDegree;
    int octave = source.octave;
    // Up, degree n wraps to 1 of the next octave; down, degree 1 wraps to n of the octave below.
    // In major, degree 7 of octave 4 up gives degree 1 of octave 5; in a pentatonic tonality,
    // degree 1 of octave 5 down gives degree 5 of octave 4.
    if (direction == 0) {
        if (degree < n) {
            ++degree;
        } else {
            degree = 1;
            ++octave;
        }
    } else {
        if (degree == 1) {
            degree = n;
            --octave;
        } else {
            --degree;
        }
    }
    // The source's accidental is not carried over: the result is natural except degree 7 of
    // harmonic minor, which always gets +1.
    const int accidental = (tonality == TTonalityClass::tonHarmonicMinor && degree == 7) ? 1 : 0;
    return TMel_ScaDeg(degree, accidental, octave);
}

int TMel_ScaDeg::noteNumberIn(const TKey &key) const
{
    // The key maps the degree to a note name, and the octave then places it; with no note name the
    // result is 0.
    const TNoteName name = key.degreeNote(scaleDegree);
    if (name == TNoteNameClass::nnNone)
        return 0;
    return ::noteNumber(name, octave);
}

int TMel_ScaDeg::semitonesTo(const TKey &key, const TMel_ScaDeg &other) const
{
    // Positive when other sounds higher, negative when lower.
    return other.noteNumberIn(key) - noteNumberIn(key);
}

TIntervalName TMel_ScaDeg::intervalTo(const TKey &key, const TMel_ScaDeg &other) const
{
    // The absolute value drops the direction, so a step up and the same step down give the same
    // interval name.
    return intervalFromSemitones(qAbs(semitonesTo(key, other)));
}

QString TMel_ScaDeg::text() const
{
    QString mark;
    // Only octaves 4 and 6 get a mark, so degrees in octave 3 or 7 print the same as in octave 5.
    if (octave == 6)
        mark = QStringLiteral("+");
    else if (octave == 4)
        mark = QStringLiteral("-");
    return mark + QString::number(scaleDegree);
}

QString TMel_ScaDeg::maxIntervalName(int index)
{
    // QT_TRANSLATE_NOOP only marks the strings for extraction; translation happens at lookup with
    // the same context, so index 0 gives the translated "Major 2nd".
    static const char *const names[] = {
        QT_TRANSLATE_NOOP("TMel_ScaDeg", "Major 2nd"),   QT_TRANSLATE_NOOP("TMel_ScaDeg", "minor 3rd"),
        QT_TRANSLATE_NOOP("TMel_ScaDeg", "Major 3rd"),   QT_TRANSLATE_NOOP("TMel_ScaDeg", "Perfect 4th"),
        QT_TRANSLATE_NOOP("TMel_ScaDeg", "Tritone"),     QT_TRANSLATE_NOOP("TMel_ScaDeg", "Perfect 5th"),
        QT_TRANSLATE_NOOP("TMel_ScaDeg", "minor 6th"),   QT_TRANSLATE_NOOP("TMel_ScaDeg", "Major 6th"),
        QT_TRANSLATE_NOOP("TMel_ScaDeg", "minor 7th"),   QT_TRANSLATE_NOOP("TMel_ScaDeg", "Major 7th"),
        QT_TRANSLATE_NOOP("TMel_ScaDeg", "Perfect 8ve"),
    };
    // The bound must stay equal to the array's 11 entries; any other index yields an empty string.
    if (index < 0 || index >= maxIntervalCount())
        return QString();
    return QCoreApplication::translate("TMel_ScaDeg", names[index]);
}

// ---- TMel_ScaDegList ----------------------------------------------------------------------------

TMel_ScaDeg *TMel_ScaDegList::findDegree(int degree) const
{
    // First match in list order, whatever its octave; nullptr when no item has the degree.
    for (TMel_ScaDeg *d : items)
        if (d->scaleDegree == degree)
            return d;
    return nullptr;
}

TMel_ScaDeg *TMel_ScaDegList::find(int degree, int octave) const
{
    // Both degree and octave must match, so find(1, 5) misses a degree 1 held only in octave 4.
    for (TMel_ScaDeg *d : items)
        if (d->scaleDegree == degree && d->octave == octave)
            return d;
    return nullptr;
}

TMel_ScaDeg *TMel_ScaDegList::findStep(TTonality tonality, int direction, const TMel_ScaDeg *from) const
{
    if (!from)
        return nullptr;
    // The step is computed first and then looked up, so nullptr means a null start, an unsteppable
    // start, or a step that is not in the list.
    const TMel_ScaDeg step = TMel_ScaDeg::stepped(*from, tonality, direction);
    if (step.scaleDegree <= 0)
        return nullptr;
    return find(step.scaleDegree, step.octave);
}

bool TMel_ScaDegList::sameDegrees(const QList<int> &numbers) const
{
    // Both directions are checked, so this is set equality of degree numbers with duplicates and
    // octaves ignored. Items with degrees 1, 3, 3 match numbers {3, 1}; an empty list matches only
    // empty numbers.
    for (const TMel_ScaDeg *d : items)
        if (!numbers.contains(d->scaleDegree))
            return false;
    // Every requested number must occur on at least one item.
    for (int n : numbers) {
        bool found = false;
        for (const TMel_ScaDeg *d : items)
            if (d->scaleDegree == n) {
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}

bool TMel_ScaDegList::degreesWithin(const QList<int> &numbers) const
{
    // One direction only: every item's degree must be among numbers, so an empty list is always
    // within.
    for (const TMel_ScaDeg *d : items)
        if (!numbers.contains(d->scaleDegree))
            return false;
    return true;
}

// ---- TMel_Note ----------------------------------------------------------------------------------

TMel_Note::TMel_Note() : duration(1, 0, false) {}

TMel_Note::TMel_Note(const TDuration &length, int fragmentIndex)
    : duration(length), scaDeg(-1, 0, -1), fragment(fragmentIndex)
{
}

// ---- TMel_NoteList ------------------------------------------------------------------------------

void TMel_NoteList::appendRhythm(const QString &text, int fragment)
{
    // The letters are parsed into play notes first, and only their durations reach the bar, each
    // note tagged with fragment.
    TMidiPlayNoteList notes;
    parseRhythmLetters(notes, text);
    appendPlayNotes(notes, fragment);
}

void TMel_NoteList::appendPlayNotes(const TMidiPlayNoteList &playNotes, int fragment)
{
    // The cast keeps only the TDuration part of each play note; pitch and channel are not carried,
    // and each new note starts with an unchosen degree.
    for (const TMidiPlayNote &p : playNotes)
        append(new TMel_Note(static_cast<const TDuration &>(p), fragment));
}

void TMel_NoteList::copyFrom(const TMel_NoteList &other)
{
    // Appends to what the list already holds. An owning list gets its own copies; a referring list
    // shares other's notes, so other must outlive it.
    for (TMel_Note *n : other.items)
        append(owning ? new TMel_Note(*n) : n);
}

int TMel_NoteList::ticks() const
{
    int total = 0;
    int i = 0;
    while (i < items.size()) {
        const TDuration &d = items.at(i)->duration;
        // A group is recognised by its start note. The span of the whole group is added once
        // there, and its later notes are skipped up to the next plain, single or starting note; a
        // note outside any group adds its base ticks.
        if (d.tupletPosition == TDuration::npStart) {
            total += d.tupletSpanTicks();
            ++i;
            // The rest of the group is inside the span already.
            while (i < items.size() && items.at(i)->duration.tupletPosition != TDuration::npNone
                   && items.at(i)->duration.tupletPosition != TDuration::npOnly
                   && items.at(i)->duration.tupletPosition != TDuration::npStart)
                ++i;
        } else {
            total += d.baseTicks();
            ++i;
        }
    }
    return total;
}

bool TMel_NoteList::fillsBar(TTimeSig timeSig, const TMel_NoteList &bar)
{
    // The match must be exact, so a short anacrusis bar or an overfull bar both give false.
    return bar.ticks() == TTimeSigData::instance().item(timeSig).barTicks;
}

bool TMel_NoteList::fillsBar(TTimeSig timeSig, const QString &rhythm)
{
    TMel_NoteList bar;
    bar.appendRhythm(rhythm);
    return fillsBar(timeSig, bar);
}

bool TMel_NoteList::isAllRests() const
{
    // An empty bar counts as all rests.
    for (const TMel_Note *n : items)
        if (!n->isRest())
            return false;
    return true;
}

bool TMel_NoteList::sameDurations(const QList<TDuration> &durations) const
{
    // An empty bar matches any list. Otherwise durations may be longer than the bar, and only its
    // first count() entries are compared.
    if (items.isEmpty())
        return true;
    if (durations.size() < items.size())
        return false;
    for (int i = 0; i < items.size(); ++i) {
        const TDuration &a = items.at(i)->duration;
        const TDuration &b = durations.at(i);
        if (a.duration != b.duration || a.dotted != b.dotted || a.rest != b.rest)
            return false;
        // A tuplet unit of 0 or below on both sides counts as no unit, whatever the two values;
        // tuplet position is not compared.
        if ((a.tupletBase > 0 || b.tupletBase > 0) && a.tupletBase != b.tupletBase)
            return false;
        if (a.tupletLeft != b.tupletLeft || a.tupletRight != b.tupletRight)
            return false;
    }
    return true;
}

void TMel_NoteList::playNotes(TMidiPlayNoteList &out, int noteNumber, const TKey *key) const
{
    for (const TMel_Note *n : items) {
        TMidiPlayNote play(n->duration);
        if (!n->isRest()) {
            // With a key, the pitch comes from the note's scale degree and octave. Without one,
            // every non-rest note gets the same note number, with octave noteNumber / 12 (60 gives
            // 5).
            if (key) {
                play.channel = 1;
                play.setNote(key->degreeNote(n->scaDeg.scaleDegree), n->scaDeg.octave);
            } else {
                play.channel = 10;
                int octave = 0;
                const TNoteName name = noteNameFromNumber(noteNumber, true, octave);
                play.setNote(name, noteNumber / 12);
                play.noteNum = noteNumber;
            }
        }
        out.append(play);
    }
}

// ---- TMel_BarList -------------------------------------------------------------------------------

void TMel_BarList::appendRhythm(const QString &text)
{
    auto *bar = new TMel_NoteList;
    bar->appendRhythm(text);
    append(bar);
}

TMel_Position TMel_BarList::nextPosition(const TMel_Position &p) const
{
    // A position before the first bar or past the last gives none; inside a bar, the note index
    // just advances.
    if (p.isNone() || p.bar > count())
        return TMel_Position::none();
    if (p.note < items.at(p.bar - 1)->count())
        return TMel_Position(p.bar, p.note + 1);
    // Past the last note of a bar, the first note of the next bar with notes follows; bars of 3, 0
    // and 2 notes take (1, 3) to (3, 1).
    for (int b = p.bar + 1; b <= count(); ++b)
        if (items.at(b - 1)->count() > 0)
            return TMel_Position(b, 1);
    return TMel_Position::none();
}

TMel_Position TMel_BarList::prevPosition(const TMel_Position &p) const
{
    if (p.isNone() || p.bar > count())
        return TMel_Position::none();
    // A note index beyond the bar's end is pulled back to its last note, so (2, 5) in a 3-note bar
    // gives (2, 3).
    if (p.note > 1)
        return TMel_Position(p.bar, qMin(p.note - 1, items.at(p.bar - 1)->count()));
    // From the first note, the position before is the last note of the nearest earlier bar with
    // notes.
    for (int b = p.bar - 1; b >= 1; --b)
        if (items.at(b - 1)->count() > 0)
            return TMel_Position(b, items.at(b - 1)->count());
    return TMel_Position::none();
}

TMel_Position TMel_BarList::nextNote(const TMel_Position &p, bool rest) const
{
    // The start position itself is never returned. Every position nextPosition yields holds a
    // note, so noteAt cannot be null here.
    TMel_Position q = nextPosition(p);
    while (!q.isNone()) {
        if (noteAt(q)->isRest() == rest)
            return q;
        q = nextPosition(q);
    }
    return q;
}

TMel_Position TMel_BarList::prevNote(const TMel_Position &p, bool rest) const
{
    TMel_Position q = prevPosition(p);
    while (!q.isNone()) {
        if (noteAt(q)->isRest() == rest)
            return q;
        q = prevPosition(q);
    }
    return q;
}

TMel_Note *TMel_BarList::noteAt(const TMel_Position &p) const
{
    if (p.isNone() || p.bar > count())
        return nullptr;
    // A bar in range with a note number past its end gives nullptr from value().
    return items.at(p.bar - 1)->value(p.note - 1);
}

TMel_ScaDeg *TMel_BarList::scaDegAt(const TMel_Position &p) const
{
    TMel_Note *n = noteAt(p);
    // The pointer lives inside the note and is valid only while the note stays in its bar.
    return n ? &n->scaDeg : nullptr;
}

int TMel_BarList::offsetInBar(int barNumber, int noteNumber) const
{
    // A missing bar gives 0, as does note 1 or lower, since nothing is walked.
    const TMel_NoteList *b = value(barNumber - 1);
    if (!b)
        return 0;
    int offset = 0;
    int groupEnd = 0;
    // Note numbers past the bar's end are clamped, giving the bar's full length.
    const int walked = qMin(noteNumber - 1, b->count());
    for (int i = 0; i < walked; ++i) {
        const TDuration &d = b->at(i)->duration;
        // Start and middle notes of a tuplet add their own ticks. The end note instead sets the
        // offset to where the group's span ends, so after a group the offset is its start plus the
        // span.
        if (d.tupletPosition == TDuration::npStart)
            groupEnd = offset + d.tupletSpanTicks();
        if (d.tupletPosition == TDuration::npEnd)
            offset = groupEnd;
        else
            offset += d.ticks();
    }
    return offset;
}

bool TMel_BarList::hasRest() const
{
    for (const TMel_NoteList *b : items)
        for (const TMel_Note *n : b->items)
            if (n->isRest())
                return true;
    return false;
}

bool TMel_BarList::hasTripletQuaver() const
{
    for (const TMel_NoteList *b : items)
        for (const TMel_Note *n : b->items) {
            const TDuration &d = n->duration;
            // Any note of a 3:2 eighth-note group counts, whatever its place in the group.
            if (d.tupletPosition != TDuration::npNone && d.tupletBase == 8 && d.tupletLeft == 3 && d.tupletRight == 2)
                return true;
        }
    return false;
}

void TMel_BarList::octaveUp()
{
    // Every note shifts, including rests and notes whose degree is still unchosen (octave -1).
    for (TMel_NoteList *b : items)
        for (TMel_Note *n : b->items)
            ++n->scaDeg.octave;
}

void TMel_BarList::octaveDown()
{
    for (TMel_NoteList *b : items)
        for (TMel_Note *n : b->items)
            --n->scaDeg.octave;
}
