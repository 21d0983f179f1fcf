// The session object on the embedded database: lazy reads and their signals, saves in transactions,
// the current user and class, access tests, choosers, restricted questions, topics and chord names.
#include "records/appsession.h"

#include "database/database.h"
#include "database/dbconstants.h"
#include "database/schemacache.h"
#include "database/sqlquery.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/country.h"
#include "core/programsettings.h"
#include "records/curriculum/courselist.h"
#include "records/curriculum/syllabuslist.h"
#include "httpibase/cloudsession.h"
#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"

#include <QSignalSpy>
#include <QTest>

using velnor::test::TestDatabase;

namespace {

// The two named connections the session attaches to, both on one copy of the initial database.
class SessionDatabase
{
public:
    // Members are built in declaration order, so the settings scope and the test database exist
    // before this body runs and tdb.path() names the file both connections open. Edition 2 is what
    // the tests below rely on: courses are inserted with APP_NUM 2.
    SessionDatabase()
    {
        settings->setAppNum(2);
        for (const QString &name : {mainConnectionName, localConnectionName}) {
            // A password is passed only when a server host is set; with an empty host the
            // connection gets an empty one.
            QSqlDatabase db = TDatabase::addFirebirdConnection(name, TDatabase::serverHost(), tdb.path(), firebirdUser,
                                                               TDatabase::serverHost().isEmpty() ? QString()
                                                                                                 : firebirdPassword());
            // The result of open is not checked here; ok() reports whether the main connection
            // opened.
            db.open();
        }
    }
    // This body runs before the members are destroyed, so both connections are gone before the
    // test database and the settings scope are torn down.
    ~SessionDatabase()
    {
        for (const QString &name : {mainConnectionName, localConnectionName}) {
            dropSchema(name);
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                if (db.isOpen())
                    db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
    // Passing false returns the named connection without trying to open it.
    QSqlDatabase main() const { return QSqlDatabase::database(mainConnectionName, false); }
    // Of the two connections only the main one is checked.
    bool ok() const { return tdb.ok() && main().isOpen(); }

    velnor::test::SettingsScope settings;
    TestDatabase tdb;
};

// Inserts a user with the given number, login, access and class, and with empty first and last
// names. The login is placed between single quotes in the SQL text. Returns whether the statement
// ran.
bool addUser(const QSqlDatabase &db, int number, const QString &login, int access, int classNum)
{
    return velnor::test::run(db, QStringLiteral("insert into G_USER (USER_NUM, LOGIN_NAME, USER_ACCESS, CLASS_NUM, "
                                               "FIRST_NAME, LAST_NAME) values (%1, '%2', %3, %4, '', '')")
                                    .arg(number).arg(login).arg(access).arg(classNum));
}

} // namespace

// Checks which signals each session read emits, when a read is skipped because the list is already
// loaded, and how the current user's access narrows the classes read.
class SessionReadTest : public QObject
{
    Q_OBJECT
private slots:
    void attachEmitsAndEmpties()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        TAppSession session;
        session.attachDatabases();
        // A first read fills the class list, so the second attach has something to empty.
        QVERIFY(session.readClasses(false));
        QVERIFY(!session.classList()->isEmpty());
        QStringList order;
        connect(&session, &TAppSession::classesReloaded, [&] { order << "classes"; });
        connect(&session, &TAppSession::usersReloaded, [&](int n) { order << QString("users %1").arg(n); });
        connect(&session, &TAppSession::syllabiReloaded, [&] { order << "syllabi"; });
        connect(&session, &TAppSession::coursesReloaded, [&] { order << "courses"; });
        // A second attach emits the four reload signals in this fixed order, passes 0 with the
        // users signal, and leaves the class list empty.
        session.attachDatabases();
        QCOMPARE(order, (QStringList{"classes", "users 0", "syllabi", "courses"}));
        QVERIFY(session.classList()->isEmpty());
        QVERIFY(session.mainDatabase().isOpen());
        // The session sits on the local connections opened by SessionDatabase, not on a cloud one.
        QVERIFY(!session.isCloudDatabase());
        // The session supplies the edition list, expected to hold five entries, with edition 2
        // named as below.
        const TIntTextList editions = session.applicationList();
        QCOMPARE(editions.size(), 5);
        QCOMPARE(textOfValue(editions, 2), QStringLiteral("Theorant"));
    }

