/*
 * Runs a learner through one course. start reads the course and its entries, builds one runner
 * entry per course entry (test entries get their own nested test runner), checks attempts and time
 * limits, and then starts the current entry. startEntry dispatches each entry by type: drills go
 * through the question runner, lessons and displays through a lesson viewer created on first use,
 * and tests through their runner. The question-end, lesson-button, tree-navigation, test-finish
 * and timer-expiry handlers end in endEntry, either directly or through endCurrentActivity.
 * endEntry merges the incoming code into runState, saves state, and then advances, repeats, jumps
 * or finishes. Timers and dialogs can change runState while a modal box is open, so the code
 * re-checks it after each blocking call, and once m_finished is set every slot returns early.
 */
#include "runtime/course/courserunner.h"

#include "core/programsettings.h"
#include "database/topiclevelbatch.h"
#include "records/appsession.h"
#include "records/curriculum/courseentry.h"
#include "records/curriculum/courselist.h"
#include "records/curriculum/syllabuslist.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/coursetestrunner.h"
#include "runtime/course/lessonviewer.h"
#include "runtime/course/testrunnerbase.h"
#include "runtime/drillform.h"
#include "runtime/question/questionrunner.h"
#include "runtime/question/retryform.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topicmanager.h"
#include "ui/messageroutines.h"
#include "ui/progressform.h"

#include <QTimer>

namespace {

// Rounds milliseconds up to whole seconds: 0 gives 0, 1 and 1000 both give 1, and 1001 gives 2.
int ceilSeconds(qint64 msecs)
{
    return int((msecs + 999) / 1000);
}

} // namespace

TCourseRunner::TCourseRunner(TAppSession *session, QWidget *parentWindow, QWidget *anchorWindow,
                             TActivityToolBar *toolBar, TLtiTask *ltiTask, bool enforceAttemptLimits)
    : TCourseRunnerBase(session, parentWindow, anchorWindow, ltiTask, enforceAttemptLimits), m_toolBar(toolBar)
{
    // Every drill question end comes back here, and drillQuestionEnded decides whether to run
    // another question or end the entry.
    connect(questionRunner(), &TQuestionRunner::questionEnded, this, &TCourseRunner::drillQuestionEnded);
    // The queued connection makes gotoEntry run after the tree's own activation handling has
    // returned, so ending the entry cannot tear down the tree inside its signal.
    if (courseTree())
        connect(courseTree(), &TCourseTree::entryActivated, this, &TCourseRunner::gotoEntry, Qt::QueuedConnection);
}

TCourseRunner::~TCourseRunner()
{
    // deleteLater defers destruction to the event loop, so a viewer that is still delivering one
    // of its signals is not destroyed underneath it.
    if (m_lessonViewer) {
        m_lessonViewer->deleteLater();
        m_lessonViewer = nullptr;
    }
}

QString TCourseRunner::resumableLabel() const
{
    // Uses the course's RESUME flag to pick the suffix that goes after the course name.
    return course->RESUME ? tr("%1 (resumable)").arg(course->COURSE_NAME) : tr("%1 (not resumable)").arg(course->COURSE_NAME);
}

void TCourseRunner::refreshDisplay()
{
    // The base class refreshes first; the lesson viewer exists only after a lesson or display
    // entry has been shown.
    TCourseRunnerBase::refreshDisplay();
    if (m_lessonViewer)
        m_lessonViewer->retranslate();
}

bool TCourseRunner::start(int courseNum, int resumeAttemptNum, const TTopicList &topics, const TSyllabusList &syllabi,
                          bool previewMode)
{
    // Set first because checkAttempts and later entry handling read preview.
    preview = previewMode;
    // Drops any countdown left from an earlier run before new timers may be created in
    // checkAttempts.
    deleteTimer();
    {
        // The progress indicator is scoped to reading and loading only, so it is gone before
        // checkAttempts can show its dialogs.
        TLongRunningTask loading(true, parentWindow(), tr("Loading course"));
        if (!readCourse(courseNum) || !loadCourse(topics, syllabi))
            return false;
    }
    if (!checkAttempts(resumeAttemptNum))
        return false;
    // Clears any pending navigation target before the first entry starts.
    gotoEntryNum = 0;
    return startEntry();
}

bool TCourseRunner::readCourse(int courseNum)
{
    // Replaced by an empty course first, so course stays non-null even when the read below fails.
    course.reset(new TCourse);
    std::unique_ptr<TCourse> read =
        TCourseList::readCourse(result, connection(), courseNum, session() ? session()->countryCode() : QString());
    if (!read) {
        result.prependMessage(tr("Unable to read course %1.").arg(courseNum));
        return false;
    }
    // Entries are read into the course after the header, using its translation flag.
    course = std::move(read);
    TSqlQuery query(connection());
    if (!course->entries.read(result, query, courseNum, course->isTranslated())) {
        result.prependMessage(tr("Unable to read entries for course %1.").arg(course->COURSE_NAME));
        return false;
    }
    // A positive course time limit is raised to at least the sum of the entry times: with a limit
    // of 600 and entries totalling 900, the limit becomes 900. A limit of 0 means there is no
    // course limit and is left unchanged.
    const int sum = course->entries.totalEntrySeconds();
    if (course->TIME_LIMIT > 0 && course->TIME_LIMIT < sum)
        course->TIME_LIMIT = sum;
    // Under an LTI task the course is always resumable and the learner's results view is turned
    // off, whatever the course record says.
    if (ltiTask()) {
        course->RESUME = true;
        course->RESULTS_USER_VIEW = false;
    }
    return true;
}

