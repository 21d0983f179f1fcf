// User CSV files: reading files, header checks, the import with every bad input, and the export.
// Line splitting and file decoding are tested with the core helpers (tests/core/tst_filehelpers.cpp).
#include "records/usercsv.h"

#include "core/filehelpers.h"
#include "database/sqlquery.h"
#include "records/schoolclass.h"
#include "records/user.h"
#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Writes the bytes unchanged in binary mode, replacing any earlier file of that name, so a test
// controls byte order marks, line ends and bad bytes exactly; the path is returned for readFile.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// An import object over the given text with the classes of the database.
bool prepareImport(TUserImport &import, const QSqlDatabase &db, const QTemporaryDir &dir, const QByteArray &text,
                   TTaskResult &result)
{
    // The import matches class names against the classes loaded from the test database, so the
    // database's classes decide which names in a file count as known.
    TClassList classes;
    if (!classes.load(result, db, false))
        return false;
    import.classNames = classes.classNames(true);
    // Every call writes the same name, "import.csv", so a second read in one test replaces the
    // file the first one wrote; the result is whatever readFile returns.
    return import.readFile(result, writeFile(dir, "import.csv", text));
}

// One import on a fresh database, with the minimum password length of the test (the settings come
// back when the fixture ends).
struct ImportFixture
{
    // The default of -1 leaves the minimum password length as the settings have it; 0, 1, 4 and 8
    // are the values the tests pass.
    explicit ImportFixture(int passwordLength = -1)
    {
        // The constructor body runs after every member is built in declaration order, so the scope
        // already holds the settings when the length is changed here.
        db = tdb.open();
        if (passwordLength >= 0)
            settings->pwsLength = passwordLength;
    }
    // Writes the text as the import file and reads it, with the database's classes.
    bool read(const QByteArray &text) { return prepareImport(import, db, dir, text, result); }

    // Declared first, so it is destroyed last: the settings scope, directory and import end before
    // the test database does.
    TestDatabase tdb;
    QSqlDatabase db;
    velnor::test::SettingsScope settings;
    QTemporaryDir dir;
    // One import object serves every read of a fixture, so a test can read a second text into it
    // and import again with flags set earlier, as fileUpdatesStudentsOnFile does.
    TUserImport import;
    TTaskResult result;
};

// A user on file with the password "Secret1".
int addUser(const QSqlDatabase &db, const QString &login, int access, int classNum, const QList<int> &classes,
            const QList<int> &editions, const QStringList &texts = {})
{
    // Fields left out of texts fall back to empty strings, and the voice type falls back to "3"
    // when fewer than five texts are given.
    std::unique_ptr<TUser> user = TUser::newUser(0, classNum);
    user->loginName = login;
    user->userAccess = access;
    user->classes = classes;
    user->editions = editions;
    user->rememberedEditions.clear();
    user->firstName = texts.value(0);
    user->lastName = texts.value(1);
    user->email = texts.value(2);
    user->externalId = texts.value(3);
    user->voiceType = texts.value(4, QStringLiteral("3")).toInt();
    user->newPassword = QStringLiteral("Secret1");
    TTaskResult result;
    // On a failed insert the reason is logged and 0 is returned, so callers check for a number
    // above zero.
    if (!user->insertNew(result, db)) {
        qWarning() << result.fullText();
        return 0;
    }
    return user->userNum;
}

// The students' columns that travel in a user file, one row per student by login name: the main
// class by name, the names, e-mail address, voice type, external id and the editions.
QList<QStringList> travellingColumns(const QSqlDatabase &db)
{
    QList<QStringList> rows;
    QSqlQuery q(db);
    // Null names, e-mail addresses and external ids come back as empty strings, so a null and an
    // empty value compare equal. The join drops any student whose CLASS_NUM has no class row, and
    // ordering by login lets rows from two databases with different user numbers compare one to
    // one.
    q.exec("select u.USER_NUM, u.LOGIN_NAME, c.CLASS_NAME, coalesce(u.FIRST_NAME, ''), coalesce(u.LAST_NAME, ''), "
           "coalesce(u.EMAIL, ''), u.VOICETYPE, coalesce(u.EXTERNAL_ID, '') from G_USER u "
           "join G_CLASS c on c.CLASS_NUM = u.CLASS_NUM where u.USER_ACCESS = 0 order by u.LOGIN_NAME");
    while (q.next()) {
        QStringList row;
        // Column 0, the user number, is left out of the row and used only for the editions query.
        // The row therefore holds login, class name, first name, last name, e-mail, voice type and
        // external id at indexes 0 to 6, with the editions at 7.
        for (int i = 1; i < 8; ++i)
            row << q.value(i).toString();
        QSqlQuery editions(db);
        editions.exec(QStringLiteral("select APP_NUM from G_USER_APP where USER_NUM = %1 order by APP_NUM")
                          .arg(q.value(0).toInt()));
        QStringList apps;
        while (editions.next())
            apps << editions.value(0).toString();
        // Editions sorted by number and joined by blanks: a student with editions 1 and 2 gives "1
        // 2", and one with none gives "".
        row << apps.join(' ');
        rows << row;
    }
    return rows;
}

// The class numbers a user belongs to, sorted, so the result can be compared with a literal list.
QList<int> memberships(const QSqlDatabase &db, int user)
{
    QList<int> classes;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select CLASS_NUM from G_USER_CLASS where USER_NUM = %1 order by CLASS_NUM").arg(user));
    while (q.next())
        classes << q.value(0).toInt();
    return classes;
}

} // namespace

