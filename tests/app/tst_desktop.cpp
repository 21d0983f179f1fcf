// The desktop program as a new user meets it on a fresh home, on the test desktop (an X server with a
// window manager): keys and clicks go through the X server as a person's do.
#include "roadhand.h"
#include "shellfixture.h"

#include "admin/classes/classespage.h"
#include "admin/users/edituser.h"
#include "admin/users/userspage.h"
#include "app/programhooks.h"
#include "app/shellregistry.h"
#include "app/velnormain.h"
#include "database/resourcefiles.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpages.h"
#include "support/testdesktop.h"
#include "support/testmain.h"
#include "ui/progressform.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using velnor::test::ShellFixture;
using namespace velnor::test;
using namespace roads_test;

namespace {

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

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!onTestDesktop())
            QSKIP("runs on the test desktop only");
        prepareTheRoad();
    }

    // The first start: after the Welcome window and after "+" for a class and for a user on the People
    // page, what is typed lands in the name field that shows the caret.
    void typingLandsInTheField()
    {
        QVariantMap ini = ShellFixture::defaultIni();
        ini["program/programRunOnce"] = false;
        ShellFixture fixture(ini, true);
        Hand hand;
        QString welcome;
        answerFirstStart(hand, &welcome);
        TVelnorMain window(2);
        QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0 || fixture.fatalBoxes() > 0; },
                                kStartTimeout));
        QVERIFY2(window.isLoggedIn(), qPrintable(hand.seen.join(", ")));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(welcome, QStringLiteral("Welcome!"));

        // After the Welcome window: the main window has the keyboard.
        QTRY_VERIFY2(QGuiApplication::focusWindow() == window.windowHandle(), qPrintable(focusText(&window)));

        auto *toolButton = window.findChild<QToolButton *>(QStringLiteral("toolbtn_people"));
        QVERIFY(toolButton);
        QCOMPARE(clickWidgetOnDesktop(toolButton), QString());
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        TAdminClassesPage *people = nullptr;
        QTRY_VERIFY((people = qobject_cast<TAdminClassesPage *>(pages->currentPage())));
        QTRY_VERIFY(people->btnNewClass->isVisible());

        // "+" for a class: the name field has the caret and gets the keys.
        QCOMPARE(clickWidgetOnDesktop(people->btnNewClass), QString());
        QTRY_VERIFY2(QApplication::focusWidget() == people->class_name, qPrintable(focusText(&window)));
        people->class_name->selectAll();
        QCOMPARE(typeOnDesktop(QStringLiteral("Choir")), QString());
        QTRY_VERIFY2(people->class_name->text() == QStringLiteral("Choir"),
                     qPrintable(people->class_name->text() + QStringLiteral(": ") + focusText(&window)));

        // "+" for a user.
        auto *users = qobject_cast<TAdminUsersPage *>(people->usersPage());
        QVERIFY(users);
        auto *login = users->editUser->findChild<QLineEdit *>(QStringLiteral("leLoginName"));
        QVERIFY(login);
        QCOMPARE(clickWidgetOnDesktop(users->btnNewUser), QString());
        QTRY_VERIFY2(QApplication::focusWidget() == login, qPrintable(focusText(&window)));
        QCOMPARE(typeOnDesktop(QStringLiteral("newbie")), QString());
        QTRY_VERIFY2(login->text() == QStringLiteral("NEWBIE"), qPrintable(login->text() + QStringLiteral(": ") + focusText(&window)));
    }
};

VELNOR_TEST_CLASS(DesktopTest);
#include "tst_desktop.moc"