    void classesReadOnceUnlessForced()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        TAppSession session;
        session.attachDatabases();
        // Access 1 keeps the read from being narrowed to the user's own classes, which happens for
        // access 0 in studentSeesOwnClassesOnly.
        session.currentUser()->userAccess = 1;
        QSignalSpy spy(&session, &TAppSession::classesReloaded);
        QVERIFY2(session.readClasses(false), qPrintable(session.result().fullText()));
        QCOMPARE(spy.count(), 1);
        // A class inserted after the first read stays out of an unforced read: the count stays 1
        // and nothing is emitted. The forced read then brings the count to 2 and emits again.
        VERIFY_RUN(sdb.main(), "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000001, 'Late')");
        QVERIFY(session.readClasses(false));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(session.classList()->count(), 1);
        QVERIFY(session.readClasses(true));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(session.classList()->count(), 2);
    }

    // A sign-in gives the session the user's number alone: the record comes first, then the classes
    // that user sees. Every later change of user (another user, the same user's access) follows it.
    void classesFollowTheSignedInUser()
    {
        // The teacher has access 2 and class 1. The pupil has access 0 and is linked to class
        // 1000001 only.
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        VERIFY_RUN(sdb.main(), "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000001, 'Year 9')");
        QVERIFY(addUser(sdb.main(), 1000010, "TEACHER", 2, 1));
        QVERIFY(addUser(sdb.main(), 1000011, "PUPIL", 0, 1000001));
        VERIFY_RUN(sdb.main(), "insert into G_USER_CLASS (USER_NUM, CLASS_NUM) values (1000011, 1000001)");
        TAppSession session;
        session.attachDatabases();
        QSignalSpy reloaded(&session, &TAppSession::classesReloaded);
        // Resetting to an empty user and then setting only the number mirrors what a sign-in gives
        // the session.
        session.setCurrentUser(TUser(), false, false);
        session.currentUser()->userNum = 1000010;
        QVERIFY2(session.loadSignedInUser(true, true), qPrintable(session.result().fullText()));
        QCOMPARE(session.currentUser()->userAccess, 2);
        // For access 2 both classes are read: class 1 from the initial database and 1000001
        // inserted above.
        QCOMPARE(session.classList()->count(), 2);
        QVERIFY(session.classList()->find(1000001));

        // Another user signs in: a student's list is that student's classes.
        session.setCurrentUser(TUser(), false, false);
        session.currentUser()->userNum = 1000011;
        // The refresh loads the pupil's record and narrows the classes to the one linked in
        // G_USER_CLASS.
        QVERIFY(session.refreshAfterAdmin(10, false));
        QCOMPARE(session.classList()->count(), 1);
        QCOMPARE(session.classList()->at(0)->CLASS_NUM, 1000001);
        // A page that asks for the classes gets the list read for this user.
        const int reads = reloaded.count();
        // No reread happens, so the signal count stays at reads.
        QVERIFY(session.readClasses(false));
        QCOMPARE(reloaded.count(), reads);

        // The student made a teacher: the same sequence reads every class again.
        VERIFY_RUN(sdb.main(), "update G_USER set USER_ACCESS = 1 where USER_NUM = 1000011");
        // Only the database row changes. The refresh reads the user again, sees access 1 and
        // widens the list to both classes.
        QVERIFY(session.refreshAfterAdmin(10, false));
        QCOMPARE(session.classList()->count(), 2);
        // Nothing changed: nothing is read again.
        QVERIFY(session.refreshAfterAdmin(10, false));
        // Across the access change and the refresh with nothing changed, exactly one more reload
        // is seen: reads + 1.
        QCOMPARE(reloaded.count(), reads + 1);
    }

