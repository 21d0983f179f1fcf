// Drum styles through the real drill window and question runner: practice on a supplied level, the
// first tap starting the recording, the part tapped back in time with the tap button (space bar and
// mouse), the recording's end submitting once, a question started from a MIDI key and left untapped, the
// result pages and the practice row; grabs when VELNOR_SCREENSHOT_DIR is set.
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
#include "topics/rhythm/drumstyles/drustydrill.h"
#include "topics/rhythm/drumstyles/drustydrillform.h"
#include "topics/rhythm/drumstyles/drustytopic.h"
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

// Fixture for the drum styles window tests: the database, catalogues and user row are set up once
// in initTestCase, while the edition, sound, session and settings are rebuilt in init and released
// in cleanup so no test sees another's state.
class DrumStylesWindowTest : public QObject
{
    Q_OBJECT

    static constexpr int student = 5648;
    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<Session> session;
    std::unique_ptr<runtimetest::SoundScope> sound;
    // Manual clock handed to every practice runner through start, so the runner's timing is driven
    // by the test.
    coursetest::ManualClock clock;
    std::unique_ptr<velnor::test::EditionScope> edition;
    std::unique_ptr<velnor::test::SettingsScope> settings;
    QWidget mainWindow;
    // Installed as the drill's tapping player, so each recorded tap takes its time from tick as
    // the test sets it.
    HandClock tapClock;

    // qobject_cast gives null when the runner shows no form or a form of another kind, so callers
    // can wait on form(*runner) becoming non-null.
    static TMDruStyDrillForm *form(TPractiseRunner &runner)
    {
        return qobject_cast<TMDruStyDrillForm *>(runner.questionRunner()->currentForm());
    }

    std::unique_ptr<TPractiseRunner> start(int level)
    {
        return topicpractice::practiceRunner(session.get(), &mainWindow, &clock, level);
    }

    // Practice row of this student for the level as one string; after one right and one wrong
    // question the first test expects "2,1".
    QString stats(int level) { return topicpractice::practiceStats(db, level, student); }

    // Sends the key press and its release straight to the widget, bypassing focus, with the same
    // autoRepeat flag on both events.
    static void pressSpace(QWidget *button, bool autoRepeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        QCoreApplication::sendEvent(button, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        QCoreApplication::sendEvent(button, &release);
    }

private slots:
    // The user row is inserted once per run; cleanup empties only G_STATS and G_PROGRESS, so it
    // stays valid for every test.
    void initTestCase()
    {
        runtimetest::useLocalDevices();
        VERIFY_OPEN(tdb, db);
        const QString error = loadCatalogues(db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'drummer', '', '')")
                           .arg(student));
        TTopicManager::installInSession();
    }

    // Order matters: the session needs the edition and sound scopes, and the topics and syllabi
    // must be loaded into the session before any runner starts.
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

    // Clearing the level chooser factory and the stats and progress tables keeps one test's
    // practice rows out of the next test's stats comparison.
    void cleanup()
    {
        levelchooser::setFactory({});
        velnor::test::run(db, "delete from G_STATS");
        velnor::test::run(db, "delete from G_PROGRESS");
        // The session goes first, before the sound, settings and edition scopes it was built on.
        session.reset();
        sound.reset();
        settings.reset();
        edition.reset();
    }

