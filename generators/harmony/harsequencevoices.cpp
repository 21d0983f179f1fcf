// Sequence voice leading before the voices are written: the constructions that can carry each slot's
// marks, and a voice for every line that leaves its voice open (the same voice on all its slots).
#include "generators/harmony/hargenerator.h"

#include "core/random.h"

// ---- checks on marks --------------------------------------------------------------------------------

bool constructionFitsMarks(const THar_VLMarkList &marks, const THar_DBChord *chord,
                           const THar_DBConstruction *construction)
{
    // A construction fits when its voice holding the chord's bass is reserved first and then each
    // mark, in list order, is matched to a further unused voice holding the mark's degree. A null
    // chord or construction, a bass the construction lacks, or any unmatched mark gives false.
    // Which voice a mark names is not checked here, only that the degrees can be spread over
    // distinct voices.
    if (!chord || !construction)
        return false;
    // One flag per voice index 0 to 3, so two marks never claim the same voice of the
    // construction.
    bool used[4] = {false, false, false, false};
    const int bassVoice = construction->indexOf(chord->bass);
    if (bassVoice < 0)
        return false;
    used[bassVoice] = true;
    for (const THar_VLMark *m : marks) {
        const int v = construction->indexOfUnused(m->degree, used);
        if (v < 0)
            return false;
        used[v] = true;
    }
    return true;
}

bool hasDuplicateMarkVoices(const THar_VLMarkList &marks)
{
    // Voice 0 starts taken, so a mark aimed at voice 0 counts as a clash. Marks whose voice is
    // outside 0 to 3, such as -1 for none chosen yet, are skipped. Example: targets 2, -1, 3, 2
    // give true at the fourth mark.
    bool taken[4] = {true, false, false, false};
    for (const THar_VLMark *m : marks) {
        const int v = m->targetVoice();
        if (v < 0 || v > 3)
            continue;
        if (taken[v])
            return true;
        taken[v] = true;
    }
    return false;
}

// Returns true when giving `mark` this voice would make two marks of the list name the same voice.
// The trial voice is set only for the check, and chosenVoice is put back to -1 afterwards,
// whatever it held before.
bool tryMarkVoice(const THar_VLMarkList &marks, THar_VLMark *mark, int voice)
{
    mark->chosenVoice = voice;
    const bool clash = hasDuplicateMarkVoices(marks);
    mark->chosenVoice = -1;
    return clash;
}

// Gives the first mark with this id, or nullptr when none has it.
THar_VLMark *findVLMark(const THar_VLMarkList &marks, int id)
{
    for (THar_VLMark *m : marks)
        if (m->id == id)
            return m;
    return nullptr;
}

// The wrapper ends up holding the same mark pointers as `marks`, in the same order.
void copyMarks(const THar_VLMarkList &marks, THar_VLMarkList &wrapper)
{
    wrapper.clear();
    for (THar_VLMark *m : marks)
        wrapper.append(m);
}

// Every mark with the id is reset, not just the first.
void clearChosenVoice(THar_VLMarkList &marks, int id)
{
    for (THar_VLMark *m : marks)
        if (m->id == id)
            m->chosenVoice = -1;
}

bool hasMarkFor(const THar_VLMarkList &marks, int voice, const TScaDeg &degree)
{
    for (const THar_VLMark *m : marks)
        if (m->targetVoice() == voice && m->degree == degree)
            return true;
    return false;
}

// ---- restricting constructions ----------------------------------------------------------------------

void THar_Generator::restrictConstructions(THar_ProgressLog &log)
{
    // Each slot's vlConstructions is rebuilt from scratch. It is cleared first, so a slot without
    // marks or without a chord ends up with an empty list. It is then filled with the chord's
    // constructions that fit the slot's marks.
    for (int b = 0; b < bars.count(); ++b) {
        for (int c = 0; c < bars.at(b)->count(); ++c) {
            THar_ProgChord *slot = bars.at(b)->at(c);
            slot->vlConstructions.clearAndRefer();
            if (slot->vlMarks.isEmpty() || !slot->dbChord)
                continue;
            for (THar_DBConstruction *construction : slot->dbChord->constructions)
                if (constructionFitsMarks(slot->vlMarks, slot->dbChord, construction))
                    slot->vlConstructions.append(construction);
            // The report is written only when no construction fits and logging is on.
            if (!slot->vlConstructions.isEmpty() || !log.enabled)
                continue;
            QString degrees, ids, sequenceNumbers;
            for (const THar_VLMark *m : slot->vlMarks) {
                degrees += QString::number(m->degree.scaleDegree) + QLatin1Char(' ');
                ids += QString::number(m->id) + QLatin1Char(' ');
                // A mark without a sequence is shown as sequence 0.
                sequenceNumbers += QString::number(m->sequence ? m->sequence->sequenceNum : 0) + QLatin1Char(' ');
            }
            QString line = QStringLiteral("B%1C%2 - chord number %3 has no constructions that will work with the "
                                          "overlaid voiceleading - MUST be bug in generation code (check canPlaceChord)")
                               .arg(b + 1)
                               .arg(c + 1)
                               .arg(slot->dbChord->chordNum)
                           + QStringLiteral("VL Scadegs ") + degrees + QStringLiteral(" - VL ID Numbers: ") + ids
                           + QStringLiteral(" - Sequences: ") + sequenceNumbers;
            if (slot->sequence)
                line += QStringLiteral("\nSequence: %1").arg(slot->sequence->sequenceNum);
            log.write(line);
        }
    }
}

