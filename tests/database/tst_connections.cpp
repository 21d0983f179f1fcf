// Connections, local database extraction, versions, login and passwords, resource files, database
// text translation and the shared constants.
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/dbtranslate.h"
#include "database/resourcefiles.h"
#include "database/sqlquery.h"
#include "database/userpassword.h"

#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <vector>

#include <time.h>
#include <unistd.h>

using velnor::test::TestDatabase;

class DatabaseConnectionTest : public QObject
{
    Q_OBJECT

private slots:
    // Ports 3050 and 0 leave the host as it is; any other port is appended as host/port. A host
    // that already carries a port keeps its own, so 3051 is ignored there.
    void firebirdHostAndPort_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("expected");
        QTest::newRow("3050") << "server" << 3050 << "server";
        QTest::newRow("0") << "server" << 0 << "server";
        QTest::newRow("3051") << "server" << 3051 << "server/3051";
        QTest::newRow("port in host") << "server/3052" << 3051 << "server/3052";
    }
    void firebirdHostAndPort()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, expected);
        QSqlDatabase db = TDatabase::addFirebirdConnection("hostport", host, "x.fdb", "u", "p", port);
        QCOMPARE(db.hostName(), expected);
        QCOMPARE(db.port(), -1); // never set for Firebird
        // Every Firebird connection asks for the UTF8 character set.
        QCOMPARE(db.connectOptions(), QString("ISC_DPB_LC_CTYPE=UTF8"));
        QCOMPARE(db.driverName(), QString("QIBASE"));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("hostport");
    }

    // initialiseEnvironment looks for lib/firebird beside the program's bin folder. While that
    // folder is absent FIREBIRD stays unset; once it exists, FIREBIRD points to it. The earlier
    // value is restored at the end for the tests that follow.
    void environment()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.path() + "/bin"));
        const QByteArray before = qgetenv("FIREBIRD");
        qunsetenv("FIREBIRD");
        const QByteArray program = QFile::encodeName(dir.path() + "/bin/theorant");
        TDatabase::initialiseEnvironment(program.constData());
        QVERIFY(!qEnvironmentVariableIsSet("FIREBIRD")); // no bundled engine: the system's
        QVERIFY(QDir().mkpath(dir.path() + "/lib/firebird"));
        TDatabase::initialiseEnvironment(program.constData());
        QCOMPARE(qgetenv("FIREBIRD"), QFile::encodeName(dir.path() + "/lib/firebird"));
        TDatabase::initialiseEnvironment(nullptr);
        if (before.isNull())
            qunsetenv("FIREBIRD");
        else
            qputenv("FIREBIRD", before);
    }

    // Adding a connection under a name already in use closes the old handle. The new handle
    // reaches the second file, where the table made on the first does not exist.
    void replacingAnOpenConnection()
    {
        TestDatabase first, second;
        QVERIFY(first.ok() && second.ok());
        QSqlDatabase a = TDatabase::addFirebirdConnection("replaced", QString(), first.path(), firebirdUser, QString());
        QVERIFY(a.open());
        QVERIFY(velnor::test::run(a, "CREATE TABLE T_FIRST_ONLY (X INTEGER)"));
        QSqlDatabase b = TDatabase::addFirebirdConnection("replaced", QString(), second.path(), firebirdUser, QString());
        QVERIFY(!a.isOpen()); // the old handle no longer reaches a database
        QVERIFY(b.open());
        QVERIFY(!velnor::test::run(b, "SELECT * FROM T_FIRST_ONLY"));
        b.close();
        a = b = QSqlDatabase();
        QSqlDatabase::removeDatabase("replaced");
    }

    // With USE_FBSERVER unset, serverHost is empty and a "LOCALHOST" host is not local. Once it is
    // set, serverHost is "localhost" and the same connection counts as local, so the match ignores
    // case. An empty host is always local and never cloud.
    void localAndCloudConnections()
    {
        qunsetenv("USE_FBSERVER");
        QCOMPARE(TDatabase::serverHost(), QString());
        QSqlDatabase db = TDatabase::addFirebirdConnection("hosts", "LOCALHOST", "x.fdb", "u", "p");
        QVERIFY(!TDatabase::isLocalConnection(db));
        qputenv("USE_FBSERVER", "1");
        QCOMPARE(TDatabase::serverHost(), QString("localhost"));
        QVERIFY(TDatabase::isLocalConnection(db));
        qunsetenv("USE_FBSERVER");
        db = TDatabase::addFirebirdConnection("hosts", QString(), "x.fdb", "u", "p");
        QVERIFY(TDatabase::isLocalConnection(db));
        QVERIFY(!TDatabase::isCloudConnection(db));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("hosts");
    }

    // extractDatabase creates the missing folders a/b and writes a copy the size of the initial
    // database. Neither group nor others may read the file, and others may not write it; neither
    // group nor others may read the created folder.
    void extractIntoMissingFolder()
    {
        TestDatabase fixture; // sets the resource folder
        QVERIFY(fixture.ok());
        QTemporaryDir dir;
        const QString target = dir.path() + "/a/b/velnor5.fdb";
        TTaskResult result;
        QVERIFY2(TDatabase::extractDatabase(result, target, localDatabaseFileName, true), qPrintable(result.fullText()));
        QCOMPARE(QFileInfo(target).size(), QFileInfo(TestDatabase::initialDatabasePath()).size());
        QCOMPARE(QFile::permissions(target) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(dir.path() + "/a/b") & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        // Extracting over an existing file replaces it.
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("junk");
        f.close();
        // Extracting again over the four-byte junk file must leave a larger, replaced file.
        QVERIFY(TDatabase::extractDatabase(result, target, localDatabaseFileName, true));
        QVERIFY(QFileInfo(target).size() > 4);
    }

    // The messages for three failures: an entry missing from the resource file, a missing resource
    // file (whose details name the searched path), and an existing file that cannot be removed.
    void extractFailures()
    {
        TestDatabase fixture;
        QVERIFY(fixture.ok());
        QTemporaryDir dir;
        TTaskResult result;
        QVERIFY(!TDatabase::extractDatabase(result, dir.path() + "/x.fdb", "no-such-entry.fdb", true));
        QCOMPARE(result.message, QString("Error opening database in resource file."));
        QCOMPARE(result.code, int(TTaskResult::etDatabaseError));
        // A resource file that is not there: the message names where it was looked for.
        {
            const QStringList before = QDir::searchPaths("database");
            // The search path is pointed at a folder that does not exist, then restored before any
            // check, so a failed check cannot leave it changed.
            QDir::setSearchPaths("database", {dir.path() + "/nowhere"});
            result.clear();
            QVERIFY(!TDatabase::extractDatabase(result, dir.path() + "/x.fdb", localDatabaseFileName, true));
            QDir::setSearchPaths("database", before);
            QCOMPARE(result.message, QString("Error registering database resource file."));
            QVERIFY2(result.details.contains(dir.path() + "/nowhere/database.rcc"), qPrintable(result.details));
        }
        if (getuid() == 0)
            QSKIP("the super-user can delete files in a read-only folder");
        const QString locked = dir.path() + "/locked";
        QVERIFY(QDir().mkpath(locked));
        QFile existing(locked + "/velnor5.fdb");
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        existing.close();
        // Without write permission on the folder the existing file cannot be removed. Write
        // permission is given back at the end so the temporary folder can be deleted.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        result.clear();
        QVERIFY(!TDatabase::extractDatabase(result, locked + "/velnor5.fdb", localDatabaseFileName, true));
        QCOMPARE(result.message, QString("Error removing existing local database file."));
        QCOMPARE(QFileInfo(locked + "/velnor5.fdb").size(), qint64(3)); // nothing written
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // "both" sets both columns; "old" rebuilds G_VERSION with VERSION_NUM alone; "empty" removes
    // every row. For an old table, version 100 reads as content 10000 while 99 and 101 read as 0.
    // Version 0 fails with content left at -1, content 0 fails, and an empty table gives -1 for
    // both.
    void versions_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("content");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("expectedVersion");
        QTest::addColumn<int>("expectedContent");
        QTest::addColumn<QString>("message");
        QTest::newRow("both") << "both" << 114 << 7 << true << 114 << 7 << QString();
        QTest::newRow("100 without content") << "old" << 100 << 0 << true << 100 << 10000 << QString();
        QTest::newRow("99 without content") << "old" << 99 << 0 << true << 99 << 0 << QString();
        QTest::newRow("101 without content") << "old" << 101 << 0 << true << 101 << 0 << QString();
        QTest::newRow("version 0") << "both" << 0 << 7 << false << 0 << -1 << "Unexpected database version 0";
        QTest::newRow("content 0") << "both" << 114 << 0 << false << 114 << 0 << "Unexpected content version 0";
        QTest::newRow("empty") << "empty" << 0 << 0 << false << -1 << -1 << "Version table is empty";
    }
    void versions()
    {
        QFETCH(QString, table);
        QFETCH(int, version);
        QFETCH(int, content);
        QFETCH(bool, ok);
        QFETCH(int, expectedVersion);
        QFETCH(int, expectedContent);
        QFETCH(QString, message);
        TestDatabase fixture;
        QSqlDatabase db = fixture.open();
        QVERIFY(db.isOpen());
        if (table == "old") {
            QVERIFY(velnor::test::run(db, "DROP TABLE G_VERSION"));
            QVERIFY(velnor::test::run(db, "CREATE TABLE G_VERSION (VERSION_NUM INTEGER NOT NULL)"));
            QVERIFY(velnor::test::run(db, QString("INSERT INTO G_VERSION VALUES (%1)").arg(version)));
        } else if (table == "empty") {
            QVERIFY(velnor::test::run(db, "DELETE FROM G_VERSION"));
        } else {
            QVERIFY(velnor::test::run(db, QString("UPDATE G_VERSION SET VERSION_NUM = %1, CONTENT_VERSION_NUM = %2")
                                              .arg(version).arg(content)));
        }
        TTaskResult result;
        // Both start at 5 so the rows can show what readVersions writes even when it fails.
        int v = 5, c = 5;
        QCOMPARE(TDatabase::readVersions(result, db, v, c), ok);
        QCOMPARE(v, expectedVersion);
        QCOMPARE(c, expectedContent);
        QCOMPARE(result.message, message);
        result.clear();
        const int single = TDatabase::databaseVersion(result, db);
        // databaseVersion returns the version, or -1 for an empty table. It reports success only
        // when a row exists and its version is above 0.
        QCOMPARE(single, table == "empty" ? -1 : version);
        QCOMPARE(result.isOk(), table != "empty" && version > 0);
    }
};
VELNOR_TEST_CLASS(DatabaseConnectionTest);

