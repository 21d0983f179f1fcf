/*
 * Drives one practice run of a topic. start makes the drill and shows the level chooser, and
 * levelChooseFinished starts the chosen level. Each questionEnded from the question runner checks
 * and counts the answer, may offer a retry or advise a level change, and then runs the next
 * question. Counts are written to the database as deltas against m_written, m_writtenUntil and
 * m_writtenQuestions, which startLevel resets. A write goes in one transaction with the progress
 * and is tried once more on a write conflict. Modal pages may delete the runner, so a QPointer
 * named alive is checked after each one, and finish emits taskFinished at most once.
 */
#include "runtime/practice/practiserunner.h"

#include "core/programsettings.h"
#include "database/sqlquery.h"
#include "records/appsession.h"
#include "records/user.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/courserunnerbase.h"
#include "runtime/course/lessonrunner.h"
#include "runtime/drillform.h"
#include "runtime/levelchooser.h"
#include "runtime/question/professoradvice.h"
#include "runtime/question/questionrunner.h"
#include "runtime/question/retryform.h"
#include "runtime/questionmedia.h"
#include "sound/front/audiosystem.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"
#include "topicsframework/topicmanager.h"
#include "ui/messageroutines.h"

namespace {

// The statistics of one level, student and day grow in a single statement, so that two sign-ins of
// the same student on one day add up instead of colliding on the row's key.
const char *const mergeStats =
    "merge into G_STATS s using (select cast(:LEVEL_DEF_NUM as integer) as LEVEL_DEF_NUM, "
    "cast(:USER_NUM as integer) as USER_NUM, cast(:STATS_DATE as date) as STATS_DATE, "
    "cast(:PRAC_ATTEMPTED as integer) as PRAC_ATTEMPTED, cast(:PRAC_CORRECT as integer) as PRAC_CORRECT, "
    "cast(:COMPLEX_EXPECTED as integer) as COMPLEX_EXPECTED, cast(:COMPLEX_CORRECT as integer) as COMPLEX_CORRECT, "
    "cast(:COMPLEX_INCORRECT as integer) as COMPLEX_INCORRECT, cast(:TIME_SPENT_MSECS as bigint) as TIME_SPENT_MSECS "
    "from RDB$DATABASE) v on s.LEVEL_DEF_NUM = v.LEVEL_DEF_NUM and s.USER_NUM = v.USER_NUM and s.STATS_DATE = v.STATS_DATE "
    "when matched then update set PRAC_ATTEMPTED = s.PRAC_ATTEMPTED + v.PRAC_ATTEMPTED, "
    "PRAC_CORRECT = s.PRAC_CORRECT + v.PRAC_CORRECT, COMPLEX_EXPECTED = s.COMPLEX_EXPECTED + v.COMPLEX_EXPECTED, "
    "COMPLEX_CORRECT = s.COMPLEX_CORRECT + v.COMPLEX_CORRECT, COMPLEX_INCORRECT = s.COMPLEX_INCORRECT + v.COMPLEX_INCORRECT, "
    "TIME_SPENT_MSECS = s.TIME_SPENT_MSECS + v.TIME_SPENT_MSECS "
    "when not matched then insert (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, COMPLEX_EXPECTED, "
    "COMPLEX_CORRECT, COMPLEX_INCORRECT, TIME_SPENT_MSECS) values (v.LEVEL_DEF_NUM, v.USER_NUM, v.STATS_DATE, "
    "v.PRAC_ATTEMPTED, v.PRAC_CORRECT, v.COMPLEX_EXPECTED, v.COMPLEX_CORRECT, v.COMPLEX_INCORRECT, v.TIME_SPENT_MSECS)";

// A write that lost a race with another session of the same student (a row inserted meanwhile, or
// a lock held); worth one more try in a new transaction, which sees the other's row.
bool isWriteConflict(const TTaskResult &outcome)
{
    // Message and details are joined and lower-cased, so a mark found in either part, in any
    // letter case, counts.
    const QString text = (outcome.message + QLatin1Char('\n') + outcome.details).toLower();
    for (const char *mark : {"deadlock", "update conflicts", "lock conflict", "violation of primary or unique key"})
        if (text.contains(QLatin1String(mark)))
            return true;
    return false;
}

} // namespace

