/*
 * Builds a melody in two stages: a rhythm, assembled from database fragments or copied from a
 * rhythm generator, then a scale degree for each note. Degrees are chosen on genKey, the same
 * tonality with C as tonic, and moved to the real key only in toPlayNotes. Spans from buildPlan
 * fix chord tones at span starts and ends, weighted moves fill the other notes under numbered
 * melodic rules, and prepareReach's table rejects notes from which the tonic cannot be reached in
 * the notes left. melodyGenerate runs setGenKey, prepareReach, the anacrusis, buildPlan and
 * generate_notes in that order.
 */
#include "generators/melody.h"

#include "core/random.h"
#include "soundmidi/notelistqueries.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/rhythmletters.h"
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"
#include "generators/rhythmgenerator.h"
#include "theory/interval.h"
#include "theory/timesig.h"

#include <QCoreApplication>

#include <tuple>

namespace melody_detail {

// Translates in the "TMel_Melody" context shared by every message of this file.
QString melodyTr(const char *text)
{
    return QCoreApplication::translate("TMel_Melody", text);
}

// Chord pairs for plan spans: a t4 row gives the start and end chords of both spans of a four-bar
// melody, and eight bars take one t8a row, two t8b rows and one t8c row.
const char *const t4[3][4] = {{"I", "I", "V", "I"}, {"I", "V", "I", "I"}, {"I", "V", "V", "I"}};
const char *const t8a[2][2] = {{"I", "I"}, {"I", "V"}};
const char *const t8b[7][2] = {{"I", "I"}, {"I", "V"}, {"V", "I"}, {"V", "V"}, {"II", "V"}, {"IV", "V"}, {"V", "VI"}};
const char *const t8c[2][2] = {{"V", "I"}, {"I", "I"}};

} // namespace melody_detail

using namespace melody_detail;

// Returns an index from 0 to 4 with chance in proportion to its weight, negative weights counting
// as 0. With weights {2, 0, 3, 0, 1} the total is 6: a draw r of 0 or 1 gives 0, r of 2 to 4 gives
// 2, and r of 5 gives 4.
int weightedChoice(const int weights[5])
{
    int total = 0;
    for (int i = 0; i < 5; ++i)
        total += qMax(0, weights[i]);
    // With no positive weight, index 0 is returned without a draw.
    if (total == 0)
        return 0;
    const int r = randomInt(total);
    int sum = 0;
    for (int i = 0; i < 5; ++i) {
        sum += qMax(0, weights[i]);
        if (sum > r)
            return i;
    }
    return 0;
}

TMel_Melody::TMel_Melody() = default;

TMel_Melody::~TMel_Melody() = default;

// ---- generation entry points --------------------------------------------------------------------

QString TMel_Melody::generate()
{
    // Notes are generated only when the rhythm step returns no message.
    anacrusisTicks = 0;
    const QString rhythmError = generate_rhythm();
    if (!rhythmError.isEmpty())
        return rhythmError;
    return melodyGenerate();
}

QString TMel_Melody::generateFromRhythm(const TRhythmGenerator &generator)
{
    anacrusisTicks = 0;
    setRhythmFromGenerator(generator);
    return melodyGenerate();
}

// Prepares generation from an external rhythm: a single I-to-I plan span, note set 35 and a
// perfect fifth when those are unset, and the generator's time signature, bar count and rests.
// Each copied note keeps only its duration; its degree and octave start at -1.
void TMel_Melody::setRhythmFromGenerator(const TRhythmGenerator &generator)
{
    tonicPlan = true;
    if (noteSetNum == -1)
        noteSetNum = 35;
    if (maxInterval == TIntervalNameClass::intNone)
        maxInterval = TIntervalNameClass::intPer5;
    timeSig = generator.timeSig;
    barCount = generator.barCount;
    useRests = generator.bars.hasRest();
    for (const TMel_NoteList *source : generator.bars) {
        auto *bar = new TMel_NoteList;
        for (const TMel_Note *n : source->items) {
            auto *note = new TMel_Note;
            note->duration = n->duration;
            note->scaDeg = TMel_ScaDeg(-1, 0, -1);
            bar->append(note);
        }
        bars.append(bar);
    }
}

QString TMel_Melody::generateRandomDegrees(const QList<int> &numbers)
{
    anacrusisTicks = 0;
    const QString rhythmError = generate_rhythm();
    if (!rhythmError.isEmpty())
        return rhythmError;
    setGenKey();
    return assignRandomDegrees(numbers);
}

// Gives every sounding note, from the first note of the first non-empty bar on, a degree drawn
// uniformly from numbers, in octave 5. The plan, the rules and the tonic ending do not apply, and
// accidentals stay as they were.
QString TMel_Melody::assignRandomDegrees(const QList<int> &numbers)
{
    if (numbers.isEmpty())
        return melodyTr("melody.assignRandomDegrees: No scale degrees to choose from.");
    TMel_Position p;
    for (int b = 0; b < bars.count() && p.isNone(); ++b)
        if (!bars.at(b)->isEmpty())
            p = TMel_Position(b + 1, 1);
    for (; !p.isNone(); p = bars.nextPosition(p)) {
        TMel_Note *note = bars.noteAt(p);
        if (!note || note->isRest())
            continue;
        note->scaDeg.scaleDegree = numbers.at(randomInt(numbers.size()));
        note->scaDeg.octave = 5;
    }
    return QString();
}

// ---- rhythm -------------------------------------------------------------------------------------