bool TCourseRunner::loadCourse(const TTopicList &topics, const TSyllabusList &syllabi)
{
    if (!course)
        return result.set(tr("Course object is null."), TTaskResult::etGeneralError);
    const QString name = course->COURSE_NAME;
    // entryCount is kept separately and bounds every entry number used later, such as in entryAt,
    // isLastEntry and the advance loop in endEntry.
    entryCount = course->entries.size();
    if (entryCount < 1)
        return result.set(tr("Course %1 does not have any entries or questions yet.").arg(name), TTaskResult::etSoftError);
    currentEntry = nullptr;
    entries.clear();
    // Entry numbers must run 1, 2, 3 and so on in stored order. The sequence 1, 2, 4 fails at
    // expected 3 with 4 found, and a duplicate such as 1, 1 fails at expected 2 with 1 found.
    int expected = 1;
    for (TCourseEntry *e : course->entries) {
        if (e->ENTRY_NUM != expected)
            return result.set(tr("Course %1 has gaps in the sequence of entries at %2, found %3.")
                                  .arg(name).arg(expected).arg(e->ENTRY_NUM),
                              TTaskResult::etGeneralError);
        ++expected;
        auto *entry = new TCourseRunnerEntry(e);
        entries.append(entry);
        // Each test entry gets its own test runner sharing this runner's clock, and it is
        // validated here so a broken test is reported before the course starts. Its finish signal
        // drives testFinished.
        if (e->ENTRY_TYPE == ceTest) {
            auto *test = new TCourseTestRunner(session(), parentWindow(), anchorWindow(), m_toolBar, this);
            test->setClock(clock());
            entry->testRunner = test;
            connect(test, &TCourseRunnerBase::showActivityToolBar, this, &TCourseRunnerBase::showActivityToolBar);
            connect(test, &TAsyncTask::taskFinished, this, &TCourseRunner::testFinished);
            if (!test->validateTest(e->TEST_NUM, topics, syllabi, course->COURSE_NUM, e->ENTRY_NUM, name, course->RESUME)) {
                result.set(test->result);
                result.prependMessage(tr("Course %1 uses a test that has a problem.").arg(name));
                return false;
            }
        }
    }
    TTopicLevelBatch batch(connection());
    QSharedPointer<TTopicManager> manager = session() ? TTopicManager::of(*session()) : QSharedPointer<TTopicManager>();
    bool needsSinging = false;
    bool anyLevel = false;
    // Second pass: drill entries are built against the shared level batch and may set
    // needsSinging, while other entries are only prepared. anyLevel records whether any entry
    // ended up with a level to load.
    for (TCourseRunnerEntry *entry : entries) {
        const bool ok = entry->hasDrill()
                            ? entry->build(result, batch, topics, syllabi, manager.data(), needsSinging)
                            : entry->prepare(result);
        if (!ok) {
            result.prependMessage(tr("Course %1 uses a level that has a problem.").arg(name));
            return false;
        }
        anyLevel = anyLevel || entry->level;
    }
    // The user's vocal range is read once here and passed to every level load below.
    if (session() && session()->currentUser())
        vocalRange = session()->currentUser()->vocalRange();
    if (anyLevel) {
        // All queued levels are loaded in one batch, and only when at least one entry has a level.
        if (!batch.load(result, TProgramSettings::instance()->cloudWithLocalContent())) {
            result.prependMessage(tr("Course %1 unable to read levels.").arg(name));
            return false;
        }
        QString problems;
        int failures = 0;
        for (int i = 0; i < entries.size(); ++i) {
            if (!entries.at(i)->hasDrill())
                continue;
            // result is cleared before each entry so every problem line holds only that entry's
            // text. Checking stops after 10 failures.
            result.clear();
            if (entries.at(i)->loadLevel(result, batch, vocalRange))
                continue;
            problems += tr("Entry %1:").arg(i + 1) + QLatin1Char(' ') + result.fullText() + QLatin1Char('\n');
            if (++failures >= 10) {
                problems += tr("Too many problems in the entries, not checking the remainder.");
                break;
            }
        }
        // Per-entry failures are gathered in problems, so result is cleared before the single
        // combined soft error is set.
        result.clear();
        if (!problems.isEmpty())
            return result.set(
                tr("Course %1 has one or more drills with levels that do not have enough content.\n\nIt is most likely "
                   "that the levels have not yet had content added.  It is also possible that customisable content "
                   "(such as chords and scales) that has been added to these levels, might have been deleted using "
                   "one of the editors.\n\nThe course CANNOT be used until all the levels have enough content.\n\n")
                    .arg(name),
                TTaskResult::etSoftError, problems);
    }
    // Cleared again, so currentEntry is only non-null below when a previous attempt exists.
    currentEntry = nullptr;
    // Restores the saved values that are read just after this, namely attemptNum and
    // currentEntryNum.
    if (!loadUserRestart()) {
        result.prependMessage(tr("Unable to get course %1 user restart.").arg(name));
        return false;
    }
    if (attemptNum >= 1) {
        // Guards against a course that shrank since the saved attempt: a saved entry 7 in a course
        // now holding 5 entries is refused.
        if (currentEntryNum > entryCount)
            return result.set(tr("Course '%1' has changed since your last attempt, and the current entry number %2 is invalid.")
                                  .arg(name).arg(currentEntryNum),
                              TTaskResult::etSoftError);
        currentEntry = entryAt(currentEntryNum);
    }
    // Microphone setup is offered only when at least one drill built above needs singing.
    if (needsSinging)
        offerMicrophoneSetup();
    return true;
}

