/*
 * Exercises the shared progress window through TLongRunningTask, a scoped object that a long
 * operation creates. Constructing a task prepares or reuses the single TProgressForm and shows it
 * now, after a delay or not at all. Destroying a task hides the window or restores the enclosing
 * task's message, animation and progress state. The tests cover delayed showing, nesting, the
 * progress slots, cancelling, parent destruction, animation pausing and event handling while
 * progress is reported. QTest runs cleanup() after each test, so each test starts without a window
 * and builds its own.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "support/testmain.h"
#include "ui/progressform.h"

class TstProgressForm : public QObject
{
    Q_OBJECT
private slots:
    // Deleting the shared window must also make exists() report false; otherwise the next test
    // would find a window it did not create.
    void cleanup()
    {
        delete TProgressForm::shared();
        QCOMPARE(TProgressForm::exists(), false);
    }

    void delayedShowNeverHappensForAShortTask()
    {
        QWidget parent;
        parent.show();
        QElapsedTimer clock;
        clock.start();
        {
            // A task of 200 ms (its events processed) under a delay of 800 ms: the window does not
            // show while it runs, unless a loaded machine stretched the task past the delay (a
            // coarse timer may fire 5 % early).
            TLongRunningTask task(true, &parent, QStringLiteral("Saving"), true, 0, 800);
            // The window exists as soon as the task is constructed, even though the 800 ms delay
            // keeps it hidden.
            QVERIFY(TProgressForm::exists());
            QTest::qWait(200);
            if (clock.elapsed() < 750)
                QVERIFY(!TProgressForm::shared()->isVisible());
        }
        // Once it has ended, the pending show never comes, past the delay too.
        QTest::qWait(800);
        QVERIFY(!TProgressForm::shared()->isVisible());
    }

    void delayedShowHappensForALongTask()
    {
        QWidget parent;
        parent.show();
        // With a delay of 50 ms the form is still hidden right after construction and must appear
        // later; the 30 s timeout only allows for a slow machine.
        TLongRunningTask task(true, &parent, QStringLiteral("Saving"), true, 0, 50);
        QVERIFY(!TProgressForm::shared()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(TProgressForm::shared()->isVisible(), 30000);
        QCOMPARE(TProgressForm::shared()->message(), QStringLiteral("Saving"));
        // The shown form blocks the whole application, not just its parent widget.
        QVERIFY(TProgressForm::shared()->isModal());
        QCOMPARE(TProgressForm::shared()->windowModality(), Qt::ApplicationModal);
    }

    void hideNowCancelsPendingShow()
    {
        QWidget parent;
        TLongRunningTask task(true, &parent, QStringLiteral("Working"), true, 0, 50);
        // hideShared() inside the 50 ms delay drops the pending show, so waiting 150 ms, three
        // times the delay, still finds the form hidden.
        TProgressForm::hideShared();
        QTest::qWait(150);
        QVERIFY(!TProgressForm::shared()->isVisible());
        {
            // A delay of 0 shows the form at once, and ending this task hides it again.
            TLongRunningTask next(true, &parent, QStringLiteral("Again"), true, 0, 0);
            QVERIFY(TProgressForm::shared()->isVisible());
        }
        QVERIFY(!TProgressForm::shared()->isVisible());
    }

    void nestedTasksRestoreTheOuterState()
    {
        QWidget parent;
        TLongRunningTask outer(true, &parent, QStringLiteral("Outer"), true, TProgressForm::Hourglass, 0);
        TProgressForm *form = TProgressForm::shared();
        QVERIFY(form->waitAnimationFile().startsWith(QStringLiteral(":/images/wait_hourglass")));
        {
            // The inner task reuses the same window object and overrides its message and animation
            // only for as long as the inner task lives.
            TLongRunningTask inner(true, &parent, QStringLiteral("Inner"), true, TProgressForm::Cloud, 0);
            QCOMPARE(TProgressForm::shared(), form);
            QCOMPARE(form->message(), QStringLiteral("Inner"));
            QCOMPARE(form->waitAnimation(), int(TProgressForm::Cloud));
            QVERIFY(form->waitAnimationFile().startsWith(QStringLiteral(":/images/wait_cloud")));
            // Progress reported by the inner task reveals the bar; once the inner task ends, the
            // bar is hidden again because the outer task never reported progress.
            inner.setProgressPercent(40);
            QVERIFY(form->progressBar()->isVisible());
        }
        QVERIFY(form->isVisible());
        QCOMPARE(form->message(), QStringLiteral("Outer"));
        QCOMPARE(form->waitAnimation(), int(TProgressForm::Hourglass));
        QVERIFY(!form->progressBar()->isVisible());
    }

    void taskWithoutWindowDoesNothing()
    {
        // With the first argument false no window is created, and later progress calls neither act
        // nor create one.
        TLongRunningTask task(false, nullptr, QStringLiteral("Quiet"), true, 0, 0);
        QVERIFY(!TProgressForm::exists());
        QVERIFY(!task.progressForm());
        task.setProgressPercent(50); // no window: nothing happens
        QVERIFY(!TProgressForm::exists());
    }

    void progressSlots_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        // The which column selects the slot: 0 sets 40 percent on 0..100, 1 sets value 3 of
        // maximum 12 on 0..12, and 2 sets the range 5..9, where the bar's value becomes the
        // minimum 5.
        QTest::newRow("percent") << 0 << 40 << 0 << 100;
        QTest::newRow("value of maximum") << 1 << 3 << 0 << 12;
        QTest::newRow("range") << 2 << 5 << 5 << 9;
    }
    void progressSlots()
    {
        QFETCH(int, which);
        QWidget parent;
        TLongRunningTask task(true, &parent, QStringLiteral("Counting"), true, 0, 0);
        if (which == 0)
            task.setProgressPercent(40);
        else if (which == 1)
            task.setProgressValueMaximum(3, 12);
        else
            task.setProgressRange(5, 9);
        QProgressBar *bar = TProgressForm::shared()->progressBar();
        QVERIFY(bar->isVisible());
        QTEST(bar->value(), "value");
        QTEST(bar->minimum(), "minimum");
        QTEST(bar->maximum(), "maximum");
    }

    void cancelEmitsOnceAndStaysUntilReset()
    {
        QWidget parent;
        // With the fourth argument false, this task's form shows its Cancel button.
        TLongRunningTask task(true, &parent, QStringLiteral("Importing"), false, 0, 0);
        TProgressForm *form = TProgressForm::shared();
        QVERIFY(form->cancelButton()->isVisible());
        QCOMPARE(form->cancelButton()->text(), QStringLiteral("Cancel"));
        QSignalSpy spy(form, &TProgressForm::cancelled);
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        // A second click must not emit again, because the first click disables the button; the
        // mark is also visible through the static wasCancelled().
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!form->cancelButton()->isEnabled());
        QVERIFY(TProgressForm::wasCancelled());
        {
            TLongRunningTask inner(true, &parent, QStringLiteral("Inner"), true, 0, 0);
            QVERIFY(form->isCancelled()); // a task does not clear the mark
        }
        // Only resetForWait() clears the mark and enables the button again.
        form->resetForWait();
        QVERIFY(!form->isCancelled());
        QVERIFY(form->cancelButton()->isEnabled());
    }

    void destroyedParentMeansANewWindow()
    {
        auto *parent = new QWidget;
        {
            TLongRunningTask task(true, parent, QStringLiteral("One"), true, 0, 0);
        }
        QVERIFY(TProgressForm::exists());
        // Deleting the parent also destroys the shared window, so the next task must build a new
        // one under its own parent.
        delete parent;
        QVERIFY(!TProgressForm::exists());
        QWidget other;
        // A delay of -1 creates the window without showing it.
        TLongRunningTask task(true, &other, QStringLiteral("Two"), true, 0, -1);
        QVERIFY(TProgressForm::exists());
        QCOMPARE(TProgressForm::shared()->parentWidget(), &other);
        QVERIFY(!TProgressForm::shared()->isVisible()); // delay < 0: not shown by the task
    }

    void animationLabelKeepsTheFrameSize()
    {
        QWidget parent;
        TLongRunningTask task(true, &parent, QStringLiteral("Cloud"), true, TProgressForm::Network, 0);
        TProgressForm *form = TProgressForm::shared();
        QCOMPARE(form->waitAnimationFile(), QStringLiteral(":/images/wait_lan.gif"));
        // The animation label keeps the 48 by 48 frame size, and the window stays at least 400 by
        // 150.
        QCOMPARE(form->movieLabel()->size(), QSize(48, 48));
        QCOMPARE(waitAnimationForDatabase(true), 1);
        QCOMPARE(waitAnimationForDatabase(false), 2);
        QVERIFY(form->minimumWidth() >= 400);
        QVERIFY(form->minimumHeight() >= 150);
    }

    // The animation's frame timer runs only while the window shows: the shared window stays after
    // its task, hidden, and must not wake the idle program.
    void animationRunsOnlyWhileShown()
    {
        QWidget parent;
        parent.show();
        auto state = [] { return TProgressForm::shared()->movieLabel()->movie()->state(); };
        {
            TLongRunningTask task(true, &parent, QStringLiteral("Loading"), true, TProgressForm::Network, 800);
            // With an 800 ms delay the window is still hidden, so the movie stays paused until
            // show() is called.
            QCOMPARE(state(), QMovie::Paused);
            TProgressForm::shared()->show();
            QCOMPARE(state(), QMovie::Running);
        }
        QVERIFY(!TProgressForm::shared()->isVisible());
        // Ending the task hides the window and pauses the movie again; a new task with delay 0
        // shows the window and resumes the movie.
        QCOMPARE(state(), QMovie::Paused);
        TLongRunningTask again(true, &parent, QStringLiteral("Again"), true, TProgressForm::Network, 0);
        QVERIFY(TProgressForm::shared()->isVisible());
        QCOMPARE(state(), QMovie::Running);
    }

    // Events are processed while the operation reports progress, but a timer elsewhere (which could
    // start a second long operation) waits until the operation has returned to the event loop.
    void noSecondOperationStartsInsideTheFirst()
    {
        QWidget parent;
        int fired = 0;
        bool firedDuringTask = false;
        bool taskRunning = false;
        QTimer other;
        other.setSingleShot(true);
        connect(&other, &QTimer::timeout, this, [&] {
            ++fired;
            firedDuringTask = taskRunning;
        });
        {
            TLongRunningTask task(true, &parent, QStringLiteral("Long"), true, 0, 0);
            taskRunning = true;
            // The 10 ms timer expires while the loop below is still reporting progress.
            other.start(10);
            QElapsedTimer clock;
            clock.start();
            int step = 0;
            // Past the other timer's 10 ms, in steps of a busy operation; counted too, as a loaded
            // machine may stretch each step.
            while (clock.elapsed() < 200 || step < 20) {
                task.setProgressValueMaximum(++step, 1000);
                QTest::qSleep(5);
            }
            // Each call sets the bar's value, so the bar holds the last step.
            QCOMPARE(TProgressForm::shared()->progressBar()->value(), step);
            taskRunning = false;
        }
        // The timer fires exactly once, after the task has ended and control has returned to the
        // event loop.
        QTRY_COMPARE(fired, 1);
        QVERIFY(!firedDuringTask);
    }

    void languageChangeKeepsTheMessage()
    {
        QWidget parent;
        TLongRunningTask task(true, &parent, QStringLiteral("Upgrading"), true, 0, 0);
        QEvent change(QEvent::LanguageChange);
        // A LanguageChange event makes the form retranslate; the task's message and the label's
        // style property must both survive it.
        QApplication::sendEvent(TProgressForm::shared(), &change);
        QCOMPARE(TProgressForm::shared()->message(), QStringLiteral("Upgrading"));
        QCOMPARE(TProgressForm::shared()->findChild<QLabel *>(QStringLiteral("progressMessage"))->property("style").toString(),
                 QStringLiteral("progressLabel"));
    }
};

VELNOR_TEST_CLASS(TstProgressForm);
#include "tst_progressform.moc"
