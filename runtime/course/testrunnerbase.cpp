/*
 * Drives one test attempt from reading the test to telling its owner that it is done. validateTest
 * reads the test, checks that its entries are numbered 1, 2, 3 and are all drills, builds one
 * runner entry per course entry, checks level content and loads the user's restart point.
 * prefetchMedia downloads the collected media, sets up the course timer and runs the first entry.
 * Each question's end comes back through questionEnded, which branches on endCode; nextEntry saves
 * and advances, and finish runs once behind m_finished. Countdown expiries only set endCode and
 * the result and end the current question, so their handling also arrives through questionEnded.
 */
#include "runtime/course/testrunnerbase.h"

#include "core/programsettings.h"
#include "database/topiclevelbatch.h"
#include "records/appsession.h"
#include "records/curriculum/courseentry.h"
#include "records/curriculum/courselist.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "runtime/activitytoolbar.h"
#include "runtime/drillform.h"
#include "runtime/question/questionrunner.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topicmanager.h"
#include "ui/messageroutines.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

TTestRunnerBase::GenericDrillFactory &genericFactory()
{
    // Function-local static: one factory for the whole process, built on first use and empty until
    // setGenericDrillFactory installs one.
    static TTestRunnerBase::GenericDrillFactory factory;
    return factory;
}

TTestRunnerBase::ResultsForm &resultsForm()
{
    // Same pattern for the results form; while it is empty, nextEntry shows an information box
    // instead.
    static TTestRunnerBase::ResultsForm form;
    return form;
}

} // namespace

void TTestRunnerBase::setResultsForm(ResultsForm form)
{
    resultsForm() = std::move(form);
}

void TTestRunnerBase::setGenericDrillFactory(GenericDrillFactory factory)
{
    genericFactory() = std::move(factory);
}

TDrill *TTestRunnerBase::createGenericDrill(QObject *parent)
{
    // With no factory installed, the fallback is a plain TDrill owned by parent, so the runner
    // never gets a null drill here.
    return genericFactory() ? genericFactory()(parent) : new TDrill(nullptr, parent);
}

TTestRunnerBase::TTestRunnerBase(TAppSession *session, QWidget *parentWindow, QWidget *anchorWindow,
                                 TActivityToolBar *toolBar, TLtiTask *ltiTask, bool enforceAttemptLimits)
    : TCourseRunnerBase(session, parentWindow, anchorWindow, ltiTask, enforceAttemptLimits), m_toolBar(toolBar)
{
    // Every question run by the shared question runner reports its end here; this is the only
    // route by which control returns to the runner after runQuestion.
    connect(questionRunner(), &TQuestionRunner::questionEnded, this, &TTestRunnerBase::questionEnded);
}

TTestRunnerBase::~TTestRunnerBase() = default;

QWidget *TTestRunnerBase::messageParent() const
{
    // Message boxes are parented to the drill window while one exists, so they appear over it;
    // otherwise they go to the runner's parent window.
    if (TDrillForm *form = currentDrillWindow())
        return form;
    return parentWindow();
}

TActivityToolBar *TTestRunnerBase::toolBar() const
{
    return m_toolBar;
}

TDrillForm *TTestRunnerBase::currentDrillWindow() const
{
    return questionRunner()->currentForm();
}

bool TTestRunnerBase::hasAnyTimeLimit() const
{
    // With no course loaded there is no limit, so prefetchMedia then creates no timer.
    if (!course)
        return false;
    // One positive limit, on the test or on any single entry, is enough to need a timer for the
    // whole run.
    if (course->TIME_LIMIT > 0)
        return true;
    for (const TCourseEntry *e : course->entries)
        if (e->TIME_LIMIT_SECS > 0)
            return true;
    return false;
}

