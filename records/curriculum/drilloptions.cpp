/*
 * Loads, saves and samples a drill-options record and its child rows. Column tables map the
 * G_DRILL_OPTIONS row onto TDrillOptions and each child table onto a small row struct. The
 * read…Row methods turn those rows into the solfege syllables, the chordSymbols map and the
 * timeSigGroupings map keyed by time-signature type. loadForUser reads the parent row first
 * because its DRILL_OPTIONS_NUM keys the three child selects. save snapshots the key and change
 * flags, writes only the parts flagged as modified, and restores the snapshot if any step fails.
 * The pick and grouping methods draw random choices from the loaded maps.
 */
#include "records/curriculum/drilloptions.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "records/catalogue/midiinstrument.h"
#include "theory/timesig.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace drilloptionsimpl {

// One G_DRILL_SOLFEGE row: the syllables of the movable or the fixed table.
struct SolfegeRow
{
    int drillOptionsNum = 0;
    bool movable = false;
    // Seven scale degrees by three forms (base, sharp, flat), with one column text per cell.
    QString text[7][3];  // degree, form
};

const TColumnTable<SolfegeRow> &solfegeColumns()
{
    static const TColumnTable<SolfegeRow> table = [] {
        TColumnTable<SolfegeRow> t;
        t.key("DRILL_OPTIONS_NUM", &SolfegeRow::drillOptionsNum);
        t.boolean("SYLLABLES_MOVABLE", &SolfegeRow::movable);
        static const char *const forms[] = {"BASE", "SHARP", "FLAT"};
        // Each column name joins the form and the 1-based degree: d = 2 and f = 1 give SHARP3,
        // which is bound to text[2][1].
        for (int d = 0; d < 7; ++d)
            for (int f = 0; f < 3; ++f)
                t.text(QByteArray(forms[f] + QByteArray::number(d + 1)).constData(),
                       [d, f](const SolfegeRow &r) { return r.text[d][f]; },
                       [d, f](SolfegeRow &r, const QString &v) { r.text[d][f] = v; });
        return t;
    }();
    return table;
}

struct ChordSymbolRow
{
    int drillOptionsNum = 0;
    int symbolNum = 0;
    bool enabled = false;
};

const TColumnTable<ChordSymbolRow> &chordSymbolColumns()
{
    static const TColumnTable<ChordSymbolRow> table = [] {
        TColumnTable<ChordSymbolRow> t;
        // The two keys together identify a row, so there is one row per symbol within an options
        // record.
        t.key("DRILL_OPTIONS_NUM", &ChordSymbolRow::drillOptionsNum);
        t.key("SYMBOL_NUM", &ChordSymbolRow::symbolNum);
        t.boolean("ENABLED", &ChordSymbolRow::enabled);
        return t;
    }();
    return table;
}

struct GroupingRow
{
    int drillOptionsNum = 0;
    int timeSigNum = 0;
    int groupingNum = 0;
};

const TColumnTable<GroupingRow> &groupingColumns()
{
    static const TColumnTable<GroupingRow> table = [] {
        TColumnTable<GroupingRow> t;
        // All three columns are keys, so a row records only that one grouping is enabled for one
        // time signature.
        t.key("DRILL_OPTIONS_NUM", &GroupingRow::drillOptionsNum);
        t.key("TIME_SIG_NUM", &GroupingRow::timeSigNum);
        t.key("GROUPING_NUM", &GroupingRow::groupingNum);
        return t;
    }();
    return table;
}

} // namespace drilloptionsimpl

using namespace drilloptionsimpl;

const TColumnTable<TDrillOptions> &TDrillOptions::columns()
{
    static const TColumnTable<TDrillOptions> table = [] {
        using O = TDrillOptions;
        TColumnTable<O> t;
        t.key("DRILL_OPTIONS_NUM", &O::drillOptionsNum);
        t.boolean("RHYTHM_US", &O::rhythmUSFlag);
        t.boolean("RHYTHM_UK", &O::rhythmUKFlag);
        // The do style lives inside the solfege member, so it is reached through a getter and
        // setter pair instead of a member pointer.
        t.integer("SOLFEGE_DO_STYLE", [](const O &o) { return o.solfege.doStyle; },
                  [](O &o, const int &v) { o.solfege.doStyle = v; });
        t.integer("INSTRUMENT_NUMBER", &O::instrumentNumber);
        t.boolean("RANDOM_INSTRUMENT", &O::randomInstrument);
        t.integer("DRUM_NUMBER", &O::drumNumber);
        t.integer("DRUM_NUMBER_TAP", &O::drumNumberTap);
        t.integer("DRUM_NUMBER_TAP_LEFT", &O::drumNumberTapLeft);
        t.integer("DRUM_NUMBER_TAP_RIGHT", &O::drumNumberTapRight);
        t.integer("METRONOME_START", &O::metronomeStart);
        t.integer("METRONOME_BEAT", &O::metronomeBeat);
        t.integer("CADENCE_TERMINOLOGY", &O::cadenceTerminology);
        return t;
    }();
    return table;
}