bool TCourseRunner::checkAttempts(int resumeAttemptNum)
{
    const QString name = course->COURSE_NAME;
    qint64 timeLeft = course->TIME_LIMIT;
    const int status = runStatus();
    bool fresh;
    // Under LTI, a new attempt starts when there is no prior attempt, when the status is 2 or 3,
    // or when the status is 4 on the last entry. Otherwise a new attempt starts when the caller
    // passes no resume attempt number or the run is a preview.
    if (ltiTask())
        fresh = attemptNum <= 0 || status == 2 || status == 3 || (status == 4 && isLastEntry());
    else
        fresh = resumeAttemptNum <= 0 || preview;
    if (!fresh) {
        // This refusal can only be reached on the non-LTI path, because under LTI these statuses
        // already make the attempt fresh.
        if (status == 3 || (status == 4 && isLastEntry()))
            return result.set(tr("Your previous attempt of '%1' exceeded the time limit.  You cannot resume this attempt.")
                                  .arg(name),
                              TTaskResult::etSoftError);
        currentEntry = entryAt(currentEntryNum);
        // A resumed entry with status 2 that is not the last entry is skipped, and the run resumes
        // at the following entry.
        if (currentEntry && currentEntry->status() == 2 && !isLastEntry()) {
            ++currentEntryNum;
            currentEntry = entryAt(currentEntryNum);
        } else if (currentEntry) {
            // Clearing the fresh-plan flag makes setupDrillEntry keep the saved question count for
            // this one start instead of reloading the plan.
            currentEntry->setFreshPlan(false);
            const int left = currentEntry->scores.remaining();
            // The resume notice appears only for a drill that is part done, with some questions
            // attempted and some still left.
            if (currentEntry->hasDrill() && left > 0 && currentEntry->scores.attempted > 0) {
                QString title = currentEntry->entryType() == ceLibraryDrill
                                    ? currentEntry->courseEntry->ENTRY_TITLE
                                    : (currentEntry->topic ? currentEntry->topic->TOPIC_NAME.trimmed() : tr("Unknown Topic"));
                const QString text =
                    left == 1 ? tr("You are resuming at %1 (part %2 of %3) and have 1 question to attempt.")
                                    .arg(title).arg(currentEntryNum).arg(entryCount)
                              : tr("You are resuming at %1 (part %2 of %3) and have %4 questions to attempt.")
                                    .arg(title).arg(currentEntryNum).arg(entryCount).arg(left);
                showInformationBox(parentWindow(), tr("Course"), text);
            }
        }
        // Elapsed time is charged in whole seconds rounded up: a 600-second limit with 90500 ms
        // spent leaves 600 - 91 = 509.
        timeLeft -= ceilSeconds(timeSpentMsecs);
    } else {
        // The retake limit is checked only for a new attempt, and only when enforceAttemptLimits
        // is set. The extra advice about raising the limit is left out under LTI.
        if (attemptsUsed >= course->RETAKE && enforceAttemptLimits) {
            QString text = tr("You have already attempted '%1' the maximum number of times!").arg(name);
            if (!ltiTask())
                text += QStringLiteral("\n\n") + tr("You may not repeat it again unless the number of times you may take "
                                                    "the test is increased, or the results are reset.");
            return result.set(text, TTaskResult::etSoftError);
        }
        // A new attempt restarts at entry 1 with no time spent and with all entry scores reset.
        ++attemptsUsed;
        attemptNum = nextAttemptNum;
        currentEntryNum = 1;
        furthestEntryNum = 1;
        timeSpentMsecs = 0;
        resetEntries();
    }
    // Only applies when the course has a limit, since timeLeft also starts at 0 when TIME_LIMIT is
    // 0.
    if (timeLeft <= 0 && course->TIME_LIMIT > 0)
        return result.set(tr("Course '%1' has run out of time.").arg(name), TTaskResult::etSoftError);

    showStarting();
    emit showActivityToolBar();
    // A timer is created when the course or any entry has a limit, but the course-level countdown
    // starts only for a course limit. Entry countdowns are started per entry in startEntry.
    bool hasTimer = course->TIME_LIMIT > 0;
    for (const TCourseEntry *e : course->entries)
        hasTimer = hasTimer || e->TIME_LIMIT_SECS > 0;
    if (hasTimer) {
        courseTimer = new TCourseTimer(this);
        connect(courseTimer, &TCourseTimer::ticking, this, &TCourseRunner::countdownTicking);
        connect(courseTimer, &TCourseTimer::expired, this, &TCourseRunner::countdownExpired);
        // Queued so the warning box opens after the timer's signal has returned, not inside it.
        connect(courseTimer, &TCourseTimer::showWarning, this, &TCourseRunner::countdownShowWarning,
                Qt::QueuedConnection);
        if (timeLeft > 0 && course->TIME_LIMIT > 0) {
            courseTimer->startCountdown(TCourseTimer::CourseLevel, int(timeLeft), course->WARNING_TIME_SECS,
                                        course->TIMER_ALERT_TYPE);
            showStarting();
        }
    }
    // Records the entry this run began at, before any entries are advanced.
    startEntryNum = currentEntryNum;
    runState = Normal;
    createCourseTree();
    if (TCourseTree *tree = courseTree()) {
        tree->show();
        tree->setRunner(this);
    }
    return true;
}

