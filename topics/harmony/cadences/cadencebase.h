#pragma once
// The cadence topic's drill base: the cadence asked about (a filter over the supplied notated cadences),
// the time signatures and groupings of the question's and the answer's cadence, and the step that
// turns a chosen cadence file into a score in the question's key and a MIDI file to play.
#include "records/catalogue/cadencefile.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"

#include <QList>
#include <QLoggingCategory>

class TNotationScore;
class TSMF;

Q_DECLARE_LOGGING_CATEGORY(drillCadenceLog)

class TDrillCadence : public TDrill
{
    Q_OBJECT
public:
    TDrillCadence(TRegisteredTopic *topic, QObject *parent);

    void reset();
    // A file chosen by cadenceFilter, read into the score in the key and played into the MIDI file; the
    // error text, empty on success. On a read error the score is emptied.
    QString prepareCadence(TSMF &midi, TNotationScore &score, QString &fileName, const TKey &key);
    // The same from a given list and filter, for those that judge an answer without the drill.
    static QString prepareCadence(const TCadenceMidiFileList &list, const TCadenceFilter &filter, TSMF &midi,
                                  TNotationScore &score, QString &fileName, const TKey &key);
    // The cadence list to choose from; the process-wide list unless a test sets another.
    const TCadenceMidiFileList *files = nullptr;

    // One track per part, numbered from 1; the third track (the chords under melody and bass) is
    // brought forward by the chord-emphasis setting.
    static void fillCadenceMidi(TSMF &midi, TNotationScore &score, bool piano);

    TCadenceFilter cadenceFilter;
    int questionTimeSig = TTimeSigClass::tsNone;
    TGroupingPair questionGrouping;
    int answerTimeSig = TTimeSigClass::tsNone;
    TGroupingPair answerGrouping;
    QList<int> groupingNums;
};
