#pragma once
// The supplied notated cadences the cadence drill takes its questions from: each file is classified by
// its cadence under three naming schemes and by the numbers of its chords, by major or minor and by
// whether it carries a melody.
#include "database/datarecord.h"
#include "theory/gadgets.h"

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