TPractiseRunner::TPractiseRunner(TAppSession *session, QWidget *parent, QWidget *anchorWindow,
                                 TLessonRunner *lessonRunner, TActivityToolBar *toolBar)
    : TAsyncTask(parent),
      m_parentWidget(parent),
      m_session(session),
      m_lessonRunner(lessonRunner),
      m_toolBar(toolBar),
      m_clock(TRunClock::system())
{
    // The question runner has this runner as its Qt parent, so it goes with it. Its questionEnded
    // signal drives the whole question loop.
    m_questionRunner = new TQuestionRunner(session, parent, anchorWindow, this);
    connect(m_questionRunner, &TQuestionRunner::questionEnded, this, &TPractiseRunner::questionEnded);
    if (m_toolBar) {
        m_toolBar->setQuestionRunner(m_questionRunner);
        // Both level buttons of the tool bar lead to changeLevel, which saves the current level
        // before moving.
        if (connect(m_toolBar, &TActivityToolBar::nextLevel, this, &TPractiseRunner::nextLevel))
            connect(m_toolBar, &TActivityToolBar::previousLevel, this, &TPractiseRunner::previousLevel);
    }
}

TPractiseRunner::~TPractiseRunner()
{
    // It is deleted later rather than at once, so a chooser whose own signal led here is not
    // destroyed inside its call.
    if (m_levelChooser)
        m_levelChooser->deleteLater();
    // The tool bar outlives the runner; it must not keep driving a question runner that is gone.
    if (m_toolBar && m_toolBar->questionRunner() == m_questionRunner)
        m_toolBar->setQuestionRunner<TQuestionRunner>(nullptr);
}

void TPractiseRunner::setClock(TRunClock *clock)
{
    // Passing null falls back to the system clock, so m_clock is never null.
    m_clock = clock ? clock : TRunClock::system();
}

void TPractiseRunner::refreshDisplay()
{
    updateScoreDisplay();
}

QWidget *TPractiseRunner::boxParent() const
{
    // Error and message boxes sit over the drill window while one is open, and otherwise over the
    // parent window.
    if (TDrillForm *form = m_questionRunner->currentForm())
        return form;
    return m_parentWidget;
}

void TPractiseRunner::finish()
{
    // Several paths reach finish (stop, error, failed save, cancelled fetch), and this guard keeps
    // taskFinished to a single emission.
    if (m_finished)
        return;
    m_finished = true;
    emit taskFinished();
}

bool TPractiseRunner::start(int syllabusNum, int topicNum)
{
    // Without a session there is no manager and so no drill, which gives the same error as a topic
    // whose drill is not implemented.
    QSharedPointer<TTopicManager> manager = m_session ? TTopicManager::of(*m_session) : QSharedPointer<TTopicManager>();
    m_drill = manager ? manager->createDrill(topicNum, this) : nullptr;
    if (!m_drill)
        return result.set(tr("Unimplemented drill for topic %1").arg(topicNum), TTaskResult::etGeneralError);
    m_drill->database = m_session->mainDatabase();
    m_drill->setUser(m_session->currentUser());
    m_drill->setClass(m_session->currentClass());
    const QSharedPointer<TClass> cls = m_session->currentClass();
    // The metronome is changeable only when the class lets the user change it and the topic needs
    // one. It starts in the class's default state.
    m_drill->metronomeChangeable = cls && cls->USER_CHG_METRO && m_drill->topic && m_drill->topic->METRONOME_NEEDED;
    m_drill->metronomeDefault = cls && cls->USE_METRO;
    m_drill->metronomeOn = m_drill->metronomeDefault;
    m_drill->showTempo = true;
    m_questionRunner->setDrill(m_drill);

    // create returns a plain QWidget, so its finished(int) is connected by name at run time. That
    // connection can fail, and it is checked because without it the run could never go on.
    QWidget *chooser = levelchooser::create(syllabusNum, m_drill, m_lessonRunner, m_session, m_parentWidget);
    if (!chooser)
        return result.set(tr("There is no window to choose a level in."), TTaskResult::etGeneralError);
    m_levelChooser = chooser;
    if (!connect(chooser, SIGNAL(finished(int)), this, SLOT(levelChooseFinished(int)))) {
        // Deleting the chooser also nulls the QPointer in m_levelChooser, so the destructor does
        // not touch it again.
        delete chooser;
        return result.set(tr("The level choice window cannot report its end."), TTaskResult::etClientLogic);
    }
    chooser->show();
    return true;
}