QString TMel_Melody::generate_rhythm()
{
    if (timeSig == TTimeSigClass::tsNone)
        return melodyTr("melody.generate_rhythm: Time signature not set.");
    const TMel_RhythmList &all = melodyRhythms();
    // Non-owning pools taken from the shared rhythm list, one per fragment type, each filtered by
    // level, time signature and the triplet and rest settings.
    TMel_RhythmList regular(false), regularEnd(false), anaStart(false), anaEnd(false);
    TMel_RhythmList::select(all, regular, mrtRegular, rhythmLevel, timeSig, useTripletQuavers, useRests);
    TMel_RhythmList::select(all, regularEnd, mrtRegularEnd, rhythmLevel, timeSig, useTripletQuavers, useRests);
    TMel_RhythmList::select(all, anaStart, mrtAnacrusisStart, rhythmLevel, timeSig, useTripletQuavers, useRests);
    TMel_RhythmList::select(all, anaEnd, mrtAnacrusisEnd, rhythmLevel, timeSig, useTripletQuavers, useRests);

    const QString level = QString::number(rhythmLevel);
    const QString sigText = TTimeSigData::instance().timeSigText(timeSig);
    auto missing = [&](const char *text, int type) {
        return melodyTr(text).arg(type).arg(level, sigText);
    };
    if (regular.isEmpty())
        return missing("melody.generate_rhythm: There are no REGULAR fragments (type %1) for rhythm level %2 in time signature %3.", mrtRegular);
    if (regularEnd.isEmpty())
        return missing("melody.generate_rhythm: There are no REGULAR END fragments (type %1) for rhythm level %2 in time signature %3.", mrtRegularEnd);
    if (anacrusis) {
        if (anaStart.isEmpty())
            return missing("melody.generate_rhythm: There are no ANACRUSIS START fragments (type %1) for rhythm level %2 in time signature %3.", mrtAnacrusisStart);
        if (anaEnd.isEmpty())
            return missing("melody.generate_rhythm: There are no ANACRUSIS END fragments (type %1) for rhythm level %2 in time signature %3.", mrtAnacrusisEnd);
    }
    // Any other bar count returns no message and leaves bars unchanged.
    if (barCount != 1 && barCount != 2 && barCount != 4 && barCount != 8)
        return QString();

    // The pools the bar pattern draws from; a required rest or triplet must be possible in one of them.
    const bool withAnacrusis = anacrusis && barCount != 1;
    QList<const TMel_RhythmList *> used{&regular};
    if (withAnacrusis)
        used << &anaStart << &anaEnd;
    else if (barCount == 2 || barCount == 4)
        used << &regularEnd;
    // Four bars with an anacrusis draw on regular, anaStart, anaEnd and regularEnd. Eight bars
    // without one draw on regular alone, since their last bar is a whole-bar rhythm.
    if (barCount == 4 && withAnacrusis)
        used << &regularEnd;
    auto poolsHave = [&](bool TMel_RhythmFragment::*flag) {
        for (const TMel_RhythmList *pool : used)
            for (const TMel_RhythmFragment *f : pool->items)
                if (f->*flag)
                    return true;
        return false;
    };
    if (useRests && !poolsHave(&TMel_RhythmFragment::rest))
        return melodyTr("melody.generate_rhythm: No fragment with a rest for rhythm level %1 in time signature %2.").arg(level, sigText);
    if (useTripletQuavers && !poolsHave(&TMel_RhythmFragment::tripletQuaver))
        return melodyTr("melody.generate_rhythm: No fragment with triplet quavers for rhythm level %1 in time signature %2.")
            .arg(level, sigText);

    auto pick = [](const TMel_RhythmList &pool) { return pool.at(randomInt(pool.count())); };
    // Each attempt rebuilds bars and is kept once the required rests and triplet quavers are
    // present. Four bars are r1, an end fragment, r1 again and a final bar. Eight are r1, r2, r3,
    // a fresh draw, then r1, r2, r3 and a final bar, with any anacrusis start in front.
    for (int attempt = 0; attempt < maxRhythmTries; ++attempt) {
        bars.clear();
        if (barCount == 1) {
            bars.appendRhythm(pick(regular)->rhythm);
        } else {
            const TMel_RhythmFragment *a = withAnacrusis ? pick(anaStart) : nullptr;
            if (a)
                bars.appendRhythm(a->rhythm);
            const TMel_RhythmFragment *r1 = pick(regular);
            bars.appendRhythm(r1->rhythm);
            if (barCount == 4) {
                bars.appendRhythm(pick(regularEnd)->rhythm);
                bars.appendRhythm(r1->rhythm);
            } else if (barCount == 8) {
                const TMel_RhythmFragment *r2 = pick(regular);
                const TMel_RhythmFragment *r3 = pick(regular);
                bars.appendRhythm(r2->rhythm);
                bars.appendRhythm(r3->rhythm);
                bars.appendRhythm(pick(regular)->rhythm);
                bars.appendRhythm(r1->rhythm);
                bars.appendRhythm(r2->rhythm);
                bars.appendRhythm(r3->rhythm);
            }
            // The final bar: with an anacrusis one that completes the opening bar to a whole bar.
            if (a) {
                TMel_RhythmList completing(false);
                for (TMel_RhythmFragment *f : anaEnd.items)
                    if (TMel_NoteList::fillsBar(timeSig, a->rhythm + f->rhythm))
                        completing.append(f);
                // A drawn start that no end fragment completes ends generation with an error; no
                // other start is tried.
                if (completing.isEmpty())
                    return melodyTr("melody.generate_rhythm: No ANACRUSIS END fragment (type %1) completes the ANACRUSIS "
                              "START fragment %2 to a bar for rhythm level %3 in time signature %4.")
                        .arg(mrtAnacrusisEnd)
                        .arg(a->melodyRhythmNum)
                        .arg(level, sigText);
                bars.appendRhythm(pick(completing)->rhythm);
            } else if (barCount == 8) {
                bars.appendRhythm(wholeBarRhythm(timeSig));
            } else {
                // Without an anacrusis, two- and four-bar rhythms end on a REGULAR END fragment.
                bars.appendRhythm(pick(regularEnd)->rhythm);
            }
        }
        if ((!useRests || bars.hasRest()) && (!useTripletQuavers || bars.hasTripletQuaver()))
            return QString();
    }
    return melodyTr("melody.generate_rhythm: No rhythm with the rests or triplet quavers asked for came out of %1 tries.")
        .arg(maxRhythmTries);
}

