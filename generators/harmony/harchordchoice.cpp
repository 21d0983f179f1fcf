// Chord choice: the empty slots of every phrase are filled with chords drawn by chord group (by the
// percentages stored for the previous chord) and by sequences that start with the drawn chord. Each
// candidate passes the placement rules; failed placements are undone through a journal.
#include "generators/harmony/hargenerator.h"

#include "core/random.h"

namespace harchordchoice_detail {

// Some valid construction of the chord holds the degree.
static bool anyValidHolds(const THar_DBChord *chord, const TScaDeg &degree)
{
    // A null chord holds nothing.
    return chord && chord->constructions.anyValidContains(degree);
}

// The numbers pair with the weights below by index: chord 1 weighs 50, chord 2 weighs 30, and
// chords 13 and 14 weigh 10 each, for 100 in all.
const int firstChordNumbers[4] = {1, 2, 13, 14};
const int firstChordWeights[4] = {50, 30, 10, 10};

} // namespace harchordchoice_detail

using namespace harchordchoice_detail;

// ---- the placement rules ------------------------------------------------------------------------

bool THar_Generator::ruleChord30To2(const THar_ProgChord *previous, const THar_DBChord *chord) const
{
    // Only the step from chord 30 to chord 2 is refused. Any null side passes.
    return !(previous && previous->dbChord && previous->dbChord->chordNum == 30 && chord && chord->chordNum == 2);
}

// A slot without marks accepts any chord. Otherwise at least one valid construction of the chord
// must fit all of the slot's marks.
bool THar_Generator::ruleMarksFit(const THar_ProgChord *slot, const THar_DBChord *chord) const
{
    if (!slot || slot->vlMarks.isEmpty())
        return true;
    if (!chord)
        return false;
    for (const THar_DBConstruction *c : chord->constructions)
        if (c->valid && constructionFitsMarks(slot->vlMarks, chord, c))
            return true;
    return false;
}

// Groups 1..5 index the percentages 0..4. A group counts as allowed when its percentage is above
// zero.
bool THar_Generator::groupAllowedAfter(THar_ProgressLog &log, const THar_DBChord *chord, int fromGroup, int toGroup) const
{
    if (toGroup < 1 || toGroup > 5)
        return false;
    return groupPercentages(log, chord, fromGroup)[size_t(toGroup - 1)] > 0;
}

bool THar_Generator::ruleNextGroup(THar_ProgressLog &log, const THar_ProgChord *next, const THar_DBChord *chord) const
{
    if (!next || next->group <= 0)
        return true;
    // The test uses the chord's first group, whatever group it is being placed in.
    return chord && groupAllowedAfter(log, chord, chord->groups[0], next->group);
}

// Applies only when the previous chord is in group 2 and the new one is not. A leading note in the
// previous bass must move to a tonic bass. Otherwise some valid construction of the new chord must
// hold the tonic.
bool THar_Generator::ruleLeadingNote(const THar_ProgChord *previous, const THar_DBChord *chord, int group) const
{
    if (!previous || !previous->dbChord || previous->group != 2 || group == 2)
        return true;
    if (previous->dbChord->bass == THarData::leadingNote)
        return chord->bass == THarData::tonic;
    return anyValidHolds(chord, THarData::tonic);
}

bool THar_Generator::ruleSevenths(const THar_ProgChord *previous, const THar_DBChord *chord) const
{
    if (!previous || !previous->dbChord)
        return true;
    const THar_DBChord *before = previous->dbChord;
    // A new seventh in the bass needs the previous bass on the seventh or a step from it. A
    // seventh in an upper voice needs the previous chord to hold one of those three degrees in
    // some valid construction.
    if (chord->isSeventh) {
        // The new seventh is prepared, or approached by step.
        const QList<TScaDeg> near{chord->seventh, chord->seventhStepAbove, chord->seventhStepBelow};
        if (chord->bass == chord->seventh) {
            if (!near.contains(before->bass))
                return false;
        } else {
            bool found = false;
            for (const TScaDeg &d : near)
                found = found || anyValidHolds(before, d);
            if (!found)
                return false;
        }
    }
    if (before->isSeventh) {
        // The previous seventh is held or resolved.
        if (before->bass == before->seventh)
            return chord->bass == before->seventhStepBelow || chord->bass == before->bass;
        return anyValidHolds(chord, before->seventh) || anyValidHolds(chord, before->seventhStepBelow);
    }
    return true;
}

