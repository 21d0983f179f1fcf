// The retry question after a wrong answer and the professor's level advice, run modally and answered
// from a timer as a student would.
#include "runtime/question/professoradvice.h"
#include "runtime/question/questionhooks.h"
#include "runtime/question/retryform.h"
#include "runtime/question/retrypagemobile.h"
#include "sound/front/audiosystem.h"
#include "support/modalanswerer.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topicsframework/drill.h"
#include "topicsframework/frameworkhooks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using velnor::test::MessageBoxAnswerer;

namespace {

// Switches off every sound effect bit from 0 to SoundEffectCount - 1. The scope is taken by
// reference, so the changes land in the caller's own scope and last only as long as that scope.
void silenceRetry(velnor::test::SettingsScope &settings)
{
    for (int bit = 0; bit < TProgramSettings::SoundEffectCount; ++bit)
        settings->setSoundEffect(bit, false);
}

} // namespace

class TstRetryForm : public QObject
{
    Q_OBJECT
private slots:
    // There are four ways to end the form, and only Yes gives true. Closing the window counts as
    // No. In the escape row, Escape leaves the form open, and No is then clicked so that the modal
    // call can return.
    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Yes") << "yes" << true;
        QTest::newRow("No") << "no" << false;
        QTest::newRow("close event counts as No") << "close" << false;
        QTest::newRow("Escape does nothing, then No") << "escape" << false;
    }

    // askRetry returns only once the form has closed. The callback therefore copies the title and
    // both label texts while the form is shown, and the comparisons after the call read these
    // captured copies.
    void answers()
    {
        QFETCH(QString, how);
        QFETCH(bool, expected);
        velnor::test::SettingsScope settings;
        silenceRetry(settings);
        bool stillOpenAfterEscape = false;
        QString heading, question, title;
        MessageBoxAnswerer answer([&](QWidget *w) {
            auto *form = qobject_cast<TRetryForm *>(w);
            QVERIFY(form);
            title = form->windowTitle();
            heading = form->findChild<QLabel *>("correctText")->text();
            question = form->findChild<QLabel *>("continueText")->text();
            QDialogButtonBox *box = form->buttons();
            if (how == "yes") {
                box->button(QDialogButtonBox::Yes)->click();
            } else if (how == "no") {
                box->button(QDialogButtonBox::No)->click();
            } else if (how == "close") {
                form->close();
            } else {
                QTest::keyClick(form, Qt::Key_Escape);
                QApplication::processEvents();
                stillOpenAfterEscape = form->isVisible();
                box->button(QDialogButtonBox::No)->click();
            }
        });
        // askRetry is called with a null parent, no Space-for-tapping behaviour, and a null third
        // argument. Its return value says whether the student chose to retry.
        QCOMPARE(TRetryForm::askRetry(nullptr, false, nullptr), expected);
        QVERIFY(answer.answered());
        QCOMPARE(title, QString(" "));
        QCOMPARE(heading, QString("Incorrect Answer"));
        QCOMPARE(question, QString("Do you wish to try again?"));
        if (how == "escape")
            QVERIFY(stillOpenAfterEscape);
    }

    void wrongAnswerSound_data()
    {
        QTest::addColumn<bool>("effectOn");
        QTest::newRow("plays the wrong-answer sound") << true;
        QTest::newRow("silent when switched off") << false;
    }

    // Wave output goes to the device named "Null Output", and only the incorrect-answer effect is
    // switched, following the row. The callback samples the wave state when the form appears and
    // again after Yes. The sound must be playing exactly when the effect is on, and clicking Yes
    // must stop it in both rows.
    void wrongAnswerSound()
    {
        QFETCH(bool, effectOn);
        velnor::test::SettingsScope settings;
        silenceRetry(settings);
        settings->waveOutputDevice = QStringLiteral("Null Output");
        settings->currentWaveOutputDevice = QStringLiteral("Null Output");
        settings->wrongSoundCount = 1;
        settings->setSoundEffect(TProgramSettings::seIncorrect, effectOn);
        TAudioSystem *audio = TAudioSystem::instance();
        bool playingWhenShown = false;
        // This starts as true, so the check at the end fails if the callback never ran, instead of
        // passing by default.
        bool playingAfterYes = true;
        MessageBoxAnswerer answer([&](QWidget *w) {
            playingWhenShown = audio->isWavePlaying();
            static_cast<TRetryForm *>(w)->buttons()->button(QDialogButtonBox::Yes)->click();
            playingAfterYes = audio->isWavePlaying();
        });
        QVERIFY(TRetryForm::askRetry(nullptr, false, nullptr));
        QCOMPARE(playingWhenShown, effectOn);
        QVERIFY(!playingAfterYes);
    }

    // The drill-page runner's retry page, as the program installs it: the full-screen page for the
    // drill, owned by the parent the runner gives.
    void frameworkAsksThroughTheHook()
    {
        // After install, the framework's retry hook must build the mobile retry page with the
        // given parent. The page is run maximized and answered Yes, which gives Accepted. The
        // factory is then set back to null so that later tests do not get this page from the hook.
        velnor::test::SettingsScope settings;
        silenceRetry(settings);
        questionhooks::install();
        TDrill drill(nullptr);
        QWidget owner;
        // The page is a child of owner, so Qt deletes it along with owner when the method ends;
        // the test never deletes it itself.
        QDialog *page = frameworkhooks::createRetryPage(&drill, true, &owner);
        QVERIFY(qobject_cast<TRetryPageMobile *>(page));
        QCOMPARE(page->parent(), &owner);
        MessageBoxAnswerer answer([&](QWidget *w) { qobject_cast<TRetryPageMobile *>(w)->btnYes()->click(); });
        page->setWindowState(Qt::WindowMaximized);
        QCOMPARE(page->exec(), int(QDialog::Accepted));
        QVERIFY(answer.answered());
        frameworkhooks::setRetryPageFactory(nullptr);
    }

    // The form uses customized window hints: a title hint but no close button hint. Its object
    // name and the button box's "style" property are the values the test checks for the form's
    // appearance.
    void windowShape()
    {
        velnor::test::SettingsScope settings;
        silenceRetry(settings);
        TRetryForm form(nullptr, false, nullptr);
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QCOMPARE(form.objectName(), QString("retryForm"));
        QCOMPARE(form.buttons()->property("style").toString(), QString("btnBlankDark"));
    }

    // This is the second askRetry argument. When it is true, Space on the focused Yes button
    // leaves the form open, so the callback clicks No and askRetry returns false. When it is
    // false, Space presses Yes and askRetry returns true. In both rows retried therefore equals
    // !spaceTaps.
    void spaceForTappingDrills_data()
    {
        QTest::addColumn<bool>("spaceTaps");
        QTest::newRow("tapping drill: Space is no answer") << true;
        QTest::newRow("other drills: Space presses Yes") << false;
    }

    void spaceForTappingDrills()
    {
        QFETCH(bool, spaceTaps);
        velnor::test::SettingsScope settings;
        silenceRetry(settings);
        bool openAfterSpace = false;
        MessageBoxAnswerer answer([&](QWidget *w) {
            auto *form = qobject_cast<TRetryForm *>(w);
            QPushButton *yes = form->buttons()->button(QDialogButtonBox::Yes);
            // Yes is focused first so that the key click is delivered to the button itself.
            yes->setFocus();
            QTest::keyClick(yes, Qt::Key_Space);
            QApplication::processEvents();
            openAfterSpace = form->isVisible();
            if (openAfterSpace)
                form->buttons()->button(QDialogButtonBox::No)->click();
        });
        const bool retried = TRetryForm::askRetry(nullptr, spaceTaps, nullptr);
        QVERIFY(answer.answered());
        QCOMPARE(openAfterSpace, spaceTaps);
        QCOMPARE(retried, !spaceTaps);
    }
};

