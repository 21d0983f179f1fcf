#pragma once
// What the reading topics' tests share: the registered topic by number, the supplied levels of a topic
// in syllabus 15, one stored level read as the framework reads it, and a drill on a level it does not
// own.
#include "core/taskresult.h"
#include "database/topiclevelbatch.h"
#include "support/dbtestutil.h"
#include "theory/pitchrange.h"
#include "topicsframework/registeredtopic.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

namespace readingtest {

inline TRegisteredTopic *topic(int number)
{
    for (const TTopicRef &t : TRegisteredTopic::registry())
        if (t->TOPIC_NUM == number)
            return dynamic_cast<TRegisteredTopic *>(t.data());
    return nullptr;
}

using velnor::test::suppliedLevels;

// Null with the result set when the level cannot be read.
template <class Level>
std::unique_ptr<Level> readLevel(TTaskResult &result, const QSqlDatabase &db, int number, int topicNumber,
                                 const QString &table)
{
    TTopicLevelBatch batch(db);
    batch.addLevel(number, topicNumber, table);
    if (!batch.load(result, false))
        return nullptr;
    auto level = std::make_unique<Level>();
    level->levelDefNum = number;
    level->topicNum = topicNumber;
    if (!level->read(result, batch, table, TPitchRange()))
        return nullptr;
    return level;
}

template <class Drill>
std::unique_ptr<Drill> drillOn(TTopicLevel *level, int topicNumber)
{
    std::unique_ptr<Drill> drill(static_cast<Drill *>(topic(topicNumber)->createDrill(nullptr)));
    drill->useTopicLevel(level, {});
    return drill;
}

} // namespace readingtest
