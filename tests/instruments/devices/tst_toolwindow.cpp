// Device tool windows: their flags, the program's wish to show them, and their coming and going with
// the owner window's minimise and restore.
#include "instruments/devices/toolwindow.h"
#include "support/testmain.h"
#include "ui/windowflagshelper.h"

#include <QMainWindow>
#include <QTest>

class TestToolWindow : public QObject
{
    Q_OBJECT
private slots:
    void deviceFlags();
    void minimiseAndRestore_data();
    void minimiseAndRestore();
    void followsItsOwnerWindow();
};

void TestToolWindow::deviceFlags()
{
    // The combined flags value is pinned to a fixed number, so any change to the device flags
    // fails here.
    QCOMPARE(TToolWindow::deviceFlagsValue, 33558539);
    QMainWindow owner;
    TToolWindow window(&owner, TToolWindow::deviceWindowFlags());
    QVERIFY(window.isWindow());
    QCOMPARE(window.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(!window.isShown());
    QVERIFY(!window.isVisible());
    QCOMPARE(window.frameShape(), QFrame::NoFrame);
    QCOMPARE(window.flagsHelper()->flags(), TToolWindow::deviceWindowFlags());
    owner.show();
    // Showing takes an owner that is already visible, and the flags helper applies its flags
    // exactly once.
    window.setShown(true);
    QVERIFY(window.isVisible());
    QCOMPARE(window.flagsHelper()->applyCount(), 1);
}

void TestToolWindow::minimiseAndRestore_data()
{
    QTest::addColumn<int>("wish");          // 0 never shown, 1 shown, 2 shown then hidden
    QTest::addColumn<bool>("showWhileMinimised");
    QTest::addColumn<bool>("visibleAfterRestore");
    QTest::newRow("shown comes back") << 1 << false << true;
    QTest::newRow("hidden stays hidden") << 2 << false << false;
    QTest::newRow("never shown stays hidden") << 0 << false << false;
    QTest::newRow("shown while minimised") << 0 << true << true;
}

void TestToolWindow::minimiseAndRestore()
{
    QFETCH(int, wish);
    QFETCH(bool, showWhileMinimised);
    QFETCH(bool, visibleAfterRestore);
    QMainWindow owner;
    owner.show();
    TToolWindow window(&owner, TToolWindow::deviceWindowFlags());
    if (wish >= 1)
        window.setShown(true);
    if (wish == 2)
        window.setShown(false);
    // applyOwnerState is static, so it reaches this window without naming it; true hides it
    // whatever was wished.
    TToolWindow::applyOwnerState(true);
    QVERIFY(!window.isVisible());
    if (showWhileMinimised) {
        // Showing while minimised makes the window visible at once, and the restore that follows
        // keeps it shown.
        window.setShown(true);
        QVERIFY(window.isVisible());
    }
    TToolWindow::applyOwnerState(false);
    QCOMPARE(window.isVisible(), visibleAfterRestore);
    // In every row, after the restore, isShown agrees with visibility: only windows wished shown
    // come back.
    QCOMPARE(window.isShown(), visibleAfterRestore);
}

void TestToolWindow::followsItsOwnerWindow()
{
    QMainWindow owner;
    owner.show();
    TToolWindow shown(&owner, TToolWindow::deviceWindowFlags());
    TToolWindow hidden(&owner, TToolWindow::deviceWindowFlags());
    shown.setShown(true);
    hidden.setShown(false);
    // Minimising and restoring the owner itself has the same effect as the applyOwnerState calls
    // above.
    owner.setWindowState(Qt::WindowMinimized);
    QVERIFY(!shown.isVisible());
    owner.setWindowState(Qt::WindowNoState);
    QVERIFY(shown.isVisible());
    // The window that was never wished shown stays hidden after the restore, while the shown one
    // keeps isShown true.
    QVERIFY(!hidden.isVisible());
    QVERIFY(shown.isShown());
}

VELNOR_TEST_CLASS(TestToolWindow);
#include "tst_toolwindow.moc"
