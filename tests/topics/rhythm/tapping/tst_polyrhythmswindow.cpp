// Polyrhythms through the real drill window and question runner: practice on a supplied level with both
// question types, the right hand alone tapped with the space bar and mouse, both hands with F and J and
// MIDI keys, one answer with the left hand missing, the window submitting after the stop gap, the result
// pages and the practice row; grabs when VELNOR_SCREENSHOT_DIR is set.
#include "tappingtestutil.h"
#include "tappingpractice.h"

#include "records/curriculum/syllabus.h"
#include "runtime/levelchooser.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/questionrunner.h"
#include "runtime/runtimetestutil.h"
#include "sound/front/midihub.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"
#include "topics/rhythm/polyrhythms/polrhydrill.h"
#include "topics/rhythm/polyrhythms/polrhydrillform.h"
#include "topics/rhythm/polyrhythms/polrhytopic.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

using namespace tappingtest;
using namespace tappingpractice;
using velnor::test::TestDatabase;

// Drives one practice session on a supplied polyrhythm level through the runner's forms. It sends
// real key, mouse and MIDI input. Tap times come from tapClock rather than from a running clock.
class PolyrhythmsWindowTest : public QObject
{
    Q_OBJECT

    static constexpr int student = 5656;
    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<Session> session;
    std::unique_ptr<runtimetest::SoundScope> sound;
    coursetest::ManualClock clock;
    std::unique_ptr<velnor::test::EditionScope> edition;
    // Created in init and reset in cleanup. The two fields it sets in init hold for every test of
    // the class.
    std::unique_ptr<velnor::test::SettingsScope> settings;
    QWidget mainWindow;
    // Given to the drill's tapping as its player. Each tap is then stamped with whatever tick the
    // test last wrote into it, so tap times are exact and repeatable.
    HandClock tapClock;

    // qobject_cast yields null when the current form is not a polyrhythm drill form, or when there
    // is no form. Callers test for that with QVERIFY or QTRY_VERIFY.
    static TMPolRhyDrillForm *form(TPractiseRunner &runner)
    {
        return qobject_cast<TMPolRhyDrillForm *>(runner.questionRunner()->currentForm());
    }

    std::unique_ptr<TPractiseRunner> start(int level)
    {
        // Each call builds a new runner for the level on the manual clock, with mainWindow passed
        // along. The caller owns it.
        return topicpractice::practiceRunner(session.get(), &mainWindow, &clock, level);
    }

    // The last test compares this text after three answers, two of them right.
    QString stats(int level) { return topicpractice::practiceStats(db, level, student); }

    // A key as the window gets it: at the canvas when it holds the focus (after a click), else at the
    // notation widget.
    static QWidget *focusTarget(TNotation *notation)
    {
        // The cast gives both branches of the conditional the common type QWidget *. Without it
        // the two pointer types would not combine.
        return QApplication::focusWidget() == notation->canvasWidget() ? notation->canvasWidget()
                                                                       : static_cast<QWidget *>(notation);
    }

    static void key(TNotation *notation, Qt::Key k, bool autoRepeat = false)
    {
        QWidget *w = focusTarget(notation);
        // F gives "f" and J gives "j". Any other key is sent with the text "k".
        const QString text = k == Qt::Key_F ? QStringLiteral("f") : k == Qt::Key_J ? QStringLiteral("j") : QStringLiteral("k");
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text, autoRepeat);
        // sendEvent delivers synchronously. The press is therefore handled, and stamped with the
        // current tapClock tick, before the caller moves the clock again.
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text, autoRepeat);
        QCoreApplication::sendEvent(w, &release);
    }

    // New questions until one of the type comes (bounded by steps).
    static bool questionOfType(TPractiseRunner &runner, int type)
    {
        // The runner's drill is this topic's drill, as the level belongs to the polyrhythm topic.
        auto *drill = static_cast<TMPolRhyDrill *>(runner.drill());
        // If the current question already has the type, the loop never runs and no question is
        // skipped. Otherwise at most 200 new questions are drawn.
        for (int i = 0; i < 200 && drill->questionType != type; ++i) {
            TTaskResult result;
            // A form that cannot start a question ends the search with false.
            if (!form(runner)->startQuestion(result))
                return false;
        }
        // False when 200 questions passed without the type.
        return drill->questionType == type;
    }

