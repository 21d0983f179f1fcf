/*
 * Reads the solfege rows, ordered by scale degree, into one process-wide list, finds a row by its
 * number, and fills non-owning selections that borrow the list's rows.
 */
#include "records/catalogue/solfege.h"

#include "database/sqlquery.h"

#include <QSqlRecord>

TSolfegeList &TSolfegeList::instance()
{
    static TSolfegeList list;
    return list;
}

bool TSolfegeList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    clear();
    TSqlQuery query(connection);
    // Clearing before the query means a failed query leaves the list empty.
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_SOLFEGE ORDER BY SCALE_DEGREE")))
        return false;
    // Each column is located by name once, before the loop; only the first picture column, PIC_1,
    // is read.
    const QSqlRecord record = query.record();
    const int number = record.indexOf(QStringLiteral("SOLFEGE_NUM"));
    const int name = record.indexOf(QStringLiteral("SOLFEGE_NAME"));
    const int degree = record.indexOf(QStringLiteral("SCALE_DEGREE"));
    const int picture = record.indexOf(QStringLiteral("PIC_%1").arg(1));
    while (query.next()) {
        auto *row = new TSolfege;
        row->SOLFEGE_NUM = query.valueIntAt(number);
        row->SOLFEGE_NAME = query.valueStringAt(name);
        row->SCALE_DEGREE = query.valueIntAt(degree);
        row->picture = query.value(picture).toByteArray();
        append(row);
    }
    return true;
}

TSolfege *TSolfegeList::findSolfege(int number) const
{
    for (TSolfege *row : items)
        if (row->SOLFEGE_NUM == number)
            return row;
    return nullptr;
}

// Order follows numbers and unknown numbers are skipped; the target only borrows, so this list
// must outlive it.
void TSolfegeList::selectByNumbers(TSolfegeList &target, const QList<int> &numbers) const
{
    target.clear();
    target.owning = false;
    for (int number : numbers)
        if (TSolfege *row = findSolfege(number))
            target.append(row);
}