namespace {
// This thread's processor time in milliseconds. For example, 2 s plus 500000000 ns gives 2000 +
// 500 = 2500.
double threadMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
} // namespace

// The slots share one database. Each slot uses its own user numbers because earlier rows are not
// removed.
class UserPasswordTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase m_db;

    QString stored(int user)
    {
        QSqlQuery q(m_db);
        q.exec(QString("SELECT PASS_WORD FROM G_USER WHERE USER_NUM = %1").arg(user));
        return q.next() ? q.value(0).toString() : QString("<none>");
    }
    // The password is a QVariant so that a null string can be stored as well as text.
    void addUser(int number, const QString &login, const QVariant &password)
    {
        QSqlQuery q(m_db);
        q.prepare("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, PASS_WORD, USER_ACCESS, FIRST_NAME, LAST_NAME) "
                  "VALUES (:n, :l, :p, 2, 'Ada', 'Lovelace')");
        q.bindValue(":n", number);
        q.bindValue(":l", login);
        q.bindValue(":p", password);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.ok(), qPrintable(m_fixture.error()));
        m_db = m_fixture.open();
        QVERIFY(m_db.isOpen());
        // G_USER is created only when the fixture's database lacks it; MUST_CHANGE_PASSWORD
        // defaults to 0.
        if (!velnor::test::hasTable(m_db, "G_USER"))
            QVERIFY(velnor::test::run(m_db, "CREATE TABLE G_USER (USER_NUM INTEGER NOT NULL PRIMARY KEY, LOGIN_NAME "
                                            "VARCHAR(60), PASS_WORD VARCHAR(255), USER_ACCESS INTEGER, FIRST_NAME VARCHAR(60), "
                                            "LAST_NAME VARCHAR(60), MUST_CHANGE_PASSWORD SMALLINT DEFAULT 0 NOT NULL)"));
    }

    // Plain stored texts match the typed password without regard to case or to blanks around it,
    // and always ask for a rewrite. Hashes of today's kind and cost give Match, and earlier kinds
    // or lower costs give MatchRewrite. A stored text that starts like a hash but cannot be parsed
    // gives InvalidHash.
    void verify_data()
    {
        TUserPassword::Local local;
        const QString hash = local.encode("Secret");
        // Hashes of earlier versions (argon2i, 4 MiB, three passes), of the normalised password and of
        // the password as typed, and an argon2id one at that lower cost; all with the salt "somesaltsomesalt".
        const QString olderHash = "$argon2i$v=19$m=4096,t=3,p=1$c29tZXNhbHRzb21lc2FsdA$cI0UGaDj5zubWnHKQcpx60uGnFe09kUq4iDMtM6XBSo";
        const QString olderCaseKept = "$argon2i$v=19$m=4096,t=3,p=1$c29tZXNhbHRzb21lc2FsdA$L25mmxtSDjZ0fW2FI1LbMRZWTLfqvuS8n4fl5xMMQbQ";
        const QString cheapId = "$argon2id$v=19$m=4096,t=3,p=1$c29tZXNhbHRzb21lc2FsdA$zo0Kr+6KLRVdvz4Bgm1m/kgHtrkbR+xbauIBvtakJ1c";
        const QString currentId = "$argon2id$v=19$m=19456,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$rPY9AcckYZ+g0krmg2oiFo8Qag0moLUs4Oc3XpDjg+k";
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<int>("code");
        QTest::newRow("plain, other case") << "secret" << "SECRET" << int(TUserPassword::MatchRewrite);
        QTest::newRow("plain, blanks around typed") << "  secret " << "SECRET" << int(TUserPassword::MatchRewrite);
        QTest::newRow("plain, wrong") << "secrets" << "SECRET" << int(TUserPassword::NoMatch);
        QTest::newRow("hash, right") << "Secret" << hash << int(TUserPassword::Match);
        QTest::newRow("hash, typed with blanks") << " Secret " << hash << int(TUserPassword::Match);
        // Passwords compare without regard to case, hashed ones too (full Unicode case mapping).
        QTest::newRow("hash, other case") << "secret" << hash << int(TUserPassword::Match);
        QTest::newRow("hash, upper case") << "SECRET" << hash << int(TUserPassword::Match);
        // The hash is made of the word with a sharp s, and typing it in capitals with SS must
        // match, because full Unicode upper-casing maps the sharp s to SS.
        QTest::newRow("hash, sharp s") << "STRASSE" << local.encode(QString::fromUtf8("stra\xc3\x9f" "e")) << int(TUserPassword::Match);
        QTest::newRow("hash, wrong") << "Sekret" << hash << int(TUserPassword::NoMatch);
        QTest::newRow("hash of today, made elsewhere") << "secret" << currentId << int(TUserPassword::Match);
        // Hashes of earlier versions still sign in, and are to be stored again as hashes of today.
        QTest::newRow("argon2i") << "Secret" << olderHash << int(TUserPassword::MatchRewrite);
        QTest::newRow("argon2i, wrong") << "Sekret" << olderHash << int(TUserPassword::NoMatch);
        QTest::newRow("argon2id at a lower cost") << "secret" << cheapId << int(TUserPassword::MatchRewrite);
        // An argon2i hash made of the password as typed (before passwords were upper-cased) still signs
        // in with that password.
        QTest::newRow("case-kept argon2i") << " Secret " << olderCaseKept << int(TUserPassword::MatchRewrite);
        QTest::newRow("case-kept argon2i, other case") << "secret" << olderCaseKept << int(TUserPassword::NoMatch);
        // The same check on hashes of today: they are always of the normalised password.
        QTest::newRow("case-kept argon2id") << "Secret" << TUserPassword::hashText("Secret") << int(TUserPassword::NoMatch);
        QTest::newRow("argon2i as a tool writes it")
            << "password" << "$argon2i$v=19$m=4096,t=3,p=1$c29tZXNhbHQ$iWh06vD8Fy27wf9npn6FXWiCX4K6pW6Ue1Bnzz07Z8A"
            << int(TUserPassword::MatchRewrite);
        // The same digest text labelled argon2id must not match, which shows that the variant
        // named in the prefix takes part in the check.
        QTest::newRow("argon2id of another password")
            << "password" << "$argon2id$v=19$m=4096,t=3,p=1$c29tZXNhbHQ$iWh06vD8Fy27wf9npn6FXWiCX4K6pW6Ue1Bnzz07Z8A"
            << int(TUserPassword::NoMatch);
        QTest::newRow("prefix alone") << "x" << "$argon2i" << int(TUserPassword::InvalidHash);
        QTest::newRow("another kind") << "x" << "$argon2ix$v=19$m=4096,t=3,p=1$c29tZXNhbHQ$aaaa" << int(TUserPassword::InvalidHash);
        // A stored text that does not begin with the prefix is compared as plain text, case aside.
        QTest::newRow("text in front") << "x$argon2i$v" << "X$ARGON2I$V" << int(TUserPassword::MatchRewrite);
        // A password is never empty on a database of this program's own.
        QTest::newRow("empty, stored empty") << "" << "" << int(TUserPassword::NoMatch);
        QTest::newRow("blanks, stored empty") << "   " << "" << int(TUserPassword::NoMatch);
        QTest::newRow("empty, stored hash of empty") << "" << TUserPassword::hashText("") << int(TUserPassword::NoMatch);
    }
    void verify()
    {
        QFETCH(QString, typed);
        QFETCH(QString, storedText);
        QFETCH(int, code);
        TUserPassword::Local local;
        QCOMPARE(local.verify(typed, storedText), code);
        // matches must agree with isMatch(code) for every row.
        QCOMPARE(local.matches(typed, storedText), TUserPassword::isMatch(code));
    }

    // Only the cloud, whose schools may make passwords optional, lets an empty password match an empty
    // stored text.
    void emptyPasswordsOnlyWhereOptional()
    {
        // With false, an empty password against an empty stored text matches and asks for a
        // rewrite. A non-empty stored text still refuses it.
        QCOMPARE(TUserPassword::create(true)->verify("", ""), int(TUserPassword::NoMatch));
        QCOMPARE(TUserPassword::create(false)->verify("", ""), int(TUserPassword::MatchRewrite));
        QCOMPARE(TUserPassword::create(false)->verify("", "SECRET"), int(TUserPassword::NoMatch));
    }

    // New hashes: argon2id at 19 MiB and two passes, salted.
    void encodeMakesSaltedHashes()
    {
        TUserPassword::Local local;
        const QString a = local.encode("same");
        const QString b = local.encode("same");
        QVERIFY2(a.startsWith("$argon2id$v=19$m=19456,t=2,p=1$"), qPrintable(a));
        QVERIFY(TUserPassword::isCurrentHash(a));
        // Two hashes of the same password differ, as each has its own salt, and both verify.
        QVERIFY(a != b);
        QCOMPARE(local.verify("same", a), int(TUserPassword::Match));
        QCOMPARE(local.verify("same", b), int(TUserPassword::Match));
        // hashMatches is given the password already normalised to capitals.
        QVERIFY(TUserPassword::hashMatches("SAME", a));
    }

    void checkLogin()
    {
        addUser(1000001, "ada", "LOVELACE");
        TTaskResult result;
        int user = 0, access = -1;
        QString first, last;
        // checkLogin returns true when the check ran. user is then -1 for an unknown name, 0 for a
        // wrong password, or the user's number on success.
        QVERIFY(TDatabase::checkLogin(result, m_db, true, "nobody", "x", user, access, first, last));
        QCOMPARE(user, -1);
        QVERIFY(TDatabase::checkLogin(result, m_db, true, "ada", "wrong", user, access, first, last));
        QCOMPARE(user, 0);
        QVERIFY(TDatabase::checkLogin(result, m_db, true, "ada", "Lovelace", user, access, first, last));
        QCOMPARE(user, 1000001);
        QCOMPARE(access, 2);
        QCOMPARE(first, QString("Ada"));
        QCOMPARE(last, QString("Lovelace"));
        // The plain text was accepted once and is now a hash of what was typed.
        const QString hash = stored(1000001);
        QVERIFY2(TUserPassword::isCurrentHash(hash), qPrintable(hash));
        // With an empty name, the number already in user is looked up, and the stored hash is left
        // unchanged.
        user = 1000001; // an empty login name looks the user up by number
        QVERIFY(TDatabase::checkLogin(result, m_db, true, QString(), "Lovelace", user, access, first, last));
        QCOMPARE(user, 1000001);
        QCOMPARE(stored(1000001), hash);
        QVERIFY(TDatabase::checkLogin(result, m_db, true, "ada", "LOVELACE", user, access, first, last));
        QCOMPARE(user, 1000001); // the hash is of the normalised password: any case signs in
        QVERIFY(TDatabase::checkLogin(result, m_db, true, "ada", "lovelace ", user, access, first, last));
        QCOMPARE(user, 1000001);
        QVERIFY(TDatabase::checkLogin(result, m_db, true, "ada", "Lovelac", user, access, first, last));
        QCOMPARE(user, 0);
        QVERIFY(TDatabase::checkLogin(result, m_db, true, "ADA", "lovelace", user, access, first, last));
        QCOMPARE(user, 1000001); // the dialog's upper-cased name finds the row written as typed
    }

    // Older databases may hold login names that differ only in letter case (the database refuses new
    // ones). Each is a candidate whatever case is typed: the password chooses, and where it fits more
    // than one of them nobody signs in and the message says why, so that the person behind one account
    // is never signed in as another (a teacher or an administrator, say).
    void namesThatDifferOnlyInCase()
    {
        // An older database of its own: its unique index goes before any row is changed.
        TestDatabase older;
        QSqlDatabase db;
        VERIFY_OPEN(older, db);
        // The unique index is dropped so that names differing only in case can be inserted.
        VERIFY_RUN(db, "DROP INDEX IX_G_USER_LOGIN_UNIQUE");
        const TUserPassword::Local local;
        // Returns the result of exec so the caller's QVERIFY can test it.
        const auto add = [&db](int number, const QString &login, const QString &stored) {
            QSqlQuery q(db);
            q.prepare("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, PASS_WORD, USER_ACCESS) VALUES (:n, :l, :p, 2)");
            q.bindValue(":n", number);
            q.bindValue(":l", login);
            q.bindValue(":p", stored);
            return q.exec();
        };
        QVERIFY(add(1000011, "admin", local.encode("first")));
        QVERIFY(add(1000012, "ADMIN", local.encode("second")));
        TTaskResult result;
        int user = 0, access = -1;
        QString first, last;
        QVERIFY(TDatabase::checkLogin(result, db, true, "ADMIN", "second", user, access, first, last));
        QCOMPARE(user, 1000012);
        QVERIFY(TDatabase::checkLogin(result, db, true, "ADMIN", "first", user, access, first, last));
        QCOMPARE(user, 1000011);
        QVERIFY(TDatabase::checkLogin(result, db, true, "admin", "second", user, access, first, last));
        QCOMPARE(user, 1000012);
        QVERIFY(TDatabase::checkLogin(result, db, true, "ADMIN", "third", user, access, first, last));
        QCOMPARE(user, 0);
        // A student whose name differs from the administrator's only in case, with the same password.
        QVERIFY(add(1000013, "Admin", local.encode("second")));
        for (const QString &typed : {QStringLiteral("ADMIN"), QStringLiteral("Admin"), QStringLiteral("admin")}) {
            result.clear();
            user = 0;
            QVERIFY(!TDatabase::checkLogin(result, db, true, typed, "second", user, access, first, last));
            QCOMPARE(result.code, int(TTaskResult::etLoginFailed));
            QVERIFY2(result.message.contains("more than one user") && result.message.contains("letter case"),
                     qPrintable(result.message));
            QVERIFY(user <= 0);
        }
        result.clear();
        // "first" fits just one of the three candidates, so it signs that user in whichever case
        // is typed.
        QVERIFY(TDatabase::checkLogin(result, db, true, "Admin", "first", user, access, first, last));
        QCOMPARE(user, 1000011);

        // With the database's own index a second name that differs only in case is refused.
        addUser(1000014, "zed", "Z");
        QSqlQuery q(m_db);
        QVERIFY(!q.exec("INSERT INTO G_USER (USER_NUM, LOGIN_NAME) VALUES (1000015, 'ZED')"));
    }

    // Hashes of earlier versions and plain texts become hashes of today at their owner's next sign-in;
    // a hash of today stays as it is.
    void olderHashesAreBroughtUp_data()
    {
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("plain") << "SECRET" << true;
        QTest::newRow("argon2i")
            << "$argon2i$v=19$m=4096,t=3,p=1$c29tZXNhbHRzb21lc2FsdA$cI0UGaDj5zubWnHKQcpx60uGnFe09kUq4iDMtM6XBSo" << true;
        QTest::newRow("argon2id at a lower cost")
            << "$argon2id$v=19$m=4096,t=3,p=1$c29tZXNhbHRzb21lc2FsdA$zo0Kr+6KLRVdvz4Bgm1m/kgHtrkbR+xbauIBvtakJ1c" << true;
        QTest::newRow("today's")
            << "$argon2id$v=19$m=19456,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$rPY9AcckYZ+g0krmg2oiFo8Qag0moLUs4Oc3XpDjg+k" << false;
    }
    void olderHashesAreBroughtUp()
    {
        QFETCH(QString, storedText);
        QFETCH(bool, rewritten);
        // This slot runs once per row on the shared database, so the user from the previous row is
        // removed first.
        VERIFY_RUN(m_db, "DELETE FROM G_USER WHERE USER_NUM = 1000031");
        addUser(1000031, "hilda", storedText);
        TTaskResult result;
        int user = 0, access = -1;
        QString first, last;
        // Every stored text is of the same password in another case. After a sign-in the stored
        // text must be a current hash, and a second sign-in in yet another case must still
        // succeed.
        QVERIFY(TDatabase::checkLogin(result, m_db, true, "HILDA", "Secret", user, access, first, last));
        QCOMPARE(user, 1000031);
        const QString now = stored(1000031);
        QCOMPARE(now != storedText, rewritten);
        QVERIFY2(TUserPassword::isCurrentHash(now), qPrintable(now));
        QVERIFY(TDatabase::checkLogin(result, m_db, true, "hilda", "secret", user, access, first, last));
        QCOMPARE(user, 1000031);
    }

    // Where a password is required (every database of this program's own), an empty one signs nobody
    // in, not even a user whose stored password is empty.
    void emptyPasswordNeverSignsIn()
    {
        addUser(1000041, "nopass", "");
        // One user has an empty stored text and the other a NULL.
        addUser(1000042, "nullpass", QVariant(QVariant::String));
        TTaskResult result;
        int user = 0, access = -1;
        QString first, last;
        for (const QString &name : {QStringLiteral("NOPASS"), QStringLiteral("NULLPASS")})
            for (const QString &typed : {QString(), QStringLiteral("  ")}) {
                QVERIFY(TDatabase::checkLogin(result, m_db, true, name, typed, user, access, first, last));
                QCOMPARE(user, 0);
            }
        user = 1000041; // by number, as the automatic sign-in checks its stored password
        QVERIFY(TDatabase::checkLogin(result, m_db, true, QString(), QString(), user, access, first, last));
        QCOMPARE(user, 0);
        // verifyCurrentPassword refuses the empty password and leaves the stored empty text
        // unchanged.
        QVERIFY(!TDatabase::verifyCurrentPassword(result, m_db, 1000041, QString()));
        QCOMPARE(result.code, int(TTaskResult::etLoginFailed));
        QCOMPARE(stored(1000041), QString());
    }

    // How long a check takes tells nothing about which names exist nor how their passwords are stored:
    // an unknown name costs what a known one with a wrong password costs, and so does a known one whose
    // stored text is plain, an argon2i hash of earlier versions or a hash of a lower cost, typed as it
    // comes or in capitals (an argon2i hash is also tried with the password as typed). An empty
    // password (refused without a hash) costs the same on either.
    void checksCostTheSameTime()
    {
        const TUserPassword::Local local;
        addUser(1000051, "known", local.encode("right"));
        addUser(1000052, "plainly", "RIGHT");
        addUser(1000053, "older", "$argon2i$v=19$m=4096,t=3,p=1$c29tZXNhbHRzb21lc2FsdA$cI0UGaDj5zubWnHKQcpx60uGnFe09kUq4iDMtM6XBSo");
        addUser(1000054, "cheaper", "$argon2id$v=19$m=4096,t=3,p=1$c29tZXNhbHRzb21lc2FsdA$zo0Kr+6KLRVdvz4Bgm1m/kgHtrkbR+xbauIBvtakJ1c");
        // Returns the time spent, or -1 when the call failed or signed someone in. Every kind here
        // must be refused, so -1 fails the check below.
        const auto milliseconds = [this](const QString &name, const QString &password) {
            TTaskResult result;
            int user = 0, access = -1;
            QString first, last;
            // The processor time of this thread, where the check runs: a busy machine sways it little.
            const double before = threadMilliseconds();
            const bool ok = TDatabase::checkLogin(result, m_db, true, name, password, user, access, first, last);
            const double spent = threadMilliseconds() - before;
            return ok && user <= 0 ? spent : -1.0;
        };
        // A reference kind is one expected to cost one verification of today's hash; times,
        // collected one per round, give the kind's ratio.
        struct Kind
        {
            const char *label;
            QString name;
            QString password;
            bool reference;
            std::vector<double> times;
            double ratio = 0;
        };
        // Users whose check costs one verification of today's hash (the reference), and others whose
        // stored texts verify faster or slower.
        std::vector<Kind> kinds{{"known", "KNOWN", "wrong", true, {}},
                                {"unknown", "NOBODY-AT-ALL", "wrong", true, {}},
                                {"plain text", "PLAINLY", "wrong", true, {}},
                                {"argon2i", "OLDER", "wrong", false, {}},
                                {"lower cost", "CHEAPER", "wrong", false, {}},
                                {"known", "KNOWN", "WRONG", true, {}},
                                {"unknown", "NOBODY-AT-ALL", "WRONG", true, {}},
                                {"argon2i", "OLDER", "WRONG", false, {}},
                                {"known, empty password", "KNOWN", "", true, {}},
                                {"unknown, empty password", "NOBODY-AT-ALL", " ", true, {}}};
        // Takes the values by copy so that sorting leaves the caller's times in order. With 9
        // rounds, the element at index 4 is the exact middle.
        const auto median = [](std::vector<double> values) {
            std::sort(values.begin(), values.end());
            return values[values.size() / 2];
        };
        // Round by round, so that a busy moment of the machine falls on every kind of the round alike:
        // each kind's time against the mean of the reference's for the same password in its round,
        // and the median of those over the rounds.
        constexpr int rounds = 9;
        // Rounds on the outside and kinds inside, so all kinds of one round are measured close
        // together in time.
        for (int round = 0; round < rounds; ++round)
            for (Kind &kind : kinds) {
                kind.times.push_back(milliseconds(kind.name, kind.password));
                QVERIFY(kind.times.back() >= 0);
            }
        QStringList figures;
        for (Kind &kind : kinds) {
            std::vector<double> ratios;
            // For "wrong" the references are known, unknown and plain text. If they take 10, 11
            // and 12 ms in a round (sum 33), a kind taking 11 ms scores 11 * 3 / 33 = 1.0. The
            // empty "" and the blank " " each have only themselves as reference, so their ratio is
            // always 1.
            for (int round = 0; round < rounds; ++round) {
                double sum = 0;
                int count = 0;
                for (const Kind &other : kinds)
                    if (other.reference && other.password == kind.password) {
                        sum += other.times[size_t(round)];
                        ++count;
                    }
                ratios.push_back(kind.times[size_t(round)] * count / sum);
            }
            kind.ratio = median(ratios);
            figures << QString("%1 (%2) %3 ms, %4").arg(kind.label, kind.password).arg(median(kind.times)).arg(kind.ratio, 0, 'f', 3);
        }
        const QByteArray text = figures.join("; ").toLatin1();
        qInfo("%s", text.constData());
        // A password typed the same way costs every user what it costs the reference, give or take
        // 15 % (a hash of earlier versions added 25 % or more); any password costs what a wrong one
        // costs a known user, give or take a half.
        const double known = median(kinds.front().times);
        for (const Kind &kind : kinds) {
            QVERIFY2(median(kind.times) > 0.5 * known && median(kind.times) < 2 * known, text.constData());
            QVERIFY2(kind.ratio > 0.85 && kind.ratio < 1.15, text.constData());
        }
    }

    // A wrong current password fails with etLoginFailed. With the right one, given in another
    // case, the new password is stored as a current hash after its surrounding blanks are trimmed,
    // and the must-change flag is read back expecting 0.
    void changePassword()
    {
        addUser(1000002, "bob", "OLD");
        TTaskResult result;
        QVERIFY(!TDatabase::verifyCurrentPassword(result, m_db, 1000002, "new"));
        QCOMPARE(result.code, int(TTaskResult::etLoginFailed));
        QCOMPARE(result.message, QString("Your current password was not correct."));
        result.clear();
        QVERIFY(!TDatabase::changePassword(result, m_db, true, 1000002, "wrong", "New Pass"));
        QCOMPARE(result.code, int(TTaskResult::etLoginFailed));
        result.clear();
        QVERIFY(velnor::test::run(m_db, "UPDATE G_USER SET MUST_CHANGE_PASSWORD = 1 WHERE USER_NUM = 1000002"));
        QVERIFY2(TDatabase::changePassword(result, m_db, true, 1000002, "old", " New Pass "), qPrintable(result.fullText()));
        QVERIFY(TUserPassword::isCurrentHash(stored(1000002)));
        QCOMPARE(velnor::test::count(m_db, "SELECT MUST_CHANGE_PASSWORD FROM G_USER WHERE USER_NUM = 1000002"), 0);
        QVERIFY(TDatabase::verifyCurrentPassword(result, m_db, 1000002, "New Pass"));
        // An empty current password skips the check.
        QVERIFY(TDatabase::changePassword(result, m_db, true, 1000002, QString(), "third"));
        QVERIFY(TDatabase::verifyCurrentPassword(result, m_db, 1000002, "third"));
        result.clear();
        // An unknown user number gives "User not found" from both calls.
        QVERIFY(!TDatabase::changePassword(result, m_db, true, 999, QString(), "x"));
        QCOMPARE(result.message, QString("User not found"));
        result.clear();
        QVERIFY(!TDatabase::verifyCurrentPassword(result, m_db, 999, "x"));
        QCOMPARE(result.message, QString("User not found"));
    }

    // readUser fills in the login of a known number and fails with "No user found" otherwise.
    // findUserNumber returns false and sets -2 for an unknown name, yet leaves the result without
    // an error.
    void readAndFindUser()
    {
        addUser(1000003, "cy", "X");
        TTaskResult result;
        QString login, first, last;
        int access = 0, number = 0;
        QVERIFY(TDatabase::readUser(result, m_db, 1000003, login, access, first, last));
        QCOMPARE(login, QString("cy"));
        QVERIFY(!TDatabase::readUser(result, m_db, 42, login, access, first, last));
        QCOMPARE(result.message, QString("No user found"));
        result.clear();
        QVERIFY(TDatabase::findUserNumber(result, m_db, "cy", number));
        QCOMPARE(number, 1000003);
        QVERIFY(!TDatabase::findUserNumber(result, m_db, "nobody", number));
        QCOMPARE(number, -2);
        QVERIFY(result.isOk());
        QVERIFY(TDatabase::usesLocalPasswords(result, m_db, 1));
    }

    void otherCloudDriverRefused()
    {
        QSqlDatabase sqlite = QSqlDatabase::addDatabase("QSQLITE", "not-a-tunnel");
        // A connection that calls itself the cloud but has another driver behind it.
        QVERIFY(!TDatabase::isCloudConnection(sqlite));
        sqlite = QSqlDatabase();
        QSqlDatabase::removeDatabase("not-a-tunnel");
    }
};
VELNOR_TEST_CLASS(UserPasswordTest);

