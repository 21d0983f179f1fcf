#pragma once
// A stored level loaded into a new drill of its topic, for the topic benchmarks: the level's row, then
// the topic's rows through one level batch, as the framework reads them. Header only, like benchmain.h,
// so the test support library needs no topic library.
#include "core/taskresult.h"
#include "database/topiclevelbatch.h"
#include "records/curriculum/level.h"
#include "topicsframework/drill.h"
#include "topicsframework/topicmanager.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace velnor::test {

struct BenchDrill
{
    TDrill *drill = nullptr;  // owned by the owner given to loadBenchDrill
    std::unique_ptr<TTopicLevel> topicLevel;
    QString error;            // empty when the drill is ready
};

inline BenchDrill loadBenchDrill(TTopicManager &manager, const QSqlDatabase &connection, int levelNumber,
                                 QObject *owner)
{
    BenchDrill out;
    TLevel level;
    TTaskResult result;
    if (!level.readByNumber(result, connection, levelNumber, false)) {
        out.error = QStringLiteral("level %1 did not load: %2").arg(levelNumber).arg(result.message);
        return out;
    }
    out.drill = manager.createDrill(level.TOPIC_NUM, owner);
    out.topicLevel.reset(manager.createLevel(level.TOPIC_NUM));
    if (!out.drill || !out.topicLevel) {
        out.error = QStringLiteral("no drill for topic %1").arg(level.TOPIC_NUM);
        return out;
    }
    out.topicLevel->setLevel(level);
    const QString table = out.drill->topic->DATABASE_NAME;
    TTopicLevelBatch batch(connection);
    batch.addLevel(levelNumber, level.TOPIC_NUM, table);
    if (!batch.load(result, false) || !out.topicLevel->read(result, batch, table, TPitchRange())) {
        out.error = QStringLiteral("the settings of level %1 did not load: %2").arg(levelNumber).arg(result.message);
        return out;
    }
    out.drill->database = connection;
    out.drill->useTopicLevel(out.topicLevel.get(), {});
    return out;
}

} // namespace velnor::test
