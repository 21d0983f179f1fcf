// Rhythm tapping through the real drill window and question runner: practice on a supplied level, a
// rhythm tapped right (space bar, mouse and MIDI keys on a clock the test moves) and one tapped wrong,
// the window submitting by itself at a metronome beat, the one-score result page with the taps and the
// day's practice row; a grab of the window and the result page when VELNOR_SCREENSHOT_DIR is set.
#include "tappingtestutil.h"
#include "tappingpractice.h"

#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "runtime/course/coursefixture.h"
#include "runtime/levelchooser.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/questionrunner.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "runtime/question/retryform.h"
#include "runtime/runtimetestutil.h"
#include "sound/front/audiosystem.h"
#include "sound/front/midihub.h"
#include "sound/midiplay.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"
#include "topics/rhythm/tapping/rhytapdrill.h"
#include "topics/rhythm/tapping/rhytapdrillform.h"
#include "topics/rhythm/tapping/rhytaptopic.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace tappingtest;
using velnor::test::TestDatabase;

using namespace tappingpractice;

// Drives one tapping practice end to end. The database, catalogues and student row are set up once
// per case; edition, sound, session and settings scopes are rebuilt for each test function and
// released in reverse by cleanup.
class RhythmTappingWindowTest : public QObject
{
    Q_OBJECT

    static constexpr int student = 5641;
    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<Session> session;
    std::unique_ptr<runtimetest::SoundScope> sound;
    // Manual clock given to the practice runner, so practice timing moves only when the test moves
    // it.
    coursetest::ManualClock clock;
    std::unique_ptr<velnor::test::EditionScope> edition;
    std::unique_ptr<velnor::test::SettingsScope> settings;
    QWidget mainWindow;
    // Installed as the drill's tapping player, so its tick field is the time each tap is stamped
    // with.
    HandClock tapClock;

    // Casts the runner's current question form to the tapping form. It gives null while no form or
    // another form is shown, so callers check it or poll with QTRY.
    static TMRhyTapDrillForm *form(TPractiseRunner &runner)
    {
        return qobject_cast<TMRhyTapDrillForm *>(runner.questionRunner()->currentForm());
    }

    // Builds the runner on the hidden main window with the manual clock and the given level. The
    // caller must still call start on it.
    std::unique_ptr<TPractiseRunner> start(int level)
    {
        return topicpractice::practiceRunner(session.get(), &mainWindow, &clock, level);
    }

    // Practice row for this level and student. After one right and one wrong question the test
    // expects "2,1".
    QString stats(int level) { return topicpractice::practiceStats(db, level, student); }

    // Sends a press and then a release straight to the widget, whatever has focus. With autoRepeat
    // set, both events are marked as repeats, and the tap count check expects the drill to ignore
    // them.
    static void pressSpace(QWidget *button, bool autoRepeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        QCoreApplication::sendEvent(button, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        QCoreApplication::sendEvent(button, &release);
    }

private slots:
    // The student row is inserted only once, because cleanup clears only G_STATS and G_PROGRESS.
    void initTestCase()
    {
        runtimetest::useLocalDevices();
        VERIFY_OPEN(tdb, db);
        const QString error = loadCatalogues(db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'tapper', '', '')")
                           .arg(student));
        TTopicManager::installInSession();
    }

    void init()
    {
        edition = std::make_unique<velnor::test::EditionScope>(2);
        sound = std::make_unique<runtimetest::SoundScope>();
        session = std::make_unique<Session>(db, student);
        // Correct feedback is switched on both for the user and in settings, so result pages are
        // shown for right answers too.
        session->currentUser()->showCorrectFeedback = true;
        settings = std::make_unique<velnor::test::SettingsScope>();
        (*settings)->databaseCloud = false;
        (*settings)->userSingleShowCorrect = true;
        TTaskResult result;
        VERIFY_OK(result, TTopicManager::of(*session)->load(result, db, 2));
        // Syllabi are read against the topic manager, so the topics must be loaded first.
        VERIFY_OK(result, session->syllabi->loadFrom(result, db, TTopicManager::of(*session).data(), false, roAll, 0));
    }

    void cleanup()
    {
        // Resets the level chooser factory so it does not carry over into the next test function.
        levelchooser::setFactory({});
        velnor::test::run(db, "delete from G_STATS");
        velnor::test::run(db, "delete from G_PROGRESS");
        // Releases the scopes in the reverse order of their creation in init.
        session.reset();
        sound.reset();
        settings.reset();
        edition.reset();
    }