// ---- choosing voices for open lines -----------------------------------------------------------------

bool THar_Generator::placeSequenceVoices(THar_ProgressLog &log)
{
    // Slots are handled in order, and the first slot that fails ends the whole placement, so later
    // slots keep their open marks.
    for (int b = 0; b < bars.count(); ++b) {
        for (int c = 0; c < bars.at(b)->count(); ++c) {
            THar_ProgChord *slot = bars.at(b)->at(c);
            const int markCount = slot->vlMarks.count();
            if (markCount == 0)
                continue;
            // Marks may only use voices 1 to 3, since voice 0 is always taken below, so a slot
            // with four or more marks can never be placed.
            if (markCount > 3) {
                if (log.enabled)
                    log.write(QStringLiteral("Too much voiceleading - %1! bar %2 chord %3  ").arg(markCount).arg(b + 1).arg(c + 1));
                return false;
            }
            // Holds up to five slots after this one, null past the end of the progression. The
            // 1-based position passed is this slot's own.
            const std::array<THar_ProgChord *, 5> window = nextSlots(THar_Position(b + 1, c + 1));
            // Voice 0 and every voice already named by a mark of this slot start taken.
            bool taken[4] = {true, false, false, false};
            for (const THar_VLMark *m : slot->vlMarks) {
                const int v = m->targetVoice();
                if (v >= 0 && v <= 3)
                    taken[v] = true;
            }
            // The placement stops after a slot whose last open mark found no voice.
            bool gaveUp = false;
            for (int i = 0; i < markCount; ++i) {
                THar_VLMark *mark = slot->vlMarks.at(i);
                if (mark->targetVoice() >= 0)
                    continue;
                bool chosen = false;
                // Allows up to 20 random draws per open mark. The candidate list is the same on
                // every draw, so a voice that clashed later on can be drawn again.
                for (int tryNumber = 0; tryNumber < 20 && !chosen; ++tryNumber) {
                    // A free voice that names no voice twice in this slot, drawn uniformly.
                    QList<int> free;
                    for (int v = 1; v < 4; ++v)
                        if (!taken[v] && !tryMarkVoice(slot->vlMarks, mark, v))
                            free << v;
                    if (free.isEmpty())
                        break;
                    const int voice = free.at(randomInt(free.size()));
                    bool clash = false;
                    // The same mark (same id) in the following slots must also take this voice
                    // without a clash. The walk stops at the first later slot that lacks the mark,
                    // so only the unbroken run right after this slot is checked.
                    for (THar_ProgChord *later : window) {
                        if (!later)
                            break;
                        THar_VLMark *same = findVLMark(later->vlMarks, mark->id);
                        if (!same)
                            break;
                        if (tryMarkVoice(later->vlMarks, same, voice)) {
                            clash = true;
                            break;
                        }
                    }
                    if (clash)
                        continue;
                    // The voice is given to the mark and to its copies over that same unbroken
                    // run, so a line keeps one voice on all its slots.
                    mark->chosenVoice = voice;
                    for (THar_ProgChord *later : window) {
                        if (!later)
                            break;
                        THar_VLMark *same = findVLMark(later->vlMarks, mark->id);
                        if (!same)
                            break;
                        same->chosenVoice = voice;
                    }
                    taken[voice] = true;
                    chosen = true;
                }
                gaveUp = !chosen;
                if (!chosen) {
                    // The mark index written to the log is zero-based.
                    if (log.enabled)
                        log.write(QStringLiteral("Couldn't complete voice placement - bar %1 chord %2 voiceleading %3 sequence %4")
                                      .arg(b + 1)
                                      .arg(c + 1)
                                      .arg(i)
                                      .arg(mark->sequence ? mark->sequence->sequenceNum : 0));
                }
            }
            // A duplicate here is only reported; it does not make the placement fail.
            if (hasDuplicateMarkVoices(slot->vlMarks) && log.enabled)
                log.write(QStringLiteral("Conflict when allocating voices!"));
            if (gaveUp)
                return false;
        }
    }
    // A last pass over all slots reports marks that still have no voice, without changing the
    // result.
    for (int b = 0; b < bars.count(); ++b)
        for (int c = 0; c < bars.at(b)->count(); ++c) {
            const THar_VLMarkList &marks = bars.at(b)->at(c)->vlMarks;
            for (int i = 0; i < marks.count(); ++i)
                if (marks.at(i)->targetVoice() < 0 && log.enabled)
                    log.write(QStringLiteral("Bar %1 Chord %2 VL %3 - No voice chosen (chosenVoice = -1)").arg(b + 1).arg(c + 1).arg(i));
        }
    return true;
}
