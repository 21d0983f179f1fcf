/*
 * Stores a level's instruments as instrument numbers in L_INSTRUMENT, mapping them to catalogue
 * records on read, and picks a random key range that differs from a given one.
 */
#include "topicsframework/levelblocks/levelinstrument.h"

#include "topicsframework/levelblocks/sublevel.h"

QString TLevelInstrument::check(int minimum) const
{
    if (count() >= minimum)
        return QString();
    if (minimum == 1)
        return tr("You must select at least one instrument!");
    // For example, minimum 2 with one instrument selected gives the plural message.
    return tr("You must select at least %1 instruments!").arg(minimum);
}

bool TLevelInstrument::read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber)
{
    QList<int> numbers;
    if (!sublevel::read(result, batch, levelNumber, QStringLiteral("L_INSTRUMENT"),
                                   QStringLiteral("INSTRUMENT_NUM"), numbers))
        return false;
    // The numbers read are turned into catalogue records held by this list.
    TInstrumentData::instance().instrumentsByNumbers(*this, numbers);
    return true;
}

bool TLevelInstrument::write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const
{
    QList<int> numbers;
    for (const TInstrument *instrument : items)
        numbers << instrument->INSTRUMENT_NUM;
    return sublevel::write(result, connection, levelNumber, QStringLiteral("L_INSTRUMENT"),
                                      QStringLiteral("INSTRUMENT_NUM"), numbers);
}

const TInstrumentKeyRange *TLevelInstrument::randomOtherKeyRange(const TInstrumentKeyRange &given) const
{
    if (isEmpty())
        return nullptr;
    // Retries are bounded because random picks can keep landing on the same key or on an
    // instrument with no range.
    for (int attempt = 0; attempt < maxKeyRangeTries; ++attempt) {
        const TInstrument *instrument = randomInstrument();
        const TInstrumentKeyRange *range = instrument ? instrument->randomKeyRange() : nullptr;
        if (range && range->key != given.key)
            return range;
    }
    return nullptr;
}
