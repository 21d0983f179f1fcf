#pragma once
// Tapping topic tests: the registered topics, stored levels read back, a tap clock the test moves by
// hand, and rhythm theory computed here from note values (not from the program's tables).
#include "core/taskresult.h"
#include "database/topiclevelbatch.h"
#include "sound/analysis/tappingquestion.h"
#include "soundmidi/midiplaynote.h"
#include "support/dbtestutil.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"
#include "records/catalogue/midiinstrument.h"
#include "records/catalogue/polrhypattern.h"
#include "records/catalogue/rhythmcatalogues.h"
#include "generators/melodydata.h"
#include "generators/rhythmfragment.h"
#include "theory/timesig.h"
#include "theory/key.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

namespace tappingtest {

inline TRegisteredTopic *topic(int number)
{
    for (const TTopicRef &t : TRegisteredTopic::registry())
        if (t->TOPIC_NUM == number)
            return dynamic_cast<TRegisteredTopic *>(t.data());
    return nullptr;
}

// The catalogues the tapping drills draw from, loaded once per process; an error text.
inline QString loadCatalogues(const QSqlDatabase &db)
{
    TTaskResult result;
    if (TTimeSigData::instance().loadedCount == 0 && !TTimeSigData::instance().readDB(result, db))
        return result.fullText();
    if (!TTonalityData::instance().load(result, db))
        return result.fullText();
    if (rhythmFragments().count() == 0 && !loadRhythmFragments(rhythmFragments(), result, db))
        return result.fullText();
    if (TMidiDrum::list().isEmpty() && !TMidiDrum::loadAll(TMidiDrum::list(), result, db))
        return result.fullText();
    if (TDruStiPatternList::instance().count() == 0 && !TDruStiPatternList::instance().load(db, result))
        return result.fullText();
    if (TDrumFileList::instance().count() == 0 && !TDrumFileList::instance().load(db, result))
        return result.fullText();
    if (TPolRhyPatternList::instance().count() == 0 && !TPolRhyPatternList::instance().load(db, result))
        return result.fullText();
    int rows = 0;
    const QStringList messages = loadMelodyData(db, rows);
    return messages.join(QLatin1Char('\n'));
}

// The drill of a topic on a level it does not own.
template <class Drill>
std::unique_ptr<Drill> drillOn(int topicNumber, TTopicLevel *level)
{
    std::unique_ptr<Drill> drill(static_cast<Drill *>(topic(topicNumber)->createDrill(nullptr)));
    drill->useTopicLevel(level, {});
    return drill;
}

using velnor::test::suppliedLevels;

// One stored level of a topic, read the way the drills read it; null with the result set when it cannot.
template <class Level>
std::unique_ptr<Level> readLevel(TTaskResult &result, const QSqlDatabase &db, int number, int topicNumber,
                                 const QString &table)
{
    TTopicLevelBatch batch(db);
    batch.addLevel(number, topicNumber, table);
    if (!batch.load(result, false))
        return nullptr;
    std::unique_ptr<Level> level(static_cast<Level *>(topic(topicNumber)->createLevel()));
    level->levelDefNum = number;
    level->topicNum = topicNumber;
    if (!level->read(result, batch, table, TPitchRange()))
        return nullptr;
    return level;
}

// A tap clock the test sets: one tick per millisecond, no latency, no sound.
class HandClock : public TTapPlayer
{
public:
    int currentTick(int msBefore) override { return tick - msBefore; }
    int ticksFromMs(int ms) override { return ms; }
    int outputLatencyMSecs() override { return 0; }
    void strikeDrum(int drumNumber) override { struck << drumNumber; }
    void playSound(const QByteArray &) override { ++sounds; }

    int tick = 0;
    QList<int> struck;
    int sounds = 0;
};

// ---- rhythm theory ----------------------------------------------------------------------------------

// Ticks of a note value (1 whole, 2 half, 4 quarter ...; 5 a breve) with its dots, 1024 to a whole note.
inline int valueTicks(int value, int dots)
{
    // An unclassified length (value 0) has no ticks.
    if (value <= 0)
        return 0;
    const int base = value == 5 ? 2048 : 1024 / value;
    int ticks = base;
    for (int k = 1; k <= dots; ++k)
        ticks += base >> k;
    return ticks;
}

// Exact length of a note: tuplet values do not divide the ticks evenly.
inline double noteTicks(const TMidiPlayNote &n)
{
    double ticks = valueTicks(n.duration, n.dotted);
    if (n.tupletBase != -1 && n.tupletLeft > 0 && n.tupletRight > 0)
        ticks = ticks * n.tupletRight / n.tupletLeft;
    return ticks;
}

// Bar length of a time signature from its beats: beat count times the beat value's ticks.
inline int barTicks(int beatCount, int beatType)
{
    return beatCount * 1024 / beatType;
}

// Where the sounding notes of a list begin (a note tied from the one before does not begin anew),
// rounded to whole ticks.
inline QList<int> onsets(const TMidiPlayNoteList &notes)
{
    QList<int> out;
    double at = 0;
    bool tiedIn = false;
    for (const TMidiPlayNote &n : notes) {
        if (n.callBack)
            continue;
        if (n.isSounding() && !tiedIn)
            out << qRound(at);
        tiedIn = n.isSounding() && n.tied;
        at += noteTicks(n);
    }
    return out;
}

inline int totalTicks(const TMidiPlayNoteList &notes)
{
    double at = 0;
    for (const TMidiPlayNote &n : notes)
        if (!n.callBack)
            at += noteTicks(n);
    return qRound(at);
}

inline QList<int> times(const QList<TTapItem> &taps)
{
    QList<int> out;
    for (const TTapItem &t : taps)
        out << t.time;
    return out;
}

} // namespace tappingtest
