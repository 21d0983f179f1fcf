/*
 * Tests the free helpers of the UI utilities. These cover sizing and centring a dialog inside the
 * main window or the parent's window, finding the first child that takes tab focus, and int values
 * stored on actions. They also cover wizard button captions, the nesting updates guard, routing a
 * button box's reject to a dialog or show form, and several small helpers. UtilsShowForm gives the
 * tests a concrete TVelnorShowForm with nothing to translate. Every widget a slot creates is on
 * the stack, under a stack parent, or deleted inside the slot, so nothing carries over to the next
 * slot.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWizard>

#include "support/testmain.h"
#include "ui/uiutils.h"
#include "ui/velnorform.h"

namespace {
class UtilsShowForm : public TVelnorShowForm
{
public:
    UtilsShowForm() : TVelnorShowForm(nullptr, Qt::Window) {}
    void retranslate() override {}
};
} // namespace

class TstUiUtils : public QObject
{
    Q_OBJECT
private slots:
    void fitToMainWindow_data()
    {
        QTest::addColumn<QSize>("maximum");
        QTest::addColumn<QSize>("expected");
        // A negative maximum asks the dialog to fill the main window's area. A positive one gives
        // the size wanted.
        QTest::newRow("fill") << QSize(-1, -1) << QSize(760, 560);
        QTest::newRow("limited") << QSize(600, 400) << QSize(600, 400);
    }
    void fitToMainWindow()
    {
        QFETCH(QSize, maximum);
        QFETCH(QSize, expected);
        QMainWindow main;
        // On the screen, with room below for the dialog's title bar.
        main.setGeometry(main.screen()->availableGeometry().adjusted(40, 40, -40, -60));
        main.show();
        QDialog dialog(&main);
        // The fitted size is the client size, so the frame's extra width and height are taken off
        // the available room.
        const QSize frameExtra = dialog.frameGeometry().size() - dialog.size();
        ::fitToMainWindow(&dialog, nullptr, maximum, 20);
        // The area is the main window in global coordinates, shrunk by the 20 px margin on each
        // side. A 1000x700 window at (40, 40) gives an area at (60, 60) of 960x660.
        const QRect area = QRect(main.mapToGlobal(QPoint(0, 0)), main.size()).adjusted(20, 20, -20, -20);
        const QSize available = maximum.width() < 0 ? area.size() - frameExtra : expected;
        QCOMPARE(dialog.size(), available);
        // Centred in the main window, also when the size asked for is smaller.
        const QSize room = area.size() - frameExtra;
        // Half the room left over is added to the area's top-left corner. A 960x660 room with a
        // 600x400 dialog gives an offset of (180, 130).
        QCOMPARE(dialog.pos(), area.topLeft() + QPoint((room.width() - dialog.width()) / 2,
                                                       (room.height() - dialog.height()) / 2));
    }

    void fitKeepsTheTopOnTheDesktop()
    {
        QMainWindow main;
        // The main window starts 300 px above the top of the screen, so centring on it alone would
        // put the dialog's top off screen.
        main.setGeometry(0, -300, 400, 300);
        QDialog dialog(&main);
        ::fitToMainWindow(&dialog, &main, QSize(-1, -1), 20);
        QVERIFY(dialog.pos().y() >= main.screen()->availableGeometry().top());
        QWidget lonely;
        lonely.resize(123, 45);
        ::fitToMainWindow(&lonely, nullptr, QSize(-1, -1), 20); // no reference: unchanged
        QCOMPARE(lonely.size(), QSize(123, 45));
    }

    // A dialog whose parent is a widget inside a window with no main window above it is centred over
    // that window, not over the widget, and its frame stays on the screen.
    void fitCentresOverTheParentsWindow()
    {
        // The dialog's parent is a small widget inside owner. Centring must use owner's window,
        // not the 30x20 inner widget at (5, 5).
        const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget owner;
        owner.setGeometry(desk.adjusted(20, 20, -20, -60));
        auto *inner = new QWidget(&owner);
        inner->setGeometry(5, 5, 30, 20);
        owner.show();
        QDialog dialog(inner);
        ::fitToMainWindow(&dialog, nullptr, QSize(desk.width() / 2, desk.height() / 2), 20);
        const QPoint centre = owner.mapToGlobal(QPoint(owner.width() / 2, owner.height() / 2));
        // The 2 px tolerance covers rounding from halving odd widths and heights.
        QVERIFY2(qAbs(dialog.geometry().center().x() - centre.x()) <= 2, qPrintable(QString::number(dialog.x())));
        QVERIFY2(qAbs(dialog.geometry().center().y() - centre.y()) <= 2, qPrintable(QString::number(dialog.y())));
        // frameAllowances adds the frame's room, so the whole framed rectangle must lie inside the
        // available desktop.
        QVERIFY(desk.contains(QRect(dialog.pos(), dialog.size() + frameAllowances())));
    }

    void focusFirstChildSkipsWhatCannotTakeFocus()
    {
        QWidget outer;
        auto *layout = new QVBoxLayout(&outer);
        auto *hidden = new QLineEdit(&outer);
        auto *disabled = new QLineEdit(&outer);
        auto *clickOnly = new QPushButton(QStringLiteral("Click"), &outer);
        auto *wanted = new QLineEdit(&outer);
        for (QWidget *w : {static_cast<QWidget *>(hidden), static_cast<QWidget *>(disabled),
                           static_cast<QWidget *>(clickOnly), static_cast<QWidget *>(wanted)})
            layout->addWidget(w);
        hidden->hide();
        disabled->setEnabled(false);
        // ClickFocus gives no tab focus, so the button is skipped. With its default focus policy a
        // push button would be chosen.
        clickOnly->setFocusPolicy(Qt::ClickFocus);
        outer.show();
        QCOMPARE(focusFirstChild(&outer), wanted);
        QCOMPARE(focusFirstChild(nullptr), nullptr);
        wanted->hide();
        // When no child can take focus, the result is null, the same as for a null widget.
        QCOMPARE(focusFirstChild(&outer), nullptr);
    }

    void actionValues()
    {
        QMenu menu;
        QAction *a = addValueAction(&menu, QStringLiteral("Seven"), 7);
        QCOMPARE(actionValue(a, -1), 7);
        QAction *b = newValueAction(&menu, QStringLiteral("Three"), 3);
        QCOMPARE(actionValue(b, -1), 3);
        // Data that is not a number gives the fallback, as does a null action.
        b->setData(QStringLiteral("not a number"));
        QCOMPARE(actionValue(b, -1), -1);
        QCOMPARE(actionValue(nullptr, 42), 42);
    }

    void wizardCaptions()
    {
        QWizard wizard;
        wizard.addPage(new QWizardPage);
        wizard.addPage(new QWizardPage);
        QString next, finish;
        // The captions are set on the buttons and also written back through the two string
        // pointers.
        setWizardButtonTexts(&wizard, &next, &finish);
        QCOMPARE(wizard.button(QWizard::NextButton)->text(), QStringLiteral("Continue"));
        QCOMPARE(wizard.button(QWizard::FinishButton)->text(), QStringLiteral("Done"));
        QCOMPARE(wizard.button(QWizard::BackButton)->text(), QStringLiteral("Go Back"));
        QCOMPARE(next, QStringLiteral("Continue"));
        QCOMPARE(finish, QStringLiteral("Done"));
    }

    void updatesDisabler()
    {
        // The widget is on the heap so it can be deleted while a guard still holds it.
        auto *w = new QWidget;
        {
            TUpdatesDisabler outer(w);
            QVERIFY(!w->updatesEnabled());
            {
                TUpdatesDisabler inner(w);
            }
            // Both guards are inside the outer one, so the widget stays off until the outer guard
            // ends.
            QVERIFY(!w->updatesEnabled()); // the inner guard restores the outer state
        }
        QVERIFY(w->updatesEnabled());
        {
            TUpdatesDisabler guard(w);
            delete w; // the guard must not touch it afterwards
        }
    }

    // A child refilled while its parent's updates are off repaints again once the parent's are on.
    void updatesDisablerInsideADisabledParent()
    {
        QWidget parent;
        auto *child = new QWidget(&parent);
        auto *own = new QWidget(&parent);
        // Switched off before any guard, so the guards must put it back to off, not on.
        own->setUpdatesEnabled(false);
        {
            TUpdatesDisabler outer(&parent);
            {
                TUpdatesDisabler inner(child);
                TUpdatesDisabler innerOwn(own);
            }
            // Checked while the outer guard still holds the parent.
            QVERIFY(!child->updatesEnabled());
        }
        QVERIFY(parent.updatesEnabled());
        QVERIFY(child->updatesEnabled());
        QVERIFY(!own->updatesEnabled());   // switched off by itself: stays so
    }

    void buttonBoxReject_data()
    {
        QTest::addColumn<bool>("showForm");
        QTest::addColumn<bool>("byName");
        // The four rows cross the two form kinds with the two ways of connecting accepted.
        QTest::newRow("dialog, member connection") << false << false;
        QTest::newRow("dialog, designer connection") << false << true;
        QTest::newRow("show form, member connection") << true << false;
        QTest::newRow("show form, designer connection") << true << true;
    }
    void buttonBoxReject()
    {
        QFETCH(bool, showForm);
        QFETCH(bool, byName);
        QDialog dialog;
        UtilsShowForm shown;
        QWidget *form = showForm ? static_cast<QWidget *>(&shown) : &dialog;
        auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, form);
        // The SIGNAL/SLOT form looks up accept by name at run time, like a connection made in a
        // designer file.
        if (byName)
            connect(box, SIGNAL(accepted()), form, SLOT(accept()));
        else if (showForm)
            connect(box, &QDialogButtonBox::accepted, &shown, &TVelnorShowForm::accept);
        else
            connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        connectButtonBoxReject(form, box);
        form->show();
        box->button(QDialogButtonBox::Ok)->click();
        QVERIFY(form->isVisible()); // accepting is left to the form's own check
        box->button(QDialogButtonBox::Cancel)->click();
        // Cancel emits rejected, which connectButtonBoxReject routes to the form, so the form
        // hides.
        QVERIFY(!form->isVisible());
    }

    void buttonBoxRejectLeavesOtherWidgets()
    {
        QWidget plain;
        auto *other = new QDialogButtonBox(QDialogButtonBox::Ok, &plain);
        QSignalSpy spy(other, &QDialogButtonBox::rejected);
        connectButtonBoxReject(&plain, other); // neither a dialog nor a show form: nothing changes
        QCOMPARE(spy.count(), 0);
    }

    void smallOnes()
    {
        QPushButton button(QStringLiteral("Print"));
        // The text moves into the tooltip and the button's own text is cleared.
        moveTextToToolTip(&button);
        QCOMPARE(button.toolTip(), QStringLiteral("Print"));
        QVERIFY(button.text().isEmpty());
        setNoAdjustSize(&button);
        QCOMPARE(button.property("no-adjust-size").toBool(), true);
        clearMobileProperty(&button);
        QCOMPARE(button.property("mobile").toBool(), false);
        QWidget parent;
        auto *child = new QWidget(&parent);
        parent.setEnabled(false);
        // A child disabled only through its parent does not count. Once the child is disabled
        // itself, it does.
        QVERIFY(!isExplicitlyDisabled(child));
        child->setEnabled(false);
        QVERIFY(isExplicitlyDisabled(child));
        // A null scroll bar gives 0, and a real vertical bar gives a positive extent.
        QCOMPARE(scrollBarExtent(nullptr), 0);
        QScrollBar bar(Qt::Vertical);
        QVERIFY(scrollBarExtent(&bar) > 0);
        // A null widget falls back to the application's device pixel ratio.
        QCOMPARE(devicePixelRatioOf(nullptr), qApp->devicePixelRatio());
        QCOMPARE(uiScale(), 1.0);
        // 4/3 has no exact binary value, so it is compared within 1e-9.
        QVERIFY(qAbs(notationScale() - 4.0 / 3.0) < 1e-9);
        QFont font(QStringLiteral("Arial"), 12);
        const QFont resolved = resolvedFont(font);
        // The resolved font keeps the 12 point size and has a concrete, non-empty family.
        QCOMPARE(resolved.pointSize(), 12);
        QVERIFY(!resolved.family().isEmpty());
    }
};

VELNOR_TEST_CLASS(TstUiUtils);
#include "tst_uiutils.moc"
