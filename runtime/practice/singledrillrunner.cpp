/*
 * Runs one drill outside a practice, either from a course entry or from a single library question.
 * start builds the drill, sets its syllabus, loads the level or takes the given questions, fetches
 * their media and runs the first question. After each answer, questionEnded uses TPractiseRunner's
 * shared retry step, counts the answer and shows the result page with "Run again". A later start
 * replaces the drill, so after each modal page the code checks that m_drill is still the drill it
 * started with. Score lines and tool bar controls come from TPractiseRunner's shared helpers.
 */
#include "runtime/practice/singledrillrunner.h"

#include "records/appsession.h"
#include "records/curriculum/courseentry.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/user.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/testrunnerbase.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/questionrunner.h"
#include "runtime/questionmedia.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/cataloguenumbers.h"
#include "topicsframework/topiclevel.h"
#include "topicsframework/topicmanager.h"
#include "ui/messageroutines.h"

TSingleDrillRunner::TSingleDrillRunner(TAppSession *session, QWidget *parent, QWidget *anchorWindow,
                                       TActivityToolBar *toolBar)
    : TAsyncTask(parent), m_parentWidget(parent), m_session(session), m_toolBar(toolBar)
{
    // The question runner has this runner as its Qt parent, and the tool bar drives it while this
    // runner exists.
    m_questionRunner = new TQuestionRunner(session, parent, anchorWindow, this);
    connect(m_questionRunner, &TQuestionRunner::questionEnded, this, &TSingleDrillRunner::questionEnded);
    if (m_toolBar)
        m_toolBar->setQuestionRunner(m_questionRunner);
}

TSingleDrillRunner::~TSingleDrillRunner()
{
    // The tool bar is unhooked only when it still points at this runner's question runner.
    if (m_toolBar && m_toolBar->questionRunner() == m_questionRunner)
        m_toolBar->setQuestionRunner<TQuestionRunner>(nullptr);
}

TDrill *TSingleDrillRunner::drill() const
{
    return m_drill.data();
}

void TSingleDrillRunner::finish()
{
    // This finish has no guard, so each call emits taskFinished again.
    emit taskFinished();
}

// A single question is wrapped in a library-drill entry holding just that question number.
bool TSingleDrillRunner::startQuestion(int questionNum)
{
    TCourseEntry entry;
    entry.setEntryType(ceLibraryDrill);
    TCourseEntryDrill *part = entry.drill();
    if (!part)
        return result.set(tr("Unable to make a drill of question %1.").arg(questionNum), TTaskResult::etGeneralError);
    part->QUESTIONS = 1;
    part->questions = {questionNum};
    return start(entry);
}

bool TSingleDrillRunner::start(const TCourseEntry &entry)
{
    result.clear();
    // A previous drill is replaced. The question runner is cleared first so it stops using the old
    // drill, which is then deleted later.
    if (m_drill) {
        m_questionRunner->clear();
        m_drill->deleteLater();
        m_drill = nullptr;
    }
    const TCourseEntryDrill *part = entry.drill();
    if (!part)
        return result.set(tr("The entry is not a drill."), TTaskResult::etGeneralError);
    const bool library = entry.entryType() == ceLibraryDrill;
    if (library) {
        // A library entry gets a generic drill, while other entries get their topic's drill.
        m_drill = TTestRunnerBase::createGenericDrill(this);
    } else {
        QSharedPointer<TTopicManager> manager = m_session ? TTopicManager::of(*m_session) : QSharedPointer<TTopicManager>();
        m_drill = manager ? manager->createDrill(part->TOPIC_NUM, this) : nullptr;
        if (!m_drill)
            return result.set(tr("Unimplemented drill for topic %1").arg(part->TOPIC_NUM), TTaskResult::etGeneralError);
    }
    TDrill *drill = m_drill;
    const QSharedPointer<TClass> cls = m_session ? m_session->currentClass() : QSharedPointer<TClass>();
    // Without a session, the drill keeps its own database, user and class, and the metronome stays
    // off.
    if (m_session) {
        drill->database = m_session->mainDatabase();
        drill->setUser(m_session->currentUser());
        drill->setClass(cls);
    }
    drill->metronomeChangeable = cls && cls->USER_CHG_METRO && drill->topic && drill->topic->METRONOME_NEEDED;
    drill->metronomeDefault = cls && cls->USE_METRO;
    drill->metronomeOn = drill->metronomeDefault;
    drill->showTempo = true;

    // A syllabus number of 0 takes the class's syllabus. An unknown number falls back to the
    // fallback syllabus, unless that was the number already tried.
    const int syllabusNum = part->SYLLABUS_NUM != 0 ? part->SYLLABUS_NUM : drill->classSyllabusNum();
    QSharedPointer<TSyllabusList> syllabi = m_session ? m_session->syllabusList() : QSharedPointer<TSyllabusList>();
    const TSyllabus *syllabus = syllabi ? syllabi->find(syllabusNum) : nullptr;
    if (!syllabus && syllabusNum != cataloguenumbers::fallbackSyllabus && syllabi)
        syllabus = syllabi->find(cataloguenumbers::fallbackSyllabus);
    // Without any syllabus the drill runs on its defaults rather than refusing a question it can ask.
    if (syllabus)
        drill->setSyllabus(*syllabus);

    QList<int> questions;
    if (library) {
        // A library drill asks exactly the entry's questions.
        drill->useLibraryQuestions(part->questions);
        questions = part->questions;
    } else {
        // A topic drill needs its level in the syllabus, so with no syllabus this is reported as
        // an unknown level.
        const TLevel *level = syllabus ? syllabus->findLevel(part->TOPIC_NUM, part->LEVEL_DEF_NUM) : nullptr;
        if (!level)
            return result.set(tr("Unknown level %1 for topic %2").arg(part->LEVEL_DEF_NUM).arg(part->TOPIC_NUM),
                              TTaskResult::etGeneralError);
        // readSingleLevel returns an error text, and an empty one means the level loaded.
        const QString error = drill->readSingleLevel(drill->database, *level);
        if (!error.isEmpty()) {
            result.set(error, TTaskResult::etGeneralError);
            result.prependMessage(tr("Unable to load level %1 for topic %2").arg(part->LEVEL_DEF_NUM).arg(part->TOPIC_NUM));
            return false;
        }
        if (const TTopicLevel *current = drill->currentLevel())
            questions = current->libraryQuestions;
    }

    m_questionRunner->setDrill(drill);
    m_questionRunner->resetScores();
    m_questionRunner->resetDrillWindows();
    drill->metronomeOn = drill->metronomeDefault;
    updateScoreDisplay();

    QPointer<TSingleDrillRunner> alive(this);
    // The questions' media are fetched before the first question, and a cancelled fetch ends the
    // run without an error box.
    if (!questionmedia::fetch(questions, m_parentWidget, result)) {
        if (!alive)
            return false;
        if (!result.isOkOrCancelled())
            showTaskErrorBox(m_parentWidget, tr("Error fetching content"), QString(), result);
        if (alive)
            finish();
        return false;
    }
    if (!alive)
        return false;
    runNextQuestion();
    // The fetch and the first question may open windows during which the runner is deleted, so it
    // is checked after each.
    if (!alive)
        return false;
    if (result.isOk())
        emit showActivityToolBar();
    // start succeeds only when the first question started without error.
    return result.isOk();
}

