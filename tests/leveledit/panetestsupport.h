#pragma once
// What the pane tests share: the reference catalogues and generator data the panes read, loaded once
// from the test database, and comparisons of the lists a level stores (as sets: the panes give some
// lists back in text order).
#include "core/taskresult.h"

#include <QList>
#include <QSqlDatabase>

#include <algorithm>

namespace panetest {

// Time signatures, tonalities, chords, scales, instruments, rhythm fragments, harmony and melody data.
bool loadCatalogues(const QSqlDatabase &db, QString &error);

inline QList<int> sorted(QList<int> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace panetest

#define COMPARE_SETS(actual, expected) QCOMPARE(panetest::sorted(actual), panetest::sorted(expected))
