/*
 * Holds a level's rhythm settings per time signature, tests that each can produce a rhythm, and
 * builds time-signature and meter answer choices. TLevelRhythm owns one TLevelRhythmTimeSig per
 * row of L_RHYTHM_TIME and attaches to it the note rows of L_RHYTHM_NOTE and the fragment rows of
 * L_RHYTHM_FRAGMENT, matched by time-signature number. Rows store the database time-signature
 * number, while entries hold the type; typeOfNumber converts on read and timeSigNumber on write.
 * Each entry fills a TRhythmGenerator through rhythmParams, both in check and for questions.
 */
#include "topicsframework/levelblocks/levelrhythm.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"
#include "generators/rhythmfragment.h"
#include "generators/rhythmgenerator.h"
#include "theory/timesig.h"
#include "topicsframework/levelblocks/sublevel.h"

#include <algorithm>

namespace levelrhythmimpl {

// Converts a TIME_SIG_NUM from the database into the time-signature type used in memory;
// timeSigNumber does the reverse.
int typeOfNumber(int timeSigNum)
{
    return TTimeSigData::instance().typeOfTimeSigNum(timeSigNum);
}

QString timeSigText(int type)
{
    return TTimeSigData::instance().timeSigText(TTimeSig(type));
}

// Draws up to n items without repetition (the same item never twice).
template <typename T>
QList<T> drawDistinct(QList<T> candidates, int n)
{
    // candidates is a copy, so the caller's list is untouched, and each draw removes the item it
    // takes. An n above the list size gives the whole list in drawn order, and an n of zero or
    // less gives an empty list.
    QList<T> drawn;
    for (int i = 0; i < n && !candidates.isEmpty(); ++i)
        drawn.append(candidates.takeAt(randomInt(candidates.size())));
    return drawn;
}

} // namespace levelrhythmimpl

using namespace levelrhythmimpl;

// ---------------------------------------------------------------------------------------------

void TLevelRhythmTimeSig::readFields(const TSqlQuery &query)
{
    // Fields are read as stored, then the maximum bars and maximum tempo are raised to their
    // minimums; for example, NUMBER_BAR 4 with NUMBER_BAR_MAX 0 gives 4 to 4 bars.
    timeSig = typeOfNumber(query.valueInt(QStringLiteral("TIME_SIG_NUM")));
    anacrusis = query.valueBool(QStringLiteral("ANACRUSIS"));
    syncopated = query.valueBool(QStringLiteral("SYNCOPATED"));
    minBars = query.valueInt(QStringLiteral("NUMBER_BAR"));
    maxBars = query.valueInt(QStringLiteral("NUMBER_BAR_MAX"));
    playPercussive = query.valueBool(QStringLiteral("PLAY_PERCUSSIVE"));
    playMelodic = query.valueBool(QStringLiteral("PLAY_MELODIC"));
    minTempo = query.valueInt(QStringLiteral("TEMPO"));
    maxTempo = query.valueInt(QStringLiteral("TEMPO_MAX"));
    useSpecificFragments = query.valueBool(QStringLiteral("USE_SPECIFIC_FRAGMENTS"));
    accuracy = query.valueInt(QStringLiteral("ACCURACY"));
    maxBars = std::max(maxBars, minBars);
    maxTempo = std::max(maxTempo, minTempo);
    // The sub-table lists are emptied here and filled later by TLevelRhythm::read.
    notes.clear();
    fragments.clear();
    tupletFragments.clear();
}

int TLevelRhythmTimeSig::timeSigNumber() const
{
    return TTimeSigData::instance().item(TTimeSig(timeSig)).timeSigNum;
}

void TLevelRhythmTimeSig::bindFields(TSqlQuery &query, int levelNumber) const
{
    query.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelNumber);
    query.bindInt(QStringLiteral(":TIME_SIG_NUM"), timeSigNumber());
    query.bindBool(QStringLiteral(":ANACRUSIS"), anacrusis);
    query.bindBool(QStringLiteral(":SYNCOPATED"), syncopated);
    query.bindInt(QStringLiteral(":NUMBER_BAR"), minBars);
    query.bindInt(QStringLiteral(":NUMBER_BAR_MAX"), maxBars);
    query.bindBool(QStringLiteral(":PLAY_PERCUSSIVE"), playPercussive);
    query.bindBool(QStringLiteral(":PLAY_MELODIC"), playMelodic);
    query.bindInt(QStringLiteral(":TEMPO"), minTempo);
    query.bindInt(QStringLiteral(":TEMPO_MAX"), maxTempo);
    query.bindBool(QStringLiteral(":USE_SPECIFIC_FRAGMENTS"), useSpecificFragments);
    query.bindInt(QStringLiteral(":ACCURACY"), accuracy);
}

