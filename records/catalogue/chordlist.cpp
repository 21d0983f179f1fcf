#include "records/catalogue/chordlist.h"

#include "core/random.h"
#include "database/sqlquery.h"

void TChord::bindValues(TSqlQuery &query, bool keysOnly) const
{
    query.bindInt(QStringLiteral(":CHORD_NUM"), CHORD_NUM);
    if (!keysOnly)
        query.bindString(QStringLiteral(":CHORD_NAME"), storedName);
}

QString TChord::randomSymbolText(const QMap<int, bool> &symbolSettings) const
{
    QList<int> enabled;
    for (int i = 0; i < symbols.size(); ++i)
        if (symbolSettings.value(symbols.at(i).SYMBOL_NUM, false))
            enabled.append(i);
    if (enabled.isEmpty())
        return QString();
    return symbols.at(enabled.at(randomInt(enabled.size()))).SYMBOL;
}

TChordData *TChordList::instance()
{
    static TChordData *data = new TChordData;
    return data;
}

TChord *TChordList::findChord(int chordNumber) const
{
    for (TChord *chord : items)
        if (chord->CHORD_NUM == chordNumber)
            return chord;
    return nullptr;
}

QMap<int, QString> TChordList::chordNameMap(const TChordList &list, const QMap<int, bool> &symbolSettings)
{
    QMap<int, QString> map;
    for (const TChord *chord : list.items) {
        const QString text = chord->randomSymbolText(symbolSettings);
        if (!text.isEmpty())
            map.insert(chord->CHORD_NUM, text);
    }
    return map;
}

QMap<int, QString> TChordData::chordSymbolMap(const QMap<int, bool> &symbolSettings) const
{
    QMap<int, QString> map;
    for (const TChord *chord : chords.items) {
        const QString text = chord->randomSymbolText(symbolSettings);
        if (!text.isEmpty())
            map.insert(chord->CHORD_NUM, text);
    }
    return map;
}