    void studentSeesOwnClassesOnly()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        VERIFY_RUN(sdb.main(), "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000001, 'Mine')");
        VERIFY_RUN(sdb.main(), "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000002, 'Other')");
        TAppSession session;
        session.attachDatabases();
        // User 1000050 has no G_USER row. With access 0 the filter comes from the in-memory
        // classes field alone, so of class 1 and the two inserted classes only 1000001 is read.
        session.currentUser()->userNum = 1000050;
        session.currentUser()->userAccess = 0;
        session.currentUser()->classes = {1000001};
        QVERIFY(session.readClasses(true));
        QCOMPARE(session.classList()->count(), 1);
        QCOMPARE(session.classList()->at(0)->CLASS_NUM, 1000001);
    }

    void coursesEmitEvenWhenLoaded()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        VERIFY_RUN(sdb.main(), "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (1000101, 'Harmony', 0, 2)");
        TAppSession session;
        session.attachDatabases();
        QSignalSpy spy(&session, &TAppSession::coursesReloaded);
        QVERIFY2(session.readCourses(false), qPrintable(session.result().fullText()));
        // The course is found because its APP_NUM matches the edition set by SessionDatabase.
        QVERIFY(session.courseList()->find(1000101));
        QVERIFY(session.readCourses(false));
        // Unlike classes, courses signal on every call: two unforced reads, the second of which
        // finds the list loaded, give two signals.
        QCOMPARE(spy.count(), 2);
    }

    void usersReadWithSelection()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        QVERIFY(addUser(sdb.main(), 1000001, "T1", 1, 1));
        QVERIFY(addUser(sdb.main(), 1000002, "S1", 0, 1));
        TAppSession session;
        session.attachDatabases();
        QSignalSpy spy(&session, &TAppSession::usersReloaded);
        // The selection number travels as the signal's argument.
        QVERIFY(session.readUsers(false, 1000002));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 1000002);
        // An unforced read of a loaded list emits nothing, so selection 5 never appears.
        QVERIFY(session.readUsers(false, 5));
        QCOMPARE(spy.count(), 1);
        // Traced over the two users: a last argument of 2 keeps only S1 (access 0), 1 keeps only
        // T1 (access 1), and 0 keeps both.
        QCOMPARE(values(session.userNames(true, false, 0, 2)), QVector<int>{1000002});
        QCOMPARE(values(session.userNames(true, false, 0, 1)), QVector<int>{1000001});
        QCOMPARE(session.userNames(true, false, 0, 0).size(), 2);
    }

    void restrictedQuestionStatements_data()
    {
        QTest::addColumn<QString>("packs");
        QTest::addColumn<QVector<int>>("syllabi");
        QTest::addColumn<QVector<int>>("courses");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QList<int>>("questions");
        // Without pack names nothing is restricted, even with a syllabus allowed, and the list
        // stays empty. With pack names the list holds only what the allowed syllabi and courses
        // bring in, and it can be empty while still restricted.
        QTest::newRow("no packs") << QString() << QVector<int>{15} << QVector<int>{} << false << QList<int>{};
        QTest::newRow("syllabi only") << "pack" << QVector<int>{15} << QVector<int>{} << true << QList<int>{500};
        QTest::newRow("courses only") << "pack" << QVector<int>{} << QVector<int>{1000101} << true << QList<int>{600};
        QTest::newRow("both") << "pack" << QVector<int>{15} << QVector<int>{1000101} << true << QList<int>{500, 600};
        QTest::newRow("packs but nothing allowed") << "pack" << QVector<int>{} << QVector<int>{} << true << QList<int>{};
    }
    // Each row sets the cloud program's pack names and allowed syllabi and courses, then checks
    // the restriction flag and the question numbers that the session reads.
    void restrictedQuestionStatements()
    {
        QFETCH(QString, packs);
        QFETCH(QVector<int>, syllabi);
        QFETCH(QVector<int>, courses);
        QFETCH(bool, restricted);
        QFETCH(QList<int>, questions);
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        const QSqlDatabase db = sdb.main();
        // Of the two questions under one content level, only 500 appears in the expected lists;
        // 1000500 is never expected.
        VERIFY_RUN(db, "insert into L_CONTENT_QUESTION (LEVEL_DEF_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) values (150012, 1, 500)");
        VERIFY_RUN(db, "insert into L_CONTENT_QUESTION (LEVEL_DEF_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) values (150012, 2, 1000500)");
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (1000101, 'C', 0, 2)");
        // The course entry carries question 600, which the rows expect only when course 1000101 is
        // allowed.
        VERIFY_RUN(db, "insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE) values (1000101, 1, 4)");
        VERIFY_RUN(db, "insert into G_COURSE_ENTRY_QUESTION (COURSE_NUM, ENTRY_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) values (1000101, 1, 1, 600)");
        // The global cloud settings are copied first and restored right after the read, before any
        // check can end the function, so the following rows and tests see them unchanged.
        TCloudProgramInfo saved = TProgramSettings::instance()->cloudProgram;
        TCloudProgramInfo &cloud = TProgramSettings::instance()->cloudProgram;
        cloud.contentPackNames = packs;
        cloud.allowedSyllabi = syllabi;
        cloud.allowedCourses = courses;
        // With allowedTests emptied, only syllabi and courses feed the result.
        cloud.allowedTests.clear();
        TAppSession session;
        session.attachDatabases();
        const bool ok = session.readRestrictedQuestionNumbers();
        TProgramSettings::instance()->cloudProgram = saved;
        QVERIFY2(ok, qPrintable(session.result().fullText()));
        QCOMPARE(session.questionsRestricted(), restricted);
        QCOMPARE(session.restrictedQuestionNumbers(), questions);
    }
};
VELNOR_TEST_CLASS(SessionReadTest);