void TPractiseRunner::levelChooseFinished(int code)
{
    if (m_levelChooser) {
        m_levelChooser->deleteLater();
        m_levelChooser = nullptr;
    }
    if (m_finished || !m_drill)
        return;
    // Code 0 closes the chooser without a level, which ends the run.
    if (code == 0) {
        finish();
        return;
    }
    TAudioSystem::instance()->stopAll();
    // Stopping audio and offering the microphone setup for singing topics come before the level
    // starts. The offer may open modal windows, during which the runner can be deleted.
    QPointer<TPractiseRunner> alive(this);
    if (m_drill->topic && m_drill->topic->SINGING)
        TCourseRunnerBase::offerMicrophoneSetupFor(m_session, m_parentWidget);
    if (!alive || !startLevel())
        return;
    runNextQuestion();
    // The tool bar appears only when the first question started without error and the run is still
    // going.
    if (alive && result.isOk() && !m_finished)
        emit showActivityToolBar();
}

bool TPractiseRunner::startLevel()
{
    // The wall-clock start dates the statistics row. The monotonic start is the base for the time
    // spent, because wall time can jump.
    m_startTime = m_clock->now();
    m_startMonotonic = m_clock->monotonicMsecs();
    // Resetting the written baseline makes the first write of this level add all its counts and
    // the time since its start.
    m_written = TScoreCounts();
    m_writtenUntil = m_startMonotonic;
    m_writtenQuestions = 0;
    m_adviceDeclined = false;
    m_questionRunner->resetScores();
    m_questionRunner->resetDrillWindows();
    m_drill->metronomeOn = m_drill->metronomeDefault;
    updateScoreDisplay();
    TTopicLevel *level = m_drill->currentLevel();
    // Cleared so the question rows written for this level list only this run's questions;
    // m_writtenQuestions indexes into this list.
    if (level)
        level->usedLibraryQuestions.clear();
    result.clear();
    QPointer<TPractiseRunner> alive(this);
    if (fetchContent(level))
        return true;
    if (!alive)
        return false;
    // A cancelled fetch ends the run without an error box.
    if (!result.isOkOrCancelled())
        showTaskErrorBox(m_parentWidget, tr("Error fetching content for level %1").arg(level ? level->levelName : QString()),
                         QString(), result);
    if (alive)
        finish();
    return false;
}

bool TPractiseRunner::fetchContent(TTopicLevel *level)
{
    // With no current level there is nothing to fetch, and the level starts anyway.
    if (!level)
        return true;
    // The level's library questions and its run library questions are fetched together in one
    // list.
    return questionmedia::fetch(level->libraryQuestions + level->runLibraryQuestions, m_parentWidget, result);
}

void TPractiseRunner::runNextQuestion()
{
    if (m_finished)
        return;
    // After a failure, whatever was counted is still saved. finish is called only when that save
    // succeeded, because savePracticeScore finishes the run itself on failure.
    if (m_questionRunner->runQuestion(result)) {
        updateScoreDisplay();
        return;
    }
    QPointer<TPractiseRunner> alive(this);
    showTaskErrorBox(m_parentWidget, tr("Practice error"), QString(), result);
    if (alive && savePracticeScore())
        finish();
}

TPractiseRunner::RetryStep TPractiseRunner::offerRetry(TDrill *drill, TQuestionRunner *questionRunner, const TClass *cls,
                                                      const std::function<bool()> &stillRunning,
                                                      const std::function<void()> &rescored)
{
    // A retry needs the class's RETRYWRONG rule and a drill that can retry. With no class it is
    // never offered.
    if (!cls || !cls->RETRYWRONG || !drill->canRetry())
        return RetryStep::NotOffered;
    questionRunner->hideScreenDevices();
    const bool again = TRetryForm::askRetry(drill, drill->spaceIsInput, questionRunner->currentForm());
    // The retry page is modal, so the caller's run may have ended or been replaced meanwhile. In
    // that case nothing further is touched.
    if (!stillRunning())
        return RetryStep::Abandoned;
    if (!again)
        return RetryStep::Declined;
    // With scoreRetryWrong set, the wrong answer is counted before the retry, and rescored lets
    // the caller refresh and save that count.
    if (TProgramSettings::instance()->scoreRetryWrong) {
        drill->countAnswer();
        rescored();
    }
    questionRunner->retryQuestion();
    return RetryStep::Retried;
}

