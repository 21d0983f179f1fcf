/*
 * Keeps one save step per thread and undoes or confirms the in-memory effects of record saves when
 * that step ends. The outermost TRecordSaveStep becomes the thread's current step.
 * TDataRecord::save writes the row that its flags select, then registers with that step how to put
 * its flags back, and only then clears them.
 */
#include "database/datarecord.h"

namespace {
// Each thread has its own open step, so saves on different threads never share undo or success
// lists.
thread_local TRecordSaveStep *currentSaveStep = nullptr;
} // namespace

TRecordSaveStep::TRecordSaveStep()
{
    // A nested step only marks itself joined; records keep reporting to the outer step, and only
    // that step runs the callbacks.
    if (currentSaveStep)
        m_joined = true;
    else
        currentSaveStep = this;
}

TRecordSaveStep::~TRecordSaveStep()
{
    if (m_joined)
        return;
    // Cleared before the callbacks run, so anything they save is not recorded in the step that is
    // ending.
    currentSaveStep = nullptr;
    if (m_succeeded) {
        for (const auto &done : m_success)
            done();
    } else {
        // Undo runs in reverse order, so a later change is undone before the earlier one it
        // followed.
        for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
            (*it)();
    }
}

TRecordSaveStep *TRecordSaveStep::current()
{
    return currentSaveStep;
}

TDataRecord::~TDataRecord() = default;

bool TDataRecord::save(TTaskResult &result, TSqlQuery &query)
{
    const QString table = tableName();
    bool chosen = false;
    bool ok = true;
    // A record that is both new and deleted writes no statement, yet its flags are still cleared
    // below.
    if (deleted && !newRecord) {
        chosen = true;
        ok = query.prepareDelete(result, table);
    } else if (deleted && newRecord) {
        // never reached the database
    } else if (newRecord) {
        chosen = true;
        ok = query.prepareInsert(result, table, false, excludedFields());
    } else if (modified) {
        chosen = true;
        ok = query.prepareUpdate(result, table, excludedFields());
    }
    if (chosen && ok) {
        bindValues(query, deleted);
        ok = query.exec(result);
    }
    if (!ok) {
        // The table and key are appended to whatever reason the failing prepare or exec left in
        // the result.
        result.message += QLatin1Char('\n') + table + QStringLiteral(" key=") + keyText();
        return false;
    }
    if (TRecordSaveStep *step = TRecordSaveStep::current()) {
        if (modified || newRecord || deleted)
            step->onUndo([this, m = modified, n = newRecord, d = deleted] {
                modified = m;
                newRecord = n;
                deleted = d;
            });
    }
    modified = false;
    newRecord = false;
    deleted = false;
    return true;
}

int TDataRecord::newKey(TTaskResult &result, TSqlQuery &query)
{
    return query.getTableKey(result, tableName());
}
