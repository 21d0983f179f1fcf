// Practice through the real question runner on supplied levels of the clef transposition, key
// signatures and enharmonic notes topics: a question answered right and one answered wrong with the
// window's own answer controls, the result page shown each time and the day's practice row written.
#include "notation/notationhit.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "runtime/levelchooser.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/questionrunner.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "runtime/runtimetestutil.h"
#include "support/clickbutton.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topics/practicerunnertest.h"
#include "generators/melodydata.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"
#include "topics/reading/cleftransposition/cletradrill.h"
#include "topics/reading/cleftransposition/cletradrillform.h"
#include "topics/reading/enharmonics/enhnotdrill.h"
#include "topics/reading/enharmonics/enhnotdrillform.h"
#include "topics/reading/keysignatures/keysigdrill.h"
#include "topics/reading/keysignatures/keysigdrillform.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using velnor::test::TestDatabase;

namespace {

// The user number inserted into G_USER, used for the session and for reading back the practice
// row, so all three must agree.
constexpr int student = 5631;

} // namespace

// Fixture order: initTestCase adds the student and loads the shared reference data once, init
// builds a fresh session, settings and topics for each test, and cleanup empties the practice
// tables and tears the scopes down again.
class ReadingPracticeTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<topicpractice::Session> session;
    std::unique_ptr<runtimetest::SoundScope> sound;
    // Handed to every runner through setClock.
    coursetest::ManualClock clock;
    std::unique_ptr<velnor::test::EditionScope> edition;
    std::unique_ptr<velnor::test::SettingsScope> settings;
    // Serves as both parent widgets passed to each runner.
    QWidget mainWindow;

    // Practises the level: for a right and then a wrong answer, asks questions until `fits` accepts one,
    // lets `answer` work the window's controls, submits and waits for the result page.
    void practise(int level, int topic, const std::function<bool(QWidget *)> &fits,
                  const std::function<void(QWidget *, bool right)> &answer)
    {
        // Made before the runner so that it already observes every result page and message box the
        // practice opens.
        topicpractice::ModalHand hand;
        topicpractice::chooseLevel(level);
        auto runner = std::make_unique<TPractiseRunner>(session.get(), &mainWindow, &mainWindow, nullptr, nullptr);
        // Drops the Qt parent that the constructor set, so only the unique_ptr deletes the runner
        // and mainWindow does not delete it a second time.
        runner->setParent(nullptr);
        runner->setClock(&clock);
        // The spy exists before start, so a taskFinished emitted early is still counted.
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, topic));
        // Either a form appears or the runner has finished; the level check below then shows which
        // happened.
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        QCOMPARE(runner->drill()->currentLevelNum(), level);
        for (bool right : {true, false}) {
            QTRY_VERIFY(runner->questionRunner()->currentForm());
            auto *form = qobject_cast<TDrillForm *>(runner->questionRunner()->currentForm());
            QVERIFY(form);
            QTRY_VERIFY(form->answering);
            // Regenerates until the form holds the wanted question type, giving up after 200
            // tries; the check after the loop fails if none fitted.
            for (int i = 0; i < 200 && !fits(form); ++i) {
                TTaskResult result;
                QVERIFY2(form->startQuestion(result), qPrintable(result.fullText()));
            }
            QVERIFY(fits(form));
            answer(form, right);
            // The page count taken before the click lets the wait confirm that exactly one new
            // result page followed this submit.
            const int pages = hand.resultPages;
            QTest::mouseClick(form->findChild<TDrillButtonBox *>()->button(TDrillButtonBox::Submit), Qt::LeftButton);
            QTRY_COMPARE(hand.resultPages, pages + 1);
        }
        // After the second result a further question is shown; closing its form ends the practice,
        // and the runner must finish exactly once.
        QTRY_VERIFY(runner->questionRunner()->currentForm());
        runner->questionRunner()->currentForm()->close();
        QTRY_COMPARE(finished.count(), 1);
        // The only message is the closing score summary: no question failed to generate or show.
        QCOMPARE(hand.boxes.size(), 1);
        QVERIFY2(hand.boxes.first().contains(QStringLiteral("1 / 2")), qPrintable(hand.boxes.first()));
        // The day's row for this level and student must read 2,1, in step with the 1 / 2 summary.
        QCOMPARE(topicpractice::practiceStats(db, level, student), QString("2,1"));
    }

