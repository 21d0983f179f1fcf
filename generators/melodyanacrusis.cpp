// The opening bar of a melody with an anacrusis (its notes and the downbeat after it, from fixed
// patterns around the tonic triad), and changing single notes of a finished melody.
#include "generators/melody.h"

#include "core/random.h"
#include "theory/interval.h"

#include <QCoreApplication>

namespace anacrusis_detail {

struct Deg {
    int degree;
    int octave;
};

const Deg twoNote[10][3] = {
    {{1, 5}, {2, 5}, {3, 5}}, {{1, 5}, {2, 5}, {1, 5}}, {{1, 5}, {7, 4}, {1, 5}}, {{3, 5}, {2, 5}, {1, 5}},
    {{3, 5}, {2, 5}, {3, 5}}, {{3, 5}, {4, 5}, {3, 5}}, {{3, 5}, {4, 5}, {5, 5}}, {{5, 5}, {4, 5}, {3, 5}},
    {{5, 5}, {4, 5}, {5, 5}}, {{5, 5}, {6, 5}, {5, 5}},
};

const Deg threeNote[4][2][3] = {
    {{{1, 5}, {2, 5}, {1, 5}}, {{1, 5}, {7, 4}, {1, 5}}},
    {{{2, 5}, {1, 5}, {2, 5}}, {{2, 5}, {3, 5}, {2, 5}}},
    {{{3, 5}, {2, 5}, {3, 5}}, {{3, 5}, {4, 5}, {3, 5}}},
    {{{5, 5}, {4, 5}, {5, 5}}, {{5, 5}, {6, 5}, {5, 5}}},
};

int draw100()
{
    return randomBetween(1, 100);
}

} // namespace anacrusis_detail

using namespace anacrusis_detail;

QString TMel_Melody::anacrusisFailure() const
{
    return QCoreApplication::translate("TMel_Melody",
                                       "melody.generate_anacrusis: No anacrusis pattern fits the notes of note set %1.")
        .arg(noteSetNum);
}

// Does nothing without an anacrusis, in a pentatonic tonality or with no first bar. A first bar of
// one to three notes gets a drawn pattern for its notes and the downbeat at bar 2 note 1. Each
// pattern that anacrusisFits rejects is drawn again, and after maxAnacrusisPatterns tries the
// whole opening goes on the tonic. Any other note count skips the drawing but still goes through
// the degree check below.
QString TMel_Melody::generate_anacrusis()
{
    const TTonality t = genKey.keyTonality;
    if (!anacrusis || t == TTonalityClass::tonMinorPentatonic || t == TTonalityClass::tonMajorPentatonic)
        return QString();
    const TMel_NoteList *first = bars.value(0);
    if (!first)
        return QString();
    // A pattern whose moves are larger than the maximum interval, or whose downbeat leaves the last
    // note's tonic out of reach, is drawn again; an opening on the tonic fits any limit.
    const int count = first->count();
    // A count outside 1..3 never enters the loop. With the bound at 50, attempt 49 is the last
    // pattern tried before the tonic fallback.
    for (int attempt = 0; count >= 1 && count <= 3; ++attempt) {
        QString text;
        switch (count) {
        case 1: text = anacrusisOne(); break;
        case 2: text = anacrusisTwo(); break;
        default: text = anacrusisThree(); break;
        }
        // An error text from a pattern routine ends generation at once; the tonic fallback is only
        // for patterns that were set but do not fit.
        if (!text.isEmpty())
            return text;
        if (anacrusisFits())
            break;
        if (attempt + 1 >= maxAnacrusisPatterns) {
            anacrusisOnTonic();
            break;
        }
    }
    // The check also covers first bars the loop left alone, so every first-bar note must hold a
    // degree from 1 to 7.
    for (int i = 0; i < first->count(); ++i) {
        const int degree = first->at(i)->scaDeg.scaleDegree;
        if (degree < 1 || degree > 7)
            return QCoreApplication::translate("TMel_Melody",
                                               "melody.generate_anacrusis:  Note %1 has invalid scale degree %2.")
                .arg(i + 1)
                .arg(degree);
    }
    // The length of the incomplete first bar, taken after its notes are final.
    anacrusisTicks = first->ticks();
    // The patterns write only degree and octave, so a downbeat accidental left from before is
    // cleared here.
    if (TMel_Note *downbeat = bars.noteAt(TMel_Position(2, 1)))
        downbeat->scaDeg.accidental = 0;
    return QString();
}

