// Users on the embedded database: rows with their link tables, password rules, names, progress and
// the single-statement look-ups.
#include "records/user.h"

#include "database/database.h"
#include "database/sqlquery.h"
#include "support/dbtestutil.h"
#include "support/recordtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Inserts a user row directly (the link tables stay empty).
bool addUserRow(const QSqlDatabase &db, int number, const QString &login, int access = 0, int classNum = 1)
{
    // Values are formatted into the statement text. The result is whether the statement ran.
    // Access defaults to 0 and class to 1.
    return velnor::test::run(db, QStringLiteral("insert into G_USER (USER_NUM, LOGIN_NAME, USER_ACCESS, CLASS_NUM) "
                                               "values (%1, '%2', %3, %4)")
                                    .arg(number).arg(login).arg(access).arg(classNum));
}

} // namespace

// Most slots save through saveCommitted and then count rows directly in the tables, or reload the
// user to compare fields.
class UserRecordTest : public QObject
{
    Q_OBJECT
private slots:
    void newUserWritesRowAndLinks()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        QVERIFY2(db.isOpen(), qPrintable(tdb.error()));
        // Class 7 must exist before the save, since a link to a missing class makes the save fail
        // (see failedSaveKeepsEverythingForRetry).
        VERIFY_RUN(db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (7, 'Seven')");
        std::unique_ptr<TUser> user(TUser::newUser(1000005, 7));
        // newUser sets this login as a placeholder, which is replaced before saving.
        QCOMPARE(user->loginName, QStringLiteral(" < NEW USER > "));
        user->loginName = QStringLiteral("ALICE");
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, *user));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER where USER_NUM = 1000005"), 1);
        // A new user from newUser gets two G_USER_APP rows.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_APP where USER_NUM = 1000005"), 2);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_CLASS where USER_NUM = 1000005 and CLASS_NUM = 7"), 1);
        // No key range row is written for the new user.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_INSTRUMENT_KEY_RANGE"), 0);
        // After a committed save, isChanged() is false and rememberedClass holds the saved class.
        QVERIFY(!user->isChanged());
        QCOMPARE(user->rememberedClass, 7);
    }

    // Every field is set to a non-default value, then saved and reloaded through a TUserList with
    // AllParts to prove each column is written and read.
    void everyColumnRoundTrips()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        QVERIFY2(db.isOpen(), qPrintable(tdb.error()));
        TUser user;
        user.userNum = 1000010;
        // newRecord makes the save insert the row.
        user.newRecord = true;
        user.externalId = "EXT-1";
        user.loginName = "Bob";
        user.userAccess = 2;
        user.voiceType = 1;
        user.rangeCustom = true;
        user.rangeStart = "C4";
        user.rangeFinish = "G5";
        user.showCorrectFeedback = false;
        user.showWelcomeScreen = false;
        user.showFirstLoginScreen = false;
        user.showPrivacyPolicy = false;
        user.classNum = 1;
        user.drillOptionsNum = 15;
        user.firstName = "Bob";
        user.lastName = "Builder";
        user.address1 = "1 Road";
        user.address2 = "Flat 2";
        user.town = "Town";
        user.postcode = "AB1 2CD";
        user.state = "State";
        user.country = "GB";
        user.phone = "123";
        user.fax = "456";
        user.email = "bob@example.org";
        user.birthDate = QDate(2001, 2, 3);
        user.instrument1 = 4;
        user.instrument2 = 5;
        user.mustChangePassword = true;
        user.crmEntityId = 77;
        user.showLicense = false;
        user.firstResultTime = QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9));
        user.disableLogin = true;
        user.disableLoginCrm = true;
        user.useInstrumentForDrills = true;
        user.lmsId = "LMS";
        user.editions = {2};
        // The link lists are written only when their changed flags are set.
        user.editionsChanged = true;
        user.classes = {1};
        user.classesChanged = true;
        user.instrumentKeyRange = 9;
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, user));

        TUserList list;
        VERIFY_OK(result, list.load(result, db, 0, false, TUser::AllParts));
        TUser *read = list.find(1000010);
        QVERIFY(read);
        QCOMPARE(read->externalId, user.externalId);
        QCOMPARE(read->loginName, user.loginName);
        // No newPassword was set, so no password is stored.
        QVERIFY(!read->havePassword);
        QCOMPARE(read->userAccess, 2);
        QCOMPARE(read->voiceType, 1);
        QVERIFY(read->rangeCustom);
        QCOMPARE(read->rangeStart, user.rangeStart);
        QCOMPARE(read->rangeFinish, user.rangeFinish);
        QVERIFY(!read->showCorrectFeedback && !read->showWelcomeScreen && !read->showFirstLoginScreen
                && !read->showPrivacyPolicy && !read->showLicense);
        QCOMPARE(read->drillOptionsNum, 15);
        QCOMPARE(read->lastName, user.lastName);
        QCOMPARE(read->address1, user.address1);
        QCOMPARE(read->address2, user.address2);
        QCOMPARE(read->town, user.town);
        QCOMPARE(read->postcode, user.postcode);
        QCOMPARE(read->state, user.state);
        QCOMPARE(read->country, user.country);
        QCOMPARE(read->phone, user.phone);
        QCOMPARE(read->fax, user.fax);
        QCOMPARE(read->email, user.email);
        QCOMPARE(read->birthDate, user.birthDate);
        QCOMPARE(read->instrument1, 4);
        QCOMPARE(read->instrument2, 5);
        QVERIFY(read->mustChangePassword);
        QCOMPARE(read->crmEntityId, 77);
        QCOMPARE(read->firstResultTime, user.firstResultTime);
        QVERIFY(read->disableLogin && read->disableLoginCrm && read->useInstrumentForDrills);
        QCOMPARE(read->lmsId, user.lmsId);
        QCOMPARE(read->editions, QList<int>{2});
        // The loaded editions are also kept as rememberedEditions, which is why the reloaded user
        // reports no change below.
        QCOMPARE(read->rememberedEditions, QList<int>{2});
        QCOMPARE(read->classes, QList<int>{1});
        QCOMPARE(read->instrumentKeyRange, 9);
        QVERIFY(!read->isChanged());
    }

    // Fields left at their defaults: unset dates are stored as NULL, while drillOptionsNum 0 is
    // stored as 0 rather than NULL.
    void nullDatesAndZeroNumbersStored()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        TUser user;
        user.userNum = 1000011;
        user.loginName = "Z";
        user.newRecord = true;
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, user));
        QVERIFY(velnor::test::scalar(db, "select BIRTHDATE from G_USER where USER_NUM = 1000011").isNull());
        QVERIFY(velnor::test::scalar(db, "select FIRST_RESULT_TIME from G_USER where USER_NUM = 1000011").isNull());
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER where USER_NUM = 1000011 and DRILL_OPTIONS_NUM = 0"), 1);
    }

    // Two key range rows, 9 and 4. The reload keeps the lowest, 4. Setting 0 then deletes every
    // key range row of the user.
    void lowestKeyRangeWinsAndZeroDeletesLinks()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        QVERIFY(addUserRow(db, 1000001, "KR"));
        VERIFY_RUN(db, "insert into G_USER_INSTRUMENT_KEY_RANGE values (1000001, 9)");
        VERIFY_RUN(db, "insert into G_USER_INSTRUMENT_KEY_RANGE values (1000001, 4)");
        TUser user;
        user.userNum = 1000001;
        TTaskResult result;
        VERIFY_OK(result, user.reload(TUser::AllParts, result, db));
        QCOMPARE(user.instrumentKeyRange, 4);
        user.instrumentKeyRange = 0;
        // isChanged() sees the new key range although no flag was set by hand.
        QVERIFY(user.isChanged());
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, user));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_INSTRUMENT_KEY_RANGE"), 0);
    }

    // Deleting a user removes its G_USER row and its G_USER_APP rows. The edition links marked as
    // changed are not written again.
    void deletedUserWritesNoLinks()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        QVERIFY(addUserRow(db, 1000001, "GONE"));
        VERIFY_RUN(db, "insert into G_USER_APP values (1000001, 2)");
        TUser user;
        user.userNum = 1000001;
        TTaskResult result;
        VERIFY_OK(result, user.reload(TUser::AllParts, result, db));
        user.editions = {1, 2};
        user.editionsChanged = true;
        user.deleted = true;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, user));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_APP"), 0);

        // A user both new and deleted never reaches the database, links included.
        std::unique_ptr<TUser> fresh(TUser::newUser(1000002, 1));
        fresh->deleted = true;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, *fresh));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_APP"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_CLASS"), 0);
    }

    // A list save stops when the second user's class link fails. The rollback leaves G_USER empty,
    // while every flag of the first user stays set, so the second save writes both users in full.
    void failedSaveKeepsEverythingForRetry()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        TUserList list;
        list.append(TUser::newUser(1000001, 1).release());
        list.append(TUser::newUser(1000002, 42).release());  // class 42 does not exist: its link fails
        list.at(0)->loginName = "A";
        list.at(1)->loginName = "B";
        TTaskResult result;
        {
            TTransaction transaction(db);
            TSqlQuery query(db);
            QVERIFY(!list.save(result, query));
        }
        QVERIFY(list.anyChanged());
        QVERIFY(list.at(0)->newRecord && list.at(0)->editionsChanged && list.at(0)->classesChanged);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER"), 0);
        // Mend the bad class and save again: everything is written.
        list.at(1)->classes = {1};
        list.at(1)->classNum = 1;
        result.clear();
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, list));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER"), 2);
        // Two users with two editions each give 4 G_USER_APP rows.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_APP"), 4);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_CLASS"), 2);
    }

    // The import saves users one by one (not through a list): a user's own save restores its flags and
    // its new password when a later step fails, so a save after the rollback writes everything again.
    void failedOwnSaveKeepsEverythingForRetry()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        std::unique_ptr<TUser> user = TUser::newUser(1000002, 42);  // class 42 does not exist: its link fails
        user->loginName = "B";
        user->newPassword = "Secret1";
        TTaskResult result;
        {
            TTransaction transaction(db);
            TSqlQuery query(db);
            QVERIFY(!user->save(result, query));
        }
        QVERIFY(user->newRecord && user->editionsChanged && user->classesChanged);
        // The new password is kept after the failure, so the retry stores it.
        QCOMPARE(user->newPassword, QString("Secret1"));
        QVERIFY(user->isChanged());
        user->classes = {1};
        user->classNum = 1;
        result.clear();
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, *user));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_CLASS where USER_NUM = 1000002"), 1);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER where USER_NUM = 1000002 and PASS_WORD is not null"), 1);
    }

    void passwordResetKeepsMustChangeFlag_data()
    {
        QTest::addColumn<bool>("mustChange");
        QTest::newRow("flag set") << true;
        QTest::newRow("flag clear") << false;
    }
    // Saving a new password keeps MUST_CHANGE_PASSWORD as the caller set it. Only the user's own
    // change clears it.
    void passwordResetKeepsMustChangeFlag()
    {
        QFETCH(bool, mustChange);
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        std::unique_ptr<TUser> user(TUser::newUser(1000003, 1));
        user->loginName = "CAROL";
        user->mustChangePassword = mustChange;
        user->newPassword = "Secret99";
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, *user));
        QCOMPARE(velnor::test::count(db, "select MUST_CHANGE_PASSWORD from G_USER where USER_NUM = 1000003"), mustChange ? 1 : 0);
        // A successful save clears newPassword and sets havePassword.
        QVERIFY(user->newPassword.isEmpty());
        QVERIFY(user->havePassword);
        const QString stored = velnor::test::scalar(db, "select PASS_WORD from G_USER where USER_NUM = 1000003").toString();
        QVERIFY(!stored.isEmpty());
        // The stored value does not contain the plain password in any letter case.
        QVERIFY(!stored.contains("Secret99", Qt::CaseInsensitive));
        VERIFY_OK(result, verifyUserPassword(result, db, 1000003, "Secret99"));
        // A wrong password fails verification.
        QVERIFY(!verifyUserPassword(result, db, 1000003, "wrong"));
        // The user's own change (with the current password) clears the flag.
        result.clear();
        // The true argument together with the current password is the user's own change, which
        // clears MUST_CHANGE_PASSWORD.
        VERIFY_OK(result, TDatabase::changePassword(result, db, true, 1000003, "Secret99", "Other123"));
        QCOMPARE(velnor::test::count(db, "select MUST_CHANGE_PASSWORD from G_USER where USER_NUM = 1000003"), 0);
    }

    void disabledAccountsCannotSignIn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Each disabling column gives its own code and message.
        QTest::newRow("disabled") << "DISABLE_LOGIN" << 28 << "Your account is disabled.";
        QTest::newRow("disabled by crm") << "DISABLE_LOGIN_CRM" << 29 << "Your account has been disabled.";
    }
    void disabledAccountsCannotSignIn()
    {
        QFETCH(QString, column);
        QFETCH(int, code);
        QFETCH(QString, message);
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        std::unique_ptr<TUser> user(TUser::newUser(1000004, 1));
        user->loginName = "DAVE";
        user->newPassword = "Pass1234";
        TTaskResult result;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, *user));
        // The update has no where clause, so it sets the flag on every user row, here only DAVE's.
        VERIFY_RUN(db, QStringLiteral("update G_USER set %1 = 1").arg(column));
        QVERIFY(!verifyUserPassword(result, db, 1000004, "Pass1234"));
        QCOMPARE(result.code, code);
        QCOMPARE(result.message, message);
        int number = 0, access = 0;
        QString first, last;
        result.clear();
        // Sign-in by login name is refused with the same code as the direct password check.
        QVERIFY(!checkUserLogin(result, db, "DAVE", "Pass1234", number, access, first, last));
        QCOMPARE(result.code, code);
    }

    // Rows show which lines each rule adds: too short and containing a space gives both lines, in
    // that order. A blank satisfies the punctuation rule yet is still reported as a space. Control
    // characters are reported only when punctuation is checked. Ä counts as an uppercase letter.
    void passwordProblems_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("upperLower");
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<bool>("punctuation");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("problems");
        const QString len8 = "- must be at least 8 characters\n";
        const QString spaces = "- must not contain spaces\n";
        const QString digit = "- must contain at least one digit\n";
        const QString cases = "- must contain both uppercase and lowercase characters\n";
        const QString punct = "- must contain at least one non-alpanumeric character\n";
        // "abc def" has 7 characters, one short of the minimum 8, and holds a blank.
        QTest::newRow("short with blank") << 8 << false << false << false << "abc def" << len8 + spaces;
        QTest::newRow("long enough") << 8 << false << false << false << "abcdefgh" << QString();
        QTest::newRow("no minimum") << 0 << false << false << false << "a" << QString();
        QTest::newRow("lower only") << 0 << true << false << false << "abcdef" << cases;
        QTest::newRow("upper only") << 0 << true << false << false << "ABCDEF" << cases;
        QTest::newRow("both cases") << 0 << true << false << false << "abcDEF" << QString();
        QTest::newRow("no digit") << 0 << false << true << false << "abc" << digit;
        QTest::newRow("digit") << 0 << false << true << false << "abc1" << QString();
        // With punctuation required, the blank meets that rule, so only the space line appears.
        QTest::newRow("blank counts as punctuation") << 0 << false << false << true << "ab cd" << spaces;
        QTest::newRow("no punctuation") << 0 << false << false << true << "abcd" << punct;
        QTest::newRow("control char unchecked") << 0 << false << false << false << QString("ab\x01") << QString();
        // The "!" meets the punctuation rule, so only the control character is reported.
        QTest::newRow("control char checked") << 0 << false << false << true << QString("ab\x01!")
                                              << "- contains non-printable characters\n";
        QTest::newRow("non-ascii letters") << 0 << true << true << false << QString::fromUtf8("Ärger5") << QString();
    }
    void passwordProblems()
    {
        QFETCH(int, length);
        QFETCH(bool, upperLower);
        QFETCH(bool, numbers);
        QFETCH(bool, punctuation);
        QFETCH(QString, password);
        QFETCH(QString, problems);
        TPasswordRules rules;
        rules.minimumLength = length;
        rules.upperLower = upperLower;
        rules.numbers = numbers;
        rules.punctuation = punctuation;
        QCOMPARE(TUser::passwordProblems(password, rules), problems);
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("loginOnly");
        QTest::addColumn<bool>("withoutLogin");
        QTest::addColumn<QString>("shown");
        // Every combination of the two names and the two flags. A missing name keeps its separator, so
        // that every name with a last name lines up in sorted lists: only a login name alone stands in
        // for a user without either name.
        QTest::newRow("both names") << "CARL" << "O'BRIEN" << false << false << "O'BRIEN, CARL (ANN)";
        QTest::newRow("both names, no login") << "CARL" << "O'BRIEN" << false << true << "O'BRIEN, CARL";
        QTest::newRow("both names, login only") << "CARL" << "O'BRIEN" << true << false << "ANN";
        QTest::newRow("both names, both flags") << "CARL" << "O'BRIEN" << true << true << "ANN";
        // A missing last name still leaves ", " before the first name.
        QTest::newRow("first only") << "CARL" << "" << false << false << ", CARL (ANN)";
        QTest::newRow("first only, no login") << "CARL" << "" << false << true << ", CARL";
        QTest::newRow("first only, login only") << "CARL" << "" << true << false << "ANN";
        // A missing first name leaves two spaces before the login: "O'BRIEN,  (ANN)".
        QTest::newRow("last only") << "" << "O'BRIEN" << false << false << "O'BRIEN,  (ANN)";
        QTest::newRow("last only, no login") << "" << "O'BRIEN" << false << true << "O'BRIEN, ";
        QTest::newRow("last only, login only") << "" << "O'BRIEN" << true << false << "ANN";
        // Without either name, the login is shown whatever the flags are.
        QTest::newRow("no names") << "" << "" << false << false << "ANN";
        QTest::newRow("no names, no login") << "" << "" << false << true << "ANN";
        QTest::newRow("no names, login only") << "" << "" << true << false << "ANN";
        QTest::newRow("no names, both flags") << "" << "" << true << true << "ANN";
    }
    void displayName()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, loginOnly);
        QFETCH(bool, withoutLogin);
        QFETCH(QString, shown);
        TUser user;
        user.loginName = "ANN";
        user.firstName = first;
        user.lastName = last;
        QCOMPARE(user.displayName(loginOnly, withoutLogin), shown);
    }

    // Removing the user's only class, which is also the current one, leaves {1}, sets classNum to
    // 1 and marks the user modified. Removing another class (6) from {3, 6} keeps classNum 3, and
    // the test expects modified to stay false.
    void removeClassFallsBackToDefault()
    {
        TUser user;
        user.classNum = 5;
        user.classes = {5};
        user.removeClass(5);
        QCOMPARE(user.classes, QList<int>{1});
        QCOMPARE(user.classNum, 1);
        QVERIFY(user.modified && user.classesChanged);

        TUser other;
        other.classNum = 3;
        other.classes = {3, 6};
        other.removeClass(6);
        QCOMPARE(other.classes, QList<int>{3});
        QCOMPARE(other.classNum, 3);
        QVERIFY(!other.modified);
    }

    void setClassesSortsAndMarks()
    {
        TUser user;
        // The classes are stored sorted, {9, 2} becoming {2, 9}, with 2 as the current class.
        user.setClasses({9, 2}, 2);
        QCOMPARE(user.classes, (QList<int>{2, 9}));
        QVERIFY(user.classesChanged);
        QCOMPARE(user.classNum, 2);
        QVERIFY(user.modified);
    }

    void voiceTypes()
    {
        // true lists the voice types from high to low, 3 down to 0, with "Soprano" first. false
        // lists them from 0 up to 3.
        const TIntTextList high = TUser::voiceTypeList(true);
        QCOMPARE(values(high), (QVector<int>{3, 2, 1, 0}));
        QCOMPARE(high.first().text, QStringLiteral("Soprano"));
        QCOMPARE(values(TUser::voiceTypeList(false)), (QVector<int>{0, 1, 2, 3}));
    }

    // The checks run in order, name then password then class, and the first failing message is
    // returned. An empty string means all of them pass.
    void validate()
    {
        TUser user;
        QCOMPARE(user.validate(), QStringLiteral("Each user must have a name!"));
        user.loginName = "X";
        QCOMPARE(user.validate(), QStringLiteral("Each user must have a password!"));
        user.havePassword = true;
        user.classNum = 0;
        QCOMPARE(user.validate(), QStringLiteral("Each user must belong to a class!"));
        user.classNum = 1;
        QCOMPARE(user.validate(), QString());
    }

    // Access 2 outranks 1 but not an equal 2, and only at security level 2. At levels 0, 1 and 3
    // it does not even outrank 0.
    void outranksOnlyUnderFullSecurity()
    {
        velnor::test::SettingsScope settings;
        TUser admin;
        admin.userAccess = 2;
        settings->securityLevel = 2;
        QVERIFY(admin.outranks(1));
        QVERIFY(!admin.outranks(2));
        for (int level : {0, 1, 3}) {
            settings->securityLevel = level;
            QVERIFY(!admin.outranks(0));
        }
    }
};
VELNOR_TEST_CLASS(UserRecordTest);