    void tapRightAndWrong()
    {
        Hand hand;
        const int level = 156003; // eighth notes in 2/4 and 4/4, percussive
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        // The form appears asynchronously, so QTRY waits for either a form or an early finish of
        // the runner.
        VERIFY_OK(runner->result, runner->start(15, rhythmtapping::topicNumber));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        TMRhyTapDrillForm *f = form(*runner);
        QVERIFY(f);
        auto *drill = static_cast<TMRhyTapDrill *>(runner->drill());
        QCOMPARE(drill->currentLevelNum(), level);
        drill->setShowCorrectFeedback(true);
        // Taps are timed by tapClock.tick instead of real time. Hand gets the drill so it can
        // record each result page.
        drill->tapping.setPlayer(&tapClock);
        hand.drill = drill;
        QVERIFY(drill->spaceIsInput);
        QCOMPARE(f->tapButton()->text(), QString("Tap"));
        QCOMPARE(f->instructions->text(),
                 QString("<b>Tap the rhythm.</b> Use your spacebar or MIDI keyboard.  When you have finished just stop and wait."));
        // The staff shows the rhythm on one line.
        const TNotationScore *shown = f->notation->score();
        QCOMPARE(shown->partCount(), 1);
        QCOMPARE(shown->part(0)->staffLines, 1);
        TMidiPlayNoteList staffNotes;
        shown->part(0)->toPlayNotes(staffNotes, 0);
        // The staff onsets must equal the drill's note onsets, so the shown rhythm is the question
        // itself.
        QCOMPARE(onsets(staffNotes), onsets(drill->notes));
        const QString screenshots = QString::fromLocal8Bit(qgetenv("VELNOR_SCREENSHOT_DIR"));
        if (!screenshots.isEmpty())
            f->grab().save(screenshots + "/rhythmtapping_window.png");

        // Right: every onset tapped, by space bar, mouse and MIDI key in turn, after the count-in bar.
        QList<int> expected = onsets(drill->notes);
        // Every tap lands 5 ticks after its onset. The page checks below expect all of these taps
        // to count as in time.
        int start = drill->tapping.ticksPerBar * 2 + 5;
        TMidiHub *hub = TAudioSystem::instance()->midiHub();
        for (int i = 0; i < expected.size(); ++i) {
            tapClock.tick = start + expected.at(i);
            // Indices 0, 1, 2, 3 use space, mouse, MIDI and space again, so all three inputs are
            // exercised.
            switch (i % 3) {
            case 0: pressSpace(f->tapButton()); break;
            case 1: QTest::mousePress(f->tapButton(), Qt::LeftButton); QTest::mouseRelease(f->tapButton(), Qt::LeftButton); break;
            default: emit hub->noteOn(TNoteNameClass::nnC, 3, 0); break;
            }
            // A held space bar repeats: no tap.
            pressSpace(f->tapButton(), true);
        }
        // One tap per onset: the repeated presses and the releases add none.
        QCOMPARE(drill->tapping.taps.size(), expected.size());
        // Clicking the tap button never submits; nor does a beat before the student stops.
        QVERIFY(f->answering);
        // The clock still sits at the last tap, so this beat must not submit or show a page.
        metronomeBeat();
        QVERIFY(f->answering);
        QCOMPARE(hand.pages.size(), 0);
        // Names the screenshot of the next result page.
        hand.grabAs = QStringLiteral("rhythmtapping_result_right.png");
        // Moves the clock far past the last tap, so the next beat finds the student stopped and
        // submits.
        tapClock.tick += 100000;
        metronomeBeat();
        QTRY_COMPARE(hand.pages.size(), 1);
        PageSeen page = hand.pages.at(0);
        QVERIFY(page.oneScore);
        QVERIFY(page.metronomeShown && page.metronomeChecked);
        QCOMPARE(page.parts, 1);
        QCOMPARE(page.staffLines, 1);
        // Only taps in time, all of them.
        QCOMPARE(page.counts.count(QLatin1Char(':')), 1);
        QVERIFY2(page.counts.endsWith(QString(": %1 ").arg(expected.size())), qPrintable(page.counts));
        QVERIFY(page.right);
        QCOMPARE(page.expected, expected.size());
        QCOMPARE(page.correct, expected.size());
        QCOMPARE(page.incorrect, 0);

        // Wrong: only the first onset tapped.
        QTRY_VERIFY(form(*runner) && form(*runner)->answering);
        f = form(*runner);
        expected = onsets(drill->notes);
        // A single tap at three bars. The page below counts it as the one correct tap.
        start = drill->tapping.ticksPerBar * 3;
        tapClock.tick = start;
        pressSpace(f->tapButton());
        // With its input disconnected (as between questions) a MIDI key no longer reaches the window.
        tapClock.tick = start + 1;
        f->setInputConnected(false);
        emit hub->noteOn(TNoteNameClass::nnC, 6, 0);
        // Still one tap: the MIDI note sent while input was disconnected was dropped.
        QCOMPARE(drill->tapping.taps.size(), 1);
        f->setInputConnected(true);
        hand.grabAs = QStringLiteral("rhythmtapping_result_wrong.png");
        tapClock.tick += 100000;
        metronomeBeat();
        QTRY_COMPARE(hand.pages.size(), 2);
        // Every missed onset counts as incorrect, so incorrect is the onset count minus the one
        // tap.
        QCOMPARE(hand.pages.at(1).expected, expected.size());
        QCOMPARE(hand.pages.at(1).correct, 1);
        QCOMPARE(hand.pages.at(1).incorrect, expected.size() - 1);
        QVERIFY(!hand.pages.at(1).right);
        // One tap in time and the missed ones counted.
        QVERIFY2(hand.pages.at(1).counts.contains(QString(": %1 ").arg(expected.size() - 1)), qPrintable(hand.pages.at(1).counts));

        QTRY_VERIFY(form(*runner));
        // Closing the form ends the practice. taskFinished must fire exactly once, and the stats
        // row then records both questions.
        form(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(stats(level), QString("2,1"));
    }
};

VELNOR_TEST_CLASS(RhythmTappingWindowTest);
#include "tst_rhythmtappingwindow.moc"