bool TTestRunnerBase::validateTest(int testNum, const TTopicList &topics, const TSyllabusList &syllabi,
                                   int parentCourse, int parentEntry, const QString &parentName, bool parentResume)
{
    // State is cleared before the read, so a failed read leaves no entries or current entry from
    // an earlier test behind.
    currentEntry = nullptr;
    entries.clear();
    course.reset(new TCourse);
    std::unique_ptr<TCourse> read =
        TCourseList::readCourse(result, connection(), testNum, session() ? session()->countryCode() : QString());
    if (!read) {
        result.prependMessage(tr("Unable to read test %1.").arg(testNum));
        return false;
    }
    course = std::move(read);
    if (course->COURSE_TYPE != ctTest)
        return result.set(tr("Course %1 is not type Test.").arg(course->COURSE_NAME), TTaskResult::etGeneralError);
    TSqlQuery query(connection());
    if (!course->entries.read(result, query, testNum, course->isTranslated())) {
        result.prependMessage(tr("Unable to read entries for test %1.").arg(course->COURSE_NAME));
        return false;
    }
    // Under an LTI task the stored settings are overridden: the test is always resumable and the
    // user results view is off.
    if (ltiTask()) {
        course->RESUME = true;
        course->RESULTS_USER_VIEW = false;
    }
    parentCourseNum = parentCourse;
    parentEntryNum = parentEntry;
    parentCourseName = parentName;
    resumable = parentResume;

    entryCount = course->entries.size();
    // Entries must be numbered from 1 with no gaps in stored order; for example, entries 1, 2, 4
    // fail with expected 3 and found 4.
    int expected = 1;
    for (const TCourseEntry *e : course->entries) {
        if (e->ENTRY_NUM != expected)
            return result.set(tr("Test '%1' has gaps in the sequence of entries at %2, found %3.")
                                  .arg(course->COURSE_NAME)
                                  .arg(expected)
                                  .arg(e->ENTRY_NUM),
                              TTaskResult::etGeneralError);
        if (!e->hasDrill() || !e->drill())
            return result.set(tr("The '%1' test has entries that are not drills, or that are invalid.")
                                  .arg(course->COURSE_NAME),
                              TTaskResult::etGeneralError);
        ++expected;
    }
    // An empty test passes the loop above and is reported here, as a soft error rather than a
    // general one.
    if (entryCount < 1)
        return result.set(tr("Test %1 does not have any entries or questions yet.").arg(course->COURSE_NAME),
                          TTaskResult::etSoftError);

    // One batch collects the levels of all entries, and batch.load fetches them together once
    // every entry has been built.
    TTopicLevelBatch batch(connection());
    QSharedPointer<TTopicManager> manager = session() ? TTopicManager::of(*session()) : QSharedPointer<TTopicManager>();
    bool needsSinging = false;
    bool anyLevel = false;
    for (TCourseEntry *e : course->entries) {
        auto *entry = new TCourseRunnerEntry(e);
        entries.append(entry);
        // build can also set needsSinging; the flag collects across all entries and triggers the
        // microphone offer at the end.
        if (!entry->build(result, batch, topics, syllabi, manager.data(), needsSinging)) {
            result.prependMessage(tr("Test %1 uses a level that has a problem.").arg(course->COURSE_NAME));
            return false;
        }
        // If no entry has a level, the batch load and the content checks below are skipped
        // entirely.
        anyLevel = anyLevel || entry->level;
    }
    // The user's vocal range is passed to loadLevel, so content checks can depend on the singer;
    // with no user it keeps its current value.
    if (session() && session()->currentUser())
        vocalRange = session()->currentUser()->vocalRange();
    if (anyLevel) {
        if (!batch.load(result, TProgramSettings::instance()->cloudWithLocalContent())) {
            result.prependMessage(tr("Test %1 unable to read levels.").arg(course->COURSE_NAME));
            return false;
        }
        QString problems;
        int failures = 0;
        // At most 10 failing entries are described; for example, with 12 bad entries the text
        // holds 10 lines plus the "too many" line.
        for (int i = 0; i < entries.size(); ++i) {
            TTaskResult check;
            if (entries.at(i)->loadLevel(check, batch, vocalRange))
                continue;
            problems += tr("Entry %1:").arg(i + 1) + QLatin1Char(' ') + check.fullText() + QLatin1Char('\n');
            if (++failures >= 10) {
                problems += tr("Too many problems in the entries, not checking the remainder.");
                break;
            }
        }
        // The per-entry problems become the detail text of a soft error, under a general
        // explanation.
        if (!problems.isEmpty())
            return result.set(
                tr("The '%1' test has one or more drills with levels that do not have enough content.\n\nIt is most "
                   "likely that the levels have not yet had content added.  It is also possible that customisable "
                   "content (such as chords and scales) that has been added to these levels, might have been deleted "
                   "using one of the editors.\n\nThe test CANNOT be used until all the levels have enough content.\n\n")
                    .arg(course->COURSE_NAME),
                TTaskResult::etSoftError, problems);
    }
    // Cleared again because only valid restart data may choose the current entry.
    currentEntry = nullptr;
    if (!loadUserRestart()) {
        result.prependMessage(tr("Unable to get test %1 user restart.").arg(course->COURSE_NAME));
        return false;
    }
    // attemptNum above 0 means an earlier attempt is being resumed; a saved entry 5 in a test that
    // now has 4 entries is rejected.
    if (attemptNum > 0) {
        if (currentEntryNum > entryCount)
            return result.set(tr("Test %1 has changed since your last attempt, and the current entry number %2 is invalid.")
                                  .arg(course->COURSE_NAME)
                                  .arg(currentEntryNum),
                              TTaskResult::etGeneralError);
        currentEntry = entryAt(currentEntryNum);
    }
    // The microphone is offered only after every check has passed.
    if (needsSinging)
        offerMicrophoneSetup();
    return true;
}

