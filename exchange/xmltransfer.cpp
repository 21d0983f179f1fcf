// The results of an older (3.5) installation, copied through the key maps of a transfer, and the
// check of login names shared by several users.
#include "exchange/xmlimport.h"

#include "httpibase/driver.h"

#include <QCoreApplication>
#include <QVector>

namespace {

// One row of the grouped select over the older G_TESTRESULT: the test, the user, the highest
// attempt number of that pair and how many result rows the pair has. `rows` is added to
// skippedRows in one step when the pair cannot be mapped.
struct TTestUser
{
    int test;
    int user;
    int lastAttempt;
    int rows;
};

} // namespace

// Returns an empty string on success and error text otherwise. Every failure below is thrown as
// EXmlError and turned into that text here, so callers only test the result for emptiness. Test
// results are copied first and practice results second, both inside one transaction. A throw
// before the commit leaves the commit undone.
QString TXmlImport::TransferResults(const QSqlDatabase &olderDatabase)
{
    try {
        m_pass = Pass::Write;
        // Both counters are only raised by the two transfer methods called below, so the closing
        // message reports this run alone.
        transferredRows = 0;
        skippedRows = 0;
        // The transfer replaces results wholesale: it does not run over results of this database.
        if (hasRows(query, QStringLiteral("G_COURSE_RESULT"), QStringLiteral("COURSE_USER_NUM"))
            || hasRows(query, QStringLiteral("G_COURSE_USER"), QStringLiteral("COURSE_USER_NUM"))
            || hasRows(query, QStringLiteral("G_PROGRESS"), QStringLiteral("USER_NUM"))
            || hasRows(query, QStringLiteral("G_STATS"), QStringLiteral("USER_NUM")))
            throw EXmlError(tr("This database already holds results, which a transfer of 3.5 results would replace. "
                               "Nothing was transferred."));
        // The transaction is begun only after the emptiness check, so a refused transfer never
        // opens one.
        TTransaction transaction(query.database);
        if (!transaction.isActive())
            throw EXmlError(tr("TransferResults: Unable to begin a transaction") + QLatin1Char('\n') + transaction.beginError());
        // Both transfers read the import's key maps by reference. Keys that are already mapped
        // keep their mapping, and only unmapped keys are looked up by name or number.
        TransferTestResults35(olderDatabase);
        TransferPracticeResults35(olderDatabase);
        // Only the THttpIBase driver has an adjustable response timeout. For any other driver the
        // cast yields null and the commit runs with no change. The timeout is raised to 600 just
        // around the commit, which may carry many rows.
        auto *driver = qobject_cast<THttpIBase::Driver *>(query.database.driver());
        const int wait = driver ? driver->responseTimeout() : 0;
        if (driver)
            driver->setResponseTimeout(600);
        // The commit outcome is stored first, so the old timeout is restored whether the commit
        // succeeded or failed, before any throw.
        const bool committed = transaction.commit(taskResult);
        if (driver)
            driver->setResponseTimeout(wait);
        if (!committed)
            throw EXmlError(tr("TransferResults: Unable to commit."), taskResult);
        ShowMessage(tr("Transferred %1 rows of results; %2 rows were left out because their user, test, syllabus or level "
                       "is not in this database.")
                        .arg(transferredRows)
                        .arg(skippedRows));
        return QString();
    } catch (const EXmlError &error) {
        return tr("There was an error during transfer results:") + QStringLiteral("\n\n") + tr("Error: ") + error.message;
    }
}