class ResourceFileTest : public QObject
{
    Q_OBJECT

private slots:
    // After the fixture has registered, setting another folder and initialising again leaves the
    // "database" path unchanged. The lessons, fonts and i18n paths are subfolders of that same
    // folder.
    void searchPathsAreSetOnce()
    {
        TestDatabase fixture; // sets the resource folder and registers through the search path
        QVERIFY(fixture.ok());
        const QStringList before = QDir::searchPaths("database");
        QCOMPARE(before.size(), 1);
        setResourceFolder("/elsewhere");
        initialiseResourceSearchPaths();
        QCOMPARE(QDir::searchPaths("database"), before);
        QCOMPARE(QDir::searchPaths("lessons"), QStringList{before.first() + "/lessons"});
        QCOMPARE(QDir::searchPaths("fonts"), QStringList{before.first() + "/fonts"});
        QCOMPARE(QDir::searchPaths("i18n"), QStringList{before.first() + "/i18n"});
    }

    // Constructing TScopedResourceFile registers it. unregister returns true even when called a
    // second time. After the scope nothing stays registered, and a name that cannot be found is
    // not registered.
    void scopedFile()
    {
        TestDatabase fixture;
        {
            TScopedResourceFile file(databaseResourceFile);
            QVERIFY(file.isRegistered());
            QCOMPARE(file.fileName(), databaseResourceFile);
            QVERIFY(QFile::exists(":/database/versions.xml"));
            QVERIFY(file.unregister());
            QVERIFY(!file.isRegistered());
            QVERIFY(file.unregister());
        }
        QVERIFY(!QFile::exists(":/database/versions.xml"));
        TScopedResourceFile missing("database:no-such.rcc");
        QVERIFY(!missing.isRegistered());
    }

