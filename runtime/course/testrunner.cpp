/*
 * Starts a stand-alone test and keeps the activity tool bar up to date while it runs. start checks
 * the test and decides whether the attempt resumes or is a new one. It then builds an introduction
 * from the attempt, feedback, time, resume and media rules, shows it, and moves on to
 * prefetchMedia with the seconds left only if the student agrees. One answer function, shared by
 * every runner, can replace the introduction box. fillTestToolBar and fillTestTimerLines are free
 * functions that work on any TTestRunnerBase, and the first hands the timer lines to the runner's
 * countdownTicking.
 */
#include "runtime/course/testrunner.h"

#include "records/appsession.h"
#include "records/curriculum/courseentry.h"
#include "runtime/activitytoolbar.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "ui/messageroutines.h"

#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <cmath>

namespace {

// One answer for the whole program; while it is empty, start shows the message box.
TTestRunner::IntroductionAnswer &introductionAnswer()
{
    static TTestRunner::IntroductionAnswer answer;
    return answer;
}

// Division rounding up for a non-negative a and positive b: ceilDiv(1500, 1024) is 2,
// ceilDiv(1024, 1024) is 1.
int ceilDiv(qint64 a, int b)
{
    return int((a + b - 1) / b);
}

} // namespace

void TTestRunner::setIntroductionAnswer(IntroductionAnswer answer)
{
    introductionAnswer() = std::move(answer);
}

TTestRunner::TTestRunner(TAppSession *session, QWidget *parentWindow, QWidget *anchorWindow, TActivityToolBar *toolBar,
                         TLtiTask *ltiTask, bool enforceAttemptLimits)
    : TTestRunnerBase(session, parentWindow, anchorWindow, toolBar, ltiTask, enforceAttemptLimits)
{
}

QString TTestRunner::mediaSizeText(int kilobytes, bool test)
{
    // Up to 1024 the size is given in kilobytes; above that it is given in megabytes rounded up,
    // so 1025 becomes 2.
    if (kilobytes <= 1024)
        return test ? tr("This test requires %L1Kb of media content to be downloaded.").arg(kilobytes)
                    : tr("The next entry needs to download %L1kB of media content.").arg(kilobytes);
    const int mb = ceilDiv(kilobytes, 1024);
    return test ? tr("This test requires %L1Mb of media content to be downloaded.").arg(mb)
                : tr("The next entry needs to download %L1MB of media content.").arg(mb);
}

