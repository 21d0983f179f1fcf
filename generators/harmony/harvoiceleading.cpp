// The voice-leading search: slots are voiced from left to right, one construction at a time, and a slot
// that cannot be voiced sends the search back to the nearest earlier slot with untried constructions.
// Also the navigation over positions, the building of slots from a phrase's rhythm and the voices
// read back as notes.
#include "generators/harmony/hargenerator.h"

#include "core/random.h"
#include "soundmidi/rhythmletters.h"

namespace harvoiceleading_detail {

// A null construction gives an empty string.
QString rankedText(const THar_DBConstruction *c)
{
    return c ? c->text() : QString();
}

} // namespace harvoiceleading_detail

using namespace harvoiceleading_detail;

// ---- navigation -------------------------------------------------------------------------------------

THar_Position THar_Generator::firstPosition() const
{
    // Positions are 1-based bar and chord. The first position exists only when the first bar has a
    // slot.
    if (!bars.isEmpty() && !bars.at(0)->isEmpty())
        return THar_Position(1, 1);
    return THar_Position::none();
}

THar_Position THar_Generator::lastPosition() const
{
    // Scans back from the last bar, skipping empty trailing bars. The result is none when every
    // bar is empty.
    for (int b = bars.count(); b >= 1; --b)
        if (!bars.at(b - 1)->isEmpty())
            return THar_Position(b, bars.at(b - 1)->count());
    return THar_Position::none();
}

THar_Position THar_Generator::nextPosition(const THar_Position &p) const
{
    // Moves to the next slot in the bar, then to chord 1 of the next bar. Past the last bar, or
    // from none or an out-of-range bar, the result is none.
    if (p.isNone() || p.bar < 1 || p.bar > bars.count())
        return THar_Position::none();
    if (p.chord < bars.at(p.bar - 1)->count())
        return THar_Position(p.bar, p.chord + 1);
    if (p.bar < bars.count())
        return THar_Position(p.bar + 1, 1);
    return THar_Position::none();
}

THar_Position THar_Generator::previousPosition(const THar_Position &p) const
{
    if (p.isNone())
        return THar_Position::none();
    // Steps back within the bar, otherwise to the last slot of the previous bar. For example, (3,
    // 1) goes to (2, n), where n is bar 2's slot count. From bar 1 the result is none.
    if (p.chord > 1)
        return THar_Position(p.bar, p.chord - 1);
    if (p.bar <= 1 || p.bar - 1 > bars.count())
        return THar_Position::none();
    return THar_Position(p.bar - 1, bars.at(p.bar - 2)->count());
}

THar_Position THar_Generator::walk(const THar_Position &p, int steps) const
{
    // Positive steps go forward and negative ones backward; the walk stops early at none.
    THar_Position at = p;
    for (int i = 0; i < steps && !at.isNone(); ++i)
        at = nextPosition(at);
    for (int i = 0; i > steps && !at.isNone(); --i)
        at = previousPosition(at);
    return at;
}

THar_ProgChord *THar_Generator::slotAt(const THar_Position &p) const
{
    if (p.bar < 1 || p.chord < 1 || p.bar > bars.count())
        return nullptr;
    const THar_Bar *b = bars.at(p.bar - 1);
    return p.chord <= b->count() ? b->at(p.chord - 1) : nullptr;
}

THar_ProgChord *THar_Generator::slotAfter(const THar_Position &p) const
{
    return slotAt(nextPosition(p));
}

THar_History THar_Generator::previousSlots(const THar_Position &p) const
{
    // Entry 0 is the slot just before p, entry 1 the one before that, and so on. Entries past the
    // start are null.
    THar_History history{};
    THar_Position at = p;
    for (size_t i = 0; i < history.size(); ++i) {
        at = previousPosition(at);
        history[i] = slotAt(at);
    }
    return history;
}

std::array<THar_ProgChord *, 5> THar_Generator::nextSlots(const THar_Position &p) const
{
    // Entry 0 is the slot just after p. There are five entries, null past the end.
    std::array<THar_ProgChord *, 5> slotList{};
    THar_Position at = p;
    for (size_t i = 0; i < slotList.size(); ++i) {
        at = nextPosition(at);
        slotList[i] = slotAt(at);
    }
    return slotList;
}