bool TTestRunnerBase::prefetchMedia(int remainingSeconds, bool showTree)
{
    // Media was collected for the current entry and for later entries; with none, no download and
    // no confirmation box happen.
    const bool hadMedia = !currentEntryFiles.isEmpty() || !laterEntryFiles.isEmpty();
    if (hadMedia) {
        if (!fetchCollectedMedia())
            return false;
        // The timer is created only after this box, so download time and time in the box are not
        // counted; "Start later" cancels the run.
        if (session() && session()->isCloudDatabase() && hasAnyTimeLimit()) {
            QMessageBox box(QMessageBox::Question, testName(),
                            tr("Media items have been downloaded and the test is ready to begin."), QMessageBox::NoButton,
                            parentWindow());
            QPushButton *continueButton = box.addButton(tr("Continue"), QMessageBox::AcceptRole);
            box.addButton(tr("Start later"), QMessageBox::RejectRole);
            box.setDefaultButton(continueButton);
            box.exec();
            if (box.clickedButton() != continueButton)
                return result.set(tr("Cancelled."), TTaskResult::etUserCancelled);
        }
    }
    if (hasAnyTimeLimit()) {
        // Any earlier timer is deleted first, so only one timer signals this runner.
        deleteTimer();
        courseTimer = new TCourseTimer(this);
        connect(courseTimer, &TCourseTimer::ticking, this, &TTestRunnerBase::countdownTicking);
        connect(courseTimer, &TCourseTimer::expired, this, &TTestRunnerBase::countdownExpired);
        // Queued, so the warning is shown from the event loop after the timer's emission has
        // returned.
        connect(courseTimer, &TCourseTimer::showWarning, this, &TTestRunnerBase::countdownShowWarning,
                Qt::QueuedConnection);
        // With zero or fewer seconds no course countdown starts, but the timer still serves the
        // entry countdowns started in runEntry.
        if (remainingSeconds > 0) {
            courseTimer->startCountdown(TCourseTimer::CourseLevel, remainingSeconds, course->WARNING_TIME_SECS,
                                        course->TIMER_ALERT_TYPE);
            updateToolBar();
        }
    }
    // Records the entry this run began at, which is the resumed entry when resuming.
    startEntryNum = currentEntryNum;
    // Resets the end state so questionEnded and finish act for this run.
    endCode = Running;
    m_finished = false;
    createCourseTree();
    if (TCourseTree *tree = courseTree()) {
        tree->setVisible(showTree);
        // The tree gets the runner only when it is shown.
        if (showTree)
            tree->setRunner(this);
    }
    return runEntry();
}

