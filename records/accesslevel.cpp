/*
 * Builds and edits the list of access levels, keeping each level's stored database name beside its
 * translated name so that retranslate can refresh the display text without reloading. Levels come
 * either from G_ACCESS through load, in code order, or from fillDefaults. The free functions write
 * per-user flags and agreement acceptances to G_USER and run the stored procedures that clear
 * practice, test and course results. Each of them reports through its TTaskResult and returns
 * false at the first step that fails.
 */
#include "records/accesslevel.h"

#include "database/columntable.h"
#include "database/dbtranslate.h"
#include "database/schemacache.h"
#include "database/sqlquery.h"

namespace accesslevelimpl {
constexpr int kAccessNameContext = 43;  // g_access.access_name

QString translatedAccessName(const QString &stored)
{
    return translateDatabaseText(kAccessNameContext, stored);
}

bool runProcedure(TTaskResult &result, const QSqlDatabase &connection, const QString &statement)
{
    TSqlQuery query(connection);
    return query.execSql(result, statement);
}

// The assignment text is spliced into the statement, so flagName must be the same placeholder that
// the assignment uses; both callers pass matching pairs.
bool updateUserFlag(TTaskResult &result, const QSqlDatabase &connection, const QString &assignment,
                    const QString &flagName, bool flag, int userNumber)
{
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("\n\t\tUPDATE G_USER\n\t\tSET %1\n\t\tWHERE USER_NUM = :USER_NUM\n\t")
                                   .arg(assignment)))
        return false;
    query.bindBool(flagName, flag);
    query.bindInt(QStringLiteral(":USER_NUM"), userNumber);
    return query.exec(result);
}
} // namespace accesslevelimpl

void TAccessLevel::read(const TSqlQuery &query)
{
    // Every access level is supplied: its name always shows translated.
    static const TColumnTable<TAccessLevel> columns = [] {
        TColumnTable<TAccessLevel> t;
        t.key("ACCESS_CODE", &TAccessLevel::code);
        t.text("ACCESS_NAME", &TAccessLevel::name).stored(&TAccessLevel::storedName, "g_access.access_name");
        t.setSupplied([](const TAccessLevel &) { return true; });
        return t;
    }();
    columns.read(query, *this);
}

void TAccessLevel::retranslate()
{
    name = accesslevelimpl::translatedAccessName(storedName);
}

void TAccessLevel::setAdministrator()
{
    code = 2;
    storedName = QStringLiteral("Administrator");
    retranslate();
}

void TAccessLevel::setSystemAdministrator()
{
    code = 3;
    storedName = QStringLiteral("System Administrator");
    retranslate();
}

// Each code equals its position in names, so Administrator gets 2 and System Administrator 3, the
// same codes that setAdministrator and setSystemAdministrator use.
void TAccessLevelList::fillDefaults()
{
    clear();
    static const char *const names[] = {"Student", "Teacher", "Administrator", "System Administrator"};
    for (int i = 0; i < 4; ++i) {
        auto *level = new TAccessLevel;
        level->code = i;
        level->storedName = QString::fromLatin1(names[i]);
        level->retranslate();
        append(level);
    }
}

// The list is cleared first, so a failed query leaves it empty rather than holding the old levels.
bool TAccessLevelList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select * from G_ACCESS order by ACCESS_CODE")))
        return false;
    while (query.next()) {
        auto *level = new TAccessLevel;
        level->read(query);
        append(level);
    }
    return true;
}

void TAccessLevelList::retranslate()
{
    // Only the names of levels already held are refreshed; none are added or removed.
    for (TAccessLevel *level : qAsConst(items))
        level->retranslate();
}

TIntTextList TAccessLevelList::intTexts() const
{
    TIntTextList list;
    for (const TAccessLevel *level : items)
        list.append(TIntText(level->code, level->name));
    return list;
}

// Linear search that returns the first level with the code, so a duplicate code in the table is
// found at its earliest position.
int TAccessLevelList::indexOf(int code) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->code == code)
            return i;
    return -1;
}

TAccessLevel *TAccessLevelList::find(int code) const
{
    const int i = indexOf(code);
    return i < 0 ? nullptr : items.at(i);
}

// Returns true only when the list changed. For example, including code 3 when it is absent appends
// a System Administrator level and returns true; including it when present, or excluding an absent
// code, returns false; excluding a present code deletes that level and returns true.
bool TAccessLevelList::setIncluded(bool include, int code)
{
    const int position = indexOf(code);
    if (position < 0 && include) {
        auto *level = new TAccessLevel;
        if (code == 3)
            level->setSystemAdministrator();
        else if (code == 2)
            level->setAdministrator();
        append(level);
        return true;
    }
    // Reached when the code is absent and exclusion was asked for, or present and inclusion was
    // asked for; either way nothing changes.
    if (position < 0 || include)
        return false;
    delete takeAt(position);
    return true;
}

bool setShowCorrectFeedback(TTaskResult &result, int userNumber, bool flag, const QSqlDatabase &connection)
{
    return accesslevelimpl::updateUserFlag(result, connection, QStringLiteral("SHOW_CORRECT_FEEDBACK = :FEEDBACK"),
                                           QStringLiteral(":FEEDBACK"), flag, userNumber);
}

