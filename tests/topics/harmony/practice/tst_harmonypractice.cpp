// Practice through the real question runner on supplied levels of the chord, diatonic chord, guitar
// chord, jazz chord symbol, chord-scale, chord progression, cadence and modulation topics: a question
// answered right and one answered wrong with the window's own answer controls, the result page shown
// each time and the day's practice row written.
#include "core/random.h"
#include "instruments/chordpads/choprobuttons.h"
#include "instruments/chordpads/chordgridnotation.h"
#include "instruments/chordpads/chordpadhooks.h"
#include "instruments/chordpads/chordwidgets.h"
#include "records/catalogue/cadencefile.h"
#include "records/catalogue/chordlist.h"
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
#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topics/practicerunnertest.h"
#include "generators/harmonydata.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"
#include "topics/harmony/cadences/caddrill.h"
#include "topics/harmony/cadences/caddrillform.h"
#include "topics/harmony/chords/chorddrill.h"
#include "topics/harmony/chords/chorddrillform.h"
#include "topics/harmony/diatonic/diachdrill.h"
#include "topics/harmony/diatonic/diachdrillform.h"
#include "topics/harmony/chordscales/choscareldrill.h"
#include "topics/harmony/chordscales/choscareldrillform.h"
#include "topics/harmony/chordscales/choscarellevel.h"
#include "topics/harmony/guitarsymbols/guisymdrill.h"
#include "topics/harmony/guitarsymbols/guisymdrillform.h"
#include "topics/harmony/guitarsymbols/guisymlevel.h"
#include "topics/harmony/jazzsymbols/jazchosymdrill.h"
#include "topics/harmony/jazzsymbols/jazchosymdrillform.h"
#include "topics/harmony/jazzsymbols/jazchosymlevel.h"
#include "topics/harmony/modulation/moddrillform.h"
#include "topics/harmony/modulation/modlevel.h"
#include "topics/harmony/progressions/choprodrill.h"
#include "topics/harmony/progressions/choprodrillform.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include "instruments/chordpads/jazzchordframe.h"

#include <QAbstractButton>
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

// User number inserted into G_USER in initTestCase. Every session and every stats query below uses
// it.
constexpr int student = 5631;

} // namespace

class HarmonyPracticeTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<topicpractice::Session> session;
    std::unique_ptr<runtimetest::SoundScope> sound;
    // One clock handed to every runner through setClock.
    coursetest::ManualClock clock;
    std::unique_ptr<velnor::test::EditionScope> edition;
    std::unique_ptr<velnor::test::SettingsScope> settings;
    // Passed to each runner as its window arguments.
    QWidget mainWindow;

    QString stats(int level) { return topicpractice::practiceStats(db, level, student); }

    // Practises the level: for a right and then a wrong answer, asks questions until `fits` accepts one,
    // lets `answer` work the window's controls, submits and waits for the result page.
    void practise(int level, int topic, const std::function<bool(QWidget *)> &fits,
                  const std::function<void(QWidget *, bool right)> &answer, std::function<QString()> score = {})
    {
        // Gathers the message boxes and counts the result pages shown while the practice runs.
        topicpractice::ModalHand hand;
        // Preselects the level so the runner starts on it without a chooser.
        topicpractice::chooseLevel(level);
        auto runner = std::make_unique<TPractiseRunner>(session.get(), &mainWindow, &mainWindow, nullptr, nullptr);
        // Without a parent, mainWindow does not also delete the runner that the unique_ptr owns.
        runner->setParent(nullptr);
        runner->setClock(&clock);
        // The spy is made before start so it cannot miss the finish signal.
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, topic));
        // Either a question window appears or the runner ends. The level check that follows fails
        // in the second case.
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        QCOMPARE(runner->drill()->currentLevelNum(), level);
        for (bool right : {true, false}) {
            QTRY_VERIFY(runner->questionRunner()->currentForm());
            auto *form = qobject_cast<TDrillForm *>(runner->questionRunner()->currentForm());
            QVERIFY(form);
            QTRY_VERIFY(form->answering);
            // Up to 200 restarts of the question until `fits` accepts it. For example, a level may
            // mix question kinds and only one kind is wanted here.
            for (int i = 0; i < 200 && !fits(form); ++i) {
                TTaskResult result;
                QVERIFY2(form->startQuestion(result), qPrintable(result.fullText()));
            }
            QVERIFY(fits(form));
            answer(form, right);
            // Records the page count before submitting, so the wait below needs exactly one new
            // result page.
            const int pages = hand.resultPages;
            QTest::mouseClick(form->findChild<TDrillButtonBox *>()->button(TDrillButtonBox::Submit), Qt::LeftButton);
            QTRY_COMPARE(hand.resultPages, pages + 1);
        }
        // After the second answer the runner shows a further question. Closing it ends the
        // practice and produces the score summary.
        QTRY_VERIFY(runner->questionRunner()->currentForm());
        runner->questionRunner()->currentForm()->close();
        QTRY_COMPARE(finished.count(), 1);
        // The only message is the closing score summary: no question failed to generate or show.
        QCOMPARE(hand.boxes.size(), 1);
        // By default one of two questions is right. Callers whose questions hold several scored
        // parts pass their own text.
        QVERIFY2(hand.boxes.first().contains(score ? score() : QStringLiteral("1 / 2")), qPrintable(hand.boxes.first()));
        // The day's row counts questions, whatever the score counts.
        QCOMPARE(stats(level), QStringLiteral("2,1"));
    }

