#include "records/curriculum/drilloptions.h"

#include "database/sqlquery.h"
#include "theory/timesig.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace drilloptionsimpl {

int intAt(const QSqlQuery &query, int position)
{
    return position < 0 ? 0 : query.value(position).toInt();
}

bool boolAt(const QSqlQuery &query, int position)
{
    return position < 0 ? false : query.value(position).toInt() != 0;
}

QString textAt(const QSqlQuery &query, int position)
{
    return position < 0 ? QString() : query.value(position).toString();
}

} // namespace drilloptionsimpl

using namespace drilloptionsimpl;

void TDrillOptionsColumns::fill(const QSqlRecord &r)
{
    drillOptionsNum = r.indexOf(QStringLiteral("DRILL_OPTIONS_NUM"));
    rhythmUS = r.indexOf(QStringLiteral("RHYTHM_US"));
    rhythmUK = r.indexOf(QStringLiteral("RHYTHM_UK"));
    solfegeDoStyle = r.indexOf(QStringLiteral("SOLFEGE_DO_STYLE"));
    instrumentNumber = r.indexOf(QStringLiteral("INSTRUMENT_NUMBER"));
    randomInstrument = r.indexOf(QStringLiteral("RANDOM_INSTRUMENT"));
    drumNumber = r.indexOf(QStringLiteral("DRUM_NUMBER"));
    drumNumberTap = r.indexOf(QStringLiteral("DRUM_NUMBER_TAP"));
    drumNumberTapLeft = r.indexOf(QStringLiteral("DRUM_NUMBER_TAP_LEFT"));
    drumNumberTapRight = r.indexOf(QStringLiteral("DRUM_NUMBER_TAP_RIGHT"));
    metronomeStart = r.indexOf(QStringLiteral("METRONOME_START"));
    metronomeBeat = r.indexOf(QStringLiteral("METRONOME_BEAT"));
    cadenceTerminology = r.indexOf(QStringLiteral("CADENCE_TERMINOLOGY"));
}

void TDrillSolfegeColumns::fill(const QSqlRecord &r)
{
    drillOptionsNum = r.indexOf(QStringLiteral("DRILL_OPTIONS_NUM"));
    syllablesMovable = r.indexOf(QStringLiteral("SYLLABLES_MOVABLE"));
    for (int d = 0; d < 7; ++d) {
        base[d] = r.indexOf(QStringLiteral("BASE%1").arg(d + 1));
        sharp[d] = r.indexOf(QStringLiteral("SHARP%1").arg(d + 1));
        flat[d] = r.indexOf(QStringLiteral("FLAT%1").arg(d + 1));
    }
}

void TDrillChordSymbolColumns::fill(const QSqlRecord &r)
{
    drillOptionsNum = r.indexOf(QStringLiteral("DRILL_OPTIONS_NUM"));
    symbolNum = r.indexOf(QStringLiteral("SYMBOL_NUM"));
    enabled = r.indexOf(QStringLiteral("ENABLED"));
}

void TDrillGroupingColumns::fill(const QSqlRecord &r)
{
    drillOptionsNum = r.indexOf(QStringLiteral("DRILL_OPTIONS_NUM"));
    timeSigNum = r.indexOf(QStringLiteral("TIME_SIG_NUM"));
    groupingNum = r.indexOf(QStringLiteral("GROUPING_NUM"));
}

int TDrillOptions::timeSigTypeOfNumber(int timeSigNum)
{
    const TTimeSigData &data = TTimeSigData::instance();
    return data.loadedCount > 0 ? int(data.typeOfTimeSigNum(timeSigNum)) : timeSigNum;
}

int TDrillOptions::timeSigNumberOfType(int timeSigType)
{
    const TTimeSigData &data = TTimeSigData::instance();
    if (data.loadedCount == 0)
        return timeSigType;
    const TTimeSigItem &item = data.item(TTimeSig(timeSigType));
    return int(item.type) == timeSigType ? item.timeSigNum : -1;
}

TDrillOptionsColumns TDrillOptions::readFields(const QSqlQuery &query)
{
    TDrillOptionsColumns c;
    c.fill(query.record());
    return c;
}

