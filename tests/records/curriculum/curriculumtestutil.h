/*
 * Runs one SQL statement per call for tests. run reports a failure with the statement appended,
 * and scalar and count read the first column of the first row. The macros turn a failed statement,
 * or a failed result, into a test failure that carries that text.
 */
#pragma once
// Helpers of the curriculum tests: a fresh embedded database per fixture and one-line statements.
#include "core/programsettings.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTest>
#include <QVariant>

namespace curriculumtest {

// On failure it returns false. When error is given, error gets the driver's error text followed by
// the failed statement in square brackets.
inline bool run(const QSqlDatabase &db, const QString &sql, QString *error = nullptr)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
    return false;
}

// Returns an invalid QVariant both when the statement fails and when it yields no row, so a caller
// cannot tell these two cases apart.
inline QVariant scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

inline int count(const QSqlDatabase &db, const QString &sql)
{
    const QVariant v = scalar(db, sql);
    // -1 marks a failed statement or an empty result.
    return v.isValid() ? v.toInt() : -1;
}

// The edition of the process-wide settings, restored when the scope ends.
class EditionScope
{
public:
    // The current edition is saved before it is overwritten, so the destructor restores the value
    // seen at construction, even when scopes nest.
    explicit EditionScope(int edition) : m_saved(TProgramSettings::instance()->appNum())
    {
        TProgramSettings::instance()->setAppNum(edition);
    }
    ~EditionScope() { TProgramSettings::instance()->setAppNum(m_saved); }

private:
    int m_saved;
};

} // namespace curriculumtest

// The do/while(false) wrapper lets the macro stand as one statement after an unbraced if, and it
// keeps runError_ local to each use.
#define CUR_RUN(db, sql)                                                                             \
    do {                                                                                             \
        QString runError_;                                                                           \
        QVERIFY2(curriculumtest::run(db, sql, &runError_), qPrintable(runError_));                   \
    } while (false)

// result must offer fullText(), whose text becomes the failure message.
#define CUR_OK(result, expr) QVERIFY2((expr), qPrintable((result).fullText()))