bool THar_Generator::ruleNoRepeatedPair(const THar_History &history, const THar_DBChord *chord) const
{
    if (vocab && vocab->allowRepeatPairs)
        return true;
    const THar_ProgChord *previous = history[0];
    const THar_ProgChord *twoBack = history[1];
    const THar_ProgChord *threeBack = history[2];
    if (!previous || !twoBack || !threeBack || !previous->dbChord || !twoBack->dbChord || !threeBack->dbChord)
        return true;
    // Refuses an A B A B run. For example, with chords 5, 1, 5 going back from three slots to one,
    // a candidate 1 is refused. The rule needs all three earlier slots to hold chords.
    return !(chord->chordNum == twoBack->dbChord->chordNum && previous->dbChord->chordNum == threeBack->dbChord->chordNum);
}

bool THar_Generator::ruleGroupRun(const THar_History &history, int group) const
{
    // Passes as soon as one of the last three slots is missing or in another group. Only a fourth
    // chord in a row of the same group is refused.
    for (int i = 0; i < 3; ++i)
        if (!history[size_t(i)] || history[size_t(i)]->group != group)
            return true;
    return false;
}

bool THar_Generator::ruleFitsNext(const THar_DBChord *chord, int group, const THar_ProgChord *next) const
{
    if (!next || !next->dbChord || !chord)
        return true;
    // The new chord stands before the next one as a previous chord would.
    THar_ProgChord before;
    before.dbChord = const_cast<THar_DBChord *>(chord);
    before.group = group;
    return chord->pairAllowed(next->dbChord, tonality()) && ruleChord30To2(&before, next->dbChord)
           && ruleLeadingNote(&before, next->dbChord, next->group) && ruleSevenths(&before, next->dbChord);
}

bool THar_Generator::canPlaceChord(THar_ProgressLog &log, const THar_Position &pos, const THar_DBChord *chord, int group)
{
    const THar_ProgChord *slot = slotAt(pos);
    if (!slot || !chord)
        return false;
    const THar_History history = previousSlots(pos);
    const THar_ProgChord *previous = history[0];
    const THar_ProgChord *next = slotAfter(pos);
    // The rules run in this order and stop at the first failure. A null slot or chord fails before
    // any rule runs.
    return ruleChord30To2(previous, chord) && ruleMarksFit(slot, chord) && ruleNextGroup(log, next, chord)
           && ruleLeadingNote(previous, chord, group) && ruleSevenths(previous, chord)
           && ruleNoRepeatedPair(history, chord) && ruleGroupRun(history, group) && ruleFitsNext(chord, group, next);
}

// ---- group percentages ----------------------------------------------------------------------------

std::array<int, 5> THar_Generator::groupPercentages(THar_ProgressLog &log, const THar_DBChord *chord, int group) const
{
    // Zero-initialised, so a chord without a percentage row, or an unusable combination of active
    // groups, gives all zeros and allows no following group.
    std::array<int, 5> out{};
    const THar_GroupPercentages *row = chord ? chord->groupPercentagesFor(group) : nullptr;
    if (!row) {
        log.lines << QStringLiteral("0 chord group records for chord %1 in group %2.").arg(chord ? chord->chordNum : 0).arg(group)
                         + QStringLiteral("This problably means that the chord isn't represented in "
                                          "C_CHOPRO_CHORD_GROUP_PERC.  This may be ok, but the chord shouldn't then be "
                                          "marked standalone");
        return out;
    }
    if (!row->percentagesFor(activeGroups, out)) {
        QString flags;
        for (bool active : activeGroups)
            flags += QString::number(active ? 1 : 0) + QLatin1Char(' ');
        log.lines << QStringLiteral("Strange combination of chord groups! ") + flags;
        out.fill(0);
    }
    return out;
}