bool TLevelRhythmTimeSig::writeNotes(TTaskResult &result, TSqlQuery &insert, int levelNumber) const
{
    // Each note row carries the database time-signature number so that read can find the entry
    // again through typeOfNumber.
    for (const TDuration &note : notes) {
        insert.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelNumber);
        insert.bindInt(QStringLiteral(":TIME_SIG_NUM"), timeSigNumber());
        insert.bindInt(QStringLiteral(":DURATION"), note.duration);
        insert.bindInt(QStringLiteral(":DOTTED"), note.dotted);
        insert.bindBool(QStringLiteral(":REST"), note.rest);
        if (!insert.exec(result))
            return false;
    }
    return true;
}

bool TLevelRhythmTimeSig::writeFragments(TTaskResult &result, TSqlQuery &insert, int levelNumber) const
{
    // Plain and tuplet fragments go into one table; TLevelRhythm::read splits them again by each
    // fragment's hasTuplet.
    for (const QList<int> *list : {&fragments, &tupletFragments}) {
        for (int number : *list) {
            insert.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelNumber);
            insert.bindInt(QStringLiteral(":TIME_SIG_NUM"), timeSigNumber());
            insert.bindInt(QStringLiteral(":RHYTHM_NUM"), number);
            if (!insert.exec(result))
                return false;
        }
    }
    return true;
}

bool TLevelRhythmTimeSig::onlyRests() const
{
    // A tuplet fragment counts as a note. With no notes and no tuplets, the entry counts as only
    // rests.
    if (!tupletFragments.isEmpty())
        return false;
    for (const TDuration &note : notes)
        if (!note.rest)
            return false;
    return true;
}

QString TLevelRhythmTimeSig::check(int minimumNotes) const
{
    const QString text = timeSigText(timeSig);
    // With specific fragments, the entry needs at least one fragment, and the note-count tests
    // below are skipped.
    if (useSpecificFragments && fragments.isEmpty())
        return tr("You have selected to use specific fragments for the time signature of %1, but haven't chosen any "
                  "fragments.")
            .arg(text);
    if (!useSpecificFragments) {
        // Notes, rests and tuplet fragments count together against minimumNotes. A minimumNotes of
        // 0 skips both this test and the rests-only test.
        if (notes.size() + tupletFragments.size() < minimumNotes) {
            if (minimumNotes == 1)
                return tr("You haven't selected any notes or rests or tuplets for the time signature of %1.").arg(text);
            return tr("You must select at least %1 notes or rests or tuplets for the time signature of %2.")
                .arg(minimumNotes)
                .arg(text);
        }
        if (minimumNotes >= 1 && onlyRests())
            return tr("You haven't selected any NOTES for the time signature of %1.  You have only chosen rests!").arg(text);
    }
    if (!playPercussive && !playMelodic)
        return tr("You must select either percussive or melodic rhythms for the time signature of %1.").arg(text);
    // After readFields these two tests pass unless a field was changed later, because readFields
    // raises each maximum to its minimum.
    if (maxBars < minBars)
        return tr("The number of bars minimum %1 is greater than the maximum %2 for the time signature of %3.")
            .arg(minBars)
            .arg(maxBars)
            .arg(text);
    if (maxTempo < minTempo)
        return tr("The tempo minimum %1 is greater than the maximum %2 for the time signature of %3.")
            .arg(minTempo)
            .arg(maxTempo)
            .arg(text);
    // As a last test, one rhythm is generated for each enabled style, melodic first, using a bar
    // count that rhythmParams draws. On failure the generator's trace is appended to the message.
    TRhythmGenerator generator;
    if (playMelodic) {
        rhythmParams(generator, true);
        if (!generator.generate())
            return tr("Cannot generate a rhythm for melody with these selections for the time signature of %1.").arg(text)
                   + QLatin1Char('\n') + generator.trace;
    }
    if (playPercussive) {
        rhythmParams(generator, false);
        if (!generator.generate())
            return tr("Cannot generate a rhythm for percussion with these selections for the time signature of %1!").arg(text)
                   + QLatin1Char('\n') + generator.trace;
    }
    return QString();
}

void TLevelRhythmTimeSig::rhythmParams(TRhythmGenerator &generator, bool melodic) const
{
    // Copies the entry's settings into the generator. The duration list is rebuilt on each call,
    // so one generator can be reused for both styles.
    generator.timeSig = TTimeSig(timeSig);
    generator.barCount = randomBars();
    generator.syncopation = syncopated;
    generator.anacrusis = anacrusis;
    generator.useSpecificFragments = useSpecificFragments;
    generator.fragmentNumbers = fragments;
    generator.tupletFragmentNumbers = tupletFragments;
    generator.grouping = QStringLiteral("S");
    generator.durations.clear();
    // Percussive rhythms leave out rests; melodic ones take every selected duration.
    for (const TDuration &note : notes)
        if (melodic || !note.rest)
            generator.durations.append(note);
}

