// The grammar of a progression: the stored phrases that fill its length, the beats its slots fall on,
// and the cadences at its phrase ends.
#include "generators/harmony/hargenerator.h"

#include "core/random.h"
#include "theory/timesig.h"

#include <cmath>

namespace hargrammar_detail {

// Bar lengths are fractional, so two lengths count as equal when they differ by less than 0.001;
// for example 3.5 and 3.5004 match, while 3.5 and 3.51 do not.
bool sameLength(double a, double b)
{
    return std::fabs(a - b) < 0.001;
}

// Two phrases join when both meet at a bar line or neither does.
bool joins(const THar_Phrase *previous, const THar_Phrase *next)
{
    // With no previous phrase, any phrase may come first.
    if (!previous)
        return true;
    // For example, a previous rhythm ending in '|' only joins a next rhythm starting with '|'. A
    // previous rhythm ending mid-bar only joins a next rhythm that does not start with '|'.
    const bool previousEnds = previous->rhythm.endsWith(QLatin1Char('|'));
    const bool nextBegins = next->rhythm.startsWith(QLatin1Char('|'));
    return previousEnds == nextBegins;
}

// Picks one entry by a randomInt draw over the list's size, so every entry has the same chance.
// Null on an empty list lets callers treat "nothing fits" as a plain null test.
const THar_Phrase *randomPhrase(const QList<const THar_Phrase *> &list)
{
    return list.isEmpty() ? nullptr : list.at(randomInt(list.size()));
}

} // namespace hargrammar_detail

using namespace hargrammar_detail;

// Keeps only the stored sequences that suit the key's tonality and whose chords all lie in
// allChords, so allChords must already be filled. The list is emptied first, so repeated calls do
// not pile up entries.
void THar_Generator::setSequences()
{
    sequences.clearAndRefer();
    for (THar_Sequence *s : harmonyData().sequences)
        if (s->fitsTonality(tonality()) && allChords.containsAll(s->chords))
            sequences.append(s);
}

// A short progression needs only standalone phrases; a longer one needs both start and internal
// phrases. All three lists are emptied first, so the kind not used stays empty. These failure
// lines go to log.lines whether or not logging is enabled.
bool THar_Generator::setPhrases(THar_ProgressLog &log)
{
    startPhrases.clearAndRefer();
    internalPhrases.clearAndRefer();
    standalonePhrases.clearAndRefer();
    const THar_PhraseList &all = harmonyData().phrases;
    if (!isShortProgression()) {
        startPhrases = THar_PhraseList::startPhrases(all, params.timeSig, params.anacrusis);
        if (startPhrases.isEmpty()) {
            log.lines << QStringLiteral("You don't have any starting phrases in your phrase list!");
            return false;
        }
        internalPhrases = THar_PhraseList::internalPhrases(all, params.timeSig, params.anacrusis, params.aural);
        if (internalPhrases.isEmpty()) {
            log.lines << QStringLiteral("You don't have any internal phrases in your phrase list!");
            return false;
        }
        return true;
    }
    standalonePhrases = THar_PhraseList::standalonePhrases(all, params.timeSig, params.anacrusis);
    if (standalonePhrases.isEmpty()) {
        log.lines << QStringLiteral("You don't have any standalone phrases in your phrase list!");
        return false;
    }
    return true;
}

// Counts placed phrases that end the exercise, or end a phrase by the flag matching params.aural.
int THar_Generator::phraseEndCount() const
{
    int n = 0;
    for (const THar_PlacedPhrase *p : phrases)
        if (p->isPhraseEnd(params.aural))
            ++n;
    return n;
}

// Each rhythm is preceded by " - ", so two phrases give " - r1 - r2".
QString THar_Generator::phrasesText() const
{
    QString text;
    for (const THar_PlacedPhrase *p : phrases)
        text += QStringLiteral(" - ") + p->rhythm;
    return text;
}