bool TTestRunnerBase::runEntry()
{
    const int n = currentEntryNum;
    // A missing entry is reported with -1, since no type can be read from it.
    currentEntry = entryAt(n);
    if (!currentEntry)
        return result.set(tr("Unexpected test entry type %1.").arg(-1), TTaskResult::etGeneralError);
    furthestEntryNum = std::max(furthestEntryNum, n);
    // The per-entry attempt count rises every time the entry is run, including when it is resumed.
    currentEntry->entryAttemptNum += 1;
    entryAttemptNum = currentEntry->entryAttemptNum;
    if (m_toolBar)
        attachQuestionRunner(m_toolBar, currentEntry->hasDrill() ? questionRunner() : nullptr);
    // Read before markEntryStart, so it holds the time spent on this entry in earlier runs.
    const qint64 spentBefore = currentEntry->timeSpentMsecs;
    markEntryStart();

    const TCourseEntry *ce = currentEntry->courseEntry;
    if (courseTimer) {
        // An entry without its own limit stops any countdown left over from the previous entry.
        if (ce->TIME_LIMIT_SECS <= 0) {
            courseTimer->stopEntryCountdown();
        } else {
            // Remaining time is the limit minus whole seconds already spent; for example, a 120 s
            // limit with 45 800 ms spent gives s = 45 and a 75 s countdown.
            const int s = int(spentBefore / 1000);
            if (s < ce->TIME_LIMIT_SECS) {
                courseTimer->startCountdown(TCourseTimer::EntryLevel, ce->TIME_LIMIT_SECS - s, ce->WARNING_TIME_SECS,
                                            ce->TIMER_ALERT_TYPE);
            } else {
                // An entry whose time was used up before a resume ends at once as timed out: quitting
                // and resuming must not give the student an entry without a limit.
                courseTimer->stopEntryCountdown();
                if (endCode == Running)
                    endCode = EntryTimedOut;
                result.set(tr("You have run out of time for this entry!"), TTaskResult::etEntryExpired);
                // Queued, so runEntry first returns true to prefetchMedia or nextEntry, and the
                // timeout is handled afterwards from the event loop.
                QMetaObject::invokeMethod(this, [this] { entryOutOfTime(); }, Qt::QueuedConnection);
                return true;
            }
        }
    }

    QSharedPointer<TTopicManager> manager = session() ? TTopicManager::of(*session()) : QSharedPointer<TTopicManager>();
    const int type = currentEntry->entryType();
    if (type == ceDrill) {
        // deleteLater keeps the old drill alive until control returns to the event loop.
        if (currentDrill)
            currentDrill->deleteLater();
        // The topic manager builds the drill for the entry's topic number; a missing manager or
        // topic, or no drill for that topic, ends with an error.
        currentDrill = manager && currentEntry->topic ? manager->createDrill(currentEntry->topic->TOPIC_NUM, this)
                                                      : nullptr;
        if (!currentDrill)
            return result.set(tr("Unimplemented drill for topic %1")
                                  .arg(currentEntry->topic ? currentEntry->topic->TOPIC_NAME : QString()),
                              TTaskResult::etGeneralError);
    } else if (type == ceLibraryDrill) {
        // A library entry reuses the current drill only if it is a generic one without a topic; a
        // topic drill is replaced.
        if (!currentDrill || currentDrill->topic) {
            if (currentDrill)
                currentDrill->deleteLater();
            currentDrill = createGenericDrill(this);
        }
    } else {
        return result.set(tr("Unexpected test entry type %1.").arg(type), TTaskResult::etGeneralError);
    }
    TDrill *drill = currentDrill;
    drill->database = connection();
    drill->isTest = true;
    if (session()) {
        drill->setUser(session()->currentUser());
        drill->setClass(session()->currentClass());
    }
    const TCourseEntryDrill *part = ce->drill();
    // PLAYS is the total number of plays allowed; playLimit counts plays after the first, never
    // below 0. For example, PLAYS 3 gives 2 and PLAYS 0 gives 0.
    drill->playLimit[0] = std::max(0, part->PLAYS - 1);
    drill->playLimit[1] = std::max(0, part->PLAYS_2 - 1);
    drill->showTempo = true;
    // The metronome follows the class setting, is off without a class, and cannot be changed in a
    // test.
    drill->metronomeOn = drill->cls ? drill->cls->USE_METRO : false;
    drill->metronomeChangeable = false;
    currentEntry->assignQuestions(drill, *course);
    // A plan already marked fresh starts from zeroed scores; otherwise the saved scores are kept
    // this once and the plan is marked fresh.
    if (currentEntry->freshPlan())
        currentEntry->resetScores();
    else
        currentEntry->setFreshPlan(true);
    // The drill counts on from the entry's scores, so a resumed entry continues its totals.
    drill->score = currentEntry->scores;

    questionRunner()->setDrill(drill);
    updateToolBar();
    if (courseTree())
        courseTree()->refresh(false);
    // On failure, result already holds the reason; the caller decides how the run ends.
    if (!questionRunner()->runQuestion(result))
        return false;
    updateToolBar();
    return true;
}

