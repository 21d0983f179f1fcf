#pragma once
// The supplied notated cadences the cadence drill takes its questions from: each file is classified by
// its cadence under three naming schemes and by the numbers of its chords, by major or minor and by
// whether it carries a melody.
#include "database/datarecord.h"

#include <QByteArray>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class TTaskResult;

class TCadenceMidiFile
{
public:
    QString FILENAME;
    int UK_ID_1 = 0, UK_ID_2 = 0;
    int USA_PERF_AUTH_ID_1 = 0, USA_PERF_AUTH_ID_2 = 0;
    int USA_AUTH_ID_1 = 0, USA_AUTH_ID_2 = 0;
    int CHORD_NUM_ID_1 = 0, CHORD_NUM_ID_2 = 0;
    bool MAJOR = true;
    bool MELODY = false;
    QByteArray XML_BLOB;  // the piece as a notation document
    bool IS_PIANO = false;
};

// The cadence a question asks for: (cadType1, cadType2) is compared with the chord-number ids when
// useNames is false, else with the ids of the terminology (0 UK, 1 US performance authority, any
// other US authority).
class TCadenceFilter
{
    Q_GADGET
    Q_PROPERTY(int cadType1 MEMBER cadType1)
    Q_PROPERTY(int cadType2 MEMBER cadType2)
    Q_PROPERTY(int terminology MEMBER terminology)
    Q_PROPERTY(bool useMajor MEMBER useMajor)
    Q_PROPERTY(bool useMelody MEMBER useMelody)
    Q_PROPERTY(bool useNames MEMBER useNames)
public:
    bool operator==(const TCadenceFilter &o) const
    {
        return cadType1 == o.cadType1 && cadType2 == o.cadType2 && terminology == o.terminology
               && useMajor == o.useMajor && useMelody == o.useMelody && useNames == o.useNames;
    }
    bool operator!=(const TCadenceFilter &o) const { return !(*this == o); }

    int cadType1 = 0;
    int cadType2 = 0;
    int terminology = 0;
    bool useMajor = true;
    bool useMelody = false;
    bool useNames = true;
};

class TCadenceMidiFileList : public TOwnedPointerList<TCadenceMidiFile>
{
public:
    explicit TCadenceMidiFileList(bool owning = true) : TOwnedPointerList<TCadenceMidiFile>(owning) {}

    // The process-wide list, filled by the start-up data load.
    static TCadenceMidiFileList &instance();

    bool load(TTaskResult &result, const QSqlDatabase &connection);
    // One matching file chosen at random (owned by the list), null when none matches.
    TCadenceMidiFile *choose(const TCadenceFilter &filter) const;
};