// Reading, size caps and header checks need no database: each test builds a bare import and, for
// the header, sets its lines directly.
class UserCsvFormatTest : public QObject
{
    Q_OBJECT
private slots:
    // LF, CRLF and a lone CR each end a line; a leading byte order mark is dropped; a final line
    // break adds no empty last line, while an empty line inside the file is kept as "".
    void readFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("lone cr") << QByteArray("a\rb") << QStringList{"a", "b"};
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF" "a\nb") << QStringList{"a", "b"};
        QTest::newRow("empty lines kept") << QByteArray("a\n\nb") << QStringList{"a", "", "b"};
        // The length 8 is passed because the bytes hold NULs, and a QByteArray built from a char
        // pointer alone stops at the first one.
        QTest::newRow("utf16 bom") << QByteArray("\xFF\xFE" "a\0\n\0b\0", 8) << QStringList{"a", "b"};
    }
    void readFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        TUserImport import;
        TTaskResult result;
        VERIFY_OK(result, import.readFile(result, writeFile(dir, "f.csv", bytes)));
        QCOMPARE(import.lines, lines);
    }

    void unreadableFiles()
    {
        QTemporaryDir dir;
        TUserImport import;
        TTaskResult result;
        QVERIFY(!import.readFile(result, dir.filePath("missing.csv")));
        // A file that cannot be opened fails with the code the test expects, and the path goes in
        // the details rather than the message.
        QCOMPARE(result.code, 16);
        QVERIFY(result.message.startsWith("Cannot open file"));
        QCOMPARE(result.details, dir.filePath("missing.csv"));

        // The result is cleared between cases so an earlier message cannot satisfy a later check.
        result.clear();
        QVERIFY(!import.readFile(result, writeFile(dir, "empty.csv", QByteArray())));
        QCOMPARE(result.message, QStringLiteral("The file is empty"));

        result.clear();
        const QString path = writeFile(dir, "bad.csv", "LOGIN_NAME,PASSWORD\nBOB,s\xff" "cret\n");
        QVERIFY(!import.readFile(result, path));
        QCOMPARE(result.code, 16);
        // The bad byte is on the second line, and the message names that line number.
        QVERIFY(result.message.contains("invalid utf-8 on line 2"));
        // Neither message nor details may repeat the text around the bad byte, since that line
        // holds a password.
        QVERIFY2(!result.message.contains("cret") && !result.details.contains("cret"), qPrintable(result.fullText()));
    }

    // A file beyond a cap is refused with the cap named and nothing of it kept; one at the caps reads.
    void fileCaps_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // The line is 25 bytes, so MaxLines copies of it (50000, as the message names) come to
        // 1,250,000 bytes, well under the size cap, and only the line count can decide these two
        // rows.
        const QByteArray line("student,Str0ng&Long!pass\n");
        QTest::newRow("lines at the cap") << line.repeated(TUserImport::MaxLines) << QString();
        QTest::newRow("one line more") << line.repeated(TUserImport::MaxLines + 1)
                                      << QStringLiteral("The file holds more than 50000 lines, the most a user file may hold.");
        // A single line of MaxFileBytes + 1 bytes with no line break, so only the size cap can
        // refuse it; int() is needed because QByteArray takes an int size.
        QTest::newRow("larger than the size cap")
            << QByteArray(int(TUserImport::MaxFileBytes) + 1, 'x')
            << QStringLiteral("The file is larger than 10 MiB, the most a user file may hold.");
    }
    void fileCaps()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        TUserImport import;
        import.lines = QStringList{"left over"};
        TTaskResult result;
        const bool read = import.readFile(result, writeFile(dir, "big.csv", bytes));
        // An empty expected message marks the row that must read.
        if (expected.isEmpty()) {
            VERIFY_OK(result, read);
            QCOMPARE(import.lines.size(), TUserImport::MaxLines);
            return;
        }
        QVERIFY(!read);
        QCOMPARE(result.message, expected);
        QVERIFY(import.lines.isEmpty());
    }

    void header_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("problem");
        // Header names match regardless of case and blanks around unquoted names are dropped.
        QTest::newRow("mixed case and blanks") << " login_name , Password,Class" << QString();
        // Only the first unknown header is reported, not "Shoe".
        QTest::newRow("unknown first only") << "LOGIN_NAME,PASSWORD,Colour,Shoe" << "Unknown column header 'Colour'.";
        // Blanks inside quotes belong to the name, so " PASSWORD" is unknown.
        QTest::newRow("blanks inside quotes") << "LOGIN_NAME,\" PASSWORD\"" << "Unknown column header ' PASSWORD'.";
        QTest::newRow("no login") << "PASSWORD,CLASS" << "You must include the column header LOGIN_NAME.";
        QTest::newRow("neither") << "CLASS" << "You must include the column header LOGIN_NAME.";
        // A file exported here has no passwords: only a new user needs one (checked on its line).
        QTest::newRow("no password column") << "LOGIN_NAME,CLASS" << QString();
        QTest::newRow("headers of older exports") << "LOGIN_NAME,CLASS_NAME,VOICE_NAME" << QString();
        // Columns are counted from 1: LOGIN_NAME fills 1 to 10, the comma is 11, and the opening
        // quote that is never closed is 12.
        QTest::newRow("unclosed quote") << "LOGIN_NAME,\"PASSWORD" << "Line 1, column 12:  a quoted field is not closed.";
        // The quoted name takes columns 1 to 12, with its closing quote at 12, so the stray "x" is
        // column 13.
        QTest::newRow("text after quote") << "\"LOGIN_NAME\"x,PASSWORD" << "Line 1, column 13:  text follows a closing quote.";
        QTest::newRow("quoted with blanks after") << "\"LOGIN_NAME\" ,\"PASSWORD\"" << QString();
    }
    void header()
    {
        QFETCH(QString, header);
        QFETCH(QString, problem);
        TUserImport import;
        import.lines = QStringList{header};
        QCOMPARE(import.checkHeader(), problem);
        // Only the older-export row contains CLASS_NAME; its three headers map in order to the
        // same column values as LOGIN_NAME, CLASS and VOICE.
        if (header.contains("CLASS_NAME"))
            QCOMPARE(import.columns, (QVector<int>{TUserImport::LoginName, TUserImport::ClassName, TUserImport::Voice}));
        TUserImport empty;
        // An import with no lines reports "File is empty." with a full stop, unlike readFile's
        // message for an empty file.
        QCOMPARE(empty.checkHeader(), QStringLiteral("File is empty."));
    }
};
VELNOR_TEST_CLASS(UserCsvFormatTest);