void TTestRunnerBase::countCurrentAnswer()
{
    // With no drill or entry nothing is counted, so calling this at the end of a run is harmless.
    if (!currentDrill || !currentEntry)
        return;
    currentDrill->checkAnswer();
    currentDrill->countAnswer();
    // The drill's totals are copied back into the entry, and writeResults saves them from there.
    currentEntry->scores = currentDrill->score;
}

void TTestRunnerBase::discardTimer()
{
    deleteTimer();
}

void TTestRunnerBase::questionEnded(int code)
{
    // Signals that arrive after finish are ignored.
    if (m_finished)
        return;
    // A code already set by a countdown or an exit takes precedence over the code the question
    // reports.
    if (endCode == Running)
        endCode = code;
    switch (endCode) {
    case Running:
        questionAnswered();
        return;
    case Exited:
        confirmExit();
        return;
    case TestTimedOut:
        endWholeTest();
        return;
    case EntryTimedOut:
        entryOutOfTime();
        return;
    // Any other code, such as Failed, saves what there is and ends the run with an error.
    default:
        result.set(tr("Unexpected result %1 when question ended.").arg(endCode), TTaskResult::etGeneralError);
        discardTimer();
        (void)writeResults();
        finish();
        return;
    }
}

void TTestRunnerBase::endWholeTest()
{
    // The timer goes first so no later expiry re-enters; the answer in progress is still counted.
    discardTimer();
    countCurrentAnswer();
    updateToolBar();
    (void)writeResults();
    finish();
}

void TTestRunnerBase::questionAnswered()
{
    countCurrentAnswer();
    updateToolBar();
    // While the result is shown, a countdown may have expired; if so, timedOutMeanwhile takes
    // over.
    if (course->TEST_TELLANSWER) {
        questionRunner()->showResult(tr("Continue"), true, false);
        if (timedOutMeanwhile())
            return;
    }
    // The entry ends once attempted reaches the question count; for example, with 10 drill
    // questions, after the 10th counted answer.
    if (currentEntry->scores.attempted >= currentEntry->scores.drillQuestions) {
        nextEntry();
        return;
    }
    // If the next question cannot start, the run ends as Failed, unless another end code is
    // already set.
    if (!questionRunner()->runQuestion(result)) {
        if (endCode == Running)
            endCode = Failed;
        discardTimer();
        (void)writeResults();
        finish();
    }
}

