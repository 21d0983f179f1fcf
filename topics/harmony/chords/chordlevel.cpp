/*
 * Implements the level of the chord topics: check() validates the teacher's choices, bindFields
 * and readFields move the level's own columns in the same order, and readSubTables and
 * writeSubTables handle the chord, controller and key sub-tables keyed by levelDefNum. The keys
 * sub-table takes part only while startFixedNoteNames is set.
 */
#include "topics/harmony/chords/chordlevel.h"

#include "database/sqlquery.h"

TMChoLevel::TMChoLevel()
{
    // Clefs of this level may not carry a voice setting.
    clefs.voiceAllowed = false;
}

// Returns the first rule that fails, as a message, or an empty string when the level is usable;
// the order of the tests decides which message is shown when several rules fail.
QString TMChoLevel::check()
{
    if (!question1 && !question2)
        return tr("You must select at least one question type!");
    if (clefs.count() == 0)
        return tr("You must select at least one clef!");
    // An identify question is multiple choice, so it needs at least two chords; a notate-only
    // level gets by with one (tested just below).
    if (question1 && chords.chords.size() < 2)
        return tr("You must select at least two chords for multiple choice question!");
    if (!question1 && chords.chords.isEmpty())
        return tr("You must select at least one chord!");
    // Under the keys rule the contexts must first be valid on their own, then against every chosen
    // key; the result of the second test is returned as is, empty when it passes.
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

void TMChoLevel::bindFields(TSqlQuery &query)
{
    query.bindBool(QStringLiteral("QUESTION_1"), question1);
    query.bindBool(QStringLiteral("QUESTION_2"), question2);
    query.bindBool(QStringLiteral("IDENTIFY_HIDE_NOTATION"), identifyHideNotation);
    query.bindBool(QStringLiteral("SHOW_KEY_SIGNATURE"), showKeySignature);
    query.bindBool(QStringLiteral("START_FIXED_NOTENAMES"), startFixedNoteNames);
    query.bindBool(QStringLiteral("USE_VOICED"), useVoiced);
    clefs.bindFields(query);
    startNoteRange.bindStart(query);
    chords.bindFields(query, false);
}

void TMChoLevel::readFields(const TSqlQuery &query)
{
    question1 = query.valueBool(QStringLiteral("QUESTION_1"));
    question2 = query.valueBool(QStringLiteral("QUESTION_2"));
    identifyHideNotation = query.valueBool(QStringLiteral("IDENTIFY_HIDE_NOTATION"));
    showKeySignature = query.valueBool(QStringLiteral("SHOW_KEY_SIGNATURE"));
    startFixedNoteNames = query.valueBool(QStringLiteral("START_FIXED_NOTENAMES"));
    useVoiced = query.valueBool(QStringLiteral("USE_VOICED"));
    clefs.readFields(query);
    startNoteRange.readStart(query);
    chords.readFields(query, false);
}

bool TMChoLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    // Short-circuits: controllers are not read if the chords fail. With the keys rule off, keys
    // are never read and keep whatever they held, and the call still succeeds.
    if (!chords.read(result, batch, levelDefNum) || !controllers.read(result, batch, levelDefNum))
        return false;
    return !startFixedNoteNames || keys.read(result, batch, levelDefNum);
}

bool TMChoLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    // Same order and short-circuit as readSubTables; with the keys rule off, no keys are written.
    if (!chords.write(result, connection, levelDefNum) || !controllers.write(result, connection, levelDefNum))
        return false;
    return !startFixedNoteNames || keys.write(result, connection, levelDefNum);
}

void TMChoLevel::initCustomLevel()
{
    // A new custom level of the jazz chord topic starts voiced; one of the other chord topic
    // starts unvoiced.
    useVoiced = topicNum == chords::jazzChordTopic;
}

void TMChoLevel::prepareStartRange()
{
    chords.fillStartNoteRange(startNoteRange, true);
}
