#include "topics/rhythm/meter/metreclevel.h"

#include "database/sqlquery.h"

#include <QSet>

QString TMMetRecLevel::check()
{
    if (!questions[mqWhichTimeSig] && !questions[mqWhichMeterType] && !questions[mqNotate])
        return tr("You must select at least one question type!");
    const int minimumTimeSigs = questions[mqWhichTimeSig] || questions[mqWhichMeterType] ? 2 : 1;
    const bool onlyMeterType = questions[mqWhichMeterType] && !questions[mqWhichTimeSig] && !questions[mqNotate];
    // The meter-type question makes no rhythm, so its time signatures need no values and no trial
    // generation (which could never succeed without values); only their number counts.
    const QString text = onlyMeterType && rhythm.timeSigs.size() >= minimumTimeSigs
                             ? QString()
                             : rhythm.check(minimumTimeSigs, onlyMeterType ? 0 : 1);
    if (!text.isEmpty())
        return text;
    if (questions[mqWhichMeterType]) {
        const QStringList names = rhythm.meterNames();
        if (QSet<QString>(names.begin(), names.end()).size() < 2)
            return tr("You must select time signatures with at least two different meters for the which meter "
                      "question type.");
    }
    // Equal-length partners (4/4 with 2/2, 3/4 with 6/8) are never offered against each other, so a
    // time signature whose only partner is its look-alike would make a one-choice question.
    if (questions[mqWhichTimeSig]) {
        for (const TLevelRhythmTimeSig *entry : rhythm.timeSigs) {
            QStringList choices;
            rhythm.timeSigChoices(choices, 5, entry->timeSig);
            if (choices.size() < 2)
                return tr("You must select at least two time signatures that do not sound alike (such as 4/4 and "
                          "2/2, or 3/4 and 6/8) for the which time signature question type.");
        }
    }
    return QString();
}

void TMMetRecLevel::readFields(const TSqlQuery &query)
{
    for (int i = 0; i < questionTypeCount; ++i)
        questions[i] = query.valueBool(QStringLiteral("QUESTION_%1").arg(i + 1));
}

void TMMetRecLevel::bindFields(TSqlQuery &query)
{
    for (int i = 0; i < questionTypeCount; ++i)
        query.bindBool(QStringLiteral("QUESTION_%1").arg(i + 1), questions[i]);
}

bool TMMetRecLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return rhythm.read(result, batch, levelDefNum);
}

bool TMMetRecLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return rhythm.write(result, connection, levelDefNum);
}
