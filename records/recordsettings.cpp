/*
 * Gives users, classes and the session read access to the program settings. Each function forwards
 * to the TProgramSettings singleton, except the password-optional flag, which lives in a
 * function-local static in this file.
 */
#include "records/recordsettings.h"

#include "core/programsettings.h"

namespace recordsettingsimpl {
bool &passwordOptionalFlag()
{
    // A function-local static starts as false and is set only through setPasswordOptional.
    static bool value = false;
    return value;
}
} // namespace recordsettingsimpl

namespace recordsettings {

int appNum()
{
    return TProgramSettings::instance()->appNum();
}

int securityLevel()
{
    return TProgramSettings::instance()->securityLevel;
}

TPasswordRules passwordRules()
{
    const TProgramSettings *s = TProgramSettings::instance();
    TPasswordRules rules;
    rules.minimumLength = s->pwsLength;
    rules.upperLower = s->pwsUpperLower;
    rules.numbers = s->pwsNumbers;
    rules.punctuation = s->pwsPunctuation;
    return rules;
}

bool passwordOptional()
{
    // The flag counts only on a cloud database, so setting it on any other database has no effect
    // on callers.
    return recordsettingsimpl::passwordOptionalFlag() && cloudDatabase();
}

void setPasswordOptional(bool optional)
{
    recordsettingsimpl::passwordOptionalFlag() = optional;
}

int userSingleVoice()
{
    return TProgramSettings::instance()->userSingleVoice;
}

bool userSingleShowCorrect()
{
    return TProgramSettings::instance()->userSingleShowCorrect;
}

bool cloudDatabase()
{
    return TProgramSettings::instance()->isCloud();
}

bool cloudWithLocalContent()
{
    return TProgramSettings::instance()->cloudWithLocalContent();
}

void setStudentUser(bool student)
{
    TProgramSettings::instance()->setUserIsStudent(student);
}

int newCourseTargetPlatform()
{
    // Maps the settings' browser choice to 1 and every other choice to 0.
    return TProgramSettings::instance()->newCourseForBrowser() ? 1 : 0;
}

bool setUserAutoPassword(TTaskResult &result, const QSqlDatabase &connection, const QString &password)
{
    return TProgramSettings::instance()->setUserAutoPassword(result, connection, password);
}

bool saveLanguageToDatabase(TTaskResult &result, const QSqlDatabase &connection)
{
    return TProgramSettings::instance()->saveLanguageAndStartupSound(result, connection);
}

} // namespace recordsettings