// Maps each older test to a course of type 1 with the same name, compared case-insensitively. It
// then empties G_COURSE_USER and G_COURSE_RESULT and, for every mapped test-user pair, writes one
// G_COURSE_USER row under a fresh key plus one G_COURSE_RESULT row per older result row.
void TXmlImport::TransferTestResults35(const QSqlDatabase &olderDatabase)
{
    ShowMessage(tr("Transferring 3.5 test results"));
    TSqlQuery older(olderDatabase);
    // Errors of the older database are kept in their own TTaskResult. taskResult holds only the
    // errors of this database.
    TTaskResult olderResult;
    if (!older.execSql(olderResult, QStringLiteral("select TEST_NUM, TEST_NAME from G_TEST order by TEST_NUM")))
        throw EXmlError(tr("Cannot select old test names"), olderResult);
    // The names are read into a list first, which leaves `older` free for the grouped select
    // further down.
    QList<QPair<int, QString>> tests;
    while (older.next())
        tests.append({older.valueIntAt(0), older.valueStringAt(1)});

    // The statement is prepared once and bound per test. The course type is appended as the
    // literal 1.
    if (!query.prepare(taskResult, QStringLiteral("select COURSE_NUM from G_COURSE where upper(COURSE_NAME) = upper(:NAME) and "
                                                  "COURSE_TYPE = ")
                                       + QString::number(1)))
        throw EXmlError(tr("Cannot select new course by name"), taskResult);
    QHash<int, int> &testMap = keyMap(QStringLiteral("TEST_NUM"));
    for (const auto &test : qAsConst(tests)) {
        processEvents();
        // A test that is already mapped keeps its mapping. An empty name cannot identify a course,
        // so it is skipped. A test with no matching course stays unmapped, and all of its result
        // rows are later counted as skipped.
        if (testMap.contains(test.first) || test.second.isEmpty())
            continue;
        query.bindString(QStringLiteral(":NAME"), test.second);
        if (!query.exec(taskResult))
            throw EXmlError(tr("Cannot execute new course by name"), taskResult);
        // Only the first matching row is used when several courses share the name up to case.
        if (query.next())
            testMap.insert(test.first, query.valueIntAt(0));
    }

    if (!query.execSql(taskResult, QStringLiteral("delete from G_COURSE_RESULT")))
        throw EXmlError(tr("Cannot execute delete new course result"), taskResult);
    if (!query.execSql(taskResult, QStringLiteral("delete from G_COURSE_USER")))
        throw EXmlError(tr("Cannot execute delete new course user"), taskResult);

    // Each pair comes out once. For example, user 7 on test 3 with result rows in attempts 1, 1
    // and 2 gives lastAttempt 2 and rows 3.
    if (!older.execSql(olderResult, QStringLiteral("select TEST_NUM, USER_NUM, max(ATTEMPT_NUM), count(*) from G_TESTRESULT "
                                                   "group by TEST_NUM, USER_NUM order by TEST_NUM, USER_NUM")))
        throw EXmlError(tr("Cannot execute select test result users"), olderResult);
    QVector<TTestUser> testUsers;
    while (older.next())
        testUsers.append({older.valueIntAt(0), older.valueIntAt(1), older.valueIntAt(2), older.valueIntAt(3)});

    // Finds the highest ENTRY_NUM within the pair's last attempt. It is stored as LAST_ENTRY_NUM
    // of the new course user.
    TSqlQuery lastEntry(olderDatabase);
    if (!lastEntry.prepare(olderResult, QStringLiteral("select max(ENTRY_NUM) from G_TESTRESULT where TEST_NUM = :TEST_NUM and "
                                                       "ATTEMPT_NUM = :ATTEMPT_NUM and USER_NUM = :USER_NUM")))
        throw EXmlError(tr("Cannot prepare select test result last entry"), olderResult);
    TSqlQuery results(olderDatabase);
    if (!results.prepare(olderResult, QStringLiteral("select ATTEMPT_NUM, ENTRY_NUM, RESULT_DATE, CORRECT, ATTEMPTED from "
                                                     "G_TESTRESULT where TEST_NUM = :TEST_NUM and USER_NUM = :USER_NUM "
                                                     "order by ATTEMPT_NUM, ENTRY_NUM")))
        throw EXmlError(tr("Cannot prepare select test result"), olderResult);
    TSqlQuery insertUser(query.database);
    // LAST_ENTRY_ATTEMPT_NUM is always written as 1. In the result insert below, ENTRY_ATTEMPT_NUM
    // is always 1 and ENTRY_ACTION is always 0.
    if (!insertUser.prepare(taskResult, QStringLiteral("insert into G_COURSE_USER ( COURSE_USER_NUM, USER_NUM, TEST_NUM, "
                                                       "LAST_ATTEMPT_NUM, LAST_ENTRY_NUM, LAST_ENTRY_ATTEMPT_NUM) values ( "
                                                       ":COURSE_USER_NUM, :USER_NUM, :TEST_NUM, :LAST_ATTEMPT_NUM, :LAST_ENTRY_NUM, 1)")))
        throw EXmlError(tr("Cannot prepare insert course user"), taskResult);
    TSqlQuery insertResult(query.database);
    if (!insertResult.prepare(taskResult, QStringLiteral("insert into G_COURSE_RESULT (  COURSE_USER_NUM, COURSE_ATTEMPT_NUM, "
                                                         "ENTRY_NUM, ENTRY_ATTEMPT_NUM, RESULT_DATE, DRILL_CORRECT, DRILL_ATTEMPTED, "
                                                         "ENTRY_ACTION) values (  :COURSE_USER_NUM, :COURSE_ATTEMPT_NUM, :ENTRY_NUM, "
                                                         "1, :RESULT_DATE, :DRILL_CORRECT, :DRILL_ATTEMPTED, 0)")))
        throw EXmlError(tr("Cannot prepare insert course result"), taskResult);

    // The user map is only read here. An older user without a mapping loses all of its results.
    const QHash<int, int> &userMap = keyMap(QStringLiteral("USER_NUM"));
    for (const TTestUser &row : qAsConst(testUsers)) {
        processEvents();
        if (!testMap.contains(row.test) || !userMap.contains(row.user)) {
            // This counts result rows, not pairs: the example pair above adds 3.
            skippedRows += row.rows;
            continue;
        }
        TSqlQuery keys(query.database);
        // A fresh key is taken for each pair. A value below 1 is treated as a failure.
        const int courseUser = keys.getTableKey(taskResult, QStringLiteral("G_COURSE_USER"));
        if (courseUser < 1)
            throw EXmlError(tr("Cannot execute select course user number"), taskResult);
        lastEntry.bindInt(QStringLiteral(":TEST_NUM"), row.test);
        lastEntry.bindInt(QStringLiteral(":ATTEMPT_NUM"), row.lastAttempt);
        lastEntry.bindInt(QStringLiteral(":USER_NUM"), row.user);
        if (!lastEntry.exec(olderResult) || !lastEntry.next())
            throw EXmlError(tr("Cannot execute select test result last entry"), olderResult);
        insertUser.bindInt(QStringLiteral(":COURSE_USER_NUM"), courseUser);
        // Users and tests get their new keys. Attempt and entry numbers are copied unchanged.
        insertUser.bindInt(QStringLiteral(":USER_NUM"), userMap.value(row.user));
        insertUser.bindInt(QStringLiteral(":TEST_NUM"), testMap.value(row.test));
        insertUser.bindInt(QStringLiteral(":LAST_ATTEMPT_NUM"), row.lastAttempt);
        insertUser.bindInt(QStringLiteral(":LAST_ENTRY_NUM"), lastEntry.valueIntAt(0));
        if (!insertUser.exec(taskResult))
            throw EXmlError(tr("Cannot execute insert course user"), taskResult);
        results.bindInt(QStringLiteral(":TEST_NUM"), row.test);
        results.bindInt(QStringLiteral(":USER_NUM"), row.user);
        if (!results.exec(olderResult))
            throw EXmlError(tr("Cannot execute select test result"), olderResult);
        // Each older result row becomes one new row under the same courseUser key. transferredRows
        // therefore counts rows, not pairs.
        while (results.next()) {
            insertResult.bindInt(QStringLiteral(":COURSE_USER_NUM"), courseUser);
            insertResult.bindInt(QStringLiteral(":COURSE_ATTEMPT_NUM"), results.valueIntAt(0));
            insertResult.bindInt(QStringLiteral(":ENTRY_NUM"), results.valueIntAt(1));
            // The date and the two counts are passed on as read, without an int conversion.
            insertResult.bindValue(QStringLiteral(":RESULT_DATE"), results.value(2));
            insertResult.bindValue(QStringLiteral(":DRILL_CORRECT"), results.value(3));
            insertResult.bindValue(QStringLiteral(":DRILL_ATTEMPTED"), results.value(4));
            if (!insertResult.exec(taskResult))
                throw EXmlError(tr("Cannot execute insert course result"), taskResult);
            ++transferredRows;
        }
    }
}