// ---- play notes ---------------------------------------------------------------------------------

void TMel_Melody::toPlayNotes(TMidiPlayNoteList &out, int maxNotes, QList<int> *degrees)
{
    // Each note becomes one play note carrying its duration and tuplet fields; its pitch is
    // genKey's note for its degree in its octave, and a rest has none. When degrees is given, it
    // receives one entry per play note, 0 for a rest.
    out.clear();
    for (const TMel_NoteList *bar : bars) {
        for (const TMel_Note *note : bar->items) {
            const TDuration &d = note->duration;
            TMidiPlayNote play;
            play.duration = d.duration;
            play.dotted = d.dotted;
            play.tupletBase = d.tupletBase;
            play.tupletLeft = d.tupletLeft;
            play.tupletRight = d.tupletRight;
            play.tupletPosition = d.tupletPosition;
            if (note->isRest()) {
                play.rest = true;
                play.noteName = TNoteNameClass::nnNone;
                play.octave = 0;
                play.noteNum = 0;
            } else {
                play.setNote(genKey.degreeNote(note->scaDeg.scaleDegree), note->scaDeg.octave);
            }
            out.append(play);
            if (degrees)
                degrees->append(note->isRest() ? 0 : note->scaDeg.scaleDegree);
        }
    }
    // Trimming keeps the opening notes and the last one: six notes with maxNotes 3 lose indexes 4,
    // 3 and 2, leaving the first two and the final note. degrees is trimmed the same way.
    if (maxNotes > 0) {
        // Keep the final note: drop from the second-to-last backwards.
        while (out.size() > maxNotes && out.size() >= 2) {
            out.removeAt(out.size() - 2);
            if (degrees && degrees->size() >= 2)
                degrees->removeAt(degrees->size() - 2);
        }
    }
    // Transposes from genKey's signature to the real key's. Then, with fitVoiceRange, the octave
    // shift is chosen and stored in octaveShift; otherwise the stored octaveShift is applied.
    transposeToKey(out, genKey.keySignature, key.keySignature, genKey.keyTonality);
    if (fitVoiceRange)
        octaveShift = fitToVoiceRange(out, voiceRange);
    else
        shiftOctaves(out, octaveShift);
}

void TMel_Melody::playTest(TSMF &file, bool countIn, bool metronome, int accent, int beat)
{
    TMidiPlayNoteList notes;
    toPlayNotes(notes);
    file.setTimeSig(timeSig);
    file.setNotes(notes, anacrusisTicks);
    file.setTempo(TSMF::defaultTempo);
    // When anacrusis is set, the metronome covers every bar but the anacrusis one; the count-in is
    // one bar.
    const int metronomeBars = metronome ? bars.count() - (anacrusis ? 1 : 0) : 0;
    file.addCountInAndMetronome(metronomeBars, countIn ? 1 : 0, accent, beat, true);
}

void TMel_Melody::firstPlayNote(TMidiPlayNoteList &out)
{
    // The whole melody is converted first, so the first note kept has the same transposition and
    // octave shift as in full playback.
    toPlayNotes(out);
    while (out.size() > 1)
        out.removeLast();
}

QString TMel_Melody::playString()
{
    TMidiPlayNoteList notes;
    toPlayNotes(notes);
    return notesToPlayString(notes, false);
}

void TMel_Melody::clearMelody()
{
    plan.clear();
    bars.clear();
    // fitVoiceRange returns to true, so the next conversion fits the voice range again.
    fitVoiceRange = true;
    anacrusisTicks = 0;
    octaveShift = 0;
}

// ---- notes --------------------------------------------------------------------------------------

void TMel_Melody::setGenKey()
{
    // genKey takes the real tonality; only its signature is replaced.
    genKey.keyTonality = key.keyTonality;
    // Degrees are generated on C so that octaves change where pitch octaves do.
    for (int sharps = 1; sharps >= 0; --sharps)
        for (int n = 0; n <= 7; ++n)
            if (scaleRow(key.keyTonality, sharps == 1, n).value(0, TNoteNameClass::nnNone) == TNoteNameClass::nnC) {
                // Sharp signatures from 0 to 7 are tried before flat ones, and the first whose
                // scale row begins on C is used. If none does, the signature keeps its earlier
                // value.
                genKey.keySignature = TKeySignature(n, sharps == 1);
                return;
            }
}

