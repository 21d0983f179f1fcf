/*
 * Reads, checks and writes the melody settings of a level, and turns them into the parameters of
 * one generated melody. TLevelMelody owns one TLevelMelodyTonality per row of L_MELODY_TONALITY
 * and attaches to each entry the scale-degree and note-set rows that carry its tonality number.
 * TLevelMelodyRhythm keeps its own settings in columns of the level row and passes the sub-tables
 * to its TLevelMelody. For a question, TLevelMelodyRhythm::chooseMelody first lets TLevelMelody
 * pick the tonality, note set and largest interval, then adds the key signature, clef, time
 * signature, bar count and rhythm options.
 */
#include "topicsframework/levelblocks/levelmelody.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"
#include "generators/melody.h"
#include "theory/interval.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topicsframework/levelblocks/sublevel.h"

namespace levelmelodyimpl {

// Parallel to kTimeTypes: the flag at index i is stored in column kTimeColumns[i] and stands for
// time-signature type kTimeTypes[i]. Both arrays must keep timeSigCount entries in the same order
// as timeSigFlags.
const char *const kTimeColumns[TLevelMelodyRhythm::timeSigCount] = {"TIME_2_4", "TIME_3_4", "TIME_4_4",
                                                                    "TIME_6_8", "TIME_9_8", "TIME_12_8"};
const int kTimeTypes[TLevelMelodyRhythm::timeSigCount] = {6, 7, 8, 20, 22, 23};

} // namespace levelmelodyimpl

using namespace levelmelodyimpl;

// ---------------------------------------------------------------------------------------------

void TLevelMelodyTonality::readFields(const TSqlQuery &query)
{
    // Only the row's own columns are read. The scale-degree and note-set lists are emptied here
    // and filled afterwards by TLevelMelody::read from their own tables.
    tonality = query.valueInt(QStringLiteral("TONALITY_NUM"));
    scaDegSelection = query.valueInt(QStringLiteral("SCA_DEG_SELECTION"));
    intervalMax = query.valueInt(QStringLiteral("INTERVAL_MAX"));
    intervalReq1 = query.valueInt(QStringLiteral("INTERVAL_REQ_1"));
    intervalReq2 = query.valueInt(QStringLiteral("INTERVAL_REQ_2"));
    scaDegs.clear();
    noteSets.clear();
}

void TLevelMelodyTonality::bindFields(TSqlQuery &query, int levelNumber) const
{
    // Binds by parameter name for the insert that TLevelMelody::write prepares on
    // L_MELODY_TONALITY.
    query.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelNumber);
    query.bindInt(QStringLiteral(":TONALITY_NUM"), tonality);
    query.bindInt(QStringLiteral(":SCA_DEG_SELECTION"), scaDegSelection);
    query.bindInt(QStringLiteral(":INTERVAL_MAX"), intervalMax);
    query.bindInt(QStringLiteral(":INTERVAL_REQ_1"), intervalReq1);
    query.bindInt(QStringLiteral(":INTERVAL_REQ_2"), intervalReq2);
}

bool TLevelMelodyTonality::writeScaDegs(TTaskResult &result, TSqlQuery &insert, int levelNumber) const
{
    // Writes one row per scale degree, each tagged with this entry's tonality so that
    // TLevelMelody::read can attach it back to the right entry. An empty list writes nothing, and
    // the first failed exec stops the loop.
    for (int degree : scaDegs) {
        insert.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelNumber);
        insert.bindInt(QStringLiteral(":TONALITY_NUM"), tonality);
        insert.bindInt(QStringLiteral(":SCA_DEG_NUM"), degree);
        if (!insert.exec(result))
            return false;
    }
    return true;
}

bool TLevelMelodyTonality::writeNoteSets(TTaskResult &result, TSqlQuery &insert, int levelNumber) const
{
    // Same pattern as writeScaDegs, applied to the note sets.
    for (int noteSet : noteSets) {
        insert.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelNumber);
        insert.bindInt(QStringLiteral(":TONALITY_NUM"), tonality);
        insert.bindInt(QStringLiteral(":NOTESET_NUM"), noteSet);
        if (!insert.exec(result))
            return false;
    }
    return true;
}