private slots:
    void initTestCase()
    {
        runtimetest::useLocalDevices();
        VERIFY_OPEN(tdb, db);
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'reader', '', '')")
                           .arg(student));
        // The topic manager is installed before any session exists, since init asks it for the
        // session's topics.
        TTopicManager::installInSession();
        // The melody generator's content, as start-up loads it.
        TTaskResult result;
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
        VERIFY_OK(result, TTonalityData::instance().load(result, db));
        int rows = 0;
        // loadMelodyData returns its problems as a list, so an empty list means everything loaded.
        QCOMPARE(loadMelodyData(db, rows), QStringList());
    }

    void cleanupTestCase()
    {
        // These stores persist across the process, so they are emptied for any test class that
        // runs later.
        melodyRhythms().clear();
        melodyNoteSets().clear();
        TTimeSigData::instance().clear();
        TTonalityData::instance().clear();
    }

    void init()
    {
        // The same 2 is passed to the topic manager's load below.
        edition = std::make_unique<velnor::test::EditionScope>(2);
        sound = std::make_unique<runtimetest::SoundScope>();
        session = std::make_unique<topicpractice::Session>(db, student);
        session->currentUser()->showCorrectFeedback = true;
        settings = std::make_unique<velnor::test::SettingsScope>();
        (*settings)->databaseCloud = false;
        (*settings)->userSingleShowCorrect = true;
        TTaskResult result;
        // Topics load before syllabi, because loadFrom takes the topic manager as an argument.
        VERIFY_OK(result, TTopicManager::of(*session)->load(result, db, 2));
        VERIFY_OK(result, session->syllabi->loadFrom(result, db, TTopicManager::of(*session).data(), false, roAll, 0));
    }

    void cleanup()
    {
        // The stats and progress rows are deleted after each test so that the next test's 2,1
        // check counts only its own answers.
        levelchooser::setFactory({});
        velnor::test::run(db, "delete from G_STATS");
        velnor::test::run(db, "delete from G_PROGRESS");
        // The session goes first, while the sound, settings and edition scopes it was built under
        // still exist.
        session.reset();
        sound.reset();
        settings.reset();
        edition.reset();
    }

    void keySignaturesByButtons()
    {
        practise(150004, keysignatures::topicNumber,
                 [](QWidget *w) { return static_cast<TMKeySigDrillForm *>(w)->keySigDrill->questionType == kqWhichKey; },
                 [](QWidget *w, bool right) {
                     auto *f = static_cast<TMKeySigDrillForm *>(w);
                     const int correct = f->keySigDrill->correctChoice;
                     // (correct + 1) % 4 always picks a different one of the four buttons, e.g.
                     // correct 3 gives 0.
                     velnor::test::clickButton(f->answers[right ? correct : (correct + 1) % 4]);
                 });
    }

    void enharmonicsByButtons()
    {
        practise(158401, enharmonics::topicNumber,
                 [](QWidget *w) { return static_cast<TMEnhNotDrillForm *>(w)->enhDrill->questionType == eqNameEquivalent; },
                 [](QWidget *w, bool right) {
                     auto *f = static_cast<TMEnhNotDrillForm *>(w);
                     // Clicks the first of the six answer notes whose match with correctAnswer
                     // equals `right`: the correct note for a right answer, any other note for a
                     // wrong one.
                     for (int c = 0; c < 6; ++c)
                         if ((f->enhDrill->answerNotes[c] == f->enhDrill->correctAnswer) == right) {
                             velnor::test::clickButton(f->answers[c]);
                             return;
                         }
                 });
    }

    void clefTranspositionByClickingAMelody()
    {
        practise(158202, cleftransposition::topicNumber,
                 [](QWidget *w) { return static_cast<TMCleTraDrillForm *>(w)->cleTraDrill->questionType == cqWhichMelody; },
                 [](QWidget *w, bool right) {
                     auto *f = static_cast<TMCleTraDrillForm *>(w);
                     const int correct = f->cleTraDrill->correctChoice;
                     // Choices 0 to 2 map to parts 1 to 3; for a wrong answer with correct 2, (2 +
                     // 1) % 3 = 0 selects part 1.
                     const int part = (right ? correct : (correct + 1) % 3) + 1;
                     TNotationScore *score = f->notation->score();
                     score->hit().part = score->part(part);
                     score->hit().partIndex = part;
                     // The hit is filled in as a click on that part would leave it, and the
                     // handler is then called directly without a mouse event.
                     f->on_notation_Clicked();
                 });
    }
};
VELNOR_TEST_CLASS(ReadingPracticeTest);

#include "tst_readingpractice.moc"
