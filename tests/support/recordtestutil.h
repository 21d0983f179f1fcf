#pragma once
// Saving record objects in tests. Header only: the test support library does not link the database
// library; the record test programs do.
#include "core/taskresult.h"
#include "database/sqlquery.h"

#include <QSqlDatabase>

namespace velnor::test {

// Saves a record or record list (anything with save(result, query)) in one transaction on the
// connection and commits it; false with the reason in `result` when either step fails.
template <typename Record>
bool saveCommitted(TTaskResult &result, const QSqlDatabase &db, Record &record)
{
    TTransaction transaction(db);
    TSqlQuery query(db);
    return record.save(result, query) && transaction.commit(result);
}

} // namespace velnor::test
