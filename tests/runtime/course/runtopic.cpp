/*
 * Keeps the run topic's shared state, a static answer flag and one topic built on first call, and
 * readies a database: the level table is created only when missing, topic 114 is pointed at it,
 * and one level row goes into both G_LEVEL and that table.
 */
#include "runtopic.h"

#include "support/dbtestutil.h"

namespace runtopic {

bool Drill::nextAnswerCorrect = true;

Topic &registered()
{
    static Topic topic;
    return topic;
}

bool prepareDatabase(const QSqlDatabase &db, int level, QString *error)
{
    using velnor::test::run;
    if (!velnor::test::hasTable(db, QLatin1String(mainTable))
        && !run(db, QStringLiteral("CREATE TABLE %1 (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY)").arg(QLatin1String(mainTable)), error))
        return false;
    return run(db, QStringLiteral("UPDATE G_TOPICS SET DATABASE_NAME = '%1' WHERE TOPIC_NUM = %2").arg(QLatin1String(mainTable)).arg(topicNumber), error)
           && run(db, QStringLiteral("insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_NAME) values (%1, 15, %2, 'Level')")
                          .arg(level).arg(topicNumber), error)
           && run(db, QStringLiteral("insert into %1 (LEVEL_DEF_NUM) values (%2)").arg(QLatin1String(mainTable)).arg(level), error);
}

} // namespace runtopic