bool TTestRunner::start(int testNum, int resumeAttemptNum, const TTopicList &topics, const TSyllabusList &syllabi,
                        bool previewMode)
{
    preview = previewMode;
    deleteTimer();
    if (!validateTest(testNum, topics, syllabi, 0, 0, QString(), false))
        return false;
    const QString name = testName();
    // Seconds left for the attempt: the whole limit for a new attempt, less the time already spent
    // when resuming.
    qint64 remaining = course->TIME_LIMIT;
    bool resume;
    const int status = runStatus();
    // Under an LTI task, resuming follows the stored attempt and its run status; otherwise the
    // caller's resume number decides, and preview never resumes.
    if (ltiTask()) {
        resume = attemptNum > 0 && status != 2 && status != 3 && !(status == 4 && isLastEntry());
    } else {
        resume = resumeAttemptNum > 0 && !preview;
    }
    QString intro;
    if (resume) {
        // A resumed attempt in status 3, or in status 4 on its last entry, ends start with a soft
        // error.
        if (status == 3 || (status == 4 && isLastEntry()))
            return result.set(tr("Your previous attempt of '%1' exceeded the time limit.  You cannot resume this attempt.")
                                  .arg(name),
                              TTaskResult::etSoftError);
        currentEntry = entryAt(currentEntryNum);
        const int entryStatus = currentEntry ? currentEntry->outcome() : 0;
        // An entry with outcome 2 or 4 is not resumed in place: the run moves to the next entry
        // unless it is the last one; an entry resumed in place gets setFreshPlan(false).
        if ((entryStatus == 2 || entryStatus == 4) && !isLastEntry()) {
            ++currentEntryNum;
            currentEntry = entryAt(currentEntryNum);
        } else if (currentEntry) {
            currentEntry->setFreshPlan(false);
        }
        QString entryName;
        if (currentEntry->entryType() == ceLibraryDrill)
            entryName = currentEntry->courseEntry->ENTRY_TITLE;
        else
            entryName = currentEntry->topic ? currentEntry->topic->TOPIC_NAME.trimmed() : tr("Unknown Topic");
        const int r = currentEntry->scores.remaining();
        if (r < 1)
            return result.set(tr("Internal error on resume - questions remaining %1").arg(r), TTaskResult::etSoftError);
        intro = r == 1 ? tr("You are resuming at %1 (entry %2 of %3) and have 1 question to attempt.")
                             .arg(entryName).arg(currentEntryNum).arg(entryCount)
                       : tr("You are resuming at %1 (entry %2 of %3) and have %4 questions to attempt.")
                             .arg(entryName).arg(currentEntryNum).arg(entryCount).arg(r);
        // Time already spent, rounded up to whole seconds: 61500 ms takes 62 seconds off the
        // limit.
        remaining -= ceilDiv(timeSpentMsecs, 1000);
    } else {
        // The limit is checked before the attempt is counted; with RETAKE 3 and 3 attempts used, a
        // fresh start is refused.
        if (enforceAttemptLimits && attemptsUsed >= course->RETAKE) {
            QString text = tr("You have already attempted '%1' the maximum number of times!").arg(name);
            if (!ltiTask())
                text += QStringLiteral("\n\n")
                        + tr("You may not repeat it again unless the number of times you may take the test is "
                             "increased, or the results are reset.");
            return result.set(text, TTaskResult::etSoftError);
        }
        // The closing note below sees this count: with RETAKE 3 and 2 used before, attemptsUsed
        // becomes 3, and unless preview or RESUME applies, the introduction says the test cannot
        // be resumed or restarted.
        ++attemptsUsed;
        attemptNum = nextAttemptNum;
        currentEntryNum = 1;
        timeSpentMsecs = 0;
        resetEntries();
        currentEntry = entryAt(1);
        const int q = course->questionCount();
        if (entryCount == 1 && q == 1)
            intro = tr("This test contains 1 entry with only 1 question.");
        else if (entryCount == 1)
            intro = tr("This test contains 1 entry with %2 questions.").arg(q);
        else
            intro = tr("This test contains %1 entries and a total of %2 questions.").arg(entryCount).arg(q);
    }
    if (!course->TEST_TELLANSWER)
        intro += QLatin1Char(' ') + tr("No feedback will be given.");
    // Only a timed test gets the time paragraph; minutes are rounded up, so 61 seconds left reads
    // as 2 minutes.
    if (course->TIME_LIMIT > 0) {
        if (remaining < 1)
            return result.set(tr("Test '%1' has run out of time.").arg(name), TTaskResult::etSoftError);
        const int m = ceilDiv(remaining, 60);
        const int w = ceilDiv(course->WARNING_TIME_SECS, 60);
        intro += QStringLiteral("\n\n");
        if (course->WARNING_TIME_SECS > 0 && course->TIMER_ALERT_TYPE != 0)
            intro += tr("There is a time limit of %1 minutes, and you will receive a %2 minute warning.").arg(m).arg(w);
        else
            intro += tr("There is a time limit of %1 minutes.  You will not receive a warning.").arg(m);
    }
    intro += QStringLiteral("\n\n");
    // The first matching case decides the closing note, so preview mode wins over RESUME.
    if (preview)
        intro += tr("You are running in preview mode.  No results will be stored and you cannot resume later.");
    else if (course->RESUME)
        intro += tr("You may resume later if you exit before completion.");
    else if (enforceAttemptLimits && attemptsUsed >= course->RETAKE)
        intro += tr("You CANNOT resume or start again if you exit before completion.");
    else
        intro += tr("You may start again from the beginning if you exit before completion.");
    const int kb = collectMediaFiles(course->TEST_TELLANSWER);
    // The download note appears only for a cloud database session with media to fetch.
    if (kb > 0 && session() && session()->isCloudDatabase())
        intro += QStringLiteral("\n\n") + mediaSizeText(kb, true) + QStringLiteral("  ")
                 + tr("Depending on the speed of your internet connection, this may take some time.  You will not be "
                      "able to begin the task until all the media has downloaded.");
    m_introduction = intro;
    // The bar is filled and shown before the introduction, so it is already in place behind the
    // box.
    updateToolBar();
    emit showActivityToolBar();

    bool goOn;
    if (introductionAnswer()) {
        // A set answer function replaces the box completely; its result decides whether the test
        // goes on.
        goOn = introductionAnswer()(name, intro);
    } else {
        QMessageBox box(QMessageBox::Question, name, intro, QMessageBox::NoButton, parentWindow());
        box.setIconPixmap(QPixmap(QStringLiteral(":/images/test_start.png")));
        QPushButton *continueButton = box.addButton(tr("Continue"), QMessageBox::AcceptRole);
        box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.setDefaultButton(continueButton);
        box.exec();
        // Only the Continue button counts as consent; Cancel or closing the box leaves
        // clickedButton at something else.
        goOn = box.clickedButton() == continueButton;
    }
    if (!goOn)
        return result.set(tr("Cancelled."), TTaskResult::etUserCancelled);
    return prefetchMedia(int(remaining), true);
}