void TSingleDrillRunner::runNextQuestion()
{
    // No score is saved here. A failure shows its box and ends the run.
    if (m_questionRunner->runQuestion(result)) {
        updateScoreDisplay();
        return;
    }
    QPointer<TSingleDrillRunner> alive(this);
    showTaskErrorBox(m_parentWidget, tr("Drill error"), QString(), result);
    if (alive)
        finish();
}

void TSingleDrillRunner::questionEnded(int code)
{
    TDrill *drill = m_drill;
    if (!drill)
        return;
    // Code 3 stops the drill: it is hidden and the run ends.
    if (code == 3) {
        m_questionRunner->hideDrill();
        finish();
        return;
    }
    QPointer<TSingleDrillRunner> alive(this);
    drill->checkAnswer();
    const QSharedPointer<TClass> cls = m_session ? m_session->currentClass() : QSharedPointer<TClass>();
    const TPractiseRunner::RetryStep retry = TPractiseRunner::offerRetry(
        drill, m_questionRunner, cls.data(), [&] { return alive && m_drill == drill; },
        [this] { updateScoreDisplay(); });
    if (retry == TPractiseRunner::RetryStep::Abandoned || retry == TPractiseRunner::RetryStep::Retried)
        return;
    const bool retryOffered = retry == TPractiseRunner::RetryStep::Declined;
    drill->countAnswer();
    updateScoreDisplay();
    // A true answer on the result page asks the next question, and a false one hides the drill and
    // ends the run.
    const bool again = m_questionRunner->showResult(tr("Run again"), !retryOffered, false);
    if (!alive || m_drill != drill)
        return;
    if (again) {
        runNextQuestion();
        return;
    }
    m_questionRunner->hideDrill();
    finish();
}

void TSingleDrillRunner::updateScoreDisplay()
{
    if (!m_toolBar || !m_drill)
        return;
    TDrill &drill = *m_drill;
    m_toolBar->setLevelButtonsEnabled(drill.hasNextLevel(), drill.hasPreviousLevel());
    m_toolBar->setLevelButtonsVisible(true);
    m_toolBar->setTextBox2Visible(false);
    m_toolBar->setTextBox3Visible(false);
    const TTopicLevel *level = drill.currentLevel();
    if (drill.customPractice)
        m_toolBar->setActivityText(tr("Custom Level"), QString(), false);
    else
        m_toolBar->setActivityText(drill.syllabusName, level ? level->levelName : QString(), false);
    QString first, second;
    TPractiseRunner::scoreLines(drill, first, second);
    m_toolBar->setTextBox1(first, second, false);
    m_toolBar->setTextBox1Visible(true);
    TPractiseRunner::showDrillControls(*m_toolBar, drill);
}