bool TTestRunnerBase::timedOutMeanwhile()
{
    // A countdown that expired while a modal box was open only set the end code; it is acted on here.
    if (endCode == TestTimedOut) {
        endWholeTest();
        return true;
    }
    if (endCode == EntryTimedOut) {
        entryOutOfTime();
        return true;
    }
    return false;
}

void TTestRunnerBase::nextEntry()
{
    // The drill window is hidden before saving, for every outcome below.
    questionRunner()->hideDrill();
    // Not yet the last entry: stop the entry countdown, save, then advance. A failed save finishes
    // without advancing.
    if (currentEntryNum < entryCount) {
        if (courseTimer)
            courseTimer->stopEntryCountdown();
        if (writeResults()) {
            ++currentEntryNum;
            endCode = Running;
            if (runEntry())
                return;
            // If the next entry cannot start, its failure is saved before finishing.
            if (endCode == Running)
                endCode = Failed;
            discardTimer();
            (void)writeResults();
        }
        finish();
        return;
    }
    // Last entry done: the timer is discarded before the final save so no expiry can follow.
    discardTimer();
    if (endCode == Running)
        endCode = AllDone;
    if (writeResults()) {
        const bool standAlone = parentCourseNum == 0;
        // The results form is shown only outside preview and LTI, when RESULTS_SHOW_END is set and
        // a form is installed. Otherwise only a stand-alone test shows the finished box, and a
        // test inside a course shows nothing here.
        if (!preview && !ltiTask() && course->RESULTS_SHOW_END && resultsForm()) {
            resultsForm()(*this);
        } else if (standAlone) {
            QString text = tr("You have finished!");
            if (!preview && !ltiTask() && course->RESULTS_USER_VIEW)
                text += QStringLiteral("\n\n") + tr("Use the Home page on the main screen to review your scores.");
            showInformationBox(parentWindow(), testName(), text);
        }
    }
    finish();
}

void TTestRunnerBase::entryOutOfTime()
{
    // Shows the expiry message held in result, for an entry or for the whole test.
    showTaskErrorBox(messageParent(), testName(), QString(), result);
    // If the whole test expired in the meantime, it ends instead of moving on.
    if (endCode == TestTimedOut) {
        discardTimer();
        countCurrentAnswer();
        (void)writeResults();
        finish();
        return;
    }
    // The entry's own expiry has been shown; it is not the run's failure.
    if (result.code == TTaskResult::etEntryExpired)
        result.clear();
    if (courseTimer)
        courseTimer->stopEntryCountdown();
    // The answer is counted only while a drill window still exists for it.
    if (currentDrill && questionRunner()->currentForm())
        countCurrentAnswer();
    // Recorded as ended by its own time limit, whatever was answered.
    nextEntry();
}

void TTestRunnerBase::confirmExit()
{
    // Only a stand-alone, non-preview, non-LTI, non-resumable test asks for confirmation; the
    // others exit at once.
    const bool ask = parentCourseNum == 0 && !preview && !ltiTask() && !course->RESUME;
    bool exitNow = true;
    if (ask) {
        QString text = tr("You have exited before completing all of the entries.") + QLatin1Char(' ');
        // The warning depends on whether attempt limits are enforced and the retakes allowed are
        // used up.
        if (enforceAttemptLimits && attemptsUsed >= course->RETAKE)
            text += tr("You CANNOT resume or start again.");
        else
            text += tr("You may start again from the beginning.");
        text += QStringLiteral("\n\n") + tr("Are you sure that you wish to exit?");
        QMessageBox box(QMessageBox::Question, testName(), text, QMessageBox::NoButton, parentWindow());
        QPushButton *exitButton = box.addButton(tr("E&xit"), QMessageBox::AcceptRole);
        QPushButton *continueButton = box.addButton(tr("&Continue"), QMessageBox::RejectRole);
        box.setDefaultButton(continueButton);
        box.exec();
        // Only the Exit button exits; Escape or closing the box counts as Continue.
        exitNow = box.clickedButton() == exitButton;
        // A countdown that expired while the box was open takes precedence over the choice.
        if (timedOutMeanwhile())
            return;
        if (!exitNow) {
            // Continue returns to the question with its answer kept (resumeQuestion with false).
            endCode = Running;
            questionRunner()->resumeQuestion(false);
            return;
        }
    }
    discardTimer();
    questionRunner()->hideDrill();
    (void)writeResults();
    if (parentCourseNum == 0) {
        QString text = tr("You have exited before completing all of the entries.");
        if (!preview && (ltiTask() || course->RESUME))
            text += QStringLiteral("\n\n") + tr("You may resume at a later date.");
        showInformationBox(parentWindow(), testName(), text);
    }
    finish();
}