// Draws the anacrusis note and then the downbeat by percentage bands of a 1..100 draw, redrawing
// whenever the banded choice is not in the note set. For example r = 40 gives degree 2 only if (2,
// 5) is in the set; otherwise the loop draws again. Nothing is written until every draw has
// succeeded, so a failure leaves the old degrees in place.
QString TMel_Melody::anacrusisOne()
{
    TMel_ScaDeg *a = bars.scaDegAt(TMel_Position(1, 1));
    TMel_ScaDeg *d = bars.scaDegAt(TMel_Position(2, 1));
    if (!a || !d)
        return anacrusisFailure();
    // Every step draws again until its choice is in the note set; the bound stops a set that holds none.
    int draws = 0;
    // One counter serves every loop of this call, so maxAnacrusisDraws bounds the total number of
    // draws over all steps, not each step.
    auto exhausted = [&]() { return ++draws > maxAnacrusisDraws; };

    int aDegree = 0;
    while (aDegree == 0) {
        if (exhausted())
            return anacrusisFailure();
        const int r = draw100();
        if (r <= 35 && inSet(1, 5))
            aDegree = 1;
        else if (r >= 36 && r <= 45 && inSet(2, 5))
            aDegree = 2;
        else if (r >= 46 && r <= 55 && inSet(3, 5))
            aDegree = 3;
        else if (r >= 56 && r <= 90 && inSet(5, 5))
            aDegree = 5;
        else if (r >= 91 && inSet(7, 4))
            aDegree = 7;
    }
    // The leading note lies in octave 4 just below the tonic; every other choice is in octave 5.
    int aOctave = aDegree == 7 ? 4 : 5;
    int dDegree = 0;
    int dOctave = 5;
    // Draws the downbeat from tonic, third and fifth in octave 5, about a third each. It returns
    // false only when the shared draw count runs out.
    auto tonicTriadDegree = [&]() {
        while (dDegree == 0) {
            if (exhausted())
                return false;
            const int r = draw100();
            if (r <= 33 && inSet(1, 5))
                dDegree = 1;
            else if (r >= 34 && r <= 66 && inSet(3, 5))
                dDegree = 3;
            else if (r >= 67 && inSet(5, 5))
                dDegree = 5;
        }
        return true;
    };

    switch (aDegree) {
    case 1: {
        if (!tonicTriadDegree())
            return anacrusisFailure();
        bool done = false;
        while (!done) {
            if (exhausted())
                return anacrusisFailure();
            const int r = draw100();
            // Tonic to tonic: 1..80 keeps both in octave 5. 81..90 lifts the downbeat to (1, 6),
            // and 91..100 lifts the anacrusis note to (1, 6) so it falls an octave. Either lift
            // happens only when (1, 6) is in the set.
            if (dDegree == 1) {
                if (r <= 80) {
                    dOctave = 5;
                    done = true;
                } else if (r <= 90 && inSet(1, 6)) {
                    dOctave = 6;
                    done = true;
                } else if (r >= 91 && inSet(1, 6)) {
                    aOctave = 6;
                    dOctave = 5;
                    done = true;
                }
            } else if (dDegree == 3) {
                if (r <= 80) {
                    dOctave = 5;
                    done = true;
                } else if (inSet(1, 6)) {
                    aOctave = 6;
                    dOctave = 5;
                    done = true;
                }
            } else {
                if (r <= 50) {
                    dOctave = 5;
                    done = true;
                } else {
                    const int r2 = draw100();
                    if (r2 <= 50 && inSet(5, 4)) {
                        dOctave = 4;
                        done = true;
                    } else if (r2 >= 51 && inSet(1, 6)) {
                        aOctave = 6;
                        dOctave = 5;
                        done = true;
                    }
                }
            }
        }
        break;
    }
    // From the second degree the downbeat resolves to the tonic (1..70) or the third (71..100),
    // both in octave 5.
    case 2:
        while (dDegree == 0) {
            if (exhausted())
                return anacrusisFailure();
            const int r = draw100();
            if (r <= 70 && inSet(1, 5))
                dDegree = 1;
            else if (r >= 71 && inSet(3, 5))
                dDegree = 3;
        }
        break;
    // From the third: tonic for 1..50, third for 51..75, fifth for 76..100, all in octave 5.
    case 3:
        while (dDegree == 0) {
            if (exhausted())
                return anacrusisFailure();
            const int r = draw100();
            if (r <= 50 && inSet(1, 5))
                dDegree = 1;
            else if (r >= 51 && r <= 75 && inSet(3, 5))
                dDegree = 3;
            else if (r >= 76 && inSet(5, 5))
                dDegree = 5;
        }
        break;
    // From the fifth, a tonic downbeat moves up to octave 6 on draws 1..50 and a third on 1..70,
    // when that note is in the set. A fifth downbeat stays at (5, 5).
    case 5: {
        if (!tonicTriadDegree())
            return anacrusisFailure();
        if (dDegree == 1 || dDegree == 3) {
            bool done = false;
            while (!done) {
                if (exhausted())
                    return anacrusisFailure();
                const int r = draw100();
                const int limit = dDegree == 1 ? 50 : 70;
                if (r <= limit && inSet(dDegree, 6)) {
                    dOctave = 6;
                    done = true;
                } else if (r > limit) {
                    dOctave = 5;
                    done = true;
                }
            }
        }
        break;
    }
    // Reached only with degree 7, since the first draw loop yields no other degree.
    default: // the leading note rises to the tonic
        dDegree = 1;
        dOctave = 5;
        break;
    }
    a->scaleDegree = aDegree;
    a->octave = aOctave;
    d->scaleDegree = dDegree;
    d->octave = dOctave;
    return QString();
}

