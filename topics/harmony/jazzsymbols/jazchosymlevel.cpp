/*
 * Validates the jazz chord symbol level, maps its flags to database columns and stores its chord
 * and key sub-tables. check returns the message of the first rule that fails, or an empty string
 * when the level is valid. bindFields and readFields use the same columns. The chords sub-table is
 * always stored, while the keys sub-table is stored only under the keys rule.
 */
#include "topics/harmony/jazzsymbols/jazchosymlevel.h"

#include "database/sqlquery.h"

QString TMJazChoSymLevel::check()
{
    if (!questions[0] && !questions[1] && !questions[2])
        return tr("You must select at least one question type!");
    if (clefs.count() == 0)
        return tr("You must select at least one clef!");
    // Example: with questions 1 and 2 ticked and one chord selected, the level fails here.
    if ((questions[0] || questions[2]) && chords.chords.size() < 2)
        return tr("You must select at least two chords for either of the identify question types!");
    // This is reached with fewer than two chords only when question 2 alone is ticked, and that
    // question needs just one chord.
    if (chords.chords.isEmpty())
        return tr("You must select at least one chord for the click in question type!");
    // Context checks run only under the keys rule. A context message stops the check, and
    // otherwise the key comparison's result, empty when fine, is returned.
    if (startFixedNoteNames) {
        if (keys.keys.isEmpty())
            return tr("You must select at least one tonality and key, or choose a different starting note option.");
        const QString contexts = chords.checkContexts();
        if (!contexts.isEmpty())
            return contexts;
        return chords.checkContextsAgainstKeys(keys.keys);
    }
    return QString();
}

void TMJazChoSymLevel::bindFields(TSqlQuery &query)
{
    query.bindBool(QStringLiteral("QUESTION_1"), questions[0]);
    query.bindBool(QStringLiteral("QUESTION_2"), questions[1]);
    query.bindBool(QStringLiteral("QUESTION_3"), questions[2]);
    query.bindBool(QStringLiteral("START_FIXED_NOTENAMES"), startFixedNoteNames);
    query.bindBool(QStringLiteral("USE_VOICED"), useVoiced);
    clefs.bindFields(query);
    startNoteRange.bindStart(query);
    chords.bindFields(query, false);
}

void TMJazChoSymLevel::readFields(const TSqlQuery &query)
{
    questions[0] = query.valueBool(QStringLiteral("QUESTION_1"));
    questions[1] = query.valueBool(QStringLiteral("QUESTION_2"));
    questions[2] = query.valueBool(QStringLiteral("QUESTION_3"));
    startFixedNoteNames = query.valueBool(QStringLiteral("START_FIXED_NOTENAMES"));
    useVoiced = query.valueBool(QStringLiteral("USE_VOICED"));
    clefs.readFields(query);
    startNoteRange.readStart(query);
    chords.readFields(query, false);
}

// The flag is used as already loaded, so readFields must run before this for the keys to be read.
// A chord read failure returns false at once.
bool TMJazChoSymLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    if (!chords.read(result, batch, levelDefNum))
        return false;
    return !startFixedNoteNames || keys.read(result, batch, levelDefNum);
}

// A chord write failure stops the call before the keys. Without the keys rule, the keys are
// skipped and the call returns true.
bool TMJazChoSymLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    if (!chords.write(result, connection, levelDefNum))
        return false;
    return !startFixedNoteNames || keys.write(result, connection, levelDefNum);
}

void TMJazChoSymLevel::prepareFixedStart()
{
    chords.fillStartNoteRange(startNoteRange, true);
}