class UserLookupTest : public QObject
{
    Q_OBJECT
private slots:
    // A second setProgress for the same pair (15, 114) overwrites the first, and a pair never set
    // reads 0. A second setFirstResultTime with a later time changes neither the member nor the
    // column: the first time stays.
    void progressAndFirstResult()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        QVERIFY(addUserRow(db, 1000001, "P"));
        TUser user;
        user.userNum = 1000001;
        TTaskResult result;
        TSqlQuery query(db);
        VERIFY_OK(result, user.setProgress(result, query, 15, 114, 150012));
        VERIFY_OK(result, user.setProgress(result, query, 15, 114, 150013));
        QCOMPARE(user.progressLevel(15, 114), 150013);
        QCOMPARE(user.progressLevel(15, 999), 0);
        TUser reread;
        reread.userNum = 1000001;
        VERIFY_OK(result, reread.loadProgress(result, db));
        QCOMPARE(reread.progressLevel(15, 114), 150013);

        const QDateTime first(QDate(2024, 1, 2), QTime(3, 4, 5));
        VERIFY_OK(result, user.setFirstResultTime(result, query, first));
        VERIFY_OK(result, user.setFirstResultTime(result, query, first.addDays(1)));
        QCOMPARE(user.firstResultTime, first);
        QCOMPARE(velnor::test::scalar(db, "select FIRST_RESULT_TIME from G_USER").toDateTime(), first);
    }

    // The check constraint refuses any non-null FIRST_RESULT_TIME. The failed write leaves the
    // member null, so a later call tries the write again.
    void failedFirstResultWriteIsRetried()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        QVERIFY(addUserRow(db, 1000001, "P"));
        TUser user;
        user.userNum = 1000001;
        TTaskResult result;
        TSqlQuery query(db);
        VERIFY_RUN(db, "alter table G_USER add CHK_DUMMY integer");
        VERIFY_RUN(db, "alter table G_USER add constraint CHK_FRT check (FIRST_RESULT_TIME is null)");
        QVERIFY(!user.setFirstResultTime(result, query, QDateTime::currentDateTime()));
        QVERIFY(user.firstResultTime.isNull());
    }

    void lookups()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        QVERIFY(addUserRow(db, 1000001, "Fred"));
        QVERIFY(addUserRow(db, 1000002, "Wilma"));
        TTaskResult result;
        // loginNameTaken ignores letter case. The last argument names a user to leave out of the
        // search, and 0 leaves out none.
        QVERIFY(loginNameTaken(result, db, "FRED", 0));
        QVERIFY(!loginNameTaken(result, db, "fred", 1000001));
        QVERIFY(!loginNameTaken(result, db, "barney", 0));
        QCOMPARE(userCount(result, db), 2);
        QCOMPARE(userNumberOfLogin(result, db, "wilma"), 1000002);
        // An unknown login gives -1.
        QCOMPARE(userNumberOfLogin(result, db, "nobody"), -1);
        QVERIFY(userExistNumber(result, db, 1000001));
        QVERIFY(!userExistNumber(result, db, 5));
        // Full case folding: "straße" and "STRASSE" are one name.
        QVERIFY(addUserRow(db, 1000003, QString::fromUtf8("stra\xc3\x9f" "e")));
        QVERIFY(loginNameTaken(result, db, "STRASSE", 0));
        // Leaving out 1000001 still finds straße (user 1000003). Leaving out 1000003 itself finds
        // no other match.
        QVERIFY(loginNameTaken(result, db, "Strasse", 1000001));
        QVERIFY(!loginNameTaken(result, db, "STRASSE", 1000003));
        VERIFY_OK(result, true);
    }

    void deleteAllButThree_data()
    {
        QTest::addColumn<QList<int>>("users");
        QTest::addColumn<int>("left");
        QTest::newRow("three") << QList<int>{1, 2, 5} << 3;
        QTest::newRow("four") << QList<int>{1, 2, 5, 9} << 3;
    }
    // With four users, the highest number (9) is deleted and three remain. With exactly three
    // users, none is deleted.
    void deleteAllButThree()
    {
        QFETCH(QList<int>, users);
        QFETCH(int, left);
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        for (int n : users)
            QVERIFY(addUserRow(db, n, QStringLiteral("U%1").arg(n)));
        TTaskResult result;
        VERIFY_OK(result, deleteUsersExceptFirstThree(result, db));
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER"), left);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER where USER_NUM = 9"), 0);
    }

    void listQueries()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        // Names that differ only in case, as an older database may hold them.
        VERIFY_RUN(db, "drop index IX_G_USER_LOGIN_UNIQUE");
        QVERIFY(addUserRow(db, 1000001, "zed", 3));
        QVERIFY(addUserRow(db, 1000002, "Amy", 0));
        QVERIFY(addUserRow(db, 1000003, "amy", 1));
        VERIFY_RUN(db, "insert into G_USER_APP values (1000001, 2)");
        VERIFY_RUN(db, "insert into G_USER_APP values (1000002, 2)");
        TUserList list;
        TTaskResult result;
        VERIFY_OK(result, list.load(result, db, 0, false, TUser::AllParts));
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.at(2)->loginName, QStringLiteral("zed"));  // ordered by upper(LOGIN_NAME)
        // duplicateLoginIndex finds the other user whose login differs only in case, and also with
        // straße against STRASSE.
        QCOMPARE(list.duplicateLoginIndex(1000002), list.indexOf(1000003));
        list.at(list.indexOf(1000002))->loginName = QString::fromUtf8("stra\xc3\x9f" "e");
        list.at(list.indexOf(1000003))->loginName = QStringLiteral("STRASSE");
        QCOMPARE(list.duplicateLoginIndex(1000002), list.indexOf(1000003));
        QCOMPARE(loginNameKey(QString::fromUtf8("\xe1\xba\x9e")), QStringLiteral("ss"));  // capital sharp s
        // zed, with access 3, is the only user the -1 call counts.
        QCOMPARE(list.countSystemAdministrators(-1), 1);
        QCOMPARE(list.countSystemAdministrators(1), 0);
        // zed has edition 2, and the student Amy (access 0) has edition 2. No user has edition 1.
        QVERIFY(list.systemAdministratorWithEdition(2));
        QVERIFY(list.anyStudentHasEdition(2));
        QVERIFY(!list.anyStudentHasEdition(1));

        TUserList staff;
        // With true, the load returns two users, here the two with nonzero access, zed and amy.
        VERIFY_OK(result, staff.load(result, db, 0, true, TUser::Rows));
        QCOMPARE(staff.count(), 2);
    }
};
VELNOR_TEST_CLASS(UserLookupTest);

#include "tst_user.moc"