bool TDrillOptions::pickRhythmUS() const
{
    // The US flag decides alone unless both conventions are on. With US off this returns false,
    // even when UK is also off.
    if (!rhythmUSFlag)
        return false;
    if (!rhythmUKFlag)
        return true;
    return randomBool();
}

int TDrillOptions::instrument() const
{
    // When randomInstrument is set, each call draws a fresh drill program, so two calls may return
    // different programs.
    return randomInstrument ? TMidiInstrument::randomDrillProgram() : instrumentNumber;
}

TGroupingPair TDrillOptions::groupingFor(int timeSigType) const
{
    const QList<int> numbers = timeSigGroupings.value(timeSigType);
    // No enabled grouping: nothing to draw from.
    if (numbers.isEmpty())
        return TGroupingPair();
    // Picks one stored grouping number by randomInt over the list size, then asks the
    // time-signature tables for that grouping's pair.
    const int number = numbers.at(randomInt(numbers.size()));
    return TTimeSigData::instance().item(TTimeSig(timeSigType)).groupingPair(number);
}

QList<int> TDrillOptions::pickGroupingNumbers() const
{
    QList<int> numbers;
    // The list index is the type, and groupingFromNumbers relies on this to index back into it.
    for (int type = 0; type < 35; ++type) {
        const QList<int> enabled = timeSigGroupings.value(type);
        numbers.append(enabled.isEmpty() ? 0 : enabled.at(randomInt(enabled.size())));
    }
    return numbers;
}

TGroupingPair TDrillOptions::groupingFromNumbers(int timeSigType, const QList<int> &numbers)
{
    // A type outside the list gives an empty pair; for example, 40 is outside the 35 numbers from
    // pickGroupingNumbers.
    if (timeSigType < 0 || timeSigType >= numbers.size())
        return TGroupingPair();
    return TTimeSigData::instance().item(TTimeSig(timeSigType)).groupingPair(numbers.at(timeSigType));
}

QString TDrillOptions::groupingError(int timeSigType) const
{
    if (!timeSigGroupings.value(timeSigType).isEmpty())
        return QString();
    return tr("No beat grouping is enabled for the time signature %1 in the drill options.")
        .arg(TTimeSigData::instance().timeSigText(TTimeSig(timeSigType)));
}

int TDrillOptions::timeSigTypeOfNumber(int timeSigNum)
{
    const TTimeSigData &data = TTimeSigData::instance();
    // Until the time-signature tables are loaded, the number passes through unchanged.
    return data.loadedCount > 0 ? int(data.typeOfTimeSigNum(timeSigNum)) : timeSigNum;
}

int TDrillOptions::timeSigNumberOfType(int timeSigType)
{
    const TTimeSigData &data = TTimeSigData::instance();
    if (data.loadedCount == 0)
        return timeSigType;
    const TTimeSigItem &item = data.item(TTimeSig(timeSigType));
    // An item whose type differs from the one asked for means there is no stored number for that
    // type. The -1 tells writeGroupings to skip it.
    return int(item.type) == timeSigType ? item.timeSigNum : -1;
}

TDrillOptionsColumns TDrillOptions::readFields(const QSqlQuery &query)
{
    return columns().positions(query.record());
}

void TDrillOptions::readRow(const QSqlQuery &query, const TDrillOptionsColumns &positions)
{
    columns().read(query, positions, *this);
    // Options read from the database always offer at least one rhythm-name convention.
    if (!rhythmUSFlag && !rhythmUKFlag)
        rhythmUSFlag = true;
}

void TDrillOptions::readRow(const QSqlQuery &query)
{
    readRow(query, readFields(query));
}

TDrillSolfegeColumns TDrillOptions::readSolfegeFields(const QSqlQuery &query)
{
    return solfegeColumns().positions(query.record());
}

