// The desktop program as a new user meets it on a fresh home: typing lands in the field that shows the
// caret after "+" on the People page and after the Welcome window; the keys are delivered to the window
// the system has active, as a keyboard's are.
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
#include "support/testmain.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using velnor::test::ShellFixture;
using namespace roads_test;

namespace {

// Keys as the keyboard gives them: to the window the system has active, whichever that is.
QString typeOnKeyboard(const QString &text)
{
    QWindow *target = QGuiApplication::focusWindow();
    if (!target || !target->isVisible())
        return QStringLiteral("no shown window is active (%1)").arg(target ? target->objectName() : QStringLiteral("none"));
    for (const QChar c : text)
        QTest::keyClick(target, c.toLatin1());
    return QString();
}

QString focusText()
{
    QWidget *focus = QApplication::focusWidget();
    QWindow *active = QGuiApplication::focusWindow();
    return QStringLiteral("focus %1 in %2, active window %3 (%4)")
        .arg(focus ? focus->objectName() : QStringLiteral("none"),
             focus ? focus->window()->objectName() : QStringLiteral("-"),
             active ? active->objectName() : QStringLiteral("none"),
             active && active->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        prepareTheRoad();
    }

    // The first start: after the Welcome window and after "+" on the People page, what is typed lands
    // in the field with the caret.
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
        QTRY_VERIFY2(QGuiApplication::focusWindow() == window.windowHandle(), qPrintable(focusText()));

        // "+" on the People page: the new user's name field has the caret and gets the keys.
        auto *toolButton = window.findChild<QToolButton *>(QStringLiteral("toolbtn_people"));
        QVERIFY(toolButton);
        QTest::mouseClick(toolButton, Qt::LeftButton);
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        auto *people = qobject_cast<TAdminClassesPage *>(pages->currentPage());
        QVERIFY(people);
        auto *users = qobject_cast<TAdminUsersPage *>(people->usersPage());
        QVERIFY(users);
        auto *login = users->editUser->findChild<QLineEdit *>(QStringLiteral("leLoginName"));
        QVERIFY(login);
        QTest::mouseClick(users->btnNewUser, Qt::LeftButton);
        QTRY_VERIFY2(QApplication::focusWidget() == login, qPrintable(focusText()));
        const QString typed = typeOnKeyboard(QStringLiteral("newbie"));
        QVERIFY2(typed.isEmpty(), qPrintable(typed + QStringLiteral(": ") + focusText()));
        QCOMPARE(login->text(), QStringLiteral("NEWBIE"));
    }
};

VELNOR_TEST_CLASS(DesktopTest);
#include "tst_desktop.moc"