// Picks one row of twoNote at random for the two anacrusis notes and the downbeat; it fails when
// no row lies wholly in the note set.
QString TMel_Melody::anacrusisTwo()
{
    TMel_ScaDeg *n1 = bars.scaDegAt(TMel_Position(1, 1));
    TMel_ScaDeg *n2 = bars.scaDegAt(TMel_Position(1, 2));
    TMel_ScaDeg *d = bars.scaDegAt(TMel_Position(2, 1));
    if (!n1 || !n2 || !d)
        return anacrusisFailure();
    // Only rows whose three notes are all in the set can come; drawing among them gives each the
    // chance the redraws would.
    QList<int> rows;
    for (int i = 0; i < 10; ++i) {
        bool all = true;
        for (const Deg &g : twoNote[i])
            all = all && inSet(g.degree, g.octave);
        if (all)
            rows << i;
    }
    if (rows.isEmpty())
        return anacrusisFailure();
    // Uniform among the fitting rows, so each has the chance that drawing all ten and redrawing
    // misfits would give it.
    const Deg *row = twoNote[rows.at(randomInt(rows.size()))];
    n1->scaleDegree = row[0].degree;
    n1->octave = row[0].octave;
    n2->scaleDegree = row[1].degree;
    n2->octave = row[1].octave;
    d->scaleDegree = row[2].degree;
    d->octave = row[2].octave;
    return QString();
}

// Draws one of five groups. The last group is the fixed pattern 7-6-7 in octave 4 with a tonic
// downbeat and no note-set test; anacrusisFits then decides whether it stays. The other groups
// take a row of threeNote and place the downbeat with setDownbeatNear.
QString TMel_Melody::anacrusisThree()
{
    TMel_ScaDeg *notes[3] = {bars.scaDegAt(TMel_Position(1, 1)), bars.scaDegAt(TMel_Position(1, 2)),
                             bars.scaDegAt(TMel_Position(1, 3))};
    if (!notes[0] || !notes[1] || !notes[2])
        return anacrusisFailure();
    const int r = draw100();
    // For example r = 1..20 gives group 0 and r = 81..100 gives group 4.
    const int group = (r - 1) / 20; // 0..4
    if (group == 4) {
        const Deg row[3] = {{7, 4}, {6, 4}, {7, 4}};
        for (int i = 0; i < 3; ++i) {
            notes[i]->scaleDegree = row[i].degree;
            notes[i]->octave = row[i].octave;
        }
        if (TMel_ScaDeg *d = bars.scaDegAt(TMel_Position(2, 1))) {
            d->scaleDegree = 1;
            d->octave = 5;
        }
        return QString();
    }
    // One of the group's two rows, for example 3-2-3 or 3-4-3 in octave 5 for group 2.
    const Deg *row = threeNote[group][randomInt(2)];
    for (int i = 0; i < 3; ++i) {
        notes[i]->scaleDegree = row[i].degree;
        notes[i]->octave = row[i].octave;
    }
    // The note pass starts from the downbeat, so it gets the nearest other tonic-triad tone.
    setDownbeatNear(*notes[2]);
    return QString();
}

