/*
 * Random rhythms are built here bar by bar from the stored rhythm fragments. generate selects
 * candidate choices for the time signature, allowed durations, syncopation and tuplet selection,
 * then resolves the beat grouping. It fills every bar group by group with random candidates,
 * retrying the whole rhythm up to maxTries times until each bar fills exactly and checkResult
 * accepts it. Each bar is kept at the same index in bars as notes and in barChoices as the choices
 * used, every note carrying the position of its choice. Variation relies on this to replace one
 * choice or regenerate a bar while keeping assigned pitches.
 */
#include "generators/rhythmgenerator.h"

#include "core/random.h"
#include "soundmidi/notelistqueries.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/rhythmletters.h"
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"
#include "theory/musichelpers.h"
#include "theory/timesig.h"

namespace rhythmgen_detail {

bool beginsWithRest(const TRhythmFragment *f)
{
    // A fragment without notes does not begin with a rest.
    return !f->notes.isEmpty() && f->notes.first().isRest();
}

bool sameTupletUnit(int a, int b)
{
    // Tuplet units of 0 or below on both sides count as the same, so a note without a unit matches
    // an allowed duration without one.
    return a == b || (a <= 0 && b <= 0);
}

// Three eighths in the time of two, whichever way the rhythm letters spell them ("TTT" or "T8:3:2 ").
bool hasEighthTriplet(const TRhythmFragment *f)
{
    for (const TMidiPlayNote &n : f->notes)
        if (n.tupletBase == 8 && n.tupletLeft == 3 && n.tupletRight == 2)
            return true;
    return false;
}

} // namespace rhythmgen_detail

using namespace rhythmgen_detail;

TRhythmGenerator::TRhythmGenerator() = default;

TRhythmGenerator::~TRhythmGenerator() = default;

void TRhythmGenerator::clear()
{
    // barChoices is emptied before candidates because its lists point at candidates' choices.
    barChoices.clear();
    tupletCandidates.clear();
    replacementChoices.clear();
    candidates.clear();
    trace.clear();
    bars.clear();
}

bool TRhythmGenerator::usesCompoundColumns() const
{
    // 6/4 is read with the simple columns.
    return TTimeSigData::instance().item(timeSig).compound && timeSig != TTimeSigClass::ts64;
}