private slots:
    void initTestCase()
    {
        runtimetest::useLocalDevices();
        VERIFY_OPEN(tdb, db);
        const QString error = loadCatalogues(db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The session built in init loads this user, so the row must exist before any test runs.
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'poly', '', '')")
                           .arg(student));
        TTopicManager::installInSession();
    }

    void init()
    {
        edition = std::make_unique<velnor::test::EditionScope>(2);
        sound = std::make_unique<runtimetest::SoundScope>();
        session = std::make_unique<Session>(db, student);
        // Correct-answer feedback is switched on both for the user here and in the settings below.
        session->currentUser()->showCorrectFeedback = true;
        settings = std::make_unique<velnor::test::SettingsScope>();
        (*settings)->databaseCloud = false;
        (*settings)->userSingleShowCorrect = true;
        TTaskResult result;
        VERIFY_OK(result, TTopicManager::of(*session)->load(result, db, 2));
        // Syllabi are read only after the topics are loaded, since they are given the topic
        // manager.
        VERIFY_OK(result, session->syllabi->loadFrom(result, db, TTopicManager::of(*session).data(), false, roAll, 0));
    }

    void cleanup()
    {
        // Clearing the stats and progress tables lets each test start with no recorded practice.
        // The session goes before the sound, settings and edition scopes it was built with.
        levelchooser::setFactory({});
        velnor::test::run(db, "delete from G_STATS");
        velnor::test::run(db, "delete from G_PROGRESS");
        session.reset();
        sound.reset();
        settings.reset();
        edition.reset();
    }

    void tapRightHandThenBothHands()
    {
        Hand hand;
        const int level = 156203; // three against four and four against three, one hand or both
        auto runner = start(level);
        // Counts taskFinished so the end of practice can be awaited after the last form is closed.
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, polyrhythms::topicNumber));
        // Waits until the runner shows its first form or gives up. The QVERIFY below fails in the
        // second case.
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        QVERIFY(form(*runner));
        auto *drill = static_cast<TMPolRhyDrill *>(runner->drill());
        QCOMPARE(drill->currentLevelNum(), level);
        drill->setShowCorrectFeedback(true);
        // From here on, taps are stamped with tapClock.tick, and hand can collect the result pages
        // by drill.
        drill->tapping.setPlayer(&tapClock);
        hand.drill = drill;
        QVERIFY(drill->spaceIsInput);

        // The right hand alone: one part shown; space bar and mouse buttons tap the right hand, F and J nothing.
        QVERIFY(questionOfType(*runner, 0));
        TMPolRhyDrillForm *f = form(*runner);
        QCOMPARE(f->instructions->text(), QString("Tap this rhythm 2 times."));
        QCOMPARE(f->lblInstructionTaps->text(), TDrill::tapSpacebarText());
        QVERIFY(f->lblInstructionTapsTwoHands->isHidden());
        QCOMPARE(f->notation->score()->partCount(), 1);
        // Empty when the variable is unset, so no grabs are saved.
        const QString screenshots = QString::fromLocal8Bit(qgetenv("VELNOR_SCREENSHOT_DIR"));
        if (!screenshots.isEmpty())
            f->grab().save(screenshots + "/polyrhythms_window_right.png");
        // Each tap lands at startTick plus its expected time, so the spacing matches the expected
        // taps exactly. For example, an expected time of 256 gives tick 2304.
        int startTick = 1024 * 2;
        QList<TTapItem> expected = drill->expectedRight;
        for (int i = 0; i < expected.size(); ++i) {
            tapClock.tick = startTick + expected.at(i).time;
            // Even taps use the space bar and odd taps the left mouse button, so both inputs are
            // exercised. The F key after each tap must add nothing, as the two checks below show.
            if (i % 2 == 0) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QCoreApplication::sendEvent(focusTarget(f->notation), &press);
            } else {
                QTest::mousePress(f->notation->canvasWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            }
            key(f->notation, Qt::Key_F);
        }
        QCOMPARE(drill->recordedRight.size(), expected.size());
        QVERIFY(drill->recordedLeft.isEmpty());
        // Within the stop gap nothing happens; after it the window submits.
        tapClock.tick += f->stopGap();
        metronomeBeat();
        QVERIFY(f->answering);
        hand.grabAs = QStringLiteral("polyrhythms_result_right.png");
        tapClock.tick += 1;
        metronomeBeat();
        // The result page comes asynchronously, so the count is awaited.
        QTRY_COMPARE(hand.pages.size(), 1);
        QVERIFY(hand.pages.at(0).right);
        QCOMPARE(hand.pages.at(0).parts, 1);
        // Every tap was exact, so every expected right-hand tap counts as correct.
        QCOMPARE(hand.pages.at(0).correct, expected.size());

        // Both hands: F and J, and MIDI keys either side of middle C; the left hand left out.
        QTRY_VERIFY(form(*runner) && form(*runner)->answering);
        QVERIFY(questionOfType(*runner, 1));
        f = form(*runner);
        QCOMPARE(f->notation->score()->partCount(), 2);
        QVERIFY(!f->lblInstructionTapsTwoHands->isHidden());
        QCOMPARE(f->lblInstructionTaps->text(), TDrill::tapKeyboardText());
        if (!screenshots.isEmpty())
            f->grab().save(screenshots + "/polyrhythms_window_both.png");
        startTick = 1024 * 4;
        // The two hands' expected taps are merged into one time-ordered list so they can be played
        // in order.
        struct Tap {
            int time;
            bool right;
        };
        QList<Tap> taps;
        for (const TTapItem &t : drill->expectedRight)
            taps << Tap{t.time, true};
        for (const TTapItem &t : drill->expectedLeft)
            taps << Tap{t.time, false};
        // A stable sort keeps a right-hand tap ahead of a left-hand tap at the same time, since
        // the right hand's taps were appended first.
        std::stable_sort(taps.begin(), taps.end(), [](const Tap &a, const Tap &b) { return a.time < b.time; });
        for (int i = 0; i < taps.size(); ++i) {
            tapClock.tick = startTick + taps.at(i).time;
            // Odd taps use J for the right hand and F for the left. Even taps send MIDI: C of
            // octave 5 for the right hand and B of octave 4 for the left.
            if (i % 2)
                key(f->notation, taps.at(i).right ? Qt::Key_J : Qt::Key_F);
            else if (taps.at(i).right)
                emit TAudioSystem::instance()->midiHub()->noteOn(TNoteNameClass::nnC, 5, 0);
            else
                emit TAudioSystem::instance()->midiHub()->noteOn(TNoteNameClass::nnB, 4, 0);
        }
        // Every left-hand tap arrived, whether it came from F or from the lower MIDI note.
        QCOMPARE(drill->recordedLeft.size(), drill->expectedLeft.size());
        hand.grabAs = QStringLiteral("polyrhythms_result_both.png");
        // The stop gap and the extra tick are passed in one step, so the next beat submits at
        // once.
        tapClock.tick += f->stopGap() + 1;
        metronomeBeat();
        QTRY_COMPARE(hand.pages.size(), 2);
        QVERIFY(hand.pages.at(1).right);
        QCOMPARE(hand.pages.at(1).parts, 2);

        // Wrong: both hands asked, only the right one tapped.
        QTRY_VERIFY(form(*runner) && form(*runner)->answering);
        QVERIFY(questionOfType(*runner, 1));
        f = form(*runner);
        startTick = 1024 * 8;
        // Only J is pressed, at the right hand's times. The left part is left untouched.
        for (const TTapItem &t : drill->expectedRight) {
            tapClock.tick = startTick + t.time;
            key(f->notation, Qt::Key_J);
        }
        hand.grabAs = QStringLiteral("polyrhythms_result_wrong.png");
        tapClock.tick += f->stopGap() + 1;
        metronomeBeat();
        QTRY_COMPARE(hand.pages.size(), 3);
        QVERIFY(!hand.pages.at(2).right);
        // Each left-hand tap that was asked for and never given counts as one incorrect.
        QCOMPARE(hand.pages.at(2).incorrect, drill->expectedLeft.size());

        QTRY_VERIFY(form(*runner));
        // Closing the form ends practice, which fires taskFinished once.
        form(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(stats(level), QString("3,2"));
    }
};

VELNOR_TEST_CLASS(PolyrhythmsWindowTest);
#include "tst_polyrhythmswindow.moc"
