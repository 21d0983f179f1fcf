#pragma once
// The instruments a level of an instrument topic asks about, in L_INSTRUMENT; the list refers to the
// process-wide instrument catalogue's records without owning them.
#include "core/taskresult.h"
#include "records/catalogue/instrument.h"

#include <QCoreApplication>
#include <QSqlDatabase>

class TTopicLevelBatch;

class TLevelInstrument : public TInstrumentList
{
    Q_DECLARE_TR_FUNCTIONS(TLevelInstrument)
public:
    // Empty when the list holds at least the minimum.
    QString check(int minimum) const;
    // On failure the previous selection stays.
    [[nodiscard]] bool read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber);
    [[nodiscard]] bool write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const;
    // A key range of a random listed instrument whose key differs from the given range's; null when
    // the list is empty or 1000 tries find none.
    const TInstrumentKeyRange *randomOtherKeyRange(const TInstrumentKeyRange &given) const;

    static const int maxKeyRangeTries = 1000;
};