QList<int> THar_Generator::groupWeights(THar_ProgressLog &log, const THar_DBChord *chord, int group) const
{
    const std::array<int, 5> p = groupPercentages(log, chord, group);
    return QList<int>{p[0], p[1], p[2], p[3], p[4]};
}

// With no previous chord the draw returns group 1. An advanced draw adds 50 to each group that is
// already allowed and has advanced chords. For example, 60,40,0,0,0 with advanced chords only in
// group 2 becomes 60,90,0,0,0. A negative pick yields a group below 1, which randomGroupChord
// rejects.
int THar_Generator::chooseChordGroup(THar_ProgressLog &log, const THar_ProgChord *previous, bool advancedDraw)
{
    if (!previous || !previous->dbChord)
        return 1;
    QList<int> weights = groupWeights(log, previous->dbChord, previous->group);
    if (advancedDraw)
        for (int g = 0; g < 5; ++g)
            if (weights[g] > 0 && !groupAdvancedChords[size_t(g)].isEmpty())
                weights[g] += 50;
    return weightedPick(weights) + 1;
}

THar_DBChord *THar_Generator::randomGroupChord(int group, bool advanced) const
{
    if (group < 1 || group > 5)
        return nullptr;
    const THar_DBChordList &list = advanced ? groupAdvancedChords[size_t(group - 1)] : groupChords[size_t(group - 1)];
    return list.isEmpty() ? nullptr : list.at(randomInt(list.count()));
}

bool THar_Generator::hasAdvancedChord() const
{
    // True as soon as any placed slot holds an advanced chord.
    for (const THar_Bar *b : bars)
        for (const THar_ProgChord *slot : *b)
            if (slot->dbChord && slot->dbChord->advanced)
                return true;
    return false;
}

// ---- sequences ------------------------------------------------------------------------------------

const THar_Sequence *THar_Generator::chooseSequence(int chordNum, int freeSlots, int group, const THar_Position &pos,
                                                    int previousStrength, int currentStrength) const
{
    QList<const THar_Sequence *> fitting;
    for (const THar_Sequence *s : sequences) {
        if (s->chords.isEmpty())
            continue;
        // A sequence marked for both strong and weak starts fits anywhere. A strong-only sequence
        // needs the previous beat weaker than the current one, and a weak-only sequence needs it
        // at least as strong. For example, previous strength 5 and current 3 allow only weak or
        // both.
        const bool beatFits = (s->startBeatStrong && s->startBeatWeak)
                              || (s->startBeatStrong && previousStrength < currentStrength)
                              || (s->startBeatWeak && previousStrength >= currentStrength);
        if (!beatFits)
            continue;
        const THar_DBChord *first = s->chords.at(0);
        const int index = s->chordGroupIndexes.value(0, 0);
        // The first chord must match both the number and the group; chordGroupIndexes[0] set to 1
        // selects the chord's second group.
        if (first->chordNum != chordNum || first->groups[index == 1 ? 1 : 0] != group)
            continue;
        if (s->chords.count() > freeSlots)
            continue;
        const int before = s->voiceLeadings.maxBefore;
        const int after = s->voiceLeadings.maxAfter;
        // Voice leadings may reach up to maxBefore slots before the start and maxAfter slots past
        // the last chord, so both ends must exist.
        if (before > 0 && walk(pos, -before).isNone())
            continue;
        if (walk(pos, s->chords.count() - 1 + after).isNone())
            continue;
        fitting << s;
    }
    return fitting.isEmpty() ? nullptr : fitting.at(randomInt(fitting.size()));
}