bool setShowFirstLoginScreen(TTaskResult &result, int userNumber, bool flag, const QSqlDatabase &connection)
{
    return accesslevelimpl::updateUserFlag(result, connection, QStringLiteral("SHOW_FIRST_LOGIN_SCREEN = :FIRST_LOGIN"),
                                           QStringLiteral(":FIRST_LOGIN"), flag, userNumber);
}

bool recordAgreement(TTaskResult &result, int userNumber, int agreementNumber, const QDateTime &acceptedUtc,
                     const QSqlDatabase &connection)
{
    // A database without the agreement table is treated as success, so the acceptance calls can
    // still commit their G_USER update.
    if (!tableExists(connection, QStringLiteral("G_USER_AGREEMENT")))
        return true;
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("\n\t\tINSERT INTO G_USER_AGREEMENT (USER_NUM, AGREEMENT_NUM, ACCEPTANCE_DATE)"
                                              "\n\t\tVALUES (:USER_NUM, :AGREEMENT_NUM, :ACCEPTANCE_DATE)\n\t")))
        return false;
    query.bindInt(QStringLiteral(":USER_NUM"), userNumber);
    query.bindInt(QStringLiteral(":AGREEMENT_NUM"), agreementNumber);
    query.bindDateTime(QStringLiteral(":ACCEPTANCE_DATE"), acceptedUtc);
    return query.exec(result);
}

bool acceptLicenceAgreement(TTaskResult &result, int userNumber, const QSqlDatabase &connection)
{
    // The G_USER update and the agreement row belong to one transaction; commit is reached only
    // when both succeed.
    TTransaction transaction(connection);
    // The single timestamp is written both to LICENSE_TIMESTAMP and as the acceptance date, so the
    // two records match.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("\n\t\tUPDATE G_USER\n\t\tSET\tSHOW_LICENSE = 0, LICENSE_TIMESTAMP = :LICENSE_TIMESTAMP"
                                              "\n\t\tWHERE USER_NUM = :USER_NUM\n\t")))
        return false;
    query.bindDateTime(QStringLiteral(":LICENSE_TIMESTAMP"), now);
    query.bindInt(QStringLiteral(":USER_NUM"), userNumber);
    if (!query.exec(result))
        return false;
    // Agreement number 0 is recorded for the licence; acceptPrivacyPolicy records 1.
    if (!recordAgreement(result, userNumber, 0, now, connection))
        return false;
    return transaction.commit(result);
}

bool acceptPrivacyPolicy(TTaskResult &result, int userNumber, const QSqlDatabase &connection)
{
    TTransaction transaction(connection);
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("\n\t\tUPDATE G_USER\n\t\tSET\tSHOW_PRIVACY_POLICY = 0\n\t\tWHERE USER_NUM = :USER_NUM\n\t")))
        return false;
    query.bindInt(QStringLiteral(":USER_NUM"), userNumber);
    if (!query.exec(result))
        return false;
    if (!recordAgreement(result, userNumber, 1, QDateTime::currentDateTimeUtc(), connection))
        return false;
    return transaction.commit(result);
}

bool clearAllPracticeResults(TTaskResult &result, const QSqlDatabase &connection)
{
    // The procedures below are called through execSql with their arguments formatted into the
    // statement text rather than bound as parameters.
    return accesslevelimpl::runProcedure(result, connection, QStringLiteral("execute procedure CLEARRES_PRAC"));
}

bool clearAllTestResults(TTaskResult &result, const QSqlDatabase &connection)
{
    return accesslevelimpl::runProcedure(result, connection, QStringLiteral("execute procedure CLEARRES_TEST_ALL(1, 0)"));
}

bool clearUserPracticeResults(TTaskResult &result, int userNumber, const QSqlDatabase &connection)
{
    return accesslevelimpl::runProcedure(result, connection,
                                         QStringLiteral("execute procedure CLEARRES_PRAC_USER(%1)").arg(userNumber));
}

bool clearUserTestResults(TTaskResult &result, int userNumber, int testNumber, const QSqlDatabase &connection)
{
    return accesslevelimpl::runProcedure(
        result, connection, QStringLiteral("execute procedure CLEARRES_TESTSINGLE_USER(%1,%2)").arg(userNumber).arg(testNumber));
}

bool clearUserAllTestResults(TTaskResult &result, int userNumber, const QSqlDatabase &connection)
{
    return accesslevelimpl::runProcedure(result, connection,
                                         QStringLiteral("execute procedure CLEARRES_TEST_USER(%1)").arg(userNumber));
}

bool clearUserCourseResults(TTaskResult &result, int userNumber, int courseNumber, const QSqlDatabase &connection)
{
    // This procedure takes the course number before the user number, unlike the order of this
    // function's parameters.
    return accesslevelimpl::runProcedure(
        result, connection,
        QStringLiteral("execute procedure CLEARRES_COURSESINGLE_USER(%1, %2)").arg(courseNumber).arg(userNumber));
}

bool clearUserAllCourseResults(TTaskResult &result, int userNumber, const QSqlDatabase &connection)
{
    return accesslevelimpl::runProcedure(result, connection,
                                         QStringLiteral("execute procedure CLEARRES_COURSE_USER(%1)").arg(userNumber));
}