// Drawing "until one fits" is a uniform choice among the fitting phrases; choosing among them
// directly gives the same layouts and ends at once when none fits.
bool THar_Generator::choosePhrasesByBars(THar_ProgressLog &log)
{
    const int length = params.length;
    phrases.clear();
    bars.clear();
    // A short progression is one standalone phrase whose bars equal the length exactly. It must
    // also hold at least as many chords as the shortest final cadence, so that cadence can fit
    // inside it.
    if (isShortProgression()) {
        const int shortest = finalCadences.shortestLength();
        QList<const THar_Phrase *> fitting;
        for (const THar_Phrase *p : standalonePhrases)
            if (sameLength(p->bars, length) && p->chordCount >= shortest)
                fitting << p;
        if (const THar_Phrase *p = randomPhrase(fitting)) {
            appendPhraseSlots(p);
            return true;
        }
        if (log.enabled)
            log.write(QStringLiteral("No standalone phrase of %1 bars holds the final cadence").arg(length));
        return false;
    }
    for (int layout = 0; layout < maxLayouts; ++layout) {
        phrases.clear();
        bars.clear();
        QList<const THar_Phrase *> fitting;
        for (const THar_Phrase *p : startPhrases) {
            // A start phrase may fill the whole length alone only when it ends the exercise and
            // exactly one cadence is asked for.
            const bool whole = sameLength(p->bars, length) && p->endExercise && params.cadenceCount == 1;
            // An opening phrase must start at a bar line and leave at least 2 bars. With length 8,
            // a 6-bar phrase leaves 2 and fits; a 6.5-bar phrase leaves 1.5 and is rejected.
            const bool opening = p->bars < length - 0.001 && length - p->bars >= 2 - 0.001
                                 && p->rhythm.startsWith(QLatin1Char('|'));
            if (whole || opening)
                fitting << p;
        }
        // The start list and its tests do not change between layouts, so when nothing fits now, no
        // later layout would either.
        const THar_Phrase *first = randomPhrase(fitting);
        if (!first)
            break;
        appendPhraseSlots(first);
        // Only the whole-length case reaches this, and it already required cadenceCount 1, so no
        // cadence check follows.
        if (sameLength(first->bars, length))
            return true;
        double total = first->bars;
        const THar_Phrase *previous = first;
        bool stuck = false;
        while (total < length - 0.001) {
            fitting.clear();
            for (const THar_Phrase *p : internalPhrases) {
                if (!joins(previous, p))
                    continue;
                const double after = total + p->bars;
                // An internal phrase must leave at least 2 bars, or close the length exactly while
                // ending the exercise. With length 8 and 4 bars placed, a 2-bar phrase fits, a
                // 3-bar one (leaving 1) does not, and a 4-bar one fits only if it ends the
                // exercise.
                if (length - after >= 2 - 0.001 || (sameLength(after, length) && p->endExercise))
                    fitting << p;
            }
            const THar_Phrase *next = randomPhrase(fitting);
            if (!next) {
                stuck = true;
                break;
            }
            appendPhraseSlots(next);
            total += next->bars;
            previous = next;
        }
        // A dead end discards this layout and starts a fresh one.
        if (stuck)
            continue;
        const int ends = phraseEndCount();
        // A complete layout is kept only when its phrase ends equal the requested cadence count
        // and stay within maxCadences for this length.
        if (ends <= maxCadences(length, true) && ends == params.cadenceCount)
            return true;
    }
    // Clears the last failed layout, so callers never see a partial one.
    phrases.clear();
    bars.clear();
    if (log.enabled)
        log.write(QStringLiteral("No layout of phrases makes %1 bars with %2 cadences").arg(length).arg(params.cadenceCount));
    return false;
}

