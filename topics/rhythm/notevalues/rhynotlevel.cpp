/*
 * Holds a level's note and rest values, reads and writes them with the shared duration helpers
 * keyed by levelDefNum, and draws the answer choices for one question.
 */
#include "topics/rhythm/notevalues/rhynotlevel.h"

#include "core/random.h"
#include "topicsframework/levelblocks/levelcontrollers.h"

#include <algorithm>

QString TMRhyNotLevel::check()
{
    if (durations.isEmpty())
        return tr("You must select at least one note or rest!");
    return QString();
}

bool TMRhyNotLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return readDurations(durations, result, batch, levelDefNum);
}

bool TMRhyNotLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return writeDurations(durations, result, connection, levelDefNum);
}

int TMRhyNotLevel::pickChoices(QList<TDuration> &out, int count) const
{
    out.clear();
    if (count <= 0)
        return -1;
    QList<TDuration> pool = durations;
    // Draws without replacement, so a value is taken only once; with three values and a count of
    // 6, the loop stops after three.
    for (int i = 0; i < count && !pool.isEmpty(); ++i)
        out << pool.takeAt(randomInt(pool.size()));
    std::stable_sort(out.begin(), out.end(), durationLessThan);
    // The answer is drawn after sorting, so the index points into the sorted list.
    return out.isEmpty() ? -1 : randomInt(out.size());
}
