// Drum sticking through the real drill window and question runner: practice on a supplied level, a
// pattern tapped with the right hands (F and J on the notation, mouse buttons, MIDI keys either side of
// middle C) and once with a wrong hand, the window submitting by itself after the student stops, the
// result page and the practice row; grabs of the window and the result page when VELNOR_SCREENSHOT_DIR
// is set.
#include "tappingtestutil.h"
#include "tappingpractice.h"

#include "notation/notationbar.h"
#include "notation/notationlabel.h"
#include "notation/notationmeasure.h"
#include "records/curriculum/syllabus.h"
#include "runtime/levelchooser.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/questionrunner.h"
#include "runtime/runtimetestutil.h"
#include "sound/front/midihub.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"
#include "topics/rhythm/drumsticking/drustidrill.h"
#include "topics/rhythm/drumsticking/drustidrillform.h"
#include "topics/rhythm/drumsticking/drustitopic.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

using namespace tappingtest;
using namespace tappingpractice;
using velnor::test::TestDatabase;

class DrumStickingWindowTest : public QObject
{
    Q_OBJECT

    static constexpr int student = 5646;
    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<Session> session;
    std::unique_ptr<runtimetest::SoundScope> sound;
    coursetest::ManualClock clock;
    std::unique_ptr<velnor::test::EditionScope> edition;
    std::unique_ptr<velnor::test::SettingsScope> settings;
    QWidget mainWindow;
    HandClock tapClock;

    static TMDruStiDrillForm *form(TPractiseRunner &runner)
    {
        return qobject_cast<TMDruStiDrillForm *>(runner.questionRunner()->currentForm());
    }

    std::unique_ptr<TPractiseRunner> start(int level)
    {
        return topicpractice::practiceRunner(session.get(), &mainWindow, &clock, level);
    }

    QString stats(int level) { return topicpractice::practiceStats(db, level, student); }

    // A key as the window gets it: at the canvas when it holds the focus (after a click), else at the
    // notation widget.
    static void key(TNotation *notation, Qt::Key k, bool autoRepeat = false)
    {
        QWidget *w = QApplication::focusWidget() == notation->canvasWidget() ? notation->canvasWidget()
                                                                             : static_cast<QWidget *>(notation);
        const QString text = k == Qt::Key_F ? QStringLiteral("f") : k == Qt::Key_J ? QStringLiteral("j") : QStringLiteral("k");
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text, autoRepeat);
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text, autoRepeat);
        QCoreApplication::sendEvent(w, &release);
    }

    // One stroke with the hand, by the input method of the stroke's index.
    static void stroke(TMDruStiDrillForm *f, bool right, int i)
    {
        switch (i % 3) {
        case 0: key(f->notation, right ? Qt::Key_J : Qt::Key_F); break;
        case 1: QTest::mousePress(f->notation->canvasWidget(), right ? Qt::RightButton : Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); break;
        default:
            // Middle C taps with the right hand, the B below it with the left.
            if (right)
                emit TAudioSystem::instance()->midiHub()->noteOn(TNoteNameClass::nnC, 5, 0);
            else
                emit TAudioSystem::instance()->midiHub()->noteOn(TNoteNameClass::nnB, 4, 0);
            break;
        }
    }