bool TCourseRunner::startEntry()
{
    // currentEntryNum is the only input here; every path that changes entries sets it and then
    // calls startEntry.
    currentEntry = entryAt(currentEntryNum);
    if (!currentEntry)
        return result.set(tr("Course object is null."), TTaskResult::etGeneralError);
    // furthestEntryNum never decreases and caps forward jumps in endEntry's GotoEntry case.
    furthestEntryNum = std::max(furthestEntryNum, currentEntryNum);
    const bool drillEntry = currentEntry->hasDrill();
    // prior defaults to 2, which forces the score reset below. It takes the entry's own status
    // only for a drill that already has attempts or, under an entry time limit, time spent. So
    // saved scores survive only for a resumed drill whose status is 0, reached without a goto or
    // repeat.
    int prior = 2;
    if (drillEntry && (currentEntry->scores.attempted > 0
                       || (currentEntry->courseEntry->TIME_LIMIT_SECS > 0 && currentEntry->timeSpentMsecs > 0)))
        prior = currentEntry->status();
    const bool isTest = currentEntry->entryType() == ceTest;
    // A test whose status is 0 does not have its attempt counter raised here.
    if (!(isTest && currentEntry->status() == 0)) {
        currentEntry->entryAttemptNum += 1;
        entryAttemptNum = currentEntry->entryAttemptNum;
    }
    // The toolbar is bound to the question runner only for drills; other entry types detach it by
    // passing null.
    if (m_toolBar)
        attachQuestionRunner(m_toolBar, drillEntry ? questionRunner() : nullptr);
    markEntryStart();
    if (!drillEntry || runState == GotoEntry || runState == RepeatEntry || prior != 0) {
        currentEntry->resetScores();
        if (drillEntry)
            currentEntry->timeSpentMsecs = 0;
    }
    const TCourseEntry *ce = currentEntry->courseEntry;
    if (courseTimer) {
        if (ce->TIME_LIMIT_SECS > 0)
            courseTimer->startCountdown(TCourseTimer::EntryLevel,
                                        std::max(1, ce->TIME_LIMIT_SECS - int(currentEntry->timeSpentMsecs / 1000)),
                                        ce->WARNING_TIME_SECS, ce->TIMER_ALERT_TYPE);
        else
            courseTimer->stopEntryCountdown();
    }
    switch (currentEntry->entryType()) {
    case ceDrill:
    case ceLibraryDrill:
        if (m_lessonViewer)
            m_lessonViewer->hide();
        // An error box is shown only for real failures; a cancelled setup stays silent but still
        // fails the check after the switch.
        if (!setupDrillEntry() && !result.isOkOrCancelled())
            showTaskErrorBox(parentWindow(), tr("Course drill error"), tr("A problem occured setting up a course drill."),
                             result);
        break;
    case ceLesson:
        showLessonPart(currentEntry->pageTitle(TProgramSettings::instance()->langRhythm));
        emit showActivityToolBar();
        showLessonViewer();
        break;
    case ceTest:
        if (m_lessonViewer)
            m_lessonViewer->hide();
        if (!startTestEntry() && !result.isOkOrCancelled())
            showTaskErrorBox(parentWindow(), tr("Course test error"), tr("A problem occured starting a course test."),
                             result);
        break;
    default:
        showDisplayPart();
        emit showActivityToolBar();
        showLessonViewer();
        break;
    }
    // A drill or test that failed to start ends the whole run through runEnded, without the
    // closing message from finishRun. Lesson and display entries cannot fail at this point.
    if (!result.isOk() && (drillEntry || isTest)) {
        runEnded();
        return false;
    }
    // A successful start consumes any GotoEntry or RepeatEntry state that led here.
    runState = Normal;
    if (courseTree())
        courseTree()->runnerChanged(isTest);
    activateEntryWindow();
    return true;
}

bool TCourseRunner::setupDrillEntry()
{
    QSharedPointer<TTopicManager> manager = session() ? TTopicManager::of(*session()) : QSharedPointer<TTopicManager>();
    // A topic drill is recreated for each entry from the topic manager. A library drill reuses the
    // current drill unless that drill has a topic, in which case a generic one replaces it.
    if (currentEntry->entryType() == ceDrill) {
        if (currentDrill)
            currentDrill->deleteLater();
        currentDrill = manager && currentEntry->topic ? manager->createDrill(currentEntry->topic->TOPIC_NUM, this)
                                                      : nullptr;
        if (!currentDrill)
            return result.set(tr("Unimplemented drill for topic %1")
                                  .arg(currentEntry->topic ? currentEntry->topic->TOPIC_NAME : QString()),
                              TTaskResult::etGeneralError);
    } else if (!currentDrill || currentDrill->topic) {
        if (currentDrill)
            currentDrill->deleteLater();
        currentDrill = TTestRunnerBase::createGenericDrill(this);
    }
    TDrill *drill = currentDrill;
    drill->database = connection();
    if (session()) {
        drill->setUser(session()->currentUser());
        drill->setClass(session()->currentClass());
    }
    // Metronome defaults come from the current class; the learner may toggle it only if the class
    // allows this and the topic needs a metronome.
    drill->metronomeOn = drill->cls && drill->cls->USE_METRO;
    drill->metronomeChangeable = drill->cls && drill->cls->USER_CHG_METRO && drill->topic && drill->topic->METRONOME_NEEDED;
    drill->showTempo = true;
    currentEntry->assignQuestions(drill, *course);
    // A fresh plan takes its question count from the course entry. A resumed plan keeps the saved
    // count once, and the flag is set back so the next start of this entry uses the plan again.
    if (currentEntry->freshPlan())
        currentEntry->scores.drillQuestions = currentEntry->courseEntry->drill()->QUESTIONS;
    else
        currentEntry->setFreshPlan(true);
    // Scores are copied into the drill here and copied back to the entry in countAnswer; the two
    // are kept in step only through these copies.
    drill->score = currentEntry->scores;
    questionRunner()->setDrill(drill);
    showDrillStatus();
    emit showActivityToolBar();
    // The toolbar status is shown once before the first question runs and again afterwards, so it
    // reflects the drill's state after runQuestion.
    if (!questionRunner()->runQuestion(result))
        return false;
    showDrillStatus();
    return true;
}

bool TCourseRunner::startTestEntry()
{
    emit showActivityToolBar();
    // The runner stored for the entry must be a course test runner; any other type is reported as
    // a start failure.
    auto *test = qobject_cast<TCourseTestRunner *>(currentEntry->testRunner.data());
    if (!test)
        return result.set(tr("Problem while starting course test step."), TTaskResult::etGeneralError);
    test->result.clear();
    const bool ok = test->startInCourse(currentEntry, preview);
    // Copied after startInCourse, so this runner mirrors the entry's attempt count as it stands
    // once the test has started.
    entryAttemptNum = currentEntry->entryAttemptNum;
    if (!ok) {
        result.set(test->result);
        result.prependMessage(tr("Problem while starting course test step."));
    }
    return ok;
}

