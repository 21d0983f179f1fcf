#pragma once
// The level forms on a fresh copy of the initial database: the probe topic (its level editor has one
// page with the treble clef) with levels of syllabus 15, a signed-in student, and the probe's drill
// prepared as the practice runner and the syllabus entries page prepare it.
#include "runtime/practice/practicefixture.h"
#include "runtime/runtimetestutil.h"

namespace levelformtest {

const int student = 5401;
const int level1 = 1000701;
const int level2 = 1000702;
const int level3 = 1000703;
// Has no interval: its check fails.
const int emptyLevel = 1000704;

// The database rows every test of a class starts from; level 1 also has the bass clef, so it stays
// valid without its treble clef.
inline bool addRows(const QSqlDatabase &db, QString &error)
{
    if (!probe::createTables(db, &error))
        return false;
    if (!velnor::test::run(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) "
                                       "values (%1, 'student', '', '')").arg(student), &error))
        return false;
    if (!practicetest::addLevel(db, level1, 1) || !practicetest::addLevel(db, level2, 2)
        || !practicetest::addLevel(db, level3, 3) || !practicetest::addLevel(db, emptyLevel, 4, {}, false)) {
        error = QStringLiteral("levels not written");
        return false;
    }
    return velnor::test::run(db, QString("update G_LEVEL set LEVEL_DESC = 'Intervals up to a [[ duration=4 ]]' "
                                         "where LEVEL_DEF_NUM = %1").arg(level2), &error)
           && velnor::test::run(db, QString("update %1 set CLEF_BASS = 1 where LEVEL_DEF_NUM = %2")
                                        .arg(QLatin1String(probe::mainTable)).arg(level1), &error);
}

inline int clefColumn(const QSqlDatabase &db, const char *column, int level)
{
    return velnor::test::count(db, QString("select %1 from %2 where LEVEL_DEF_NUM = %3")
                                       .arg(QLatin1String(column), QLatin1String(probe::mainTable)).arg(level));
}

} // namespace levelformtest
