/*
 * Validates a solfege level, binds it to the QUESTION_1 and DEG_1 to DEG_8 columns, and draws a
 * random selected degree for the drill.
 */
#include "topics/pitch/solfege/sollevel.h"

#include "core/random.h"
#include "database/sqlquery.h"

QString TMSolLevel::check()
{
    int selected = 0;
    for (bool d : degrees)
        selected += d ? 1 : 0;
    // Degrees are checked before the question flag, so a level failing both reports the degree
    // message.
    if (selected < 2)
        return tr("You must select at least two scale degrees!");
    if (!question1)
        return tr("You must select at least one question type!");
    return QString();
}

void TMSolLevel::bindFields(TSqlQuery &query)
{
    query.bindBool(QStringLiteral("QUESTION_1"), question1);
    for (int i = 0; i < 7; ++i)
        query.bindBool(QStringLiteral("DEG_%1").arg(i + 1), degrees[i]);
    // The table keeps an eighth degree column that no level uses.
    query.bindBool(QStringLiteral("DEG_8"), false);
}

void TMSolLevel::readFields(const TSqlQuery &query)
{
    question1 = query.valueBool(QStringLiteral("QUESTION_1"));
    for (int i = 0; i < 7; ++i)
        degrees[i] = query.valueBool(QStringLiteral("DEG_%1").arg(i + 1));
}

int TMSolLevel::randomDegree() const
{
    QList<int> selected;
    for (int i = 0; i < 7; ++i)
        if (degrees[i])
            selected << i + 1;
    if (selected.isEmpty())
        return -1;
    // Picks an index into the selected list. For example, with degrees 2, 5 and 7 selected,
    // randomInt(3) chooses among those three.
    return selected.at(randomInt(selected.size()));
}