    // TScopedResourceData registers the resource from bytes in memory, and its destruction
    // unregisters it. Bytes that are not a resource are refused, and unregister on such an object
    // still returns true.
    void scopedData()
    {
        QFile rcc(TestDatabase::databaseResourcePath());
        QVERIFY(rcc.open(QIODevice::ReadOnly));
        const QByteArray bytes = rcc.readAll();
        {
            TScopedResourceData data(bytes);
            QVERIFY(data.isRegistered());
            QVERIFY(QFile::exists(":/database/versions.xml"));
        }
        QVERIFY(!QFile::exists(":/database/versions.xml"));
        const QByteArray junk("not a resource");
        TScopedResourceData bad(junk);
        QVERIFY(!bad.isRegistered());
        QVERIFY(bad.unregister());
    }

    // close on a never-opened object returns true. Opening the same path again succeeds with no
    // change; another path is refused and the first stays registered. close unregisters it, and
    // TResourceRegistration pairs registerFile with unregister in the same way.
    void mappedFile()
    {
        const QString path = TestDatabase::databaseResourcePath();
        TMappedResourceFile never;
        QVERIFY(never.close());
        TMappedResourceFile mapped(path);
        QVERIFY(mapped.isRegistered());
        QVERIFY(QFile::exists(":/database/versions.xml"));
        QVERIFY(mapped.open(path));                 // same name: no change
        QVERIFY(!mapped.open(path + ".other"));     // another name: refused, first stays
        QVERIFY(mapped.isRegistered());
        QVERIFY(mapped.close());
        QVERIFY(!QFile::exists(":/database/versions.xml"));
        TResourceRegistration registration;
        QVERIFY(registration.registerFile(path));
        QVERIFY(QFile::exists(":/database/versions.xml"));
        QVERIFY(registration.unregister());
        QVERIFY(!QFile::exists(":/database/versions.xml"));
    }
};
VELNOR_TEST_CLASS(ResourceFileTest);