int THar_Generator::stepsBetween(const THar_Position &p, const THar_Position &q) const
{
    // Counts forward steps from p to q, e.g. (1, 1) to (1, 3) is 2. If q is never reached, the
    // count runs to the end of the progression.
    int steps = 0;
    THar_Position at = p;
    while (!at.isNone() && at != q) {
        at = nextPosition(at);
        ++steps;
    }
    return steps;
}

int THar_Generator::countChordlessBetween(const THar_Position &p, const THar_Position &q) const
{
    int count = 0;
    // Both ends are excluded: only slots without a chord strictly between them are counted.
    if (p == q)
        return 0;
    for (THar_Position at = nextPosition(p); !at.isNone() && at != q; at = nextPosition(at))
        if (const THar_ProgChord *slot = slotAt(at); slot && !slot->dbChord)
            ++count;
    return count;
}

void THar_Generator::clearChordsBetween(const THar_PlacedPhrase *range)
{
    if (!range || range->start.isNone() || range->end.isNone())
        return;
    // Start is included and end excluded; fixed slots keep their chords.
    for (THar_Position at = range->start; !at.isNone() && at != range->end; at = nextPosition(at)) {
        THar_ProgChord *slot = slotAt(at);
        if (slot && !slot->fixed)
            slot->clearChord();
    }
}

// ---- slots ------------------------------------------------------------------------------------------

THar_PlacedPhrase *THar_Generator::appendPhraseSlots(const THar_Phrase *phrase)
{
    // Records the phrase with its start and end positions and appends its slots to the
    // progression, one slot per rhythm note with that note's duration.
    auto *placed = new THar_PlacedPhrase;
    placed->number = phrase->phraseNum;
    placed->rhythm = phrase->rhythm;
    placed->endsPhrase = phrase->endPhrase;
    placed->endsPhraseAural = phrase->endPhraseAural;
    placed->endsExercise = phrase->endExercise;
    placed->definition = phrase;
    phrases.append(placed);

    const QString &text = phrase->rhythm;
    // A phrase that does not open with a bar line continues the last bar; without one it opens a bar.
    if (!text.startsWith(QLatin1Char('|')) && bars.isEmpty())
        bars.append(new THar_Bar(true));
    // Example: with two bars already present, the text "|X|Y|" starts at (3, 1). The first bar
    // line opens bar 3 for X and the second opens bar 4 for Y. The final one, being the last
    // character, opens nothing.
    if (text.startsWith(QLatin1Char('|')))
        placed->start = THar_Position(bars.count() + 1, 1);
    else
        placed->start = THar_Position(bars.count(), bars.last()->count() + 1);

    int i = 0;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char('|')) {
            if (i != text.size() - 1)
                bars.append(new THar_Bar(true));
            ++i;
            continue;
        }
        // Letters run up to the next bar line or the end of the text. i is left on that bar line
        // so the next pass handles it.
        const int end = text.indexOf(QLatin1Char('|'), i);
        const QString letters = text.mid(i, end < 0 ? -1 : end - i);
        i = end < 0 ? text.size() : end;
        TMidiPlayNoteList notes;
        parseRhythmLetters(notes, letters);
        if (bars.isEmpty())
            bars.append(new THar_Bar(true));
        for (const TMidiPlayNote &note : notes) {
            auto *slot = new THar_ProgChord;
            slot->duration = TDuration(note.duration, note.dotted);
            bars.last()->append(slot);
        }
    }
    // The end is the last slot of the last bar after parsing.
    placed->end = THar_Position(bars.count(), bars.last()->count());
    return placed;
}

void THar_Generator::appendVoiceNotes(const QList<THar_ProgChord *> &slotList, TMidiPlayNoteList &notes, int voice) const
{
    // Appends one note per slot, in list order, for the given voice.
    for (const THar_ProgChord *slot : slotList)
        notes << slot->voiceNote(voice, key);
}

// ---- the search -------------------------------------------------------------------------------------

