/*
 * Loads guitar chord diagrams from C_GUITAR_SYMBOL into one shared list and looks them up by
 * number. Each row is copied through a column table, and a display name is built from the chord
 * plus a translated barre suffix. selectByNumbers builds a non-owning view over the shared
 * symbols, so the view can be dropped without deleting them.
 */
#include "records/catalogue/guitarsymbol.h"

#include "database/columntable.h"

#include <algorithm>

namespace {

const TColumnTable<TGuitarSymbol> &guitarColumns()
{
    static const TColumnTable<TGuitarSymbol> table = [] {
        TColumnTable<TGuitarSymbol> t;
        t.key("GS_NUM", &TGuitarSymbol::GS_NUM);
        t.text("CHORD", &TGuitarSymbol::CHORD);
        t.text("E_STRING_HIGH", &TGuitarSymbol::E_STRING_HIGH);
        t.text("B_STRING", &TGuitarSymbol::B_STRING);
        t.text("G_STRING", &TGuitarSymbol::G_STRING);
        t.text("D_STRING", &TGuitarSymbol::D_STRING);
        t.text("A_STRING", &TGuitarSymbol::A_STRING);
        t.text("E_STRING_LOW", &TGuitarSymbol::E_STRING_LOW);
        t.boolean("BARRE", &TGuitarSymbol::BARRE);
        return t;
    }();
    return table;
}

} // namespace

QString TGuitarSymbol::stringCode(int string) const
{
    switch (string) {
    case 1: return E_STRING_HIGH;
    case 2: return B_STRING;
    case 3: return G_STRING;
    case 4: return D_STRING;
    case 5: return A_STRING;
    case 6: return E_STRING_LOW;
    default: return QString();
    }
}

TGuitarSymbolList &TGuitarSymbolList::instance()
{
    static TGuitarSymbolList list;
    return list;
}

bool TGuitarSymbolList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_GUITAR_SYMBOL c order by c.CHORD")))
        return false;
    const auto positions = guitarColumns().positions(query.record());
    // The suffix is translated once, before the loop, and appended to the name of each barre row,
    // so "G" with BARRE set reads "G (Barre)" untranslated.
    const QString barre = tr(" (Barre)");
    while (query.next()) {
        auto *symbol = new TGuitarSymbol;
        guitarColumns().read(query, positions, *symbol);
        symbol->name = symbol->CHORD;
        if (symbol->BARRE)
            symbol->name += barre;
        append(symbol);
    }
    return true;
}

TGuitarSymbol *TGuitarSymbolList::findSymbol(int number) const
{
    // The first symbol with the number wins; nullptr when none has it.
    for (TGuitarSymbol *symbol : items)
        if (symbol->GS_NUM == number)
            return symbol;
    return nullptr;
}

QList<int> TGuitarSymbolList::numbers() const
{
    QList<int> list;
    for (const TGuitarSymbol *symbol : items)
        list.append(symbol->GS_NUM);
    return list;
}

void TGuitarSymbolList::sortByName()
{
    // Display names are compared without regard to case, so a barre form sorts after its plain
    // chord of the same CHORD text.
    std::sort(items.begin(), items.end(), [](const TGuitarSymbol *a, const TGuitarSymbol *b) {
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
}

void TGuitarSymbolList::selectByNumbers(const QList<int> &numbers, TGuitarSymbolList &out) const
{
    out.clear();
    // The output is non-owning, so the symbols stay with this list; numbers with no symbol are
    // skipped, and a repeated number appends the same symbol twice.
    out.owning = false;
    for (int number : numbers)
        if (TGuitarSymbol *symbol = findSymbol(number))
            out.append(symbol);
}