bool THar_Generator::choosePhrasesByChords(THar_ProgressLog &log)
{
    const int length = params.length;
    phrases.clear();
    bars.clear();
    if (isShortProgression()) {
        const int shortest = finalCadences.shortestLength();
        QList<const THar_Phrase *> fitting;
        for (const THar_Phrase *p : standalonePhrases)
            if (p->chordCount == length && p->chordCount >= shortest)
                fitting << p;
        if (const THar_Phrase *p = randomPhrase(fitting)) {
            appendPhraseSlots(p);
            return true;
        }
        if (log.enabled)
            log.write(QStringLiteral("No standalone phrase of %1 chords holds the final cadence").arg(length));
        return false;
    }
    for (int layout = 0; layout < maxLayouts; ++layout) {
        phrases.clear();
        bars.clear();
        QList<const THar_Phrase *> fitting;
        for (const THar_Phrase *p : startPhrases) {
            // This mirrors the bar version but counts chords, with a margin of 3 chords instead of
            // 2 bars.
            const bool whole = p->chordCount == length && p->endExercise && params.cadenceCount == 1;
            // With length 8, a 5-chord opening leaves 3 and fits; a 6-chord one leaves 2 and is
            // rejected.
            const bool opening = p->chordCount < length && length - p->chordCount >= 3
                                 && p->rhythm.startsWith(QLatin1Char('|'));
            if (whole || opening)
                fitting << p;
        }
        const THar_Phrase *first = randomPhrase(fitting);
        if (!first)
            break;
        // There is no early return here. A whole-length start phrase still goes through the check
        // below, where its single end must match cadenceCount.
        appendPhraseSlots(first);
        int total = first->chordCount;
        const THar_Phrase *previous = first;
        while (total < length) {
            fitting.clear();
            for (const THar_Phrase *p : internalPhrases) {
                if (!joins(previous, p))
                    continue;
                const int after = total + p->chordCount;
                if (length - after >= 3 || (after == length && p->endExercise))
                    fitting << p;
            }
            const THar_Phrase *next = randomPhrase(fitting);
            // A dead end just leaves the loop. The check below then rejects the layout, because
            // total falls short of length.
            if (!next)
                break;
            appendPhraseSlots(next);
            total += next->chordCount;
            previous = next;
        }
        const int ends = phraseEndCount();
        if (total == length && ends == params.cadenceCount && ends <= maxCadences(length, false))
            return true;
    }
    phrases.clear();
    bars.clear();
    if (log.enabled)
        log.write(QStringLiteral("No layout of phrases makes %1 chords with %2 cadences").arg(length).arg(params.cadenceCount));
    return false;
}

// Offsets are in ticks and restart at 0 in each bar. Each slot's offset is the sum of the
// durations before it in its bar, and its beat strength is looked up at that offset in the time
// signature.
void THar_Generator::setChordTiming()
{
    const TTimeSigData &timeSigs = TTimeSigData::instance();
    for (int b = 0; b < bars.count(); ++b) {
        int offset = 0;
        for (THar_ProgChord *slot : *bars.at(b)) {
            slot->bar = b;
            slot->offset = offset;
            slot->beatStrength = timeSigs.beatStrength(params.timeSig, offset);
            offset += slot->duration.ticks();
        }
    }
}

bool THar_Generator::cadenceFitsBeat(const THar_PlacedPhrase *phrase, const THar_Sequence *cadence) const
{
    if (!phrase || !cadence || cadence->chords.isEmpty())
        return false;
    // The cadence's first chord lies count−1 slots before the phrase end. For a 3-chord cadence,
    // this walks back 2 slots.
    const THar_Position first = walk(phrase->end, -(cadence->chords.count() - 1));
    const THar_ProgChord *slot = slotAt(first);
    if (!slot)
        return false;
    const THar_ProgChord *before = slotAt(previousPosition(first));
    // When the slot before is at least as strong, the cadence would start on a relatively weak
    // beat, so it must allow a weak start.
    if (before && slot->beatStrength <= before->beatStrength)
        return cadence->startBeatWeak;
    // With a stronger start, or no slot before, either flag admits the cadence.
    return cadence->startBeatStrong ? true : cadence->startBeatWeak;
}

