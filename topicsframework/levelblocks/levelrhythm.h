#pragma once
// The rhythm settings of a level, one entry per time signature it uses: note values and rests
// offered, bar and tempo ranges, percussive and melodic playing, syncopation, anacrusis, tapping
// accuracy and the fragments chosen by hand (L_RHYTHM_TIME, L_RHYTHM_NOTE, L_RHYTHM_FRAGMENT).
// Drills draw an entry, a tempo and the rhythm generator's request from it.
#include "core/taskresult.h"
#include "theory/duration.h"
#include "theory/timesigtype.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

class TRhythmGenerator;
class TSqlQuery;
class TTopicLevelBatch;

class TLevelRhythmTimeSig
{
    Q_DECLARE_TR_FUNCTIONS(TLevelRhythmTimeSig)
public:
    void readFields(const TSqlQuery &query);
    void bindFields(TSqlQuery &query, int levelNumber) const;
    [[nodiscard]] bool writeNotes(TTaskResult &result, TSqlQuery &insert, int levelNumber) const;
    [[nodiscard]] bool writeFragments(TTaskResult &result, TSqlQuery &insert, int levelNumber) const;
    QString check(int minimumNotes) const;
    bool onlyRests() const;
    void rhythmParams(TRhythmGenerator &generator, bool melodic) const;
    int randomBars() const;
    int randomTempo() const;
    bool chooseMelodic() const;
    // The allowed tapping error in ticks of an accuracy code; half the smallest note length for 5.
    static int accuracyTicks(int accuracyCode, int smallestLength);
    int accuracyTicks(int smallestLength) const { return accuracyTicks(accuracy, smallestLength); }
    int shortestNote() const;
    bool setDefaultTempo();
    // The time signature's database number.
    int timeSigNumber() const;

    int timeSig = TTimeSigClass::ts44;
    QList<TDuration> notes;
    bool anacrusis = false;
    bool syncopated = false;
    int minBars = 2;
    int maxBars = 2;
    bool playPercussive = false;
    bool playMelodic = true;
    int minTempo = 90;
    int maxTempo = 90;
    int accuracy = 2;
    bool useSpecificFragments = false;
    QList<int> fragments;
    QList<int> tupletFragments;
};

class TLevelRhythm
{
    Q_DECLARE_TR_FUNCTIONS(TLevelRhythm)
public:
    TLevelRhythm();
    ~TLevelRhythm();
    TLevelRhythm(const TLevelRhythm &) = delete;
    TLevelRhythm &operator=(const TLevelRhythm &) = delete;

    void clear();
    [[nodiscard]] bool read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber);
    [[nodiscard]] bool write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const;
    QString check(int minimumTimeSigs, int minimumNotes) const;
    TLevelRhythmTimeSig *randomTimeSig() const;
    int indexOfTimeSig(int type) const;
    bool containsTimeSig(int type) const { return indexOfTimeSig(type) >= 0; }
    void timeSigTypes(QList<int> &out) const;
    // Answer choices of a time-signature question (short texts, by beat type then beat count); the
    // index of the correct one.
    int timeSigChoices(QStringList &out, int distractors, int correctType) const;
    int meterChoices(QStringList &out, int distractors, int correctType) const;
    QStringList meterNames() const;

    QList<int> offeredTimeSigs;
    QList<TLevelRhythmTimeSig *> timeSigs;
};
