/*
 * Maps the columns of the interval level tables to intervals and codes through two arrays indexed
 * alike: columnCodes for the names and columnIntervals for the values.
 */
#include "musicvalues/intervalcolumns.h"

namespace interval_columns_detail {

using I = TIntervalNameClass;

const int columnCount = 25;

const char *const columnCodes[columnCount] = {
    "MIN2", "MAJ2", "MIN3", "MAJ3", "PERF4", "TRI", "PERF5", "MIN6", "MAJ6", "MIN7", "MAJ7", "OCT",
    "MIN9", "MAJ9", "MIN10", "MAJ10", "PERF11", "TRI2", "PERF12", "MIN13", "MAJ13", "MIN14", "MAJ14", "OCT2",
    "UNISON"};

const TIntervalName columnIntervals[columnCount] = {
    I::intMin2,  I::intMaj2,  I::intMin3,  I::intMaj3,  I::intPer4,  I::intTritone,     I::intPer5,
    I::intMin6,  I::intMaj6,  I::intMin7,  I::intMaj7,  I::intPer8,  I::intMin9,        I::intMaj9,
    I::intMin10, I::intMaj10, I::intPer11, I::intCompTritone, I::intPer12, I::intMin13, I::intMaj13,
    I::intMin14, I::intMaj14, I::intPer15, I::intUnison};

} // namespace interval_columns_detail

int intervalColumnCount(bool compound, bool unison)
{
    // The first 12 columns, minor second to octave, are the simple intervals.
    if (!compound)
        return 12;
    return unison ? 25 : 24;
}

TIntervalName intervalColumnInterval(int index)
{
    if (index < 0 || index >= interval_columns_detail::columnCount)
        return TIntervalNameClass::intNone;
    return interval_columns_detail::columnIntervals[index];
}

int intervalColumnOf(int interval)
{
    // intNone and any other negative value stop here.
    if (interval < 0)
        return -1;
    // A linear search: intPer5 (44) gives column 6, and any interval without a column gives -1.
    for (int i = 0; i < interval_columns_detail::columnCount; ++i) {
        if (int(interval_columns_detail::columnIntervals[i]) == interval)
            return i;
    }
    return -1;
}

QString intervalColumnName(int index, const QString &prefix)
{
    // With a prefix the index is not range-checked: prefix "f" and index 30 give "f30".
    if (!prefix.isEmpty())
        return prefix + QString::number(index);
    if (index < 0 || index >= interval_columns_detail::columnCount)
        return QString();
    return QLatin1String(interval_columns_detail::columnCodes[index]);
}
