// Note values and rhythmic subdivision through the real drill windows and the question runner:
// practice on a supplied level, a question answered right and one answered wrong with the window's
// own buttons, the result page built and the day's practice row written; grabs of the windows and
// result pages for a look when VELNOR_SCREENSHOT_DIR is set.
#include "rhythmnotationtest.h"

#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "pages/levelforms/tfrmlevelsyllabuschoose.h"
#include "pages/levelforms/tlevelcustomform.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/coursefixture.h"
#include "runtime/levelchooser.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/questionrunner.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "runtime/question/retryform.h"
#include "runtime/runtimetestutil.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topics/practicerunnertest.h"
#include "topicsframework/topicmanager.h"
#include "notation/notationbar.h"
#include "notation/notationdivision.h"
#include "notation/notationmeasure.h"
#include "notation/notationsystem.h"
#include "notation/notationevent.h"
#include "notation/notationvoice.h"
#include "topics/rhythm/beaming/beadrill.h"
#include "topics/rhythm/beaming/beadrillform.h"
#include "topics/rhythm/beaming/bealevel.h"
#include "topics/rhythm/meter/metrecdrill.h"
#include "topics/rhythm/meter/metrecdrillform.h"
#include "topics/rhythm/notevalues/rhynotdrill.h"
#include "topics/rhythm/notevalues/rhynotdrillform.h"
#include "topics/rhythm/subdivision/rhysubdrill.h"
#include "topics/rhythm/subdivision/rhysubdrillform.h"
#include "topics/rhythm/subdivision/rhysublevel.h"
#include "uiwidgets/tdrillbuttonbox.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/ttexteditor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace rhythmtest;
using velnor::test::TestDatabase;

namespace {

// The user number inserted into G_USER in initTestCase. Every session and the practice statistics
// use it.
constexpr int student = 5621;

// Answers the modal windows: the result window (what it shows kept for the test, grabbed, then
// Continue), the retry offer with No, message boxes with OK.
class Hand : public topicpractice::ModalHand
{
public:
    // Gets one entry per result page the hand has answered.
    QStringList captions; // upper|lower caption of each result page, "hidden" for a hidden lower score
    QStringList messages; // the message under the scores
    // Holds 0 when the upper score yields no notes.
    QList<int> upperFirst; // the length (128ths) of the upper score's first note
    QList<int> upperParts; // the number of parts of the upper score
    // The file name for the next result page's grab. When it is empty, no grab is taken even if
    // the screenshot directory is set.
    QString grabAs;

protected:
    // Records what the result page shows, grabs it if asked, then leaves the page with Continue so
    // the runner moves on to the next question.
    void resultPage(TResultDesktopForm *form) override
    {
        TResultPageMobile *page = form->page();
        auto text = [page](const char *name) {
            QLabel *label = page->label(QString::fromLatin1(name));
            // A label that is missing or hidden within the page reads as empty text, so a hidden
            // caption shows as an empty string.
            return label && label->isVisibleTo(page) ? label->text() : QString();
        };
        captions << text("scoreTwoTopCaption") + QLatin1Char('|')
                        + (page->scoreTwoBottom()->isVisibleTo(page) ? text("scoreTwoBottomCaption") : QStringLiteral("hidden"));
        messages << text("scoreTwoMessageBottom");
        TMidiPlayNoteList notes;
        // The upper score's first part is played out into notes, and the length of the first note
        // is kept.
        page->scoreTwoTop()->score()->part(0)->toPlayNotes(notes, 0);
        upperFirst << (notes.isEmpty() ? 0 : length128(notes.first()));
        upperParts << page->scoreTwoTop()->score()->partCount();
        const QByteArray dir = qgetenv("VELNOR_SCREENSHOT_DIR");
        // A picture is saved only when both the environment variable and grabAs are set.
        if (!dir.isEmpty() && !grabAs.isEmpty())
            form->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + grabAs);
        continueFrom(form);
    }
};

// Saves a picture of the widget under the given name in VELNOR_SCREENSHOT_DIR. It does nothing
// when that variable is unset or empty.
void grab(QWidget *w, const char *name)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("VELNOR_SCREENSHOT_DIR"));
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name));
}

} // namespace