private slots:
    // Once for the whole class: the local devices, the database and the student, plus the
    // catalogue and harmony data the drills read.
    void initTestCase()
    {
        runtimetest::useLocalDevices();
        VERIFY_OPEN(tdb, db);
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'harmonist', '', '')")
                           .arg(student));
        // The manager must be installed before init asks TTopicManager::of for the session's
        // instance.
        TTopicManager::installInSession();
        // The catalogue and harmony data, as start-up loads them.
        TTaskResult result;
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
        VERIFY_OK(result, TTonalityData::instance().load(result, db));
        VERIFY_OK(result, TChordList::instance()->load(result, db));
        VERIFY_OK(result, TGuitarSymbolList::instance().load(result, db));
        VERIFY_OK(result, TScaleList::instance()->load(result, db));
        VERIFY_OK(result, TChordScaleRelationList::instance()->load(result, db));
        VERIFY_OK(result, TCadenceMidiFileList::instance().load(result, db));
        QStringList messages;
        loadHarmonyData(THarData::instance(), db, messages);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        // Installs the chord pad hooks used by the progression drills' pad.
        installChordPadHooks();
    }

    void cleanupTestCase()
    {
        TTimeSigData::instance().clear();
        TTonalityData::instance().clear();
    }

    // A new edition, sound, session and settings for each test. The session shows feedback on
    // correct answers, and the settings turn off the cloud database.
    void init()
    {
        edition = std::make_unique<velnor::test::EditionScope>(2);
        sound = std::make_unique<runtimetest::SoundScope>();
        session = std::make_unique<topicpractice::Session>(db, student);
        session->currentUser()->showCorrectFeedback = true;
        settings = std::make_unique<velnor::test::SettingsScope>();
        (*settings)->databaseCloud = false;
        (*settings)->userSingleShowCorrect = true;
        TTaskResult result;
        VERIFY_OK(result, TTopicManager::of(*session)->load(result, db, 2));
        // The syllabi are loaded through the session's topic manager, just loaded above, so that
        // chooseLevel and start can find the levels.
        VERIFY_OK(result, session->syllabi->loadFrom(result, db, TTopicManager::of(*session).data(), false, roAll, 0));
    }

    // Clears G_STATS and G_PROGRESS so each test's stats begin empty, then drops the scopes.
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

    void chordsByAnswerButtons()
    {
        practise(153005, 124,
                 [](QWidget *w) { return qobject_cast<TMChoDrill *>(static_cast<TMChoDrillForm *>(w)->drill)->questionType == 0; },
                 [](QWidget *w, bool right) {
                     auto *f = static_cast<TMChoDrillForm *>(w);
                     auto *d = qobject_cast<TMChoDrill *>(f->drill);
                     // A wrong answer takes the next drawn chord, wrapping to 0.
                     const int choice = right ? d->correctIndex : (d->correctIndex + 1) % d->drawnChords.size();
                     QTest::mouseClick(f->answers[choice], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
                 });
    }

    void diatonicChordsByAnswerButtons()
    {
        practise(154001, 128,
                 [](QWidget *w) { return qobject_cast<TMDiaChoDrill *>(static_cast<TMDiaChoDrillForm *>(w)->drill)->questionType == 0; },
                 [](QWidget *w, bool right) {
                     auto *f = static_cast<TMDiaChoDrillForm *>(w);
                     auto *d = qobject_cast<TMDiaChoDrill *>(f->drill);
                     const int choice = right ? d->correctIndex : (d->correctIndex + 1) % d->choices.count();
                     QTest::mouseClick(f->answers[choice], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
                 });
    }

    void guitarChordsByAnswerButtons()
    {
        // Every question of this level is answered with its chord buttons, so any question fits.
        practise(162001, guitarsymbols::topicNumber, [](QWidget *) { return true; },
                 [](QWidget *w, bool right) {
                     auto *f = static_cast<TMGuiSymDrillForm *>(w);
                     TMGuiSymDrill *d = f->symbolDrill();
                     const int choice = right ? d->correctIndex : (d->correctIndex + 1) % d->drawn.size();
                     QTest::mouseClick(f->chords[choice], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
                 });
    }

    void chordScalesByAnswerButtons()
    {
        practise(162100, chordscales::topicNumber, [](QWidget *) { return true; },
                 [](QWidget *w, bool right) {
                     auto *f = static_cast<TMChoScaRelDrillForm *>(w);
                     TMChoScaRelDrill *d = f->relationDrill();
                     const int choice = right ? d->correctIndex : (d->correctIndex + 1) % d->choices.size();
                     QTest::mouseClick(f->answers[choice], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
                 });
    }

    void jazzChordSymbolsByTheFrames()
    {
        practise(162201, jazzsymbols::topicNumber,
                 [](QWidget *w) { return static_cast<TMJazChoSymDrillForm *>(w)->jazzDrill()->questionType == 2; },
                 [](QWidget *w, bool right) {
                     auto *f = static_cast<TMJazChoSymDrillForm *>(w);
                     TMJazChoSymDrill *d = f->jazzDrill();
                     const int choice = right ? d->correctIndex : (d->correctIndex + 1) % d->choices.size();
                     QTest::mouseClick(f->choiceFrames.at(choice), Qt::LeftButton);
                 });
    }

    void cadencesByRadioButtons_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("score");
        QTest::newRow("one cadence") << 155002 << 0 << "1 / 2";
        // Each of two cadences counts: both right, then the first named wrong.
        QTest::newRow("two cadences") << 155003 << 2 << "3 / 4";
    }

    void cadencesByRadioButtons()
    {
        QFETCH(int, level);
        QFETCH(int, mode);
        QFETCH(QString, score);
        // Questions are restarted until their play mode equals the row's mode: 0 for one cadence,
        // 2 for two.
        practise(level, 137, [mode](QWidget *w) { return static_cast<TMCadDrillForm *>(w)->cadenceDrill()->playMode == mode; },
                 [](QWidget *w, bool right) {
                     auto *f = static_cast<TMCadDrillForm *>(w);
                     TMCadDrill *d = f->cadenceDrill();
                     // Only the first cadence changes between a right and a wrong answer.
                     const int first = right ? d->firstCorrect : (d->firstCorrect + 1) % d->firstChoices.size();
                     QTest::mouseClick(f->buttons[0][first], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
                     if (d->playMode == 2)
                         QTest::mouseClick(f->buttons[1][d->secondCorrect], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
                 },
                 [score] { return score; });
    }

    void modulationsByRadioButtons_data()
    {
        QTest::addColumn<int>("questionType");
        QTest::newRow("name the modulation") << 0;
        QTest::newRow("name the final key") << 1;
    }

    void modulationsByRadioButtons()
    {
        QFETCH(int, questionType);
        practise(155101, 118,
                 [questionType](QWidget *w) { return static_cast<TMModDrillForm *>(w)->modulationDrill()->questionType == questionType; },
                 [](QWidget *w, bool right) {
                     auto *f = static_cast<TMModDrillForm *>(w);
                     TMModDrill *d = f->modulationDrill();
                     // The same next-index rule for a wrong choice, applied to the window's answer
                     // radio buttons.
                     const int choice = right ? d->correctIndex : (d->correctIndex + 1) % d->choices.size();
                     QTest::mouseClick(f->answerButtons.at(choice), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
                 });
    }

    void chordProgressionsOnThePad_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("level");
        QTest::newRow("progressions") << 157 << 154100;
        QTest::newRow("advanced progressions") << 158 << 154200;
    }

    void chordProgressionsOnThePad()
    {
        QFETCH(int, topic);
        QFETCH(int, level);
        // Every open frame named on the pad; a wrong answer names the last one as another chord. Each
        // chord counts in the score summary.
        int frames = 0;
        practise(level, topic, [](QWidget *) { return true; },
                 [&frames](QWidget *w, bool right) {
                     auto *f = static_cast<TChoProDrillForm *>(w);
                     auto *d = qobject_cast<TChoProDrill *>(f->drill);
                     const int n = d->chordCount();
                     frames += n - (d->displayFirstChord ? 1 : 0);
                     for (int i = d->displayFirstChord ? 1 : 0; i < n; ++i) {
                         int chord = d->chords.at(i)->dbChord->chordNum;
                         // For a wrong answer, only the last frame changes. It gets the first
                         // chord on the pad that is neither the asked chord nor its equivalent.
                         if (!right && i == n - 1) {
                             const QList<int> offered = d->padChords();
                             const THar_DBChord *asked = d->chords.at(i)->dbChord;
                             for (int other : offered)
                                 if (other != chord && other != asked->equivChordNum) {
                                     chord = other;
                                     break;
                                 }
                         }
                         QTest::mouseClick(f->progression->cells().at(i), Qt::LeftButton);
                         const TChoProButtons::ChordEntry &entry = f->chordButtons->entry(chord);
                         // A chord whose button is hidden on the pad is entered through the slot
                         // the button would call.
                         if (entry.button && entry.button->isVisibleTo(f->chordButtons))
                             entry.button->click();
                         else
                             f->chordClicked(chord);
                     }
                 },
                 [&frames] { return QStringLiteral("%1 / %2").arg(frames - 1).arg(frames); });
    }

    // Long progressions of the advanced vocabulary: the generator now and then runs into a dead end, and
    // the student still gets question after question (each named right on the pad), never an error that
    // ends the practice.
    void longProgressionsKeepComing()
    {
        const int level = 154200;
        // Eight one-bar bars make the progressions long.
        velnor::test::run(db, "update M_ADVCHOPRO set LENGTH_BAR = 1, NUMBER_BAR = 8 where LEVEL_DEF_NUM = 154200");
        // The destructor resets NUMBER_BAR when the test leaves, including when a failed check
        // returns early.
        struct Restore {
            QSqlDatabase db;
            ~Restore() { velnor::test::run(db, "update M_ADVCHOPRO set NUMBER_BAR = 4 where LEVEL_DEF_NUM = 154200"); }
        } restore{db};
        QCOMPARE(velnor::test::scalar(db, "select NUMBER_BAR from M_ADVCHOPRO where LEVEL_DEF_NUM = 154200").toInt(), 8);
        topicpractice::ModalHand hand;
        topicpractice::chooseLevel(level);
        auto runner = std::make_unique<TPractiseRunner>(session.get(), &mainWindow, &mainWindow, nullptr, nullptr);
        runner->setParent(nullptr);
        runner->setClock(&clock);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        // A fixed seed offset makes the generator follow the same question sequence on every run.
        seedRandom(velnor::test::testSeed() + 8u);
        VERIFY_OK(runner->result, runner->start(15, 158));
        const int questions = 12;
        for (int q = 0; q < questions; ++q) {
            // On failure, the message shows which question was reached and any message boxes shown
            // so far.
            QTRY_VERIFY2(finished.count() == 0 && runner->questionRunner()->currentForm()
                             && runner->questionRunner()->currentForm()->answering,
                         qPrintable(QStringLiteral("question %1: %2").arg(q + 1).arg(hand.boxes.join('\n'))));
            auto *f = qobject_cast<TChoProDrillForm *>(runner->questionRunner()->currentForm());
            QVERIFY(f);
            auto *d = qobject_cast<TChoProDrill *>(f->drill);
            // The longer setting reached the generator: each progression has 8 bars.
            QCOMPARE(d->generator.bars.count(), 8);
            // Every asked frame is named right, using the same button-or-slot rule as
            // chordProgressionsOnThePad.
            for (int i = d->displayFirstChord ? 1 : 0; i < d->chordCount(); ++i) {
                QTest::mouseClick(f->progression->cells().at(i), Qt::LeftButton);
                const TChoProButtons::ChordEntry &entry = f->chordButtons->entry(d->chords.at(i)->dbChord->chordNum);
                if (entry.button && entry.button->isVisibleTo(f->chordButtons))
                    entry.button->click();
                else
                    f->chordClicked(d->chords.at(i)->dbChord->chordNum);
            }
            const int pages = hand.resultPages;
            QTest::mouseClick(f->findChild<TDrillButtonBox *>()->button(TDrillButtonBox::Submit), Qt::LeftButton);
            QTRY_COMPARE(hand.resultPages, pages + 1);
        }
        QTRY_VERIFY(runner->questionRunner()->currentForm());
        runner->questionRunner()->currentForm()->close();
        QTRY_COMPARE(finished.count(), 1);
        // The only message is the closing score summary.
        QCOMPARE(hand.boxes.size(), 1);
        // All 12 questions were right, so both numbers in the stats are 12.
        QCOMPARE(stats(level), QStringLiteral("%1,%1").arg(questions));
    }

    // A level the generator can never fulfil (two cadences with no inner cadence to choose) tells the
    // student why in a message and ends the practice: no empty or stuck drill window stays.
    void impossibleProgressionsSaySo()
    {
        // Two cadences for this level is a setting the generator cannot fulfil, as stated above.
        // The Restore destructor below resets it to 1.
        velnor::test::run(db, "update M_CHOPRO set NUMBER_CADENCES = 2 where LEVEL_DEF_NUM = 154100");
        struct Restore {
            QSqlDatabase db;
            ~Restore() { velnor::test::run(db, "update M_CHOPRO set NUMBER_CADENCES = 1 where LEVEL_DEF_NUM = 154100"); }
        } restore{db};
        topicpractice::ModalHand hand;
        topicpractice::chooseLevel(154100);
        auto runner = std::make_unique<TPractiseRunner>(session.get(), &mainWindow, &mainWindow, nullptr, nullptr);
        runner->setParent(nullptr);
        runner->setClock(&clock);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, 157));
        // The practice ends without any answer being given.
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(hand.boxes.size(), 1);
        QVERIFY2(hand.boxes.first().contains(QStringLiteral("Unable to generate progression")), qPrintable(hand.boxes.first()));
        TDrillForm *form = runner->questionRunner()->currentForm();
        // A drill window may still exist, but it must not be visible.
        QVERIFY(!form || !form->isVisible());
        // No practice row is written for a practice that asked no question.
        QCOMPARE(stats(154100), QStringLiteral("<none>"));
    }
};
VELNOR_TEST_CLASS(HarmonyPracticeTest);

#include "tst_harmonypractice.moc"