QString TMel_Melody::melodyGenerate()
{
    // Either a noteSetNum of -1 or a failed lookup stops generation.
    noteSet = melodyNoteSets().find(noteSetNum);
    if (noteSetNum == -1 || !noteSet)
        return melodyTr("melodyGenerate: noteSet number is invalid");
    if (maxInterval == TIntervalNameClass::intNone)
        return melodyTr("melodyGenerate: maximum interval has not been set.");
    maxSemitones = intervalSemitones(maxInterval);
    const TTonality t = key.keyTonality;
    // Only tonalities from tonMajor to tonMajorPentatonic in enum order pass; generate_notes later
    // refuses the pentatonic ones.
    if (t < TTonalityClass::tonMajor || t > TTonalityClass::tonMajorPentatonic)
        return melodyTr("melodyGenerate: Melodies cannot be generated in the tonality %1.").arg(int(t));
    // genKey must be set before prepareReach, which measures distances with semitonesTo on genKey.
    setGenKey();
    prepareReach();
    if (hasAnacrusisBar()) {
        const QString text = generate_anacrusis();
        if (!text.isEmpty())
            return text;
    }
    buildPlan();
    return generate_notes();
}

void TMel_Melody::buildPlan()
{
    // An anacrusis bar shifts every later span by one bar: four bars give spans 1–3 and 4–5
    // instead of 1–2 and 3–4.
    const int a = hasAnacrusisBar() ? 1 : 0;
    const int lastBar = bars.count();
    // Gives 0 for a bar outside the list.
    auto lastNote = [&](int bar) { return bars.value(bar - 1) ? bars.at(bar - 1)->count() : 0; };
    auto add = [&](int startBar, const QString &startChord, int endBar, const QString &endChord) {
        auto *item = new TMel_PlanItem;
        item->startBar = startBar;
        item->startNote = 1;
        item->startChord = startChord;
        item->endBar = endBar;
        item->endNote = lastNote(endBar);
        item->endChord = endChord;
        plan.append(item);
    };
    if (tonicPlan) {
        add(1, QStringLiteral("I"), lastBar, QStringLiteral("I"));
        return;
    }
    switch (barCount) {
    case 1:
        add(1, QStringLiteral("I"), 1, QStringLiteral("I"));
        break;
    case 2:
        // Two bars form one span whose end chord is empty.
        add(1, QStringLiteral("I"), lastBar, QString());
        break;
    case 4: {
        // One row, chosen at random, supplies the start and end chords of both spans.
        const auto &row = t4[randomInt(3)];
        add(1, row[0], a + 2, row[1]);
        add(a + 3, row[2], lastBar, row[3]);
        break;
    }
    case 8: {
        const auto &first = t8a[randomInt(2)];
        add(1, first[0], a + 2, first[1]);
        const auto &second = t8b[randomInt(7)];
        add(a + 3, second[0], a + 4, second[1]);
        const auto &third = t8b[randomInt(7)];
        add(a + 5, third[0], a + 6, third[1]);
        const auto &last = t8c[randomInt(2)];
        add(a + 7, last[0], lastBar, last[1]);
        break;
    }
    default:
        break;
    }
}

// A note is strong when the time signature gives its offset in the bar a positive beat strength.
bool TMel_Melody::isStrong(const TMel_Position &p) const
{
    return TTimeSigData::instance().beatStrength(timeSig, bars.offsetInBar(p.bar, p.note)) > 0;
}

// Returns the 1-based index of the span starting exactly at p, or 0 when there is none, so the
// result can serve as a condition.
int TMel_Melody::spanStartingAt(const TMel_Position &p) const
{
    for (int i = 0; i < plan.count(); ++i)
        if (plan.at(i)->startBar == p.bar && plan.at(i)->startNote == p.note)
            return i + 1;
    return 0;
}

int TMel_Melody::spanEndingAt(const TMel_Position &p) const
{
    for (int i = 0; i < plan.count(); ++i)
        if (plan.at(i)->endBar == p.bar && plan.at(i)->endNote == p.note)
            return i + 1;
    return 0;
}

// A position outside the bars is ignored; otherwise degree, accidental, octave and mark are all
// replaced.
void TMel_Melody::setDegree(const TMel_Position &p, const TMel_ScaDeg &degree, const QString &mark)
{
    TMel_Note *note = bars.noteAt(p);
    if (!note)
        return;
    note->scaDeg.scaleDegree = degree.scaleDegree;
    note->scaDeg.accidental = degree.accidental;
    note->scaDeg.octave = degree.octave;
    note->mark = mark;
}