class UserCsvImportTest : public QObject
{
    Q_OBJECT
private slots:
    // A login name of a teacher on file, or of an earlier line, under full case folding is passed over.
    void importIgnoresFoldedDuplicates()
    {
        // A minimum length of 1 keeps "Secret1" from being refused, so only the duplicate rule is
        // tested.
        ImportFixture f(1);
        // The user on file has access 1, a teacher, so matching it does not make this an update.
        VERIFY_RUN(f.db, QString::fromUtf8("insert into G_USER (USER_NUM, LOGIN_NAME, USER_ACCESS) values (1000100, "
                                           "'stra\xc3\x9f" "e', 1)"));
        const QByteArray text = "LOGIN_NAME,PASSWORD\n"
                                "STRASSE,Secret1\n"
                                "mass,Secret1\n"
                                "MA\xc3\x9f,Secret1\n";
        // Of the three lines, one is inserted and two are passed over: one matches the teacher on
        // file and one matches an earlier line of the file.
        VERIFY_OK(f.result, f.read(text));
        VERIFY_OK(f.result, f.import.importUsers(f.result, f.db));
        QCOMPARE(f.import.inserted, 1);
        QCOMPARE(f.import.ignored, 2);
    }

    void importCreatesStudents()
    {
        ImportFixture f(4);
        QSqlDatabase db = f.db;
        // The class is hidden, yet the file's "choir" still finds it, so class names match
        // regardless of case and hidden classes count.
        VERIFY_RUN(db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME, HIDDEN) values (1000001, 'Choir', 1)");
        // A student on file with no password, used to show that an update never sets one.
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME) values (1000100, 'Existing')");
        // The empty third line is skipped without a count, so the line numbers of later lines
        // still follow the file.
        const QByteArray text = "login_name,PASSWORD,CLASS,FIRST_NAME,LAST_NAME,VOICE,THEORANT,EMAIL,EXTERNAL_ID\n"
                                "ann,Secret1,choir,Ann,Lee,alto,yes,ann@x.org,E1\n"
                                "\n"
                                "existing,Other99,,,,,,,\n"
                                "bob,\"Pa,ss\",Nowhere,\"Bob \"\"B\"\"\",,tenor,n,,\n"
                                "ANN,Another1,,,,,,,\n"
                                "cy,Cypass,,,,3,0,,\"\"\n";
        VERIFY_OK(f.result, f.read(text));
        QCOMPARE(f.import.checkHeader(), QString());
        VERIFY_OK(f.result, f.import.importUsers(f.result, db));
        // Three inserted: ann, bob and cy. The existing line is an update and the second ANN is
        // ignored, giving 3 + 1 + 1 for the five data lines.
        QCOMPARE(f.import.inserted, 3);
        // The student on file is updated from the line (whose other fields are empty: nothing changes,
        // and the password of the line is not taken); the second ANN is passed over.
        QCOMPARE(f.import.updated, 1);
        QCOMPARE(f.import.ignored, 1);
        // PASS_WORD is still null and the login keeps its stored case 'Existing', so an update
        // rewrites neither.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER where USER_NUM = 1000100 and PASS_WORD is null "
                                         "and LOGIN_NAME = 'Existing'"),
                 1);

        TUserList users;
        VERIFY_OK(f.result, users.load(f.result, db, 0, false, TUser::AllParts));
        TUser *ann = users.at(users.indexOf(userNumberOfLogin(f.result, db, "ANN")));
        QCOMPARE(ann->loginName, QStringLiteral("ANN"));
        // The import upper-cases names and e-mail addresses, as the checks on email and the other
        // users show.
        QCOMPARE(ann->firstName, QStringLiteral("ANN"));
        QCOMPARE(ann->classNum, 1000001);
        QCOMPARE(ann->classes, QList<int>{1000001});
        // Voice names map to numbers: alto is 2 and tenor is 1 here, while "3" is taken as a
        // number. Elsewhere bass is 0 and soprano is 3.
        QCOMPARE(ann->voiceType, 2);
        // THEORANT "yes" adds edition 2 on top of the default edition 1; bob's "n" and cy's "0"
        // leave only edition 1.
        QCOMPARE(ann->editions, (QList<int>{1, 2}));  // no TONVALE column: the default gives edition 1
        QCOMPARE(ann->email, QStringLiteral("ANN@X.ORG"));
        QCOMPARE(ann->externalId, QStringLiteral("E1"));
        QCOMPARE(ann->userAccess, 0);
        QVERIFY(ann->havePassword);
        VERIFY_OK(f.result, verifyUserPassword(f.result, db, ann->userNum, "Secret1"));

        TUser *bob = users.find(userNumberOfLogin(f.result, db, "BOB"));
        // The class Nowhere does not exist, so bob lands in class 1, which the export names
        // Default Class.
        QCOMPARE(bob->classNum, 1);
        QCOMPARE(bob->firstName, QStringLiteral("BOB \"B\""));
        QCOMPARE(bob->voiceType, 1);
        QCOMPARE(bob->editions, QList<int>{1});
        VERIFY_OK(f.result, verifyUserPassword(f.result, db, bob->userNum, "Pa,ss"));

        TUser *cy = users.find(userNumberOfLogin(f.result, db, "CY"));
        QCOMPARE(cy->voiceType, 3);
        QCOMPARE(cy->editions, QList<int>{1});
    }

    void mustChangeAndEditionDefaults()
    {
        // A minimum length of 0 lets the two-letter password "pw" through.
        ImportFixture f(0);
        QSqlDatabase db = f.db;
        VERIFY_OK(f.result, f.read("LOGIN_NAME,PASSWORD\nzed,pw\n"));
        f.import.mustChangePassword = true;
        f.import.useInstrumentForDrills = true;
        // With both edition defaults off and no TONVALE or THEORANT column, the new user gets no
        // edition rows at all.
        f.import.tonvaleDefault = false;
        f.import.theorantDefault = false;
        VERIFY_OK(f.result, f.import.importUsers(f.result, db));
        // count returns the single value the query selects, here the flag itself, so 1 means the
        // flag is set.
        QCOMPARE(velnor::test::count(db, "select MUST_CHANGE_PASSWORD from G_USER where LOGIN_NAME = 'ZED'"), 1);
        QCOMPARE(velnor::test::count(db, "select USE_INSTRUMENT_FOR_DRILLS from G_USER where LOGIN_NAME = 'ZED'"), 1);
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER_APP"), 0);
    }

    void headerOnlyImportsNothing()
    {
        // The default fixture leaves the password setting as it is; a header with no data lines
        // imports nothing and still succeeds.
        ImportFixture f;
        QSqlDatabase db = f.db;
        VERIFY_OK(f.result, f.read("LOGIN_NAME,PASSWORD\n"));
        VERIFY_OK(f.result, f.import.importUsers(f.result, db));
        QCOMPARE(f.import.inserted, 0);
        QCOMPARE(f.import.ignored, 0);
    }

    void badLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("column count") << QByteArray("LOGIN_NAME,PASSWORD\nann,Secret1,extra\n")
                                      << QStringList{"Line 2:  Expected 2 columns, found 3."};
        // Four commas-only fields against three headers: an empty line of commas is still counted
        // field by field.
        QTest::newRow("commas only, wrong count") << QByteArray("LOGIN_NAME,PASSWORD,CLASS\n,,,\n")
                                                  << QStringList{"Line 2:  Expected 3 columns, found 4."};
        // With the right count, the empty login and password are reported together in one message.
        QTest::newRow("commas only, right count") << QByteArray("LOGIN_NAME,PASSWORD\n,\n")
                                                  << QStringList{"Line 2:  LOGIN_NAME or PASSWORD value is empty."};
        QTest::newRow("empty password") << QByteArray("LOGIN_NAME,PASSWORD\n\nann,\"\"\n")
                                        << QStringList{"Line 3:  ANN is a new user and needs a PASSWORD value."};
        // Without a PASSWORD column, every new user is refused on its own line, and all of them
        // are listed.
        QTest::newRow("no password column") << QByteArray("LOGIN_NAME,CLASS\nann,\nbob,\n")
                                            << QStringList{"Line 2:  ANN is a new user and needs a PASSWORD value.",
                                                           "Line 3:  BOB is a new user and needs a PASSWORD value."};
        // Under a minimum of 8, "ab cd" breaks two rules, and both are listed in one message.
        QTest::newRow("weak password") << QByteArray("LOGIN_NAME,PASSWORD\nann,ab cd\n")
                                       << QStringList{"Line 2:  the password for ANN is not strong enough: - must be at least 8 characters\n- must not contain spaces"};
        // A 61-character login against the maximum of 60 is reported with its value and length.
        QTest::newRow("long login") << QByteArray("LOGIN_NAME,PASSWORD\n" + QByteArray(61, 'a') + ",Secret12\n")
                                    << QStringList{"Line 2:  LOGIN_NAME \"" + QString(61, 'a') + "\" length 61 is longer than the maximum allowed 60."};
        // A long password is reported by its length only; badLines checks that its text never
        // appears.
        QTest::newRow("long password masked") << QByteArray("LOGIN_NAME,PASSWORD\nann," + QByteArray(101, 'p') + "\n")
                                              << QStringList{"Line 2:  PASSWORD length 101 is longer than the maximum allowed 100."};
        // 59 letters and one more character whose upper-case form is two characters: the length is
        // measured after upper-casing, so 60 characters become 61 and go over the maximum.
        QTest::newRow("grows when upper-cased") << QByteArray("LOGIN_NAME,PASSWORD\n" + QByteArray(59, 'a') + "\xc3\x9f,Secret12\n")
                                                << QStringList{"Line 2:  LOGIN_NAME \"" + QString(59, 'a') + QString::fromUtf8("\xc3\x9f") + "\" length 61 is longer than the maximum allowed 60."};
        // The unclosed opening quote of the password is column 5, after "ann,".
        QTest::newRow("unclosed quote") << QByteArray("LOGIN_NAME,PASSWORD\nann,\"Secret12\n")
                                        << QStringList{"Line 2, column 5:  a quoted field is not closed."};
        // Two blanks, a quote at 3, ann at 4 to 6 and the closing quote at 7 put the stray "x" at
        // column 8; blanks before a quote are accepted.
        QTest::newRow("text after quote") << QByteArray("LOGIN_NAME,PASSWORD\n  \"ann\"x,Secret12\n")
                                          << QStringList{"Line 2, column 8:  text follows a closing quote."};
        QTest::newRow("every bad line") << QByteArray("LOGIN_NAME,PASSWORD\ngood,Secret12\nann\nbob,\"\"\ncy,Secret12\n")
                                        << QStringList{"Line 3:  Expected 2 columns, found 1.",
                                                       "Line 4:  BOB is a new user and needs a PASSWORD value."};
        QTest::newRow("every bad line, quoting too") << QByteArray("LOGIN_NAME,PASSWORD\n\"a\"b,Secret12\ngood,Secret12\nx,\"Secret12\n")
                                                     << QStringList{"Line 2, column 4:  text follows a closing quote.",
                                                                    "Line 4, column 3:  a quoted field is not closed."};
    }
    void badLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, messages);
        // A minimum of 8 makes "Secret12" just long enough, so only the intended fault of each row
        // is refused.
        ImportFixture f(8);
        QSqlDatabase db = f.db;
        VERIFY_OK(f.result, f.read(text));
        // The lines are named before the import, with their numbers in the file, as the import names them.
        VERIFY_OK(f.result, f.import.findRefusals(f.result, db));
        QStringList found;
        for (const TUserImport::TRefusal &refusal : qAsConst(f.import.refusals)) {
            found << refusal.text;
            // Each refusal's text opens with its own line number, so the text and the stored
            // number must agree.
            QVERIFY2(refusal.text.startsWith(QStringLiteral("Line %1").arg(refusal.line)), qPrintable(refusal.text));
            // needsPassword is set exactly for refusals of a new user without a password, and for
            // no other kind.
            QCOMPARE(refusal.needsPassword, refusal.text.contains(QStringLiteral("is a new user and needs a PASSWORD")));
        }
        QCOMPARE(found, messages);
        QVERIFY(!f.import.importUsers(f.result, db));
        QCOMPARE(f.result.code, 16);
        // The import refuses with every refusal joined by line breaks in file order, the same
        // texts findRefusals gave.
        QCOMPARE(f.result.message, messages.join('\n'));
        QVERIFY(f.result.details.isEmpty());
        QVERIFY(!f.result.message.contains("pppp"));
        // Nothing is written while the file has a bad line.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER"), 0);
    }

    // The reader takes what the writer writes: empty quoted fields (the last one too) and blanks after
    // a closing quote.
    void acceptsWrittenQuoting()
    {
        // The header's first name is quoted with a blank after it; the first data line has blanks
        // after a quoted password and empty quoted fields, the last field too.
        ImportFixture f(4);
        QSqlDatabase db = f.db;
        const QByteArray text = "\"LOGIN_NAME\" ,PASSWORD,FIRST_NAME,EXTERNAL_ID\n"
                                "\"dee\" ,\"Pw,1\"  ,\"\",\"\"\n"
                                + csvLine({"eve", "Pw\"2", "Eve", ""}).toUtf8() + "\n";
        VERIFY_OK(f.result, f.read(text));
        VERIFY_OK(f.result, f.import.importUsers(f.result, db));
        QCOMPARE(f.import.inserted, 2);
        QCOMPARE(velnor::test::scalar(db, "select FIRST_NAME from G_USER where LOGIN_NAME = 'EVE'").toString(), QString("EVE"));
        // DEE's empty quoted first name is stored as empty or null, and coalesce accepts either.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_USER where LOGIN_NAME = 'DEE' and coalesce(FIRST_NAME, '') = ''"), 1);
        VERIFY_OK(f.result, verifyUserPassword(f.result, db, userNumberOfLogin(f.result, db, "DEE"), "Pw,1"));
        VERIFY_OK(f.result, verifyUserPassword(f.result, db, userNumberOfLogin(f.result, db, "EVE"), "Pw\"2"));
    }

    void passwordStrengthCheckedForDuplicates()
    {
        // With a minimum of 8 the password "short" is too weak.
        ImportFixture f(8);
        QSqlDatabase db = f.db;
        // ANN is already a student, yet the import still fails: the strength of a line's password
        // is checked even for a user on file, whose password the import does not take.
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME) values (1000100, 'ANN')");
        VERIFY_OK(f.result, f.read("LOGIN_NAME,PASSWORD\nann,short\n"));
        QVERIFY(!f.import.importUsers(f.result, db));
        QVERIFY(f.result.message.contains("not strong enough"));
    }

    // A file without passwords updates the students on file from its non-empty fields and never their
    // passwords; teachers' names are passed over; a new user without a password is refused on its line
    // and then nothing is written.
    void fileUpdatesStudentsOnFile()
    {
        ImportFixture f(4);
        QSqlDatabase db = f.db;
        VERIFY_RUN(db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000001, 'Choir')");
        VERIFY_RUN(db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000002, 'Brass')");
        // ann is a student in classes 1 and 1000002 with main class 1 and editions 1 and 2; ted
        // has access 1, a teacher.
        const int ann = addUser(db, "ANN", 0, 1, {1, 1000002}, {1, 2}, {"ANN", "LEE", "ann@x.org", "E1", "3"});
        const int ted = addUser(db, "TED", 1, 1, {1}, {1, 2}, {"TED", "TUTOR"});
        QVERIFY(ann > 0 && ted > 0);
        // No PASSWORD column. ann's EMAIL field is empty, so it must leave her stored address
        // alone.
        const QByteArray lines = "LOGIN_NAME,CLASS,FIRST_NAME,VOICE,THEORANT,EMAIL\n"
                                 "ann,Choir,Annie,alto,0,\n"
                                 "ted,Choir,Teddy,bass,0,\n";
        // The extra nemo line is a new user without a password, so the whole import fails.
        VERIFY_OK(f.result, f.read(lines + "nemo,,,,,\n"));
        f.import.mustChangePassword = true;
        QVERIFY(!f.import.importUsers(f.result, db));
        // The message holds only nemo's refusal, numbered 4 after the header and two lines.
        QCOMPARE(f.result.message, QStringLiteral("Line 4:  NEMO is a new user and needs a PASSWORD value."));
        // ann still has her first name, so nothing of the good lines was written.
        QCOMPARE(velnor::test::scalar(db, QStringLiteral("select FIRST_NAME from G_USER where USER_NUM = %1").arg(ann)).toString(),
                 QStringLiteral("ANN"));

        // Reading again replaces the lines; mustChangePassword stays set from before, yet the
        // check below shows an update does not set it.
        VERIFY_OK(f.result, f.read(lines));
        VERIFY_OK(f.result, f.import.importUsers(f.result, db));
        QCOMPARE(f.import.inserted, 0);
        QCOMPARE(f.import.updated, 1);
        // ann is updated and ted is ignored, since teachers on file are passed over.
        QCOMPARE(f.import.ignored, 1);
        TUser stored;
        stored.userNum = ann;
        TUserList list;
        VERIFY_OK(f.result, list.load(f.result, db, 0, false, TUser::AllParts, &stored));
        QCOMPARE(stored.firstName, QStringLiteral("ANNIE"));
        QCOMPARE(stored.lastName, QStringLiteral("LEE"));       // no such column
        QCOMPARE(stored.email, QStringLiteral("ann@x.org"));    // an empty field
        // alto gives voice 2, and THEORANT 0 removes edition 2, leaving {1}.
        QCOMPARE(stored.voiceType, 2);
        QCOMPARE(stored.editions, QList<int>{1});
        // Moved from its main class into the class the file names; its other class stays.
        QCOMPARE(stored.classNum, 1000001);
        // The main class moves from 1 to Choir. Class 1 leaves the memberships and Brass stays,
        // giving {1000001, 1000002}.
        QCOMPARE(stored.classes, (QList<int>{1000001, 1000002}));
        QVERIFY(!stored.mustChangePassword);
        // The password stays the one addUser set.
        VERIFY_OK(f.result, verifyUserPassword(f.result, db, ann, "Secret1"));
        QCOMPARE(velnor::test::scalar(db, QStringLiteral("select FIRST_NAME from G_USER where USER_NUM = %1").arg(ted)).toString(),
                 QStringLiteral("TED"));

        // A file an earlier version exported, with its own headers, updates the same way.
        VERIFY_OK(f.result, f.read("LOGIN_NAME,CLASS_NAME,VOICE_NAME\nANN,Brass,Bass\n"));
        VERIFY_OK(f.result, f.import.importUsers(f.result, db));
        QCOMPARE(f.import.updated, 1);
        QCOMPARE(velnor::test::count(db, QStringLiteral("select CLASS_NUM from G_USER where USER_NUM = %1").arg(ann)), 1000002);
        // The voice name Bass maps to 0.
        QCOMPARE(velnor::test::count(db, QStringLiteral("select VOICETYPE from G_USER where USER_NUM = %1").arg(ann)), 0);
        // The main class moves from Choir to Brass. Choir leaves the memberships and Brass,
        // already one of them, is not added twice: {1000001, 1000002} becomes {1000002}.
        QCOMPARE(memberships(db, ann), QList<int>{1000002});
    }

    // Classes the file names that do not exist are listed before the import and in its summary: new
    // students of those lines go into the default class, students on file keep theirs.
    void unknownClassesAreNamed()
    {
        ImportFixture f(4);
        QSqlDatabase db = f.db;
        VERIFY_RUN(db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000001, 'Choir')");
        // A student already on file in Choir, whose line below gives an unknown class and no
        // password.
        const int ann = addUser(db, "ANN", 0, 1000001, {1000001}, {2});
        VERIFY_OK(f.result, f.read("LOGIN_NAME,PASSWORD,CLASS\nann,,Nowhere\nbob,Secret1,nowhere\ncy,Secret1,choir\n"
                                   "di,Secret1,Elsewhere\n"));
        QCOMPARE(f.import.checkHeader(), QString());
        // Unknown class names are listed once each in file order under their first spelling:
        // "nowhere" merges into "Nowhere", and "choir" matches Choir regardless of case.
        QCOMPARE(f.import.unknownClasses(), (QStringList{"Nowhere", "Elsewhere"}));
        VERIFY_OK(f.result, f.import.importUsers(f.result, db));
        // Three new users (bob, cy and di) and one update (ann), who needs no password.
        QCOMPARE(f.import.inserted, 3);
        QCOMPARE(f.import.updated, 1);
        QCOMPARE(f.import.classesNotFound, (QStringList{"Nowhere", "Elsewhere"}));
        // A student on file keeps the class she has when the file names an unknown one.
        QCOMPARE(velnor::test::count(db, QStringLiteral("select CLASS_NUM from G_USER where USER_NUM = %1").arg(ann)), 1000001);
        // A new student of an unknown class goes into class 1.
        QCOMPARE(velnor::test::count(db, "select CLASS_NUM from G_USER where LOGIN_NAME = 'BOB'"), 1);
        QCOMPARE(velnor::test::count(db, "select CLASS_NUM from G_USER where LOGIN_NAME = 'CY'"), 1000001);
        QVERIFY2(f.import.summary().contains(QStringLiteral("These classes were not found: Nowhere, Elsewhere.\nNew "
                                                            "students of those lines went into Default Class;")),
                 qPrintable(f.import.summary()));
        // The summary opens with the counts, with the unknown classes after them.
        QVERIFY(f.import.summary().startsWith(QStringLiteral("Users Inserted: 3\nStudents on file updated: 1")));
    }
};
VELNOR_TEST_CLASS(UserCsvImportTest);