void TDrillOptions::readRow(const QSqlQuery &query, const TDrillOptionsColumns &c)
{
    if (c.drillOptionsNum >= 0)
        drillOptionsNum = intAt(query, c.drillOptionsNum);
    rhythmUSFlag = boolAt(query, c.rhythmUS);
    rhythmUKFlag = boolAt(query, c.rhythmUK);
    // Options read from the database always offer at least one rhythm-name convention.
    if (!rhythmUSFlag && !rhythmUKFlag)
        rhythmUSFlag = true;
    solfege.doStyle = intAt(query, c.solfegeDoStyle);
    instrumentNumber = intAt(query, c.instrumentNumber);
    randomInstrument = boolAt(query, c.randomInstrument);
    drumNumber = intAt(query, c.drumNumber);
    drumNumberTap = intAt(query, c.drumNumberTap);
    drumNumberTapLeft = intAt(query, c.drumNumberTapLeft);
    drumNumberTapRight = intAt(query, c.drumNumberTapRight);
    metronomeStart = intAt(query, c.metronomeStart);
    metronomeBeat = intAt(query, c.metronomeBeat);
    cadenceTerminology = intAt(query, c.cadenceTerminology);
}

void TDrillOptions::readRow(const QSqlQuery &query)
{
    readRow(query, readFields(query));
}

TDrillSolfegeColumns TDrillOptions::readSolfegeFields(const QSqlQuery &query)
{
    TDrillSolfegeColumns c;
    c.fill(query.record());
    return c;
}

void TDrillOptions::readSolfegeRow(const QSqlQuery &query, const TDrillSolfegeColumns &c)
{
    const bool movable = boolAt(query, c.syllablesMovable);
    for (int d = 0; d < 7; ++d) {
        solfege.setSyllable(movable, d + 1, TSolfegeSyllables::Base, textAt(query, c.base[d]));
        solfege.setSyllable(movable, d + 1, TSolfegeSyllables::Sharp, textAt(query, c.sharp[d]));
        solfege.setSyllable(movable, d + 1, TSolfegeSyllables::Flat, textAt(query, c.flat[d]));
    }
}

TDrillChordSymbolColumns TDrillOptions::readChordSymbolFields(const QSqlQuery &query)
{
    TDrillChordSymbolColumns c;
    c.fill(query.record());
    return c;
}

void TDrillOptions::readChordSymbolRow(const QSqlQuery &query, const TDrillChordSymbolColumns &c)
{
    chordSymbols.insert(intAt(query, c.symbolNum), boolAt(query, c.enabled));
}

TDrillGroupingColumns TDrillOptions::readGroupingFields(const QSqlQuery &query)
{
    TDrillGroupingColumns c;
    c.fill(query.record());
    return c;
}

void TDrillOptions::readGroupingRow(const QSqlQuery &query, const TDrillGroupingColumns &c)
{
    timeSigGroupings[timeSigTypeOfNumber(intAt(query, c.timeSigNum))].append(intAt(query, c.groupingNum));
}

bool TDrillOptions::loadForUser(TTaskResult &result, TSqlQuery &query, int userNumber)
{
    if (!query.execSql(result, QStringLiteral("select gdo.* from G_USER u, G_DRILL_OPTIONS gdo where u.USER_NUM = %1 "
                                              "and gdo.DRILL_OPTIONS_NUM = u.DRILL_OPTIONS_NUM")
                                   .arg(userNumber)))
        return false;
    const TDrillOptionsColumns columns = readFields(query);
    if (!query.next())
        return result.set(tr("No drill options for user %1").arg(userNumber), TTaskResult::etGeneralError);
    readRow(query, columns);
    drillOptionsNum = query.value(columns.drillOptionsNum).toInt();

    chordSymbols.clear();
    timeSigGroupings.clear();
    if (!query.execSql(result, QStringLiteral("select gss.* from G_DRILL_SOLFEGE gss where gss.DRILL_OPTIONS_NUM = %1 "
                                              "order by gss.SYLLABLES_MOVABLE")
                                   .arg(drillOptionsNum)))
        return false;
    const TDrillSolfegeColumns solfegeColumns = readSolfegeFields(query);
    while (query.next())
        readSolfegeRow(query, solfegeColumns);

    if (!query.execSql(result, QStringLiteral("select cs.* from G_DRILL_CHORD_SYMBOL cs where cs.DRILL_OPTIONS_NUM = %1 "
                                              "order by cs.SYMBOL_NUM")
                                   .arg(drillOptionsNum)))
        return false;
    const TDrillChordSymbolColumns symbolColumns = readChordSymbolFields(query);
    while (query.next())
        readChordSymbolRow(query, symbolColumns);

    if (!query.execSql(result, QStringLiteral("select tg.* from G_DRILL_TIME_SIG_GROUPING tg where tg.DRILL_OPTIONS_NUM = %1 "
                                              "order by tg.GROUPING_NUM")
                                   .arg(drillOptionsNum)))
        return false;
    const TDrillGroupingColumns groupingColumns = readGroupingFields(query);
    while (query.next())
        readGroupingRow(query, groupingColumns);
    return true;
}