void TDrillOptions::readSolfegeRow(const QSqlQuery &query, const TDrillSolfegeColumns &positions)
{
    SolfegeRow row;
    solfegeColumns().read(query, positions, row);
    // The row's movable flag picks which syllable table receives all 21 texts, so a result with
    // one movable and one fixed row fills both tables.
    for (int d = 0; d < 7; ++d)
        for (int f = 0; f < 3; ++f)
            solfege.setSyllable(row.movable, d + 1, TSolfegeSyllables::Form(f), row.text[d][f]);
}

TDrillChordSymbolColumns TDrillOptions::readChordSymbolFields(const QSqlQuery &query)
{
    return chordSymbolColumns().positions(query.record());
}

void TDrillOptions::readChordSymbolRow(const QSqlQuery &query, const TDrillChordSymbolColumns &positions)
{
    ChordSymbolRow row;
    chordSymbolColumns().read(query, positions, row);
    // insert replaces any earlier entry with the same SYMBOL_NUM.
    chordSymbols.insert(row.symbolNum, row.enabled);
}

TDrillGroupingColumns TDrillOptions::readGroupingFields(const QSqlQuery &query)
{
    return groupingColumns().positions(query.record());
}

void TDrillOptions::readGroupingRow(const QSqlQuery &query, const TDrillGroupingColumns &positions)
{
    GroupingRow row;
    groupingColumns().read(query, positions, row);
    // The stored TIME_SIG_NUM is converted to a type key before the number is appended; repeated
    // rows append repeated numbers.
    timeSigGroupings[timeSigTypeOfNumber(row.timeSigNum)].append(row.groupingNum);
}

bool TDrillOptions::loadForUser(TTaskResult &result, TSqlQuery &query, int userNumber)
{
    // Prepares the statement, binds :key and runs it. Any failure is already recorded in result,
    // so callers only return false.
    auto select = [&](const QString &statement, int key) {
        if (!query.prepare(result, statement))
            return false;
        query.bindInt(QStringLiteral(":key"), key);
        return query.exec(result);
    };
    if (!select(QStringLiteral("select gdo.* from G_USER u, G_DRILL_OPTIONS gdo where u.USER_NUM = :key "
                               "and gdo.DRILL_OPTIONS_NUM = u.DRILL_OPTIONS_NUM"),
                userNumber))
        return false;
    // Positions are taken from the result before moving to its first row.
    const TDrillOptionsColumns columns = readFields(query);
    // A user without a matching options row is reported as an error instead of keeping the
    // defaults.
    if (!query.next())
        return result.set(tr("No drill options for user %1").arg(userNumber), TTaskResult::etGeneralError);
    readRow(query, columns);

    // The user's options replace the ones the drill copied from its syllabus.
    chordSymbols.clear();
    timeSigGroupings.clear();
    // The child selects use the drillOptionsNum just read from the user's row, so readRow must
    // come first. Solfege is not cleared; each row read overwrites all 21 syllables of its table.
    if (!select(QStringLiteral("select gss.* from G_DRILL_SOLFEGE gss where gss.DRILL_OPTIONS_NUM = :key "
                               "order by gss.SYLLABLES_MOVABLE"),
                drillOptionsNum))
        return false;
    const TDrillSolfegeColumns solfegeColumns = readSolfegeFields(query);
    while (query.next())
        readSolfegeRow(query, solfegeColumns);

    if (!select(QStringLiteral("select cs.* from G_DRILL_CHORD_SYMBOL cs where cs.DRILL_OPTIONS_NUM = :key "
                               "order by cs.SYMBOL_NUM"),
                drillOptionsNum))
        return false;
    const TDrillChordSymbolColumns symbolColumns = readChordSymbolFields(query);
    while (query.next())
        readChordSymbolRow(query, symbolColumns);

    // Ordering by GROUPING_NUM leaves each type's list in ascending order.
    if (!select(QStringLiteral("select tg.* from G_DRILL_TIME_SIG_GROUPING tg where tg.DRILL_OPTIONS_NUM = :key "
                               "order by tg.GROUPING_NUM"),
                drillOptionsNum))
        return false;
    const TDrillGroupingColumns groupingColumns = readGroupingFields(query);
    while (query.next())
        readGroupingRow(query, groupingColumns);
    return true;
}

bool TDrillOptions::newKey(TTaskResult &result, TSqlQuery &query, int &key)
{
    // The new key is the first column of the procedure's first row.
    if (!query.execSql(result, QStringLiteral("select drill_options_num from PROC_NEW_DRILL_OPTIONS")))
        return false;
    if (!query.next())
        return result.set(tr("Unable to sql.next on PROC_NEW_DRILL_OPTIONS."), TTaskResult::etGeneralError);
    key = query.value(0).toInt();
    return true;
}