// Checks what a save signals, and what stays in the lists and the database when a save fails.
class SessionSaveTest : public QObject
{
    Q_OBJECT
private slots:
    void saveUsersReplacesCurrentUser()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        QVERIFY(addUser(sdb.main(), 1000001, "ME", 2, 1));
        TAppSession session;
        session.attachDatabases();
        QVERIFY(session.readUsers(true, 0));
        // The current user is a copy, not the list row, so the check below shows the save
        // replacing it with the saved row.
        TUser me = *session.userList().find(1000001);
        session.setCurrentUser(me, false, false);
        QVERIFY(session.saveUsers());  // nothing changed: nothing to do
        TUser *row = session.userList().find(1000001);
        row->firstName = "Changed";
        row->modified = true;
        QSignalSpy spy(&session, &TAppSession::currentUserChanged);
        QVERIFY2(session.saveUsers(), qPrintable(session.result().fullText()));
        QCOMPARE(spy.count(), 1);
        // The signal carries false for this save.
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QCOMPARE(session.currentUser()->firstName, QStringLiteral("Changed"));
        QCOMPARE(velnor::test::scalar(sdb.main(), "select FIRST_NAME from G_USER where USER_NUM = 1000001").toString(),
                 QStringLiteral("Changed"));
    }

    // A failed save must leave every mark in place, so the same list can be saved again once it is
    // mended.
    void failedUserSaveCanBeRetried()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        QVERIFY(addUser(sdb.main(), 1000001, "KEEP", 0, 1));
        QVERIFY(addUser(sdb.main(), 1000002, "DROP", 0, 1));
        TAppSession session;
        session.attachDatabases();
        QVERIFY(session.readUsers(true, 0));
        // The delete and the failing class link go into one save; when the link to 4242 fails, the
        // delete of 1000002 must not be applied either.
        session.userList().find(1000002)->deleted = true;
        TUser *keep = session.userList().find(1000001);
        keep->classes = {4242};  // no such class: the link fails
        keep->classesChanged = true;
        QVERIFY(!session.saveUsers());
        // Both rows remain in the list and in the table, and 1000002 keeps its deleted mark for
        // the retry.
        QCOMPARE(session.userList().count(), 2);
        QVERIFY(session.userList().find(1000002)->deleted);
        QCOMPARE(velnor::test::count(sdb.main(), "select count(*) from G_USER"), 2);
        // keep still points at the list row because the failed save removed nothing. With class 1
        // the retry succeeds, drops 1000002 from the list and the table, and writes one link row.
        keep->classes = {1};
        QVERIFY2(session.saveUsers(), qPrintable(session.result().fullText()));
        QCOMPARE(session.userList().count(), 1);
        QCOMPARE(velnor::test::count(sdb.main(), "select count(*) from G_USER"), 1);
        QCOMPARE(velnor::test::count(sdb.main(), "select count(*) from G_USER_CLASS where USER_NUM = 1000001"), 1);
    }

    void saveClassesSignalsCurrentClass()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        TAppSession session;
        session.attachDatabases();
        session.currentUser()->userAccess = 2;
        // With no user number, the refresh gives the session class 1 as its current class, the
        // same class edited below, so the save emits currentClassChanged once.
        QVERIFY(session.refreshAfterAdmin(10, false));
        QVERIFY(session.readClasses(true));
        TClass *c = session.classList()->find(1);
        c->PERC_UP = 77;
        c->modified = true;
        QSignalSpy spy(&session, &TAppSession::currentClassChanged);
        QVERIFY2(session.saveClasses(), qPrintable(session.result().fullText()));
        QCOMPARE(spy.count(), 1);
        // count() reads the first column, here the saved PERC_UP of 77.
        QCOMPARE(velnor::test::count(sdb.main(), "select PERC_UP from G_CLASS where CLASS_NUM = 1"), 77);
    }

    void failedClassSaveLeavesNothingHalfDone()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        TAppSession session;
        session.attachDatabases();
        session.currentUser()->userAccess = 2;
        QVERIFY(session.readClasses(true));
        // The new class is appended to the session's list, and the test does not delete it.
        auto *c = new TClass;
        c->CLASS_NUM = 1000001;
        c->CLASS_NAME = "Broken";
        c->syllabi = {15, 4242};  // no syllabus 4242: the link fails
        c->newRecord = true;
        session.classList()->append(c);
        QVERIFY(!session.saveClasses());
        // The failed save returns false and also leaves a failed result.
        QVERIFY(!session.result().isOk());
        // The class row is rolled back along with the failing syllabus link.
        QCOMPARE(velnor::test::count(sdb.main(), "select count(*) from G_CLASS where CLASS_NUM = 1000001"), 0);
        // The rolled-back class keeps the user's edit and its mark: mended, the next save writes it.
        QCOMPARE(session.classList()->find(1000001), c);
        QVERIFY(c->newRecord);
        c->syllabi = {15};
        QVERIFY2(session.saveClasses(), qPrintable(session.result().fullText()));
        QCOMPARE(velnor::test::count(sdb.main(), "select count(*) from G_CLASS where CLASS_NUM = 1000001"), 1);
        // With syllabus 15 alone, the retry writes the class and its single link.
        QCOMPARE(velnor::test::count(sdb.main(), "select count(*) from G_CLASS_SYLLABUS where CLASS_NUM = 1000001"), 1);
    }

    // A commit refused after every row was sent (the cloud's reply): every record keeps its marks
    // (deleted ones come back into the list) and the next save writes them all.
    void failedCommitKeepsEveryRecordMarked_data()
    {
        QTest::addColumn<bool>("users");
        QTest::newRow("users") << true;
        QTest::newRow("classes") << false;
    }
    void failedCommitKeepsEveryRecordMarked()
    {
        QFETCH(bool, users);
        // The session runs on a cloud connection, and the checks read the backing database through
        // server().
        velnor::test::CloudSessionDatabase cdb;
        QVERIFY2(cdb.ok(), qPrintable(cdb.error()));
        const QSqlDatabase server = cdb.server();
        const QString table = users ? QStringLiteral("G_USER") : QStringLiteral("G_CLASS");
        const QString key = users ? QStringLiteral("USER_NUM") : QStringLiteral("CLASS_NUM");
        // Two rows go onto the server: 1000001 to edit and 1000002 to delete. 1000003 is added
        // only in the session.
        if (users) {
            QVERIFY(addUser(server, 1000001, "EDIT", 0, 1));
            QVERIFY(addUser(server, 1000002, "DROP", 0, 1));
        } else {
            VERIFY_RUN(server, "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000001, 'Edit')");
            VERIFY_RUN(server, "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000002, 'Drop')");
        }
        TAppSession session;
        session.attachDatabases();
        QVERIFY(session.isCloudDatabase());
        // Access 3 is set before reading, so the read is not narrowed.
        session.currentUser()->userAccess = 3;
        if (users) {
            QVERIFY2(session.readUsers(true, 0), qPrintable(session.result().fullText()));
            TUser *edit = session.userList().find(1000001);
            QVERIFY(edit);
            edit->firstName = "Edited";
            edit->modified = true;
            session.userList().find(1000002)->deleted = true;
            // newUser returns an owning pointer, and release hands the record to the list.
            std::unique_ptr<TUser> added = TUser::newUser(1000003, 1);
            added->loginName = "ADDED";
            session.userList().append(added.release());
        } else {
            QVERIFY2(session.readClasses(true), qPrintable(session.result().fullText()));
            TClass *edit = session.classList()->find(1000001);
            QVERIFY(edit);
            edit->CLASS_NAME = "Edited";
            edit->modified = true;
            session.classList()->find(1000002)->deleted = true;
            auto *added = new TClass;
            added->CLASS_NUM = 1000003;
            added->CLASS_NAME = "Added";
            added->newRecord = true;
            session.classList()->append(added);
        }
        // The count includes the added record, so a successful save ends with one fewer, the
        // deleted one.
        const int countBefore = users ? session.userList().count() : session.classList()->count();
        const auto rows = [&](const QString &where) {
            return velnor::test::count(server, QStringLiteral("select count(*) from %1 where %2").arg(table, where));
        };
        // Only the two server rows exist in this range before the save.
        QCOMPARE(rows(key + " >= 1000001"), 2);

        // After one refused commit, the retry below succeeds.
        cdb.cloud.service.refuseTransactions = 1;
        QVERIFY(users ? !session.saveUsers() : !session.saveClasses());
        // The failure text must contain the service's refusal text, which shows the save got as
        // far as the commit.
        QVERIFY2(session.result().fullText().contains(velnor::test::TunnelService::refusedCommitText()),
                 qPrintable(session.result().fullText()));
        // Nothing reached the server: there are still two rows, the list count is unchanged, and
        // every record keeps its mark.
        QCOMPARE(rows(key + " >= 1000001"), 2);
        if (users) {
            QCOMPARE(session.userList().count(), countBefore);
            QVERIFY(session.userList().find(1000001)->modified);
            QVERIFY(session.userList().find(1000002)->deleted);
            QVERIFY(session.userList().find(1000003)->newRecord);
        } else {
            QCOMPARE(session.classList()->count(), countBefore);
            QVERIFY(session.classList()->find(1000001)->modified);
            QVERIFY(session.classList()->find(1000002)->deleted);
            QVERIFY(session.classList()->find(1000003)->newRecord);
        }

        // The retry writes all three changes: the edit, the delete and the insert.
        QVERIFY2(users ? session.saveUsers() : session.saveClasses(), qPrintable(session.result().fullText()));
        const QString nameColumn = users ? QStringLiteral("FIRST_NAME") : QStringLiteral("CLASS_NAME");
        QCOMPARE(velnor::test::scalar(server, QStringLiteral("select %1 from %2 where %3 = 1000001").arg(nameColumn, table, key))
                     .toString(),
                 QStringLiteral("Edited"));
        QCOMPARE(rows(key + " = 1000002"), 0);
        QCOMPARE(rows(key + " = 1000003"), 1);
        QCOMPARE(users ? session.userList().count() : session.classList()->count(), countBefore - 1);
        // After a successful save no record in the list is marked as changed.
        QVERIFY(users ? !session.userList().anyChanged() : !session.classList()->anyChanged());
    }
};
VELNOR_TEST_CLASS(SessionSaveTest);