// Sets the downbeat to the closest tonic-triad tone in the note set, choosing among equally close
// tones at random. A missing downbeat position leaves everything unchanged.
void TMel_Melody::setDownbeatNear(const TMel_ScaDeg &last)
{
    TMel_ScaDeg *d = bars.scaDegAt(TMel_Position(2, 1));
    if (!d)
        return;
    static const Deg triad[] = {{1, 5}, {3, 5}, {5, 5}, {1, 6}, {5, 4}};
    QList<Deg> nearest;
    // Another tone within the maximum interval that keeps the tonic in reach; failing that the same
    // tone again; failing both, the nearest other tone.
    for (int pass = 0; pass < 3 && nearest.isEmpty(); ++pass) {
        // Reset each pass; 1000 exceeds any semitone distance between these tones.
        int best = 1000;
        for (const Deg &g : triad) {
            const bool same = g.degree == last.scaleDegree && g.octave == last.octave;
            // Pass 0 takes only other tones and pass 1 also admits the same tone. Since the other
            // tones already failed the same tests, effectively only the repeat can succeed in pass
            // 1. Pass 2 takes other tones again without the interval and reach tests.
            if (!inSet(g.degree, g.octave) || (same && pass != 1))
                continue;
            const TMel_ScaDeg tone(g.degree, 0, g.octave);
            const int distance = qAbs(last.semitonesTo(genKey, tone));
            // A maxSemitones of 0 means no interval limit here; the reach test still applies in
            // the first two passes.
            if (pass < 2 && ((maxSemitones > 0 && distance > maxSemitones) || !reachesTonic(TMel_Position(2, 1), tone)))
                continue;
            if (distance < best) {
                best = distance;
                nearest.clear();
            }
            if (distance == best)
                nearest << g;
        }
    }
    // Falls back to (1, 5) when no triad tone is in the note set at all.
    const Deg chosen = nearest.isEmpty() ? Deg{1, 5} : nearest.at(randomInt(nearest.size()));
    d->scaleDegree = chosen.degree;
    d->octave = chosen.octave;
}

// Walks the sounding anacrusis notes and the downbeat, skipping rests and missing notes. Each must
// lie within maxSemitones of the sounding note before it (0 means no limit) and must keep the
// tonic reachable. With no first bar it returns true.
bool TMel_Melody::anacrusisFits() const
{
    const TMel_NoteList *first = bars.value(0);
    if (!first)
        return true;
    QList<TMel_Position> chain;
    for (int i = 1; i <= first->count(); ++i)
        chain << TMel_Position(1, i);
    chain << TMel_Position(2, 1);
    const TMel_ScaDeg *previous = nullptr;
    for (const TMel_Position &p : chain) {
        const TMel_Note *note = bars.noteAt(p);
        if (!note || note->isRest())
            continue;
        if (previous && maxSemitones > 0 && qAbs(previous->semitonesTo(genKey, note->scaDeg)) > maxSemitones)
            return false;
        if (!reachesTonic(p, note->scaDeg))
            return false;
        previous = &note->scaDeg;
    }
    return true;
}

// Uses octave 5 unless (1, 5) is missing from the set, then the octave of the first natural tonic
// the set lists. Every first-bar position and the downbeat, rests included, get that tonic, so
// each move is 0 semitones.
void TMel_Melody::anacrusisOnTonic()
{
    TMel_ScaDeg tonic(1, 0, 5);
    if (!inSet(1, 5) && noteSet)
        for (const TMel_ScaDeg *d : noteSet->degrees)
            if (d->scaleDegree == 1 && d->accidental == 0) {
                tonic.octave = d->octave;
                break;
            }
    QList<TMel_Position> chain;
    if (const TMel_NoteList *first = bars.value(0))
        for (int i = 1; i <= first->count(); ++i)
            chain << TMel_Position(1, i);
    chain << TMel_Position(2, 1);
    for (const TMel_Position &p : chain)
        if (TMel_ScaDeg *d = bars.scaDegAt(p)) {
            d->scaleDegree = 1;
            d->accidental = 0;
            d->octave = tonic.octave;
        }
}

// ---- note changes -------------------------------------------------------------------------------

bool TMel_Melody::isOtherNote(const TMel_ScaDeg &degree, const TMel_Note *note)
{
    // A missing note counts as other, so the ends of the melody never block a candidate. Only
    // degree and octave are compared, not the accidental.
    return !note || note->scaDeg.octave != degree.octave || note->scaDeg.scaleDegree != degree.scaleDegree;
}