void TCourseRunner::showLessonViewer()
{
    // Created on first use and reused afterwards. The queued connections let endEntry hide or
    // replace the viewer without doing so inside the viewer's own signal.
    if (!m_lessonViewer) {
        m_lessonViewer = new TLessonViewer(parentWindow(), m_toolBar);
        connect(m_lessonViewer, &TLessonViewer::finished, this, &TCourseRunner::lessonFinished, Qt::QueuedConnection);
        connect(m_lessonViewer, &TLessonViewer::nextLesson, this, &TCourseRunner::lessonNext, Qt::QueuedConnection);
        connect(m_lessonViewer, &TLessonViewer::previousLesson, this, &TCourseRunner::lessonPrevious, Qt::QueuedConnection);
    }
    const int terminology = TProgramSettings::instance()->langRhythm;
    // On the last entry the forward button reads Finish Course, and going back is allowed only
    // after the first entry.
    m_lessonViewer->showCourseLesson(currentEntry->pageTitle(terminology), currentEntry->htmlPage(),
                                     currentEntry->courseEntry->DISPLAY_DESC,
                                     isLastEntry() ? tr("&Finish Course") : tr("&Next"), currentEntryNum > 1, terminology);
}

void TCourseRunner::countAnswer()
{
    if (!currentDrill || !currentEntry)
        return;
    // The drill counts the answer into its own score, which then becomes the entry's score.
    currentDrill->countAnswer();
    currentEntry->scores = currentDrill->score;
    showDrillStatus();
}

void TCourseRunner::drillQuestionEnded(int code)
{
    // Late signals after the run has finished, or before any entry exists, are ignored.
    if (!course || !currentEntry || m_finished)
        return;
    if (code == GotoEntry) {
        // Leaving a drill with nothing attempted needs no confirmation.
        if (currentEntry->scores.attempted == 0) {
            endEntry(GotoEntry);
            return;
        }
        const QString text = tr("You are leaving entry %1 before completing it.").arg(currentEntryNum) + QStringLiteral("\n\n")
                             + tr("If you leave, the current score will be recorded, and you will have to start this "
                                  "entry again if you return.")
                             + QStringLiteral("\n\n") + tr("Are you sure that you wish to leave the entry?");
        const bool leave = questionBoxWithDetails(parentWindow(), course->COURSE_NAME, text, TTaskResult(), tr("Leave"),
                                                  tr("Continue Entry"), QMessageBox::No);
        // runState is re-read after the modal box because a countdown may have expired while it
        // was open. A course timeout overrides the learner's choice.
        if (runState == CourseTimedOut) {
            code = CourseTimedOut;
        } else if (runState == EntryTimedOut) {
            // After an entry timeout, leaving still goes to the requested entry. Staying falls
            // through as EntryTimedOut, so the answer is scored and the timeout is then handled.
            if (leave) {
                runState = GotoEntry;
                result.clear();
                endEntry(GotoEntry);
                return;
            }
            gotoEntryNum = 0;
            if (courseTree())
                courseTree()->runnerChanged(false);
            code = EntryTimedOut;
        } else {
            if (leave) {
                endEntry(GotoEntry);
                return;
            }
            // Choosing to stay with no timeout cancels the jump and resumes the same question.
            gotoEntryNum = 0;
            runState = Normal;
            if (courseTree())
                courseTree()->runnerChanged(false);
            questionRunner()->resumeQuestion(false);
            return;
        }
    }
    if (code == Normal || code == EntryTimedOut) {
        if (currentDrill)
            currentDrill->checkAnswer();
        // A retry is offered only for a normal end, when the class allows retrying wrong answers
        // and the drill can retry.
        bool retryOffered = false;
        QSharedPointer<TClass> cls = session() ? session()->currentClass() : QSharedPointer<TClass>();
        if (code == Normal && cls && cls->RETRYWRONG && currentDrill && currentDrill->canRetry()) {
            retryOffered = true;
            questionRunner()->hideScreenDevices();
            const bool retry = TRetryForm::askRetry(currentDrill, false, questionRunner()->currentForm());
            // The retry goes ahead only if no timer changed runState while the retry form was
            // open.
            if (runState == Normal && retry) {
                questionRunner()->retryQuestion();
                return;
            }
            if (runState == CourseTimedOut) {
                countAnswer();
                endEntry(CourseTimedOut);
                return;
            }
        }
        countAnswer();
        if (runState == Normal) {
            const bool correct = currentDrill && currentDrill->correct;
            // Feedback is skipped only for a correct answer when the user has turned correct
            // feedback off. The retry flag tells the result display whether a retry was already
            // offered.
            const bool quiet = correct && session() && session()->currentUser()
                               && !session()->currentUser()->showCorrectFeedback;
            if (!quiet)
                questionRunner()->showResult(tr("Continue course"), !retryOffered, false);
            // A course timeout during the result display ends the entry as timed out.
            if (runState == CourseTimedOut) {
                endEntry(CourseTimedOut);
                return;
            }
        }
        // On an entry timeout, an entry whose status is 2 counts as a normal end. Any other status
        // marks the action as 6 and leaves through EntryTimedOut, which leads to
        // repeatTimedOutEntry.
        if (runState == EntryTimedOut) {
            currentEntry->ENTRY_ACTION = 0;
            if (currentEntry->status() == 2) {
                runState = Normal;
                result.clear();
                endEntry(Normal);
            } else {
                currentEntry->ENTRY_ACTION = 6;
                endEntry(EntryTimedOut);
            }
            return;
        }
        // Any other state change made while a dialog was open, such as Exit or GotoEntry, ends the
        // entry with that state.
        if (runState != Normal) {
            endEntry(runState);
            return;
        }
        // More questions remain in the plan: the next one runs, a question that fails to run ends
        // the entry as QuestionFailed, and a state change during the run ends the entry with that
        // state.
        if (currentEntry->scores.attempted < currentEntry->scores.drillQuestions) {
            if (!questionRunner()->runQuestion(result)) {
                showTaskErrorBox(questionRunner()->currentForm(), tr("Course question error"), QString(), result);
                endEntry(QuestionFailed);
            } else if (runState != Normal) {
                endEntry(runState);
            }
            return;
        }
        endEntry(Normal);
        return;
    }
    // The answer open at course expiry is still checked and counted before the entry ends.
    if (code == CourseTimedOut) {
        if (currentDrill)
            currentDrill->checkAnswer();
        countAnswer();
        endEntry(CourseTimedOut);
        return;
    }
    // Any remaining code from the question runner is passed straight to endEntry.
    endEntry(code);
}