class TstRetryPageMobile : public QObject
{
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes retries") << true;
        QTest::newRow("No counts the answer") << false;
    }

    // The mobile page is frameless, has flat buttons and asks the same question as the form. exec
    // returns Accepted for Yes and Rejected for No. Any widget other than the retry page that
    // reaches the callback is closed instead of being answered.
    void answers()
    {
        QFETCH(bool, yes);
        TRetryPageMobile page(nullptr, false, nullptr);
        QVERIFY(page.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(page.btnYes()->isFlat());
        QCOMPARE(page.findChild<QLabel *>("continueText")->text(), QString("Do you wish to try again?"));
        MessageBoxAnswerer answer([&](QWidget *w) {
            auto *shown = qobject_cast<TRetryPageMobile *>(w);
            if (!shown) {
                w->close();
                return;
            }
            (yes ? shown->btnYes() : shown->btnNo())->click();
        });
        page.setWindowState(Qt::WindowMaximized);
        QCOMPARE(page.exec(), yes ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QVERIFY(answer.answered());
    }
};

class TstProfessorAdvice : public QObject
{
    Q_OBJECT
private slots:
    // The up direction gives the "Well Done!" heading and makes the Next Level button the default.
    // The down direction gives "Keep Trying" with Previous Level as the default. showNo controls
    // only whether No Thanks is shown, and the four rows cover every combination.
    void layout_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("showNo");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("defaultButton");
        QTest::newRow("up, only accepting") << true << false << "Well Done!" << "btnNextYes";
        QTest::newRow("up with No Thanks") << true << true << "Well Done!" << "btnNextYes";
        QTest::newRow("down with No Thanks") << false << true << "Keep Trying" << "btnPreviousYes";
        QTest::newRow("down, only accepting") << false << false << "Keep Trying" << "btnPreviousYes";
    }

    void layout()
    {
        QFETCH(bool, up);
        QFETCH(bool, showNo);
        QFETCH(QString, heading);
        QFETCH(QString, defaultButton);
        TfrmProfessorAdvice form(up, showNo, nullptr);
        // The form is shown without running it modally because isVisible is false for every child
        // of a window that is not shown. Showing it makes each button's visibility meaningful.
        form.show();
        QCOMPARE(form.windowTitle(), QString("The Professor!"));
        QCOMPARE(form.heading()->text(), heading);
        QCOMPARE(form.btnNextYes()->isVisible(), up);
        QCOMPARE(form.btnPreviousYes()->isVisible(), !up);
        QCOMPARE(form.btnNo()->isVisible(), showNo);
        QCOMPARE(form.findChild<QPushButton *>(defaultButton)->isDefault(), true);
        QVERIFY(form.teacher()->wordWrap());
        QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));

        // A language change while the dialog is open keeps the advice, not placeholders.
        QEvent change(QEvent::LanguageChange);
        // The language-change event is sent straight to the form. The form must rebuild its
        // heading and advice for the same direction: "move on a level" when going up, "too
        // difficult" when going down.
        QApplication::sendEvent(&form, &change);
        QCOMPARE(form.heading()->text(), heading);
        QVERIFY(form.teacher()->text().contains(up ? "move on a level" : "too difficult"));
    }

    // Return triggers the default button, which is Next Level when going up, so it gives true.
    // Escape changes nothing, and Next Level is then clicked, also giving true. Previous Level
    // gives true, and No Thanks gives false in either direction.
    void answers_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("showNo");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("expected");
        QTest::newRow("up: Return accepts") << true << false << "return" << true;
        QTest::newRow("up: Escape does nothing, then Next Level") << true << false << "escape" << true;
        QTest::newRow("down: Previous Level") << false << true << "btnPreviousYes" << true;
        QTest::newRow("down: No Thanks") << false << true << "btnNo" << false;
        QTest::newRow("up: No Thanks") << true << true << "btnNo" << false;
    }

    void answers()
    {
        QFETCH(bool, up);
        QFETCH(bool, showNo);
        QFETCH(QString, action);
        QFETCH(bool, expected);
        bool openAfterEscape = false;
        MessageBoxAnswerer answer([&](QWidget *w) {
            auto *form = qobject_cast<TfrmProfessorAdvice *>(w);
            QVERIFY(form);
            if (action == "return") {
                QTest::keyClick(form, Qt::Key_Return);
            } else if (action == "escape") {
                QTest::keyClick(form, Qt::Key_Escape);
                QApplication::processEvents();
                openAfterEscape = form->isVisible();
                form->btnNextYes()->click();
            } else {
                // The action string is used directly as the object name of the button to click.
                form->findChild<QPushButton *>(action)->click();
            }
        });
        QCOMPARE(TfrmProfessorAdvice::askAdvice(up, showNo, nullptr), expected);
        QVERIFY(answer.answered());
        if (action == "escape")
            QVERIFY(openAfterEscape);
    }
};

VELNOR_TEST_CLASS(TstRetryForm);
VELNOR_TEST_CLASS(TstProfessorAdvice);
VELNOR_TEST_CLASS(TstRetryPageMobile);
#include "tst_retryadvice.moc"
