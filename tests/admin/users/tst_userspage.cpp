// The users page driven through its own controls on the real database: the class filter, editing and
// its refusals, new and deleted users, several users at once, the offer of full security, the student
// CSV export and import through the preview dialog, and clearing results.
#include "../classes/classworld.h"
#include "admin/users/edituser.h"
#include "admin/users/userimportoptionsform.h"
#include "admin/users/userspage.h"
#include "database/database.h"
#include "database/dbconstants.h"
#include "records/usercsv.h"
#include "support/clickbutton.h"
#include "support/dbfaults.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttablewidget.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using velnor::test::ClassWorld;
using velnor::test::DatabaseFaults;
using velnor::test::MessageBoxScript;

namespace {
// Looks up the page factory registered under ADMIN_USER and builds the page on the world's
// session. The result is empty when no factory is found or the built widget is not a
// TAdminUsersPage, so callers must check it. The page is sized and shown so that checks such as
// isVisible on its messages can hold, since a child of a hidden window is never visible.
std::unique_ptr<TAdminUsersPage> openUsers(ClassWorld &world)
{
    TAdminPageFactory *factory = TAdminPageFactory::find(ADMIN_USER);
    auto *page = factory ? qobject_cast<TAdminUsersPage *>(factory->create(world.session.get(), nullptr)) : nullptr;
    if (page) {
        page->resize(1000, 700);
        page->show();
    }
    return std::unique_ptr<TAdminUsersPage>(page);
}

// Leaves exactly the given users selected, rows and all. Each setCurrentCell also moves the
// current row, so the last number given ends up current: {50, 51} leaves 51 current. The tests
// below rely on the page saving the user it leaves when the current row changes, and on it
// refusing that move when the edit is invalid.
void selectUsers(TAdminUsersPage &page, const QList<int> &users)
{
    page.userList->clearSelection();
    for (int number : users)
        page.userList->setCurrentCell(page.userList->rowOfValue(number, 0), 0,
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Finds an editor field by object name anywhere under editUser. It returns null when no such child
// exists, so a renamed field shows up as a crash in the test that uses it.
QLineEdit *field(TAdminUsersPage &page, const char *name)
{
    return page.editUser->findChild<QLineEdit *>(QLatin1String(name));
}

// Reads one column of one G_USER row straight from the database, bypassing the session's cached
// list, so it shows what a save really stored. The column and number are spliced into the SQL
// text, so only literal column names belong here. Numeric columns come back as text and are
// converted by the caller, as USER_ACCESS is.
QString userColumn(const ClassWorld &world, const QString &column, int user)
{
    return velnor::test::scalar(world.rows(), QStringLiteral("select %1 from G_USER where USER_NUM = %2").arg(column).arg(user))
        .toString();
}

// Takes the addresses the desktop is asked to open, as a desktop with a program for them would.
class OpenedAddresses : public QObject
{
    Q_OBJECT
public:
    // Registers this object as the handler for the scheme. QDesktopServices::openUrl then calls
    // the slot named "open" instead of the platform, so the slot's name must stay as given in the
    // string.
    explicit OpenedAddresses(const QString &scheme) : m_scheme(scheme) { QDesktopServices::setUrlHandler(scheme, this, "open"); }
    // Unregisters the scheme so later tests fall back to the platform's own handling, which is
    // what the no-program case below depends on.
    ~OpenedAddresses() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    // Every address handed over, in the order openUrl was called.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }

private:
    // Kept only so the destructor can unregister the same scheme.
    QString m_scheme;
};

// The address of the explanation's "Download sample" link.
QString sampleAddress(const QString &explanation)
{
    return QRegularExpression("<a href=\"([^\"]+)\">Download sample</a>").match(explanation).captured(1);
}

// The users page's import reads this text.
bool writeImportFile(TAdminUsersPage &page, const QTemporaryDir &dir, const QByteArray &text)
{
    // Pointing importFileName at the written file lets the page's import run without asking for a
    // file.
    page.importFileName = dir.filePath("import.csv");
    // The QFile closes when it goes out of scope on return, so the text is flushed before the
    // import opens it.
    QFile file(page.importFileName);
    // Fails when the file cannot be created or the write comes up short, so a test never imports a
    // truncated file.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Accepts the import's preview dialog once it shows; the message boxes before it are left to a script.
velnor::test::MessageBoxAnswerer acceptImportDialog(bool *seen)
{
    // Matches only the preview form, so the message boxes before and after it stay with a
    // MessageBoxScript. On a match it records the sighting and clicks Import. The flag is written
    // through the pointer when the dialog shows, so it must outlive the returned answerer, which
    // the callers keep on their own stack.
    return velnor::test::MessageBoxAnswerer([](QWidget *w) { return qobject_cast<TUserImportOptionsForm *>(w) != nullptr; },
                                            [seen](QWidget *w) {
                                                *seen = true;
                                                qobject_cast<TUserImportOptionsForm *>(w)->btnImport->click();
                                            });
}
} // namespace

// Each test builds its own ClassWorld, so every test starts from the same users and classes. From
// the counts below, class 1 holds one user, class 2 holds two (51 and 52), and all classes hold
// three (50, 51 and 52).
class UsersPageTest : public QObject
{
    Q_OBJECT
private slots:
    // The page opens on class 1. Picking class 2 lists its two members, and showing all classes
    // lists all three.
    void filterListsClassMembers()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openUsers(world);
        QVERIFY(page);
        QCOMPARE(TAdminPageFactory::find(ADMIN_USER)->key, QStringLiteral("user"));
        QCOMPARE(page->userClassFilter->currentValue(0), 1);
        QCOMPARE(page->labelUserList->text(), QStringLiteral("Default Class Users"));
        QCOMPARE(page->userList->rowCount(), 1);
        page->classSelected(2, false);
        QCOMPARE(page->userList->rowCount(), 2);
        QCOMPARE(page->labelUserList->text(), QStringLiteral("Brass Users"));
        QVERIFY(page->userList->rowOfValue(51, 0) >= 0);
        page->actionShowUsersAllClasses->trigger();
        QCOMPARE(page->userList->rowCount(), 3);
        QCOMPARE(page->labelUserList->text(), QStringLiteral("All Users"));
        // With true as its second argument, classSelected leaves the whole page disabled. The
        // screenshot is taken in that state.
        page->classSelected(2, true);
        QVERIFY(!page->isEnabled());
        velnor::test::saveShot(page.get(), QStringLiteral("users_page.png"));
    }

    // Edits save when the selection moves to another user. An invalid edit keeps the selection
    // where it was.
    void editSaveAndRefusals()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openUsers(world);
        page->classSelected(2, false);
        selectUsers(*page, {51});
        QCOMPARE(field(*page, "leLoginName")->text(), QStringLiteral("ANNA"));
        // userRenamed is counted before any save, which shows that the page emits it while the
        // name is still being typed.
        QSignalSpy renamed(world.session.get(), &TAppSession::userRenamed);
        field(*page, "leFirstName")->selectAll();
        QTest::keyClicks(field(*page, "leFirstName"), QStringLiteral("Annie"));
        QVERIFY(renamed.count() > 0);
        {
            MessageBoxScript boxes;
            selectUsers(*page, {52});
            // The move to user 52 is what saves user 51's first name, and a valid edit raises no
            // box.
            QCOMPARE(boxes.count(), 0);
        }
        // The stored name is upper-case even though "Annie" was typed.
        QCOMPARE(userColumn(world, "FIRST_NAME", 51), QStringLiteral("ANNIE"));

        // An empty login name is refused; the list returns to the user, who keeps what was typed.
        field(*page, "leLoginName")->clear();
        {
            MessageBoxScript boxes;
            selectUsers(*page, {51});
            QCOMPARE(boxes.count(), 1);
        }
        // The return to user 52 happens after the refusal box, so the check waits for the event
        // loop instead of reading the list at once.
        QTRY_COMPARE(page->userList->currentValue(), 52);
        QCOMPARE(field(*page, "leLoginName")->text(), QString());
        // Neither the database nor the session's list takes the empty name.
        QCOMPARE(userColumn(world, "LOGIN_NAME", 52), QStringLiteral("BEN"));
        QCOMPARE(world.session->userList().find(52)->loginName, QStringLiteral("BEN"));
    }

    // An older database may hold login names that differ only in letter case: the page names them to
    // the administrator until each user has a name of their own (the one being edited is refused a
    // save until then).
    void sharedNamesAreNamed()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Without the unique login index, the database accepts a login that differs only in letter
        // case from an existing one. The message below shows user 50's login and 'Tutor' as such a
        // pair.
        VERIFY_RUN(world.rows(), "DROP INDEX IX_G_USER_LOGIN_UNIQUE");
        VERIFY_RUN(world.rows(), "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, USER_ACCESS, FIRST_NAME, LAST_NAME, "
                                 "PASS_WORD) values (53, 'Tutor', 2, 0, 'TOM', 'TUTOR', 'stored')");
        VERIFY_RUN(world.rows(), "insert into G_USER_CLASS (USER_NUM, CLASS_NUM) values (53, 2)");
        // The session's user list is read again so the page, opened next, sees user 53.
        QVERIFY(world.session->readUsers(true, 0));
        auto page = openUsers(world);
        QVERIFY(page->sharedNamesMessage->isVisible());
        QVERIFY2(page->sharedNamesMessage->text().contains("TUTOR / Tutor"), qPrintable(page->sharedNamesMessage->text()));
        velnor::test::saveShot(page.get(), QStringLiteral("users_page_shared_names.png"));

        // User 50, one of the pair, is current when the page opens.
        QCOMPARE(page->currentUserNum(), 50);
        field(*page, "leLoginName")->selectAll();
        QTest::keyClicks(field(*page, "leLoginName"), QStringLiteral("TEACHER"));
        {
            MessageBoxScript boxes;
            // Once the login is unique, the save goes through without a box, and the shared-names
            // message hides because no pair is left.
            QVERIFY(page->validateAndSave());
            QCOMPARE(boxes.count(), 0);
        }
        QCOMPARE(userColumn(world, "LOGIN_NAME", 50), QStringLiteral("TEACHER"));
        QVERIFY(!page->sharedNamesMessage->isVisible());
    }

