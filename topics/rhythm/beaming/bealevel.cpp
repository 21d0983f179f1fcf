/*
 * Keeps the beaming level's settings: the advanced flag in the level's row under BEAMING_ADVANCED,
 * and the rhythm block in sub-tables keyed by levelDefNum. The constructor trims the offered time
 * signatures, and check adds a beaming rule after the rhythm block's own check.
 */
#include "topics/rhythm/beaming/bealevel.h"

#include "database/sqlquery.h"
#include "theory/musichelpers.h"
#include "theory/timesig.h"

TMBeaLevel::TMBeaLevel()
{
    // Five- and seven-beat time signatures have no settled beaming to drill.
    for (int i = rhythm.offeredTimeSigs.size() - 1; i >= 0; --i) {
        // The loop runs backwards so removeAt never shifts an entry still to be visited.
        const int beats = TTimeSigData::instance().item(TTimeSig(rhythm.offeredTimeSigs.at(i))).beatCount;
        if (beats == 5 || beats == 7)
            rhythm.offeredTimeSigs.removeAt(i);
    }
}

QString TMBeaLevel::check()
{
    // The rhythm block's first complaint is returned before the beaming rule is checked.
    const QString text = rhythm.check(1, 1);
    if (!text.isEmpty())
        return text;
    for (const TLevelRhythmTimeSig *entry : rhythm.timeSigs)
        if (!isShorterOrEqual(entry->shortestNote(), 8))
            return tr("You haven't selected any notes that need beaming for time signature of %1.")
                .arg(TTimeSigData::instance().timeSigText(TTimeSig(entry->timeSig)));
    return QString();
}

void TMBeaLevel::readFields(const TSqlQuery &query)
{
    advanced = query.valueBool(QStringLiteral("BEAMING_ADVANCED"));
}

void TMBeaLevel::bindFields(TSqlQuery &query)
{
    query.bindBool(QStringLiteral("BEAMING_ADVANCED"), advanced);
}

bool TMBeaLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return rhythm.read(result, batch, levelDefNum);
}

bool TMBeaLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return rhythm.write(result, connection, levelDefNum);
}
