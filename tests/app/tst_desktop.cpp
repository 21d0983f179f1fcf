// The desktop program as a new user meets it on a fresh home, on the test desktop (an X server with a
// window manager): keys and clicks go through the X server as a person's do.
#include "roadhand.h"
#include "shellfixture.h"

#include "admin/classes/classespage.h"
#include "admin/courses/courseentriespage.h"
#include "admin/courses/coursespage.h"
#include "admin/library/contentquestionswidget.h"
#include "admin/library/selectcontentquestionsform.h"
#include "admin/users/edituser.h"
#include "admin/users/userspage.h"
#include "app/programhooks.h"
#include "app/shellregistry.h"
#include "adminframework/adminformgeneric.h"
#include "adminframework/adminids.h"
#include "app/velnormain.h"
#include "database/resourcefiles.h"
#include "database/userpassword.h"
#include "support/dbtestutil.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpages.h"
#include "pages/mainpages/tmainpagestudenthome.h"
#include "support/screenshots.h"
#include "support/testdesktop.h"
#include "uiwidgets/tlineedit.h"
#include "uiwidgets/ttexteditor.h"
#include "support/testmain.h"
#include "ui/progressform.h"

#include <QAction>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using velnor::test::ShellFixture;
using namespace velnor::test;
using namespace roads_test;

namespace {

// Builds the text printed when a focus check fails: Qt's focus widget and window, the window
// holding the X server's keyboard, and the native ids of the main and progress windows. The
// progress window's id is read only when it already has a native handle, since winId() would
// otherwise create one; 0 stands for none.
QString focusText(QWidget *main)
{
    QWidget *focus = QApplication::focusWidget();
    QWindow *active = QGuiApplication::focusWindow();
    TProgressForm *progress = TProgressForm::shared();
    return QStringLiteral("focus %1 in %2, active window %3 (%4); X keyboard on %5, main window %6, progress window %7 (%8)")
        .arg(focus ? focus->objectName() : QStringLiteral("none"),
             focus ? focus->window()->objectName() : QStringLiteral("-"),
             active ? active->objectName() : QStringLiteral("none"),
             active && active->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
        .arg(desktopFocusWindow())
        .arg(main->winId())
        .arg(progress && progress->windowHandle() ? progress->winId() : 0)
        .arg(progress && progress->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
}

// The first shown window of the class.
template <class T>
T *shown()
{
    // Walks every widget of the application and returns the first visible one of the class in that
    // walk's order, or null when none is shown.
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

// "" when the window's frame, as the window manager placed it, lies on the screen; else what reaches
// past it.
QString frameOnScreen(QWidget *window, const QString &name)
{
    // The frame is the one the window manager placed for the top-level window, compared with the
    // available area of its screen. An empty frame means it was never placed. For example, a frame
    // at 0,0 of 1400x800 on a 1366x768 area gives "Entries: frame 0,0 1400x800 reaches past the
    // screen 1366x768".
    const QRect frame = placedFrame(window->window());
    const QRect desk = window->screen()->availableGeometry();
    if (frame.isEmpty())
        return name + QStringLiteral(": never placed by the window manager");
    if (desk.contains(frame))
        return QString();
    return QStringLiteral("%1: frame %2,%3 %4x%5 reaches past the screen %6x%7")
        .arg(name).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).arg(desk.width()).arg(desk.height());
}

// Joins each seen box as "title: text" with " | ", for failure messages; it is empty when no box
// showed.
QString boxTexts(const ShellFixture &fixture)
{
    QStringList texts;
    for (const auto &box : fixture.boxes())
        texts << box.title + QStringLiteral(": ") + box.text;
    return texts.join(QStringLiteral(" | "));
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The whole class is skipped off the test desktop, and prepareTheRoad runs once before any
        // test.
        if (!onTestDesktop())
            QSKIP("runs on the test desktop only");
        prepareTheRoad();
    }

    // The first start: after the Welcome window and after "+" for a class and for a user on the People
    // page, what is typed lands in the name field that shows the caret.
    void typingLandsInTheField()
    {
        QVariantMap ini = ShellFixture::defaultIni();
        // With programRunOnce false this start runs as a first start, whose windows
        // answerFirstStart answers. ownSignIn true keeps the program's own sign-in dialogs.
        ini["program/programRunOnce"] = false;
        ShellFixture fixture(ini, true);
        Hand hand;
        QString welcome;
        answerFirstStart(hand, &welcome);
        TVelnorMain window(2);
        // A quit or a fatal box ends the wait at once instead of after the whole timeout; the next
        // check then lists the windows the hand saw.
        QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0 || fixture.fatalBoxes() > 0; },
                                kStartTimeout));
        QVERIFY2(window.isLoggedIn(), qPrintable(hand.seen.join(", ")));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(welcome, QStringLiteral("Welcome!"));

