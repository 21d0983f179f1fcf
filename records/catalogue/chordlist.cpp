/*
 * Loads the chord catalogue into one process-wide TChordData and writes it back. load clears the
 * catalogue, then reads jazz extension texts, contexts, chords, voicings, symbols and context
 * links in that order, so each child query finds its chords and contexts already in memory. Child
 * rows whose chord or context is not found are dropped. saveChords begins and writes every chord,
 * inserts drill rows for new symbols, and only then settles the chords and removes deleted ones;
 * any failure reverts every chord already begun. Symbol numbers handed out by newSymbolNumber wait
 * in newSymbolNumbers until a save succeeds.
 */
#include "records/catalogue/chordlist.h"

#include "database/translationcontext.h"

#include <QSqlRecord>

#include <algorithm>

namespace {

// The chord of a child row: the previous row's chord while the number repeats, else searched.
class TChordRowMatcher
{
public:
    explicit TChordRowMatcher(const TChordList &list) : m_list(list) {}
    // Searches only when the number differs from the last one, so a query ordered by chord number
    // costs one search per chord. Unordered rows still match correctly, with more searches. A
    // chord that is not found is remembered as null for the rest of its run.
    TChord *match(int number)
    {
        if (!m_started || number != m_number) {
            m_started = true;
            m_number = number;
            m_chord = m_list.findChord(number);
        }
        return m_chord;
    }

private:
    const TChordList &m_list;
    // Without this flag the first call would skip the search when its number is 0, the initial
    // value of m_number.
    bool m_started = false;
    int m_number = 0;
    TChord *m_chord = nullptr;
};

int nextKey(TTaskResult &result, const QSqlDatabase &connection, const QString &table)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, table);
}

} // namespace

// --------------------------------------------------------------------------------------- chord list

TChordData *TChordList::instance()
{
    static TChordData *data = new TChordData;
    return data;
}