bool TTestRunnerBase::writeResults()
{
    // Saves with the current end code, so the code must be final before the last call.
    if (saveState(endCode))
        return true;
    result.prependMessage(tr("Unable to write test %1 results.").arg(testName()));
    return false;
}

void TTestRunnerBase::finish()
{
    // Guards against a second finish, such as a late question end after the run has finished.
    if (m_finished)
        return;
    m_finished = true;
    deleteTimer();
    // Normal endings (exit, all done, entry timeout) show no error box; any other code with a
    // failed result shows it.
    if (endCode != Exited && endCode != AllDone && endCode != EntryTimedOut && !result.isOk())
        showTaskErrorBox(messageParent(), testName(), QString(), result);
    if (courseTree())
        courseTree()->hide();
    questionRunner()->hideDrill();
    questionRunner()->clear();
    emit taskFinished();
}

void TTestRunnerBase::countdownExpired(int level)
{
    // Expiries after finish are ignored.
    if (m_finished)
        return;
    if (level == TCourseTimer::CourseLevel) {
        // A test that has already completed or failed is not turned into a timeout.
        if (endCode == AllDone || endCode == Failed)
            return;
        endCode = TestTimedOut;
        result.set(tr("You have run out of time!"), TTaskResult::etCourseExpired);
    } else {
        if (endCode != Running && endCode != 1 && endCode != Exited)
            return;
        endCode = EntryTimedOut;
        result.set(tr("You have run out of time for this entry!"), TTaskResult::etEntryExpired);
        if (courseTimer)
            courseTimer->stopEntryCountdown();
    }
    // Ending the question closes the drill window; its questionEnded then comes back to
    // questionEnded here with endCode already set.
    questionRunner()->endQuestion(endCode);
}

void TTestRunnerBase::countdownShowWarning(int level)
{
    if (m_finished || !courseTimer)
        return;
    QString text;
    if (level == TCourseTimer::CourseLevel) {
        // Warnings are shown only for alert types 2 and 3; other types stay silent.
        if (course->TIMER_ALERT_TYPE != 2 && course->TIMER_ALERT_TYPE != 3)
            return;
        text = TCourseTimer::warningText(TCourseTimer::TestWarning, courseTimer->countdown(level).remaining);
    } else if (level == TCourseTimer::EntryLevel) {
        if (!currentEntry || (currentEntry->courseEntry->TIMER_ALERT_TYPE != 2 && currentEntry->courseEntry->TIMER_ALERT_TYPE != 3))
            return;
        text = TCourseTimer::warningText(TCourseTimer::TestEntryWarning, courseTimer->countdown(level).remaining);
    } else {
        return;
    }
    // The warning appears in the drill window while a question is being answered; otherwise a
    // separate warning box is used.
    if (!questionRunner()->showMessage(text))
        showWarningBox(parentWindow(), testName(), text);
}

void TTestRunnerBase::activateEntryWindow()
{
    if (!currentEntry)
        return;
    // Only a drill window that is not hidden is brought to the front.
    if (TDrillForm *form = currentDrillWindow())
        if (!form->isHidden())
            form->activateWindow();
}