// Changes one sounding note of the bar to a natural degree within an octave either side. The new
// degree must differ from the note and its neighbours and move no more than `interval`.
// `noteIndex` gets the changed note's index, or -1 when no note has a candidate.
void TMel_Melody::alterNoteInBar(int barIndex, TIntervalName interval, int &noteIndex)
{
    noteIndex = -1;
    const TMel_NoteList *bar = bars.value(barIndex);
    if (!bar)
        return;
    const int limit = intervalSemitones(interval);
    int best = 0;
    int chosenNote = -1;
    TMel_ScaDeg chosen;
    for (int i = 0; i < bar->count(); ++i) {
        const TMel_Note *note = bar->at(i);
        // Rests keep their place in the rhythm whatever degree they were given.
        if (note->scaDeg.scaleDegree < 0 || note->isRest())
            continue;
        // Neighbours cross bar boundaries: the last note of the bar before and the first of the
        // bar after.
        const TMel_Note *before = i > 0 ? bar->at(i - 1) : (barIndex > 0 ? bars.at(barIndex - 1)->last() : nullptr);
        const TMel_Note *after = i + 1 < bar->count()
                                     ? bar->at(i + 1)
                                     : (barIndex + 1 < bars.count() ? bars.at(barIndex + 1)->value(0) : nullptr);
        // Three octaves of seven degrees give 21 candidates per note.
        for (int octave = note->scaDeg.octave - 1; octave <= note->scaDeg.octave + 1; ++octave) {
            for (int degree = 1; degree <= 7; ++degree) {
                const TMel_ScaDeg candidate(degree, 0, octave);
                if (!isOtherNote(candidate, note) || !isOtherNote(candidate, before) || !isOtherNote(candidate, after))
                    continue;
                const int distance = qAbs(note->scaDeg.semitonesTo(genKey, candidate));
                // The move must be 1 to 12 semitones, and the interval that distance maps to may
                // not span more semitones than the allowed one.
                if (distance < 1 || distance > 12 || intervalSemitones(intervalFromSemitones(distance)) > limit)
                    continue;
                // Every candidate gets a random key and the largest key wins, which picks
                // uniformly among candidates.
                const int r = randomInt(1000000);
                // While the first note is the choice, the first candidate of any later note
                // replaces it whatever its key. So the first note changes only when no later note
                // offers a candidate.
                if (r > best || (i > 0 && chosenNote == 0)) {
                    best = r;
                    chosenNote = i;
                    chosen = candidate;
                }
            }
        }
    }
    if (chosenNote < 0)
        return;
    TMel_Note *note = bar->at(chosenNote);
    note->scaDeg.scaleDegree = chosen.scaleDegree;
    note->scaDeg.accidental = 0;
    note->scaDeg.octave = chosen.octave;
    noteIndex = chosenNote;
}

// Tries to change `count` notes, at most one per bar. `noteIndexes` holds the changed note's index
// per bar, -1 for bars left alone. Pass 0 uses bars with several notes that are not last; pass 1
// uses the last bar and single-note bars. Each bar is tried once, and it returns whether `count`
// was reached.
bool TMel_Melody::alterNotes(int count, TIntervalName interval, QList<int> &noteIndexes)
{
    noteIndexes.clear();
    for (int i = 0; i < bars.count(); ++i)
        noteIndexes << -1;
    int changed = 0;
    for (int pass = 0; pass < 2 && changed < count; ++pass) {
        QList<int> eligible;
        for (int i = 0; i < bars.count(); ++i) {
            const bool lastOrSingle = i == bars.count() - 1 || bars.at(i)->count() == 1;
            const bool first = i != bars.count() - 1 && bars.at(i)->count() > 1;
            if (pass == 0 ? first : lastOrSingle)
                eligible << i;
        }
        // Drawing among the eligible bars gives each the chance of drawing any bar until one is eligible.
        while (!eligible.isEmpty() && changed < count) {
            // Removing the drawn bar means a bar whose notes offer no candidate is not drawn
            // again, which keeps the loop finite.
            const int b = eligible.takeAt(randomInt(eligible.size()));
            int index = -1;
            alterNoteInBar(b, interval, index);
            if (index >= 0) {
                noteIndexes[b] = index;
                ++changed;
            }
        }
    }
    return changed >= count;
}
