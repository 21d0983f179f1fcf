#pragma once
// The program settings that users, classes and the session read, in one place.
#include "core/taskresult.h"

#include <QSqlDatabase>
#include <QString>

// Password strength rules (G_SETTINGS PWS_* columns).
struct TPasswordRules
{
    int minimumLength = 0;   // PWS_LENGTH; 0 or below: no minimum
    bool upperLower = false; // PWS_UPPERLOWER
    bool numbers = false;    // PWS_NUMBERS
    bool punctuation = false; // PWS_PUNCTUATION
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
[[nodiscard]] bool setUserAutoPassword(TTaskResult &result, const QSqlDatabase &connection, const QString &password);
[[nodiscard]] bool saveLanguageToDatabase(TTaskResult &result, const QSqlDatabase &connection);

// Set by the cloud sign-in from the session reply.
void setPasswordOptional(bool optional);

} // namespace recordsettings
