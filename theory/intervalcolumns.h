#pragma once
// The interval flag columns of the older interval level tables: their number, their names and the
// interval (of the interval table) each column stands for.
#include <QString>

// 12 without compound intervals (the unison flag is then ignored); 24 with them; 25 with the unison.
int intervalColumnCount(bool compound, bool unison);
// The interval code of a column index 0 to 24 ("MIN2" ... "OCT2", "UNISON") when the prefix is
// empty; otherwise the prefix followed by the index in decimal.
QString intervalColumnName(int index, const QString &prefix);
// The interval number of a column index 0 to 24; -1 for any other index.
int intervalFromColumnIndex(int index);