int TLevelRhythmTimeSig::randomBars() const
{
    return randomBetween(minBars, maxBars);
}

int TLevelRhythmTimeSig::randomTempo() const
{
    return randomBetween(minTempo, maxTempo);
}

bool TLevelRhythmTimeSig::chooseMelodic() const
{
    // Returns melodic only when melodic alone is enabled, and percussive when only percussive or
    // neither is enabled; when both are enabled, randomBool decides.
    if (!playMelodic)
        return false;
    if (!playPercussive)
        return true;
    return randomBool();
}

int TLevelRhythmTimeSig::accuracyTicks(int accuracyCode, int smallestLength)
{
    // Codes 0 to 4 give fixed tick counts, code 5 gives half the smallest length (24 gives 12),
    // and any other code gives 0.
    switch (accuracyCode) {
    case 0: return 32;
    case 1: return 48;
    case 2: return 64;
    case 3: return 96;
    case 4: return 128;
    case 5: return smallestLength / 2;
    default: return 0;
    }
}

int TLevelRhythmTimeSig::shortestNote() const
{
    // The largest note value number is the shortest note; a breve (5) is the longest of all.
    int shortest = 0;
    // Trace for durations 5, 3, 4: shortest becomes 5, then 3 replaces the breve, then 4 is larger
    // than 3 and wins, giving 4. Only breves give 5, and an empty list gives 0.
    for (const TDuration &note : notes) {
        const int value = note.duration;
        if (shortest == 0)
            shortest = value;
        else if (shortest == 5)
            shortest = value;
        else if (value != 5 && value > shortest)
            shortest = value;
    }
    return shortest;
}

bool TLevelRhythmTimeSig::setDefaultTempo()
{
    int tempo = 0;
    int largest = 0;
    // The second output of defaultTempo is not used. On failure both tempi stay as they were; on
    // success the minimum and maximum take the same value.
    if (!TTimeSigData::instance().defaultTempo(TTimeSig(timeSig), shortestNote(), tempo, largest))
        return false;
    minTempo = maxTempo = tempo;
    return true;
}

// ---------------------------------------------------------------------------------------------

TLevelRhythm::TLevelRhythm() : offeredTimeSigs({0, 1, 2, 6, 7, 8, 9, 10, 11, 17, 19, 20, 21, 22, 23})
{
}

TLevelRhythm::~TLevelRhythm()
{
    // The list owns its entries, so they are deleted with the block.
    clear();
}

void TLevelRhythm::clear()
{
    qDeleteAll(timeSigs);
    timeSigs.clear();
}

bool TLevelRhythm::read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber)
{
    // The time rows must come first, because notes and fragments are matched to entries by type.
    // Rows of a time signature with no entry, and fragment numbers unknown to rhythmFragments, are
    // dropped.
    clear();
    TSqlQuery rows;
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_RHYTHM_TIME")))
        return false;
    while (rows.next()) {
        auto *entry = new TLevelRhythmTimeSig;
        entry->readFields(rows);
        timeSigs.append(entry);
    }
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_RHYTHM_NOTE")))
        return false;
    while (rows.next()) {
        const int at = indexOfTimeSig(typeOfNumber(rows.valueInt(QStringLiteral("TIME_SIG_NUM"))));
        if (at >= 0)
            timeSigs.at(at)->notes.append(TDuration(rows.valueInt(QStringLiteral("DURATION")),
                                                    rows.valueInt(QStringLiteral("DOTTED")),
                                                    rows.valueBool(QStringLiteral("REST"))));
    }
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_RHYTHM_FRAGMENT")))
        return false;
    while (rows.next()) {
        const int at = indexOfTimeSig(typeOfNumber(rows.valueInt(QStringLiteral("TIME_SIG_NUM"))));
        const int number = rows.valueInt(QStringLiteral("RHYTHM_NUM"));
        const TRhythmFragment *fragment = rhythmFragments().findNumber(number);
        if (at < 0 || !fragment)
            continue;
        if (fragment->hasTuplet)
            timeSigs.at(at)->tupletFragments.append(number);
        else
            timeSigs.at(at)->fragments.append(number);
    }
    return true;
}