QString TMel_Melody::generate_notes()
{
    if (bars.isEmpty())
        return melodyTr("melody.generate_notes: No bars in melody.");
    const TMel_NoteList *last = bars.last();
    if (last->isEmpty())
        return melodyTr("melody.generate_notes: No notes in the last bar.");
    // The target is the last note, or the sounding note before it when the last is a rest; a
    // rhythm of rests only leaves none.
    TMel_Position target(bars.count(), last->count());
    if (bars.noteAt(target)->isRest())
        target = bars.prevNote(target, false);
    if (target.isNone())
        return melodyTr("melody.generate_notes: No notes in melody, rhythm only has rests.");

    // The reach data is rebuilt here, so it reflects the current bars and note set.
    prepareReach();
    const TTonality t = genKey.keyTonality;
    if (t == TTonalityClass::tonMinorPentatonic)
        return melodyTr("melody.generate_notes: Need to add Minor Pentatonic start note selection.");
    if (t == TTonalityClass::tonMajorPentatonic)
        return melodyTr("melody.generate_notes: Need to add Major Pentatonic start note selection.");
    // With an anacrusis bar, the walk begins at bar 2, note 1, which is not given a degree here.
    // Otherwise bar 1, note 1 takes a chord tone of span 1's start chord.
    TMel_Position start;
    if (hasAnacrusisBar()) {
        start = TMel_Position(2, 1);
    } else {
        start = TMel_Position(1, 1);
        const QString text = setPlanNote(1, true);
        if (!text.isEmpty())
            return text;
    }

    // Skipped when target and start coincide, as in a one-note melody.
    if (target.note > 1 || start.bar < target.bar) {
        TMel_Position previous = start;
        // A rest carries no pitch: after a downbeat rest the next note follows the last anacrusis note.
        if (hasAnacrusisBar() && bars.noteAt(start)->isRest() && !bars.prevNote(start, false).isNone())
            previous = bars.prevNote(start, false);
        bool previousStrong = true;
        TMel_Position current = bars.nextNote(start, false);
        // The walk visits each note once at most, so it ends with the bars.
        for (;;) {
            if (current.bar >= target.bar && current.note >= target.note)
                break;
            if (current.isNone())
                return melodyTr("melody.generate_notes:  Logic error - did not hit last note.");
            const bool strong = isStrong(current);
            QString text;
            // Weak notes always take a weighted move (SW after a strong note, WW after a weak
            // one). Strong notes at a span start or end take a plan chord tone, and other strong
            // notes take a weighted move (SS or WS).
            if (!strong) {
                if (previousStrong)
                    chooseNote(previous, current, weightsSW, QStringLiteral("SW"));
                else
                    chooseNote(previous, current, weightsWW, QStringLiteral("WW"));
            } else if (const int startSpan = spanStartingAt(current)) {
                text = setPlanNote(startSpan, true);
            } else if (const int endSpan = spanEndingAt(current)) {
                text = setPlanNote(endSpan, false);
            } else if (previousStrong) {
                chooseNote(previous, current, weightsSS, QStringLiteral("SS"));
            } else {
                chooseNote(previous, current, weightsWS, QStringLiteral("WS"));
            }
            if (!text.isEmpty())
                return text;
            previous = current;
            previousStrong = strong;
            current = bars.nextNote(current, false);
        }
    }
    // The melody always ends on a tonic through setLastNote, whatever the plan's end chord.
    setLastNote(target);
    return QString();
}

QString TMel_Melody::chordNotes(const QString &chord, TMel_ScaDegList &degrees) const
{
    static const QStringList numerals{QStringLiteral("I"),  QStringLiteral("II"), QStringLiteral("III"),
                                      QStringLiteral("IV"), QStringLiteral("V"),  QStringLiteral("VI"),
                                      QStringLiteral("VII")};
    const QString trimmed = chord.trimmed();
    const int r = numerals.indexOf(trimmed) + 1;
    if (r == 0)
        return melodyTr("melody.chordNotes: Invalid chord '%1'").arg(trimmed);
    degrees.clear();
    degrees.append(new TMel_ScaDeg(r, 0, 0));
    degrees.append(new TMel_ScaDeg(r < 6 ? r + 2 : r - 5, 0, 0));
    degrees.append(new TMel_ScaDeg(r < 4 ? r + 4 : r - 3, 0, 0));
    return QString();
}

QString TMel_Melody::setPlanNote(int span, bool atStart)
{
    // A missing span or note set makes this a no-op that reports no error.
    const TMel_PlanItem *item = plan.value(span - 1);
    if (!item || !noteSet)
        return QString();
    const TMel_Position position = atStart ? TMel_Position(item->startBar, item->startNote)
                                           : TMel_Position(item->endBar, item->endNote);
    const QString chord = atStart ? item->startChord : item->endChord;
    const QString mark = atStart ? QStringLiteral("PS") : QStringLiteral("PE");
    const TMel_ScaDeg *reference = nullptr;
    // At the start of a later span, the degree found at the previous span's start is held back as
    // a last resort.
    if (atStart && span >= 2) {
        const TMel_PlanItem *before = plan.at(span - 2);
        reference = bars.scaDegAt(TMel_Position(before->startBar, before->startNote));
    }
    const TMel_Position previous = bars.prevNote(position, false);
    const TMel_ScaDeg *previousDegree = bars.scaDegAt(previous);

    TMel_ScaDegList tones;
    const QString text = chordNotes(chord, tones);
    if (!text.isEmpty())
        return text;
    QList<const TMel_ScaDeg *> candidates;
    bool referenceFits = false;
    // A candidate is a note-set degree whose degree number is a chord tone, that breaks no rule
    // after the previous note, and from which the tonic can still be reached.
    for (const TMel_ScaDeg *d : noteSet->degrees) {
        if (!tones.findDegree(d->scaleDegree) || ruleBreak(previous, previousDegree, d) != 0
            || !reachesTonic(position, *d))
            continue;
        if (reference && reference->scaleDegree == d->scaleDegree && reference->accidental == d->accidental
            && reference->octave == d->octave) {
            referenceFits = true;
            continue;
        }
        candidates.append(d);
    }
    // The order of preference is a random other candidate, then the held-back reference, then
    // setTowardsTonic.
    if (!candidates.isEmpty())
        setDegree(position, *candidates.at(randomInt(candidates.size())), mark);
    else if (referenceFits)
        setDegree(position, *reference, mark);
    else
        setTowardsTonic(position);
    return QString();
}