void TChordList::sortByName()
{
    // std::sort is not stable, so chords whose names are equal ignoring case may end up in either
    // order.
    std::sort(items.begin(), items.end(), [](const TChord *a, const TChord *b) {
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
}

TChord *TChordList::findChord(int chordNumber) const
{
    for (TChord *chord : items)
        if (chord->CHORD_NUM == chordNumber)
            return chord;
    return nullptr;
}

TChord *TChordList::findJazzChord(int jazzTonality, int jazzExtension) const
{
    for (TChord *chord : items)
        if (chord->JAZZ_TONALITY == jazzTonality && chord->JAZZ_EXTENSION == jazzExtension)
            return chord;
    return nullptr;
}

int TChordList::duplicateNameIndex(int index) const
{
    // An index outside the list gives -1. The indexed chord is compared even when it is itself
    // marked deleted.
    if (index < 0 || index >= items.size())
        return -1;
    const QString &name = items.at(index)->name;
    for (int i = 0; i < items.size(); ++i)
        if (i != index && !items.at(i)->deleted && items.at(i)->name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<int> TChordList::numbers() const
{
    QList<int> list;
    for (const TChord *chord : items)
        list.append(chord->CHORD_NUM);
    return list;
}

// ---------------------------------------------------------------------------------------- catalogue

bool TChordData::load(TTaskResult &result, const QSqlDatabase &connection)
{
    // Cleared first so that a second load replaces the catalogue rather than adding to it.
    chords.clear();
    contexts.clear();
    jazzExtensions.clear();
    TSqlQuery query(connection);

    if (!query.execSql(result, QStringLiteral("select * from C_CHORD_JAZZ_EXTENSION order by EXTENSION_NUM")))
        return false;
    {
        const QSqlRecord record = query.record();
        const int number = record.indexOf(QStringLiteral("EXTENSION_NUM"));
        const int text = record.indexOf(QStringLiteral("DESCRIPTION"));
        // QHash::insert replaces, so a repeated extension number keeps the text of its last row.
        while (query.next())
            jazzExtensions.insert(query.valueIntAt(number), query.valueStringAt(text));
    }

    if (!query.execSql(result, QStringLiteral("select * FROM c_chord_context cc ORDER BY cc.scadeg, cc.accidental")))
        return false;
    {
        const QSqlRecord record = query.record();
        const int number = record.indexOf(QStringLiteral("CHORD_CONTEXT_NUM"));
        const int degree = record.indexOf(QStringLiteral("SCADEG"));
        const int accidental = record.indexOf(QStringLiteral("ACCIDENTAL"));
        const int tonality = record.indexOf(QStringLiteral("TONALITY"));
        while (query.next()) {
            auto *context = new TChordContext;
            context->CHORD_CONTEXT_NUM = query.valueIntAt(number);
            context->degree = TScaDeg(query.valueIntAt(degree), query.valueIntAt(accidental));
            context->TONALITY = query.valueIntAt(tonality);
            contexts.append(context);
        }
    }

    // The left join keeps chords that have no user row; their user columns read as null.
    if (!query.execSql(result, QStringLiteral("select * from c_chord c left join c_chord_user cu on c.chord_num = "
                                              "cu.chord_num order by upper(c.chord_name)")))
        return false;
    {
        // Column positions are looked up once from the result's record and reused for every row.
        const auto positions = TChord::columns().positions(query.record());
        while (query.next()) {
            auto *chord = new TChord;
            TChord::columns().read(query, positions, *chord);
            chords.append(chord);
        }
    }

    if (!query.execSql(result, QStringLiteral("select * from c_chord_voicing order by chord_num, voicing_num")))
        return false;
    {
        const auto positions = TChordVoicing::columns().positions(query.record());
        TChordRowMatcher matcher(chords);
        while (query.next()) {
            // The unique_ptr frees a voicing whose chord is not in the catalogue; release hands
            // the others to the chord's voicing list.
            auto voicing = std::make_unique<TChordVoicing>();
            TChordVoicing::columns().read(query, positions, *voicing);
            // A row of a chord that is not in the catalogue is left out.
            if (TChord *chord = matcher.match(voicing->chordNumber))
                chord->voicings.append(voicing.release());
        }
    }

    if (!query.execSql(result, QStringLiteral("select * from c_chord_symbol order by chord_num, symbol_num")))
        return false;
    {
        const auto positions = TChordSymbol::columns().positions(query.record());
        TChordRowMatcher matcher(chords);
        while (query.next()) {
            auto symbol = std::make_unique<TChordSymbol>();
            TChordSymbol::columns().read(query, positions, *symbol);
            if (TChord *chord = matcher.match(symbol->CHORD_NUM))
                chord->symbols.append(symbol.release());
        }
    }

    // Columns 0 to 2 read below are CHORD_NUM, CHORD_CONTEXT_NUM and NON_STANDARD. Within each
    // chord, links with NON_STANDARD 0 come first, then by degree and tonality.
    if (!query.execSql(result, QStringLiteral("select ccl.CHORD_NUM, CCL.CHORD_CONTEXT_NUM, CCL.NON_STANDARD, cc.SCADEG, "
                                              "cc.TONALITY from C_CHORD_CONTEXT_L ccl, C_CHORD_CONTEXT cc where "
                                              "ccl.CHORD_CONTEXT_NUM = cc.CHORD_CONTEXT_NUM order by ccl.CHORD_NUM, "
                                              "ccl.NON_STANDARD, cc.SCADEG, cc.TONALITY")))
        return false;
    {
        TChordRowMatcher matcher(chords);
        while (query.next()) {
            TChord *chord = matcher.match(query.valueIntAt(0));
            TChordContext *context = contexts.findContext(query.valueIntAt(1));
            if (chord && context)
                chord->contextLinks.append({context, query.valueBoolAt(2)});
        }
    }

    // Run after all links are read, so each chord's savedContextLinks starts equal to the links
    // just loaded.
    for (TChord *chord : chords)
        chord->savedContextLinks = chord->contextLinks;
    // translate also sorts by shown name, replacing the order given by upper(chord_name) in the
    // query.
    translate();
    return true;
}

void TChordData::translate()
{
    for (TChord *chord : chords) {
        // Chords for which isSuppliedNumber is false keep the names and descriptions as read.
        if (!isSuppliedNumber(chord->CHORD_NUM))
            continue;
        chord->name = translateInNamedContext("c_chord.chord_name", chord->storedName);
        chord->description = translateInNamedContext("c_chord.chord_desc", chord->storedDescription);
    }
    // Sorting comes after translation because translation changes the shown names.
    chords.sortByName();
}

TIntTextList TChordData::chordsWithSymbols() const
{
    TIntTextList list;
    for (const TChord *chord : chords)
        if (!chord->deleted && chord->hasSymbols())
            list.append(TIntText(chord->CHORD_NUM, chord->name));
    return list;
}

QMap<int, QString> TChordData::chordSymbolMap(const QMap<int, bool> &symbolSettings) const
{
    QMap<int, QString> map;
    for (const TChord *chord : chords) {
        // The text is chosen at random on each call, so two maps built from the same settings can
        // differ. Chords with no enabled symbol are left out.
        const QString text = chord->randomSymbolText(symbolSettings);
        if (!text.isEmpty())
            map.insert(chord->CHORD_NUM, text);
    }
    return map;
}

QString TChordData::checkEnabledSymbols(const QMap<int, bool> &symbolSettings) const
{
    // The message comes from the first chord, in the list's current order, that has symbols but
    // none enabled.
    for (const TChord *chord : chords) {
        const QString message = chord->checkEnabledSymbols(symbolSettings);
        if (!message.isEmpty())
            return message;
    }
    return QString();
}

void TChordData::selectContextsByNumbers(TChordContextList &target, const QList<int> &numbers) const
{
    // Numbers without a context are skipped; the rest keep the order of numbers, and a repeated
    // number is appended again.
    target.clear();
    for (int number : numbers)
        if (TChordContext *context = contexts.findContext(number))
            target.append(context);
}

bool TChordData::saveChords(TTaskResult &result, TSqlQuery &query, const EnableSymbolsInSyllabi &enableInSyllabi)
{
    // Nothing is dropped or forgotten until every row is written: a failed save (which the caller rolls
    // back) leaves every chord, symbol and new symbol number as it was, so saving again writes it all.
    QList<TChord *> saved;
    QList<TChord *> gone;
    auto revert = [&]() {
        for (TChord *chord : qAsConst(saved))
            chord->revertSave();
        return false;
    };
    for (int i = chords.size() - 1; i >= 0; --i) {
        TChord *chord = chords.at(i);
        // Read before the chord is written, so whether it is dropped later depends on its state
        // when the save began.
        const bool wasDeleted = chord->deleted;
        chord->beginSave();
        // Added before writeRows so that a chord whose own write fails is reverted along with the
        // earlier ones.
        saved.append(chord);
        if (!chord->writeRows(result, query))
            return revert();
        if (wasDeleted)
            gone.append(chord);
    }
    // Kept so the list can be restored when the drill inserts fail after some numbers were
    // removed.
    const QList<int> numbersBefore = newSymbolNumbers;
    // Symbols of deleted chords get no drill rows: with new numbers 12 and 15 and a deleted chord
    // holding symbol 15, only 12 stays.
    for (TChord *chord : qAsConst(gone))
        for (const TChordSymbol *symbol : chord->symbols)
            newSymbolNumbers.removeOne(symbol->SYMBOL_NUM);
    if (!addDrillChordSymbols(result, query, enableInSyllabi)) {
        newSymbolNumbers = numbersBefore;
        return revert();
    }
    // endSave runs only after all chord rows and drill rows are written.
    for (TChord *chord : qAsConst(saved))
        chord->endSave();
    for (TChord *chord : qAsConst(gone)) {
        chords.items.removeOne(chord);
        // A deleted chord is freed only when the list owns its chords; otherwise it is just taken
        // out.
        if (chords.owning)
            delete chord;
    }
    return true;
}

bool TChordData::addDrillChordSymbols(TTaskResult &result, TSqlQuery &query, const EnableSymbolsInSyllabi &enableInSyllabi)
{
    // With no new numbers nothing is written and the callback is not called.
    if (newSymbolNumbers.isEmpty())
        return true;
    // A symbol some syllabus already has a row for keeps that row.
    if (!query.prepare(result, QStringLiteral("insert into g_drill_chord_symbol ( drill_options_num, symbol_num, enabled ) "
                                              "select s.drill_options_num, cs.symbol_num, 1 from g_syllabus s, "
                                              "c_chord_symbol cs where cs.symbol_num = :symbol and "
                                              "s.drill_options_num is not null and not exists (select 1 from "
                                              "g_drill_chord_symbol d where d.drill_options_num = s.drill_options_num "
                                              "and d.symbol_num = cs.symbol_num)")))
        return false;
    // Prepared once and run per number. The join with c_chord_symbol means a number whose symbol
    // row does not exist inserts nothing.
    for (int number : qAsConst(newSymbolNumbers)) {
        query.bindInt(QStringLiteral(":symbol"), number);
        if (!query.exec(result))
            return false;
    }
    // The callback runs only after every insert succeeded. The numbers are cleared only here, so
    // after a failure they stay for the next save.
    if (enableInSyllabi)
        enableInSyllabi(newSymbolNumbers);
    newSymbolNumbers.clear();
    return true;
}

int TChordData::newChordNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    return nextKey(result, connection, QStringLiteral("C_CHORD"));
}

int TChordData::newVoicingNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    return nextKey(result, connection, QStringLiteral("C_CHORD_VOICING"));
}

int TChordData::newSymbolNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    const int number = nextKey(result, connection, QStringLiteral("C_CHORD_SYMBOL"));
    // A result below 1 is returned but not remembered.
    if (number >= 1)
        newSymbolNumbers.append(number);
    return number;
}