void TPractiseRunner::questionEnded(int code)
{
    if (m_finished || !m_drill)
        return;
    QPointer<TPractiseRunner> alive(this);
    // Code 3 ends the practice. The score is saved and, if that went through, the run finishes.
    if (code == 3) {
        if (savePracticeScore() && alive)
            finish();
        return;
    }
    m_drill->checkAnswer();
    const QSharedPointer<TClass> cls = m_session ? m_session->currentClass() : QSharedPointer<TClass>();
    const RetryStep retry = offerRetry(
        m_drill, m_questionRunner, cls.data(), [&] { return alive && !m_finished; },
        [this] {
            updateScoreDisplay();
            saveAnswersSoFar();
        });
    // A retried question ends again later through this slot, so nothing is counted now. An
    // abandoned one belongs to a run that is gone or finished.
    if (retry == RetryStep::Abandoned || retry == RetryStep::Retried)
        return;
    const bool retryOffered = retry == RetryStep::Declined;
    m_drill->countAnswer();
    updateScoreDisplay();
    // Each counted answer is written at once, so stopping the program loses at most the open
    // question.
    saveAnswersSoFar();

    // A correct answer skips the result page when the drill gives no feedback for correct answers,
    // and goes straight to the advice check.
    const bool quiet = m_drill->correct && !m_drill->showCorrectFeedback();
    if (!quiet) {
        // The result page is told whether a retry was already declined. A false return means the
        // student stops, so the run is saved and finished.
        const bool goOn = m_questionRunner->showResult(tr("Continue"), !retryOffered, false);
        if (!alive || m_finished)
            return;
        if (!goOn) {
            if (savePracticeScore() && alive)
                finish();
            return;
        }
    }

    bool up = false;
    // Advice is asked only until the student declines it once. startLevel clears that flag for the
    // next level. levelChangeAdvice sets up to choose the direction.
    if (!m_adviceDeclined && m_drill->levelChangeAdvice(up)) {
        const bool accepted =
            TfrmProfessorAdvice::askAdvice(up, cls && cls->IGNORE_PROFESSOR, m_questionRunner->currentForm());
        if (!alive || m_finished)
            return;
        if (accepted) {
            // changeLevel starts the new level and its first question itself, so this method
            // returns without running another.
            changeLevel(up);
            return;
        }
        m_adviceDeclined = true;
    }
    runNextQuestion();
}

void TPractiseRunner::nextLevel()
{
    changeLevel(true);
}

void TPractiseRunner::previousLevel()
{
    changeLevel(false);
}

void TPractiseRunner::changeLevel(bool up)
{
    if (m_finished || !m_drill)
        return;
    // Audio stops even when there is no level to move to.
    TAudioSystem::instance()->stopAll();
    if (up ? !m_drill->hasNextLevel() : !m_drill->hasPreviousLevel())
        return;
    QPointer<TPractiseRunner> alive(this);
    // The old level's score is saved first, because the written baseline belongs to it. startLevel
    // then resets that baseline for the new level.
    if (!savePracticeScore() || !alive)
        return;
    up ? m_drill->nextLevel() : m_drill->previousLevel();
    if (!startLevel())
        return;
    runNextQuestion();
}

void TPractiseRunner::scoreLines(const TDrill &drill, QString &first, QString &second)
{
    const TScoreCounts &s = drill.score;
    first.clear();
    second.clear();
    // 0 shows the plain score. 1 adds the detailed score for topics with complex scoring. 2 shows
    // the attempted count and the complex score. Any other setting leaves both lines empty.
    switch (TProgramSettings::instance()->scoreDisplay) {
    case 0:
        first = tr("Questions: %1").arg(s.scoreText(false));
        break;
    case 1:
        first = tr("Questions: %1").arg(s.scoreText(false));
        if (drill.topic && drill.topic->USES_COMPLEX_SCORING)
            second = tr("Detailed Score: %1").arg(s.complexScoreText(false));
        break;
    case 2:
        first = tr("Questions: %1").arg(s.attempted);
        second = tr("Score: %1").arg(s.complexScoreText(false));
        break;
    default:
        break;
    }
}