// Maps the older syllabi that have progress rows to new syllabi by name, compared
// case-insensitively. Their levels are mapped by number, each level to itself, when the new
// G_LEVEL holds that number. It then empties G_PROGRESS and G_STATS and copies each older row
// whose keys all map.
void TXmlImport::TransferPracticeResults35(const QSqlDatabase &olderDatabase)
{
    ShowMessage(tr("Transferring 3.5 practice results"));
    TSqlQuery older(olderDatabase);
    TTaskResult olderResult;
    // Only syllabi reached from G_PROGRESS through G_LEVEL are read, so a syllabus without
    // progress is never looked up.
    if (!older.execSql(olderResult, QStringLiteral("select distinct S.SYLLABUS_NUM, S.SYLLABUS_NAME from G_PROGRESS P, G_LEVEL L, "
                                                   "G_SYLLABUS S where L.LEVEL_DEF_NUM = P.LEVEL_DEF_NUM and S.SYLLABUS_NUM = "
                                                   "L.SYLLABUS_NUM order by S.SYLLABUS_NUM")))
        throw EXmlError(tr("Cannot execute select old syllabus names"), olderResult);
    QList<QPair<int, QString>> syllabi;
    while (older.next())
        syllabi.append({older.valueIntAt(0), older.valueStringAt(1)});

    TSqlQuery olderLevels(olderDatabase);
    if (!olderLevels.prepare(olderResult, QStringLiteral("select distinct L.LEVEL_DEF_NUM from G_PROGRESS P, G_LEVEL L where "
                                                         "L.LEVEL_DEF_NUM = P.LEVEL_DEF_NUM and L.SYLLABUS_NUM = :SYLLABUS_NUM")))
        throw EXmlError(tr("Cannot prepare select old level numbers"), olderResult);
    // `query` is prepared again here, replacing the course-name statement used by the test
    // transfer.
    if (!query.prepare(taskResult, QStringLiteral("select SYLLABUS_NUM from G_SYLLABUS where upper(SYLLABUS_NAME) = upper(:NAME)")))
        throw EXmlError(tr("Cannot prepare select new syllabus by name"), taskResult);
    TSqlQuery newLevel(query.database);
    if (!newLevel.prepare(taskResult, QStringLiteral("select LEVEL_DEF_NUM from G_LEVEL where LEVEL_DEF_NUM = :LEVEL_DEF_NUM")))
        throw EXmlError(tr("Cannot prepare select new level number"), taskResult);

    // Both maps are references into the import's key maps, so the entries inserted here stay in
    // them.
    QHash<int, int> &syllabusMap = keyMap(QStringLiteral("SYLLABUS_NUM"));
    QHash<int, int> &levelMap = keyMap(QStringLiteral("LEVEL_DEF_NUM"));
    for (const auto &syllabus : qAsConst(syllabi)) {
        processEvents();
        // For a syllabus that is already mapped, the level lookup below is skipped too. Its levels
        // then count only if they are already in levelMap.
        if (syllabusMap.contains(syllabus.first) || syllabus.second.isEmpty())
            continue;
        query.bindString(QStringLiteral(":NAME"), syllabus.second);
        if (!query.exec(taskResult))
            throw EXmlError(tr("Cannot execute new syllabus by name"), taskResult);
        // A syllabus with no match by name adds none of its levels, so its progress rows are all
        // skipped later.
        if (!query.next())
            continue;
        syllabusMap.insert(syllabus.first, query.valueIntAt(0));
        olderLevels.bindInt(QStringLiteral(":SYLLABUS_NUM"), syllabus.first);
        if (!olderLevels.exec(olderResult))
            throw EXmlError(tr("Cannot execute select old level numbers"), olderResult);
        // `missing` is set by any level of this syllabus that has no row of the same number in the
        // new G_LEVEL. It is reported once per syllabus.
        bool missing = false;
        while (olderLevels.next()) {
            const int level = olderLevels.valueIntAt(0);
            if (levelMap.contains(level))
                continue;
            newLevel.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), level);
            if (!newLevel.exec(taskResult))
                throw EXmlError(tr("Cannot execute select new level number"), taskResult);
            if (newLevel.next())
                levelMap.insert(level, level);
            else
                missing = true;
        }
        if (missing)
            ShowMessage(tr("Levels in syllabus %1 are missing. This is typically caused by Velnor Software syllabus changes and is "
                           "not a problem.")
                            .arg(syllabus.second));
    }

    if (!query.execSql(taskResult, QStringLiteral("delete from G_PROGRESS")))
        throw EXmlError(tr("Cannot execute delete new progress"), taskResult);
    if (!query.execSql(taskResult, QStringLiteral("delete from G_STATS")))
        throw EXmlError(tr("Cannot execute delete new stats"), taskResult);

    const QHash<int, int> &userMap = keyMap(QStringLiteral("USER_NUM"));
    // A progress row needs its user, syllabus and level all mapped. TOPIC_NUM is copied without
    // mapping.
    if (!older.execSql(olderResult, QStringLiteral("select USER_NUM, TOPIC_NUM, SYLLABUS_NUM, LEVEL_DEF_NUM from G_PROGRESS")))
        throw EXmlError(tr("Cannot execute select old progress"), olderResult);
    TSqlQuery insert(query.database);
    if (!insert.prepare(taskResult, QStringLiteral("insert into G_PROGRESS (USER_NUM, TOPIC_NUM, SYLLABUS_NUM, LEVEL_DEF_NUM) values "
                                                   "(:USER_NUM, :TOPIC_NUM, :SYLLABUS_NUM, :LEVEL_DEF_NUM)")))
        throw EXmlError(tr("Cannot prepare insert progress"), taskResult);
    while (older.next()) {
        processEvents();
        const int user = older.valueIntAt(0);
        const int syllabus = older.valueIntAt(2);
        const int level = older.valueIntAt(3);
        if (!userMap.contains(user) || !syllabusMap.contains(syllabus) || !levelMap.contains(level)) {
            ++skippedRows;
            continue;
        }
        insert.bindInt(QStringLiteral(":USER_NUM"), userMap.value(user));
        insert.bindInt(QStringLiteral(":TOPIC_NUM"), older.valueIntAt(1));
        insert.bindInt(QStringLiteral(":SYLLABUS_NUM"), syllabusMap.value(syllabus));
        insert.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelMap.value(level));
        if (!insert.exec(taskResult))
            throw EXmlError(tr("Cannot execute insert progress"), taskResult);
        ++transferredRows;
    }

    // TIME_SPENT of the older tables holds milliseconds, as TIME_SPENT_MSECS does.
    if (!older.execSql(olderResult, QStringLiteral("select LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, "
                                                   "TIME_SPENT from G_STATS")))
        throw EXmlError(tr("Cannot execute select old stats"), olderResult);
    // The same statement object is prepared again for the stats rows. Progress is fully copied by
    // this point.
    if (!insert.prepare(taskResult, QStringLiteral("insert into G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, "
                                                   "PRAC_CORRECT, TIME_SPENT_MSECS) values (:LEVEL_DEF_NUM, :USER_NUM, :STATS_DATE, "
                                                   ":PRAC_ATTEMPTED, :PRAC_CORRECT, :TIME_SPENT_MSECS)")))
        throw EXmlError(tr("Cannot prepare insert stats"), taskResult);
    while (older.next()) {
        processEvents();
        const int level = older.valueIntAt(0);
        const int user = older.valueIntAt(1);
        // Stats rows are checked against the user and level maps only, not the syllabus map.
        if (!userMap.contains(user) || !levelMap.contains(level)) {
            ++skippedRows;
            continue;
        }
        insert.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelMap.value(level));
        insert.bindInt(QStringLiteral(":USER_NUM"), userMap.value(user));
        insert.bindValue(QStringLiteral(":STATS_DATE"), older.value(2));
        insert.bindValue(QStringLiteral(":PRAC_ATTEMPTED"), older.value(3));
        insert.bindValue(QStringLiteral(":PRAC_CORRECT"), older.value(4));
        insert.bindValue(QStringLiteral(":TIME_SPENT_MSECS"), older.value(5));
        if (!insert.exec(taskResult))
            throw EXmlError(tr("Cannot execute insert stats"), taskResult);
        ++transferredRows;
    }
}

// Returns the login names held by more than one G_USER row, each followed by a newline and ordered
// by upper case, for example "anna\nbob\n". The result is empty when there are none. When the
// select fails, it returns the error text instead, which is also non-empty.
QString checkDuplicateLoginNames(const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    TTaskResult result;
    if (!query.execSql(result, QStringLiteral("select LOGIN_NAME, count(*) from G_USER group by LOGIN_NAME having count(*) > 1 "
                                              "order by UPPER(LOGIN_NAME)")))
        return QCoreApplication::translate("TXmlImport", "checkDuplicateLoginNames: Unable to execute select on G_USER; %1")
            .arg(result.message);
    QString names;
    while (query.next())
        names += query.valueStringAt(0) + QLatin1Char('\n');
    return names;
}
