#pragma once
// The cadence topic's test classes share the test database, the topic manager and drills on the
// supplied levels.
#include "database/topiclevelbatch.h"
#include "records/curriculum/level.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"
#include "topics/harmony/cadences/caddrill.h"
#include "topics/harmony/cadences/cadlevel.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>
#include <vector>

class CadenceTestBase : public QObject
{
protected:
    // The database and what the drills read at start-up (topics, time signatures, keys, the cadence
    // files); called by each class's initTestCase.
    void openContent()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, manager.load(result, db, 2));
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db) && TTonalityData::instance().load(result, db));
        VERIFY_OK(result, TCadenceMidiFileList::instance().load(result, db));
    }

    velnor::test::TestDatabase m_db;
    QSqlDatabase db;
    TTopicManager manager;
    QObject owner;
    std::vector<std::unique_ptr<TTopicLevel>> m_levels;

    QList<int> suppliedLevels()
    {
        QList<int> numbers;
        QSqlQuery q(db);
        q.exec(QStringLiteral("select LEVEL_DEF_NUM from G_LEVEL where SYLLABUS_NUM = 15 and TOPIC_NUM = 137 "
                              "and LEVEL_DEF_NUM < 1000000 order by LEVEL_SEQ_NUM"));
        while (q.next())
            numbers << q.value(0).toInt();
        return numbers;
    }

    std::unique_ptr<TMCadLevel> readLevel(int number, QString *error)
    {
        TLevel level;
        TTaskResult result;
        if (!level.readByNumber(result, db, number, false)) {
            *error = result.fullText();
            return nullptr;
        }
        std::unique_ptr<TMCadLevel> topicLevel(static_cast<TMCadLevel *>(manager.createLevel(137)));
        topicLevel->setLevel(level);
        TTopicLevelBatch batch(db);
        batch.addLevel(number, 137, QStringLiteral("M_CAD"));
        if (!batch.load(result, false) || !topicLevel->read(result, batch, QStringLiteral("M_CAD"), TPitchRange())) {
            *error = result.fullText();
            return nullptr;
        }
        return topicLevel;
    }

    TMCadDrill *drillOn(int number, QString *error)
    {
        auto level = readLevel(number, error);
        if (!level)
            return nullptr;
        auto *drill = qobject_cast<TMCadDrill *>(manager.createDrill(137, &owner));
        if (!drill) {
            *error = QStringLiteral("no cadence drill");
            return nullptr;
        }
        drill->database = db;
        drill->useTopicLevel(level.get(), {});
        m_levels.push_back(std::move(level));
        return drill;
    }

    static bool generateInMode(TMCadDrill *drill, int mode, QString *error)
    {
        for (int i = 0; i < 200; ++i) {
            *error = drill->generateQuestion();
            if (!error->isEmpty())
                return false;
            if (drill->playMode == mode)
                return true;
        }
        *error = QStringLiteral("no question in play mode %1 in 200 draws").arg(mode);
        return false;
    }

};