// Each voice-leading line gets a new markCounter id and starts `line->position` slots from pos.
// Each note other than -1 becomes a mark on its slot and is recorded in the journal. The method
// stops with false on duplicate mark voices, more than three marks, or a placed chord that has no
// valid construction holding its bass and every mark. Marks already added stay until the caller
// rolls back.
bool THar_Generator::placeSequenceVoiceLeading(THar_ProgressLog &log, const THar_Sequence *sequence,
                                               const THar_Position &pos, THar_PlacementJournal &journal,
                                               bool endsProgression)
{
    const int chordCount = sequence->chords.count();
    for (const THar_VoiceLeading *line : sequence->voiceLeadings) {
        ++markCounter;
        THar_Position at = walk(pos, line->position);
        if (at.isNone()) {
            if (log.enabled)
                log.write(QStringLiteral("Somehow we're trying to put voiceleading into a spot that doesn't have a "
                                         "chord.  chooseSequence has stuffed up!"));
            return false;
        }
        for (int k = 0; k < line->notes.size(); ++k) {
            const int sequenceIndex = line->position + k;
            // When the sequence ends the progression, notes beyond its chords are dropped instead
            // of spilling past the end.
            if (endsProgression && sequenceIndex >= chordCount)
                break;
            THar_ProgChord *slot = slotAt(at);
            if (!slot) {
                if (log.enabled)
                    log.write(QStringLiteral("Somehow we're trying to put voiceleading into a spot that doesn't have "
                                             "a chord.  chooseSequence has stuffed up!"));
                return false;
            }
            const TScaDeg &degree = line->notes.at(k);
            if (degree.scaleDegree != -1) {
                auto *mark = new THar_VLMark;
                mark->degree = degree;
                mark->line = line;
                mark->voice = line->voice;
                mark->chosenVoice = -1;
                mark->sequence = sequence;
                mark->id = markCounter;
                slot->vlMarks.append(mark);
                journal.marks << THar_PlacementJournal::MarkEntry{slot, mark->id};
            }
            if (hasDuplicateMarkVoices(slot->vlMarks) || slot->vlMarks.count() > 3)
                return false;
            if (slot->dbChord) {
                QList<TScaDeg> degrees{slot->dbChord->bass};
                for (const THar_VLMark *m : slot->vlMarks)
                    degrees << m->degree;
                if (!slot->dbChord->constructions.anyValidContainsAll(degrees))
                    return false;
            }
            at = nextPosition(at);
        }
    }
    return true;
}

bool THar_Generator::insertAndCheckSequence(THar_ProgressLog &log, const THar_Position &pos,
                                            const THar_Sequence *sequence, int group, THar_PlacementJournal &journal,
                                            bool fixed, bool endsProgression)
{
    // The journal sizes at entry let fail() undo only what this call adds.
    const int keptPositions = journal.positions.size();
    const int keptMarks = journal.marks.size();
    auto fail = [&] {
        rollBack(journal, keptPositions, keptMarks);
        return false;
    };
    if (!sequence || sequence->chords.isEmpty())
        return false;
    // A sequence only goes into empty slots; it never replaces a chord already placed.
    THar_Position at = pos;
    // This check writes nothing, so its false returns need no rollback.
    for (int j = 0; j < sequence->chords.count(); ++j) {
        const THar_ProgChord *slot = slotAt(at);
        if (!slot || slot->dbChord)
            return false;
        at = nextPosition(at);
    }
    if (!placeSequenceVoiceLeading(log, sequence, pos, journal, endsProgression))
        return fail();
    if (!canPlaceChord(log, pos, sequence->chords.at(0), group))
        return fail();
    const int last = sequence->chords.count() - 1;
    const THar_Position end = walk(pos, last);
    const THar_DBChord *lastChord = sequence->chords.at(last);
    // The last chord is checked with either of its groups as a cheap early rejection. The loop
    // below checks it again with its indexed group.
    if (!canPlaceChord(log, end, lastChord, lastChord->groups[0]) && !canPlaceChord(log, end, lastChord, lastChord->groups[1]))
        return fail();
    at = pos;
    // Chords are checked and written one by one, so each check already sees the chords placed
    // before it in the sequence.
    for (int j = 0; j <= last; ++j) {
        THar_DBChord *chord = sequence->chords.at(j);
        const int index = sequence->chordGroupIndexes.value(j, 0);
        const int chordGroup = chord->groups[index == 1 ? 1 : 0];
        if (!canPlaceChord(log, at, chord, chordGroup))
            return fail();
        THar_ProgChord *slot = slotAt(at);
        slot->dbChord = chord;
        slot->group = chordGroup;
        journal.positions << at;
        slot->sequence = sequence;
        slot->sequenceFirst = j == 0;
        slot->sequenceLast = j == last;
        slot->fixed = fixed;
        at = nextPosition(at);
    }
    return true;
}