// Checks the current user and class after a refresh, access by security level, the last folder and
// country codes.
class SessionUserClassTest : public QObject
{
    Q_OBJECT
private slots:
    void noUserGetsSingleUserDefaults()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        // This second scope sits inside the one held by SessionDatabase and supplies the
        // single-user settings read below.
        velnor::test::SettingsScope settings;
        settings->userSingleVoice = 1;
        settings->userSingleShowCorrect = false;
        TAppSession session;
        session.attachDatabases();
        // With no user number set, the refresh builds the user from the single-user settings:
        // access 3, class 1, voice 1, and both screens off. Class 1 then gives syllabus 15.
        QVERIFY2(session.refreshAfterAdmin(10, false), qPrintable(session.result().fullText()));
        QCOMPARE(session.currentUser()->userAccess, 3);
        QCOMPARE(session.currentUser()->classNum, 1);
        QCOMPARE(session.currentUser()->voiceType, 1);
        QVERIFY(!session.currentUser()->showCorrectFeedback);
        QVERIFY(!session.currentUser()->showFirstLoginScreen);
        QCOMPARE(session.currentClass()->CLASS_NUM, 1);
        QCOMPARE(session.currentSyllabusNumber(), 15);
    }

    void deletedClassFallsBackToDefault()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        // Class 4242 does not exist.
        QVERIFY(addUser(sdb.main(), 1000001, "LOST", 0, 4242));
        TAppSession session;
        session.attachDatabases();
        session.currentUser()->userNum = 1000001;
        QSignalSpy users(&session, &TAppSession::usersReloaded);
        // With true, the user list is read again and signalled once with -1. The missing class
        // falls back to class 1, and the result stays OK, so the fallback is not treated as an
        // error.
        QVERIFY2(session.refreshAfterAdmin(10, true), qPrintable(session.result().fullText()));
        QCOMPARE(users.count(), 1);
        QCOMPARE(users.at(0).at(0).toInt(), -1);
        QCOMPARE(session.currentUser()->loginName, QStringLiteral("LOST"));
        QCOMPARE(session.currentUser()->classNum, 1);
        QCOMPARE(session.currentClass()->CLASS_NUM, 1);
        QVERIFY(session.result().isOk());
    }

    void classFollowsUser()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        // The class names syllabus 3, so the current syllabus number follows the class rather than
        // the 15 of class 1.
        VERIFY_RUN(sdb.main(), "insert into G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM) values (1000001, 'Choir', 3)");
        QVERIFY(addUser(sdb.main(), 1000001, "SINGER", 0, 1000001));
        TAppSession session;
        session.attachDatabases();
        session.currentUser()->userNum = 1000001;
        QVERIFY(session.refreshAfterAdmin(10, false));
        QCOMPARE(session.currentClass()->CLASS_NAME, QStringLiteral("Choir"));
        QCOMPARE(session.currentSyllabusNumber(), 3);
        // Language change on a local database only compares the classes.
        QVERIFY(session.refreshAfterAdmin(16, true));
        QCOMPARE(session.currentClass()->CLASS_NUM, 1000001);
    }

    void accessBySecurityLevel_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<int>("userNum");
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("student");
        QTest::addColumn<bool>("admin");
        // Levels 0 and 1 grant access 2 with nobody logged in, and level 3 counts the user as
        // logged in. At level 2 the user decides: access 0 is a student, 1 is neither, 2 passes
        // hasAccess(2), and user number 0 is nobody.
        QTest::newRow("0 anyone") << 0 << 5 << 0 << false << false << true;
        QTest::newRow("1 anyone") << 1 << 5 << 0 << false << false << true;
        QTest::newRow("3 auto user") << 3 << 5 << 0 << true << false << true;
        QTest::newRow("2 student") << 2 << 5 << 0 << true << true << false;
        QTest::newRow("2 teacher") << 2 << 5 << 1 << true << false << false;
        QTest::newRow("2 administrator") << 2 << 5 << 2 << true << false << true;
        QTest::newRow("2 nobody") << 2 << 0 << 0 << false << false << false;
    }
    void accessBySecurityLevel()
    {
        QFETCH(int, security);
        QFETCH(int, userNum);
        QFETCH(int, access);
        QFETCH(bool, loggedIn);
        QFETCH(bool, student);
        QFETCH(bool, admin);
        velnor::test::SettingsScope settings;
        settings->securityLevel = security;
        // No database is attached; the answers come from the settings and the in-memory user
        // alone.
        TAppSession session;
        session.currentUser()->userNum = userNum;
        session.currentUser()->userAccess = access;
        QCOMPARE(session.isUserLoggedIn(), loggedIn);
        QCOMPARE(session.isStudentLoggedIn(), student);
        QCOMPARE(session.hasAccess(2), admin);
    }

    void lastFolderFallsBackToDocuments()
    {
        TAppSession session(false);
        // The folder does not exist, so lastFolder returns some other folder, and the same one on
        // a second call.
        session.setLastFolder("/no/such/folder/anywhere");
        const QString folder = session.lastFolder();
        QVERIFY(folder != "/no/such/folder/anywhere");
        QCOMPARE(session.lastFolder(), folder);
    }

    void countryCodeNeverFromCLocale()
    {
        // The C locale has no country of its own, so the default code is returned; other locales
        // give their own country's code.
        QCOMPARE(TCountry::countryCodeOf(QLocale(QLocale::C)), TCountry::defaultCountryCode());
        QCOMPARE(TCountry::countryCodeOf(QLocale("en_GB")), QStringLiteral("GB"));
        QCOMPARE(TCountry::countryCodeOf(QLocale("de_CH")), QStringLiteral("CH"));
        // Text with a quote and a semicolon, or with a trailing newline, is refused. A lower-case
        // code is accepted and stored in upper case, as the C locale check then shows.
        QVERIFY(!TCountry::setDefaultCountryCode("x'; drop"));
        QVERIFY(!TCountry::setDefaultCountryCode("NZ\n"));
        QVERIFY(!TCountry::setDefaultCountryCode(QString::fromUtf8("\xc3\x9c\xc3\x9c")));
        QVERIFY(TCountry::setDefaultCountryCode("nz"));
        QCOMPARE(TCountry::countryCodeOf(QLocale(QLocale::C)), QStringLiteral("NZ"));
        // The default is left at US for the tests that follow.
        TCountry::setDefaultCountryCode("US");
    }
};
VELNOR_TEST_CLASS(SessionUserClassTest);

class SessionCurriculumTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the test functions, so every session built below has a topic manager that
    // TTopicManager::of can find.
    void initTestCase() { TTopicManager::installInSession(); }

    void newCourseLinksClassesUnlessLessonSet()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        VERIFY_RUN(sdb.main(), "insert into G_CLASS (CLASS_NUM, CLASS_NAME) values (1000001, 'B')");
        TAppSession session;
        session.attachDatabases();
        // Access 2 lets the class read return both classes, which the new course then links.
        session.currentUser()->userAccess = 2;
        QVERIFY(session.readClasses(true));
        int number = 0;
        // A course of type 0 is linked to every class read (1 and 1000001), marked new with
        // classesChanged, and takes APP_NUM 2 from the edition set by SessionDatabase.
        QVERIFY2(session.newCourse(0, "Course", number), qPrintable(session.result().fullText()));
        TCourse *course = session.courseList()->find(number);
        QVERIFY(course && course->newRecord && course->classesChanged);
        QCOMPARE(course->classNumbers.size(), 2);
        QCOMPARE(course->APP_NUM, 2);
        // With type 2, no class is linked and classesChanged stays false.
        QVERIFY(session.newCourse(2, "Lessons", number));
        course = session.courseList()->find(number);
        QVERIFY(course->classNumbers.isEmpty());
        QVERIFY(!course->classesChanged);
    }

    void syllabiAndChordNames()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        // Symbol 7 is enabled for drill options 15. The test chords use symbols 7 and 8 for one
        // chord and 9 for the other.
        VERIFY_RUN(sdb.main(), "insert into G_DRILL_CHORD_SYMBOL (DRILL_OPTIONS_NUM, SYMBOL_NUM, ENABLED) values (15, 7, 1)");
        // The chords go into the shared chord list, so they are cleared right after the read,
        // before any check can end the function.
        TChordList &chords = TChordList::instance()->chords;
        auto *chord = new TChord;
        chord->CHORD_NUM = 900001;
        chord->symbols.append(new TChordSymbol(900001, 7, QStringLiteral("maj7")));
        chord->symbols.append(new TChordSymbol(900001, 8, QStringLiteral("M7")));
        chords.append(chord);
        auto *silent = new TChord;
        silent->CHORD_NUM = 900002;
        silent->symbols.append(new TChordSymbol(900002, 9, QStringLiteral("dim")));
        chords.append(silent);

        TAppSession session;
        session.attachDatabases();
        TTaskResult result;
        // The topics are loaded before the syllabi are read.
        VERIFY_OK(result, TTopicManager::of(session)->load(result, sdb.main(), 2));
        QSignalSpy syllabi(&session, &TAppSession::syllabiReloaded);
        QSignalSpy chordSpy(&session, &TAppSession::chordsChanged);
        const bool ok = session.readSyllabi(true);
        chords.clear();
        QVERIFY2(ok, qPrintable(session.result().fullText()));
        QCOMPARE(syllabi.count(), 1);
        QCOMPARE(chordSpy.count(), 1);
        QVERIFY(session.syllabusList()->find(15));
        // Each chord is named by its enabled symbol: 900001 gets maj7, while 900002, whose only
        // symbol is not enabled, gets no entry.
        QCOMPARE(session.chordNames().value(900001), QStringLiteral("maj7"));
        QVERIFY(!session.chordNames().contains(900002));
        // A second unforced read finds the syllabi loaded and emits nothing.
        QVERIFY(session.readSyllabi(false));
        QCOMPARE(syllabi.count(), 1);

        // Syllabi offered for classes: the classes' own, or all available when none of them is.
        session.currentUser()->userAccess = 2;
        QVERIFY(session.readClasses(true));
        // Class 1 has syllabus 15, so the list is just that. Class 4242 does not exist and gives
        // every syllabus available for the session's country.
        const TIntTextList forDefault = session.syllabiForClasses({1}, 0);
        QCOMPARE(values(forDefault), QVector<int>{15});
        QCOMPARE(values(session.syllabiForClasses({4242}, 0)), values(session.syllabusList()->availableSyllabi(session.countryCode(), 0, 0, false)));
    }

    void topicOperationsEmit()
    {
        SessionDatabase sdb;
        QVERIFY(sdb.ok());
        TAppSession session;
        session.attachDatabases();
        TTaskResult result;
        // The topic operations need the topics and syllabi loaded first.
        VERIFY_OK(result, TTopicManager::of(session)->load(result, sdb.main(), 2));
        QVERIFY(session.readSyllabi(true));
        QSignalSpy spy(&session, &TAppSession::topicsReloaded);
        int topic = 0;
        QVERIFY2(session.newTopic(2, 5, topic), qPrintable(session.result().fullText()));
        // A new topic gets a number of at least 1000000, index 100 in its group, and a link to
        // L_CONTROLLER.
        QVERIFY(topic >= 1000000);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(velnor::test::count(sdb.main(), QString("select TOPIC_INDEX from G_TOPIC_GROUPS where TOPIC_NUM = %1").arg(topic)), 100);
        QCOMPARE(velnor::test::count(sdb.main(), QString("select count(*) from G_TOPIC_LINK where TOPIC_NUM = %1 and LINK_TABLE_NAME = 'L_CONTROLLER'").arg(topic)), 1);
        // Each operation that succeeds emits topicsReloaded once.
        QVERIFY(session.moveTopicToGroup(topic, 2, 5, 1));
        QCOMPARE(velnor::test::count(sdb.main(), QString("select GROUP_NUM from G_TOPIC_GROUPS where TOPIC_NUM = %1").arg(topic)), 1);
        QVERIFY(session.swapTopicGroups(2, 1, 1));
        QCOMPARE(velnor::test::count(sdb.main(), "select GROUP_INDEX from G_GROUPS where APP_NUM = 2 and GROUP_NUM = 1"), 2);
        QVERIFY(session.swapTopicsInGroup(2, 1, 114, 1));
        QCOMPARE(velnor::test::count(sdb.main(), "select TOPIC_INDEX from G_TOPIC_GROUPS where APP_NUM = 2 and TOPIC_NUM = 114"), 20);
        // A supplied topic, or one that a syllabus uses, is refused and nothing changes.
        QVERIFY(!session.deleteTopics(2, 1, {114}));
        // The refusal is reported through this result code.
        QCOMPARE(session.result().code, 16);
        QVERIFY(session.deleteTopics(2, 1, {topic}));
        QCOMPARE(velnor::test::count(sdb.main(), QString("select count(*) from G_TOPICS where TOPIC_NUM = %1").arg(topic)), 0);
        session.resortTopics();
        // Six signals: the new topic, the move, the two swaps, the successful delete and the
        // resort. The refused delete emits none.
        QCOMPARE(spy.count(), 6);
    }
};
VELNOR_TEST_CLASS(SessionCurriculumTest);

#include "tst_appsession.moc"