        // After the Welcome window: the main window has the keyboard.
        QTRY_VERIFY2(QGuiApplication::focusWindow() == window.windowHandle(), qPrintable(focusText(&window)));

        auto *toolButton = window.findChild<QToolButton *>(QStringLiteral("toolbtn_people"));
        QVERIFY(toolButton);
        // clickWidgetOnDesktop and typeOnDesktop return an empty string on success, else the
        // reason. The click goes through the X server, so it lands where a person's would.
        QCOMPARE(clickWidgetOnDesktop(toolButton), QString());
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        TAdminClassesPage *people = nullptr;
        // The assignment inside the check retries until the current page is the classes page,
        // leaving it in people.
        QTRY_VERIFY((people = qobject_cast<TAdminClassesPage *>(pages->currentPage())));
        QTRY_VERIFY(people->btnNewClass->isVisible());

        // "+" for a class: the name field has the caret and gets the keys.
        QCOMPARE(clickWidgetOnDesktop(people->btnNewClass), QString());
        QTRY_VERIFY2(QApplication::focusWidget() == people->class_name, qPrintable(focusText(&window)));
        // Selecting all makes the typed keys replace any name already in the field. They go to
        // whichever window the X server gives the keyboard, so this also checks the X focus.
        people->class_name->selectAll();
        QCOMPARE(typeOnDesktop(QStringLiteral("Choir")), QString());
        QTRY_VERIFY2(people->class_name->text() == QStringLiteral("Choir"),
                     qPrintable(people->class_name->text() + QStringLiteral(": ") + focusText(&window)));
        saveDesktopPicture(QStringLiteral("people-new-class-typed.png"));