bool TDrillOptions::save(TTaskResult &result, TSqlQuery &query)
{
    const int oldKey = drillOptionsNum;
    // Snapshot of the key and the four change flags. fail puts them back, so a failed save can be
    // repeated with the same writes.
    const bool oldFlags[4] = {rowModified, solfegeModified, chordSymbolsModified, groupingsModified};
    auto fail = [&]() {
        drillOptionsNum = oldKey;
        rowModified = oldFlags[0];
        solfegeModified = oldFlags[1];
        chordSymbolsModified = oldFlags[2];
        groupingsModified = oldFlags[3];
        return false;
    };
    // A key of 0 or less means no row exists yet. newKey creates one, and every part is flagged so
    // all children are written under the new key.
    if (drillOptionsNum <= 0) {
        int key = 0;
        if (!newKey(result, query, key))
            return fail();
        drillOptionsNum = key;
        rowModified = solfegeModified = chordSymbolsModified = groupingsModified = true;
    }
    if (rowModified) {
        if (!query.prepareUpdate(result, QStringLiteral("G_DRILL_OPTIONS")))
            return fail();
        // Binds every column, keys included, into the prepared G_DRILL_OPTIONS update.
        columns().bind(query, *this, false);
        if (!query.exec(result))
            return fail();
    }
    if (solfegeModified && !writeSolfege(result, query))
        return fail();
    if (chordSymbolsModified && !writeChordSymbols(result, query))
        return fail();
    if (groupingsModified && !writeGroupings(result, query))
        return fail();
    // The flags are cleared only after every write has succeeded.
    rowModified = solfegeModified = chordSymbolsModified = groupingsModified = false;
    return true;
}

bool TDrillOptions::writeSolfege(TTaskResult &result, TSqlQuery &query) const
{
    if (!query.prepareInsert(result, QStringLiteral("G_DRILL_SOLFEGE"), true))
        return false;
    // Writes two rows, the fixed table (movable 0) first and then the movable one, each carrying
    // all 21 syllables.
    for (int movable = 0; movable <= 1; ++movable) {
        SolfegeRow row;
        row.drillOptionsNum = drillOptionsNum;
        row.movable = movable != 0;
        for (int d = 0; d < 7; ++d)
            for (int f = 0; f < 3; ++f)
                row.text[d][f] = solfege.syllable(row.movable, d + 1, TSolfegeSyllables::Form(f));
        solfegeColumns().bind(query, row, false);
        if (!query.exec(result))
            return false;
    }
    return true;
}

bool TDrillOptions::writeChordSymbols(TTaskResult &result, TSqlQuery &query) const
{
    // With no symbols, no statement is prepared or executed.
    if (chordSymbols.isEmpty())
        return true;
    if (!query.prepareInsert(result, QStringLiteral("G_DRILL_CHORD_SYMBOL"), true))
        return false;
    for (auto it = chordSymbols.constBegin(); it != chordSymbols.constEnd(); ++it) {
        chordSymbolColumns().bind(query, ChordSymbolRow{drillOptionsNum, it.key(), it.value()}, false);
        if (!query.exec(result))
            return false;
    }
    return true;
}

bool TDrillOptions::writeGroupings(TTaskResult &result, TSqlQuery &query) const
{
    // Existing groupings are deleted first, so groupings removed from the map also disappear from
    // the table. The delete runs even when the map is empty, which leaves the options with no
    // groupings.
    if (!query.deleteWhere(result, QStringLiteral("G_DRILL_TIME_SIG_GROUPING"), QStringLiteral("DRILL_OPTIONS_NUM"),
                           drillOptionsNum))
        return false;
    if (timeSigGroupings.isEmpty())
        return true;
    if (!query.prepareInsert(result, QStringLiteral("G_DRILL_TIME_SIG_GROUPING"), true))
        return false;
    for (auto it = timeSigGroupings.constBegin(); it != timeSigGroupings.constEnd(); ++it) {
        // Groupings of a time signature the tables do not know have no number to be stored under.
        const int timeSigNum = timeSigNumberOfType(it.key());
        if (timeSigNum < 0)
            continue;
        // Writes one row per grouping number, stored under TIME_SIG_NUM rather than the type key.
        for (int grouping : it.value()) {
            groupingColumns().bind(query, GroupingRow{drillOptionsNum, timeSigNum, grouping}, false);
            if (!query.exec(result))
                return false;
        }
    }
    return true;
}
