/*
 * Exercises how the settings object reads and writes its row in G_SETTINGS, the table that holds
 * one row per APP_NUM. Most tests open a fresh test database, whose G_SETTINGS starts with five
 * rows, and create a TProgramSettings. They call setAppNum(2) before any load or save so that the
 * object works on the row for edition 2. The tests drive whole-row load and save, the
 * write-through setters and the column-subset methods. They then read the stored values back with
 * plain SQL through column() and rowCount(), so every check sees what the database really holds
 * rather than what the object believes. The reportPaper and fixUpsByCountry tests need no database
 * and work only in memory.
 */
#include "core/programsettings.h"
#include "core/scrambler.h"
#include "database/schemacache.h"
#include "database/sqlquery.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>

// Each test that touches the database builds its own TestDatabase fixture. Nothing a test writes
// can reach another test.
class SettingsDatabaseTest : public QObject
{
    Q_OBJECT

    static QVariant column(const QSqlDatabase &db, const QString &name, int appNum = 2)
    {
        // Reads one value from the row whose APP_NUM is appNum. The default of 2 is the edition
        // under test, and column(db, "REPORT_PAPER", 1) reads edition 1's row instead.
        return velnor::test::scalar(db, QString("select %1 from G_SETTINGS where APP_NUM = %2").arg(name).arg(appNum));
    }
    // Counts rows across every edition, so a load that created or dropped the wrong row would
    // change this number.
    static int rowCount(const QSqlDatabase &db) { return velnor::test::count(db, "select count(*) from G_SETTINGS"); }

private slots:
    // Sets the process-wide instance to edition 2 before any test runs. The local objects that the
    // tests create still need their own setAppNum(2) call.
    void initTestCase() { TProgramSettings::instance()->setAppNum(2); }

    void initialRowsAreCompletedOnFirstRead()
    {
        velnor::test::TestDatabase fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        QSqlDatabase db = fixture.open();
        // Before any load the fixture holds five rows. Edition 2's row has an empty REPORT_PAPER
        // and a LANG_RHYTHM of -1, values that the first read must complete.
        QCOMPARE(rowCount(db), 5);
        QCOMPARE(column(db, "REPORT_PAPER").toString(), QString());
        QCOMPARE(column(db, "LANG_RHYTHM").toInt(), -1);
        TProgramSettings s;
        s.setAppNum(2);
        TTaskResult result;
        // The load writes the completed values back into the row, which is why the next two checks
        // read "Letter" and 1 straight from the table.
        QVERIFY2(s.loadDatabaseSettings(result, db), qPrintable(result.fullText()));
        QCOMPARE(column(db, "REPORT_PAPER").toString(), QString("Letter"));
        QCOMPARE(column(db, "LANG_RHYTHM").toInt(), 1);
        // Completion touches only the row for the object's own APP_NUM, so edition 1 keeps its
        // empty paper.
        QCOMPARE(column(db, "REPORT_PAPER", 1).toString(), QString()); // other editions untouched
        QCOMPARE(s.securityLevel, 0); // a new local installation of this edition signs no one in
        // Edition 1's row holds a security level of 2, while the freshly loaded edition-2 object
        // reports 0. The level therefore comes from the object's own row.
        QCOMPARE(column(db, "SECURITY_LEVEL", 1).toInt(), 2);
        QVERIFY(s.userAutoEnrol);
        QCOMPARE(s.pwsLength, 8);
        QVERIFY(s.scoreContentPerNote);
    }

