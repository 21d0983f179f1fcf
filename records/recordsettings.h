#pragma once
// The program settings that users, classes and the session read, in one place.
#include "core/taskresult.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Password strength rules (G_SETTINGS PWS_* columns).
struct TPasswordRules
{
    int minimumLength = 0;   // PWS_LENGTH; 0 or below: no minimum
    bool upperLower = false; // PWS_UPPERLOWER
    bool numbers = false;    // PWS_NUMBERS
    bool punctuation = false; // PWS_PUNCTUATION
};

// What the school's cloud program entry allows of the supplied content: without content packs
// everything; with packs only the listed supplied syllabi, courses and tests (school-made records are
// always allowed).
struct TContentAllowance
{
    QStringList contentPackNames;
    QVector<int> allowedCourses;
    QVector<int> allowedSyllabi;
    QVector<int> allowedTests;

    bool restrictsSyllabi() const { return !contentPackNames.isEmpty(); }
    bool restrictsCourses() const { return !contentPackNames.isEmpty(); }
    bool restrictsTests() const { return !contentPackNames.isEmpty(); }
};

namespace recordsettings {

int appNum();
// SECURITY_LEVEL: 2 full security (each user signs in), 3 automatic sign-in of one user.
int securityLevel();
TPasswordRules passwordRules();
// Set while the cloud session says a stored password is optional; false on every other database.
bool passwordOptional();
int userSingleVoice();
bool userSingleShowCorrect();
bool cloudDatabase();
bool cloudWithLocalContent();
void setStudentUser(bool student);
int newCourseTargetPlatform();
bool setUserAutoPassword(TTaskResult &result, const QSqlDatabase &connection, const QString &password);
bool saveLanguageToDatabase(TTaskResult &result, const QSqlDatabase &connection);

// The cloud program entry's allowance (empty: no restriction) and its replacement by the sign-in.
const TContentAllowance &contentAllowance();
void setContentAllowance(const TContentAllowance &allowance);
void setPasswordOptional(bool optional);

} // namespace recordsettings
