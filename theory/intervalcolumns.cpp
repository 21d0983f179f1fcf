#include "theory/intervalcolumns.h"

namespace {
const char *const intervalColumnCodes[25] = {
    "MIN2", "MAJ2", "MIN3", "MAJ3", "PERF4", "TRI", "PERF5", "MIN6", "MAJ6", "MIN7", "MAJ7", "OCT",
    "MIN9", "MAJ9", "MIN10", "MAJ10", "PERF11", "TRI2", "PERF12", "MIN13", "MAJ13", "MIN14", "MAJ14", "OCT2",
    "UNISON"};
// Interval numbers of the columns: tens give the interval size, units the quality; 147 and 148 are
// the tritone and the compound tritone, 4 the unison.
const int intervalColumnNumbers[25] = {13, 14, 23, 24, 33, 147, 44, 53, 54, 63, 64, 73,
                                       82, 83, 92, 93, 102, 148, 113, 122, 123, 132, 133, 142, 4};
} // namespace

int intervalColumnCount(bool compound, bool unison)
{
    if (!compound)
        return 12;
    return unison ? 25 : 24;
}

QString intervalColumnName(int index, const QString &prefix)
{
    if (!prefix.isEmpty())
        return prefix + QString::number(index);
    if (index < 0 || index > 24)
        return QString();
    return QLatin1String(intervalColumnCodes[index]);
}

int intervalFromColumnIndex(int index)
{
    if (index < 0 || index > 24)
        return -1;
    return intervalColumnNumbers[index];
}
