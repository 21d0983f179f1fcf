#pragma once
// Shared by the pitch topics' tests: the catalogues and supplied levels of a fresh database copy, and
// music theory worked out here from letter names and semitones (never from the program's tables).
#include "database/topiclevelbatch.h"
#include "records/catalogue/scale.h"
#include "soundmidi/midiplaynote.h"
#include "support/dbtestutil.h"
#include "theory/notename.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace pitchtest {

// Letter 0 (C) .. 6 (B) and accidental -2 .. 2 of a note name; semitones as MIDI numbers (C5 = 60).
inline int letterOf(int noteName) { return noteName / 5; }
inline int alterOf(int noteName) { return noteName % 5 - 2; }
inline int semitone(int noteName, int octave)
{
    static const int natural[7] = {0, 2, 4, 5, 7, 9, 11};
    return 12 * octave + natural[letterOf(noteName)] + alterOf(noteName);
}
inline int diatonicIndex(int noteName, int octave) { return 7 * octave + letterOf(noteName); }

// Interval values by (letter steps, semitones) as the interval numbering lays them out: grouped by
// number, qualities ascending, so these are the values the levels and the answer buttons use.
struct IntervalShape {
    int value;
    int steps;
    int semitones;
};
inline const QList<IntervalShape> &intervalShapes()
{
    static const QList<IntervalShape> shapes = {
        {3, 0, -1},   {4, 0, 0},    {5, 0, 1},    {12, 1, 0},   {13, 1, 1},   {14, 1, 2},   {15, 1, 3},
        {22, 2, 2},   {23, 2, 3},   {24, 2, 4},   {25, 2, 5},   {32, 3, 4},   {33, 3, 5},   {34, 3, 6},
        {43, 4, 6},   {44, 4, 7},   {45, 4, 8},   {52, 5, 7},   {53, 5, 8},   {54, 5, 9},   {55, 5, 10},
        {62, 6, 9},   {63, 6, 10},  {64, 6, 11},  {65, 6, 12},  {72, 7, 11},  {73, 7, 12},  {74, 7, 13},
        {82, 8, 13},  {83, 8, 14},  {92, 9, 15},  {93, 9, 16},  {102, 10, 17}, {103, 10, 18}, {112, 11, 18},
        {113, 11, 19}, {122, 12, 20}, {123, 12, 21}, {132, 13, 22}, {133, 13, 23}, {142, 14, 24}};
    return shapes;
}
inline int intervalValue(int steps, int semitones)
{
    for (const IntervalShape &s : intervalShapes())
        if (s.steps == steps && s.semitones == semitones)
            return s.value;
    return -1;
}
inline const IntervalShape *shapeOf(int value)
{
    for (const IntervalShape &s : intervalShapes())
        if (s.value == value)
            return &s;
    return nullptr;
}
// The interval from the lower to the upper of two notes; -1 when it is not one of the known shapes.
inline int intervalOf(const TMidiPlayNote &a, const TMidiPlayNote &b)
{
    int steps = diatonicIndex(b.noteName, b.octave) - diatonicIndex(a.noteName, a.octave);
    int semis = semitone(b.noteName, b.octave) - semitone(a.noteName, a.octave);
    if (steps < 0) {
        steps = -steps;
        semis = -semis;
    }
    return intervalValue(steps, semis);
}
// The note an interval above or below a note, spelled by letter distance.
inline TPitch pitchBy(const TPitch &from, int value, bool down)
{
    const IntervalShape *shape = shapeOf(value);
    if (!shape)
        return TPitch(TNoteNameClass::nnNone, 0);
    const int sign = down ? -1 : 1;
    const int index = diatonicIndex(from.noteName, from.octave) + sign * shape->steps;
    const int letter = ((index % 7) + 7) % 7;
    const int octave = (index - letter) / 7;
    const int target = semitone(from.noteName, from.octave) + sign * shape->semitones;
    const int alter = target - semitone(letter * 5 + 2, octave);
    if (alter < -2 || alter > 2)
        return TPitch(TNoteNameClass::nnNone, 0);
    return TPitch(TNoteName(letter * 5 + 2 + alter), octave);
}

