/*
 * Validates a scale level and moves it to and from the database. The plain fields go through one
 * query row, while the scales and the controllers are read and written as sub-tables under
 * levelDefNum.
 */
#include "topics/pitch/scales/scalevel.h"

#include "database/sqlquery.h"

// Returns the first problem found as a translated message, or an empty string when the level can
// be used; the scale block's own check runs first.
QString TMScaLevel::check()
{
    const QString directions = scales.check();
    if (!directions.isEmpty())
        return directions;
    if (!questions[0] && !questions[1] && !questions[2])
        return tr("You must select at least one question type!");
    if (keySignatures.count() == 0)
        return tr("You must select at least one key signature!");
    if (clefs.count() == 0)
        return tr("You must select at least one clef!");
    // Identify needs at least two scales to offer a choice. With identify checked and one scale,
    // this message is returned before the next one.
    if (questions[2] && scales.scales.size() <= 1)
        return tr("You must select at least two scales if you choose the multiple choice question type!");
    if (scales.scales.isEmpty())
        return tr("You must select at least one scale if you choose the clicking and/or fixing question types!");
    // Refuses click in with any controller when only the up-and-down direction is selected. Adding
    // either single direction, or removing the controllers, makes the level valid.
    if (questions[0] && controllers.count() > 0 && scales.scaleUpDown && !scales.scaleUp && !scales.scaleDown)
        return tr("You cannot select the combination of click in the notes question type, and one or more "
                  "controllers, and only ascending and descending direction!");
    return QString();
}

void TMScaLevel::readFields(const TSqlQuery &query)
{
    // Columns QUESTION_1 to QUESTION_3 map to questions[0] to [2]; the fix question's wrong-note
    // count goes in QUESTION_2_NOTES.
    for (int i = 0; i < 3; ++i)
        questions[i] = query.valueBool(QStringLiteral("QUESTION_%1").arg(i + 1));
    hideNotation = query.valueBool(QStringLiteral("IDENTIFY_HIDE_NOTATION"));
    wrongNotes = query.valueInt(QStringLiteral("QUESTION_2_NOTES"));
    clefs.readFields(query);
    keySignatures.readFields(query);
    scales.readFields(query);
}

void TMScaLevel::bindFields(TSqlQuery &query)
{
    for (int i = 0; i < 3; ++i)
        query.bindBool(QStringLiteral("QUESTION_%1").arg(i + 1), questions[i]);
    query.bindBool(QStringLiteral("IDENTIFY_HIDE_NOTATION"), hideNotation);
    query.bindInt(QStringLiteral("QUESTION_2_NOTES"), wrongNotes);
    clefs.bindFields(query);
    keySignatures.bindFields(query);
    scales.bindFields(query);
}

bool TMScaLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    // && stops at the first failure, so the controllers are not read when the scales fail;
    // writeSubTables works the same way.
    return scales.read(result, batch, levelDefNum) && controllers.read(result, batch, levelDefNum);
}

bool TMScaLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return scales.write(result, connection, levelDefNum) && controllers.write(result, connection, levelDefNum);
}
