/*
 * Validates a scale-degree level and moves it to and from the database. check runs before saving.
 * bindFields and readFields map the plain members onto named columns: question types, bar count,
 * terminologies, clefs and degrees. The keys live in a separate sub-table, read and written under
 * levelDefNum. degreeList turns the seven flags into degree numbers, and check uses that list to
 * require at least two degrees.
 */
#include "topics/pitch/scaledegrees/scadeglevel.h"

#include "database/sqlquery.h"

// Clefs start from their defaults with voice disallowed, while questions, degrees and
// terminologies all start cleared, so a new level fails check until the teacher chooses.
TMScaDegLevel::TMScaDegLevel()
{
    clefs.setDefaults();
    clefs.voiceAllowed = false;
}

// Returns an empty string when the level is usable. Otherwise it returns the message of the first
// failing rule, checked in this order: question type, terminology, degrees, clef, key.
QString TMScaDegLevel::check()
{
    if (!questions[0] && !questions[1])
        return tr("You must select at least one question type!");
    if (!terms[0] && !terms[1] && !terms[2])
        return tr("You must select at least one terminology option!");
    // For example, with degrees[0] and degrees[4] set the list is {1, 5} and passes, while a
    // single set flag fails.
    if (degreeList().size() < 2)
        return tr("You must select at least two scale degrees!");
    if (clefs.count() == 0)
        return tr("You must select at least one clef!");
    if (keys.keys.isEmpty())
        return tr("You must select at least one tonality and key signature!");
    return QString();
}

void TMScaDegLevel::bindFields(TSqlQuery &query)
{
    for (int i = 0; i < 2; ++i)
        query.bindBool(QStringLiteral("QUESTION_%1").arg(i + 1), questions[i]);
    query.bindInt(QStringLiteral("Q2_NUMBER_BAR"), melodyBars);
    query.bindBool(QStringLiteral("TERM_TECHNICAL"), terms[Technical]);
    query.bindBool(QStringLiteral("TERM_NUMERIC"), terms[Numeric]);
    query.bindBool(QStringLiteral("TERM_SOLFEGE"), terms[Solfege]);
    clefs.bindFields(query);
    // Columns DEG_1 to DEG_7 take degrees[0] to degrees[6].
    for (int i = 0; i < 7; ++i)
        query.bindBool(QStringLiteral("DEG_%1").arg(i + 1), degrees[i]);
    // The table keeps an eighth degree column that no level uses.
    query.bindBool(QStringLiteral("DEG_8"), false);
}

void TMScaDegLevel::readFields(const TSqlQuery &query)
{
    for (int i = 0; i < 2; ++i)
        questions[i] = query.valueBool(QStringLiteral("QUESTION_%1").arg(i + 1));
    melodyBars = query.valueInt(QStringLiteral("Q2_NUMBER_BAR"));
    terms[Technical] = query.valueBool(QStringLiteral("TERM_TECHNICAL"));
    terms[Numeric] = query.valueBool(QStringLiteral("TERM_NUMERIC"));
    terms[Solfege] = query.valueBool(QStringLiteral("TERM_SOLFEGE"));
    clefs.readFields(query);
    // DEG_8 is not read back, so the false value stored for it never reaches the level.
    for (int i = 0; i < 7; ++i)
        degrees[i] = query.valueBool(QStringLiteral("DEG_%1").arg(i + 1));
}

// Keys are kept apart from the plain columns and are found by levelDefNum, so that number is what
// ties the sub-table rows to this level.
bool TMScaDegLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return keys.read(result, batch, levelDefNum);
}

bool TMScaDegLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return keys.write(result, connection, levelDefNum);
}

QList<int> TMScaDegLevel::degreeList() const
{
    QList<int> list;
    for (int i = 0; i < 7; ++i)
        if (degrees[i])
            list << i + 1;
    return list;
}