private slots:
    void initTestCase()
    {
        runtimetest::useLocalDevices();
        VERIFY_OPEN(tdb, db);
        const QString error = loadCatalogues(db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'sticker', '', '')")
                           .arg(student));
        TTopicManager::installInSession();
    }

    void init()
    {
        edition = std::make_unique<velnor::test::EditionScope>(2);
        sound = std::make_unique<runtimetest::SoundScope>();
        session = std::make_unique<Session>(db, student);
        session->currentUser()->showCorrectFeedback = true;
        settings = std::make_unique<velnor::test::SettingsScope>();
        (*settings)->databaseCloud = false;
        (*settings)->userSingleShowCorrect = true;
        TTaskResult result;
        VERIFY_OK(result, TTopicManager::of(*session)->load(result, db, 2));
        VERIFY_OK(result, session->syllabi->loadFrom(result, db, TTopicManager::of(*session).data(), false, roAll, 0));
    }

    void cleanup()
    {
        levelchooser::setFactory({});
        velnor::test::run(db, "delete from G_STATS");
        velnor::test::run(db, "delete from G_PROGRESS");
        session.reset();
        sound.reset();
        settings.reset();
        edition.reset();
    }

    void tapRightAndWrong()
    {
        Hand hand;
        const int level = 156101; // single and double strokes in eighths, four times each
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, drumsticking::topicNumber));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        TMDruStiDrillForm *f = form(*runner);
        QVERIFY(f);
        auto *drill = static_cast<TMDruStiDrill *>(runner->drill());
        QCOMPARE(drill->currentLevelNum(), level);
        drill->setShowCorrectFeedback(true);
        drill->tapping.setPlayer(&tapClock);
        hand.drill = drill;
        QVERIFY(!drill->spaceIsInput);
        QCOMPARE(f->instructions->text(), QString("Tap this rhythm 4 times."));
        QCOMPARE(f->tappingInstructions1->text(), TDrill::tapKeyboardText());
        QCOMPARE(f->tappingInstructions2->text(), TDrill::tapHandsText());
        QVERIFY(!f->drillButtons->button(TDrillButtonBox::Submit) || f->drillButtons->button(TDrillButtonBox::Submit)->isHidden());
        // The pattern once, L and R under its notes, a repeat sign at its end; no time signature drawn.
        const QString sticking = drill->pattern.pattern;
        TNotationScore *score = f->notation->score();
        QVERIFY(!score->timeSigDraw);
        TNotationPart *part = score->part(0);
        QCOMPARE(part->staffLines, 1);
        QString labels;
        for (int m = 0; m < part->measureCount(); ++m)
            for (const TNotationLabel *l : part->measure(m)->labelsBelow.labels) {
                QVERIFY(l->bold);
                labels += l->text;
            }
        QCOMPARE(labels, sticking);
        QVERIFY(score->bar(score->barCount() - 1)->repeatRight);
        const QString screenshots = QString::fromLocal8Bit(qgetenv("VELNOR_SCREENSHOT_DIR"));
        if (!screenshots.isEmpty())
            f->grab().save(screenshots + "/drumsticking_window.png");

        // Right: every stroke of the four repetitions with its hand, by key, mouse and MIDI in turn.
        const int strokes = sticking.size() * 4;
        int startTick = 1024 * 2 + 11;
        for (int i = 0; i < strokes; ++i) {
            tapClock.tick = startTick + i * 128;
            stroke(f, sticking.at(i % sticking.size()) == QLatin1Char('R'), i);
            // A held key repeats; another letter does nothing.
            key(f->notation, Qt::Key_J, true);
            key(f->notation, Qt::Key_K);
        }
        QCOMPARE(drill->tapping.taps.size(), strokes);
        metronomeBeat();
        QVERIFY(f->answering);
        hand.grabAs = QStringLiteral("drumsticking_result_right.png");
        tapClock.tick += 100000;
        metronomeBeat();
        QTRY_COMPARE(hand.pages.size(), 1);
        QVERIFY(hand.pages.at(0).oneScore);
        QVERIFY(hand.pages.at(0).right);
        QCOMPARE(hand.pages.at(0).expected, strokes);
        QCOMPARE(hand.pages.at(0).correct, strokes);

        // Wrong: every stroke in time but the second with the other hand.
        QTRY_VERIFY(form(*runner) && form(*runner)->answering);
        f = form(*runner);
        const QString sticking2 = drill->pattern.pattern;
        const int strokes2 = sticking2.size() * 4;
        startTick = 1024 * 5;
        for (int i = 0; i < strokes2; ++i) {
            tapClock.tick = startTick + i * 128;
            const bool right = sticking2.at(i % sticking2.size()) == QLatin1Char('R');
            key(f->notation, (i == 1) != right ? Qt::Key_J : Qt::Key_F);
        }
        hand.grabAs = QStringLiteral("drumsticking_result_wrong.png");
        tapClock.tick += 100000;
        metronomeBeat();
        QTRY_COMPARE(hand.pages.size(), 2);
        QVERIFY(!hand.pages.at(1).right);
        QCOMPARE(hand.pages.at(1).correct, strokes2 - 1);
        QCOMPARE(hand.pages.at(1).incorrect, 1);

        QTRY_VERIFY(form(*runner));
        form(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(stats(level), QString("2,1"));
    }
};

VELNOR_TEST_CLASS(DrumStickingWindowTest);
#include "tst_drumstickingwindow.moc"
