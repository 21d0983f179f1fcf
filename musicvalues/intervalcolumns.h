#pragma once
// The interval flag columns of the older interval level tables: their number, their names and the
// interval each column stands for. Column k (0 to 23) holds the interval of k + 1 semitones; column 24
// is the unison.
#include "musicvalues/intervalname.h"

#include <QString>

// 12 without compound intervals (the unison flag is then ignored); 24 with them; 25 with the unison.
int intervalColumnCount(bool compound, bool unison);
// The interval of a column index 0 to 24 (13 for "MIN2" ... 147 for "TRI", 4 for "UNISON"); intNone (-1)
// for any other index.
TIntervalName intervalColumnInterval(int index);
// The column index of an interval that has a column; -1 for every other interval.
int intervalColumnOf(int interval);
// The interval code of a column index 0 to 24 ("MIN2" ... "OCT2", "UNISON") when the prefix is
// empty; otherwise the prefix followed by the index in decimal.
QString intervalColumnName(int index, const QString &prefix);