bool TDrillOptions::newKey(TTaskResult &result, TSqlQuery &query, int &key)
{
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
    const bool oldFlags[4] = {rowModified, solfegeModified, chordSymbolsModified, groupingsModified};
    auto fail = [&]() {
        drillOptionsNum = oldKey;
        rowModified = oldFlags[0];
        solfegeModified = oldFlags[1];
        chordSymbolsModified = oldFlags[2];
        groupingsModified = oldFlags[3];
        return false;
    };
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
        query.bindInt(QStringLiteral(":DRILL_OPTIONS_NUM"), drillOptionsNum);
        query.bindBool(QStringLiteral(":RHYTHM_US"), rhythmUSFlag);
        query.bindBool(QStringLiteral(":RHYTHM_UK"), rhythmUKFlag);
        query.bindInt(QStringLiteral(":SOLFEGE_DO_STYLE"), solfege.doStyle);
        query.bindInt(QStringLiteral(":INSTRUMENT_NUMBER"), instrumentNumber);
        query.bindBool(QStringLiteral(":RANDOM_INSTRUMENT"), randomInstrument);
        query.bindInt(QStringLiteral(":DRUM_NUMBER"), drumNumber);
        query.bindInt(QStringLiteral(":DRUM_NUMBER_TAP"), drumNumberTap);
        query.bindInt(QStringLiteral(":DRUM_NUMBER_TAP_LEFT"), drumNumberTapLeft);
        query.bindInt(QStringLiteral(":DRUM_NUMBER_TAP_RIGHT"), drumNumberTapRight);
        query.bindInt(QStringLiteral(":METRONOME_START"), metronomeStart);
        query.bindInt(QStringLiteral(":METRONOME_BEAT"), metronomeBeat);
        query.bindInt(QStringLiteral(":CADENCE_TERMINOLOGY"), cadenceTerminology);
        if (!query.exec(result))
            return fail();
    }
    if (solfegeModified && !writeSolfege(result, query))
        return fail();
    if (chordSymbolsModified && !writeChordSymbols(result, query))
        return fail();
    if (groupingsModified && !writeGroupings(result, query))
        return fail();
    rowModified = solfegeModified = chordSymbolsModified = groupingsModified = false;
    return true;
}

bool TDrillOptions::writeSolfege(TTaskResult &result, TSqlQuery &query) const
{
    if (!query.prepareInsert(result, QStringLiteral("G_DRILL_SOLFEGE"), true))
        return false;
    for (int movable = 0; movable <= 1; ++movable) {
        query.bindInt(QStringLiteral(":DRILL_OPTIONS_NUM"), drillOptionsNum);
        query.bindInt(QStringLiteral(":SYLLABLES_MOVABLE"), movable);
        for (int d = 1; d <= 7; ++d) {
            query.bindString(QStringLiteral(":BASE%1").arg(d), solfege.syllable(movable, d, TSolfegeSyllables::Base));
            query.bindString(QStringLiteral(":SHARP%1").arg(d), solfege.syllable(movable, d, TSolfegeSyllables::Sharp));
            query.bindString(QStringLiteral(":FLAT%1").arg(d), solfege.syllable(movable, d, TSolfegeSyllables::Flat));
        }
        if (!query.exec(result))
            return false;
    }
    return true;
}

bool TDrillOptions::writeChordSymbols(TTaskResult &result, TSqlQuery &query) const
{
    if (chordSymbols.isEmpty())
        return true;
    if (!query.prepareInsert(result, QStringLiteral("G_DRILL_CHORD_SYMBOL"), true))
        return false;
    for (auto it = chordSymbols.constBegin(); it != chordSymbols.constEnd(); ++it) {
        query.bindInt(QStringLiteral(":DRILL_OPTIONS_NUM"), drillOptionsNum);
        query.bindBool(QStringLiteral(":ENABLED"), it.value());
        query.bindInt(QStringLiteral(":SYMBOL_NUM"), it.key());
        if (!query.exec(result))
            return false;
    }
    return true;
}

bool TDrillOptions::writeGroupings(TTaskResult &result, TSqlQuery &query) const
{
    if (!query.execSql(result, QStringLiteral("DELETE FROM %1 where DRILL_OPTIONS_NUM = %2")
                                   .arg(QStringLiteral("G_DRILL_TIME_SIG_GROUPING"))
                                   .arg(drillOptionsNum)))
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
        for (int grouping : it.value()) {
            query.bindInt(QStringLiteral(":DRILL_OPTIONS_NUM"), drillOptionsNum);
            query.bindInt(QStringLiteral(":TIME_SIG_NUM"), timeSigNum);
            query.bindInt(QStringLiteral(":GROUPING_NUM"), grouping);
            if (!query.exec(result))
                return false;
        }
    }
    return true;
}
