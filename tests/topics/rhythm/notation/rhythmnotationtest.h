#pragma once
// Rhythm notation topic tests: the registered topics, a drill on a level, the supplied levels read
// from the database, and note lengths computed here from first principles (not from the program's
// duration tables).
#include "core/taskresult.h"
#include "database/topiclevelbatch.h"
#include "support/dbtestutil.h"
#include "theory/duration.h"
#include "generators/rhythmfragment.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

#include <QSqlDatabase>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <memory>

namespace rhythmtest {

constexpr int noteValuesTopic = 121;
constexpr int meterTopic = 122;
constexpr int subdivisionTopic = 129;
constexpr int beamingTopic = 155;

// Questions drawn from each supplied level by the content tests.
constexpr int questionsPerLevel = 300;

inline TRegisteredTopic *topic(int number)
{
    for (const TTopicRef &t : TRegisteredTopic::registry())
        if (t->TOPIC_NUM == number)
            return dynamic_cast<TRegisteredTopic *>(t.data());
    return nullptr;
}

inline QString mainTable(int topicNumber)
{
    switch (topicNumber) {
    case noteValuesTopic: return QStringLiteral("M_RHYNOT");
    case meterTopic: return QStringLiteral("M_METREC");
    case subdivisionTopic: return QStringLiteral("M_RHYSUB");
    default: return QStringLiteral("M_BEA");
    }
}

// The drill of a topic on a level it does not own.
template <class Drill>
std::unique_ptr<Drill> drillOn(TTopicLevel *level, int topicNumber)
{
    std::unique_ptr<Drill> drill(static_cast<Drill *>(topic(topicNumber)->createDrill(nullptr)));
    drill->useTopicLevel(level, {});
    return drill;
}

// The reference data that start-up loads and the rhythm generator reads: time signatures with their
// groupings and meters, and the rhythm fragments.
inline bool loadRhythmReference(TTaskResult &result, const QSqlDatabase &db)
{
    return TTimeSigData::instance().readDB(result, db) && loadRhythmFragments(rhythmFragments(), result, db);
}

using velnor::test::suppliedLevels;

// Reads one stored level of a topic; null with the result set when it cannot.
template <class Level>
std::unique_ptr<Level> readLevel(TTaskResult &result, const QSqlDatabase &db, int number, int topicNumber)
{
    TTopicLevelBatch batch(db);
    batch.addLevel(number, topicNumber, mainTable(topicNumber));
    if (!batch.load(result, false))
        return nullptr;
    auto level = std::make_unique<Level>();
    level->levelDefNum = number;
    level->topicNum = topicNumber;
    if (!level->read(result, batch, mainTable(topicNumber), TPitchRange()))
        return nullptr;
    return level;
}

// ---- lengths ---------------------------------------------------------------------------------------
// Lengths in 128ths of a whole note: a value 1/v of a whole note, each dot adding half the previous
// addition.
inline int length128(int value, int dots)
{
    int base = 128 / value;
    int total = base;
    for (int d = 0; d < dots; ++d) {
        base /= 2;
        total += base;
    }
    return total;
}

inline int length128(const TDuration &d)
{
    return length128(d.duration, d.dotted);
}

// A value as "4.r" (value, a dot per dot, r for a rest): a readable set key.
inline QString key(const TDuration &d)
{
    return QString::number(d.duration) + QString(d.dotted, QLatin1Char('.')) + (d.rest ? QStringLiteral("r") : QString());
}

inline QStringList keys(const QList<TDuration> &list)
{
    QStringList out;
    for (const TDuration &d : list)
        out << key(d);
    return out;
}

inline QStringList sortedKeys(const QList<TDuration> &list)
{
    QStringList out = keys(list);
    std::sort(out.begin(), out.end());
    return out;
}

inline QSet<QString> keySet(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

inline QList<TDuration> parseValues(const QString &text)
{
    QList<TDuration> out;
    for (QString token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool rest = token.endsWith(QLatin1Char('r'));
        if (rest)
            token.chop(1);
        const int dots = token.count(QLatin1Char('.'));
        token.remove(QLatin1Char('.'));
        out << TDuration(token.toInt(), dots, rest);
    }
    return out;
}

// British and American names of the plain values, written out here.
inline QString britishName(const TDuration &d)
{
    static const QMap<int, QString> names{{1, "semibreve"}, {2, "minim"}, {4, "crotchet"}, {8, "quaver"},
                                          {16, "semiquaver"}, {32, "demisemiquaver"}};
    QString name = names.value(d.duration);
    if (d.rest)
        name += QStringLiteral(" rest");
    if (d.dotted == 1)
        name = QStringLiteral("dotted ") + name;
    return name;
}

} // namespace rhythmtest