// Draws a move kind by weight and takes that kind's candidate. After 100 draws, or with no
// previous degree, the note falls back to setTowardsTonic. The mark is the given prefix plus the
// drawn index, for example SS1.
void TMel_Melody::chooseNote(const TMel_Position &previous, const TMel_Position &position, const int weights[5],
                             const QString &mark)
{
    int w[5];
    for (int i = 0; i < 5; ++i)
        w[i] = weights[i];
    const TMel_ScaDeg *previousDegree = bars.scaDegAt(previous);
    for (int draw = 0; draw < 100 && previousDegree; ++draw) {
        const int choice = weightedChoice(w);
        const TMel_ScaDeg *result = nullptr;
        switch (choice) {
        case mcRepeat: result = reachesTonic(position, *previousDegree) ? previousDegree : nullptr; break;
        case mcStep: result = stepCandidate(1, previous, *previousDegree); break;
        case mcThird: result = stepCandidate(2, previous, *previousDegree); break;
        case mcFourth: result = stepCandidate(3, previous, *previousDegree); break;
        case mcLeap: result = leapCandidate(previous, *previousDegree); break;
        default: break;
        }
        if (result) {
            const TMel_ScaDeg chosen = *result;
            setDegree(position, chosen, mark + QString::number(choice));
            return;
        }
        // A kind that found nothing is not drawn again; once all weights are 0, weightedChoice
        // returns 0 each time until the 100 draws run out.
        w[choice] = 0;
    }
    setTowardsTonic(position);
}

// Moves the given number of scale steps up and down from the previous degree. Each result is kept
// only if the note set holds it at that octave, no rule breaks and the tonic stays reachable, and
// a coin flip picks between two survivors. Steps 1, 2 and 3 serve the step, third and fourth
// moves.
const TMel_ScaDeg *TMel_Melody::stepCandidate(int steps, const TMel_Position &previous,
                                              const TMel_ScaDeg &previousDegree) const
{
    if (!noteSet)
        return nullptr;
    TMel_ScaDeg up = previousDegree;
    TMel_ScaDeg down = previousDegree;
    for (int i = 0; i < steps; ++i) {
        up = TMel_ScaDeg::stepped(up, genKey.keyTonality, 0);
        down = TMel_ScaDeg::stepped(down, genKey.keyTonality, 1);
    }
    const TMel_ScaDeg *upper = noteSet->degrees.find(up.scaleDegree, up.octave);
    const TMel_ScaDeg *lower = noteSet->degrees.find(down.scaleDegree, down.octave);
    // Reach is judged at the note after previous.
    const TMel_Position position = bars.nextNote(previous, false);
    if (upper && (ruleBreak(previous, &previousDegree, upper) != 0 || !reachesTonic(position, *upper)))
        upper = nullptr;
    if (lower && (ruleBreak(previous, &previousDegree, lower) != 0 || !reachesTonic(position, *lower)))
        lower = nullptr;
    if (upper && lower)
        return randomBool() ? upper : lower;
    return upper ? upper : lower;
}

// Draws any note-set degree within maxSemitones, other than the previous note and the two
// neighbours findStep gives, weighted by nearness. With maxSemitones 7, a note 3 semitones away is
// entered 5 times and one 7 away once.
const TMel_ScaDeg *TMel_Melody::leapCandidate(const TMel_Position &previous, const TMel_ScaDeg &previousDegree) const
{
    if (!noteSet)
        return nullptr;
    const TMel_ScaDeg *above = noteSet->degrees.findStep(genKey.keyTonality, 0, &previousDegree);
    const TMel_ScaDeg *below = noteSet->degrees.findStep(genKey.keyTonality, 1, &previousDegree);
    QList<const TMel_ScaDeg *> draws;
    const TMel_Position position = bars.nextNote(previous, false);
    for (const TMel_ScaDeg *d : noteSet->degrees) {
        if (d == above || d == below || previousDegree.isEqual(d))
            continue;
        if (ruleBreak(previous, &previousDegree, d) != 0 || !reachesTonic(position, *d))
            continue;
        const int distance = qAbs(previousDegree.semitonesTo(genKey, *d));
        if (distance > maxSemitones)
            continue;
        // Nearer notes are drawn more often.
        for (int i = 0; i < maxSemitones - distance + 1; ++i)
            draws.append(d);
    }
    if (draws.isEmpty())
        return nullptr;
    return draws.at(randomInt(draws.size()));
}