void TPractiseRunner::showDrillControls(TActivityToolBar &toolBar, const TDrill &drill)
{
    toolBar.setTempoBoxVisible(drill.showTempo);
    toolBar.setTempoEnabled(drill.showTempo);
    // The metronome switch needs both a changeable metronome and a visible tempo. The speaker is
    // hidden for singing topics.
    toolBar.setMetronomeVisible(drill.metronomeChangeable && drill.showTempo);
    toolBar.setMetronomeChecked(drill.metronomeOn);
    toolBar.setSpeakerVisible(!(drill.topic && drill.topic->SINGING));
}

void TPractiseRunner::updateScoreDisplay()
{
    if (!m_toolBar || !m_drill)
        return;
    m_toolBar->setLevelButtonsEnabled(m_drill->hasNextLevel(), m_drill->hasPreviousLevel());
    m_toolBar->setLevelButtonsVisible(true);
    m_toolBar->setTextBox2Visible(false);
    m_toolBar->setTextBox3Visible(false);
    const TTopicLevel *level = m_drill->currentLevel();
    // A custom practice shows "Custom Level" in place of the level's name.
    const QString levelLine = m_drill->customPractice ? tr("Custom Level") : (level ? level->levelName : QString());
    m_toolBar->setActivityText(m_drill->topic ? m_drill->topic->TOPIC_NAME.trimmed() : QString(), levelLine, false);
    QString first, second;
    scoreLines(*m_drill, first, second);
    m_toolBar->setTextBox1(first, second, false);
    m_toolBar->setTextBox1Visible(true);
    showDrillControls(*m_toolBar, *m_drill);
}

bool TPractiseRunner::keepsStatistics() const
{
    const QSharedPointer<TUser> user = m_session ? m_session->currentUser() : QSharedPointer<TUser>();
    // Only a stored user, whose userNum is above 0, has statistics kept. An absent user or a
    // custom level keeps none.
    return !m_drill->customPractice && user && user->userNum > 0;
}

void TPractiseRunner::saveAnswersSoFar()
{
    if (!keepsStatistics())
        return;
    // Nothing is shown: the answers stay counted here, and the next write (at the latest the level's
    // end, which does report a failure) takes them along.
    TTaskResult outcome;
    // The outcome is local, so the run's own result stays untouched and the failure is only
    // logged.
    if (!writeStatistics(outcome))
        qCInfo(lcTaskResult).noquote() << "practice answers not written yet:" << outcome.fullText();
}

bool TPractiseRunner::savePracticeScore()
{
    QPointer<TPractiseRunner> alive(this);
    // When statistics are not kept, the method skips straight to hiding the drill and showing the
    // summary.
    if (keepsStatistics() && !writeStatistics(result)) {
        // On failure the box sits over the drill window, and the run finishes with false.
        showTaskErrorBox(boxParent(), tr("Write practice results"),
                         tr("An error has occured while saving your practice score."), result);
        if (alive)
            finish();
        return false;
    }
    m_questionRunner->hideDrill();
    // The summary appears only when at least one answer was attempted. The returned alive tells
    // whether the runner survived that modal box.
    if (m_drill->score.attempted > 0)
        showInformationBox(m_parentWidget, tr("Practice Score"), m_drill->drillSummary());
    return alive;
}

bool TPractiseRunner::writeStatistics(TTaskResult &failure)
{
    const QSharedPointer<TUser> user = m_session->currentUser();
    // The records only follow the database once the transaction is committed.
    const QDateTime firstResult = user->firstResultTime;
    const int syllabusNum = m_drill->syllabusNum;
    const int topicNum = statisticsTopicNum();
    // hadProgress tells a missing entry from a stored level, so a failed attempt removes an entry
    // it created rather than setting it to a level it never had.
    const bool hadProgress = user->progress.value(syllabusNum).contains(topicNum);
    const int storedProgress = user->progressLevel(syllabusNum, topicNum);
    for (int attempt = 1;; ++attempt) {
        TTaskResult outcome;
        if (writeStatisticsOnce(outcome))
            return true;
        // Each failed attempt restores the in-memory first result time and progress, so the second
        // attempt and later writes start from what the database holds.
        user->firstResultTime = firstResult;
        if (hadProgress)
            user->progress[syllabusNum][topicNum] = storedProgress;
        else if (user->progress.contains(syllabusNum))
            user->progress[syllabusNum].remove(topicNum);
        // Only the first attempt may retry, and only on a write conflict. Any failure of the
        // second attempt is reported.
        if (attempt == 1 && isWriteConflict(outcome))
            continue;
        failure.set(outcome);
        return false;
    }
}