class DatabaseTextTest : public QObject
{
    Q_OBJECT

    class Dictionary : public QTranslator
    {
    public:
        // Answers two fixed context and source pairs; any other pair gets an empty string, meaning
        // no translation.
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            if (QByteArray(context) == "c_chord.chord_name" && QByteArray(source) == "Major")
                return QStringLiteral("Dur");
            if (QByteArray(context) == "notation_xml" && QByteArray(source) == "Allegro")
                return QStringLiteral("Schnell");
            return QString();
        }
        // Reports itself not empty, as no file is loaded into it.
        bool isEmpty() const override { return false; }
    };

private slots:
    // Context names are indexed from 0 to 73; 74 and -1 give a null pointer.
    void contexts()
    {
        QCOMPARE(QByteArray(translationContextName(0)), QByteArray("c_chopro_chord.chord_name_base"));
        QCOMPARE(QByteArray(translationContextName(2)), QByteArray("c_chord.chord_name"));
        QCOMPARE(QByteArray(translationContextName(45)), QByteArray("g_class.class_name"));
        QCOMPARE(QByteArray(translationContextName(73)), QByteArray("notation_xml"));
        QVERIFY(!translationContextName(74));
        QVERIFY(!translationContextName(-1));
    }
    // Index 2 has the entry for "Major", while index 1 is another context, so the source comes
    // back unchanged. An out-of-range index or empty text gives an empty string.
    void translation()
    {
        Dictionary dictionary;
        QCoreApplication::installTranslator(&dictionary);
        QCOMPARE(translateDatabaseText(2, "Major"), QString("Dur"));
        QCOMPARE(translateDatabaseText(1, "Major"), QString("Major"));
        QCOMPARE(translateDatabaseText(73, "Allegro"), QString("Schnell"));
        QCOMPARE(translateDatabaseText(74, "Major"), QString());
        QCOMPARE(translateDatabaseText(-1, "Major"), QString());
        QCOMPARE(translateDatabaseText(2, QString()), QString());
        QCoreApplication::removeTranslator(&dictionary);
    }
    void constants()
    {
        QCOMPARE(mainConnectionName, QString("velnor5"));
        QCOMPARE(localConnectionName, QString("velnor5local"));
        QCOMPARE(testConnectionName, QString("velnor5test"));
        QCOMPARE(defaultClassName, QString("Default Class"));
        QCOMPARE(firebirdDriverName, QString("QIBASE"));
        QCOMPARE(cloudDriverName, QString("HTTPIBASE"));
        QCOMPARE(sqliteDriverName, QString("QSQLITE"));
        QCOMPARE(useSslOption, QString("USE_SSL"));
        QCOMPARE(useTokenOption, QString("USE_TOKEN"));
        QCOMPARE(networkDefaultLoginName, QString("VELNORSOFTWARE"));
        QCOMPARE(networkDefaultDatabaseName, QString("VELNOR5"));
        QCOMPARE(firebirdUser, QString("SYSDBA"));
        QCOMPARE(serverHostName, QString("localhost"));
        QCOMPARE(localDatabaseFileName, QString("velnor5.fdb"));
        QCOMPARE(upgradeTasksFileName, QString("tasks.xml"));
        QCOMPARE(firebirdTmpVariable, QString("FIREBIRD_TMP"));
        QCOMPARE(firebirdLockVariable, QString("FIREBIRD_LOCK"));
        QCOMPARE(databaseResourceFile, QString("database:database.rcc"));
        QCOMPARE(cloudDataFolderName, QString("data5cloud"));
        // Only the length of the default password is checked.
        QCOMPARE(defaultFirebirdPassword().size(), 9);
        setFirebirdPassword("configured");
        QCOMPARE(firebirdPassword(), QString("configured"));
        // The default is restored for the tests that follow.
        setFirebirdPassword(defaultFirebirdPassword());
    }
};
VELNOR_TEST_CLASS(DatabaseTextTest);

#include "tst_connections.moc"