QString TLevelMelodyTonality::check() const
{
    // Only note sets are required; an entry without scale degrees passes.
    if (noteSets.isEmpty())
        return tr("You haven't selected any scale degree GROUPs for the tonality of %1.")
            .arg(TTonalityData::instance().item(tonality).name);
    return QString();
}

// ---------------------------------------------------------------------------------------------

TLevelMelody::~TLevelMelody()
{
    // The list owns its entries, so they are deleted with the block; copying is deleted in the
    // header so that two blocks never delete the same entries.
    clear();
}

void TLevelMelody::clear()
{
    // Entries are deleted before the list is emptied, since clearing the list alone would leak
    // them.
    qDeleteAll(tonalities);
    tonalities.clear();
}

int TLevelMelody::indexOfTonality(int tonality) const
{
    // Linear search that returns the first entry of the tonality, or -1 when there is none.
    for (int i = 0; i < tonalities.size(); ++i)
        if (tonalities.at(i)->tonality == tonality)
            return i;
    return -1;
}

QString TLevelMelody::check() const
{
    // Checking stops at the first problem: no tonality at all, then the first entry, in list
    // order, whose own check fails.
    if (tonalities.isEmpty())
        return tr("You must select at least one tonality for your melodies!");
    for (const TLevelMelodyTonality *entry : tonalities) {
        const QString text = entry->check();
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

bool TLevelMelody::read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber)
{
    // Tonality rows must be read first, because the two later tables are matched to entries by
    // TONALITY_NUM. A row whose tonality has no entry is dropped, and with two entries of one
    // tonality every sub-row goes to the first.
    clear();
    TSqlQuery rows;
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_MELODY_TONALITY")))
        return false;
    while (rows.next()) {
        auto *entry = new TLevelMelodyTonality;
        entry->readFields(rows);
        tonalities.append(entry);
    }
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_MELODY_SCADEG")))
        return false;
    while (rows.next()) {
        const int at = indexOfTonality(rows.valueInt(QStringLiteral("TONALITY_NUM")));
        if (at >= 0)
            tonalities.at(at)->scaDegs.append(rows.valueInt(QStringLiteral("SCA_DEG_NUM")));
    }
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_MELODY_NOTESET")))
        return false;
    while (rows.next()) {
        const int at = indexOfTonality(rows.valueInt(QStringLiteral("TONALITY_NUM")));
        if (at >= 0)
            tonalities.at(at)->noteSets.append(rows.valueInt(QStringLiteral("NOTESET_NUM")));
    }
    return true;
}

bool TLevelMelody::write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const
{
    // All three tables are emptied before anything is inserted, so sub-rows of a tonality no
    // longer in the list do not remain.
    for (const char *table : {"L_MELODY_TONALITY", "L_MELODY_SCADEG", "L_MELODY_NOTESET"})
        if (!sublevel::remove(result, connection, levelNumber, QLatin1String(table)))
            return false;
    TSqlQuery insert(connection);
    // The same query is re-prepared for each table in turn: tonalities first, then scale degrees,
    // then note sets. The first failed prepare or exec returns false.
    if (!insert.prepareInsert(result, QStringLiteral("L_MELODY_TONALITY")))
        return false;
    for (const TLevelMelodyTonality *entry : tonalities) {
        entry->bindFields(insert, levelNumber);
        if (!insert.exec(result))
            return false;
    }
    if (!insert.prepareInsert(result, QStringLiteral("L_MELODY_SCADEG")))
        return false;
    for (const TLevelMelodyTonality *entry : tonalities)
        if (!entry->writeScaDegs(result, insert, levelNumber))
            return false;
    if (!insert.prepareInsert(result, QStringLiteral("L_MELODY_NOTESET")))
        return false;
    for (const TLevelMelodyTonality *entry : tonalities)
        if (!entry->writeNoteSets(result, insert, levelNumber))
            return false;
    return true;
}

QString TLevelMelody::chooseMelody(TMel_Melody &generator) const
{
    // The tonality check comes before any draw, so an empty list leaves the generator untouched.
    if (tonalities.isEmpty())
        return tr("TLevelMelody.chooseMelody: No tonality has been selected for the melodies.");
    // randomInt picks the entry, and the note set is then drawn only from that entry's list.
    const TLevelMelodyTonality *entry = tonalities.at(randomInt(tonalities.size()));
    // The key tonality is set before the note-set check, so after that error the generator already
    // carries the chosen tonality.
    generator.key.setKeyTonality(TTonality(entry->tonality));
    if (entry->noteSets.isEmpty())
        return tr("TLevelMelody.chooseMelody: No scale degree group has been selected for the tonality of %1.")
            .arg(TTonalityData::instance().item(entry->tonality).name);
    generator.noteSetNum = entry->noteSets.at(randomInt(entry->noteSets.size()));
    // intervalMax is held in semitones and converted to an interval; zero or less gives intNone.
    generator.maxInterval =
        entry->intervalMax <= 0 ? TIntervalNameClass::intNone : intervalFromSemitones(entry->intervalMax);
    return QString();
}

// ---------------------------------------------------------------------------------------------

TLevelMelodyRhythm::TLevelMelodyRhythm()
{
    // voiceAllowed is turned off for this block's clefs before any read.
    clefs.voiceAllowed = false;
}

int TLevelMelodyRhythm::timeSigTypeOf(int index)
{
    // Any index outside 0 to timeSigCount-1 gives tsNone.
    return index >= 0 && index < timeSigCount ? kTimeTypes[index] : TTimeSigClass::tsNone;
}

QString TLevelMelodyRhythm::check() const
{
    // Reports the first problem in this order: clefs, key signatures, the melody block's own
    // check, then time signatures.
    if (clefs.count() == 0)
        return tr("You must select at least one clef for your melodies!");
    if (keySignatures.count() == 0)
        return tr("You must select at least one key signature!");
    const QString melodyText = melody.check();
    if (!melodyText.isEmpty())
        return melodyText;
    // Any one set flag is enough to pass the last test.
    for (bool on : timeSigFlags)
        if (on)
            return QString();
    return tr("You must select at least one time signature for your melodies!");
}

void TLevelMelodyRhythm::readFields(const TSqlQuery &query, int topicNumber)
{
    for (int i = 0; i < timeSigCount; ++i)
        timeSigFlags[i] = query.valueBool(QLatin1String(kTimeColumns[i]));
    numberBars = query.valueInt(QStringLiteral("NUMBER_BAR"));
    simpleRhythmLevel = query.valueInt(QStringLiteral("SIMP_RHYTHM_LEVEL"));
    simpleRests = query.valueBool(QStringLiteral("SIMP_RHYTHM_REST"));
    simpleQuaverTriplets = query.valueBool(QStringLiteral("SIMP_RHYTHM_QUAVER_TRIPLETS"));
    compoundRhythmLevel = query.valueInt(QStringLiteral("COMP_RHYTHM_LEVEL"));
    compoundRests = query.valueBool(QStringLiteral("COMP_RHYTHM_REST"));
    // For the two topics that swap the starting pitch, the tempo columns are neither read nor
    // bound. simpleTempo and compoundTempo then keep whatever they held before, which is 60 on a
    // new block.
    if (!swapsStartingPitch(topicNumber)) {
        simpleTempo = query.valueInt(QStringLiteral("SIMP_TEMPO"));
        compoundTempo = query.valueInt(QStringLiteral("COMP_TEMPO"));
    }
    displayFirstNote = query.valueBool(QStringLiteral("DISPLAY_FIRST_NOTE"));
    playFirstNote = query.valueBool(QStringLiteral("PLAY_FIRST_NOTE"));
    studentPlayback = query.valueBool(QStringLiteral("STUDENT_PLAYBACK"));
    clefs.readFields(query);
    keySignatures.readFields(query);
    // The same topic test makes the starting pitch exchange its stored 0 and 1.
    startingPitch.readFields(query, swapsStartingPitch(topicNumber));
}

void TLevelMelodyRhythm::bindFields(TSqlQuery &query, int topicNumber) const
{
    for (int i = 0; i < timeSigCount; ++i)
        query.bindBool(QLatin1String(kTimeColumns[i]), timeSigFlags[i]);
    query.bindInt(QStringLiteral("NUMBER_BAR"), numberBars);
    query.bindInt(QStringLiteral("SIMP_RHYTHM_LEVEL"), simpleRhythmLevel);
    query.bindBool(QStringLiteral("SIMP_RHYTHM_REST"), simpleRests);
    query.bindBool(QStringLiteral("SIMP_RHYTHM_QUAVER_TRIPLETS"), simpleQuaverTriplets);
    query.bindInt(QStringLiteral("COMP_RHYTHM_LEVEL"), compoundRhythmLevel);
    query.bindBool(QStringLiteral("COMP_RHYTHM_REST"), compoundRests);
    if (!swapsStartingPitch(topicNumber)) {
        query.bindInt(QStringLiteral("SIMP_TEMPO"), simpleTempo);
        query.bindInt(QStringLiteral("COMP_TEMPO"), compoundTempo);
    }
    query.bindBool(QStringLiteral("DISPLAY_FIRST_NOTE"), displayFirstNote);
    query.bindBool(QStringLiteral("PLAY_FIRST_NOTE"), playFirstNote);
    query.bindBool(QStringLiteral("STUDENT_PLAYBACK"), studentPlayback);
    clefs.bindFields(query);
    keySignatures.bindFields(query);
    startingPitch.bindFields(query, swapsStartingPitch(topicNumber));
    // Columns of the level row the block does not hold.
    query.bindBool(QStringLiteral("TIME_3_8"), false);
    query.bindBool(QStringLiteral("SIMP_RHYTHM_ANACRUSIS"), false);
    query.bindBool(QStringLiteral("COMP_RHYTHM_ANACRUSIS"), false);
}

QString TLevelMelodyRhythm::chooseMelody(TMel_Melody &generator) const
{
    // The melody block runs first. Its error is returned unchanged, and the rest of the generator
    // is left unset.
    const QString melodyError = melody.chooseMelody(generator);
    if (!melodyError.isEmpty())
        return melodyError;
    // The key signature is drawn from the flags independently of the tonality already chosen.
    generator.key.setKeySignature(keySignatures.randomKeySignature());
    const int clef = clefs.randomClef();
    if (clef == TClefTypeClass::ctNone)
        return tr("TLevelMelodyRhythm.chooseMelody: No clef has been selected for the melodies.");
    generator.voiceRange = clef;
    // Collects the indices of the set flags. For example, flags at 2 and 4 give {2, 4};
    // randomInt(2) picks one, and timeSigTypeOf turns it into the time-signature type.
    QList<int> set;
    for (int i = 0; i < timeSigCount; ++i)
        if (timeSigFlags[i])
            set << i;
    if (set.isEmpty())
        return tr("TLevelMelodyRhythm.chooseMelody: No time signature has been selected for the melodies.");
    generator.timeSig = TTimeSig(timeSigTypeOf(set.at(randomInt(set.size()))));
    generator.barCount = numberBars;
    // Compound time uses the compound rhythm level and rests and never uses triplet quavers;
    // simple time uses the simple settings, triplets included.
    if (TTimeSigData::instance().item(generator.timeSig).compound) {
        generator.rhythmLevel = compoundRhythmLevel;
        generator.useRests = compoundRests;
        generator.useTripletQuavers = false;
    } else {
        generator.rhythmLevel = simpleRhythmLevel;
        generator.useRests = simpleRests;
        generator.useTripletQuavers = simpleQuaverTriplets;
    }
    return QString();
}
