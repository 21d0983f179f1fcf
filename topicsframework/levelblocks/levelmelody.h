#pragma once
// The melodies a level's questions are built on. TLevelMelody: the tonalities in which melodies may
// be written, each with the scale degrees offered, the note sets (scale-degree groups) a melody takes
// its notes from and the largest melodic interval (L_MELODY_TONALITY, L_MELODY_SCADEG,
// L_MELODY_NOTESET). TLevelMelodyRhythm: clefs, key signatures, time signatures, length, rhythm
// levels, rests, triplets, tempi and playback options of questions built on a generated melody with
// its rhythm, in columns of the level row.
#include "core/taskresult.h"
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "topicsframework/levelblocks/levelpitchclasses.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>

class TMel_Melody;
class TSqlQuery;
class TTopicLevelBatch;

class TLevelMelodyTonality
{
    Q_DECLARE_TR_FUNCTIONS(TLevelMelodyTonality)
public:
    void readFields(const TSqlQuery &query);
    void bindFields(TSqlQuery &query, int levelNumber) const;
    [[nodiscard]] bool writeScaDegs(TTaskResult &result, TSqlQuery &insert, int levelNumber) const;
    [[nodiscard]] bool writeNoteSets(TTaskResult &result, TSqlQuery &insert, int levelNumber) const;
    QString check() const;

    int tonality = 1;
    int scaDegSelection = 0;
    int intervalMax = 0;
    int intervalReq1 = 0;
    int intervalReq2 = 0;
    QList<int> scaDegs;
    QList<int> noteSets;
};

class TLevelMelody
{
    Q_DECLARE_TR_FUNCTIONS(TLevelMelody)
public:
    TLevelMelody() = default;
    ~TLevelMelody();
    TLevelMelody(const TLevelMelody &) = delete;
    TLevelMelody &operator=(const TLevelMelody &) = delete;

    void clear();
    int indexOfTonality(int tonality) const;
    QString check() const;
    [[nodiscard]] bool read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber);
    [[nodiscard]] bool write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const;
    // Sets the generator's tonality, note set and maximum interval at random; a generation error when
    // there is no tonality or the chosen one has no note set.
    QString chooseMelody(TMel_Melody &generator) const;

    QList<TLevelMelodyTonality *> tonalities;
};

class TLevelMelodyRhythm
{
    Q_DECLARE_TR_FUNCTIONS(TLevelMelodyRhythm)
public:
    TLevelMelodyRhythm();

    static const int timeSigCount = 6;
    // The time-signature type of each flag: 2/4, 3/4, 4/4, 6/8, 9/8, 12/8.
    static int timeSigTypeOf(int index);

    void setDefaultTimeSig() { timeSigFlags[2] = true; }
    QString check() const;
    void readFields(const TSqlQuery &query, int topicNumber);
    void bindFields(TSqlQuery &query, int topicNumber) const;
    [[nodiscard]] bool read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber)
    {
        return melody.read(result, batch, levelNumber);
    }
    [[nodiscard]] bool write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const
    {
        return melody.write(result, connection, levelNumber);
    }
    // Fills the generator's parameters for one question; a generation error when the level lacks a
    // tonality, note set, clef or time signature.
    QString chooseMelody(TMel_Melody &generator) const;

    TLevelClefs clefs;
    TLevelKeySignatures keySignatures;
    TLevelMelody melody;
    bool timeSigFlags[timeSigCount] = {false, false, true, false, false, false};
    int numberBars = 1;
    int simpleRhythmLevel = 3;
    bool simpleRests = false;
    bool simpleQuaverTriplets = false;
    int simpleTempo = 60;
    int compoundRhythmLevel = 3;
    bool compoundRests = false;
    int compoundTempo = 60;
    bool displayFirstNote = true;
    bool playFirstNote = true;
    bool studentPlayback = true;
    TLevelStartingPitch startingPitch;

private:
    static bool swapsStartingPitch(int topicNumber) { return topicNumber == 244 || topicNumber == 245; }
};