int THar_Generator::voiceFirstChord(THar_ProgressLog &log)
{
    if (log.atLevel(2))
        log.write(QStringLiteral("Generating construction for first chord"));
    THar_ProgChord *slot = slotAt(THar_Position(1, 1));
    if (!slot)
        return THar_VLOutcome::no_valid_constructions;
    slot->resetVoices();
    const THar_DBChord *chord = slot->dbChord;
    THar_DBConstructionList &available = slot->availableConstructions;
    available.clearAndRefer();
    if (chord) {
        // Candidates are the mark-compatible constructions when the slot has marks, otherwise all
        // of the chord's constructions. With no chord the list stays empty and the function fails.
        for (THar_DBConstruction *c : slot->vlMarks.isEmpty() ? chord->constructions : slot->vlConstructions)
            available.append(c);
        for (int i = available.count() - 1; i >= 0; --i) {
            const THar_DBConstruction *c = available.at(i);
            // Chord number 1 keeps only ranking-1 constructions that hold the bass twice; other
            // chords keep any construction that contains the bass. The loop runs backwards so
            // removeAt does not skip entries.
            const bool keep = chord->chordNum == 1 ? (c->ranking == 1 && c->countOf(chord->bass) == 2)
                                                   : c->indexOf(chord->bass) >= 0;
            if (!keep)
                available.removeAt(i);
        }
    }
    if (available.isEmpty()) {
        if (log.enabled)
            log.write(QStringLiteral("  *** First chord - No available valid constructions"));
        return THar_VLOutcome::no_valid_constructions;
    }
    const THar_History none{};
    // Constructions are drawn at random without replacement until one voices correctly, the step
    // budget runs out or none remain. If nothing was tried, the result stays invalid_scadeg.
    int result = THar_VLOutcome::invalid_scadeg;
    while (!available.isEmpty()) {
        if (!spendSteps(log, allocationSteps))
            break;
        const int index = randomInt(available.count());
        const THar_DBConstruction *c = available.at(index);
        available.removeAt(index);
        result = slot->allocateVoices(c, none, vlParams, tonality());
        if (result == THar_VLOutcome::voicing_OK)
            break;
    }
    if (log.atLevel(2))
        log.write(QStringLiteral("  First Chord Construction: ") + slot->voicingText(key));
    return result;
}

int THar_Generator::voiceSlot(THar_ProgressLog &log, const THar_Position &pos)
{
    THar_ProgChord *slot = slotAt(pos);
    if (!slot)
        return THar_VLOutcome::baseDBChord_missing;
    slot->resetVoices();
    const THar_DBChord *chord = slot->dbChord;
    if (!chord) {
        if (log.enabled)
            log.write(QStringLiteral("  *** Position: %1, %2 - No DB Chord").arg(pos.bar).arg(pos.chord));
        return THar_VLOutcome::baseDBChord_missing;
    }
    THar_DBConstructionList &available = slot->availableConstructions;
    // availableConstructions is the slot's pool of untried constructions and survives between
    // visits. It is refilled only when empty, so when the search backs up to this slot it carries
    // on with constructions not yet tried here.
    if (available.isEmpty())
        for (THar_DBConstruction *c : slot->vlMarks.isEmpty() ? chord->constructions : slot->vlConstructions)
            available.append(c);
    if (available.isEmpty()) {
        if (log.enabled)
            log.write(QStringLiteral("  *** Position: %1, %2 - No available valid constructions").arg(pos.bar).arg(pos.chord));
        return THar_VLOutcome::no_valid_constructions;
    }
    const QString chordName = slot->chordText(params.chordNaming, tonality(), false);
    if (log.atLevel(3))
        log.write(QStringLiteral("  Position: %1, %2, - Chord: %3 %4 - Constructions valid: %5 - Voiceleading valid/count: "
                                 "%6/%7 - Available %8")
                      .arg(pos.bar)
                      .arg(pos.chord)
                      .arg(chord->chordNum, 2)
                      .arg(chordName)
                      .arg(chord->constructions.count())
                      .arg(slot->vlConstructions.count())
                      .arg(slot->vlMarks.count())
                      .arg(available.count()));
    const THar_History history = previousSlots(pos);
    int best = THar_VLOutcome::invalid_scadeg;
    int result = best;
    int tried = 0;
    while (true) {
        // randomByRanking picks from the pool. The pick is removed before it is tried, so it is
        // tried only once per fill.
        THar_DBConstruction *c = available.randomByRanking();
        if (!c)
            break;
        // An exhausted step budget stops the loop with the best failure found so far.
        if (!spendSteps(log, allocationSteps))
            break;
        available.removeAt(available.indexOf(c));
        if (log.atLevel(4))
            log.write(QStringLiteral("    Construction %1 - ScaDegs: %2  Ranking: %3  Available: %4")
                          .arg(c->voicingNum)
                          .arg(rankedText(c))
                          .arg(c->ranking)
                          .arg(available.count()));
        const int outcome = slot->allocateVoices(c, history, vlParams, tonality());
        ++tried;
        if (log.atExactLevel(3))
            log.write(QStringLiteral("    Construction %1 - ScaDegs: %2  Ranking: %3  Reason: %4")
                          .arg(c->voicingNum)
                          .arg(rankedText(c))
                          .arg(c->ranking)
                          .arg(reasonName(outcome)));
        if (outcome == THar_VLOutcome::voicing_OK) {
            result = outcome;
            break;
        }
        // Failures keep the highest outcome code seen, e.g. consecutives (3) wins over spacing
        // (2). That code is returned when no construction works.
        best = qMax(best, outcome);
        result = best;
    }
    if (log.atExactLevel(2))
        log.write(QStringLiteral("  Position: %1, %2, - Chord: %3 %4 - Constructions tried %5 - remaining: %6 - Reason: %7")
                      .arg(pos.bar)
                      .arg(pos.chord)
                      .arg(chord->chordNum, 2)
                      .arg(chordName)
                      .arg(tried)
                      .arg(available.count())
                      .arg(reasonName(result)));
    return result;
}