bool TRhythmGenerator::allNotesAllowed(const TMidiPlayNoteList &notes) const
{
    // Notes with a callBack are passed over. Every other note needs an allowed duration equal in
    // value, dot, rest, tuplet ratio and unit, so with no durations any such note fails.
    for (const TMidiPlayNote &n : notes) {
        if (n.callBack)
            continue;
        bool found = false;
        for (const TDuration &d : durations) {
            if (d.duration == n.duration && d.dotted == n.dotted && d.rest == n.rest && d.tupletLeft == n.tupletLeft
                && d.tupletRight == n.tupletRight && sameTupletUnit(d.tupletBase, n.tupletBase)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

void TRhythmGenerator::selectFragments(bool useSelection)
{
    clear();
    const TTimeSigItem &item = TTimeSigData::instance().item(timeSig);
    const bool compound = usesCompoundColumns();
    for (TRhythmFragment *f : rhythmFragments()) {
        // The length comes from the column for this meter's beat type. 0 means the fragment is
        // unusable here, and one longer than the bar never fits.
        const int length = f->length(item.beatType, compound);
        if (length <= 0 || length > item.beatCount)
            continue;
        if (f->syncopated && !syncopation)
            continue;
        // Tuplet fragments enter only through the tuplet selection, so with useSelection false
        // none do. Under a specific selection, plain fragments are not checked against the allowed
        // durations.
        if (f->hasTuplet) {
            if (!useSelection || !tupletFragmentNumbers.contains(f->number))
                continue;
        } else if (useSelection && useSpecificFragments) {
            if (!fragmentNumbers.contains(f->number))
                continue;
        } else if (!allNotesAllowed(f->notes)) {
            continue;
        }
        // Every choice starts with span 0; tuplet choices go into both lists.
        auto *choice = new TRhythmFragmentChoice(f, length, 0);
        candidates.append(choice);
        if (f->hasTuplet)
            tupletCandidates.append(choice);
    }
}

void TRhythmGenerator::selectTupletFragments()
{
    // Unlike selectFragments, bars and barChoices are not cleared, and tupletCandidates stays
    // empty.
    candidates.clear();
    tupletCandidates.clear();
    const TTimeSigItem &item = TTimeSigData::instance().item(timeSig);
    const bool compound = usesCompoundColumns();
    for (TRhythmFragment *f : rhythmFragments()) {
        if (!f->hasTuplet)
            continue;
        const int length = f->length(item.beatType, compound);
        if (length <= 0 || length > item.beatCount)
            continue;
        // In compound meter, a length of 4 or more must be a whole number of dotted beats: 6
        // stays, 4 and 5 go, and lengths 1 to 3 all stay.
        if (item.compound && length >= 4 && length % 3 != 0)
            continue;
        // Eighth-note triplets do not divide the dotted beats of x/8 meters.
        if (item.beatType == 8 && item.beatCount % 3 == 0 && hasEighthTriplet(f))
            continue;
        candidates.append(new TRhythmFragmentChoice(f, length, 0));
    }
}

void TRhythmGenerator::fragmentPlayNotes(TMidiPlayNoteList &out, int index, int noteNumber) const
{
    // The index is into candidates; an unknown index appends nothing.
    const TRhythmFragmentChoice *choice = candidates.value(index);
    if (!choice || !choice->fragment)
        return;
    TMel_NoteList bar;
    // Going through a bar and barToPlayNotes makes a single fragment play exactly as a generated
    // bar would.
    bar.appendPlayNotes(choice->fragment->notes, index);
    barToPlayNotes(out, bar, noteNumber);
}

int TRhythmGenerator::spanOf(const TRhythmFragmentChoice &choice, const QList<int> &boundaries) const
{
    const TRhythmFragment *f = choice.fragment;
    if (!f || f->unitEnds.isEmpty())
        return 0;
    // boundaries are the running sums of the groups from the current one, in beat units. k is the
    // first later group end that the choice ends on exactly.
    int k = -1;
    for (int i = 1; i < boundaries.size(); ++i)
        if (boundaries.at(i) == choice.length) {
            k = i;
            break;
        }
    if (k < 0)
        return 0;
    // A plain fragment must also have a note ending on each earlier group end, in ticks; tuplet
    // fragments skip this. With groups 2, 2, 2, boundaries are 2, 4, 6: a length-4 choice needs a
    // note end at 2 units and gets span 2, while a length-3 choice gets 0.
    if (!f->hasTuplet)
        for (int j = 0; j < k; ++j)
            if (!f->unitEnds.contains(boundaries.at(j) * ticksPerBeatUnit))
                return 0;
    return k + 1;
}

bool TRhythmGenerator::fillBar(const QList<int> &groups)
{
    // The bar's list refers to candidates' choices and owns none of them.
    auto *choices = new TRhythmFragmentChoiceList(false);
    int g = 0;
    int filled = 0;
    bool failed = false;
    QList<TRhythmFragmentChoice *> pool;
    // Each pick is random over the pool, so putting a choice in twice doubles its odds.
    auto addToPool = [&](TRhythmFragmentChoice *c) {
        pool << c;
        // Tuplet fragments get twice the chance.
        if (c->fragment->hasTuplet)
            pool << c;
    };
    if (!groups.isEmpty() && beatsPerBar > 0) {
        while (g < groups.size() && filled < beatsPerBar) {
            const int size = groups.at(g);
            QList<int> boundaries;
            int sum = 0;
            for (int i = g; i < groups.size(); ++i) {
                sum += groups.at(i);
                boundaries << sum;
            }
            pool.clear();
            for (TRhythmFragmentChoice *c : candidates) {
                // A choice either fits in the current group or exactly covers it and whole
                // following groups. span is stored on the shared choice and rewritten on every
                // pool build.
                if (c->length <= size) {
                    c->span = 0;
                    addToPool(c);
                } else if (const int span = spanOf(*c, boundaries); span > 0) {
                    c->span = span;
                    addToPool(c);
                }
            }
            // No usable choice for this group fails the whole bar.
            if (pool.isEmpty()) {
                failed = true;
                break;
            }
            TRhythmFragmentChoice *first = pool.at(randomInt(pool.size()));
            choices->append(first);
            filled += first->length;
            // With groups 3, 3 in a 6-beat bar, a first pick of length 2 leaves 1, filled by a
            // length-1 fragment before the next group starts.
            int remaining = size - first->length;
            // A spanning first pick covers its groups entirely, so g skips all of them. A pick
            // that ends the group exactly leaves remaining 0 and moves to the next group.
            if (remaining < 0) {
                g += first->span;
                continue;
            }
            // The rest of the group: fragments that fit and do not begin with a rest.
            while (remaining > 0) {
                pool.clear();
                // Only the first pick of a group may begin with a rest.
                for (TRhythmFragmentChoice *c : candidates)
                    if (c->length <= remaining && !beginsWithRest(c->fragment))
                        addToPool(c);
                if (pool.isEmpty()) {
                    failed = true;
                    break;
                }
                TRhythmFragmentChoice *next = pool.at(randomInt(pool.size()));
                choices->append(next);
                filled += next->length;
                remaining -= next->length;
            }
            if (failed)
                break;
            ++g;
        }
    }
    // Only a bar whose picks add up to exactly beatsPerBar is kept; otherwise its choices are
    // discarded.
    if (failed || filled != beatsPerBar) {
        delete choices;
        return false;
    }
    auto *bar = new TMel_NoteList;
    // Each note is tagged with its choice's position in the bar, which replaceChoice uses to find
    // the notes of one choice.
    for (int i = 0; i < choices->count(); ++i)
        bar->appendPlayNotes(choices->at(i)->fragment->notes, i);
    bars.append(bar);
    barChoices.append(choices);
    return true;
}

bool TRhythmGenerator::checkResult() const
{
    // An empty bar counts as all rests, so it fails too.
    for (const TMel_NoteList *bar : bars)
        if (bar->isAllRests())
            return false;
    if (tupletFragmentNumbers.isEmpty())
        return true;
    int withTuplet = 0;
    for (const TRhythmFragmentChoiceList *choices : barChoices)
        if (choices->hasTuplet())
            ++withTuplet;
    // With tuplets selected, at least a third of the bars, rounded up, must use one: 4 bars need
    // 2, 3 bars need 1.
    return withTuplet >= (bars.count() + 2) / 3;
}

bool TRhythmGenerator::generate()
{
    selectFragments(true);
    trace.clear();
    const TTimeSigItem &item = TTimeSigData::instance().item(timeSig);
    trace += QStringLiteral("\nStart: %1 frags=%2 numBars=%3 sync=%4 tuplets=%5")
                 .arg(item.text)
                 .arg(candidates.count())
                 .arg(barCount)
                 .arg(syncopation ? 1 : 0)
                 .arg(tupletFragmentNumbers.count());
    if (candidates.isEmpty()) {
        trace += QStringLiteral("\nCouldn't find any rhythm fragments for the rhythm values specified.");
        return false;
    }
    // These members must be set before fillBar, which reads beatsPerBar and ticksPerBeatUnit;
    // toSMF passes anacrusisTicks with the notes.
    anacrusisTicks = 0;
    beatsPerBar = item.beatCount;
    ticksPerBeatUnit = item.beatTypeTicks;
    // The resolved grouping is stored back, so spannedBoundaries and regenerateBar later read the
    // same grouping.
    if (grouping.isEmpty() || grouping == QLatin1String("S"))
        grouping = item.defaultGrouping();
    QList<int> groups;
    if (!parseGrouping(groups, grouping, beatsPerBar)) {
        trace += QStringLiteral("\nCouldn't parse the beat grouping.");
        return false;
    }
    // Each attempt starts from empty bars, and a bar that cannot be filled ends the attempt at
    // once.
    for (int attempt = 1; attempt <= maxTries; ++attempt) {
        bars.clear();
        barChoices.clear();
        int calls = 0;
        bool ok = true;
        for (int b = 0; b < barCount; ++b) {
            ++calls;
            if (!fillBar(groups)) {
                ok = false;
                break;
            }
        }
        if (ok)
            ok = checkResult();
        if (ok)
            return true;
        // Only the first ten failed attempts are traced, each with the number of bars tried and
        // the choices of the bars it kept.
        if (attempt <= 10) {
            QStringList kept;
            for (const TRhythmFragmentChoiceList *choices : barChoices)
                kept << choices->text(false);
            trace += QStringLiteral("\ntries %1: %2 %3").arg(attempt).arg(calls).arg(kept.join(QStringLiteral("| ")));
        }
    }
    trace += QStringLiteral("\nCould not generate a rhythm - sorry!");
    // On failure, no partial rhythm is left behind.
    bars.clear();
    barChoices.clear();
    return false;
}

// ---- output -------------------------------------------------------------------------------------

void TRhythmGenerator::barToPlayNotes(TMidiPlayNoteList &out, const TMel_NoteList &bar, int noteNumber) const
{
    for (const TMel_Note *n : bar.items) {
        TMidiPlayNote play(n->duration);
        if (!n->isRest()) {
            // A nonzero note number plays every note at that pitch on channel 10, octave
            // noteNumber / 12 (60 gives 5). 0 plays each note's own pitch on channel 1, as set by
            // setPitches or kept through variation.
            if (noteNumber != 0) {
                int octave = 0;
                play.noteName = noteNameFromNumber(noteNumber, true, octave);
                play.octave = noteNumber / 12;
                play.noteNum = noteNumber;
                play.channel = 10;
            } else {
                play.channel = 1;
                play.setNote(n->pitch.noteName, n->pitch.octave);
            }
        }
        out.append(play);
    }
}

void TRhythmGenerator::appendPlayNotes(TMidiPlayNoteList &out, int noteNumber) const
{
    for (const TMel_NoteList *bar : bars)
        barToPlayNotes(out, *bar, noteNumber);
}

void TRhythmGenerator::barPlayNotes(TMidiPlayNoteList &out, int barIndex, int noteNumber) const
{
    // An index outside the bars appends nothing.
    if (const TMel_NoteList *bar = bars.value(barIndex))
        barToPlayNotes(out, *bar, noteNumber);
}

void TRhythmGenerator::toSMF(TSMF &file, bool countIn, bool metronome, int noteNumber, int accent, int beat) const
{
    TMidiPlayNoteList notes;
    appendPlayNotes(notes, noteNumber);
    file.setTimeSig(timeSig);
    // generate sets anacrusisTicks to 0.
    file.setNotes(notes, anacrusisTicks);
    file.setTempo(TSMF::defaultTempo);
    file.addCountInAndMetronome(metronome ? bars.count() : 0, countIn ? 1 : 0, accent, beat, true);
}

QString TRhythmGenerator::playString(int noteNumber) const
{
    TMidiPlayNoteList notes;
    appendPlayNotes(notes, noteNumber);
    return notesToPlayString(notes, true);
}

QString TRhythmGenerator::rhythmText() const
{
    TMidiPlayNoteList notes;
    // With the fixed note number 60, every non-rest note gets the same pitch, whatever setPitches
    // assigned.
    appendPlayNotes(notes, 60);
    return notesToRhythmLetters(notes);
}

QString TRhythmGenerator::noteLengthsText() const
{
    TMidiPlayNoteList notes;
    appendPlayNotes(notes, 60);
    QStringList texts;
    for (int length : distinctNoteLengths(notes))
        texts << QString::number(length);
    return texts.join(QLatin1Char(' '));
}

QString TRhythmGenerator::numberedChoicesText() const
{
    QStringList texts;
    for (const TRhythmFragmentChoiceList *choices : barChoices)
        texts << choices->text(true);
    // Bars are joined with "| ", and each bar's rhythms already end in a blank.
    return texts.join(QStringLiteral("| "));
}

void TRhythmGenerator::setPitches(const TMidiPlayNoteList &pitches)
{
    int next = 0;
    // Pitches go out in note order across all bars, rests included, so a rest uses up one entry.
    // When the pitches run out, the remaining notes keep their pitch.
    for (TMel_NoteList *bar : bars)
        for (TMel_Note *n : bar->items) {
            if (next >= pitches.size())
                return;
            const TMidiPlayNote &p = pitches.at(next++);
            n->pitch = TPitch(p.noteName, p.octave);
        }
}

// ---- variation ----------------------------------------------------------------------------------

void TRhythmGenerator::varyBars(int count)
{
    QList<int> indexes;
    for (int i = 0; i < bars.count(); ++i)
        indexes << i;
    // Bars are drawn without repeats, so a count above the number of bars varies each bar once.
    for (int varied = 0; varied < count && !indexes.isEmpty(); ++varied)
        varyBar(indexes.takeAt(randomInt(indexes.size())));
}

TRhythmFragmentChoice *TRhythmGenerator::findReplacement(const TRhythmFragmentChoice &choice, bool sameLengths,
                                                         bool dottedAllowed, int minimum, int maximum,
                                                         const QList<int> &innerBoundaries)
{
    // Emptied and made to refer, since the list only borrows choices from candidates.
    replacementChoices.clearAndRefer();
    const TRhythmFragment *r = choice.fragment;
    if (!r)
        return nullptr;
    for (TRhythmFragmentChoice *c : candidates) {
        const TRhythmFragment *f = c->fragment;
        // A replacement must have the same length, no rest and no tuplet, and a rhythm text
        // different from the choice it replaces.
        if (c->length != choice.length || f->hasRest || f->hasTuplet || f->rhythm == r->rhythm)
            continue;
        if (f->dotted && !dottedAllowed)
            continue;
        // sameLengths asks for the same list of distinct note values; otherwise only the note
        // count must lie within minimum and maximum.
        if (sameLengths ? f->noteLengths != r->noteLengths : (f->noteCount < minimum || f->noteCount > maximum))
            continue;
        bool keepsGroups = true;
        // Every inner group boundary, in ticks from the choice's start, must be a note end of the
        // replacement.
        for (int boundary : innerBoundaries)
            keepsGroups = keepsGroups && f->unitEnds.contains(boundary);
        if (!keepsGroups)
            continue;
        replacementChoices.append(c);
    }
    if (replacementChoices.isEmpty())
        return nullptr;
    return replacementChoices.at(randomInt(replacementChoices.count()));
}

QList<int> TRhythmGenerator::spannedBoundaries(int barIndex, int position) const
{
    QList<int> inner;
    const TRhythmFragmentChoiceList *choices = barChoices.value(barIndex);
    QList<int> groups;
    if (!choices || !parseGrouping(groups, grouping, beatsPerBar))
        return inner;
    // start and end are in beat units from the bar's start; position must be a valid index.
    int start = 0;
    for (int i = 0; i < position && i < choices->count(); ++i)
        start += choices->at(i)->length;
    const int end = start + choices->at(position)->length;
    int boundary = 0;
    for (int group : groups) {
        boundary += group;
        // Only group ends strictly inside the choice count, in ticks from its start: with groups
        // 3, 3, a choice from 2 to 4 yields (3 - 2) * ticksPerBeatUnit.
        if (boundary > start && boundary < end)
            inner << (boundary - start) * ticksPerBeatUnit;
    }
    return inner;
}

void TRhythmGenerator::varyBar(int barIndex)
{
    const TRhythmFragmentChoiceList *choices = barChoices.value(barIndex);
    const int longest = choices ? choices->maxLength() : 0;
    // With no choices recorded for the bar there is nothing to swap, so the whole bar is
    // regenerated.
    if (longest <= 0) {
        regenerateBar(barIndex);
        return;
    }
    TRhythmFragmentChoice *replacement = nullptr;
    int position = -1;
    // Three passes, each wider than the last: first only fragments of unequal notes.
    for (int pass = 0; pass < 3 && !replacement; ++pass) {
        // Lengths are tried shortest first, and positions of one length in random order. position
        // keeps the one last tried, which is the one replaced.
        for (int length = 1; length <= longest && !replacement; ++length) {
            QList<int> positions;
            for (int i = 0; i < choices->count(); ++i) {
                const TRhythmFragmentChoice *c = choices->at(i);
                if (c->length == length && (pass > 0 || !c->fragment->equalNotes))
                    positions << i;
            }
            while (!positions.isEmpty() && !replacement) {
                position = positions.takeAt(randomInt(positions.size()));
                const TRhythmFragmentChoice &c = *choices->at(position);
                const int k = c.fragment->noteCount;
                // A choice that spans beat groups is replaced only by one that keeps their boundaries.
                const QList<int> inner = spannedBoundaries(barIndex, position);
                if (pass == 0) {
                    // A dotted choice first looks for an undotted one with the same number of
                    // notes, then for one with the same note values.
                    if (c.fragment->rhythm.contains(QLatin1Char('.')))
                        replacement = findReplacement(c, false, false, k, k, inner);
                    if (!replacement)
                        replacement = findReplacement(c, true, true, k, k, inner);
                } else if (pass == 1) {
                    // Pass 1 allows any note values with the same count. Pass 2 widens the count
                    // by two each way, at least 1, so 3 notes allow 1 to 5.
                    replacement = findReplacement(c, false, true, k, k, inner);
                } else {
                    replacement = findReplacement(c, false, true, qMax(1, k - 2), k + 2, inner);
                }
            }
        }
    }
    if (replacement)
        replaceChoice(barIndex, position, replacement);
    else
        regenerateBar(barIndex);
}

void TRhythmGenerator::replaceChoice(int barIndex, int position, TRhythmFragmentChoice *choice)
{
    TRhythmFragmentChoiceList *choices = barChoices.value(barIndex);
    TMel_NoteList *bar = bars.value(barIndex);
    if (!choices || !bar || !choice || position < 0 || position >= choices->count())
        return;
    // The bar's choice list refers only, so the old choice is not deleted.
    choices->replace(position, choice);
    // Notes are tagged in choice order, so the first note tagged position or later starts this
    // choice's notes.
    int first = -1;
    for (int i = 0; i < bar->count(); ++i)
        if (bar->at(i)->fragment >= position) {
            first = i;
            break;
        }
    if (first < 0)
        return;
    TPitch current = TPitch::none();
    bool haveCurrent = false;
    // The last sounding pitch before the choice carries into rests that become notes.
    for (int i = first - 1; i >= 0; --i)
        if (!bar->at(i)->isRest()) {
            current = bar->at(i)->pitch;
            haveCurrent = true;
            break;
        }
    TMel_NoteList fresh;
    fresh.appendPlayNotes(choice->fragment->notes, position);
    int oldIndex = first;
    int newIndex = 0;
    // Old notes of the position and new notes side by side.
    while (oldIndex < bar->count() && bar->at(oldIndex)->fragment == position && newIndex < fresh.count()) {
        TMel_Note *old = bar->at(oldIndex);
        const TMel_Note *incoming = fresh.at(newIndex);
        // An old sounding note keeps its pitch even when the new note is a rest. An old rest
        // turning into a note takes the last pitch, else the following note's, else C in octave 5.
        if (!old->isRest()) {
            current = old->pitch;
            haveCurrent = true;
        } else if (!incoming->isRest()) {
            if (haveCurrent) {
                old->pitch = current;
            } else {
                const TMel_Note *following = bar->value(oldIndex + 1);
                old->pitch = following && !following->isRest() ? following->pitch : TPitch(TNoteNameClass::nnC, 5);
            }
        }
        // Only the duration is rewritten; the fragment tag already equals position.
        old->duration = incoming->duration;
        ++oldIndex;
        ++newIndex;
    }
    // Old notes left over go; at the end of the bar their pitch moves to the note before them.
    const bool lastPosition = position == choices->count() - 1;
    const int firstRemoved = oldIndex;
    while (oldIndex < bar->count() && bar->at(oldIndex)->fragment == position) {
        TMel_Note *removed = bar->take(oldIndex);
        // When the choice ends the bar, a removed note's pitch moves to the note before the
        // removed ones, so the bar's final pitch survives.
        if (lastPosition && removed->pitch.noteName != TNoteNameClass::nnNone && firstRemoved > 0)
            bar->at(firstRemoved - 1)->pitch = removed->pitch;
        delete removed;
    }
    // New notes left over follow the rewritten ones.
    int insertAt = oldIndex;
    for (; newIndex < fresh.count(); ++newIndex) {
        auto *note = new TMel_Note(*fresh.at(newIndex));
        // Inserted notes take the last sounding pitch, or no pitch when there is none.
        note->pitch = haveCurrent ? current : TPitch(TNoteNameClass::nnNone, 5);
        bar->insert(insertAt++, note);
    }
}

void TRhythmGenerator::regenerateBar(int barIndex)
{
    TMel_NoteList *old = bars.value(barIndex);
    if (!old)
        return;
    // A one-bar generator with the same meter, grouping and syncopation builds the new bar.
    // Fragments and durations with rests are left out, and tuplets are allowed only when the old
    // bar used one.
    TRhythmGenerator temporary;
    temporary.barCount = 1;
    temporary.timeSig = timeSig;
    temporary.grouping = grouping;
    temporary.syncopation = syncopation;
    temporary.useSpecificFragments = useSpecificFragments;
    const TRhythmFragmentList &all = rhythmFragments();
    auto withoutRests = [&](const QList<int> &numbers) {
        QList<int> kept;
        for (int n : numbers)
            if (const TRhythmFragment *f = all.findNumber(n); f && !f->hasRest)
                kept << n;
        return kept;
    };
    if (useSpecificFragments) {
        temporary.fragmentNumbers = withoutRests(fragmentNumbers);
    } else {
        for (const TDuration &d : durations)
            if (!d.rest)
                temporary.durations << d;
    }
    if (const TRhythmFragmentChoiceList *choices = barChoices.value(barIndex); choices && choices->hasTuplet())
        temporary.tupletFragmentNumbers = withoutRests(tupletFragmentNumbers);

    QList<TDuration> oldDurations;
    for (const TMel_Note *n : old->items)
        oldDurations << n->duration;
    // At most 50 tries. A failed generate leaves the old bar unchanged, and a bar with the old
    // durations and note count is rejected.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (!temporary.generate() || temporary.bars.isEmpty() || temporary.barChoices.isEmpty())
            return;
        TMel_NoteList *fresh = temporary.bars.at(0);
        if (fresh->sameDurations(oldDurations) && fresh->count() == old->count())
            continue;
        // The new notes sing the old bar's pitches in order.
        QList<TPitch> oldPitches;
        for (const TMel_Note *n : old->items)
            if (!n->isRest())
                oldPitches << n->pitch;
        TPitch last(TNoteNameClass::nnNone, 5);
        int next = 0;
        // Old sounding pitches go to the new sounding notes in order, the last one repeating: old
        // C, D on three new notes gives C, D, D.
        for (TMel_Note *n : fresh->items) {
            if (n->isRest())
                continue;
            if (next < oldPitches.size())
                last = oldPitches.at(next++);
            n->pitch = last;
        }
        // When the new bar has fewer notes, its last note takes the old bar's last pitch.
        if (old->count() > fresh->count() && !fresh->isEmpty())
            fresh->last()->pitch = old->last()->pitch;
        // The bar leaves the temporary list through its items directly, so the temporary generator
        // does not delete it when it goes out of scope. replace() deletes the old bar when bars
        // owns it.
        temporary.bars.items.removeAt(0);
        bars.replace(barIndex, fresh);
        auto *rebuilt = new TRhythmFragmentChoiceList(false);
        // The temporary's choices die with it, so each is mapped by fragment number to this
        // generator's candidate; a number not found is dropped.
        for (const TRhythmFragmentChoice *c : *temporary.barChoices.at(0)) {
            const int index = candidates.indexOfNumber(c->fragment->number);
            if (index >= 0)
                rebuilt->append(candidates.at(index));
        }
        barChoices.replace(barIndex, rebuilt);
        return;
    }
}