bool THar_Generator::placeCadences(THar_ProgressLog &log)
{
    const int ends = phraseEndCount();
    // Each phrase end must take exactly one cadence, so the counts must agree before any drawing.
    if (ends != params.cadenceCount) {
        if (log.enabled)
            log.write(QStringLiteral("Number of cadences in the phrases is incorrect...")
                      + QStringLiteral("Required: %1 - Generated: %2").arg(params.cadenceCount).arg(ends));
        return false;
    }
    if (phrases.isEmpty() || finalCadences.isEmpty())
        return false;
    THar_PlacedPhrase *last = phrases.last();
    const THar_Sequence *final = nullptr;
    // Up to 100 random draws look for a final cadence that suits the tonality and the last
    // phrase's beat.
    for (int draw = 0; draw < 100 && !final; ++draw) {
        const THar_Sequence *c = finalCadences.at(randomInt(finalCadences.count()));
        if (c->fitsTonality(tonality()) && cadenceFitsBeat(last, c))
            final = c;
    }
    if (!final)
        return false;
    last->cadence = final;

    if (ends >= 2 && params.cadenceCount >= 2) {
        if (internalCadences.isEmpty())
            return false;
        // The final cadence fills one end, so k runs over the remaining count−1. For example, 3
        // cadences place 2 internal ones.
        for (int k = 1; k < params.cadenceCount; ++k) {
            bool placed = false;
            for (int draw = 0; draw < 100 && !placed; ++draw) {
                const THar_Sequence *c = internalCadences.at(randomInt(internalCadences.count()));
                // A phrase end still without a cadence; after 100 unlucky draws this draw fails rather
                // than taking a phrase that already has one (which could be the final cadence).
                THar_PlacedPhrase *phrase = nullptr;
                for (int pick = 0; pick < 100; ++pick) {
                    THar_PlacedPhrase *p = phrases.at(randomInt(phrases.count()));
                    if (!p->cadence && p->isPhraseEnd(params.aural)) {
                        phrase = p;
                        break;
                    }
                }
                if (phrase && c->fitsTonality(tonality()) && cadenceFitsBeat(phrase, c)) {
                    phrase->cadence = c;
                    placed = true;
                }
            }
            if (!placed)
                return false;
        }
    }

    bool ok = true;
    // Every cadence is inserted even after one fails, so each failure is logged. Cadence slots are
    // fixed, and only the last phrase's cadence ends the progression.
    for (THar_PlacedPhrase *p : phrases) {
        if (!p->cadence)
            continue;
        const THar_Position first = walk(p->end, -(p->cadence->chords.count() - 1));
        if (log.enabled)
            log.write(QStringLiteral("Cadence #%1 at Bar %2, Chord %3").arg(p->cadence->sequenceNum).arg(first.bar).arg(first.chord));
        THar_PlacementJournal journal;
        // The cadence's first group index chooses the chord's second group when it is 1, and the
        // first group otherwise. An empty index list counts as 0.
        const int index = p->cadence->chordGroupIndexes.value(0, 0);
        const THar_DBChord *firstChord = p->cadence->chords.at(0);
        const int group = firstChord->groups[index == 1 ? 1 : 0];
        if (!insertAndCheckSequence(log, first, p->cadence, group, journal, true, p == last)) {
            if (log.enabled)
                log.write(QStringLiteral("Cadence not inserted correctly... break and check it out.")
                          + QStringLiteral("Cadence #%1 at Bar %2, Chord %3").arg(p->cadence->sequenceNum).arg(first.bar).arg(first.chord));
            ok = false;
        }
    }
    return ok;
}

bool THar_Generator::generateGrammar(THar_ProgressLog &log)
{
    // Each attempt costs one step of the generation budget. It redoes framework, cadences and
    // chords from the start, because every stage clears or overwrites the state of the one before.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!spendSteps(log))
            return false;
        QString reason;
        stageTimer.start();
        const bool framed = params.lengthInBars ? choosePhrasesByBars(log) : choosePhrasesByChords(log);
        // Runs even after framing fails; the failed choice has cleared the bars, so there is
        // nothing to time.
        setChordTiming();
        stageDone(THar_GenStats::framework);
        if (log.isTracing())
            log.write(QStringLiteral("Phrases: ") + phrasesText());
        if (!framed) {
            reason = QStringLiteral("Framework");
        } else {
            stageTimer.start();
            const bool cadencesPlaced = placeCadences(log);
            stageDone(THar_GenStats::cadences);
            if (!cadencesPlaced) {
                reason = QStringLiteral("Cadences");
            } else {
                stageTimer.start();
                // The chord stage's time also covers restrictConstructions, which runs only once
                // chords are chosen and any advanced chord that is required is present.
                if (!chooseChords(log))
                    reason = QStringLiteral("Chords");
                else if (params.advanced && !hasAdvancedChord())
                    reason = QStringLiteral("Advanced");
                else
                    restrictConstructions(log);
                stageDone(THar_GenStats::chords);
            }
        }
        // An empty reason means every stage succeeded.
        if (reason.isEmpty())
            return true;
        if (log.isTracing()) {
            log.write(QStringLiteral("*** Grammar failed due to ") + reason);
            log.write(QString());
        }
        // Once the step budget is used up, further attempts would fail at once, so the loop stops
        // early.
        if (budgetExhausted())
            return false;
    }
    if (log.enabled)
        log.write(QStringLiteral("Too many tries to generate grammar..."));
    return false;
}
