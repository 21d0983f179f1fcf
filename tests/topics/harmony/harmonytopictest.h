#pragma once
// What the harmony topics' drill tests share: the test database and the topic manager over it, the
// supplied levels of a topic in syllabus 15, a level read as the framework reads it, a drill on it (the
// test keeps the levels), and questions drawn until one is of the kind wanted.
#include "database/topiclevelbatch.h"
#include "records/curriculum/level.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "theory/pitchrange.h"
#include "topicsframework/topicmanager.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>
#include <vector>

namespace harmonytest {

template <class Level, class Drill>
class TopicTest : public QObject
{
protected:
    TopicTest(int topicNumber, const QString &table) : m_topicNumber(topicNumber), m_table(table) {}

    velnor::test::TestDatabase m_db;
    QSqlDatabase db;
    TTopicManager manager;
    QObject owner;
    std::vector<std::unique_ptr<TTopicLevel>> m_levels;

    QList<int> suppliedLevels() { return velnor::test::suppliedLevels(db, m_topicNumber); }

    std::unique_ptr<Level> readLevel(int number, QString *error)
    {
        TLevel level;
        TTaskResult result;
        if (!level.readByNumber(result, db, number, false)) {
            *error = result.fullText();
            return nullptr;
        }
        std::unique_ptr<Level> topicLevel(static_cast<Level *>(manager.createLevel(m_topicNumber)));
        topicLevel->setLevel(level);
        TTopicLevelBatch batch(db);
        batch.addLevel(number, m_topicNumber, m_table);
        if (!batch.load(result, false) || !topicLevel->read(result, batch, m_table, TPitchRange())) {
            *error = result.fullText();
            return nullptr;
        }
        return topicLevel;
    }

    Drill *drillOn(int number, QString *error)
    {
        auto level = readLevel(number, error);
        if (!level)
            return nullptr;
        auto *drill = qobject_cast<Drill *>(manager.createDrill(m_topicNumber, &owner));
        if (!drill) {
            *error = QStringLiteral("no drill of topic %1").arg(m_topicNumber);
            return nullptr;
        }
        drill->database = db;
        drill->useTopicLevel(level.get(), {});
        m_levels.push_back(std::move(level));
        return drill;
    }

    // Questions drawn until one has the value in the field (a question type, a play mode), 200 at most.
    static bool generateWith(Drill *drill, int Drill::*field, int value, QString *error)
    {
        for (int i = 0; i < 200; ++i) {
            *error = drill->generateQuestion();
            if (!error->isEmpty())
                return false;
            if (drill->*field == value)
                return true;
        }
        *error = QStringLiteral("no question of kind %1 in 200 draws").arg(value);
        return false;
    }

private:
    int m_topicNumber;
    QString m_table;
};

} // namespace harmonytest