        // "+" for a user.
        auto *users = qobject_cast<TAdminUsersPage *>(people->usersPage());
        QVERIFY(users);
        auto *login = users->editUser->findChild<QLineEdit *>(QStringLiteral("leLoginName"));
        QVERIFY(login);
        QCOMPARE(clickWidgetOnDesktop(users->btnNewUser), QString());
        QTRY_VERIFY2(QApplication::focusWidget() == login, qPrintable(focusText(&window)));
        QCOMPARE(typeOnDesktop(QStringLiteral("newbie")), QString());
        // Typed "newbie" must read "NEWBIE": the login field shows its text in capitals.
        QTRY_VERIFY2(login->text() == QStringLiteral("NEWBIE"), qPrintable(login->text() + QStringLiteral(": ") + focusText(&window)));
        saveDesktopPicture(QStringLiteral("people-new-user-typed.png"));
    }

    // A student signs in after the administrator signed out: the welcome lesson shows once and its
    // flag is cleared. The student signs out and the administrator signs in again and opens People:
    // the tool bar shows that page, and only that one, as chosen. Sign-outs go through the User menu
    // and pages are chosen with the mouse, as a person does.
    void signingInAfterASignOut()
    {
        // Security level 2 for application 2, and two users who share one password hash made with
        // the local encoding: STUDENT with access 0 and the welcome flag set, and SYSADMIN with
        // access 3 and the flag cleared. Each is joined to application 2 and class 1.
        ShellFixture fixture(ShellFixture::defaultIni(), true);
        const QString hash = TUserPassword::Local().encode(QString::fromLatin1(kPassword));
        QStringList rows{QStringLiteral("UPDATE G_SETTINGS SET SECURITY_LEVEL = 2 WHERE APP_NUM = 2")};
        for (const auto &[number, login, access, welcome] :
             {std::tuple{1000001, "STUDENT", 0, 1}, std::tuple{1000004, "SYSADMIN", 3, 0}}) {
            rows << QStringLiteral("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, USER_ACCESS, "
                                   "SHOW_FIRST_LOGIN_SCREEN, CLASS_NUM, PASS_WORD) VALUES (%1, '%2', 'Ada', '%2', %3, %4, 1, '%5')")
                        .arg(number).arg(QLatin1String(login)).arg(access).arg(welcome).arg(hash)
                 << QStringLiteral("INSERT INTO G_USER_APP (USER_NUM, APP_NUM) VALUES (%1, 2)").arg(number)
                 << QStringLiteral("INSERT INTO G_USER_CLASS (USER_NUM, CLASS_NUM) VALUES (%1, 1)").arg(number);
        }
        QString error;
        QVERIFY2(fixture.installDatabase(rows, &error), qPrintable(error));
        Hand hand;
        QStringList welcomes;
        // Each welcome lesson seen adds its title and is closed with Next, so the list counts how
        // often the welcome showed.
        hand.on("TLessonViewerModal", [&welcomes](QWidget *viewer) {
            welcomes << viewer->windowTitle();
            click(viewer->findChild<QAbstractButton *>("btnNext"));
        });
        // The first sign-in is the administrator's, whose flag is cleared, so no welcome may show
        // yet.
        hand.on("frmLogin", signIn("sysadmin", kPassword));
        TVelnorMain window(2);
        QVERIFY2(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.fatalBoxes() > 0; }, kStartTimeout),
                 qPrintable(hand.seen.join(", ")));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(welcomes.isEmpty());
        QMenu *userMenu = window.findChild<QMenu *>(QStringLiteral("menuUser"));
        QAction *logout = window.findChild<QAction *>(QStringLiteral("actionLogout"));
        QVERIFY(userMenu && logout);

        // User > Logout clicked; the sign-in dialog is answered for `login`.
        auto signOutAndIn = [&](const char *login) -> QString {
            // A modal window left open would keep the menu bar from taking the click.
            if (!QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 30000))
                return QStringLiteral("a modal window stays open");
            hand.on("frmLogin", signIn(QLatin1String(login), kPassword));
            // The menu runs its own event loop: its entry is clicked from there once it shows.
            QString menuClick = QStringLiteral("the User menu never showed");
            // The timer fires inside the menu's loop as well. It stops at its first sight of the
            // menu, so Logout is clicked once. If the menu never shows, menuClick keeps its first
            // text.
            QTimer picker;
            connect(&picker, &QTimer::timeout, [&] {
                if (!userMenu->isVisible())
                    return;
                picker.stop();
                menuClick = clickOnDesktop(userMenu->mapToGlobal(userMenu->actionGeometry(logout).center()));
            });
            picker.start(10);
            const QString opened = clickOnDesktop(
                window.menuBar()->mapToGlobal(window.menuBar()->actionGeometry(userMenu->menuAction()).center()));
            if (!opened.isEmpty())
                return opened;
            // Success means signed in again and as the asked user. The login names are stored in
            // capitals, so callers pass them that way.
            if (!QTest::qWaitFor([&] { return window.isLoggedIn() && window.session().currentUser()->loginName == QLatin1String(login); },
                                 kStartTimeout))
                return QStringLiteral("%1 not signed in: %2 (%3)").arg(QLatin1String(login), hand.seen.join(", "), menuClick);
            return menuClick;
        };
        QSqlDatabase db = window.session().mainDatabase();
        const QString flag = QStringLiteral("SELECT SHOW_FIRST_LOGIN_SCREEN FROM G_USER WHERE USER_NUM = 1000001");

        QCOMPARE(signOutAndIn("STUDENT"), QString());
        QTRY_COMPARE(welcomes, QStringList{QStringLiteral("Welcome!")});
        // The flag read straight from the database is 0 after the one welcome.
        QCOMPARE(velnor::test::scalar(db, flag).toInt(), 0);

        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QCOMPARE(signOutAndIn("SYSADMIN"), QString());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        auto *people = window.findChild<QToolButton *>(QStringLiteral("toolbtn_people"));
        QVERIFY(people);
        QCOMPARE(clickWidgetOnDesktop(people), QString());
        QTRY_COMPARE(pages->currentPageId(), int(ADMIN_USER_CLASS));
        // Settling lets hover and press states catch up. A button counts as chosen when it is
        // checked, held down or under the mouse, so a second button that only looks chosen also
        // fails the comparison.
        velnor::test::settle();
        QStringList chosen;
        for (QToolButton *button : window.findChildren<QToolButton *>())
            if (button->objectName().startsWith(QLatin1String("toolbtn_")) && button->isVisible()
                && (button->isChecked() || button->isDown() || button->underMouse()))
                chosen << button->objectName();
        QCOMPARE(chosen, QStringList{QStringLiteral("toolbtn_people")});

        // The student again: no second welcome.
        QCOMPARE(signOutAndIn("STUDENT"), QString());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The cleared flag keeps the student's second sign-in from showing the welcome again.
        QCOMPARE(welcomes.size(), 1);
    }

    // A teacher picks library questions for a course entry: Select Library Questions and the course's
    // Entries window, after a question is picked, keep their frames on a laptop's screen.
    void libraryQuestionWindowsFitTheScreen()
    {
        // The default fixture uses the shell's own sign-in. The three inserted questions 101 to
        // 103 belong to application 2 and are what the picker must list.
        ShellFixture fixture;
        QString error;
        QStringList questions;
        for (int n = 101; n <= 103; ++n)
            questions << QStringLiteral("INSERT INTO C_CONTENT_QUESTION (QUESTION_NUM, APP_NUM, QUESTION_NAME, "
                                        "QUESTION_TYPE, EDITABLE) VALUES (%1, 2, 'Question %1', 1, 1)").arg(n);
        QVERIFY2(fixture.installDatabase(questions, &error), qPrintable(error));
        TVelnorMain window(2);
        QVERIFY(fixture.waitForSignIn(window));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages->showPage(ADMIN_COURSE_COURSE));
        auto *courses = qobject_cast<TAdminCoursesPage *>(pages->currentPage());
        QVERIFY(courses);
        // From here the clicks and keys go to the widgets directly through QTest, not through the
        // X server; only the frame checks need the window manager.
        QTest::mouseClick(courses->btnInsertCourse, Qt::LeftButton);
        QTest::keyClicks(courses->courseName, QStringLiteral("Library course"));
        courses->courseDesc->setPlainText(QStringLiteral("Questions from the library"));
        QTest::mouseClick(courses->btnEditEntries, Qt::LeftButton);
        TCourseEntriesPage *entries = nullptr;
        // If the Entries window never shows, the failure prints the message boxes seen, which
        // usually say why.
        QTRY_VERIFY2((entries = shown<TCourseEntriesPage>()), qPrintable(boxTexts(fixture)));
        QTest::mouseClick(entries->btnInsertEntry, Qt::LeftButton);
        entries->entryTypeDrillLibrary->click();
        QTRY_VERIFY(entries->btnSelectQuestions->isVisible());
        // An empty string from frameOnScreen means the frame fits; such entries are removed before
        // the check, so only faults remain.
        QStringList faults{frameOnScreen(entries, QStringLiteral("Entries"))};

        QTest::mouseClick(entries->btnSelectQuestions, Qt::LeftButton);
        TSelectContentQuestionsForm *select = nullptr;
        QTRY_VERIFY((select = shown<TSelectContentQuestionsForm>()));
        faults << frameOnScreen(select, QStringLiteral("Select Library Questions"));
        // Three matching items are the three inserted questions.
        QTRY_VERIFY(select->matching->topLevelItemCount() == 3);
        select->matching->setCurrentItem(select->matching->topLevelItem(0));
        select->on_btnInclude_clicked();
        // close() returns true only when the window accepted the close.
        QVERIFY(select->close());
        QTRY_VERIFY(!select->isVisible());
        // One question taken over into the entry's list shows that the include reached the Entries
        // window before its frame is checked again.
        QTRY_COMPARE(entries->libraryQuestions->topLevelItemCount(), 1);
        faults << frameOnScreen(entries, QStringLiteral("Entries after a question was picked"));
        faults.removeAll(QString());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VELNOR_TEST_CLASS(DesktopTest);
#include "tst_desktop.moc"