bool THar_Generator::voiceLeading(THar_ProgressLog &log, int attempt)
{
    if (log.atLevel(2))
        log.write(QStringLiteral("Voice leading attempt %1").arg(attempt));
    // Every pool is emptied, so each attempt starts afresh and each slot fills its pool on its
    // first visit.
    for (THar_Bar *b : bars)
        for (THar_ProgChord *slot : *b)
            slot->availableConstructions.clearAndRefer();
    // The first slot is voiced once per attempt; the search below stops when it backs up to it.
    if (voiceFirstChord(log) != THar_VLOutcome::voicing_OK)
        return false;
    const THar_Position first = firstPosition();
    THar_Position current = nextPosition(first);
    // furthest starts at (0, 0), before any 1-based position, so the first failure becomes the
    // furthest.
    THar_Position furthest(0, 0);
    int failures = 0;
    int reason = 0;
    int steps = 0;
    bool lastFailed = false;
    // The attempt succeeds when current runs past the last slot and becomes none. Backing up to
    // the first slot ends it as a failure.
    while (!current.isNone() && current.isAfter(first)) {
        // Other stops are a fifth failure at the furthest position, more than 199 slot visits, or
        // an exhausted budget.
        if (failures > 4 || steps > 199 || budgetExhausted())
            break;
        const int outcome = voiceSlot(log, current);
        ++steps;
        if (outcome == THar_VLOutcome::voicing_OK) {
            lastFailed = false;
            current = nextPosition(current);
            continue;
        }
        lastFailed = true;
        // A failure further right resets the count to 1 and takes that outcome. A failure at the
        // furthest position adds to the count and keeps the higher code. A failure earlier changes
        // neither.
        if (current.isAfter(furthest)) {
            furthest = current;
            failures = 1;
            reason = outcome;
        } else if (current == furthest) {
            ++failures;
            reason = qMax(reason, outcome);
        }
        // After a failure the failed slot's pool is empty unless the step budget ran out, so it
        // gets a full pool on its next visit. The search backs up to the nearest earlier slot that
        // still has untried constructions.
        current = previousPosition(current);
        while (!current.isNone() && current.isAfter(first) && slotAt(current)->availableConstructions.isEmpty())
            current = previousPosition(current);
        if (log.atLevel(2))
            log.write(QStringLiteral("  Gone back to bar %1 chord %2...").arg(current.bar).arg(current.chord));
    }
    // The furthest failure and its reason are reported only when the last visit failed.
    const bool ok = current.isNone();
    if (!ok && lastFailed && log.atLevel(1))
        log.write(QStringLiteral("Voice leading try %1 - max position bar %2 chord %3 - reason %4 count %5 steps %6")
                      .arg(attempt)
                      .arg(furthest.bar)
                      .arg(furthest.chord)
                      .arg(reasonName(reason))
                      .arg(failures)
                      .arg(steps));
    return ok;
}