void TCourseRunner::gotoEntry(int n)
{
    if (!course || !currentEntry || m_finished)
        return;
    // The target is only recorded here; endEntry clamps it and then clears it.
    gotoEntryNum = n;
    // Only a Normal state becomes GotoEntry, so a pending timeout or exit is not overwritten.
    if (runState == Normal)
        runState = GotoEntry;
    endCurrentActivity();
}

void TCourseRunner::lessonNext()
{
    if (course && currentEntry && !m_finished)
        endEntry(Normal);
}

void TCourseRunner::lessonPrevious()
{
    if (!course || !currentEntry || m_finished)
        return;
    // Steps back one entry but never below 1: entry 5 targets 4, and entry 1 stays at 1.
    gotoEntryNum = currentEntryNum < 2 ? 1 : currentEntryNum - 1;
    if (runState == Normal)
        runState = GotoEntry;
    endCurrentActivity();
}

void TCourseRunner::lessonFinished(int r)
{
    // A result code of 1 means finished normally; any other code exits. Only lesson and display
    // entries react.
    if (course && currentEntry && !m_finished && (currentEntry->entryType() == ceLesson || currentEntry->entryType() == ceDisplay))
        endEntry(r == 1 ? Normal : Exit);
}

void TCourseRunner::testFinished()
{
    if (!course || !currentEntry || m_finished || !currentEntry->testRunner)
        return;
    TCourseRunnerState *test = currentEntry->testRunner;
    // A test that ends with run status 0 is treated as an exit; otherwise the test's result
    // decides between Normal and TestFailed.
    if (test->runStatus() == 0)
        endEntry(Exit);
    else
        endEntry(test->result.isOk() ? Normal : TestFailed);
}

void TCourseRunner::countdownExpired(int level)
{
    if (m_finished)
        return;
    if (level == TCourseTimer::CourseLevel) {
        // Course expiry is ignored once the run has finished or a question has failed, so the
        // run's final state is kept.
        if (runState == Finished || runState == QuestionFailed)
            return;
        runState = CourseTimedOut;
        result.set(QStringLiteral("You have run out of time!"), TTaskResult::etCourseExpired);
    } else {
        // Entry expiry applies only in these states, so it never overrides a course timeout. The
        // entry countdown is then stopped so it cannot expire again.
        if (runState != Normal && runState != RepeatEntry && runState != Exit && runState != GotoEntry)
            return;
        runState = EntryTimedOut;
        result.set(QStringLiteral("You have run out of time for this entry!"), TTaskResult::etEntryExpired);
        if (courseTimer)
            courseTimer->stopEntryCountdown();
    }
    endCurrentActivity();
}

void TCourseRunner::countdownShowWarning(int level)
{
    if (!course || !courseTimer || m_finished)
        return;
    QString text, title;
    if (level == TCourseTimer::CourseLevel) {
        // Warnings are shown only for alert types 2 and 3, for both the course and the entry
        // timer.
        if (course->TIMER_ALERT_TYPE != 2 && course->TIMER_ALERT_TYPE != 3)
            return;
        text = TCourseTimer::warningText(TCourseTimer::CourseWarning, courseTimer->countdown(level).remaining);
        title = tr("Course timer");
    } else if (level == TCourseTimer::EntryLevel && currentEntry) {
        const int type = currentEntry->courseEntry->TIMER_ALERT_TYPE;
        if (type != 2 && type != 3)
            return;
        text = TCourseTimer::warningText(TCourseTimer::CourseEntryWarning, courseTimer->countdown(level).remaining);
        title = tr("Course entry timer");
    } else {
        return;
    }
    // Inside a drill the warning goes to the question runner first, and a message box is used only
    // if the runner does not take it.
    if (currentEntry && currentEntry->hasDrill() && questionRunner()->showMessage(text))
        return;
    showWarningBox(parentWindow(), title, text);
}

void TCourseRunner::countdownTicking()
{
    if (course)
        showTimerTexts();
}

void TCourseRunner::endCurrentActivity()
{
    if (!currentEntry)
        return;
    switch (currentEntry->entryType()) {
    case ceDrill:
    case ceLibraryDrill:
        // With no question open the end cannot travel through the drill window.
        if (!questionRunner()->endQuestion(runState))
            QMetaObject::invokeMethod(this, [this] { drillQuestionEnded(runState); }, Qt::QueuedConnection);
        break;
    case ceLesson:
    case ceDisplay:
        // Lessons and displays end at once with Exit. endEntry keeps runState if it is already
        // GotoEntry or a timeout.
        if (m_lessonViewer)
            endEntry(Exit);
        break;
    case ceTest:
        // The test's drill window is closed after 10 ms. The QPointer makes the delayed call do
        // nothing if the test runner has been destroyed in the meantime.
        if (auto *test = qobject_cast<TTestRunnerBase *>(currentEntry->testRunner.data())) {
            QPointer<TTestRunnerBase> guarded(test);
            QTimer::singleShot(10, this, [guarded] {
                if (guarded && guarded->currentDrillWindow())
                    guarded->currentDrillWindow()->close();
            });
        }
        break;
    default:
        break;
    }
}

// Finds the first entry of the nearest run of lesson entries before the current one, or returns 0
// if there is none. For example, with the current entry at 5, entry 4 a drill, entries 2 and 3
// lessons and entry 1 a drill, the result is 2.
int TCourseRunner::lessonBlockStart() const
{
    int n = currentEntryNum - 1;
    while (n >= 1 && !entryAt(n)->isLesson())
        --n;
    if (n < 1)
        return 0;
    while (n > 1 && entryAt(n - 1)->isLesson())
        --n;
    return n;
}