// Undoes journal entries beyond the kept counts, newest first. Positions are cleared by
// clearChord, and each mark is found on its slot by id and removed from the list.
void THar_Generator::rollBack(THar_PlacementJournal &journal, int positionsToKeep, int marksToKeep)
{
    while (journal.positions.size() > positionsToKeep) {
        if (THar_ProgChord *slot = slotAt(journal.positions.takeLast()))
            slot->clearChord();
    }
    while (journal.marks.size() > marksToKeep) {
        const THar_PlacementJournal::MarkEntry entry = journal.marks.takeLast();
        THar_VLMarkList &marks = entry.slot->vlMarks;
        for (int i = marks.count() - 1; i >= 0; --i)
            if (marks.at(i)->id == entry.id) {
                marks.removeAt(i);
                break;
            }
    }
}

void THar_Generator::setChordAt(const THar_Position &pos, THar_DBChord *chord, int group, THar_PlacementJournal &journal)
{
    THar_ProgChord *slot = slotAt(pos);
    if (!slot)
        return;
    slot->dbChord = chord;
    slot->group = group;
    journal.positions << pos;
}

// ---- choosing -------------------------------------------------------------------------------------

bool THar_Generator::chooseFirstChord(THar_ProgressLog &log)
{
    // A first slot already filled by a sequence is kept as it is.
    THar_ProgChord *slot = slotAt(THar_Position(1, 1));
    if (!slot)
        return false;
    if (slot->sequence)
        return true;
    slot->dbChord = nullptr;
    // Drawing by weight until a number of the chord list comes up is a weighted choice among the
    // numbers the list has.
    // A chord already standing after the opening one (a cadence of a short progression) must be able
    // to follow it.
    const THar_ProgChord *next = slotAfter(THar_Position(1, 1));
    QList<int> weights;
    for (int i = 0; i < 4; ++i) {
        const THar_DBChord *c = allChords.find(firstChordNumbers[i]);
        // Chords that are absent from the list or cannot stand before the next chord get weight 0.
        // For example, if chord 2 fails, the weights 50,0,10,10 give chord 1 a 50 in 70 chance.
        weights << (c && ruleFitsNext(c, c->groups[0], next) ? firstChordWeights[i] : 0);
    }
    const int pick = weightedPick(weights);
    if (pick < 0) {
        if (log.enabled)
            log.write(QStringLiteral("None of the opening chords 1, 2, 13 and 14 is in the chord list and fits before the next chord"));
        return false;
    }
    THar_DBChord *chord = allChords.find(firstChordNumbers[pick]);
    slot->dbChord = chord;
    slot->group = chord->groups[0];
    return true;
}

bool THar_Generator::chooseChords(THar_ProgressLog &log)
{
    // Phrases are numbered from 1, and phrases.at(c - 1) is phrase c.
    const int n = phrases.count();
    bool ok = n > 0 && chooseFirstChord(log);
    if (ok) {
        int c = 1;
        bool done = false;
        // The loop allows at most 2n phrase calls in all; for example, 3 phrases give 6. It
        // succeeds only when phrase n is completed.
        for (int attempt = 0; attempt < 2 * n && !done; ++attempt) {
            if (chooseChord(log, c)) {
                if (c == n)
                    done = true;
                else
                    ++c;
                continue;
            }
            if (budgetExhausted())
                break;
            // The failed phrase's chords are cleared and the walk steps back one phrase. On
            // returning to phrase 1 the opening chord is drawn again.
            clearChordsBetween(phrases.at(c - 1));
            c = qMax(1, c - 1);
            if (c == 1 && attempt + 1 < 2 * n && !chooseFirstChord(log))
                break;
        }
        ok = done;
    }
    if ((log.enabled && !ok) || log.isTracing())
        log.write(chordsText());
    return ok;
}