    void playThenTapRightAndWrong()
    {
        Hand hand;
        const int level = 156301; // rock, dance and hip hop
        auto runner = start(level);
        // The spy is attached before start so it cannot miss the runner finishing.
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, drumstyles::topicNumber));
        // Waits for either outcome; if the runner finished without a form, the QVERIFY(f) below
        // fails instead of the test hanging.
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        TMDruStyDrillForm *f = form(*runner);
        QVERIFY(f);
        auto *drill = static_cast<TMDruStyDrill *>(runner->drill());
        QCOMPARE(drill->currentLevelNum(), level);
        drill->setShowCorrectFeedback(true);
        // From here on, tap times are whatever tapClock.tick holds when a tap arrives.
        drill->tapping.setPlayer(&tapClock);
        hand.drill = drill;
        QVERIFY(drill->spaceIsInput);
        QCOMPARE(f->tapButton()->text(), QString("Play"));
        QVERIFY(f->previewButton()->isEnabled());
        QCOMPARE(f->instructions->text(), drill->questionText);
        QCOMPARE(f->notation->score()->part(0)->staffLines, 1);
        // The window is only grabbed when the variable names a directory.
        const QString screenshots = QString::fromLocal8Bit(qgetenv("VELNOR_SCREENSHOT_DIR"));
        if (!screenshots.isEmpty())
            f->grab().save(screenshots + "/drumstyles_window.png");

        // The first tap starts the recording and is not recorded; then every expected tap.
        tapClock.tick = 0;
        // The first tap only turns Play into Tap and disables the preview; the empty tap list
        // confirms it is not recorded.
        pressSpace(f->tapButton());
        QCOMPARE(f->tapButton()->text(), QString("Tap"));
        QVERIFY(!f->previewButton()->isEnabled());
        QVERIFY(drill->tapping.taps.isEmpty());
        // Expected taps are timed from the end of a one-bar count-in, so the clock must be shifted
        // by ticksPerBar to match them.
        const int countIn = drill->tapping.ticksPerBar;
        const QList<TTapItem> expected = drill->tapping.expectedTaps;
        for (int i = 0; i < expected.size(); ++i) {
            // Even taps come 10 ticks early by space bar and odd taps 10 ticks late by mouse; e.g.
            // with a 768-tick bar and the second tap expected at 192, the tick is 768 + 192 + 10 =
            // 970.
            tapClock.tick = countIn + expected.at(i).time + (i % 2 ? 10 : -10);
            if (i % 2)
                QTest::mousePress(f->tapButton(), Qt::LeftButton);
            else
                pressSpace(f->tapButton());
        }
        QCOMPARE(drill->tapping.taps.size(), expected.size());
        // Clicking never submits; the recording's natural end does, a second later, once.
        QVERIFY(f->answering);
        hand.grabAs = QStringLiteral("drumstyles_result_right.png");
        // Two natural ends are emitted, but the page count must reach exactly 1, so the second
        // stop must not submit the question again.
        emit TAudioSystem::instance()->midiPlay()->MidiPlayStopped(false);
        emit TAudioSystem::instance()->midiPlay()->MidiPlayStopped(false);
        QTRY_COMPARE(hand.pages.size(), 1);
        QVERIFY(hand.pages.at(0).right);
        QCOMPARE(hand.pages.at(0).correct, expected.size());
        QCOMPARE(hand.pages.at(0).staffLines, 1);

        // Wrong: started with a MIDI key, then no tap at all.
        QTRY_VERIFY(form(*runner) && form(*runner)->answering);
        f = form(*runner);
        QCOMPARE(f->tapButton()->text(), QString("Play"));
        // A MIDI note-on starts the recording just as the first tap does, turning the button to
        // Tap.
        emit TAudioSystem::instance()->midiHub()->noteOn(TNoteNameClass::nnC, 5, 0);
        QCOMPARE(f->tapButton()->text(), QString("Tap"));
        // An aborted recording does not end the question.
        emit TAudioSystem::instance()->midiPlay()->MidiPlayStopped(true);
        QVERIFY(f->answering);
        hand.grabAs.clear();
        emit TAudioSystem::instance()->midiPlay()->MidiPlayStopped(false);
        QTRY_COMPARE(hand.pages.size(), 2);
        QVERIFY(!hand.pages.at(1).right);
        QCOMPARE(hand.pages.at(1).correct, 0);

        // Closing the next question's form ends the practice, which must finish the runner exactly
        // once.
        QTRY_VERIFY(form(*runner));
        form(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(stats(level), QString("2,1"));
        QCOMPARE(hand.pages.size(), 2);
    }

    // The count-in is one bar, named as the syllabus names bars: a measure in American terms.
    void countInNamesTheBarInTheSyllabusTerms_data()
    {
        QTest::addColumn<bool>("american");
        QTest::addColumn<QString>("instruction");
        QTest::newRow("American") << true << "Tap once to start and a count-in will play for one measure.";
        QTest::newRow("British") << false << "Tap once to start and a count-in will play for one bar.";
    }
    // The syllabus flags are set before the runner starts, so the form's count-in text is built
    // from them.
    void countInNamesTheBarInTheSyllabusTerms()
    {
        QFETCH(bool, american);
        QFETCH(QString, instruction);
        TSyllabus *syllabus = session->syllabi->find(15);
        QVERIFY(syllabus);
        syllabus->drillOptions.rhythmUSFlag = american;
        syllabus->drillOptions.rhythmUKFlag = !american;
        auto runner = start(156301);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, drumstyles::topicNumber));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        TMDruStyDrillForm *f = form(*runner);
        QVERIFY(f);
        QCOMPARE(f->tappingInstructions2->text(), instruction);
        f->close();
        QTRY_COMPARE(finished.count(), 1);
    }
};

VELNOR_TEST_CLASS(DrumStylesWindowTest);
#include "tst_drumstyleswindow.moc"