void TCourseRunner::endEntry(int code)
{
    if (m_finished)
        return;
    questionRunner()->hideDrill();
    // Computed before currentEntryNum changes, because BackToLessons and showScore both need it.
    const int lessonStart = lessonBlockStart();
    // The incoming code is applied only when the state is Normal, so a state set earlier, such as
    // a timeout or a goto, wins.
    if (runState == Normal)
        runState = code;
    // For a non-resumable course outside preview and LTI, exit must be confirmed. Declining turns
    // the exit into a repeat of the entry, but only if a timer did not change the state meanwhile.
    if (runState == Exit && !preview && !ltiTask() && !course->RESUME) {
        const QString first = (attemptsUsed >= course->RETAKE && enforceAttemptLimits)
                                  ? tr("You have reached the maximum number of attempts allowed.")
                                  : tr("You CANNOT resume this course and will have to start over if you exit before "
                                       "completing all of the entries.");
        const bool exitNow = questionBoxWithDetails(parentWindow(), course->COURSE_NAME,
                                                    first + QStringLiteral("\n\n") + tr("Are you sure that you wish to exit?"),
                                                    TTaskResult(), tr("Exit"), tr("Continue Course"), QMessageBox::No);
        if (!exitNow && runState == Exit)
            runState = RepeatEntry;
    }
    if (runState == Normal) {
        // Unlocks the next entry for jumping when this one earns grade 2, unless this is the last
        // entry.
        if (!isLastEntry() && furthestEntryNum <= currentEntryNum && currentEntry->grade() == 2)
            furthestEntryNum = currentEntryNum + 1;
        if (courseTimer)
            courseTimer->stopEntryCountdown();
        // showScore returns the next state, which is adopted only if no course timeout or other
        // change happened during the box. A Normal end on the last entry becomes Finished.
        const int answer = currentEntry->showScore(lessonStart, parentWindow());
        if (runState == Normal || runState == EntryTimedOut) {
            result.clear();
            runState = answer;
        }
        if (runState == Normal && isLastEntry())
            runState = Finished;
    }
    // State is saved before the dispatch below, so every path, including exits and timeouts, is
    // recorded first.
    if (!saveState(runState)) {
        result.prependMessage(tr("Unable to write course %1 results.").arg(course->COURSE_NAME));
        // Nothing more is dispatched once the run is finished: the owner deletes the runner.
        finishRun(QString());
        return;
    }
    questionRunner()->clear();
    // A test entry's windows are released once its state has been saved.
    if (currentEntry->entryType() == ceTest)
        if (auto *test = qobject_cast<TCourseRunnerBase *>(currentEntry->testRunner.data()))
            test->releaseEntryWindows();
    switch (runState) {
    case Normal:
        // Advances past the following drill entries whose status is 2: from entry 3, with drills 4
        // and 5 at status 2 and entry 6 not, the run goes to 6. Going past entryCount completes
        // the course.
        do {
            ++currentEntryNum;
        } while (currentEntryNum <= entryCount && entryAt(currentEntryNum)->hasDrill()
                 && entryAt(currentEntryNum)->status() == 2);
        if (currentEntryNum > entryCount)
            finishCompleted();
        else
            startEntry();
        break;
    case RepeatEntry:
        currentEntry->resetScores();
        startEntry();
        break;
    case BackToLessons:
        // Returns to the lesson block found before the number changed, or to entry 1 if there is
        // none.
        currentEntryNum = lessonStart > 0 ? lessonStart : 1;
        runState = Normal;
        startEntry();
        break;
    case Exit: {
        deleteTimer();
        // The exit text depends on preview and resumability. For a non-resumable course it stays
        // empty, so finishRun shows nothing unless there is an error.
        QString text;
        if (preview)
            text = tr("You have exited the course before completing it.");
        else if (ltiTask() || course->RESUME)
            text = tr("You have exited the course before completing it, and you can resume from where you left off at a later date.");
        finishRun(text);
        break;
    }
    case Finished:
        finishCompleted();
        break;
    case CourseTimedOut:
        finishTimedOut();
        break;
    case EntryTimedOut:
        repeatTimedOutEntry();
        break;
    case GotoEntry: {
        // A missing target means entry 1, and a target beyond furthestEntryNum is clamped to it:
        // asking for 8 with furthest at 5 goes to 5.
        int target = gotoEntryNum <= 0 ? 1 : gotoEntryNum;
        if (gotoEntryNum > furthestEntryNum && furthestEntryNum >= 1 && furthestEntryNum <= entryCount)
            target = furthestEntryNum;
        currentEntryNum = target;
        gotoEntryNum = 0;
        startEntry();
        break;
    }
    case TestFailed:
        finishRun(QString());
        break;
    default:
        // A question that could not run ends the run with its error shown, never leaving it open
        // without an entry.
        finishRun(QString());
        break;
    }
}

void TCourseRunner::repeatTimedOutEntry()
{
    // The state is cleared before the warning box, so a course timeout that fires while the box is
    // open is caught by the check after it.
    result.clear();
    runState = Normal;
    showWarningBox(parentWindow(), course->COURSE_NAME, tr("The entry has timed-out, and needs to be repeated."));
    if (runState != Normal) {
        endEntry(runState);
        return;
    }
    currentEntry->resetScores();
    startEntry();
}

void TCourseRunner::finishTimedOut()
{
    deleteTimer();
    // Clearing the expiry error makes finishRun show the timeout text instead of an error box.
    result.clear();
    finishRun(tr("The course has timed-out, and will now finish."));
}

void TCourseRunner::finishCompleted()
{
    finishRun(tr("You have finished the course!"));
}

