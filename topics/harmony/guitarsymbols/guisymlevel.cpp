/*
 * Holds the catalogue numbers of a level's guitar symbols, stored by GS_NUM in the L_GUITAR_SYMBOL
 * sub-table, and draws each question's symbols from them.
 */
#include "topics/harmony/guitarsymbols/guisymlevel.h"

#include "core/random.h"

QString TMGuiSymLevel::check()
{
    // Fewer than two symbols would leave a question with no wrong choice.
    return symbols.size() < 2 ? tr("You must select at least two symbols!") : QString();
}

bool TMGuiSymLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    symbols.clear();
    return subLevelRead(result, batch, levelDefNum, QStringLiteral("L_GUITAR_SYMBOL"), QStringLiteral("GS_NUM"), symbols);
}

bool TMGuiSymLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return subLevelWrite(result, connection, levelDefNum, QStringLiteral("L_GUITAR_SYMBOL"), QStringLiteral("GS_NUM"),
                         symbols);
}

int TMGuiSymLevel::chooseSymbols(TGuitarSymbolList &drawn, int count) const
{
    drawn.clear();
    drawn.owning = false;
    // Numbers are taken from a copy, so no symbol is drawn twice and the level's list is left
    // untouched. With three numbers and a count of 4, the loop ends after three draws.
    QList<int> left = symbols;
    for (int i = 0; i < count && !left.isEmpty(); ++i) {
        // A number the catalogue no longer holds is used up without a choice.
        if (TGuitarSymbol *symbol = TGuitarSymbolList::instance().findSymbol(left.takeAt(randomInt(left.size()))))
            drawn.append(symbol);
    }
    drawn.sortByName();
    // The random index is taken after sorting, so it refers to the sorted order in which the
    // symbols are shown.
    return drawn.isEmpty() ? -1 : randomInt(drawn.size());
}
