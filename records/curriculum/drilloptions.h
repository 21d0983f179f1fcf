#pragma once
// Drill options: one G_DRILL_OPTIONS row with its G_DRILL_SOLFEGE, G_DRILL_CHORD_SYMBOL and
// G_DRILL_TIME_SIG_GROUPING children. Syllabi, courses and users each own one; a plain value type.
#include "core/taskresult.h"
#include "database/columntable.h"
#include "records/catalogue/solfegesyllables.h"
#include "theory/timesig.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>

class QSqlQuery;
class TSqlQuery;

// Column positions of a G_DRILL_OPTIONS, G_DRILL_SOLFEGE, G_DRILL_CHORD_SYMBOL or
// G_DRILL_TIME_SIG_GROUPING result, found once per result.
using TDrillOptionsColumns = TColumnPositions;
using TDrillSolfegeColumns = TColumnPositions;
using TDrillChordSymbolColumns = TColumnPositions;
using TDrillGroupingColumns = TColumnPositions;

class TDrillOptions
{
    Q_DECLARE_TR_FUNCTIONS(TDrillOptions)
public:
    TDrillOptions() = default;

    bool rhythmUS() const { return rhythmUSFlag; }
    bool rhythmUK() const { return rhythmUKFlag; }
    // Whether a question uses American rhythm names: a random choice when both conventions are on.
    bool pickRhythmUS() const;
    // The General MIDI program that plays a question: a random one of the drill programs when
    // randomInstrument is set.
    int instrument() const;
    // The grouping and beaming texts of one of the groupings enabled for the time signature, chosen at
    // random; empty texts when none is enabled or the time signature lacks the grouping.
    TGroupingPair groupingFor(int timeSigType) const;
    // One enabled grouping number per time-signature type 0 to 34, chosen at random; 0 for a type
    // without an enabled grouping.
    QList<int> pickGroupingNumbers() const;
    static TGroupingPair groupingFromNumbers(int timeSigType, const QList<int> &numbers);
    // The generation error for a time signature without an enabled grouping; empty when it has one.
    QString groupingError(int timeSigType) const;

    // The G_DRILL_OPTIONS row's columns.
    static const TColumnTable<TDrillOptions> &columns();
    // Reading: the positions of a result's columns once (find…Columns, or the older …Fields names),
    // then each row by position (readFields / …Row).
    static TDrillOptionsColumns findColumns(const QSqlQuery &query) { return readFields(query); }
    static TDrillSolfegeColumns findSolfegeColumns(const QSqlQuery &query) { return readSolfegeFields(query); }
    static TDrillChordSymbolColumns findChordSymbolColumns(const QSqlQuery &query) { return readChordSymbolFields(query); }
    static TDrillGroupingColumns findGroupingColumns(const QSqlQuery &query) { return readGroupingFields(query); }
    void readFields(const QSqlQuery &query, const TDrillOptionsColumns &columns) { readRow(query, columns); }
    static TDrillOptionsColumns readFields(const QSqlQuery &query);
    void readRow(const QSqlQuery &query, const TDrillOptionsColumns &columns);
    void readRow(const QSqlQuery &query);
    static TDrillSolfegeColumns readSolfegeFields(const QSqlQuery &query);
    void readSolfegeRow(const QSqlQuery &query, const TDrillSolfegeColumns &columns);
    static TDrillChordSymbolColumns readChordSymbolFields(const QSqlQuery &query);
    void readChordSymbolRow(const QSqlQuery &query, const TDrillChordSymbolColumns &columns);
    static TDrillGroupingColumns readGroupingFields(const QSqlQuery &query);
    void readGroupingRow(const QSqlQuery &query, const TDrillGroupingColumns &columns);

    // The options of a user (G_USER.DRILL_OPTIONS_NUM) with their children.
    [[nodiscard]] bool loadForUser(TTaskResult &result, TSqlQuery &query, int userNumber);
    // A new DRILL_OPTIONS_NUM whose row (with the defaults) already exists.
    [[nodiscard]] static bool newKey(TTaskResult &result, TSqlQuery &query, int &key);
    // Writes what changed; options without a key get one and write everything. Runs on the caller's
    // query (and transaction); on failure the change flags stay as they were.
    [[nodiscard]] bool save(TTaskResult &result, TSqlQuery &query);

    // Mapping between the database's TIME_SIG_NUM and the time-signature type the grouping map is
    // keyed by, through the process-wide time-signature tables; numbers are kept as they are while
    // those tables are not loaded.
    static int timeSigTypeOfNumber(int timeSigNum);
    static int timeSigNumberOfType(int timeSigType);

    int drillOptionsNum = 0;
    bool rhythmUSFlag = true;   // RHYTHM_US: American rhythm names (quarter note ...)
    bool rhythmUKFlag = false;  // RHYTHM_UK: British rhythm names (crotchet ...)
    TSolfegeSyllables solfege;
    int instrumentNumber = 1;
    bool randomInstrument = false;
    int drumNumber = 38;          // Acoustic Snare
    int drumNumberTap = 39;       // Hand Clap
    int drumNumberTapLeft = 56;   // Cowbell
    int drumNumberTapRight = 39;  // Hand Clap
    int metronomeStart = 76;      // Hi Wood Block
    int metronomeBeat = 77;       // Low Wood Block
    int cadenceTerminology = 0;
    QMap<int, bool> chordSymbols;                 // SYMBOL_NUM -> ENABLED
    QMap<int, QList<int>> timeSigGroupings;       // time-signature type -> GROUPING_NUM values

    bool rowModified = false;
    bool solfegeModified = false;
    bool chordSymbolsModified = false;
    bool groupingsModified = false;

private:
    [[nodiscard]] bool writeSolfege(TTaskResult &result, TSqlQuery &query) const;
    [[nodiscard]] bool writeChordSymbols(TTaskResult &result, TSqlQuery &query) const;
    [[nodiscard]] bool writeGroupings(TTaskResult &result, TSqlQuery &query) const;
};