void TTestRunner::updateToolBar()
{
    fillTestToolBar(*this);
}

void TTestRunner::countdownTicking()
{
    fillTestTimerLines(*this);
}

void fillTestToolBar(TTestRunnerBase &runner)
{
    TActivityToolBar *bar = runner.toolBar();
    if (!bar || !runner.course)
        return;
    const TCourse &test = *runner.course;
    bar->setLevelButtonsVisible(false);
    bar->setTextBox3Visible(false);
    bar->setActivityLine1(test.COURSE_NAME);
    TDrill *drill = runner.currentDrill;
    if (drill) {
        // Negative remaining counts show as 0; exactly 1 takes the singular wording.
        const int r = std::max(0, drill->score.remaining());
        bar->setTextBox1Line1(r == 1 ? TTestRunner::tr("Part %1 - %2 more question").arg(runner.currentEntryNum).arg(1)
                                     : TTestRunner::tr("Part %1 - %2 more questions").arg(runner.currentEntryNum).arg(r));
        if (test.TEST_TELLANSWER) {
            const bool complex = drill->topic && drill->topic->USES_COMPLEX_SCORING;
            // Score display 0 and 1 show the question score and, for topics with complex scoring,
            // a detailed score; 2 shows attempts and the complex score; any other value blanks
            // both lines.
            switch (test.SCORE_DISPLAY) {
            case 0:
            case 1:
                bar->setTextBox2(TTestRunner::tr("Questions: %1").arg(drill->score.scoreText(false)),
                                 complex ? TTestRunner::tr("Detailed Score: %1").arg(drill->score.complexScoreText(false))
                                         : QString());
                break;
            case 2:
                bar->setTextBox2(TTestRunner::tr("Questions: %1").arg(drill->score.attempted),
                                 TTestRunner::tr("Score: %1").arg(drill->score.complexScoreText(false)));
                break;
            default:
                bar->setTextBox2(QString(), QString());
                break;
            }
        } else {
            bar->setTextBox2Visible(false);
        }
        bar->setTempoEnabled(test.TEST_TEMPO_CHANGE);
        bar->setTempoBoxVisible(drill->showTempo);
        bar->setMetronomeVisible(drill->metronomeChangeable && drill->showTempo);
        bar->setMetronomeChecked(drill->metronomeOn);
        bar->setSpeakerVisible(!(drill->topic && drill->topic->SINGING));
    } else {
        bar->setTextBox1Visible(false);
        bar->setTextBox2Visible(false);
        bar->setTempoBoxVisible(false);
        bar->setMetronomeVisible(false);
        // With no current drill, the question, tempo, metronome, controller and speaker controls
        // are all hidden.
        bar->setControllerButtons(false, false, false, 0);
        bar->setSpeakerVisible(false);
    }
    if (runner.courseTimer) {
        // With a timer, the second lines come from the runner's countdownTicking, which for
        // TTestRunner is fillTestTimerLines.
        runner.countdownTicking();
    } else {
        bar->setActivityLine2(QString(), false);
        if (drill)
            bar->setTextBox1Line2(QString(), false);
    }
}

void fillTestTimerLines(TTestRunnerBase &runner)
{
    TActivityToolBar *bar = runner.toolBar();
    if (!bar)
        return;
    if (!runner.courseTimer || !runner.currentEntry || !runner.course) {
        bar->setActivityLine2(QString(), false);
        bar->setTextBox1Line2(QString(), false);
        return;
    }
    // Each countdown appears only where its own limit is set, and a line is visible exactly when
    // it has text.
    const QString courseText = runner.course->TIME_LIMIT > 0
                                   ? runner.courseTimer->countdownText(TCourseTimer::CourseLevel)
                                   : QString();
    const QString entryText = runner.currentEntry->courseEntry->TIME_LIMIT_SECS > 0
                                  ? runner.courseTimer->countdownText(TCourseTimer::EntryLevel)
                                  : QString();
    bar->setActivityLine2(courseText, !courseText.isEmpty());
    bar->setTextBox1Line2(entryText, !entryText.isEmpty());
}
