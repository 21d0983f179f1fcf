/*
 * Declares one access level, read from a query row, which keeps a translated display name apart
 * from the name stored in the table. It also declares a list of such levels that can load from a
 * connection, fill in defaults, find a level by its code and offer the levels as int-text pairs
 * for choosers. Free functions update single account flags, record accepted agreements and clear
 * results. Each of them returns a bool that must be checked, and puts any failure into the
 * TTaskResult it is given.
 */
#pragma once
// Access levels (G_ACCESS), the account flags that change outside a full user save, the accepted
// agreements (G_USER_AGREEMENT) and the clearing of a user's results.
#include "core/inttext.h"
#include "core/taskresult.h"
#include "database/datarecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class TSqlQuery;

class TAccessLevel
{
public:
    void read(const TSqlQuery &query);
    void retranslate();
    void setAdministrator();
    void setSystemAdministrator();

    int code = 0;
    QString name;        // translated
    QString storedName;  // as in G_ACCESS
};

class TAccessLevelList : public TOwnedPointerList<TAccessLevel>
{
public:
    // Passes true to the base list, unlike the session's class and course lists, which are built
    // with false.
    TAccessLevelList() : TOwnedPointerList<TAccessLevel>(true) {}

    void fillDefaults();
    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &connection);
    void retranslate();
    TIntTextList intTexts() const;
    // A negative index means no level has the code, and contains relies on exactly that test.
    int indexOf(int code) const;
    TAccessLevel *find(int code) const;
    bool contains(int code) const { return indexOf(code) >= 0; }
    // Adds or removes the level of the code (2 or 3); false when nothing changed.
    bool setIncluded(bool include, int code);
};

[[nodiscard]] bool setShowCorrectFeedback(TTaskResult &result, int userNumber, bool flag, const QSqlDatabase &connection);
[[nodiscard]] bool setShowFirstLoginScreen(TTaskResult &result, int userNumber, bool flag, const QSqlDatabase &connection);
// The acceptance time is taken as given, so the caller chooses when the agreement counts as
// accepted.
[[nodiscard]] bool recordAgreement(TTaskResult &result, int userNumber, int agreementNumber, const QDateTime &acceptedUtc,
                     const QSqlDatabase &connection);
[[nodiscard]] bool acceptLicenceAgreement(TTaskResult &result, int userNumber, const QSqlDatabase &connection);
[[nodiscard]] bool acceptPrivacyPolicy(TTaskResult &result, int userNumber, const QSqlDatabase &connection);

// The clearAll functions take no user number and so act across users; the clearUser functions
// narrow to one user and, where a number is given, to one test or course.
[[nodiscard]] bool clearAllPracticeResults(TTaskResult &result, const QSqlDatabase &connection);
[[nodiscard]] bool clearAllTestResults(TTaskResult &result, const QSqlDatabase &connection);
[[nodiscard]] bool clearUserPracticeResults(TTaskResult &result, int userNumber, const QSqlDatabase &connection);
[[nodiscard]] bool clearUserTestResults(TTaskResult &result, int userNumber, int testNumber, const QSqlDatabase &connection);
[[nodiscard]] bool clearUserAllTestResults(TTaskResult &result, int userNumber, const QSqlDatabase &connection);
[[nodiscard]] bool clearUserCourseResults(TTaskResult &result, int userNumber, int courseNumber, const QSqlDatabase &connection);
[[nodiscard]] bool clearUserAllCourseResults(TTaskResult &result, int userNumber, const QSqlDatabase &connection);