    // A refused write keeps the edit on screen and in the record for the next save.
    void failedSaveKeepsEdits()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openUsers(world);
        page->classSelected(2, false);
        selectUsers(*page, {51});
        field(*page, "leLastName")->setText(QStringLiteral("Baker"));
        // Fault injection on the world's connection. Turning failWrites on for G_USER makes writes
        // to that table fail until it is turned off.
        DatabaseFaults faults(world.rows());
        VERIFY_FAULT(faults, failWrites("G_USER", true));
        {
            MessageBoxScript boxes;
            QVERIFY(!page->validateAndSave());
            // A failed save returns false and shows exactly this text.
            QCOMPARE(boxes.texts().value(0), QStringLiteral("We couldn't modify user details."));
        }
        QCOMPARE(field(*page, "leLastName")->text(), QStringLiteral("Baker"));
        VERIFY_FAULT(faults, failWrites("G_USER", false));
        // The same pending edit, still in the field and the record, saves once writes work again.
        // It is stored upper-cased.
        QVERIFY(page->validateAndSave());
        QCOMPARE(userColumn(world, "LAST_NAME", 51), QStringLiteral("BAKER"));
    }

    void newAndDeletedUsers()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Making user 50 the session's own user is what turns the selection of 50 and 51 into a
        // delete that includes yourself.
        world.session->currentUser()->userNum = 50;
        auto page = openUsers(world);
        page->actionShowUsersAllClasses->trigger();
        page->classSelected(2, false);
        page->actionShowUsersCurrentClass->trigger();
        // The class filter kept the class picked while all classes were shown, so returning to the
        // current class lists class 2.
        QCOMPARE(page->userClassFilter->currentValue(0), 2);
        velnor::test::clickButton(page->btnNewUser);
        // The new user gets a number above every existing one and the placeholder login. It is
        // filed in the filtered class, 2.
        const int created = page->currentUserNum();
        QVERIFY(created > 52);
        QCOMPARE(field(*page, "leLoginName")->text(), QStringLiteral(" < NEW USER > "));
        QCOMPARE(world.session->userList().find(created)->classNum, 2);

        // Deleting: never yourself; a refused write leaves the user; then the delete goes through.
        // The new user is not stored until a save; reading the users again drops it.
        QVERIFY(world.session->readUsers(true, 51));
        page->actionShowUsersAllClasses->trigger();
        // 50 is the current user, so this selection must be refused as a whole.
        selectUsers(*page, {50, 51});
        {
            MessageBoxScript boxes;
            velnor::test::clickButton(page->btnDeleteUser);
            QVERIFY(boxes.texts().value(0).startsWith(QStringLiteral("You have selected multiple users to delete, including yourself.")));
        }
        selectUsers(*page, {51});
        DatabaseFaults faults(world.rows());
        VERIFY_FAULT(faults, failWrites("G_USER", true));
        {
            // Yes answers the delete question and Ok answers the failure report, so two boxes are
            // expected.
            MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Ok});
            velnor::test::clickButton(page->btnDeleteUser);
            QCOMPARE(boxes.count(), 2);
            QCOMPARE(boxes.texts().last(), QStringLiteral("We couldn't modify user details."));
        }
        // After the failed write, the user is neither marked deleted in the session nor taken out
        // of the list.
        QVERIFY(!world.session->userList().find(51)->deleted);
        QVERIFY(page->userList->rowOfValue(51, 0) >= 0);
        VERIFY_FAULT(faults, failWrites("G_USER", false));
        {
            // With writes working, a single Yes deletes the row from G_USER and drops it from the
            // list.
            MessageBoxScript boxes({QMessageBox::Yes});
            velnor::test::clickButton(page->btnDeleteUser);
            QVERIFY(boxes.texts().value(0).startsWith(QStringLiteral("Are you sure you wish to delete user '")));
        }
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_USER where USER_NUM = 51"), 0);
        QCOMPARE(page->userList->rowOfValue(51, 0), -1);
    }

    void severalUsersAtOnce()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openUsers(world);
        page->classSelected(2, false);
        selectUsers(*page, {51, 52});
        QCOMPARE(page->selectedUserNums().size(), 2);
        // With two users selected, New is disabled and the delete tooltip turns plural.
        QVERIFY(!page->btnNewUser->isEnabled());
        QCOMPARE(page->btnDeleteUser->toolTip(), QStringLiteral("Delete Users"));
        // The partial state is what the box shows when the selected users differ, so it must write
        // nothing.
        page->on_editUser_mustChangePasswordStateChanged(Qt::PartiallyChecked);
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_USER where MUST_CHANGE_PASSWORD = 1"), 0);
        page->on_editUser_mustChangePasswordStateChanged(Qt::Checked);
        // Checked writes the flag to both selected users and to no one else, since no row had it
        // before.
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_USER where MUST_CHANGE_PASSWORD = 1"), 2);
    }

    // Clearing every result of the selected users: one question naming the count (or the one user as the
    // list shows them), all or none.
    void clearResultsOfSeveralUsers()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openUsers(world);
        page->classSelected(2, false);
        selectUsers(*page, {51, 52});
        // Counts how often the session announces cleared results, so the check below can show one
        // announcement for the whole batch rather than one per user.
        QSignalSpy cleared(world.session.get(), &TAppSession::someResultsCleared);
        {
            MessageBoxScript boxes({QMessageBox::Yes});
            page->actionResClearUserAllPrac->trigger();
            // With several users, the question gives their count and reads "all of the". With one
            // user, below, it names the user as the list does and reads "all the".
            QCOMPARE(boxes.texts().value(0),
                     QStringLiteral("Are you sure you wish to clear all of the PRACTICE results for 2 users?"));
        }
        QCOMPARE(cleared.count(), 1);
        // No clears nothing.
        selectUsers(*page, {51});
        const QList<QPair<QAction *, QString>> kinds{{page->actionResClearUserAllPrac, QStringLiteral("PRACTICE")},
                                                    {page->actionResClearUserAllTests, QStringLiteral("TEST")},
                                                    {page->actionResClearUserAllCourses, QStringLiteral("COURSE")}};
        // Each kind is answered No. The question is asked, but nothing is cleared, so the signal
        // count stays at 1.
        for (const auto &kind : kinds) {
            MessageBoxScript boxes({QMessageBox::No});
            kind.first->trigger();
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Are you sure you wish to clear all the %1 results for "
                                                               "user 'ABLE, ANNA (ANNA)'?")
                                                    .arg(kind.second)});
        }
        QCOMPARE(cleared.count(), 1);
        MessageBoxScript none;
        // A script with no answers given, because this path ends in a notice rather than a
        // question.
        page->actionResClearUserSelectedTests->trigger();
        QCOMPARE(none.texts().value(0), QStringLiteral("This student has no test results!"));
    }

    // Clearing all of one kind of result of the selected users: once it reports success, their rows
    // are gone for every connection (the clearing is committed), and the others' rows stay.
    void clearAllRemovesTheRows_data()
    {
        // A plain table name is counted by USER_NUM. "TABLE:COLUMN" counts a user's G_COURSE_USER
        // runs whose COLUMN is not null or, for G_COURSE_RESULT, the results of those runs. That
        // separates test runs from course runs kept in the same tables.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("tables");
        QTest::newRow("practice") << "actionResClearUserAllPrac" << QStringList{"G_STATS"};
        QTest::newRow("tests") << "actionResClearUserAllTests"
                               << QStringList{"G_COURSE_USER:TEST_NUM", "G_COURSE_RESULT:TEST_NUM"};
        QTest::newRow("courses") << "actionResClearUserAllCourses"
                                 << QStringList{"G_COURSE_USER:COURSE_NUM", "G_COURSE_RESULT:COURSE_NUM"};
    }
    void clearAllRemovesTheRows()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, tables);
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const QSqlDatabase db = world.rows();
        // One course of type 0 and one of type 1, which the runs below refer to through COURSE_NUM
        // and TEST_NUM.
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (1000001, 'Scales', 0, 2)");
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values (1000002, 'Keys test', 1, 2)");
        // Each of the three users has practice, a test run and a course run, each run with a result.
        for (int user : {50, 51, 52}) {
            VERIFY_RUN(db, QString("insert into G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED) "
                                   "values (157101, %1, '2026-03-02', 4)").arg(user));
            // Run numbers are 2000 plus the user for test runs and 3000 plus the user for course
            // runs. User 51 gets runs 2051 and 3051, so no two runs collide.
            VERIFY_RUN(db, QString("insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, TEST_NUM) "
                                   "values (%1, %2, 1000002)").arg(2000 + user).arg(user));
            VERIFY_RUN(db, QString("insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM) "
                                   "values (%1, %2, 1000001)").arg(3000 + user).arg(user));
            // One result per run, so each spec in the table counts exactly 1 per user before
            // clearing.
            for (int run : {2000 + user, 3000 + user})
                VERIFY_RUN(db, QString("insert into G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, "
                                       "ENTRY_ATTEMPT_NUM, DRILL_ATTEMPTED) values (%1, 1, 1, 1, 3)").arg(run));
        }
        // What another connection sees: only what was committed.
        const QString other = QStringLiteral("usersPageOtherConnection");
        {
            // A second connection by name to the same database file. A password is passed only
            // when a server host is set. The block ends the local handle while the named
            // connection stays registered for rowsOf.
            QSqlDatabase reader = TDatabase::addFirebirdConnection(other, TDatabase::serverHost(), world.db.tdb.path(),
                                                                   firebirdUser, TDatabase::serverHost().isEmpty()
                                                                                     ? QString()
                                                                                     : firebirdPassword());
            QVERIFY2(reader.open(), qPrintable(reader.lastError().text()));
        }
        // Counts one user's rows through the other connection. For "G_COURSE_RESULT:TEST_NUM" and
        // user 51, the subquery finds run 2051, and the count of its results is 1 before the clear
        // and 0 after.
        const auto rowsOf = [&](const QString &table, int user) {
            // Each statement runs in a transaction of its own, which sees every commit made before it.
            const QSqlDatabase reader = QSqlDatabase::database(other, false);
            const QStringList parts = table.split(':');
            if (parts.size() == 1)
                return velnor::test::count(reader, QString("select count(*) from %1 where USER_NUM = %2").arg(table).arg(user));
            const QString runs = QString("select COURSE_USER_NUM from G_COURSE_USER where USER_NUM = %1 and %2 is not null")
                                     .arg(user)
                                     .arg(parts.at(1));
            return parts.at(0) == "G_COURSE_USER"
                       ? velnor::test::count(reader, QString("select count(*) from (%1)").arg(runs))
                       : velnor::test::count(reader, QString("select count(*) from G_COURSE_RESULT where COURSE_USER_NUM in (%1)")
                                                         .arg(runs));
        };
        // Precondition: every user starts with exactly one row of each kind checked.
        for (const QString &table : tables)
            for (int user : {50, 51, 52})
                QVERIFY2(rowsOf(table, user) == 1, qPrintable(table));

        auto page = openUsers(world);
        page->actionShowUsersAllClasses->trigger();
        selectUsers(*page, {51, 52});
        QSignalSpy cleared(world.session.get(), &TAppSession::someResultsCleared);
        // The action is looked up by object name, so each action's objectName must match the name
        // in the data row.
        auto *trigger = page->findChild<QAction *>(action);
        QVERIFY(trigger);
        {
            MessageBoxScript boxes({QMessageBox::Yes});
            trigger->trigger();
            // The question, and no failure after it.
            QCOMPARE(boxes.texts().size(), 1);
        }
        QCOMPARE(cleared.count(), 1);
        // Only the selected users 51 and 52 lose rows. User 50, who is not selected, keeps its
        // row.
        for (const QString &table : tables) {
            QCOMPARE(rowsOf(table, 51), 0);
            QCOMPARE(rowsOf(table, 52), 0);
            QCOMPARE(rowsOf(table, 50), 1);
        }
        // The other kinds of result stay.
        if (!tables.contains("G_STATS"))
            QCOMPARE(rowsOf("G_STATS", 51), 1);
        // The connection is closed and removed only after every handle to it, including the ones
        // rowsOf made, is gone.
        QSqlDatabase::database(other, false).close();
        QSqlDatabase::removeDatabase(other);
    }

    void offerSecurityWithFirstAdministrator()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        velnor::test::SettingsScope settings;
        // Security starts at level 0 in the database and is loaded into the scoped settings, which
        // the first check confirms.
        VERIFY_RUN(world.rows(), "update G_SETTINGS set SECURITY_LEVEL = 0 where APP_NUM = 2");
        TTaskResult result;
        VERIFY_OK(result, settings->loadDatabaseSettings(result, world.rows()));
        QCOMPARE(settings->storedSecurityLevel(), 0);
        // Links user 50 to application 2, then reads the users again so the page sees the link.
        VERIFY_RUN(world.rows(), "insert into G_USER_APP (USER_NUM, APP_NUM) values (50, 2)");
        QVERIFY(world.session->readUsers(true, 0));
        auto page = openUsers(world);
        selectUsers(*page, {50});
        auto *access = page->editUser->findChild<TComboBox *>(QStringLiteral("comboAccess"));
        QVERIFY(access);
        QVERIFY2(access->indexOfValue(3) >= 0, "level 3 is offered without full security");
        // Giving user 50 level 3 while security is off is what triggers the offer to enable it.
        access->selectValue(3);
        {
            MessageBoxScript boxes({QMessageBox::Yes});
            QVERIFY(page->validateAndSave());
            QVERIFY(boxes.texts().value(0).startsWith(QStringLiteral("You do not currently have security enabled.")));
        }
        // Accepting the offer stores level 2 both in G_SETTINGS and in the loaded settings. It
        // also makes user 50 the session's current user.
        QCOMPARE(velnor::test::scalar(world.rows(), "select SECURITY_LEVEL from G_SETTINGS where APP_NUM = 2").toInt(), 2);
        QCOMPARE(settings->storedSecurityLevel(), 2);
        QCOMPARE(world.session->currentUser()->userNum, 50);
    }

    // Under full security a teacher may not change another teacher's level, even when the editor's
    // lock is bypassed: the save checks it again and the record keeps its level.
    void accessCheckedWhereTheSaveRuns()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        velnor::test::SettingsScope settings;
        VERIFY_RUN(world.rows(), "update G_SETTINGS set SECURITY_LEVEL = 2 where APP_NUM = 2");
        TTaskResult result;
        VERIFY_OK(result, settings->loadDatabaseSettings(result, world.rows()));
        // The session's user becomes 99 at access 1, a teacher who is not user 50.
        world.session->currentUser()->userNum = 99;
        world.session->currentUser()->userAccess = 1;
        auto page = openUsers(world);
        selectUsers(*page, {50});
        auto *access = page->editUser->findChild<TComboBox *>(QStringLiteral("comboAccess"));
        // The combo is enabled by hand so the test reaches the save's own check instead of
        // stopping at the editor's lock.
        access->setEnabled(true);
        access->selectValue(0);
        {
            MessageBoxScript boxes;
            QVERIFY(!page->validateAndSave());
            QVERIFY(boxes.texts().value(0).startsWith(QStringLiteral("You cannot change the access level")));
        }
        // After the refusal, both the cached record and the row keep level 1.
        QCOMPARE(world.session->userList().find(50)->userAccess, 1);
        QCOMPARE(userColumn(world, "USER_ACCESS", 50).toInt(), 1);
    }

    void exportAndImportStudents()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        velnor::test::SettingsScope settings;
        // A minimum password length of 4, which Pass1 meets.
        settings->pwsLength = 4;
        VERIFY_RUN(world.rows(), "insert into G_USER_APP (USER_NUM, APP_NUM) values (51, 2)");
        // A first name starting with '=' checks that the export writes it as '=CMD(), with a
        // leading apostrophe.
        VERIFY_RUN(world.rows(), "update G_USER set FIRST_NAME = '=CMD()' where USER_NUM = 52");
        QVERIFY(world.session->readUsers(true, 0));
        auto page = openUsers(world);
        page->actionShowUsersAllClasses->trigger();
        QTemporaryDir dir;
        page->exportFileName = dir.filePath("students.csv");
        {
            MessageBoxScript boxes;
            QVERIFY(page->actionExport->isEnabled());
            page->actionExport->trigger();
            // Two students are exported, and BEN's line carries the prefixed name.
            QCOMPARE(boxes.texts().value(0), QStringLiteral("Students exported: 2"));
        }
        QFile exported(page->exportFileName);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QVERIFY(exported.readAll().contains("BEN,Strings,'=CMD(),BOLD"));
        // The export's folder is remembered as the session's last folder.
        QCOMPARE(world.session->lastFolder(), dir.path());

        // CARL is new, and his apostrophe-led name is stored as =CARL, upper-cased without the
        // apostrophe. ANNA already exists.
        QVERIFY(writeImportFile(*page, dir, "LOGIN_NAME,PASSWORD,FIRST_NAME\nCARL,Pass1,'=Carl\nANNA,Pass2,Dup\n"));
        bool dialogSeen = false;
        const velnor::test::MessageBoxAnswerer preview = acceptImportDialog(&dialogSeen);
        {
            // Yes answers the explanation, which lists the columns. Ok answers the result summary.
            MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Ok});
            page->actionImport->trigger();
            QVERIFY(dialogSeen);
            QCOMPARE(boxes.count(), 2);
            QVERIFY(boxes.texts().first().contains(QStringLiteral("LOGIN_NAME\nPASSWORD\nCLASS")));
            // ANNA is a student on file: the line updates her.
            QCOMPARE(boxes.texts().last(), QStringLiteral("Users Inserted: 1\nStudents on file updated: 1\n\nUsers "
                                                          "ignored due to duplicate user names: 0"));
        }
        QCOMPARE(userColumn(world, "FIRST_NAME", 51), QStringLiteral("DUP"));
        QCOMPARE(velnor::test::scalar(world.rows(), "select FIRST_NAME from G_USER where LOGIN_NAME = 'CARL'").toString(),
                 QStringLiteral("=CARL"));
        // Three users plus CARL.
        QCOMPARE(page->userList->rowCount(), 4);
    }

    // A refused file names every bad line in the box itself, and all of them in its details.
    void importFailureNamesEveryLine()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        velnor::test::SettingsScope settings;
        settings->pwsLength = 4;
        auto page = openUsers(world);
        QTemporaryDir dir;
        QByteArray text = "LOGIN_NAME,PASSWORD,CLASS\nCARL,Pass1,Brass,extra\nDORA,,Brass\n";
        for (int i = 0; i < 12; ++i)
            text += "NEW" + QByteArray::number(i) + ",,\n";
        QVERIFY(writeImportFile(*page, dir, text));
        bool dialogSeen = false;
        const velnor::test::MessageBoxAnswerer preview = acceptImportDialog(&dialogSeen);
        MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Ok});
        page->actionImport->trigger();
        QVERIFY(dialogSeen);
        QCOMPARE(boxes.count(), 2);
        const QString shown = boxes.seen().last().text;
        QVERIFY2(shown.startsWith(QStringLiteral("Unable to import students.\n\nLine 2:  Expected 3 columns, found 4.\n"
                                                 "Line 3:  DORA is a new user and needs a PASSWORD value.\n")),
                 qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("Line 13:  NEW9 is a new user and needs a PASSWORD value.\n... and 2 more: see "
                                               "the details.")),
                 qPrintable(shown));
        QVERIFY(boxes.seen().last().details.contains(QStringLiteral("Line 15:  NEW11 is a new user")));
        // A refused file stores nothing, so DORA is absent.
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_USER where LOGIN_NAME = 'DORA'"), 0);
    }

    void importExplanation()
    {
        // The cloud mode's column list has three more columns than the school database's, and only
        // one of the two includes EMAIL.
        QCOMPARE(TAdminUsersPage::importColumns(false).size(), 7);
        QVERIFY(!TAdminUsersPage::importColumns(false).contains(QStringLiteral("EMAIL")));
        QCOMPARE(TAdminUsersPage::importColumns(true).size(), 10);
        QVERIFY(TAdminUsersPage::importExplanation(false).contains(QStringLiteral("import_students_sample_full.csv")));
        QVERIFY(TAdminUsersPage::importExplanation(true).contains(QStringLiteral("import_students_sample_cloud.csv")));
    }

    // The link opens a sample file installed with the program: a file of the columns the explanation
    // lists, whose students import as they stand.
    void sampleFilesImportAsTheyStand_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("school database") << false;
        QTest::newRow("cloud") << true;
    }
    void sampleFilesImportAsTheyStand()
    {
        QFETCH(bool, cloud);
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The sample's address is taken from the link in the explanation itself, so this checks
        // the file the user would actually be given.
        const QUrl address(sampleAddress(TAdminUsersPage::importExplanation(cloud)));
        QVERIFY2(address.isLocalFile(), qPrintable(address.toString()));
        QVERIFY2(QFileInfo(address.toLocalFile()).isFile(), qPrintable(address.toLocalFile()));
        // Only class 1 exists for this import, so the samples must import against the default
        // class alone.
        TUserImport import;
        import.classNames = {TIntText(1, "Default Class")};
        TTaskResult result;
        QVERIFY2(import.readFile(result, address.toLocalFile()), qPrintable(result.fullText()));
        QCOMPARE(import.checkHeader(), QString());
        // The sample's header must list exactly the columns the explanation gives for the same
        // mode.
        QCOMPARE(import.columnNames(), TAdminUsersPage::importColumns(cloud));
        QVERIFY2(import.importUsers(result, world.rows()), qPrintable(result.fullText()));
        // Every line but the header is inserted.
        QCOMPARE(import.inserted, import.lines.size() - 1);
        QVERIFY(import.inserted > 0);
    }

    // "Download sample" in the explanation's box hands the installed file to the desktop. Where the
    // desktop has no program for it (the offscreen platform here, a bare machine there), a warning gives
    // the address instead; the import is still asked about.
    void sampleLinkInTheExplanation_data()
    {
        QTest::addColumn<bool>("desktopOpensFiles");
        QTest::newRow("the desktop opens it") << true;
        QTest::newRow("no program for it") << false;
    }
    void sampleLinkInTheExplanation()
    {
        QFETCH(bool, desktopOpensFiles);
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openUsers(world);
        QVERIFY(page);
        // A file handler is registered only in the first case. In the second, openUrl falls
        // through to the offscreen platform, which cannot open it.
        std::unique_ptr<OpenedAddresses> opened(desktopOpensFiles ? new OpenedAddresses(QStringLiteral("file")) : nullptr);
        QString address;
        QString warning;
        bool warned = false;
        // Answers the explanation box. The text label is found by Qt's own object name for it, and
        // linkActivated is emitted just as a click on the link would emit it. A nested answerer
        // catches a warning box if one appears. No then declines the import, so nothing is read.
        velnor::test::MessageBoxAnswerer question([&](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            QVERIFY(box);
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            address = sampleAddress(label->text());
            velnor::test::MessageBoxAnswerer failure(QMessageBox::Ok);
            emit label->linkActivated(address);
            // A warning must appear exactly when no handler took the address.
            warned = failure.answered();
            warning = failure.text();
            box->button(QMessageBox::No)->click();
        });
        page->actionImport->trigger();
        QVERIFY(question.answered());
        const QUrl url(address);
        QVERIFY2(url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile(), qPrintable(address));
        // The page here gives the school database's explanation, so the link points at the full
        // sample.
        QCOMPARE(QFileInfo(url.toLocalFile()).fileName(), QStringLiteral("import_students_sample_full.csv"));
        QCOMPARE(warned, !desktopOpensFiles);
        if (desktopOpensFiles) {
            QCOMPARE(opened->urls, QList<QUrl>{url});
        } else {
            QVERIFY2(warning.startsWith(QStringLiteral("This address could not be opened")), qPrintable(warning));
            QVERIFY2(warning.endsWith(address), qPrintable(warning));
        }
    }

    // Before anything is imported, the preview names the lines the import would refuse and why, and
    // marks them in the table; closing it writes nothing.
    void previewNamesRefusedLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QList<int>>("markedRows");
        QTest::addColumn<bool>("passwordHint");
        // ANNA is a student on file: her line updates her and needs no password.
        QTest::newRow("another school's export") << QByteArray("LOGIN_NAME,CLASS\nCARL,Strings\nANNA,Strings\n\nDORA,\n")
                                                 << QStringList{"Line 2:  CARL is a new user and needs a PASSWORD value.",
                                                                "Line 5:  DORA is a new user and needs a PASSWORD value."}
                                                 << QList<int>{0, 3} << true;
        // "ab" is shorter than the required 4 characters, DORA's line has one column too many, and
        // EVE's line imports.
        QTest::newRow("weak password, column count") << QByteArray("LOGIN_NAME,PASSWORD\nCARL,ab\nDORA,Pass1,x\nEVE,Pass1\n")
                                                     << QStringList{"Line 2:  the password for CARL is not strong enough: - must be at least 4 characters",
                                                                    "Line 3:  Expected 2 columns, found 3."}
                                                     << QList<int>{0, 1} << false;
        // Nothing is refused, so the refusal label stays hidden and no row is marked.
        QTest::newRow("every line imports") << QByteArray("LOGIN_NAME,PASSWORD\nCARL,Pass1\n") << QStringList()
                                            << QList<int>() << false;
    }
    void previewNamesRefusedLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, refused);
        QFETCH(QList<int>, markedRows);
        QFETCH(bool, passwordHint);
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        velnor::test::SettingsScope settings;
        settings->pwsLength = 4;
        auto page = openUsers(world);
        QTemporaryDir dir;
        QVERIFY(writeImportFile(*page, dir, text));
        // The user count before the preview, to show afterwards that closing it wrote nothing.
        const int users = velnor::test::count(world.rows(), "select count(*) from G_USER");
        QString shown;
        bool labelShown = false;
        QList<int> marked;
        QStringList tips;
        // Reads the refusal label and collects the table rows drawn in red, with their tooltips,
        // then closes the dialog without importing.
        velnor::test::MessageBoxAnswerer preview(
            [](QWidget *w) { return qobject_cast<TUserImportOptionsForm *>(w) != nullptr; },
            [&](QWidget *w) {
                auto *label = w->findChild<QLabel *>(QStringLiteral("lblRefusals"));
                labelShown = label && !label->isHidden();
                shown = label ? label->text() : QString();
                auto *table = w->findChild<TTableWidget *>(QStringLiteral("preview"));
                for (int r = 0; table && r < table->rowCount(); ++r)
                    if (table->item(r, 0) && table->item(r, 0)->foreground().color() == QColor(Qt::red)) {
                        marked << r;
                        tips << table->item(r, 0)->toolTip();
                    }
                velnor::test::saveShot(w, QStringLiteral("import_preview_refusals.png"));
                w->close();
            });
        MessageBoxScript boxes({QMessageBox::Yes});
        page->actionImport->trigger();
        QVERIFY(preview.answered());
        // One box, the explanation. Closing the preview raises no result box.
        QCOMPARE(boxes.count(), 1);  // the explanation; nothing after the closed preview
        QCOMPARE(labelShown, !refused.isEmpty());
        for (const QString &line : refused)
            QVERIFY2(shown.contains(line), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral("ANNA")), qPrintable(shown));
        QCOMPARE(shown.contains(QStringLiteral("add a PASSWORD column")), passwordHint);
        QCOMPARE(marked, markedRows);
        // Each marked row's tooltip is that line's refusal, in file order.
        QCOMPARE(tips, refused);
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_USER"), users);
    }

    void namesLockedAfterSevenDays_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<int>("access");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("locked");
        // Only a cloud student whose first result is more than seven days old is locked. -1 leaves
        // the student with no first result.
        QTest::newRow("cloud student, 8 days") << true << 0 << 8 << true;
        QTest::newRow("cloud student, 6 days") << true << 0 << 6 << false;
        QTest::newRow("local student, 8 days") << false << 0 << 8 << false;
        QTest::newRow("cloud teacher, 8 days") << true << 1 << 8 << false;
        QTest::newRow("cloud student, no results") << true << 0 << -1 << false;
    }
    void namesLockedAfterSevenDays()
    {
        QFETCH(bool, cloud);
        QFETCH(int, access);
        QFETCH(int, daysAgo);
        QFETCH(bool, locked);
        // One time is used both for setting the first result and for the check, so the six- and
        // eight-day cases cannot drift across the limit while the test runs.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        TUser user;
        user.userAccess = access;
        if (daysAgo >= 0)
            user.firstResultTime = now.addDays(-daysAgo);
        QCOMPARE(TAdminUsersPage::namesLocked(user, cloud, now), locked);
    }
};