bool TLevelRhythm::write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const
{
    // All three tables are emptied before any insert, so the write replaces the level's rhythm
    // rows.
    for (const char *table : {"L_RHYTHM_TIME", "L_RHYTHM_NOTE", "L_RHYTHM_FRAGMENT"})
        if (!sublevel::remove(result, connection, levelNumber, QLatin1String(table)))
            return false;
    TSqlQuery insert(connection);
    // The same query is re-prepared for each table; the first failed prepare or exec returns
    // false.
    if (!insert.prepareInsert(result, QStringLiteral("L_RHYTHM_TIME")))
        return false;
    for (const TLevelRhythmTimeSig *entry : timeSigs) {
        entry->bindFields(insert, levelNumber);
        if (!insert.exec(result))
            return false;
    }
    if (!insert.prepareInsert(result, QStringLiteral("L_RHYTHM_NOTE")))
        return false;
    for (const TLevelRhythmTimeSig *entry : timeSigs)
        if (!entry->writeNotes(result, insert, levelNumber))
            return false;
    if (!insert.prepareInsert(result, QStringLiteral("L_RHYTHM_FRAGMENT")))
        return false;
    for (const TLevelRhythmTimeSig *entry : timeSigs)
        if (!entry->writeFragments(result, insert, levelNumber))
            return false;
    return true;
}

QString TLevelRhythm::check(int minimumTimeSigs, int minimumNotes) const
{
    // The count test comes first, then each entry's check in list order; the first message found
    // is returned.
    if (timeSigs.size() < minimumTimeSigs) {
        if (minimumTimeSigs == 1)
            return tr("You must select at least one time signature!");
        return tr("You must select at least %1 time signatures!").arg(minimumTimeSigs);
    }
    for (const TLevelRhythmTimeSig *entry : timeSigs) {
        const QString text = entry->check(minimumNotes);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

TLevelRhythmTimeSig *TLevelRhythm::randomTimeSig() const
{
    if (timeSigs.isEmpty())
        return nullptr;
    // The pointer stays owned by this block and is deleted by clear, the next read or the
    // destructor.
    return timeSigs.at(randomInt(timeSigs.size()));
}

int TLevelRhythm::indexOfTimeSig(int type) const
{
    for (int i = 0; i < timeSigs.size(); ++i)
        if (timeSigs.at(i)->timeSig == type)
            return i;
    return -1;
}

void TLevelRhythm::timeSigTypes(QList<int> &out) const
{
    // out is replaced, not appended to, and follows list order.
    out.clear();
    for (const TLevelRhythmTimeSig *entry : timeSigs)
        out.append(entry->timeSig);
}

int TLevelRhythm::timeSigChoices(QStringList &out, int distractors, int correctType) const
{
    // Look-alikes are never offered together: 2/2 with 4/4, 3/4 with 6/8.
    QList<int> lookAlikes{correctType};
    // The correct type is always among the excluded types, so it cannot be drawn and appears only
    // once in the result.
    if (correctType == TTimeSigClass::ts22)
        lookAlikes << TTimeSigClass::ts44;
    else if (correctType == TTimeSigClass::ts44)
        lookAlikes << TTimeSigClass::ts22;
    else if (correctType == TTimeSigClass::ts34)
        lookAlikes << TTimeSigClass::ts68;
    else if (correctType == TTimeSigClass::ts68)
        lookAlikes << TTimeSigClass::ts34;
    QList<int> candidates;
    for (const TLevelRhythmTimeSig *entry : timeSigs)
        if (!lookAlikes.contains(entry->timeSig))
            candidates.append(entry->timeSig);
    // Example: correct 3/4, level types 3/4, 6/8, 2/4 and 4/4, and two distractors. 6/8 is left
    // out, 2/4 and 4/4 are both drawn, and the three are sorted by beat type, then beat count, and
    // the index of 3/4 is returned. Fewer candidates than distractors give fewer choices.
    QList<int> types = drawDistinct(candidates, distractors);
    types.append(correctType);
    const TTimeSigData &data = TTimeSigData::instance();
    std::sort(types.begin(), types.end(), [&data](int a, int b) {
        const TTimeSigItem &x = data.item(TTimeSig(a));
        const TTimeSigItem &y = data.item(TTimeSig(b));
        if (x.beatType != y.beatType)
            return x.beatType < y.beatType;
        return x.beatCount < y.beatCount;
    });
    out.clear();
    for (int type : qAsConst(types))
        out.append(timeSigText(type));
    return types.indexOf(correctType);
}

int TLevelRhythm::meterChoices(QStringList &out, int distractors, int correctType) const
{
    // The level's meter names are distinct. The correct name is removed before the draw and added
    // back once, so it never appears twice, even when it is not among the level's names.
    const QString correct = TTimeSigData::instance().meterName(TTimeSig(correctType));
    QStringList names = meterNames();
    names.removeOne(correct);
    QStringList chosen = drawDistinct(names, distractors);
    chosen.append(correct);
    // Names are sorted as strings, and the position of the correct name is returned.
    std::sort(chosen.begin(), chosen.end());
    out = chosen;
    return out.indexOf(correct);
}

QStringList TLevelRhythm::meterNames() const
{
    QStringList names;
    // Names are kept in first-seen order, one per meter even when several time signatures share
    // it.
    for (const TLevelRhythmTimeSig *entry : timeSigs) {
        const QString name = TTimeSigData::instance().meterName(TTimeSig(entry->timeSig));
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}
