#pragma once
// The process-wide chord catalogue: the chords with their voicings, symbols and context links, the
// contexts themselves and the texts of the jazz extension numbers. Loaded once by the start-up data
// load; the chord editor saves it back.
#include "records/catalogue/chord.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include <functional>

#include "core/inttext.h"

class TChordData;

class TChordList : public TDataRecordList<TChord>
{
public:
    explicit TChordList(bool owning = true) : TDataRecordList<TChord>(owning) {}

    // The process-wide catalogue, created empty on first use and never deleted.
    static TChordData *instance();

    // By the name as shown, ignoring case.
    void sortByName();
    TChord *findChord(int chordNumber) const;
    TChord *findJazzChord(int jazzTonality, int jazzExtension) const;
    // Another chord (not marked deleted) whose shown name equals the indexed one's ignoring case; -1.
    int duplicateNameIndex(int index) const;
    QList<int> numbers() const;
};

class TChordData
{
    Q_DECLARE_TR_FUNCTIONS(TChordData)
public:
    // What a save of the catalogue reaches above it: the symbols newly enabled in every syllabus in the
    // database are set enabled in the drill options of the syllabi the session holds in memory.
    using EnableSymbolsInSyllabi = std::function<void(const QList<int> &symbolNumbers)>;

    bool load(TTaskResult &result, const QSqlDatabase &connection);
    // Shown names and descriptions of supplied chords from their stored texts; then sorts.
    void translate();

    TIntTextList chordsWithSymbols() const;
    // CHORD_NUM -> one enabled symbol text of each chord that has one.
    QMap<int, QString> chordSymbolMap(const QMap<int, bool> &symbolSettings) const;
    QString checkEnabledSymbols(const QMap<int, bool> &symbolSettings) const;
    void selectContextsByNumbers(TChordContextList &target, const QList<int> &numbers) const;
    // The jazz extension text of a number; empty when there is none.
    QString jazzExtensionText(int extensionNumber) const { return jazzExtensions.value(extensionNumber); }

    // Saves every changed chord (last to first), drops deleted ones, then enables the new symbols in
    // the drill options of every syllabus. Run inside the caller's transaction; on a failure the
    // chords keep their change flags and the new symbol numbers are kept for the next save.
    bool saveChords(TTaskResult &result, TSqlQuery &query, const EnableSymbolsInSyllabi &enableInSyllabi);
    bool addDrillChordSymbols(TTaskResult &result, TSqlQuery &query, const EnableSymbolsInSyllabi &enableInSyllabi);

    int newChordNumber(TTaskResult &result, const QSqlDatabase &connection);
    int newVoicingNumber(TTaskResult &result, const QSqlDatabase &connection);
    // Also remembered among the new symbol numbers.
    int newSymbolNumber(TTaskResult &result, const QSqlDatabase &connection);

    QList<int> newSymbolNumbers;
    TChordList chords;
    TChordContextList contexts;
    QHash<int, QString> jazzExtensions;
};
