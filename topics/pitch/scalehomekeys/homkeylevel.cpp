/*
 * Validates and stores a scale home key level. The two question flags are plain columns. The modes
 * go to the M_SCAHOMKEY_L sub-table as SCALE_NUM values under levelDefNum and are turned back into
 * catalogue home keys when read.
 */
#include "topics/pitch/scalehomekeys/homkeylevel.h"

#include "database/sqlquery.h"

QString TMScaHomKeyLevel::check()
{
    if (!questions[0] && !questions[1])
        return tr("You must select a question type!");
    if (modes.size() < 2)
        return tr("You must select at least two scales!");
    return QString();
}

void TMScaHomKeyLevel::readFields(const TSqlQuery &query)
{
    for (int i = 0; i < 2; ++i)
        questions[i] = query.valueBool(QStringLiteral("QUESTION_%1").arg(i + 1));
}

void TMScaHomKeyLevel::bindFields(TSqlQuery &query)
{
    for (int i = 0; i < 2; ++i)
        query.bindBool(QStringLiteral("QUESTION_%1").arg(i + 1), questions[i]);
}

bool TMScaHomKeyLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    QList<int> numbers;
    // A failed sub-table read returns false before selectByScaleNumbers runs, so modes keeps its
    // previous contents.
    if (!subLevelRead(result, batch, levelDefNum, QStringLiteral("M_SCAHOMKEY_L"), QStringLiteral("SCALE_NUM"), numbers))
        return false;
    TScaleHomeKeyList::instance()->selectByScaleNumbers(numbers, modes);
    return true;
}

bool TMScaHomKeyLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return subLevelWrite(result, connection, levelDefNum, QStringLiteral("M_SCAHOMKEY_L"), QStringLiteral("SCALE_NUM"),
                         modes.scaleNumbers());
}