    void missingRowIsCreated()
    {
        velnor::test::TestDatabase fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        QSqlDatabase db = fixture.open();
        QVERIFY(db.isOpen());
        // Removes every edition's row so that the load has to create one from nothing.
        QVERIFY(QSqlQuery(db).exec("delete from G_SETTINGS"));
        QCOMPARE(rowCount(db), 0);

        TProgramSettings s;
        s.setAppNum(2);
        TTaskResult result;
        QVERIFY2(s.loadDatabaseSettings(result, db), qPrintable(result.fullText()));
        // Only edition 2's row is created, not a row for every edition.
        QCOMPARE(rowCount(db), 1);
        // The load wrote the new row itself, so nothing is left marked for a later save.
        QVERIFY(!s.databaseSettingsChanged);
        // The test process runs in the United States.
        QCOMPARE(column(db, "REPORT_PAPER").toString(), QString("Letter"));
        // The other expected defaults follow the same locale-driven fix-ups that fixUpsByCountry
        // checks one at a time.
        QCOMPARE(column(db, "LANG_CURRENT").toString(), QString("en_US"));
        QCOMPARE(column(db, "LANG_RHYTHM").toInt(), 1);
        QCOMPARE(column(db, "LANG_CADENCE").toInt(), 2);
        QCOMPARE(column(db, "SOUND_STARTUP").toInt(), 1);
        QCOMPARE(column(db, "SOUND_CLOSING").toInt(), 0);
        QCOMPARE(column(db, "USER_SINGLE_VOICE").toInt(), 3);
    }

