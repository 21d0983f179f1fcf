/*
 * Holds the counts a student can answer and checks that a level's values only ever produce such
 * counts. availableDurations keeps the level's values that some other value of the level fills,
 * and the drill draws its displayed value only from that list. check refuses a level that has
 * fewer than two distinct values, no value that can be filled, or any pair whose count has no
 * button. The durations are read and written as sub-table rows keyed by levelDefNum.
 */
#include "topics/rhythm/subdivision/rhysublevel.h"

#include "topicsframework/levelblocks/levelcontrollers.h"

const int TMRhySubLevel::subdivisionCounts[TMRhySubLevel::countChoices] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};

int TMRhySubLevel::indexOfCount(int count)
{
    // A linear search over the ten counts; a count outside the table, such as 5, gives -1.
    for (int i = 0; i < countChoices; ++i)
        if (subdivisionCounts[i] == count)
            return i;
    return -1;
}

QString TMRhySubLevel::check()
{
    // A two-entry list whose entries share both duration and dotting counts as a single value.
    if (durations.size() < 2
        || (durations.size() == 2 && durations.at(0).duration == durations.at(1).duration
            && durations.at(0).dotted == durations.at(1).dotted))
        return tr("You must select at least two notes or rests of different durations!");
    if (availableDurations().isEmpty())
        return tr("At least one of the values that you choose must have other values that will divide evenly into "
                  "it.  For example, if you have a minim (half note) selected, and only have a dotted quaver (dotted "
                  "eighth note) selected, this will not form a valid selection.");
    // Every pair a question may draw must give a count the student can answer.
    for (const TDuration &value : durations) {
        TDurationList fillers;
        fillingDurations(durations, fillers, value);
        // This tests every value paired with each of its fillers, the same pairs generateQuestion
        // can draw; if one pair gave a count of 5, indexOfCount would return -1 and the level
        // would be refused.
        for (const TDuration &filler : fillers)
            if (indexOfCount(value.fillCount(filler)) < 0)
                return tr("%1 %2s fill a %3, and %1 cannot be given as an answer.  Choose values that divide into "
                          "each other 1, 2, 3, 4, 6, 8, 12, 16, 24 or 32 times.")
                    .arg(value.fillCount(filler))
                    .arg(filler.name(TDuration::British), value.name(TDuration::British));
    }
    return QString();
}

bool TMRhySubLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return readDurations(durations, result, batch, levelDefNum);
}

bool TMRhySubLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return writeDurations(durations, result, connection, levelDefNum);
}

QList<TDuration> TMRhySubLevel::availableDurations() const
{
    QList<TDuration> out;
    TDurationList fillers;
    for (const TDuration &value : durations) {
        // A value with no filler among the level's values cannot be asked about, so it is left
        // out.
        fillingDurations(durations, fillers, value);
        if (!fillers.isEmpty())
            out << value;
    }
    return out;
}