VELNOR_TEST_CLASS(UsersPageTest);

// Tests the preview form on its own, fed a TUserImport built in memory with no database or page.
class UserImportOptionsTest : public QObject
{
    Q_OBJECT
private slots:
    void headerProblemsAndPreview_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("rowLabels");
        // Rows are numbered by their line in the file, as the import's messages number them; a refused
        // header line shows as the header, not as the first student.
        QTest::newRow("valid") << "LOGIN_NAME,PASSWORD\nA,B,C\nD,E\n" << QString() << 2 << 3 << QStringList{"2", "3"};
        QTest::newRow("empty") << "" << "File is empty." << 0 << 0 << QStringList();
        QTest::newRow("unknown header, shown as text")
            << "LOGIN_NAME,PASSWORD,<img src=x>\nA,B,C\n" << "Unknown column header '<img src=x>'." << 2 << 3
            << QStringList{"Header", "2"};
        // An exported file's header, without PASSWORD, raises no header warning here.
        QTest::newRow("exported file, no password") << "LOGIN_NAME,CLASS_NAME\nA,Brass\n" << QString() << 1 << 2
                                                    << QStringList{"2"};
    }
    void headerProblemsAndPreview()
    {
        QFETCH(QString, text);
        QFETCH(QString, warning);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QStringList, rowLabels);
        TUserImport import;
        import.lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        import.classNames = {TIntText(1, "Default Class"), TIntText(2, "Brass")};
        import.defaultClass = 2;
        TUserImportOptionsForm form(nullptr, false);
        form.loadImport(import);
        QCOMPARE(form.btnImport->isEnabled(), warning.isEmpty());
        QCOMPARE(form.lblWarning->isHidden(), warning.isEmpty());
        if (!warning.isEmpty()) {
            // The header must be escaped, so the warning shows it as text and never as markup.
            QVERIFY(form.lblWarning->text().contains(warning.toHtmlEscaped()));
            QVERIFY(!form.lblWarning->text().contains(QStringLiteral("<img")));
        }
        QCOMPARE(form.preview->rowCount(), rows);
        QCOMPARE(form.preview->columnCount(), columns);
        QStringList labels;
        for (int r = 0; r < form.preview->rowCount(); ++r)
            labels << form.preview->verticalHeaderItem(r)->text();
        QCOMPARE(labels, rowLabels);
        if (rowLabels.value(0) == QStringLiteral("Header"))
            QVERIFY(form.preview->item(0, 0)->font().bold());
        // Passwords are not shown, the header's name of the column is.
        for (int r = 0; r < form.preview->rowCount(); ++r)
            if (text.startsWith(QStringLiteral("LOGIN_NAME,PASSWORD")))
                QCOMPARE(form.preview->item(r, 1)->text(),
                         rowLabels.at(r) == QStringLiteral("Header") ? QStringLiteral("PASSWORD") : QString(8, QChar(0x2022)));
        // Every class named is known, so no class warning appears. A form built with false hides
        // both program groups.
        QVERIFY(form.lblClassWarning->isHidden());
        QCOMPARE(form.classes->currentValue(0), 2);
        QVERIFY(form.groupAllowedPrograms->isHidden());
        QVERIFY(form.gbInstruments->isHidden());
    }

    void programsOnTheCloud_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("tonvaleEnabled");
        QTest::addColumn<bool>("theorantEnabled");
        // A program box is disabled when the file has that program's column, and the group hides
        // when the file has both.
        QTest::newRow("neither") << "LOGIN_NAME,PASSWORD" << true << true << true;
        QTest::newRow("tonvale only") << "LOGIN_NAME,PASSWORD,TONVALE" << true << false << true;
        QTest::newRow("theorant only") << "LOGIN_NAME,PASSWORD,THEORANT" << true << true << false;
        QTest::newRow("both") << "LOGIN_NAME,PASSWORD,TONVALE,THEORANT" << false << true << true;
    }
    void programsOnTheCloud()
    {
        QFETCH(QString, header);
        QFETCH(bool, shown);
        QFETCH(bool, tonvaleEnabled);
        QFETCH(bool, theorantEnabled);
        TUserImport import;
        import.lines = QStringList{header};
        import.theorantDefault = false;
        TUserImportOptionsForm form(nullptr, true);
        form.loadImport(import);
        QCOMPARE(!form.groupAllowedPrograms->isHidden(), shown);
        if (shown) {
            QCOMPARE(form.tonvale->isEnabled(), tonvaleEnabled);
            QCOMPARE(form.theorant->isEnabled(), theorantEnabled);
            QCOMPARE(form.theorant->isChecked(), !theorantEnabled);
        }
        form.mustChangePassword->setChecked(true);
        // storeImport copies mustChangePassword from the box and, while the group is shown, copies
        // the program box into theorantDefault.
        form.storeImport(import);
        QVERIFY(import.mustChangePassword);
        if (shown) {
            QCOMPARE(import.theorantDefault, form.theorant->isChecked());
        } else {
            // Boxes the dialog hides are nobody's choice: the defaults stay as they were.
            QVERIFY(import.tonvaleDefault);
            QVERIFY(!import.theorantDefault);
        }
    }

    // Classes the file names that do not exist are named before the import, which stays possible.
    void unknownClassesWarnBeforeImport()
    {
        TUserImport import;
        import.lines = QStringList{"LOGIN_NAME,PASSWORD,CLASS", "A,B,brass", "C,D,Nowhere", "E,F,", "G,H,nowhere"};
        import.classNames = {TIntText(1, "Default Class"), TIntText(2, "Brass")};
        TUserImportOptionsForm form(nullptr, false);
        form.loadImport(import);
        QVERIFY(!form.lblClassWarning->isHidden());
        QVERIFY2(form.lblClassWarning->text().startsWith(QStringLiteral("These classes named in the CLASS column do not "
                                                                        "exist: Nowhere.")),
                 qPrintable(form.lblClassWarning->text()));
        // Unknown classes only warn, so Import stays enabled.
        QVERIFY(form.btnImport->isEnabled());
        velnor::test::saveShot(&form, QStringLiteral("import_preview_unknown_class.png"));
    }

    // Closing the dialog leaves the import as it was and says so.
    void cancelLeavesImport()
    {
        TUserImport import;
        import.lines = QStringList{"LOGIN_NAME,PASSWORD", "A,B"};
        // Checks a box in the dialog and then closes it, so any change reaching the import would
        // show in mustChangePassword.
        velnor::test::MessageBoxAnswerer closing([](QWidget *w) {
            if (auto *form = qobject_cast<TUserImportOptionsForm *>(w))
                form->mustChangePassword->setChecked(true);
            w->close();
        });
        // Closing returns false, and the box checked in the dialog never reaches the import.
        QVERIFY(!TUserImportOptionsForm::execute(import, nullptr, false));
        QVERIFY(closing.answered());
        QVERIFY(!import.mustChangePassword);
    }
};

VELNOR_TEST_CLASS(UserImportOptionsTest);
#include "tst_userspage.moc"