    // The country decides the outcome, not the language. French in Canada expects the same Letter,
    // 1, 2 as English in the United States, while English in the United Kingdom expects A4, 0, 0
    // like Germany.
    void fixUpsByCountry_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("rhythm");
        QTest::addColumn<int>("cadence");
        QTest::newRow("US") << QLocale(QLocale::English, QLocale::UnitedStates) << "Letter" << 1 << 2;
        QTest::newRow("Canada") << QLocale(QLocale::French, QLocale::Canada) << "Letter" << 1 << 2;
        QTest::newRow("UK") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "A4" << 0 << 0;
        QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany) << "A4" << 0 << 0;
    }
    void fixUpsByCountry()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, paper);
        QFETCH(int, rhythm);
        QFETCH(int, cadence);
        TProgramSettings s;
        // Clears the language so that the fix-ups have an empty value to fill.
        s.langCurrent.clear();
        // The first call reports true and sets the changed flag because it altered the paper,
        // rhythm, cadence and language.
        QVERIFY(s.applyRowFixUps(locale));
        QVERIFY(s.databaseSettingsChanged);
        QCOMPARE(s.reportPaper, paper);
        QCOMPARE(s.langRhythm, rhythm);
        QCOMPARE(s.langCadence, cadence);
        // Every locale row, Germany included, expects the language to become en_US.
        QCOMPARE(s.langCurrent, QString("en_US"));
        s.databaseSettingsChanged = false;
        // A second call on values that are already fixed reports false and leaves the flag clear.
        // Running the fix-ups twice changes nothing.
        QVERIFY(!s.applyRowFixUps(locale));
        QVERIFY(!s.databaseSettingsChanged);
    }

    void roundTripAndUnchangedLoadWritesNothing()
    {
        velnor::test::TestDatabase fixture;
        QSqlDatabase db = fixture.open();
        TProgramSettings s;
        s.setAppNum(2);
        // The trailing "~" must survive the round trip unchanged. The reportPaper test shows that
        // setReportPaper keeps this suffix.
        s.reportPaper = "A4~";
        s.langRhythm = 0;
        s.langCadence = 1;
        s.langCurrent = "de_DE";
        s.langChoPro = true;
        s.pwsLength = 12;
        s.pwsNumbers = true;
        s.userAutoNum = 1000005;
        s.midiStopUponInput = true;
        s.scoreDisplay = 0;
        s.resultPicture = 2;
        // One bit is set and the next is cleared, so that both states of soundEffects have to
        // travel through the row.
        s.soundEffects.setBit(1, true);
        s.soundEffects.setBit(2, false);
        s.cloudCanChangeSounds = false;
        // Marks the object as changed so that the save has pending work, and the save clears the
        // mark again.
        s.databaseSettingsChanged = true;
        TTaskResult result;
        QVERIFY2(s.saveDatabaseSettings(result, db), qPrintable(result.fullText()));
        QVERIFY(!s.databaseSettingsChanged);

        QSqlQuery set(db);
        // Puts a marker value into a column by hand. If the following load wrote the row, the
        // marker would be gone.
        QVERIFY(set.exec("update G_SETTINGS set LANG_SCADEG = 7 where APP_NUM = 2"));

        TProgramSettings t;
        t.setAppNum(2);
        QVERIFY(t.loadDatabaseSettings(result, db));
        QCOMPARE(t.reportPaper, QString("A4~"));
        QCOMPARE(t.langCurrent, QString("de_DE"));
        QVERIFY(t.langChoPro);
        QCOMPARE(t.pwsLength, 12);
        QVERIFY(t.pwsNumbers);
        QCOMPARE(t.userAutoNum, 1000005);
        QVERIFY(t.midiStopUponInput);
        QCOMPARE(t.scoreDisplay, 0);
        QCOMPARE(t.resultPicture, 2);
        QVERIFY(t.soundEffects.testBit(1));
        QVERIFY(!t.soundEffects.testBit(2));
        QVERIFY(!t.cloudCanChangeSounds);
        QCOMPARE(t.langCadence, 1);
        // Nothing needed fixing, so nothing was written.
        QCOMPARE(column(db, "LANG_SCADEG").toInt(), 7);
        QVERIFY(!t.databaseSettingsChanged);

        QVERIFY(t.saveDatabaseSettings(result, db));
        // An explicit whole-row save writes every column from the object. The marker of 7 is
        // replaced by the object's 0.
        QCOMPARE(column(db, "LANG_SCADEG").toInt(), 0);
    }

    void emptyLanguageIsRewritten()
    {
        velnor::test::TestDatabase fixture;
        QSqlDatabase db = fixture.open();
        QSqlQuery q(db);
        // Only the language is empty. The paper and rhythm are already consistent with each other
        // and must stay as they are.
        QVERIFY(q.exec("update G_SETTINGS set LANG_CURRENT = '', REPORT_PAPER = 'A4', LANG_RHYTHM = 0 where APP_NUM = 2"));
        TProgramSettings s;
        s.setAppNum(2);
        TTaskResult result;
        QVERIFY(s.loadDatabaseSettings(result, db));
        // The empty language is filled and written back during the load, while A4 passes through
        // untouched.
        QCOMPARE(column(db, "LANG_CURRENT").toString(), QString("en_US"));
        QCOMPARE(column(db, "REPORT_PAPER").toString(), QString("A4"));
    }

    // A single settings object loads from two databases in turn.
    void rowMissingInSecondDatabaseIsCreated()
    {
        velnor::test::TestDatabase first;
        velnor::test::TestDatabase second;
        TProgramSettings s;
        s.setAppNum(2);
        TTaskResult result;
        QVERIFY(s.loadDatabaseSettings(result, first.open()));
        QVERIFY(s.loadDatabaseSettings(result, second.open()));
        QCOMPARE(rowCount(second.open()), 5);
        // Only the second database loses edition 2's row, and its row count drops to 4.
        QVERIFY(QSqlQuery(second.open()).exec("delete from G_SETTINGS where APP_NUM = 2"));
        QVERIFY(s.loadDatabaseSettings(result, first.open()));
        // Loading from the second database recreates the row, even though the same object had just
        // loaded the first database successfully. The count therefore returns to 5.
        QVERIFY(s.loadDatabaseSettings(result, second.open()));
        QCOMPARE(rowCount(second.open()), 5);
    }

    void reportPaper()
    {
        TProgramSettings s;
        s.reportPaper = "A4~";
        // "A4~" with "Letter" becomes "Letter~": the existing suffix is carried over to the new
        // paper name.
        s.setReportPaper("Letter");
        QCOMPARE(s.reportPaper, QString("Letter~"));
        QVERIFY(s.databaseSettingsChanged);
        s.databaseSettingsChanged = false;
        // Setting the value it already holds does not mark the object as changed.
        s.setReportPaper("Letter");
        QVERIFY(!s.databaseSettingsChanged);
        s.reportPaper = "A4";
        s.setReportPaper("Letter");
        // Without a suffix, the new name is stored as given.
        QCOMPARE(s.reportPaper, QString("Letter"));
    }

    void languageAndStartupSoundUseBinds()
    {
        velnor::test::TestDatabase fixture;
        QSqlDatabase db = fixture.open();
        TProgramSettings s;
        s.setAppNum(2);
        TTaskResult result;
        QVERIFY(s.loadDatabaseSettings(result, db));
        // The text contains a quote and a comment marker. The row count check and the exact
        // read-back show that the text reached the database as a bound value rather than as part
        // of the statement.
        s.langCurrent = "fr'; delete --";
        // Bit 0 of soundEffects is the one that the SOUND_STARTUP column stores, as the final
        // check shows.
        s.soundEffects.setBit(0, false);
        s.databaseSettingsChanged = true;
        QVERIFY2(s.saveLanguageAndStartupSound(result, db), qPrintable(result.fullText()));
        // This partial save leaves the whole-row changed flag set, because the other pending
        // changes have not been written yet.
        QVERIFY(s.databaseSettingsChanged);
        QCOMPARE(rowCount(db), 5);
        QCOMPARE(column(db, "LANG_CURRENT").toString(), s.langCurrent);
        QCOMPARE(column(db, "SOUND_STARTUP").toInt(), 0);
    }

    void forcedValuesAreNotWrittenBack_data()
    {
        // Each row picks one of the three ini-side steps, and each of them must apply the same
        // forcing.
        QTest::addColumn<int>("iniStep");
        QTest::newRow("save") << 0;
        QTest::newRow("saveCloudSettings") << 1;
        QTest::newRow("load") << 2;
    }

    void forcedValuesAreNotWrittenBack()
    {
        QFETCH(int, iniStep);
        velnor::test::TestDatabase fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        QSqlDatabase db = fixture.open();
        // The stored row holds a security level of 3 and the friendly login, and the load below
        // takes these values into the object.
        QVERIFY(QSqlQuery(db).exec("update G_SETTINGS set SECURITY_LEVEL = 3, USER_LOGIN_FRIENDLY = 1 where APP_NUM = 2"));
        TProgramSettings s;
        s.setAppNum(2);
        TTaskResult result;
        QVERIFY2(s.loadDatabaseSettings(result, db), qPrintable(result.fullText()));
        QCOMPARE(s.securityLevel, 3);
        QVERIFY(s.userLoginFriendly);

        switch (iniStep) {
        case 0: QVERIFY(s.save()); break;
        case 1: QVERIFY(s.saveCloudSettings(true)); break;
        // The default branch covers row 2, which takes the load path.
        default: s.load(); break;
        }
        // What the program acts on is forced ...
        QCOMPARE(s.securityLevel, 2);
        QVERIFY(!s.userLoginFriendly);
        // ... but a whole-row save keeps the school's stored values.
        s.pwsLength = 11;
        QVERIFY2(s.saveDatabaseSettings(result, db), qPrintable(result.fullText()));
        QCOMPARE(column(db, "PWS_LENGTH").toInt(), 11);
        // The object holds a level of 2 at this point, yet the row keeps the 3 that it was loaded
        // with.
        QCOMPARE(column(db, "SECURITY_LEVEL").toInt(), 3);
        QCOMPARE(column(db, "USER_LOGIN_FRIENDLY").toInt(), 1);

        // A value a caller sets after the forcing is what the row gets, and survives the next forcing.
        s.securityLevel = 0;
        s.userLoginFriendly = true;
        // save() forces the object's values again, as the check on securityLevel below shows. The
        // row still receives the 0 and true that the caller set before the forcing.
        QVERIFY(s.save());
        QVERIFY2(s.saveDatabaseSettings(result, db), qPrintable(result.fullText()));
        QCOMPARE(column(db, "SECURITY_LEVEL").toInt(), 0);
        QCOMPARE(column(db, "USER_LOGIN_FRIENDLY").toInt(), 1);
        // In memory the program goes on acting on the forced level of 2.
        QCOMPARE(s.securityLevel, 2);

        // A fresh read takes the row's values again.
        QVERIFY(s.loadDatabaseSettings(result, db));
        QCOMPARE(s.securityLevel, 0);
        QVERIFY(s.userLoginFriendly);
    }

    void userAutoPassword()
    {
        velnor::test::TestDatabase fixture;
        QSqlDatabase db = fixture.open();
        TProgramSettings s;
        s.setAppNum(2);
        TTaskResult result;
        QVERIFY(s.loadDatabaseSettings(result, db));
        // At security levels 0 and 2 the setter succeeds but stores no encoded password, either in
        // memory or in the row.
        for (int level : {0, 2}) {
            s.securityLevel = level;
            QVERIFY(s.setUserAutoPassword(result, db, "pw"));
            QVERIFY(s.userAutoPasswordEnc.isEmpty());
        }
        QCOMPARE(column(db, "USER_AUTO_PASSWORD_ENC").toString(), QString());
        s.securityLevel = 3;
        QVERIFY(s.setUserAutoPassword(result, db, "pw"));
        // At level 3 the password is stored scrambled with settingsKey(), and the same text goes
        // into the row.
        QCOMPARE(s.userAutoPasswordEnc, scrambleText("pw", settingsKey()));
        QCOMPARE(column(db, "USER_AUTO_PASSWORD_ENC").toString(), s.userAutoPasswordEnc);
        // Overwrites the stored value by hand, so that any write made by the next call would show.
        QSqlQuery(db).exec("update G_SETTINGS set USER_AUTO_PASSWORD_ENC = 'untouched' where APP_NUM = 2");
        QVERIFY(s.setUserAutoPassword(result, db, "pw")); // unchanged: no write
        // The value still reads 'untouched', which shows that setting the same password again
        // performs no write.
        QCOMPARE(column(db, "USER_AUTO_PASSWORD_ENC").toString(), QString("untouched"));

        // A second write-through setter, whose value is checked directly in the row.
        QVERIFY(s.setUserSingleShowCorrect(result, db, false));
        QCOMPARE(column(db, "USER_SINGLE_SHOW_CORRECT").toInt(), 0);
    }

    void adminPasswordIsHashed()
    {
        velnor::test::TestDatabase fixture;
        QSqlDatabase db = fixture.open();
        TProgramSettings s;
        s.setAppNum(2);
        TTaskResult result;
        QVERIFY(s.loadDatabaseSettings(result, db));
        // Before any password is set, an empty entry does not verify.
        QVERIFY(!s.verifyAdminPassword(""));
        s.setAdminPassword("Adm1n pass");
        // The new password is held as an argon2 hash, never as the scrambled form.
        QVERIFY(s.adminPasswordEnc.startsWith("$argon2"));
        QVERIFY(s.verifyAdminPassword("Adm1n pass"));
        // The check respects case: the same text with a lowercase first letter fails.
        QVERIFY(!s.verifyAdminPassword("adm1n pass"));
        QVERIFY(s.saveDatabaseSettings(result, db));
        QVERIFY(column(db, "ADMIN_PASSWORD_ENC").toString().startsWith("$argon2"));

        // An older scrambled value is turned into a hash when the row is read.
        QSqlQuery q(db);
        // One prepared update is reused below. Rebinding :P and executing again rewrites the same
        // row.
        q.prepare("update G_SETTINGS set ADMIN_PASSWORD_ENC = :P where APP_NUM = 2");
        // Stores a password in the older scrambled form, as an earlier version of the row would
        // hold it.
        q.bindValue(":P", scrambleText("legacy", settingsKey()));
        QVERIFY(q.exec());
        TProgramSettings t;
        t.setAppNum(2);
        QVERIFY(t.loadDatabaseSettings(result, db));
        const QString stored = column(db, "ADMIN_PASSWORD_ENC").toString();
        // Reading the row replaced the scrambled value with a hash, and the hash still verifies
        // against the original text.
        QVERIFY(stored.startsWith("$argon2"));
        QVERIFY(t.verifyAdminPassword("legacy"));

        // A damaged value (it does not unscramble) is kept, never cleared into "no password".
        q.bindValue(":P", QStringLiteral("damaged"));
        QVERIFY(q.exec());
        TProgramSettings d;
        d.setAppNum(2);
        QVERIFY(d.loadDatabaseSettings(result, db));
        QCOMPARE(column(db, "ADMIN_PASSWORD_ENC").toString(), QStringLiteral("damaged"));
        // The damaged value still counts as a password, so an empty entry cannot pass.
        QVERIFY(d.hasAdminPassword());
        QVERIFY(!d.verifyAdminPassword(""));

        // And accepted once, then hashed, when met in memory.
        TProgramSettings u;
        // Puts the scrambled form into memory directly, with no database involved.
        u.adminPasswordEnc = scrambleText("old", settingsKey());
        // A wrong entry is rejected. The tests then check the conversion only after the matching
        // entry.
        QVERIFY(!u.verifyAdminPassword("wrong"));
        QVERIFY(u.verifyAdminPassword("old"));
        QVERIFY(u.adminPasswordEnc.startsWith("$argon2"));
        // The conversion marks the object as changed, so that the hash reaches the row on the next
        // save.
        QVERIFY(u.databaseSettingsChanged);
    }

    // A page writes only the columns it shows: the others keep what the row holds even when the
    // settings object holds other values for them; copy and compare work on the named columns.
    void namedColumnsOnly()
    {
        velnor::test::TestDatabase fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        QSqlDatabase db = fixture.open();
        TProgramSettings s;
        s.setAppNum(2);
        TTaskResult result;
        QVERIFY2(s.loadDatabaseSettings(result, db), qPrintable(result.fullText()));
        // Takes a snapshot of the loaded values. Each later comparison and copy works against this
        // snapshot.
        const TProgramSettings before = s;
        // Saves edition 1's value so that the test can show the subset save left that row alone.
        const QVariant otherEdition = column(db, "SCORE_DISPLAY", 1);
        const QStringList columns{"SCORE_DISPLAY", "SCORE_RETRY_WRONG", "SOUND_CORRECT"};
        // Right after the copy, none of the named columns differ.
        QVERIFY(!s.databaseColumnsDiffer(before, columns));
        s.scoreDisplay = 0;
        s.scoreRetryWrong = !before.scoreRetryWrong;
        s.setSoundEffect(TProgramSettings::seCorrect, !before.soundEffect(TProgramSettings::seCorrect));
        s.pwsLength = 42;  // not among the columns
        // Clears the flag after the edits, so the following checks see only what the subset
        // methods do to it.
        s.databaseSettingsChanged = false;
        QVERIFY(s.databaseColumnsDiffer(before, columns));
        // The named column is unchanged. The change to PWS_LENGTH does not count because that
        // column is not named.
        QVERIFY(!s.databaseColumnsDiffer(before, {"PWS_NUMBERS"}));
        QVERIFY2(s.saveDatabaseColumns(result, db, columns), qPrintable(result.fullText()));
        QVERIFY(!s.databaseSettingsChanged);
        QCOMPARE(column(db, "SCORE_DISPLAY").toInt(), 0);
        QCOMPARE(column(db, "SCORE_RETRY_WRONG").toInt(), s.scoreRetryWrong ? 1 : 0);
        QCOMPARE(column(db, "SOUND_CORRECT").toInt(), s.soundEffect(TProgramSettings::seCorrect) ? 1 : 0);
        // The object now holds 42, but the row keeps its loaded length because PWS_LENGTH was not
        // among the saved columns.
        QCOMPARE(column(db, "PWS_LENGTH").toInt(), before.pwsLength);
        QCOMPARE(column(db, "SCORE_DISPLAY", 1), otherEdition);

        // Copies back only the three named columns. The length of 42 stays in the object.
        s.copyDatabaseColumns(before, columns);
        QCOMPARE(s.scoreDisplay, before.scoreDisplay);
        QCOMPARE(s.scoreRetryWrong, before.scoreRetryWrong);
        QCOMPARE(s.soundEffect(TProgramSettings::seCorrect), before.soundEffect(TProgramSettings::seCorrect));
        QCOMPARE(s.pwsLength, 42);

        // A name that is no column writes nothing.
        result.clear();
        // The second entry is no column of G_SETTINGS. The whole call fails and its error names
        // the table.
        QVERIFY(!s.saveDatabaseColumns(result, db, {"SCORE_DISPLAY", "SCORE_DISPLAY; drop table G_SETTINGS"}));
        QVERIFY(result.fullText().contains("G_SETTINGS has no column"));
        // The row still holds 0, and the table still exists to be read.
        QCOMPARE(column(db, "SCORE_DISPLAY").toInt(), 0);
    }

    // On SQLite the named columns are updated in place: its upsert would reset the others.
    void namedColumnsOnSqlite()
    {
        {
            // A named connection, so that it can be removed once the block has released every
            // handle to it.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "settings-sqlite");
            db.setDatabaseName(":memory:");
            QVERIFY(db.open());
            // The program's SQLite connections carry the user database beside the content.
            VERIFY_RUN(db, "ATTACH DATABASE ':memory:' AS userdata");
            // A small table with only the three columns that the test needs.
            VERIFY_RUN(db, "CREATE TABLE G_SETTINGS (APP_NUM INTEGER PRIMARY KEY, SCORE_DISPLAY INTEGER, PWS_LENGTH INTEGER)");
            // The stored row holds 2 and 9, and the object below holds 1 and 42, so every column
            // differs.
            VERIFY_RUN(db, "INSERT INTO G_SETTINGS (APP_NUM, SCORE_DISPLAY, PWS_LENGTH) VALUES (2, 2, 9)");
            TProgramSettings s;
            s.setAppNum(2);
            s.scoreDisplay = 1;
            s.pwsLength = 42;
            TTaskResult result;
            QVERIFY2(s.saveDatabaseColumns(result, db, {"SCORE_DISPLAY"}), qPrintable(result.fullText()));
            QCOMPARE(column(db, "SCORE_DISPLAY").toInt(), 1);
            // Only SCORE_DISPLAY took the object's value. PWS_LENGTH keeps the 9 that was stored.
            QCOMPARE(column(db, "PWS_LENGTH").toInt(), 9);
            // Called with the connection's name while the connection is still open.
            dropSchema("settings-sqlite");
            db.close();
        }
        // Runs outside the block, after the QSqlDatabase handle has gone out of scope. Qt expects
        // no handle to a connection to remain when that connection is removed.
        QSqlDatabase::removeDatabase("settings-sqlite");
    }

    void failuresReachTheResult()
    {
        velnor::test::TestDatabase fixture;
        QSqlDatabase db = fixture.open();
        // Without the table, every read and write that follows fails.
        QSqlQuery(db).exec("drop table G_SETTINGS");
        TProgramSettings s;
        s.setAppNum(2);
        const TProgramSettings before = s;
        TTaskResult result;
        QVERIFY(!s.loadDatabaseSettings(result, db));
        QCOMPARE(result.code, int(TTaskResult::etDatabaseError));
        QVERIFY(result.message.startsWith("Executing query: "));
        // A failed load leaves the object's values as they were before the call.
        QCOMPARE(s.reportPaper, before.reportPaper);
        s.databaseSettingsChanged = true;
        result.clear();
        QVERIFY(!s.saveDatabaseSettings(result, db));
        QCOMPARE(result.code, int(TTaskResult::etDatabaseError));
        // A failed save keeps the changed flag set, so the change is still pending.
        QVERIFY(s.databaseSettingsChanged);

        // A write-through setter whose write fails leaves the change marked for a later save.
        s.databaseSettingsChanged = false;
        result.clear();
        QVERIFY(!s.setUserSingleShowCorrect(result, db, false));
        // The setter's new value stays in memory even though its write failed.
        QVERIFY(!s.userSingleShowCorrect);
        QVERIFY(s.databaseSettingsChanged);
        s.databaseSettingsChanged = false;
        // Level 3 is needed, because at lower levels the password setter stores nothing and
        // therefore attempts no write.
        s.securityLevel = 3;
        QVERIFY(!s.setUserAutoPassword(result, db, "pw"));
        QVERIFY(s.databaseSettingsChanged);
    }
};

VELNOR_TEST_CLASS(SettingsDatabaseTest);
#include "tst_settingsdb.moc"