// Walks the slots from the phrase start up to and including its end, filling each empty slot. The
// anacrusis slot (the second slot of phrase 1) is left empty. Every placement goes into a local
// journal, so a failure can undo all of this call's work.
bool THar_Generator::chooseChord(THar_ProgressLog &log, int phraseNumber)
{
    const THar_PlacedPhrase *phrase = phrases.value(phraseNumber - 1);
    if (!phrase)
        return false;
    const THar_Position stop = nextPosition(phrase->end);
    THar_PlacementJournal journal;
    int restarts = 0;
    THar_Position pos = phrase->start;
    while (!pos.isNone() && pos != stop) {
        THar_ProgChord *slot = slotAt(pos);
        if (!slot)
            break;
        const bool anacrusisSlot = params.anacrusis && phraseNumber == 1 && pos == nextPosition(phrase->start);
        if (slot->dbChord || anacrusisSlot) {
            pos = nextPosition(pos);
            continue;
        }
        const THar_Position previousPos = previousPosition(pos);
        const THar_ProgChord *previous = slotAt(previousPos);
        if (previous && (previous->group < 1 || previous->group > 5 || !activeGroups[size_t(previous->group - 1)])) {
            if (log.enabled)
                log.write(QStringLiteral("  *** Position: %1, %2 - Previous chord has group %3 not in chord_groups")
                              .arg(previousPos.bar)
                              .arg(previousPos.chord)
                              .arg(previous->group));
            return false;
        }
        // A missing previous slot counts as strength 5 in the beat comparisons.
        const int previousStrength = previous ? previous->beatStrength : 5;
        // Counts this slot plus the chordless slots after it up to the stop. It limits the length
        // of a sequence.
        const int freeSlots = 1 + countChordlessBetween(pos, stop);
        const THar_ProgChord *next = slotAfter(pos);
        const bool nextCounts = next && next->dbChord;
        const int nextStrength = nextCounts ? next->beatStrength : 0;
        const bool nextStronger = nextCounts && slot->beatStrength < nextStrength;

        bool placed = false;
        for (int attempt = 0; attempt < 100 && !placed; ++attempt) {
            // When the step budget runs out, everything placed in this phrase is undone before
            // failing.
            if (!spendSteps(log)) {
                rollBack(journal, 0, 0);
                return false;
            }
            const bool advancedDraw = params.advanced && randomPercent(10);
            const int group = chooseChordGroup(log, previous, advancedDraw);
            const bool fromAdvanced = advancedDraw && group >= 1 && group <= 5
                                      && !groupAdvancedChords[size_t(group - 1)].isEmpty();
            THar_DBChord *chord = randomGroupChord(group, fromAdvanced);
            if (!chord)
                continue;
            const THar_DBChord *before = previous ? previous->dbChord : nullptr;
            // A repeat is refused across a step from a weaker beat to a stronger one, and again
            // before a stronger next chord.
            if (before && previousStrength < slot->beatStrength && before->noRepeatWith(chord))
                continue;
            if (before && !before->pairAllowed(chord, tonality()))
                continue;
            if (nextStronger && chord->noRepeatWith(next->dbChord))
                continue;
            // A chord that starts a sequence and is not standalone is only tried through a
            // sequence. A standalone one takes that path half the time. Either way, a failed
            // sequence uses up the draw without placing the chord alone.
            if (chord->sequenceStart && (!chord->standalone || randomBool())) {
                const THar_Sequence *s = chooseSequence(chord->chordNum, freeSlots, group, pos, previousStrength, slot->beatStrength);
                if (s && insertAndCheckSequence(log, pos, s, group, journal, false, false))
                    placed = true;
                continue;
            }
            if (canPlaceChord(log, pos, chord, group)) {
                setChordAt(pos, chord, group, journal);
                placed = true;
            }
        }
        if (placed) {
            pos = nextPosition(pos);
            continue;
        }
        // When none of the up to 100 draws fits and nothing has been placed yet, the phrase fails
        // at once. Otherwise the walk restarts from the first journaled slot after undoing
        // everything, up to 100 times.
        if (journal.positions.isEmpty())
            return false;
        if (++restarts >= 100)
            break;
        pos = journal.positions.first();
        rollBack(journal, 0, 0);
    }
    // Success means the walk reached the stop. Ending on a missing slot or on the restart limit
    // undoes the phrase.
    if (pos == stop)
        return true;
    rollBack(journal, 0, 0);
    return false;
}
