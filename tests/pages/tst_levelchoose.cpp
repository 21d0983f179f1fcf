// Practice started from the level choice form, headless through the real practice runner: a level of
// the student's syllabus, and the topic's custom level made in the custom level form; the form's
// refusals, its buttons and starting once however often Start is asked for.
#include "levelformfixture.h"
#include "pages/levelforms/tfrmlevelsyllabuschoose.h"
#include "pages/levelforms/tlevelcustomform.h"
#include "runtime/activitytoolbar.h"
#include "runtime/levelchooser.h"
#include "runtime/practice/practiserunner.h"
#include "support/screenshots.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/ttexteditor.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace practicetest;
using namespace levelformtest;
using velnor::test::count;
using velnor::test::TestDatabase;

// The fixture header declares these static counters and flags, so they are defined once here: both
// result-page counts start at 0, nextCorrect starts true and askedNumbers starts empty.
int practicetest::Drill::resultPages = 0;
bool practicetest::LibraryHandler::nextCorrect = true;
int practicetest::LibraryHandler::resultPages = 0;
QList<int> practicetest::LibraryHandler::askedNumbers;

// Each test slot gets a fresh session, sound scope and clock from init(). cleanup() empties
// G_STATS and G_PROGRESS so that row counts in one test never see another test's practice.
class LevelChooseTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    // Opened through tdb in initTestCase() and shared by every test; only the two progress tables
    // are cleared between tests.
    QSqlDatabase db;
    Topic topic;
    // Rebuilt in init() for each test and reset in cleanup() before the sound scope.
    std::unique_ptr<Session> session;
    std::unique_ptr<runtimetest::SoundScope> sound;
    // Given to every runner, so practice time moves only when a test calls clock.advance().
    ManualClock clock;
    // Never shown; it only stands in as the runner's window arguments.
    QWidget mainWindow;

    std::unique_ptr<TPractiseRunner> makeRunner()
    {
        // mainWindow is passed in two argument positions.
        auto runner = std::make_unique<TPractiseRunner>(session.get(), &mainWindow, &mainWindow, nullptr, nullptr);
        // Clearing the parent leaves the unique_ptr as the runner's only owner, so mainWindow's
        // destructor cannot delete it a second time.
        runner->setParent(nullptr);
        runner->setClock(&clock);
        return runner;
    }

    // Starts practice of the probe topic; the level choice form the runner opened.
    TfrmLevelSyllabusChoose *openChooser(TPractiseRunner &runner, int syllabus = 15)
    {
        // A failed start only logs the runner's result text. The caller's check on the returned
        // form is what fails the test.
        if (!runner.start(syllabus, topicNum))
            qWarning("%s", qPrintable(runner.result.fullText()));
        // qobject_cast gives null when the opened chooser is not the syllabus form, so callers can
        // verify the form class with one check.
        return qobject_cast<TfrmLevelSyllabusChoose *>(runner.levelChooser());
    }

    // Answers the current question by typing the interval the probe drill asked for.
    static void answer(TPractiseRunner &runner)
    {
        auto *form = qobject_cast<probe::DrillForm *>(runner.questionRunner()->currentForm());
        // In a helper, QVERIFY returns from the helper only. The failure is still recorded, but
        // the calling test carries on.
        QVERIFY(form);
        form->answerEdit->setText(QString::number(static_cast<probe::Drill *>(runner.drill())->questionInterval));
        form->submitAnswer();
        // Three event passes let the submitted answer reach the runner before the caller goes on.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        // Runs once before any test, so the database rows and the session's topic manager exist
        // before init() builds a Session.
        runtimetest::useLocalDevices();
        VERIFY_OPEN(tdb, db);
        QString error;
        QVERIFY2(addRows(db, error), qPrintable(error));
        TTopicManager::installInSession();
    }

    void init()
    {
        sound = std::make_unique<runtimetest::SoundScope>();
        session = std::make_unique<Session>(db, student);
        useTopic(*TTopicManager::of(*session), topic);
        // The syllabus levels are added in this order, so list rows 0 to 3 are level1, level2,
        // emptyLevel and level3. Later tests pick rows by these positions.
        QVERIFY(addSyllabus(*session, db, TTopicManager::of(*session).data(), {level1, level2, emptyLevel, level3}));
        // Resets the clock so elapsed time from one test is not carried into the next.
        clock = ManualClock();
    }

    void cleanup()
    {
        // These deletes keep the count queries absolute, for example the single G_STATS row
        // checked after practising level2.
        velnor::test::run(db, "delete from G_STATS");
        velnor::test::run(db, "delete from G_PROGRESS");
        session.reset();
        sound.reset();
    }

    void theFullFormIsInstalled()
    {
        auto drill = std::unique_ptr<TDrill>(TTopicManager::of(*session)->createDrill(topicNum, nullptr));
        // levelchooser::create must build the full syllabus form for syllabus 15, not some other
        // chooser class.
        std::unique_ptr<QWidget> made(levelchooser::create(15, drill.get(), nullptr, session.get(), nullptr));
        QVERIFY(qobject_cast<TfrmLevelSyllabusChoose *>(made.get()));
    }

    void practiceALevelOfTheSyllabus()
    {
        ModalHand hand;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        TfrmLevelSyllabusChoose *chooser = openChooser(*runner);
        QVERIFY(chooser);
        QCOMPARE(chooser->topicName()->text(), QString("Intervals"));
        QCOMPARE(chooser->levelList()->count(), 4);
        QCOMPARE(chooser->levelList()->currentRow(), 0);
        // The form's title is expected to be a single space.
        QCOMPARE(chooser->windowTitle(), QString(" "));
        // The description of the chosen level, its duration mark-up in words.
        chooser->levelList()->setCurrentRow(1);
        QVERIFY(chooser->levelInfo()->toPlainText().startsWith("Intervals up to a "));
        QVERIFY(!chooser->levelInfo()->toPlainText().contains("[["));
        QSignalSpy chosen(chooser, &TVelnorShowForm::finished);
        chooser->startButton()->click();
        QCOMPARE(chosen.count(), 1);
        // The form finishes exactly once, and the finished signal carries 1.
        QCOMPARE(chosen.at(0).at(0).toInt(), 1);
        QTRY_VERIFY(runner->questionRunner()->currentForm());
        // Row 1, chosen above, must become the drill's current level, and all four syllabus levels
        // stay loaded.
        QCOMPARE(runner->drill()->currentLevelNum(), level2);
        QCOMPARE(runner->drill()->topicLevels.size(), 4);
        answer(*runner);
        // Time is moved on only through the manual clock before the question form closes.
        clock.advance(1000);
        runner->questionRunner()->currentForm()->close();
        QTRY_COMPARE(finished.count(), 1);
        // The student's stats for level2 must give 1 after the single answer.
        QCOMPARE(count(db, QString("select PRAC_CORRECT from G_STATS where LEVEL_DEF_NUM = %1 and USER_NUM = %2")
                               .arg(level2).arg(student)),
                 1);
        // After the task finishes, the runner lets go of its chooser.
        QTRY_VERIFY(!runner->levelChooser());
    }

    // A level name longer than the list's usual width shows whole: the list widens to it.
    void longLevelNamesShowWhole()
    {
        ModalHand hand;
        const QString longName("Compound Intervals in the Treble and Bass Clefs");
        // The cached level list is changed before the runner opens the form, so the chooser reads
        // the long name. Row 2 is emptyLevel.
        TLevelList *levels = session->syllabi->find(15)->ensureTopicLevels(topicNum, TTopicManager::of(*session).data());
        QVERIFY(levels && levels->size() == 4);
        levels->at(2)->LEVEL_NAME = longName;
        auto runner = makeRunner();
        TfrmLevelSyllabusChoose *chooser = openChooser(*runner);
        QVERIFY(chooser);
        chooser->show();
        // Geometry is checked only once the window is exposed, so widths are laid out for real.
        QVERIFY(QTest::qWaitForWindowExposed(chooser));
        TListWidget *list = chooser->levelList();
        QCOMPARE(list->item(2)->text(), longName);
        QCOMPARE(list->item(2)->toolTip(), longName);
        for (int row = 0; row < list->count(); ++row) {
            const QRect shown = list->visualItemRect(list->item(row));
            const int needed = list->fontMetrics().horizontalAdvance(list->item(row)->text());
            // Each row's text needs a 4-pixel margin inside its rectangle, and no rectangle may
            // run past the viewport. The message gives every width involved.
            QVERIFY2(needed <= shown.width() - 4 && shown.right() <= list->viewport()->width(),
                     qPrintable(QString("%1: %2 of %3, right %4 in %5 (list %6, form %7)")
                                    .arg(row).arg(needed).arg(shown.width()).arg(shown.right())
                                    .arg(list->viewport()->width()).arg(list->width()).arg(chooser->width())));
        }
        // The widened form must still end within the screen's available area, with one pixel of
        // tolerance.
        QVERIFY(chooser->geometry().right() <= chooser->screen()->availableGeometry().right() + 1);
        velnor::test::saveShot(chooser, "levelchooser_longname.png");
        chooser->reject();
    }

    void practiceACustomLevel()
    {
        ModalHand hand;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        TfrmLevelSyllabusChoose *chooser = openChooser(*runner);
        QVERIFY(chooser && chooser->customLevelButton()->isVisibleTo(chooser));
        chooser->customLevelButton()->click();
        TLevelCustomForm *custom = chooser->customForm();
        QVERIFY(custom);
        // The chooser hides while the custom level form is open.
        QVERIFY(!chooser->isVisible());
        QCOMPARE(custom->topicName()->text(), QString("Intervals Custom Level"));
        QCOMPARE(custom->editor()->objectName(), QString("editorNoTabs"));
        QVERIFY(runner->drill()->customPractice);
        auto *editor = qobject_cast<probe::Editor *>(custom->editor());
        QVERIFY(editor && editor->trebleBox->isChecked());
        // Without a clef the level is refused and the form stays.
        editor->trebleBox->setChecked(false);
        custom->startButton()->click();
        QCOMPARE(hand.boxes.size(), 1);
        QVERIFY(hand.boxes.at(0).endsWith("You must select at least one clef!"));
        QVERIFY(!custom->hasFinished());
        editor->trebleBox->setChecked(true);
        custom->startButton()->click();
        QVERIFY(custom->hasFinished());
        QTRY_VERIFY(runner->questionRunner()->currentForm());
        // The drill runs the topic's custom level object, not a syllabus level.
        QCOMPARE(runner->drill()->currentLevel(), TTopicManager::of(*session)->customLevel(topicNum));
        answer(*runner);
        runner->questionRunner()->currentForm()->close();
        QTRY_COMPARE(finished.count(), 1);
        // The custom level keeps the settings for the rest of the process; nothing was stored.
        QVERIFY(static_cast<probe::Level *>(TTopicManager::of(*session)->customLevel(topicNum))->clefs.treble);
        QCOMPARE(count(db, "select count(*) from G_PROGRESS"), 0);
    }

    void closingTheCustomFormEndsPractice()
    {
        ModalHand hand;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        TfrmLevelSyllabusChoose *chooser = openChooser(*runner);
        chooser->customLevelButton()->click();
        // Closing the custom form before any Start ends the task without ever showing a question
        // form.
        chooser->customForm()->close();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!runner->questionRunner()->currentForm());
    }

    void startRunsOnceHoweverItIsAsked()
    {
        ModalHand hand;
        auto runner = makeRunner();
        TfrmLevelSyllabusChoose *chooser = openChooser(*runner);
        QSignalSpy chosen(chooser, &TVelnorShowForm::finished);
        QSignalSpy started(runner.get(), &TPractiseRunner::showActivityToolBar);
        // A double click posts Start; Return clicks it at once; the posted one must not start again.
        QListWidgetItem *item = chooser->levelList()->item(0);
        // Both signals are emitted, as a real double click sends them. The Return key and a direct
        // slot call then ask for Start twice more.
        emit chooser->levelList()->itemDoubleClicked(item);
        emit chooser->levelList()->clicked(chooser->levelList()->currentIndex());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(chooser, &enter);
        chooser->on_btnStart_clicked();
        // The posted Start (the form's 10 ms timer) is due after this wait and runs in the pass after it.
        QTest::qWait(50);
        QCoreApplication::processEvents();
        // Four requests give one finish of the form and one start of practice, seen as a single
        // activity toolbar signal.
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(started.count(), 1);
        runner->questionRunner()->currentForm()->close();
    }

    void aDoubleClickStartsTheLevel()
    {
        ModalHand hand;
        auto runner = makeRunner();
        TfrmLevelSyllabusChoose *chooser = openChooser(*runner);
        QSignalSpy chosen(chooser, &TVelnorShowForm::finished);
        // Row 2 is emptyLevel.
        chooser->levelList()->setCurrentRow(2);
        // A single click on a row never starts.
        emit chooser->levelList()->clicked(chooser->levelList()->currentIndex());
        // Past the form's 10 ms start timer, and its due timers run: a start would have come.
        QTest::qWait(30);
        QCoreApplication::processEvents();
        QCOMPARE(chosen.count(), 0);
        emit chooser->levelList()->itemDoubleClicked(chooser->levelList()->currentItem());
        emit chooser->levelList()->clicked(chooser->levelList()->currentIndex());
        // Row 2 is the level without content: refused, the form stays with the reason.
        QTRY_COMPARE(hand.boxes.size(), 1);
        QVERIFY(hand.boxes.at(0).contains("does not contain enough content"));
        QVERIFY(hand.boxes.at(0).endsWith("You must select at least one interval!"));
        QCOMPARE(chosen.count(), 0);
        // Another level starts without reopening the form.
        chooser->levelList()->setCurrentRow(3);
        chooser->startButton()->click();
        QCOMPARE(chosen.count(), 1);
        QTRY_VERIFY(runner->questionRunner()->currentForm());
        QCOMPARE(runner->drill()->currentLevelNum(), level3);
        runner->questionRunner()->currentForm()->close();
    }

    void startRefusesWithoutASyllabus()
    {
        ModalHand hand;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        // Syllabus 4711 is not in the database, so the form has no syllabus number and no levels.
        TfrmLevelSyllabusChoose *chooser = openChooser(*runner, 4711);
        QCOMPARE(chooser->syllabusNum(), -1);
        QCOMPARE(chooser->levelList()->count(), 0);
        chooser->startButton()->click();
        QCOMPARE(hand.boxes.size(), 1);
        QVERIFY(hand.boxes.at(0).endsWith("You must pick a syllabus before you can start practising!"));
        // The refusal leaves the form open. Only closing it below ends the task.
        QVERIFY(!chooser->hasFinished());
        // Closed with its close button: practice ends.
        chooser->close();
        QTRY_COMPARE(finished.count(), 1);
    }

    void aFailedReadEndsPractice()
    {
        ModalHand hand;
        // The session's connection is gone: the levels cannot be read.
        Session broken(QSqlDatabase(), student);
        useTopic(*TTopicManager::of(broken), topic);
        QVERIFY(addSyllabus(broken, db, TTopicManager::of(broken).data(), {level1}));
        // Declared after broken, so the runner is destroyed first while the session it points to
        // still exists.
        TPractiseRunner runner(&broken, &mainWindow, &mainWindow, nullptr, nullptr);
        runner.setParent(nullptr);
        QSignalSpy finished(&runner, &TAsyncTask::taskFinished);
        // Starting succeeds. The read failure appears only when Start is clicked, as a message
        // box, and then ends the task.
        VERIFY_OK(runner.result, runner.start(15, topicNum));
        auto *chooser = qobject_cast<TfrmLevelSyllabusChoose *>(runner.levelChooser());
        QVERIFY(chooser);
        chooser->startButton()->click();
        QCOMPARE(hand.boxes.size(), 1);
        QVERIFY(hand.boxes.at(0).contains("There was a problem loading the level information for this topic."));
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!runner.questionRunner()->currentForm());
    }

    void buttonsFollowTheTopicAndThePermissions_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("shown");
        // With a local database the three buttons show whatever the cloud permissions say. Only
        // cloud without permission hides them.
        QTest::newRow("local database") << false << false << true;
        QTest::newRow("cloud, permitted") << true << true << true;
        QTest::newRow("cloud, not permitted") << true << false << false;
    }
    void buttonsFollowTheTopicAndThePermissions()
    {
        QFETCH(bool, cloud);
        QFETCH(bool, allowed);
        QFETCH(bool, shown);
        // The scope sets the settings for this test alone. One flag drives all three cloud
        // permissions.
        velnor::test::SettingsScope settings;
        settings->databaseCloud = cloud;
        settings->cloudProgram.customLevels = allowed;
        settings->cloudProgram.showLessons = allowed;
        settings->cloudProgram.showHelp = allowed;
        auto drill = std::unique_ptr<TDrill>(TTopicManager::of(*session)->createDrill(topicNum, nullptr));
        // Built directly, without a runner, because only the buttons' state is checked.
        TfrmLevelSyllabusChoose chooser(15, drill.get(), nullptr, session.get(), nullptr);
        QCOMPARE(chooser.customLevelButton()->isVisibleTo(&chooser), shown);
        QCOMPARE(chooser.lessonsButton()->isVisibleTo(&chooser), shown);
        QCOMPARE(chooser.helpButton()->isVisibleTo(&chooser), shown);
        // The probe topic has no lessons course.
        QVERIFY(!chooser.lessonsButton()->isEnabled());
    }
};

VELNOR_TEST_CLASS(LevelChooseTest);

#include "tst_levelchoose.moc"
