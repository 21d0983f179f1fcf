#pragma once
// The process-wide chord catalogue, as far as the session needs it: chords with their chord-symbol
// texts, and the map of one enabled symbol text per chord under a set of drill options.
#include "database/datarecord.h"

#include <QList>
#include <QMap>
#include <QString>


class TChordSymbol
{
public:
    int CHORD_NUM = 0;
    int SYMBOL_NUM = -1;
    QString SYMBOL;
};

class TChord : public TDataRecord
{
public:
    QString keyText() const override { return QString::number(CHORD_NUM); }
    QString tableName() const override { return QStringLiteral("C_CHORD"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;

    bool hasSymbols() const { return !symbols.isEmpty(); }
    // One symbol text chosen at random among the symbols enabled in the settings (SYMBOL_NUM ->
    // enabled; a missing number counts as not enabled); empty when none is enabled.
    QString randomSymbolText(const QMap<int, bool> &symbolSettings) const;

    int CHORD_NUM = 0;
    QString name;        // shown (translated) name
    QString storedName;  // CHORD_NAME as stored
    QList<TChordSymbol> symbols;  // in SYMBOL_NUM order
};

class TChordData;

class TChordList : public TDataRecordList<TChord>
{
public:
    explicit TChordList(bool owning = true) : TDataRecordList<TChord>(owning) {}

    // The process-wide catalogue, created empty on first use; filled by the start-up data load.
    static TChordData *instance();

    TChord *findChord(int chordNumber) const;
    // CHORD_NUM -> one chord-symbol text under the options' chord-symbol settings, for every chord of
    // the list that has an enabled symbol.
    static QMap<int, QString> chordNameMap(const TChordList &list, const QMap<int, bool> &symbolSettings);
};

class TChordData
{
public:
    QMap<int, QString> chordSymbolMap(const QMap<int, bool> &symbolSettings) const;

    TChordList chords;
};