class UserCsvExportTest : public QObject
{
    Q_OBJECT
private slots:
    void exportStudents()
    {
        // Four users: three students and one teacher. BOB has a password and a comma in his last
        // name, and CAT's first name has blanks at both ends while his last name holds a line
        // break made by the database's ascii_char.
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, FIRST_NAME, LAST_NAME, VOICETYPE, PASS_WORD) "
                       "values (1000001, 'BOB', 1, 'Bob', 'Smith, Jr', 1, 'TOPSECRET')");
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, EMAIL, VOICETYPE) "
                       "values (1000002, 'AMY', 1, 'amy@x.org', 3)");
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME, USER_ACCESS) values (1000003, 'TEACH', 1)");
        VERIFY_RUN(db, "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, FIRST_NAME, LAST_NAME, VOICETYPE) "
                       "values (1000004, 'CAT', 1, ' Cat ', 'Two' || ascii_char(10) || 'Lines', 0)");
        QTemporaryDir dir;
        const QString path = dir.filePath("out.csv");
        TTaskResult result;
        TUserList list;
        // The count returned is the number of students written; the teacher is not one of them.
        // With 1 as the last argument the full set of columns is written.
        QCOMPARE(list.exportCsv(result, db, path, 1), 3);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The stored password never reaches the file.
        QVERIFY(!text.contains("TOPSECRET"));
        QVERIFY(!text.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!text.contains('\r'));
        const QList<QByteArray> lines = text.split('\n');
        // The import's own headers; the program columns say which editions the student may use.
        QCOMPARE(lines.at(0), QByteArray("LOGIN_NAME,CLASS,FIRST_NAME,LAST_NAME,EMAIL,VOICE,TONVALE,THEORANT,EXTERNAL_ID"));
        // Rows follow login order: AMY, BOB, CAT. Empty values are written as "", a comma forces
        // quotes, and voice types 3, 1 and 0 become Soprano, Tenor and Bass. No edition rows were
        // inserted, so TONVALE and THEORANT are 0.
        QCOMPARE(lines.at(1), QByteArray("AMY,Default Class,\"\",\"\",amy@x.org,Soprano,0,0,\"\""));
        QCOMPARE(lines.at(2), QByteArray("BOB,Default Class,Bob,\"Smith, Jr\",\"\",Tenor,0,0,\"\""));
        // Blanks at either end are kept and a line break stays inside its quoted field.
        QCOMPARE(lines.at(3), QByteArray("CAT,Default Class,\" Cat \",\"Two"));
        // Splitting the file on '\n' breaks CAT's record in two, so its two pieces are joined
        // again before the fields are parsed.
        QCOMPARE(splitCsvLine(QString::fromUtf8(lines.at(3) + '\n' + lines.at(4))),
                 (QStringList{"CAT", "Default Class", " Cat ", "Two\nLines", "", "Bass", "0", "0", ""}));

        // The reader gives back exactly the exported values.
        TUserImport import;
        VERIFY_OK(result, import.readFile(result, path));
        // Index 2 is BOB's line after the header and AMY, and its quoted comma comes back as one
        // field.
        QCOMPARE(splitCsvLine(import.lines.at(2)),
                 (QStringList{"BOB", "Default Class", "Bob", "Smith, Jr", "", "Tenor", "0", "0", ""}));

        // With 0 as the last argument only LOGIN_NAME and CLASS are written. The same path is
        // overwritten, and the file is closed and opened again to read the new content.
        QCOMPARE(list.exportCsv(result, db, path, 0), 3);
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readLine(), QByteArray("LOGIN_NAME,CLASS\n"));
    }

    void spreadsheetCells_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        // A value starting with =, + or @ gets a leading apostrophe, and so does one starting with
        // - followed by text.
        QTest::newRow("formula") << "=HYPERLINK(1)" << "'=HYPERLINK(1)";
        QTest::newRow("plus") << "+cmd" << "'+cmd";
        QTest::newRow("minus text") << "-x" << "'-x";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        // A negative number is left alone.
        QTest::newRow("negative number") << "-5" << "-5";
        QTest::newRow("plain") << "O'Neil" << "O'Neil";
        // A value that already starts with an apostrophe gets a second one, so spreadsheetCellText
        // can strip exactly one and give back the value; an apostrophe elsewhere, as in O'Neil, is
        // untouched.
        QTest::newRow("leading apostrophe") << "'abc" << "''abc";
        QTest::newRow("apostrophe already") << "'=x" << "''=x";
        QTest::newRow("empty") << "" << "";
    }
    void spreadsheetCells()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        // Each row is checked both ways, so on these values spreadsheetCellText undoes
        // spreadsheetSafeCell.
        QCOMPARE(spreadsheetSafeCell(value), written);
        QCOMPARE(spreadsheetCellText(written), value);
    }

    // An exported file edited and imported again gives the names as they were; passwords keep their
    // leading apostrophe.
    void formulaCellsRoundTrip()
    {
        ImportFixture f(4);
        // The login and both names start with characters the export guards.
        VERIFY_RUN(f.db, "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, FIRST_NAME, LAST_NAME, VOICETYPE) "
                         "values (1000001, '=EVIL', 1, '+Ann', '@Lee', 1)");
        const QString path = f.dir.filePath("out.csv");
        TUserList list;
        QCOMPARE(list.exportCsv(f.result, f.db, path, 1), 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // The export prefixes the login and both names with an apostrophe.
        QCOMPARE(lines.at(1), QByteArray("'=EVIL,Default Class,'+Ann,'@Lee,\"\",Tenor,0,0,\"\""));
        // Importing, the apostrophe is stripped from the login and names, which are then
        // upper-cased, but the password is taken as written.
        VERIFY_OK(f.result, f.read("LOGIN_NAME,PASSWORD,FIRST_NAME,LAST_NAME\n'-NEW,'=Pass1,'+Bo,'@Ray\n"));
        VERIFY_OK(f.result, f.import.importUsers(f.result, f.db));
        QCOMPARE(f.import.inserted, 1);
        const int number = userNumberOfLogin(f.result, f.db, "-NEW");
        QVERIFY(number > 0);
        QCOMPARE(velnor::test::scalar(f.db, QStringLiteral("select FIRST_NAME || '|' || LAST_NAME from G_USER where USER_NUM = %1")
                                                 .arg(number))
                     .toString(),
                 QStringLiteral("+BO|@RAY"));
        // The password keeps its apostrophe.
        VERIFY_OK(f.result, verifyUserPassword(f.result, f.db, number, "'=Pass1"));
    }

    // What the export writes imports again: into the same school (no passwords needed; every student is
    // updated and nothing changes) and into a fresh one once a PASSWORD column is added, as a teacher
    // adds it in a spreadsheet. Every column that travels is compared (travellingColumns); the fresh
    // school stores the names, e-mail address and external id upper-cased, as every import does.
    void exportImportsAgain()
    {
        ImportFixture source(4);
        QSqlDatabase db = source.db;
        VERIFY_RUN(db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000001, 'Choir')");
        // A class name with a comma, which the export has to quote.
        VERIFY_RUN(db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000002, 'Brass, Low')");
        // amy has editions {2}, two classes and every text field set; the rows below add an empty
        // first name, an apostrophe, guarded characters, no editions, a comma and a quote.
        const int amy = addUser(db, "AMY", 0, 1000001, {1000001, 1000002}, {2}, {"Amy", "Lee", "amy@x.org", "ext-1", "2"});
        QVERIFY(amy > 0);
        QVERIFY(addUser(db, "BOB", 0, 1000002, {1000002}, {1, 2}, {"", "O'Brien", "", "", "0"}) > 0);
        QVERIFY(addUser(db, "=EVIL", 0, 1, {1}, {}, {"+Ann", "@Lee", "", "-7x", "1"}) > 0);
        QVERIFY(addUser(db, "CAT", 0, 1, {1}, {1}, {"Cat, Jr", "Q\"uote", "", "X", "3"}) > 0);
        // The teacher is not a student, so it is neither in travellingColumns nor in the export: 4
        // rows, 4 written.
        QVERIFY(addUser(db, "TEACH", 1, 1, {1}, {1, 2}) > 0);
        const QList<QStringList> before = travellingColumns(db);
        QCOMPARE(before.size(), 4);
        const QString path = source.dir.filePath("students.csv");
        TUserList exporter;
        QCOMPARE(exporter.exportCsv(source.result, db, path, 1), 4);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray exported = file.readAll();
        // The password addUser set is not exported.
        QVERIFY(!exported.contains("Secret1"));

        // Into the same school.
        VERIFY_OK(source.result, source.read(exported));
        VERIFY_OK(source.result, source.import.importUsers(source.result, db));
        QCOMPARE(source.import.inserted, 0);
        // Every exported student is on file, so all 4 lines are updates, and the travelling
        // columns come back unchanged.
        QCOMPARE(source.import.updated, 4);
        QCOMPARE(source.import.ignored, 0);
        QCOMPARE(travellingColumns(db), before);
        // amy keeps both classes: her main class is the one the file names, and her other class
        // stays.
        QCOMPARE(memberships(db, amy), (QList<int>{1000001, 1000002}));

        // Into a fresh school whose classes have the same names under other numbers.
        ImportFixture fresh(4);
        // The same class names under other numbers, so classes are found by name.
        VERIFY_RUN(fresh.db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000007, 'Choir')");
        VERIFY_RUN(fresh.db, "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000008, 'Brass, Low')");
        VERIFY_OK(fresh.result, fresh.read(exported));
        // Without a PASSWORD column all four students are new here, four refusals are listed, and
        // no student is written.
        QVERIFY(!fresh.import.importUsers(fresh.result, fresh.db));
        QCOMPARE(fresh.result.message.count(QStringLiteral("is a new user and needs a PASSWORD value.")), 4);
        QCOMPARE(velnor::test::count(fresh.db, "select count(*) from G_USER where USER_ACCESS = 0"), 0);
        QList<QByteArray> lines = exported.split('\n');
        // Appending works because no field in this export holds a line break. The empty piece
        // after the final '\n' is skipped, so the join keeps the trailing line break.
        for (int i = 0; i < lines.size(); ++i)
            if (!lines.at(i).isEmpty())
                lines[i] += i == 0 ? ",PASSWORD" : ",Secret12";
        VERIFY_OK(fresh.result, fresh.read(lines.join('\n')));
        VERIFY_OK(fresh.result, fresh.import.importUsers(fresh.result, fresh.db));
        QCOMPARE(fresh.import.inserted, 4);
        // The login, class name, voice type and editions must arrive as they were; only indexes 2,
        // 3, 4 and 6 are upper-cased, so "-7x" is expected as "-7X".
        QList<QStringList> expected = before;
        for (QStringList &row : expected)
            for (int column : {2, 3, 4, 6})  // first and last name, e-mail address, external id
                row[column] = row.at(column).toUpper();
        QCOMPARE(travellingColumns(fresh.db), expected);
        VERIFY_OK(fresh.result, verifyUserPassword(fresh.result, fresh.db, userNumberOfLogin(fresh.result, fresh.db, "AMY"),
                                                   "Secret12"));
    }

    void exportWithoutStudentsAndFailures()
    {
        TestDatabase tdb;
        QSqlDatabase db = tdb.open();
        QTemporaryDir dir;
        TTaskResult result;
        TUserList list;
        // With no students the file still gets its header line alone, ending in one '\n', and 0 is
        // returned.
        QCOMPARE(list.exportCsv(result, db, dir.filePath("none.csv"), 1), 0);
        QFile file(dir.filePath("none.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count('\n'), 1);
        // A folder that does not exist gives -1 and sets the error code the test expects.
        QCOMPARE(list.exportCsv(result, db, dir.filePath("no/such/folder/x.csv"), 1), -1);
        QCOMPARE(result.code, 16);
    }
};
VELNOR_TEST_CLASS(UserCsvExportTest);

#include "tst_usercsv.moc"