// Tests the rhythm topics' real drill windows through the practice runner. Each test gets a fresh
// session and settings from init, and cleanup removes its statistics.
class NotationWindowsTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    // Rebuilt in init for each test and reset in cleanup, so one test's user settings never reach
    // the next.
    std::unique_ptr<topicpractice::Session> session;
    std::unique_ptr<runtimetest::SoundScope> sound;
    // Handed to each runner so that time inside the practice follows this clock.
    coursetest::ManualClock clock;
    std::unique_ptr<velnor::test::EditionScope> edition;
    std::unique_ptr<velnor::test::SettingsScope> settings;
    // Parent and anchor for the runners and chooser windows; the tests never show it.
    QWidget mainWindow;

    template <class Form>
    static Form *form(TPractiseRunner &runner)
    {
        // Returns the runner's current window cast to the given form type. It is null when there
        // is no window or the window is of another type.
        return qobject_cast<Form *>(runner.questionRunner()->currentForm());
    }

    static void submit(TDrillButtonBox *buttons)
    {
        // After the click, events are processed three times so that work queued by the submit can
        // run before the test checks it.
        QTest::mouseClick(buttons->button(TDrillButtonBox::Submit), Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Asks new questions of the open window until one of the type comes (bounded by steps).
    static bool meterQuestionOfType(TPractiseRunner &runner, int type)
    {
        auto *drill = static_cast<TMMetRecDrill *>(runner.drill());
        // Each new question starts a fresh draw. The loop stops at the wanted type or after 200
        // tries.
        for (int i = 0; i < 200 && drill->questionType != type; ++i) {
            TTaskResult result;
            // Fails when no window is open or a new question cannot be started.
            if (!runner.questionRunner()->currentForm() || !form<TMMetRecDrillForm>(runner)->startQuestion(result))
                return false;
        }
        return drill->questionType == type;
    }

    // Clicks the barlines of the question into the window's single measure, left to right: each click
    // goes on the event column that starts the next bar of the question (bar lengths taken from the
    // question split into bars).
    static bool clickBarLines(TMMetRecDrillForm *f, TMMetRecDrill *drill)
    {
        // The question split into its bars. n bars need n − 1 barlines, which is why the loop
        // stops before the last measure.
        TNotationScore question;
        TNotationPart *asked = drill->addQuestionPart(question);
        TNotationScore *score = f->notation->score();
        QWidget *canvas = f->notation->canvasWidget();
        for (int k = 0; k + 1 < asked->measureCount(); ++k) {
            // The layout is refreshed so that positions read below reflect the barline just added.
            f->notation->refresh();
            // The length of question bar k. After k barlines, the window's bar k starts where
            // question bar k starts, so the column at this time begins the next bar.
            const int offset = asked->measureAt(k)->longestVoice();
            const TNotationBar *bar = score->barAt(k);
            const TNotationDivision *column = nullptr;
            for (int c = 0; c < bar->eventColumnCount() && !column; ++c)
                if (bar->eventColumn(c)->time() == offset)
                    column = bar->eventColumn(c);
            // With no column at that time, no barline can go there and the attempt fails.
            if (!column)
                return false;
            // Score positions are summed from system, bar and column, then converted to pixels.
            // The y position is the top of the bar's first measure.
            const int x = score->toPixels(bar->system->position.x + bar->position.x + column->position.x);
            const int y = score->toPixels(bar->system->position.y + bar->position.y + bar->measure(0)->position.y);
            QTest::mouseMove(canvas, QPoint(x, y));
            QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            // Each successful click adds exactly one measure, so after click k the part must have
            // k + 2 measures.
            if (score->part(0)->measureCount() != k + 2)
                return false;
        }
        return true;
    }

    // Clicks in the primary beams of the expected answer, pair by pair: over each join, just right of
    // the left note's stem at the height of its stem end (where the score's simple beaming takes a
    // click). Whether the window's part then has every beam of the answer.
    static bool clickBeams(TMBeaDrillForm *f, const TNotationPart &expected)
    {
        TNotationScore *score = f->notation->score();
        QWidget *canvas = f->notation->canvasWidget();
        for (int m = 0; m < expected.measureCount(); ++m) {
            // A measure with no first voice is skipped.
            const TNotationVoice *want = expected.measureAt(m)->voiceOrNull(0);
            for (int i = 0; want && i + 1 < want->eventCount(); ++i) {
                // Only pairs whose left event has a full beam in this slot are clicked. Other
                // joins stay unbeamed.
                if (want->event(i)->beams[1][0].style != bsFull)
                    continue;
                // Each click can change the layout, so positions are read again before the next
                // click.
                f->notation->refresh();
                const TNotationBar *bar = score->barAt(m);
                const TNotationMeasure *measure = bar->measure(0);
                const TNotationVoice *voice = measure->voiceOrNull(0);
                const TNotationEvent *left = voice->event(i);
                const TNotationEvent *right = voice->event(i + 1);
                auto stemX = [](const TNotationEvent *e) {
                    // A note's stem x is its division's position, plus its own offset, plus the
                    // stem offset. An event with no division counts its division as 0.
                    return (e->division ? e->division->position.x : 0) + e->position.x + e->stemOffset.x;
                };
                // An up stem ends at its y1 and any other stem at its y2, so the click lands at
                // the stem tip where beams are drawn.
                const int stemEnd = (left->division ? left->division->position.y : 0) + left->position.y
                                    + (left->drawnStemDirection == sdUp ? left->stem.y1 : left->stem.y2);
                // x is taken midway between the two stems.
                const int x = bar->system->position.x + bar->position.x + (stemX(left) + stemX(right)) / 2;
                const int y = bar->system->position.y + bar->position.y + measure->position.y + stemEnd;
                const QPoint p(score->toPixels(x), score->toPixels(y));
                QTest::mouseMove(canvas, p);
                QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, p);
            }
        }
        // The tally is left unmarked, so the comparison only answers yes or no.
        TNotationBeamTally tally;
        tally.markErrors = false;
        TNotationPart copy;
        // The comparison runs on a copy of the window's part. The const_cast is there because
        // beamsMatch takes a non-const part.
        copy.assign(*score->part(0), true, false);
        return copy.beamsMatch(const_cast<TNotationPart &>(expected), 0, tally);
    }

    std::unique_ptr<TPractiseRunner> start(int level)
    {
        // Creates a practice runner on this session and window with the test clock, set to start
        // on the given level.
        return topicpractice::practiceRunner(session.get(), &mainWindow, &clock, level);
    }

    // Returns the student's practice row for the level as text. The tests expect it in the form
    // "attempted,correct", for example "2,1".
    QString stats(int level) { return topicpractice::practiceStats(db, level, student); }

private slots:
    void initTestCase()
    {
        // Runs once for the class: it sets up local devices, opens the database and loads the
        // rhythm reference data.
        runtimetest::useLocalDevices();
        VERIFY_OPEN(tdb, db);
        TTaskResult reference;
        VERIFY_OK(reference, loadRhythmReference(reference, db));
        // Inserts the student's user row, which the sessions and statistics refer to.
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'rhythm', '', '')")
                           .arg(student));
        TTopicManager::installInSession();
    }

    void init()
    {
        // Each test gets edition 2, its own sound scope, a new session for the student with
        // correct feedback shown, and settings with the cloud off.
        edition = std::make_unique<velnor::test::EditionScope>(2);
        sound = std::make_unique<runtimetest::SoundScope>();
        session = std::make_unique<topicpractice::Session>(db, student);
        session->currentUser()->showCorrectFeedback = true;
        settings = std::make_unique<velnor::test::SettingsScope>();
        (*settings)->databaseCloud = false;
        (*settings)->userSingleShowCorrect = true;
        TTaskResult result;
        // Topics are loaded before syllabi because loading the syllabi needs this session's topic
        // manager.
        VERIFY_OK(result, TTopicManager::of(*session)->load(result, db, 2));
        VERIFY_OK(result, session->syllabi->loadFrom(result, db, TTopicManager::of(*session).data(), false, roAll, 0));
    }

    void cleanup()
    {
        // Clears the level chooser factory so a chooseLevel call from one test does not pick the
        // level of the next.
        levelchooser::setFactory({});
        // Removing statistics and progress rows keeps each test's expected row, such as "2,1",
        // limited to its own answers.
        velnor::test::run(db, "delete from G_STATS");
        velnor::test::run(db, "delete from G_PROGRESS");
        // The session goes before the sound, settings and edition scopes, reversing the order init
        // built them in.
        session.reset();
        sound.reset();
        settings.reset();
        edition.reset();
    }

    void noteValuesRightAndWrong()
    {
        Hand hand;
        const int level = 157103; // notes and rests, whole to eighth: eight values, six offered
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        // Waits until a window is open or the runner has finished, because the first question
        // opens asynchronously.
        VERIFY_OK(runner->result, runner->start(15, noteValuesTopic));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        auto *f = form<TMRhyNotDrillForm>(*runner);
        QVERIFY(f);
        auto *drill = static_cast<TMRhyNotDrill *>(runner->drill());
        QCOMPARE(drill->currentLevelNum(), level);
        // Showing correct feedback makes a wrong answer's result page show the lower score.
        drill->setShowCorrectFeedback(true);
        QCOMPARE(f->instructions->text(), QString("What type of note is this?"));
        grab(f, "notevalues_question.png");
        // The staff's bar starts with the question's value (the rest of the bar is silent and not
        // drawn); six named buttons, none checked.
        TMidiPlayNoteList shown;
        f->notation->score()->part(0)->toPlayNotes(shown, 0);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(length128(shown.first()), length128(drill->questionNote));
        QCOMPARE(shown.first().isRest(), drill->questionNote.isRest());
        // No time signature is drawn, because the question is about a single value.
        QVERIFY(!f->notation->score()->timeSigDraw);
        QCOMPARE(drill->choices.size(), 6);
        for (int i = 0; i < 6; ++i) {
            QVERIFY(f->answerButtons[i]->isVisibleTo(f));
            QCOMPARE(f->answerButtons[i]->text(), drill->choiceName(i));
            QVERIFY(!f->answerButtons[i]->isChecked());
        }

        // Submitting without a choice keeps the question open.
        submit(f->drillButtons);
        QTRY_COMPARE(hand.boxes, QStringList{"You have not selected an answer!"});
        QVERIFY(f->answering);

        // Right.
        const QString answerName = drill->choiceName(drill->answerIndex);
        QTest::mouseClick(f->answerButtons[drill->answerIndex], Qt::LeftButton);
        // Set before the submit, because the result page opens and is grabbed during it.
        hand.grabAs = QStringLiteral("notevalues_result_right.png");
        submit(f->drillButtons);
        QTRY_COMPARE(hand.captions.size(), 1);
        // For a right answer, the lower score is hidden and only the correct answer is named.
        QCOMPARE(hand.captions.at(0), QString("Correct Answer - %1|hidden").arg(answerName));
        QCOMPARE(drill->score.correct, 1);

        // Wrong.
        QTRY_VERIFY(form<TMRhyNotDrillForm>(*runner) && form<TMRhyNotDrillForm>(*runner)->answering);
        f = form<TMRhyNotDrillForm>(*runner);
        // The next index, wrapping at the end, is always a different choice, so the answer is
        // wrong.
        const int wrong = (drill->answerIndex + 1) % drill->choices.size();
        // Names are read after the new question opens, because answerIndex now belongs to this
        // question.
        const QString asked = drill->choiceName(drill->answerIndex);
        const QString chosen = drill->choiceName(wrong);
        hand.grabAs = QStringLiteral("notevalues_result_wrong.png");
        QTest::mouseClick(f->answerButtons[wrong], Qt::LeftButton);
        submit(f->drillButtons);
        QTRY_COMPARE(hand.captions.size(), 2);
        QCOMPARE(hand.captions.at(1), QString("Correct Answer - %1|Your Answer - %2").arg(asked, chosen));
        QCOMPARE(drill->answerMessage, QString("The correct answer is %1.  You chose %2.").arg(asked, chosen));
        QCOMPARE(drill->score.attempted, 2);
        QCOMPARE(drill->score.correct, 1);

        QTRY_VERIFY(form<TMRhyNotDrillForm>(*runner));
        // Closing the window ends the practice. The runner finishes once and writes one row: 2
        // attempted, 1 correct.
        form<TMRhyNotDrillForm>(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(stats(level), QString("2,1"));
    }

    // Note values, subdivision, beaming and meter recognition play nothing in their windows, so no
    // metronome is offered for them, not even to a class that lets its students switch the metronome.
    // Note values and subdivision keep the tempo box, where the switch would show for a drill that needs
    // it; beaming and meter recognition hide the tempo box.
    void noMetronomeWhereNothingPlays_data()
    {
        QTest::addColumn<int>("topicNum");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("tempoBox");
        QTest::newRow("note values") << noteValuesTopic << 157101 << true;
        QTest::newRow("subdivision") << subdivisionTopic << 157201 << true;
        QTest::newRow("beaming") << beamingTopic << 157401 << false;
        QTest::newRow("meter recognition") << meterTopic << 157301 << false;
    }
    void noMetronomeWhereNothingPlays()
    {
        QFETCH(int, topicNum);
        QFETCH(int, level);
        QFETCH(bool, tempoBox);
        Hand hand;
        // The class lets students switch the metronome, so a hidden button must come from the
        // drill and not from the class.
        session->currentClass()->USER_CHG_METRO = true;
        TActivityToolBar bar;
        topicpractice::chooseLevel(level);
        // The runner is built directly with a toolbar, so the toolbar's buttons can be inspected.
        // It lives on the stack, so it is taken off any parent.
        TPractiseRunner runner(session.get(), &mainWindow, &mainWindow, nullptr, &bar);
        runner.setParent(nullptr);
        runner.setClock(&clock);
        QSignalSpy finished(&runner, &TAsyncTask::taskFinished);
        VERIFY_OK(runner.result, runner.start(15, topicNum));
        QTRY_VERIFY(runner.questionRunner()->currentForm() || runner.finished());
        QWidget *f = runner.questionRunner()->currentForm();
        QVERIFY(f);
        auto *metronome = bar.findChild<QToolButton *>(QStringLiteral("metronomeButton"));
        QVERIFY(metronome);
        // These drills do not allow metronome changes, so the button stays hidden.
        QVERIFY(!runner.drill()->metronomeChangeable);
        QVERIFY(metronome->isHidden());
        auto *tempo = bar.findChild<QWidget *>(QStringLiteral("tempoBox"));
        QVERIFY(tempo);
        QCOMPARE(!tempo->isHidden(), tempoBox);
        // Forcing the flag and reapplying the drill controls shows the metronome only for the
        // drills that keep the tempo box.
        runner.drill()->metronomeChangeable = true;
        TPractiseRunner::showDrillControls(bar, *runner.drill());
        QCOMPARE(!metronome->isHidden(), tempoBox);
        f->close();
        QTRY_COMPARE(finished.count(), 1);
    }

    // The level choice form shows each level's name and description in the rhythm terminology the program
    // was set to (carried into the syllabus as the setup wizard and the language settings do); every name
    // and description of these topics names its values in that terminology only.
    void levelDescriptionsFollowTheTerminology_data()
    {
        QTest::addColumn<int>("terminology");
        QTest::addColumn<int>("topicNum");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("description");
        QTest::newRow("beaming, US") << 1 << beamingTopic << 0 << "Beam eighth notes in 2/4, 3/4 and 4/4.";
        QTest::newRow("beaming, UK") << 0 << beamingTopic << 0 << "Beam quavers in 2/4, 3/4 and 4/4.";
        QTest::newRow("note values, US") << 1 << noteValuesTopic << 0 << "Name whole notes, half notes and quarter notes.";
        QTest::newRow("note values, UK") << 0 << noteValuesTopic << 0 << "Name semibreves, minims and crotchets.";
        QTest::newRow("subdivision, US")
            << 1 << subdivisionTopic << 1
            << "Count how many shorter notes fill a whole note, a half note, a quarter note or an eighth note.";
        QTest::newRow("subdivision, UK") << 0 << subdivisionTopic << 1
                                         << "Count how many shorter notes fill a semibreve, a minim, a crotchet or a quaver.";
    }
    void levelDescriptionsFollowTheTerminology()
    {
        QFETCH(int, terminology);
        QFETCH(int, topicNum);
        QFETCH(int, row);
        QFETCH(QString, description);
        (*settings)->langRhythm = terminology;
        TTaskResult result;
        // Applies the chosen terminology to the loaded syllabi, as the setup wizard does. The rows
        // use 1 for US names and 0 for UK names.
        VERIFY_OK(result, session->syllabi->setTerminology(result, db, (*settings)->langRhythm, (*settings)->langChoPro,
                                                           (*settings)->langCadence, (*settings)->langCadence));
        std::unique_ptr<TDrill> drill(TTopicManager::of(*session)->createDrill(topicNum, nullptr));
        drill->database = db;
        drill->setUser(session->currentUser());
        drill->setClass(session->currentClass());
        auto *chooser = new TfrmLevelSyllabusChoose(15, drill.get(), nullptr, session.get(), &mainWindow);
        // The window does not delete itself on close; the unique_ptr below owns it and frees it.
        chooser->setAttribute(Qt::WA_DeleteOnClose, false);
        std::unique_ptr<TfrmLevelSyllabusChoose> owner(chooser);
        chooser->show();
        // Sized to at least 509 by 380 so the grabbed picture shows the whole list and
        // description.
        chooser->resize(chooser->sizeHint().expandedTo(QSize(509, 380)));
        // Every topic here has at least five levels, so the row picked from the data exists.
        QVERIFY(chooser->levelList()->count() >= 5);
        chooser->levelList()->setCurrentRow(row);
        QCOMPARE(chooser->levelInfo()->toPlainText(), description);
        grab(chooser, qPrintable(QStringLiteral("levelchooser_%1_%2.png").arg(topicNum).arg(terminology)));
        const QStringList uk{"semibreve", "minim", "crotchet", "quaver"};
        const QStringList us{"whole note", "half note", "quarter", "eighth", "sixteenth", "thirty-second"};
        // Checks every level, not only the picked row. The text must contain no "[[" and no word
        // from the other terminology's list.
        for (int r = 0; r < chooser->levelList()->count(); ++r) {
            chooser->levelList()->setCurrentRow(r);
            // The level's name and its description.
            const QString text = chooser->levelList()->item(r)->text() + QLatin1Char('\n') + chooser->levelInfo()->toPlainText();
            QVERIFY2(!text.contains("[["), qPrintable(text));
            for (const QString &word : terminology == 1 ? uk : us)
                QVERIFY2(!text.contains(word, Qt::CaseInsensitive), qPrintable(text));
        }
        owner.reset();
        // Back to the syllabus's own terminology for the tests that follow.
        VERIFY_OK(result, session->syllabi->setTerminology(result, db, 1, (*settings)->langChoPro,
                                                           (*settings)->langCadence, (*settings)->langCadence));
    }

    // A level with three values must show only the first three of the six answer buttons.
    void noteValuesShowOnlyTheLevelsChoices()
    {
        Hand hand;
        const int level = 157101; // three values
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, noteValuesTopic));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        auto *f = form<TMRhyNotDrillForm>(*runner);
        QVERIFY(f);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(f->answerButtons[i]->isVisibleTo(f), i < 3);
        f->close();
        QTRY_COMPARE(finished.count(), 1);
    }

    void subdivisionRightAndWrong()
    {
        Hand hand;
        const int level = 157203; // dotted minims and crotchets
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, subdivisionTopic));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        auto *f = form<TMRhySubDrillForm>(*runner);
        QVERIFY(f);
        auto *drill = static_cast<TMRhySubDrill *>(runner->drill());
        QCOMPARE(drill->currentLevelNum(), level);
        drill->setShowCorrectFeedback(true);
        QCOMPARE(f->instructions->text(), drill->questionText);
        grab(f, "subdivision_question.png");
        QVERIFY(f->instructions->text().startsWith("How many "));
        QStringList texts;
        for (QRadioButton *b : f->answerButtons)
            texts << b->text();
        // The answer buttons always offer these ten counts, whatever the level holds.
        QCOMPARE(texts, QStringList({"1", "2", "3", "4", "6", "8", "12", "16", "24", "32"}));
        TMidiPlayNoteList shown;
        f->notation->score()->part(0)->toPlayNotes(shown, 0);
        QVERIFY(!shown.isEmpty());
        // The staff's first note is the displayed value the question asks about.
        QCOMPARE(length128(shown.first()), length128(drill->displayed));

        submit(f->drillButtons);
        QTRY_COMPARE(hand.boxes, QStringList{"You have not selected an answer!"});

        // Right: the count computed here from the two lengths.
        const int count = length128(drill->displayed) / length128(drill->filling);
        // Checks that the filling divides the displayed value exactly, so the count is a whole
        // answer.
        QCOMPARE(count * length128(drill->filling), length128(drill->displayed));
        const int right = texts.indexOf(QString::number(count));
        // Kept before the submit, because the drill moves on to the next question afterwards.
        const int displayedLength = length128(drill->displayed);
        QVERIFY(right >= 0);
        QTest::mouseClick(f->answerButtons[right], Qt::LeftButton);
        hand.grabAs = QStringLiteral("subdivision_result_right.png");
        submit(f->drillButtons);
        QTRY_COMPARE(hand.captions.size(), 1);
        // The subdivision result page shows no captions and hides its lower score, even for a
        // right answer.
        QCOMPARE(hand.captions.at(0), QString("|hidden"));
        QVERIFY(hand.messages.at(0).startsWith(QString("It takes %1 ").arg(count)));
        // The result page's upper score starts with the value that was asked about.
        QCOMPARE(hand.upperFirst.at(0), displayedLength);
        QCOMPARE(drill->score.correct, 1);

        // Wrong.
        QTRY_VERIFY(form<TMRhySubDrillForm>(*runner) && form<TMRhySubDrillForm>(*runner)->answering);
        f = form<TMRhySubDrillForm>(*runner);
        // Worked out again, because the drill now holds the next question.
        const int count2 = length128(drill->displayed) / length128(drill->filling);
        // The next button, wrapping after the tenth, is never the right count.
        const int wrong = (texts.indexOf(QString::number(count2)) + 1) % 10;
        QTest::mouseClick(f->answerButtons[wrong], Qt::LeftButton);
        hand.grabAs = QStringLiteral("subdivision_result_wrong.png");
        submit(f->drillButtons);
        QTRY_COMPARE(hand.captions.size(), 2);
        QVERIFY(hand.messages.at(1).endsWith(QString(" Your answer was %1.").arg(texts.at(wrong))));
        QCOMPARE(drill->score.attempted, 2);
        QCOMPARE(drill->score.correct, 1);

        QTRY_VERIFY(form<TMRhySubDrillForm>(*runner));
        form<TMRhySubDrillForm>(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(stats(level), QString("2,1"));
    }

    void meterChoiceQuestionsRightAndWrong()
    {
        Hand hand;
        // A level with all three question types, so choice questions can follow a barline question
        // in the same window.
        const int level = 157305; // all three question types
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, meterTopic));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        auto *drill = static_cast<TMMetRecDrill *>(runner->drill());
        QCOMPARE(drill->currentLevelNum(), level);
        drill->setShowCorrectFeedback(true);
        int answered = 0;
        // Asks two types and answers each once right and once wrong, which gives four answers and
        // two correct.
        for (int type : {int(mqWhichTimeSig), int(mqWhichMeterType)}) {
            for (bool right : {true, false}) {
                QTRY_VERIFY(form<TMMetRecDrillForm>(*runner) && form<TMMetRecDrillForm>(*runner)->answering);
                QVERIFY(meterQuestionOfType(*runner, type));
                auto *f = form<TMMetRecDrillForm>(*runner);
                // The answer box may have just come back from a barline question: let it lay out.
                QCoreApplication::processEvents();
                QCOMPARE(f->instructions->text(), drill->questionText);
                QVERIFY(f->answerGroup->isVisibleTo(f));
                // Choice questions hide the Clear button, which is only for barline answers.
                QVERIFY(!f->drillButtons->button(TDrillButtonBox::ClearAnswer)->isVisibleTo(f));
                for (int i = 0; i < 6; ++i)
                    QCOMPARE(f->answerButtons[i]->isVisibleTo(f), i < drill->choices.size());
                const TNotationPart *part = f->notation->score()->part(0);
                // A time signature question shows its rhythm with no signature drawn. A meter type
                // question draws the signature over four bars.
                if (type == mqWhichTimeSig) {
                    QVERIFY(!part->timeSigDraw);
                    TMidiPlayNoteList shown;
                    part->toPlayNotes(shown, 0);
                    QVERIFY(shown.size() >= drill->notes.size());
                    if (right)
                        grab(f, "meter_timesig_question.png");
                } else {
                    QVERIFY(part->timeSigDraw);
                    QCOMPARE(f->notation->score()->barCount(), 4);
                    if (right)
                        grab(f, "meter_metertype_question.png");
                }
                // The empty submit is checked once, for the first time signature question.
                if (right && type == mqWhichTimeSig) {
                    hand.boxes.clear();
                    submit(f->drillButtons);
                    QTRY_COMPARE(hand.boxes, QStringList{"You have not selected an answer!"});
                }
                // The next choice, wrapping at the end, gives a wrong answer.
                const int choice = right ? drill->correctChoice : (drill->correctChoice + 1) % drill->choices.size();
                const QString ts = TTimeSigData::instance().timeSigText(TTimeSig(drill->timeSig));
                const QString correctText = drill->choices.at(drill->correctChoice);
                const QString chosenText = drill->choices.at(choice);
                // A click right after the previous window's click can read as its double click: the
                // button's own click.
                f->answerButtons[choice]->click();
                QVERIFY(f->answerButtons[choice]->isChecked());
                hand.grabAs = type == mqWhichTimeSig && !right ? QStringLiteral("meter_timesig_result_wrong.png")
                                                               : QString();
                submit(f->drillButtons);
                ++answered;
                // Each submit adds exactly one message, so waiting for the count confirms that
                // this answer was judged.
                QTRY_COMPARE(hand.messages.size(), answered);
                QString expected;
                // Right answers give the correct answer alone. Wrong ones add "You chose" with the
                // chosen text.
                if (type == mqWhichTimeSig)
                    expected = right ? QString("The correct time signature was %1.").arg(correctText)
                                     : QString("The correct time signature was %1.  You chose %2.").arg(correctText, chosenText);
                else
                    expected = right ? QString("The correct answer for time signature %1 is %2.").arg(ts, correctText)
                                     : QString("The correct answer for time signature %1 is %2.  You chose %3.")
                                           .arg(ts, correctText, chosenText);
                QCOMPARE(hand.messages.last(), expected);
            }
        }
        QCOMPARE(drill->score.attempted, 4);
        QCOMPARE(drill->score.correct, 2);
        QTRY_VERIFY(form<TMMetRecDrillForm>(*runner));
        form<TMMetRecDrillForm>(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        // Four attempts with two correct give the practice row "4,2".
        QCOMPARE(stats(level), QString("4,2"));
    }

    void meterBarlinesRightAndWrong()
    {
        Hand hand;
        const int level = 157303; // barlines in simple time
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, meterTopic));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        auto *drill = static_cast<TMMetRecDrill *>(runner->drill());
        QCOMPARE(drill->currentLevelNum(), level);
        drill->setShowCorrectFeedback(true);
        auto *f = form<TMMetRecDrillForm>(*runner);
        QVERIFY(f);
        QCOMPARE(drill->questionType, int(mqNotate));
        QCOMPARE(f->instructions->text(), QString("Enter the missing barlines."));
        // Barline questions hide the choice box and show Clear.
        QVERIFY(!f->answerGroup->isVisibleTo(f));
        QPushButton *clear = f->drillButtons->button(TDrillButtonBox::ClearAnswer);
        QVERIFY(clear->isVisibleTo(f));
        // The whole rhythm stands in one measure.
        TNotationPart *part = f->notation->score()->part(0);
        QCOMPARE(part->measureCount(), 1);

        // Barlines clicked in, then cleared: one measure again.
        QVERIFY(clickBarLines(f, drill));
        // After clicking, the window has one measure per question bar. Clear then joins everything
        // back into one measure.
        QCOMPARE(part->measureCount(), drill->barCount);
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(f->notation->score()->part(0)->measureCount(), 1);

        // Right: every barline where the question has one.
        QVERIFY(clickBarLines(f, drill));
        grab(f, "meter_barlines_question.png");
        const int bars = drill->barCount;
        hand.grabAs = QStringLiteral("meter_barlines_result_right.png");
        submit(f->drillButtons);
        QTRY_COMPARE(hand.messages.size(), 1);
        QCOMPARE(hand.messages.at(0), QString());
        // A right answer's result page shows one part on its upper score.
        QCOMPARE(hand.upperParts.at(0), 1);
        QCOMPARE(drill->score.cxexpected, bars);
        QCOMPARE(drill->score.cxcorrect, bars);

        // Wrong: submitted without a barline, which is judged, not refused.
        QTRY_VERIFY(form<TMMetRecDrillForm>(*runner) && form<TMMetRecDrillForm>(*runner)->answering);
        f = form<TMMetRecDrillForm>(*runner);
        const int bars2 = drill->barCount;
        hand.grabAs = QStringLiteral("meter_barlines_result_wrong.png");
        // Submitting with no barlines is judged as one answer bar instead of being refused like an
        // empty choice.
        submit(f->drillButtons);
        QTRY_COMPARE(hand.messages.size(), 2);
        QVERIFY2(hand.messages.at(1).startsWith(QString("The barlines you have added do not match.\n%1 question bars, 1 answer bars, ")
                                                   .arg(bars2)),
                 qPrintable(hand.messages.at(1)));
        // A wrong answer's upper score shows two parts.
        QCOMPARE(hand.upperParts.at(1), 2);
        QCOMPARE(drill->score.attempted, 2);
        QCOMPARE(drill->score.correct, 1);
        // The expected complex count adds up over the practice: the bars of both questions.
        QCOMPARE(drill->score.cxexpected, bars + bars2);

        QTRY_VERIFY(form<TMMetRecDrillForm>(*runner));
        form<TMMetRecDrillForm>(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(stats(level), QString("2,1"));
    }

    // Bars of six quavers in 3/4 in simple beaming, beamed through the window: by the beat (three beams
    // of two) and across the whole bar are both right, whichever grouping came first.
    void beamingThreeFourByBeatOrBar()
    {
        Hand hand;
        const int level = 157401;
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, beamingTopic));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        auto *drill = static_cast<TMBeaDrill *>(runner->drill());
        drill->setShowCorrectFeedback(true);
        auto *lvl = drill->level();
        QVERIFY(lvl && !lvl->advanced);
        // Only 3/4, only quavers.
        for (int i = lvl->rhythm.timeSigs.size() - 1; i >= 0; --i) {
            if (lvl->rhythm.timeSigs.at(i)->timeSig == TTimeSigClass::ts34) {
                lvl->rhythm.timeSigs.at(i)->notes = parseValues("8");
                continue;
            }
            delete lvl->rhythm.timeSigs.takeAt(i);
        }
        QCOMPARE(lvl->rhythm.timeSigs.size(), 1);
        struct Beaming { const char *name; QString beams; };
        const QList<Beaming> beamings{{"by the beat", "2,2,2"}, {"whole bar", "6"}};
        for (int k = 0; k < beamings.size(); ++k) {
            QTRY_VERIFY(form<TMBeaDrillForm>(*runner) && form<TMBeaDrillForm>(*runner)->answering);
            auto *f = form<TMBeaDrillForm>(*runner);
            TTaskResult result;
            // A new question is started so that it is drawn from the changed level.
            QVERIFY(f->startQuestion(result));
            QCOMPARE(drill->timeSig, int(TTimeSigClass::ts34));
            for (const TMidiPlayNote &n : drill->questionNotes)
                QCOMPARE(length128(n), 16);
            QCOMPARE(int(drill->alternatives.size()), 2);
            TNotationPart wanted;
            // Builds the expected answer from the grouping, either "2,2,2" or "6". beamAuto is on
            // only while the layout is prepared, so the beams come from that grouping.
            drill->fillPart(wanted, TGroupingPair(beamings.at(k).beams, QStringLiteral("3")));
            wanted.beamAuto = true;
            wanted.prepareLayout(false, false, false);
            wanted.beamAuto = false;
            QVERIFY2(clickBeams(f, wanted), beamings.at(k).name);
            grab(f, qPrintable(QStringLiteral("beaming_34_%1.png").arg(k)));
            submit(f->drillButtons);
            QTRY_COMPARE(hand.captions.size(), k + 1);
            // Each grouping is judged right, so the correct count rises by one each round.
            QVERIFY2(drill->correct, beamings.at(k).name);
            QCOMPARE(drill->score.correct, k + 1);
        }
        // Left unbeamed: wrong, the nearest beaming as the answer and the other one below it.
        QTRY_VERIFY(form<TMBeaDrillForm>(*runner) && form<TMBeaDrillForm>(*runner)->answering);
        hand.grabAs = QStringLiteral("beaming_34_result_wrong.png");
        submit(form<TMBeaDrillForm>(*runner)->drillButtons);
        QTRY_COMPARE(hand.captions.size(), 3);
        // A wrong answer shows the nearest beaming with the question, and the other beaming under
        // the alternatives caption.
        QCOMPARE(hand.captions.at(2), QString("Question and answer|Alternative answers"));
        QCOMPARE(drill->score.correct, 2);
        QTRY_VERIFY(form<TMBeaDrillForm>(*runner));
        form<TMBeaDrillForm>(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
    }

    void beamingRightAndWrong()
    {
        Hand hand;
        const int level = 157402; // simple beaming with semiquavers: secondary beams come with a click
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, beamingTopic));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        auto *f = form<TMBeaDrillForm>(*runner);
        QVERIFY(f);
        auto *drill = static_cast<TMBeaDrill *>(runner->drill());
        QCOMPARE(drill->currentLevelNum(), level);
        drill->setShowCorrectFeedback(true);
        QCOMPARE(f->instructions->text(), QString("Enter the beams."));
        QCOMPARE(f->drillButtons->button(TDrillButtonBox::ClearAnswer)->text(), QString("&Clear Beams"));
        // Shown unbeamed.
        TNotationPart *part = f->notation->score()->part(0);
        // The question starts with no beams.
        QVERIFY(!TMBeaDrill::partHasBeams(*part));
        grab(f, "beaming_question.png");

        // Beams clicked in, then cleared.
        QVERIFY(clickBeams(f, *drill->alternatives.front()));
        QVERIFY(TMBeaDrill::partHasBeams(*f->notation->score()->part(0)));
        QTest::mouseClick(f->drillButtons->button(TDrillButtonBox::ClearAnswer), Qt::LeftButton);
        QVERIFY(!TMBeaDrill::partHasBeams(*f->notation->score()->part(0)));

        // Right.
        QVERIFY(clickBeams(f, *drill->alternatives.front()));
        grab(f, "beaming_answered.png");
        hand.grabAs = QStringLiteral("beaming_result_right.png");
        submit(f->drillButtons);
        QTRY_COMPARE(hand.captions.size(), 1);
        QCOMPARE(hand.upperParts.at(0), 1);
        QCOMPARE(drill->score.correct, 1);
        // A right answer counts every expected beam as correct.
        QCOMPARE(drill->score.cxexpected, drill->score.cxcorrect);

        // Wrong: no beams at all.
        QTRY_VERIFY(form<TMBeaDrillForm>(*runner) && form<TMBeaDrillForm>(*runner)->answering);
        f = form<TMBeaDrillForm>(*runner);
        hand.grabAs = QStringLiteral("beaming_result_wrong.png");
        submit(f->drillButtons);
        QTRY_COMPARE(hand.captions.size(), 2);
        // A wrong answer's upper score shows two parts, and at least one beam is counted
        // incorrect.
        QCOMPARE(hand.upperParts.at(1), 2);
        QCOMPARE(drill->score.attempted, 2);
        QCOMPARE(drill->score.correct, 1);
        QVERIFY(drill->score.cxincorrect > 0);

        QTRY_VERIFY(form<TMBeaDrillForm>(*runner));
        form<TMBeaDrillForm>(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(stats(level), QString("2,1"));
    }
};

VELNOR_TEST_CLASS(NotationWindowsTest);
#include "tst_notationwindows.moc"