// Returns the number of the first broken rule, or 0 when none is broken or either degree is
// missing; n is the note before previous and may be null.
int TMel_Melody::ruleBreak(const TMel_Position &previous, const TMel_ScaDeg *previousDegree,
                           const TMel_ScaDeg *candidate) const
{
    if (!previousDegree || !candidate)
        return 0;
    const TMel_ScaDeg &p = *previousDegree;
    const TMel_ScaDeg &x = *candidate;
    const TTonality tonality = genKey.keyTonality;
    const TMel_ScaDeg *n = bars.scaDegAt(bars.prevNote(previous, false));
    const int px = p.compare(x); // 0 X above P, 1 below, 3 same
    const int pd = p.scaleDegree;
    const int xd = x.scaleDegree;
    auto semis = [&](const TMel_ScaDeg &a, const TMel_ScaDeg &b) { return qAbs(a.semitonesTo(genKey, b)); };
    auto isSecond = [](int s) { return s == 1 || s == 2; };
    auto isThird = [](int s) { return s == 3 || s == 4; };
    // Whether X is the degree one scale step above (0) or below (1) P.
    auto isStep = [&](int direction) {
        const TMel_ScaDeg step = TMel_ScaDeg::stepped(p, tonality, direction);
        return x.isEqual(&step);
    };

    // Rule 3 is a move wider than the maximum; rules 4 to 13 forbid given pairs of degrees, most
    // only in one direction (px 0 up, 1 down).
    auto rule = [&](int number) -> bool {
        switch (number) {
        case 3: return semis(p, x) > maxSemitones;
        case 4: return pd == 2 && xd == 6 && px == 1;
        case 5: return pd == 3 && xd == 7 && px == 0;
        case 6: return pd == 4 && xd == 7 && px == 0;
        case 7: return pd == 6 && xd == 2 && px == 0;
        case 8: return pd == 6 && xd == 7 && px == 0;
        case 9: return pd == 7 && xd == 1 && px == 1;
        case 10: return pd == 7 && xd == 4 && px == 1;
        case 11: return pd == 7 && xd == 6 && px == 1;
        case 12: return pd == 7 && xd == 3;
        case 13: return pd == 7 && xd == 4 && px == 0;
        // Rule 14: after a leap of 7, 8, 9 or 12 semitones from n to p, x must turn back by 1 to 4
        // semitones; a repeated note does not count as turning back.
        case 14: {
            if (!n)
                return false;
            const int np = n->compare(p);
            if (np == 3)
                return false;
            const int leap = semis(*n, p);
            if (leap != 7 && leap != 8 && leap != 9 && leap != 12)
                return false;
            const int back = semis(p, x);
            const bool turnsBack = px != 3 && px != np && (isSecond(back) || isThird(back));
            return !turnsBack;
        }
        // Rule 15: two moves the same way pass only when either is a second, when a third is
        // followed by a third or 5 semitones, or when 5 semitones are followed by a third. For
        // example, 4 then 5 semitones upward passes, while 5 then 5 breaks the rule.
        case 15: {
            if (!n)
                return false;
            const int np = n->compare(p);
            if (np != px)
                return false;
            const int first = semis(*n, p);
            const int second = semis(p, x);
            if (isSecond(first) || isSecond(second))
                return false;
            if (isThird(first) && (isThird(second) || second == 5))
                return false;
            if (first == 5 && isThird(second))
                return false;
            return true;
        }
        // Rules 16 to 21: after n moves to p between the given degrees in the given direction, x
        // must be p's scale step in the set direction. For example, after rising from 2 to 6, x
        // must be the step below 6.
        case 16: return n && n->scaleDegree == 2 && pd == 6 && n->compare(p) == 0 && !isStep(1);
        case 17: return n && n->scaleDegree == 3 && pd == 7 && n->compare(p) == 1 && !isStep(0);
        case 18: return n && n->scaleDegree == 4 && pd == 7 && n->compare(p) == 1 && !isStep(0);
        case 19: return n && n->scaleDegree == 6 && pd == 2 && n->compare(p) == 1 && !isStep(0);
        case 20: return n && n->scaleDegree == 6 && pd == 7 && n->compare(p) == 0 && !isStep(1);
        case 21: return n && n->scaleDegree == 7 && pd == 4 && n->compare(p) == 0 && !isStep(1);
        default: return false;
        }
    };

    // Rules are checked in an order that depends on the tonality, and the first one broken is
    // returned; tonalities other than major and harmonic minor check only rule 3.
    static const int majorOrder[] = {3, 6, 10, 12, 5, 9, 14, 15, 21, 18};
    static const int minorOrder[] = {3, 6, 10, 5, 12, 13, 4, 7, 11, 8, 18, 15, 17, 16, 19, 20};
    if (tonality == TTonalityClass::tonMajor) {
        for (int r : majorOrder)
            if (rule(r))
                return r;
    } else if (tonality == TTonalityClass::tonHarmonicMinor) {
        for (int r : minorOrder)
            if (rule(r))
                return r;
    } else if (rule(3)) {
        return 3;
    }
    return 0;
}

// True only when the set holds that degree in that octave.
bool TMel_Melody::inSet(int degree, int octave) const
{
    return noteSet && noteSet->degrees.find(degree, octave);
}

// Makes the note at position the tonic, degree 1 with no accidental, marked LN.
void TMel_Melody::setLastNote(const TMel_Position &position)
{
    if (position.note < 1)
        return;
    TMel_Note *note = bars.noteAt(position);
    if (!note)
        return;
    const TMel_ScaDeg *previous = bars.scaDegAt(bars.prevNote(position, false));
    int octave = 5;
    if (previous) {
        // The tonic of the note set nearest the previous note, the lower one when two are as near.
        // Only when the set holds none does the melody end outside it, in octave 5.
        int best = -1;
        for (const TMel_ScaDeg *d : noteSet ? noteSet->degrees.items : QList<TMel_ScaDeg *>()) {
            if (d->scaleDegree != 1 || d->accidental != 0)
                continue;
            const int distance = qAbs(previous->semitonesTo(genKey, TMel_ScaDeg(1, 0, d->octave)));
            // For example, a previous note 5 semitones above the octave-4 tonic and 7 below the
            // octave-5 one gives octave 4.
            if (best < 0 || distance < best || (distance == best && d->octave < octave)) {
                best = distance;
                octave = d->octave;
            }
        }
    }
    note->scaDeg.scaleDegree = 1;
    note->scaDeg.accidental = 0;
    note->scaDeg.octave = octave;
    note->mark = QStringLiteral("LN");
}

