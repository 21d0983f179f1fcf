/*
 * Holds, checks and stores the settings of a diatonic chord level. The question, terminology and
 * first-note flags are columns of the level row. The clefs and the harmony block bind and read
 * their own columns. The harmony's per-tonality chords live in sub-tables keyed by levelDefNum and
 * the topic number.
 */
#include "topics/harmony/diatonic/diachlevel.h"

#include "database/sqlquery.h"

#include <QSqlRecord>

TMDiaChoLevel::TMDiaChoLevel()
{
    // A new level starts with the key signature shown and the first sharp and flat entries
    // selected.
    harmony.keySignatures.showKeySignature = true;
    harmony.keySignatures.sharps[0] = true;
    harmony.keySignatures.flats[0] = true;
}

// Returns the first rule broken, in the order checked; an empty string means the level can be
// saved.
QString TMDiaChoLevel::check()
{
    if (!questions[0] && !questions[1])
        return tr("You must select at least one question type!");
    if (clefs.count() == 0)
        return tr("You must select at least one clef!");
    if (!terminologies[0] && !terminologies[1] && !terminologies[2])
        return tr("You must select at least one chord terminology to use!");
    // The harmony block's own rules are checked before the per-tonality chord count.
    const QString block = harmony.check(diatonic::diatonicTopic);
    if (!block.isEmpty())
        return block;
    // An identify question needs the correct chord plus at least one other to choose from, so each
    // tonality must hold two chords or more.
    if (questions[0]) {
        for (const TLevelHarmonyTonality *entry : harmony.tonalities)
            if (entry->chords.size() < 2)
                return tr("Because you have selected the Multiple Choice question type, you need to select at least "
                          "two chords for the tonality %1.")
                    .arg(entry->displayName());
    }
    return QString();
}

void TMDiaChoLevel::bindFields(TSqlQuery &query)
{
    // Column names must match those readFields reads.
    query.bindBool(QStringLiteral("QUESTION_1"), questions[0]);
    query.bindBool(QStringLiteral("QUESTION_2"), questions[1]);
    query.bindBool(QStringLiteral("TERMINOLOGY_1"), terminologies[0]);
    query.bindBool(QStringLiteral("TERMINOLOGY_2"), terminologies[1]);
    query.bindBool(QStringLiteral("TERMINOLOGY_3"), terminologies[2]);
    clefs.bindFields(query);
    harmony.bindFields(query, diatonic::diatonicTopic);
    query.bindBool(QStringLiteral("DISPLAY_FIRST_NOTE"), displayFirstNote);
}

void TMDiaChoLevel::readFields(const TSqlQuery &query)
{
    questions[0] = query.valueBool(QStringLiteral("QUESTION_1"));
    questions[1] = query.valueBool(QStringLiteral("QUESTION_2"));
    terminologies[0] = query.valueBool(QStringLiteral("TERMINOLOGY_1"));
    terminologies[1] = query.valueBool(QStringLiteral("TERMINOLOGY_2"));
    terminologies[2] = query.valueBool(QStringLiteral("TERMINOLOGY_3"));
    clefs.readFields(query);
    harmony.readFields(query, diatonic::diatonicTopic);
    // Rows of tables made before the column existed read as "given".
    displayFirstNote = query.record().indexOf(QStringLiteral("DISPLAY_FIRST_NOTE")) < 0
                       || query.valueBool(QStringLiteral("DISPLAY_FIRST_NOTE"));
}

bool TMDiaChoLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return harmony.read(result, batch, levelDefNum, diatonic::diatonicTopic);
}

bool TMDiaChoLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return harmony.write(result, connection, levelDefNum, diatonic::diatonicTopic);
}