// Semitones of each scale note above the tonic, ascending, for the scales the supplied levels use.
inline QList<int> scalePattern(int scaleNumber)
{
    switch (scaleNumber) {
    case 1: case 5: return {0, 2, 4, 5, 7, 9, 11, 12};
    case 2: case 10: return {0, 2, 3, 5, 7, 8, 10, 12};
    case 3: case 26: return {0, 2, 3, 5, 7, 9, 11, 12};
    case 4: return {0, 2, 3, 5, 7, 8, 11, 12};
    case 6: return {0, 2, 3, 5, 7, 9, 10, 12};
    case 7: return {0, 1, 3, 5, 7, 8, 10, 12};
    case 8: return {0, 2, 4, 6, 7, 9, 11, 12};
    case 9: return {0, 2, 4, 5, 7, 9, 10, 12};
    case 11: return {0, 1, 3, 5, 6, 8, 10, 12};
    case 12: return {0, 2, 4, 7, 9, 12};
    case 13: return {0, 3, 5, 7, 10, 12};
    case 14: return {0, 3, 5, 6, 7, 10, 12};
    case 15: return {0, 2, 3, 4, 7, 9, 12};
    case 20: return {0, 1, 3, 5, 7, 9, 10, 12};
    case 21: return {0, 2, 4, 6, 8, 9, 11, 12};
    case 22: return {0, 2, 4, 6, 7, 9, 10, 12};
    case 23: return {0, 2, 4, 5, 7, 8, 10, 12};
    case 24: return {0, 2, 3, 5, 6, 8, 10, 12};
    case 25: return {0, 1, 3, 4, 6, 8, 10, 12};
    case 28: return {0, 2, 4, 5, 7, 9, 10, 11, 12};
    case 29: return {0, 2, 4, 5, 7, 8, 9, 11, 12};
    default: return {};
    }
}

// The notes a scale question must hold: the pattern from its first note in the direction (0 up, 1 down,
// 2 up then down; the melodic minor comes down as the natural minor).
inline QList<int> expectedSemitones(int scaleNumber, int direction, int tonic)
{
    QList<int> up;
    for (int s : scalePattern(scaleNumber))
        up << tonic + s;
    if (direction == 0)
        return up;
    QList<int> down;
    const QList<int> downPattern = scaleNumber == 3 ? scalePattern(2) : scalePattern(scaleNumber);
    for (int i = downPattern.size() - 1; i >= 0; --i)
        down << tonic + downPattern.at(i);
    if (direction == 1) {
        // A descending question starts on the upper tonic.
        for (int &s : down)
            s -= 12;
        return down;
    }
    return up + down.mid(1);
}

// The scale catalogue and its home keys from the database.
inline bool loadCatalogues(const QSqlDatabase &db, TTaskResult &result)
{
    return TScaleList::instance()->load(result, db) && TScaleHomeKeyList::instance()->load(result, db);
}

// A level of a topic read from the database as the drills read it.
template <class Level>
std::unique_ptr<Level> readLevel(const QSqlDatabase &db, int levelNumber, int topicNumber, const QString &table,
                                 TTaskResult &result)
{
    auto level = std::make_unique<Level>();
    level->levelDefNum = levelNumber;
    level->topicNum = topicNumber;
    TTopicLevelBatch batch(db);
    batch.addLevel(levelNumber, topicNumber, table);
    if (!batch.load(result, false) || !level->read(result, batch, table, TPitchRange()))
        return nullptr;
    return level;
}

// The supplied levels of a topic in syllabus 15 (and the test levels of syllabus 3).
inline QList<int> suppliedLevels(const QSqlDatabase &db, int topicNumber)
{
    QList<int> numbers;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select LEVEL_DEF_NUM from G_LEVEL where TOPIC_NUM = %1 and SYLLABUS_NUM in (3, 15) "
                          "order by LEVEL_DEF_NUM").arg(topicNumber));
    while (q.next())
        numbers << q.value(0).toInt();
    return numbers;
}

inline TRegisteredTopic *registeredTopic(int number)
{
    return dynamic_cast<TRegisteredTopic *>(findTopicInList(TRegisteredTopic::registry(), number).data());
}

} // namespace pitchtest