// Tries the tonic first through setLastNote and keeps it when it lies within maxSemitones of the
// previous note, or when the set has no tonic.
void TMel_Melody::setTowardsTonic(const TMel_Position &position)
{
    const TMel_Position previousPosition = bars.prevNote(position, false);
    const TMel_ScaDeg *previous = bars.scaDegAt(previousPosition);
    if (!previous || !noteSet) {
        setLastNote(position);
        return;
    }
    setLastNote(position);
    TMel_Note *note = bars.noteAt(position);
    if (!note || qAbs(previous->semitonesTo(genKey, note->scaDeg)) <= maxSemitones || !m_tonicInSet)
        return;
    // The nearest tonic is too far: a note of the set within the maximum interval that comes nearer to
    // one, keeping the melodic rules where it can.
    const TMel_ScaDeg *best = nullptr;
    int bestBroken = 0, bestSteps = 0, bestDistance = 0;
    for (const TMel_ScaDeg *d : noteSet->degrees) {
        const int distance = qAbs(previous->semitonesTo(genKey, *d));
        if (distance > maxSemitones || !reachesTonic(position, *d))
            continue;
        const int broken = ruleBreak(previousPosition, previous, d) != 0 ? 1 : 0;
        const int steps = notesToTonic(*d);
        // The replacement should break no rule if possible, then need the fewest moves to the
        // tonic, then be nearest: (0, 2, 5) beats (0, 3, 1), which beats (1, 0, 0). If nothing
        // qualifies, the distant tonic stays.
        if (!best || std::make_tuple(broken, steps, distance) < std::make_tuple(bestBroken, bestSteps, bestDistance)) {
            best = d;
            bestBroken = broken;
            bestSteps = steps;
            bestDistance = distance;
        }
    }
    if (best)
        setDegree(position, *best, QStringLiteral("LN"));
}

// Records every position from the first sounding note on, for notesAfter. For each note-set degree
// it also records the fewest moves of at most maxSemitones needed to reach a tonic, and
// m_tonicInSet tells whether the set holds one.
void TMel_Melody::prepareReach()
{
    m_sounding.clear();
    m_setNotesToTonic.clear();
    m_tonicInSet = false;
    if (bars.isEmpty() || bars.at(0)->isEmpty())
        return;
    TMel_Position p(1, 1);
    if (bars.noteAt(p)->isRest())
        p = bars.nextNote(p, false);
    for (; !p.isNone(); p = bars.nextNote(p, false))
        m_sounding.append(p);
    // Without a maximum interval (the generation step sets it) any note reaches the tonic.
    if (!noteSet || maxSemitones < 1)
        return;
    const int n = noteSet->degrees.count();
    // Marks a degree from which no tonic has been reached yet.
    const int unreachable = 1000;
    for (int i = 0; i < n; ++i) {
        const TMel_ScaDeg *d = noteSet->degrees.at(i);
        const bool tonic = d->scaleDegree == 1 && d->accidental == 0;
        m_tonicInSet = m_tonicInSet || tonic;
        m_setNotesToTonic.append(tonic ? 0 : unreachable);
    }
    // Moves within the maximum interval, counted out from the tonics.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (m_setNotesToTonic.at(j) + 1 < m_setNotesToTonic.at(i)
                    && qAbs(noteSet->degrees.at(i)->semitonesTo(genKey, *noteSet->degrees.at(j))) <= maxSemitones) {
                    m_setNotesToTonic[i] = m_setNotesToTonic.at(j) + 1;
                    changed = true;
                }
    }
}

// For a degree in the set, returns its table entry; for one outside the set, one more than the
// best set note within maxSemitones, or 1000 if none. Without a tonic in the set, or without a
// note set, every degree counts as 0 moves.
int TMel_Melody::notesToTonic(const TMel_ScaDeg &degree) const
{
    if (!m_tonicInSet || !noteSet)
        return 0;
    int best = 1000;
    for (int i = 0; i < noteSet->degrees.count(); ++i) {
        const TMel_ScaDeg *d = noteSet->degrees.at(i);
        if (d->scaleDegree == degree.scaleDegree && d->accidental == degree.accidental && d->octave == degree.octave)
            return m_setNotesToTonic.value(i, best);
        if (qAbs(degree.semitonesTo(genKey, *d)) <= maxSemitones)
            best = qMin(best, m_setNotesToTonic.value(i, best) + 1);
    }
    return best;
}

// Counts the recorded positions after position, scanning from the end: with eight recorded
// positions and position at the sixth, the result is 2. Nothing recorded gives 1000, so no limit
// applies.
int TMel_Melody::notesAfter(const TMel_Position &position) const
{
    if (m_sounding.isEmpty())
        return 1000;
    int count = 0;
    for (int i = m_sounding.size() - 1; i >= 0; --i) {
        const TMel_Position &p = m_sounding.at(i);
        if (p.bar < position.bar || (p.bar == position.bar && p.note <= position.note))
            break;
        ++count;
    }
    return count;
}

// A degree that needs 2 moves is refused where only 1 note follows.
bool TMel_Melody::reachesTonic(const TMel_Position &position, const TMel_ScaDeg &degree) const
{
    return notesToTonic(degree) <= notesAfter(position);
}
