#pragma once
// The guitar chord symbol level: the catalogue symbols (L_GUITAR_SYMBOL) its questions draw from. It
// has no columns of its own.
#include "records/catalogue/guitarsymbol.h"
#include "topicsframework/topiclevel.h"

#include <QList>

namespace guitarsymbols {
constexpr int topicNumber = 147;
} // namespace guitarsymbols

class TMGuiSymLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;
    // Up to count different symbols of the level, sorted by their shown text, into the (non-owning)
    // drawn list; the index of a random one of them, -1 when none was found.
    int chooseSymbols(TGuitarSymbolList &drawn, int count) const;

    QList<int> symbols;
};