int TPractiseRunner::statisticsTopicNum() const
{
    // Without a topic, the level's topic number is used, and 0 when there is no level either.
    if (m_drill->topic)
        return m_drill->topic->TOPIC_NUM;
    const TTopicLevel *level = m_drill->currentLevel();
    return level ? level->topicNum : 0;
}

bool TPractiseRunner::writeStatisticsOnce(TTaskResult &outcome)
{
    const TTopicLevel *level = m_drill->currentLevel();
    // Without a current level there is nothing to write, and this counts as success.
    if (!level)
        return true;
    const QSharedPointer<TUser> user = m_session->currentUser();
    const QSqlDatabase connection = m_session->mainDatabase();
    const int levelNum = level->levelDefNum;
    const int topicNum = statisticsTopicNum();
    const QDateTime now = m_clock->now();
    const QDate today = now.date();
    const qint64 monotonicNow = m_clock->monotonicMsecs();
    // What the level run added since the last write that went through.
    const qint64 elapsed = std::max<qint64>(0, monotonicNow - m_writtenUntil);
    const TScoreCounts &s = m_drill->score;
    // For example, a score of 5 attempted and 3 correct against a written 3 and 2 adds 2 attempted
    // and 1 correct to today's row.
    const TScoreCounts added = s - m_written;
    const QList<int> &asked = level->usedLibraryQuestions;
    // When nothing grew, no statistics rows are written, but the progress below is still written.
    const bool growing = added.attempted != 0 || added.correct != 0 || added.cxexpected != 0 || added.cxcorrect != 0
                         || added.cxincorrect != 0 || elapsed > 0 || asked.size() > m_writtenQuestions;

    TTransaction transaction(connection);
    TSqlQuery query(connection);
    // Statistics rows need at least one attempted answer in this level run.
    if (s.attempted > 0 && growing) {
        if (!user->setFirstResultTime(outcome, query, now))
            return false;
        if (!query.prepare(outcome, QLatin1String(mergeStats)))
            return false;
        query.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelNum);
        query.bindInt(QStringLiteral(":USER_NUM"), user->userNum);
        query.bindDate(QStringLiteral(":STATS_DATE"), today);
        query.bindInt(QStringLiteral(":PRAC_ATTEMPTED"), added.attempted);
        query.bindInt(QStringLiteral(":PRAC_CORRECT"), added.correct);
        query.bindInt(QStringLiteral(":COMPLEX_EXPECTED"), added.cxexpected);
        query.bindInt(QStringLiteral(":COMPLEX_CORRECT"), added.cxcorrect);
        query.bindInt(QStringLiteral(":COMPLEX_INCORRECT"), added.cxincorrect);
        query.bindValue(QStringLiteral(":TIME_SPENT_MSECS"), elapsed);
        if (!query.exec(outcome))
            return false;
        if (asked.size() > m_writtenQuestions) {
            if (!query.prepareInsert(outcome, QStringLiteral("G_STATS_QUESTION"), true))
                return false;
            // Only questions asked since the last write are inserted. For example, 5 asked with 3
            // written gives the last 2.
            for (int questionNum : asked.mid(m_writtenQuestions)) {
                query.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelNum);
                query.bindInt(QStringLiteral(":USER_NUM"), user->userNum);
                query.bindDate(QStringLiteral(":STATS_DATE"), today);
                query.bindInt(QStringLiteral(":QUESTION_NUM"), questionNum);
                if (!query.exec(outcome))
                    return false;
            }
        }
    }
    // The progress goes in the same transaction, so statistics and progress commit together or not
    // at all.
    if (!user->setProgress(outcome, query, m_drill->syllabusNum, topicNum, levelNum))
        return false;
    if (!transaction.commit(outcome)) {
        outcome.prependMessage(tr("Unable to commit changes to stats and progress"));
        return false;
    }
    // The baseline moves only after the commit, so a failed write leaves its delta for the next
    // write to take along.
    if (s.attempted > 0) {
        m_written = s;
        m_writtenUntil = monotonicNow;
        m_writtenQuestions = asked.size();
        m_lastTopicNum = topicNum;
    }
    return true;
}