void TCourseRunner::finishRun(const QString &text)
{
    // Guards against a second finish, for example a save failure that follows a finish request.
    if (m_finished)
        return;
    deleteTimer();
    // An error box wins over the text for any state other than Exit or Finished, and is parented
    // to the drill form when one is open.
    if (runState != Exit && runState != Finished && !result.isOk()) {
        QWidget *parent = questionRunner()->currentForm() ? static_cast<QWidget *>(questionRunner()->currentForm())
                                                          : parentWindow();
        showTaskErrorBox(parent, course->COURSE_NAME, QString(), result);
    } else if (!text.isEmpty()) {
        QString message = text;
        // The hint about reviewing scores is added only outside preview and LTI, and only when the
        // course lets users view their results.
        if (!preview && !ltiTask() && course->RESULTS_USER_VIEW)
            message += QStringLiteral("\n\n") + tr("Use the Home page on the main screen to review your scores.");
        showWarningBox(parentWindow(), course->COURSE_NAME, message);
    }
    runEnded();
}

void TCourseRunner::runEnded()
{
    // Set first, so any signal raised during the teardown below is ignored by the guarded slots.
    m_finished = true;
    deleteTimer();
    if (courseTree()) {
        courseTree()->hide();
        courseTree()->deleteLater();
    }
    questionRunner()->hideDrill();
    questionRunner()->clear();
    if (m_lessonViewer) {
        m_lessonViewer->hide();
        m_lessonViewer->deleteLater();
    }
    // Emitted last, after timers, the tree, the drill and the viewer are all shut down.
    emit taskFinished();
}

void TCourseRunner::activateEntryWindow()
{
    if (!currentEntry)
        return;
    switch (currentEntry->entryType()) {
    case ceDrill:
    case ceLibraryDrill:
        // The drill form is raised only if it is visible.
        if (TDrillForm *form = questionRunner()->currentForm())
            if (!form->isHidden())
                form->activateWindow();
        break;
    case ceLesson:
    case ceDisplay:
        if (m_lessonViewer)
            m_lessonViewer->activateWindow();
        break;
    case ceTest:
        if (currentEntry->testRunner)
            currentEntry->testRunner->activateEntryWindow();
        break;
    default:
        break;
    }
}

void TCourseRunner::clearToolBar(const QString &partLine)
{
    // Resets the toolbar to course-only content: drill controls are hidden, and the course name
    // and part line are shown with the timers.
    if (!m_toolBar || !course)
        return;
    m_toolBar->setTextBox2Visible(false);
    m_toolBar->setTextBox3Visible(false);
    m_toolBar->setLevelButtonsVisible(false);
    m_toolBar->setTempoBoxVisible(false);
    m_toolBar->setMetronomeVisible(false);
    m_toolBar->setControllerButtons(false, false, false, 0);
    m_toolBar->setSpeakerVisible(false);
    m_toolBar->setActivityLine1(course->COURSE_NAME);
    m_toolBar->setTextBox1Line1(partLine);
    showTimerTexts();
}

void TCourseRunner::showStarting()
{
    clearToolBar(tr("Starting"));
}

void TCourseRunner::showDisplayPart()
{
    clearToolBar(tr("Part %1").arg(currentEntryNum));
}

void TCourseRunner::showLessonPart(const QString &title)
{
    // progressText supplies the part number shown before the lesson title.
    clearToolBar(tr("Part %1 - %2").arg(progressText(), title));
}

void TCourseRunner::showDrillStatus()
{
    if (!m_toolBar || !course)
        return;
    m_toolBar->setTextBox3Visible(false);
    m_toolBar->setLevelButtonsVisible(false);
    m_toolBar->setActivityLine1(course->COURSE_NAME);
    TDrill *drill = currentDrill;
    if (drill && currentEntry && currentEntry->hasDrill()) {
        // Remaining questions are clamped to 0 and use the singular wording for exactly 1.
        const int left = std::max(0, drill->score.remaining());
        m_toolBar->setTextBox1Line1(left == 1 ? tr("Part %1 - %2 more question").arg(currentEntryNum).arg(1)
                                              : tr("Part %1 - %2 more questions").arg(currentEntryNum).arg(left));
        const TCourseEntryDrill *part = currentEntry->courseEntry->drill();
        // The required percentage is shown only when the drill part uses assessment percentages.
        m_toolBar->setTextBox2(tr("Score: %1").arg(drill->score.complexScoreText(false)),
                               part->USE_ASSESSMENT_PERCENTAGES ? tr("Required: %1%").arg(part->PERC_FORWARD) : QString());
        m_toolBar->setTempoBoxVisible(true);
        m_toolBar->setTempoEnabled(true);
        m_toolBar->setMetronomeVisible(drill->metronomeChangeable);
        m_toolBar->setMetronomeChecked(drill->metronomeOn);
        // The speaker control is hidden for singing topics.
        m_toolBar->setSpeakerVisible(!(drill->topic && drill->topic->SINGING));
    } else {
        m_toolBar->setTextBox1Visible(false);
        m_toolBar->setTextBox2Visible(false);
        m_toolBar->setTempoBoxVisible(false);
        m_toolBar->setMetronomeVisible(false);
        m_toolBar->setControllerButtons(false, false, false, 0);
        m_toolBar->setSpeakerVisible(false);
    }
    showTimerTexts();
    if (courseTree())
        courseTree()->runnerChanged(currentEntry && currentEntry->entryType() == ceTest);
}

void TCourseRunner::showTimerTexts()
{
    if (!m_toolBar)
        return;
    // Without an entry or a timer, both timer lines are blanked and hidden.
    if (!currentEntry || !courseTimer) {
        m_toolBar->setActivityLine2(QString(), false);
        m_toolBar->setTextBox1Line2(QString(), false);
        return;
    }
    // Each countdown line is shown only when its own limit is set, so a course without a limit
    // shows only the entry line.
    const QString courseText = course->TIME_LIMIT > 0 ? courseTimer->countdownText(TCourseTimer::CourseLevel) : QString();
    const QString entryText = currentEntry->courseEntry->TIME_LIMIT_SECS > 0
                                  ? courseTimer->countdownText(TCourseTimer::EntryLevel)
                                  : QString();
    m_toolBar->setActivityLine2(courseText, !courseText.isEmpty());
    m_toolBar->setTextBox1Line2(entryText, !entryText.isEmpty());
}
